// The canvas grid drawn on a tracing canvas: the normal lattice, the field grid frames for 12 and 16 fields,
// the labels at each level of detail, the commands and their update records.

#include "CGridControl.h"
#include "CanvasTestSupport.h"
#include "GUT_CmdUI.h"
#include "TracingCanvas.h"
#include "UT_Rect.h"
#include "UT_String.h"
#include "VL_View.h"
#include "VS_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
VS_RGBA const kDark(140, 140, 140, 255);
VS_RGBA const kLight(214, 214, 214, 255);

bool Same(VS_RGBA const& a, VS_RGBA const& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct Drawn
{
    std::vector<TracingCanvas::Draw> dark;
    std::vector<TracingCanvas::Draw> light;
};

// Draws the grid once and sorts the draws by colour.
Drawn DrawGrid(CGridControl& grid, double discretisationScale = 1.0)
{
    TracingCanvas canvas(400, 300);
    CanvasContext context(&canvas);
    CGraphicOps& ops = context.Ops();
    // The drawing view's projection of a 400 x 300 window.
    ops.SetWindowCoord(UT_Rect(0, 0, 400, 300));
    VL_DrawingView view;
    view.SetAspectRatio(400.0 / 300.0);
    view.SetupGraphicOps(ops, 0);
    double const unit = ops.GetDiscretizationScale();
    if (unit > 0.0 && discretisationScale != unit)
    {
        float const f = static_cast<float>(discretisationScale / unit);
        ops.SetModelMatrix(VS_Matrix::CreateScale(VS_Vector(f, f, 1.0f)));
    }
    canvas.Clear();
    grid.Draw(ops);
    Drawn drawn;
    for (TracingCanvas::Draw const& draw : canvas.m_draws)
    {
        if (draw.colours.empty())
            continue;
        if (Same(draw.colours.front(), kDark))
            drawn.dark.push_back(draw);
        else if (Same(draw.colours.front(), kLight))
            drawn.light.push_back(draw);
    }
    return drawn;
}

// The x of every vertical segment (equal x at both ends) in the draws.
std::set<int> VerticalLines(std::vector<TracingCanvas::Draw> const& draws)
{
    std::set<int> xs;
    for (TracingCanvas::Draw const& draw : draws)
        for (std::size_t i = 0; i + 1 < draw.vertices.size(); i += 2)
            if (draw.vertices[i].x == draw.vertices[i + 1].x && draw.vertices[i].y != draw.vertices[i + 1].y)
                xs.insert(static_cast<int>(std::lround(draw.vertices[i].x)));
    return xs;
}

float Extent(std::vector<TracingCanvas::Draw> const& draws, bool vertical)
{
    float extent = 0.0f;
    for (TracingCanvas::Draw const& draw : draws)
        for (VS_Vector const& v : draw.vertices)
            extent = std::max(extent, std::fabs(vertical ? v.y : v.x));
    return extent;
}

std::size_t VertexCount(std::vector<TracingCanvas::Draw> const& draws)
{
    std::size_t count = 0;
    for (TracingCanvas::Draw const& draw : draws)
        count += draw.vertices.size();
    return count;
}
} // namespace

TEST(CGridControlTest, TheNormalLatticeReachesTheBorderWithDarkLinesEvery200)
{
    CGridControl grid;
    grid.SetWorldSize(5000);
    grid.OnNormalGrid();
    Drawn const drawn = DrawGrid(grid);
    std::set<int> const light = VerticalLines(drawn.light);
    std::set<int> const dark = VerticalLines(drawn.dark);
    ASSERT_FALSE(light.empty());
    ASSERT_FALSE(dark.empty());
    for (int x : light)
        EXPECT_NE(std::abs(x) % 200, 0) << x;
    for (int const x : {200, -200, 400, 2400, -2400})
        EXPECT_TRUE(dark.count(x)) << x;
    // The border.
    EXPECT_FLOAT_EQ(Extent(drawn.dark, false), 2500.0f);
    for (int const x : {50, -50, 150, 2450, -2450})
        EXPECT_TRUE(light.count(x)) << x;
    // The lattice stops at 2450; only the border (and the axis) lie further out.
    EXPECT_EQ(*light.rbegin(), 2450);
    EXPECT_EQ(*light.begin(), -2450);
    EXPECT_TRUE(dark.count(0));
}

