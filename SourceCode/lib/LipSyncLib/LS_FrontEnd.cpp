#include "LS_FrontEnd.h"

#include "LS_Runtime.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace LipSyncEngine
{

float fDur = 25.0f;
float fPeriod = 10.0f;
float preEmp = 0.9375f;
int pOrder = 30;
int nParms = 8;
float escale = 1.0f;
int frameSize = 0;
int frameRate = 0;
int totalFrames = 0;
int numComps = 0;
int sampSize = 0;
static int g_N = 0;
static float g_fres = 0.0f;

void Enc_reset_globals()
{
    fDur = 25.0f;
    fPeriod = 10.0f;
    preEmp = 0.9375f;
    pOrder = 30;
    nParms = 8;
    escale = 1.0f;
    frameSize = frameRate = totalFrames = numComps = sampSize = 0;
    g_N = 0;
    g_fres = 0.0f;
}

// Cached Hamming window.
static float g_hamWin[2048];
static int g_hamSize = 0;

void SigP_reset_globals()
{
    std::memset(g_hamWin, 0, sizeof g_hamWin);
    g_hamSize = 0;
}

static short g_spioFormat = 2;
static short g_spioCoerce = 9;

void SpIO_reset_globals()
{
    g_spioFormat = 2;
    g_spioCoerce = 9;
}

// ---- parameter kinds ----

static char const* const kKindNames[] = {"WAVEFORM", "LPC",  "LPREFC", "LPCEPSTRA", "LPDELCEP",
                                         "IREFC",    "MFCC", "FBANK",  "MELSPEC",   "ANON"};

short Str2SampKind(char const* name)
{
    std::string base = name;
    short qualifiers = 0;
    while (base.size() > 2 && base[base.size() - 2] == '_')
    {
        switch (base.back())
        {
        case 'A':
            qualifiers |= HASACCS;
            break;
        case 'D':
            qualifiers |= HASDELTA;
            break;
        case 'E':
            qualifiers |= HASENERGY;
            break;
        case 'N':
            qualifiers |= HASNULLE;
            break;
        default:
            Error(18, "Str2SampKind: unknown sampkind qualifier %s", base.c_str() + base.size() - 2);
        }
        base.resize(base.size() - 2);
    }
    for (short k = 0; k <= ANON; ++k)
    {
        if (base == kKindNames[k])
        {
            if (k == ANON)
                return ANON;
            if (k == LPDELCEP)
                return static_cast<short>(LPCEPSTRA | HASDELTA | qualifiers);
            return static_cast<short>(k | qualifiers);
        }
    }
    Error(1, "Str2SampKind: Unknown Sample Kind %s", base.c_str());
    return 0;
}

int SampNComp(DataFile const& file)
{
    return (file.kind & BASEMASK) == IREFC ? file.sampleSize / 2 : file.sampleSize / 4;
}

int SampBComp(DataFile const& file)
{
    int n = SampNComp(file);
    if (file.kind & HASNULLE)
        ++n;
    if (file.kind & HASACCS)
        return n / 3;
    if (file.kind & HASDELTA)
        return n / 2;
    return n;
}

// ---- stores ----

void SpCreate(int samplePeriod, int sampleSize, short kind, DataFile* file)
{
    *file = DataFile{};
    file->samplePeriod = samplePeriod;
    file->sampleSize = sampleSize;
    file->kind = kind;
    file->formatCode = g_spioFormat;
    file->capacity = 10000;
    file->data = static_cast<char*>(LipsyncMemoryManager::malloc(10000));
    if (!file->data)
        Error(2, "SpCreate: Cannot allocate memory for file data");
}

void PutSample(DataFile* file, int index, void const* sample)
{
    long const needed = static_cast<long>(index + 1) * file->sampleSize;
    if (needed > file->capacity)
    {
        long grown = static_cast<long>(file->capacity) + 10000;
        if (grown < needed)
            grown = needed;
        char* data = static_cast<char*>(LipsyncMemoryManager::realloc(file->data, grown));
        if (!data)
            Error(2, "PutSample: Unable to grow data file to %d bytes", static_cast<int>(grown));
        file->data = data;
        file->capacity = static_cast<std::int32_t>(grown);
    }
    std::memcpy(file->data + static_cast<long>(index) * file->sampleSize, sample, file->sampleSize);
    if (index + 1 > file->sampleCount)
        file->sampleCount = index + 1;
}

void GetSample(DataFile const* file, int index, void* out)
{
    std::memcpy(out, file->data + static_cast<long>(index) * file->sampleSize, file->sampleSize);
}

void SpClose(DataFile* file)
{
    LipsyncMemoryManager::free(file->data);
    file->data = nullptr;
}

// ---- signal processing ----

void CvtInit(DataFile* audio)
{
    frameSize = static_cast<int>(fDur * 10000 / audio->samplePeriod);
    frameRate = static_cast<int>(fPeriod * 10000 / audio->samplePeriod);
    totalFrames = audio->sampleCount >= frameSize ? (audio->sampleCount - frameSize) / frameRate + 1 : 0;
    numComps = nParms + 1;
    sampSize = 4 * numComps;
}

static void GenHamWindow(int size)
{
    if (size == g_hamSize || size > 2048)
        return;
    double const a = 2.0 * M_PI / (size - 1);
    for (int j = 0; j < size; ++j)
        g_hamWin[j] = static_cast<float>(0.54 - 0.46 * std::cos(a * j));
    g_hamSize = size;
}

// In-place radix-2 transform of n complex values (n a power of two). Products are written out in real
// arithmetic: complex multiplication with IEEE semantics goes through a slow library call.
void FFT(std::vector<std::complex<double>>& x)
{
    std::size_t const n = x.size();
    static thread_local std::vector<double> cosTable, sinTable;
    static thread_local std::vector<std::size_t> swaps; // index pairs of the bit-reversal permutation
    if (cosTable.size() != n / 2)
    {
        cosTable.resize(n / 2);
        sinTable.resize(n / 2);
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            cosTable[k] = std::cos(2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n));
            sinTable[k] = -std::sin(2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n));
        }
        swaps.clear();
        for (std::size_t i = 1, j = 0; i < n; ++i)
        {
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
            {
                swaps.push_back(i);
                swaps.push_back(j);
            }
        }
    }
    auto* v = reinterpret_cast<double*>(x.data()); // re, im pairs
    for (std::size_t p = 0; p < swaps.size(); p += 2)
    {
        std::swap(v[2 * swaps[p]], v[2 * swaps[p + 1]]);
        std::swap(v[2 * swaps[p] + 1], v[2 * swaps[p + 1] + 1]);
    }
    // The first two stages (twiddles 1 and -i) need no multiplication.
    for (std::size_t i = 0; i + 1 < n; i += 2)
    {
        double* u = v + 2 * i;
        double const tr = u[2], ti = u[3];
        u[2] = u[0] - tr;
        u[3] = u[1] - ti;
        u[0] += tr;
        u[1] += ti;
    }
    for (std::size_t i = 0; i + 3 < n; i += 4)
    {
        double* u = v + 2 * i;
        double tr = u[4], ti = u[5];
        u[4] = u[0] - tr;
        u[5] = u[1] - ti;
        u[0] += tr;
        u[1] += ti;
        tr = u[7];
        ti = -u[6];
        u[6] = u[2] - tr;
        u[7] = u[3] - ti;
        u[2] += tr;
        u[3] += ti;
    }
    for (std::size_t len = 8; len <= n; len <<= 1)
    {
        std::size_t const half = len / 2;
        std::size_t const step = n / len;
        for (std::size_t i = 0; i < n; i += len)
        {
            for (std::size_t k = 0; k < half; ++k)
            {
                double const wr = cosTable[k * step];
                double const wi = sinTable[k * step];
                double* u = v + 2 * (i + k);
                double* t = v + 2 * (i + k + half);
                double const tr = t[0] * wr - t[1] * wi;
                double const ti = t[0] * wi + t[1] * wr;
                t[0] = u[0] - tr;
                t[1] = u[1] - ti;
                u[0] += tr;
                u[1] += ti;
            }
        }
    }
}

