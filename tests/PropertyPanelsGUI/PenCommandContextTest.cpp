// The pen commands bring back the scene they were made in before they run again: a pen edited in one scene is
// undone there even when another scene is current by then.

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPenStyle.h"
#include "CPenStyleList.h"
#include "DT_DrawingToolManager.h"
#include "PenStyleCommand.h"
#include "UT_Progress.h"
#include "UT_UndoRedoManager.h"
#include "ZVSAppCommandInterface.h"

#include <gtest/gtest.h>

#include <memory>

namespace pen_command_context_test
{

namespace
{
class App : public ZVSAppCommandInterface
{
public:
    CCanvasViewInterface* CanvasWndWithFocus() override { return nullptr; }
    bool XSheetInFocus() override { return false; }
    bool DrawingViewInFocus() override { return false; }
    void EnableTabletContext(bool) override {}
    void RefreshAllEditors(CCanvasViewInterface*) override {}
    DT_ToolManager* GetCurrentToolManager() override { return tools; }
    DT_DrawingToolManager* GetDrawingToolManager() override { return tools; }
    std::unique_ptr<UT_Progress> GetSoftenEdgesPars(int&, int&, bool&) override { return nullptr; }
    bool InPlayback() override { return false; }
    bool LibraryIsVisible() override { return false; }
    void DynamicToolProperties(bool, int) override {}
    DT_DrawingToolManager* tools = nullptr;
};

CDopeSheetObj* AddScene(CAnimationSetObj& project, char const* name)
{
    auto* const scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    scene->Initialize(id, UT_String(name), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    project.GetMainPaletteList()->AddNewScene(id);
    return scene;
}
} // namespace

TEST(PenCommandContext, UndoMakesTheCommandsSceneCurrentAgain)
{
    CAnimationSetObj project;
    CDopeSheetObj* const first = AddScene(project, "First");
    CDopeSheetObj* const second = AddScene(project, "Second");
    project.SetCurrentDopeSheet(first, CAnimationSetObj::eScene);
    DT_DrawingToolManager tools(&project);
    App app;
    app.tools = &tools;
    ZVSAppCommandInterface::_instance = &app;

    CPenStyleList list;
    CPenStyle pen;
    pen.SetMaxThickness(9);
    EditPenListCommand add(pen, &list, nullptr, EditPenListCommand::eAdd, -1, first->GetDopeSheetId());
    ASSERT_TRUE(project.GetUndoRedoManager()->ExecuteCommand(&add, UT_String("Add Pen")));
    CPenStyle edited = pen;
    edited.SetMaxThickness(20);
    PenStyleCommand edit(edited, &list, PenStyleCommand::eEdit, 0, first->GetDopeSheetId(),
                         OB_PenStyleUpdateData::eSingleChange);
    ASSERT_TRUE(project.GetUndoRedoManager()->ExecuteCommand(&edit, UT_String("Edit Pen")));

    for (bool undo : {true, true, false})
    {
        project.SetCurrentDopeSheet(second, CAnimationSetObj::eScene);
        ASSERT_TRUE(undo ? project.GetUndoRedoManager()->Undo() : project.GetUndoRedoManager()->Redo());
        EXPECT_EQ(project.GetCurrentDopeSheet(), first) << (undo ? "undo" : "redo");
    }
    ZVSAppCommandInterface::_instance = nullptr;
}

} // namespace pen_command_context_test
