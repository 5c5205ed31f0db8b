#include "GR_Bitmap2Vector.h"

#include "BM_PixelMap.h"
#include "CColorList.h"
#include "GR_StrokeData.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bitmap = BM_PixelMap<BM_Pixel1>;

// '#' is a set pixel, anything else a clear one; every row as long as the first.
std::unique_ptr<Bitmap> FromArt(std::vector<std::string> const& rows)
{
    auto bitmap = std::make_unique<Bitmap>(unsigned(rows.front().size()), unsigned(rows.size()));
    for (unsigned y = 0; y < rows.size(); ++y)
        for (unsigned x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                bitmap->SetPixelAt(x, y, BM_Pixel1{1});
    return bitmap;
}

std::unique_ptr<Bitmap> Blank(unsigned width, unsigned height)
{
    return std::make_unique<Bitmap>(width, height);
}

void Set(Bitmap& bitmap, int left, int top, int right, int bottom, unsigned char value = 1)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            bitmap.SetPixelAt(unsigned(x), unsigned(y), BM_Pixel1{value});
}

struct Traced
{
    std::vector<std::unique_ptr<GR_StrokeData>> strokes;
    size_t size() const { return strokes.size(); }
    GR_StrokeData const& operator[](size_t i) const { return *strokes[i]; }
};

Traced Collect(std::vector<GR_StrokeData*> const& raw)
{
    Traced traced;
    for (GR_StrokeData* s : raw)
        traced.strokes.emplace_back(s);
    return traced;
}

// A colour list whose entry 1 is the set pixels' colour.
struct Colours
{
    Colours() { list.ApplyColorTransform(VS_RGBA(), CM_ColorId_t(77)); }
    CColorList list;
};

Traced Trace(Bitmap& bitmap, bool outline = false)
{
    Colours colours;
    GR_Bitmap2Vector<BM_Pixel1> tracer(bitmap);
    std::vector<GR_StrokeData*> raw;
    tracer.Vectorize(raw, colours.list, outline);
    return Collect(raw);
}

std::vector<GR_Point2d> Points(GR_StrokeData const& stroke)
{
    std::vector<GR_Point2d> points;
    GR_BezierPath2d const& path = stroke.GetPath();
    for (unsigned i = 0; i < path.GetNumPoints(); ++i)
        points.push_back(path.GetPoint(i));
    return points;
}

// Even-odd over every traced path.
bool Inside(Traced const& traced, double px, double py)
{
    bool inside = false;
    for (auto const& stroke : traced.strokes)
    {
        std::vector<GR_Point2d> const p = Points(*stroke);
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            if ((p[i].y > py) != (p[j].y > py) &&
                px < (p[j].x - p[i].x) * (py - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                inside = !inside;
    }
    return inside;
}

// Set components (8-connected) plus holes (4-connected clear components other than the one around all).
int CountBoundaries(Bitmap const& bitmap)
{
    int const w = int(bitmap.GetWidth());
    int const h = int(bitmap.GetHeight());
    std::vector<int> seen(size_t(w) * size_t(h), 0);
    auto value = [&](int x, int y) { return bitmap.GetPixelAt(unsigned(x), unsigned(y)).value; };
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (seen[size_t(y * w + x)])
                continue;
            int const v = value(x, y);
            bool touchesBorder = false;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[size_t(y * w + x)] = 1;
            while (!stack.empty())
            {
                auto const [cx, cy] = stack.back();
                stack.pop_back();
                touchesBorder = touchesBorder || cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        if ((dx == 0 && dy == 0) || (v == 0 && dx != 0 && dy != 0))
                            continue;
                        int const nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny * w + nx)] ||
                            value(nx, ny) != v)
                            continue;
                        seen[size_t(ny * w + nx)] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            if (v == 1 || !touchesBorder)
                ++count;
        }
    return count;
}

