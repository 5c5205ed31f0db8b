// The editing model of a sound element over real clips: WAV files written by libsndfile, imported through the
// registered buffer factory, at 24 frames per second.

#include "SE_SoundLevelDlgData.h"

#include "AS_SoundLevel.h"
#include "PL_DeviceContext.h"
#include "SE_SoundBufferIntrf.h"
#include "SoundEditorFixture.h"
#include "UT_Size.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace SE_SoundLevelDlgDataTest
{

using sound_editor_test::CellList;
using sound_editor_test::SoundFolder;

class FlagRecorder : public SE_DataObserverInterface
{
public:
    void OnUpdateSoundData(SE_UpdateData const& data) override { flags.push_back(data.GetFlags()); }
    std::vector<unsigned> flags;
};

class SoundLevelDlgData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_twoSeconds = m_folder.Tone("two.wav", 2.0);
        ASSERT_FALSE(m_twoSeconds.isEmpty());
    }

    // Clips of the 2 s tone starting at the frames given.
    void Load(std::vector<long> const& starts)
    {
        for (long start : starts)
            ASSERT_TRUE(m_cells.Add(m_twoSeconds, start, 24));
        m_model.SetPars(&m_cells.Cells(), &m_streamed, 24, 0x0000FF);
        m_model.AddObserver(&m_recorder);
    }

    SoundFolder m_folder;
    QString m_twoSeconds;
    CellList m_cells;
    bool m_streamed = true;
    SE_SoundLevelDlgData m_model;
    FlagRecorder m_recorder;
};

TEST_F(SoundLevelDlgData, EmptyLevelAnswersZeroAndImportsOutsideClipsOnly)
{
    Load({});
    EXPECT_EQ(m_model.GetNbOfBuffer(), 0);
    EXPECT_EQ(m_model.GetFirstStartFrame(), 0);
    EXPECT_EQ(m_model.GetLastStopFrame(), 0);
    EXPECT_FALSE(m_model.InsertIsOK(-1));
    EXPECT_TRUE(m_model.InsertIsOK(0));

    m_model.ImportSoundBuffer(0, nullptr, UT_String(m_twoSeconds));
    ASSERT_EQ(m_model.GetNbOfBuffer(), 1);
    EXPECT_EQ(m_model.GetStartFrame(0), 0);
    // Two seconds at 24 fps, plus the frame the sound ends in.
    EXPECT_EQ(m_model.GetStopFrame(0), 49);
    EXPECT_FLOAT_EQ(m_model.GetStopTime(0), 2.0f);
    EXPECT_TRUE(m_model.GetSoundBuffer(0)->IsDisplayable());
    EXPECT_EQ(m_recorder.flags, std::vector<unsigned>{SE_UpdateData::eBuffers});
    EXPECT_FALSE(m_model.InsertIsOK(0));
    EXPECT_FALSE(m_model.InsertIsOK(48));
    EXPECT_TRUE(m_model.InsertIsOK(49));

    // Inside a clip nothing happens; before a clip the new one is cut at that clip's start.
    m_model.ImportSoundBuffer(20, nullptr, UT_String(m_twoSeconds));
    EXPECT_EQ(m_model.GetNbOfBuffer(), 1);
    m_model.SetStartFrame(0, 60);
    m_model.ImportSoundBuffer(30, nullptr, UT_String(m_twoSeconds));
    ASSERT_EQ(m_model.GetNbOfBuffer(), 2);
    EXPECT_EQ(m_model.GetStartFrame(0), 30);
    EXPECT_EQ(m_model.GetStopFrame(0), 48);
    EXPECT_EQ(m_model.GetStartFrame(1), 48);

    // A file that cannot be read notifies but adds nothing.
    m_recorder.flags.clear();
    m_model.ImportSoundBuffer(200, nullptr, UT_String(m_folder.Tone("gone.wav", 0.1) + "-missing"));
    EXPECT_EQ(m_model.GetNbOfBuffer(), 2);
    EXPECT_EQ(m_recorder.flags, std::vector<unsigned>{SE_UpdateData::eBuffers});
}

