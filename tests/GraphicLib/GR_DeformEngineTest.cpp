#include "GR_DeformEngine.h"

#include "DrawingTestSupport.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_LayerNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorDrawingObjFriend.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace gr_deform_engine_test
{

using namespace GR_Deform;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

InfluenceInfo Zone(eInfluenceType type, double width = 0.0, double height = 0.0)
{
    InfluenceInfo zone;
    zone.m_influenceType = type;
    zone.m_radiusWidth = width;
    zone.m_radiusHeight = height;
    return zone;
}

Bone MakeBone(double x, double y, double dx, double dy)
{
    return Bone(GR_Point2d(x, y), GR_Vector2d(dx, dy));
}

// Two bones along x, 100 each, from the origin; bone 2 posed as given.
Deformation Arm(Bone const& posedSecond, InfluenceInfo const& zone = Zone(eInfinite))
{
    Deformation d;
    Bone const upper = MakeBone(0, 0, 100, 0);
    d.addBone(upper, upper, zone, true);
    d.addBone(MakeBone(100, 0, 100, 0), posedSecond, zone, false);
    return d;
}

Engine BoundTo(ReferenceFrameRestingNetwork const& network, Settings const& settings = Settings())
{
    Engine engine;
    engine.init(network, settings, nullptr);
    return engine;
}

GR_Point2d Moved(Engine const& engine, GR_Point2d const& p, ReferenceFrameNetwork const& posed)
{
    return Engine::computeDeformedPoint(p, engine.computePointInfo(p), posed);
}

// A layer (taken over by the drawing) at the top of the drawing.
GR_Layer* AddLayer(GR_VectorDrawingObj& drawing, GR_Layer::LayerType type)
{
    GR_Layer* layer = GR_LayerFriend::CreateLayer(&drawing, type);
    auto* node = new GR_LayerNode(layer);
    UT_NodePosition position;
    position.Append(0);
    position.Append(drawing.GetRootnode() ? drawing.GetRootnode()->CountImmediateChildren() : 0);
    EXPECT_TRUE(GR_VectorDrawingObjFriend::InsertNodeInVectorDrawing(&drawing, position, *node));
    return layer;
}

void AddStroke(GR_Layer* layer, GR_BezierPath2d const& path, GR_LineStyle const& style = GR_LineStyle())
{
    GR_StrokeData data = drawing_test::Stroke(path, style);
    GR_LayerFriend::InsertInLayer(layer, data);
}

double LongestStep(std::vector<GR_Point2d> const& points)
{
    double longest = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        longest = std::max(longest, points[i].GetDistance(points[i - 1]));
    return longest;
}
} // namespace

TEST(GR_DeformEngine, AChainAtRestMovesNothing)
{
    // A straight arm and one bent at its joint, with both kinds of bounded zone and the infinite one.
    Deformation const straight = Arm(MakeBone(100, 0, 100, 0));
    Deformation bent;
    bent.addBone(MakeBone(0, 0, 100, 0), MakeBone(0, 0, 100, 0), Zone(eElliptical, 40, 60), true);
    bent.addBone(MakeBone(100, 0, 60, 80), MakeBone(100, 0, 60, 80), Zone(eElliptical, 40, 60), false);
    Deformation const* const arms[] = {&straight, &bent};
    for (Deformation const* d : arms)
    {
        Engine const engine = BoundTo(*d);
        int bound = 0;
        for (double x = -300; x <= 500; x += 37.5)
        {
            for (double y = -200; y <= 250; y += 12.5)
            {
                GR_Point2d const p(x, y);
                ModelPointInfo const info = engine.computePointInfo(p);
                bound += info.m_pathIndex >= 0;
                EXPECT_EQ(Engine::computeDeformedPoint(p, info, *d), p) << x << ", " << y;
                EXPECT_EQ(Engine::computeDeformedPoint(p, info, d->getPosedNetwork()), p) << x << ", " << y;
            }
        }
        EXPECT_GT(bound, 20);
    }
}

