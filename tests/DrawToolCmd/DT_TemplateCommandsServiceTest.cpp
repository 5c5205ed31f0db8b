// The drawing tools' side of the template commands: the select tool's paste cascade, moving stroke copies,
// and a new template made from strokes selected on some layers of the current drawing.
#include "DT_TemplateCommandsService.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DC_TemplateCommands.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DT_Selection.h"
#include "DrawToolFixture.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_LineStyle.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "TB_CatalogNode.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_NodePosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace dt_template_commands_service_test
{
using namespace draw_tool_fixture;

namespace
{
std::vector<GR_StrokeData*> Squares(int count, double x)
{
    std::vector<GR_StrokeData*> records;
    for (int i = 0; i < count; ++i)
    {
        auto* const data = new GR_StrokeData();
        GR_BezierPath2d& path = data->GetPath();
        double const left = x + 30.0 * i;
        path.Append(GR_Point2d(left, 100), true);
        path.Append(GR_Point2d(left + 20, 100), true);
        path.Append(GR_Point2d(left + 20, 120), true);
        path.Append(GR_Point2d(left, 100), true);
        // A drawn line: the selection takes drawn strokes.
        data->SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), 2.0f, true));
        records.push_back(data);
    }
    return records;
}

UT_NodePosition Top(unsigned int index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}
} // namespace

TEST_F(DrawToolTest, ThePasteCascadeStepsFiveViewPixelsAndRecentresWhatWouldLeaveTheView)
{
    DT_TemplateCommandsService service;
    UT_Rect const client(0, 0, 800, 600);
    DC_DrawingToolsService::OffsetPair pair;
    GR_Vector2d offset(1.0, 1.0);
    GR_Point2d const inside(400, 300);
    EXPECT_FALSE(service.CalculateFinalPastePos(view.ops, inside, client, false, pair, offset));
    EXPECT_NEAR(offset.x, 0.0, 1e-6);
    EXPECT_NEAR(offset.y, 0.0, 1e-6);
    for (double const expected : {5.0, 10.0})
    {
        EXPECT_FALSE(service.CalculateFinalPastePos(view.ops, inside, client, true, pair, offset));
        EXPECT_NEAR(std::abs(offset.x), expected, 1e-3);
        EXPECT_NEAR(std::abs(offset.y), expected, 1e-3);
    }
    // Far outside: every cascade step stays outside, so the objects land in the middle of the view.
    DC_DrawingToolsService::OffsetPair far;
    GR_Point2d const outside(5000, 5000);
    service.CalculateFinalPastePos(view.ops, outside, client, true, far, offset);
    GR_Point2d middle;
    view.ops.DeviceToModel(client.CenterPoint(), middle);
    EXPECT_NEAR(offset.x, middle.x - outside.x, 1e-3);
    EXPECT_NEAR(offset.y, middle.y - outside.y, 1e-3);
}

TEST_F(DrawToolTest, MovedStrokesShareOneMovedCopyOfEachPlacedColour)
{
    DT_TemplateCommandsService service;
    std::vector<GR_StrokeData*> strokes = Squares(2, 0);
    DC_DrawingToolsService::MovedColours moved;
    service.ApplyOffsetToObjects(GR_Vector2d(7, -3), strokes, moved);
    EXPECT_EQ(strokes[0]->GetPath().GetPoint(0), GR_Point2d(7, 97));
    EXPECT_EQ(strokes[1]->GetPath().GetPoint(1), GR_Point2d(57, 97));
    EXPECT_TRUE(moved.empty()) << "colours without a placement stay shared";
    for (GR_StrokeData* stroke : strokes)
        delete stroke;
}

