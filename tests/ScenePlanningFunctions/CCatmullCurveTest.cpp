// Smooth motion paths: Kochanek-Bartels sampling against an independent reference, frames of motion
// points, retiming by the velocity function, holds and constant depth.

#include "CCatmullCurve.h"
#include "CInterpolation.h"
#include "CSpline.h"
#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace c_catmull_curve_test
{

using fn_test::Make;

namespace
{

struct PathPoint
{
    double frame;
    C3DPoint position;
    bool key = true;
    bool constant = false;
};

std::unique_ptr<CCatmullCurve> MakeCurve(std::vector<PathPoint> const& points, CFunctionBox* velocity,
                                         float tension = 0.0f, float continuity = 0.0f, float bias = 0.0f)
{
    auto f = std::make_unique<CCatmullCurve>(C3DPoint(), velocity);
    for (PathPoint const& p : points)
    {
        short number = -1;
        f->AddPoint(p.constant, p.position, p.frame, number, p.key, false, 0.0);
    }
    for (C3DFunctionPoint* p : f->GetPointList())
    {
        auto* point = static_cast<CCatmullPoint*>(p);
        point->SetTension(tension);
        point->SetContinuity(continuity);
        point->SetBias(bias);
    }
    return f;
}

// The velocity that covers the path evenly over frames 0 to last.
std::unique_ptr<CFunctionBox> LinearVelocity(int last)
{
    return std::make_unique<CFunctionBox>(Make<CInterpolation>({{0, 0}, {double(last), 100}}).release());
}

std::vector<C3DCurvePoint> Samples(CCatmullCurve& f)
{
    f.DiscretizeCurve(false);
    std::vector<C3DCurvePoint> result;
    for (int i = 0; i < f.GetDiscretizedCurve()->GetCurveLength(); ++i)
    {
        C3DCurvePoint p;
        f.GetDiscretizedCurve()->GetCurvePoint(i, p);
        result.push_back(p);
    }
    return result;
}

void ExpectNear(C3DPoint const& actual, C3DPoint const& expected, double tolerance, std::string const& where)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << where;
}

} // namespace

TEST(CCatmullCurve, SampleCountsFollowResolutionAndFrameSpan)
{
    auto velocity = LinearVelocity(10);
    auto wide = MakeCurve({{0, {0, 0, 0}}, {10, {10, 0, 0}}}, velocity.get());
    EXPECT_EQ(Samples(*wide).size(), 21u);
    wide->SetFunctionResolution(8);
    wide->MakeDirty();
    EXPECT_EQ(Samples(*wide).size(), 9u);

    auto narrow = MakeCurve({{3, {0, 0, 0}}, {4, {10, 0, 0}}}, velocity.get());
    auto const s = Samples(*narrow);
    // The still start, the first key, one inner sample halfway along the segment, the last key.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_TRUE(s[0].m_constant);
    EXPECT_EQ(s[0].m_frame, 0.0);
    EXPECT_EQ(s[2].m_position, C3DPoint(5, 0, 0));
    C3DPoint at;
    narrow->GetDiscretizedCurve()->GetFramePoint(2, at);
    EXPECT_EQ(at, C3DPoint(0, 0, 0));
    narrow->GetDiscretizedCurve()->GetFramePoint(4, at);
    EXPECT_EQ(at, C3DPoint(10, 0, 0));
}

