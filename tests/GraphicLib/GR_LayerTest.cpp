#include "GR_Layer.h"

#include "BM_ZVTBitmap.h"
#include "CpuStopwatch.h"
#include "DB_Exception.h"
#include "DrawingTestSupport.h"
#include "GR_BezierAccess.h"
#include "GR_Contour.h"
#include "GR_GeometricHashTable.h"
#include "GR_Joint.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"
#include "LayerTopologyFixture.h"
#include "PageTestSupport.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gr_layer_test
{

using namespace drawing_test;

namespace
{

constexpr double kStep = 1.0 / 1024.0;
constexpr double kHalf = 1.0 / 2048.0;

CM_ColorId_t const kRed(100);
CM_ColorId_t const kBlue(101);

// The corners of a rectangle, counter-clockwise (y up) from its lower left corner, as four strokes; side 1
// (left of each stroke) is the inside.
std::vector<GR_VectorStroke*> AddRectangle(GR_Layer& layer, GR_Point2d lo, GR_Point2d hi,
                                           UT_SharedPtr<GR_Color> const& inside,
                                           UT_SharedPtr<GR_Color> const& outside)
{
    GR_Point2d const corners[] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    std::vector<GR_VectorStroke*> strokes;
    for (int i = 0; i < 4; ++i)
        strokes.push_back(layer.InsertStroke(
            Stroke(Polyline({corners[i], corners[(i + 1) % 4]}), GR_LineStyle(), outside, inside)));
    return strokes;
}

// A square (0, 0)-(10, 10) filled red with a square island (3, 3)-(7, 7) filled blue.
class SquareWithIsland : public testing::Test
{
protected:
    SquareWithIsland()
    {
        red = GR_Color::CreateWith(kRed);
        blue = GR_Color::CreateWith(kBlue);
        outer = AddRectangle(layer, {0, 0}, {10, 10}, red, nullptr);
        inner = AddRectangle(layer, {3, 3}, {7, 7}, blue, red);
    }

    // Outline of the square, its inside, outline of the island, its inside: the tree walked depth first.
    std::vector<GR_Contour*> All()
    {
        std::vector<GR_Contour*> all;
        for (GR_Contour* c = layer.GetContourBegin(); c != layer.GetContourEnd();
             c = layer.GetNextContour(c, false))
            all.push_back(c);
        return all;
    }

    ScopedSimpleTopology engine;
    GR_Layer layer{nullptr, GR_Layer::eBrushLayer};
    UT_SharedPtr<GR_Color> red;
    UT_SharedPtr<GR_Color> blue;
    std::vector<GR_VectorStroke*> outer;
    std::vector<GR_VectorStroke*> inner;
};

} // namespace

TEST_F(SquareWithIsland, ContoursAreBuiltOnFirstUseAndDroppedWithStrokeChanges)
{
    EXPECT_FALSE(layer.IsTopologyValid());
    EXPECT_EQ(ScopedSimpleTopology::Runs(), 0);
    EXPECT_EQ(layer.GetContourCount(), 4);
    EXPECT_EQ(ScopedSimpleTopology::Runs(), 1);
    layer.GetContourBegin();
    layer.FindContainingContour(GR_Point2d(1, 1));
    EXPECT_EQ(ScopedSimpleTopology::Runs(), 1) << "built once";

    layer.InsertStroke(Stroke(Polyline({{20, 20}, {21, 20}})));
    EXPECT_FALSE(layer.IsTopologyValid());
    EXPECT_TRUE(outer[0]->GetJoint(GR_StrokeEnd::Start) == nullptr) << "joints go at once";
    // An open stroke is a component of its own: an outline round it and no inside.
    EXPECT_EQ(layer.GetContourCount(), 5);
    EXPECT_EQ(ScopedSimpleTopology::Runs(), 2);

    // Without a builder a layer has no contours.
    GR_Layer::SetTopologyBuilder(nullptr);
    layer.EraseStroke(layer.GetStrokes().back());
    EXPECT_EQ(layer.GetContourBegin(), nullptr);
    EXPECT_TRUE(layer.IsTopologyValid());
}

// What is derived from a layer is kept while its change stamp stays: every change of its strokes, their
// styles, its topology or its regions' fills takes a new stamp, queries do not.
TEST_F(SquareWithIsland, TheChangeStampMovesWithEveryChangeAndOnlyThen)
{
    layer.UpdateTopology();
    struct Case
    {
        char const* name;
        std::function<void()> act;
        bool changes;
    };
    Case const cases[] = {
        {"queries",
         [this]
         {
             All();
             layer.GetContourCount();
             layer.FindContainingContour(GR_Point2d(5, 5));
             layer.GetBox();
             outer[0]->GetLineStyle();
         },
         false},
        {"a stroke's line style",
         [this] { inner[1]->SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, kRed, 2.0f, true)); }, true},
        {"a stroke's attributes",
         [this]
         {
             GR_StrokeData data;
             inner[1]->CopyAttributes(data);
             inner[1]->SetAttributes(data);
         },
         true},
        {"a region's fill", [this] { All()[1]->SetInsideColor(blue); }, true},
        {"a stroke's path",
         [this] {
             outer[2]->SetPath(Polyline({{10, 10}, {0, 10}}));
         },
         true},
        {"a stroke added",
         [this] {
             layer.InsertStroke(Stroke(Polyline({{20, 20}, {21, 20}})));
         },
         true},
        {"a stroke erased", [this] { layer.EraseStroke(layer.GetStrokes().back()); }, true},
        {"contours taken out", [this] { layer.TakeOutContours({All()[2]}); }, true},
        {"the topology dropped", [this] { layer.ClearTopology(); }, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        layer.UpdateTopology();
        std::uint64_t const before = layer.GetChangeStamp();
        c.act();
        EXPECT_EQ(layer.GetChangeStamp() != before, c.changes);
    }

    // A layer made where another one was never meets that one's stamp.
    std::set<std::uint64_t> stamps;
    for (int i = 0; i < 20; ++i)
    {
        auto made = std::make_unique<GR_Layer>(nullptr, GR_Layer::eGenericLayer);
        EXPECT_TRUE(stamps.insert(made->GetChangeStamp()).second);
    }
}

