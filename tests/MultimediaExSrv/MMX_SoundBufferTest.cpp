#include "MMX_SoundBuffer.h"
#include "MMX_SoundBufferDataIterator.h"
#include "MMX_SoundDataIterator.h"
#include "MMX_Util.h"
#include "SoundFixtures.h"
#include "UT_Progress.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <memory>
#include <stdexcept>

namespace mmx_sound_buffer_test
{

using namespace sound_test;
using Point = SE_EnvelopeDesc::TimeAndLevels;

namespace
{

class MMX_SoundBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_stereo = m_folder.Tone("stereo.wav", 4.0, 22050, 16, 2);
        ASSERT_FALSE(m_stereo.isEmpty());
        m_data = Imported(m_stereo, "stereo.wav");
        ASSERT_NE(m_data, nullptr);
        auto whole = std::unique_ptr<SE_SoundDataIteratorInterface>(
            MMX_SoundDataIterator::CreateSoundIterator(m_data));
        whole->Begin(22050, 16, 2);
        m_plain = ReadAll16(*whole);
        ASSERT_EQ(m_plain.size(), 2u * 88200u);
    }

    static SE_SoundBufferDesc Clip(float start, float stop, unsigned loops)
    {
        SE_SoundBufferDesc desc;
        desc.m_startTime = start;
        desc.m_stopTime = stop;
        desc.m_loopCount = loops;
        return desc;
    }

    std::vector<short> Played(SE_SoundBufferDesc const& desc, int frameRate = -1)
    {
        MMX_SoundBufferDataIterator clip(m_data, desc, frameRate);
        clip.Begin(22050, 16, 2);
        return ReadAll16(clip, 5000);
    }

    SoundFolder m_folder;
    QString m_stereo;
    UT_SharedPtr<SE_SoundData> m_data;
    std::vector<short> m_plain;
};

TEST_F(MMX_SoundBufferTest, AClipPlaysItsStretchLoopCountTimesWithinItsFrames)
{
    MMX_SoundBufferDataIterator clip(m_data, Clip(1.0f, 3.0f, 3), -1);
    clip.Begin(22050, 16, 2);
    EXPECT_EQ(clip.GetSampleCount(), 132300u);
    clip.Seek(50000UL);
    EXPECT_EQ(clip.GetInner().GetPosition(), 22050u + 5900u);
    EXPECT_EQ(clip.GetLoopIndex(), 1u);

    SE_SoundBufferDesc framed = Clip(1.0f, 3.0f, 3);
    framed.m_startFrame = 10;
    framed.m_stopFrame = 58;
    EXPECT_EQ(MMX_SoundBufferDataIterator(m_data, framed, 24).GetSampleCount(), 44100u);
    EXPECT_EQ(Played(framed, 24).size(), 2u * 44100u);

    // Three passes of the stretch, exactly as decoded.
    std::vector<short> const played = Played(Clip(1.0f, 3.0f, 3));
    ASSERT_EQ(played.size(), 2u * 132300u);
    std::vector<short> const stretch(m_plain.begin() + 2 * 22050, m_plain.begin() + 2 * 66150);
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(std::equal(stretch.begin(), stretch.end(), played.begin() + pass * 2 * 44100)) << pass;

    // At or past the end nothing more comes.
    clip.Seek(132300UL);
    unsigned long frames = 100;
    short buffer[200];
    EXPECT_FALSE(clip.FillNextBuffer(buffer, frames));
    EXPECT_EQ(frames, 0u);
}