// Every path is closed, on-curve only, and steps from one edge midpoint to a neighbouring one.
void ExpectWellFormed(Traced const& traced)
{
    for (auto const& stroke : traced.strokes)
    {
        GR_BezierPath2d const& path = stroke->GetPath();
        ASSERT_GE(path.GetNumPoints(), 4u);
        EXPECT_EQ(path.GetPoint(0), path.GetPoint(path.GetNumPoints() - 1));
        for (unsigned i = 0; i < path.GetNumPoints(); ++i)
        {
            EXPECT_TRUE(path.IsOnCurve(int(i)));
            GR_Point2d const p = path.GetPoint(i);
            // One coordinate an integer, the other a half.
            bool const xHalf = p.x != std::floor(p.x);
            bool const yHalf = p.y != std::floor(p.y);
            EXPECT_NE(xHalf, yHalf) << p.x << ", " << p.y;
            // Neighbouring midpoints, or two apart across the left-out starting edge.
            if (i > 0)
            {
                EXPECT_LE(p.GetDistance(path.GetPoint(i - 1)), 2.0);
            }
        }
    }
}
} // namespace

TEST(GR_Bitmap2Vector, OneSetPixelIsADiamondMissingItsStartingCorner)
{
    auto bitmap = Blank(12, 12);
    Set(*bitmap, 5, 5, 5, 5);
    Colours colours;
    GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap);
    std::vector<GR_StrokeData*> raw;
    tracer.Vectorize(raw, colours.list, false);
    Traced const traced = Collect(raw);

    ASSERT_EQ(traced.size(), 1u);
    std::vector<GR_Point2d> const expected{{5.5, 5}, {4.5, 5}, {5, 5.5}, {5.5, 5}};
    EXPECT_EQ(Points(traced[0]), expected);
    // The first slot takes the pixel above the edge where the boundary was met (clear: no colour), the
    // second the pixel below it.
    EXPECT_EQ(traced[0].GetColor(GR_StrokeAttributes::FirstSide), nullptr);
    ASSERT_NE(traced[0].GetColor(GR_StrokeAttributes::SecondSide), nullptr);
    EXPECT_EQ(traced[0].GetColor(GR_StrokeAttributes::SecondSide)->GetColorID(), CM_ColorId_t(77));
}

