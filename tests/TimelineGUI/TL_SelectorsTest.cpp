// Rulers, the range bar, the drag selectors, the zoom slider, the timeline ruler and bar, and the scroll and
// portion controls.

#include "TL_Selectors.h"
#include "TL_IndexMapper.h"
#include "TL_ScrollControls.h"
#include "TL_TimelineRuler.h"
#include "TimelineTestSupport.h"

#include <gtest/gtest.h>

using timeline_test::TestWindow;

namespace
{

struct Codes : TL_Listener
{
    void OnNotified(TL_Notifier*, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class Content : public TL_GenericVisualControl
{
public:
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags) override
    {
        presses.push_back({x, y});
        return this;
    }
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags, TL_VisualControl*) override
    {
        ticks.push_back({x, y});
    }
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags) override { rights.push_back({x, y}); }
    std::vector<std::pair<int, int>> presses;
    std::vector<std::pair<int, int>> ticks;
    std::vector<std::pair<int, int>> rights;
};

} // namespace

TEST(TL_RangeBar, HandleZonesAndDrags)
{
    TL_RangeBar bar;
    int from = 0;
    int to = 0;
    bar.GetStartZone(from, to);
    EXPECT_EQ(from, -4);
    EXPECT_EQ(to, 4) << "-4 ... 3";
    bar.GetEndZone(from, to);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 12) << "4 ... 11";
    bar.SetCellWidth(5);
    bar.GetStartZone(from, to);
    EXPECT_EQ(to - from, 4) << "half width 2";

    bar.SetCellWidth(8);
    bar.SetSize(400, 23);
    EXPECT_FALSE(bar.TestIfOverSelector(0, 5)) << "locked";
    EXPECT_EQ(bar.OnLeftButtonDown(0, 5, {}), nullptr);
    bar.SetLocked(false);
    bar.SetMaxCellIndex(10);
    bar.SetMinCellIndex(4);
    EXPECT_TRUE(bar.TestIfOverSelector(88, 5));
    Codes codes;
    bar.AddListener(codes);
    ASSERT_EQ(bar.OnLeftButtonDown(88, 5, {}), &bar);
    bar.OnMouseMove(8, 5, {}, &bar);
    EXPECT_EQ(bar.GetMaxCellIndex(), 4) << "stops on the start cell";
    bar.OnLeftButtonUp(168, 5, {}, &bar);
    EXPECT_EQ(bar.GetMaxCellIndex(), 21);
    ASSERT_EQ(bar.OnLeftButtonDown(32, 5, {}), &bar);
    bar.OnMouseMove(390, 5, {}, &bar);
    EXPECT_EQ(bar.GetMinCellIndex(), 21) << "stops on the end cell";
    EXPECT_EQ(codes.codes, (std::vector<int>{0, 0, 0}));
}

TEST(TL_DragSelector, CellsAndNotifications)
{
    TL_DragSelector selector;
    selector.SetSize(800, 23);
    selector.SetMaxCellIndex(99);
    selector.SetMinCellIndex(2);
    Codes codes;
    selector.AddListener(codes);
    EXPECT_TRUE(selector.SetNewVisualPos(-50));
    EXPECT_EQ(selector.GetCursorPosition(), 2);
    EXPECT_FALSE(selector.SetNewVisualPos(20)) << "same cell";
    EXPECT_EQ(codes.codes, (std::vector<int>{2}));
    EXPECT_TRUE(selector.TestIfOverSelector(16, 0));
    EXPECT_FALSE(selector.TestIfOverSelector(24, 0));

    TL_CurrentFrameSelector current;
    current.SetSize(800, 23);
    current.SetMaxCellIndex(99);
    Codes frames;
    current.AddListener(frames);
    EXPECT_EQ(current.OnLeftButtonDown(3, 3, {}), &current);
    EXPECT_EQ(frames.codes, (std::vector<int>{9898, 2})) << "the cursor did not move";
    frames.codes.clear();
    current.OnLeftButtonDown(81, 3, {});
    EXPECT_EQ(frames.codes, (std::vector<int>{2, 9898, 2}));
    frames.codes.clear();
    current.OnLeftButtonUp(90, 3, {}, &current);
    EXPECT_EQ(frames.codes, (std::vector<int>{2, 9899}));
}

