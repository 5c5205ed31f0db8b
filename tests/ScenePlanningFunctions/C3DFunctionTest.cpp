// 3D functions: lookup and time edits of the common base, the polyline kind, the sampled curve and its
// one-axis views for the function editor.

#include "C3DFunctionAdapter.h"
#include "C3DInterpolation.h"
#include "CCatmullCurve.h"
#include "FunctionTestSupport.h"
#include "UT_MessageHandler.h"

#include <QString>

#include <gtest/gtest.h>

namespace c3_d_function_test
{

using fn_test::Frames;

namespace
{

using Doubles = std::vector<double>;

struct PathKey
{
    double frame;
    C3DPoint position;
    bool key = true;
    bool constant = false;
};

// A polyline path, or the points of any kind through its AddPoint.
template <class F> std::unique_ptr<F> MakePath(std::vector<PathKey> const& keys)
{
    auto f = std::make_unique<F>();
    for (PathKey const& k : keys)
    {
        short number = -1;
        f->AddPoint(k.constant, k.position, k.frame, number, k.key, false, 0.0);
    }
    return f;
}

class RecordingHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        types.push_back(type);
        texts.push_back(text);
        return 1;
    }
    std::vector<MessageType> types;
    std::vector<UT_String> texts;
};

} // namespace

TEST(C3DFunction, DurationLookupAndOutOfRangePoints)
{
    C3DInterpolation empty;
    EXPECT_EQ(empty.GetDuration(), 0);
    auto f = MakePath<CCatmullCurve>({{0, {}}, {4, {1, 0, 0}, false}, {9.5, {2, 0, 0}}});
    EXPECT_EQ(f->GetDuration(), 10);
    EXPECT_EQ(f->GetFunctionPoint(-1), nullptr);
    EXPECT_EQ(f->GetFunctionPoint(3), nullptr);
    EXPECT_EQ(f->GetKeyPointNumber(4.0), 1);
    EXPECT_EQ(f->GetKeyPointNumber(4.5), -1);
    EXPECT_EQ(f->GetPreviousPoint(4.0), 1);
    EXPECT_EQ(f->GetNextPoint(4.0), 2);
    EXPECT_EQ(f->GetNextPoint(9.5), -1);
    // The segment key is the last key at or before the frame; motion points do not count.
    ASSERT_NE(f->GetSegmentKeyPoint(6), nullptr);
    EXPECT_EQ(f->GetSegmentKeyPoint(6)->m_frame, 0.0);
    EXPECT_EQ(f->GetSegmentKeyPoint(-1), nullptr);
}

TEST(C3DFunction, StretchByFactorKeepsTheFirstKeyOnCollisions)
{
    for (double factor : {1.0, 0.0, -1.5})
    {
        auto f = MakePath<C3DInterpolation>({{0, {}}, {1, {}}, {2, {}}});
        f->StretchDuration(factor, 0);
        EXPECT_EQ(Frames(*f), (Doubles{0, 1, 2})) << factor;
    }
    auto f = MakePath<C3DInterpolation>({{0, {}}, {1, {}}, {2, {}}});
    f->StretchDuration(0.25, 0);
    EXPECT_EQ(Frames(*f), (Doubles{0, 1}));
    // A later collision drops the earlier key.
    auto g = MakePath<C3DInterpolation>({{0, {1, 0, 0}}, {3, {2, 0, 0}}, {4, {3, 0, 0}}});
    g->StretchDuration(0.5, 0);
    EXPECT_EQ(Frames(*g), (Doubles{0, 2}));
    EXPECT_EQ(g->GetPointList().back()->m_position.x, 3.0f);
}

