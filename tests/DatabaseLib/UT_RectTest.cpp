#include "UT_Rect.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Readable failures; gtest finds these through the types' own (global) namespace.
static std::ostream& operator<<(std::ostream& out, UT_Rect const& r)
{
    return out << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}
static std::ostream& operator<<(std::ostream& out, UT_Point const& p)
{
    return out << '(' << p.x << ',' << p.y << ')';
}

namespace ut_rect_test
{

TEST(UT_Rect, EmptinessAndNormalising)
{
    EXPECT_TRUE(UT_Rect().IsEmpty());
    EXPECT_TRUE(UT_Rect(10, 10, 10, 30).IsEmpty());
    EXPECT_TRUE(UT_Rect(10, 10, 30, 10).IsEmpty());
    UT_Rect reversed(10, 10, 5, 30);
    EXPECT_FALSE(reversed.IsEmpty());
    reversed.NormalizeRect();
    EXPECT_EQ(reversed, UT_Rect(5, 10, 10, 30));
    UT_Rect upsideDown(UT_Point(4, 9), UT_Point(1, 2));
    upsideDown.NormalizeRect();
    EXPECT_EQ(upsideDown, UT_Rect(1, 2, 4, 9));

    UT_Rect r(3, 4, 10, 20);
    r.SetRectEmpty();
    EXPECT_EQ(r, UT_Rect(3, 4, 3, 4));
    EXPECT_TRUE(r.IsEmpty());
}

TEST(UT_Rect, MovingAndResizing)
{
    UT_Rect r(1, 2, 11, 22);
    r.OffsetRect(-1, 3);
    EXPECT_EQ(r, UT_Rect(0, 5, 10, 25));
    r.InflateRect(2, 1);
    EXPECT_EQ(r, UT_Rect(-2, 4, 12, 26));
    r.DeflateRect(2, 1);
    EXPECT_EQ(r, UT_Rect(0, 5, 10, 25));
    r.SetPosition(-7, 100);
    EXPECT_EQ(r, UT_Rect(-7, 100, 3, 120));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 20);
    // A reversed rectangle keeps its (negative) extent.
    UT_Rect reversed(10, 10, 5, 5);
    reversed.SetPosition(0, 0);
    EXPECT_EQ(reversed, UT_Rect(0, 0, -5, -5));
}

TEST(UT_Rect, CentreAndContainment)
{
    struct Case
    {
        UT_Rect rect;
        UT_Point centre;
    };
    Case const cases[] = {
        {UT_Rect(0, 0, 10, 20), UT_Point(5, 10)},
        {UT_Rect(-3, -3, 0, 0), UT_Point(-1, -1)}, // toward zero, not down
        {UT_Rect(0, 0, 3, 3), UT_Point(1, 1)},
        {UT_Rect(INT_MAX - 2, INT_MIN, INT_MAX, INT_MIN + 2), UT_Point(INT_MAX - 1, INT_MIN + 1)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.rect.CenterPoint(), c.centre) << c.rect;

    UT_Rect const r(0, 0, 10, 5);
    for (UT_Point p : {UT_Point(0, 0), UT_Point(10, 5), UT_Point(10, 0), UT_Point(3, 5)})
        EXPECT_TRUE(r.PtInRect(p)) << p;
    for (UT_Point p : {UT_Point(-1, 0), UT_Point(11, 5), UT_Point(3, 6), UT_Point(3, -1)})
        EXPECT_FALSE(r.PtInRect(p)) << p;
}

TEST(UT_Rect, UnionAndIntersection)
{
    struct Case
    {
        UT_Rect a, b;
        UT_Rect unite, intersect, intersectRect;
        bool overlaps;
    };
    Case const cases[] = {
        // Touching along an edge: no common area.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, {0, 0, 0, 0}, {10, 0, 10, 10}, false},
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}, {5, 5, 10, 10}, {5, 5, 10, 10}, true},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
        // Disjoint: the overlap rectangle is reversed.
        {{0, 0, 2, 2}, {5, 5, 8, 8}, {0, 0, 8, 8}, {0, 0, 0, 0}, {5, 5, 2, 2}, false},
        // An empty rectangle contributes nothing as the receiver...
        {{3, 3, 3, 3}, {5, 5, 8, 8}, {5, 5, 8, 8}, {0, 0, 0, 0}, {5, 5, 3, 3}, false},
        // ... but counts as the argument.
        {{0, 0, 4, 4}, {9, 9, 9, 12}, {0, 0, 9, 12}, {0, 0, 0, 0}, {9, 9, 4, 4}, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(c.a.Union(c.b), c.unite);
        EXPECT_EQ(c.a.Intersect(c.b), c.intersect);
        UT_Rect r(1, 1, 1, 1);
        EXPECT_EQ(r.IntersectRect(c.a, c.b), c.overlaps);
        EXPECT_EQ(r, c.intersectRect);
    }
}

} // namespace ut_rect_test
