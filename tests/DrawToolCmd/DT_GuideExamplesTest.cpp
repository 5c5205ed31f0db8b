// The worked examples of the guide's recipes (docs/architecture.md, "A new drawing tool" and "A new menu
// command"), written from their text alone: a stamp tool that puts a small square where it is released, and a
// command that clears the current drawing as one undo step. Both exist only in this test program; they are
// registered as the recipes say, the manager is made, and they are used as the program would.

#include "CDrawTool.h"
#include "CGraphicOps.h"
#include "DT_Commands.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DT_ToolTable.h"
#include "DrawToolFixture.h"
#include "GR_BezierPath2d.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_CommandRegistry.h"
#include "UT_UndoRedoManager.h"

#include <QObject>

#include <vector>

namespace dt_guide_examples_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

// --- the tool: DT_StampTool.h and .cpp of the recipe ---

class DT_StampTool : public CDrawTool
{
public:
    explicit DT_StampTool(DT_ToolContext& context) : CDrawTool(context) {}

    void OnLButtonDown(PL_Keyboard::Flags, UT_Point const&, float) override {}
    void OnMouseMove(PL_Keyboard::Flags, UT_Point const*, float const*, unsigned) override {}
    void OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point) override
    {
        CGraphicOps const* const ops = GetCurrentGrOps();
        if (!ops)
            return;
        GR_Point2d centre;
        ops->DeviceToModel(point, centre);
        auto* const stroke = new GR_StrokeData();
        GR_BezierPath2d& path = stroke->GetPath();
        for (auto const& [dx, dy] : {std::pair{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}})
            path.Append(GR_Point2d(centre.x + dx, centre.y + dy), true);
        stroke->SetLineStyle(m_context->GetPenStyle().GetLineStyle());
        std::vector<GR_StrokeData*> records{stroke}; // made with new
        AddStrokesAsLayer(records, GR_Layer::eBrushLayer, UT_String(QObject::tr("Stamp Tool")));
    }
    void ResetTool() override {}
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override
    {
        return RM_CursorManagerInterface::eCross;
    }
};

// The example's number: far past the program's tools, which are numbered from 1 up, so that a tool a newcomer
// adds with the recipe's next number is never the example's (whose row the tear-down takes out).
constexpr int kStampToolId = 900;

void DT_RegisterStampTool()
{
    DT_AddTool({.id = kStampToolId,
                .action = "stampTool",
                .slot = "OnStampTool()",
                .icon = "icons/stamp_tool.png",
                .cursor = RM_CursorManagerInterface::eCross,
                .factory = &DT_MakeTool<DT_StampTool>,
                .group = eBrushToolGroup,
                .placeInGroup = 6});
}

// --- the command: DT_ClearDrawingCommand.cpp of the recipe ---

namespace
{
void RunClearDrawing(DT_DrawingToolManager& manager)
{
    DT_VectorToolContext* const context = manager.GetVectorToolContext();
    if (!context || manager.IsLocked())
        return;
    context->BeginUndo(UT_String(QObject::tr("Clear Drawing")));
    GR_DrawingAccess* const access = context->GetCurrentDrawingAccess();
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    access->Clear();
    access->EndOperations(true);
    context->EndUndo();
    if (CCanvas* const canvas = context->GetCanvas())
        canvas->Invalidate();
}

void UpdateClearDrawing(DT_DrawingToolManager& manager, GUT_CmdUI& ui)
{
    ui.SetEnabled(manager.GetVectorToolContext() && manager.GetDrawingObj() && !manager.IsLocked());
}
} // namespace

void DT_RegisterClearDrawingCommand()
{
    GUT_CommandRegistry::Add(DT_ManagerCommand("drawingClear", "OnClearDrawing()", &RunClearDrawing,
                                               &UpdateClearDrawing, "Clear Drawing"));
}

// --- the program's start-up, then a user ---

class GuideExamplesTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        // The program's own tools and commands first, to see that none has the examples' number or action.
        DT_RegisterToolsAndCommands();
        ASSERT_EQ(DT_FindToolRow(kStampToolId), nullptr) << "a tool of the program has the example's number";
        ASSERT_EQ(DT_ToolForAction("stampTool"), 0) << "a tool of the program has the example's action";
        ASSERT_EQ(GUT_CommandRegistry::Find("drawingClear"), nullptr)
            << "the program has the example command";
        m_examples = true;
        // As the program's start-up would with the examples listed in DT_RegisterToolsAndCommands: the
        // tools, then the commands, before the manager is made.
        DT_RegisterStampTool();
        DT_RegisterToolsAndCommands();
        DT_RegisterClearDrawingCommand();
        DrawToolTest::SetUp();
    }
    void TearDown() override
    {
        DrawToolTest::TearDown();
        // The examples are not the program's: the other tests see the program's registries. Only what the
        // examples added goes.
        if (!m_examples)
            return;
        DT_RemoveTool(kStampToolId);
        GUT_CommandRegistry::Remove("stampTool");
        GUT_CommandRegistry::Remove("drawingClear");
    }
    bool m_examples = false;
    static GUT_Command const& Command(char const* action) { return *GUT_CommandRegistry::Find(action); }
};

TEST_F(GuideExamplesTest, TheStampToolIsSelectedByItsActionCyclesWithTheShapesAndStampsOneUndoStep)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(GUT_CommandRegistry::Find("stampTool"), nullptr);
    ASSERT_NE(tools->GetTool(Manager::eVectorKind, kStampToolId), nullptr);
    EXPECT_FALSE(GUT_CommandRegistry::Validate(Command("stampTool")).m_check);

    // The brush cycle key reaches it after the line.
    tools->SelectTool(DT_DrawingToolManager::eLineTool);
    Command("cycleBrush").run();
    EXPECT_EQ(tools->GetDrawingToolID(), kStampToolId);

    tools->SelectTool(DT_DrawingToolManager::eBrushTool);
    Command("stampTool").run();
    ASSERT_EQ(tools->GetDrawingToolID(), kStampToolId);
    GUT_CmdUI const state = GUT_CommandRegistry::Validate(Command("stampTool"));
    EXPECT_TRUE(state.m_enabled && state.m_check);

    std::size_t const steps = Undo().GetUndoCount();
    Down(200, 200);
    Up(200, 200);
    Down(300, 250);
    Up(300, 250);
    EXPECT_EQ(StrokeCount(*drawing), 2);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Stamp Tool"));
    Undo().Undo();
    EXPECT_EQ(StrokeCount(*drawing), 1);
}

TEST_F(GuideExamplesTest, TheClearCommandEmptiesTheDrawingAsOneStepAndIsDisabledWithoutADrawing)
{
    EXPECT_FALSE(GUT_CommandRegistry::Validate(Command("drawingClear")).m_enabled);
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    tools->SelectTool(DT_DrawingToolManager::eLineTool);
    Drag({100, 100}, {300, 100});
    Drag({100, 200}, {300, 200});
    ASSERT_EQ(StrokeCount(*drawing), 2);
    ASSERT_TRUE(GUT_CommandRegistry::Validate(Command("drawingClear")).m_enabled);

    std::size_t const steps = Undo().GetUndoCount();
    Command("drawingClear").run();
    EXPECT_EQ(StrokeCount(*drawing), 0);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString().toStdString(), Command("drawingClear").undoLabel);
    Undo().Undo();
    EXPECT_EQ(StrokeCount(*drawing), 2);
}

} // namespace dt_guide_examples_test
