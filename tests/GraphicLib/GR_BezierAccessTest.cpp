#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierAccess.h"
#include "GR_BezierPath2d.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"

namespace gr_bezier_access_test
{

namespace
{
auto const kStart = GR_StrokeEnd::Start;
auto const kEnd = GR_StrokeEnd::End;

// Three strokes meeting at (0, 0): a, with a cubic, a line and a quadratic,
// ends there; b and c start there. Around the joint: a's end, b's start, c's start.
class GR_BezierAccessTest : public ::testing::Test
{
protected:
    GR_BezierAccessTest()
    {
        m_a = m_layers[0].InsertStroke(Data(MakeA()));
        m_b = m_layers[0].InsertStroke(Data(MakeLine({0, 0}, {50, 0})));
        m_c = m_layers[1].InsertStroke(Data(MakeLine({0, 0}, {0, 50})));
        // The far ends lie at no joint, so they turn back onto themselves.
        m_layers[0]
            .CreateJoint(GR_Point2d(0, 0))
            ->SetRing(
                {GR_StrokeAccess(A(), kEnd), GR_StrokeAccess(B(), kStart), GR_StrokeAccess(C(), kStart)});
    }

    GR_Layer* Layer(int i) { return &m_layers[i]; }
    GR_VectorStroke* A() { return m_a; }
    GR_VectorStroke* B() { return m_b; }
    GR_VectorStroke* C() { return m_c; }

    static GR_StrokeData Data(GR_BezierPath2d const& path)
    {
        GR_StrokeData data;
        data.SetPath(path);
        return data;
    }
    static GR_BezierPath2d MakeA()
    {
        GR_BezierPath2d path;
        path.Append(Cubic({-90, 0}, {-80, 20}, {-70, 20}, {-60, 0}));
        path.Append({-30, 0}, true);
        path.Append({-15, 10}, false);
        path.Append({0, 0}, true);
        return path;
    }
    static GR_BezierPath2d MakeLine(GR_Point2d from, GR_Point2d to)
    {
        GR_BezierPath2d path;
        path.Append(from, true);
        path.Append(to, true);
        return path;
    }

