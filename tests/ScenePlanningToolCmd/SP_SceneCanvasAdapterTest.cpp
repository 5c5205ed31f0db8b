#include "SceneToolFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "CDopeSheetObj.h"
#include "COnionSkinControl.h"
#include "DT_DrawingToolManager.h"
#include "GR_BezierPath2d.h"
#include "GR_DrawingAccess.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_Layer.h"
#include "GR_PickingColorTransform.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "PR_Preferences.h"
#include "SP_PickableLevelObj.h"
#include "SP_PickableObject.h"
#include "SP_SceneCanvasAdapter.h"
#include "TracingCanvas.h"

#include "ZVSAppRenderInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
// Gives the element a drawing at the frame with one stroke from (x - 50, -20) to (x + 50, 20).
void DrawOnElement(AS_DopeSheetLevelObj* element, int frame = 0, double x = 0.0)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    AS_GlobalCellIteratorObservable.SetSelection(element);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        frame, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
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
    path.Append(GR_Point2d(x - 50, -20), true);
    path.Append(GR_Point2d(x, 0), false);
    path.Append(GR_Point2d(x + 50, 20), true);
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

// Draws in the colour that span the element's stroke from x = -50 to 50 (its outline, not another gizmo).
int StrokeDrawsIn(TracingCanvas const& canvas, VS_RGBA colour)
{
    int count = 0;
    for (TracingCanvas::Draw const& draw : canvas.m_draws)
    {
        if (draw.colours.empty() || draw.colours.front() != colour || draw.vertices.empty())
            continue;
        float minX = draw.vertices.front().x;
        float maxX = minX;
        for (VS_Vector const& v : draw.vertices)
        {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
        if (std::abs(minX + 50.0f) < 10.0f && std::abs(maxX - 50.0f) < 10.0f)
            ++count;
    }
    return count;
}

// Outlines of the selection are drawn on with the preference, boxes without; the preference object is the
// program's one, so the test puts back what it found.
class OutlinePreference
{
public:
    explicit OutlinePreference(bool on) : m_saved(PR_Preferences::GetInstance()->m_outlineOnSelection)
    {
        PR_Preferences::GetInstance()->m_outlineOnSelection = on;
    }
    ~OutlinePreference() { PR_Preferences::GetInstance()->m_outlineOnSelection = m_saved; }
    OutlinePreference(OutlinePreference const&) = delete;
    OutlinePreference& operator=(OutlinePreference const&) = delete;

private:
    bool m_saved;
};
} // namespace

