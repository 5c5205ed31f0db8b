// Offline trainer of the lip-sync recogniser's built-in data: reads the speech corpus that make_corpus.py
// builds (synthesised speech with the synthesisers' own phoneme timing, as timed mouth shapes), computes
// features with the recogniser's own front end, trains the eight mouth-shape models (flat start, then Viterbi
// re-estimation scored by the recogniser's own code) and the bigram, and writes LipSyncData.cpp and the
// held-out test utterances. Usage:
//   LipSyncTrainer manifest.txt corpus-folder LipSyncData.cpp heldout-folder
#include "LS_Decoder.h"
#include "LS_FrontEnd.h"
#include "LS_Model.h"
#include "LS_Runtime.h"
#include "LipSincer.h"
#include "LipSyncConfigAdaptor.h"
#include "MMX_SoundServices.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundData.h"
#include "SE_SoundDataIteratorInterface.h"
#include "UT_SharedPtr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace LipSyncEngine;

namespace
{

constexpr char const* kVersion = "lipsync-trainer 6";
constexpr char kShapes[] = "ABCDEFGX";
constexpr int kStreams = 4;
constexpr int kWidth[kStreams] = {8, 8, 8, 3};
constexpr int kMix = 7;

int ShapeIndex(char c)
{
    return static_cast<int>(std::strchr(kShapes, c) - kShapes);
}

struct Segment
{
    double start;
    double end;
    char shape;
};

// The timed shapes of a corpus label file: "start end shape" per line, in seconds.
std::vector<Segment> ReadLabels(std::string const& path)
{
    std::vector<Segment> segs;
    std::ifstream f(path);
    Segment s{};
    while (f >> s.start >> s.end >> s.shape)
        segs.push_back(s);
    return segs;
}

// ---- 8 kHz as the program hears it ----

// The speech as the program hears it in a sound cell: the WAV file imported by the sound model and decoded
// at 8 kHz, 16 bits, mono by the program's own iterator, the one the lip-sync driver reads through.
std::vector<short> ProgramDecode8k(std::string const& wav)
{
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
    if (!data->ImportFile_priv(PL_FileSpec(UT_String(wav.c_str())), UT_String("speech.wav")))
    {
        std::cerr << "the sound model could not import " << wav << "\n";
        std::exit(1);
    }
    std::unique_ptr<SE_SoundBufferIntrf> buffer(SE_SoundBufferFactoryAbstract::m_impl->Create(data, 24));
    std::unique_ptr<SE_SoundDataIteratorInterface> it(
        buffer ? SE_SoundBufferFactoryAbstract::m_impl->GetIterator(buffer.get()) : nullptr);
    if (!it)
    {
        std::cerr << "no iterator for " << wav << "\n";
        std::exit(1);
    }
    it->Begin(8000, 16, 1);
    std::vector<short> r;
    std::vector<short> block(4096);
    for (;;)
    {
        unsigned long count = block.size();
        if (!it->FillNextBuffer(block.data(), count) || count == 0)
            break;
        r.insert(r.end(), block.begin(), block.begin() + static_cast<long>(count));
    }
    return r;
}

struct Random
{
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    double Uniform() { return (Next() + 0.5) / 2147483648.0; }
    double Gauss() { return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(2 * M_PI * Uniform()); }
};

// ---- other conditions of the same speech, for the discriminative passes ----

short Clip(double v)
{
    return static_cast<short>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

// A telephone line's band at 8 kHz: a linear-phase band pass (windowed sinc, 161 taps, its delay taken off
// so that the labels keep their times) whose edges are drawn around 300 and 3400 Hz, as lines differ.
std::vector<short> TelephoneBand(std::vector<short> const& x, Random& rng)
{
    double const low = (250.0 + 150.0 * rng.Uniform()) / 8000.0;
    double const high = (3200.0 + 300.0 * rng.Uniform()) / 8000.0;
    constexpr int kHalf = 80;
    std::vector<double> h(2 * kHalf + 1);
    auto sinc = [](double f, int k) { return k == 0 ? 2.0 * f : std::sin(2.0 * M_PI * f * k) / (M_PI * k); };
    for (int k = -kHalf; k <= kHalf; ++k)
    {
        double const window =
            0.42 + 0.5 * std::cos(M_PI * k / kHalf) + 0.08 * std::cos(2.0 * M_PI * k / kHalf);
        h[k + kHalf] = window * (sinc(high, k) - sinc(low, k));
    }
    long const n = static_cast<long>(x.size());
    std::vector<short> y(x.size());
    for (long t = 0; t < n; ++t)
    {
        double acc = 0;
        for (int k = -kHalf; k <= kHalf; ++k)
            if (t - k >= 0 && t - k < n)
                acc += h[k + kHalf] * x[t - k];
        y[t] = Clip(acc);
    }
    return y;
}

// Pink noise (white Gaussian noise through a sum of first-order low passes that falls by about 3 dB an
// octave) added at `snr` dB below the utterance's mean level, silences included.
std::vector<short> WithPinkNoise(std::vector<short> const& x, double snr, Random& rng)
{
    std::vector<double> noise(x.size());
    double b[7] = {};
    for (double& v : noise)
    {
        double const white = rng.Gauss();
        b[0] = 0.99886 * b[0] + white * 0.0555179;
        b[1] = 0.99332 * b[1] + white * 0.0750759;
        b[2] = 0.96900 * b[2] + white * 0.1538520;
        b[3] = 0.86650 * b[3] + white * 0.3104856;
        b[4] = 0.55000 * b[4] + white * 0.5329522;
        b[5] = -0.7616 * b[5] - white * 0.0168980;
        v = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
        b[6] = white * 0.115926;
    }
    double speech = 0, power = 0;
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        speech += double(x[t]) * x[t];
        power += noise[t] * noise[t];
    }
    double const gain = power > 0 ? std::sqrt(speech / power * std::pow(10.0, -snr / 10.0)) : 0.0;
    std::vector<short> y(x.size());
    for (std::size_t t = 0; t < x.size(); ++t)
        y[t] = Clip(x[t] + gain * noise[t]);
    return y;
}

// ---- features with the recogniser's own front end ----

using Frame = std::array<float, 27>;

std::vector<Frame> Features(std::vector<short>& samples)
{
    LipsyncMemoryManager manager;
    DataFile df;
    LipSyncEnc(samples.data(), static_cast<int>(samples.size() * 2), &df);
    SpOp(&df);
    short const widths[] = {4, 8, 8, 8, 3};
    Streams st;
    MakeStreams(&st, widths);
    std::vector<Frame> frames(df.sampleCount);
    for (int t = 0; t < df.sampleCount; ++t)
    {
        GetStreams(&df, t, st);
        int k = 0;
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < st.stream[s]->Size(); ++i)
                frames[t][k++] = (*st.stream[s])[i];
    }
    return frames;
}

char ShapeAt(std::vector<Segment> const& segs, double t)
{
    for (Segment const& s : segs)
        if (t >= s.start && t < s.end)
            return s.shape;
    return 'X';
}

// The true shape of each scene frame at 24 fps of `samples` samples at 8 kHz: the shape at frame k's centre,
// (k + 0.5) / 24 s.
std::string SceneFrameTruth(std::vector<Segment> const& labels, std::size_t samples)
{
    std::string truth;
    int const frames = static_cast<int>(samples / 8000.0 * 24.0);
    for (int k = 0; k < frames; ++k)
        truth += ShapeAt(labels, (k + 0.5) / 24.0);
    return truth;
}

// ---- models ----

struct Gauss
{
    double w = 1.0 / kMix;
    std::vector<double> mean;
    std::vector<float> P; // precision, n x n
    float g = 0;
};

struct Model
{
    std::array<std::array<std::vector<Gauss>, kStreams>, 3> gmm;
    double stay[3] = {0.6, 0.6, 0.6};
};

// g = n ln 2pi - ln|det P| of the stored (float) precision, by the recogniser's own code.
float GConst(std::vector<float> const& P, int n)
{
    LipsyncMemoryManager manager;
    SMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = P[i * n + j];
    return FullGConst(m);
}

// Inverse of a symmetric positive definite matrix (Cholesky); false when it is not positive definite.
bool InvertSymmetric(std::vector<double> const& a, int n, std::vector<double>& inv)
{
    std::vector<double> L(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
        {
            double s = a[i * n + j];
            for (int k = 0; k < j; ++k)
                s -= L[i * n + k] * L[j * n + k];
            if (i == j)
            {
                if (s <= 0)
                    return false;
                L[i * n + i] = std::sqrt(s);
            }
            else
                L[i * n + j] = s / L[j * n + j];
        }
    std::vector<double> Li(n * n, 0.0);
    for (int i = 0; i < n; ++i)
    {
        Li[i * n + i] = 1.0 / L[i * n + i];
        for (int j = 0; j < i; ++j)
        {
            double s = 0;
            for (int k = j; k < i; ++k)
                s -= L[i * n + k] * Li[k * n + j];
            Li[i * n + j] = s / L[i * n + i];
        }
    }
    inv.assign(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
        {
            double s = 0;
            for (int k = j; k < n; ++k)
                s += Li[k * n + i] * Li[k * n + j];
            inv[i * n + j] = inv[j * n + i] = s;
        }
    return true;
}

// Precision of a covariance (Cholesky); false when not positive definite.
bool Invert(std::vector<double> const& cov, int n, std::vector<float>& P)
{
    std::vector<double> inv;
    if (!InvertSymmetric(cov, n, inv))
        return false;
    P.assign(n * n, 0.0f);
    for (int i = 0; i < n * n; ++i)
        P[i] = static_cast<float>(inv[i]);
    return true;
}

double LogDensity(Gauss const& c, float const* x, int n)
{
    double d[8];
    for (int i = 0; i < n; ++i)
        d[i] = x[i] - c.mean[i];
    double q = 0;
    for (int i = 0; i < n; ++i)
    {
        double row = 0;
        for (int j = 0; j < n; ++j)
            row += c.P[i * n + j] * d[j];
        q += d[i] * row;
    }
    return -0.5 * (c.g + q);
}

// How far each covariance is drawn towards its own diagonal (0: not at all): smoother densities carry better
// to voices that training never heard.
double g_shrink = 0.0;

void SetCovariance(Gauss& c, std::vector<double> cov, int n, std::vector<double> const& floor)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j)
                cov[i * n + j] *= 1.0 - g_shrink;
    for (int i = 0; i < n; ++i)
        cov[i * n + i] = std::max(cov[i * n + i], floor[i]);
    for (double ridge = 0; !Invert(cov, n, c.P); ridge = ridge == 0 ? 1e-6 : ridge * 10)
        for (int i = 0; i < n; ++i)
            cov[i * n + i] += ridge * floor[i] * 50;
    c.g = GConst(c.P, n);
}

