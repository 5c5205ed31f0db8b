#pragma once
// The movie export component: the program's stand-in for the movie toolbox's exporter components, written
// on FFmpeg. An exporter opens the component of a file type, registers one data source per track (a video
// source, a panning source, a sound source) with its time scale and its property and data procedures, and
// asks for the export: the component then pulls every sample from the sources, converts and encodes it and
// writes the file. Its settings are an atom container, as the toolbox keeps them: under 'vide' the spatial
// ('sptl': codec type, codec, depth, spatial quality), temporal ('tprl': temporal quality, frame rate, key
// frame rate) settings and the size ('wdth', 'hegt'); the temporal frame rate is the movie's, the track's
// time scale its timing (frames are repeated or dropped to that rate), under 'soun' the sound compression
// ('ssct'), rate
// ('ssrt'), channels ('sscc') and sample size ('ssss'), and at the root 'enso' (sound on). Values are kept
// big-endian, as the toolbox stores them.
//
// Answers are the toolbox's error codes: 0 success, -39 end of data, -50 a parameter error, -108 no
// memory, -128 cancelled, and for a file that cannot be written -36 (an input/output error). The settings'
// stored form (the exporter keeps it in the preferences) is QT_AtomContainer::ToBytes.

#include "QT_Handle.h"

#include <cstdint>
#include <string>
#include <vector>

class PL_FileSpec;

using OSType = std::uint32_t;

constexpr OSType MMX_FourCC(char const (&code)[5])
{
    return static_cast<OSType>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<OSType>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<OSType>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<OSType>(static_cast<unsigned char>(code[3]));
}

// A duration: value units of 1/scale seconds.
struct MMX_TimeRecord
{
    std::int64_t value = 0;
    std::int32_t scale = 0;
    void* base = nullptr;
};

// What a video sample's bytes are: pixelFormat is the offscreen world's format code (24, 32, 'BGRA',
// 'RGBA'), rows rowBytes apart, top row first.
struct MMX_ImageDescription
{
    std::int32_t idSize = sizeof(MMX_ImageDescription);
    OSType cType = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
    std::int32_t rowBytes = 0;
    std::int32_t dataSize = 0;
};

// What a sound sample's bytes are, in the toolbox's 36-byte layout (host byte order): format 'sowt' is
// 16-bit signed little-endian PCM, the rate 16.16 fixed point.
#pragma pack(push, 2)
struct MMX_SoundDescription
{
    std::int32_t descSize = 36;
    OSType dataFormat = 0;
    std::int32_t resvd1 = 0;
    std::int16_t resvd2 = 0;
    std::int16_t dataRefIndex = 0;
    std::int16_t version = 0;
    std::int16_t revlevel = 0;
    std::int32_t vendor = 0;
    std::int16_t numChannels = 0;
    std::int16_t sampleSize = 0;
    std::int16_t compressionID = 0;
    std::int16_t packetSize = 0;
    std::uint32_t sampleRate = 0;
};
#pragma pack(pop)
static_assert(sizeof(MMX_SoundDescription) == 36);

// One data request of the component to a source, and the source's answer.
struct MovieExportGetDataParams
{
    long recordSize = sizeof(MovieExportGetDataParams);
    long trackID = 0;
    std::int64_t requestedTime = 0;
    std::int64_t actualTime = 0;
    void const* dataPtr = nullptr;
    long dataSize = 0;
    QT_Handle desc = nullptr;
    OSType descType = 0;
    long descSeed = 0;
    long requestedSampleCount = 0;
    long actualSampleCount = 0;
    std::int64_t durationPerSample = 0;
    long sampleFlags = 0;
    // What the requester tells of its requests (kMMX_Request... flags); 0 from one that tells nothing.
    long requestFlags = 0;
};

// A sample flag of this program's sources: the sample's bytes are exactly those of the track's last sample
// (a held picture), so that the component may use again what it made of them rather than convert them anew.
constexpr long kMMX_SampleRepeatsLast = 0x40000000;

// A request flag of this program's component: it asks for each time once, in order, in a single pass, and
// never comes back for a sample, so that a source need keep nothing for a later pass.
constexpr long kMMX_RequestSinglePass = 0x1;

using MovieExportGetPropertyProc = int (*)(void* refCon, long trackID, OSType property, void* value);
using MovieExportGetDataProc = int (*)(void* refCon, MovieExportGetDataParams* params);

class MMX_MovieExportComponent;
using ComponentInstance = MMX_MovieExportComponent*;

// The export components there are, in their fixed order: 'MooV' QuickTime movie (.mov), 'M4V ' MPEG-4
// movie (.m4v), 'VfW ' AVI (.avi), 'dvc!' DV stream (.dv), 'grex' numbered PNG images (.png).
struct MMX_ExportComponentInfo
{
    OSType subtype = 0;
    char const* name = "";
    // The file name extension as the toolbox's four-character code ('mov ').
    OSType extension = 0;
    bool video = true;
    bool sound = true;
    // Whether it has a settings window of its own (none here: the export dialog edits the settings).
    bool hasSettingsDialog = false;
};
std::vector<MMX_ExportComponentInfo> const& MMX_GetExportComponents();

// Null for a subtype that is not there; closed by CloseComponent.
ComponentInstance OpenMovieExportComponent(OSType subtype);
void CloseComponent(ComponentInstance component);

int MovieExportGetFileNameExtension(ComponentInstance component, OSType* extension);
// The file type the component writes: its subtype ('MooV'...).
int MovieExportGetSubtype(ComponentInstance component, OSType* subtype);
int MovieExportGetSettingsAsAtomContainer(ComponentInstance component, QT_AtomContainer& settings);
int MovieExportSetSettingsFromAtomContainer(ComponentInstance component, QT_AtomContainer const& settings);
// Registers a track: its media type ('vide' or 'soun') and time scale; trackID receives its id.
int MovieExportAddDataSource(ComponentInstance component, OSType trackType, std::int32_t scale, long* trackID,
                             MovieExportGetPropertyProc getProperty, MovieExportGetDataProc getData,
                             void* refCon);
// Pulls every sample of every registered track and writes the file (for 'grex' the numbered images beside
// it, "name0001.png" on).
int MovieExportFromProceduresToDataRef(ComponentInstance component, PL_FileSpec const& file);

// The image formats the 'grex' component writes, by the extension (any case) of the name it is given: "png",
// "jpg" and "jpeg", "tga", "bmp", "tif" and "tiff". Each numbered file keeps that extension and holds that
// format; a name with another extension or none gets the settings' codec (PNG, or JPEG) and its extension.
bool MMX_IsImageFileExtension(std::string const& extension);

// Whether an export encodes and writes on a thread of its own while the sources render the next picture
// (on unless set otherwise). Off, all of it runs on the calling thread, as it does when that thread cannot
// start; the files are the same byte for byte.
void MMX_SetMovieExportEncodesAside(bool aside);

// Byte order of the settings' values.
std::uint32_t MMX_ReadBig32(unsigned char const* bytes);
std::uint16_t MMX_ReadBig16(unsigned char const* bytes);
void MMX_WriteBig32(unsigned char* bytes, std::uint32_t value);
void MMX_WriteBig16(unsigned char* bytes, std::uint16_t value);
