// The level strip, the ruler and the wave strip over real clips in their host widgets, driven with real
// mouse events and the host's pulse, the pointer read from the host's own picture.

#include "SE_SoundLevelView.h"
#include "SE_SingleWaveView.h"

#include "SE_ScrollerQt.h"
#include "SoundEditorFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace SE_SoundLevelViewTest
{

using sound_editor_test::CellList;
using sound_editor_test::SoundFolder;

TEST(SE_Ruler, TickSpacingFollowsTheScale)
{
    struct Case
    {
        float pixelsPerUnit;
        float pixelStep;
        float valueStep;
        long subdivision;
    };
    Case const cases[] = {
        {40.0f, 40.0f, 1.0f, 1},    // every frame a labelled tick
        {5.0f, 5.0f, 1.0f, 10},     // every frame, every tenth long and labelled
        {1.0f, 10.0f, 10.0f, 5},    // every ten frames, every fiftieth labelled
        {14.0f, 14.0f, 1.0f, 4},    // three units in 40 pixels: every fourth
        {20.0f, 20.0f, 1.0f, 2},    // two units: every second
        {0.1f, 5.0f, 50.0f, 10},    // 400 units in 40 pixels
        {0.05f, 12.5f, 250.0f, 4},  // 800 units
        {0.001f, 7.5f, 7500.0f, 4}, // 40000 units
    };
    for (Case const& c : cases)
    {
        SE_Ruler ruler(nullptr);
        ruler.SetRulerData(0.0f, 1000.0f, c.pixelsPerUnit, 1.0f, 0);
        float pixelStep = 0.0f;
        float valueStep = 0.0f;
        long subdivision = 0;
        ruler.CalcRulerDivision(pixelStep, valueStep, subdivision);
        EXPECT_FLOAT_EQ(pixelStep, c.pixelStep) << c.pixelsPerUnit;
        EXPECT_FLOAT_EQ(valueStep, c.valueStep) << c.pixelsPerUnit;
        EXPECT_EQ(subdivision, c.subdivision) << c.pixelsPerUnit;
    }
    SE_Ruler seconds(nullptr);
    seconds.SetRulerData(0.0f, 100.0f, 0.96f, 0.001f, 3);
    EXPECT_NEAR(seconds.GetValuePosition(0.5f), 480, 1);
    EXPECT_NEAR(seconds.CalcValue(480), 0.5f, 1e-6f);
}

// A level strip at 10 pixels per frame (96 frames a second at full zoom) in a host 1600 pixels wide.
class LevelStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_half = m_folder.Tone("half.wav", 0.5);
        ASSERT_FALSE(m_half.isEmpty());
    }

    void Build(std::vector<long> const& starts)
    {
        for (long start : starts)
            ASSERT_TRUE(m_cells.Add(m_half, start, kRate));
        m_data.SetPars(&m_cells.Cells(), &m_streamed, kRate, 0xC0C0FF);
        m_host.resize(1600, SE_ScrollerQt::kFixedHeight);
        m_host.Init(nullptr, nullptr);
        m_level = new SE_SoundLevelView(&m_data, m_host.height() + 1);
        m_level->CreateInit();
        m_level->SetBinding({true, true, true, true});
        m_host.InstallView(m_level);
        m_host.SetCursorSourceForTesting([this] { return m_mouse; });
        m_host.show();
    }

    // Moves the mouse (as the pulse reads it) and runs one pulse.
    void PulseAt(int x, int y)
    {
        m_mouse = QPoint(x, y);
        m_host.Pulse();
    }

    bool RedAt(int x, int y)
    {
        QImage const picture = m_host.grab().toImage();
        return picture.pixelColor(x, y) == QColor(255, 0, 0);
    }

    static constexpr int kRate = 96;
    SoundFolder m_folder;
    QString m_half;
    CellList m_cells;
    bool m_streamed = false;
    SE_SoundLevelDlgData m_data;
    SE_ScrollerQt m_host{nullptr, "levelScroller"};
    SE_SoundLevelView* m_level = nullptr;
    QPoint m_mouse;
};

