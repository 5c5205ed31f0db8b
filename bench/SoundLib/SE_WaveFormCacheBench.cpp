// Reading a 10-minute sound's waveform summary from its ".wff" cache beside computing it by decoding the
// sound with FFmpeg, in one binary: the cache is what makes reopening a project with long sounds quick.

#include "MMX_SoundBuffer.h"
#include "MMX_SoundServices.h"
#include "SE_SoundData.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace
{
struct LongSound
{
    QTemporaryDir folder;
    QByteArray bytes;
    QString cache;

    LongSound()
    {
        QString const path = folder.filePath("long.mp3");
        QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=44100:duration=600", "-ac", "2", "-c:a",
                                     "libmp3lame", path});
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        // The cache as a save writes it.
        UT_SharedPtr<SE_SoundData> data = Decoded();
        cache = folder.filePath("long.wff");
        if (std::FILE* out = std::fopen(QFile::encodeName(cache).constData(), "wb"))
        {
            if (data)
                data->WriteWaveForm(out);
            std::fclose(out);
        }
    }

    // A new sound of the bytes with its summary computed by decoding them.
    UT_SharedPtr<SE_SoundData> Decoded() const
    {
        MMX_InstallSoundServices();
        UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
        if (!data->ImportFile_priv(bytes.constData(), static_cast<unsigned long>(bytes.size()),
                                   UT_String("long.mp3")))
            return nullptr;
        MMX_SoundBuffer buffer(data);
        if (!buffer.ComputeWaveForm(nullptr))
            return nullptr;
        return data;
    }
};

LongSound const& Sound()
{
    static LongSound sound;
    return sound;
}

void BM_WaveFormFromCache(benchmark::State& state)
{
    QByteArray const path = QFile::encodeName(Sound().cache);
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.constData(), "rb");
        if (!file)
        {
            state.SkipWithError("no cache");
            break;
        }
        std::unique_ptr<SE_WaveForm> summary(SE_SoundData::ReadWaveForm(file));
        std::fclose(file);
        benchmark::DoNotOptimize(summary.get());
    }
}
BENCHMARK(BM_WaveFormFromCache)->Unit(benchmark::kMillisecond);

void BM_WaveFormByDecoding(benchmark::State& state)
{
    for (auto _ : state)
    {
        UT_SharedPtr<SE_SoundData> data = Sound().Decoded();
        if (!data)
        {
            state.SkipWithError("no sound");
            break;
        }
        benchmark::DoNotOptimize(data->GetWFFData());
    }
}
BENCHMARK(BM_WaveFormByDecoding)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
