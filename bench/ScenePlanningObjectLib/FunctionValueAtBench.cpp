// Evaluation of a 1,000-key spline function and a 1,000-key smooth path at a million fractional frames,
// beside Boost.Math's cubic Hermite interpolator on the same keys and a linear scan for the key pair. Each
// of our rows reports "vs_hermite" = our time per call / the interpolator's, and "scan_speedup" = the
// scan's time per call / ours.

#include "CCatmullCurve.h"
#include "CInterpolation.h"
#include "CSpline.h"

#include <benchmark/benchmark.h>

#include <boost/math/interpolators/cubic_hermite.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{

constexpr int kKeys = 1000;
constexpr int kCalls = 1000000;

struct Keys
{
    std::vector<double> frames;
    std::vector<double> values;
    std::vector<double> slopes;
};

Keys MakeKeys()
{
    Keys k;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(-5.0, 5.0);
    double value = 0.0;
    for (int i = 0; i < kKeys; ++i)
    {
        k.frames.push_back(i);
        k.values.push_back(value);
        value += step(random);
    }
    for (int i = 0; i < kKeys; ++i)
    {
        int const lo = std::max(i - 1, 0);
        int const hi = std::min(i + 1, kKeys - 1);
        k.slopes.push_back((k.values[size_t(hi)] - k.values[size_t(lo)]) / (hi - lo));
    }
    return k;
}

std::vector<double> Frames()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> frame(0.0, kKeys - 1.0);
    std::vector<double> frames(kCalls);
    for (double& f : frames)
        f = frame(random);
    return frames;
}

// Finds the key pair by walking a function's keys from the start, then asks the function for the value
// between them: what the binary search of ValueAt is measured against.
double ScanValueAt(CFunctionBase& f, double frame)
{
    CFunctionBase::PointList const& points = f.Points();
    size_t i = 1;
    while (i + 1 < points.size() && points[i]->Frame() < frame)
        ++i;
    return f.CurveValue(int(i - 1), int(i), frame);
}

// The same walk over plain arrays with a straight line between the keys.
double ScanValueAt(Keys const& k, double frame)
{
    size_t i = 1;
    while (i + 1 < k.frames.size() && k.frames[i] < frame)
        ++i;
    double const t = (frame - k.frames[i - 1]) / (k.frames[i] - k.frames[i - 1]);
    return k.values[i - 1] + t * (k.values[i] - k.values[i - 1]);
}

// Nanoseconds per call, best of three passes over the frames.
template <class F> double NsPerCall(F&& evaluate, std::vector<double> const& frames)
{
    double best = 1e300;
    for (int pass = 0; pass < 3; ++pass)
    {
        auto const start = std::chrono::steady_clock::now();
        double sum = 0.0;
        for (double f : frames)
            sum += evaluate(f);
        benchmark::DoNotOptimize(sum);
        std::chrono::duration<double, std::nano> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / double(frames.size()));
    }
    return best;
}

template <class F> void Run(benchmark::State& state, F&& evaluate, CFunctionBase* scanned = nullptr)
{
    Keys const keys = MakeKeys();
    std::vector<double> const frames = Frames();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (double f : frames)
            sum += evaluate(f);
        benchmark::DoNotOptimize(sum);
    }
    auto hermite = boost::math::interpolators::cubic_hermite<std::vector<double>>(
        std::vector<double>(keys.frames), std::vector<double>(keys.values), std::vector<double>(keys.slopes));
    double const ours = NsPerCall(evaluate, frames);
    double const reference = NsPerCall([&](double f) { return hermite(f); }, frames);
    double const scan = scanned ? NsPerCall([&](double f) { return ScanValueAt(*scanned, f); }, frames)
                                : NsPerCall([&](double f) { return ScanValueAt(keys, f); }, frames);
    state.counters["ns_per_call"] = ours;
    state.counters["vs_hermite"] = ours / reference;
    state.counters["scan_speedup"] = scan / ours;
}

void BM_SplineValueAt(benchmark::State& state)
{
    Keys const keys = MakeKeys();
    CInterpolation polyline;
    std::vector<double> values = keys.values;
    polyline.MakeCopyFromValues(values, 0, kKeys, false);
    // Handles a third of the way along the neighbouring slopes.
    CSpline spline;
    spline.Convert(polyline);
    Run(
        state, [&](double f) { return spline.ValueAt(f); }, &spline);
}

void BM_CatmullValueAt(benchmark::State& state)
{
    Keys const keys = MakeKeys();
    CFunctionBox velocity(new CInterpolation(0.0f, 0, 0.0, kKeys - 1, 100.0));
    CCatmullCurve path(C3DPoint(), &velocity);
    for (int i = 0; i < kKeys; ++i)
    {
        short number = -1;
        path.AddPoint(false, C3DPoint(float(i), float(keys.values[size_t(i)]), 0.0f), i, number, true, false,
                      0.0);
    }
    path.DiscretizeCurve(true);
    Run(state, [&](double f) { return double(path.ValueAt(f).y); });
}

void BM_CubicHermite(benchmark::State& state)
{
    Keys const keys = MakeKeys();
    auto hermite = boost::math::interpolators::cubic_hermite<std::vector<double>>(
        std::vector<double>(keys.frames), std::vector<double>(keys.values), std::vector<double>(keys.slopes));
    Run(state, [&](double f) { return hermite(f); });
}

void BM_LinearKeyScan(benchmark::State& state)
{
    Keys const keys = MakeKeys();
    Run(state, [&](double f) { return ScanValueAt(keys, f); });
}

} // namespace

BENCHMARK(BM_SplineValueAt)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatmullValueAt)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CubicHermite)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearKeyScan)->Iterations(1)->Unit(benchmark::kMillisecond);