// A 7-component full-covariance mixture fitted to points (k-means start, then EM).
// Each point counts with its weight (its engine's, see engine_balance).
std::vector<Gauss> FitMixture(std::vector<float const*> const& pts, std::vector<float> const& weights, int n,
                              std::vector<double> const& floor, Random& rng)
{
    std::vector<Gauss> comps(kMix);
    std::size_t const N = pts.size();
    double W = 0;
    for (float v : weights)
        W += v;
    W = W > 0 ? W : 1.0;
    std::vector<double> globalMean(n, 0.0), globalCov(n * n, 0.0);
    for (std::size_t p = 0; p < N; ++p)
        for (int i = 0; i < n; ++i)
            globalMean[i] += weights[p] * pts[p][i] / W;
    for (std::size_t p = 0; p < N; ++p)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                globalCov[i * n + j] +=
                    weights[p] * (pts[p][i] - globalMean[i]) * (pts[p][j] - globalMean[j]) / W;
    for (Gauss& c : comps)
    {
        c.mean.assign(n, 0.0);
        float const* seed = N ? pts[rng.Next() % N] : nullptr;
        for (int i = 0; i < n; ++i)
            c.mean[i] = seed ? seed[i] : globalMean[i];
        c.w = 1.0 / kMix;
        SetCovariance(c, globalCov, n, floor);
    }
    if (N < static_cast<std::size_t>(kMix * (n + 2)))
    {
        // Too little data for separate components: all share the global statistics.
        for (Gauss& c : comps)
            c.mean = globalMean;
        return comps;
    }
    std::vector<double> resp(kMix);
    for (int iter = 0; iter < 10; ++iter)
    {
        std::vector<double> sw(kMix, 0.0);
        std::vector<std::vector<double>> sx(kMix, std::vector<double>(n, 0.0));
        std::vector<std::vector<double>> sxx(kMix, std::vector<double>(n * n, 0.0));
        for (std::size_t p = 0; p < N; ++p)
        {
            float const* x = pts[p];
            double best = -1e300;
            for (int m = 0; m < kMix; ++m)
            {
                resp[m] = std::log(comps[m].w) + LogDensity(comps[m], x, n);
                best = std::max(best, resp[m]);
            }
            double total = 0;
            for (int m = 0; m < kMix; ++m)
                total += resp[m] = std::exp(resp[m] - best);
            for (int m = 0; m < kMix; ++m)
            {
                double const r = resp[m] / total * weights[p];
                if (r < 1e-8)
                    continue;
                sw[m] += r;
                for (int i = 0; i < n; ++i)
                {
                    sx[m][i] += r * x[i];
                    for (int j = i; j < n; ++j)
                        sxx[m][i * n + j] += r * x[i] * x[j];
                }
            }
        }
        for (int m = 0; m < kMix; ++m)
        {
            Gauss& c = comps[m];
            if (sw[m] < n + 2)
            {
                // A starved component restarts at a random point.
                float const* seed = pts[rng.Next() % N];
                for (int i = 0; i < n; ++i)
                    c.mean[i] = seed[i];
                c.w = 1.0 / (kMix * 4);
                SetCovariance(c, globalCov, n, floor);
                continue;
            }
            c.w = sw[m] / W;
            std::vector<double> cov(n * n);
            for (int i = 0; i < n; ++i)
                c.mean[i] = sx[m][i] / sw[m];
            for (int i = 0; i < n; ++i)
                for (int j = i; j < n; ++j)
                    cov[i * n + j] = cov[j * n + i] = sxx[m][i * n + j] / sw[m] - c.mean[i] * c.mean[j];
            SetCovariance(c, cov, n, floor);
        }
        double sum = 0;
        for (Gauss& c : comps)
            sum += c.w;
        for (Gauss& c : comps)
            c.w /= sum;
    }
    return comps;
}

// ---- writing the data ----

void Put(std::vector<float>& t, std::initializer_list<double> values)
{
    for (double v : values)
        t.push_back(static_cast<float>(v));
}

std::string ModelBytes(Model const& model, double exitScale)
{
    std::vector<float> t;
    Put(t, {0, 4, 5, 5, 4, 8, 8, 8, 3, 6, 27, 7, 12, 500});
    for (int s = 0; s < 3; ++s)
    {
        Put(t, {14, s + 2.0, 3, 7, 7, 7, 7, 18, 4, 1, 1, 1, 1});
        for (int k = 0; k < kStreams; ++k)
        {
            int const n = kWidth[k];
            Put(t, {17, k + 1.0});
            // Weights as floats that sum to 1: the last takes the remainder.
            std::vector<float> w(kMix);
            float sum = 0;
            for (int m = 0; m < kMix - 1; ++m)
                sum += w[m] = static_cast<float>(model.gmm[s][k][m].w);
            w[kMix - 1] = 1.0f - sum;
            for (int m = 0; m < kMix; ++m)
            {
                Gauss const& c = model.gmm[s][k][m];
                Put(t, {16, m + 1.0, w[m], 19, double(n)});
                for (int i = 0; i < n; ++i)
                    t.push_back(static_cast<float>(c.mean[i]));
                Put(t, {21, double(n)});
                for (int i = 0; i < n; ++i)
                    for (int j = i; j < n; ++j)
                        t.push_back(c.P[i * n + j]);
                Put(t, {23, c.g});
            }
        }
    }
    Put(t, {26, 5, 0, 1, 0, 0, 0});
    for (int s = 0; s < 3; ++s)
    {
        float const stay = static_cast<float>(model.stay[s]);
        float row[5] = {0, 0, 0, 0, 0};
        // The last state's way out is the model's end: scaled, it weighs every change of shape.
        float const leave =
            s == 2 ? static_cast<float>(std::min((1.0 - stay) * exitScale, 0.95)) : 1.0f - stay;
        row[s + 1] = 1.0f - leave;
        row[s + 2] = leave;
        for (float v : row)
            t.push_back(v);
    }
    Put(t, {0, 0, 0, 0, 0, 2, 29});
    return std::string(reinterpret_cast<char const*>(t.data()), t.size() * 4);
}

class TrainerAdaptor : public LipSyncConfigAdaptor
{
public:
    std::map<std::string, std::string> models;
    void get_stream(char const* name, std::istringstream& stream) override
    {
        auto const it = models.find(name);
        if (it == models.end())
            return LipSyncConfigAdaptor::get_stream(name, stream);
        stream.str(it->second);
        stream.clear();
    }
};

void WriteArray(std::ostream& out, char const* name, std::string const& bytes)
{
    out << "unsigned char const " << name << "[" << bytes.size() << "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 16 == 0)
            out << "\n    ";
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x,", static_cast<unsigned char>(bytes[i]));
        out << hex;
    }
    out << "\n};\n";
}

void WriteWav(std::string const& path, std::vector<short> const& x)
{
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<char const*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<char const*>(&v), 2); };
    std::uint32_t const bytes = static_cast<std::uint32_t>(x.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<char const*>(x.data()), bytes);
}

// ---- the manifest and the corpus ----

// The discriminative passes after the maximum-likelihood ones; the defaults of the other settings are the
// ones that scored best with whole engines left out.
struct MmiSettings
{
    int iterations = 0;          // none unless the manifest asks
    double scale = 0.3;          // acoustic scale of the posteriors
    double smoothing = 2.0;      // each Gaussian's D as a multiple of its competing occupancy
    double tau = 100.0;          // prior counts towards the maximum-likelihood models
    double prior = 0.0;          // the power of each state's share of the frames in the competition
    double shapeBalance = 0.75;  // every frame weighs its shape's share to this power, negated
    bool shapeNumerator = false; // the reference is the labelled shape, not its aligned state
    // Every competing state of another shape than the frame's reference weighs exp(boost) more, a margin
    // that keeps pulling at frames already recognised, as long as a wrong shape stays close.
    double boost = 0.0;
    // Copies of the clean training utterances that these passes alone hear, one set for each condition
    // named: "phone" (a telephone line's band, its edges drawn around 300-3400 Hz) and "noise" (pink noise
    // at a drawn SNR between noiseSnr[0] and noiseSnr[1] dB). Each copy weighs copyWeight times its source.
    std::vector<std::string> copies;
    double noiseSnr[2] = {15.0, 25.0};
    double copyWeight = 1.0;
    // In these passes only, the frames of the augmented training utterances weigh this much more.
    double augmentedWeight = 1.0;
    // Passes after those above whose competitors are the decoding graph's paths over the whole utterance
    // (the eight models joined by their ways out and the bigram) instead of the 24 states at each frame
    // alone.
    int graphIterations = 0;
    // The power of the graph's transition and bigram probabilities (below 0: the acoustic scale).
    double graphScale = -1.0;
    // The graph's exit scale (0: the one the dev utterances choose for the models before the passes).
    double graphExitScale = 0.0;
    // The reference's states by forward-backward inside the labelled segments instead of the aligned ones.
    bool graphSegmentReference = false;
    // Added to a competing path's log score for each frame whose shape it gets wrong (0: none).
    double graphBoost = 0.0;
    // The graph's share of the competition, the frames' own posteriors taking the rest.
    double graphShare = 1.0;
};

struct Manifest
{
    std::uint64_t seed = 1;
    int passes = 3;
    // Every dev_every-th training utterance is kept out of the estimation, to choose the exit scale on.
    int devEvery = 0;
    std::vector<double> exitScales{1.0};
    // A variance floor as a share of each stream's variance, and the covariances' shrink.
    double varianceFloor = 0.02;
    double shrink = 0.0;
    // Where in its 10 ms feature frame i takes its training shape, in seconds after 10 i ms: 0.0125 is the
    // centre of the frame's 25 ms window, 0.005 the middle of the 10 ms that the decoder reports the frame
    // as.
    double labelTime = 0.0125;
    // How far each engine's speech is brought to an equal share of the estimation: every frame weighs its
    // engine's share of the training frames to the power -engine_balance, the mean weight kept at 1 (0: every
    // frame weighs the same; 1: every engine weighs the same, however many frames it has).
    double engineBalance = 0.0;
    MmiSettings mmi;
    // Each stream's covariances in the finished models multiplied by its own factor: a stream whose factor is
    // smaller weighs more in every state's score, against the other streams, the stay probabilities and the
    // bigram.
    std::array<double, 4> streamScales{1, 1, 1, 1};
    // After each discriminative pass the training frames aligned again over whole utterances with the refined
    // models, each change of shape free to move this many frames from its label, and the stay probabilities
    // estimated again from that alignment (0: the passes keep the maximum-likelihood passes' alignment).
    int mmiRealign = 0;
    // After each discriminative pass the frames' states aligned again inside their labelled segments with the
    // refined models (their shapes kept), and the stay probabilities estimated again from that.
    bool mmiRealignStates = false;
    // After the discriminative passes, the frames aligned again inside their segments with the refined models
    // and the stay probabilities estimated again from that (false: the maximum-likelihood passes' stays).
    bool finalStays = false;
    // Rounds of a correction of the bigram by what the decoder makes of the training utterances (every
    // bigram_every-th of them): each shape-to-shape probability multiplied by the ratio of the labelled
    // transitions to the decoded ones to the power bigram_step, the rows summing to one again.
    int bigramRounds = 0;
    double bigramStep = 0.5;
    int bigramEvery = 1;
    // What the transitions are counted on: the labelled and decoded segments themselves, or the shapes of the
    // scene frames at 24 fps as the program gives them to a sound cell ("bigram_reference frames"), where a
    // segment shorter than a frame may not show.
    bool bigramFrames = false;
    // In the same rounds, each shape's way out multiplied by the ratio of its labelled segments to its
    // decoded ones to this power (0: every shape's way out scaled alike).
    double bigramExitStep = 0.0;
};