TEST(GR_DeformEngine, BendingTheSecondBoneMovesOnlyItsPoints)
{
    // Bone 2 turned a quarter turn counter-clockwise about the joint and stretched to 150.
    Deformation const arm = Arm(MakeBone(100, 0, 0, 150));
    Engine const engine = BoundTo(arm);
    ReferenceFrameNetwork const& posed = arm.getPosedNetwork();

    struct Case
    {
        char const* what;
        GR_Point2d point;
        int frame;
        double restLength;
        GR_Point2d moved;
    };
    Case const cases[] = {
        {"beside bone 1", {50, 10}, 0, 100, {50, 10}},
        {"before the chain's start, rigid with its first frame", {-30, 4}, 0, 0, {-30, 4}},
        {"at the joint, bound to bone 1", {100, 0}, 0, 100, {100, 0}},
        {"as near to both bones, the first wins", {100, 30}, 0, 100, {100, 30}},
        // Along: 50 x 150 / 100 = 75 up the new direction; across: 10 along the turned normal (-1, 0).
        {"beside bone 2", {150, 10}, 1, 100, {90, 75}},
        {"beside bone 2, other side", {150, -20}, 1, 100, {120, 75}},
        {"just past the joint", {101, 30}, 1, 100, {70, 1.5}},
        // 50.3 x 1.5 = 75.45, on the 1/1024 grid 77261 / 1024.
        {"off the grid", {150.3, 10}, 1, 100, {90, 77261.0 / 1024}},
        // 50 past the chain's end, not stretched: (100, 150) + 50 x (0, 1) + 5 x (-1, 0).
        {"past the chain's end, rigid with its end frame", {250, 5}, 2, 0, {95, 200}},
    };
    for (Case const& c : cases)
    {
        ModelPointInfo const info = engine.computePointInfo(c.point);
        EXPECT_EQ(info.m_pathIndex, 0) << c.what;
        EXPECT_EQ(info.m_frameIndex, c.frame) << c.what;
        EXPECT_DOUBLE_EQ(info.m_restLength, c.restLength) << c.what;
        EXPECT_EQ(Engine::computeDeformedPoint(c.point, info, posed), c.moved) << c.what;
    }
}