    GR_Layer m_layers[2] = {GR_Layer(nullptr, GR_Layer::eBrushLayer),
                            GR_Layer(nullptr, GR_Layer::eBrushLayer)};
    GR_VectorStroke* m_a = nullptr;
    GR_VectorStroke* m_b = nullptr;
    GR_VectorStroke* m_c = nullptr;
};
} // namespace

TEST_F(GR_BezierAccessTest, HandlesAtStrokeEnds)
{
    GR_BezierAccess atEnd(GR_StrokeEnd(A(), kEnd));
    EXPECT_EQ(atEnd.GetStrokePointer(), A());
    EXPECT_EQ(atEnd.GetStrokeExtremity(), kEnd);
    EXPECT_EQ(atEnd.GetNumBezier(), 3u);
    EXPECT_EQ(atEnd.GetBezierIndex(), 2u);
    EXPECT_EQ(atEnd.GetDegree(), 2u);
    EXPECT_EQ(atEnd.GetLayer(), Layer(0));
    EXPECT_EQ(atEnd.GetJointPosition(), GR_Point2d(0, 0));
    EXPECT_TRUE(atEnd.IsStrokeExtremity());

    GR_BezierAccess atStart(GR_StrokeEnd(A(), kStart));
    EXPECT_EQ(atStart.GetBezierIndex(), 0u);
    EXPECT_EQ(atStart.GetJointPosition(), GR_Point2d(-90, 0));
    EXPECT_TRUE(atStart.IsStrokeExtremity());
    GR_Bezier2d piece(1, GR_Constants::Closed, GR_Constants::Closed);
    atStart.GetBezier(piece);
    EXPECT_EQ(piece.GetDegree(), 3u);
    EXPECT_EQ(piece.GetPoint(2), GR_Point2d(-70, 20));

    // Interior joints are not stroke extremities.
    EXPECT_FALSE(atStart.GetOtherExtremity().IsStrokeExtremity());
    EXPECT_FALSE(atEnd.GetOtherExtremity().IsStrokeExtremity());

    // A one-piece stroke: both ends of its piece are stroke ends.
    GR_BezierAccess line(GR_StrokeEnd(B(), kStart));
    EXPECT_TRUE(line.IsStrokeExtremity());
    EXPECT_TRUE(line.GetOtherExtremity().IsStrokeExtremity());
    EXPECT_EQ(line.GetOtherExtremity().GetJointPosition(), GR_Point2d(50, 0));
}

TEST_F(GR_BezierAccessTest, ControlPointNextToTheJoint)
{
    struct Case
    {
        unsigned index;
        GR_StrokeEnd::StrokeExtremity extremity;
        GR_Point2d expected;
    } const cases[] = {
        {0, kStart, {-80, 20}}, {0, kEnd, {-70, 20}}, // cubic
        {1, kStart, {-60, 0}},  {1, kEnd, {-30, 0}},  // line: the joint itself
        {2, kStart, {-15, 10}}, {2, kEnd, {-15, 10}}, // quadratic
    };
    for (Case const& one : cases)
    {
        GR_BezierAccess handle(GR_StrokeEnd(A(), one.extremity), one.index);
        EXPECT_EQ(handle.GetControlPoint(), one.expected) << one.index << " " << one.extremity;
    }
}

TEST_F(GR_BezierAccessTest, RightTurnsInsideAStroke)
{
    GR_BezierAccess endOfFirst(GR_StrokeEnd(A(), kEnd), 0);
    GR_BezierAccess startOfSecond = endOfFirst.GetRightTurn();
    EXPECT_EQ(startOfSecond.GetBezierIndex(), 1u);
    EXPECT_EQ(startOfSecond.GetStrokeExtremity(), kStart);
    EXPECT_EQ(startOfSecond.GetJointPosition(), endOfFirst.GetJointPosition());
    GR_BezierAccess back = startOfSecond.GetRightTurn();
    EXPECT_FALSE(back != endOfFirst);
    EXPECT_TRUE(back == endOfFirst);
}

TEST_F(GR_BezierAccessTest, RightTurnsAroundAJointFollowTheStrokeLinks)
{
    GR_BezierAccess start(GR_StrokeEnd(A(), kEnd));
    std::vector<GR_BezierAccess> ring = {start};
    for (int i = 0; i < 3; ++i)
        ring.push_back(ring.back().GetRightTurn());
    EXPECT_EQ(ring[1].GetStrokePointer(), B());
    EXPECT_EQ(ring[1].GetBezierIndex(), 0u);
    EXPECT_EQ(ring[2].GetStrokePointer(), C());
    // Around the joint and back to the start.
    EXPECT_TRUE(ring[3] == start);
    for (auto const& handle : ring)
        EXPECT_EQ(handle.GetJointPosition(), GR_Point2d(0, 0));

    // A stroke end linked to itself turns onto itself, at its own piece.
    GR_BezierAccess farEnd(GR_StrokeEnd(A(), kStart));
    EXPECT_TRUE(farEnd.GetRightTurn() == farEnd);
}

TEST_F(GR_BezierAccessTest, ComparisonsAndOrder)
{
    GR_BezierAccess aStart0(GR_StrokeEnd(A(), kStart), 0);
    GR_BezierAccess aEnd0(GR_StrokeEnd(A(), kEnd), 0);
    GR_BezierAccess aStart1(GR_StrokeEnd(A(), kStart), 1);
    GR_BezierAccess bStart(GR_StrokeEnd(B(), kStart));
    GR_BezierAccess cStart(GR_StrokeEnd(C(), kStart));

    EXPECT_TRUE(aStart0.IsSameBezier(aEnd0));
    EXPECT_FALSE(aStart0.IsSameBezier(aStart1));
    EXPECT_TRUE(aStart0.HaveSameStroke(aStart1));
    EXPECT_FALSE(aStart0.HaveSameStroke(bStart));
    EXPECT_TRUE(aStart0 != aEnd0);
    EXPECT_TRUE(aStart0 != aStart1);
    EXPECT_FALSE(aStart0 != GR_BezierAccess(aStart0));

    // The two ends of one piece: ordered by the strict order, equivalent by piece.
    GR_BezierAccess::BezierLess byPiece;
    EXPECT_TRUE(aStart0 < aEnd0);
    EXPECT_FALSE(aEnd0 < aStart0);
    EXPECT_FALSE(byPiece(aStart0, aEnd0));
    EXPECT_FALSE(byPiece(aEnd0, aStart0));
    EXPECT_TRUE(aEnd0 < aStart1);
    EXPECT_TRUE(byPiece(aEnd0, aStart1));

    // The layer decides before the stroke: c is in the other layer.
    bool layerZeroFirst = std::less<GR_Layer const*>()(Layer(0), Layer(1));
    EXPECT_EQ(bStart < cStart, layerZeroFirst);
    EXPECT_EQ(aStart1 < cStart, layerZeroFirst);

    std::set<GR_BezierAccess> ends = {aStart0, aEnd0, aStart1, bStart, cStart, aEnd0};
    EXPECT_EQ(ends.size(), 5u);
    std::set<GR_BezierAccess, GR_BezierAccess::BezierLess> pieces = {aStart0, aEnd0, aStart1, bStart, cStart};
    EXPECT_EQ(pieces.size(), 4u);
}

TEST(GR_BezierAccessStandaloneTest, StrokesWithoutPiecesOrWithoutAStroke)
{
    GR_VectorStroke bare{GR_StrokeData()};
    GR_BezierAccess handle(GR_StrokeEnd(&bare, GR_StrokeEnd::End));
    EXPECT_EQ(handle.GetNumBezier(), 0u);
    EXPECT_EQ(handle.GetBezierIndex(), 0u);
    EXPECT_EQ(handle.GetDegree(), 0u);
    EXPECT_EQ(handle.GetJointPosition(), GR_Point2d(0, 0));
    // A stroke in no layer, at no joint.
    EXPECT_EQ(handle.GetLayer(), nullptr);
    EXPECT_TRUE(handle.GetRightTurn() == handle);

    GR_BezierAccess nothing{GR_StrokeEnd()};
    EXPECT_EQ(nothing.GetNumBezier(), 0u);
    EXPECT_EQ(nothing.GetLayer(), nullptr);
    EXPECT_TRUE(nothing.GetRightTurn() == nothing);
}

} // namespace gr_bezier_access_test