TEST(CCatmullCurve, SamplesMatchTheReferenceOverTensionContinuityAndBias)
{
    std::ifstream in(ZVS_TEST_DATA_DIR "/kb_golden.txt");
    ASSERT_TRUE(in.good());
    // Reference path of the generator: keys at these frames and positions.
    std::vector<PathPoint> const path = {
        {0, {0, 0, 0}}, {4, {10, 5, -2}}, {9, {18, -3, 4}}, {15, {30, 7, 1}}};
    auto velocity = LinearVelocity(15);
    std::map<std::tuple<float, float, float>, std::vector<C3DPoint>> expected;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        float t = 0, c = 0, b = 0;
        int index = 0;
        double x = 0, y = 0, z = 0;
        fields >> t >> c >> b >> index >> x >> y >> z;
        auto& list = expected[{t, c, b}];
        ASSERT_EQ(int(list.size()), index);
        list.push_back(C3DPoint(float(x), float(y), float(z)));
    }
    ASSERT_EQ(expected.size(), 27u);
    for (auto const& [tcb, reference] : expected)
    {
        auto const [t, c, b] = tcb;
        auto f = MakeCurve(path, velocity.get(), t, c, b);
        auto const samples = Samples(*f);
        ASSERT_EQ(samples.size(), reference.size());
        for (size_t i = 0; i < samples.size(); ++i)
        {
            std::ostringstream where;
            where << "tcb " << t << " " << c << " " << b << " sample " << i;
            C3DPoint const& e = reference[i];
            auto tolerance = [](float v) { return 1e-6 * std::max(1.0, std::fabs(double(v))); };
            EXPECT_NEAR(samples[i].m_position.x, e.x, tolerance(e.x)) << where.str();
            EXPECT_NEAR(samples[i].m_position.y, e.y, tolerance(e.y)) << where.str();
            EXPECT_NEAR(samples[i].m_position.z, e.z, tolerance(e.z)) << where.str();
        }
    }
}

TEST(CCatmullCurve, MotionPointsTakeFramesByChordShare)
{
    auto velocity = LinearVelocity(10);
    auto f = MakeCurve({{0, {0, 0, 0}}, {7, {5, 0, 0}, false}, {10, {10, 0, 0}}}, velocity.get());
    f->DiscretizeCurve(false);
    EXPECT_NEAR(f->GetPointList()[1]->m_frame, 5.0, 1e-9);
    ExpectNear(f->ValueAt(5.0), C3DPoint(5, 0, 0), 1e-4, "frame 5");
}

TEST(CCatmullCurve, TheVelocityFunctionRetimesTheTravel)
{
    auto linear = LinearVelocity(9);
    CFunctionBox ease(new CSpline(0.0f, 0, 0.0, 9, 100.0, false));
    auto even = MakeCurve({{0, {0, 0, 0}}, {9, {90, 0, 0}}}, linear.get(), 0.0f, 0.0f, 0.0f);
    auto eased = MakeCurve({{0, {0, 0, 0}}, {9, {90, 0, 0}}}, &ease, 0.0f, 0.0f, 0.0f);
    // Along a straight path the share of distance is the velocity's share of its rise.
    EXPECT_NEAR(even->ValueAt(3.0).x, 30.0, 0.05);
    // The ease reaches 7/27 of its rise at frame 3.
    EXPECT_NEAR(eased->ValueAt(3.0).x, 90.0 * 7.0 / 27.0, 0.05);
    EXPECT_NEAR(eased->ValueAt(4.5).x, 45.0, 0.5);
    EXPECT_EQ(eased->ValueAt(9.0).x, 90.0f);
}

TEST(CCatmullCurve, WithoutAVelocityBoxThePathIsTravelledEvenly)
{
    std::vector<PathPoint> const path = {{0, {0, 0, 0}}, {6, {12, 8, 0}}, {14, {20, -4, 3}}};
    auto velocity = LinearVelocity(14);
    auto with = MakeCurve(path, velocity.get());
    auto without = MakeCurve(path, nullptr);
    for (double frame = 0.0; frame <= 14.0; frame += 0.5)
        ExpectNear(without->ValueAt(frame), with->ValueAt(frame), 1e-3, std::to_string(frame));
    CFunctionBox empty;
    without->SetVelocity(&empty);
    without->MakeDirty();
    ExpectNear(without->ValueAt(7.0), with->ValueAt(7.0), 1e-3, "empty box");
}