TEST_F(DrawToolTest, ANewTemplateFromStrokesOnLayersZeroAndTwoHasLayersZeroAndOne)
{
    DT_TemplateCommandsService service;
    DC_DrawingToolsService::_instance = &service;
    GR_VectorDrawingObj* drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    GR_DrawingAccess access(&view.ops);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    std::vector<GR_StrokeData*> first = Squares(2, 100);
    std::vector<GR_StrokeData*> second = Squares(3, 300);
    std::vector<GR_StrokeData*> third = Squares(1, 500);
    access.CreateLayerAbove(first, GR_Layer::eBrushLayer, nullptr);
    access.CreateLayerAbove(second, GR_Layer::eBrushLayer, drawing->GetTopLayer());
    access.CreateLayerAbove(third, GR_Layer::ePencilLayer, drawing->GetTopLayer());
    access.EndOperations(true);
    auto layerAt = [&](unsigned int index)
    {
        auto const* node = dynamic_cast<GR_LayerNode const*>(Top(index).GetNode(*drawing->GetRootnode()));
        return node ? node->GetLayer() : nullptr;
    };
    ASSERT_TRUE(layerAt(0) && layerAt(1) && layerAt(2));

    DT_Selection selection;
    selection.GetPaintedZoneSelection().AddToSelection(*layerAt(0));
    selection.GetPaintedZoneSelection().AddToSelection(*layerAt(2));
    DT_TemplateSelection const templateSelection(selection);
    std::vector<DC_TemplateSelection::LayerStrokes> copies;
    templateSelection.GetOriginalStrokes(copies);
    ASSERT_EQ(copies.size(), 2u);
    for (DC_TemplateSelection::LayerStrokes& layer : copies)
        for (GR_StrokeData* stroke : layer.m_strokes)
            delete stroke;

    TB_CatalogNode catalog(nullptr, UT_String("Local"), false);
    ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(&catalog));
    std::size_t const drawings = static_cast<std::size_t>(
        dynamic_cast<AS_DrawingLevelObj*>(vectorLevel)->GetCommon()->GetDrawingCount());
    DC_NewTemplateFromSelectionCommand command(
        project.get(), scene->GetDopeSheetId(), true, &catalog, templateSelection, &view.ops,
        static_cast<AS_CellIterator const&>(AS_GlobalCellIteratorObservable), UT_String("Tree"), nullptr,
        nullptr);
    std::unique_ptr<UT_Command> undo(command.Execute());
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(
                  dynamic_cast<AS_DrawingLevelObj*>(vectorLevel)->GetCommon()->GetDrawingCount()),
              drawings);
    ASSERT_EQ(catalog.CountChildren(), 1u);
    auto* made = dynamic_cast<TB_ZorvaneTemplate*>(*catalog.Begin());
    ASSERT_NE(made, nullptr);

    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    made->GetDragLevelList(levels, descriptors, bitmaps, version);
    ASSERT_TRUE(levels && levels->CountLevel() == 1);
    auto const* sequence = dynamic_cast<DD_DragSequence const*>(levels->GetLevel(0)->GetSequence(0));
    ASSERT_TRUE(sequence && sequence->CountFrames() == 1);
    DB_RegisterObjList registers;
    std::set<UT_String> names;
    std::unique_ptr<CPersistentObjBase> loaded(
        DD_LoadDrawingFromDataStore(*dynamic_cast<DD_DragFrame const*>(sequence->GetFrame(0)), registers,
                                    nullptr, false, scene->GetDopeSheetId(), names));
    auto const* copy = dynamic_cast<GR_VectorDrawingObj const*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetRootnode()->CountImmediateChildren(), 2u);
    struct Expected
    {
        GR_Layer::LayerType type;
        std::size_t strokes;
    };
    Expected const expected[] = {{GR_Layer::eBrushLayer, 2}, {GR_Layer::ePencilLayer, 1}};
    for (unsigned int n = 0; n < 2; ++n)
    {
        auto const* node = dynamic_cast<GR_LayerNode const*>(Top(n).GetNode(*copy->GetRootnode()));
        ASSERT_TRUE(node && node->GetLayer()) << "layer (0, " << n << ")";
        EXPECT_EQ(node->GetLayer()->GetLayerType(), expected[n].type);
        EXPECT_EQ(node->GetLayer()->GetStrokeCount(), expected[n].strokes);
    }
    // The selection's box (100..520 by 100..120) is centred on the view's middle.
    GR_Box2d const box = PathBox(*copy);
    GR_Point2d middle;
    view.ops.DeviceToModel(UT_Point(400, 300), middle);
    EXPECT_NEAR(box.GetCenter().x, middle.x, 1e-3);
    EXPECT_NEAR(box.GetCenter().y, middle.y, 1e-3);

    for (auto it = catalog.Begin(); it != catalog.End(); ++it)
        TB_NodeRegistry::GetCurrent()->RemoveTemplateNode((*it)->GetId());
    TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(catalog.GetId());
    DC_DrawingToolsService::_instance = nullptr;
}

} // namespace dt_template_commands_service_test
