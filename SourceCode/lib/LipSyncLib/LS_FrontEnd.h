#pragma once
// The acoustic front end: one block of 8 kHz 16-bit mono samples becomes 10 ms frames of mel cepstra with
// log energy, then their first and second differences, split into the model set's streams.

#include <complex>
#include <cstdint>
#include <vector>

namespace LipSyncEngine
{

class Vector;

// Parameter kinds: base kind in bits 0-5, qualifiers above.
enum : short
{
    WAVEFORM = 0,
    LPC = 1,
    LPREFC = 2,
    LPCEPSTRA = 3,
    LPDELCEP = 4,
    IREFC = 5,
    MFCC = 6,
    FBANK = 7,
    MELSPEC = 8,
    ANON = 9,
    HASENERGY = 0x40,
    HASNULLE = 0x80,
    HASDELTA = 0x100,
    HASACCS = 0x200,
    BASEMASK = 0x3f
};

// In-memory sample or feature store.
struct DataFile
{
    std::int32_t sampleCount = 0;
    std::int32_t samplePeriod = 0; // 100 ns units
    std::int32_t sampleSize = 0;   // bytes per sample
    std::int32_t headerSize = 12;
    std::int16_t formatCode = 2;
    std::int16_t kind = 0;
    std::int32_t capacity = 0;
    char* data = nullptr; // owned unless it borrows the caller's samples
};

// Observation split into the model streams.
struct Streams
{
    int count = 0;
    Vector* stream[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Front-end settings (reset after every run, never changed otherwise).
extern float fDur;
extern float fPeriod;
extern float preEmp;
extern int pOrder;
extern int nParms;
extern float escale;
// Values derived per block.
extern int frameSize;
extern int frameRate;
extern int totalFrames;
extern int numComps;
extern int sampSize;

short Str2SampKind(char const* name);
int SampNComp(DataFile const& file);
int SampBComp(DataFile const& file);

int LipSyncEnc(short* samples, int byteCount, DataFile* out);
void CvtInit(DataFile* audio);
void MFconvert(DataFile* audio, DataFile* features);
void SpCreate(int samplePeriod, int sampleSize, short kind, DataFile* file);
void PutSample(DataFile* file, int index, void const* sample);
void GetSample(DataFile const* file, int index, void* out);
void SpClose(DataFile* file);
void SpOp(DataFile* file);
void GetStreams(DataFile const* file, int frame, Streams& streams);
void MakeStreams(Streams* streams, short const* widths);

// In-place discrete Fourier transform of a power-of-two number of values (the front end's spectrum).
void FFT(std::vector<std::complex<double>>& x);
// |X(k)| for k = 0 .. n/2 of n real values (n a power of two, at least 4), through one transform of n/2
// complex values; work has room for n/2 values.
void RealMagnitudes(double const* x, int n, std::vector<std::complex<double>>& work, double* magnitudes);

// Differences of components [first, first + count) with window 2 appended after each frame's existing
// components; blocks of fewer than four frames use only differences inside the block.
void DoRegression(float* data, int frames, int oldWidth, int first, int count);

} // namespace LipSyncEngine