TEST(CCatmullCurve, AConstantKeyHoldsUntilTheNextKey)
{
    auto velocity = LinearVelocity(5);
    auto f = MakeCurve({{0, {1, 2, 3}, true, true}, {5, {9, 9, 9}}}, velocity.get());
    f->DiscretizeCurve(false);
    for (short frame = 0; frame < 5; ++frame)
    {
        C3DPoint at;
        f->GetDiscretizedCurve()->GetFramePoint(frame, at);
        EXPECT_EQ(at, C3DPoint(1, 2, 3)) << frame;
        EXPECT_EQ(f->ValueAt(frame), C3DPoint(1, 2, 3)) << frame;
    }
    EXPECT_EQ(f->ValueAt(5), C3DPoint(9, 9, 9));
}

TEST(CCatmullCurve, ConstantDepthKeepsTheFirstKeysZBetweenKeys)
{
    auto velocity = LinearVelocity(10);
    auto f = MakeCurve({{0, {0, 0, 0}}, {10, {10, 5, 100}}}, velocity.get());
    f->SetConstantZ(true);
    for (double frame : {1.0, 2.5, 5.0, 9.0, 9.75})
        EXPECT_EQ(f->ValueAt(frame).z, 0.0f) << frame;
    EXPECT_GT(f->ValueAt(5.0).x, 0.0f);
    EXPECT_EQ(f->ValueAt(10.0).z, 100.0f);
}

TEST(CCatmullCurve, ASegmentOfOnePositionEndsAtOnce)
{
    auto velocity = LinearVelocity(10);
    auto f = MakeCurve({{0, {4, 4, 4}}, {10, {4, 4, 4}}}, velocity.get());
    auto const s = Samples(*f);
    for (size_t i = 1; i < s.size(); ++i)
        EXPECT_EQ(s[i].m_frame, 10.0) << i;
    for (short frame = 0; frame <= 10; ++frame)
    {
        C3DPoint at;
        f->GetDiscretizedCurve()->GetFramePoint(frame, at);
        EXPECT_EQ(at, C3DPoint(4, 4, 4));
    }
}

TEST(CCatmullCurve, OutsideTheKeysBothBracketsAreTheEndPoint)
{
    auto velocity = LinearVelocity(10);
    auto f = MakeCurve({{2, {1, 1, 1}}, {10, {5, 5, 5}}}, velocity.get());
    C3DPoint before(9, 9, 9), after(9, 9, 9);
    EXPECT_EQ(f->ValueAt(1.0, false, &before, &after), C3DPoint(1, 1, 1));
    EXPECT_EQ(before, C3DPoint(1, 1, 1));
    EXPECT_EQ(after, C3DPoint(1, 1, 1));
    CCatmullCurve empty(C3DPoint(7, 7, 7), nullptr);
    EXPECT_EQ(empty.ValueAt(3.0, false, &before, &after), C3DPoint(7, 7, 7));
    EXPECT_EQ(before, C3DPoint());
}

TEST(CCatmullCurve, PathFromPositionsIsKeyedFrameByFrame)
{
    fn_test::ScopedScenePref tension("Tension", 50);
    CCatmullCurve f;
    auto velocity = LinearVelocity(3);
    f.MakeCopyFromPoints({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}}, 5, 4, velocity.get());
    ASSERT_EQ(f.GetPointList().size(), 4u);
    auto const* first = static_cast<CCatmullPoint const*>(f.GetPointList()[0]);
    auto const* inner = static_cast<CCatmullPoint const*>(f.GetPointList()[1]);
    EXPECT_EQ(first->GetTension(), 0.5f);
    EXPECT_EQ(inner->GetTension(), 0.0f);
    EXPECT_EQ(f.GetPointList()[3]->m_frame, 8.0);
    EXPECT_TRUE(f.GetPointList()[2]->GetLockedInTime());
    EXPECT_EQ(f.GetVelocityBox(), velocity.get());
}

} // namespace c_catmull_curve_test
