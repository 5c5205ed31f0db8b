// The frame renderer and the single-drawing pictures: set-up, the scene's order copy, the camera's aspect,
// cancelling, pictures of composed frames on the picking canvas, and the region a drawing is fitted into.

#include "VS_FrameRenderer.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingDrawIntrf.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorId.h"
#include "GR_DrawingObj.h"
#include "GR_PickingColorTransform.h"
#include "GR_RendererAdaptor.h"
#include "GraphicOpsAbstrFactory.h"
#include "RendTestSupport.h"
#include "UT_Progress.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_PickingCanvas.h"
#include "VS_RenderUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
VS_RGBA const kInk(10, 200, 30, 255);

// Paints every drawing as a filled square of 1000 units around its origin, in kInk.
class SquareDrawer : public AS_DrawingDrawIntrf
{
public:
    void DrawDrawing(CGraphicOps& ops, GR_DrawingObj&, bool) override
    {
        VS_Canvas* canvas = VS_GetCanvas(ops);
        if (!canvas)
            return;
        canvas->AddColor(ops.IsPicking() ? ops.ApplyColor(CM_ColorId_t(0)) : kInk);
        canvas->BeginTriangleStrip();
        for (VS_Vector const& p : {VS_Vector(-500, 500, 0), VS_Vector(500, 500, 0), VS_Vector(-500, -500, 0),
                                   VS_Vector(500, -500, 0)})
            canvas->AddVertice(p);
        canvas->EndObject();
        ++m_drawn;
    }
    int m_drawn = 0;
};

// A back end that only reports a finished picture (the drawings come through the drawer).
class FinishingAdaptor : public GR_RendererAdaptor
{
public:
    void StartNewImage() override { ++m_started; }
    bool FinishImage(UT_Progress*) override
    {
        ++m_finished;
        return true;
    }
    void DrawVector(CGraphicOps&, GR_Layer const*) override {}
    void DrawImage(CGraphicOps&, BM_ZVTBitmap*) override {}
    void DrawImageBoundingBox(CGraphicOps&, BM_ZVTBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}
    int m_started = 0;
    int m_finished = 0;
};

class CancelledProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 0; }
    void NextStep() override {}
    bool Cancelled() const override { return true; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override { ++m_pumped; }
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
    int m_pumped = 0;
};

// A drawing whose world box is given.
class BoxDrawing : public GR_DrawingObj
{
public:
    explicit BoxDrawing(GR_Box2d const& box) : m_box(box) {}
    GR_Box2d GetWorldBBox() const override { return m_box; }
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
    GR_Box2d m_box;
};

GR_Box2d Box(double x0, double y0, double x1, double y1)
{
    GR_Box2d box;
    box.AddClosed(GR_Point2d(x0, y0));
    box.AddClosed(GR_Point2d(x1, y1));
    return box;
}

class FrameRendererTest : public ::testing::Test
{
protected:
    FrameRendererTest()
    {
        // The frame renderer's contexts get the drawing back end's render part.
        GraphicOpsAbstrFactory::m_instance = &grOpsRendFactory;
        m_camera =
            m_fixture.Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), m_fixture.NextId(), 20, 640, 480));
        m_fixture.m_scene->SetCurrentCamera(m_camera);
        m_drawing = m_fixture.AddDrawing("D");
        m_renderer.SetDrawingDrawer(&m_drawer);
    }

    VS_RGBA Pixel(unsigned x, unsigned y) { return m_canvas.GetPixel(x, y); }

    rend_test::SceneFixture m_fixture;
    AS_CameraLevelObj* m_camera = nullptr;
    AS_VectorGraphicLevelObj* m_drawing = nullptr;
    SquareDrawer m_drawer;
    FinishingAdaptor m_adaptor;
    VS_PickingCanvas m_canvas{8, 8, false};
    VS_FrameRenderer m_renderer;
};
} // namespace

