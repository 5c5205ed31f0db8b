// Whole-function timing and range edits.

#include "CInterpolation.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

namespace c_function_edits_test
{

using fn_test::Frames;
using fn_test::Key;
using fn_test::Make;
using fn_test::Values;

namespace
{

using Keys = std::vector<Key>;
using Doubles = std::vector<double>;

} // namespace

TEST(FunctionEdits, StretchByFactorRoundsFramesAndMergesCollisions)
{
    struct Case
    {
        double factor;
        int offset;
        Keys keys;
        Doubles expected;
    } const cases[] = {
        {2.0, 0, {{0, 0}, {3, 1}, {7, 2}}, {0, 6, 14}},
        {0.5, 0, {{0, 0}, {1, 1}}, {0, 1}},
        {0.5, 0, {{0, 0}, {1, 1}, {2, 2}}, {0, 1}},
        {1.0, 5, {{0, 0}, {3, 1}}, {0, 3}},
        {-2.0, 0, {{0, 0}, {3, 1}}, {0, 3}},
        {0.0, 0, {{0, 0}, {3, 1}}, {0, 3}},
    };
    for (Case const& c : cases)
    {
        auto f = Make<CInterpolation>(c.keys);
        f->StretchDuration(c.factor, c.offset);
        EXPECT_EQ(Frames(*f), c.expected) << c.factor << " on " << c.keys.size() << " keys";
    }
}

TEST(FunctionEdits, StretchCarriesSplineHandles)
{
    auto f = Make<CSpline>({{0, 0}, {3, 1}, {7, 2}});
    static_cast<CSplinePoint*>(f->Points()[1])->m_rightControlPoint.m_position.x = 4.0;
    f->StretchDuration(2.0, 0);
    EXPECT_EQ(static_cast<CSplinePoint*>(f->Points()[1])->m_rightControlPoint.m_position.x, 8.0);
}

TEST(FunctionEdits, StretchToADuration)
{
    auto one = Make<CInterpolation>({{2, 1}, {5, 2}, {9, 3}});
    one->StretchDuration(short(1));
    EXPECT_EQ(Frames(*one), (Doubles{0}));
    EXPECT_EQ(Values(*one), (Doubles{3}));
    auto longer = Make<CInterpolation>({{0, 1}, {5, 2}, {10, 3}});
    longer->StretchDuration(short(21));
    EXPECT_EQ(Frames(*longer), (Doubles{0, 10, 20}));
    auto single = Make<CInterpolation>({{3, 1}});
    single->StretchDuration(short(8));
    EXPECT_EQ(Frames(*single), (Doubles{7}));
}

TEST(FunctionEdits, ExtendDurationInsertsOrRemovesFramesHoldingTheEnds)
{
    auto same = Make<CInterpolation>({{0, 0}, {9, 9}});
    EXPECT_FALSE(same->ExtendDuration(10, false));
    auto one = Make<CInterpolation>({{4, 1}});
    EXPECT_TRUE(one->ExtendDuration(8, false));
    EXPECT_EQ(Frames(*one), (Doubles{7}));

    // At the end: the last key moves out and a key holds the old last value at the old last frame.
    auto end = Make<CInterpolation>({{0, 0}, {4, 40}});
    EXPECT_TRUE(end->ExtendDuration(8, false));
    EXPECT_EQ(Frames(*end), (Doubles{0, 4, 7}));
    EXPECT_EQ(Values(*end), (Doubles{0, 40, 40}));
    // At the start: the first value is held over the inserted frames.
    auto start = Make<CInterpolation>({{0, 0}, {4, 40}});
    EXPECT_TRUE(start->ExtendDuration(8, true));
    EXPECT_EQ(Frames(*start), (Doubles{0, 3, 7}));
    EXPECT_EQ(Values(*start), (Doubles{0, 0, 40}));
    // Shorter at the end: keys in the cut frames go.
    auto shorter = Make<CInterpolation>({{0, 0}, {4, 40}, {9, 90}});
    EXPECT_TRUE(shorter->ExtendDuration(5, false));
    EXPECT_EQ(Frames(*shorter), (Doubles{0, 4}));
}

TEST(FunctionEdits, ExtendAndScaleCompressesInnerValuesAboutTheHeldEnd)
{
    auto f = Make<CInterpolation>({{0, 0}, {2, 50}, {4, 100}});
    EXPECT_TRUE(f->ExtendDurationAndScale(10, false));
    EXPECT_EQ(Frames(*f), (Doubles{0, 2, 9}));
    // Lengthened at the end: the inner values shrink by the ratio 5/10 towards the first key's value.
    EXPECT_EQ(Values(*f), (Doubles{0, 25, 100}));
    auto shorter = Make<CInterpolation>({{0, 0}, {2, 50}, {9, 100}});
    EXPECT_TRUE(shorter->ExtendDurationAndScale(5, false));
    EXPECT_EQ(Frames(*shorter), (Doubles{0, 2, 4}));
    EXPECT_EQ(Values(*shorter), (Doubles{0, 75, 100}));
}

TEST(FunctionEdits, OffsetPointsShiftsAndRemovesCutFrames)
{
    auto f = Make<CInterpolation>({{2, 0}, {5, 1}, {6, 2}, {9, 3}});
    f->OffsetPoints(5, -3);
    EXPECT_EQ(Frames(*f), (Doubles{2, 6}));
    EXPECT_EQ(Values(*f), (Doubles{0, 3}));
    f->OffsetPoints(3, 4);
    EXPECT_EQ(Frames(*f), (Doubles{2, 10}));
}

TEST(FunctionEdits, ClearPointsDeletesAFrameRange)
{
    auto f = Make<CInterpolation>({{0, 0}, {3, 1}, {4, 2}, {8, 3}});
    EXPECT_EQ(f->ClearPoints(3, 0), 9);
    EXPECT_EQ(f->Points().size(), 4u);
    EXPECT_EQ(f->ClearPoints(3, 5), 9);
    EXPECT_EQ(Frames(*f), (Doubles{0, 8}));
}

TEST(FunctionEdits, InsertFunctionRangeCopiesKeysWithBoundaryKeys)
{
    auto source = Make<CInterpolation>({{0, 0}, {10, 100}});
    auto f = Make<CInterpolation>({{0, 5}, {20, 5}});
    f->InsertFunctionRange(source.get(), 2, 5, 8, true, true, 0.0f, 1.0f);
    f->Resequence();
    EXPECT_EQ(Frames(*f), (Doubles{0, 8, 12, 25}));
    EXPECT_EQ(Values(*f), (Doubles{5, 20, 60, 5}));
    // Replacing with an offset value: the keys of the range go.
    auto g = Make<CInterpolation>({{0, 5}, {3, 7}, {20, 5}});
    g->InsertFunctionRange(source.get(), 0, 11, 0, false, false, 1.0f, 1.0f);
    EXPECT_EQ(Frames(*g), (Doubles{0, 10, 20}));
    EXPECT_EQ(Values(*g), (Doubles{1, 101, 5}));
}

TEST(FunctionEdits, InsertFunctionRangeFromAnotherKindMakesKeysOfThisKind)
{
    auto source = Make<CInterpolation>({{0, 0}, {10, 100}});
    auto f = Make<CSpline>({{0, 5}, {20, 5}});
    f->InsertFunctionRange(source.get(), 0, 11, 30, false, true, 0.0f, 1.0f);
    for (CFunctionPoint const* p : f->Points())
        EXPECT_NE(dynamic_cast<CSplinePoint const*>(p), nullptr);
    f->Resequence();
    EXPECT_NEAR(f->ValueAt(35), 50.0, 1e-9);
}

TEST(FunctionEdits, FixFunctionEndsMakesAVelocityRiseFromZeroToHundred)
{
    CInterpolation untouched;
    untouched.FixFunctionEnds(25, false);
    EXPECT_TRUE(untouched.Points().empty());
    CInterpolation empty;
    empty.FixFunctionEnds(25, true);
    EXPECT_EQ(Frames(empty), (Doubles{0, 24}));
    EXPECT_EQ(Values(empty), (Doubles{0, 100}));
    CInterpolation single;
    single.FixFunctionEnds(1, true);
    EXPECT_EQ(Frames(single), (Doubles{0}));
    EXPECT_EQ(Values(single), (Doubles{100}));

    auto inner = Make<CSpline>({{3, 20}, {10, 100}});
    inner->FixFunctionEnds(16, true);
    EXPECT_EQ(Frames(*inner), (Doubles{0, 3, 15}));
    EXPECT_EQ(Values(*inner), (Doubles{0, 20, 100}));
}

TEST(FunctionEdits, FixVelocityScaleReplacesANonMonotoneVelocityByARamp)
{
    auto f = Make<CInterpolation>({{0, 0}, {10, 40}, {20, 30}});
    f->FixVelocityScale();
    EXPECT_EQ(Values(*f), (Doubles{0, 50, 100}));
    auto monotone = Make<CInterpolation>({{0, 0}, {10, 90}, {20, 100}});
    monotone->FixVelocityScale();
    EXPECT_EQ(Values(*monotone), (Doubles{0, 90, 100}));
    C2DPoint handle(5, 20);
    clacNewVelocityHandle(handle, C2DPoint(0, 0), C2DPoint(10, 40), C2DPoint(0, 0), C2DPoint(10, 50));
    EXPECT_DOUBLE_EQ(handle.y, 25.0);
}

TEST(FunctionEdits, MapImageSpreadsValuesOverTheRange)
{
    struct Case
    {
        Keys keys;
        Doubles expected;
    } const cases[] = {
        {{{0, 2}, {1, 4}, {2, 6}}, {0, 50, 100}},
        {{{0, 3}, {4, 3}, {8, 3}}, {0, 50, 100}},
        {{{0, 9}, {4, 1}}, {0, 100}},
        {{{0, 9}}, {0}},
    };
    for (Case const& c : cases)
    {
        auto f = Make<CInterpolation>(c.keys);
        f->mapImage(0, 100);
        EXPECT_EQ(Values(*f), c.expected);
    }
}

TEST(FunctionEdits, VelocityChangeDurationExtendsReferenceAndItself)
{
    CFunctionBox reference(Make<CInterpolation>({{0, 0}, {9, 100}}).release());
    auto f = Make<CVelocityBased>({{0, 1}, {9, 2}});
    f->SetReferenceFunction(&reference);
    EXPECT_TRUE(f->ChangeDuration(short(15)));
    EXPECT_EQ(reference.Get()->GetDuration(), 15);
    EXPECT_EQ(f->GetDuration(), 15);
}

} // namespace c_function_edits_test