TEST(TL_ScaleFactorSelector, InterpolatesBetweenSteps)
{
    TL_ScaleFactorSelector selector;
    EXPECT_EQ(selector.GetWidth(), 61);
    selector.SetStepValue(0, 0);
    selector.SetStepValue(1, 100);
    selector.SetNewVisualPos(24);
    EXPECT_EQ(selector.GetCurrentValue(), 50);
    EXPECT_EQ(TL_ScaleFactorSelector::MapPosition(3), 0);
    EXPECT_EQ(TL_ScaleFactorSelector::MapPosition(200), 48);
    selector.SetCurrentValue(2);
    selector.DecrementPosition();
    EXPECT_EQ(selector.GetCurrentValue(), 0);
    Codes codes;
    selector.AddListener(codes);
    selector.DecrementPosition();
    EXPECT_TRUE(codes.codes.empty()) << "no change, no notification";
    selector.OnMouseWheel(0, 0, 120, 2, PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kCommand));
    EXPECT_EQ(selector.GetCurrentValue(), 4);
    selector.OnMouseWheel(0, 0, 120, 2, {});
    EXPECT_EQ(selector.GetCurrentValue(), 4) << "only with command";

    TL_ScaleFactorSelector single;
    single.SetStepValue(0, 7);
    EXPECT_EQ(single.GetSteppedCurrentValue(), 0) << "continuous mode";
    single.SetContinuousMode(false);
    single.SetNumberOfSteps(1);
    EXPECT_EQ(single.GetSteppedCurrentValue(), 7);
}

TEST(TL_TimelineRuler, FramesCellsAndRouting)
{
    TL_TimelineRuler ruler;
    TL_TimelineMapper mapper;
    ruler.SetMapper(&mapper);
    EXPECT_EQ(ruler.GetMinimalWidth(), 1);
    ruler.SetCellWidth(8);
    EXPECT_EQ(ruler.GetSelector().GetMaxCellIndex(), 99);
    ruler.SetCurrentFrame(4, false);
    ruler.SetStartFrameRange(2);
    ruler.SetEndFrameRange(10);
    EXPECT_EQ(ruler.GetMinimalWidth(), 81);
    Codes codes;
    ruler.AddListener(codes);
    // Locked: every press goes to the current-frame selector.
    TL_VisualControl* held = ruler.OnLeftButtonDown(88, 5, {});
    EXPECT_EQ(held, &ruler.GetSelector());
    EXPECT_EQ(ruler.GetCurrentFrame(), 11);
    ruler.OnLeftButtonUp(96, 5, {}, held);
    EXPECT_EQ(codes.codes, (std::vector<int>{2, 9898, 2, 2, 9899}));
    EXPECT_EQ(ruler.GetCurrentFrame(), 12);

    codes.codes.clear();
    ruler.SetPlaybackRangeFree(true);
    held = ruler.OnLeftButtonDown(88, 5, {});
    EXPECT_EQ(held, &ruler.GetRangeBar());
    ruler.OnMouseMove(164, 5, {}, held);
    ruler.OnLeftButtonUp(164, 5, {}, held);
    EXPECT_EQ(ruler.GetEndFrameRange(), 20);
    EXPECT_EQ(codes.codes, (std::vector<int>{0}));
}