Manifest ReadManifest(std::string const& path)
{
    Manifest m;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "seed")
            in >> m.seed;
        else if (key == "passes")
            in >> m.passes;
        else if (key == "dev_every")
            in >> m.devEvery;
        else if (key == "variance_floor")
            in >> m.varianceFloor;
        else if (key == "covariance_shrink")
            in >> m.shrink;
        else if (key == "label_time")
            in >> m.labelTime;
        else if (key == "engine_balance")
            in >> m.engineBalance;
        else if (key == "mmi_iterations")
            in >> m.mmi.iterations;
        else if (key == "mmi_scale")
            in >> m.mmi.scale;
        else if (key == "mmi_smoothing")
            in >> m.mmi.smoothing;
        else if (key == "mmi_tau")
            in >> m.mmi.tau;
        else if (key == "mmi_prior")
            in >> m.mmi.prior;
        else if (key == "mmi_shape_balance")
            in >> m.mmi.shapeBalance;
        else if (key == "mmi_graph_iterations")
            in >> m.mmi.graphIterations;
        else if (key == "mmi_graph_scale")
            in >> m.mmi.graphScale;
        else if (key == "mmi_graph_exit_scale")
            in >> m.mmi.graphExitScale;
        else if (key == "mmi_graph_share")
            in >> m.mmi.graphShare;
        else if (key == "mmi_graph_boost")
            in >> m.mmi.graphBoost;
        else if (key == "mmi_graph_reference")
        {
            std::string v;
            in >> v;
            m.mmi.graphSegmentReference = v == "segment";
        }
        else if (key == "mmi_reference")
        {
            std::string v;
            in >> v;
            m.mmi.shapeNumerator = v == "shape";
        }
        else if (key == "mmi_boost")
            in >> m.mmi.boost;
        else if (key == "mmi_copies")
        {
            m.mmi.copies.clear();
            for (std::string v; in >> v;)
            {
                if (v != "phone" && v != "noise")
                {
                    std::cerr << "mmi_copies: no condition " << v << " (phone, noise)\n";
                    std::exit(1);
                }
                m.mmi.copies.push_back(v);
            }
        }
        else if (key == "mmi_noise_snr")
            in >> m.mmi.noiseSnr[0] >> m.mmi.noiseSnr[1];
        else if (key == "mmi_copy_weight")
            in >> m.mmi.copyWeight;
        else if (key == "mmi_augmented_weight")
            in >> m.mmi.augmentedWeight;
        else if (key == "mmi_realign")
            in >> m.mmiRealign;
        else if (key == "mmi_realign_states")
            in >> m.mmiRealignStates;
        else if (key == "final_stays")
            in >> m.finalStays;
        else if (key == "bigram_rounds")
            in >> m.bigramRounds;
        else if (key == "bigram_step")
            in >> m.bigramStep;
        else if (key == "bigram_every")
            in >> m.bigramEvery;
        else if (key == "bigram_reference")
        {
            std::string v;
            in >> v;
            m.bigramFrames = v == "frames";
        }
        else if (key == "bigram_exit_step")
            in >> m.bigramExitStep;
        else if (key == "stream_covariance_scales")
            in >> m.streamScales[0] >> m.streamScales[1] >> m.streamScales[2] >> m.streamScales[3];
        else if (key == "exit_scales")
        {
            m.exitScales.clear();
            for (double v; in >> v;)
                m.exitScales.push_back(v);
        }
    }
    if (m.exitScales.empty())
        m.exitScales.push_back(1.0);
    return m;
}

// One line of the corpus list: name, set (train or heldout), voice, WAV file, label file, what was added.
struct CorpusEntry
{
    std::string name;
    std::string set;
    std::string voice;
    std::string wav;
    std::string labels;
    std::string added; // "clean", or what augmentation brought
};

std::vector<CorpusEntry> ReadCorpus(std::string const& folder)
{
    std::vector<CorpusEntry> entries;
    std::ifstream f(folder + "/corpus.lst");
    for (std::string line; std::getline(f, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 5)
        {
            std::cerr << "a corpus line without its five fields: " << line << "\n";
            std::exit(1);
        }
        entries.push_back({fields[0], fields[1], fields[2], folder + "/" + fields[3],
                           folder + "/" + fields[4], fields.size() > 5 ? fields[5] : std::string("clean")});
    }
    if (entries.empty())
    {
        std::cerr << "no corpus in " << folder << "\n";
        std::exit(1);
    }
    return entries;
}

// ---- choosing on utterances kept out of the estimation ----

struct DevUtterance
{
    std::vector<short> samples;
    std::string truth; // the shape of each frame at 24 fps
    std::string file;  // a held-out utterance's file in the held-out folder
};

struct DevScore
{
    double exact = 0;
    double near = 0;
    double recall = 0;
    double Sum() const { return exact + near + recall; }
};

// The program's front end and decoder with these models and bigram, for as long as it lives.
class ProgramDecoder
{
public:
    explicit ProgramDecoder(std::map<std::string, std::string> const& data)
    {
        static char const* const args[] = {"nul", nullptr};
        InitShell(1, args);
        m_adaptor.models = data;
        InitDecoder(m_adaptor);
    }
    // The timed shapes that the program gives this speech at 8 kHz.
    std::vector<LipSincer::OneMouth_t> Decode(std::vector<short>& samples)
    {
        DataFile df;
        LipSyncEnc(samples.data(), static_cast<int>(samples.size() * 2), &df);
        std::vector<LipSincer::OneMouth_t> mouths;
        MatchData(&df, mouths, nullptr);
        SpClose(&df);
        DisposePLR();
        return mouths;
    }

private:
    LipsyncMemoryManager m_manager;
    TrainerAdaptor m_adaptor;
};

// Decodes the dev utterances with these models and bigram as the program does (front end, decoder, frame
// list at 24 fps) and scores the frames as the evaluation does.
DevScore ScoreDev(std::map<std::string, std::string> const& data, std::vector<DevUtterance>& dev,
                  std::vector<std::string>* guesses = nullptr)
{
    ProgramDecoder decoder(data);
    long frames = 0, exact = 0, near = 0;
    long count[8] = {}, hits[8] = {};
    for (DevUtterance& u : dev)
    {
        std::vector<int> codes;
        LipSincer::TimeList2FrameList(decoder.Decode(u.samples), 24.0f, codes);
        std::string const& t = u.truth;
        // The frames that the end of the sound lost to the feature frames keep the last shape, as the
        // lip-sync driver gives them to a sound cell.
        if (!codes.empty() && t.size() > codes.size() && t.size() - codes.size() <= 2)
            codes.resize(t.size(), codes.back());
        std::string guess;
        for (std::size_t k = 0; k < t.size(); ++k)
            guess += k < codes.size() && codes[k] >= 1 && codes[k] <= 8 ? kShapes[codes[k] - 1] : 'X';
        if (guesses)
            guesses->push_back(guess);
        for (std::size_t k = 0; k < t.size(); ++k)
        {
            char const g = guess[k];
            int const ti = ShapeIndex(t[k]);
            ++frames;
            ++count[ti];
            if (g == t[k])
            {
                ++exact;
                ++hits[ti];
            }
            near += g == t[k] || (k > 0 && g == t[k - 1]) || (k + 1 < t.size() && g == t[k + 1]);
        }
    }
    DevScore score;
    score.exact = double(exact) / std::max(frames, 1L);
    score.near = double(near) / std::max(frames, 1L);
    int shapes = 0;
    for (int i = 0; i < 8; ++i)
        if (count[i] > 0)
        {
            score.recall += double(hits[i]) / count[i];
            ++shapes;
        }
    score.recall /= std::max(shapes, 1);
    return score;
}

// The shapes that the program's decoder gives each utterance with these models and bigram, one per change of
// shape, in order: of its segments, or of its scene frames at 24 fps when atFrames.
std::vector<std::vector<int>> DecodeShapes(std::map<std::string, std::string> const& data,
                                           std::vector<std::vector<short>*> const& utterances, bool atFrames)
{
    ProgramDecoder decoder(data);
    std::vector<std::vector<int>> result;
    for (std::vector<short>* samples : utterances)
    {
        std::vector<LipSincer::OneMouth_t> const mouths = decoder.Decode(*samples);
        std::vector<int> seq;
        auto add = [&seq](int shape)
        {
            if (seq.empty() || seq.back() != shape)
                seq.push_back(shape);
        };
        if (atFrames)
        {
            std::vector<int> codes;
            LipSincer::TimeList2FrameList(mouths, 24.0f, codes);
            for (int code : codes)
                add(code >= 1 && code <= 8 ? code - 1 : 7);
        }
        else
            for (LipSincer::OneMouth_t const& m : mouths)
            {
                char const* at = m.letter > 0 && m.letter < 128 ? std::strchr(kShapes, m.letter) : nullptr;
                if (at && *at)
                    add(static_cast<int>(at - kShapes));
            }
        result.push_back(std::move(seq));
    }
    return result;
}

// ---- discriminative refinement (frame-level maximum mutual information) ----

// A Gaussian's density in the form that is cheap to evaluate: the upper Cholesky factor U of its precision
// (P = U^T U), so that the quadratic form is |U (x - mean)|^2.
struct FastGauss
{
    double logW = 0;
    double half = 0; // -0.5 g
    double mean[8] = {};
    double U[36] = {};
    bool on = false;
};

