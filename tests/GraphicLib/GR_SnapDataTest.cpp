#include "GR_SnapData.h"

#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

namespace gr_snap_data_test
{

using drawing_test::Box;

namespace
{

bool SameBox(GR_Box2d const& a, GR_Box2d const& b)
{
    return a.GetMin() == b.GetMin() && a.GetMax() == b.GetMax();
}

// A page with a wide panel at the bottom left and a narrow one above it, both starting at x = 0.
GR_SnapData Page(int modes = GR_SnapData::eAlignment | GR_SnapData::eSpacing)
{
    GR_SnapData data;
    data.AddTarget(Box(0, 0, 100, 50));
    data.AddTarget(Box(0, 300, 40, 350));
    data.SetThreshold(5.0);
    data.SetDistanceBetween(20.0);
    data.SetSnappingModes(modes);
    return data;
}

} // namespace

TEST(GR_SnapDataTest, NearestSnapPerAxisWithItsSidesAndBoxes)
{
    struct Case
    {
        char const* what;
        GR_Box2d moved;
        int align;
        int spacing;
        bool horizontal;
        double dx;
        int xSide;
        int xKind;
        bool vertical;
        double dy;
        int ySide;
        int yKind;
    };
    Case const cases[] = {
        {"left sides align", Box(3, 200, 53, 250), 63, 63, true, -3.0, GR_SnapData::eMinX,
         GR_SnapData::eAlignment, false, 0.0, 0, 0},
        {"bottom keeps the gap above the wide panel", Box(10, 72, 60, 122), 63, 63, false, 0.0, 0, 0, true,
         -2.0, GR_SnapData::eMinY, GR_SnapData::eSpacing},
        {"top keeps the gap below the narrow panel", Box(10, 226, 60, 283), 63, 63, false, 0.0, 0, 0, true,
         -3.0, GR_SnapData::eMaxY, GR_SnapData::eSpacing},
        {"the centre line is nearer than either side", Box(1, 120, 99.2, 180), 63, 63, true, -0.1,
         GR_SnapData::eCenterX, GR_SnapData::eAlignment, false, 0.0, 0, 0},
        {"only the sides asked for", Box(1, 120, 99.2, 180), GR_SnapData::eMaxX, 0, true, 0.8,
         GR_SnapData::eMaxX, GR_SnapData::eAlignment, false, 0.0, 0, 0},
        {"both axes at once", Box(2, -2, 90, 30), 63, 0, true, -2.0, GR_SnapData::eMinX,
         GR_SnapData::eAlignment, true, 2.0, GR_SnapData::eMinY, GR_SnapData::eAlignment},
    };
    for (Case const& c : cases)
    {
        GR_SnapData data = Page();
        EXPECT_EQ(data.Test(c.moved, c.align, c.spacing), c.horizontal || c.vertical) << c.what;
        GR_SnapData::Result const& r = data.GetResult();
        EXPECT_EQ(r.bHasHorizontalSnap(), c.horizontal) << c.what;
        EXPECT_EQ(r.bHasVerticalSnap(), c.vertical) << c.what;
        EXPECT_NEAR(r.GetHorizontalCorrection(), c.dx, 1e-9) << c.what;
        EXPECT_NEAR(r.GetVerticalCorrection(), c.dy, 1e-9) << c.what;
        if (c.xSide)
        {
            EXPECT_EQ(r.GetSnapKind(c.xSide), c.xKind) << c.what;
        }
        if (c.ySide)
        {
            EXPECT_EQ(r.GetSnapKind(c.ySide), c.yKind) << c.what;
        }
    }
}

TEST(GR_SnapDataTest, EveryBoxOnTheWinningLineIsListed)
{
    GR_SnapData data = Page();
    ASSERT_TRUE(data.Test(Box(2, 100, 30, 150), 63, 0));
    GR_SnapData::Result const& r = data.GetResult();
    EXPECT_DOUBLE_EQ(r.GetHorizontalCorrection(), -2.0);
    ASSERT_EQ(r.GetAlignmentBoxes(GR_SnapData::eMinX).size(), 2u);
    EXPECT_TRUE(SameBox(r.GetAlignmentBoxes(GR_SnapData::eMinX)[0], Box(0, 0, 100, 50)));
    EXPECT_TRUE(SameBox(r.GetAlignmentBoxes(GR_SnapData::eMinX)[1], Box(0, 300, 40, 350)));
    // The narrow panel's centre line (20) was within reach but farther than the left sides.
    EXPECT_EQ(r.GetSnapKind(GR_SnapData::eCenterX), 0);
    EXPECT_TRUE(r.GetAlignmentBoxes(GR_SnapData::eCenterX).empty());
    EXPECT_TRUE(r.GetSpacingBoxes(GR_SnapData::eMinX).empty());
    // Anything but a single side bit has nothing.
    EXPECT_EQ(r.GetSnapKind(3), 0);
    EXPECT_TRUE(r.GetAlignmentBoxes(63).empty());
}

TEST(GR_SnapDataTest, WhatDoesNotSnap)
{
    struct Case
    {
        char const* what;
        int modes;
        GR_Box2d moved;
        int align;
        int spacing;
    };
    Case const cases[] = {
        {"snapping off", 0, Box(3, 200, 53, 250), 63, 63},
        {"alignment off", GR_SnapData::eSpacing, Box(3, 200, 53, 250), 63, 63},
        {"spacing off", GR_SnapData::eAlignment, Box(10, 72, 60, 122), 0, 63},
        {"beside but not across from the panel", 3, Box(200, 72, 250, 122), 0, 63},
        {"exactly the threshold away", 3, Box(5, 200, 55, 250), GR_SnapData::eMinX, 0},
        {"centre lines keep no spacing", 3, Box(10, 72, 60, 122), 0, GR_SnapData::eCenterY},
        {"an empty box", 3, GR_Box2d(), 63, 63},
    };
    for (Case const& c : cases)
    {
        GR_SnapData data = Page(c.modes);
        EXPECT_FALSE(data.Test(c.moved, c.align, c.spacing)) << c.what;
        EXPECT_FALSE(data.GetResult().bHasSnap()) << c.what;
    }
}

TEST(GR_SnapDataTest, SettingsClearingAndResults)
{
    GR_SnapData data;
    EXPECT_EQ(data.GetSnappingModes(), 0) << "a new snap data does not snap";
    data.SetSnappingModes(7);
    EXPECT_EQ(data.GetSnappingModes(), 3) << "only the two known modes are kept";
    data.AddTarget(GR_Box2d());
    EXPECT_TRUE(data.GetTargets().empty());

    data = Page();
    ASSERT_TRUE(data.Test(Box(3, 200, 53, 250), 63, 63));
    GR_SnapData::Result const copy = data.GetResult();
    data.ResetResult();
    EXPECT_FALSE(data.GetResult().bHasSnap());
    EXPECT_TRUE(copy.bHasSnap()) << "a result is a value";

    ASSERT_TRUE(data.Test(Box(3, 200, 53, 250), 63, 63));
    data.Clear();
    EXPECT_TRUE(data.GetTargets().empty());
    EXPECT_FALSE(data.GetResult().bHasSnap());
    EXPECT_EQ(data.GetThreshold(), 5.0);
    EXPECT_EQ(data.GetDistanceBetween(), 20.0);
    EXPECT_FALSE(data.Test(Box(3, 200, 53, 250), 63, 63));
}

} // namespace gr_snap_data_test