TEST_F(SoundLevelDlgData, FrameEdgesAreClippedToTheirNeighbours)
{
    Load({0, 100});
    struct Case
    {
        char const* what;
        bool start;
        long clip;
        long requested;
        long stored;
    };
    Case const cases[] = {
        {"start beyond the stop gives stop - 1", true, 0, 80, 48},
        {"negative start gives 0", true, 0, -5, 0},
        {"start before the previous clip's stop", true, 1, 10, 49},
        {"stop past the next clip's start", false, 0, 130, 100},
        {"stop at the start gives start + 1", false, 1, 49, 50},
        {"negative stop gives start + 1 without next", false, 1, -3, 50},
        {"negative stop stops at the next clip", false, 0, -3, 100},
    };
    for (Case const& c : cases)
    {
        CellList cells;
        ASSERT_TRUE(cells.Add(m_twoSeconds, 0, 24));
        ASSERT_TRUE(cells.Add(m_twoSeconds, 100, 24));
        if (c.clip == 1 && !c.start)
        {
            SE_SoundBufferDesc desc = cells.Cells()[1].GetSoundBuffer()->GetProperties();
            desc.m_startFrame = 49;
            cells.Cells()[1].GetSoundBuffer()->SetProperties(desc);
        }
        SE_SoundLevelDlgData model;
        bool streamed = false;
        model.SetPars(&cells.Cells(), &streamed, 24, 0);
        FlagRecorder recorder;
        model.AddObserver(&recorder);
        if (c.start)
        {
            EXPECT_EQ(model.ClipStartFrame(c.clip, c.requested), c.stored) << c.what;
            model.SetStartFrame(c.clip, c.requested);
            EXPECT_EQ(model.GetStartFrame(c.clip), c.stored) << c.what;
        }
        else
        {
            EXPECT_EQ(model.ClipStopFrame(c.clip, c.requested), c.stored) << c.what;
            model.SetStopFrame(c.clip, c.requested);
            EXPECT_EQ(model.GetStopFrame(c.clip), c.stored) << c.what;
        }
        // A clipped request still notifies, so that the field shows the stored value.
        ASSERT_FALSE(recorder.flags.empty()) << c.what;
        EXPECT_EQ(recorder.flags.front(), SE_UpdateData::eFrames) << c.what;
    }
}

TEST_F(SoundLevelDlgData, RangeFollowsTheEditedEdges)
{
    Load({0});
    m_model.SetRange(1, 50);
    m_recorder.flags.clear();
    m_model.SetStopFrame(0, 30);
    EXPECT_EQ(m_recorder.flags, (std::vector<unsigned>{SE_UpdateData::eFrames, SE_UpdateData::eRange}));
    float start = 0;
    float end = 0;
    m_model.GetRange(start, end);
    EXPECT_FLOAT_EQ(start, 1.0f);
    EXPECT_FLOAT_EQ(end, 31.0f);

    m_model.SetStartFrame(0, 10);
    m_model.GetRange(start, end);
    EXPECT_FLOAT_EQ(start, 11.0f);
    EXPECT_FLOAT_EQ(end, 31.0f);

    // The range start never goes below 1, the end stays after the requested start.
    m_model.SetRange(-4, -10);
    m_model.GetRange(start, end);
    EXPECT_FLOAT_EQ(start, 1.0f);
    EXPECT_FLOAT_EQ(end, -3.0f);
    long first = 0;
    long last = 0;
    m_model.SetRange(2.7f, 9.9f);
    m_model.GetPlaybackRangeSelection(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 9);
}