TEST_F(FrameRendererTest, SetupSizesTheCanvasAndMakesAViewOfTheModesKind)
{
    EXPECT_EQ(m_renderer.GetCanvasSize(), (std::pair<unsigned, unsigned>(0, 0)));
    m_renderer.Setup(true, 64, 32, &m_canvas, nullptr, &m_adaptor, 32);
    EXPECT_EQ(m_renderer.GetCanvasSize(), (std::pair<unsigned, unsigned>(64, 32)));
    ASSERT_NE(m_renderer.GetView(), nullptr);
    EXPECT_EQ(m_renderer.GetView()->GetViewType(), VL_ViewType::eCameraView);
    EXPECT_DOUBLE_EQ(m_renderer.GetView()->GetAspectRatio(), 2.0);
    ASSERT_NE(m_renderer.GetGraphicOps(), nullptr);
    EXPECT_FALSE(m_renderer.GetGraphicOps()->IsInDrawingMode());

    m_renderer.Setup(false, 32, 32, &m_canvas, nullptr, &m_adaptor, 32);
    ASSERT_NE(m_renderer.GetView(), nullptr);
    EXPECT_EQ(m_renderer.GetView()->GetViewType(), VL_ViewType::eDrawingView);
    EXPECT_EQ(static_cast<VL_DrawingView*>(m_renderer.GetView())->GetWorldSize(), 5000);
    EXPECT_TRUE(m_renderer.GetGraphicOps()->IsInDrawingMode());

    // A view of the caller's stays the caller's.
    VL_CameraView own;
    m_renderer.Setup(true, 30, 10, &m_canvas, &own, &m_adaptor, 32);
    EXPECT_EQ(m_renderer.GetView(), &own);
    EXPECT_DOUBLE_EQ(own.GetAspectRatio(), 3.0);
}

TEST_F(FrameRendererTest, TheOrderCopyIsTakenWhenTheSceneIsSelected)
{
    m_renderer.Setup(true, 8, 8, &m_canvas, nullptr, &m_adaptor, 32);
    CDopeSheetObj* scene = m_fixture.m_scene;
    int const index = m_fixture.IndexOf(m_drawing);
    m_renderer.SetRenderScene(scene);
    ASSERT_NE(m_renderer.GetCompositionOrder(), nullptr);
    EXPECT_TRUE(m_renderer.GetCompositionOrder()->IsConsidered(index));
    EXPECT_TRUE(m_renderer.GetCompositionOrder()->IsSceneVisible(index));

    // A change to the scene's order does not reach the copy until the scene is selected again.
    scene->GetSPCompositionOrder()->SetSceneVisible(index, false);
    m_renderer.SetRenderScene(scene);
    EXPECT_TRUE(m_renderer.GetCompositionOrder()->IsSceneVisible(index));
    m_renderer.SetRenderScene(nullptr);
    EXPECT_EQ(m_renderer.GetCompositionOrder(), nullptr);
    m_renderer.SetRenderScene(scene);
    EXPECT_FALSE(m_renderer.GetCompositionOrder()->IsSceneVisible(index));
}

TEST_F(FrameRendererTest, ACameraFrameIsFittedWholeIntoTheCanvas)
{
    // The view keeps the canvas's aspect and fits the camera's 4:3 frame into it, as the camera view does.
    m_renderer.Setup(true, 8, 2, &m_canvas, nullptr, &m_adaptor, 32);
    m_renderer.SetRenderScene(m_fixture.m_scene);
    EXPECT_TRUE(m_renderer.Render(0, nullptr));
    EXPECT_NEAR(m_renderer.GetView()->GetAspectRatio(), 4.0, 1e-6);
    EXPECT_NEAR(m_renderer.GetView()->GetTargetAspectRatio(), 4.0 / 3.0, 1e-6);
    EXPECT_EQ(m_renderer.GetView()->GetCamera(), m_camera);
    EXPECT_EQ(m_adaptor.m_started, 1);
    EXPECT_EQ(m_adaptor.m_finished, 1);
}

