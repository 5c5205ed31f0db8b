// Text drawn by the software renderer keeps the counters of its glyphs open: the picture of a line of text
// is compared with a checked-in reference and with the triangles the OpenGL path draws for the same text
// (the vector renderer's geometry, filled with antialiasing).

#include "SR_BitMapRenderer.h"

#include "FontManager.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "GR_TextLayer.h"
#include "GR_TextLayerDrawer.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorModel.h"
#include "RenderTestSupport.h"
#include "SR_BitMapCanvas.h"
#include "TextTestSupport.h"
#include "TracingCanvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <string>

namespace sr_text_holes_test
{
using namespace render_test;

namespace
{
// A square picture (the test context keeps world units square only on a square canvas), a quarter of a
// world unit a pixel: a line of text at size 60 spans most of its width.
constexpr int kWidth = 1000;
constexpr int kHeight = 1000;
constexpr float kZoom = 0.28f;
constexpr double kLeft = 60.0;
constexpr double kBaseline = 1700.0;

void SetText(GR_TextLayer& layer, unsigned font, std::string const& text)
{
    layer.setFont(font);
    layer.setSize(60);
    layer.setFillColor(CM_ColorId_t(kRedId));
    for (char const c : text)
        layer.insertCharacter(static_cast<unsigned short>(c));
    layer.setTransform(GR_Matrix2x3(1, 0, 0, 1, kLeft, kBaseline));
}

// The software renderer's picture of the text, red on white, one world unit a pixel.
QImage SoftwarePicture(GR_TextLayer& layer)
{
    SR_BitMapCanvasQImage canvas;
    EXPECT_TRUE(canvas.Create(kWidth, kHeight, 32));
    canvas.SetWindowPos(0, 0, kWidth, kHeight);
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    EXPECT_TRUE(canvas.BeginDraw(false, true, false));
    RenderContext soft(&canvas, kWidth, kHeight);
    soft.Zoom(kZoom);
    Palettes palettes;
    palettes.AttachTo(soft.Ops());
    SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
    renderer.Attach(&canvas);
    GR_RendererAdaptor* const previous = soft.Part()->m_renderer;
    soft.Part()->m_renderer = &renderer;
    renderer.StartNewImage();
    renderer.DrawText(soft.Ops(), &layer);
    EXPECT_TRUE(renderer.FinishImage(nullptr));
    soft.Part()->m_renderer = previous;
    return canvas.GetImage()->convertToFormat(QImage::Format_RGB32);
}

// The OpenGL path's triangles of the text, filled in red on white. With antialiasing, as the software picture
// has it; the edges two triangles share stay more than half covered.
QImage VectorPicture(GR_TextLayer& layer)
{
    TracingCanvas tracing(kWidth, kHeight);
    RenderContext vector(&tracing, kWidth, kHeight);
    vector.Zoom(kZoom);
    Palettes palettes;
    palettes.AttachTo(vector.Ops());
    // Drawings are built on the canvas once the queue is processed, and drawn from then on.
    GR_TextLayerDrawer::GetInstance().DrawImage(&layer, vector.Ops());
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    tracing.Clear();
    GR_TextLayerDrawer::GetInstance().DrawImage(&layer, vector.Ops());
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    for (auto const& draw : tracing.m_draws)
        for (std::size_t i = 0; i + 2 < draw.vertices.size(); i += 3)
        {
            // The triangles lie in the glyph drawing's space, which the layer's transform moves; the software
            // canvas samples its rows half a pixel lower than the painter does.
            QPolygonF triangle;
            for (std::size_t k = i; k < i + 3; ++k)
                triangle << QPointF((draw.vertices[k].x + kLeft) * kZoom,
                                    kHeight + 0.5 - (draw.vertices[k].y + kBaseline) * kZoom);
            painter.drawPolygon(triangle);
        }
    return picture;
}

// Pixels whose coverage differs by more than half between the pictures.
int Differing(QImage const& a, QImage const& b)
{
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (std::abs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y))) > 127)
                ++differing;
    return differing;
}

