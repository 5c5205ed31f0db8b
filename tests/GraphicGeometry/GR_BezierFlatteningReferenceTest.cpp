// The flattening as it was first written, kept here verbatim as the reference: the flattener may find
// cheaper ways to its points, but every point must stay bit for bit what this gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierDiscretizer.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"

namespace gr_bezier_flattening_reference_test
{

namespace reference
{
// A length estimate of this many scaled units or less needs no interior point,
// and the first step is sized so that it covers at most this much of the estimate.
constexpr double kStepLength = 2.0;

// Caps on the walk. They only bind on pieces far beyond any drawing (a length
// estimate above two million scaled units, or a bend too sharp for a millionth
// of the piece): there they keep the step count an int and the output bounded
// (about two million points per piece) instead of halving without end.
constexpr long kMaxSteps = 1L << 20;
constexpr double kMinStep = 1.0 / double(kMaxSteps);

struct Vec
{
    double x;
    double y;
};

// A point of the walk with the three forward differences of the current step.
struct DifferenceState
{
    Vec f;
    Vec d1;
    Vec d2;
    Vec d3;

    void Advance()
    {
        f.x += d1.x;
        f.y += d1.y;
        d1.x += d2.x;
        d1.y += d2.y;
        d2.x += d3.x;
        d2.y += d3.y;
    }
    void HalveStep()
    {
        d1.x = d1.x / 2 - d2.x / 8 + d3.x / 16;
        d1.y = d1.y / 2 - d2.y / 8 + d3.y / 16;
        d2.x = d2.x / 4 - d3.x / 8;
        d2.y = d2.y / 4 - d3.y / 8;
        d3.x = d3.x / 8;
        d3.y = d3.y / 8;
    }
    void DoubleStep()
    {
        d1.x = 2 * d1.x + d2.x;
        d1.y = 2 * d1.y + d2.y;
        d2.x = 4 * d2.x + 4 * d3.x;
        d2.y = 4 * d2.y + 4 * d3.y;
        d3.x = 8 * d3.x;
        d3.y = 8 * d3.y;
    }
    GR_Point2d Point() const { return GR_Point2d(f.x, f.y); }
};

// The two points one and two steps ahead of a state: back is left at the first,
// ahead at the second.
void NextTwo(DifferenceState const& from, DifferenceState& back, DifferenceState& ahead)
{
    back = from;
    back.Advance();
    ahead = back;
    ahead.Advance();
}

double Distance(GR_Point2d const& a, GR_Point2d const& b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

int Discretize(GR_Bezier2d const& piece, double m_scale, double m_fine, double m_middle, double m_coarse,
               std::vector<GR_Point2d>& out)
{
    size_t const before = out.size();
    unsigned int const n = piece.GetDegree();
    GR_Point2d const p0 = piece.GetPoint(0);
    GR_Point2d const pn = piece.GetPoint(n);
    bool const endClosed = piece.GetEndBoundary() == GR_Constants::Closed;

    if (piece.GetStartBoundary() == GR_Constants::Closed)
        out.push_back(p0);
    if (n <= 1)
    {
        if (endClosed)
            out.push_back(pn);
        return int(out.size() - before);
    }

    // Scaled distance of u from the line through a and c; from a itself when
    // a and c coincide (a curve that comes back to where it was).
    double const scale = m_scale;
    auto deviation = [scale](GR_Point2d const& u, GR_Point2d const& a, GR_Point2d const& c)
    {
        double cx = c.x - a.x;
        double cy = c.y - a.y;
        double ux = u.x - a.x;
        double uy = u.y - a.y;
        double chord = std::sqrt(cx * cx + cy * cy);
        if (chord == 0.0)
            return std::sqrt(ux * ux + uy * uy) * scale;
        return std::fabs(cx * uy - cy * ux) / chord * scale;
    };

    double polygon = 0.0;
    for (unsigned int i = 1; i <= n; ++i)
        polygon += Distance(piece.GetPoint(i - 1), piece.GetPoint(i));
    double e = polygon * m_scale;
    if (e <= kStepLength)
        e += Distance(p0, pn) * m_scale;
    // Non-finite input has no curve to follow: only its end points are listed.
    if (!(e > kStepLength) || !std::isfinite(e))
    {
        if (endClosed)
            out.push_back(pn);
        return int(out.size() - before);
    }

    GR_Bezier2d cubic(piece);
    if (n == 2)
        cubic.IncrementDegree(1);
    GR_Point2d const q0 = cubic.GetPoint(0);
    GR_Point2d const q1 = cubic.GetPoint(1);
    GR_Point2d const q2 = cubic.GetPoint(2);
    GR_Point2d const q3 = cubic.GetPoint(3);

    // Forward differences of one step over the whole piece.
    DifferenceState cur;
    cur.f = {q0.x, q0.y};
    cur.d1 = {q3.x - q0.x, q3.y - q0.y};
    cur.d2 = {6 * q1.x - 12 * q2.x + 6 * q3.x, 6 * q1.y - 12 * q2.y + 6 * q3.y};
    cur.d3 = {6 * q3.x - 18 * q2.x + 18 * q1.x - 6 * q0.x, 6 * q3.y - 18 * q2.y + 18 * q1.y - 6 * q0.y};
    long steps = 1;
    while (e > kStepLength && steps < kMaxSteps)
    {
        steps *= 2;
        e /= 2;
        cur.HalveStep();
    }

    // back holds the state one step behind cur, kept for halving there.
    DifferenceState back;
    DifferenceState start = cur;
    NextTwo(start, back, cur);
    GR_Point2d base = p0;
    GR_Point2d u = back.Point();
    GR_Point2d c = cur.Point();

    // Coarsen while the first double step runs straight.
    double deviationAtStart = m_coarse;
    while (steps > 3)
    {
        deviationAtStart = deviation(u, base, c);
        if (deviationAtStart > 0.5 * m_fine)
            break;
        steps /= 2;
        cur.DoubleStep();
        back = cur;
        u = c;
        cur.Advance();
        c = cur.Point();
    }
    if (deviationAtStart >= m_middle)
        out.push_back(u);
    out.push_back(c);
    if (steps == 2)
        return int(out.size() - before);

    base = c;
    start = cur;
    NextTwo(start, back, cur);
    u = back.Point();
    c = cur.Point();
    double h = 1.0 / double(steps);
    double t = 4 * h;
    while (t < 1.0)
    {
        double d = deviation(u, base, c);
        if (d < m_fine && t + 4 * h < 1.0)
        {
            out.push_back(c);
            base = c;
            h *= 2;
            start = cur;
            start.DoubleStep();
            NextTwo(start, back, cur);
        }
        else if (d < m_middle)
        {
            out.push_back(c);
            base = c;
            start = cur;
            NextTwo(start, back, cur);
        }
        else if (d < m_coarse || h <= kMinStep)
        {
            out.push_back(u);
            out.push_back(c);
            base = c;
            start = cur;
            NextTwo(start, back, cur);
        }
        else
        {
            out.push_back(u);
            t -= h;
            base = u;
            h /= 2;
            start = back;
            start.HalveStep();
            NextTwo(start, back, cur);
        }
        u = back.Point();
        c = cur.Point();
        t += 2 * h;
    }
    if (t - h < 1.0)
        out.push_back(u);

    if (endClosed)
        out.push_back(pn);
    return int(out.size() - before);
}

// A whole path as the path flattener lists it: each piece through GetBezier, the joints once, the path's end
// last.
std::vector<GR_Point2d> Flatten(GR_BezierPath2d const& path, double scale, double const* thresholds)
{
    std::vector<GR_Point2d> out;
    if (path.GetNumPointsOnCurve() < 2)
        return out;
    double const fine = thresholds ? thresholds[0] : GR_BezierDiscretizer::kDefaultFine;
    double const middle = thresholds ? thresholds[1] : GR_BezierDiscretizer::kDefaultMiddle;
    double const coarse = thresholds ? thresholds[2] : GR_BezierDiscretizer::kDefaultCoarse;
    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    for (int k = 0; k < path.GetNumPieces(); ++k)
    {
        path.GetBezier(k, piece);
        if (Discretize(piece, scale, fine, middle, coarse, out) > 0)
            out.pop_back();
    }
    out.push_back(path.GetToPoint());
    return out;
}
} // namespace reference

namespace
{
// Bit for bit: a signed zero or a NaN must come out as it did.
::testing::AssertionResult SameBits(std::vector<GR_Point2d> const& actual,
                                    std::vector<GR_Point2d> const& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " points instead of " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::memcmp(&actual[i].x, &expected[i].x, sizeof(double)) != 0 ||
            std::memcmp(&actual[i].y, &expected[i].y, sizeof(double)) != 0)
            return ::testing::AssertionFailure()
                   << "point " << i << " is (" << actual[i].x << ", " << actual[i].y << ") instead of ("
                   << expected[i].x << ", " << expected[i].y << ")";
    return ::testing::AssertionSuccess();
}

// Control points of one piece: spread over a square of the given size, or bunched as degenerate pieces are.
std::vector<GR_Point2d> Controls(std::mt19937& random, unsigned degree, double size, int shape)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<GR_Point2d> points;
    GR_Point2d const origin(unit(random) * size, unit(random) * size);
    for (unsigned i = 0; i <= degree; ++i)
    {
        switch (shape)
        {
        case 0: // anywhere: loops, cusps and inflections among them
            points.emplace_back(unit(random) * size, unit(random) * size);
            break;
        case 1: // every point on one spot
            points.push_back(origin);
            break;
        case 2: // on one line
        {
            double const t = unit(random);
            points.emplace_back(origin.x + t * size, origin.y + 0.5 * t * size);
            break;
        }
        default: // back where it started
            points.push_back(i == degree && i > 0 ? points.front()
                                                  : GR_Point2d(unit(random) * size, unit(random) * size));
            break;
        }
    }
    return points;
}
} // namespace

