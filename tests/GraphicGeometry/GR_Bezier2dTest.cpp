#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"

namespace gr_bezier2d_test
{

using GR_Constants::Closed;
using GR_Constants::Open;

namespace
{
bool OnGrid(GR_Point2d const& p)
{
    return p.x * 1024.0 == std::floor(p.x * 1024.0) && p.y * 1024.0 == std::floor(p.y * 1024.0);
}
} // namespace

TEST(GR_Bezier2dTest, NewPieceAndCopies)
{
    GR_Bezier2d const fresh(3, Closed, Open);
    EXPECT_EQ(fresh.GetStartParameter(), 0.0);
    EXPECT_EQ(fresh.GetEndParameter(), 1.0);
    EXPECT_EQ(fresh.GetDegree(), 3u);
    EXPECT_EQ(fresh.GetEndBoundary(), Open);
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(fresh.GetPoint(i), GR_Point2d(0, 0));

    // The copy constructor clears points beyond the degree; assignment keeps them.
    GR_Bezier2d line = Piece({{1, 1}, {2, 2}});
    GR_Bezier2d target = Piece({{9, 9}, {9, 9}, {9, 9}, {7, 7}});
    target = line;
    EXPECT_EQ(target.GetDegree(), 1u);
    EXPECT_EQ(target.GetToPoint(), GR_Point2d(2, 2));
    EXPECT_EQ(target.GetPoint(3), GR_Point2d(7, 7));
    target.SetDegree(3);
    GR_Bezier2d const copied(line);
    EXPECT_EQ(copied.GetPoint(2), GR_Point2d(0, 0));
    GR_Bezier2d const copiedCubic(target);
    EXPECT_EQ(copiedCubic.GetPoint(3), GR_Point2d(7, 7));
}

TEST(GR_Bezier2dTest, BoxFollowsBoundariesAndChanges)
{
    GR_Bezier2d piece = Piece({{0, 0}, {2, 3}, {4, 1}}, Open, Closed);
    GR_Box2d const box = piece.GetBox();
    EXPECT_EQ(box.GetMin(), GR_Point2d(0, 0));
    EXPECT_EQ(box.GetMax(), GR_Point2d(4, 3));
    // Only the start point reaches min-x and min-y: those sides are open.
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MinXSide), Open);
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MinYSide), Open);
    EXPECT_EQ(box.GetBoundary(GR_Box2d::MaxXSide), Closed);
    EXPECT_FALSE(box.IsContaining(GR_Point2d(0, 0)));

    // Every change empties the cache.
    piece.SetToPoint(GR_Point2d(10, 1));
    EXPECT_EQ(piece.GetBoxRef().GetMax(), GR_Point2d(10, 3));
    piece.SetFromPoint(GR_Point2d(-1, -1));
    EXPECT_EQ(piece.GetBoxRef().GetMin(), GR_Point2d(-1, -1));
    piece.SetStartBoundary(Closed);
    EXPECT_TRUE(piece.GetBoxRef().IsContaining(GR_Point2d(-1, -1)));
}

TEST(GR_Bezier2dTest, EvaluateHitsTheEndsExactly)
{
    GR_Point2d const a(0.1, 0.7), b(0.3, -1e-3), c(123.456, 7.89), d(-0.3, 1e5 + 0.1);
    GR_Bezier2d const pieces[] = {Piece({a}), Piece({a, d}), Piece({a, b, d}), Piece({a, b, c, d})};
    for (GR_Bezier2d const& p : pieces)
    {
        EXPECT_EQ(p.Evaluate(0.0), a) << p.GetDegree();
        EXPECT_EQ(p.Evaluate(1.0), p.GetDegree() == 0 ? a : d) << p.GetDegree();
    }
    EXPECT_EQ(Piece({{0, 0}, {0, 1}, {1, 1}, {1, 0}}).Evaluate(0.5), GR_Point2d(0.5, 0.75));
    EXPECT_EQ(Piece({{0, 0}, {2, 2}, {4, 0}}).Evaluate(0.25), GR_Point2d(1, 0.75));
    EXPECT_EQ(Piece({{0, 0}, {4, 8}}).Evaluate(0.25), GR_Point2d(1, 2));
}