TEST_F(MMX_SoundBufferTest, VolumeAndEnvelopeScaleEachChannel)
{
    std::vector<short> const original(m_plain.begin(), m_plain.begin() + 2 * 88200);
    EXPECT_EQ(Played(Clip(0.0f, 4.0f, 1)), original);

    SE_SoundBufferDesc half = Clip(0.0f, 4.0f, 1);
    half.m_volume = 0.5f;
    std::vector<short> const halved = Played(half);
    ASSERT_EQ(halved.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i)
        ASSERT_EQ(halved[i], static_cast<short>(original[i] / 2)) << i;

    // One point: its levels hold before it too, so the left channel is silent throughout.
    SE_SoundBufferDesc leftOff = Clip(0.0f, 4.0f, 1);
    leftOff.m_envelope.AddPoint(Point{2.0f, 0.0f, 1.0f});
    std::vector<short> const right = Played(leftOff);
    ASSERT_EQ(right.size(), original.size());
    for (std::size_t i = 0; i < original.size(); i += 2)
    {
        ASSERT_EQ(right[i], 0) << i;
        ASSERT_EQ(right[i + 1], original[i + 1]) << i;
    }

    // A fade from silence to full over the first second, at the clip's rate.
    SE_SoundBufferDesc fade = Clip(0.0f, 4.0f, 1);
    fade.m_envelope.FadeIn(1.0f);
    std::vector<short> const faded = Played(fade);
    for (std::size_t frame : {0UL, 5000UL, 11025UL, 22050UL, 40000UL})
    {
        double const level = std::min(1.0, static_cast<double>(frame) / 22050.0);
        EXPECT_NEAR(faded[2 * frame], original[2 * frame] * level, 1.0) << frame;
    }
}

TEST(MMX_SoundBufferDataIterator, RampsTruncateTowardZeroAndClamp)
{
    struct Case16
    {
        short in;
        double level;
        short out;
    } const cases16[] = {
        {-20000, 2.0, -32768}, {20000, 2.0, 32767}, {-3, 0.5, -1}, {3, 0.5, 1}, {100, 0.0, 0}};
    for (Case16 const& c : cases16)
    {
        short sample = c.in;
        MMX_SoundBufferDataIterator::ApplyRamp16(&sample, 1, 1, c.level, 0.0);
        EXPECT_EQ(sample, c.out) << c.in << " x " << c.level;
    }
    struct Case8
    {
        unsigned char in;
        double level;
        unsigned char out;
    } const cases8[] = {{255, 2.0, 255}, {0, 2.0, 0}, {129, 0.5, 128}, {127, 0.5, 128}, {200, 0.5, 164}};
    for (Case8 const& c : cases8)
    {
        unsigned char sample = c.in;
        MMX_SoundBufferDataIterator::ApplyRamp8(&sample, 1, 1, c.level, 0.0);
        EXPECT_EQ(sample, c.out) << int(c.in) << " x " << c.level;
    }
    // The level grows by the increment from one frame to the next; the step skips the other channel.
    short stereo[6] = {1000, 7, 1000, 7, 1000, 7};
    MMX_SoundBufferDataIterator::ApplyRamp16(stereo, 3, 2, 0.0, 0.5);
    EXPECT_EQ(std::vector<short>(stereo, stereo + 6), (std::vector<short>{0, 7, 500, 7, 1000, 7}));
}

// A progress window that cancels after a number of steps.
class CancellingProgress : public UT_Progress
{
public:
    explicit CancellingProgress(unsigned cancelAfter) : m_cancelAfter(cancelAfter) {}
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { ++m_pos; }
    bool Cancelled() const override { return m_pos >= m_cancelAfter; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const& message) override { m_message = message; }
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

    UT_String m_message;
    unsigned m_lower = 0, m_upper = 0, m_step = 0, m_pos = 0, m_cancelAfter;
};