TEST(CGridControlTest, FieldFramesFollowTheFieldCount)
{
    struct Case
    {
        bool sixteen;
        float right;
        float top;
    };
    for (Case const c : {Case{false, 2500.0f, 1875.0f}, Case{true, 3333.0f, 2499.0f}})
    {
        CGridControl grid;
        grid.SetWorldSize(5000);
        c.sixteen ? grid.On16FieldGrid() : grid.On12FieldGrid();
        // Without labels, the dark lines are the frame, the divisions and the centre cross.
        Drawn const drawn = DrawGrid(grid, 0.01);
        EXPECT_FLOAT_EQ(Extent(drawn.dark, false), c.right);
        EXPECT_FLOAT_EQ(Extent(drawn.dark, true), c.top);
        std::set<int> const columns = VerticalLines(drawn.dark);
        // N - 1 divisions each side and the centre line (the edges belong to the frame outline).
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(c.sixteen ? 31 : 23));
    }
}

TEST(CGridControlTest, LabelsFollowTheLevelOfDetail)
{
    struct Case
    {
        double scale;
        int key;
    };
    Case const cases[] = {{0.01, 1}, {0.03, 4}, {0.07, 16}, {0.5, 64}};
    std::size_t previous = 0;
    std::size_t withoutLabels = 0;
    for (Case const& c : cases)
    {
        EXPECT_EQ(CGridControl::FieldGridDetailKey(c.scale), c.key);
        CGridControl grid;
        grid.SetWorldSize(5000);
        std::size_t const light = VertexCount(DrawGrid(grid, c.scale).light);
        if (c.key == 1)
            withoutLabels = light;
        else
            EXPECT_GT(light, previous) << c.scale;
        previous = light;
    }
    // The compass letters alone: more than the bare grid, less than with the field numbers.
    CGridControl grid;
    grid.SetWorldSize(5000);
    std::size_t const compass = VertexCount(DrawGrid(grid, 0.03).light);
    EXPECT_GT(compass, withoutLabels);
    CGridControl numbered;
    numbered.SetWorldSize(5000);
    EXPECT_GT(VertexCount(DrawGrid(numbered, 0.07).light), compass);
}

TEST(CGridControlTest, HiddenGridsDrawNothingAndOverlayChoosesThePass)
{
    TracingCanvas canvas(100, 100);
    CanvasContext context(&canvas);
    CGridControl grid;
    grid.SetWorldSize(5000);
    ASSERT_TRUE(grid.IsShown());
    grid.DrawOverlay(context.Ops());
    EXPECT_TRUE(canvas.m_draws.empty());
    grid.DrawUnderlay(context.Ops());
    EXPECT_FALSE(canvas.m_draws.empty());
    canvas.Clear();
    grid.OnOverlayGrid();
    grid.DrawUnderlay(context.Ops());
    EXPECT_TRUE(canvas.m_draws.empty());
    grid.DrawOverlay(context.Ops());
    EXPECT_FALSE(canvas.m_draws.empty());
    canvas.Clear();
    grid.OnShowHideGrid();
    grid.DrawOverlay(context.Ops());
    grid.DrawUnderlay(context.Ops());
    EXPECT_TRUE(canvas.m_draws.empty());
}

TEST(CGridControlTest, CommandsAndTheirRecords)
{
    CGridControl grid;
    EXPECT_DOUBLE_EQ(grid.GetAspectRatio(), 4.0 / 3.0);
    GUT_CmdUI ui;
    grid.OnUpdateShowHideGrid(&ui);
    EXPECT_TRUE(ui.m_check);
    EXPECT_FALSE(ui.m_menuCheck);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Hide &Grid"));
    grid.OnShowHideGrid();
    grid.OnUpdateShowHideGridMenu(&ui);
    EXPECT_FALSE(ui.m_check);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Show &Grid"));

    grid.OnUpdateOverlayGrid(&ui);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Overla&y"));
    grid.OnOverlayGrid();
    grid.OnUpdateOverlayGrid(&ui);
    EXPECT_TRUE(ui.m_check);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Underla&y"));

    using Command = void (CGridControl::*)();
    using Update = void (CGridControl::*)(GUT_CmdUI*);
    struct Case
    {
        Command command;
        Update checked;
        double aspect;
    };
    Case const cases[] = {{&CGridControl::OnNormalGrid, &CGridControl::OnUpdateNormalGrid, 1.0},
                          {&CGridControl::On16FieldGrid, &CGridControl::OnUpdate16FieldGrid, 4.0 / 3.0},
                          {&CGridControl::On12FieldGrid, &CGridControl::OnUpdate12FieldGrid, 4.0 / 3.0},
                          {&CGridControl::OnTVSafety, &CGridControl::OnUpdateTVSafety, 4.0 / 3.0},
                          {&CGridControl::OnRatioField, &CGridControl::OnUpdateRatioField, 4.0 / 3.0}};
    for (Case const& c : cases)
    {
        (grid.*c.command)();
        GUT_CmdUI record;
        (grid.*c.checked)(&record);
        EXPECT_TRUE(record.m_check);
        EXPECT_TRUE(record.m_menuCheck);
        EXPECT_DOUBLE_EQ(grid.GetAspectRatio(), c.aspect);
    }
}