TEST(GR_DeformEngine, DeformedPointsFollowTheirFrame)
{
    // One path: two frames 60 apart along (0, 1), the normal (-1, 0).
    ReferenceFrameNetwork posed;
    posed.m_paths.push_back({ReferenceFrame(GR_Point2d(10, 20), GR_Vector2d(0, 1), GR_Vector2d(-1, 0)),
                             ReferenceFrame(GR_Point2d(10, 80), GR_Vector2d(0, 1), GR_Vector2d(-1, 0))});
    auto binding = [](int path, int frame, double along, double across, double rest)
    {
        ModelPointInfo info;
        info.m_pathIndex = path;
        info.m_frameIndex = frame;
        info.m_tangentRatio = along;
        info.m_normalRatio = across;
        info.m_restLength = rest;
        return info;
    };
    GR_Point2d const off(1.23456, 2.0);
    struct Case
    {
        char const* what;
        ModelPointInfo info;
        GR_Point2d moved;
    };
    Case const cases[] = {
        {"not bound: the point as it is, not rounded", binding(-1, 0, 3, 2, 30), off},
        {"rest length -1: not bound", binding(0, 0, 3, 2, -1), off},
        {"rest length below -1: not bound", binding(0, 0, 3, 2, -2.5), off},
        {"rest length -0.5: the frame alone", binding(0, 0, 3, 2, -0.5), {8, 23}},
        {"rest length 0: the frame alone", binding(0, 0, 3, 2, 0), {8, 23}},
        {"segment of rest length 30 now 60: along doubles", binding(0, 0, 3, 2, 30), {8, 26}},
        {"positive rest length on the last frame: no next frame to stretch to",
         binding(0, 1, 3, 2, 30),
         {8, 83}},
        {"no such path", binding(1, 0, 3, 2, 30), off},
        {"no such frame", binding(0, 2, 3, 2, 30), off},
        {"negative frame", binding(0, -1, 3, 2, 30), off},
        // (10 - 0.1, 20 + 1/3) on the 1/1024 grid: 10138 / 1024 and 20821 / 1024.
        {"rounded to 1/1024", binding(0, 0, 1.0 / 3, 0.1, 0), {10138.0 / 1024, 20821.0 / 1024}},
        {"halves round upward along y", binding(0, 0, 1.0 / 2048, 0, 0), {10, 20481.0 / 1024}},
        {"halves round upward along x", binding(0, 0, 0, 1.0 / 2048, 0), {10, 20}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Engine::computeDeformedPoint(off, c.info, posed), c.moved) << c.what;

    // A non-finite pose gives a non-finite point rather than a failure.
    posed.m_paths[0][0].m_origin.x = kNaN;
    EXPECT_TRUE(std::isnan(Engine::computeDeformedPoint(off, binding(0, 0, 3, 2, 0), posed).x));
}

TEST(GR_DeformEngine, EllipticalZonesReachBeyondTheBoneEnds)
{
    // A bone from (100, 0) to (300, 0): 30 on each side, half ellipses 50 long beyond both ends.
    struct Case
    {
        GR_Point2d point;
        bool inside;
    };
    Case const cases[] = {
        {{200, 0}, true}, {{200, 30}, true}, {{200, -30.5}, false}, {{340, 0}, true},
        {{350, 0}, true}, {{351, 0}, false}, {{330, 20}, true},     {{340, 20}, false},
        {{60, 10}, true}, {{40, 0}, false},  {{100, -30}, true},    {{300, 30}, true},
    };
    Deformation d;
    Bone const bone = MakeBone(100, 0, 200, 0);
    d.addBone(bone, bone, Zone(eElliptical, 50, 30), true);
    Engine const engine = BoundTo(d);
    EXPECT_FALSE(engine.deformersHaveNoInfluence());
    for (Case const& c : cases)
        EXPECT_EQ(engine.computePointInfo(c.point).m_pathIndex >= 0, c.inside)
            << c.point.x << ", " << c.point.y;

    // Without width the zone stops at the bone's ends; without height there is no zone at all.
    Deformation band;
    band.addBone(bone, bone, Zone(eElliptical, 0, 30), true);
    EXPECT_GE(BoundTo(band).computePointInfo(GR_Point2d(300, 30)).m_pathIndex, 0);
    EXPECT_LT(BoundTo(band).computePointInfo(GR_Point2d(300.5, 0)).m_pathIndex, 0);
    Deformation flat;
    flat.addBone(bone, bone, Zone(eElliptical, 50, 0), true);
    EXPECT_TRUE(BoundTo(flat).deformersHaveNoInfluence());
    EXPECT_LT(BoundTo(flat).computePointInfo(GR_Point2d(200, 0)).m_pathIndex, 0);
}

TEST(GR_DeformEngine, RegionZonesAreInTheBonesOwnCoordinates)
{
    // A bone pointing up from the origin: along is y, across is -x. The region (open: it is closed for the
    // test) covers along 20 to 40 and across -10 to 10.
    InfluenceInfo zone = Zone(eRegion);
    zone.m_regionPath = drawing_test::Polyline({{20, -10}, {40, -10}, {40, 10}, {20, 10}});
    Deformation d;
    Bone const bone = MakeBone(0, 0, 0, 100);
    d.addBone(bone, bone, zone, true);
    Engine const engine = BoundTo(d);
    EXPECT_GE(engine.computePointInfo(GR_Point2d(5, 30)).m_pathIndex, 0);
    EXPECT_GE(engine.computePointInfo(GR_Point2d(-9, 21)).m_pathIndex, 0);
    EXPECT_LT(engine.computePointInfo(GR_Point2d(30, 5)).m_pathIndex, 0);
    EXPECT_LT(engine.computePointInfo(GR_Point2d(0, 50)).m_pathIndex, 0);

    // Too few points to enclose anything.
    zone.m_regionPath = drawing_test::Polyline({{0, 0}, {10, 0}});
    Deformation line;
    line.addBone(bone, bone, zone, true);
    EXPECT_TRUE(BoundTo(line).deformersHaveNoInfluence());
}

TEST(GR_DeformEngine, ThePointGoesToTheNearestBoneWhoseZoneHoldsIt)
{
    // Chain 0 along y = 0 reaches everything; chain 1 along y = 50 only 10 to each side.
    Deformation d;
    Bone const low = MakeBone(0, 0, 100, 0);
    Bone const high = MakeBone(0, 50, 100, 0);
    d.addBone(low, low, Zone(eInfinite), true);
    d.addBone(high, high, Zone(eElliptical, 0, 10), true);
    Engine const engine = BoundTo(d);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(50, 45)).m_pathIndex, 1);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(50, 30)).m_pathIndex, 0);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(50, 1000)).m_pathIndex, 0);
    ModelPointInfo const info = engine.computePointInfo(GR_Point2d(50, 45));
    EXPECT_EQ(info.m_frameIndex, 0);
    EXPECT_DOUBLE_EQ(info.m_tangentRatio, 50);
    EXPECT_DOUBLE_EQ(info.m_normalRatio, -5);
    EXPECT_DOUBLE_EQ(info.m_restLength, 100);
}