TEST_F(SquareWithIsland, ContoursNestAndWalkDepthFirst)
{
    std::vector<GR_Contour*> const all = All();
    ASSERT_EQ(all.size(), 4u);
    GR_Contour* const squareOutline = all[0];
    GR_Contour* const square = all[1];
    GR_Contour* const islandOutline = all[2];
    GR_Contour* const island = all[3];

    EXPECT_TRUE(squareOutline->IsOutlineContour());
    EXPECT_FALSE(square->IsOutlineContour());
    EXPECT_TRUE(islandOutline->IsOutlineContour());
    EXPECT_FALSE(island->IsOutlineContour());
    EXPECT_EQ(square->GetInsideColor().get(), red.get());
    EXPECT_EQ(island->GetInsideColor().get(), blue.get());
    EXPECT_FALSE(squareOutline->GetInsideColor());

    EXPECT_EQ(squareOutline->GetParentComponent(), squareOutline);
    EXPECT_EQ(square->GetParentComponent(), squareOutline);
    EXPECT_EQ(islandOutline->GetParent(), square);
    EXPECT_EQ(squareOutline->GetParent(), nullptr);
    EXPECT_EQ(squareOutline->GetInsideContourBegin(), square);
    EXPECT_EQ(square->GetInsideContourBegin(), nullptr) << "not a component";

    EXPECT_EQ(layer.GetNextContour(square, true), nullptr) << "skipping the island";
    EXPECT_EQ(layer.GetNextContour(squareOutline, true), nullptr);
    EXPECT_EQ(layer.GetNextContour(island, false), nullptr);
    EXPECT_EQ(layer.GetNextContour(nullptr, false), nullptr);
}

TEST_F(SquareWithIsland, ComponentIteratorsStayInTheirListAndComplainPastTheEnd)
{
    std::vector<GR_Contour*> const all = All();
    GR_Layer::ComponentConstIterator layerWide = layer.GetComponentBegin();
    EXPECT_EQ(*layerWide, all[0]);
    EXPECT_EQ(layerWide.Increment(), all[2]);
    EXPECT_EQ(layerWide.Increment(), nullptr);
    EXPECT_TRUE(layerWide == layer.GetComponentEnd());

    GR_Layer::ComponentConstIterator children = all[1]->GetChildrenComponentBegin();
    EXPECT_EQ(children.GetContour(), all[2]);
    EXPECT_EQ(children.Increment(), nullptr);
    EXPECT_EQ(all[3]->GetChildrenComponentBegin().GetContour(), nullptr) << "an island without islands";
    EXPECT_EQ(all[0]->GetChildrenComponentBegin().GetContour(), nullptr) << "an outline has none";

    {
        test_support::TraceCapture const traces(QStringLiteral("zvs.GraphicLib.debug=true"));
        EXPECT_EQ(children.Increment(), nullptr);
        EXPECT_EQ(traces.Text(),
                  QStringLiteral("zvs.GraphicLib: Error in ComponentConstIterator::Increment"));
    }
    EXPECT_EQ(children.GetContour(), nullptr);
}

// The walk rule: the region lies on side e of a stroke reached at extremity e; with rings ordered clockwise
// (y up), side 1 is the left of a stroke's direction.
TEST_F(SquareWithIsland, StrokeEndsFindTheirContoursAndComponents)
{
    std::vector<GR_Contour*> const all = All();
    GR_StrokeAccess const forwards(outer[0], GR_StrokeEnd::End);
    EXPECT_EQ(layer.FindContour(forwards), all[1]);
    EXPECT_EQ(layer.FindContour(forwards.GetOtherExtremity()), all[0]);
    EXPECT_EQ(forwards.GetInsideContour().get(), all[1]);
    EXPECT_EQ(forwards.GetOutsideContour().get(), all[0]);
    EXPECT_EQ(forwards.GetInsideColor().get(), red.get());
    EXPECT_FALSE(forwards.GetOutsideColor());
    EXPECT_EQ(GR_StrokeAccess(inner[2], GR_StrokeEnd::Start).GetInsideContour().get(), all[2])
        << "outside an island lies the island's outline";

    std::vector<GR_StrokeAccess> boundary;
    all[1]->GetBoundary(boundary);
    std::vector<GR_StrokeAccess> const expected = {forwards,
                                                   {outer[1], GR_StrokeEnd::End},
                                                   {outer[2], GR_StrokeEnd::End},
                                                   {outer[3], GR_StrokeEnd::End}};
    EXPECT_EQ(boundary, expected);

    EXPECT_EQ(layer.FindComponent(inner[1]), all[2]);
    EXPECT_EQ(layer.FindComponent(outer[3]), all[0]);
    GR_Layer other(nullptr, GR_Layer::eGenericLayer);
    EXPECT_EQ(other.FindComponent(outer[3]), nullptr);
    EXPECT_EQ(other.FindContour(forwards), nullptr);

    struct Case
    {
        GR_Point2d point;
        int contour; // index into All(), -1 for none
    };
    Case const cases[] = {{{5, 5}, 3}, {{1, 1}, 1}, {{8, 5}, 1}, {{11, 5}, -1}, {{-0.5, -0.5}, -1}};
    for (Case const& c : cases)
        EXPECT_EQ(layer.FindContainingContour(c.point), c.contour < 0 ? nullptr : all[c.contour])
            << c.point.x << ", " << c.point.y;
}

TEST_F(SquareWithIsland, ContainmentOfPointsAndPaths)
{
    std::vector<GR_Contour*> const all = All();
    GR_Contour const& squareOutline = *all[0];
    GR_Contour const& square = *all[1];
    GR_Contour const& island = *all[3];

    double distance = -1.0;
    EXPECT_TRUE(square.IsContaining(GR_Point2d(1, 2), GR_Constants::EvenOdd, &distance));
    EXPECT_DOUBLE_EQ(distance, 1.0);
    EXPECT_TRUE(square.IsContaining(GR_Point2d(5, 5), GR_Constants::NonZero)) << "its own boundary only";
    EXPECT_FALSE(square.IsContaining(GR_Point2d(11, 5), GR_Constants::EvenOdd));
    EXPECT_TRUE(squareOutline.IsContaining(GR_Point2d(11, 5), GR_Constants::EvenOdd))
        << "outside the outline";
    EXPECT_FALSE(squareOutline.IsContaining(GR_Point2d(1, 1), GR_Constants::EvenOdd));

    struct Case
    {
        char const* what;
        GR_BezierPath2d path;
        bool inSquare;
        // Whether the contour's strokes all lie outside the path's area.
        bool outsideSquare;
        bool outsideIsland;
    };
    Case const cases[] = {
        {"in the ring", Polyline({{1, 1}, {2, 2}}), true, true, true},
        {"across the square's side", Polyline({{5, 1}, {5, -1}}), false, false, true},
        {"in the island", Polyline({{4, 4}, {6, 6}, {4, 6}, {4, 4}}), true, true, true},
        {"round the island", Polyline({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}), true, true, false},
        {"round everything", Polyline({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}}), false, false,
         false},
        {"far away", Polyline({{20, 20}, {21, 21}}), false, true, true},
        {"empty", GR_BezierPath2d(), false, false, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(square.IsContaining(c.path, GR_Constants::EvenOdd), c.inSquare) << c.what;
        EXPECT_EQ(square.IsOutside(c.path, GR_Constants::EvenOdd), c.outsideSquare) << c.what;
        EXPECT_EQ(island.IsOutside(c.path, GR_Constants::EvenOdd), c.outsideIsland) << c.what;
    }
}

