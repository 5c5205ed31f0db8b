// A user's check on a real display: the test's own X server, real pointer input through XTEST. A window holds
// the timeline ruler, the tracks of three rows and the zoom bar; the user drags the playback range's end
// handle from cell 10 to cell 20 and clicks cell 12 of the ruler.

#include "TimelineStrip.h"
#include "TimelineTestSupport.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

char const* const kOnDisplay = "ZVS_TIMELINE_TEST_ON_DISPLAY";

// Runs the event loop until the condition holds or twenty seconds have passed, for a loaded machine.
template <class Condition> void WaitFor(Condition condition)
{
    for (int waited = 0; !condition() && waited < 20000; waited += 20)
        QTest::qWait(20);
    QTest::qWait(50);
}

// Where the pointer last moved over the widget it watches, in the widget's own pixels.
class LastMove : public QObject
{
public:
    QPoint m_position{-1, -1};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_position = static_cast<QMouseEvent*>(event)->position().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST(TimelineOnTheDisplay, RangeDragAndRulerClick)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    timeline_test::TestWindow window(390, 100);
    timeline_test::TimelineStrip strip;
    strip.SetBasicWindow(&window);
    window.m_root = &strip;
    window.m_parent->move(40, 40);
    window.m_parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.m_parent.get()));
    QTest::qWait(100);
    QWidget* widget = window.Widget();
    int const rulerX = timeline_test::TimelineStrip::kHeaderWidth;
    // The end handle sits on the right edge of the range's last cell, 10.
    QPoint const handle = widget->mapToGlobal(QPoint(rulerX + 8 * 11, 12));
    QPoint const cell20 = widget->mapToGlobal(QPoint(rulerX + 8 * 20 + 4, 12));
    QPoint const cell12 = widget->mapToGlobal(QPoint(rulerX + 8 * 12 + 4, 12));
    input.MoveTo(handle);
    input.Sync();
    QTest::qWait(50);
    input.Drag(handle, cell20, 10);
    input.Sync();
    WaitFor([&] { return strip.m_ruler.GetEndFrameRange() == 20 && window.GetCaptureControl() == nullptr; });
    EXPECT_EQ(strip.m_ruler.GetEndFrameRange(), 20);
    std::vector<int> const dragCodes = strip.m_codes;
    EXPECT_FALSE(dragCodes.empty());
    for (int code : dragCodes)
        EXPECT_EQ(code, 0) << "a range drag moves no current frame";
    strip.m_codes.clear();
    input.Click(cell12);
    input.Sync();
    WaitFor([&] { return !strip.m_codes.empty() && strip.m_codes.back() == 9899; });
    EXPECT_EQ(strip.m_codes, (std::vector<int>{2, 9898, 2, 9899}));
    EXPECT_EQ(strip.m_ruler.GetCurrentFrame(), 12);
    EXPECT_EQ(strip.m_ruler.GetEndFrameRange(), 20);
    // The pointer leaves the strip so that no hover shows in the picture. The picture waits until the window
    // has seen the move, which a loaded machine may deliver late.
    LastMove lastMove;
    widget->installEventFilter(&lastMove);
    input.MoveTo(widget->mapToGlobal(QPoint(5, 95)));
    input.Sync();
    WaitFor([&] { return lastMove.m_position == QPoint(5, 95); });
    widget->removeEventFilter(&lastMove);
    QTest::qWait(100);
    QImage const shot = widget->grab().toImage();
    EXPECT_LT(timeline_test::CompareWithReference(shot, "timeline_after_input.png"), 0.01);
}

TEST(TimelineOnXvfb, RangeDragAndRulerClickOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "TimelineOnTheDisplay.*", 120000);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