TEST_F(FrameRendererTest, ACancelledProgressLeavesTheCanvasUntouched)
{
    rend_test::DepthTracingCanvas canvas;
    m_renderer.Setup(true, 8, 8, &canvas, nullptr, &m_adaptor, 32);
    m_renderer.SetRenderScene(m_fixture.m_scene);
    canvas.Clear();
    CancelledProgress progress;
    EXPECT_FALSE(m_renderer.Render(0, &progress));
    EXPECT_EQ(progress.m_pumped, 1);
    EXPECT_TRUE(canvas.m_log.empty());
    EXPECT_EQ(m_adaptor.m_started, 0);
    EXPECT_EQ(m_drawer.m_drawn, 0);
}

TEST_F(FrameRendererTest, AComposedFrameShowsTheDrawingWhereTheCameraSeesIt)
{
    // The camera looks at the drawing from the front: the drawing fills the middle of the picture.
    m_renderer.Setup(true, 64, 48, &m_canvas, nullptr, &m_adaptor, 32);
    m_renderer.SetRenderScene(m_fixture.m_scene);
    ASSERT_TRUE(m_renderer.Render(0, nullptr));
    EXPECT_EQ(m_drawer.m_drawn, 1);
    EXPECT_EQ(Pixel(32, 24), kInk);
    EXPECT_NE(Pixel(1, 1), kInk);

    // Moved far to the right, the camera no longer sees it.
    m_camera->SetPositionEW(20000.0);
    m_renderer.SetRenderScene(nullptr);
    m_renderer.SetRenderScene(m_fixture.m_scene);
    ASSERT_TRUE(m_renderer.Render(0, nullptr));
    EXPECT_NE(Pixel(32, 24), kInk);
}

TEST_F(FrameRendererTest, InThePickingPassTheDrawingShowsItsPickColour)
{
    m_renderer.Setup(true, 64, 48, &m_canvas, nullptr, &m_adaptor, 32);
    m_renderer.SetRenderScene(m_fixture.m_scene);
    GR_PickingColorTransform picking;
    CGraphicOps& ops = *m_renderer.GetGraphicOps();
    ops.SetColorTransform(&picking);
    ops.m_pickMode = CGraphicOps::eScenePicking;
    ASSERT_TRUE(m_renderer.Render(0, nullptr));
    ops.m_pickMode = CGraphicOps::eNoPicking;
    ops.SetColorTransform(nullptr);
    ASSERT_EQ(picking.GetPickableCount(), 1u);
    EXPECT_EQ(Pixel(32, 24), GR_PickingColorTransform::ColorOfNumber(1));
    EXPECT_EQ(picking.At(Pixel(1, 1)), nullptr);
}

TEST_F(FrameRendererTest, DrawingModeDrawsTheLevelsFlat)
{
    m_renderer.Setup(false, 32, 32, &m_canvas, nullptr, &m_adaptor, 32);
    m_renderer.SetRenderScene(m_fixture.m_scene);
    ASSERT_TRUE(m_renderer.Render(0, nullptr));
    EXPECT_EQ(m_drawer.m_drawn, 1);
    // The 1000-unit square in the middle of the 5000-unit drawing view.
    EXPECT_EQ(Pixel(16, 16), kInk);
    EXPECT_NE(Pixel(2, 2), kInk);
}

TEST_F(FrameRendererTest, SelectedCellsAreDrawnFromTheIteratorsLevels)
{
    AS_VectorGraphicLevelObj* second = m_fixture.AddDrawing("E");
    (void)second;
    m_renderer.Setup(false, 16, 16, &m_canvas, nullptr, &m_adaptor, 32);
    AS_CellIterator cells(m_fixture.m_scene, m_fixture.m_scene->GetSPCompositionOrder());
    cells.SetSelection(m_drawing);
    ASSERT_TRUE(cells.FirstLevel());
    ASSERT_TRUE(m_renderer.Render(cells, nullptr));
    EXPECT_EQ(m_drawer.m_drawn, 1);
    EXPECT_EQ(Pixel(8, 8), kInk);

    // In camera mode the iterator only names the frame.
    m_renderer.Setup(true, 16, 16, &m_canvas, nullptr, &m_adaptor, 32);
    m_renderer.SetRenderScene(m_fixture.m_scene);
    ASSERT_TRUE(m_renderer.Render(cells, nullptr));
    EXPECT_EQ(m_drawer.m_drawn, 3);
}