TEST(TL_TimelineBar, ZoomsTheCellWidthFrom5To30)
{
    TL_TimelineBar bar;
    EXPECT_EQ(bar.GetWidth(), 82);
    EXPECT_EQ(bar.GetHeight(), 16);
    EXPECT_EQ(bar.GetSelector().GetPositionY(), 1);
    EXPECT_EQ(bar.GetCellWidth(), 5);
    bar.SetCellWidth(30);
    EXPECT_EQ(bar.GetCellWidth(), 30);
    Codes codes;
    bar.AddListener(codes);
    bar.OnZoomIn();
    EXPECT_TRUE(codes.codes.empty()) << "already at 100";
    bar.OnZoomOut();
    EXPECT_EQ(bar.GetCellWidth(), 29);
    EXPECT_EQ(codes.codes, (std::vector<int>{0}));
    EXPECT_EQ(bar.GetFramesPerCell(), 1);
}

TEST(TL_PortionVisualControl, AutomaticScrollStepsAndStops)
{
    TestWindow window(200, 100);
    Content content;
    content.SetSize(160, 400);
    TL_PortionVisualControl portion;
    portion.SetReference(&content);
    portion.SetBasicWindow(&window);
    portion.SetSize(100, 100);
    Codes codes;
    portion.AddListener(codes);
    // A drag held near the bottom scrolls 30 pixels a tick and stops at the content's end.
    std::vector<int> offsets;
    for (int i = 0; i < 12; ++i)
    {
        portion.OnMouseTimer(50, 95, {}, &content);
        offsets.push_back(portion.GetYPortionPosition());
    }
    EXPECT_EQ(offsets, (std::vector<int>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 300, 300}));
    EXPECT_EQ(codes.codes.size(), 10u);
    EXPECT_EQ(content.ticks.back(), (std::pair<int, int>{50, 395}));
    // At the left edge with offset 0: no scroll, but the tick is forwarded.
    codes.codes.clear();
    portion.OnMouseTimer(5, 50, {}, &content);
    EXPECT_TRUE(codes.codes.empty());
    EXPECT_EQ(content.ticks.size(), 13u);
    // In the inner zone: the timer stops and nothing is forwarded.
    portion.OnMouseTimer(50, 50, {}, &content);
    EXPECT_EQ(content.ticks.size(), 13u);
    // Presses are translated by the offsets.
    portion.OnLeftButtonDown(10, 10, {});
    EXPECT_EQ(content.presses.back(), (std::pair<int, int>{10, 310}));
    EXPECT_EQ(portion.OnLeftButtonDown(150, 10, {}), nullptr);
}

TEST(TL_ScrollVisualControl, BarsAndPortionStayInStep)
{
    TestWindow window(300, 200);
    Content content;
    content.SetSize(1000, 600);
    Content corner;
    corner.SetSize(80, 16);
    TL_ScrollVisualControl scroll;
    scroll.SetReference(&content);
    scroll.SetBasicWindow(&window);
    scroll.SetLeftBottomControl(&corner);
    scroll.SetSize(300, 200);
    scroll.UpdateFromContentSize();
    int const h = scroll.GetHorizontalBar().GetOrientedWidth();
    int const v = scroll.GetVerticalBar().GetOrientedWidth();
    EXPECT_GT(h, 0);
    EXPECT_EQ(scroll.GetPortion().GetWidth(), 300 - v);
    EXPECT_EQ(corner.GetPositionY(), 200 - h);
    Codes codes;
    scroll.AddListener(codes);
    scroll.SetXScrollPosition(5000);
    EXPECT_EQ(scroll.GetXScrollPosition(), 1000 - (300 - v)) << "clamped by the bar";
    EXPECT_EQ(scroll.GetPortion().GetXPortionPosition(), scroll.GetXScrollPosition());
    EXPECT_TRUE(codes.codes.empty());
    // A press in the bottom strip outside the corner control is taken by nobody.
    EXPECT_EQ(scroll.OnLeftButtonDown(200, 200 - h + 2, {}), nullptr);
    // A right press reaches the content and the corner control.
    scroll.OnRightButtonDown(10, 10, {});
    EXPECT_EQ(content.rights.size(), 1u);
    EXPECT_EQ(corner.rights.size(), 1u);
}