TEST_F(LevelStrip, PointerSitsInTheMiddleOfItsFrameAndFollowsClicksOnTheRuler)
{
    Build({20});
    EXPECT_FLOAT_EQ(m_data.GetPixelPerFrame(), 10.0f);
    // The range covers the clip: 1-based frames 21 to its stop + 1.
    float start = 0.0f;
    float end = 0.0f;
    m_data.GetRange(start, end);
    EXPECT_FLOAT_EQ(start, 21.0f);
    EXPECT_FLOAT_EQ(end, 70.0f);

    m_level->SetPlaybackPointer(5, SE_SoundLevelView::eShowAtRight);
    EXPECT_TRUE(RedAt(55, 60));
    EXPECT_FALSE(RedAt(45, 60));

    QTest::mouseClick(&m_host, Qt::LeftButton, {}, QPoint(73, 18));
    EXPECT_EQ(m_level->GetPlaybackPointer(), 7);
    EXPECT_TRUE(RedAt(75, 60));
    // The old place shows no trace of the pointer.
    EXPECT_FALSE(RedAt(55, 60));

    m_level->SetPlaybackPointer(-4, SE_SoundLevelView::eShowAtRight);
    EXPECT_EQ(m_level->GetPlaybackPointer(), 1);

    // Near a range handle but outside its rows: neither the pointer moves nor the handle is grabbed.
    QTest::mouseClick(&m_host, Qt::LeftButton, {}, QPoint(215, 18));
    EXPECT_EQ(m_level->GetPlaybackPointer(), 1);
    EXPECT_EQ(m_level->GetRuler()->GetDraggedHandle(), SE_Ruler::eNoHandle);
    for (int y : {3, 15})
    {
        QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(210, y));
        EXPECT_EQ(m_level->GetRuler()->GetDraggedHandle(), SE_Ruler::eNoHandle) << y;
        QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(210, y));
    }
    // In its rows the handle follows the mouse, stopping one frame before the range end.
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(210, 8));
    EXPECT_EQ(m_level->GetRuler()->GetDraggedHandle(), SE_Ruler::eRangeStart);
    PulseAt(400, 8);
    m_data.GetRange(start, end);
    EXPECT_FLOAT_EQ(start, 41.0f);
    PulseAt(1200, 8);
    m_data.GetRange(start, end);
    EXPECT_FLOAT_EQ(start, 69.0f);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(1200, 8));
    EXPECT_FALSE(m_host.IsPulsing());
}

TEST_F(LevelStrip, ScrubbingOffPulsesWithoutPlaying)
{
    Build({20});
    m_level->SetPlaybackPointer(30, SE_SoundLevelView::eShowAtRight);
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(305, 18));
    EXPECT_TRUE(m_level->IsScrubbing());
    EXPECT_TRUE(m_host.IsPulsing());
    EXPECT_FALSE(m_level->HasScrubPlayer());
    PulseAt(355, 18);
    EXPECT_EQ(m_level->GetPlaybackPointer(), 35);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(355, 18));
    EXPECT_FALSE(m_level->IsScrubbing());
    EXPECT_FALSE(m_host.IsPulsing());
}

TEST_F(LevelStrip, EdgesSnapToTheNearestFrame)
{
    Build({20});
    // The start edge of the clip lies at (20 + 1) * 10.
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(213, 60));
    EXPECT_TRUE(m_level->InDrag());
    EXPECT_EQ(m_data.GetSelection(), 0);
    PulseAt(217, 60);
    long start = 0;
    long stop = 0;
    m_level->GetStartAndStopFrame(0, start, stop);
    EXPECT_EQ(start, 20);
    PulseAt(219, 60);
    m_level->GetStartAndStopFrame(0, start, stop);
    EXPECT_EQ(start, 21);
    // The model changes only at the release.
    EXPECT_EQ(m_data.GetStartFrame(0), 20);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(219, 60));
    EXPECT_FALSE(m_level->InDrag());
    EXPECT_EQ(m_data.GetStartFrame(0), 21);

    // The stop edge at (stop + 1) * 10, dragged 0.4 then 0.6 frame widths.
    long const oldStop = m_data.GetStopFrame(0);
    int const edge = static_cast<int>((oldStop + 1) * 10) - 3;
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(edge, 60));
    PulseAt(edge + 4, 60);
    m_level->GetStartAndStopFrame(0, start, stop);
    EXPECT_EQ(stop, oldStop);
    PulseAt(edge + 6, 60);
    m_level->GetStartAndStopFrame(0, start, stop);
    EXPECT_EQ(stop, oldStop + 1);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(edge + 6, 60));
    EXPECT_EQ(m_data.GetStopFrame(0), oldStop + 1);
}

