#include "VS_VectorizationCanvas.h"

#include <QFile>

#include <gtest/gtest.h>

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

} // namespace vs_vectorization_canvas_test