TEST_F(SquareWithIsland, StrokeSetsAndCrossings)
{
    std::vector<GR_Contour*> const all = All();
    std::set<GR_VectorStroke*> const outerSet(outer.begin(), outer.end());
    std::set<GR_VectorStroke*> const innerSet(inner.begin(), inner.end());
    std::set<GR_VectorStroke*> strokes;
    all[1]->GetContourStrokes(strokes);
    EXPECT_EQ(strokes, outerSet);
    strokes.clear();
    all[1]->GetContourAndChildrenStrokes(strokes);
    EXPECT_EQ(strokes.size(), 8u);
    strokes.clear();
    all[1]->GetComponentStrokes(strokes);
    EXPECT_EQ(strokes, outerSet);
    strokes.clear();
    all[3]->GetComponentStrokes(strokes);
    EXPECT_EQ(strokes, innerSet);

    std::vector<GR_Segment2d::Intersection> crossings;
    all[1]->GetIntersections(GR_Segment2d(GR_Point2d(5, -1), GR_Point2d(5, 11)), crossings);
    ASSERT_EQ(crossings.size(), 2u);
    std::set<double> ys;
    for (GR_Segment2d::Intersection const& x : crossings)
        ys.insert(x.first.point.y);
    EXPECT_EQ(ys, (std::set<double>{0.0, 10.0}));
}

TEST_F(SquareWithIsland, ContoursHeldElsewhereAreDetachedWhenTheTopologyGoes)
{
    UT_SharedPtr<GR_Contour> const held(All()[1]);
    layer.EraseStroke(inner[0]);
    EXPECT_EQ(held->GetStrokeAccess().stroke, nullptr);
    EXPECT_EQ(held->GetLayer(), nullptr);
    EXPECT_EQ(held->GetParent(), nullptr);
    EXPECT_TRUE(held->GetChildrenComponents().empty());
    std::vector<GR_StrokeAccess> boundary;
    held->GetBoundary(boundary);
    EXPECT_TRUE(boundary.empty());
    EXPECT_FALSE(held->IsContaining(GR_Point2d(1, 1), GR_Constants::EvenOdd));
    EXPECT_EQ(layer.GetNextContour(held.get(), false), nullptr);
    EXPECT_EQ(outer[0]->GetContour(GR_StrokeData::SecondSide), nullptr);
}

// A layer that goes leaves the contours someone else still holds as a dropped topology leaves them
// (belonging to no layer, with no parent, children or boundary), a component as well as a contour deep in
// the tree, and lets go of everything else, a joint of more ends than it keeps in itself included.
TEST(GR_LayerTest, ALayerThatGoesLeavesTheContoursHeldElsewhereDetached)
{
    ScopedSimpleTopology engine;
    UT_SharedPtr<GR_Color> const red = GR_Color::CreateWith(kRed);
    UT_SharedPtr<GR_Color> const blue = GR_Color::CreateWith(kBlue);
    auto layer = std::make_unique<GR_Layer>(nullptr, GR_Layer::eBrushLayer);
    AddRectangle(*layer, {0, 0}, {10, 10}, red, nullptr);
    AddRectangle(*layer, {3, 3}, {7, 7}, blue, red);
    for (GR_Point2d const& tip : {GR_Point2d(30, 20), GR_Point2d(25, 28), GR_Point2d(15, 28),
                                  GR_Point2d(10, 20), GR_Point2d(15, 12), GR_Point2d(25, 12)})
        layer->InsertStroke(Stroke(Polyline({{20, 20}, tip})));
    std::vector<GR_Contour*> all;
    for (GR_Contour* c = layer->GetContourBegin(); c != layer->GetContourEnd();
         c = layer->GetNextContour(c, false))
        all.push_back(c);
    // The square's outline, its inside, the island's outline, its inside, and the star's outline.
    ASSERT_EQ(all.size(), 5u);
    GR_Joint const* const star = layer->GetStrokes().back()->GetJoint(GR_StrokeEnd::Start);
    ASSERT_NE(star, nullptr);
    ASSERT_EQ(star->GetJointDegree(), 6);
    UT_SharedPtr<GR_Contour> const component(all[0]);
    UT_SharedPtr<GR_Contour> const deep(all[3]);
    ASSERT_NE(deep->GetParent(), nullptr);
    UT_SharedPtr<GR_Color> const fill = deep->GetInsideColor();
    layer.reset();
    for (GR_Contour const* held : {component.get(), deep.get()})
    {
        EXPECT_EQ(held->GetStrokeAccess().stroke, nullptr);
        EXPECT_EQ(held->GetLayer(), nullptr);
        EXPECT_EQ(held->GetParent(), nullptr);
        EXPECT_TRUE(held->GetChildrenComponents().empty());
        std::vector<GR_StrokeAccess> boundary;
        held->GetBoundary(boundary);
        EXPECT_TRUE(boundary.empty());
        EXPECT_FALSE(held->IsContaining(GR_Point2d(1, 1), GR_Constants::EvenOdd));
        EXPECT_EQ(held->GetShareCount(), 1);
    }
    EXPECT_EQ(deep->GetInsideColor().get(), fill.get());
}