TEST(GR_Bezier2dTest, SplitCarriesRangeAndBoundaries)
{
    GR_Bezier2d piece = Piece({{0, 0}, {0, 0.3}, {1, 0.3}, {1, 0}}, Open, Open);
    piece.SetRange(2, 3);
    GR_Bezier2d left, right;
    piece.Split(0.5, left, right);
    EXPECT_EQ(left.GetStartParameter(), 2.0);
    EXPECT_EQ(left.GetEndParameter(), 2.5);
    EXPECT_EQ(right.GetStartParameter(), 2.5);
    EXPECT_EQ(right.GetEndParameter(), 3.0);
    EXPECT_EQ(left.GetStartBoundary(), Open);
    EXPECT_EQ(left.GetEndBoundary(), Closed);
    EXPECT_EQ(right.GetStartBoundary(), Closed);
    EXPECT_EQ(right.GetEndBoundary(), Open);
    EXPECT_EQ(left.GetFromPoint(), GR_Point2d(0, 0));
    EXPECT_EQ(left.GetToPoint(), piece.Evaluate(0.5));
    EXPECT_EQ(right.GetFromPoint(), piece.Evaluate(0.5));
    EXPECT_EQ(right.GetToPoint(), GR_Point2d(1, 0));
    EXPECT_EQ(left.GetPoint(1), GR_Point2d(0, 0.15));

    // The exact split point 0.225 is off the grid; the rounded one is shared.
    GR_Bezier2d l2, r2;
    piece.SplitAndRound(0.5, l2, r2);
    EXPECT_EQ(r2.GetFromPoint(), GR_Point2d(0.5, 230.0 / 1024.0));
    EXPECT_EQ(l2.GetToPoint(), r2.GetFromPoint());
    EXPECT_TRUE(OnGrid(r2.GetFromPoint()));

    // Splitting into the piece itself works.
    GR_Bezier2d self = piece;
    self.Split(0.5, self, right);
    EXPECT_EQ(self.GetEndParameter(), 2.5);
}

TEST(GR_Bezier2dTest, Truncation)
{
    GR_Bezier2d const piece = Piece({{0, 0}, {1, 3}, {3, 3}, {4, 0}});
    GR_Bezier2d a = piece;
    GR_Bezier2d b = piece;
    a.Truncate(0.75, 0.25);
    b.Truncate(0.25, 0.75);
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(a.GetPoint(i), b.GetPoint(i)) << i;
    EXPECT_EQ(a.GetStartParameter(), 0.25);
    EXPECT_EQ(a.GetEndParameter(), 0.75);
    EXPECT_EQ(a.GetStartBoundary(), Closed);

    // Truncate(1, 1) stops after TruncateTo(1): the piece collapses onto its end.
    GR_Bezier2d end = piece;
    end.Truncate(1, 1);
    EXPECT_EQ(end.GetStartParameter(), 1.0);
    EXPECT_EQ(end.GetEndParameter(), 1.0);

    GR_Bezier2d to = Piece({{0, 0}, {0, 0.3}, {1, 0.3}, {1, 0}}, Open, Open);
    to.TruncateToAndRound(0.5);
    EXPECT_EQ(to.GetFromPoint(), GR_Point2d(0.5, 230.0 / 1024.0));
    EXPECT_EQ(to.GetStartBoundary(), Closed);
    EXPECT_EQ(to.GetEndBoundary(), Open);
    GR_Bezier2d from = Piece({{0, 0}, {0, 0.3}, {1, 0.3}, {1, 0}}, Open, Open);
    from.TruncateFromAndRound(0.5);
    EXPECT_EQ(from.GetToPoint(), GR_Point2d(0.5, 230.0 / 1024.0));
    EXPECT_EQ(from.GetEndParameter(), 0.5);
    EXPECT_EQ(from.GetEndBoundary(), Closed);
}

