#include "MMX_SoundBuffer.h"
#include "MMX_SoundBufferDataIterator.h"
#include "MMX_SoundDataImpl.h"
#include "MMX_SoundDataIterator.h"
#include "QT_Exception.h"
#include "SoundFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace mmx_sound_decoding_test
{

using namespace sound_test;

namespace
{

std::unique_ptr<SE_SoundDataIteratorInterface> IteratorOver(UT_SharedPtr<SE_SoundData> const& data)
{
    return std::unique_ptr<SE_SoundDataIteratorInterface>(MMX_SoundDataIterator::CreateSoundIterator(data));
}

class MMX_SoundDecodingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    SoundFolder m_folder;
};

TEST_F(MMX_SoundDecodingTest, TheByteStoreAnswersFalseForFilesItCannotRead)
{
    MMX_SoundDataImpl store;
    EXPECT_FALSE(store.ReadFile(PL_FileSpec(UT_String(m_folder.Path("missing.wav")))));
    EXPECT_TRUE(store.ReadFailed());
    QFile empty(m_folder.Path("empty.wav"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(store.ReadFile(PL_FileSpec(UT_String(m_folder.Path("empty.wav")))));
    // A folder opens but cannot be read as a file.
    EXPECT_FALSE(store.ImportFile_priv(PL_FileSpec(UT_String(m_folder.Path("")))));
    EXPECT_EQ(store.GetDataHandle(), nullptr);
    EXPECT_EQ(Imported(m_folder.Path("missing.wav"), "missing.wav"), nullptr);

    QString const tone = m_folder.Tone("t.wav", 0.1, 8000, 16, 1);
    ASSERT_FALSE(tone.isEmpty());
    EXPECT_TRUE(store.ReadFile(PL_FileSpec(UT_String(tone))));
    EXPECT_FALSE(store.ReadFailed());
    EXPECT_EQ(store.GetDataSize(), QFile(tone).size());
    store.AddData("ab", 2);
    EXPECT_EQ(store.GetDataSize(), QFile(tone).size() + 2);
}

TEST_F(MMX_SoundDecodingTest, TheFactoriesAreRegisteredBeforeMain)
{
    EXPECT_NE(dynamic_cast<MMX_SoundDataFactory*>(SE_SoundDataAbstrFactory::m_impl), nullptr);
    EXPECT_NE(dynamic_cast<MMX_SoundBufferFactory*>(SE_SoundBufferFactoryAbstract::m_impl), nullptr);
}

// Every container the import offers decodes to what ffmpeg itself makes of the file at 8 kHz mono.
TEST_F(MMX_SoundDecodingTest, RealFilesDecodeLikeFfmpegAtTheAskedFormat)
{
    struct Case
    {
        char const* name;
        QString path;
    } const cases[] = {
        {"tone.wav", m_folder.Tone("tone.wav", 1.5, 22050, 16, 2)},
        {"tone.aiff", m_folder.Tone("tone.aiff", 1.5, 44100, 16, 2)},
        {"tone8.wav", m_folder.Tone("tone8.wav", 1.0, 11025, 8, 1)},
        {"tone.au", m_folder.Tone("tone.au", 1.0, 8000, 8, 1)},
        {"tone.mp3", m_folder.Encoded("tone.mp3", 1.5, 44100, "libmp3lame")},
        {"tone.m4a", m_folder.Encoded("tone.m4a", 1.5, 44100, "aac")},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.isEmpty());
        auto data = Imported(c.path, c.name);
        ASSERT_NE(data, nullptr);
        auto iterator = IteratorOver(data);
        ASSERT_NE(iterator, nullptr);
        iterator->Begin(8000, 16, 1);
        std::vector<short> const decoded = ReadAll16(*iterator);
        std::vector<short> const reference = m_folder.Reference(c.path, 8000, 1);
        ASSERT_FALSE(reference.empty());
        EXPECT_NEAR(static_cast<double>(decoded.size()), static_cast<double>(reference.size()), 8.0);
        EXPECT_NEAR(static_cast<double>(iterator->GetSampleCount()), static_cast<double>(reference.size()),
                    8.0);
        EXPECT_LE(AlignedRms(decoded, reference, 16), 2.0);

        // Begin again restarts from the first frame with the same samples.
        iterator->Begin(8000, 16, 1);
        EXPECT_EQ(ReadAll16(*iterator), decoded);
    }
}

TEST_F(MMX_SoundDecodingTest, OnlySupportedExtensionsGetAnIteratorAndMoviesCountAsSound)
{
    QString const wav = m_folder.Tone("a.wav", 0.2, 8000, 16, 1);
    ASSERT_TRUE(m_folder.Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=8000:duration=0.3",
                                 "-c:a", "pcm_s16le", "clip.mov"}));
    EXPECT_EQ(IteratorOver(Imported(wav, "a.txt")), nullptr);
    EXPECT_EQ(IteratorOver(Imported(wav, "noextension")), nullptr);
    auto movie = IteratorOver(Imported(m_folder.Path("clip.mov"), "clip.MOV"));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetSampleCount(), 2400u);
}

