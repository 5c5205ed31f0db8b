// Placements of a Flash export: movie coordinates to field coordinates and back, the camera's near side, and
// the colour transform a level carries.

#include "FL_ExportMatrix.h"
#include "VL_View.h"
#include "flaMatrix.h"

#include <gtest/gtest.h>

#include <memory>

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