void RealMagnitudes(double const* x, int n, std::vector<std::complex<double>>& work, double* magnitudes)
{
    int const half = n / 2;
    work.resize(half);
    for (int m = 0; m < half; ++m)
        work[m] = std::complex<double>(x[2 * m], x[2 * m + 1]);
    FFT(work);
    static thread_local std::vector<double> cosTable, sinTable;
    if (static_cast<int>(cosTable.size()) != half + 1)
    {
        cosTable.resize(half + 1);
        sinTable.resize(half + 1);
        for (int k = 0; k <= half; ++k)
        {
            cosTable[k] = std::cos(2.0 * M_PI * k / n);
            sinTable[k] = -std::sin(2.0 * M_PI * k / n);
        }
    }
    for (int k = 0; k <= half; ++k)
    {
        // Even and odd halves of the packed transform, recombined with the twiddle e^(-2 pi i k / n).
        std::complex<double> const a = work[k % half];
        std::complex<double> const b = std::conj(work[(half - k) % half]);
        double const er = 0.5 * (a.real() + b.real());
        double const ei = 0.5 * (a.imag() + b.imag());
        double const orr = 0.5 * (a.imag() - b.imag());
        double const oi = -0.5 * (a.real() - b.real());
        double const re = er + orr * cosTable[k] - oi * sinTable[k];
        double const im = ei + orr * sinTable[k] + oi * cosTable[k];
        magnitudes[k] = std::sqrt(re * re + im * im);
    }
}

