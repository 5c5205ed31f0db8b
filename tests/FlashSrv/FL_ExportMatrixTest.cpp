// Placements of a Flash export: movie coordinates to field coordinates and back, the camera's near side, and
// the colour transform a level carries.

#include "FL_ExportMatrix.h"
#include "AS_CameraLevelObj.h"
#include "SP_Cube.h"
#include "VL_View.h"
#include "flaMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

TEST(FL_ExportMatrixTest, TheMovieCentreIsTheFieldOrigin)
{
    double const aspect = 4.0 / 3.0;
    VS_Vector const centre =
        FL_ExportMatrix::MovieToField(aspect).TransformVector(VS_Vector(0.5f, 0.375f, 0.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-3);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3);
    // The right edge is 2500 units out; y grows upwards in the field.
    VS_Vector const corner =
        FL_ExportMatrix::MovieToField(aspect).TransformVector(VS_Vector(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(corner.x, 2500.0f, 1e-2);
    EXPECT_NEAR(corner.y, 1875.0f, 1e-2);
    // Projected coordinates come back to the same normalised point.
    VS_Vector const back =
        FL_ExportMatrix::ProjectedToMovie(aspect).TransformVector(VS_Vector(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(back.x, 0.5f, 1e-6);
    EXPECT_NEAR(back.y, 0.375f, 1e-6);
}

TEST(FL_ExportMatrixTest, NothingIsPlacedAtOrBehindTheCamera)
{
    VS_Matrix r = VS_Matrix::CreateIdentity();
    r.m[0] = 2.0f;
    r.m[12] = 0.25f;
    r.m[15] = 0.04f;
    EXPECT_EQ(FL_ExportMatrix::ToPlacement(r), nullptr);
    r.m[15] = 1.0f;
    std::unique_ptr<flaMatrix> const placed(FL_ExportMatrix::ToPlacement(r));
    ASSERT_TRUE(placed);
    // At w = 1 the affine part is taken unchanged.
    EXPECT_EQ(*placed, flaMatrix(2.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.0f));
    r.m[15] = 2.0f;
    std::unique_ptr<flaMatrix> const halved(FL_ExportMatrix::ToPlacement(r));
    EXPECT_EQ(*halved, flaMatrix(1.0f, 0.0f, 0.0f, 0.5f, 0.125f, 0.0f));
}

TEST(FL_ExportMatrixTest, ADrawingViewPlacesTheFieldAcrossTheMovie)
{
    FL_ExportMatrix const matrices(nullptr, nullptr, 4.0 / 3.0);
    VL_DrawingView view;
    std::unique_ptr<flaMatrix> const placed(matrices.BuildMatrix(VS_Matrix::CreateIdentity(), view));
    ASSERT_TRUE(placed);
    EXPECT_TRUE(std::isfinite(placed->a));
    EXPECT_TRUE(std::isfinite(placed->tx));
}

TEST(FL_ExportMatrixTest, ThroughTheCameraTheFrameFillsTheStage)
{
    // Shapes are stored 5000 field units across the stage; a flat drawing at the camera's centre is placed so
    // that the camera's frame covers the stage exactly: at the default 12 fields and 30 degrees that is the
    // identity, at a wider angle the drawing is placed smaller by the ratio of the frames.
    struct Case
    {
        int width;
        int height;
        double fov;
    };
    for (Case const c : {Case{640, 480, 30.0}, Case{1920, 1080, 30.0}, Case{640, 480, 50.0}})
    {
        std::unique_ptr<AS_CameraLevelObj> camera(
            AS_CameraLevelObj::BuildCamera(UT_String("Cam"), DopeSheetLevelId(2), 10, c.width, c.height));
        camera->SetFixedFOV(c.fov);
        double const halfWidth = camera->GetPositionFB() * std::tan(c.fov * std::numbers::pi / 360.0);
        FL_ExportMatrix const matrices(camera.get(), nullptr, double(c.width) / c.height);
        SP_Cube cube;
        cube.SetFromCorners(VS_Vector(-100.0f, -100.0f, -10.0f), VS_Vector(100.0f, 100.0f, 10.0f));
        std::unique_ptr<flaMatrix> const placed(matrices.BuildMatrix(VS_Matrix::CreateIdentity(), 0, cube));
        ASSERT_TRUE(placed) << c.width << "x" << c.height;
        EXPECT_NEAR(placed->a, 2500.0 / halfWidth, 1e-3) << c.width << "x" << c.height << " " << c.fov;
        EXPECT_NEAR(placed->d, 2500.0 / halfWidth, 1e-3) << c.width << "x" << c.height << " " << c.fov;
        EXPECT_NEAR(placed->b, 0.0, 1e-4);
        EXPECT_NEAR(placed->c, 0.0, 1e-4);
        // The stage's centre stays where the drawing's centre is: (0.5, 0.5 / aspect) of the stage.
        double const aspect = double(c.width) / c.height;
        EXPECT_NEAR(placed->tx, 0.5 * (1.0 - placed->a), 1e-3);
        EXPECT_NEAR(placed->ty, 0.5 / aspect * (1.0 - placed->d), 1e-3);
    }
}

TEST(FL_InfoTest, ColourTermsAreFixedPointFactorsAndWholeOffsets)
{
    float const offsets[4] = {10.0f, 0.0f, -20.5f, 0.0f};
    float const factors[4] = {0.5f, 1.0f, 2.0f, 1.0f};
    FL_Info const info(offsets, factors, VS_Matrix::CreateIdentity(), nullptr, AS_DopeSheetId(), 3, 0,
                       new FL_Info::LevelList, nullptr);
    flaColorXForm const transform = info.GetFlaColorTransform();
    EXPECT_EQ(transform.mul[0], 128);
    EXPECT_EQ(transform.mul[1], 256);
    EXPECT_EQ(transform.mul[2], 512);
    EXPECT_EQ(transform.add[0], 10);
    EXPECT_EQ(transform.add[2], -20);
    EXPECT_TRUE(transform.hasMultiply);
    EXPECT_TRUE(transform.hasAdd);
}