TEST(GR_DeformEngine, ZonesKeepTheirSkeletonSizeInTheDrawingsReferential)
{
    // The skeleton is drawn twice as large and 100 to the right: a zone 10 high covers 20 model units.
    struct DoubleAndShift : ReferentialAdapter
    {
        GR_Matrix2x3 getTransformMatrix() const override { return GR_Matrix2x3(2, 0, 0, 2, 100, 0); }
        GR_Point2d convertPoint(GR_Point2d const& p) const override
        {
            return getTransformMatrix().Transform(p);
        }
    };
    Deformation skeleton;
    skeleton.addBone(MakeBone(0, 0, 100, 0), MakeBone(0, 0, 0, 100), Zone(eElliptical, 0, 10), true);
    Deformation model;
    model.transformCopy(skeleton, DoubleAndShift());
    Engine const engine = BoundTo(model);
    ModelPointInfo const info = engine.computePointInfo(GR_Point2d(200, 16));
    ASSERT_EQ(info.m_pathIndex, 0);
    // In skeleton units along the bone and across it; the rest length is the model's.
    EXPECT_DOUBLE_EQ(info.m_tangentRatio, 50);
    EXPECT_DOUBLE_EQ(info.m_normalRatio, 8);
    EXPECT_DOUBLE_EQ(info.m_restLength, 200);
    EXPECT_LT(engine.computePointInfo(GR_Point2d(200, 21)).m_pathIndex, 0);
    // Rest: identity. Posed a quarter turn about the bone's start at (100, 0): 100 up, 16 to the left.
    EXPECT_EQ(Engine::computeDeformedPoint(GR_Point2d(200, 16), info, model), GR_Point2d(200, 16));
    EXPECT_EQ(Engine::computeDeformedPoint(GR_Point2d(200, 16), info, model.getPosedNetwork()),
              GR_Point2d(84, 100));
}