int Ink(QImage const& picture)
{
    int ink = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ink += qGreen(picture.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

class SR_TextHolesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(texttest::Application(), nullptr);
        // The glyph drawings' regions come from the real topology engine.
        GR_TopologyEngine::Install();
        GR_VectorModel::Install();
    }
};
} // namespace

// Every glyph with a counter, in the test font and in the font a new text gets (the first of the list), at
// size 60: the software picture has the vector renderer's ink and holes, give or take edge pixels.
TEST_F(SR_TextHolesTest, TheCountersOfGlyphsStayOpenAsTheOpenGLPathLeavesThem)
{
    int const dejaVu = texttest::TestFontIndex();
    ASSERT_GE(dejaVu, 0) << "DejaVu Sans cannot be loaded from " << texttest::TestFontPath();
    for (unsigned font : {static_cast<unsigned>(dejaVu), 0u})
        for (std::string const text : {"Zorvane 123 gjpqy", "abdegopq ABDOPQR", "04689 @&"})
        {
            SCOPED_TRACE("font " + std::to_string(font) + ": " + text);
            GR_TextLayer layer;
            SetText(layer, font, text);
            QImage const soft = SoftwarePicture(layer);
            QImage const vector = VectorPicture(layer);
            int const ink = Ink(vector);
            ASSERT_GT(ink, 1000);
            int const differing = Differing(soft, vector);
            if (differing > ink / 50)
            {
                soft.save(QDir::current().filePath(QString::fromStdString(
                    "text_holes_" + std::to_string(font) + "_" + std::to_string(text.size()) + ".soft.png")));
                vector.save(QDir::current().filePath(
                    QString::fromStdString("text_holes_" + std::to_string(font) + "_" +
                                           std::to_string(text.size()) + ".vector.png")));
            }
            EXPECT_LE(differing, ink / 50) << ink << " pixels of ink";
        }
}

// The line of text as the software renderer draws it, against its checked-in picture: in the test font, and
// in the font a new text gets (the first of the font list, C059 on the machines the tests are kept for).
TEST_F(SR_TextHolesTest, ALineOfTextMatchesItsReferencePicture)
{
    int const dejaVu = texttest::TestFontIndex();
    ASSERT_GE(dejaVu, 0) << "DejaVu Sans cannot be loaded from " << texttest::TestFontPath();
    UT_String first;
    ASSERT_EQ(FontManager::getFontName(0, first), FontManager::kNoError);
    struct Case
    {
        unsigned font;
        char const* picture;
    };
    for (Case const& c :
         {Case{static_cast<unsigned>(dejaVu), "text_holes.png"}, Case{0u, "text_holes_c059.png"}})
    {
        SCOPED_TRACE(c.picture);
        if (c.font == 0 && !first.ToQString().startsWith(QLatin1String("C059")))
        {
            ADD_FAILURE() << "the first font is " << first.ToQString().toStdString() << ", not C059";
            continue;
        }
        GR_TextLayer layer;
        SetText(layer, c.font, "Zorvane 123 gjpqy");
        QImage const actual = SoftwarePicture(layer);
        QString const reference = QStringLiteral(SR_TEST_DATA "/") + QLatin1String(c.picture);
        if (qEnvironmentVariableIsSet("ZVS_WRITE_REFERENCES"))
            actual.save(reference);
        QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), actual.size()) << "missing reference " << reference.toStdString();
        int const ink = Ink(expected);
        int const differing = Differing(actual, expected);
        if (differing > 0)
            actual.save(QDir::current().filePath(QLatin1String(c.picture) + QStringLiteral(".actual.png")));
        EXPECT_LE(differing, ink / 200);
        // The OpenGL path's picture of the same text is as close to the reference.
        EXPECT_LE(Differing(VectorPicture(layer), expected), ink / 50);
    }
}

} // namespace sr_text_holes_test
