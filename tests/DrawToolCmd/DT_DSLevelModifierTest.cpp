// Dropped drawings merged into the drawings a level exposes: the layers go above the drawing's own as one
// group, moved by the level's drop offset, text objects follow, a frame without a drawing gets its cell, and
// the commands collected in the drop's command take everything back. A template merged into the current cell
// through the exposure-sheet command changes that drawing.
#include "DT_DSLevelModifier.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_TemplateCommands.h"
#include "DD_DrawingDragAdapter.h"
#include "DT_TemplateCommandsService.h"
#include "DrawToolFixture.h"
#include "GR_DrawingAccess.h"
#include "GR_LineStyle.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_ComplexCommand.h"
#include "UT_Node.h"
#include "UT_NodePosition.h"
#include "UT_Rect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace dt_ds_level_modifier_test
{
using namespace draw_tool_fixture;

namespace
{
// Drawn squares side by side from (x, y), 20 model units across.
std::vector<GR_StrokeData*> Squares(int count, double x, double y)
{
    std::vector<GR_StrokeData*> records;
    for (int i = 0; i < count; ++i)
    {
        auto* const data = new GR_StrokeData();
        GR_BezierPath2d& path = data->GetPath();
        double const left = x + 30.0 * i;
        path.Append(GR_Point2d(left, y), true);
        path.Append(GR_Point2d(left + 20, y), true);
        path.Append(GR_Point2d(left + 20, y + 20), true);
        path.Append(GR_Point2d(left, y), true);
        data->SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), 2.0f, true));
        records.push_back(data);
    }
    return records;
}

// One layer of `count` squares from (x, y) on top of the drawing.
void AddLayer(GR_VectorDrawingObj& drawing, int count, double x, double y)
{
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(&drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    std::vector<GR_StrokeData*> records = Squares(count, x, y);
    access.CreateLayerAbove(records, GR_Layer::eBrushLayer, drawing.GetTopLayer());
    access.EndOperations(true);
}

unsigned int TopNodes(GR_VectorDrawingObj const& drawing)
{
    return drawing.GetRootnode() ? drawing.GetRootnode()->CountImmediateChildren() : 0u;
}

UT_NodePosition Top(unsigned int index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

class MergeTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        level = dynamic_cast<AS_DrawingLevelObj*>(vectorLevel);
        // The dropped drawing: two layers of one and two squares around (100, 100).
        AddLayer(dropped, 1, 100, 100);
        AddLayer(dropped, 2, 100, 140);
    }

    std::unique_ptr<UT_ComplexCommand> Merge(AS_DrawingLevelObj& target, int frame,
                                             GR_DrawingObj const& object)
    {
        auto command = std::make_unique<UT_ComplexCommand>();
        modifier.MergeIn(target, frame, object, DD_DropMode(DD_DropMode::eMerge), project.get(),
                         scene->GetSPCompositionOrder(), scene->GetDopeSheetId(), command.get());
        return command;
    }

    AS_DrawingLevelObj* level = nullptr;
    GR_VectorDrawingObj dropped;
    DT_DSLevelModifier modifier;
};
} // namespace

TEST_F(MergeTest, DroppedLayersGoAboveAsOneGroupMovedByTheOffsetAndOneUndoTakesThemBack)
{
    GR_VectorDrawingObj* target = MakeDrawing(0);
    ASSERT_NE(target, nullptr);
    AddLayer(*target, 1, 0, 0);
    std::vector<unsigned char> const before = TreeBytes(*target);
    level->SetDropOffset(GR_Vector2d(10, -30));

    std::unique_ptr<UT_ComplexCommand> undo = Merge(*level, 0, dropped);
    ASSERT_EQ(TopNodes(*target), 2u) << "the drawing's own layer and one group";
    UT_Node const* group = Top(1).GetNode(*target->GetRootnode());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->CountImmediateChildren(), 2u);
    EXPECT_EQ(StrokeCount(*target), 4);
    GR_Box2d const source = PathBox(dropped);
    GR_Box2d box;
    for (GR_Layer* layer : target->GetLayers())
        if (layer != target->GetBottomLayer())
            for (GR_VectorStroke const* stroke : layer->GetStrokes())
                box.AddClosed(stroke->GetBezierPath().GetPoint(0));
    EXPECT_NEAR(box.GetMin().x, source.GetMin().x + 10, 1e-6);
    EXPECT_NEAR(box.GetMin().y, source.GetMin().y - 30, 1e-6);
    EXPECT_EQ(StrokeCount(dropped), 3) << "the dropped drawing stays as it was";
    EXPECT_EQ(level->GetCellCount(), 1);

    std::vector<unsigned char> const after = TreeBytes(*target);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(TreeBytes(*target), before);
    ASSERT_NE(redo, nullptr);
    std::unique_ptr<UT_Command> again(redo->Execute());
    EXPECT_EQ(TreeBytes(*target), after);
}