TEST(GR_DeformEngine, DegenerateInputGivesDefinedResults)
{
    Engine const fresh;
    EXPECT_TRUE(fresh.deformersHaveNoInfluence());
    EXPECT_LT(fresh.computePointInfo(GR_Point2d(1, 2)).m_pathIndex, 0);
    EXPECT_LE(fresh.computePointInfo(GR_Point2d(1, 2)).m_restLength, -1.0);

    // No bones at all.
    EXPECT_TRUE(BoundTo(Deformation()).deformersHaveNoInfluence());

    // A point that is not a number binds to nothing and stays what it was.
    Deformation const arm = Arm(MakeBone(100, 0, 0, 100));
    Engine const engine = BoundTo(arm);
    GR_Point2d const nan(kNaN, 5);
    ModelPointInfo const nanInfo = engine.computePointInfo(nan);
    EXPECT_LT(nanInfo.m_pathIndex, 0);
    EXPECT_TRUE(std::isnan(Engine::computeDeformedPoint(nan, nanInfo, arm.getPosedNetwork()).x));
    EXPECT_LT(engine.computePointInfo(GR_Point2d(std::numeric_limits<double>::infinity(), 0)).m_pathIndex, 0);

    // Frames without a basis, or not finite, bind nothing.
    ReferenceFrameRestingNetwork broken;
    broken.m_paths.push_back({ReferenceFrame(GR_Point2d(0, 0), GR_Vector2d(0, 0), GR_Vector2d(0, 0)),
                              ReferenceFrame(GR_Point2d(10, 0), GR_Vector2d(0, 0), GR_Vector2d(0, 0))});
    broken.m_paths.push_back({ReferenceFrame(GR_Point2d(kNaN, 0), GR_Vector2d(1, 0), GR_Vector2d(0, 1)),
                              ReferenceFrame(GR_Point2d(10, 0), GR_Vector2d(1, 0), GR_Vector2d(0, 1))});
    broken.m_influences = {{Zone(eInfinite)}, {Zone(eInfinite)}};
    EXPECT_TRUE(BoundTo(broken).deformersHaveNoInfluence());
    EXPECT_LT(BoundTo(broken).computePointInfo(GR_Point2d(5, 1)).m_pathIndex, 0);

    // An influence of a kind the engine does not know is no influence.
    Deformation unknown;
    unknown.addBone(MakeBone(0, 0, 10, 0), MakeBone(0, 0, 10, 0), Zone(eInfluenceType(7), 5, 5), true);
    EXPECT_TRUE(BoundTo(unknown).deformersHaveNoInfluence());

    // A bone of no length at the end of the arm: its points follow the arm's end, rigidly.
    Deformation stub;
    stub.addBone(MakeBone(0, 0, 100, 0), MakeBone(0, 0, 0, 100), Zone(eElliptical, 0, 1), true);
    stub.addBone(MakeBone(100, 0, 0, 0), MakeBone(0, 100, 0, 0), Zone(eInfinite), false);
    Engine const stubEngine = BoundTo(stub);
    ModelPointInfo const info = stubEngine.computePointInfo(GR_Point2d(110, 5));
    EXPECT_EQ(info.m_pathIndex, 0);
    EXPECT_LE(info.m_restLength, 0.0);
    EXPECT_GT(info.m_restLength, -1.0);
    EXPECT_EQ(Engine::computeDeformedPoint(GR_Point2d(110, 5), info, stub.getPosedNetwork()),
              GR_Point2d(-5, 110));
    EXPECT_EQ(Engine::computeDeformedPoint(GR_Point2d(110, 5), info, stub), GR_Point2d(110, 5));

    // A binding against a posed network of another shape leaves the point where it is.
    ReferenceFrameNetwork const none;
    EXPECT_EQ(
        Engine::computeDeformedPoint(GR_Point2d(150, 10), engine.computePointInfo(GR_Point2d(150, 10)), none),
        GR_Point2d(150, 10));
}

TEST(GR_DeformEngine, AnEngineKnowsTheNetworkItWasBoundTo)
{
    Deformation const a = Arm(MakeBone(100, 0, 0, 100));
    Deformation const b = Arm(MakeBone(100, 0, 0, 100), Zone(eElliptical, 10, 10));
    Engine engine;
    EXPECT_TRUE(engine.isDirty(Deformation()));
    engine.init(a, Settings(5), nullptr);
    EXPECT_FALSE(engine.isDirty(a));
    EXPECT_TRUE(engine.isDirty(b));
    EXPECT_EQ(engine.getSettings(), Settings(5));

    // A copy binds on its own once the original is gone.
    std::unique_ptr<Engine> original = std::make_unique<Engine>();
    original->init(b, Settings(), nullptr);
    Engine copy;
    copy = *original;
    original.reset();
    EXPECT_FALSE(copy.isDirty(b));
    EXPECT_EQ(copy.computePointInfo(GR_Point2d(150, 5)).m_frameIndex, 1);
    EXPECT_LT(copy.computePointInfo(GR_Point2d(150, 50)).m_pathIndex, 0);

    engine.init(b, Settings(5), nullptr);
    EXPECT_FALSE(engine.isDirty(b));
    EXPECT_TRUE(engine.isDirty(a));
}

