#include "SoundFixtures.h"

#include "MMX_SoundWriter.h"
#include "SE_SoundDataIteratorInterface.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>
#include <limits>

namespace sound_test
{

namespace
{

bool Run(QString const& program, QStringList const& arguments, QString const& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

SoundFolder::SoundFolder()
{
    m_folder = m_temp.Outside() + "/sounds";
    m_valid = m_temp.IsValid() && QDir().mkpath(m_folder);
}

bool SoundFolder::Sox(QStringList const& arguments) const
{
    return Run("sox", arguments, m_folder);
}

bool SoundFolder::Ffmpeg(QStringList const& arguments) const
{
    return Run("ffmpeg", QStringList{"-v", "error", "-y"} + arguments, m_folder);
}

QString SoundFolder::Tone(QString const& name, double seconds, int rate, int bits, int channels) const
{
    QStringList arguments{"-n",
                          "-r",
                          QString::number(rate),
                          "-b",
                          QString::number(bits),
                          "-c",
                          QString::number(channels),
                          name,
                          "synth",
                          QString::number(seconds),
                          "sine",
                          "440"};
    if (channels == 2)
        arguments << "sine"
                  << "660";
    arguments << "vol"
              << "0.8";
    return Sox(arguments) ? Path(name) : QString();
}

QString SoundFolder::Encoded(QString const& name, double seconds, int rate, QString const& codec) const
{
    QStringList const arguments{
        "-f",
        "lavfi",
        "-i",
        QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
        "-f",
        "lavfi",
        "-i",
        QString("sine=frequency=660:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
        "-filter_complex",
        "[0:a][1:a]amerge=inputs=2[a]",
        "-map",
        "[a]",
        "-c:a",
        codec,
        name};
    return Ffmpeg(arguments) ? Path(name) : QString();
}

std::vector<short> SoundFolder::Reference(QString const& file, int rate, int channels) const
{
    QString const raw = file + ".reference.raw";
    if (!Ffmpeg(
            {"-i", file, "-ac", QString::number(channels), "-ar", QString::number(rate), "-f", "s16le", raw}))
        return {};
    QFile in(raw);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray const bytes = in.readAll();
    std::vector<short> samples(static_cast<std::size_t>(bytes.size()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return samples;
}

UT_SharedPtr<SE_SoundData> WrittenWav(char const* name, unsigned long rate, unsigned long frames,
                                      std::function<short(unsigned long)> const& sample)
{
    std::vector<short> samples(2 * frames);
    for (unsigned long i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = sample(i);
    MMX_SoundWriter writer(false, rate, 16, 2);
    writer.AddSamples(samples.data(), frames);
    unsigned long size = 0;
    char const* bytes = writer.GetData(size);
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
    data->ImportFile_priv(bytes, size, UT_String(name));
    return data;
}

UT_SharedPtr<SE_SoundData> Imported(QString const& path, QString const& name)
{
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
    if (!data->ImportFile_priv(PL_FileSpec(UT_String(path)), UT_String(name)))
        return nullptr;
    return data;
}

std::vector<short> ReadAll16(SE_SoundDataIteratorInterface& iterator, unsigned long block)
{
    std::vector<short> all;
    std::vector<short> buffer(block * static_cast<unsigned long>(iterator.GetChannels()));
    for (;;)
    {
        unsigned long frames = block;
        if (!iterator.FillNextBuffer(buffer.data(), frames))
            break;
        all.insert(all.end(), buffer.begin(),
                   buffer.begin() +
                       static_cast<long>(frames * static_cast<unsigned long>(iterator.GetChannels())));
    }
    return all;
}

double AlignedRms(std::vector<short> const& a, std::vector<short> const& b, int maxShift, int* bestShift)
{
    double best = std::numeric_limits<double>::infinity();
    for (int shift = -maxShift; shift <= maxShift; ++shift)
    {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            long long const j = static_cast<long long>(i) + shift;
            if (j < 0 || j >= static_cast<long long>(b.size()))
                continue;
            double const d = static_cast<double>(a[i]) - static_cast<double>(b[static_cast<std::size_t>(j)]);
            sum += d * d;
            ++n;
        }
        if (n > 0 && std::sqrt(sum / static_cast<double>(n)) < best)
        {
            best = std::sqrt(sum / static_cast<double>(n));
            if (bestShift)
                *bestShift = shift;
        }
    }
    return best;
}

RecordingHandler::RecordingHandler() : m_setter(this) {}

int RecordingHandler::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                    UT_String const&, UT_String const&)
{
    texts.push_back(text.utf8());
    return 1;
}

} // namespace sound_test
