// The movie exporter's stored settings as the preferences hand them back: read strictly, applied to every
// export component, read and edited as the exporter and the settings window do, and a three-frame movie
// with sound written with them. Links ExportSrv.

#include "DB_Exception.h"
#include "EX_MovieSettings.h"
#include "EX_QuickTimeExporter.h"
#include "MMX_MovieExport.h"
#include "PL_FileSpec.h"
#include "QT_Exception.h"
#include "QT_Handle.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSide = 16;
constexpr int kFrames = 3;

// A video track of three solid frames and a sound track of their length, as the sources answer.
struct Sources
{
    std::vector<unsigned char> pixels = std::vector<unsigned char>(kSide * kSide * 3, 0x80);
    std::vector<short> samples = std::vector<short>(2 * 256, 1000);
    auto_handle image;
    auto_handle sound;

    Sources()
    {
        MMX_ImageDescription description;
        description.cType = 24;
        description.width = kSide;
        description.height = kSide;
        description.depth = 24;
        description.rowBytes = kSide * 3;
        description.dataSize = kSide * kSide * 3;
        image.reset(auto_handle(&description, sizeof description).release());
        MMX_SoundDescription audio;
        audio.dataFormat = MMX_FourCC("sowt");
        audio.numChannels = 2;
        audio.sampleSize = 16;
        audio.sampleRate = 44100u << 16;
        sound.reset(auto_handle(&audio, sizeof audio).release());
    }
};

int VideoProperty(void*, long, OSType property, void* value)
{
    if (property == MMX_FourCC("dura"))
    {
        auto* duration = static_cast<MMX_TimeRecord*>(value);
        duration->value = kFrames * 100 - 1;
        duration->scale = 2400;
        return 0;
    }
    if (property == MMX_FourCC("wdth") || property == MMX_FourCC("hegt"))
    {
        *static_cast<std::int32_t*>(value) = kSide << 16;
        return 0;
    }
    return -50;
}

int VideoData(void* refCon, MovieExportGetDataParams* params)
{
    auto* sources = static_cast<Sources*>(refCon);
    std::int64_t const frame = params->requestedTime / 100;
    if (frame >= kFrames)
        return -39;
    params->actualTime = frame * 100;
    params->dataPtr = sources->pixels.data();
    params->dataSize = static_cast<long>(sources->pixels.size());
    params->desc = sources->image.get();
    params->descType = MMX_FourCC("vide");
    params->actualSampleCount = 1;
    params->durationPerSample = 100;
    return 0;
}

constexpr std::int64_t kSamples = 44100 * kFrames / 24;

int SoundProperty(void*, long, OSType property, void* value)
{
    if (property != MMX_FourCC("dura"))
        return -50;
    auto* duration = static_cast<MMX_TimeRecord*>(value);
    duration->value = kSamples;
    duration->scale = 44100;
    return 0;
}

int SoundData(void* refCon, MovieExportGetDataParams* params)
{
    auto* sources = static_cast<Sources*>(refCon);
    std::int64_t const t = params->requestedTime;
    if (t >= kSamples)
        return -39;
    long const count = static_cast<long>(std::min<std::int64_t>(256, kSamples - t));
    params->actualTime = t;
    params->dataPtr = sources->samples.data();
    params->dataSize = count * 4;
    params->desc = sources->sound.get();
    params->descType = MMX_FourCC("soun");
    params->actualSampleCount = count;
    params->durationPerSample = 1;
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static QTemporaryDir folder;
    std::vector<unsigned char> const bytes(data, data + size);
    QT_AtomContainer stored;
    try
    {
        stored.FromBytes(bytes);
    }
    catch (DB_Exception const&)
    {
        return 0;
    }
    EX_QuickTimeExporter exporter;
    for (MMX_ExportComponentInfo const& info : MMX_GetExportComponents())
    {
        ComponentInstance component = OpenMovieExportComponent(info.subtype);
        if (!component)
            __builtin_trap();
        MovieExportSetSettingsFromAtomContainer(component, stored);
        QT_AtomContainer settings;
        MovieExportGetSettingsAsAtomContainer(component, settings);
        // What the preparation reads and edits.
        int const depth = EX_QuickTimeExporter::TryGetDepth(settings, 24);
        if (depth == 0)
            EX_QuickTimeExporter::TrySetDepth(
                settings, EX_QuickTimeExporter::TryGetCodecType(settings) == MMX_FourCC("jpeg") ? 24 : 32);
        UT_Size const movie = exporter.TryGetVideoSize(settings, UT_Size(kSide, kSide));
        if (!EX_MovieSettings::IsMovieSize(movie.width, movie.height))
            exporter.TrySetVideoSize(settings, UT_Size(kSide, kSide));
        EX_QuickTimeExporter::TrySetFrameRate(settings, 24);
        // What the settings window reads and writes back.
        EX_MovieSettings const shown = EX_MovieSettings::Read(settings);
        shown.Write(settings);
        if (EX_MovieSettings::Read(settings).codecType != shown.codecType)
            __builtin_trap();
        try
        {
            if (info.subtype == MMX_FourCC("grex"))
                EX_QuickTimeExporter::InitGraphicsExporter(component);
        }
        catch (QT_Exception const&)
        {
        }
        // A short movie with those settings (the size is the sources').
        MovieExportSetSettingsFromAtomContainer(component, settings);
        Sources sources;
        long video = 0;
        long sound = 0;
        MovieExportAddDataSource(component, MMX_FourCC("vide"), 2400, &video, &VideoProperty, &VideoData,
                                 &sources);
        MovieExportAddDataSource(component, MMX_FourCC("soun"), 44100, &sound, &SoundProperty, &SoundData,
                                 &sources);
        QString const name =
            folder.filePath(QStringLiteral("movie.") + QString::fromLatin1(info.name).left(3));
        MovieExportFromProceduresToDataRef(component, PL_FileSpec(UT_String(name)));
        CloseComponent(component);
    }
    for (QString const& file : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.filePath(file));
    return 0;
}