TEST(GR_LayerTest, LineThroughTheMiddleOfAContoursBox)
{
    ScopedSimpleTopology engine;
    struct Case
    {
        char const* what;
        GR_Point2d lo;
        GR_Point2d hi;
        bool vertical;
        GR_Point2d start;
        GR_Point2d end;
    };
    Case const cases[] = {
        {"wider than high", {0, 0}, {10, 4}, true, {5 - kHalf, -1}, {5 - kHalf, 5}},
        {"higher than wide", {0, 0}, {2, 6}, false, {-1, 3 - kHalf}, {3, 3 - kHalf}},
        {"square", {0, 0}, {4, 4}, false, {-1, 2 - kHalf}, {5, 2 - kHalf}},
        {"off the grid", {0.1, 0}, {0.2, 10}, false, {-922 * kStep, 5 - kHalf}, {1229 * kStep, 5 - kHalf}},
    };
    for (Case const& c : cases)
    {
        GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
        AddRectangle(layer, c.lo, c.hi, nullptr, nullptr);
        GR_Contour* const inside = layer.GetNextContour(layer.GetContourBegin(), false);
        ASSERT_TRUE(inside && !inside->IsOutlineContour()) << c.what;
        GR_Segment2d segment;
        bool vertical = !c.vertical;
        ASSERT_TRUE(inside->GetLineThrough(segment, vertical)) << c.what;
        EXPECT_EQ(vertical, c.vertical) << c.what;
        EXPECT_EQ(segment.GetStart(), c.start) << c.what;
        EXPECT_EQ(segment.GetEnd(), c.end) << c.what;
    }

    // A contour without extent has no line through it.
    GR_Layer dot(nullptr, GR_Layer::eGenericLayer);
    dot.InsertStroke(Stroke(Polyline({{1, 1}})));
    GR_Segment2d segment;
    bool vertical = false;
    ASSERT_TRUE(dot.GetContourBegin());
    EXPECT_FALSE(dot.GetContourBegin()->GetLineThrough(segment, vertical));
    EXPECT_FALSE(GR_Contour(GR_StrokeAccess(), false).GetLineThrough(segment, vertical));
}

// Three strokes leaving one joint, ordered clockwise: right turns go round one way, left turns the other.
TEST(GR_LayerTest, StrokeEndsTurnRoundTheirJoint)
{
    ScopedSimpleTopology engine;
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    GR_VectorStroke* const east = layer.InsertStroke(Stroke(Polyline({{0, 0}, {5, 0}})));
    GR_VectorStroke* const north = layer.InsertStroke(Stroke(Polyline({{0, 5}, {0, 0}})));
    GR_VectorStroke* const west = layer.InsertStroke(Stroke(Polyline({{0, 0}, {-5, 0}})));
    layer.UpdateTopology();

    GR_StrokeAccess const e(east, GR_StrokeEnd::Start);
    GR_StrokeAccess const n(north, GR_StrokeEnd::End);
    GR_StrokeAccess const w(west, GR_StrokeEnd::Start);
    // Clockwise from the north: east, then west (through the south).
    EXPECT_EQ(n.GetRightTurn(), e);
    EXPECT_EQ(e.GetRightTurn(), w);
    EXPECT_EQ(w.GetRightTurn(), n);
    EXPECT_EQ(n.GetLeftTurn(), w);
    EXPECT_EQ(n.GetJointDegree(), 3);
    EXPECT_EQ(n.GetJoint(), e.GetJoint());
    EXPECT_EQ(n.GetJointPosition(), GR_Point2d(0, 0));
    EXPECT_EQ(n.GetTangent().GetNormalizedVector(), GR_Vector2d(0, -1));

    // A free end turns into itself.
    GR_StrokeAccess const tip(east, GR_StrokeEnd::End);
    EXPECT_EQ(tip.GetRightTurn(), tip);
    EXPECT_EQ(tip.GetJointDegree(), 1);
    EXPECT_EQ(GR_StrokeAccess().GetJointDegree(), 0);

    // The geometry library reads the same links through the installed reader.
    GR_BezierAccess const piece(GR_StrokeEnd(north, GR_StrokeEnd::End));
    EXPECT_EQ(piece.GetLayer(), &layer);
    EXPECT_EQ(piece.GetNumBezier(), 1u);
    EXPECT_EQ(piece.GetJointPosition(), GR_Point2d(0, 0));
    EXPECT_EQ(piece.GetRightTurn().GetStrokeEnd(), GR_StrokeEnd(east, GR_StrokeEnd::Start));
}

// An engine that updates the topology in place takes a few joints out of a layer: exactly those go, with
// their stroke ends unlinked, whatever their place in the layer's list, and the rest stay linked as they
// were.
TEST(GR_LayerTest, JointsTakenOutLeaveTheOthersLinked)
{
    ScopedSimpleTopology engine;
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    GR_Layer elsewhere(nullptr, GR_Layer::eGenericLayer);
    // A chain of ten strokes: eleven joints.
    for (int i = 0; i < 10; ++i)
        layer.InsertStroke(Stroke(Polyline({{double(i), 0}, {double(i + 1), 0}})));
    elsewhere.InsertStroke(Stroke(Polyline({{0, 0}, {1, 0}})));
    layer.UpdateTopology();
    elsewhere.UpdateTopology();
    ASSERT_EQ(layer.GetJoints().size(), 11u);
    GR_Joint* const stranger = elsewhere.GetJoints().front().get();

    auto const linked = [](GR_Joint const* joint)
    {
        for (GR_StrokeAccess const& end : joint->GetRing())
            if (end.GetJoint() != joint)
                return false;
        return true;
    };
    std::vector<GR_Joint*> all;
    for (auto const& joint : layer.GetJoints())
        all.push_back(joint.get());
    // The first, the last and one between, one of them twice; a joint of another layer and none are no
    // joints of this layer.
    std::vector<std::vector<GR_Joint*>> const rounds = {
        {all[10], all[0], all[5], all[0], stranger, nullptr},
        // Slots moved in the round before: the rest, from the back.
        {all[9], all[8], all[7], all[6], all[4], all[3], all[2], all[1]},
    };
    std::set<GR_Joint*> left(all.begin(), all.end());
    for (std::vector<GR_Joint*> const& round : rounds)
    {
        std::vector<std::vector<GR_StrokeAccess>> rings;
        for (GR_Joint* joint : round)
            if (joint && joint != stranger && left.count(joint))
                rings.emplace_back(joint->GetRing().begin(), joint->GetRing().end());
        for (GR_Joint* joint : round)
            left.erase(joint);
        layer.EraseJoints(round);
        std::set<GR_Joint*> now;
        for (auto const& joint : layer.GetJoints())
        {
            now.insert(joint.get());
            EXPECT_TRUE(linked(joint.get()));
        }
        EXPECT_EQ(now, left);
        for (auto const& ring : rings)
            for (GR_StrokeAccess const& end : ring)
                EXPECT_EQ(end.GetJoint(), nullptr);
        ASSERT_EQ(elsewhere.GetJoints().size(), 2u);
        EXPECT_TRUE(linked(stranger));
    }
    EXPECT_TRUE(layer.GetJoints().empty());
    // A joint made after the others went takes the first slot and goes again.
    GR_Joint* const again = layer.CreateJoint(GR_Point2d(0, 0));
    layer.EraseJoints({again, again});
    EXPECT_TRUE(layer.GetJoints().empty());
}

