#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CDRect.h"
#include "GR_Box2d.h"
#include "GR_Domain2d.h"
#include "GR_Rect2d.h"
#include "UT_Rect.h"

namespace gr_box2d_test
{

using GR_Constants::Closed;
using GR_Constants::Open;

namespace
{
GR_Box2d ClosedBox(double x0, double y0, double x1, double y1)
{
    GR_Box2d b;
    b.AddClosed(GR_Point2d(x0, y0));
    b.AddClosed(GR_Point2d(x1, y1));
    return b;
}
} // namespace

TEST(GR_Box2dTest, NewBoxIsEmptyAndNeutral)
{
    GR_Box2d const box;
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.GetWidth(), 0.0);
    EXPECT_EQ(box.GetHeight(), 0.0);
    EXPECT_EQ(box.GetArea(), 0.0);
    EXPECT_EQ(box.GetPerimeter(), 0.0);
    EXPECT_EQ(box.GetDistance(GR_Point2d(5, 5)), 0.0);
    EXPECT_EQ(box.GetCenter(), GR_Point2d(0, 0));
    EXPECT_EQ(box.GetClip(GR_Point2d(7, -3)), GR_Point2d(7, -3));
    EXPECT_FALSE(box.IsContaining(GR_Point2d(0, 0)));
    EXPECT_FALSE(box.IsIntersecting(ClosedBox(-1, -1, 1, 1)));
    EXPECT_FALSE(ClosedBox(-1, -1, 1, 1).IsIntersecting(box));
    EXPECT_FALSE(ClosedBox(-1, -1, 1, 1).IsContaining(box));
    EXPECT_FALSE(box.IsContaining(ClosedBox(-1, -1, 1, 1)));
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(box.GetBoundary(static_cast<GR_Box2d::Side>(side)), Closed);

    // Enlarge never changes an empty box.
    GR_Box2d grown;
    grown.Enlarge(3);
    EXPECT_TRUE(grown.IsEmpty());
    EXPECT_EQ(grown.GetMin(), GR_Point2d(0, 0));
}

TEST(GR_Box2dTest, SinglePointBoxes)
{
    GR_Box2d closed;
    closed.AddClosed(GR_Point2d(2, 3));
    EXPECT_FALSE(closed.IsEmpty());
    EXPECT_EQ(closed.GetWidth(), 0.0);
    EXPECT_EQ(closed.GetHeight(), 0.0);
    EXPECT_TRUE(closed.IsContaining(GR_Point2d(2, 3)));

    // An open box of one point contains no point at all.
    GR_Box2d open;
    open.AddOpen(GR_Point2d(2, 3));
    EXPECT_FALSE(open.IsEmpty());
    EXPECT_FALSE(open.IsContaining(GR_Point2d(2, 3)));
}

TEST(GR_Box2dTest, OpenSidesCloseOnlyWhereAClosedPointLands)
{
    GR_Box2d box;
    box.AddOpen(GR_Point2d(0, 0));
    box.AddOpen(GR_Point2d(1, 1));
    EXPECT_FALSE(box.IsContaining(GR_Point2d(0, 0)));
    EXPECT_FALSE(box.IsContaining(GR_Point2d(1, 0.5)));
    EXPECT_TRUE(box.IsContaining(GR_Point2d(0.5, 0.5)));

    box.AddClosed(GR_Point2d(1, 1));
    EXPECT_TRUE(box.IsContaining(GR_Point2d(1, 0.5)));
    EXPECT_TRUE(box.IsContaining(GR_Point2d(0.5, 1)));
    EXPECT_FALSE(box.IsContaining(GR_Point2d(0, 0.5)));
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MinXSide), Open);
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MaxXSide), Closed);

    // An open point exactly on a closed side leaves it closed.
    box.AddOpen(GR_Point2d(1, 0.5));
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MaxXSide), Closed);
    // Add with any kind other than Closed acts as open.
    box.Add(GR_Point2d(2, 0.5), static_cast<GR_Constants::Boundary>(7));
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MaxXSide), Open);
    EXPECT_EQ(box.GetMax(), GR_Point2d(2, 1));
}

TEST(GR_Box2dTest, TouchingBoxesIntersectOnlyAlongClosedSides)
{
    GR_Box2d const left = ClosedBox(0, 0, 1, 1);
    GR_Box2d const right = ClosedBox(1, 0, 2, 1);
    EXPECT_TRUE(left.IsIntersecting(right));
    EXPECT_TRUE(right.IsIntersecting(left));

    // Open the right box's min-x side: (1, y) added open first.
    GR_Box2d openRight;
    openRight.AddOpen(GR_Point2d(1, 0));
    openRight.AddClosed(GR_Point2d(2, 1));
    ASSERT_EQ(openRight.GetBoundary(GR_Box2d::MinXSide), Open);
    EXPECT_FALSE(left.IsIntersecting(openRight));
    EXPECT_FALSE(openRight.IsIntersecting(left));

    GR_Box2d openLeft;
    openLeft.AddClosed(GR_Point2d(0, 0));
    openLeft.AddOpen(GR_Point2d(1, 1));
    ASSERT_EQ(openLeft.GetBoundary(GR_Box2d::MaxXSide), Open);
    EXPECT_FALSE(openLeft.IsIntersecting(right));

    // Boxes apart on y only.
    EXPECT_FALSE(left.IsIntersecting(ClosedBox(0, 1.5, 1, 2)));
    EXPECT_TRUE(left.IsIntersecting(ClosedBox(0.25, 0.25, 0.5, 0.5)));
}