TEST(C3DFunction, OffsetAndExtendMoveKeysAndCutFrames)
{
    auto f = MakePath<C3DInterpolation>({{4, {}}, {5, {}}, {6, {}}, {8, {}}});
    f->OffsetPoints(5, -2);
    EXPECT_EQ(Frames(*f), (Doubles{4, 6}));

    auto g = MakePath<C3DInterpolation>({{0, {}}, {9, {5, 0, 0}}});
    g->ExtendDuration(5, false);
    EXPECT_EQ(Frames(*g), (Doubles{0, 4}));
    // Longer: the last position is held from the old last frame.
    auto h = MakePath<C3DInterpolation>({{0, {}}, {4, {8, 0, 0}}});
    h->ExtendDuration(8, false);
    EXPECT_EQ(Frames(*h), (Doubles{0, 4, 7}));
    EXPECT_EQ(h->ValueAt(5.5).x, 8.0f);
    EXPECT_EQ(h->ClearPoints(1, 5), 8);
    EXPECT_EQ(Frames(*h), (Doubles{0, 7}));
}

TEST(C3DFunction, LooseEndsBecomeKeysWithAWarning)
{
    RecordingHandler handler;
    UT_MsgHandlerSetter const setter(&handler);
    auto f = MakePath<CCatmullCurve>({{0, {}}, {7.3, {1, 0, 0}, false}});
    int last = -1;
    EXPECT_TRUE(f->fixMotionPathLooseKeys(last, 0));
    EXPECT_EQ(last, 8);
    EXPECT_TRUE(f->GetPointList().back()->GetLockedInTime());
    EXPECT_EQ(f->GetPointList().back()->m_frame, 8.0);
    ASSERT_EQ(handler.types.size(), 1u);
    EXPECT_EQ(handler.types[0], UT_MessageHandler::eWarning);
    EXPECT_TRUE(handler.texts[0].ToQString().endsWith("the last motion point was converted to a key frame."));
    EXPECT_FALSE(f->fixMotionPathLooseKeys(last, 0));
    EXPECT_EQ(handler.types.size(), 1u);
    C3DInterpolation empty;
    last = -5;
    EXPECT_FALSE(empty.fixMotionPathLooseKeys(last, 0));
    EXPECT_EQ(last, -5);
}

TEST(C3DFunction, FixFunctionEndsLocksBothEnds)
{
    auto f = MakePath<CCatmullCurve>({{0.6, {1, 0, 0}, false}, {3, {2, 0, 0}}, {5.2, {3, 0, 0}, false}});
    f->FixFunctionEnds(6);
    EXPECT_EQ(Frames(*f), (Doubles{0, 0.6, 3, 5.2, 5}));
    EXPECT_TRUE(f->GetPointList().front()->GetLockedInTime());
    EXPECT_TRUE(f->GetPointList().back()->GetLockedInTime());
}

TEST(C3DInterpolation, LinearValuesHoldsAndEnds)
{
    auto f = MakePath<C3DInterpolation>({{0, {0, 0, 0}}, {10, {10, 0, 0}}});
    EXPECT_EQ(f->ValueAt(2.5), C3DPoint(2.5f, 0, 0));
    EXPECT_EQ(f->ValueAt(-3), C3DPoint(0, 0, 0));
    EXPECT_EQ(f->ValueAt(20), C3DPoint(10, 0, 0));
    f->GetPointList().front()->m_constantInterval = true;
    EXPECT_EQ(f->ValueAt(2.5), C3DPoint(0, 0, 0));
}

TEST(C3DInterpolation, AddPointRefusesNegativeAndTakenFramesAndPointsOnThePath)
{
    auto f = MakePath<C3DInterpolation>({{0, {0, 0, 0}}, {10, {10, 0, 0}}});
    short number = 77;
    f->AddPoint(false, {5, 5, 5}, -1, number, true, false, 0.0);
    f->AddPoint(false, {5, 5, 5}, 10, number, true, false, 0.0);
    EXPECT_EQ(number, 77);
    f->AddPoint(false, {5.005f, 0.005f, 0}, 5, number, true, true, 0.01);
    EXPECT_EQ(f->GetPointList().size(), 2u);
    f->AddPoint(false, {5, 0.01f, 0}, 5, number, true, true, 0.01);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Frames(*f), (Doubles{0, 5, 10}));
    EXPECT_EQ(f->GetPointList().back()->GetPointNumber(), 2);
}

