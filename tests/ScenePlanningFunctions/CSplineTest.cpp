// Bezier spline functions: evaluation by bisection, key insertion that keeps the shape, handle moves under
// the three point modes, ease presets, sampling and conversion.

#include "CSpline.h"
#include "CDiscretizedCurve.h"
#include "CInterpolation.h"
#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace c_spline_test
{

using fn_test::Frames;
using fn_test::Make;

namespace
{

// The bisection brackets a frame within 1/128 of the curve parameter.
constexpr double kBisection = 0.15;

CSplinePoint* Key(CSpline& f, size_t i)
{
    return static_cast<CSplinePoint*>(f.Points()[i]);
}

// Three keys with handles a third of the way to their neighbours: a smooth inner key to drag handles on.
std::unique_ptr<CSpline> ThreeKeys()
{
    auto f = std::make_unique<CSpline>(0.0f, 0, 0.0, 20, 0.0, false);
    f->AddPoint(false, false, 10, 50, true);
    for (size_t i = 0; i < 3; ++i)
        f->ReshapeOneSegment(short(std::min<size_t>(i, 1)), 0);
    return f;
}

} // namespace

TEST(CSpline, EaseInAndOutAndFlatHandles)
{
    CSpline ease(0.0f, 0, 0.0, 9, 90.0, false);
    EXPECT_DOUBLE_EQ(ease.ValueAt(4.5), 45.0);
    EXPECT_NEAR(ease.ValueAt(3.0), 23.3, kBisection);
    EXPECT_EQ(ease.ValueAt(9.0), 90.0);
    EXPECT_EQ(Key(ease, 0)->m_rightControlPoint.m_position, C2DPoint(3, 0));
    EXPECT_EQ(Key(ease, 1)->m_leftControlPoint.m_controlPointID, 2);

    CSpline straight(0.0f, 0, 0.0, 9, 90.0, true);
    EXPECT_NEAR(straight.ValueAt(3.0), 30.0, 1e-9);
}

TEST(CSpline, AddingAKeyOnTheCurveKeepsItsShape)
{
    CSpline f(0.0f, 0, 0.0, 12, 60.0, false);
    std::vector<double> before;
    for (double x = 0.5; x < 12.0; x += 0.75)
        before.push_back(f.ValueAt(x));
    f.AddPoint(false, false, 5.0, f.ValueAt(5.0), true);
    ASSERT_EQ(Frames(f), (std::vector<double>{0, 5, 12}));
    EXPECT_EQ(Key(f, 1)->m_leftControlPoint.m_controlPointID, 2);
    EXPECT_EQ(Key(f, 2)->m_rightControlPoint.m_controlPointID, 5);
    size_t i = 0;
    for (double x = 0.5; x < 12.0; x += 0.75, ++i)
        EXPECT_NEAR(f.ValueAt(x), before[i], 0.25) << x;
}

TEST(CSpline, EndKeysGetHandlesAThirdTowardsTheirNeighbour)
{
    CSpline f(0.0f, 3, 30.0);
    f.AddPoint(false, false, 9, 60, true);
    EXPECT_EQ(Key(f, 1)->m_leftControlPoint.m_position, C2DPoint(7, 50));
    EXPECT_EQ(Key(f, 0)->m_rightControlPoint.m_position, C2DPoint(5, 40));
    f.AddPoint(false, false, 0, 0, true);
    EXPECT_EQ(Key(f, 0)->m_rightControlPoint.m_position, C2DPoint(1, 10));
    EXPECT_EQ(Key(f, 1)->m_leftControlPoint.m_position, C2DPoint(2, 20));
}

TEST(CSpline, SetKeyPointValuePlacesHandlesAlongTheTangent)
{
    struct Case
    {
        C2DPoint tangent;
        C2DPoint left;
        C2DPoint right;
    } const cases[] = {
        {{0.02, 1}, {9.98, 4}, {10.02, 6}}, {{2, 1}, {9, 4.5}, {11, 5.5}}, {{-2, -1}, {9, 4.5}, {11, 5.5}}};
    for (Case const& c : cases)
    {
        CSplinePoint p;
        p.SetKeyPointValue(10, 5, c.tangent);
        EXPECT_NEAR(p.m_leftControlPoint.m_position.x, c.left.x, 1e-12);
        EXPECT_NEAR(p.m_leftControlPoint.m_position.y, c.left.y, 1e-12);
        EXPECT_NEAR(p.m_rightControlPoint.m_position.x, c.right.x, 1e-12);
        EXPECT_NEAR(p.m_rightControlPoint.m_position.y, c.right.y, 1e-12);
    }
}

TEST(CSpline, HandleMovesStayWithinTheirFrameRangeUnderEveryMode)
{
    auto f = ThreeKeys();
    // Right handle of the inner key (id 3) asked to go before its key stops at the key's frame.
    C2DPoint const g0 = f->MoveControlPoint(3, CFunctionBase::PointModeG0, 4.0, 70.0);
    EXPECT_EQ(g0.x, 10.0);
    EXPECT_EQ(g0.y, 70.0);
    // And past the next key's left handle stops there.
    C2DPoint const far = f->MoveControlPoint(3, CFunctionBase::PointModeG0, 40.0, 70.0);
    EXPECT_EQ(far.x, Key(*f, 2)->m_leftControlPoint.m_position.x);
    EXPECT_EQ(f->MoveControlPoint(99, CFunctionBase::PointModeG0, 1, 1), C2DPoint(-1, -1));
}

TEST(CSpline, G1KeepsTheOppositeHandleCollinearAndC1MirrorsIt)
{
    for (auto mode : {CFunctionBase::PointModeG1, CFunctionBase::PointModeC1})
    {
        auto f = ThreeKeys();
        CSplinePoint* k = Key(*f, 1);
        double const oppositeLength =
            std::hypot(k->m_leftControlPoint.m_position.x - 10.0, k->m_leftControlPoint.m_position.y - 50.0);
        C2DPoint const moved = f->MoveControlPoint(3, mode, 10.5, 60.0);
        double const mx = moved.x - 10.0, my = moved.y - 50.0;
        double const ox = k->m_leftControlPoint.m_position.x - 10.0,
                     oy = k->m_leftControlPoint.m_position.y - 50.0;
        // Opposite directions.
        EXPECT_NEAR(mx * oy - my * ox, 0.0, 1e-4) << mode;
        EXPECT_LT(mx * ox + my * oy, 0.0) << mode;
        if (mode == CFunctionBase::PointModeG1)
            EXPECT_NEAR(std::hypot(ox, oy), oppositeLength, 1e-9);
        else
            EXPECT_NEAR(std::hypot(ox, oy), std::hypot(mx, my), 1e-4);
    }
}

TEST(CSpline, EasePresetsSetTheSegmentHandles)
{
    struct Case
    {
        short shape;
        C2DPoint right;
        C2DPoint left;
    } const cases[] = {{0, {4, 10}, {8, 20}},   {1, {3, 0}, {9, 30}},    {2, {6, 0}, {6, 30}},
                       {3, {0, 30}, {1.2, 30}}, {4, {10.8, 0}, {12, 0}}, {5, {0, 7.5}, {12, 22.5}},
                       {6, {0, 15}, {12, 15}}};
    for (Case const& c : cases)
    {
        CSpline f(0.0f, 0, 0.0, 12, 30.0, true);
        f.ReshapeOneSegment(1, c.shape);
        EXPECT_NEAR(Key(f, 0)->m_rightControlPoint.m_position.x, c.right.x, 1e-12) << c.shape;
        EXPECT_NEAR(Key(f, 0)->m_rightControlPoint.m_position.y, c.right.y, 1e-12) << c.shape;
        EXPECT_NEAR(Key(f, 1)->m_leftControlPoint.m_position.x, c.left.x, 1e-12) << c.shape;
        EXPECT_NEAR(Key(f, 1)->m_leftControlPoint.m_position.y, c.left.y, 1e-12) << c.shape;
    }
    CSpline linear(0.0f, 0, 0.0, 12, 30.0, false);
    linear.Reshape(0);
    for (double x : {1.0, 5.5, 11.0})
        EXPECT_NEAR(linear.ValueAt(x), 2.5 * x, 1e-9);
}

TEST(CSpline, SamplesFollowTheSegmentsAndHoldAfterAConstantKey)
{
    CSpline f(0.0f, 2, 10.0, 6, 20.0, false);
    CDiscretizedCurve curve;
    f.DiscretizeCurve(curve, 4.0);
    ASSERT_EQ(curve.GetCurveLength(), 6);
    CCurvePoint p;
    curve.GetCurvePoint(0, p);
    EXPECT_EQ(p.m_frame, 0.0);
    EXPECT_TRUE(p.m_constant);
    curve.GetCurvePoint(1, p);
    EXPECT_EQ(p.m_frame, 2.0);
    curve.GetCurvePoint(5, p);
    EXPECT_EQ(p.m_frame, 6.0);
    EXPECT_EQ(p.m_value, 20.0);

    f.SetConstantKeyFrame(0, true);
    f.DiscretizeCurve(curve, 4.0);
    for (int i = 2; i < 5; ++i)
    {
        curve.GetCurvePoint(i, p);
        EXPECT_EQ(p.m_value, 10.0);
        EXPECT_TRUE(p.m_constant);
    }
    curve.GetCurvePoint(5, p);
    EXPECT_EQ(p.m_value, 20.0);
}

TEST(CSpline, MovePointCarriesHandlesAndRemovePointRenumbers)
{
    auto f = ThreeKeys();
    double value = 80.0;
    double frame = -1.0;
    double const leftBefore = Key(*f, 1)->m_leftControlPoint.m_position.y;
    f->MovePoint(1, value, frame);
    EXPECT_EQ(frame, 10.0);
    EXPECT_EQ(Key(*f, 1)->m_leftControlPoint.m_position.y, leftBefore + 30.0);
    f->RemovePoint(1);
    ASSERT_EQ(f->Points().size(), 2u);
    EXPECT_EQ(Key(*f, 1)->m_pointNumber, 1);
    EXPECT_EQ(Key(*f, 1)->m_leftControlPoint.m_controlPointID, 2);
    EXPECT_EQ(f->GetControlPoint(2), &Key(*f, 1)->m_leftControlPoint);
    EXPECT_EQ(f->GetControlPoint(77), nullptr);
}

TEST(CSpline, ConvertFollowsTheSourceSlopes)
{
    auto source = Make<CInterpolation>({{0, 0}, {6, 60}, {12, 60}});
    CSpline f;
    f.Convert(*source);
    ASSERT_EQ(f.Points().size(), 3u);
    // Handles a third of the segment in, along the slope half a frame inside it.
    EXPECT_EQ(Key(f, 0)->m_rightControlPoint.m_position, C2DPoint(2, 20));
    EXPECT_EQ(Key(f, 1)->m_leftControlPoint.m_position, C2DPoint(4, 40));
    EXPECT_EQ(Key(f, 1)->m_rightControlPoint.m_position, C2DPoint(8, 60));
    EXPECT_EQ(Key(f, 2)->m_rightControlPoint.m_controlPointID, 5);
    EXPECT_NEAR(f.ValueAt(3.0), 30.0, kBisection);
}

TEST(CSpline, DuplicatePointCarriesTheHandleOffsets)
{
    CSpline f(0.0f, 0, 0.0, 9, 90.0, false);
    f.DuplicatePoint(9, 20, false);
    ASSERT_EQ(Frames(f), (std::vector<double>{0, 9, 20}));
    EXPECT_EQ(Key(f, 2)->m_leftControlPoint.m_position, C2DPoint(17, 90));
    EXPECT_EQ(Key(f, 2)->m_rightControlPoint.m_position, C2DPoint(23, 90));
}

TEST(CSpline, CubicRootsOfKnownPolynomials)
{
    double r1 = 0, r2 = 0, r3 = 0;
    int count = 0;
    // (t - 0.25)(t - 0.5)(t - 2)
    CSpline::FindCubicRealRoots(1, -2.75, 1.625, -0.25, r1, r2, r3, count);
    ASSERT_EQ(count, 3);
    std::vector<double> roots{r1, r2, r3};
    std::sort(roots.begin(), roots.end());
    EXPECT_NEAR(roots[0], 0.25, 1e-12);
    EXPECT_NEAR(roots[1], 0.5, 1e-12);
    EXPECT_NEAR(roots[2], 2.0, 1e-12);
    CSpline::FindCubicRealRoots(1, 0, 0, -8, r1, r2, r3, count);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(r1, 2.0, 1e-12);
    CSpline::FindQuadRealRoots(2, -3, 1, r1, r2, count);
    EXPECT_NEAR(std::min(r1, r2), 0.5, 1e-12);
    EXPECT_NEAR(std::max(r1, r2), 1.0, 1e-12);
}

namespace
{

double BezierOf(double a, double b, double c, double d, double t)
{
    double const u = 1.0 - t;
    return u * u * u * a + 3.0 * u * u * t * b + 3.0 * u * t * t * c + t * t * t * d;
}

// The bracket of seven halvings of the curve parameter, step by step.
std::pair<C2DPoint, C2DPoint> BisectedBracket(CSplinePoint const& p, CSplinePoint const& q, double frame)
{
    C2DPoint const p0 = p.m_position, p1 = p.m_rightControlPoint.m_position;
    C2DPoint const p2 = q.m_leftControlPoint.m_position, p3 = q.m_position;
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 7; ++i)
    {
        double const tm = t0 + (t1 - t0) / 2.0;
        if (BezierOf(p0.x, p1.x, p2.x, p3.x, tm) > frame)
            t1 = tm;
        else
            t0 = tm;
    }
    auto at = [&](double t)
    { return C2DPoint(BezierOf(p0.x, p1.x, p2.x, p3.x, t), BezierOf(p0.y, p1.y, p2.y, p3.y, t)); };
    return {at(t0), at(t1)};
}

} // namespace

