// The peg gizmo: cycles of a looping motion, what one peg draws and in which colours, and the picking pass
// in which every path, point, tick and ring is an object of its own.

#include "SP_PegDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "C3DInterpolation.h"
#include "CGraphicOps.h"
#include "GR_PickingColorTransform.h"
#include "TracingCanvas.h"
#include "UT_Rect.h"
#include "VL_View.h"
#include "VS_GraphicOpsRend.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// Primitive kinds as the builder hands them to the canvas.
constexpr unsigned kTriangles = 28;
constexpr unsigned kFan = 29;
constexpr unsigned kStrip = 30;
constexpr unsigned kPolyline = 32;

class PegTest : public ::testing::Test
{
protected:
    PegTest()
        : m_ops(std::make_unique<CGraphicOps>()),
          m_peg(AS_PegLevelObj::BuildPeg(UT_String("Peg"), DopeSheetLevelId(2000), 10))
    {
        VS_GraphicOpsRend* part = VS_GetRendPart(*m_ops);
        part->SetCanvas(&m_canvas);
        part->SetView(&m_view);
        // Identity matrices on a 100-pixel window: one pixel is 0.02 world units.
        m_ops->SetWindowCoord(UT_Rect(0, 0, 100, 100));
    }

    // A path through the keys (frame, x): key frames locked in time, all at y = 0.
    void SetPath(std::vector<std::pair<short, float>> const& keys)
    {
        auto* path = new C3DInterpolation();
        for (auto const& [frame, x] : keys)
        {
            short number = -1;
            path->AddPoint(false, C3DPoint(x, 0.0f, 0.0f), frame, number, true, false, 0.0);
        }
        // The setter hands the previous path back to its caller, as an undo step keeps it.
        m_previousPaths.emplace_back(m_peg->GetPegMotionPath());
        m_peg->SetPegMotionPath(path);
    }

    void Draw(bool showPoints = true, bool selected = false)
    {
        m_canvas.Clear();
        SP_PegDrawingObj gizmo(m_peg.get());
        gizmo.m_picking = m_ops->IsPicking();
        gizmo.DrawCatmullCurve(*m_ops, false, false, true, 0, showPoints, selected);
    }

    std::vector<TracingCanvas::Draw> OfKind(unsigned kind) const
    {
        std::vector<TracingCanvas::Draw> draws;
        for (TracingCanvas::Draw const& draw : m_canvas.m_draws)
            if (draw.kind == kind)
                draws.push_back(draw);
        return draws;
    }

    VS_GraphicOpsRendFactory m_factory;
    TracingCanvas m_canvas;
    VL_CameraView m_view;
    std::unique_ptr<CGraphicOps> m_ops;
    std::unique_ptr<AS_PegLevelObj> m_peg;
    std::vector<std::unique_ptr<C3DFunction>> m_previousPaths;
};
} // namespace

TEST(SP_PegDrawingObjCycles, ALongerRangeRepeatsTheMotionSharingBoundaryFrames)
{
    struct Case
    {
        int duration;
        int range;
        std::vector<int> counts;
    };
    for (Case const& c : {Case{10, 30, {10, 10, 10, 3}}, Case{10, 10, {10}}, Case{1, 30, {1}},
                          Case{0, 5, {0}}, Case{5, 9, {5, 5}}})
    {
        std::vector<int> counts;
        for (SP_PegDrawingObj::Cycle const& cycle : SP_PegDrawingObj::Cycles(c.duration, c.range))
            counts.push_back(cycle.m_frameCount);
        EXPECT_EQ(counts, c.counts) << c.duration << " over " << c.range;
    }
}