FastGauss MakeFast(Gauss const& c, int n)
{
    FastGauss f;
    // The recogniser leaves out components whose weight is below 1e-5; so does the scoring here.
    f.on = c.w > 1e-5;
    f.logW = f.on ? std::log(c.w) : 0.0;
    f.half = -0.5 * c.g;
    for (int i = 0; i < n; ++i)
        f.mean[i] = c.mean[i];
    std::vector<double> L(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
        {
            double s = c.P[i * n + j];
            for (int k = 0; k < j; ++k)
                s -= L[i * n + k] * L[j * n + k];
            L[i * n + j] = i == j ? std::sqrt(std::max(s, 1e-30)) : s / L[j * n + j];
        }
    // U = L^T, stored row by row from the diagonal.
    int p = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            f.U[p++] = L[j * n + i];
    return f;
}

// Turns n log scores into shares of their exponentials' sum (out may be in); returns the largest score and
// the sum of the exponentials beyond it, whose logs make the log of the whole sum.
std::pair<double, double> Normalise(double const* in, double* out, int n)
{
    double top = -1e300;
    for (int j = 0; j < n; ++j)
        top = std::max(top, in[j]);
    double sum = 0;
    for (int j = 0; j < n; ++j)
        sum += out[j] = std::exp(in[j] - top);
    for (int j = 0; j < n; ++j)
        out[j] /= sum;
    return {top, sum};
}

double FastLogDensity(FastGauss const& f, float const* x, int n)
{
    double d[8];
    for (int i = 0; i < n; ++i)
        d[i] = x[i] - f.mean[i];
    double q = 0;
    int p = 0;
    for (int i = 0; i < n; ++i)
    {
        double r = 0;
        for (int j = i; j < n; ++j)
            r += f.U[p++] * d[j];
        q += r * r;
    }
    return f.half - 0.5 * q;
}

// The graph the program decodes with, in log probabilities: the eight three-state models in a loop, a model's
// way out (its last state's, scaled by the exit scale) followed by the bigram's step to the next shape (never
// the same one). Every path starts in the first state of any model and ends leaving a model, as the decoder's
// paths do.
struct DecodingGraph
{
    double stay[24] = {}; // each emitting state's loop
    double move[24] = {}; // to the model's next state, or out of the model from its last state
    double bigram[8][8] = {};
};

constexpr double kLogZero = -1e300;

double LogAdd(double a, double b)
{
    if (a < b)
        std::swap(a, b);
    return b <= kLogZero ? a : a + std::log1p(std::exp(b - a));
}

DecodingGraph MakeGraph(std::array<Model, 8> const& models, double exitScale,
                        std::vector<float> const& bigram, double power)
{
    DecodingGraph g;
    for (int s = 0; s < 8; ++s)
        for (int i = 0; i < 3; ++i)
        {
            // The probabilities as ModelBytes stores them.
            float const stay = static_cast<float>(models[s].stay[i]);
            float const leave =
                i == 2 ? static_cast<float>(std::min((1.0 - models[s].stay[i]) * exitScale, 0.95))
                       : 1.0f - stay;
            g.stay[3 * s + i] = power * std::log(static_cast<double>(1.0f - leave));
            g.move[3 * s + i] = power * std::log(static_cast<double>(leave));
        }
    // The bigram's rows as written: a count, then per row its code and ten probabilities.
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b)
        {
            float const p = bigram[1 + 11 * a + 1 + b];
            g.bigram[a][b] = p <= 0.0f ? kLogZero : power * std::log(static_cast<double>(p));
        }
    return g;
}

// Forward-backward over the decoding graph: from each frame's 24 (scaled) state log-likelihoods, each state's
// posterior at each frame over all the graph's paths. Returns the log of the sum over the paths, kLogZero
// when no path fits (fewer than three frames).
double GraphPosteriors(DecodingGraph const& g, std::vector<std::array<double, 24>> const& score,
                       std::vector<std::array<double, 24>>& post)
{
    std::size_t const T = score.size();
    post.assign(T, {});
    if (T < 3)
        return kLogZero;
    std::vector<std::array<double, 24>> alpha(T), beta(T);
    for (int j = 0; j < 24; ++j)
        alpha[0][j] = j % 3 == 0 ? score[0][j] : kLogZero;
    for (std::size_t t = 1; t < T; ++t)
    {
        auto const& a = alpha[t - 1];
        for (int s = 0; s < 8; ++s)
        {
            double enter = kLogZero;
            for (int p = 0; p < 8; ++p)
                if (p != s && g.bigram[p][s] > kLogZero)
                    enter = LogAdd(enter, a[3 * p + 2] + g.move[3 * p + 2] + g.bigram[p][s]);
            int const j = 3 * s;
            alpha[t][j] = LogAdd(a[j] + g.stay[j], enter) + score[t][j];
            alpha[t][j + 1] = LogAdd(a[j + 1] + g.stay[j + 1], a[j] + g.move[j]) + score[t][j + 1];
            alpha[t][j + 2] = LogAdd(a[j + 2] + g.stay[j + 2], a[j + 1] + g.move[j + 1]) + score[t][j + 2];
        }
    }
    double total = kLogZero;
    for (int s = 0; s < 8; ++s)
        total = LogAdd(total, alpha[T - 1][3 * s + 2] + g.move[3 * s + 2]);
    if (total <= kLogZero)
        return kLogZero;
    for (int j = 0; j < 24; ++j)
        beta[T - 1][j] = j % 3 == 2 ? g.move[j] : kLogZero;
    for (std::size_t t = T - 1; t-- > 0;)
    {
        std::array<double, 24> next;
        for (int j = 0; j < 24; ++j)
            next[j] = score[t + 1][j] + beta[t + 1][j];
        for (int s = 0; s < 8; ++s)
        {
            double onward = kLogZero;
            for (int n = 0; n < 8; ++n)
                if (n != s && g.bigram[s][n] > kLogZero)
                    onward = LogAdd(onward, g.bigram[s][n] + next[3 * n]);
            int const j = 3 * s;
            beta[t][j + 2] = LogAdd(g.stay[j + 2] + next[j + 2], g.move[j + 2] + onward);
            beta[t][j + 1] = LogAdd(g.stay[j + 1] + next[j + 1], g.move[j + 1] + next[j + 2]);
            beta[t][j] = LogAdd(g.stay[j] + next[j], g.move[j] + next[j + 1]);
        }
    }
    for (std::size_t t = 0; t < T; ++t)
        for (int j = 0; j < 24; ++j)
        {
            double const v = alpha[t][j] + beta[t][j] - total;
            post[t][j] = v < -700 ? 0.0 : std::exp(v);
        }
    return total;
}

// The reference's state posteriors over the paths that keep every frame's labelled shape: forward-backward
// through each labelled segment's three states, entering at its first frame and leaving at its last. A
// segment too short for the three states keeps its aligned states.
void SegmentPosteriors(DecodingGraph const& g, std::vector<std::array<double, 24>> const& score,
                       std::vector<int> const& label, std::vector<int> const& align,
                       std::vector<std::array<double, 3>>& post)
{
    std::size_t const T = score.size();
    post.assign(T, {});
    std::vector<std::array<double, 3>> alpha, beta;
    for (std::size_t first = 0; first < T;)
    {
        std::size_t last = first;
        while (last < T && label[last] == label[first])
            ++last;
        std::size_t const L = last - first;
        int const j = 3 * label[first];
        if (L < 3)
        {
            for (std::size_t t = first; t < last; ++t)
                post[t][align[t]] = 1.0;
            first = last;
            continue;
        }
        alpha.assign(L, {kLogZero, kLogZero, kLogZero});
        beta.assign(L, {kLogZero, kLogZero, kLogZero});
        alpha[0][0] = score[first][j];
        for (std::size_t t = 1; t < L; ++t)
        {
            auto const& a = alpha[t - 1];
            auto const& b = score[first + t];
            alpha[t][0] = a[0] + g.stay[j] + b[j];
            alpha[t][1] = LogAdd(a[1] + g.stay[j + 1], a[0] + g.move[j]) + b[j + 1];
            alpha[t][2] = LogAdd(a[2] + g.stay[j + 2], a[1] + g.move[j + 1]) + b[j + 2];
        }
        double const total = alpha[L - 1][2];
        beta[L - 1][2] = 0.0;
        for (std::size_t t = L - 1; t-- > 0;)
        {
            auto const& n = beta[t + 1];
            auto const& b = score[first + t + 1];
            beta[t][2] = g.stay[j + 2] + b[j + 2] + n[2];
            beta[t][1] = LogAdd(g.stay[j + 1] + b[j + 1] + n[1], g.move[j + 1] + b[j + 2] + n[2]);
            beta[t][0] = LogAdd(g.stay[j] + b[j] + n[0], g.move[j] + b[j + 1] + n[1]);
        }
        for (std::size_t t = 0; t < L; ++t)
            for (int i = 0; i < 3; ++i)
            {
                double const v = alpha[t][i] + beta[t][i] - total;
                post[first + t][i] = v < -700 ? 0.0 : std::exp(v);
            }
        first = last;
    }
}

struct GaussStats
{
    double occ = 0;
    std::vector<double> x;
    std::vector<double> xx; // upper triangle of the sum of x x^T, n x n
};