TEST(GR_DeformEngine, PathsAreFlattenedFineEnoughToBend)
{
    struct Case
    {
        VectorQuality quality;
        int points;
    };
    // A straight line 1000 long: quality 4 allows steps of sqrt(52428.8) = 228.97, so 5 steps of 200;
    // quality 8 steps of sqrt(819.2) = 28.62, so 35 steps; quality 0 no cutting at all.
    Case const cases[] = {{4, 6}, {8, 36}, {0, 2}};
    GR_BezierPath2d const line = drawing_test::Polyline({{0, 0}, {1000, 0}});
    for (Case const& c : cases)
    {
        std::vector<GR_Point2d> points;
        EXPECT_EQ(Engine::splitAndDiscretizeBezierPath(line, Settings(c.quality), 2.0, points), c.points);
        ASSERT_EQ(int(points.size()), c.points);
        EXPECT_EQ(points.front(), GR_Point2d(0, 0));
        EXPECT_EQ(points.back(), GR_Point2d(1000, 0));
        EXPECT_NEAR(LongestStep(points), 1000.0 / (c.points - 1), 1e-9) << c.quality;
    }
    std::vector<GR_Point2d> points(1, GR_Point2d(-1, -1));
    EXPECT_EQ(Engine::splitAndDiscretizeBezierPath(line, Settings(4), 2.0, points), 6);
    EXPECT_EQ(points.size(), 7u);
    EXPECT_EQ(points[1], GR_Point2d(0, 0));
    EXPECT_EQ(points[2], GR_Point2d(200, 0));

    // A curve then a line: every anchor is kept, no step exceeds the mesh edge.
    GR_BezierPath2d curve;
    curve.Append(GR_Point2d(0, 0), true);
    curve.Append(GR_Point2d(0, 600), false);
    curve.Append(GR_Point2d(600, 600), false);
    curve.Append(GR_Point2d(600, 0), true);
    curve.Append(GR_Point2d(600, -700), true);
    points.clear();
    Engine::splitAndDiscretizeBezierPath(curve, Settings(4), 2.0, points);
    EXPECT_EQ(points.front(), GR_Point2d(0, 0));
    EXPECT_EQ(points.back(), GR_Point2d(600, -700));
    EXPECT_NE(std::find(points.begin(), points.end(), GR_Point2d(600, 0)), points.end());
    EXPECT_LE(LongestStep(points), std::sqrt(Settings(4).getDelaunayMaxArea()));
    EXPECT_GT(points.size(), 10u);

    // A dot, nothing, a scale that means nothing, coordinates out of reach.
    points.clear();
    GR_BezierPath2d dot;
    dot.Append(GR_Point2d(3, 4), true);
    EXPECT_EQ(Engine::splitAndDiscretizeBezierPath(dot, Settings(), 2.0, points), 1);
    EXPECT_EQ(Engine::splitAndDiscretizeBezierPath(GR_BezierPath2d(), Settings(), 2.0, points), 0);
    EXPECT_EQ(Engine::splitAndDiscretizeBezierPath(line, Settings(4), kNaN, points), 6);
    points.clear();
    Engine::splitAndDiscretizeBezierPath(drawing_test::Polyline({{0, 0}, {3e38, 0}}), Settings(8), 2.0,
                                         points);
    EXPECT_LE(points.size(), 5000u);
    Engine::splitAndDiscretizeBezierPath(drawing_test::Polyline({{0, 0}, {kNaN, 5}, {1, 1}}), Settings(8),
                                         2.0, points);
}