void MFconvert(DataFile* audio, DataFile* features)
{
    g_N = 2;
    while (g_N < frameSize && g_N <= 2048)
        g_N *= 2;
    g_fres = static_cast<float>(1e7 / (static_cast<double>(g_N) * audio->samplePeriod * 700.0));
    int const half = g_N / 2;
    auto mel = [](int k) { return 1127.0 * std::log(1.0 + k * static_cast<double>(g_fres)); };

    // Centre points evenly spaced on the mel axis up to half the sampling rate.
    std::vector<double> cf(pOrder + 2, 0.0);
    double const melMax = mel(half);
    for (int i = 1; i <= pOrder + 1; ++i)
        cf[i] = static_cast<double>(i) / (pOrder + 1) * melMax;
    std::vector<int> loChan(half, 0);
    std::vector<double> loWt(half, 0.0);
    int chan = 1;
    for (int k = 0; k < half; ++k)
    {
        double const m = mel(k);
        if (k == 0)
        {
            loChan[k] = 0;
        }
        else
        {
            while (chan <= pOrder + 1 && cf[chan] < m)
                ++chan;
            loChan[k] = chan - 1;
        }
        int const c = loChan[k];
        loWt[k] = (cf[c + 1] - m) / (cf[c + 1] - cf[c]);
    }

    GenHamWindow(frameSize);
    std::vector<float> x(frameSize);
    std::vector<double> padded(g_N, 0.0);
    std::vector<double> magnitudes(g_N / 2 + 1);
    std::vector<std::complex<double>> work(g_N / 2);
    std::vector<double> fbank(pOrder + 1);
    float vec[64];
    auto const* samples = reinterpret_cast<short const*>(audio->data);
    double const dctScale = std::sqrt(2.0 / pOrder);
    for (int i = 0; i < totalFrames; ++i)
    {
        double energy = 0.0;
        for (int j = 0; j < frameSize; ++j)
        {
            x[j] = samples[static_cast<long>(i) * frameRate + j];
            energy += static_cast<double>(x[j]) * x[j];
        }
        float const E = energy < 2.45e-308 ? 3.0f : static_cast<float>(std::log(energy));
        if (preEmp > 0.0f)
        {
            for (int j = frameSize - 1; j > 0; --j)
                x[j] -= preEmp * x[j - 1];
            x[0] *= 1.0f - preEmp;
        }
        for (int j = 0; j < frameSize; ++j)
            x[j] *= g_hamWin[j];
        for (int j = 0; j < frameSize; ++j)
            padded[j] = x[j];
        RealMagnitudes(padded.data(), g_N, work, magnitudes.data());
        std::fill(fbank.begin(), fbank.end(), 0.0);
        for (int k = 1; k < half; ++k)
        {
            double const magnitude = magnitudes[k];
            int const c = loChan[k];
            double const w = loWt[k];
            if (c >= 1)
                fbank[c] += w * magnitude;
            if (c < pOrder)
                fbank[c + 1] += (1.0 - w) * magnitude;
        }
        for (int m = 1; m <= pOrder; ++m)
            fbank[m] = std::log(std::max(1.0, fbank[m]));
        for (int j = 1; j <= nParms; ++j)
        {
            double sum = 0.0;
            for (int m = 1; m <= pOrder; ++m)
                sum += fbank[m] * std::cos(M_PI * j / pOrder * (m - 0.5));
            vec[j - 1] = static_cast<float>(dctScale * sum);
        }
        vec[nParms] = E;
        PutSample(features, i, vec);
    }
}

int LipSyncEnc(short* samples, int byteCount, DataFile* out)
{
    DataFile audio;
    audio.sampleCount = byteCount / 2;
    audio.samplePeriod = 1250;
    audio.sampleSize = 2;
    audio.kind = WAVEFORM;
    audio.data = reinterpret_cast<char*>(samples); // borrowed, never freed here
    CvtInit(&audio);
    SpCreate(100000, sampSize, static_cast<short>(MFCC | HASENERGY), out);
    MFconvert(&audio, out);
    // The loudest frame of the block gets 1.0; there is no silence floor.
    auto* frames = reinterpret_cast<float*>(out->data);
    float eMax = -1e30f;
    for (int i = 0; i < out->sampleCount; ++i)
        eMax = std::max(eMax, frames[i * numComps + nParms]);
    for (int i = 0; i < out->sampleCount; ++i)
    {
        float& e = frames[i * numComps + nParms];
        e = (e - eMax) * escale + 1.0f;
    }
    return sampSize;
}

// ---- conversion to the model kind ----