// Refines the models discriminatively: every training frame's aligned state (of its labelled shape) is
// pulled up against all 24 emitting states of the eight models, which compete for it with their scaled
// likelihoods times their share of the frames. Means, covariances and mixture weights follow the extended
// Baum-Welch updates, each Gaussian's constant D at `smoothing` times its competing occupancy (raised until
// the covariance stays positive definite), with `tau` counts of the maximum-likelihood models' own
// statistics added to the aligned ones so that the models do not drift far from what they were fitted to.
// Every frame keeps its engine's weight. Deterministic: one thread, a fixed order.
// The graph passes after those change only the competition: each frame's states compete by their posteriors
// over all paths of the decoding graph through the whole utterance (`exitScale` and `bigram` as the program
// decodes with them), the likelihoods at the acoustic scale and the graph's probabilities at their own power.
// afterPass, when given, is called after each pass with its number; it may align the frames again (their
// shapes and states), and the next pass takes the states' shares from the new alignment.
template <typename Utt>
void RefineDiscriminatively(std::array<Model, 8>& models, std::vector<Utt> const& corpus,
                            std::vector<std::vector<int>> const& align,
                            std::array<std::vector<double>, kStreams> const& floors, MmiSettings const& mmi,
                            double exitScale, std::vector<float> const& bigram,
                            std::function<void(int)> const& afterPass = {})
{
    constexpr int kStates = 24;
    int offsets[kStreams];
    for (int k = 0, o = 0; k < kStreams; o += kWidth[k++])
        offsets[k] = o;
    auto index = [](int state, int k, int m) { return (state * kStreams + k) * kMix + m; };

    // The maximum-likelihood models, which the prior counts are drawn from, and each state's share.
    std::array<Model, 8> const ml = models;
    std::vector<std::vector<double>> mlCov(kStates * kStreams * kMix);
    for (int j = 0; j < kStates; ++j)
        for (int k = 0; k < kStreams; ++k)
            for (int m = 0; m < kMix; ++m)
            {
                Gauss const& c = ml[j / 3].gmm[j % 3][k][m];
                int const n = kWidth[k];
                std::vector<double> P(c.P.begin(), c.P.end());
                InvertSymmetric(P, n, mlCov[index(j, k, m)]);
            }
    double const graphPower = mmi.graphScale < 0 ? mmi.scale : mmi.graphScale;
    std::vector<std::array<double, kStates>> scaled, boosted, graphPost;
    std::vector<std::array<double, 3>> segmentPost;
    std::vector<std::array<std::array<std::array<double, kMix>, kStreams>, kStates>> comp;
    std::vector<std::array<std::array<double, kStreams>, kStates>> streamLL;
    for (int iter = 0; iter < mmi.iterations + mmi.graphIterations; ++iter)
    {
        bool const onGraph = iter >= mmi.iterations;
        DecodingGraph const graph = MakeGraph(models, exitScale, bigram, graphPower);
        double share[kStates] = {};
        double all = 0;
        for (std::size_t u = 0; u < corpus.size(); ++u)
            for (std::size_t i = 0; i < corpus[u].frames.size(); ++i)
            {
                share[corpus[u].label[i] * 3 + align[u][i]] += corpus[u].weight * corpus[u].mmiWeight;
                all += corpus[u].weight * corpus[u].mmiWeight;
            }
        double logPrior[kStates];
        for (int j = 0; j < kStates; ++j)
            logPrior[j] = mmi.prior * std::log(std::max(share[j], 1.0) / all);
        // Each shape's weight in these passes: its share to the power -shapeBalance, the mean weight kept at
        // 1, so that the shapes seldom spoken are not given up for the common ones.
        double shapeWeight[8];
        {
            double mean = 0;
            for (int s = 0; s < 8; ++s)
            {
                double const frames = share[3 * s] + share[3 * s + 1] + share[3 * s + 2];
                shapeWeight[s] = std::pow(std::max(frames, 1.0) / all, -mmi.shapeBalance);
                mean += shapeWeight[s] * frames / all;
            }
            for (double& w : shapeWeight)
                w /= mean;
        }

        std::vector<FastGauss> fast(kStates * kStreams * kMix);
        for (int j = 0; j < kStates; ++j)
            for (int k = 0; k < kStreams; ++k)
                for (int m = 0; m < kMix; ++m)
                    fast[index(j, k, m)] = MakeFast(models[j / 3].gmm[j % 3][k][m], kWidth[k]);
        std::vector<GaussStats> num(fast.size()), den(fast.size());
        for (std::size_t g = 0; g < fast.size(); ++g)
        {
            int const n = kWidth[(g / kMix) % kStreams];
            num[g].x.assign(n, 0.0);
            num[g].xx.assign(n * n, 0.0);
            den[g].x = num[g].x;
            den[g].xx = num[g].xx;
        }
        auto add = [](GaussStats& s, double r, float const* x, int n)
        {
            s.occ += r;
            for (int i = 0; i < n; ++i)
            {
                double const rx = r * x[i];
                s.x[i] += rx;
                for (int j = i; j < n; ++j)
                    s.xx[i * n + j] += rx * x[j];
            }
        };
        double objective = 0, weightSum = 0, right = 0;
        double post[kStates];
        for (std::size_t u = 0; u < corpus.size(); ++u)
        {
            // Every frame's component, stream and state log-likelihoods first, then the competition.
            std::size_t const T = corpus[u].frames.size();
            comp.resize(std::max(comp.size(), T));
            streamLL.resize(std::max(streamLL.size(), T));
            scaled.resize(T);
            std::vector<int> likeliest(T);
            for (std::size_t i = 0; i < T; ++i)
            {
                float const* f = corpus[u].frames[i].data();
                double best = -1e300;
                int arg = 0;
                for (int j = 0; j < kStates; ++j)
                {
                    double state = 0;
                    for (int k = 0; k < kStreams; ++k)
                    {
                        double top = -1e300;
                        for (int m = 0; m < kMix; ++m)
                        {
                            FastGauss const& fg = fast[index(j, k, m)];
                            comp[i][j][k][m] =
                                fg.on ? fg.logW + FastLogDensity(fg, f + offsets[k], kWidth[k]) : -1e300;
                            top = std::max(top, comp[i][j][k][m]);
                        }
                        double sum = 0;
                        for (int m = 0; m < kMix; ++m)
                            sum += std::exp(comp[i][j][k][m] - top);
                        streamLL[i][j][k] = top + std::log(sum);
                        state += streamLL[i][j][k];
                    }
                    scaled[i][j] = mmi.scale * (state + (onGraph ? 0.0 : logPrior[j]));
                    if (state > best)
                    {
                        best = state;
                        arg = j;
                    }
                }
                likeliest[i] = arg;
            }
            // The competitors' paths are boosted by `graphBoost` for every frame they give a shape other than
            // the labelled one, so that the paths with more wrong frames compete harder.
            if (onGraph && mmi.graphBoost != 0)
            {
                boosted = scaled;
                for (std::size_t i = 0; i < T; ++i)
                    for (int j = 0; j < kStates; ++j)
                        if (j / 3 != corpus[u].label[i])
                            boosted[i][j] += mmi.graphBoost;
            }
            bool const graphed = onGraph && GraphPosteriors(graph, mmi.graphBoost != 0 ? boosted : scaled,
                                                            graphPost) > kLogZero;
            if (graphed && mmi.graphSegmentReference)
                SegmentPosteriors(graph, scaled, corpus[u].label, align[u], segmentPost);
            for (std::size_t i = 0; i < T; ++i)
            {
                double const w = corpus[u].weight * corpus[u].mmiWeight * shapeWeight[corpus[u].label[i]];
                float const* f = corpus[u].frames[i].data();
                int const truth = corpus[u].label[i] * 3 + align[u][i];
                for (int j = 0; j < kStates; ++j)
                {
                    post[j] = scaled[i][j];
                    if (mmi.boost != 0.0 && j / 3 != truth / 3)
                        post[j] += mmi.boost;
                }
                // The reference: the aligned state alone, or the labelled shape's three states by their
                // scaled likelihoods.
                double numPost[kStates] = {};
                numPost[truth] = 1.0;
                int const first = truth / 3 * 3;
                double shapeTop = std::max({post[first], post[first + 1], post[first + 2]});
                double shapeSum = 0;
                for (int j = first; j < first + 3; ++j)
                    shapeSum += std::exp(post[j] - shapeTop);
                if (mmi.shapeNumerator)
                    for (int j = first; j < first + 3; ++j)
                        numPost[j] = std::exp(post[j] - shapeTop) / shapeSum;
                if (graphed && mmi.graphSegmentReference)
                    for (int j = first; j < first + 3; ++j)
                        numPost[j] = segmentPost[i][j - first];
                if (graphed)
                {
                    // The states' posteriors over the graph's paths through the whole utterance, or those
                    // for a share and the frame's own for the rest (the two objectives weighed so).
                    double own[kStates] = {};
                    if (mmi.graphShare < 1)
                        Normalise(post, own, kStates);
                    int arg = 0;
                    for (int j = 0; j < kStates; ++j)
                        if (graphPost[i][j] > graphPost[i][arg])
                            arg = j;
                    right += w * (arg / 3 == truth / 3);
                    double const reference =
                        mmi.shapeNumerator || mmi.graphSegmentReference
                            ? graphPost[i][first] + graphPost[i][first + 1] + graphPost[i][first + 2]
                            : graphPost[i][truth];
                    objective += w * std::log(std::max(reference, 1e-300));
                    for (int j = 0; j < kStates; ++j)
                        post[j] = mmi.graphShare < 1
                                      ? mmi.graphShare * graphPost[i][j] + (1 - mmi.graphShare) * own[j]
                                      : graphPost[i][j];
                }
                else
                {
                    right += w * (likeliest[i] / 3 == truth / 3);
                    auto const [top, sum] = Normalise(post, post, kStates);
                    objective += w * (mmi.shapeNumerator ? shapeTop + std::log(shapeSum) - top - std::log(sum)
                                                         : std::log(std::max(post[truth], 1e-300)));
                }
                weightSum += w;
                for (int j = 0; j < kStates; ++j)
                {
                    bool const isTruth = numPost[j] >= 1e-4;
                    if (post[j] < 1e-4 && !isTruth)
                        continue;
                    for (int k = 0; k < kStreams; ++k)
                        for (int m = 0; m < kMix; ++m)
                        {
                            double const r = std::exp(comp[i][j][k][m] - streamLL[i][j][k]);
                            if (r < 1e-5)
                                continue;
                            float const* x = f + offsets[k];
                            if (isTruth)
                                add(num[index(j, k, m)], w * numPost[j] * r, x, kWidth[k]);
                            if (post[j] >= 1e-4)
                                add(den[index(j, k, m)], w * post[j] * r, x, kWidth[k]);
                        }
                }
            }
        }
        std::cerr << "discriminative pass " << iter + 1 << (onGraph ? " (decoding graph)" : "")
                  << ": mean log posterior of the reference " << objective / weightSum
                  << ", frames whose likeliest state is of their shape " << right / weightSum << "\n";

        // Extended Baum-Welch updates.
        int raised = 0;
        for (int j = 0; j < kStates; ++j)
            for (int k = 0; k < kStreams; ++k)
            {
                int const n = kWidth[k];
                std::vector<Gauss>& mix = models[j / 3].gmm[j % 3][k];
                std::vector<Gauss> const& mlMix = ml[j / 3].gmm[j % 3][k];
                for (int m = 0; m < kMix; ++m)
                {
                    int const g = index(j, k, m);
                    GaussStats& nu = num[g];
                    GaussStats const& de = den[g];
                    // Prior counts of the maximum-likelihood Gaussian.
                    Gauss const& prior = mlMix[m];
                    for (int a = 0; a < n; ++a)
                    {
                        nu.x[a] += mmi.tau * prior.mean[a];
                        for (int b = a; b < n; ++b)
                            nu.xx[a * n + b] +=
                                mmi.tau * (mlCov[g][a * n + b] + prior.mean[a] * prior.mean[b]);
                    }
                    nu.occ += mmi.tau;
                    Gauss& c = mix[m];
                    std::vector<double> P(c.P.begin(), c.P.end()), cov0;
                    if (!InvertSymmetric(P, n, cov0))
                        continue;
                    double D = std::max(mmi.smoothing * de.occ, 1e-3);
                    std::vector<double> mean(n), cov(n * n);
                    for (int attempt = 0;; ++attempt)
                    {
                        double const occ = nu.occ - de.occ + D;
                        for (int a = 0; a < n; ++a)
                            mean[a] = (nu.x[a] - de.x[a] + D * c.mean[a]) / occ;
                        for (int a = 0; a < n; ++a)
                            for (int b = a; b < n; ++b)
                                cov[a * n + b] = cov[b * n + a] =
                                    (nu.xx[a * n + b] - de.xx[a * n + b] +
                                     D * (cov0[a * n + b] + c.mean[a] * c.mean[b])) /
                                        occ -
                                    mean[a] * mean[b];
                        std::vector<double> check;
                        bool ok = occ > 0 && InvertSymmetric(cov, n, check);
                        for (int a = 0; ok && a < n; ++a)
                            ok = cov[a * n + a] > 0.5 * std::min(cov0[a * n + a], floors[k][a]);
                        if (ok || attempt == 40)
                            break;
                        D *= 1.5;
                        ++raised;
                    }
                    c.mean = mean;
                    SetCovariance(c, cov, n, floors[k]);
                }
                // Mixture weights: the iterative update that keeps them positive and summing to one.
                std::vector<double> gnum(kMix), gden(kMix), w0(kMix), w(kMix);
                double most = 0;
                for (int m = 0; m < kMix; ++m)
                {
                    gnum[m] = num[index(j, k, m)].occ - mmi.tau + mmi.tau * mlMix[m].w;
                    gden[m] = den[index(j, k, m)].occ;
                    w0[m] = w[m] = std::max(mix[m].w, 1e-4);
                    most = std::max(most, gden[m] / w0[m]);
                }
                for (int step = 0; step < 100; ++step)
                {
                    double total = 0;
                    std::vector<double> next(kMix);
                    for (int m = 0; m < kMix; ++m)
                        total += next[m] = gnum[m] + (most - gden[m] / w0[m]) * w[m];
                    if (!(total > 0))
                        break;
                    for (int m = 0; m < kMix; ++m)
                        w[m] = next[m] / total;
                }
                double total = 0;
                for (int m = 0; m < kMix; ++m)
                    total += w[m] = std::max(w[m], 1e-4);
                for (int m = 0; m < kMix; ++m)
                    mix[m].w = w[m] / total;
            }
        if (raised > 0)
            std::cerr << "discriminative pass " << iter + 1 << ": " << raised
                      << " raises of a Gaussian's D to keep its covariance sound\n";
        if (afterPass)
            afterPass(iter + 1);
    }
}

