// Editor adapters: limits of field-of-view, velocity and rotation channels, and the scale channel's change
// of curve kind.

#include "CFunctionAdapter.h"
#include "CInterpolation.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace c_function_adapter_test
{

using fn_test::Make;
using fn_test::Values;

namespace
{

double MovedTo(CFunctionAdapter& adapter, short number, double asked)
{
    double frame = -1.0;
    adapter.MovePoint(number, asked, frame);
    return adapter.GetFunctionPoint(number)->Value();
}

} // namespace

TEST(CFunctionAdapter, FieldOfViewStaysBetweenTenAndHundredFifty)
{
    CFunctionBox box(new CSpline(30.0f, 0, 30.0, 10, 40.0, false));
    CFOVFunctionAdapter adapter(&box);
    EXPECT_EQ(MovedTo(adapter, 1, 200.0), 150.0);
    EXPECT_EQ(MovedTo(adapter, 1, 3.0), 10.0);
    C2DPoint const handle = adapter.MoveControlPoint(1, CFunctionBase::PointModeG0, 2.0, 500.0);
    EXPECT_EQ(handle.y, 150.0);
    EXPECT_EQ(adapter.GetMinValue(), 10.0);
}

TEST(CFunctionAdapter, VelocityKeysStayOrderedBetweenZeroAndHundred)
{
    struct Case
    {
        std::vector<fn_test::Key> keys;
        short moved;
        double asked;
        double expected;
    } const cases[] = {
        {{{0, 0}, {5, 20}, {10, 40}, {15, 60}, {20, 100}}, 2, 80.0, 60.0},
        {{{0, 0}, {5, 20}, {10, 40}, {15, 60}, {20, 100}}, 2, 10.0, 20.0},
        {{{0, 0}, {10, 50}, {20, 100}}, 1, 100.0, 99.99},
        {{{0, 0}, {10, 50}, {20, 100}}, 1, -5.0, 0.01},
        {{{0, 30}, {10, 50}, {20, 100}}, 0, 70.0, 0.0},
        {{{0, 0}, {10, 50}, {20, 70}}, 2, 3.0, 100.0},
    };
    for (Case const& c : cases)
    {
        CFunctionBox box(Make<CSpline>(c.keys).release());
        CVelocityFunctionAdapter adapter(&box);
        EXPECT_NEAR(MovedTo(adapter, c.moved, c.asked), c.expected, 1e-12) << c.asked;
    }
}

TEST(CFunctionAdapter, VelocityHandlesStayWithinTheirSegment)
{
    CFunctionBox box(new CSpline(0.0f, 0, 0.0, 12, 100.0, false));
    box.Get()->AddPoint(false, false, 6, 50, true);
    CVelocityFunctionAdapter adapter(&box);
    // The right handle of the middle key (id 3) cannot rise above the next key's value.
    C2DPoint const moved = adapter.MoveControlPoint(3, CFunctionBase::PointModeG0, 8.0, 140.0);
    EXPECT_EQ(moved.y, 100.0);
    adapter.AddPoint(false, true, 9, 80, false);
    CFunctionPoint* added = box.Get()->GetFunctionPoint(2);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->m_constant);
    EXPECT_LE(added->GetRightControlPoint()->m_position.y, 100.0);
    EXPECT_GE(added->GetLeftControlPoint()->m_position.y, 50.0);
    EXPECT_FALSE(adapter.AllowReshapeConstant());
}

TEST(CFunctionAdapter, RotationClipsKeysAndHandles)
{
    CFunctionBox box(new CSpline(0.0f, 0, 0.0, 9, 90.0, false));
    CRotationFunctionAdapter adapter(&box);
    EXPECT_EQ(MovedTo(adapter, 1, 20000.0), 10000.0);
    auto* key = static_cast<CSplinePoint*>(box.Get()->GetFunctionPoint(1));
    EXPECT_EQ(key->m_leftControlPoint.m_position.y, 10000.0);
    EXPECT_EQ(key->m_rightControlPoint.m_position.y, 10000.0);
    // Forwarded lookups and values.
    EXPECT_EQ(adapter.GetDuration(), 10);
    EXPECT_EQ(adapter.GetKeyPointNumber(9.0), 1);
    EXPECT_EQ(adapter.ValueAt(9.0), 10000.0);
    EXPECT_EQ(adapter.GetSegmentKeyPoint(3.0), nullptr);
    EXPECT_EQ(adapter.MakeNewPointObject(), nullptr);
}