TEST_F(MMX_SoundDecodingTest, SeekingDeliversTheSameFramesAsReadingUpToThere)
{
    struct Case
    {
        char const* name;
        QString path;
        double tolerance;
    } const cases[] = {
        {"seek.wav", m_folder.Tone("seek.wav", 2.0, 22050, 16, 2), 0.0},
        {"seek.mp3", m_folder.Encoded("seek.mp3", 2.0, 44100, "libmp3lame"), 40.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto iterator = IteratorOver(Imported(c.path, c.name));
        ASSERT_NE(iterator, nullptr);
        iterator->Begin(22050, 16, 2);
        std::vector<short> const whole = ReadAll16(*iterator);
        for (unsigned long target : {1UL, 11025UL, 30000UL})
        {
            iterator->Seek(target);
            EXPECT_EQ(iterator->GetPosition(), target);
            std::vector<short> part(2 * 2048);
            unsigned long frames = 2048;
            ASSERT_TRUE(iterator->FillNextBuffer(part.data(), frames));
            ASSERT_EQ(frames, 2048u);
            std::vector<short> const expected(whole.begin() + static_cast<long>(2 * target),
                                              whole.begin() + static_cast<long>(2 * (target + 2048)));
            EXPECT_LE(AlignedRms(part, expected, 0), c.tolerance) << target;
        }
    }
}

TEST_F(MMX_SoundDecodingTest, ACompressedSoundIsMeasuredByOneDecodeOnlyWhileItsFormatIsUnknown)
{
    QString const mp3 = m_folder.Encoded("once.mp3", 1.0, 44100, "libmp3lame");
    auto data = Imported(mp3, "once.mp3");
    MMX_SoundBuffer buffer(data);
    int const before = MMX_QTSoundDataIterator::sLengthMeasures;
    ASSERT_TRUE(buffer.ComputeFormat());
    EXPECT_EQ(MMX_QTSoundDataIterator::sLengthMeasures, before + 1);
    SE_SoundData::SoundFormat format;
    ASSERT_TRUE(data->GetSoundFormat(format));
    EXPECT_EQ(format.sampleRate, 44100u);
    EXPECT_EQ(format.channels, 2u);
    EXPECT_EQ(format.sampleCount, m_folder.Reference(mp3, 44100, 2).size() / 2);
    EXPECT_NEAR(format.playTime, 1.0f, 0.03f);
    auto again = IteratorOver(data);
    EXPECT_EQ(MMX_QTSoundDataIterator::sLengthMeasures, before + 1);
    EXPECT_EQ(again->GetSampleCount(), format.sampleCount);
}

TEST_F(MMX_SoundDecodingTest, TheWaveformDecodeOfACompressedSoundAlsoMeasuresIt)
{
    QString const mp3 = m_folder.Encoded("wave.mp3", 1.0, 44100, "libmp3lame");
    auto data = Imported(mp3, "wave.mp3");
    MMX_SoundBuffer buffer(data);
    int const before = MMX_QTSoundDataIterator::sLengthMeasures;
    ASSERT_TRUE(buffer.ComputeWaveForm(nullptr));
    EXPECT_EQ(MMX_QTSoundDataIterator::sLengthMeasures, before);
    SE_SoundData::SoundFormat format;
    ASSERT_TRUE(data->GetSoundFormat(format));
    EXPECT_EQ(format.sampleCount, m_folder.Reference(mp3, 44100, 2).size() / 2);
    ASSERT_NE(data->GetWFFData(), nullptr);
    EXPECT_NEAR(static_cast<double>(data->GetWFFData()->size()),
                static_cast<double>(m_folder.Reference(mp3, 1500, 2).size() / 2), 2.0);
}

// Bytes from outside: cut, damaged or not sound at all, they end the data or fail to open, never the process.
TEST_F(MMX_SoundDecodingTest, DamagedBytesEndTheDataOrFailToOpen)
{
    QString const mp3 = m_folder.Encoded("whole.mp3", 1.0, 44100, "libmp3lame");
    QString const wav = m_folder.Tone("whole.wav", 0.5, 22050, 16, 2);
    QFile file(mp3);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const bytes = file.readAll();
    QFile wavFile(wav);
    ASSERT_TRUE(wavFile.open(QIODevice::ReadOnly));
    QByteArray const wavBytes = wavFile.readAll();
    QByteArray scrambled = bytes;
    for (int i = 600; i < scrambled.size(); i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    struct Case
    {
        char const* what;
        char const* name;
        QByteArray bytes;
    } const cases[] = {
        {"cut mp3", "cut.mp3", bytes.left(bytes.size() / 3)},
        {"scrambled mp3", "bad.mp3", scrambled},
        {"header only", "head.wav", wavBytes.left(44)},
        {"cut wav header", "cut.wav", wavBytes.left(20)},
        {"text named wav", "text.wav", QByteArray("this is no sound at all, only words")},
        {"no bytes", "none.wav", QByteArray()},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
        data->ImportFile_priv(c.bytes.constData(), static_cast<unsigned long>(c.bytes.size()),
                              UT_String(c.name));
        try
        {
            auto iterator = IteratorOver(data);
            ASSERT_NE(iterator, nullptr);
            iterator->Begin(22050, 16, 2);
            std::vector<short> const read = ReadAll16(*iterator);
            EXPECT_LE(read.size(), 2u * 44100u);
            unsigned long frames = 16;
            short buffer[32];
            EXPECT_FALSE(iterator->FillNextBuffer(buffer, frames));
            EXPECT_EQ(frames, 0u);
        }
        catch (QT_Exception const& e)
        {
            EXPECT_NE(std::string(e.what()), "");
        }
    }
}

} // namespace

} // namespace mmx_sound_decoding_test