TEST_F(MMX_SoundBufferTest, TheWaveformSummaryIsFifteenHundredPairsASecondLikeFfmpegsHighBytes)
{
    QString const ten = m_folder.Tone("ten.wav", 10.0, 22050, 16, 2);
    auto data = Imported(ten, "ten.wav");
    MMX_SoundBuffer buffer(data);
    CancellingProgress cancelling(1);
    EXPECT_FALSE(buffer.ComputeWaveForm(&cancelling));
    EXPECT_EQ(data->GetWFFData(), nullptr);
    EXPECT_FALSE(buffer.IsDisplayable());

    CancellingProgress progress(1000);
    ASSERT_TRUE(buffer.ComputeWaveForm(&progress));
    EXPECT_EQ(progress.m_message, UT_String("Waveform sampling"));
    EXPECT_EQ(progress.m_upper, 15000u / 32768u);
    ASSERT_NE(data->GetWFFData(), nullptr);
    SE_WaveForm const& summary = *data->GetWFFData();
    ASSERT_EQ(summary.size(), 15000u);
    EXPECT_TRUE(buffer.IsDisplayable());

    std::vector<short> const reference = m_folder.Reference(ten, 1500, 2);
    ASSERT_EQ(reference.size(), 30000u);
    int worst = 0;
    for (std::size_t i = 0; i < summary.size(); ++i)
    {
        worst = std::max(worst, std::abs(summary[i].first - static_cast<char>(reference[2 * i] >> 8)));
        worst = std::max(worst, std::abs(summary[i].second - static_cast<char>(reference[2 * i + 1] >> 8)));
    }
    EXPECT_LE(worst, 2);

    std::pair<SE_SoundBufferIntrf::WaveFormIterator, SE_SoundBufferIntrf::WaveFormIterator> range;
    float duration = 0;
    bool stereo = false;
    ASSERT_TRUE(buffer.GetWaveFormAmplitude(range, 2.0f, 20.0f, duration, stereo));
    EXPECT_EQ(range.first - summary.begin(), 3000);
    EXPECT_EQ(range.second - summary.begin(), 15000);
    EXPECT_FLOAT_EQ(duration, 8.0f);
    EXPECT_TRUE(stereo);
}

TEST_F(MMX_SoundBufferTest, TheFactoryMakesBuffersOverTheWholeSound)
{
    SE_SoundBufferFactoryAbstract& factory = *SE_SoundBufferFactoryAbstract::m_impl;
    EXPECT_EQ(factory.Create(nullptr, 24), nullptr);
    EXPECT_EQ(factory.Create(nullptr, SE_SoundBufferDesc()), nullptr);
    EXPECT_EQ(factory.Clone(nullptr), nullptr);

    std::unique_ptr<SE_SoundBufferIntrf> whole(factory.Create(m_data, 24));
    ASSERT_NE(whole, nullptr);
    EXPECT_FLOAT_EQ(whole->GetProperties().m_stopTime, 4.0f);
    EXPECT_EQ(whole->GetProperties().m_stopFrame, 97u);
    EXPECT_EQ(whole->GetSize(), 60);
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String("stereo.wav")), whole.get());

    std::unique_ptr<SE_SoundBufferIntrf> copy(factory.Clone(whole.get()));
    EXPECT_EQ(copy->GetProperties(), whole->GetProperties());
    EXPECT_EQ(copy->GetSoundData(), whole->GetSoundData());
    std::unique_ptr<SE_SoundDataIteratorInterface> iterator(factory.GetIterator(copy.get()));
    ASSERT_NE(iterator, nullptr);
    EXPECT_EQ(iterator->GetSampleCount(), 88200u);

    UT_SharedPtr<SE_SoundData> noise(new SE_SoundData);
    noise->ImportFile_priv("not a sound", 11, UT_String("noise.wav"));
    try
    {
        factory.Create(noise, 24);
        ADD_FAILURE() << "no exception";
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_STREQ(e.what(), "can't open sound file");
    }
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::sSoundBufferList.size(), 2u);
}