TEST(GR_Bitmap2Vector, BoundaryCountsOfShapes)
{
    struct Case
    {
        char const* name;
        std::vector<std::string> art;
        size_t strokes;
    };
    Case const cases[] = {
        {"all clear", {"........", "........", "........", "........", "........"}, 0},
        // Set pixels within two pixels of the border are cleared before the search.
        {"only near the border", {"#.....##", ".#......", "........", "......#.", "##....##"}, 0},
        {"filled rectangle",
         {"..........", "..........", "..######..", "..######..", "..######..", "..........", ".........."},
         1},
        {"rectangle with a one-pixel hole",
         {"..........", "..........", "..#####...", "..##.##...", "..#####...", "..........", ".........."},
         2},
        // Set pixels join across a corner.
        {"diagonal set pixels", {"........", "........", "..#.....", "...#....", "........", "........"}, 1},
        {"anti-diagonal set pixels",
         {"........", "........", "...#....", "..#.....", "........", "........"},
         1},
        // Clear pixels do not: two holes.
        {"diagonal holes",
         {"..........", "..........", "..#####...", "..#.###...", "..##.##...", "..#####...", "..........",
          ".........."},
         3},
        // A ring of four pixels around a clear one, met first at the hole's top edge (the clear bytes
        // before it are passed whole): the hole and the outline stay two boundaries.
        {"ring met at its hole",
         {"........................", "........................", "................#.......",
          "...............#.#......", "................#.......", "........................",
          "........................"},
         2},
        {"two separate blobs",
         {"............", "............", "..##....##..", "..##....##..", "............", "............"},
         2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto bitmap = FromArt(c.art);
        Traced const traced = Trace(*bitmap);
        EXPECT_EQ(traced.size(), c.strokes);
        ExpectWellFormed(traced);
    }
}

TEST(GR_Bitmap2Vector, ARectangleVisitsEveryBoundaryEdgeOnceAndLeavesOutItsStartingEdge)
{
    auto bitmap = Blank(20, 16);
    Set(*bitmap, 4, 3, 13, 8); // 10 x 6 pixels: 32 boundary edges
    Traced const traced = Trace(*bitmap);
    ASSERT_EQ(traced.size(), 1u);
    std::vector<GR_Point2d> const points = Points(traced[0]);
    // 31 midpoints and the closing copy.
    EXPECT_EQ(points.size(), 32u);
    // Met at the top edge of its top-left pixel, whose midpoint is the one left out.
    for (GR_Point2d const& p : points)
        EXPECT_NE(p, GR_Point2d(4, 2.5));
    EXPECT_EQ(traced[0].GetColor(GR_StrokeAttributes::FirstSide), nullptr);
    EXPECT_NE(traced[0].GetColor(GR_StrokeAttributes::SecondSide), nullptr);
}

TEST(GR_Bitmap2Vector, AHoleTakesTheSetColourOnItsStartingSide)
{
    auto bitmap = FromArt(
        {"..........", "..........", "..#####...", "..##.##...", "..#####...", "..........", ".........."});
    Traced const traced = Trace(*bitmap);
    ASSERT_EQ(traced.size(), 2u);
    // The outer boundary is met first (row 1), the hole's below the pixel above it (row 2).
    EXPECT_EQ(traced[0].GetColor(GR_StrokeAttributes::FirstSide), nullptr);
    EXPECT_NE(traced[0].GetColor(GR_StrokeAttributes::SecondSide), nullptr);
    EXPECT_NE(traced[1].GetColor(GR_StrokeAttributes::FirstSide), nullptr);
    EXPECT_EQ(traced[1].GetColor(GR_StrokeAttributes::SecondSide), nullptr);
}

TEST(GR_Bitmap2Vector, TheTracedPathsFillExactlyTheSetPixels)
{
    // Random bitmaps of several densities, and with runs of clear bytes that the search skips. The paths
    // pass through edge midpoints, so each pixel's diamond lies on its own side, except where a path cuts
    // the corner at its left-out starting edge, which may take the upper or lower half of the pixel below or
    // above that edge. So: a set pixel has a point just above or just below its centre inside the paths
    // (even-odd), and a clear pixel never has both.
    std::mt19937 random(12345);
    for (double density : {0.1, 0.45, 0.8})
    {
        SCOPED_TRACE(density);
        int const width = 70;
        int const height = 40;
        auto bitmap = Blank(width, height);
        std::bernoulli_distribution set(density);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                // Leave whole clear bytes in some rows.
                if ((y % 7 != 3 || x > 40) && set(random))
                    bitmap->SetPixelAt(unsigned(x), unsigned(y), BM_Pixel1{1});
        Traced const traced = Trace(*bitmap);
        ExpectWellFormed(traced);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The frame was cleared in the source, so the source is the truth.
                bool const value = bitmap->GetPixelAt(unsigned(x), unsigned(y)).value != 0;
                bool const below = Inside(traced, x + 0.1, y + 0.2);
                bool const above = Inside(traced, x + 0.1, y - 0.2);
                if (value ? !(below || above) : (below && above))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // One path per group of set pixels (joined across corners) and one per hole (clear pixels joined
        // by edges only, away from the outside).
        EXPECT_EQ(traced.size(), size_t(CountBoundaries(*bitmap)));
    }
}

TEST(GR_Bitmap2Vector, TheFrameIsClearedInTheSource)
{
    auto bitmap = Blank(10, 10);
    Set(*bitmap, 0, 0, 9, 9);
    Traced const traced = Trace(*bitmap);
    ASSERT_EQ(traced.size(), 1u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            bool const inner = x >= 2 && x <= 7 && y >= 2 && y <= 7;
            EXPECT_EQ(bitmap->GetPixelAt(unsigned(x), unsigned(y)).value, inner ? 1 : 0) << x << "," << y;
        }
}

TEST(GR_Bitmap2Vector, OutlineGivesTheTracedRectangleOnce)
{
    auto bitmap = Blank(30, 20);
    Set(*bitmap, 5, 5, 8, 8);
    Set(*bitmap, 15, 10, 20, 15);
    Traced const traced = Trace(*bitmap, true);
    ASSERT_EQ(traced.size(), 1u);
    std::vector<GR_Point2d> const expected{{0, 19}, {29, 19}, {29, 0}, {0, 0}, {0, 19}};
    EXPECT_EQ(Points(traced[0]), expected);
    // Above the first edge met is clear; diagonally below it to the right is set.
    EXPECT_EQ(traced[0].GetColor(GR_StrokeAttributes::FirstSide), nullptr);
    EXPECT_NE(traced[0].GetColor(GR_StrokeAttributes::SecondSide), nullptr);

    auto empty = Blank(30, 20);
    EXPECT_EQ(Trace(*empty, true).size(), 0u);
}

TEST(GR_Bitmap2Vector, ARegionTracesItsSurroundingsOnlyAndReusesTheCallersMarks)
{
    auto bitmap = Blank(40, 40);
    Set(*bitmap, 12, 12, 15, 15); // inside the region
    Set(*bitmap, 30, 30, 33, 33); // far outside it
    // A mark map of another size is rebuilt at the source's size.
    BM_PixelMap<BM_Pixel2> marks(3, 3);
    Colours colours;
    GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap, marks, UT_Rect(10, 10, 20, 20));
    std::vector<GR_StrokeData*> raw;
    tracer.Vectorize(raw, colours.list, false);
    Traced const first = Collect(raw);
    EXPECT_EQ(marks.GetWidth(), 40u);
    EXPECT_EQ(marks.GetHeight(), 40u);
    ASSERT_EQ(first.size(), 1u);
    for (GR_Point2d const& p : Points(first[0]))
    {
        EXPECT_GE(p.x, 11);
        EXPECT_LE(p.x, 16);
    }
    // The frame is written two pixels outside the region, and nothing beyond it.
    EXPECT_EQ(bitmap->GetPixelAt(30, 30).value, 1);

    // A second run clears its marks and finds the same boundary again.
    raw.clear();
    tracer.Vectorize(raw, colours.list, false);
    Traced const second = Collect(raw);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Points(second[0]), Points(first[0]));

    // With outline, the rectangle is the region grown by two pixels.
    raw.clear();
    tracer.Vectorize(raw, colours.list, true);
    Traced const outline = Collect(raw);
    ASSERT_EQ(outline.size(), 1u);
    std::vector<GR_Point2d> const expected{{8, 22}, {22, 22}, {22, 8}, {8, 8}, {8, 22}};
    EXPECT_EQ(Points(outline[0]), expected);
}