TEST_F(MergeTest, AFrameWithoutADrawingGetsItsCellAndUndoTakesTheCellWithItsContent)
{
    MakeDrawing(0);
    std::size_t const drawings = level->GetCommon()->GetDrawingCount();
    std::unique_ptr<UT_ComplexCommand> undo = Merge(*level, 3, dropped);
    AS_DopeSheetDrawingObj* cell = level->GetDrawing(3);
    ASSERT_NE(cell, nullptr);
    auto const* made = dynamic_cast<GR_VectorDrawingObj const*>(cell->GetDrawingObj());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(StrokeCount(*made), 3);
    EXPECT_EQ(TopNodes(*made), 1u) << "one group";
    EXPECT_EQ(level->GetCommon()->GetDrawingCount(), drawings + 1);

    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(level->GetCellCount(), 1) << "neither the cell nor the blank cells before it stay";
    EXPECT_EQ(level->GetCommon()->GetDrawingCount(), drawings);
    ASSERT_NE(redo, nullptr);
    std::unique_ptr<UT_Command> again(redo->Execute());
    ASSERT_NE(level->GetDrawing(3), nullptr);
    auto const* back = dynamic_cast<GR_VectorDrawingObj const*>(level->GetDrawing(3)->GetDrawingObj());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StrokeCount(*back), 3);
}

TEST_F(MergeTest, TextObjectsFollowMovedAndGoAgainOnUndo)
{
    GR_VectorDrawingObj* target = MakeDrawing(0);
    ASSERT_NE(target, nullptr);
    {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&dropped);
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        ASSERT_NE(access.CreateTextNodeAt(Top(0)), nullptr);
        access.EndOperations(true);
    }
    level->SetDropOffset(GR_Vector2d(4, 6));
    std::unique_ptr<UT_ComplexCommand> undo = Merge(*level, 0, dropped);
    ASSERT_EQ(target->GetTextLayerCount(), 1);
    GR_Point2d const moved = target->GetTextLayerAt(0)->getTransform().Transform(GR_Point2d(0, 0));
    EXPECT_NEAR(moved.x, 4, 1e-9);
    EXPECT_NEAR(moved.y, 6, 1e-9);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(target->GetTextLayerCount(), 0);
    EXPECT_EQ(StrokeCount(*target), 0);
}

TEST_F(MergeTest, OtherLevelKindsAndOtherDrawingKindsTakeNothing)
{
    auto* bitmap = dynamic_cast<AS_DrawingLevelObj*>(bitmapLevel);
    ASSERT_NE(bitmap, nullptr);
    std::unique_ptr<UT_ComplexCommand> none = Merge(*bitmap, 0, dropped);
    EXPECT_EQ(bitmap->GetCellCount(), 0);
    std::unique_ptr<UT_Command> nothing(none->Execute());
    EXPECT_EQ(bitmap->GetCellCount(), 0);
    // A page without a current page element leaves the page level alone too.
    auto* page = dynamic_cast<AS_DrawingLevelObj*>(pageLevel);
    std::unique_ptr<UT_ComplexCommand> onPage = Merge(*page, 0, dropped);
    EXPECT_EQ(StrokeCount(dropped), 3);
}