TEST(GR_BezierFlatteningReferenceTest, PiecesGiveTheReferencePointsBitForBit)
{
    std::mt19937 random(1220);
    double const sizes[] = {1e-4, 0.3, 7.0, 250.0, 9e4};
    double const scales[] = {0.01, 0.133, 1.0, 4.0, 64.0};
    double const custom[3] = {0.05, 0.3, 0.6};
    int pieces = 0;
    for (unsigned degree = 0; degree <= 3; ++degree)
        for (double const size : sizes)
            for (int shape = 0; shape < 4; ++shape)
                for (int trial = 0; trial < 12; ++trial)
                {
                    GR_Constants::Boundary const start =
                        trial % 3 == 1 ? GR_Constants::Open : GR_Constants::Closed;
                    GR_Constants::Boundary const end =
                        trial % 4 == 2 ? GR_Constants::Open : GR_Constants::Closed;
                    GR_Bezier2d const piece = Piece(Controls(random, degree, size, shape), start, end);
                    double const scale = scales[std::size_t(trial) % std::size(scales)];
                    double const* thresholds = trial % 5 == 3 ? custom : nullptr;
                    std::vector<GR_Point2d> actual;
                    GR_BezierDiscretizer(scale, thresholds).Discretize(piece, actual);
                    std::vector<GR_Point2d> expected;
                    reference::Discretize(
                        piece, scale, thresholds ? custom[0] : GR_BezierDiscretizer::kDefaultFine,
                        thresholds ? custom[1] : GR_BezierDiscretizer::kDefaultMiddle,
                        thresholds ? custom[2] : GR_BezierDiscretizer::kDefaultCoarse, expected);
                    ASSERT_TRUE(SameBits(actual, expected)) << "degree " << degree << " size " << size
                                                            << " shape " << shape << " trial " << trial;
                    ++pieces;
                }
    // Pieces that cannot be followed: infinite and NaN control points list their ends only, as they did.
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (GR_Bezier2d const& piece :
         {Cubic({0, 0}, {inf, 1}, {2, 2}, {3, 0}), Cubic({0, 0}, {1, nan}, {2, 2}, {3, 0}),
          Piece({{0, 0}, {nan, nan}, {5, 5}})})
    {
        std::vector<GR_Point2d> actual;
        GR_BezierDiscretizer(1.0, nullptr).Discretize(piece, actual);
        std::vector<GR_Point2d> expected;
        reference::Discretize(piece, 1.0, GR_BezierDiscretizer::kDefaultFine,
                              GR_BezierDiscretizer::kDefaultMiddle, GR_BezierDiscretizer::kDefaultCoarse,
                              expected);
        EXPECT_TRUE(SameBits(actual, expected));
    }
    EXPECT_GT(pieces, 900);
}