// How many cells a whole sound covers, at the rates a scene runs at, for the formats users bring, beside
// what ffprobe says of the file: a sound of d seconds covers ceil(d x rate) frames, d being what the decoder
// delivers. A sound that ends exactly on a frame's start still holds that frame (the element's stop frame is
// the truncation of d x rate + 1), so such a length counts one cell more.
TEST(MMX_SoundLengthTest, ASoundCoversTheFramesOfItsDecodedLength)
{
    SoundFolder folder;
    ASSERT_TRUE(folder.IsValid());
    SE_SoundBufferFactoryAbstract& factory = *SE_SoundBufferFactoryAbstract::m_impl;
    struct Format
    {
        char const* extension;
        char const* codec;
    };
    std::string table;
    for (Format const& format :
         {Format{"wav", "pcm_s16le"}, Format{"mp3", "libmp3lame"}, Format{"m4a", "aac"}})
        for (double const seconds : {1.0, 1.47, 2.0, 3.0})
        {
            QString const name = QString("tone-%1.%2").arg(seconds).arg(format.extension);
            QString const path = folder.Encoded(name, seconds, 44100, format.codec);
            ASSERT_FALSE(path.isEmpty()) << name.toStdString();
            // ffprobe's duration of the file, and of what ffmpeg decodes it to.
            QString const decoded = folder.Path(name + ".decoded.wav");
            ASSERT_TRUE(folder.Ffmpeg({"-i", path, "-c:a", "pcm_s16le", decoded}));
            auto probe = [](QString const& file)
            {
                QProcess ffprobe;
                ffprobe.start("ffprobe",
                              {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
                ffprobe.waitForFinished(60000);
                return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toDouble();
            };
            double const stated = probe(path);
            double const duration = probe(decoded);
            ASSERT_GT(duration, 0.0) << name.toStdString();
            UT_SharedPtr<SE_SoundData> const data = Imported(path, name);
            ASSERT_NE(data, nullptr) << name.toStdString();
            for (int const rate : {12, 24, 30})
            {
                std::unique_ptr<SE_SoundBufferIntrf> const whole(factory.Create(data, rate));
                ASSERT_NE(whole, nullptr) << name.toStdString();
                SE_SoundBufferDesc const desc = whole->GetProperties();
                long const cells = static_cast<long>(desc.m_stopFrame) - static_cast<long>(desc.m_startFrame);
                double const frames = duration * rate;
                long const whole_frames = std::lround(frames);
                bool const onAFrame = std::fabs(frames - static_cast<double>(whole_frames)) < 1e-6;
                long const expected = onAFrame ? whole_frames + 1 : static_cast<long>(std::ceil(frames));
                EXPECT_EQ(cells, expected) << name.toStdString() << " at " << rate << " fps: ffprobe "
                                           << stated << " s, decoded " << duration << " s";
                EXPECT_NEAR(desc.m_stopTime, duration, 0.5 / 44100 + 1e-6) << name.toStdString();
                table += name.toStdString() + " " + std::to_string(rate) + " fps: " + std::to_string(cells) +
                         " cells (ffprobe " + std::to_string(stated) + " s, decoded " +
                         std::to_string(duration) + " s)\n";
            }
        }
    std::printf("%s", table.c_str());
}

TEST_F(MMX_SoundBufferTest, AnUndecodableSoundIsReportedAndGivesNoSummary)
{
    MMX_Util::ResetMessagesForTesting();
    RecordingHandler handler;
    UT_SharedPtr<SE_SoundData> noise(new SE_SoundData);
    noise->ImportFile_priv("not a sound", 11, UT_String("noise.wav"));
    MMX_SoundBuffer buffer(noise);
    EXPECT_FALSE(buffer.ComputeFormat());
    EXPECT_FALSE(buffer.ComputeWaveForm(nullptr));
    ASSERT_EQ(handler.texts.size(), 1u);
    EXPECT_EQ(handler.texts[0], "The format of (noise.wav) is invalid or unsupported.\n[E1212]");

    // A sound of an unsupported kind fails quietly.
    UT_SharedPtr<SE_SoundData> text(new SE_SoundData);
    text->ImportFile_priv("words", 5, UT_String("notes.txt"));
    EXPECT_FALSE(MMX_SoundBuffer(text).ComputeWaveForm(nullptr));
    EXPECT_EQ(handler.texts.size(), 1u);
}

} // namespace

} // namespace mmx_sound_buffer_test
