// The bounding box: growing from empty, uniting with empty boxes, and transforming its corners.

#include "SP_Cube.h"
#include "VS_Matrix.h"

#include <gtest/gtest.h>

namespace sp_cube_test
{

namespace
{

void ExpectBounds(SP_Cube const& cube, VS_Vector const& low, VS_Vector const& high)
{
    VS_Vector a;
    VS_Vector b;
    cube.GetMinCorner(a);
    cube.GetMaxCorner(b);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR((&a.x)[i], (&low.x)[i], 1e-5) << "min " << i;
        EXPECT_NEAR((&b.x)[i], (&high.x)[i], 1e-5) << "max " << i;
    }
}

} // namespace

TEST(SP_Cube, AnEmptyCubeBecomesItsFirstPointThenWidens)
{
    SP_Cube cube;
    EXPECT_TRUE(cube.IsEmpty());
    // Far from the origin: the origin corners of an empty cube must not count.
    cube.ExtendToInclude(VS_Vector(5, 6, 7));
    EXPECT_FALSE(cube.IsEmpty());
    ExpectBounds(cube, {5, 6, 7}, {5, 6, 7});
    cube.SetFromCorners(VS_Vector(8, 2, 7), VS_Vector(6, 9, -1));
    ExpectBounds(cube, {5, 2, -1}, {8, 9, 7});
    cube.Reset();
    EXPECT_TRUE(cube.IsEmpty());
    ExpectBounds(cube, {0, 0, 0}, {0, 0, 0});
}

TEST(SP_Cube, UnionIgnoresAnEmptySide)
{
    SP_Cube a;
    a.SetFromCorners(VS_Vector(1, 1, 1), VS_Vector(2, 2, 2));
    SP_Cube b;
    b.SetFromCorners(VS_Vector(-3, 5, 1), VS_Vector(-2, 6, 1));
    SP_Cube const empty;
    ExpectBounds(a.Union(b), {-3, 1, 1}, {2, 6, 2});
    ExpectBounds(a.Union(empty), {1, 1, 1}, {2, 2, 2});
    ExpectBounds(empty.Union(b), {-3, 5, 1}, {-2, 6, 1});
    EXPECT_TRUE(empty.Union(empty).IsEmpty());
}

TEST(SP_Cube, TransformBoundsAllEightCorners)
{
    SP_Cube cube;
    cube.SetFromCorners(VS_Vector(0, 0, 0), VS_Vector(2, 1, 3));
    // A quarter turn about z then a move: a corner that is not the min or max before becomes one after.
    VS_Matrix m;
    m.IdentityMatrix();
    m.m[0] = 0;
    m.m[1] = 1;
    m.m[4] = -1;
    m.m[5] = 0;
    m.m[12] = 10;
    cube.TransformCube(m);
    ExpectBounds(cube, {9, 0, 0}, {10, 2, 3});
    EXPECT_FALSE(cube.IsEmpty());

    SP_Cube empty;
    empty.TransformCube(m);
    EXPECT_TRUE(empty.IsEmpty());
}

} // namespace sp_cube_test