TEST(GR_Box2dTest, BoxContainmentHonoursSideKinds)
{
    GR_Box2d const outer = ClosedBox(0, 0, 4, 4);
    EXPECT_TRUE(outer.IsContaining(ClosedBox(1, 1, 2, 2)));
    EXPECT_TRUE(outer.IsContaining(outer));
    EXPECT_FALSE(outer.IsContaining(ClosedBox(1, 1, 5, 2)));
    EXPECT_FALSE(outer.IsContaining(ClosedBox(-1, 1, 2, 2)));

    GR_Box2d openOuter;
    openOuter.AddOpen(GR_Point2d(0, 0));
    openOuter.AddOpen(GR_Point2d(4, 4));
    // An open side fails against a closed side at the same coordinate...
    EXPECT_FALSE(openOuter.IsContaining(outer));
    // ...but a closed side holds an open one.
    EXPECT_TRUE(outer.IsContaining(openOuter));
    EXPECT_TRUE(openOuter.IsContaining(openOuter));
}

TEST(GR_Box2dTest, AddBoxPrefersClosedSidesAtTies)
{
    GR_Box2d box = ClosedBox(0, 0, 1, 1);
    GR_Box2d const before = box;
    box.Add(GR_Box2d());
    EXPECT_EQ(box.GetMin(), before.GetMin());
    EXPECT_EQ(box.GetMax(), before.GetMax());

    GR_Box2d open;
    open.AddOpen(GR_Point2d(-1, 0));
    open.AddOpen(GR_Point2d(1, 2));
    GR_Box2d empty;
    empty.Add(open);
    EXPECT_FALSE(empty.IsEmpty());
    EXPECT_EQ(empty.GetMin(), GR_Point2d(-1, 0));
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(empty.GetBoundary(static_cast<GR_Box2d::Side>(side)), Open) << side;

    // [0,1]x[0,1] closed + open (-1..1)x(0..2): min-x and max-y taken open,
    // min-y tie keeps closed, max-x tie keeps closed.
    box.Add(open);
    EXPECT_EQ(box.GetMin(), GR_Point2d(-1, 0));
    EXPECT_EQ(box.GetMax(), GR_Point2d(1, 2));
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MinXSide), Open);
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MinYSide), Closed);
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MaxXSide), Closed);
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MaxYSide), Open);

    // A closed side at a tie replaces an open one.
    GR_Box2d openSide = open;
    openSide.Add(ClosedBox(-1, 0, 0, 0));
    EXPECT_EQ(openSide.GetBoundary(GR_Box2d::MinXSide), Closed);
    EXPECT_EQ(openSide.GetBoundary(GR_Box2d::MinYSide), Closed);
}

TEST(GR_Box2dTest, MeasuresAndEnlarge)
{
    GR_Box2d box = ClosedBox(0, 0, 2, 1);
    EXPECT_EQ(box.GetWidth(), 2.0);
    EXPECT_EQ(box.GetHeight(), 1.0);
    EXPECT_EQ(box.GetArea(), 2.0);
    EXPECT_EQ(box.GetPerimeter(), 6.0);
    EXPECT_EQ(box.GetCenter(), GR_Point2d(1, 0.5));

    box.Enlarge(0);
    box.Enlarge(-1);
    EXPECT_EQ(box.GetMin(), GR_Point2d(0, 0));
    box.Enlarge(0.5);
    EXPECT_EQ(box.GetMin(), GR_Point2d(-0.5, -0.5));
    EXPECT_EQ(box.GetMax(), GR_Point2d(2.5, 1.5));

    // SetPoints stores corners as passed and keeps side kinds.
    GR_Box2d set;
    set.AddOpen(GR_Point2d(0, 0));
    set.SetPoints(GR_Point2d(5, 5), GR_Point2d(1, 1));
    EXPECT_FALSE(set.IsEmpty());
    EXPECT_EQ(set.GetMin(), GR_Point2d(5, 5));
    EXPECT_EQ(set.GetBoundary(GR_Box2d::MinXSide), Open);
    EXPECT_EQ(set.GetWidth(), -4.0);

    GR_Box2d rounded = ClosedBox(0.2, 0.7, 1.3, 1.5);
    rounded.Round(1.0);
    EXPECT_EQ(rounded.GetMin(), GR_Point2d(0, 1));
    EXPECT_EQ(rounded.GetMax(), GR_Point2d(1, 2));
}

