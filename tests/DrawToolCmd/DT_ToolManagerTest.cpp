// The twin tool managers: exactly one of them is current, whichever is made current or goes away; the base
// edit commands are disabled.

#include "DT_ToolManager.h"
#include "DT_DrawingToolManager.h"
#include "GUT_CmdUI.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A scene-planning style manager with no tools of its own.
class PlainToolManager : public DT_ToolManager
{
public:
    explicit PlainToolManager(char const* name) : DT_ToolManager(name) {}
    void OnKeyUp(PL_Keyboard::Key) override {}
    void OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override {}
    bool HandleToolMessage(DrawingViewToolMessage, PL_Keyboard::Flags, UT_Point const*, float*, int,
                           PL_Window const&) override
    {
        return false;
    }
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
};
} // namespace

TEST(DT_ToolManagerTest, TwinsKeepExactlyOneCurrent)
{
    DT_DrawingToolManager drawing(nullptr);
    PlainToolManager scene("ScenePlanningToolManager");
    EXPECT_EQ(drawing.objectName(), QStringLiteral("DrawingToolManager"));
    // Without a current level the drawing manager has no tool and hands over; a manager starts current.
    EXPECT_FALSE(drawing.IsCurrentToolManager());
    EXPECT_TRUE(scene.IsCurrentToolManager());
    drawing.SetCurrentToolManager(true);
    // Both current; naming the twins changes no flag.
    drawing.SetTwinToolManager(&scene);
    scene.SetTwinToolManager(&drawing);
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    EXPECT_TRUE(scene.IsCurrentToolManager());

    struct Step
    {
        DT_ToolManager* manager;
        bool current;
        bool drawingCurrent;
    };
    Step const steps[] = {{&scene, true, false},
                          {&drawing, true, true},
                          {&drawing, false, false},
                          {&scene, false, true},
                          {&drawing, true, true}};
    for (Step const& step : steps)
    {
        step.manager->SetCurrentToolManager(step.current);
        EXPECT_EQ(drawing.IsCurrentToolManager(), step.drawingCurrent);
        EXPECT_NE(scene.IsCurrentToolManager(), drawing.IsCurrentToolManager());
    }
}

TEST(DT_ToolManagerTest, TheTwinLeftBehindBecomesCurrent)
{
    PlainToolManager scene("ScenePlanningToolManager");
    {
        auto drawing = std::make_unique<DT_DrawingToolManager>(nullptr);
        drawing->SetTwinToolManager(&scene);
        scene.SetTwinToolManager(drawing.get());
        drawing->SetCurrentToolManager(true);
        ASSERT_FALSE(scene.IsCurrentToolManager());
    }
    EXPECT_TRUE(scene.IsCurrentToolManager());
    EXPECT_EQ(scene.GetTwinToolManager(), nullptr);
    // Alone, it stays as it is told.
    scene.SetCurrentToolManager(false);
    EXPECT_FALSE(scene.IsCurrentToolManager());
}

TEST(DT_ToolManagerTest, BaseEditCommandsAreDisabled)
{
    PlainToolManager manager("Tools");
    using Update = void (DT_ToolManager::*)(GUT_CmdUI*);
    Update const updates[] = {&DT_ToolManager::updateCut,     &DT_ToolManager::updateCopy,
                              &DT_ToolManager::updatePaste,   &DT_ToolManager::OnUpdateEditPasteSpecial,
                              &DT_ToolManager::OnUpdateClear, &DT_ToolManager::updateSelectAll,
                              &DT_ToolManager::updateDeselect};
    for (Update update : updates)
    {
        GUT_CmdUI ui;
        ui.SetEnabled(true);
        (manager.*update)(&ui);
        EXPECT_FALSE(ui.m_enabled);
    }
}

TEST(DT_ToolManagerTest, SelectingAToolIsSignalled)
{
    DT_DrawingToolManager drawing(nullptr);
    EXPECT_EQ(drawing.GetDrawingToolID(), 7);
    int signalled = 0;
    QObject::connect(&drawing, &DT_ToolManager::ToolSelected, [&signalled] { ++signalled; });
    drawing.SelectTool(24);
    EXPECT_EQ(drawing.GetDrawingToolID(), 24);
    EXPECT_EQ(signalled, 1);
}