TEST(C3DInterpolation, OnePointSamplesItsStillStart)
{
    C3DInterpolation f(C3DPoint(), 4, C3DPoint(1, 2, 3));
    CDiscretized3DCurve* curve = f.GetDiscretizedCurve();
    EXPECT_EQ(curve->GetCurveLength(), 2);
    EXPECT_EQ(curve->GetFrameCount(), 2);
    C3DPoint at;
    curve->GetFramePoint(0, at);
    EXPECT_EQ(at, C3DPoint(1, 2, 3));
}

TEST(C3DInterpolation, ChangeDurationRescalesAndMerges)
{
    struct Case
    {
        int duration;
        std::vector<PathKey> keys;
        Doubles expected;
    } const cases[] = {{6, {{0, {}}, {3, {}}, {5, {}}, {9, {}}}, {0, 2, 3, 5}},
                       {3, {{0, {}}, {1, {}}, {2, {}}, {9, {}}}, {0, 2}},
                       {10, {{0, {}}, {9, {}}}, {0, 9}}};
    for (Case const& c : cases)
    {
        auto f = MakePath<C3DInterpolation>(c.keys);
        f->ChangeDuration(c.duration);
        EXPECT_EQ(Frames(*f), c.expected) << c.duration;
        EXPECT_EQ(f->GetPointList().back()->GetPointNumber(), short(c.expected.size() - 1));
    }
}

TEST(CDiscretized3DCurve, FrameEntriesClampTheirFrame)
{
    CDiscretized3DCurve curve;
    C3DPoint untouched(9, 9, 9);
    curve.GetFramePoint(3, untouched);
    EXPECT_EQ(untouched, C3DPoint(9, 9, 9));
    for (int i = 0; i < 20; ++i)
    {
        curve.AppendCurvePoint(C3DCurvePoint(C3DPoint(float(i), 0, 0), i, false));
        curve.AppendFramePoint(C3DPoint(float(i), 0, 0), unsigned(i), unsigned(i));
    }
    C3DPoint p;
    curve.GetFramePoint(-5, p);
    EXPECT_EQ(p.x, 0.0f);
    curve.GetFramePoint(1000, p);
    EXPECT_EQ(p.x, 19.0f);
    EXPECT_EQ(curve.GetSize(), 20 * 24 + 20 * 20);
}

TEST(CDiscretized3DCurveAdapter, OneAxisWithHeldStretchesAsSteps)
{
    auto f = MakePath<C3DInterpolation>({{0, {0, 1, 2}, true, true}, {5, {10, 3, 4}}});
    CDiscretized3DCurveAdapter adapter;
    EXPECT_EQ(adapter.GetMin(), 0.0);
    EXPECT_EQ(adapter.GetMax(), 0.0);
    adapter.SetSelectedAxis(C3DFunctionAdapter::AxisX);
    adapter.SetAdaptedCurve(f.get());
    ASSERT_EQ(adapter.GetCurveLength(), 3);
    double const expected[3][2] = {{0, 0}, {5, 0}, {5, 10}};
    for (int i = 0; i < 3; ++i)
    {
        CCurvePoint p;
        adapter.GetCurvePoint(i, p);
        EXPECT_EQ(p.m_frame, expected[i][0]);
        EXPECT_EQ(p.m_value, expected[i][1]);
        EXPECT_FALSE(p.m_constant);
    }
    EXPECT_EQ(adapter.GetMin(), 0.0);
    EXPECT_EQ(adapter.GetMax(), 10.0);
    adapter.AppendCurvePoint(CCurvePoint(9, 9, false));
    adapter.SetCurvePoint(0, CCurvePoint(9, 9, false));
    EXPECT_EQ(adapter.GetCurveLength(), 3);
    EXPECT_EQ(adapter.GetMax(), 10.0);
    EXPECT_EQ(adapter.Duplicate(), nullptr);
}