// The camera view shows the selection: a selected element gets its box, and so does an element below a
// selected peg, in the lighter colour of a highlight; nothing is boxed while nothing above it is selected,
// and the picking pass draws no box at all.
TEST_F(SceneCanvasAdapterTest, TheCameraViewBoxesTheSelectedElementAndTheElementsBelowASelectedPeg)
{
    OutlinePreference const boxes(false);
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

// With the preference "OutlineOnSelection" on, the camera view outlines the selected element's vector drawing
// (and the drawing of an element below a selected peg) in red instead of boxing it.
TEST_F(SceneCanvasAdapterTest, TheCameraViewOutlinesTheSelectionInRedWhenThePreferenceIsOn)
{
    DrawOnElement(staging.element);
    tools->SetCurrentToolManager(true);
    SP_SceneCanvasAdapter adapter(tools.get(), nullptr, staging.settings.get(), camera->GetViewParameters(),
                                  nullptr);
    VS_RGBA const red(255, 0, 0, 255);
    VS_RGBA const selectedBox(64, 64, 220, 255);
    VS_RGBA const highlightBox(200, 200, 200, 255);
    struct Case
    {
        bool outline;
        AS_DopeSheetLevelObj* selected;
        bool redShown;
        int boxes;
    };
    Case const cases[] = {
        {true, staging.element, true, 0},   {true, staging.peg, true, 0},   {true, staging.camera, false, 0},
        {false, staging.element, false, 1}, {false, staging.peg, false, 1},
    };
    for (Case const& c : cases)
    {
        OutlinePreference const preference(c.outline);
        AS_GlobalCellIteratorObservable.SetSelection(c.selected);
        camera->tracing.Clear();
        adapter.Draw(camera->GetGrOps());
        std::string const name =
            std::string(c.outline ? "outline, " : "boxes, ") + c.selected->GetLevelName().utf8();
        EXPECT_EQ(StrokeDrawsIn(camera->tracing, red) > 0, c.redShown) << name;
        EXPECT_EQ(BoxesIn(camera->tracing, selectedBox) + BoxesIn(camera->tracing, highlightBox), c.boxes)
            << name;
    }
}

namespace
{
// The application's onion-skin counts, as the running program answers them.
class OnionSkinCounts : public ZVSAppRenderInterface
{
public:
    OnionSkinCounts() : m_saved(_instance) { _instance = this; }
    ~OnionSkinCounts() override { _instance = m_saved; }
    OnionSkinCounts(OnionSkinCounts const&) = delete;
    OnionSkinCounts& operator=(OnionSkinCounts const&) = delete;
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return false; }
    int GetOnionSkinPreviousDrawing() override { return previous; }
    int GetOnionSkinNextDrawing() override { return next; }
    bool AutoLightTableEnabled() override { return false; }
    void RefreshAllViewsFromRenderer() override {}

    int previous = 0;
    int next = 0;

private:
    ZVSAppRenderInterface* m_saved;
};

// The frames whose drawing the canvas shows: the element's drawing at frame f is a stroke centred on
// x = 1000 + 300 f, so a draw whose vertices centre there is that frame's drawing (or its box).
std::set<int> FramesShown(TracingCanvas const& canvas)
{
    std::set<int> frames;
    for (TracingCanvas::Draw const& draw : canvas.m_draws)
    {
        if (draw.vertices.size() < 2)
            continue;
        double minX = draw.vertices.front().x;
        double maxX = minX;
        for (VS_Vector const& v : draw.vertices)
        {
            minX = std::min(minX, double(v.x));
            maxX = std::max(maxX, double(v.x));
        }
        double const centre = (minX + maxX) / 2.0 - 1000.0;
        double const frame = centre / 300.0;
        if (maxX - minX > 50.0 && std::abs(frame - std::round(frame)) < 0.02 && frame > -0.5 && frame < 5.5)
            frames.insert(int(std::lround(frame)));
    }
    return frames;
}
} // namespace

// The camera view draws the drawings of the onion-skin frames around the current one with the scene, in the
// same pass; frames before the first are skipped, and neither the picking pass nor playback shows them. The
// selection box stays the current frame's alone.
TEST_F(SceneCanvasAdapterTest, TheCameraViewDrawsTheOnionSkinFramesOutsidePickingAndPlayback)
{
    OutlinePreference const boxes(false);
    for (int frame = 0; frame < 4; ++frame)
        DrawOnElement(staging.element, frame, 1000.0 + 300.0 * frame);
    staging_test::SelectLevel(staging, staging.element, 1);
    tools->SetCurrentToolManager(true);
    OnionSkinCounts counts;
    COnionSkinControl onionSkin;
    SP_SceneCanvasAdapter withOnionSkin(tools.get(), nullptr, staging.settings.get(),
                                        camera->GetViewParameters(), &onionSkin);
    SP_SceneCanvasAdapter withoutOnionSkin(tools.get(), nullptr, staging.settings.get(),
                                           camera->GetViewParameters(), nullptr);
    VS_RGBA const selectedBox(64, 64, 220, 255);
    struct Case
    {
        char const* name;
        SP_SceneCanvasAdapter* adapter;
        int previous;
        int next;
        bool picking;
        bool playback;
        std::set<int> shown;
        int selectedBoxes;
    };
    Case const cases[] = {
        {"one either side", &withOnionSkin, 1, 1, false, false, {0, 1, 2}, 1},
        {"two before the second frame", &withOnionSkin, 2, 0, false, false, {0, 1}, 1},
        {"two after", &withOnionSkin, 0, 2, false, false, {1, 2, 3}, 1},
        {"onion skin off", &withOnionSkin, 0, 0, false, false, {1}, 1},
        {"no onion-skin control", &withoutOnionSkin, 1, 1, false, false, {1}, 1},
        {"picking", &withOnionSkin, 1, 1, true, false, {1}, 0},
        {"playback", &withOnionSkin, 1, 1, false, true, {1}, 0},
    };
    for (Case const& c : cases)
    {
        counts.previous = c.previous;
        counts.next = c.next;
        if (c.playback)
            tools->OnInteractivePlaybackStart();
        camera->tracing.Clear();
        camera->GetGrOps().SetPickMode(c.picking ? CGraphicOps::eScenePicking : CGraphicOps::eNoPicking);
        c.adapter->Draw(camera->GetGrOps());
        camera->GetGrOps().SetPickMode(CGraphicOps::eNoPicking);
        if (c.playback)
            tools->OnInteractivePlaybackStop();
        EXPECT_EQ(FramesShown(camera->tracing), c.shown) << c.name;
        EXPECT_EQ(BoxesIn(camera->tracing, selectedBox), c.selectedBoxes) << c.name;
    }
}

