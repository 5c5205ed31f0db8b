// The views' zoom, pan and matrices, and how they set up a graphic context.

#include "VL_View.h"
#include "AS_CameraLevelObj.h"
#include "CanvasTestSupport.h"
#include "GR_Point2d.h"
#include "TracingCanvas.h"
#include "UT_Point.h"
#include "UT_Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace vl_view_test
{

TEST(VL_ViewTest, ZoomLevelsAreClampedPerKindOfView)
{
    VL_CameraView camera;
    VL_DrawingView drawing;
    for (int i = 0; i < 20; ++i)
    {
        camera.ZoomIn();
        drawing.ZoomIn();
    }
    EXPECT_NEAR(camera.GetCurrentZoomFactor(), 0.99 * std::pow(4.0 / 3.0, 14), 1e-9);
    EXPECT_NEAR(camera.GetCurrentZoomFactor(), 55.56, 0.01);
    EXPECT_EQ(camera.GetZoomLevel(), 14);
    drawing.CalcZoomFactor();
    EXPECT_EQ(drawing.GetZoomLevel(), 17);
    for (int i = 0; i < 40; ++i)
        camera.ZoomOut();
    EXPECT_NEAR(camera.GetCurrentZoomFactor(), 0.99 * std::pow(0.75, 14), 1e-9);
    camera.ResetZoom();
    EXPECT_NEAR(camera.GetCurrentZoomFactor(), 0.99, 1e-12);
    EXPECT_NEAR(drawing.GetCurrentZoomFactor() / std::pow(4.0 / 3.0, 17), 0.94, 1e-9);
    EXPECT_NEAR(VL_CameraView(VL_CameraView::eFixedViewPoint, 1.0f).GetCurrentZoomFactor(), 1.0, 1e-12);
}

TEST(VL_ViewTest, ZoomByFactorStepsInQuarters)
{
    struct Case
    {
        double factor;
        int level;
    };
    double const inf = std::numeric_limits<double>::infinity();
    Case const cases[] = {
        {2.0, 2},
        {1.3, 0},
        {0.5, -2},
        {1.0, 0},
        {0.8, 0},
        {100.0, 14},
        {0.0, 0},
        {-2.0, 0},
        // Not finite: ignored rather than looping for ever.
        {inf, 0},
        {std::nan(""), 0},
    };
    for (Case const& c : cases)
    {
        VL_TopView view;
        view.ZoomByFactor(c.factor);
        EXPECT_EQ(view.GetZoomLevel(), c.level) << c.factor;
    }
    // Exactly 1 resets the level.
    VL_TopView view;
    view.ZoomIn();
    view.ZoomByFactor(1.0);
    EXPECT_EQ(view.GetZoomLevel(), 0);
}

TEST(VL_ViewTest, ZoomToRectCentresAndIgnoresEmptyRectangles)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    context.Ops().SetWindowCoord(UT_Rect(0, 0, 100, 100));
    VL_CameraView view;
    view.SetupGraphicOps(context.Ops(), 0);
    EXPECT_EQ(context.Part()->CurrentViewType(), 1);

    view.SetViewOffset(0.3, 0.3);
    view.ZoomToRect(&context.Ops(), UT_Rect(10, 10, 10, 60));
    view.ZoomToRect(&context.Ops(), UT_Rect(10, 10, 60, 10));
    EXPECT_EQ(view.GetZoomLevel(), 0);
    EXPECT_EQ(view.GetViewOffset().x, 0.3);

    // Twice as wide as high in a square window: the width ratio (2) counts, and the offset is replaced.
    view.ZoomToRect(&context.Ops(), UT_Rect(0, 25, 50, 50));
    EXPECT_EQ(view.GetZoomLevel(), 2);
    // The centre is taken with the old pan undone.
    EXPECT_NEAR(view.GetViewOffset().x, 0.5 / 0.99 + 0.3, 1e-6);
}

TEST(VL_ViewTest, ZoomWithAFixedPointKeepsThePointInPlace)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    context.Ops().SetWindowCoord(UT_Rect(0, 0, 200, 100));
    VL_DrawingView view;
    view.SetAspectRatio(2.0);
    view.SetupGraphicOps(context.Ops(), 0);
    GR_Point2d before;
    context.Ops().DeviceToWorld(GR_Point2d(150, 30), before);
    view.ZoomInWithFixedPoint(&context.Ops(), UT_Point(150, 30), 0);
    view.SetupGraphicOps(context.Ops(), 0);
    GR_Point2d after;
    context.Ops().DeviceToWorld(GR_Point2d(150, 30), after);
    EXPECT_NEAR(after.x, before.x, 1e-2);
    EXPECT_NEAR(after.y, before.y, 1e-2);
    EXPECT_EQ(view.GetZoomLevel(), 1);
}