TEST_F(LevelStrip, AClipDroppedOnAnotherPushesItAside)
{
    Build({0, 100});
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(1200, 60));
    ASSERT_TRUE(m_level->InDrag());
    PulseAt(500, 60);
    long start = 0;
    long stop = 0;
    m_level->GetStartAndStopFrame(1, start, stop);
    EXPECT_EQ(start, 30);
    m_level->GetStartAndStopFrame(0, start, stop);
    EXPECT_EQ(start, 79);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(500, 60));
    // Kept in start order: the dragged clip comes first now and stays selected.
    EXPECT_EQ(m_data.GetStartFrame(0), 30);
    EXPECT_EQ(m_data.GetStartFrame(1), 79);
    EXPECT_EQ(m_data.GetSelection(), 0);

    // Dragged left of frame 0 it stops at 0; released without moving, nothing changes.
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(600, 60));
    PulseAt(-300, 60);
    m_level->GetStartAndStopFrame(0, start, stop);
    EXPECT_EQ(start, 0);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(-300, 60));
    EXPECT_EQ(m_data.GetStartFrame(0), 0);
    QTest::mouseClick(&m_host, Qt::LeftButton, {}, QPoint(600, 60));
    EXPECT_EQ(m_data.GetStartFrame(0), 0);
}

// The wave strip of one selected 2 s clip at 100 pixels per second, in a host 900 pixels wide.
class WaveStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        QString const two = m_folder.Tone("two.wav", 2.0);
        ASSERT_TRUE(m_cells.Add(two, 0, 24));
        m_data.SetPars(&m_cells.Cells(), &m_streamed, 24, 0xC0C0FF);
        m_data.SetZoomFactor(88.0f / 948.0f);
        m_data.SetSelection(0);
        m_host.resize(900, SE_ScrollerQt::kFixedHeight);
        m_host.Init(nullptr, nullptr);
        m_view = new SE_SingleWaveView(m_host.height() + 1);
        m_view->CreateInit();
        m_view->SetBinding({true, true, true, true});
        m_host.InstallView(m_view);
        m_view->SetDisplayData(&m_data);
        m_host.SetCursorSourceForTesting([this] { return m_mouse; });
        m_host.show();
    }

    SE_WaveViewWithSel* Wave() const { return m_view->GetWaveView(); }
    // Host coordinates of a point of the wave view.
    QPoint At(int x, int y) const { return QPoint(x, y + Wave()->GetViewPosition().y); }
    UT_Rect Loop() const
    {
        UT_Rect sel;
        UT_Rect loop;
        Wave()->CalcSelRect(sel, loop, m_data.GetPixelPerSecond());
        return loop;
    }
    void PulseAt(QPoint p)
    {
        m_mouse = p;
        m_host.Pulse();
    }

    SoundFolder m_folder;
    CellList m_cells;
    bool m_streamed = false;
    SE_SoundLevelDlgData m_data;
    SE_ScrollerQt m_host{nullptr, "bufferScroller"};
    SE_SingleWaveView* m_view = nullptr;
    QPoint m_mouse;
};

TEST_F(WaveStrip, EnvelopePointsAreAddedMovedAndRemovedOffTheLane)
{
    ASSERT_NEAR(m_data.GetPixelPerSecond(), 100.0f, 1e-3f);
    UT_Rect const r = Loop();
    // A press on the implicit upper handle at the band's left adds a point there.
    int const upper = SE_WaveViewWithSel::UpperY(r, 1.0f);
    QTest::mousePress(&m_host, Qt::LeftButton, {}, At(r.left, upper));
    PulseAt(At(r.left + 50, upper + 10));
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, At(r.left + 50, upper + 10));
    SE_EnvelopeDesc envelope(8);
    ASSERT_TRUE(m_data.GetEnvelope(0, envelope));
    ASSERT_EQ(envelope.GetPoints().size(), 1u);
    EXPECT_NEAR(envelope.GetPoints()[0].time, 0.5f, 0.02f);
    EXPECT_LT(envelope.GetPoints()[0].level1, 1.0f);

    // Dragged far off the lane and back it stays; released far off it goes.
    int const px = r.left + 50;
    int const py = SE_WaveViewWithSel::UpperY(r, envelope.GetPoints()[0].level1);
    QTest::mousePress(&m_host, Qt::LeftButton, {}, At(px, py));
    PulseAt(At(px, r.top - 60));
    SE_EnvelopeDesc live(8);
    EXPECT_FALSE(Wave()->GetSelectionEnvelope(live));
    PulseAt(At(px, r.top - 30));
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, At(px, r.top - 30));
    ASSERT_TRUE(m_data.GetEnvelope(0, envelope));
    EXPECT_EQ(envelope.GetPoints().size(), 1u);
    EXPECT_FLOAT_EQ(envelope.GetPoints()[0].level1, 1.0f);
    QTest::mousePress(&m_host, Qt::LeftButton, {}, At(px, SE_WaveViewWithSel::UpperY(r, 1.0f)));
    PulseAt(At(px, r.bottom + 41));
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, At(px, r.bottom + 41));
    EXPECT_FALSE(m_data.GetEnvelope(0, envelope));
}

