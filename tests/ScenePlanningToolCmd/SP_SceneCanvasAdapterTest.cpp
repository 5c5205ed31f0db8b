#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "CDopeSheetObj.h"
#include "DT_DrawingToolManager.h"
#include "GR_BezierPath2d.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "SP_SceneCanvasAdapter.h"
#include "TracingCanvas.h"

#include <memory>

using scene_tool_fixture::SceneToolTest;

namespace sp_scene_canvas_adapter_test
{

using SceneCanvasAdapterTest = SceneToolTest;

TEST_F(SceneCanvasAdapterTest, TheCurrentDrawingIsDrawnOnTopOnlyWhileADrawingToolIsInUse)
{
    DT_DrawingToolManager drawing(staging.project.get());
    drawing.SetTwinToolManager(tools.get());
    tools->SetTwinToolManager(&drawing);
    SP_SceneCanvasAdapter adapter(tools.get(), &drawing, staging.settings.get(), camera->GetViewParameters(),
                                  nullptr);
    drawing.SetCurrentToolManager(true);
    if (drawing.GetDrawingToolID() == 0)
        drawing.SelectTool(DT_DrawingToolManager::eBrushTool);
    ASSERT_NE(drawing.GetDrawingToolID(), 0);
    adapter.SetCurrentDrawingOnTop(true);
    EXPECT_EQ(adapter.CurrentDrawingMode(), 0);
    tools->OnInteractivePlaybackStart();
    EXPECT_EQ(adapter.CurrentDrawingMode(), 2);
    tools->OnInteractivePlaybackStop();
    adapter.SetCurrentDrawingOnTop(false);
    EXPECT_EQ(adapter.CurrentDrawingMode(), 2);
    tools->SetCurrentToolManager(true);
    EXPECT_EQ(adapter.CurrentDrawingMode(), 1);
    tools->SetTwinToolManager(nullptr);
}

TEST_F(SceneCanvasAdapterTest, DrawingTheTopViewDrawsTheScenesPegsAndTheToolsFurnitureWithoutFailing)
{
    tools->SetCurrentToolManager(true);
    tools->OnSceneZoomTool();
    SP_SceneCanvasAdapter adapter(tools.get(), nullptr, staging.settings.get(), top->GetViewParameters(),
                                  nullptr);
    std::size_t const before = top->tracing.m_draws.size();
    adapter.Draw(top->GetGrOps());
    // At least the origin markers of the top view.
    EXPECT_GT(top->tracing.m_draws.size(), before);
}

namespace
{
// Gives the element a drawing at frame 0 with one stroke from (-50, -20) to (50, 20).
void DrawOnElement(AS_DopeSheetLevelObj* element)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    AS_GlobalCellIteratorObservable.SetSelection(element);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                       element->GetLevelId()));
    AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
    ASSERT_NE(cell, nullptr);
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->CreateDrawing());
    ASSERT_NE(drawing, nullptr);
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    GR_BezierPath2d path;
    path.Append(GR_Point2d(-50, -20), true);
    path.Append(GR_Point2d(0, 0), false);
    path.Append(GR_Point2d(50, 20), true);
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 2.0f, true));
    access.Insert(data, layer);
    access.EndOperations(true);
}

// Closed boxes drawn in the colour: the element boxes of the selection feedback.
int BoxesIn(TracingCanvas const& canvas, VS_RGBA colour)
{
    int boxes = 0;
    for (TracingCanvas::Draw const& draw : canvas.m_draws)
        if (!draw.colours.empty() && draw.colours.front() == colour && draw.vertices.size() >= 4)
            ++boxes;
    return boxes;
}
} // namespace

// The camera view shows the selection: a selected element gets its box, and so does an element below a
// selected peg, in the lighter colour of a highlight; nothing is boxed while nothing above it is selected,
// and the picking pass draws no box at all.
TEST_F(SceneCanvasAdapterTest, TheCameraViewBoxesTheSelectedElementAndTheElementsBelowASelectedPeg)
{
    DrawOnElement(staging.element);
    tools->SetCurrentToolManager(true);
    SP_SceneCanvasAdapter adapter(tools.get(), nullptr, staging.settings.get(), camera->GetViewParameters(),
                                  nullptr);
    VS_RGBA const selectedBox(64, 64, 220, 255);
    VS_RGBA const highlightBox(200, 200, 200, 255);
    struct Case
    {
        AS_DopeSheetLevelObj* selected;
        int picking;
        int selectedBoxes;
        int highlightBoxes;
    };
    Case const cases[] = {
        {staging.element, CGraphicOps::eNoPicking, 1, 0},
        {staging.peg, CGraphicOps::eNoPicking, 0, 1},
        {staging.camera, CGraphicOps::eNoPicking, 0, 0},
        {staging.peg, CGraphicOps::eScenePicking, 0, 0},
    };
    for (Case const& c : cases)
    {
        AS_GlobalCellIteratorObservable.SetSelection(c.selected);
        camera->tracing.Clear();
        camera->GetGrOps().SetPickMode(c.picking);
        adapter.Draw(camera->GetGrOps());
        camera->GetGrOps().SetPickMode(CGraphicOps::eNoPicking);
        EXPECT_EQ(BoxesIn(camera->tracing, selectedBox), c.selectedBoxes)
            << c.selected->GetLevelName().utf8();
        EXPECT_EQ(BoxesIn(camera->tracing, highlightBox), c.highlightBoxes)
            << c.selected->GetLevelName().utf8();
    }
}

} // namespace sp_scene_canvas_adapter_test