TEST(GR_Bezier2dTest, DegreeElevationAndReduction)
{
    GR_Bezier2d piece = Piece({{0, 0}, {3, 6}});
    piece.IncrementDegree(2);
    ASSERT_EQ(piece.GetDegree(), 3u);
    EXPECT_EQ(piece.GetPoint(1), GR_Point2d(1, 2));
    EXPECT_EQ(piece.GetPoint(2), GR_Point2d(2, 4));
    EXPECT_EQ(piece.GetPoint(3), GR_Point2d(3, 6));

    piece.DecrementDegree(1);
    ASSERT_EQ(piece.GetDegree(), 2u);
    EXPECT_EQ(piece.GetPoint(1), GR_Point2d(1.5, 3));
    EXPECT_EQ(piece.GetPoint(2), GR_Point2d(3, 6));

    // A quadratic becomes its chord, a line the point at its end.
    GR_Bezier2d quad = Piece({{0, 0}, {5, 9}, {2, 1}});
    quad.DecrementDegree(1);
    ASSERT_EQ(quad.GetDegree(), 1u);
    EXPECT_EQ(quad.GetPoint(1), GR_Point2d(2, 1));
    quad.DecrementDegree(1);
    ASSERT_EQ(quad.GetDegree(), 0u);
    EXPECT_EQ(quad.GetPoint(0), GR_Point2d(2, 1));

    // Reducing a true cubic keeps its ends; the middle is the blend of the
    // forward and backward passes, each dividing by 1 - 1/3 in doubles.
    GR_Bezier2d cubic = Piece({{0, 0}, {1, 3}, {3, 3}, {4, 0}});
    cubic.DecrementDegree(1);
    double const pass = 3.0 / (1.0 - 1.0 / 3.0);
    EXPECT_EQ(pass, 4.499999999999999);
    EXPECT_EQ(cubic.GetPoint(0), GR_Point2d(0, 0));
    EXPECT_EQ(cubic.GetPoint(1), GR_Point2d(2, pass));
    EXPECT_EQ(cubic.GetPoint(2), GR_Point2d(4, 0));
}

TEST(GR_Bezier2dTest, Derivative)
{
    GR_Bezier2d out(3);
    Piece({{0, 0}, {1, 3}, {3, 3}, {4, 0}}).GetDerivative(out);
    ASSERT_EQ(out.GetDegree(), 2u);
    EXPECT_EQ(out.GetPoint(0), GR_Point2d(3, 9));
    EXPECT_EQ(out.GetPoint(1), GR_Point2d(6, 0));
    EXPECT_EQ(out.GetPoint(2), GR_Point2d(3, -9));

    GR_Bezier2d untouched = Piece({{5, 5}, {6, 6}});
    Piece({{2, 2}}).GetDerivative(untouched);
    EXPECT_EQ(untouched.GetDegree(), 1u);
    EXPECT_EQ(untouched.GetPoint(0), GR_Point2d(0, 0));
    EXPECT_EQ(untouched.GetPoint(1), GR_Point2d(6, 6));
}