TEST(CFunctionAdapter, ScaleChangesItsCurveKindInTheBox)
{
    CFunctionBox reference(Make<CInterpolation>({{0, 0}, {10, 100}}).release());
    struct Case
    {
        CFunctionBox* reference;
        CFunctionBase::enSPCurveType asked;
        CFunctionBase::enSPCurveType result;
    } const cases[] = {{nullptr, CFunctionBase::SPCurveVelocityBased, CFunctionBase::SPCurveSpline},
                       {&reference, CFunctionBase::SPCurveVelocityBased, CFunctionBase::SPCurveVelocityBased},
                       {&reference, CFunctionBase::SPCurveInterpolation, CFunctionBase::SPCurveInterpolation},
                       {&reference, CFunctionBase::SPCurveSpline, CFunctionBase::SPCurveSpline}};
    for (Case const& c : cases)
    {
        CFunctionBox box(Make<CInterpolation>({{0, 1}, {10, 2}}).release());
        CScaleFunctionAdapter adapter(&box, c.reference);
        EXPECT_EQ(adapter.GetCurveType(), CFunctionBase::SPCurveInterpolation);
        adapter.ChangeCurveType(c.asked);
        EXPECT_EQ(adapter.GetCurveType(), c.result) << c.asked;
        EXPECT_EQ(Values(*box.Get()), (std::vector<double>{1, 2}));
        if (auto* velocity = dynamic_cast<CVelocityBased*>(box.Get()))
        {
            EXPECT_EQ(velocity->GetReferenceFunction(), &reference);
            EXPECT_DOUBLE_EQ(velocity->ValueAt(5.0), 1.5);
        }
    }
    CFunctionBox empty;
    CScaleFunctionAdapter adapter(&empty, nullptr);
    EXPECT_EQ(adapter.GetCurveType(), CFunctionBase::SPCurveInterpolation);
    adapter.ChangeCurveType(CFunctionBase::SPCurveSpline);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(adapter.ValueAt(3.0), 0.0);
}

// A function of one key per frame of a long movie, as the Flash import makes its pegs: reshaped in one pass
// along its keys, every key found by its number (0 to 19,999, which 16 bits hold), and a handle past key
// 16,383, whose identifier reads as a negative short, still moves and is clipped with its own key.
TEST(CFunctionAdapter, AFunctionOfTwentyThousandKeysKeepsEveryKeyAndHandleItsOwn)
{
    std::vector<double> values(20000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 50);
    CFunctionBox box(new CSpline());
    box.Get()->MakeCopyFromValues(values, 0, int(values.size()), true);
    box.Get()->Reshape(0);
    for (short number : {short(0), short(16383), short(16384), short(19999)})
    {
        CFunctionPoint* const key = box.Get()->GetKeyPoint(number);
        ASSERT_NE(key, nullptr) << number;
        EXPECT_EQ(key->Frame(), double(number));
    }
    // Shape 0 puts the handles at thirds of each segment.
    auto const* between = static_cast<CSplinePoint const*>(box.Get()->GetKeyPoint(19000));
    EXPECT_NEAR(between->m_rightControlPoint.m_position.x, 19000.0 + 1.0 / 3.0, 1e-9);

    CRotationFunctionAdapter adapter(&box);
    short const right = box.Get()->GetKeyPoint(19000)->GetRightControlPointID();
    EXPECT_LT(right, 0);
    adapter.MoveControlPoint(right, CFunctionBase::PointModeG0, 19000.3, 20000.0);
    EXPECT_LE(
        static_cast<CSplinePoint const*>(box.Get()->GetKeyPoint(19000))->m_rightControlPoint.m_position.y,
        10000.0);
}

} // namespace c_function_adapter_test