TEST_F(PegTest, APathDrawsItsLineKeyBoxesWithArrowsTicksAndTheCurrentFrameRing)
{
    SetPath({{0, 0.0f}, {9, 0.9f}});
    Draw();

    std::vector<TracingCanvas::Draw> const lines = OfKind(kPolyline);
    ASSERT_FALSE(lines.empty());
    // The path first, in the colour of a path that does not turn with it, lifted towards the viewer.
    EXPECT_EQ(lines.front().colours.at(0), VS_RGBA(100, 75, 40, 255));
    EXPECT_GE(lines.front().vertices.size(), 2u);
    EXPECT_NEAR(lines.front().vertices.front().x, 0.0f, 1e-4f);
    EXPECT_NEAR(lines.front().vertices.front().z, 0.01f, 1e-6f);
    EXPECT_NEAR(lines.front().vertices.back().x, 0.9f, 1e-3f);
    // Ticks on the eight frames between the keys only, each 14 pixels across the path (here: vertical).
    ASSERT_EQ(lines.size(), 1u + 8u);
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        ASSERT_EQ(lines[i].vertices.size(), 2u);
        EXPECT_EQ(lines[i].colours.at(0), VS_RGBA(0, 0, 128, 255));
        EXPECT_NEAR(std::abs(lines[i].vertices[1].y - lines[i].vertices[0].y), 14 * 0.02f, 1e-3f);
        EXPECT_NEAR(lines[i].vertices[1].x, lines[i].vertices[0].x, 1e-4f);
    }

    // Two key boxes (squares) are strips, the start and end arrows fans, the ring a triangle list.
    std::vector<TracingCanvas::Draw> const strips = OfKind(kStrip);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].colours.at(0), VS_RGBA(128, 0, 0, 255));
    ASSERT_EQ(strips[0].vertices.size(), 4u);
    EXPECT_NEAR(strips[0].vertices[0].x, 4 * 0.02f, 1e-4f);
    std::vector<TracingCanvas::Draw> const fans = OfKind(kFan);
    ASSERT_EQ(fans.size(), 2u);
    // The start arrow points left of the first key, the end arrow right of the last.
    EXPECT_LT(fans[0].vertices[1].x, 0.0f);
    EXPECT_GT(fans[1].vertices[1].x, 0.9f);
    std::vector<TracingCanvas::Draw> const rings = OfKind(kTriangles);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].colours.at(0), VS_RGBA(255, 0, 0, 255));
    EXPECT_GE(rings[0].vertices.size(), 64u);
}

TEST_F(PegTest, WithoutPointsEveryFrameHasATickAndASinglePointHasNoLine)
{
    SetPath({{0, 0.0f}, {9, 0.9f}});
    Draw(false);
    EXPECT_EQ(OfKind(kPolyline).size(), 1u + 10u);
    EXPECT_TRUE(OfKind(kFan).empty());

    // One key: no path line (fewer than two samples), but its box with the start arrow and the ring.
    SetPath({{0, 0.2f}});
    Draw(true);
    for (TracingCanvas::Draw const& line : OfKind(kPolyline))
        EXPECT_EQ(line.vertices.size(), 2u);
    EXPECT_EQ(OfKind(kFan).size(), 1u);
    EXPECT_EQ(OfKind(kStrip).size(), 1u);
    EXPECT_EQ(OfKind(kTriangles).size(), 1u);
}

TEST_F(PegTest, ASelectedPathIsBrighterAndWider)
{
    SetPath({{0, 0.0f}, {9, 0.9f}});
    Draw(true, true);
    std::vector<TracingCanvas::Draw> const lines = OfKind(kPolyline);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().colours.at(0), VS_RGBA(190, 150, 80, 255));
    EXPECT_EQ(m_canvas.m_lineWidth, 1.0f);
}

TEST_F(PegTest, ThePickingPassDrawsEveryPartInAPickColourOfItsOwn)
{
    SetPath({{0, 0.0f}, {9, 0.9f}});
    GR_PickingColorTransform picking;
    m_ops->SetColorTransform(&picking);
    m_ops->m_pickMode = CGraphicOps::ePicking;
    Draw();

    // The path, two key boxes, eight ticks and the ring.
    EXPECT_EQ(picking.GetPickableCount(), 1u + 2u + 8u + 1u);
    std::set<unsigned> numbers;
    for (TracingCanvas::Draw const& draw : m_canvas.m_draws)
    {
        VS_RGBA const colour = draw.colours.at(0);
        unsigned const number = colour.r | (colour.g << 8) | (colour.b << 16);
        EXPECT_GE(number, 1u);
        EXPECT_LE(number, picking.GetPickableCount());
        numbers.insert(number);
    }
    // A box and its arrow are one object.
    EXPECT_EQ(numbers.size(), picking.GetPickableCount());
    // Picking lines are wider, and the width is back at 1 afterwards.
    EXPECT_EQ(m_canvas.m_lineWidth, 1.0f);
    m_ops->SetColorTransform(nullptr);
}
