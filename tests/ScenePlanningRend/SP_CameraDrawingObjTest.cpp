// The camera gizmo: its field-of-view handle, frustum, bounding cube and how it is drawn in the camera view.

#include "SP_CameraDrawingObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "SP_Cube.h"
#include "TracingCanvas.h"
#include "UT_Point.h"
#include "UT_Rect.h"
#include "VS_GraphicOpsRend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace sp_camera_drawing_obj_test
{

namespace
{
double HalfWidthAt(double fov)
{
    return 4000.0 * std::tan(fov * std::numbers::pi / 360.0);
}

// A project whose current scene holds the cameras, so that their parents can be looked up.
class CameraTest : public ::testing::Test
{
protected:
    CameraTest() : m_project(std::make_unique<CAnimationSetObj>()), m_ops(std::make_unique<CGraphicOps>())
    {
        m_scene = new CDopeSheetObj();
        AS_DopeSheetId const id = m_project->GetNextDopeSheetId();
        m_scene->Initialize(id, UT_String("Scene"), m_project->GetMainPaletteList());
        m_project->AddDopeSheet(m_scene, -1);
        m_project->GetMainPaletteList()->AddNewScene(id);
        m_project->SetCurrentDopeSheet(m_scene, CAnimationSetObj::eScene);
        VS_GetRendPart(*m_ops)->SetCanvas(&m_canvas);
        m_ops->SetWindowCoord(UT_Rect(0, 0, 100, 100));
        m_ops->SetProjectionMatrix(VS_Matrix::CreateIdentity());
        m_ops->SetViewMatrix(VS_Matrix::CreateIdentity());
        m_ops->SetModelMatrix(VS_Matrix::CreateIdentity());
    }

    AS_CameraLevelObj* AddCamera(char const* name, double z = 0.0)
    {
        auto* camera =
            AS_CameraLevelObj::BuildCamera(UT_String(name), m_scene->GetNextLevelId(), 10, 640, 480);
        camera->SetConstantFOV(true);
        camera->SetFixedFOV(30.0);
        camera->SetPositionFB(z);
        m_scene->AddLevel(camera, false);
        AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder();
        if (order->GetIdxFromLevelId(camera->GetLevelId()) < 0)
            order->AddLevel(camera->GetLevelId(), true);
        return camera;
    }

    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_scene = nullptr;
    VS_GraphicOpsRendFactory m_factory;
    TracingCanvas m_canvas;
    std::unique_ptr<CGraphicOps> m_ops;
};
} // namespace

TEST_F(CameraTest, TheHandleSlidesAlongNinetyPercentOfTheHalfWidth)
{
    SP_CameraDrawingObj gizmo(AddCamera("Cam"), nullptr);
    EXPECT_NEAR(gizmo.HandleWorldPosFromFOV(10.0), -0.9 * HalfWidthAt(10.0), 1e-9);
    EXPECT_NEAR(gizmo.HandleWorldPosFromFOV(150.0), 0.9 * HalfWidthAt(150.0), 1e-9);
    EXPECT_NEAR(gizmo.HandleWorldPosFromFOV(80.0), 0.0, 1e-9);
    EXPECT_NEAR(gizmo.CalculateFrustumDepth(0), 400.0 / std::tan(std::numbers::pi / 12.0), 1e-6);
    EXPECT_NEAR(gizmo.CalculateFrustumDepth(0), 1492.8, 0.05);
}

TEST_F(CameraTest, AHandlePositionGivesAFieldOfViewClippedToTheRange)
{
    AS_CameraLevelObj* camera = AddCamera("Cam");
    SP_CameraDrawingObj gizmo(camera, camera);
    // The ends of the handle's travel for a 30-degree view, on screen.
    double const b = HalfWidthAt(30.0) * 0.9;
    VS_Vector left;
    VS_Vector right;
    m_ops->WorldToDevice(VS_Vector(static_cast<float>(-b), 0.0f, -4000.0f), left);
    m_ops->WorldToDevice(VS_Vector(static_cast<float>(b), 0.0f, -4000.0f), right);
    struct Case
    {
        double fraction;
        double fov;
    };
    for (Case const c :
         {Case{0.0, 10.0}, Case{1.0, 150.0}, Case{0.5, 80.0}, Case{-3.0, 10.0}, Case{4.0, 150.0}})
    {
        UT_Point point(static_cast<int>(std::lround(left.x + c.fraction * (right.x - left.x))), 50);
        EXPECT_NEAR(gizmo.FOVFromHandleScreenPos(m_ops.get(), 30.0, &point), c.fov, 0.5) << c.fraction;
    }
}

TEST_F(CameraTest, TheFrustumBoundsTheCameraViewOnly)
{
    AS_CameraLevelObj* camera = AddCamera("Cam");
    SP_CameraDrawingObj gizmo(camera, nullptr);
    SP_Cube cube;
    gizmo.GetBoundingCube(cube, 0, VL_ViewType::eCameraView);
    VS_Vector low;
    VS_Vector high;
    cube.GetMinCorner(low);
    cube.GetMaxCorner(high);
    EXPECT_NEAR(low.x, -400.0f, 1e-3f);
    EXPECT_NEAR(low.y, -300.0f, 1e-3f);
    EXPECT_NEAR(low.z, -1492.8f, 0.05f);
    EXPECT_NEAR(high.x, 400.0f, 1e-3f);
    EXPECT_NEAR(high.y, 300.0f, 1e-3f);
    EXPECT_NEAR(high.z, 0.0f, 1e-3f);

    gizmo.GetBoundingCube(cube, 0, VL_ViewType::eDrawingView);
    EXPECT_FALSE(cube.IsEmpty());
    gizmo.GetBoundingCube(cube, 0, VL_ViewType::eTopView);
    EXPECT_TRUE(cube.IsEmpty());
}

TEST_F(CameraTest, ACameraInFrontOfTheViewCameraIsAPointUnlessSelected)
{
    AS_CameraLevelObj* view = AddCamera("View", 0.0);
    AS_CameraLevelObj* front = AddCamera("Front", -500.0);
    SP_CameraDrawingObj gizmo(front, view);

    gizmo.DrawInCameraView(&m_canvas, *m_ops, 0, false, false, true);
    ASSERT_EQ(m_canvas.m_draws.size(), 1u);
    EXPECT_EQ(m_canvas.m_draws[0].kind, 33u);
    ASSERT_EQ(m_canvas.m_draws[0].vertices.size(), 1u);
    EXPECT_EQ(m_canvas.m_draws[0].vertices[0].z, -500.0f);
    EXPECT_EQ(m_canvas.GetPointSize(), 1.0f);

    // Selected: the pyramid's frame, its four edges and the fill.
    m_canvas.Clear();
    gizmo.DrawInCameraView(&m_canvas, *m_ops, 0, true, false, true);
    EXPECT_EQ(m_canvas.m_draws.size(), 5u);

    // The view camera itself shows its frame 4000 in front, with the handle.
    m_canvas.Clear();
    SP_CameraDrawingObj(view, view).DrawInCameraView(&m_canvas, *m_ops, 0, true, true, false);
    ASSERT_FALSE(m_canvas.m_draws.empty());
    ASSERT_EQ(m_canvas.m_draws[0].vertices.size(), 5u);
    EXPECT_EQ(m_canvas.m_draws[0].vertices[0].z, -3999.0f);
    EXPECT_NEAR(m_canvas.m_draws[0].vertices[0].x, HalfWidthAt(30.0), 1e-2);
    EXPECT_GT(m_canvas.m_draws.size(), 1u);
}

} // namespace sp_camera_drawing_obj_test