TEST_F(SoundLevelDlgData, TimesAreRefusedOrCappedAndStretchesKeepTheirLength)
{
    Load({0});
    m_model.SetStartTime(0, 0.5f);
    EXPECT_FLOAT_EQ(m_model.GetStartTime(0), 0.5f);

    // Refused requests keep the stored value and still notify.
    m_recorder.flags.clear();
    m_model.SetStopTime(0, 0.25f);
    EXPECT_FLOAT_EQ(m_model.GetStopTime(0), 2.0f);
    m_model.SetStartTime(0, 2.0f);
    EXPECT_FLOAT_EQ(m_model.GetStartTime(0), 0.5f);
    EXPECT_EQ(m_recorder.flags, (std::vector<unsigned>{SE_UpdateData::eTime, SE_UpdateData::eTime}));

    // A stop time beyond the sound is capped at its length; equal to the start it is accepted.
    m_model.SetStopTime(0, 1.0f);
    m_model.SetStopTime(0, 7.0f);
    EXPECT_FLOAT_EQ(m_model.GetStopTime(0), 2.0f);
    EXPECT_FLOAT_EQ(m_model.ClipStopTime(0, 0.5f), 0.5f);

    // A stretch pushed past either end comes back with its length.
    m_model.SetStartTimeStopTime(0, 1.5f, 2.5f);
    EXPECT_FLOAT_EQ(m_model.GetStartTime(0), 1.0f);
    EXPECT_FLOAT_EQ(m_model.GetStopTime(0), 2.0f);
    m_model.SetStartTimeStopTime(0, -0.25f, 0.5f);
    EXPECT_FLOAT_EQ(m_model.GetStartTime(0), 0.0f);
    EXPECT_FLOAT_EQ(m_model.GetStopTime(0), 0.75f);
    m_recorder.flags.clear();
    m_model.SetStartTimeStopTime(0, 0.5f, 0.5f);
    EXPECT_TRUE(m_recorder.flags.empty());
}

TEST_F(SoundLevelDlgData, LoopingExtendsTheStopUpToTheNextClipOnly)
{
    Load({0});
    m_model.SetLooping(0, 3);
    EXPECT_EQ(m_model.GetLooping(0), 3);
    EXPECT_EQ(m_model.GetStopFrame(0), 144);
    EXPECT_EQ(m_recorder.flags.back(), SE_UpdateData::eLooping);

    // Fewer loops never shorten the clip.
    m_model.SetLooping(0, 2);
    EXPECT_EQ(m_model.GetLooping(0), 2);
    EXPECT_EQ(m_model.GetStopFrame(0), 144);

    // Zero loops is stored as one pass.
    m_model.SetLooping(0, 0);
    EXPECT_EQ(m_model.GetLooping(0), 1);

    // The count is capped so that the looped stretch fits 24000 seconds.
    m_model.SetLooping(0, 100000);
    EXPECT_EQ(m_model.GetLooping(0), 11999);

    CellList two;
    ASSERT_TRUE(two.Add(m_twoSeconds, 0, 24));
    ASSERT_TRUE(two.Add(m_twoSeconds, 60, 24));
    SE_SoundLevelDlgData model;
    bool streamed = false;
    model.SetPars(&two.Cells(), &streamed, 24, 0);
    model.SetLooping(0, 5);
    EXPECT_EQ(model.GetStopFrame(0), 60);

    // A stretch of no length keeps the count asked for.
    model.SetStopTime(1, 0.0f);
    model.SetLooping(1, 7);
    EXPECT_EQ(model.GetLooping(1), 7);
}

TEST_F(SoundLevelDlgData, MovesThatOverlapChangeNothing)
{
    Load({0, 60, 120});
    m_model.SetSelection(2);
    m_model.SetRange(1, 170);
    m_recorder.flags.clear();
    std::map<long, long> const refused[] = {
        {{1, 30}},         // onto the first clip
        {{0, 20}},         // the first clip's end onto the second
        {{1, 120}},        // the same start as the third
        {{0, -1}},         // before frame 0
        {{0, 50}, {2, 0}}, // the first pushed onto the second
    };
    for (std::size_t i = 0; i < std::size(refused); ++i)
    {
        m_model.MoveSounds(refused[i]);
        EXPECT_EQ(m_model.GetStartFrame(0), 0) << i;
        EXPECT_EQ(m_model.GetStartFrame(1), 60) << i;
        EXPECT_EQ(m_model.GetStartFrame(2), 120) << i;
    }
    EXPECT_TRUE(m_recorder.flags.empty());

    // A move to the end reorders the cells and keeps the selected clip selected.
    SE_SoundBufferIntrf* third = m_model.GetSoundBuffer(2);
    m_model.MoveSounds({{2, 200}, {0, 120}});
    EXPECT_EQ(m_model.GetStartFrame(0), 60);
    EXPECT_EQ(m_model.GetStartFrame(1), 120);
    EXPECT_EQ(m_model.GetStopFrame(1), 169);
    EXPECT_EQ(m_model.GetStartFrame(2), 200);
    EXPECT_EQ(m_model.GetSoundBuffer(2), third);
    EXPECT_EQ(m_model.GetSelection(), 2);
    ASSERT_FALSE(m_recorder.flags.empty());
    EXPECT_EQ(m_recorder.flags.front(), SE_UpdateData::eFrames);

    // No start changes: nothing to tell.
    m_recorder.flags.clear();
    m_model.MoveSounds({});
    EXPECT_TRUE(m_recorder.flags.empty());
}