TEST_F(MergeTest, AMergedTemplateChangesTheCurrentDrawingInOneUndoableStep)
{
    // The template: the drawing of a level of its own.
    auto* source = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("S"), scene->GetNextLevelId()));
    scene->AddLevel(source, false);
    scene->GetSPCompositionOrder()->AddLevel(source->GetLevelId(), true);
    AS_DopeSheetDrawingObj* sourceDrawing = source->CreateDopeSheetDrawingObj(UT_String("1"));
    auto* templateDrawing = new GR_VectorDrawingObj;
    sourceDrawing->SetDrawingObj(templateDrawing);
    AddLayer(*templateDrawing, 2, 50, 50);
    source->SetCellDrawingId(sourceDrawing->GetDrawingId(), 0);
    DD_DrawingDragAdapter drag(*scene, *source);
    TB_ZorvaneTemplate walk(nullptr, UT_String("Walk.zvt"), drag);
    ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(&walk));

    DT_TemplateCommandsService::Install();
    DT_DSLevelModifier::Install();
    DC_ImportAndMergeTemplateCommand::ClearOffsets();
    GR_VectorDrawingObj* target = MakeDrawing(0);
    ASSERT_NE(target, nullptr);
    AddLayer(*target, 1, 0, 0);
    std::vector<unsigned char> const before = TreeBytes(*target);
    // The library hands the template's drawing to the level it merges into.
    level->SetDroppedVectorDrObj(templateDrawing);
    GR_Box2d box;
    box.AddClosed(GR_Point2d(50, 50));
    box.AddClosed(GR_Point2d(100, 70));
    DC_ImportAndMergeTemplateCommand merge(&walk, project.get(), scene->GetDopeSheetId(),
                                           AS_GlobalCellIteratorObservable, true, UT_Rect(0, 0, 800, 600),
                                           box, &view.ops, false, nullptr);
    std::unique_ptr<UT_Command> undo(merge.Execute());
    level->SetDroppedVectorDrObj(nullptr);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(StrokeCount(*target), 3);
    EXPECT_EQ(TopNodes(*target), 2u);
    EXPECT_EQ(level->GetCellCount(), 1) << "a merge writes no cells";
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(TreeBytes(*target), before);

    TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(walk.GetId());
    DD_DrawingMerger::_instance = nullptr;
    DC_DrawingToolsService::_instance = nullptr;
}

TEST_F(MergeTest, ATemplateMergesIntoTheDrawingBeingEditedWithNoCellsSelectedAndNothingHandedOver)
{
    // As the library runs it: the template's drawing is read from the template, and someone who has only
    // been drawing has a current cell but no cell selection.
    auto* source = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("S"), scene->GetNextLevelId()));
    scene->AddLevel(source, false);
    scene->GetSPCompositionOrder()->AddLevel(source->GetLevelId(), true);
    AS_DopeSheetDrawingObj* sourceDrawing = source->CreateDopeSheetDrawingObj(UT_String("1"));
    auto* templateDrawing = new GR_VectorDrawingObj;
    sourceDrawing->SetDrawingObj(templateDrawing);
    AddLayer(*templateDrawing, 2, 50, 50);
    source->SetCellDrawingId(sourceDrawing->GetDrawingId(), 0);
    DD_DrawingDragAdapter drag(*scene, *source);
    TB_ZorvaneTemplate walk(nullptr, UT_String("Walk.zvt"), drag);
    ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(&walk));
    // The template keeps what it was made from, whatever the level does afterwards.
    AddLayer(*templateDrawing, 4, 10, 10);

    DT_TemplateCommandsService::Install();
    DT_DSLevelModifier::Install();
    DC_ImportAndMergeTemplateCommand::ClearOffsets();
    GR_VectorDrawingObj* target = MakeDrawing(0);
    ASSERT_NE(target, nullptr);
    AddLayer(*target, 1, 0, 0);
    std::vector<unsigned char> const before = TreeBytes(*target);
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    ASSERT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), level);
    GR_Box2d box;
    box.AddClosed(GR_Point2d(50, 50));
    box.AddClosed(GR_Point2d(100, 70));
    DC_ImportAndMergeTemplateCommand merge(&walk, project.get(), scene->GetDopeSheetId(),
                                           AS_GlobalCellIteratorObservable, true, UT_Rect(0, 0, 800, 600),
                                           box, &view.ops, false, nullptr);
    std::unique_ptr<UT_Command> undo(merge.Execute());
    ASSERT_NE(undo, nullptr) << "the merge took";
    EXPECT_EQ(level->GetDroppedVectorDrObj(), nullptr) << "the level holds no drawing after the merge";
    EXPECT_EQ(StrokeCount(*target), 3) << "one stroke of the drawing and the template's two";
    EXPECT_EQ(TopNodes(*target), 2u);
    EXPECT_EQ(level->GetCellCount(), 1) << "a merge writes no cells";
    EXPECT_EQ(StrokeCount(*templateDrawing), 6) << "the template's source is left alone";
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(TreeBytes(*target), before);
    ASSERT_NE(redo, nullptr);
    std::unique_ptr<UT_Command> again(redo->Execute());
    GR_VectorDrawingObj* const redone = CurrentVectorDrawing();
    ASSERT_NE(redone, nullptr);
    EXPECT_EQ(StrokeCount(*redone), 3);

    // A template whose drawing cannot be read merges nothing and reports so.
    TB_ZorvaneTemplate empty;
    DC_ImportAndMergeTemplateCommand none(&empty, project.get(), scene->GetDopeSheetId(),
                                          AS_GlobalCellIteratorObservable, true, UT_Rect(0, 0, 800, 600), box,
                                          &view.ops, false, nullptr);
    EXPECT_EQ(none.Execute(), nullptr);

    TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(walk.GetId());
    DD_DrawingMerger::_instance = nullptr;
    DC_DrawingToolsService::_instance = nullptr;
}