// A long list of children changed in place: contours taken out close up their list, contours put in land
// before the child at their index, and every child knows its place (the walk from child to next sibling
// follows the list).
TEST(GR_LayerTest, ContoursTakenOutAndPutBackKeepTheirListsInOrder)
{
    ScopedSimpleTopology engine;
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    // A row of eight rooms: one component with eight inside contours.
    constexpr int kRooms = 8;
    for (int i = 0; i < kRooms; ++i)
    {
        layer.InsertStroke(Stroke(Polyline({{double(i), 0}, {double(i + 1), 0}})));
        layer.InsertStroke(Stroke(Polyline({{double(i + 1), 1}, {double(i), 1}})));
    }
    for (int i = 0; i <= kRooms; ++i)
        layer.InsertStroke(Stroke(Polyline({{double(i), 0}, {double(i), 1}})));
    // A lone stroke beside it: a second component at the top.
    layer.InsertStroke(Stroke(Polyline({{20, 0}, {21, 0}})));
    layer.UpdateTopology();
    GR_Contour* const row = layer.GetContourBegin();
    ASSERT_NE(row, nullptr);
    std::vector<UT_SharedPtr<GR_Contour>> const rooms = row->GetInsideContours();
    ASSERT_EQ(rooms.size(), std::size_t(kRooms));
    GR_Contour* const lone = layer.GetNextContour(row, true);
    ASSERT_NE(lone, nullptr);

    // The children of the row as the walk from its first inside contour meets them, up to the lone component.
    auto const walked = [&]
    {
        std::vector<GR_Contour*> met;
        for (GR_Contour* c = row->GetInsideContourBegin(); c && c != lone; c = layer.GetNextContour(c, true))
        {
            EXPECT_EQ(c->GetParent(), row);
            met.push_back(c);
            if (met.size() > rooms.size())
                break;
        }
        return met;
    };
    auto const pick = [&](std::vector<int> const& at)
    {
        std::vector<GR_Contour*> list;
        for (int i : at)
            list.push_back(rooms[static_cast<std::size_t>(i)].get());
        return list;
    };

    // The first, two in the middle and the last, one of them twice; none, and a contour of another layer.
    GR_Layer elsewhere(nullptr, GR_Layer::eGenericLayer);
    AddRectangle(elsewhere, {0, 0}, {1, 1}, nullptr, nullptr);
    elsewhere.UpdateTopology();
    std::vector<GR_Contour*> leaving = pick({0, 3, 4, 7, 3});
    leaving.push_back(nullptr);
    leaving.push_back(elsewhere.GetContourBegin());
    layer.TakeOutContours(leaving);
    EXPECT_EQ(walked(), pick({1, 2, 5, 6}));
    EXPECT_EQ(layer.GetNextContour(row, true), lone);
    EXPECT_EQ(elsewhere.GetContourBegin()->GetInsideContours().size(), 1u);

    // Back in other places: at the front, two at one index, at the end (past it counts as the end).
    layer.InsertContourChildren(row, {{0, rooms[7]}, {2, rooms[0]}, {2, rooms[3]}, {9, rooms[4]}});
    EXPECT_EQ(walked(), pick({7, 1, 2, 0, 3, 5, 6, 4}));
    EXPECT_EQ(layer.GetNextContour(row, true), lone);
    // Among the components at the top: the taken-out lone component (held here: its list held it alone) goes
    // back before the row.
    UT_SharedPtr<GR_Contour> const held(lone);
    layer.TakeOutContours({lone});
    EXPECT_EQ(layer.GetNextContour(row, true), nullptr);
    layer.InsertContourChildren(nullptr, {{0, held}});
    EXPECT_EQ(layer.GetContourBegin(), lone);
    EXPECT_EQ(layer.GetNextContour(lone, true), row);
    EXPECT_EQ(layer.GetNextContour(row, true), nullptr);
}

// A contour adopted with the boundary its caller walked binds the same stroke sides and has the same box as
// one whose boundary the layer walks, a stroke met on both sides (hanging off a corner) included.
TEST(GR_LayerTest, ContoursAdoptedWithTheirWalkMatchThoseTheLayerWalks)
{
    ScopedSimpleTopology engine;
    // Outlive the layer: the strokes point at the last contour adopted on each side.
    std::vector<UT_SharedPtr<GR_Contour>> adopted;
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    AddRectangle(layer, {0, 0}, {10, 10}, nullptr, nullptr);
    AddRectangle(layer, {3, 3}, {7, 7}, nullptr, nullptr);
    // A curve hanging off a corner: its control point widens its box.
    GR_BezierPath2d hanging;
    hanging.Append(GR_Point2d(10, 10), true);
    hanging.Append(GR_Point2d(11, 16), false);
    hanging.Append(GR_Point2d(15, 12), true);
    layer.InsertStroke(Stroke(hanging));
    layer.InsertStroke(Stroke(Polyline({{3, 3}, {5, 4.5}})));
    layer.UpdateTopology();
    std::vector<GR_Contour*> contours;
    for (GR_Contour* c = layer.GetContourBegin(); c; c = layer.GetNextContour(c, false))
        contours.push_back(c);
    ASSERT_EQ(contours.size(), 4u);
    for (GR_Contour* original : contours)
    {
        std::vector<GR_StrokeAccess> boundary;
        original->GetBoundary(boundary);
        UT_SharedPtr<GR_Contour> const walked(new GR_Contour(boundary.front(), original->IsOutlineContour()));
        UT_SharedPtr<GR_Contour> const given(new GR_Contour(boundary.front(), original->IsOutlineContour()));
        layer.AdoptContour(walked);
        layer.AdoptContour(given, boundary);
        EXPECT_EQ(given->GetLayer(), &layer);
        EXPECT_EQ(given->GetParent(), nullptr);
        EXPECT_EQ(given->GetBox().GetMin(), walked->GetBox().GetMin());
        EXPECT_EQ(given->GetBox().GetMax(), walked->GetBox().GetMax());
        EXPECT_EQ(given->GetBox().GetMin(), original->GetBox().GetMin());
        EXPECT_EQ(given->GetBox().GetMax(), original->GetBox().GetMax());
        for (GR_StrokeAccess const& side : boundary)
            EXPECT_EQ(layer.FindContour(side), given.get());
        adopted.push_back(walked);
        adopted.push_back(given);
    }
}

