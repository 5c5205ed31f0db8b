// The lip-sync recogniser on a five-minute sound (real-time factor), and the front end's 256-point spectrum
// beside FFTW's on the same frames.
#include "LS_FrontEnd.h"
#include "LS_LipSyncDriver.h"
#include "VectorSampleSource.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace
{
std::vector<short> Speechlike(long count)
{
    std::vector<short> samples(count);
    unsigned state = 12345;
    for (long i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        double const t = i / 8000.0;
        double const syllable = std::fabs(std::sin(2 * M_PI * 2.3 * t));
        double const noise = ((state >> 8) & 0xffff) / 65536.0 - 0.5;
        double const voiced =
            std::sin(2 * M_PI * (130 + 50 * syllable) * t) + 0.4 * std::sin(2 * M_PI * 1100 * t);
        samples[i] = static_cast<short>(7000 * (syllable > 0.3 ? voiced * syllable : noise * 0.3));
    }
    return samples;
}

class Cell : public LS_LipSyncTarget
{
public:
    std::vector<short> const* samples = nullptr;
    long frames = 0;
    bool HasSound() const override { return true; }
    double PlayedSeconds() const override { return samples->size() / 8000.0; }
    std::unique_ptr<LS_SampleSource> OpenSamples() override
    {
        return std::make_unique<lipsync_test::VectorSampleSource>(*samples);
    }
    long GetStartFrame() const override { return 0; }
    void ClearLipSync(bool) override { frames = 0; }
    void SetLipSyncInfo(long, int, bool) override { ++frames; }
};

void BM_FiveMinuteSound(benchmark::State& state)
{
    std::vector<short> const samples = Speechlike(8000L * 300);
    for (auto _ : state)
    {
        Cell cell;
        cell.samples = &samples;
        std::vector<LS_LipSyncTarget*> targets{&cell};
        auto const start = std::chrono::steady_clock::now();
        LS_LipSyncDriver::Run(targets, 24.0, nullptr);
        double const seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["real_time_factor"] = seconds / 300.0;
        state.counters["frames"] = static_cast<double>(cell.frames);
    }
}
BENCHMARK(BM_FiveMinuteSound)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<std::vector<double>> Frames()
{
    std::vector<short> const samples = Speechlike(8000);
    std::vector<std::vector<double>> frames;
    for (int i = 0; i + 200 <= 8000; i += 80)
    {
        std::vector<double> f(256, 0.0);
        for (int j = 0; j < 200; ++j)
            f[j] = samples[i + j];
        frames.push_back(f);
    }
    return frames;
}

void BM_FrontEndSpectrum(benchmark::State& state)
{
    auto const frames = Frames();
    std::vector<std::complex<double>> work(128);
    double magnitudes[129];
    double sum = 0;
    for (auto _ : state)
    {
        for (auto const& f : frames)
        {
            LipSyncEngine::RealMagnitudes(f.data(), 256, work, magnitudes);
            for (int k = 1; k < 128; ++k)
                sum += magnitudes[k];
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(frames.size()));
}
BENCHMARK(BM_FrontEndSpectrum);

void BM_FFTWSpectrum(benchmark::State& state)
{
    auto const frames = Frames();
    double* in = fftw_alloc_real(256);
    fftw_complex* out = fftw_alloc_complex(129);
    fftw_plan plan = fftw_plan_dft_r2c_1d(256, in, out, FFTW_MEASURE);
    double sum = 0;
    for (auto _ : state)
    {
        for (auto const& f : frames)
        {
            std::copy(f.begin(), f.end(), in);
            fftw_execute(plan);
            for (int k = 1; k < 128; ++k)
                sum += std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(frames.size()));
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}
BENCHMARK(BM_FFTWSpectrum);
} // namespace