TEST_F(MergeTest, ADroppedPageAddsDuplicatesOfItsPanelsInTheirStackingAndUndoTakesThemOff)
{
    auto* const pages = dynamic_cast<AS_DrawingLevelObj*>(pageLevel);
    ASSERT_NE(pages, nullptr);
    Select(pageLevel, 0);
    AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
    ASSERT_NE(cell, nullptr);
    cell->CreateDrawing();
    auto* const target = dynamic_cast<GR_PageObj*>(cell->GetDrawingObj());
    ASSERT_NE(target, nullptr);
    GR_PageElementObj* const own = target->CreatePageElement(nullptr);

    GR_PageObj droppedPage;
    GR_PageElementObj* const back = droppedPage.CreatePageElement(nullptr);
    GR_PageElementObj* const front = droppedPage.CreatePageElement(nullptr);
    GR_Box2d const frontBox = front->GetWorldBBox();
    pages->SetDropOffset(GR_Vector2d(40, -10));

    std::unique_ptr<UT_ComplexCommand> const merge = Merge(*pages, 0, droppedPage);
    ASSERT_EQ(target->GetPageElementCount(), 3u);
    std::vector<UT_Id> const& order = target->GetOrderList();
    // The duplicates are new elements, in front of the page's own, the dropped front one in front.
    GR_PageElementObj* const frontCopy = target->GetPageElementByID(order[0]);
    GR_PageElementObj* const backCopy = target->GetPageElementByID(order[1]);
    ASSERT_TRUE(frontCopy && backCopy);
    EXPECT_EQ(order[2], own->GetID());
    EXPECT_NE(frontCopy->GetID(), front->GetID());
    EXPECT_NE(backCopy->GetID(), back->GetID());
    EXPECT_NEAR(frontCopy->GetWorldBBox().GetMin().x, frontBox.GetMin().x + 40, 1e-6);
    EXPECT_NEAR(frontCopy->GetWorldBBox().GetMin().y, frontBox.GetMin().y - 10, 1e-6);
    EXPECT_EQ(droppedPage.GetPageElementCount(), 2u) << "the dropped page is left as it was";

    std::unique_ptr<UT_Command>(merge->Execute());
    EXPECT_EQ(target->GetPageElementCount(), 1u);
    EXPECT_NE(target->GetPageElementByID(own->GetID()), nullptr);
}

} // namespace dt_ds_level_modifier_test