TEST(GR_Bezier2dTest, StraightnessIsExact)
{
    struct Case
    {
        GR_Bezier2d piece;
        bool segment;
    } const cases[] = {
        {Piece({{0, 0}}), true},
        {Piece({{0, 0}, {5, 5}}), true},
        {Piece({{0, 0}, {1, 1}, {3, 3}}), true},
        {Piece({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), true},
        {Piece({{0, 0}, {2, 2}, {1, 1}, {3, 3}}), true},    // interior order does not matter
        {Piece({{0, 0}, {-1, -1}, {2, 2}, {3, 3}}), false}, // projects before the start
        {Piece({{0, 0}, {1, 1}, {4, 4}, {3, 3}}), false},   // projects beyond the end
        {Piece({{0, 0}, {1, 1.0000001}, {3, 3}}), false},
        {Piece({{1, 1}, {2, 2}, {1, 1}}), false}, // closed loop: no chord
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.piece.IsSegment(), c.segment) << c.piece.GetPoint(1).x << "," << c.piece.GetPoint(1).y;
        GR_Bezier2d copy = c.piece;
        bool const straightened = copy.Straighten();
        EXPECT_EQ(straightened, c.segment && c.piece.GetDegree() > 1);
        if (straightened)
        {
            EXPECT_EQ(copy.GetDegree(), 1u);
            EXPECT_EQ(copy.GetToPoint(), c.piece.GetToPoint());
        }
        else
        {
            EXPECT_EQ(copy.GetDegree(), c.piece.GetDegree());
        }
    }
}

TEST(GR_Bezier2dTest, CurveCharacteristic)
{
    struct Case
    {
        GR_Bezier2d piece;
        int expected;
    } const cases[] = {
        {Piece({{0, 0}, {2, 2}, {-1, 2}, {1, 0}}), GR_Bezier2d::Loop},
        {Piece({{0, 0}, {1, 1}, {2, -2}, {3, 0}}), GR_Bezier2d::OneInflection},
        {Piece({{0, 0}, {1, 2}, {3, 2}, {4, 0}}), GR_Bezier2d::Plain},
        {Piece({{0, 0}, {-3, -3}, {-3, -2}, {3, 0}}), GR_Bezier2d::TwoInflections},
        // A cusp needs w to equal 4/9 exactly in double arithmetic.
        {Piece({{0, 0}, {1.5, 0.7500000000000003}, {1, 2}, {1, 0}}), GR_Bezier2d::Cusp},
        // The symmetric cusp on paper rounds to a loop.
        {Piece({{0, 0}, {1, 1}, {0, 1}, {1, 0}}), GR_Bezier2d::Loop},
        // Degenerate: a zero cross product.
        {Piece({{0, 0}, {0, 0}, {1, 1}, {2, 0}}), GR_Bezier2d::Plain},
        // Only cubics are classified.
        {Piece({{0, 0}, {2, 2}, {1, 0}}), GR_Bezier2d::Plain},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.piece.GetCurveCharacteristic(), c.expected)
            << c.piece.GetPoint(1).x << "," << c.piece.GetPoint(1).y;
}

TEST(GR_Bezier2dTest, EndTangents)
{
    // Small pieces: both tangents are the chord.
    GR_Bezier2d const small = Piece({{0, 0}, {1, 3}, {3, 3}, {4, 0}});
    EXPECT_EQ(small.GetFromTangent(), GR_Vector2d(4, 0));
    EXPECT_EQ(small.GetToTangent(), GR_Vector2d(4, 0));
    EXPECT_EQ(Piece({{1, 1}, {4, 5}}).GetFromTangent(), GR_Vector2d(3, 4));
    EXPECT_EQ(Piece({{1, 1}, {1, 1}, {1, 1}}).GetToTangent(), GR_Vector2d(0, 0));

    // A large arch leaves along +x and arrives going down.
    GR_Bezier2d const big = Piece({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    GR_Vector2d const from = big.GetFromTangent();
    EXPECT_GT(from.x, 0.0);
    EXPECT_LT(std::fabs(from.y), from.x * 0.2);
    EXPECT_LT(from.GetLength() * 2, 32.0); // cut down below the flatness size
    GR_Vector2d const to = big.GetToTangent();
    EXPECT_LT(to.x, 0.0);
    EXPECT_LT(std::fabs(to.y), -to.x * 0.2);
}

} // namespace gr_bezier2d_test