TEST(GR_LayerTest, TheGeometricHashTableIndexesRealStrokes)
{
    GR_Layer first(nullptr, GR_Layer::eGenericLayer);
    GR_Layer second(nullptr, GR_Layer::eGenericLayer);
    GR_VectorStroke* const a = first.InsertStroke(Stroke(Polyline({{0, 0}, {10, 10}})));
    GR_VectorStroke* const b = second.InsertStroke(Stroke(Polyline({{0, 10}, {10, 0}})));
    GR_VectorStroke* const far = first.InsertStroke(Stroke(Polyline({{100, 100}, {101, 101}})));
    GR_Box2d area;
    area.SetPoints(GR_Point2d(-50, -50), GR_Point2d(150, 150));
    GR_GeometricHashTable table(area, 8, 25.0);
    for (GR_VectorStroke* s : {a, b, far})
        table.Insert(s);

    GR_Box2d query;
    query.SetPoints(GR_Point2d(4, 4), GR_Point2d(6, 6));
    std::set<GR_VectorStroke*> found;
    table.RangeQuery(query, found);
    EXPECT_EQ(found, (std::set<GR_VectorStroke*>{a, b}));

    std::vector<GR_GeometricHashTable::IndexStrokeSegment> cells;
    std::vector<GR_GeometricHashTable::IndexStrokeSegment> ranges;
    std::set<GR_GeometricHashTable::StrokeIntersection> candidates;
    table.RangeQuery(Polyline({{5, -5}, {5, 15}}), cells);
    table.RangeQuery(cells, ranges, candidates, std::set<GR_Layer*>{&second});
    ASSERT_FALSE(candidates.empty());
    for (auto const& c : candidates)
        EXPECT_EQ(c.stroke, b) << "only strokes of the layers asked for";
}

TEST(GR_LayerTest, LayersOwnOrderAndHandOverTheirStrokes)
{
    GR_Layer layer(nullptr, GR_Layer::ePolylineLayer);
    GR_Layer other(nullptr, GR_Layer::eGenericLayer);
    EXPECT_TRUE(layer.GetBox().IsEmpty());
    GR_VectorStroke* const s1 = layer.InsertStroke(Stroke(Polyline({{0, 0}, {1, 0}})));
    GR_VectorStroke* const s2 = layer.InsertStroke(Stroke(Polyline({{1, 0}, {1, 3}})));
    GR_VectorStroke* const s3 = layer.InsertStroke(Stroke(Polyline({{-2, 0}, {0, 0}})));
    EXPECT_EQ(std::vector<GR_VectorStroke*>(layer.StrokeBegin(), layer.StrokeEnd()),
              (std::vector<GR_VectorStroke*>{s1, s2, s3}));
    EXPECT_EQ(layer.GetBox().GetMin(), GR_Point2d(-2, 0));
    EXPECT_EQ(layer.GetBox().GetMax(), GR_Point2d(1, 3));
    EXPECT_EQ(s2->GetLayer(), &layer);

    // Moving a stroke to another layer takes it out of the first.
    std::unique_ptr<GR_VectorStroke> taken = layer.TakeStroke(s2);
    ASSERT_EQ(taken.get(), s2);
    EXPECT_EQ(s2->GetLayer(), nullptr);
    EXPECT_EQ(other.InsertStroke(std::move(taken)), s2);
    EXPECT_EQ(s2->GetLayer(), &other);
    EXPECT_EQ(other.InsertStroke(std::unique_ptr<GR_VectorStroke>(nullptr)), nullptr);
    EXPECT_FALSE(layer.HasStroke(s2));
    EXPECT_FALSE(layer.EraseStroke(s2));
    EXPECT_EQ(layer.TakeStroke(s2), nullptr);
    EXPECT_EQ(layer.GetStrokeCount(), 2u);

    // A stroke of equal path, found in the layer.
    GR_VectorStroke const probe(Stroke(Polyline({{-2, 0}, {0, 0}})));
    EXPECT_EQ(layer.FindStroke(&probe), s3);
    GR_VectorStroke const reversed(Stroke(Polyline({{0, 0}, {-2, 0}})));
    EXPECT_EQ(layer.FindStroke(&reversed), nullptr);
    EXPECT_EQ(layer.FindStroke(nullptr), nullptr);

    layer.EraseAllStrokes();
    EXPECT_EQ(layer.GetStrokeCount(), 0u);
}

