// Evaluation, key lookup and key creation of the keyframed functions, with the linear and velocity-based
// kinds and the sampled curves.

#include "CDiscretizedCurve.h"
#include "CInterpolation.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

namespace c_function_base_test
{

using fn_test::Frames;
using fn_test::Make;
using fn_test::Values;

namespace
{

std::vector<CCurvePoint> Samples(CDiscretizedCurve& curve)
{
    std::vector<CCurvePoint> result;
    for (int i = 0; i < curve.GetCurveLength(); ++i)
    {
        CCurvePoint p;
        curve.GetCurvePoint(i, p);
        result.push_back(p);
    }
    return result;
}

} // namespace

TEST(CFunctionBase, WithoutKeysEveryFrameGivesTheDefaultAndNoDuration)
{
    CSpline spline(7.5f);
    CInterpolation linear;
    for (double frame : {-4.0, 0.0, 3.5, 1000.0})
    {
        EXPECT_EQ(spline.ValueAt(frame), 7.5);
        EXPECT_EQ(linear.ValueAt(frame), 0.0);
    }
    EXPECT_EQ(spline.GetDuration(), 0);
    EXPECT_EQ(spline.GetSegmentKeyPoint(2.0), nullptr);
}

TEST(CFunctionBase, LinearValuesInsideBeforeAfterAndAtConstantKeys)
{
    auto f = Make<CInterpolation>({{0, 0}, {10, 100}});
    struct Case
    {
        double frame;
        double expected;
    } const cases[] = {{2.5, 25}, {-3, 0}, {12, 100}, {10, 100}, {0, 0}};
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(f->ValueAt(c.frame), c.expected) << c.frame;

    f->SetConstantKeyFrame(0, true);
    EXPECT_EQ(f->ValueAt(9.9), 0.0);
    EXPECT_EQ(f->ValueAt(10.0), 100.0);
    EXPECT_EQ(f->GetDuration(), 11);
}

TEST(CFunctionBase, OneKeyHoldsItsValueEverywhere)
{
    auto f = Make<CInterpolation>({{4, 12}});
    for (double frame : {-1.0, 4.0, 4.5, 99.0})
        EXPECT_EQ(f->ValueAt(frame), 12.0);
}

TEST(CFunctionBase, KeyLookupIsExactAndSegmentsOpenAtTheirFirstKey)
{
    auto f = Make<CInterpolation>({{10, 1}, {11, 2}, {15, 3}});
    EXPECT_EQ(f->GetKeyPointNumber(10.5), -1);
    EXPECT_EQ(f->GetKeyPointNumber(11.0), 1);
    EXPECT_FALSE(f->IsKeyPoint(10.999));
    ASSERT_NE(f->GetSegmentKeyPoint(10.5), nullptr);
    EXPECT_EQ(f->GetSegmentKeyPoint(10.5)->Frame(), 10.0);
    EXPECT_EQ(f->GetSegmentKeyPoint(11.0)->Frame(), 11.0);
    EXPECT_EQ(f->GetSegmentKeyPoint(9.0), nullptr);
    EXPECT_EQ(f->GetSegmentKeyPoint(16.0), nullptr);
    EXPECT_EQ(f->GetSegmentKeyPoint(-1.0), nullptr);
    ASSERT_NE(f->GetKeyPoint(2), nullptr);
    EXPECT_EQ(f->GetKeyPoint(2)->Frame(), 15.0);
    EXPECT_EQ(f->GetKeyPoint(3), nullptr);
    EXPECT_TRUE(f->ClearKeyPoint(11.0));
    EXPECT_FALSE(f->ClearKeyPoint(11.0));
    EXPECT_EQ(Frames(*f), (std::vector<double>{10, 15}));
    EXPECT_EQ(f->GetKeyPoint(1)->Frame(), 15.0);
}

TEST(CFunctionBase, MakeKeyPointSkipsValuesWithinTheToleranceAndOtherwiseKeysTheFrame)
{
    auto f = Make<CInterpolation>({{0, 3.004}, {10, 3.004}});
    EXPECT_EQ(f->MakeKeyPoint(5, 3.0, true, 0.01, false), -1);
    EXPECT_EQ(f->Points().size(), 2u);

    short const made = f->MakeKeyPoint(5, 9.0, true, 0.01, false);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Frames(*f), (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(f->ValueAt(5), 9.0);
    // An existing key just takes the value.
    EXPECT_EQ(f->MakeKeyPoint(10, 1.0, false, 0.0, false), 2);
    EXPECT_EQ(Values(*f), (std::vector<double>{3.004, 9.0, 1.0}));
}

TEST(CFunctionBase, NewKeysFollowTheConstantPreferenceUnlessTheFunctionRefuses)
{
    fn_test::ScopedScenePref constantKeys("CreateConstantKeyFrame", 1);
    auto f = Make<CInterpolation>({{0, 0}, {10, 10}});
    f->MakeKeyPoint(4, 2.0, false, 0.0, false);
    EXPECT_TRUE(f->GetFunctionPoint(1)->m_constant);
    f->SetNeverCreateConstantKeyFrame(true);
    f->MakeKeyPoint(6, 2.0, false, 0.0, false);
    EXPECT_FALSE(f->GetFunctionPoint(2)->m_constant);
}

TEST(CFunctionBase, DuplicatePointCopiesTheValueAndTheSourceKeysHold)
{
    auto f = Make<CInterpolation>({{0, 0}, {10, 100}});
    f->SetConstantKeyFrame(0, true);
    short const n = f->DuplicatePoint(0, 5, false);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Frames(*f), (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(f->ValueAt(5), 0.0);
    EXPECT_TRUE(f->GetFunctionPoint(1)->m_constant);
    // With keyAtSource a key is first made where there was none.
    auto g = Make<CInterpolation>({{0, 0}, {10, 100}});
    g->DuplicatePoint(2, 8, true);
    EXPECT_EQ(Frames(*g), (std::vector<double>{0, 2, 8, 10}));
    EXPECT_DOUBLE_EQ(g->ValueAt(8), 20.0);
}

TEST(CFunctionBase, FrameFromValueFindsTheFrameOrAnswersMinusOne)
{
    auto f = Make<CInterpolation>({{0, 0}, {10, 100}});
    CDiscretizedCurve curve;
    EXPECT_NEAR(f->FrameFromValue(curve, 25.0, 0.0), 2.5, 1e-9);
    EXPECT_NEAR(f->FrameFromValue(curve, 90.0, 8.0), 9.0, 1e-9);
    EXPECT_EQ(f->FrameFromValue(curve, 100.5, 0.0), -1.0);

    // A spline: three refinements of the bracket land within a small fraction of a frame.
    CSpline ease(0.0f, 0, 0.0, 9, 90.0, false);
    CDiscretizedCurve easeCurve;
    double const frame = ease.FrameFromValue(easeCurve, 45.0, 0.0);
    EXPECT_NEAR(frame, 4.5, 0.05);
    EXPECT_NEAR(ease.ValueAt(ease.FrameFromValue(easeCurve, 20.0, 0.0)), 20.0, 0.5);
}

TEST(CInterpolation, AddAndRemoveKeepFramesOrderedAndNumbersDense)
{
    auto f = Make<CInterpolation>({{0, 0}, {10, 10}});
    f->AddPoint(false, false, 5, 7, false);
    f->AddPoint(false, false, 5, 99, false);
    EXPECT_EQ(Frames(*f), (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(Values(*f), (std::vector<double>{0, 7, 10}));
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ(f->Points()[size_t(i)]->m_pointNumber, i);
    f->RemovePoint(7);
    EXPECT_EQ(f->Points().size(), 3u);
    f->RemovePoint(0);
    EXPECT_EQ(Frames(*f), (std::vector<double>{5, 10}));
    EXPECT_EQ(f->Points()[1]->m_pointNumber, 1);
}

TEST(CInterpolation, SamplesAreTheKeysAfterAHeldStart)
{
    auto f = Make<CInterpolation>({{3, 1}, {8, 2, true}});
    CDiscretizedCurve curve;
    f->DiscretizeCurve(curve, 99.0);
    auto const s = Samples(curve);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].m_frame, 0.0);
    EXPECT_EQ(s[0].m_value, 1.0);
    EXPECT_TRUE(s[0].m_constant);
    EXPECT_EQ(s[1].m_frame, 3.0);
    EXPECT_FALSE(s[1].m_constant);
    EXPECT_EQ(s[2].m_frame, 8.0);
    EXPECT_TRUE(s[2].m_constant);
}

TEST(CInterpolation, CopiesAndConversionsTakeKeysFromAnyKind)
{
    CSpline source(2.0f, 0, 1.0, 6, 4.0, false);
    source.SetNeverCreateConstantKeyFrame(true);
    CInterpolation copy;
    copy.MakeCopy(&source, true);
    EXPECT_EQ(Frames(copy), (std::vector<double>{0, 6}));
    EXPECT_FALSE(copy.CanCreateConstantKeyFrame());
    EXPECT_EQ(copy.getDefaultValue(), 2.0f);
    CInterpolation converted;
    converted.Convert(source);
    EXPECT_EQ(Values(converted), (std::vector<double>{1, 4}));
    EXPECT_EQ(converted.getDefaultValue(), 0.0f);
    std::unique_ptr<CFunctionBase> duplicate(copy.Duplicate(true));
    EXPECT_NE(dynamic_cast<CInterpolation*>(duplicate.get()), nullptr);
    EXPECT_EQ(Frames(*duplicate), Frames(copy));
}

TEST(CVelocityBased, FollowsTheReferenceBetweenKeys)
{
    CFunctionBox linear(Make<CInterpolation>({{0, 0}, {10, 100}}).release());
    CFunctionBox easeOut(Make<CInterpolation>({{0, 0}, {2, 90}, {10, 100}}).release());
    CFunctionBox flat(Make<CInterpolation>({{0, 50}, {10, 50}}).release());
    struct Case
    {
        CFunctionBox* reference;
        double frame;
        double expected;
    } const cases[] = {{&linear, 5, 150}, {&easeOut, 2, 190}, {&easeOut, 6, 195}, {&flat, 2.5, 125}};
    for (Case const& c : cases)
    {
        auto f = Make<CVelocityBased>({{0, 100}, {10, 200}});
        f->SetReferenceFunction(c.reference);
        EXPECT_DOUBLE_EQ(f->ValueAt(c.frame), c.expected) << c.frame;
    }
}

TEST(CVelocityBased, WithoutAConnectedReferenceEvaluatesLinearlyInTime)
{
    auto f = Make<CVelocityBased>({{0, 100}, {10, 200}});
    EXPECT_DOUBLE_EQ(f->ValueAt(2.5), 125.0);
    CFunctionBox empty;
    f->SetReferenceFunction(&empty);
    EXPECT_DOUBLE_EQ(f->ValueAt(7.5), 175.0);
    CDiscretizedCurve curve;
    f->DiscretizeCurve(curve, 4.0);
    EXPECT_EQ(curve.GetCurveLength(), 5);
}

TEST(CVelocityBased, AReferenceLeadingBackToItselfEndsLinear)
{
    auto* f = Make<CVelocityBased>({{0, 0}, {10, 100}}).release();
    CFunctionBox box(f);
    f->SetReferenceFunction(&box);
    EXPECT_DOUBLE_EQ(f->ValueAt(4.0), 40.0);
}

TEST(CVelocityBased, CurveValueOfOneKeyAndRepeatedAddPoint)
{
    auto f = Make<CVelocityBased>({{3, 42}});
    EXPECT_EQ(f->CurveValue(0, 1, 5.0), 42.0);
    EXPECT_EQ(f->CurveValue(0, 0, 5.0), 0.0);
    f->AddPoint(false, false, 3, 1, false);
    EXPECT_EQ(Values(*f), (std::vector<double>{42}));
    f->AddPoint(false, false, 1, 1, false);
    EXPECT_EQ(Frames(*f), (std::vector<double>{1, 3}));
    EXPECT_EQ(f->Points()[1]->m_pointNumber, 1);
}

TEST(CDiscretizedCurve, MinMaxCountAndIndependentCopies)
{
    CDiscretizedCurve curve;
    EXPECT_EQ(curve.GetMin(), 0.0);
    std::unique_ptr<CDiscretizedCurve> emptyCopy(curve.Duplicate());
    EXPECT_EQ(emptyCopy->GetCurveLength(), 0);
    for (double v : {3.0, -1.0, 7.0})
        curve.AppendCurvePoint(CCurvePoint(0.0, v, false));
    EXPECT_EQ(curve.GetMin(), -1.0);
    EXPECT_EQ(curve.GetMax(), 7.0);
    EXPECT_EQ(curve.GetCurveLength(), 3);
    std::unique_ptr<CDiscretizedCurve> copy(curve.Duplicate());
    copy->SetCurvePoint(0, CCurvePoint(0.0, 50.0, false));
    EXPECT_EQ(curve.GetMax(), 7.0);
    EXPECT_EQ(copy->GetMax(), 50.0);
}

} // namespace c_function_base_test
