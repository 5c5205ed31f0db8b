// The camera frame: the project's size reaches every camera of every scene, and the one mapping from drawing
// units to the frame to pixels follows the camera's size, distance, field of view and place.

#include "SP_CameraFrame.h"

#include "AS_CameraLevelObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "LevelTestSupport.h"
#include "UT_Coordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace camera_frame_test
{

TEST(CameraFrame, TheProjectsSizeReachesTheDefaultCameraAndEveryCameraLevel)
{
    // As File > New builds it: the cameras at the preferences' size, then the project's size.
    std::unique_ptr<CAnimationSetObj> project = level_test::NewProject();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    scene.AddDefaultLevelsForNewScene(640, 480);
    auto* const second =
        AS_CameraLevelObj::BuildCamera(UT_String("Close"), scene.GetNextLevelId(), 10, 640, 480);
    level_test::AddLevel(scene, second);
    project->SettingsChanged(24, 1920, 1080);
    auto const* const current = dynamic_cast<AS_CameraLevelObj*>(scene.GetCurrentCamera());
    auto const* const fallback = dynamic_cast<AS_CameraLevelObj*>(scene.GetDefaultCamera());
    ASSERT_NE(current, nullptr);
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(current, fallback);
    for (AS_CameraLevelObj const* camera : {current, fallback, static_cast<AS_CameraLevelObj const*>(second)})
    {
        EXPECT_EQ(camera->GetWidth(), 1920.0);
        EXPECT_EQ(camera->GetHeight(), 1080.0);
        EXPECT_DOUBLE_EQ(SP_CameraFrame::AspectOf(camera), 16.0 / 9.0);
    }
    // A level that is no camera keeps to itself; none at all counts as a new camera's 4:3.
    EXPECT_DOUBLE_EQ(SP_CameraFrame::AspectOf(nullptr), 4.0 / 3.0);
}

TEST(CameraFrame, TheFrameFollowsTheCamerasSizeDistanceFieldOfViewAndPlace)
{
    struct Case
    {
        char const* what;
        int width, height;
        double fields; // distance in forward-back fields
        double fov;
        double ew, ns;
        double halfWidth; // expected, world units on the drawing plane
    };
    double const twelve = 2500.0 * std::tan(std::numbers::pi / 12.0) / std::tan(0.261903);
    Case const cases[] = {
        {"a new camera: 12 F, 30 degrees, 24 east-west fields across", 640, 480, 12.0, 30.0, 0, 0, twelve},
        {"16:9 sees as wide", 1920, 1080, 12.0, 30.0, 0, 0, twelve},
        {"6 F sees half as wide", 640, 480, 6.0, 30.0, 0, 0, twelve / 2.0},
        {"a wider angle", 640, 480, 12.0, 90.0, 0, 0, 2500.0 / std::tan(0.261903)},
        {"moved camera", 640, 480, 12.0, 30.0, 300.0, -200.0, twelve},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<AS_CameraLevelObj> camera(
            AS_CameraLevelObj::BuildCamera(UT_String("Cam"), DopeSheetLevelId(7), 10, c.width, c.height));
        UT_Coordinate distance;
        distance.SetValue(c.fields, UT_Coordinate::eFieldsForwardBack);
        camera->SetPositionFB(distance.GetValue(UT_Coordinate::eWorldUnits));
        camera->SetFixedFOV(c.fov);
        camera->SetPositionEW(c.ew);
        camera->SetPositionNS(c.ns);
        SP_CameraFrame const frame = SP_CameraFrame::Of(camera.get(), 0.0);
        EXPECT_NEAR(frame.halfWidth, c.halfWidth, 0.05) << c.what;
        EXPECT_NEAR(frame.HalfHeight(), c.halfWidth * c.height / c.width, 0.05) << c.what;
        EXPECT_DOUBLE_EQ(frame.centreX, c.ew) << c.what;
        EXPECT_DOUBLE_EQ(frame.centreY, c.ns) << c.what;

        // A picture of the camera's size: the frame's corners on the picture's corners, y downwards.
        double px = 0, py = 0;
        frame.ToPixel(c.ew - frame.halfWidth, c.ns + frame.HalfHeight(), c.width, c.height, px, py);
        EXPECT_NEAR(px, 0.0, 1e-6) << c.what;
        EXPECT_NEAR(py, 0.0, 1e-6) << c.what;
        frame.ToPixel(c.ew + frame.halfWidth, c.ns - frame.HalfHeight(), c.width, c.height, px, py);
        EXPECT_NEAR(px, c.width, 1e-6) << c.what;
        EXPECT_NEAR(py, c.height, 1e-6) << c.what;
        // A square picture shows the whole frame across its width, centred.
        frame.ToPixel(c.ew, c.ns + frame.HalfHeight(), 100.0, 100.0, px, py);
        EXPECT_NEAR(px, 50.0, 1e-6) << c.what;
        EXPECT_NEAR(py, 50.0 - 50.0 * c.height / c.width, 1e-6) << c.what;
    }
}

TEST(CameraFrame, AnAnimatedFieldOfViewFramesEachFrameAndACameraWithoutSizeIsFourByThree)
{
    std::unique_ptr<AS_CameraLevelObj> camera(
        AS_CameraLevelObj::BuildCamera(UT_String("Cam"), DopeSheetLevelId(7), 10, 0, 0));
    SP_CameraFrame const first = SP_CameraFrame::Of(camera.get(), 0.0);
    EXPECT_DOUBLE_EQ(first.Aspect(), 4.0 / 3.0);
    camera->SetWidth(0.0);
    EXPECT_DOUBLE_EQ(SP_CameraFrame::AspectOf(camera.get()), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(SP_CameraFrame::Of(camera.get(), 0.0).pixelWidth, 640.0);
    // The frame of a field of view held to its limit.
    camera->SetFixedFOV(170.0);
    EXPECT_NEAR(SP_CameraFrame::Of(camera.get(), 0.0).halfWidth,
                camera->GetPositionFB() * std::tan(150.0 * std::numbers::pi / 360.0), 1e-6);
}

} // namespace camera_frame_test
