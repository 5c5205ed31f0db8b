#include "VS_VectorizationCanvas.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace vs_vectorization_canvas_test
{

namespace
{
// The mask's bytes, row after row, each row cut to its pixel bytes.
std::vector<unsigned char> MaskBytes(VS_VectorizationCanvas& canvas)
{
    BM_PixelMap<BM_Pixel1>* const mask = canvas.GetBitmap();
    std::vector<unsigned char> bytes;
    unsigned const rowBytes = (mask->GetWidth() + 7) / 8;
    for (unsigned y = 0; y < mask->GetHeight(); ++y)
    {
        unsigned char const* const row = mask->GetRowAddress(y);
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

int SetBits(VS_VectorizationCanvas& canvas)
{
    int count = 0;
    for (unsigned char byte : MaskBytes(canvas))
    {
        for (; byte; byte &= static_cast<unsigned char>(byte - 1))
            ++count;
    }
    return count;
}

void Draw(VS_VectorizationCanvas& canvas, unsigned kind, std::vector<VS_Vector> vertices)
{
    canvas.SetArrays(vertices.data(), nullptr);
    canvas.RenderVertices(kind, static_cast<unsigned>(vertices.size()), 0, nullptr, nullptr);
}
} // namespace

TEST(VS_VectorizationCanvasTest, SpansSetTheBitsOfTheirPixelsMostSignificantFirst)
{
    struct Case
    {
        int x0;
        int x1;
        std::vector<unsigned char> row;
    };
    Case const cases[] = {
        {3, 3, {0x10, 0, 0, 0}},    {5, 18, {0x07, 0xFF, 0xE0, 0}}, {18, 5, {0x07, 0xFF, 0xE0, 0}},
        {0, 7, {0xFF, 0, 0, 0}},    {-10, 2, {0xE0, 0, 0, 0}},      {8, 23, {0, 0xFF, 0xFF, 0}},
        {29, 400, {0, 0, 0, 0x07}}, {-9, -1, {0, 0, 0, 0}},         {32, 40, {0, 0, 0, 0}}};
    for (Case const& c : cases)
    {
        VS_VectorizationCanvas canvas(32, 2);
        canvas.RenderSpan(c.x0, c.x1, 1);
        canvas.RenderSpan(c.x0, c.x1, 2);
        canvas.RenderSpan(c.x0, c.x1, -1);
        std::vector<unsigned char> expected(4, 0);
        expected.insert(expected.end(), c.row.begin(), c.row.end());
        EXPECT_EQ(expected, MaskBytes(canvas)) << c.x0 << ".." << c.x1;
    }
}

TEST(VS_VectorizationCanvasTest, TheMaskHasTheBitOrderOfABinaryBitmapFile)
{
    // A PBM file (P4) packs its pixels with the same bit order: this one is the span 5...18 of a 24 x 1 mask.
    QFile golden(ZVS_TEST_DATA_DIR "/span-5-18.pbm");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray const bytes = golden.readAll();
    QByteArray const header = "P4\n24 1\n";
    ASSERT_TRUE(bytes.startsWith(header));
    VS_VectorizationCanvas canvas(24, 1);
    canvas.RenderSpan(5, 18, 0);
    std::vector<unsigned char> const expected(bytes.begin() + header.size(), bytes.end());
    EXPECT_EQ(expected, MaskBytes(canvas));
}

TEST(VS_VectorizationCanvasTest, TrianglesFillFromColumnZeroAndOutsideTheMaskNothing)
{
    VS_VectorizationCanvas canvas(16, 16);
    // Partly left of x = 0: its rows fill from column 0 to its right edge.
    Draw(canvas, 28, {VS_Vector(-20, 0, 0), VS_Vector(8, 0, 0), VS_Vector(8, 8, 0)});
    EXPECT_EQ(VS_RGBA(1, 1, 1, 255), canvas.GetPixel(0, 2));
    EXPECT_EQ(VS_RGBA(1, 1, 1, 255), canvas.GetPixel(7, 2));
    EXPECT_EQ(VS_RGBA(0, 0, 0, 255), canvas.GetPixel(9, 2));
    EXPECT_EQ(VS_RGBA(0, 0, 0, 255), canvas.GetPixel(3, 12));
    EXPECT_EQ(VS_RGBA(0, 0, 0, 255), canvas.GetPixel(100, 2));

    // Wholly outside, a strip and a line list: nothing.
    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    EXPECT_EQ(0, SetBits(canvas));
    Draw(canvas, 28, {VS_Vector(20, 20, 0), VS_Vector(30, 20, 0), VS_Vector(30, 30, 0)});
    Draw(canvas, 28, {VS_Vector(-20, -20, 0), VS_Vector(-2, -20, 0), VS_Vector(-2, -2, 0)});
    Draw(canvas, 30, {VS_Vector(0, 0, 0), VS_Vector(8, 0, 0), VS_Vector(0, 8, 0), VS_Vector(8, 8, 0)});
    Draw(canvas, 31, {VS_Vector(0, 0, 0), VS_Vector(15, 15, 0)});
    EXPECT_EQ(0, SetBits(canvas));
}

TEST(VS_VectorizationCanvasTest, FansPolylinesAndTheProjectionReachTheMask)
{
    VS_VectorizationCanvas canvas(32, 32);
    // The projection maps the strokes' units onto pixels: here two pixels a unit.
    VS_Matrix scale;
    scale.IdentityMatrix();
    scale.m[0] = 2.0f;
    scale.m[5] = 2.0f;
    canvas.SetProjectionMatrix(scale);
    Draw(canvas, 29, {VS_Vector(1, 1, 0), VS_Vector(5, 1, 0), VS_Vector(5, 5, 0), VS_Vector(1, 5, 0)});
    EXPECT_EQ(VS_RGBA(1, 1, 1, 255), canvas.GetPixel(2, 2));
    EXPECT_EQ(VS_RGBA(1, 1, 1, 255), canvas.GetPixel(9, 9));
    EXPECT_EQ(VS_RGBA(0, 0, 0, 255), canvas.GetPixel(11, 11));
    int const filled = SetBits(canvas);

    // A polyline is one pixel wide and includes both of its ends.
    Draw(canvas, 32, {VS_Vector(0, 14, 0), VS_Vector(15, 14, 0)});
    EXPECT_EQ(filled + 31, SetBits(canvas));
    EXPECT_EQ(VS_RGBA(1, 1, 1, 255), canvas.GetPixel(30, 28));
    EXPECT_EQ(VS_RGBA(0, 0, 0, 255), canvas.GetPixel(31, 28));

    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    EXPECT_EQ(0, SetBits(canvas));
    EXPECT_FALSE(canvas.RestoreOverlay());
    EXPECT_EQ(VS_RGBA(0, 0, 0, 255), canvas.GetBackground());
}

TEST(VS_VectorizationCanvasTest, CreateReplacesTheMask)
{
    VS_VectorizationCanvas canvas(8, 8);
    canvas.RenderSpan(0, 7, 0);
    ASSERT_TRUE(canvas.Create(2048, 4, 1));
    EXPECT_EQ(2048u, canvas.GetBitmap()->GetWidth());
    EXPECT_EQ(0, SetBits(canvas));
    canvas.RenderSpan(2040, 5000, 3);
    EXPECT_EQ(8, SetBits(canvas));
}

namespace
{
// The triangle scan as first written, dividing on every row: the mask the canvas must keep setting bit for
// bit, however it steps its edges.
struct ReferenceEdge
{
    int endRow = 0;
    int x = 0;
    int error = 0;
    int dx = 0;
    int dy = -1;
    int startRow = 0;
};

void ReferenceSpan(std::vector<unsigned char>& mask, int width, int height, int x0, int x1, int y)
{
    if (x1 < x0)
        std::swap(x0, x1);
    if (y < 0 || y >= height || x1 < 0 || x0 >= width)
        return;
    int const rowBytes = (width + 7) / 8;
    for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x)
        mask[std::size_t(y) * std::size_t(rowBytes) + std::size_t(x / 8)] |=
            static_cast<unsigned char>(0x80u >> (x % 8));
}

void ReferenceTriangle(std::vector<unsigned char>& mask, int width, int height, int const (&xs)[3],
                       int const (&ys)[3])
{
    ReferenceEdge edges[3];
    int minRow = INT_MAX;
    int maxRow = INT_MIN;
    int used = 0;
    for (int i = 0; i < 3; ++i)
    {
        int const j = (i + 1) % 3;
        if (ys[i] == ys[j])
            continue;
        int const t = ys[i] < ys[j] ? i : j;
        int const b = ys[i] < ys[j] ? j : i;
        minRow = std::min(minRow, ys[t]);
        maxRow = std::max(maxRow, ys[b]);
        edges[used++] = ReferenceEdge{ys[b], xs[t], 0, xs[b] - xs[t], ys[b] - ys[t], ys[t]};
    }
    if (maxRow <= 0 || minRow >= height)
        return;
    ReferenceEdge active[2];
    for (int y = minRow; y < maxRow;)
    {
        for (ReferenceEdge const& e : edges)
        {
            if (e.dy == -1 || e.startRow != y)
                continue;
            ReferenceEdge& slot = active[0].dy == -1 ? active[0] : active[1];
            slot = e;
            slot.error = e.dy;
        }
        if (active[0].dy != -1)
            ReferenceSpan(mask, width, height, active[0].x, active[1].dy != -1 ? active[1].x : active[0].x,
                          y);
        ++y;
        if (active[0].dy != -1 && y == active[0].endRow)
        {
            if (active[1].dy != -1 && y == active[1].endRow)
                active[1] = ReferenceEdge();
            active[0] = active[1];
            active[1] = ReferenceEdge();
        }
        else if (active[1].dy != -1 && y == active[1].endRow)
        {
            active[1] = ReferenceEdge();
        }
        for (ReferenceEdge& e : active)
        {
            if (e.dy <= 0)
                continue;
            e.error += e.dx > 0 ? e.dx : -e.dx;
            if (e.error > e.dy)
            {
                int const step = e.error / e.dy;
                e.x += e.dx > 0 ? step : -step;
                e.error %= e.dy;
            }
        }
    }
}
} // namespace

TEST(VS_VectorizationCanvasTest, TrianglesAndFansSetTheBitsOfTheDividingScan)
{
    // Slivers, steep and shallow edges, edges of exactly one or two pixels a row, shared vertices and
    // triangles reaching past the mask: the same bits as the scan that divides on every row.
    int const width = 61;
    int const height = 47;
    std::mt19937 random(11);
    struct Spread
    {
        int low;
        int high;
    };
    Spread const spreads[] = {{-20, 80}, {0, 8}, {-3000, 3000}, {10, 14}};
    for (Spread const spread : spreads)
    {
        std::uniform_int_distribution<int> coordinate(spread.low, spread.high);
        for (int round = 0; round < 400; ++round)
        {
            VS_VectorizationCanvas canvas(width, height);
            std::vector<unsigned char> expected(std::size_t((width + 7) / 8) * height, 0);
            std::vector<VS_Vector> fan;
            int const corners = 3 + round % 6;
            for (int i = 0; i < corners; ++i)
            {
                // Some vertices step by exactly their row count, so that x moves a whole number a row.
                int const y = coordinate(random);
                int const x =
                    round % 5 == 0 && i > 0 ? int(fan[0].x) + 2 * (y - int(fan[0].y)) : coordinate(random);
                fan.emplace_back(float(x), float(y), 0.0f);
            }
            for (std::size_t i = 2; i < fan.size(); ++i)
            {
                int const xs[3] = {int(fan[0].x), int(fan[i - 1].x), int(fan[i].x)};
                int const ys[3] = {int(fan[0].y), int(fan[i - 1].y), int(fan[i].y)};
                ReferenceTriangle(expected, width, height, xs, ys);
            }
            Draw(canvas, 29, fan);
            ASSERT_EQ(expected, MaskBytes(canvas)) << "spread " << spread.low << " round " << round;

            // The same triangles as a list.
            std::vector<VS_Vector> list;
            for (std::size_t i = 2; i < fan.size(); ++i)
                list.insert(list.end(), {fan[0], fan[i - 1], fan[i]});
            ASSERT_TRUE(canvas.BeginDraw(false, true, false));
            Draw(canvas, 28, list);
            ASSERT_EQ(expected, MaskBytes(canvas)) << "spread " << spread.low << " round " << round;
        }
    }
}

TEST(VS_VectorizationCanvasTest, MasksFilledApartAndMergedHoldTheBitsOfOneFilledWithAll)
{
    int const width = 75;
    int const height = 40;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(-10, 85);
    for (int round = 0; round < 50; ++round)
    {
        std::vector<std::vector<VS_Vector>> fans(6);
        for (std::vector<VS_Vector>& fan : fans)
            for (int i = 0; i < 5; ++i)
                fan.emplace_back(float(coordinate(random)), float(coordinate(random) / 2), 0.0f);
        VS_VectorizationCanvas whole(width, height);
        VS_VectorizationCanvas first(width, height);
        VS_VectorizationCanvas second(width, height);
        for (std::size_t i = 0; i < fans.size(); ++i)
        {
            Draw(whole, 29, fans[i]);
            Draw(i % 2 ? second : first, 29, fans[i]);
        }
        // A cleared mask merged in changes nothing; nor does one drawn on and cleared again.
        VS_VectorizationCanvas cleared(width, height);
        Draw(cleared, 29, fans[0]);
        ASSERT_TRUE(cleared.BeginDraw(false, true, false));
        ASSERT_TRUE(first.MergeFrom(cleared));
        ASSERT_TRUE(first.MergeFrom(second));
        ASSERT_EQ(MaskBytes(whole), MaskBytes(first)) << round;
    }
    // Masks of another size are refused and leave the mask as it was.
    VS_VectorizationCanvas mask(width, height);
    VS_VectorizationCanvas other(width + 1, height);
    Draw(other, 29, {VS_Vector(0, 0, 0), VS_Vector(50, 0, 0), VS_Vector(50, 30, 0)});
    EXPECT_FALSE(mask.MergeFrom(other));
    EXPECT_EQ(0, SetBits(mask));
}

} // namespace vs_vectorization_canvas_test