// The bracket is found without the chain of halvings where it can be; it must be the halvings' own bracket,
// to the last bit, for straight, eased, steep and overshooting handles, at the brackets' own ends too.
TEST(CSpline, TheBracketIsTheHalvingsOwnWhateverTheHandles)
{
    struct Case
    {
        char const* what;
        C2DPoint right;
        C2DPoint left;
    } const cases[] = {
        {"handles at thirds", C2DPoint(10.0 / 3, 20), C2DPoint(20.0 / 3, 60)},
        {"flat ease", C2DPoint(2.5, 0), C2DPoint(7.5, 90)},
        {"half-length ease", C2DPoint(5, 0), C2DPoint(5, 90)},
        {"vertical handles", C2DPoint(0, 80), C2DPoint(10, 10)},
        {"handles past each other", C2DPoint(9, -40), C2DPoint(1, 130)},
        {"uneven thirds", C2DPoint(3.3333, 5), C2DPoint(6.6667, 85)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSpline f(0.0f, 0, 0.0, 10, 90.0, false);
        Key(f, 0)->m_rightControlPoint.m_position = c.right;
        Key(f, 1)->m_leftControlPoint.m_position = c.left;
        std::vector<double> frames;
        for (int i = 0; i <= 1000; ++i)
            frames.push_back(i / 100.0);
        for (int k = 0; k <= 128; ++k)
        {
            double const x = BezierOf(0, c.right.x, c.left.x, 10, k / 128.0);
            frames.insert(frames.end(), {x, std::nextafter(x, -1.0), std::nextafter(x, 11.0)});
        }
        for (double frame : frames)
        {
            C2DPoint before, after;
            f.GetSegmentAt(0, 1, frame, before, after);
            auto const expected = BisectedBracket(*Key(f, 0), *Key(f, 1), frame);
            ASSERT_EQ(before, expected.first) << frame;
            ASSERT_EQ(after, expected.second) << frame;
        }
    }
}

// Evenly spread keys are found where the spread puts the frame; any other spread must find the same pair as
// a walk over the keys.
TEST(CSpline, TheKeyPairIsTheWalksWhateverTheSpread)
{
    struct Case
    {
        char const* what;
        std::vector<double> frames;
    } const cases[] = {
        {"even", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"bunched", {0, 1, 2, 50, 51, 400, 401, 402, 999, 1000}},
        {"two", {3, 700}},
        {"fractional", {0.5, 0.75, 10.25, 10.5, 11}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<fn_test::Key> keys;
        for (size_t i = 0; i < c.frames.size(); ++i)
            keys.push_back({c.frames[i], double(i * i % 7) * 10.0});
        auto f = Make<CSpline>(keys);
        double const first = c.frames.front(), last = c.frames.back();
        std::vector<double> asked{first - 1, first, last, last + 1, std::nan("")};
        for (double frame : c.frames)
            asked.insert(asked.end(), {frame, std::nextafter(frame, -1e9), std::nextafter(frame, 1e9)});
        for (int i = 1; i < 500; ++i)
            asked.push_back(first + (last - first) * i / 500.0);
        for (double frame : asked)
        {
            double expected = f->ValueAt(frame);
            if (frame > first && frame < last)
            {
                size_t i = 1;
                while (frame > f->Points()[i]->Frame())
                    ++i;
                expected = frame == f->Points()[i]->Frame() ? f->Points()[i]->Value()
                                                            : f->CurveValue(int(i - 1), int(i), frame);
            }
            if (std::isnan(frame))
                continue;
            EXPECT_EQ(f->ValueAt(frame), expected) << frame;
        }
    }
}

} // namespace c_spline_test