TEST(GR_Bitmap2Vector, RegionsAtAndBeyondTheBitmapsEdges)
{
    Colours colours;
    {
        // Negative coordinates are stored back as 0; the grown rectangle is clamped to the bitmap.
        auto bitmap = Blank(16, 16);
        Set(*bitmap, 3, 3, 5, 5);
        BM_PixelMap<BM_Pixel2> marks(16, 16);
        GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap, marks, UT_Rect(-4, -9, 30, 40));
        std::vector<GR_StrokeData*> raw;
        tracer.Vectorize(raw, colours.list, true);
        Traced const traced = Collect(raw);
        EXPECT_EQ(tracer.GetRegion(), UT_Rect(0, 0, 30, 40));
        ASSERT_EQ(traced.size(), 1u);
        std::vector<GR_Point2d> const expected{{0, 15}, {15, 15}, {15, 0}, {0, 0}, {0, 15}};
        EXPECT_EQ(Points(traced[0]), expected);
    }
    {
        // A region wholly outside the bitmap traces nothing and writes nothing.
        auto bitmap = Blank(16, 16);
        Set(*bitmap, 0, 0, 15, 15);
        BM_PixelMap<BM_Pixel2> marks(16, 16);
        GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap, marks, UT_Rect(100, 100, 120, 120));
        std::vector<GR_StrokeData*> raw;
        tracer.Vectorize(raw, colours.list, false);
        EXPECT_TRUE(raw.empty());
        EXPECT_EQ(bitmap->GetPixelAt(15, 15).value, 1);
    }
    {
        // Bitmaps too small for any boundary inside their frame, and an empty one.
        for (unsigned size : {0u, 1u, 2u, 4u})
        {
            auto bitmap = Blank(size, size);
            if (size > 0)
                Set(*bitmap, 0, 0, int(size) - 1, int(size) - 1);
            EXPECT_EQ(Trace(*bitmap).size(), 0u) << size;
        }
    }
}