void DoRegression(float* data, int frames, int oldWidth, int first, int count)
{
    int const newWidth = oldWidth + count;
    // Widen every frame in place, from the end backwards.
    for (int t = frames - 1; t >= 0; --t)
    {
        std::memmove(data + static_cast<long>(t) * newWidth, data + static_cast<long>(t) * oldWidth,
                     sizeof(float) * oldWidth);
    }
    auto at = [&](int t, int c) { return data[static_cast<long>(t) * newWidth + first + c]; };
    for (int t = 0; t < frames; ++t)
    {
        float* d = data + static_cast<long>(t) * newWidth + oldWidth;
        for (int c = 0; c < count; ++c)
        {
            if (t >= 2 && t < frames - 2)
                d[c] = (1.0f * (at(t + 1, c) - at(t - 1, c)) + 2.0f * (at(t + 2, c) - at(t - 2, c))) / 10.0f;
            else if (t < 2 && t + 1 < frames)
                d[c] = at(t + 1, c) - at(t, c);
            else if (t >= 1)
                d[c] = at(t, c) - at(t - 1, c);
            else
                d[c] = 0.0f; // a single frame has no neighbour inside its block
        }
    }
}

void SpOp(DataFile* file)
{
    short const target = Str2SampKind("MFCC_E_D_A");
    if (file->sampleSize <= 0 || file->sampleCount < 0 || (file->kind & 0x8000) ||
        (file->kind & BASEMASK) > 8 || file->samplePeriod <= 0 || file->samplePeriod > 1000000)
        Error(19, "GetHMMHeaderInfo: Bad Numbers in HMM format header");
    if ((file->kind & BASEMASK) != (target & BASEMASK))
        Error(20, "XformParms: Auto Transform from %s to %s not possible", kKindNames[file->kind & BASEMASK],
              kKindNames[target & BASEMASK]);
    if ((target & HASENERGY) && !(file->kind & HASENERGY))
        Error(18, "ConvertHMMData: Cannot create energy data");
    int const statics = SampBComp(*file);
    if ((file->kind & (HASDELTA | HASACCS)) || statics * 4 != file->sampleSize)
        Error(19, "GetHMMHeaderInfo: Bad Numbers in HMM format header");
    long const frames = file->sampleCount;
    auto* data = static_cast<float*>(LipsyncMemoryManager::malloc(
        static_cast<unsigned long>(frames > 0 ? frames : 1) * statics * 3 * sizeof(float)));
    if (!data)
        Error(2, "LoadData: Cannot allocate memory for file data");
    std::memcpy(data, file->data, sizeof(float) * frames * statics);
    LipsyncMemoryManager::free(file->data);
    file->data = reinterpret_cast<char*>(data);
    DoRegression(data, static_cast<int>(frames), statics, 0, statics);
    DoRegression(data, static_cast<int>(frames), 2 * statics, statics, statics);
    file->kind = static_cast<short>(file->kind | HASDELTA | HASACCS);
    file->sampleSize = statics * 3 * 4;
    file->capacity = static_cast<std::int32_t>(frames * file->sampleSize);
}

void MakeStreams(Streams* streams, short const* widths)
{
    if (widths[0] > 4)
        Error(1000, "MakeStreams: %d streams requested (Max is %d)", widths[0], 4);
    streams->count = widths[0];
    for (int s = 0; s < widths[0]; ++s)
        streams->stream[s] = new Vector(widths[s + 1]);
}

void GetStreams(DataFile const* file, int frame, Streams& streams)
{
    int const n = SampNComp(*file);
    float vec[64];
    if (n > 64)
        Error(999, "Vec2Streams: vec size=%d, total stream size=%d", n, 64);
    GetSample(file, frame, vec);
    if ((streams.count == 4 || (streams.count == 3 && !(file->kind & HASACCS))) && (file->kind & HASENERGY))
    {
        // Energy terms go last: c, dc, ddc, E, dE, ddE.
        int const b = SampBComp(*file);
        auto move = [&](int from, int to)
        {
            float const v = vec[from];
            for (int i = from; i < to; ++i)
                vec[i] = vec[i + 1];
            vec[to] = v;
        };
        if (file->kind & HASDELTA)
            move(2 * b - 1, n - 2);
        move(b - 1, n - 3 + ((file->kind & HASACCS) ? 0 : 1));
    }
    int total = 0;
    for (int s = 0; s < streams.count; ++s)
        total += streams.stream[s]->Size();
    if (total != n)
        Error(999, "Vec2Streams: vec size=%d, total stream size=%d", n, total);
    int k = 0;
    for (int s = 0; s < streams.count; ++s)
        for (int i = 0; i < streams.stream[s]->Size(); ++i)
            (*streams.stream[s])[i] = vec[k++];
}

} // namespace LipSyncEngine