// Order keys must rise along the layer's strokes through every way a stroke joins or leaves a layer: the
// engine puts a batch's strokes in layer order by them.
TEST(GR_LayerTest, OrderKeysRiseAlongTheStrokesThroughEveryChange)
{
    auto const keysRise = [](GR_Layer const& layer)
    {
        std::vector<GR_VectorStroke*> const strokes(layer.StrokeBegin(), layer.StrokeEnd());
        for (std::size_t i = 1; i < strokes.size(); ++i)
            if (!(strokes[i - 1]->GetOrderKey() < strokes[i]->GetOrderKey()))
                return testing::AssertionFailure() << "keys fall at stroke " << i;
        return testing::AssertionSuccess();
    };
    GR_Layer layer(nullptr, GR_Layer::eBrushLayer);
    GR_Layer other(nullptr, GR_Layer::eGenericLayer);
    // The other layer's only stroke has the smallest key there is: taken over as it is, it would rank first.
    GR_VectorStroke* const stranger = other.InsertStroke(Stroke(Polyline({{5, 5}, {6, 6}})));
    std::vector<GR_VectorStroke*> strokes;
    for (int i = 0; i < 6; ++i)
        strokes.push_back(layer.InsertStroke(Stroke(Polyline({{double(i), 0}, {double(i), 1}}))));
    EXPECT_TRUE(keysRise(layer));

    struct Step
    {
        char const* what;
        std::function<void()> change;
    };
    Step const steps[] = {
        {"a stroke taken over from another layer", [&] { layer.InsertStroke(other.TakeStroke(stranger)); }},
        {"a middle stroke taken out and put back", [&] { layer.InsertStroke(layer.TakeStroke(strokes[2])); }},
        {"the first stroke handed to another layer and back",
         [&]
         {
             other.InsertStroke(layer.TakeStroke(strokes[0]));
             other.InsertStroke(Stroke(Polyline({{7, 7}, {8, 8}})));
             layer.InsertStroke(other.TakeStroke(strokes[0]));
         }},
        {"a set erased, then strokes appended",
         [&]
         {
             layer.EraseStrokes({strokes[1], strokes[4]});
             layer.EraseStroke(strokes[5]);
             layer.InsertStroke(Stroke(Polyline({{0, 2}, {1, 2}})));
             layer.InsertStroke(Stroke(Polyline({{0, 3}, {1, 3}})));
         }},
        {"every stroke erased, then strokes appended",
         [&]
         {
             layer.EraseAllStrokes();
             for (int i = 0; i < 3; ++i)
                 layer.InsertStroke(Stroke(Polyline({{double(i), 4}, {double(i), 5}})));
         }},
        {"the strokes replaced by loading a layer",
         [&]
         {
             GR_Layer source(nullptr, GR_Layer::eBrushLayer);
             for (int i = 0; i < 4; ++i)
                 source.InsertStroke(Stroke(Polyline({{double(i), 6}, {double(i), 7}})));
             pagetest::ReadFrom(
                 Written([&](CPersistentStore& store) { source.Store(store); }),
                 [&](CPersistentStore& store) { layer.Load(store); }, true);
             ASSERT_EQ(layer.GetStrokeCount(), 4u);
             layer.InsertStroke(other.TakeStroke(other.GetStrokes().back()));
         }},
    };
    for (Step const& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(keysRise(layer));
        EXPECT_TRUE(keysRise(other));
    }
}

TEST(GR_LayerTest, StrokesSharingPathDataKnowEachOther)
{
    GR_Layer paint(nullptr, GR_Layer::ePaintLayer);
    GR_Layer brush(nullptr, GR_Layer::eBrushLayer);
    GR_VectorStroke* const original = brush.InsertStroke(Stroke(Polyline({{0, 0}, {3, 4}})));
    GR_VectorStroke* const copy =
        paint.InsertStroke(std::make_unique<GR_VectorStroke>(original->GetSharedPath(), GR_StrokeData()));
    std::set<GR_VectorStroke*> sharing;
    copy->GetSharingStrokes(sharing);
    EXPECT_EQ(sharing, (std::set<GR_VectorStroke*>{original, copy}));
    EXPECT_EQ(copy->GetFirstSharingStroke(), original);
    EXPECT_EQ(&copy->GetBezierPath(), &original->GetBezierPath());

    copy->SetPath(Polyline({{0, 0}, {3, 5}}));
    sharing.clear();
    original->GetSharingStrokes(sharing);
    EXPECT_EQ(sharing, (std::set<GR_VectorStroke*>{original}));
    EXPECT_EQ(original->GetBezierPath(), Polyline({{0, 0}, {3, 4}}));

    GR_VectorStroke* const third =
        paint.InsertStroke(std::make_unique<GR_VectorStroke>(original->GetSharedPath(), GR_StrokeData()));
    brush.EraseStroke(original);
    EXPECT_EQ(third->GetFirstSharingStroke(), third);
    EXPECT_EQ(third->GetBezierPath(), Polyline({{0, 0}, {3, 4}})) << "the path lives on with its last stroke";
}

// The strokes on one path stay in the order they joined it as they come and go, whether one stroke or many
// stand on it.
TEST(GR_LayerTest, StrokesSharingAPathKeepTheOrderTheyJoinedIn)
{
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    GR_VectorStroke* const first = layer.InsertStroke(Stroke(Polyline({{0, 0}, {3, 4}})));
    UT_SharedPtr<GR_SharedPath> const path = first->GetSharedPath();
    auto share = [&] { return layer.InsertStroke(std::make_unique<GR_VectorStroke>(path, GR_StrokeData())); };
    auto sharers = [&] { return std::vector<GR_VectorStroke*>(path->GetSharingStrokes()); };
    EXPECT_EQ(sharers(), (std::vector<GR_VectorStroke*>{first}));
    GR_VectorStroke* const second = share();
    GR_VectorStroke* const third = share();
    EXPECT_EQ(sharers(), (std::vector<GR_VectorStroke*>{first, second, third}));
    path->AddStroke(second);
    EXPECT_EQ(path->GetSharingStrokes().size(), 3u);
    EXPECT_TRUE(layer.EraseStroke(second));
    EXPECT_EQ(sharers(), (std::vector<GR_VectorStroke*>{first, third}));
    EXPECT_TRUE(layer.EraseStroke(first));
    EXPECT_EQ(sharers(), (std::vector<GR_VectorStroke*>{third}));
    EXPECT_EQ(third->GetFirstSharingStroke(), third);
    GR_VectorStroke* const fourth = share();
    EXPECT_EQ(sharers(), (std::vector<GR_VectorStroke*>{third, fourth}));
    EXPECT_EQ(path->GetSharingStrokes()[1], fourth);
    EXPECT_TRUE(layer.EraseStroke(fourth));
    EXPECT_TRUE(layer.EraseStroke(third));
    EXPECT_TRUE(path->GetSharingStrokes().empty());
    path->RemoveStroke(nullptr);
    EXPECT_TRUE(path->GetSharingStrokes().empty());
}

TEST(GR_LayerTest, CanvasObjectsGoWithTheirLayer)
{
    // Without a canvas, nothing is called.
    delete new GR_Layer(nullptr, GR_Layer::eGenericLayer);

    RecordingCanvasRegistry canvas;
    auto first = std::make_unique<GR_Layer>(nullptr, GR_Layer::eGenericLayer);
    auto second = std::make_unique<GR_Layer>(nullptr, GR_Layer::eGenericLayer);
    VS_CanvasObjId const firstId = first->GetCanvasObjId();
    EXPECT_TRUE(firstId.IsValid());
    EXPECT_NE(firstId, second->GetCanvasObjId());
    first.reset();
    ASSERT_EQ(canvas.destroyed.size(), 1u);
    EXPECT_EQ(canvas.destroyed[0], firstId);
}

