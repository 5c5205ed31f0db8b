// The drawing tools' commands as the program runs them, through the command registry by their actions' ids:
// a tool's command selects it and is checked while it is current, every command is disabled without an open
// document, and the Drawing menu's commands on a selection record the undo step their entry names.

#include "DT_Commands.h"
#include "DT_ToolTable.h"
#include "DrawToolFixture.h"
#include "GUT_CommandRegistry.h"
#include "UT_UndoRedoManager.h"

#include <stdexcept>
#include <string>

namespace dt_command_registry_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

class CommandRegistryTest : public DrawToolTest
{
protected:
    static GUT_Command const& Command(char const* action)
    {
        GUT_Command const* const command = GUT_CommandRegistry::Find(action);
        if (!command)
            throw std::runtime_error(std::string(action) + " is not registered");
        return *command;
    }
    static GUT_CmdUI State(char const* action) { return GUT_CommandRegistry::Validate(Command(action)); }
    static void Run(char const* action) { Command(action).run(); }
};

TEST_F(CommandRegistryTest, AToolsCommandSelectsItAndIsCheckedWhileItIsCurrent)
{
    for (DT_ToolRow const& row : DT_ToolTable())
    {
        if (!row.action || !row.ownCommand || !tools->GetTool(Manager::eVectorKind, row.id))
            continue;
        Run(row.action);
        EXPECT_EQ(tools->GetDrawingToolID(), row.id) << row.action;
        GUT_CmdUI const state = State(row.action);
        EXPECT_TRUE(state.m_enabled) << row.action;
        EXPECT_TRUE(state.m_check && state.m_menuCheck) << row.action;
    }
    Run("brushTool");
    EXPECT_FALSE(State("lineTool").m_check);
    // The brush cycle key walks on from the brush to the pencil.
    Run("cycleBrush");
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::ePencilTool);
}

TEST_F(CommandRegistryTest, WithoutAnOpenDocumentEveryCommandIsDisabledAndDoesNothing)
{
    tools->SelectTool(Manager::eBrushTool);
    app.manager = nullptr;
    for (GUT_Command const& command : GUT_CommandRegistry::All())
    {
        EXPECT_FALSE(GUT_CommandRegistry::Validate(command).m_enabled) << command.action;
        command.run();
    }
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eBrushTool);
    app.manager = tools.get();
    EXPECT_TRUE(State("lineTool").m_enabled);
}

TEST_F(CommandRegistryTest, ASelectionCommandRecordsTheUndoStepItsEntryNames)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    Run("lineTool");
    for (int y : {100, 150})
        Drag({100, y}, {300, y});
    ASSERT_EQ(StrokeCount(*drawing), 2);
    Run("selectTool");
    // Without a selection the commands are disabled.
    EXPECT_FALSE(State("drawingFlipHorizontal").m_enabled);
    tools->selectAll();
    char const* const actions[] = {"drawingFlipHorizontal", "drawingFlipVertical", "drawingRotate90CCW",
                                   "drawingRotate180",      "drawingRotate90CW",   "drawingGroup"};
    for (char const* action : actions)
    {
        ASSERT_TRUE(State(action).m_enabled) << action;
        GUT_Command const& command = Command(action);
        ASSERT_FALSE(command.undoLabel.empty()) << action;
        std::size_t const steps = Undo().GetUndoCount();
        command.run();
        EXPECT_EQ(Undo().GetUndoCount(), steps + 1) << action;
        EXPECT_EQ(Undo().GetUndoLabel().ToQString().toStdString(), command.undoLabel) << action;
    }
    // The option commands record nothing.
    std::size_t const steps = Undo().GetUndoCount();
    Run("drawingSnapContour");
    Run("drawingSnapContour");
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_TRUE(Command("drawingSnapContour").undoLabel.empty());
}

} // namespace dt_command_registry_test