TEST(GR_Box2dTest, DistanceFromPoint)
{
    GR_Box2d const box = ClosedBox(0, 0, 1, 1);
    struct Case
    {
        GR_Point2d p;
        double distance;
    } const cases[] = {
        {{-3, 5}, 5.0},    // corner (0, 1)
        {{0.5, 3}, 2.0},   // above
        {{0.5, -2}, 2.0},  // below
        {{-2, 0.5}, 2.0},  // left
        {{4, 0.25}, 3.0},  // right
        {{4, -4}, 5.0},    // corner (1, 0)
        {{-3, -4}, 5.0},   // corner (0, 0)
        {{4, 5}, 5.0},     // corner (1, 1)
        {{1, 0.5}, 0.0},   // on the border
        {{0.5, 0.5}, 0.0}, // inside
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(box.GetDistance(c.p), c.distance) << c.p.x << "," << c.p.y;
        EXPECT_EQ(box.GetDistanceSq(c.p), c.distance * c.distance) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(box.GetClip(GR_Point2d(-3, 5)), GR_Point2d(0, 1));
    EXPECT_EQ(box.GetClip(GR_Point2d(0.5, 0.25)), GR_Point2d(0.5, 0.25));
}

TEST(GR_Box2dTest, RectangleConversions)
{
    GR_Box2d const box = ClosedBox(0.1, 2, 3, 4);
    GR_Rect2d const rect = box.GetRect();
    EXPECT_EQ(rect.first.x, 0.10000000149011612);
    EXPECT_EQ(rect.first.y, 2.0);
    EXPECT_EQ(rect.second, GR_Point2d(3, 4));

    GR_Rect2d const reversed(GR_Point2d(3, 1), GR_Point2d(-1, 5));
    EXPECT_EQ(reversed.first, GR_Point2d(3, 1));
    GR_Box2d const fromRect = reversed.GetBox();
    EXPECT_EQ(fromRect.GetMin(), GR_Point2d(-1, 1));
    EXPECT_EQ(fromRect.GetMax(), GR_Point2d(3, 5));
    EXPECT_TRUE(fromRect.IsContaining(GR_Point2d(3, 5)));
}

TEST(GR_Box2dTest, IntegerRectFloorsMinAndCeilsMax)
{
    EXPECT_EQ(ClosedBox(0.2, -1.5, 3.7, 2.0).GetIntegerRect(), UT_Rect(0, -2, 4, 2));
    EXPECT_EQ(ClosedBox(-0.5, -0.5, -0.25, 0.0).GetIntegerRect(), UT_Rect(-1, -1, 0, 0));
    // Coordinates beyond the int range saturate instead of wrapping.
    EXPECT_EQ(ClosedBox(-1e300, 0, 1e300, std::nan("")).GetIntegerRect(),
              UT_Rect(std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 0));
}

TEST(GR_Box2dTest, CDRectIsNotNormalised)
{
    CDRect r(10, 20, 4, 25);
    EXPECT_EQ(r.Width(), -6.0);
    EXPECT_EQ(r.Height(), 5.0);
    EXPECT_EQ(r.Size(), std::make_pair(-6.0, 5.0));
    EXPECT_EQ(r.CenterPoint(), GR_Point2d(7, 22.5));
    r.SetRectEmpty();
    EXPECT_EQ(r.left, 0.0);
    EXPECT_EQ(r.bottom, 0.0);
    EXPECT_EQ(r.SetRect(1, 2, 3, 4).right, 3.0);
}

TEST(GR_Box2dTest, DomainComponents)
{
    GR_Domain2d domain;
    domain.add(GR_Point2d(1, 2));
    domain.add(ClosedBox(0, 0, 4, 2));
    domain.add(GR_Domain2d::Component(GR_Point2d(7, 7)));
    ASSERT_EQ(domain.size(), 3u);

    EXPECT_EQ(domain[0].kind, 0);
    EXPECT_EQ(domain[0].centre, GR_Point2d(1, 2));
    EXPECT_TRUE(domain[0].box.IsContaining(GR_Point2d(1, 2)));
    EXPECT_EQ(domain[0].box.GetWidth(), 0.0);

    EXPECT_EQ(domain[1].kind, 1);
    EXPECT_EQ(domain[1].centre, GR_Point2d(2, 1));
    EXPECT_EQ(domain[1].box.GetMax(), GR_Point2d(4, 2));
    EXPECT_EQ(domain[2].centre, GR_Point2d(7, 7));

    GR_Domain2d copy = domain;
    copy.add(GR_Point2d(0, 0));
    EXPECT_EQ(domain.size(), 3u);
    EXPECT_EQ(copy.size(), 4u);
}

} // namespace gr_box2d_test