TEST_F(SoundLevelDlgData, EraseClearsTheSelectionAndEnvelopeAndVolumeAreStored)
{
    Load({0, 60});
    m_model.SetSelection(1);
    m_recorder.flags.clear();

    SE_EnvelopeDesc envelope(8);
    ASSERT_TRUE(envelope.AddPoint(0.5f));
    m_model.SetEnvelope(1, envelope);
    m_model.SetEnvelope(1, envelope);
    SE_EnvelopeDesc stored(8);
    EXPECT_TRUE(m_model.GetEnvelope(1, stored));
    EXPECT_EQ(stored.GetPoints(), envelope.GetPoints());

    m_model.SetVolume(1, 25.0f);
    EXPECT_FLOAT_EQ(m_model.GetVolume(1), 10.0f);
    m_model.SetVolume(-1, 3.0f);

    m_model.EraseSoundBuffer(1);
    EXPECT_EQ(m_model.GetNbOfBuffer(), 1);
    EXPECT_EQ(m_model.GetSelection(), -1);
    EXPECT_EQ(m_recorder.flags, (std::vector<unsigned>{SE_UpdateData::eEnvelope,
                                                       SE_UpdateData::eSelection | SE_UpdateData::eBuffers}));
}

TEST_F(SoundLevelDlgData, ZoomScalesBothModes)
{
    Load({0});
    EXPECT_FLOAT_EQ(m_model.GetPixelPerSecond(), 960.0f);
    EXPECT_FLOAT_EQ(m_model.GetPixelPerFrame(), 40.0f);
    m_model.SetZoomFactor(-3.0f);
    EXPECT_FLOAT_EQ(m_model.GetPixelPerSecond(), 12.0f);
    EXPECT_EQ(m_recorder.flags.back(), SE_UpdateData::eZoom);

    sound_editor_test::SimpleEditorMode simple;
    m_model.SetSecondsAcross(2.0f);
    m_model.SetZoomFactor(1.0f);
    EXPECT_FLOAT_EQ(m_model.GetZoomFactor(), 0.99f);
    m_model.SetZoomFactor(0.0f);
    EXPECT_FLOAT_EQ(m_model.GetPixelPerSecond(), 380.0f);
}

TEST_F(SoundLevelDlgData, LipSyncMouthsAreReadAndSetByFrame)
{
    Load({10});
    EXPECT_FALSE(m_model.LipSyncExistAtFrame(12));
    m_cells.Cells()[0].SetLipSyncInfo(10, 3, false);
    EXPECT_TRUE(m_model.LipSyncExistAtFrame(12));
    EXPECT_FALSE(m_model.LipSyncExistAtFrame(9));
    m_model.SetLipSyncInfo(12, SE_SoundLevelDlgData::eMouthE);
    UT_String name;
    int mouth = 0;
    ASSERT_TRUE(m_model.GetLipSyncInfo(12, name, mouth));
    EXPECT_EQ(mouth, 5);
    EXPECT_FALSE(m_model.GetLipSyncInfo(100, name, mouth));
}

