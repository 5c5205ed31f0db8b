#include "BM_PixelMap.h"
#include "SR_BitMapCanvas.h"
#include "SR_Layer.h"
#include "SR_PolyLine.h"
#include "SR_Polygon.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"
#include "SR_Texture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace sr_picture_test
{

namespace
{
class PolygonLayer : public SR_Layer
{
public:
    PolygonLayer(SR_Polygon* polygon, int width, int height)
        : m_polygon(polygon), m_width(width), m_height(height)
    {
    }
    void Shade(SR_Sampling& sampling) override { m_polygon->Shade(sampling); }
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const override { m_polygon->Shade(line, sampling); }
    void Prepare(SR_BitMapCanvas*, SR_Options const& options) override
    {
        m_polygon->Prepare(m_height, m_width, options);
    }

private:
    std::unique_ptr<SR_Polygon> m_polygon;
    int m_width;
    int m_height;
};

SR_Polygon* Shape(SR_Shader* shader, std::vector<SR_Point> const& points)
{
    auto* const polygon = new SR_Polygon(false, shader, nullptr);
    for (SR_Point const& p : points)
        polygon->Add(p.x, p.y);
    polygon->CloseOutline();
    return polygon;
}

// A disc as a clockwise polygon.
std::vector<SR_Point> Disc(float cx, float cy, float r)
{
    std::vector<SR_Point> points;
    for (int i = 0; i < 48; ++i)
        points.emplace_back(cx + r * std::cos(i * 6.2831853f / 48), cy + r * std::sin(i * 6.2831853f / 48));
    return points;
}
} // namespace

TEST(SR_PictureTest, GradientTextureStencilAndTranslucency)
{
    int const w = 64, h = 48;
    // A 4 x 4 checker of red and yellow, tiled over the square at 8 pixels per texel.
    BM_PixelMap<BM_PixelRgba32> checker(4, 4);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            checker.SetPixelAt(
                x, y, (x + y) % 2 ? BM_PixelRgba32{255, 0, 0, 255} : BM_PixelRgba32{255, 220, 0, 255});
    SR_TextureManager textures;

    SR_LayerStack stack;
    // Back to front: a horizontal three-stop gradient over the whole picture (t = x / 64).
    std::vector<SR_GradientShader::ColourPos> const stops = {{SR_ColourNonPreMul(255, 80, 0, 1), 0.0f},
                                                             {SR_ColourNonPreMul(255, 255, 255, 1), 0.5f},
                                                             {SR_ColourNonPreMul(0, 160, 0, 1), 1.0f}};
    stack.Add(
        new PolygonLayer(Shape(new SR_GradientShaderMultiple(GR_Matrix2x3(1.0 / 64, 0, 0, 1.0 / 64, 0, 0),
                                                             SR_Matrix(), stops, false, false),
                               {{0, 0}, {64, 0}, {64, 48}, {0, 48}}),
                         w, h));
    stack.Add(new PolygonLayer(Shape(new SR_BitMapShader(GR_Matrix2x3(1.0 / 32, 0, 0, -1.0 / 32, 0, 0),
                                                         SR_Matrix(), SR_TextureKey::ForImage(checker),
                                                         &checker, true, false, &textures, false, false),
                                     {{4, 4}, {28, 4}, {28, 28}, {4, 28}}),
                               w, h));
    // A disc seen only through a triangular stencil.
    stack.BeginStencil();
    stack.Add(new PolygonLayer(
        Shape(new SR_ConstantShader(SR_Colour(0, 0, 0, 1)), {{36, 6}, {60, 40}, {36, 40}}), w, h));
    stack.EndStencil();
    stack.Add(
        new PolygonLayer(Shape(new SR_ConstantShader(SR_Colour(200, 0, 0, 1)), Disc(44, 26, 14)), w, h));
    stack.ClearStencil();
    // In front: a translucent bar across everything.
    stack.Add(new PolygonLayer(
        Shape(new SR_ConstantShader(SR_Colour(0, 0, 60, 0.4f)), {{0, 34.5f}, {64, 30}, {64, 36}, {0, 40.5f}}),
        w, h));

    SR_BitMapCanvasQImage canvas;
    canvas.Create(w, h, 32);
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    ASSERT_TRUE(canvas.BeginDraw(false, true, false));
    auto root = stack.TakeRoot();
    SR_Options const options;
    root->Prepare(&canvas, options);
    SR_TSP_MemoryPool* const pool = SR_Sampling::CreatePool(w);
    {
        SR_Sampling sampling(w, 0, true, true, pool);
        for (int row = 0; row < h; ++row)
        {
            sampling.Reset(row);
            root->Shade(sampling);
            canvas.Compose(options, row, sampling);
        }
    }
    SR_Sampling::DeletePool(pool);
    QImage const actual = canvas.GetImage()->convertToFormat(QImage::Format_RGB32);

    QString const reference = QStringLiteral(SR_TEST_DATA "/gradient_texture_stencil.png");
    if (qEnvironmentVariableIsSet("ZVS_WRITE_REFERENCES"))
        actual.save(reference);
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), actual.size()) << "missing reference " << reference.toStdString();
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            QRgb const a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > 2 || std::abs(qGreen(a) - qGreen(e)) > 2 ||
                std::abs(qBlue(a) - qBlue(e)) > 2)
                ++differing;
        }
    if (differing > 0)
        actual.save(QDir::current().filePath("gradient_texture_stencil.actual.png"));
    EXPECT_EQ(differing, 0);
}

} // namespace sr_picture_test