TEST(C3DFunctionAdapter, MirrorsOneAxisOfThePathKeys)
{
    C3DFunctionBox box(
        MakePath<C3DInterpolation>({{0, {5, 1, 0}}, {4, {5, 2, 0}}, {9, {5, 3, 0}}}).release());
    C3DFunctionAdapter adapter(&box, false, C3DFunctionAdapter::AxisY);
    CFunctionBase::PointList const& keys = *adapter.GetPointList();
    ASSERT_EQ(keys.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(keys[i]->Value(), double(i + 1));
    EXPECT_EQ(keys[1]->Frame(), 4.0);
    EXPECT_DOUBLE_EQ(adapter.ValueAt(2.0), 1.5);
    // A handle drag never moves a mirrored key.
    EXPECT_EQ(keys[1]->ValidateControlPointMove(nullptr, 40, 40), C2DPoint(4, 2));

    double value = 7.0;
    double frame = -1.0;
    adapter.MovePoint(1, value, frame);
    EXPECT_EQ(frame, 4.0);
    EXPECT_EQ(box.Get()->GetPointList()[1]->m_position, C3DPoint(5, 7, 0));
    adapter.AddPoint(false, false, 6.0, 10.0, false);
    EXPECT_EQ(Frames(*box.Get()), (Doubles{0, 4, 6, 9}));
    EXPECT_EQ(box.Get()->GetPointList()[2]->m_position.y, 10.0f);
    EXPECT_EQ(adapter.GetPointList()->size(), 4u);
    adapter.OffsetFunction(1.0);
    EXPECT_EQ(box.Get()->GetPointList()[0]->m_position, C3DPoint(5, 2, 0));
}

TEST(C3DFunction, InsertFunctionRangeCopiesPointsWithBoundaryKeys)
{
    auto source = MakePath<C3DInterpolation>({{0, {0, 0, 0}}, {4, {4, 0, 0}}, {10, {10, 0, 0}}});
    auto f = MakePath<CCatmullCurve>({{0, {1, 1, 1}}, {6, {2, 2, 2}}, {20, {3, 3, 3}}});
    f->InsertFunctionRange(source.get(), 2, 6, 5, true, false, 0, 0, 100);
    // Boundary keys at 5 and 10 with the source's positions at 2 and 7; the copied point at 4 lands on 7,
    // moved by the offset; the key at 6 fell inside the replaced range.
    EXPECT_EQ(Frames(*f), (Doubles{0, 5, 7, 10, 20}));
    EXPECT_EQ(f->GetPointList()[1]->m_position, C3DPoint(2, 0, 0));
    EXPECT_EQ(f->GetPointList()[2]->m_position, C3DPoint(4, 0, 100));
    EXPECT_EQ(f->GetPointList()[3]->m_position, C3DPoint(7, 0, 0));
    for (C3DFunctionPoint const* p : f->GetPointList())
        EXPECT_NE(dynamic_cast<CCatmullPoint const*>(p), nullptr);
    EXPECT_TRUE(f->IsDirty());
}

TEST(C3DFunctionAdapter, DuplicatePointLocksEveryKeyItTouches)
{
    C3DFunctionBox box(
        MakePath<CCatmullCurve>({{0, {0, 0, 0}}, {3, {3, 3, 0}, false}, {10, {10, 0, 0}}}).release());
    C3DFunctionAdapter adapter(&box, false, C3DFunctionAdapter::AxisY);
    int number = -1;
    adapter.DuplicatePoint(0, 6, true, number);
    C3DFunction* path = box.Get();
    ASSERT_GE(number, 0);
    EXPECT_EQ(path->GetFunctionPoint(short(number))->m_frame, 6.0);
    EXPECT_TRUE(adapter.GetLockedInTime(short(number)));
    EXPECT_EQ(path->GetFunctionPoint(short(number))->m_position.y, 0.0f);
    EXPECT_FALSE(adapter.GetLockedInTime(1));
    adapter.SetLockedInTime(1, 3.7, true);
    EXPECT_TRUE(adapter.GetLockedInTime(1));
    EXPECT_EQ(path->GetFunctionPoint(1)->m_frame, 3.0);
    EXPECT_FALSE(adapter.GetLockedInTime(99));
}

} // namespace c3_d_function_test