TEST(VL_ViewTest, PlanesAndGrabbers)
{
    VL_CameraView camera;
    SP_Cube cube;
    struct Case
    {
        VS_Vector low;
        VS_Vector high;
    };
    Case const cases[] = {{VS_Vector(), VS_Vector()},
                          {VS_Vector(-10, -10, -100000), VS_Vector(10, 10, -10)},
                          {VS_Vector(-10, -10, 100), VS_Vector(10, 10, 200)},
                          {VS_Vector(-10, -10, -100), VS_Vector(10, 10, -90)}};
    for (Case const& c : cases)
    {
        SP_Cube box;
        box.SetFromCorners(c.low, c.high);
        camera.SetSceneCube(box);
        VS_Matrix const p = camera.GetProjectionMatrix(0);
        // For a frustum, m[14] = -2 f n / (f - n) and m[10] = -(f + n) / (f - n).
        double const a = p.m[10];
        double const b = p.m[14];
        double const zNear = b / (a - 1.0);
        double const zFar = b / (a + 1.0);
        EXPECT_GE(zNear, 1.0 - 1e-3) << c.low.z;
        EXPECT_LE(zNear, 3500.0 + 1e-1) << c.low.z;
        EXPECT_GE(zFar, 4500.0 - 1e-1) << c.low.z;
    }

    // A viewport wider than the picture scales the frame down so that its full height shows.
    VL_DrawingView drawing;
    drawing.SetAspectRatio(2.0);
    drawing.SetTargetAspectRatio(1.0);
    VS_Matrix const g = drawing.GetGrabberMatrix();
    EXPECT_NEAR(g.m[0], 0.94 * 0.5, 1e-6);
    EXPECT_NEAR(g.m[5], 0.94 * 2.0 * 0.5, 1e-6);
    drawing.SetRotation(450.0);
    EXPECT_NEAR(drawing.GetGrabberMatrix().m[0], 0.0, 1e-6);

    VL_TopView top;
    top.SetAspectRatio(2.0);
    top.SetViewOffset(0.5, 0);
    VS_Matrix const t = top.GetGrabberMatrix();
    EXPECT_NEAR(t.m[12], 0.5 * 0.99, 1e-6);
    EXPECT_NEAR(t.m[5], 0.99, 1e-6);
    EXPECT_EQ(top.GetBackgroundColor(), 0xE0FFFFul);
    EXPECT_EQ(VL_SideView().GetViewType(), VL_ViewType::eSideView);

    // The drawing view shows its world size around its centre.
    VL_DrawingView sized(1.0f);
    sized.SetWorldSize(1000);
    sized.SetCenter(100, 0);
    VS_Matrix const d = sized.GetProjectionMatrix(0);
    VS_Vector const edge = d.TransformVector(VS_Vector(600, 0, 0));
    EXPECT_NEAR(edge.x, 1.0, 1e-6);
}

TEST(VL_ViewTest, SwitchingViewsExchangesTheViewPoints)
{
    VL_CameraView view;
    view.ZoomIn();
    view.SetViewOffset(1, 2);
    view.SwitchViews();
    EXPECT_EQ(view.GetZoomLevel(), 0);
    EXPECT_EQ(view.GetViewOffset().x, 0.0);
    view.SwitchViews();
    EXPECT_EQ(view.GetZoomLevel(), 1);
    EXPECT_EQ(view.GetViewOffset().y, 2.0);
    view.MoveViewPosition(1, 1);
    EXPECT_EQ(view.GetViewOffset().x, 2.0);
}

TEST(VL_ViewTest, TheCameraViewLooksThroughItsCameraWithTheCamerasFieldOfView)
{
    std::unique_ptr<AS_CameraLevelObj> camera(
        AS_CameraLevelObj::BuildCamera(UT_String("Cam"), DopeSheetLevelId(2000), 10, 640, 480));
    camera->SetPositionEW(100.0);
    camera->SetPositionNS(-50.0);
    camera->SetPositionFB(1000.0);
    camera->SetConstantFOV(true);
    camera->SetFixedFOV(60.0);
    VL_CameraView view(VL_CameraView::eFixedViewPoint, 1.0f);
    // Without a camera the eye stays at the origin.
    EXPECT_EQ(view.GetViewMatrix(0), VS_Matrix::CreateIdentity());

    view.SetCamera(camera.get());
    VS_Matrix const v = view.GetViewMatrix(0);
    struct Case
    {
        VS_Vector world;
        VS_Vector eye;
    };
    for (Case const& c : {Case{VS_Vector(100, -50, 1000), VS_Vector(0, 0, 0)},
                          Case{VS_Vector(100, -50, 0), VS_Vector(0, 0, -1000)},
                          Case{VS_Vector(130, -40, 900), VS_Vector(30, 10, -100)}})
    {
        VS_Vector const seen = v.TransformVector(c.world);
        EXPECT_NEAR(seen.x, c.eye.x, 1e-3) << c.world.x;
        EXPECT_NEAR(seen.y, c.eye.y, 1e-3) << c.world.y;
        EXPECT_NEAR(seen.z, c.eye.z, 1e-3) << c.world.z;
    }

    // A point on the edge of a 60-degree field of view at the depth of the scene projects to the edge of
    // the picture (square frustum, aspect 1, zoom 1).
    SP_Cube cube;
    cube.SetFromCorners(VS_Vector(200, 200, 0), VS_Vector(-200, -200, -100));
    view.SetSceneCube(cube);
    double const depth = 1000.0;
    double const half = depth * std::tan(30.0 * 3.14159265358979 / 180.0);
    VS_Vector const edge = (v * view.GetProjectionMatrix(0))
                               .TransformVector(VS_Vector(static_cast<float>(100.0 + half), -50.0f, 0.0f));
    EXPECT_NEAR(std::abs(edge.x), 1.0, 1e-3);
}
} // namespace vl_view_test