TEST(GR_DeformEngine, APreparedDrawingIsACopyWithFlattenedStrokes)
{
    GR_VectorDrawingObj source;
    GR_Layer* pencil = AddLayer(source, GR_Layer::ePencilLayer);
    AddStroke(pencil, drawing_test::Polyline({{0, 0}, {500, 0}}),
              GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), 6.0f, true));
    GR_Layer* brush = AddLayer(source, GR_Layer::eBrushLayer);
    GR_BezierPath2d curve;
    curve.Append(GR_Point2d(0, 0), true);
    curve.Append(GR_Point2d(0, 100), false);
    curve.Append(GR_Point2d(100, 100), true);
    AddStroke(brush, curve, GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(4), 9.0f, true));
    AddStroke(brush, drawing_test::Polyline({{100, 100}, {0, 0}}),
              GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), 2.5f, true));

    Engine const engine = BoundTo(Arm(MakeBone(100, 0, 0, 100)));
    GR_VectorDrawingObj output;
    Engine::StrokePointMap strokes;
    double widest = -1;
    for (int pass = 0; pass < 2; ++pass)
    {
        // The second pass prepares into the same output again: it is replaced, not added to.
        ASSERT_TRUE(engine.prepareForDrawing(&source, &output, 2.0, strokes, widest));
        EXPECT_EQ(widest, 6.0);
        ASSERT_EQ(output.GetLayerCount(), 2);
        EXPECT_EQ(strokes.size(), 3u);
        for (int i = 0; i < 2; ++i)
        {
            GR_Layer const* from = source.GetLayerAt(i);
            GR_Layer const* to = output.GetLayerAt(i);
            EXPECT_EQ(to->GetLayerType(), from->GetLayerType());
            ASSERT_EQ(to->GetStrokeCount(), from->GetStrokeCount());
            auto f = from->StrokeBegin();
            for (auto t = to->StrokeBegin(); t != to->StrokeEnd(); ++t, ++f)
            {
                EXPECT_NE(*t, *f);
                GR_StrokeData a;
                GR_StrokeData b;
                (*f)->GetStrokeData(a);
                (*t)->GetStrokeData(b);
                EXPECT_EQ(a, b);
                ASSERT_EQ(strokes.count(*t), 1u);
                std::vector<GR_Point2d> const& points = strokes[*t];
                EXPECT_EQ(points.front(), (*t)->GetBezierPath().GetFromPoint());
                EXPECT_EQ(points.back(), (*t)->GetBezierPath().GetToPoint());
                EXPECT_LE(LongestStep(points), std::sqrt(Settings().getDelaunayMaxArea()));
            }
        }
    }
    EXPECT_EQ(strokes[*output.GetLayerAt(0)->StrokeBegin()].size(), 4u);

    // Nothing to prepare from or into: nothing changes.
    EXPECT_FALSE(engine.prepareForDrawing(nullptr, &output, 2.0, strokes, widest));
    EXPECT_FALSE(engine.prepareForDrawing(&source, nullptr, 2.0, strokes, widest));
    EXPECT_FALSE(engine.prepareForDrawing(&source, &source, 2.0, strokes, widest));
    EXPECT_EQ(strokes.size(), 3u);
    EXPECT_EQ(source.GetLayerCount(), 2);

    // An empty source empties the output.
    GR_VectorDrawingObj empty;
    EXPECT_TRUE(engine.prepareForDrawing(&empty, &output, 2.0, strokes, widest));
    EXPECT_EQ(output.GetLayerCount(), 0);
    EXPECT_TRUE(strokes.empty());
    EXPECT_EQ(widest, 0.0);
}

TEST(GR_DeformEngine, ThePreparedDrawingBendsWithTheSkeleton)
{
    // A bar over both bones and past the arm's end, flattened into steps of 200.
    GR_VectorDrawingObj source;
    AddStroke(AddLayer(source, GR_Layer::eGenericLayer), drawing_test::Polyline({{0, 10}, {400, 10}}));
    Deformation const arm = Arm(MakeBone(100, 0, 0, 100));
    Engine const engine = BoundTo(arm);
    GR_VectorDrawingObj output;
    Engine::StrokePointMap strokes;
    double widest = 0;
    ASSERT_TRUE(engine.prepareForDrawing(&source, &output, 2.0, strokes, widest));
    ASSERT_EQ(strokes.size(), 1u);
    std::vector<GR_Point2d> const& points = strokes.begin()->second;
    ASSERT_EQ(points.size(), 3u);
    for (GR_Point2d const& p : points)
        EXPECT_EQ(Moved(engine, p, arm), p);
    // On bone 1; at the end of bone 2, 10 across it: (100, 0) + 100 x (0, 1) + 10 x (-1, 0); 200 past the
    // end of the arm: (100, 100) + 200 x (0, 1) + 10 x (-1, 0).
    EXPECT_EQ(Moved(engine, points[0], arm.getPosedNetwork()), GR_Point2d(0, 10));
    EXPECT_EQ(Moved(engine, points[1], arm.getPosedNetwork()), GR_Point2d(90, 100));
    EXPECT_EQ(Moved(engine, points[2], arm.getPosedNetwork()), GR_Point2d(90, 300));
}

