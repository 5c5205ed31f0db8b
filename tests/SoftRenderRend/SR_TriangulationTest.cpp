#include "SR_Triangulation.h"

#include "SR_Matrix.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Mesh = GR_Delaunay::Triangulation;

Mesh MakeMesh(std::vector<GR_Point2d> points, std::vector<GR_Delaunay::Triangle> triangles,
              std::vector<GR_Point2d> source = {})
{
    Mesh mesh;
    mesh.points = std::move(points);
    mesh.triangles = std::move(triangles);
    mesh.extraPoints = std::move(source);
    return mesh;
}

SR_Shader* Constant(float r, float g, float b)
{
    return new SR_ConstantShader(SR_Colour(b, g, r, 1.0f));
}

// A gradient from red (u = 0) to blue (u = 1) along the source x axis.
SR_Shader* RedToBlue()
{
    std::vector<SR_GradientShader::ColourPos> stops(2);
    stops[0].m_colour = SR_ColourNonPreMul(0, 0, 1, 1);
    stops[0].m_position = 0;
    stops[1].m_colour = SR_ColourNonPreMul(1, 0, 0, 1);
    stops[1].m_position = 1;
    return new SR_GradientShaderDual(GR_Matrix2x3(), SR_Matrix(), stops, false, false);
}

std::unique_ptr<SR_Triangulation> Make(SR_Shader* shader, Mesh mesh, bool textured)
{
    return std::unique_ptr<SR_Triangulation>(
        SR_Triangulation::createForMesh(shader, nullptr, std::move(mesh), SR_Matrix(), textured));
}

// The coverage mask of every pixel of a width x height canvas.
std::vector<std::vector<SR_SamplingMask>> Masks(SR_Triangulation& triangulation, int width, int height)
{
    std::vector<std::vector<SR_SamplingMask>> masks(
        static_cast<std::size_t>(height), std::vector<SR_SamplingMask>(static_cast<std::size_t>(width)));
    EXPECT_TRUE(triangulation.Prepare(height, width, SR_Options()));
    SR_Sampling sampling(width, 0, false, true, nullptr);
    for (int row = 0; row < height; ++row)
    {
        sampling.Reset(row);
        SR_MaskLine line(width, row);
        triangulation.Shade(line, &sampling);
        for (int x = 0; x < width; ++x)
            masks[std::size_t(row)][std::size_t(x)] = line[x];
    }
    return masks;
}

int Area(SR_SamplingMask const& m)
{
    return m.IsFull() ? 256 : m.IsEmpty() ? 0 : m.Area();
}

// The shaded colours of every pixel.
std::vector<std::vector<SR_Colour>> Picture(SR_Triangulation& triangulation, int width, int height)
{
    std::vector<std::vector<SR_Colour>> colours(static_cast<std::size_t>(height),
                                                std::vector<SR_Colour>(static_cast<std::size_t>(width)));
    EXPECT_TRUE(triangulation.Prepare(height, width, SR_Options()));
    SR_Sampling sampling(width, 0, false, true, nullptr);
    for (int row = 0; row < height; ++row)
    {
        sampling.Reset(row);
        triangulation.Shade(sampling);
        for (int x = 0; x < width; ++x)
            colours[std::size_t(row)][std::size_t(x)] = sampling.ResolvedColour(x);
    }
    return colours;
}
} // namespace

TEST(SR_TriangulationTest, SpansAreHalfOpenAtQuarterPixels)
{
    // A rectangle from x 2.1 to 2.6 over row 1, as two triangles: each sub-row covers the quarter positions
    // 2.0 and 2.25, that is sub-columns 0 to 7 of pixel 2, whichever triangle covers them. (Its edges lie
    // between sample rows, which are at the top of each quarter.)
    auto triangulation =
        Make(Constant(1, 0, 0),
             MakeMesh({{2.1, 0.9}, {2.6, 0.9}, {2.6, 1.9}, {2.1, 1.9}}, {{0, 1, 2}, {0, 2, 3}}), false);
    auto const masks = Masks(*triangulation, 6, 4);
    SR_SamplingMask const& pixel = masks[1][2];
    ASSERT_TRUE(pixel.IsPartial());
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(pixel.SubRow(r), 0x00ff) << r;
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 6; ++x)
        {
            if (!(row == 1 && x == 2))
            {
                EXPECT_EQ(Area(masks[std::size_t(row)][std::size_t(x)]), 0) << row << "," << x;
            }
        }
}

