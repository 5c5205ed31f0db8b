// Frame and drawing navigation of the current cell: big steps, the frame bounds of this product, drawing
// steps over an exposure with an empty cell, and the stroke guard.
#include "AS_CellIteratorObservable.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "GUT_CmdUI.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"
#include "ZVS_NavigationCommands.h"

#include <gtest/gtest.h>

namespace
{
class RecordingHost : public ZVS_NavigationCommands::Host, public AS_CellIteratorObserverInterface
{
public:
    bool HasDocument() const override { return true; }
    bool IsToolBusy() const override { return m_busy; }
    void UpdateTimelineTitle() override { ++m_titles; }
    AS_CellIteratorObserverInterface* Self() override { return this; }
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
    {
        m_kinds.push_back(data.m_state);
    }
    bool m_busy = false;
    int m_titles = 0;
    std::vector<int> m_kinds;
};

class OtherObserver : public AS_CellIteratorObserverInterface
{
public:
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
    {
        m_kinds.push_back(data.m_state);
    }
    std::vector<int> m_kinds;
};

// One vector level exposing, from frame 0: A, A, empty, A, B, then B up to frame 10.
class Navigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        m_scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
        m_level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("L"), m_scene.GetNextLevelId()));
        m_scene.AddLevel(m_level, false);
        DopeSheetDrawingId const a = m_level->CreateDrawing();
        DopeSheetDrawingId const b = m_level->CreateDrawing();
        m_level->SetCellDrawingId(a, 0, 2);
        m_level->SetCellDrawingId(a, 3);
        m_level->SetCellDrawingId(b, 4, 7);
        m_current.Initialize(&m_scene, m_scene.GetSPCompositionOrder());
        m_current.AddObserver(&m_host);
        m_current.AddObserver(&m_other);
        MoveTo(0);
    }
    void MoveTo(int frame)
    {
        m_current.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
        m_current.SetSelectionToCurrentPos();
    }
    bool Enabled(void (ZVS_NavigationCommands::*handler)(GUT_CmdUI*) const)
    {
        GUT_CmdUI cmdUI;
        (m_commands.*handler)(&cmdUI);
        return cmdUI.m_enabled;
    }

    CDopeSheetObj m_scene;
    AS_VectorGraphicLevelObj* m_level = nullptr;
    AS_CellIteratorObservable m_current;
    RecordingHost m_host;
    OtherObserver m_other;
    ZVS_NavigationCommands m_commands{m_host, m_current};
};
} // namespace

TEST_F(Navigation, BigStepsStopAtTheEnds)
{
    ASSERT_EQ(m_current.GetMaxVisibleRange(), 10);
    struct Case
    {
        int from;
        bool next;
        int to;
    };
    Case const cases[] = {{1, false, 0}, {0, false, 0},  {5, false, 2},
                          {9, true, 10}, {10, true, 10}, {2, true, 5}};
    for (Case const& c : cases)
    {
        MoveTo(c.from);
        if (c.next)
            m_commands.NextFrameBigStep();
        else
            m_commands.PreviousFrameBigStep();
        EXPECT_EQ(m_current.GetCurrentFrame(), c.to) << c.from << (c.next ? " next" : " previous");
    }
    MoveTo(10);
    EXPECT_FALSE(Enabled(&ZVS_NavigationCommands::UpdateLastFrame));
    MoveTo(0);
    EXPECT_FALSE(Enabled(&ZVS_NavigationCommands::UpdateFirstFrame));
    m_commands.LastFrame();
    EXPECT_EQ(m_current.GetCurrentFrame(), 10);
    m_commands.FirstFrame();
    EXPECT_EQ(m_current.GetCurrentFrame(), 0);
}

TEST_F(Navigation, NextFrameGoesPastTheLastExposureUpToTheFrameLimit)
{
    MoveTo(10);
    m_commands.GlobalNextFrame();
    EXPECT_EQ(m_current.GetCurrentFrame(), 11);
    EXPECT_TRUE(Enabled(&ZVS_NavigationCommands::UpdateGlobalNextFrame));
    m_current.SetCurrentFrame(99998);
    EXPECT_TRUE(Enabled(&ZVS_NavigationCommands::UpdateGlobalNextFrame));
    m_current.SetCurrentFrame(99999);
    EXPECT_FALSE(Enabled(&ZVS_NavigationCommands::UpdateGlobalNextFrame));
    EXPECT_TRUE(Enabled(&ZVS_NavigationCommands::UpdateGlobalPrevFrame));
}

TEST_F(Navigation, DrawingStepsSkipTheEmptyCell)
{
    m_commands.GlobalNextDrawing();
    EXPECT_EQ(m_current.GetCurrentFrame(), 4); // from the first A to B
    m_commands.GlobalPrevDrawing();
    EXPECT_EQ(m_current.GetCurrentFrame(), 3); // the empty cell ends the earlier run of A
}

TEST_F(Navigation, NotificationsAndTheStrokeGuard)
{
    MoveTo(3);
    m_commands.GlobalNextFrame();
    // The application sent it: only the other observer hears, and a one-cell selection moves along (kind 2).
    EXPECT_TRUE(m_host.m_kinds.empty());
    EXPECT_EQ(m_other.m_kinds, std::vector<int>{AS_CellIteratorObserverData::eSelectionChanged});
    EXPECT_EQ(m_host.m_titles, 1);
    EXPECT_TRUE(m_current.IsOneCellSelection());

    m_commands.NextFrameBigStep(); // everybody hears the big steps
    EXPECT_EQ(m_host.m_kinds.size(), 1u);

    m_host.m_busy = true;
    int const frame = m_current.GetCurrentFrame();
    m_commands.GlobalNextFrame();
    m_commands.GlobalPrevFrame();
    m_commands.GlobalNextDrawing();
    EXPECT_EQ(m_current.GetCurrentFrame(), frame);
}