TEST(GR_BezierFlatteningReferenceTest, PathsGiveTheReferencePointsBitForBit)
{
    // Paths of mixed degrees, fixed-degree ones among them, tiny to huge, at the scales a canvas gives.
    std::mt19937 random(2012);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    double const sizes[] = {1e-3, 2.0, 60.0, 3000.0, 2e5};
    double const scales[] = {0.0625, 0.133, 1.0, 8.0};
    int paths = 0;
    for (double const size : sizes)
        for (int trial = 0; trial < 40; ++trial)
        {
            GR_BezierPath2d path;
            int const count = 1 + trial % 6;
            unsigned const fixed = trial % 4 == 0 ? 3u : trial % 4 == 1 ? 1u : 0u;
            GR_Point2d at(unit(random) * size, unit(random) * size);
            path.Append(at, true);
            for (int k = 0; k < count; ++k)
            {
                unsigned const degree = fixed ? fixed : 1u + unsigned(random() % 3);
                int const shape = trial % 7 == 5 ? 1 : trial % 7 == 6 ? 2 : 0;
                std::vector<GR_Point2d> points = Controls(random, degree, size, shape);
                for (unsigned i = 1; i <= degree; ++i)
                    path.Append(points[i], i == degree);
            }
            path.OptimizeMemory();
            double const scale = scales[std::size_t(trial) % std::size(scales)];
            std::vector<GR_Point2d> actual;
            int const made = GR_BezierPathDiscretizer(scale, nullptr).Discretize(path, actual);
            EXPECT_EQ(std::size_t(made), actual.size());
            ASSERT_TRUE(SameBits(actual, reference::Flatten(path, scale, nullptr)))
                << "size " << size << " trial " << trial;
            ++paths;
        }
    EXPECT_EQ(paths, 200);
}

} // namespace gr_bezier_flattening_reference_test
