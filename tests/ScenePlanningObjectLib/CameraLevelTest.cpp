// Camera levels: the field of view kept within its limits, the range of a fixed and an animated field of
// view, building, drops, copies and the stream form.

#include "AS_CameraLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "CInterpolation.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "DD_DropMode.h"
#include "FunctionTestSupport.h"
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace camera_level_test
{

namespace
{
std::unique_ptr<AS_CameraLevelObj> Camera(int range = 10, int width = 0, int height = 0)
{
    return std::unique_ptr<AS_CameraLevelObj>(
        AS_CameraLevelObj::BuildCamera(UT_String("Camera"), DopeSheetLevelId(2001), range, width, height));
}
} // namespace

TEST(CameraLevel, FieldOfViewStaysBetweenTenAndHundredFifty)
{
    auto camera = Camera();
    struct Case
    {
        double in, out;
    } const cases[] = {{5, 10}, {200, 150}, {90, 90}, {10, 10}, {150, 150}};
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(camera->ClipFOV(c.in), c.out) << c.in;
}

TEST(CameraLevel, NewCameraHasAFixedThirtyDegreesUntilAnimated)
{
    auto camera = Camera(12);
    EXPECT_EQ(camera->GetLevelType().GetType(), AS_DopeSheetLevelType::eCamera);
    EXPECT_DOUBLE_EQ(camera->GetFOVValueAt(0), 30.0);
    EXPECT_DOUBLE_EQ(camera->GetFOVValueAt(50), 30.0);
    EXPECT_EQ(camera->Range(), 0);
    EXPECT_EQ(camera->LastFrame(), 0);
    EXPECT_DOUBLE_EQ(camera->GetWidth(), 640.0);
    EXPECT_DOUBLE_EQ(camera->GetHeight(), 480.0);
    // Twelve fields back with a world of 5000 units.
    EXPECT_NEAR(camera->GetPositionFB(), 9326.26, 0.01);

    camera->SetConstantFOV(false);
    EXPECT_EQ(camera->Range(), 12);
    // Kept as the stored form answers it: first frame plus range.
    EXPECT_EQ(camera->LastFrame(), 12);
    EXPECT_DOUBLE_EQ(camera->GetFOVValueAt(5), 30.0);

    camera->GetFOVFunction()->AddPoint(true, false, 4, 170.0, false);
    camera->SetFirstFrame(10);
    EXPECT_DOUBLE_EQ(camera->GetFOVValueAt(14), 150.0);
    EXPECT_EQ(camera->FirstFrame(), 10);
}

TEST(CameraLevel, BuildKeepsAGivenSizeAndFillsAMissingOne)
{
    auto camera = Camera(10, 1920, 1080);
    EXPECT_DOUBLE_EQ(camera->GetWidth(), 1920.0);
    EXPECT_DOUBLE_EQ(camera->GetHeight(), 1080.0);
    std::unique_ptr<AS_DopeSheetLevelObj> made(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        AS_DopeSheetLevelType::eCamera, UT_String("Made"), DopeSheetLevelId(2005), 10, 0, 0));
    auto* built = dynamic_cast<AS_CameraLevelObj*>(made.get());
    ASSERT_NE(built, nullptr);
    EXPECT_DOUBLE_EQ(built->GetWidth(), 640.0);
    EXPECT_DOUBLE_EQ(built->GetHeight(), 480.0);
}

TEST(CameraLevel, DropPlacesTheCameraAtTheDropFramePlusItsOffset)
{
    auto camera = Camera();
    camera->SetFirstFrame(3);
    std::optional<int> const offset = camera->CreateSequence(0, DD_DragMode(false));
    EXPECT_EQ(offset, std::optional<int>(3));
    EXPECT_EQ(camera->CreateSequence(0, DD_DragMode(true)), std::nullopt);

    camera->DropSequence(20, 5);
    EXPECT_EQ(camera->FirstFrame(), 25);
    camera->DropSequence(4, std::nullopt);
    EXPECT_EQ(camera->FirstFrame(), 29);
}

TEST(CameraLevel, StreamRoundTripsAndAVelocityBasedFieldOfViewEvaluatesLinearly)
{
    auto camera = Camera(20);
    camera->SetPositionEW(15);
    camera->SetConstantFOV(false);
    camera->SetFirstFrame(2);
    // A velocity-based function has no reference here: it must evaluate as a straight line.
    auto* fov = fn_test::Make<CVelocityBased>({{0, 20}, {10, 60}}).release();
    camera->GetFOVFunctionBox()->Replace(fov);

    std::unique_ptr<CPersistentObjBase> loaded = level_test::RoundTrip(*camera);
    auto* back = dynamic_cast<AS_CameraLevelObj*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(level_test::StoredObject(*back), level_test::StoredObject(*camera));
    ASSERT_NE(dynamic_cast<CVelocityBased*>(back->GetFOVFunction()), nullptr);
    EXPECT_NEAR(back->GetFOVValueAt(7), 40.0, 1e-6);
    EXPECT_DOUBLE_EQ(back->GetPositionEW(), 15.0);
    EXPECT_EQ(back->Range(), 20);
}

TEST(CameraLevel, CopiesTakeTheCameraProperties)
{
    auto camera = Camera(8, 800, 600);
    camera->SetFixedFOV(45);
    camera->SetFirstFrame(6);
    std::unique_ptr<AS_CameraLevelObj> copy(
        static_cast<AS_CameraLevelObj*>(camera->Duplicate(UT_String("Copy"), DopeSheetLevelId(2002), true)));
    EXPECT_NE(copy->GetCommon(), camera->GetCommon());
    EXPECT_DOUBLE_EQ(copy->GetFixedFOV(), 45.0);
    EXPECT_EQ(copy->FirstFrame(), 6);
    EXPECT_NE(copy->GetFOVFunction(), camera->GetFOVFunction());
    EXPECT_FALSE(camera->IsClonable());
    EXPECT_TRUE(camera->IsDuplicatable());
}

} // namespace camera_level_test