TEST(GR_DeformEngine, TheInfluenceDrawingOutlinesTheBoundedZones)
{
    Deformation d;
    Bone const elliptical = MakeBone(100, 0, 200, 0);
    d.addBone(elliptical, elliptical, Zone(eElliptical, 50, 30), true);
    Bone const infinite = MakeBone(0, 500, 10, 0);
    d.addBone(infinite, infinite, Zone(eInfinite), true);
    InfluenceInfo region = Zone(eRegion);
    region.m_regionPath = drawing_test::Polyline({{20, -10}, {40, -10}, {40, 10}, {20, 10}, {20, -10}});
    Bone const up = MakeBone(0, 0, 0, 100);
    d.addBone(up, up, region, true);
    Engine const engine = BoundTo(d);

    std::unique_ptr<GR_VectorDrawingObj> separate(engine.influenceDrawing(true));
    ASSERT_EQ(separate->GetLayerCount(), 2);
    ASSERT_EQ(separate->GetLayerAt(0)->GetStrokeCount(), 1u);
    GR_BezierPath2d const& outline = (*separate->GetLayerAt(0)->StrokeBegin())->GetBezierPath();
    EXPECT_TRUE(outline.IsClosed());
    EXPECT_EQ(outline.GetBox().GetMin(), GR_Point2d(50, -30));
    EXPECT_EQ(outline.GetBox().GetMax(), GR_Point2d(350, 30));
    GR_BezierPath2d const& square = (*separate->GetLayerAt(1)->StrokeBegin())->GetBezierPath();
    EXPECT_EQ(square.GetBox().GetMin(), GR_Point2d(-10, 20));
    EXPECT_EQ(square.GetBox().GetMax(), GR_Point2d(10, 40));

    std::unique_ptr<GR_VectorDrawingObj> together(engine.influenceDrawing(false));
    ASSERT_EQ(together->GetLayerCount(), 1);
    EXPECT_EQ(together->GetLayerAt(0)->GetStrokeCount(), 2u);

    std::unique_ptr<GR_VectorDrawingObj> none(Engine().influenceDrawing(true));
    EXPECT_EQ(none->GetLayerCount(), 0);
}

TEST(GR_DeformEngine, TrianglesSortByChainSegmentAndPlace)
{
    // Zones 20 to each side of the bones and no further than their ends.
    Deformation const arm = Arm(MakeBone(100, 0, 0, 100), Zone(eElliptical, 0, 20));
    Engine const engine = BoundTo(arm);
    GR_Delaunay::Triangulation t;
    t.points = {{10, -5},   {30, -5},     {20, 10},      // centroid (20, 0) on bone 1
                {150, -5},  {170, -5},    {160, 10},     // centroid (160, 0) on bone 2
                {500, 500}, {520, 500},   {510, 530},    // nowhere near a bone
                {300, 300}, {150, 5},     {330, 330},    // only the second corner is on a bone
                {10, 0},    {30, 0},      {20, 15},      // centroid (20, 5) on bone 1
                {40, 0},    {60, 0},      {50, 6},       // centroid (50, 2) on bone 1
                {kNaN, 0},  {1000, 1000}, {2000, 2000}}; // not a number, the other corners far away
    using T = GR_Delaunay::Triangle;
    T const onBone2(3, 4, 5), nowhere(6, 7, 8), byCorner(9, 10, 11), start(0, 1, 2), above(12, 13, 14),
        further(15, 16, 17), broken(0, 1, 99), notANumber(18, 19, 20);
    t.triangles = {onBone2, nowhere, byCorner, start, notANumber, above, broken, further};
    std::vector<T> parallel = {T(0, 0, 0), T(1, 1, 1), T(2, 2, 2), T(3, 3, 3),
                               T(4, 4, 4), T(5, 5, 5), T(6, 6, 6), T(7, 7, 7)};
    engine.sortTriangles(t, parallel);
    // Broken first; then unbound (-1024), the one that is not a number last among them; then bone 1 (key
    // 0) by tangent ratio 20, 20, 50 and the corner-keyed one by its centroid x 260; then bone 2 (key 1).
    std::vector<T> const expected = {broken, nowhere, notANumber, start, above, further, byCorner, onBone2};
    EXPECT_EQ(t.triangles, expected);
    std::vector<T> const permuted = {T(6, 6, 6), T(1, 1, 1), T(4, 4, 4), T(3, 3, 3),
                                     T(5, 5, 5), T(7, 7, 7), T(2, 2, 2), T(0, 0, 0)};
    EXPECT_EQ(parallel, permuted);

    // A list of another length is left alone; an empty triangulation is nothing to sort.
    std::vector<T> other = {T(9, 9, 9)};
    t.triangles = {onBone2, start};
    engine.sortTriangles(t, other);
    EXPECT_EQ(t.triangles, (std::vector<T>{start, onBone2}));
    EXPECT_EQ(other.size(), 1u);
    GR_Delaunay::Triangulation empty;
    engine.sortTriangles(empty, other);
    EXPECT_TRUE(empty.triangles.empty());
}

} // namespace gr_deform_engine_test
