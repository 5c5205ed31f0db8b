// Offline trainer of the lip-sync recogniser's built-in data: synthesises speech with known phoneme timing,
// computes features with the recogniser's own front end, trains the eight mouth-shape models (flat start,
// then Viterbi re-estimation scored by the recogniser's own code) and the bigram, and writes LipSyncData.cpp
// and the held-out test utterances. Usage:
//   LipSyncTrainer manifest.txt LipSyncData.cpp heldout-folder
#include "ArpabetShapes.h"
#include "LS_FrontEnd.h"
#include "LS_Model.h"
#include "LS_Runtime.h"
#include "LipSyncConfigAdaptor.h"
#include "MMX_SoundServices.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundData.h"
#include "SE_SoundDataIteratorInterface.h"
#include "UT_SharedPtr.h"

#include <espeak-ng/speak_lib.h>
extern "C"
{
#include <flite/flite.h>
    cst_voice* register_cmu_us_kal(char const* voxdir);
    cst_voice* register_cmu_us_slt(char const* voxdir);
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace LipSyncEngine;

namespace
{

constexpr char const* kVersion = "lipsync-trainer 2";
constexpr char kShapes[] = "ABCDEFGX";
constexpr int kStreams = 4;
constexpr int kWidth[kStreams] = {8, 8, 8, 3};
constexpr int kMix = 7;

int ShapeIndex(char c)
{
    return static_cast<int>(std::strchr(kShapes, c) - kShapes);
}

// ---- phoneme to mouth shape (the program's one table; diphthongs split in two halves) ----

using lipsync_shapes::ShapesOfArpabet;

// eSpeak's English phoneme mnemonics, through their ARPAbet equivalents.
std::string ShapesOfEspeak(std::string p)
{
    p.erase(std::remove_if(p.begin(), p.end(),
                           [](char c) { return c == '\'' || c == ',' || c == '%' || c == '='; }),
            p.end());
    if (p.empty() || p[0] == '_')
        return "X";
    static std::map<std::string, std::string> const table = {
        {"p", "P"},   {"b", "B"},   {"m", "M"},   {"m-", "M"},  {"f", "F"},   {"v", "V"},   {"w", "W"},
        {"t", "T"},   {"d", "D"},   {"k", "K"},   {"g", "G"},   {"n", "N"},   {"n-", "N"},  {"N", "NG"},
        {"s", "S"},   {"z", "Z"},   {"S", "SH"},  {"Z", "ZH"},  {"tS", "CH"}, {"dZ", "JH"}, {"T", "TH"},
        {"D", "DH"},  {"h", "HH"},  {"r", "R"},   {"r-", "R"},  {"j", "Y"},   {"l", "L"},   {"l-", "L"},
        {"t#", "T"},  {"?", "T"},   {"x", "K"},   {"@", "AH"},  {"@2", "AH"}, {"@5", "AH"}, {"@L", "L"},
        {"a#", "AH"}, {"V", "AH"},  {"a", "AE"},  {"aa", "AE"}, {"E", "EH"},  {"e", "EH"},  {"A:", "AA"},
        {"A", "AA"},  {"0", "AA"},  {"O:", "AO"}, {"O", "AO"},  {"3", "ER"},  {"3:", "ER"}, {"@r", "ER"},
        {"I", "IH"},  {"I2", "IH"}, {"I#", "IH"}, {"i", "IY"},  {"i:", "IY"}, {"u:", "UW"}, {"u", "UW"},
        {"U", "UH"},  {"oU", "OW"}, {"o@", "OW"}, {"aI", "AY"}, {"aU", "AW"}, {"eI", "EY"}, {"OI", "OY"}};
    auto const it = table.find(p);
    if (it != table.end())
        return ShapesOfArpabet(it->second);
    static std::map<std::string, std::string> const rhotic = {
        {"e@", "CB"}, {"I@", "BC"},  {"i@", "BC"},  {"U@", "EB"},  {"A@", "DB"},
        {"O@", "EB"}, {"aI@", "DB"}, {"aU@", "DF"}, {"i@3", "BC"}, {"eI@", "CB"}};
    auto const r = rhotic.find(p);
    return r == rhotic.end() ? std::string("B") : r->second;
}

struct Segment
{
    double start;
    double end;
    char shape;
};

// Adds a phoneme's shapes; a two-shape phoneme is split in two halves.
void AddPhoneme(std::vector<Segment>& segs, double start, double end, std::string const& shapes)
{
    if (end <= start)
        return;
    if (shapes.size() == 1)
        segs.push_back({start, end, shapes[0]});
    else
    {
        double const mid = 0.5 * (start + end);
        segs.push_back({start, mid, shapes[0]});
        segs.push_back({mid, end, shapes[1]});
    }
}

// ---- speech synthesis ----

struct Speech
{
    int rate = 0;
    std::vector<short> samples;
    std::vector<Segment> segs;
};

std::vector<short> g_espeakSamples;
std::vector<std::pair<int, std::string>> g_espeakEvents;

int EspeakCallback(short* wav, int count, espeak_EVENT* events)
{
    if (wav && count > 0)
        g_espeakSamples.insert(g_espeakSamples.end(), wav, wav + count);
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
    {
        if (e->type == espeakEVENT_PHONEME)
        {
            char name[9] = {};
            std::memcpy(name, e->id.string, 8);
            g_espeakEvents.emplace_back(e->audio_position, name);
        }
    }
    return 0;
}

Speech SpeakEspeak(std::string const& text, std::string const& voice, int wpm, int pitch, int espeakRate)
{
    g_espeakSamples.clear();
    g_espeakEvents.clear();
    espeak_SetVoiceByName(voice.c_str());
    espeak_SetParameter(espeakRATE, wpm, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr, nullptr);
    espeak_Synchronize();
    Speech s;
    s.rate = espeakRate;
    s.samples = g_espeakSamples;
    double const total = static_cast<double>(s.samples.size()) / espeakRate;
    for (std::size_t i = 0; i < g_espeakEvents.size(); ++i)
    {
        double const start = g_espeakEvents[i].first / 1000.0;
        double const end = i + 1 < g_espeakEvents.size() ? g_espeakEvents[i + 1].first / 1000.0 : total;
        AddPhoneme(s.segs, start, std::min(end, total), ShapesOfEspeak(g_espeakEvents[i].second));
    }
    return s;
}

Speech SpeakFlite(std::string const& text, cst_voice* voice)
{
    cst_utterance* u = flite_synth_text(text.c_str(), voice);
    cst_wave* w = utt_wave(u);
    Speech s;
    s.rate = w->sample_rate;
    s.samples.assign(w->samples, w->samples + w->num_samples);
    double start = 0.0;
    for (cst_item* seg = relation_head(utt_relation(u, "Segment")); seg; seg = item_next(seg))
    {
        double const end = item_feat_float(seg, "end");
        AddPhoneme(s.segs, start, end, ShapesOfArpabet(item_feat_string(seg, "name")));
        start = end;
    }
    delete_utterance(u);
    return s;
}

// ---- 8 kHz conversion, reverberation and noise ----

std::string g_tmp;

void WriteWav16Mono(std::string const& path, std::vector<short> const& samples, int rate)
{
    auto put32 = [](std::ofstream& f, std::uint32_t v)
    {
        unsigned char const b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        f.write(reinterpret_cast<char const*>(b), 4);
    };
    auto put16 = [](std::ofstream& f, std::uint16_t v)
    {
        unsigned char const b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        f.write(reinterpret_cast<char const*>(b), 2);
    };
    std::uint32_t const bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, static_cast<std::uint32_t>(rate));
    put32(f, static_cast<std::uint32_t>(rate) * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (short v : samples)
        put16(f, static_cast<std::uint16_t>(v));
}

std::vector<short> ReadRaw16(std::string const& path)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<short> r(bytes.size() / 2);
    std::memcpy(r.data(), bytes.data(), r.size() * 2);
    return r;
}

// The speech as the program hears it in a sound cell: written as a WAV file, imported by the sound model and
// decoded at 8 kHz, 16 bits, mono by the program's own iterator, the one the lip-sync driver reads through.
std::vector<short> ProgramDecode8k(Speech const& s)
{
    std::string const wav = g_tmp + "/speech.wav";
    WriteWav16Mono(wav, s.samples, s.rate);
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

// 8 kHz speech; with reverb > 0, sox adds reverberation to it (at 8 kHz: the rate conversion stays the
// program's).
std::vector<short> To8k(Speech const& s, int reverb)
{
    std::vector<short> r = ProgramDecode8k(s);
    if (reverb > 0)
    {
        std::string const in = g_tmp + "/in.raw";
        std::string const out = g_tmp + "/out.raw";
        {
            std::ofstream f(in, std::ios::binary);
            f.write(reinterpret_cast<char const*>(r.data()), static_cast<long>(r.size() * 2));
        }
        std::string const cmd = "sox -q -R -D -t raw -r 8000 -e signed -b 16 -c 1 " + in +
                                " -t raw -r 8000 -e signed -b 16 -c 1 " + out + " reverb " +
                                std::to_string(reverb) + " 50 60 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
        {
            std::cerr << "sox failed: " << cmd << "\n";
            std::exit(1);
        }
        r = ReadRaw16(out);
    }
    std::size_t const length = static_cast<std::size_t>(s.samples.size() * 8000.0 / s.rate);
    r.resize(std::min(r.size(), length));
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

void AddNoise(std::vector<short>& x, double snrDb, Random& rng)
{
    if (snrDb <= 0 || x.empty())
        return;
    double power = 0;
    for (short v : x)
        power += double(v) * v;
    power /= x.size();
    double const sigma = std::sqrt(power / std::pow(10.0, snrDb / 10.0));
    for (short& v : x)
        v = static_cast<short>(std::clamp(v + sigma * rng.Gauss(), -32768.0, 32767.0));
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

// Precision of a covariance (Cholesky); false when not positive definite.
bool Invert(std::vector<double> cov, int n, std::vector<float>& P)
{
    std::vector<double> L(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
        {
            double s = cov[i * n + j];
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
    // inverse of L, then P = L^-T L^-1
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
    P.assign(n * n, 0.0f);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
        {
            double s = 0;
            for (int k = j; k < n; ++k)
                s += Li[k * n + i] * Li[k * n + j];
            P[i * n + j] = P[j * n + i] = static_cast<float>(s);
        }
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

void SetCovariance(Gauss& c, std::vector<double> cov, int n, std::vector<double> const& floor)
{
    for (int i = 0; i < n; ++i)
        cov[i * n + i] = std::max(cov[i * n + i], floor[i]);
    for (double ridge = 0; !Invert(cov, n, c.P); ridge = ridge == 0 ? 1e-6 : ridge * 10)
        for (int i = 0; i < n; ++i)
            cov[i * n + i] += ridge * floor[i] * 50;
    c.g = GConst(c.P, n);
}

// A 7-component full-covariance mixture fitted to points (k-means start, then EM).
std::vector<Gauss> FitMixture(std::vector<float const*> const& pts, int n, std::vector<double> const& floor,
                              Random& rng)
{
    std::vector<Gauss> comps(kMix);
    std::size_t const N = pts.size();
    std::vector<double> globalMean(n, 0.0), globalCov(n * n, 0.0);
    for (float const* x : pts)
        for (int i = 0; i < n; ++i)
            globalMean[i] += x[i] / std::max<std::size_t>(N, 1);
    for (float const* x : pts)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                globalCov[i * n + j] +=
                    (x[i] - globalMean[i]) * (x[j] - globalMean[j]) / std::max<std::size_t>(N, 1);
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
        for (float const* x : pts)
        {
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
                double const r = resp[m] / total;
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
            c.w = sw[m] / N;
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

std::string ModelBytes(Model const& model)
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
        row[s + 1] = stay;
        row[s + 2] = 1.0f - stay;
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

// ---- the manifest ----

struct VoiceSetup
{
    std::string engine; // espeak or flite
    std::string name;
    int wpm = 175;
    int pitch = 50;
};

struct Manifest
{
    std::uint64_t seed = 1;
    int trainTexts = 0;
    int wordsMin = 4;
    int wordsMax = 9;
    int voicesPerText = 2;
    int passes = 3;
    std::vector<std::string> vocabulary;
    std::vector<VoiceSetup> train;
    std::vector<VoiceSetup> heldoutVoices;
    std::vector<std::string> heldoutTexts;
    std::vector<double> snr;
    std::vector<int> reverb;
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
        std::string rest;
        std::getline(in, rest);
        rest.erase(0, rest.find_first_not_of(' '));
        std::istringstream r(rest);
        if (key == "seed")
            r >> m.seed;
        else if (key == "train_texts")
            r >> m.trainTexts >> m.wordsMin >> m.wordsMax >> m.voicesPerText;
        else if (key == "passes")
            r >> m.passes;
        else if (key == "words")
            for (std::string w; r >> w;)
                m.vocabulary.push_back(w);
        else if (key == "train_voice" || key == "heldout_voice")
        {
            VoiceSetup v;
            r >> v.engine >> v.name >> v.wpm >> v.pitch;
            (key == "train_voice" ? m.train : m.heldoutVoices).push_back(v);
        }
        else if (key == "heldout_text")
            m.heldoutTexts.push_back(rest);
        else if (key == "snr_db")
            for (double v; r >> v;)
                m.snr.push_back(v);
        else if (key == "reverb")
            for (int v; r >> v;)
                m.reverb.push_back(v);
    }
    return m;
}

int g_espeakRate = 22050;
cst_voice* g_kal = nullptr;
cst_voice* g_slt = nullptr;

Speech Speak(VoiceSetup const& v, std::string const& text)
{
    if (v.engine == "flite")
        return SpeakFlite(text, v.name == "slt" ? g_slt : g_kal);
    return SpeakEspeak(text, v.name, v.wpm, v.pitch, g_espeakRate);
}

struct Utterance
{
    std::vector<Frame> frames;
    std::vector<int> label; // shape index per frame
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: LipSyncTrainer manifest.txt LipSyncData.cpp heldout-folder\n";
        return 2;
    }
    MMX_InstallSoundServices();
    Manifest const man = ReadManifest(argv[1]);
    char tmpl[] = "/tmp/lipsync-trainer-XXXXXX";
    g_tmp = mkdtemp(tmpl);
    g_espeakRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_PHONEME_EVENTS);
    espeak_SetSynthCallback(EspeakCallback);
    flite_init();
    g_kal = register_cmu_us_kal(nullptr);
    g_slt = register_cmu_us_slt(nullptr);
    Random rng(man.seed);

    // 1. Training speech.
    std::vector<Utterance> corpus;
    std::vector<std::vector<int>> sequences; // shape sequence of each utterance (for the bigram)
    for (int t = 0; t < man.trainTexts; ++t)
    {
        int const words = man.wordsMin + static_cast<int>(rng.Next() % (man.wordsMax - man.wordsMin + 1));
        std::string text;
        for (int w = 0; w < words; ++w)
            text += (w ? " " : "") + man.vocabulary[rng.Next() % man.vocabulary.size()];
        for (int k = 0; k < man.voicesPerText; ++k)
        {
            VoiceSetup const& v = man.train[(t * man.voicesPerText + k) % man.train.size()];
            Speech const s = Speak(v, text);
            int const reverb = man.reverb[rng.Next() % man.reverb.size()];
            std::vector<short> x = To8k(s, reverb);
            AddNoise(x, man.snr[rng.Next() % man.snr.size()], rng);
            if (x.size() > 128000)
                x.resize(128000);
            Utterance u;
            u.frames = Features(x);
            for (std::size_t i = 0; i < u.frames.size(); ++i)
                u.label.push_back(ShapeIndex(ShapeAt(s.segs, (80.0 * i + 100.0) / 8000.0)));
            corpus.push_back(std::move(u));
        }
        if (t % 20 == 0)
            std::cerr << "synthesised " << t << "/" << man.trainTexts << "\n";
    }

    // Segments of equal shapes.
    struct Seg
    {
        int utt, first, last, shape;
    };
    std::vector<Seg> segs;
    for (std::size_t u = 0; u < corpus.size(); ++u)
    {
        auto const& lab = corpus[u].label;
        std::vector<int> seq;
        for (std::size_t i = 0; i < lab.size();)
        {
            std::size_t j = i;
            while (j < lab.size() && lab[j] == lab[i])
                ++j;
            segs.push_back({static_cast<int>(u), static_cast<int>(i), static_cast<int>(j), lab[i]});
            seq.push_back(lab[i]);
            i = j;
        }
        sequences.push_back(seq);
    }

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
                floors[k][i] = 0.02 * (sq[i] / count - (mean[i] / count) * (mean[i] / count));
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
                    for (std::size_t u = 0; u < corpus.size(); ++u)
                        for (std::size_t i = 0; i < corpus[u].frames.size(); ++i)
                            if (corpus[u].label[i] == shape && align[u][i] == st)
                                pts.push_back(corpus[u].frames[i].data() + offset);
                    models[shape].gmm[st][k] = FitMixture(pts, kWidth[k], floors[k], rng);
                    offset += kWidth[k];
                }
                // Stay probability from the mean time spent in the state.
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
        std::cerr << "pass " << pass << " estimated\n";
        if (pass == man.passes)
            break;
        // Viterbi alignment inside each segment, scored by the recogniser's own code.
        LipsyncMemoryManager manager;
        InitLabel();
        TrainerAdaptor adaptor;
        for (int shape = 0; shape < 8; ++shape)
            adaptor.models[std::string(1, kShapes[shape])] = ModelBytes(models[shape]);
        HMMList list = CreateHMMList("reclist", adaptor);
        LoadHMMDefs(&list, adaptor, nullptr);
        short const widths[] = {4, 8, 8, 8, 3};
        Streams o;
        MakeStreams(&o, widths);
        double total = 0;
        for (Seg const& s : segs)
        {
            int const L = s.last - s.first;
            if (L < 3)
                continue;
            HMMDef* def = list.entries[s.shape + 1].def;
            Matrix const& a = *def->transP;
            std::vector<std::array<double, 3>> dp(L), b(L);
            std::vector<std::array<int, 3>> from(L);
            for (int t = 0; t < L; ++t)
            {
                Frame const& f = corpus[s.utt].frames[s.first + t];
                int k = 0;
                for (int st = 0; st < 4; ++st)
                    for (int i = 0; i < o.stream[st]->Size(); ++i)
                        (*o.stream[st])[i] = f[k++];
                for (int st = 0; st < 3; ++st)
                    b[t][st] = OutP(o, def, st + 2);
            }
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
            total += dp[L - 1][2];
            for (int t = L - 1, st = 2; t >= 0; --t)
            {
                align[s.utt][s.first + t] = st;
                if (t > 0)
                    st = from[t][st];
            }
        }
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
    std::vector<float> bg{10.0f};
    float const codes[10] = {65, 66, 67, 68, 69, 70, 71, 88, -1, -2};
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
        bg.push_back(codes[r]);
        for (double v : row)
            bg.push_back(static_cast<float>(v / sum));
    }

    // 4. The data file.
    std::ofstream out(argv[2]);
    out << "// Generated by tools/lipsync-trainer (" << kVersion << ") from its manifest.txt; do not edit.\n"
        << "// The mouth-shape models, model list, grammar and bigram of the lip-sync recogniser.\n"
        << "#include \"LipSyncConfigAdaptor.h\"\n\nnamespace LipSyncData\n{\n";
    WriteArray(out, "fileRecList", std::string("A\nB\nC\nD\nE\nF\nG\nX\n", 17));
    WriteArray(out, "fileBigram", std::string(reinterpret_cast<char const*>(bg.data()), bg.size() * 4));
    WriteArray(out, "fileNetwork", std::string("$vsm = A | B | C | D | E | F | G | X;\n(<$vsm>)\n", 48));
    for (int shape = 0; shape < 8; ++shape)
        WriteArray(out, (std::string("file") + kShapes[shape]).c_str(), ModelBytes(models[shape]));
    out << "} // namespace LipSyncData\n";

    // 5. Held-out utterances: unseen texts, voices not all seen, with their true shape per frame at 24 fps.
    std::string const dir = argv[3];
    std::ofstream truth(dir + "/truth.txt");
    truth << "# file, then the true shape of frame k at (k + 0.5) / 24 s\n";
    for (std::size_t t = 0; t < man.heldoutTexts.size(); ++t)
    {
        VoiceSetup const& v = man.heldoutVoices[t % man.heldoutVoices.size()];
        Speech const s = Speak(v, man.heldoutTexts[t]);
        std::vector<short> x = To8k(s, 0);
        if (x.size() > 128000)
            x.resize(128000);
        char name[32];
        std::snprintf(name, sizeof name, "u%02zu.wav", t + 1);
        WriteWav(dir + "/" + name, x);
        truth << name << " ";
        int const frames = static_cast<int>(x.size() / 8000.0 * 24.0);
        for (int k = 0; k < frames; ++k)
            truth << ShapeAt(s.segs, (k + 0.5) / 24.0);
        truth << "\n";
    }
    std::string const rm = "rm -rf " + g_tmp;
    if (std::system(rm.c_str()) != 0)
        return 1;
    std::cerr << "done: " << corpus.size() << " utterances\n";
    return 0;
}