// Each stream's covariances multiplied by its factor: each precision divided by it, the constants computed
// again.
void ScaleStreams(std::array<Model, 8>& models, std::array<double, 4> const& scales)
{
    for (int k = 0; k < kStreams; ++k)
    {
        double const f = scales[k];
        if (f == 1.0)
            continue;
        for (Model& model : models)
            for (auto& state : model.gmm)
                for (Gauss& c : state[k])
                {
                    for (float& p : c.P)
                        p = static_cast<float>(p / f);
                    c.g = GConst(c.P, kWidth[k]);
                }
    }
}

constexpr std::array<double, 8> kSameExits{1, 1, 1, 1, 1, 1, 1, 1};

// The recogniser's data as the program loads it: the bigram and each shape's model with its way out scaled.
std::map<std::string, std::string> RecogniserData(std::array<Model, 8> const& models,
                                                  std::string const& bigram, double exitScale,
                                                  std::array<double, 8> const& exitFactor = kSameExits)
{
    std::map<std::string, std::string> data{{"bigram", bigram}};
    for (int shape = 0; shape < 8; ++shape)
        data[std::string(1, kShapes[shape])] = ModelBytes(models[shape], exitScale * exitFactor[shape]);
    return data;
}

// The exit scale of those named that the dev utterances, decoded as the program decodes, like best (the
// first when there are no dev utterances or only one scale); each shape's way out also multiplied by its own
// factor.
double ChooseExitScale(std::array<Model, 8> const& models, std::string const& bigram,
                       std::vector<DevUtterance>& dev, std::vector<double> const& scales,
                       std::array<double, 8> const& exitFactor = kSameExits)
{
    double exitScale = scales.front();
    if (dev.empty() || scales.size() < 2)
        return exitScale;
    double best = -1;
    for (double scale : scales)
    {
        DevScore const score = ScoreDev(RecogniserData(models, bigram, scale, exitFactor), dev);
        std::cerr << "exit scale " << scale << ": dev exact " << score.exact << ", within one frame "
                  << score.near << ", mean recall " << score.recall << "\n";
        if (score.Sum() > best)
        {
            best = score.Sum();
            exitScale = scale;
        }
    }
    std::cerr << "exit scale chosen: " << exitScale << "\n";
    return exitScale;
}

struct Utterance
{
    std::vector<Frame> frames;
    std::vector<int> label; // shape index per frame
    std::string engine;     // the synthesiser that spoke it
    float weight = 1.0f;
    float mmiWeight = 1.0f;     // its frames' further weight in the discriminative passes alone
    std::vector<short> samples; // its 8 kHz speech, kept only when the bigram's correction decodes it
    std::string frameTruth;     // then also its labelled shape of each scene frame at 24 fps
};

// A run of frames of one shape in a training utterance.
struct Seg
{
    int utt, first, last, shape;
};

std::vector<Seg> Segments(std::vector<Utterance> const& corpus)
{
    std::vector<Seg> segs;
    for (std::size_t u = 0; u < corpus.size(); ++u)
    {
        auto const& lab = corpus[u].label;
        for (std::size_t i = 0; i < lab.size();)
        {
            std::size_t j = i;
            while (j < lab.size() && lab[j] == lab[i])
                ++j;
            segs.push_back({static_cast<int>(u), static_cast<int>(i), static_cast<int>(j), lab[i]});
            i = j;
        }
    }
    return segs;
}

// Each state's stay probability from the mean time spent in it.
void EstimateStays(std::array<Model, 8>& models, std::vector<Seg> const& segs,
                   std::vector<std::vector<int>> const& align)
{
    for (int shape = 0; shape < 8; ++shape)
        for (int st = 0; st < 3; ++st)
        {
            double frames = 0, visits = 0;
            for (Seg const& s : segs)
            {
                if (s.shape != shape)
                    continue;
                int n = 0;
                for (int i = s.first; i < s.last; ++i)
                    n += align[s.utt][i] == st;
                frames += n;
                visits += n > 0;
            }
            double const stay = frames > 0 ? 1.0 - visits / frames : 0.5;
            models[shape].stay[st] = std::clamp(stay, 0.05, 0.95);
        }
}

// The eight models as the recogniser loads them, for scoring frames with its own code. Lives as long as the
// memory manager it was loaded under.
struct LoadedModels
{
    LipsyncMemoryManager manager;
    HMMList list;
    Streams o;

    explicit LoadedModels(std::array<Model, 8> const& models)
    {
        InitLabel();
        TrainerAdaptor adaptor;
        for (int shape = 0; shape < 8; ++shape)
            adaptor.models[std::string(1, kShapes[shape])] = ModelBytes(models[shape], 1.0);
        list = CreateHMMList("reclist", adaptor);
        LoadHMMDefs(&list, adaptor, nullptr);
        short const widths[] = {4, 8, 8, 8, 3};
        MakeStreams(&o, widths);
    }
    HMMDef* Def(int shape) const { return list.entries[shape + 1].def; }
    // The log output probabilities of a shape's three states for one frame.
    std::array<double, 3> Emit(int shape, Frame const& f)
    {
        int k = 0;
        for (int st = 0; st < 4; ++st)
            for (int i = 0; i < o.stream[st]->Size(); ++i)
                (*o.stream[st])[i] = f[k++];
        HMMDef* def = Def(shape);
        std::array<double, 3> b{};
        for (int st = 0; st < 3; ++st)
            b[st] = OutP(o, def, st + 2);
        return b;
    }
};

// Viterbi through a model's three states (entered in the first, left from the last, no skips) over L >= 3
// frames whose log output probabilities are b; the states into path when it is given. Returns the score.
double StateViterbi(Matrix const& a, std::array<double, 3> const* b, int L, int* path)
{
    std::vector<std::array<double, 3>> dp(L);
    std::vector<std::array<int, 3>> from(L);
    dp[0] = {b[0][0], -1e30, -1e30};
    for (int t = 1; t < L; ++t)
        for (int st = 0; st < 3; ++st)
        {
            double best = dp[t - 1][st] + a[st + 1][st + 1];
            int arg = st;
            if (st > 0 && dp[t - 1][st - 1] + a[st][st + 1] > best)
            {
                best = dp[t - 1][st - 1] + a[st][st + 1];
                arg = st - 1;
            }
            dp[t][st] = best + b[t][st];
            from[t][st] = arg;
        }
    if (path)
        for (int t = L - 1, st = 2; t >= 0; --t)
        {
            path[t] = st;
            if (t > 0)
                st = from[t][st];
        }
    return dp[L - 1][2];
}

// Viterbi alignment inside each labelled segment, scored by the recogniser's own code; segments shorter than
// the three states keep their states. Returns the log likelihood.
double AlignInSegments(std::array<Model, 8> const& models, std::vector<Utterance> const& corpus,
                       std::vector<Seg> const& segs, std::vector<std::vector<int>>& align)
{
    LoadedModels loaded(models);
    double total = 0;
    std::vector<std::array<double, 3>> b;
    for (Seg const& s : segs)
    {
        int const L = s.last - s.first;
        if (L < 3)
            continue;
        b.resize(L);
        for (int t = 0; t < L; ++t)
            b[t] = loaded.Emit(s.shape, corpus[s.utt].frames[s.first + t]);
        total += StateViterbi(*loaded.Def(s.shape)->transP, b.data(), L, align[s.utt].data() + s.first);
    }
    return total;
}