// Erasing a set at once must leave what erasing its members one by one leaves: the same strokes in the same
// order, the topology dropped and rebuilt the same way, paths shared with other layers released.
TEST(GR_LayerTest, ErasingASetMatchesErasingOneByOne)
{
    ScopedSimpleTopology engine;
    UT_SharedPtr<GR_Color> const red = GR_Color::CreateWith(kRed);
    UT_SharedPtr<GR_Color> const blue = GR_Color::CreateWith(kBlue);
    GR_Layer bulk(nullptr, GR_Layer::eBrushLayer);
    GR_Layer single(nullptr, GR_Layer::eBrushLayer);
    GR_Layer sharers(nullptr, GR_Layer::ePaintLayer);
    GR_Layer elsewhere(nullptr, GR_Layer::eGenericLayer);
    GR_VectorStroke* const stranger = elsewhere.InsertStroke(Stroke(Polyline({{0, 0}, {1, 1}})));

    std::vector<GR_VectorStroke*> doomed[2];
    GR_VectorStroke* sharer[2] = {};
    GR_Layer* const layers[2] = {&bulk, &single};
    for (int i = 0; i < 2; ++i)
    {
        GR_Layer& layer = *layers[i];
        AddRectangle(layer, {0, 0}, {10, 10}, red, nullptr);
        doomed[i] = AddRectangle(layer, {3, 3}, {7, 7}, blue, red);
        sharer[i] = sharers.InsertStroke(
            std::make_unique<GR_VectorStroke>(doomed[i][0]->GetSharedPath(), GR_StrokeData()));
        EXPECT_EQ(layer.GetContourCount(), 4);
        ASSERT_NE(doomed[i][1]->GetJoint(GR_StrokeEnd::Start), nullptr);
    }

    // Repeats and strokes of other layers are skipped, not erased twice nor taken from their layer.
    std::vector<GR_VectorStroke*> request = doomed[0];
    request.push_back(doomed[0][2]);
    request.push_back(stranger);
    request.push_back(nullptr);
    EXPECT_EQ(bulk.EraseStrokes(request), 4u);
    for (GR_VectorStroke* s : doomed[1])
        EXPECT_TRUE(single.EraseStroke(s));
    EXPECT_EQ(elsewhere.GetStrokeCount(), 1u);
    EXPECT_EQ(stranger->GetLayer(), &elsewhere);
    EXPECT_EQ(bulk.EraseStrokes({}), 0u);
    EXPECT_EQ(bulk.EraseStrokes({stranger}), 0u);

    for (int i = 0; i < 2; ++i)
    {
        GR_Layer& layer = *layers[i];
        SCOPED_TRACE(i == 0 ? "at once" : "one by one");
        EXPECT_FALSE(layer.IsTopologyValid());
        ASSERT_EQ(layer.GetStrokeCount(), 4u);
        std::vector<GR_Point2d> heads;
        for (GR_VectorStroke* s : layer.GetStrokes())
            heads.push_back(s->Head());
        EXPECT_EQ(heads, (std::vector<GR_Point2d>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        EXPECT_EQ(layer.GetContourCount(), 2);
        EXPECT_EQ(layer.GetJoints().size(), 4u);
        std::set<GR_VectorStroke*> sharing;
        sharer[i]->GetSharingStrokes(sharing);
        EXPECT_EQ(sharing, (std::set<GR_VectorStroke*>{sharer[i]}));
        EXPECT_EQ(sharer[i]->GetBezierPath(), Polyline({{3, 3}, {7, 3}}));
    }
}

TEST(GR_LayerTest, ErasingTwentyThousandStrokesAtOnceIsOnePass)
{
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    std::vector<GR_VectorStroke*> odd;
    for (int i = 0; i < 40000; ++i)
    {
        GR_VectorStroke* s = layer.InsertStroke(Stroke(Polyline({{double(i), 0}, {double(i), 1}})));
        if (i % 2)
            odd.push_back(s);
    }
    test_support::CpuStopwatch const stopwatch;
    EXPECT_EQ(layer.EraseStrokes(odd), 20000u);
    // One pass takes milliseconds; a walk of the layer per stroke takes seconds.
    EXPECT_LT(stopwatch.Elapsed(), std::chrono::milliseconds(500));
    ASSERT_EQ(layer.GetStrokeCount(), 20000u);
    EXPECT_EQ(layer.GetStrokes().back()->Head(), GR_Point2d(39998, 0));
}

// The layer type is a 16-bit value of the drawing file: every type the program makes reads back, and one it
// never makes is refused with the reader's message, leaving the layer as it was.
TEST(GR_LayerTest, ALayerOfAnUnknownTypeIsRefusedByTheReader)
{
    for (int const type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100, 101, 102})
    {
        SCOPED_TRACE(type);
        GR_Layer source(nullptr, static_cast<GR_Layer::LayerType>(type));
        source.InsertStroke(Stroke(Polyline({{0, 0}, {1, 1}})));
        GR_Layer read(nullptr, GR_Layer::eGenericLayer);
        pagetest::ReadFrom(
            Written([&](CPersistentStore& store) { source.Store(store); }),
            [&](CPersistentStore& store) { read.Load(store); }, true);
        EXPECT_EQ(read.GetLayerType(), type);
        EXPECT_EQ(read.GetStrokeCount(), 1u);
    }
    for (int const type : {11, 99, 103, -1, 32767})
    {
        SCOPED_TRACE(type);
        GR_Layer source(nullptr, GR_Layer::eBrushLayer);
        source.InsertStroke(Stroke(Polyline({{0, 0}, {1, 1}})));
        std::vector<unsigned char> bytes = Written([&](CPersistentStore& store) { source.Store(store); });
        // The type leads the layer's fields, least significant byte first.
        ASSERT_GE(bytes.size(), 2u);
        ASSERT_EQ(bytes[0], GR_Layer::eBrushLayer);
        bytes[0] = static_cast<unsigned char>(type & 0xFF);
        bytes[1] = static_cast<unsigned char>((type >> 8) & 0xFF);
        GR_Layer read(nullptr, GR_Layer::ePencilLayer);
        read.InsertStroke(Stroke(Polyline({{5, 5}, {6, 6}})));
        try
        {
            pagetest::ReadFrom(
                bytes, [&](CPersistentStore& store) { read.Load(store); }, true);
            ADD_FAILURE() << "read";
        }
        catch (DB_Exception const& error)
        {
            EXPECT_NE(std::string(error.what()).find("[E1026]"), std::string::npos) << error.what();
        }
        EXPECT_EQ(read.GetLayerType(), GR_Layer::ePencilLayer);
        EXPECT_EQ(read.GetStrokeCount(), 1u);
    }
}

} // namespace gr_layer_test