TEST_F(SoundLevelDlgData, WaveIsDrawnInItsLanes)
{
    Load({0});
    QImage image(200, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PL_DeviceContext dc(&painter);
        m_model.DrawWave(0, dc, 100.0f, UT_Point(0, 0), UT_Size(200, 64), 0.0f, 2.0f, 0x000000, false);
    }
    // The tone's columns reach above and below the middle line (32) across the whole width.
    auto const dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int above = 0;
    int below = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 64; ++y)
            if (dark(x, y))
            {
                above += y < 30;
                below += y > 34;
            }
    EXPECT_GT(above, 100);
    EXPECT_GT(below, 100);
}

// A clip whose summary is made here: two lanes of values that jump about, so neighbouring columns of every
// scale are joined by lines of all slopes.
class JumpingSummary : public SE_SoundBufferIntrf
{
public:
    static constexpr float kSeconds = 2.0f;
    static constexpr int kPairsPerSecond = 400;

    JumpingSummary() : SE_SoundBufferIntrf(UT_SharedPtr<SE_SoundData>(new SE_SoundData))
    {
        SE_SoundData::SoundFormat format;
        format.sampleRate = 22050;
        format.bitsPerSample = 16;
        format.channels = 2;
        format.playTime = kSeconds;
        format.sampleCount = static_cast<std::uint32_t>(22050 * kSeconds);
        m_data->SetSoundFormat(format);
        auto* const summary = new SE_WaveForm(static_cast<std::size_t>(kPairsPerSecond * kSeconds));
        std::uint32_t seed = 12345;
        auto const next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>(seed >> 24) - 128;
        };
        for (std::size_t i = 0; i < summary->size(); ++i)
        {
            int const swell = static_cast<int>(i % 200);
            (*summary)[i] = {static_cast<char>(next() * swell / 200), static_cast<char>(next() / 2)};
        }
        m_data->SetWFFData(summary);
    }
    bool ComputeWaveForm(UT_Progress*) override { return true; }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return true; }
    bool GetWaveFormAmplitude(std::pair<WaveFormIterator, WaveFormIterator>& range, float from, float to,
                              float& duration, bool& stereo) const override
    {
        SE_WaveForm const* summary = m_data->GetWFFData();
        auto const at = [&](float t)
        { return std::min(static_cast<std::size_t>(std::max(t, 0.0f) * kPairsPerSecond), summary->size()); };
        range = {summary->begin() + static_cast<long>(at(from)),
                 summary->begin() + static_cast<long>(at(to))};
        duration = std::min(to, kSeconds) - from;
        stereo = true;
        return true;
    }
    int GetSize() const override { return 0; }
};

// The wave at scales from many pairs per pixel column to many columns per pair, in both lanes, against
// pictures of the same summary that the painter drew as one poly-line through every column's lowest, highest
// and last value: the columns filled at once must cover exactly the same pixels. Regenerate the pictures only
// after an intended change of the wave's look, with ZVS_WRITE_SCREENSHOT_REFERENCES=1.
TEST(SoundLevelDlgDataWave, EveryScaleDrawsTheSamePixelsAsThePolyLine)
{
    std::vector<AS_DopeSheetSoundCell> cells;
    cells.emplace_back(new JumpingSummary);
    bool streamed = false;
    SE_SoundLevelDlgData model;
    model.SetPars(&cells, &streamed, 24, 0x0000FF);
    struct Case
    {
        char const* name;
        float pixelsPerSecond;
        float from;
        float to;
    };
    Case const cases[] = {{"wave_dense.png", 150.0f, 0.0f, 2.0f},
                          {"wave_near_one.png", 330.0f, 0.1f, 1.0f},
                          {"wave_sparse.png", 1500.0f, 0.5f, 0.7f}};
    bool const write = !qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES");
    for (Case const& c : cases)
    {
        QImage image(300, 96, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PL_DeviceContext dc(&painter);
            model.DrawWave(0, dc, c.pixelsPerSecond, UT_Point(7, 3), UT_Size(280, 90), c.from, c.to, 0x000000,
                           false);
        }
        QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(c.name);
        if (write)
        {
            ASSERT_TRUE(image.save(reference));
        }
        QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), image.size()) << c.name;
        long differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.name;
    }
    delete cells[0].GetSoundBuffer();
}

} // namespace SE_SoundLevelDlgDataTest