// Aligns every training utterance again over its whole length: its labelled sequence of shapes kept, each
// change of shape free to move up to `slack` frames from where the labels put it, each shape's frames spread
// over its three states by Viterbi. A segment keeps at least three frames (as many as its label gave it when
// that is fewer: the models cannot pass through fewer, and such a segment keeps its states as they were
// spread at the start). The changes move from where the labels (`labelled`, each frame's shape) put them,
// however often this runs. The frames' shapes and states change; an utterance whose changes cannot move
// keeps its own. Returns the log likelihood and the number of frames whose shape differs from its label.
std::pair<double, long> AlignUtterances(std::array<Model, 8> const& models, std::vector<Utterance>& corpus,
                                        std::vector<std::vector<int>> const& labelled,
                                        std::vector<std::vector<int>>& align, int slack)
{
    LoadedModels loaded(models);
    double total = 0;
    long changed = 0;
    constexpr double kNone = -1e300;
    for (std::size_t u = 0; u < corpus.size(); ++u)
    {
        std::vector<int> const& lab = labelled[u];
        int const T = static_cast<int>(lab.size());
        std::vector<int> start, shape;
        for (int i = 0; i < T;)
        {
            int j = i;
            while (j < T && lab[j] == lab[i])
                ++j;
            start.push_back(i);
            shape.push_back(lab[i]);
            i = j;
        }
        int const K = static_cast<int>(shape.size());
        if (K == 0)
            continue;
        start.push_back(T);
        // Where each segment may start: the first at 0, the end at T, each change within slack of its label.
        std::vector<std::vector<int>> cand(K + 1);
        cand[0] = {0};
        cand[K] = {T};
        for (int s = 1; s < K; ++s)
            for (int d = -slack; d <= slack; ++d)
            {
                int const p = start[s] + d;
                if (p >= 1 && p <= T - 1)
                    cand[s].push_back(p);
            }
        // Each shape's output probabilities, computed when first asked for.
        std::vector<std::array<double, 3>> emit(8 * static_cast<std::size_t>(T));
        std::vector<char> have(8 * static_cast<std::size_t>(T), 0);
        auto b = [&](int sh, int t) -> std::array<double, 3> const&
        {
            std::size_t const i = static_cast<std::size_t>(sh) * T + t;
            if (!have[i])
            {
                emit[i] = loaded.Emit(sh, corpus[u].frames[t]);
                have[i] = 1;
            }
            return emit[i];
        };
        auto minLength = [&](int s) { return std::min(start[s + 1] - start[s], 3); };
        // The score of segment s over frames [a, e).
        std::vector<std::array<double, 3>> buf;
        auto score = [&](int s, int a, int e, int* path) -> double
        {
            int const L = e - a;
            if (L < minLength(s))
                return kNone;
            buf.resize(L);
            for (int t = 0; t < L; ++t)
                buf[t] = b(shape[s], a + t);
            if (L >= 3)
                return StateViterbi(*loaded.Def(shape[s])->transP, buf.data(), L, path);
            double v = 0;
            for (int t = 0; t < L; ++t)
            {
                int const st = 3 * t / L;
                v += buf[t][st];
                if (path)
                    path[t] = st;
            }
            return v;
        };
        std::vector<std::vector<double>> best(K + 1);
        std::vector<std::vector<int>> from(K + 1);
        for (int s = 0; s <= K; ++s)
        {
            best[s].assign(cand[s].size(), kNone);
            from[s].assign(cand[s].size(), -1);
        }
        best[0][0] = 0;
        for (int s = 0; s < K; ++s)
            for (std::size_t ai = 0; ai < cand[s].size(); ++ai)
            {
                if (best[s][ai] <= kNone)
                    continue;
                for (std::size_t ei = 0; ei < cand[s + 1].size(); ++ei)
                {
                    double const v = score(s, cand[s][ai], cand[s + 1][ei], nullptr);
                    if (v <= kNone)
                        continue;
                    if (best[s][ai] + v > best[s + 1][ei])
                    {
                        best[s + 1][ei] = best[s][ai] + v;
                        from[s + 1][ei] = static_cast<int>(ai);
                    }
                }
            }
        if (best[K][0] <= kNone)
            continue;
        total += best[K][0];
        std::vector<int> bound(K + 1);
        for (int s = K, i = 0; s >= 0; --s)
        {
            bound[s] = cand[s][i];
            if (s > 0)
                i = from[s][i];
        }
        for (int s = 0; s < K; ++s)
        {
            score(s, bound[s], bound[s + 1], align[u].data() + bound[s]);
            for (int t = bound[s]; t < bound[s + 1]; ++t)
            {
                changed += lab[t] != shape[s];
                corpus[u].label[t] = shape[s];
            }
        }
    }
    return {total, changed};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6)
    {
        std::cerr << "usage: LipSyncTrainer manifest.txt corpus-folder LipSyncData.cpp heldout-folder "
                     "[held-out-frames.txt]\n";
        return 2;
    }
    MMX_InstallSoundServices();
    Manifest const man = ReadManifest(argv[1]);
    std::vector<CorpusEntry> const entries = ReadCorpus(argv[2]);
    Random rng(man.seed);
    g_shrink = man.shrink;

    // 1. Training speech, at 8 kHz as the program hears it; frame k of 10 ms takes the shape at its window's
    // centre.
    std::vector<Utterance> corpus;
    // The discriminative passes' copies of clean utterances in other conditions, and each one's source; their
    // draws come from a generator of their own, so the maximum-likelihood models stay as they were.
    std::vector<Utterance> copies;
    std::vector<std::size_t> copySource;
    Random copyRng(man.seed ^ 0x636f6e646974696full);
    std::vector<std::vector<int>> sequences; // shape sequence of each utterance (for the bigram)
    std::vector<DevUtterance> dev;
    int trainIndex = 0;
    for (CorpusEntry const& e : entries)
    {
        if (e.set != "train")
            continue;
        std::vector<short> x = ProgramDecode8k(e.wav);
        if (x.size() > 128000)
            x.resize(128000);
        std::vector<Segment> const labels = ReadLabels(e.labels);
        if (man.devEvery > 0 && trainIndex++ % man.devEvery == 0)
        {
            DevUtterance d;
            d.truth = SceneFrameTruth(labels, x.size());
            d.samples = std::move(x);
            dev.push_back(std::move(d));
            continue;
        }
        Utterance u;
        u.engine = e.voice.substr(0, e.voice.find(':'));
        bool const clean = e.added == "clean";
        if (!clean)
            u.mmiWeight = static_cast<float>(man.mmi.augmentedWeight);
        std::vector<short> const source = clean && !man.mmi.copies.empty() ? x : std::vector<short>();
        u.frames = Features(x);
        if (man.bigramRounds > 0 &&
            corpus.size() % static_cast<std::size_t>(std::max(man.bigramEvery, 1)) == 0)
        {
            u.samples = x;
            u.frameTruth = SceneFrameTruth(labels, x.size());
        }
        for (std::size_t i = 0; i < u.frames.size(); ++i)
            u.label.push_back(ShapeIndex(ShapeAt(labels, 0.01 * static_cast<double>(i) + man.labelTime)));
        for (std::string const& kind : clean ? man.mmi.copies : std::vector<std::string>())
        {
            std::vector<short> y =
                kind == "phone"
                    ? TelephoneBand(source, copyRng)
                    : WithPinkNoise(source,
                                    man.mmi.noiseSnr[0] +
                                        (man.mmi.noiseSnr[1] - man.mmi.noiseSnr[0]) * copyRng.Uniform(),
                                    copyRng);
            Utterance c;
            c.engine = u.engine;
            c.label = u.label;
            c.frames = Features(y);
            c.mmiWeight = static_cast<float>(man.mmi.copyWeight);
            // The same number of samples gives the same number of frames; the source's labels hold.
            if (c.frames.size() != u.frames.size())
            {
                std::cerr << "a copy of " << e.name << " with frames of its own count\n";
                std::exit(1);
            }
            copies.push_back(std::move(c));
            copySource.push_back(corpus.size());
        }
        corpus.push_back(std::move(u));
        if (corpus.size() % 100 == 0)
            std::cerr << "read " << corpus.size() << " training utterances\n";
    }

    // Each engine's weight: its share of the frames to the power -engine_balance, the mean weight kept at 1.
    if (man.engineBalance != 0.0)
    {
        std::map<std::string, double> share;
        double all = 0;
        for (Utterance const& u : corpus)
        {
            share[u.engine] += static_cast<double>(u.frames.size());
            all += static_cast<double>(u.frames.size());
        }
        std::map<std::string, double> weight;
        double mean = 0;
        for (auto const& [engine, frames] : share)
        {
            weight[engine] = std::pow(frames / all, -man.engineBalance);
            mean += weight[engine] * frames / all;
        }
        for (auto& [engine, w] : weight)
        {
            w /= mean;
            std::cerr << "engine " << engine << ": " << share[engine] / all << " of the frames, weight " << w
                      << "\n";
        }
        for (Utterance& u : corpus)
            u.weight = static_cast<float>(weight[u.engine]);
        for (Utterance& u : copies)
            u.weight = static_cast<float>(weight[u.engine]);
    }

    // Segments of equal shapes.
    std::vector<Seg> segs = Segments(corpus);
    sequences.resize(corpus.size());
    for (Seg const& s : segs)
        sequences[s.utt].push_back(s.shape);

    // Variance floors: a fraction of each stream's global variance.
    std::array<std::vector<double>, kStreams> floors;
    {
        int offset = 0;
        for (int k = 0; k < kStreams; ++k)
        {
            int const n = kWidth[k];
            std::vector<double> mean(n, 0), sq(n, 0);
            double count = 0;
            for (auto const& u : corpus)
                for (auto const& f : u.frames)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        mean[i] += f[offset + i];
                        sq[i] += double(f[offset + i]) * f[offset + i];
                    }
                    ++count;
                }
            floors[k].resize(n);
            for (int i = 0; i < n; ++i)
                floors[k][i] = man.varianceFloor * (sq[i] / count - (mean[i] / count) * (mean[i] / count));
            offset += n;
        }
    }

    // 2. Flat start: every segment split evenly over the three states; then Viterbi passes.
    std::vector<std::vector<int>> align(corpus.size());
    for (std::size_t u = 0; u < corpus.size(); ++u)
        align[u].assign(corpus[u].frames.size(), 0);
    for (Seg const& s : segs)
        for (int i = s.first; i < s.last; ++i)
            align[s.utt][i] = 3 * (i - s.first) / (s.last - s.first);

    std::array<Model, 8> models;
    for (int pass = 0; pass <= man.passes; ++pass)
    {
        // Re-estimate from the alignment.
        for (int shape = 0; shape < 8; ++shape)
        {
            for (int st = 0; st < 3; ++st)
            {
                int offset = 0;
                for (int k = 0; k < kStreams; ++k)
                {
                    std::vector<float const*> pts;
                    std::vector<float> weights;
                    for (std::size_t u = 0; u < corpus.size(); ++u)
                        for (std::size_t i = 0; i < corpus[u].frames.size(); ++i)
                            if (corpus[u].label[i] == shape && align[u][i] == st)
                            {
                                pts.push_back(corpus[u].frames[i].data() + offset);
                                weights.push_back(corpus[u].weight);
                            }
                    models[shape].gmm[st][k] = FitMixture(pts, weights, kWidth[k], floors[k], rng);
                    offset += kWidth[k];
                }
            }
        }
        EstimateStays(models, segs, align);
        std::cerr << "pass " << pass << " estimated\n";
        if (pass == man.passes)
            break;
        // Viterbi alignment inside each segment, scored by the recogniser's own code.
        double const total = AlignInSegments(models, corpus, segs, align);
        std::cerr << "pass " << pass + 1 << " aligned, log likelihood " << total << "\n";
    }

    // 3. Bigram from counted transitions with add-half smoothing, then the fixed rows.
    double counts[8][8] = {};
    double exits = 0;
    for (auto const& seq : sequences)
    {
        for (std::size_t i = 1; i < seq.size(); ++i)
            counts[seq[i - 1]][seq[i]] += 1;
        exits += 1;
    }
    double prob[10][10] = {};
    for (int r = 0; r < 10; ++r)
    {
        std::vector<double> row(10, 0.0);
        if (r < 8)
        {
            for (int c = 0; c < 8; ++c)
                row[c] = c == r ? 0.0 : counts[r][c] + 0.5;
            if (r == 7)
                row[9] = exits;
        }
        else if (r == 8)
            row[7] = 1.0;
        else
            row[9] = 1.0;
        double sum = 0;
        for (double v : row)
            sum += v;
        for (int c = 0; c < 10; ++c)
            prob[r][c] = row[c] / sum;
    }
    auto bigramFloats = [&prob]()
    {
        std::vector<float> bg{10.0f};
        float const codes[10] = {65, 66, 67, 68, 69, 70, 71, 88, -1, -2};
        for (int r = 0; r < 10; ++r)
        {
            bg.push_back(codes[r]);
            for (double v : prob[r])
                bg.push_back(static_cast<float>(v));
        }
        return bg;
    };
    auto bigramBytes = [](std::vector<float> const& bg)
    { return std::string(reinterpret_cast<char const*>(bg.data()), bg.size() * 4); };
    std::vector<float> const bg = bigramFloats();
    std::string bigram = bigramBytes(bg);

    // 2b. Optional discriminative passes on the same alignment, with the copies in other conditions (if the
    // manifest asks for them) aligned as their sources. The graph passes decode with the exit scale that the
    // dev utterances choose for the models as they are before the passes, unless the manifest names one.
    std::size_t const trained = corpus.size();
    if (man.mmi.iterations + man.mmi.graphIterations > 0)
    {
        for (std::size_t c = 0; c < copies.size(); ++c)
        {
            align.push_back(align[copySource[c]]);
            corpus.push_back(std::move(copies[c]));
        }
        if (!copies.empty())
            std::cerr << copies.size() << " copies in other conditions beside " << trained
                      << " training utterances in the discriminative passes\n";
        double graphExit = man.mmi.graphExitScale;
        if (man.mmi.graphIterations > 0 && graphExit <= 0)
        {
            std::array<Model, 8> scaled = models;
            ScaleStreams(scaled, man.streamScales);
            std::cerr << "choosing the decoding graph's exit scale\n";
            graphExit = ChooseExitScale(scaled, bigram, dev, man.exitScales);
        }
        std::function<void(int)> realign;
        std::vector<std::vector<int>> labelled;
        if (man.mmiRealign > 0)
        {
            for (Utterance const& u : corpus)
                labelled.push_back(u.label);
            realign = [&](int pass)
            {
                auto const [total, changed] =
                    AlignUtterances(models, corpus, labelled, align, man.mmiRealign);
                // The stays from the training utterances alone, as before the passes.
                segs = Segments(corpus);
                std::erase_if(segs, [trained](Seg const& g) { return g.utt >= static_cast<int>(trained); });
                EstimateStays(models, segs, align);
                std::cerr << "discriminative pass " << pass << " realigned, log likelihood " << total << ", "
                          << changed << " frames not of their labelled shape\n";
            };
        }
        else if (man.mmiRealignStates)
            realign = [&](int pass)
            {
                double const total = AlignInSegments(models, corpus, segs, align);
                EstimateStays(models, segs, align);
                std::cerr << "discriminative pass " << pass << " realigned in its segments, log likelihood "
                          << total << "\n";
            };
        RefineDiscriminatively(models, corpus, align, floors, man.mmi, graphExit, bg, realign);
    }
    if (man.finalStays)
    {
        double const total = AlignInSegments(models, corpus, segs, align);
        EstimateStays(models, segs, align);
        std::cerr << "aligned with the refined models, log likelihood " << total << "\n";
    }

    // The streams' covariance factors.
    ScaleStreams(models, man.streamScales);

    // 3b. The exit scale that the dev utterances, decoded as the program decodes, like best.
    // Each shape's own factor on the exit scale (see bigram_exit_step).
    std::array<double, 8> exitFactor = kSameExits;
    double exitScale = ChooseExitScale(models, bigram, dev, man.exitScales, exitFactor);

    // 3c. Optionally, the bigram corrected by what the decoder makes of the training utterances at that exit
    // scale: transitions it gives more often than the labels have are made less likely, and those it gives
    // less often more likely; then the exit scale chosen again.
    if (man.bigramRounds > 0)
    {
        std::vector<std::vector<short>*> heard;
        std::vector<std::size_t> which;
        for (std::size_t u = 0; u < corpus.size(); ++u)
            if (!corpus[u].samples.empty())
            {
                heard.push_back(&corpus[u].samples);
                which.push_back(u);
            }
        auto countTransitions = [](std::vector<int> const& seq, double(&n)[8][8])
        {
            for (std::size_t i = 1; i < seq.size(); ++i)
                n[seq[i - 1]][seq[i]] += 1;
        };
        double reference[8][8] = {};
        double referenceSegments[8] = {};
        for (std::size_t u : which)
        {
            std::vector<int> seq = sequences[u];
            if (man.bigramFrames)
            {
                seq.clear();
                for (char c : corpus[u].frameTruth)
                    if (seq.empty() || seq.back() != ShapeIndex(c))
                        seq.push_back(ShapeIndex(c));
            }
            countTransitions(seq, reference);
            for (int shape : seq)
                referenceSegments[shape] += 1;
        }
        for (int round = 0; round < man.bigramRounds; ++round)
        {
            std::map<std::string, std::string> const data =
                RecogniserData(models, bigram, exitScale, exitFactor);
            double decoded[8][8] = {};
            double decodedSegments[8] = {};
            double changes = 0, labelled = 0;
            for (std::vector<int> const& seq : DecodeShapes(data, heard, man.bigramFrames))
            {
                countTransitions(seq, decoded);
                for (int shape : seq)
                    decodedSegments[shape] += 1;
            }
            if (man.bigramExitStep != 0.0)
                for (int shape = 0; shape < 8; ++shape)
                    exitFactor[shape] *=
                        std::pow((referenceSegments[shape] + 0.5) / (decodedSegments[shape] + 0.5),
                                 man.bigramExitStep);
            double moved = 0;
            for (int r = 0; r < 8; ++r)
            {
                double sum = 0;
                for (int c = 0; c < 10; ++c)
                {
                    if (c < 8 && c != r)
                    {
                        changes += decoded[r][c];
                        labelled += reference[r][c];
                        moved += std::abs(decoded[r][c] - reference[r][c]);
                        prob[r][c] *=
                            std::pow((reference[r][c] + 0.5) / (decoded[r][c] + 0.5), man.bigramStep);
                    }
                    sum += prob[r][c];
                }
                for (double& v : prob[r])
                    v /= sum;
            }
            bigram = bigramBytes(bigramFloats());
            std::cerr << "bigram round " << round + 1 << ": " << changes << " changes of shape decoded in "
                      << heard.size() << " training utterances against " << labelled << " labelled, "
                      << moved / 2 << " misplaced\n";
            if (man.bigramExitStep != 0.0)
            {
                std::cerr << "bigram round " << round + 1 << ": the shapes' exit factors";
                for (double f : exitFactor)
                    std::cerr << " " << f;
                std::cerr << "\n";
            }
        }
        exitScale = ChooseExitScale(models, bigram, dev, man.exitScales, exitFactor);
    }

    // 4. The data file.
    std::ofstream out(argv[3]);
    out << "// Generated by tools/lipsync-trainer (" << kVersion << ") from its manifest.txt; do not edit.\n"
        << "// The mouth-shape models, model list, grammar and bigram of the lip-sync recogniser.\n"
        << "#include \"LipSyncConfigAdaptor.h\"\n\nnamespace LipSyncData\n{\n";
    WriteArray(out, "fileRecList", std::string("A\nB\nC\nD\nE\nF\nG\nX\n", 17));
    WriteArray(out, "fileBigram", bigram);
    WriteArray(out, "fileNetwork", std::string("$vsm = A | B | C | D | E | F | G | X;\n(<$vsm>)\n", 48));
    for (int shape = 0; shape < 8; ++shape)
        WriteArray(out, (std::string("file") + kShapes[shape]).c_str(),
                   ModelBytes(models[shape], exitScale * exitFactor[shape]));
    out << "} // namespace LipSyncData\n";

    // 5. Held-out utterances: whole voices and texts training never met, with their true shape per frame at
    // 24 fps and their voice.
    std::string const dir = argv[4];
    std::ofstream truth(dir + "/truth.txt");
    truth << "# file, the true shape of frame k at (k + 0.5) / 24 s, the voice\n";
    int held = 0;
    std::map<std::string, std::vector<DevUtterance>> heldout;
    for (CorpusEntry const& e : entries)
    {
        if (e.set != "heldout")
            continue;
        std::vector<short> x = ProgramDecode8k(e.wav);
        if (x.size() >= 128000)
            x.resize(127999);
        std::vector<Segment> const labels = ReadLabels(e.labels);
        char name[32];
        std::snprintf(name, sizeof name, "u%02d.wav", ++held);
        WriteWav(dir + "/" + name, x);
        DevUtterance h;
        h.file = name;
        h.truth = SceneFrameTruth(labels, x.size());
        truth << name << " " << h.truth << " " << e.voice << "\n";
        h.samples = std::move(x);
        heldout[e.voice].push_back(std::move(h));
    }
    // For the record only (nothing above depends on it): the held-out voices as the program decodes them.
    {
        std::map<std::string, std::string> const data = RecogniserData(models, bigram, exitScale, exitFactor);
        std::vector<DevUtterance> all;
        std::ofstream record;
        if (argc == 6)
            record.open(argv[5]);
        for (auto& [voice, utterances] : heldout)
        {
            std::vector<std::string> guesses;
            DevScore const score = ScoreDev(data, utterances, &guesses);
            for (std::size_t i = 0; i < guesses.size() && record; ++i)
                record << utterances[i].file << " " << guesses[i] << "\n";
            std::cerr << "held out " << voice << ": exact " << score.exact << ", within one frame "
                      << score.near << ", mean recall " << score.recall << "\n";
            all.insert(all.end(), utterances.begin(), utterances.end());
        }
        DevScore const score = ScoreDev(data, all);
        std::cerr << "held out, all voices: exact " << score.exact << ", within one frame " << score.near
                  << ", mean recall " << score.recall << "\n";
    }
    std::cerr << "done: " << trained << " utterances\n";
    return 0;
}