TEST(VS_RenderUtilRegion, ADrawingIsFittedToTheCameraOrToItsBox)
{
    rend_test::SceneFixture fixture;
    BoxDrawing drawing(Box(0, 0, 10, 10));
    struct Case
    {
        int width;
        int height;
        GR_Box2d region;
        int visible;
    };
    for (Case const& c : {Case{640, 480, Box(-2500, -1875, 2500, 1875), 3750},
                          Case{500, 500, Box(-2500, -2500, 2500, 2500), 5000},
                          Case{480, 640, Box(-1875, -2500, 1875, 2500), 5000}})
    {
        std::unique_ptr<AS_CameraLevelObj> camera(
            AS_CameraLevelObj::BuildCamera(UT_String("Cam"), fixture.NextId(), 10, c.width, c.height));
        fixture.m_scene->SetCurrentCamera(camera.get());
        VS_RenderUtil::Region const region =
            VS_RenderUtil::DrawingRegion(drawing, fixture.m_scene, true, false);
        EXPECT_NEAR(region.m_box.GetMin().x, c.region.GetMin().x, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(region.m_box.GetMin().y, c.region.GetMin().y, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(region.m_box.GetMax().x, c.region.GetMax().x, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(region.m_box.GetMax().y, c.region.GetMax().y, 1e-9) << c.width << "x" << c.height;
        EXPECT_EQ(region.m_visibleSize, c.visible);
        fixture.m_scene->SetCurrentCamera(nullptr);
    }

    // Without any camera: the whole 5000-unit square.
    VS_RenderUtil::Region const square = VS_RenderUtil::DrawingRegion(drawing, nullptr, true, false);
    EXPECT_EQ(square.m_visibleSize, 5000);
    EXPECT_DOUBLE_EQ(square.m_box.GetMin().y, -2500.0);
    // Without fitting: the drawing's own box, 100 more on every side with a margin.
    EXPECT_EQ(VS_RenderUtil::DrawingRegion(drawing, fixture.m_scene, false, false).m_visibleSize, 10);
    VS_RenderUtil::Region const margin = VS_RenderUtil::DrawingRegion(drawing, fixture.m_scene, false, true);
    EXPECT_EQ(margin.m_visibleSize, 210);
    EXPECT_DOUBLE_EQ(margin.m_box.GetMin().x, -100.0);
}

TEST(VS_RenderUtilDrawing, TheDrawingFillsTheCanvasAndANullDrawingOnlyClears)
{
    GraphicOpsAbstrFactory::m_instance = &grOpsRendFactory;
    VS_PickingCanvas canvas(20, 20, false);
    SquareDrawer drawer;
    FinishingAdaptor adaptor;
    // A box larger than the square: the square covers the middle, the margin shows the background.
    BoxDrawing drawing(Box(-1000, -1000, 1000, 1000));
    VS_RenderUtil::RenderDrawing(&drawing, nullptr, &canvas, VS_RGBA(0, 0, 0, 255), &adaptor, false, false,
                                 &drawer);
    EXPECT_EQ(drawer.m_drawn, 1);
    EXPECT_EQ(adaptor.m_finished, 1);
    EXPECT_EQ(canvas.GetPixel(10, 10), kInk);
    EXPECT_NE(canvas.GetPixel(1, 1), kInk);

    VS_RenderUtil::RenderDrawing(static_cast<GR_DrawingObj*>(nullptr), nullptr, &canvas,
                                 VS_RGBA(0, 0, 0, 255), &adaptor, false, false, &drawer);
    EXPECT_EQ(drawer.m_drawn, 1);
    EXPECT_NE(canvas.GetPixel(10, 10), kInk);
}