TEST_F(WaveStrip, AFullEnvelopeTakesNoNinthPoint)
{
    SE_EnvelopeDesc full(8);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(full.AddPoint(0.2f * static_cast<float>(i + 1)));
    m_data.SetEnvelope(0, full);
    UT_Rect const r = Loop();
    // On the lower line between two points, away from the handles.
    int const x = r.left + 30;
    QTest::mousePress(&m_host, Qt::LeftButton, {}, At(x, SE_WaveViewWithSel::LowerY(r, 1.0f)));
    ASSERT_NE(Wave()->GetDrag(), nullptr);
    PulseAt(At(x, SE_WaveViewWithSel::LowerY(r, 0.5f)));
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, At(x, SE_WaveViewWithSel::LowerY(r, 0.5f)));
    SE_EnvelopeDesc after(8);
    m_data.GetEnvelope(0, after);
    EXPECT_EQ(after.GetPoints(), full.GetPoints());
}

TEST_F(WaveStrip, AnEdgeNearTheOtherIsDecidedByTheFirstMove)
{
    // A stretch of 0.05 s is 5 pixels wide: both edges are under the press.
    m_data.SetStartTimeStopTime(0, 1.0f, 1.05f);
    UT_Rect sel;
    UT_Rect loop;
    Wave()->CalcSelRect(sel, loop, m_data.GetPixelPerSecond());
    int const y = (sel.top + sel.bottom) / 2 + 20;
    for (int dx : {-20, 20})
    {
        m_data.SetStartTimeStopTime(0, 1.0f, 1.05f);
        QTest::mousePress(&m_host, Qt::LeftButton, {}, At(sel.left + 2, y));
        auto* drag = dynamic_cast<SE_SoundBufferDragStartStopTime*>(Wave()->GetDrag());
        ASSERT_NE(drag, nullptr) << dx;
        EXPECT_EQ(drag->GetType(), SE_SoundBufferDragStartStopTime::eStartOrStop);
        PulseAt(At(sel.left + 2, y));
        EXPECT_EQ(drag->GetType(), SE_SoundBufferDragStartStopTime::eStartOrStop);
        PulseAt(At(sel.left + 2 + dx, y));
        EXPECT_EQ(drag->GetType(),
                  dx < 0 ? SE_SoundBufferDragStartStopTime::eStart : SE_SoundBufferDragStartStopTime::eStop);
        QTest::mouseRelease(&m_host, Qt::LeftButton, {}, At(sel.left + 2 + dx, y));
        if (dx < 0)
        {
            EXPECT_NEAR(m_data.GetStartTime(0), 0.8f, 0.011f);
            EXPECT_FLOAT_EQ(m_data.GetStopTime(0), 1.05f);
        }
        else
        {
            EXPECT_FLOAT_EQ(m_data.GetStartTime(0), 1.0f);
            EXPECT_NEAR(m_data.GetStopTime(0), 1.25f, 0.011f);
        }
    }
}

TEST_F(WaveStrip, TheWholeStretchMovesWithinTheSound)
{
    m_data.SetStartTimeStopTime(0, 0.5f, 1.0f);
    UT_Rect sel;
    UT_Rect loop;
    Wave()->CalcSelRect(sel, loop, m_data.GetPixelPerSecond());
    QPoint const inside = At(sel.left + 25, sel.bottom - 4);
    QTest::mousePress(&m_host, Qt::LeftButton, {}, inside);
    PulseAt(inside + QPoint(400, 0));
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, inside + QPoint(400, 0));
    EXPECT_FLOAT_EQ(m_data.GetStartTime(0), 1.5f);
    EXPECT_FLOAT_EQ(m_data.GetStopTime(0), 2.0f);
}

TEST_F(WaveStrip, ScrubbingOffMakesNoSound)
{
    m_view->SetPlaybackPointer(0.5f, SE_SingleWaveView::eShowAtRight);
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_TRUE(m_view->IsScrubbing());
    EXPECT_TRUE(m_host.IsPulsing());
    EXPECT_FALSE(m_view->HasScrubPlayer());
    PulseAt(QPoint(80, 10));
    EXPECT_NEAR(m_view->GetPointerTime(), 0.8f, 0.011f);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_FALSE(m_host.IsPulsing());
}

} // namespace SE_SoundLevelViewTest