TEST(SR_TriangulationTest, CoveredAreaMatchesTheTriangles)
{
    struct Case
    {
        char const* name;
        std::vector<GR_Point2d> points;
        std::vector<GR_Delaunay::Triangle> triangles;
        double area;
    };
    Case const cases[] = {
        {"right triangle", {{0, 0}, {20, 0}, {0, 20}}, {{0, 1, 2}}, 200},
        {"slanted triangle", {{3.3, 1.7}, {17.9, 6.2}, {8.4, 15.6}}, {{2, 0, 1}}, 0},
        {"two-triangle square", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, {{0, 1, 2}, {0, 2, 3}}, 100},
        // Overlapping triangles merge their coverage.
        {"overlapping pair", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, {{0, 1, 2}, {0, 1, 2}}, 50},
        // Degenerate triangles are never drawn.
        {"degenerate", {{2, 2}, {12, 2}, {7, 2}, {2, 2}}, {{0, 1, 2}, {0, 3, 1}, {0, 0, 0}}, 0},
        // Corners outside the canvas are clipped to it.
        {"beyond the canvas", {{-10, -10}, {60, -10}, {-10, 60}}, {{0, 1, 2}}, 24 * 24},
        // A sample row on a corner: rows 10 and 11 are each covered from the corner's sub-row down.
        {"corner on a row", {{5, 10}, {15, 10}, {10, 12}}, {{0, 1, 2}}, 10},
        // A triangle naming a point that does not exist is skipped.
        {"bad index", {{2, 2}, {12, 2}, {2, 12}}, {{0, 1, 7}}, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        double expected = c.area;
        if (std::string(c.name) == "slanted triangle")
        {
            GR_Point2d const &a = c.points[0], &b = c.points[1], &d = c.points[2];
            expected = std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
        }
        auto triangulation = Make(Constant(0, 1, 0), MakeMesh(c.points, c.triangles), false);
        auto const masks = Masks(*triangulation, 24, 24);
        double sum = 0;
        for (auto const& row : masks)
            for (SR_SamplingMask const& m : row)
                sum += Area(m) / 256.0;
        // Quarter-pixel cells: the error stays within a quarter pixel along the outline.
        EXPECT_NEAR(sum, expected, expected == 0 ? 0.0 : 4.0);
    }
}

TEST(SR_TriangulationTest, TheHigherTriangleOfAFoldShowsInTheOverlap)
{
    // Two triangles over the same pixels; the first samples the source where the gradient is red, the
    // second where it is blue.
    std::vector<GR_Point2d> const points{{0, 0}, {8, 0}, {0, 8}, {0, 0}, {8, 0}, {0, 8}};
    std::vector<GR_Point2d> const source{{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}};
    for (bool blueInFront : {true, false})
    {
        SCOPED_TRACE(blueInFront);
        std::vector<GR_Delaunay::Triangle> triangles{{0, 1, 2}, {3, 4, 5}};
        if (!blueInFront)
            std::swap(triangles[0], triangles[1]);
        auto triangulation = Make(RedToBlue(), MakeMesh(points, triangles, source), true);
        auto const picture = Picture(*triangulation, 10, 10);
        SR_Colour const& inside = picture[2][2];
        EXPECT_NEAR(inside.a, 1.0f, 1e-5);
        EXPECT_NEAR(inside.b, blueInFront ? 1.0f : 0.0f, 1e-5);
        EXPECT_NEAR(inside.r, blueInFront ? 0.0f : 1.0f, 1e-5);
        EXPECT_EQ(picture[9][9].a, 0.0f);
    }
}

TEST(SR_TriangulationTest, TexturesFollowTheSourcePoints)
{
    // One triangle drawn in pixels 0..8 whose source runs from u = 0 on its left to u = 1 on its right:
    // the gradient follows the source, so the colour goes from red to blue across the pixels.
    auto triangulation = Make(
        RedToBlue(),
        MakeMesh({{0, 0}, {8, 0}, {0, 8}, {8, 8}}, {{0, 1, 2}, {1, 3, 2}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}),
        true);
    auto const picture = Picture(*triangulation, 10, 10);
    float previous = -1.0f;
    for (int x = 0; x < 8; ++x)
    {
        SR_Colour const& c = picture[4][std::size_t(x)];
        EXPECT_NEAR(c.a, 1.0f, 1e-4) << x;
        EXPECT_GT(c.b, previous) << x;
        previous = c.b;
        EXPECT_NEAR(c.b, (x + 0.5f) / 8.0f, 0.1f) << x;
    }
}

TEST(SR_TriangulationTest, AOnePixelCanvasDrawsConstantsButNoTextures)
{
    Mesh const mesh = MakeMesh({{-5, -5}, {15, -5}, {-5, 15}}, {{0, 1, 2}}, {{0, 0}, {0, 0}, {0, 0}});
    auto constant = Make(Constant(1, 0, 0), mesh, true);
    EXPECT_NEAR(Picture(*constant, 1, 2)[0][0].r, 1.0f, 1e-5);
    auto textured = Make(RedToBlue(), mesh, true);
    EXPECT_EQ(Picture(*textured, 1, 2)[0][0].a, 0.0f);
    // Without a shader there is nothing to draw.
    EXPECT_EQ(SR_Triangulation::createForMesh(nullptr, nullptr, mesh, SR_Matrix(), true), nullptr);
}

TEST(SR_TriangulationTest, ThePixelMatrixPlacesTheMeshAndSetsItsLimits)
{
    SR_Matrix scale(SR_Matrix::eScale, 2, 2, 1);
    auto triangulation = std::unique_ptr<SR_Triangulation>(SR_Triangulation::createForMesh(
        Constant(1, 1, 1), nullptr, MakeMesh({{1, 1}, {5, 1}, {1, 5}}, {{0, 1, 2}}), scale, false));
    EXPECT_EQ(triangulation->GetTop(), 2.0f);
    EXPECT_EQ(triangulation->GetBottom(), 10.0f);
    EXPECT_EQ(triangulation->GetLeft(), 2.0f);
    EXPECT_EQ(triangulation->GetRight(), 10.0f);
    auto const masks = Masks(*triangulation, 12, 12);
    EXPECT_EQ(Area(masks[3][3]), 256);
    EXPECT_EQ(Area(masks[1][3]), 0);
}