namespace
{
// The colours, in drawing order, of the draws that span the element's box from x = -50 to 50 (the element
// as the top and side views show it).
std::vector<VS_RGBA> ColoursAcrossTheElement(TracingCanvas const& canvas)
{
    std::vector<VS_RGBA> colours;
    for (TracingCanvas::Draw const& draw : canvas.m_draws)
    {
        if (draw.colours.empty() || draw.vertices.empty())
            continue;
        float minX = draw.vertices.front().x;
        float maxX = minX;
        for (VS_Vector const& v : draw.vertices)
        {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
        if (std::abs(minX + 50.0f) < 1.0f && std::abs(maxX - 50.0f) < 1.0f)
            colours.push_back(draw.colours.front());
    }
    return colours;
}

std::string Text(std::vector<VS_RGBA> const& colours)
{
    std::string text;
    for (VS_RGBA const& c : colours)
        text += "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    return text;
}
} // namespace

// The top and side views tint a selected element towards the selection blue (keeping 0.6 of its colour) and
// draw an element below a selected peg again on top, tinted more lightly (0.8); an element with nothing
// selected above it keeps its colour.
TEST_F(SceneCanvasAdapterTest, TheTopAndSideViewsTintTheSelectedElementAndTheElementsBelowASelectedPeg)
{
    DrawOnElement(staging.element);
    tools->SetCurrentToolManager(true);
    VS_RGBA const plain(255, 0, 0, 255);
    VS_RGBA const selected(153, 0, 102, 255);
    VS_RGBA const highlighted(204, 0, 51, 255);
    struct Case
    {
        scene_tool_fixture::TestSceneView* view;
        AS_DopeSheetLevelObj* selection;
        bool playback;
        std::vector<VS_RGBA> colours;
    };
    // During playback the elements below the selection are not highlighted, yet the selected element is still
    // drawn (tinted as the current level).
    Case const cases[] = {
        {top.get(), staging.camera, false, {plain}},
        {top.get(), staging.element, false, {selected}},
        {top.get(), staging.peg, false, {plain, highlighted}},
        {side.get(), staging.element, false, {selected}},
        {side.get(), staging.peg, false, {plain, highlighted}},
        {top.get(), staging.element, true, {selected}},
        {side.get(), staging.peg, true, {plain}},
    };
    for (Case const& c : cases)
    {
        SP_SceneCanvasAdapter adapter(tools.get(), nullptr, staging.settings.get(),
                                      c.view->GetViewParameters(), nullptr);
        staging_test::SelectLevel(staging, c.selection, 0);
        c.view->tracing.Clear();
        if (c.playback)
            tools->OnInteractivePlaybackStart();
        adapter.Draw(c.view->GetGrOps());
        if (c.playback)
            tools->OnInteractivePlaybackStop();
        std::vector<VS_RGBA> const seen = ColoursAcrossTheElement(c.view->tracing);
        EXPECT_EQ(Text(seen), Text(c.colours))
            << (c.view == top.get() ? "top, " : "side, ") << c.selection->GetLevelName().utf8()
            << (c.playback ? ", playback" : "");
    }
}

namespace
{
// The closed frames of four corners drawn in the camera view: the frame of the camera it looks through.
int CameraFrames(TracingCanvas const& canvas)
{
    int frames = 0;
    for (TracingCanvas::Draw const& draw : canvas.m_draws)
        if (draw.vertices.size() == 5 && std::abs(draw.vertices.front().x) > 500.0f)
            ++frames;
    return frames;
}
} // namespace

// A scene without a camera level is seen through its default camera, which no composition holds: the camera
// view still draws that camera's frame (one frame more than through a camera the scene does not know, where
// only the scene's camera level shows its frame), though not in the picking pass.
TEST_F(SceneCanvasAdapterTest, TheCameraViewDrawsTheFrameOfTheDefaultCameraItLooksThrough)
{
    tools->SetCurrentToolManager(true);
    staging_test::SelectLevel(staging, staging.element, 0);
    std::unique_ptr<AS_CameraLevelObj> stray(
        AS_CameraLevelObj::BuildCamera(UT_String("Stray"), DopeSheetLevelId(999), 10, 640, 480));
    auto* const defaultCamera = dynamic_cast<AS_CameraLevelObj*>(staging.scene->GetDefaultCamera());
    ASSERT_NE(defaultCamera, nullptr);
    auto const frames = [&](AS_CameraLevelObj* viewCamera, bool picking)
    {
        camera->GetViewParameters()->SetCamera(viewCamera);
        SP_SceneCanvasAdapter adapter(tools.get(), nullptr, staging.settings.get(),
                                      camera->GetViewParameters(), nullptr);
        camera->tracing.Clear();
        camera->GetGrOps().SetPickMode(picking ? CGraphicOps::eScenePicking : CGraphicOps::eNoPicking);
        adapter.Draw(camera->GetGrOps());
        camera->GetGrOps().SetPickMode(CGraphicOps::eNoPicking);
        camera->GetViewParameters()->SetCamera(nullptr);
        return CameraFrames(camera->tracing);
    };
    EXPECT_EQ(frames(staging.camera, false), 1);
    int const throughStray = frames(stray.get(), false);
    EXPECT_EQ(frames(defaultCamera, false), throughStray + 1);
    EXPECT_EQ(frames(defaultCamera, true), frames(stray.get(), true));
}

// The picking pass of the top and side views ends with the current level, so that a pick finds it where
// other levels cover it; selected levels are otherwise left to the highlighted pass, which does not pick.
TEST_F(SceneCanvasAdapterTest, TheTopAndSideViewsPickTheCurrentLevelLast)
{
    DrawOnElement(staging.element);
    tools->SetCurrentToolManager(true);
    for (scene_tool_fixture::TestSceneView* view : {top.get(), side.get()})
        for (AS_DopeSheetLevelObj* current : {static_cast<AS_DopeSheetLevelObj*>(staging.element),
                                              static_cast<AS_DopeSheetLevelObj*>(staging.peg)})
        {
            std::string const name =
                std::string(view == top.get() ? "top, " : "side, ") + current->GetLevelName().utf8();
            SP_SceneCanvasAdapter adapter(tools.get(), nullptr, staging.settings.get(),
                                          view->GetViewParameters(), nullptr);
            staging_test::SelectLevel(staging, current, 0);
            GR_PickingColorTransform picking;
            GR_GraphicOpsColorTransform* const previous = view->GetGrOps().SetColorTransform(&picking);
            view->GetGrOps().SetPickMode(CGraphicOps::eScenePicking);
            view->tracing.Clear();
            adapter.Draw(view->GetGrOps());
            view->GetGrOps().SetPickMode(CGraphicOps::eNoPicking);
            view->GetGrOps().SetColorTransform(previous);
            std::vector<AS_DopeSheetLevelObj*> registered;
            for (std::size_t n = 1; n <= picking.GetPickableCount(); ++n)
                if (auto* const level = dynamic_cast<SP_PickableLevelObj*>(picking.At(n)))
                    registered.push_back(level->GetLevelObj());
            ASSERT_FALSE(registered.empty()) << name;
            EXPECT_EQ(registered.back(), current) << name;
            EXPECT_EQ(std::count(registered.begin(), registered.end(), current), 1) << name;
            // The last level drawn, on top of the picking canvas, is the current level.
            SP_PickableLevelObj* topmost = nullptr;
            for (auto draw = view->tracing.m_draws.rbegin(); draw != view->tracing.m_draws.rend() && !topmost;
                 ++draw)
                if (!draw->colours.empty())
                    topmost = dynamic_cast<SP_PickableLevelObj*>(picking.At(draw->colours.front()));
            ASSERT_NE(topmost, nullptr) << name;
            EXPECT_EQ(topmost->GetLevelObj(), current) << name;
        }
}

} // namespace sp_scene_canvas_adapter_test
