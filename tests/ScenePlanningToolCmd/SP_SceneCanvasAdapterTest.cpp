#include "SceneToolFixture.h"

#include "DT_DrawingToolManager.h"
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

} // namespace sp_scene_canvas_adapter_test
