// The dense 1920 x 1080 scene as the software renderer meets it in an export: vector layers of a drawing
// with plain, gradient and texture fills and round lines, drawn through SR_BitMapRenderer and rasterised by
// FinishImage. cairo's image surface and QPainter's raster engine draw the same geometry with the same
// gradients and texture, call by call in the renderer's order: each call's fills, then its lines, one path
// per line colour (so that translucent lines of one colour do not darken each other), the colour with the
// largest key at the back. The pictures are compared premultiplied; the mean difference is reported.

#include "BM_PixelMap.h"
#include "CGraphicOpsRend.h"
#include "CM_Color.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "CM_Texture.h"
#include "GR_Box2d.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "RenderTestSupport.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "SR_TestScene.h"
#include "VS_Matrix.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace render_test;

namespace
{
int const kWidth = 1920;
int const kHeight = 1080;
int const kStrokesPerCall = 20;
int const kPlainColours = 64;
int const kTextureSide = 64;

int const kFirstPlainId = 1000;
int const kLinearId = 2000; // two stops
int const kRadialId = 2001; // three stops, the middle one translucent
int const kTextureId = 2002;

struct Stop
{
    double position;
    CM_Rgba colour;
};
std::vector<Stop> const kLinearStops = {{0.0, CM_Rgba(20, 40, 200, 255)}, {1.0, CM_Rgba(250, 230, 90, 255)}};
std::vector<Stop> const kRadialStops = {
    {0.0, CM_Rgba(255, 255, 255, 255)}, {0.5, CM_Rgba(200, 30, 60, 160)}, {1.0, CM_Rgba(30, 90, 40, 255)}};

enum class Fill
{
    Plain,
    Linear,
    Radial,
    Texture
};

// One shape of the scene with what the palette gives it.
struct Shape
{
    SR_TestShape const* geometry;
    Fill fill = Fill::Plain;
    int plain = 0;            // the palette colour of a plain fill or a line
    GR_Matrix2x3 placement{}; // of a gradient or texture, in drawing space
};

// One drawing call: fills (back to front) or lines.
struct Call
{
    std::vector<Shape> shapes;
};

// The texture: opaque, mirror-symmetric top to bottom so that either row order reads the same.
BM_PixelMap<BM_PixelBgra32>* MakeTextureBitmap()
{
    auto* bitmap = new BM_PixelMap<BM_PixelBgra32>(kTextureSide, kTextureSide);
    for (int y = 0; y < kTextureSide; ++y)
        for (int x = 0; x < kTextureSide; ++x)
        {
            int const band = std::abs(2 * y - (kTextureSide - 1)) / 16;
            bool const dark = ((x / 8) + band) % 2 == 0;
            BM_PixelBgra32 p;
            p.r = static_cast<unsigned char>(dark ? 40 + 3 * x : 230);
            p.g = static_cast<unsigned char>(dark ? 60 : 200 - 2 * x);
            p.b = static_cast<unsigned char>(dark ? 120 : 40 + band * 20);
            p.a = 255;
            bitmap->SetPixelAt(static_cast<unsigned>(x), static_cast<unsigned>(y), p);
        }
    return bitmap;
}

// Drawing space has y up, one unit a pixel: pixel row r is y = H - r.
GR_Point2d ToWorld(SR_Point const& p)
{
    return GR_Point2d(p.x, kHeight - p.y);
}

struct RendererScene
{
    RendererScene() : context(&canvas, kWidth, kHeight)
    {
        // The renderer's pixel map skips the projection and corrects only by one uniform scale (a view's
        // grabber matrix brings the aspect); with no view on a wide canvas, the world-to-NDC map goes in the
        // view matrix so that both maps agree on one unit a pixel.
        VS_Matrix toNdc;
        toNdc.ScaleMatrix(2.0f / kWidth, 2.0f / kHeight, 1.0f);
        toNdc.Translate(-1.0f, -1.0f, 0.0f);
        context.Ops().SetViewMatrix(toNdc);
        context.Ops().SetProjectionMatrix(VS_Matrix::CreateIdentity());
        MakePalette();
        palettes.AttachTo(context.Ops());
        canvas.Create(kWidth, kHeight, 32);
        canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
        renderer.Attach(&canvas);
        MakeCalls();
        MakeLayers();
    }

    void MakePalette()
    {
        CM_Palette* const palette = palettes.list.GetPalette(0);
        CM_StyleId const day = palette->GetStyleFromNdx(0);
        // The plain colours are those the scene generator drew for its first shapes.
        for (int i = 0; i < kPlainColours; ++i)
        {
            VS_RGBA const& c = geometry[static_cast<std::size_t>(i)].colour;
            plain.push_back(c);
            auto* colour =
                new CM_Color(day, UT_String("plain"), CM_Color::eSolidColor, kFirstPlainId + i, true);
            colour->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(c.r, c.g, c.b, c.a)));
            palette->AddColor(colour);
        }
        auto gradient = [&](int id, CM_Color::enColorType type, std::vector<Stop> const& stops)
        {
            auto* colour = new CM_Color(day, UT_String("gradient"), type, id, true);
            for (Stop const& stop : stops)
                colour->AddColorMarker(day, CM_GradientData(stop.position, stop.colour));
            palette->AddColor(colour);
        };
        gradient(kLinearId, CM_Color::eLinearGradient, kLinearStops);
        gradient(kRadialId, CM_Color::eRadialGradient, kRadialStops);
        palette->AddColor(new CM_Texture(day, UT_String("texture"), MakeTextureBitmap(), true, kTextureId));
        std::unique_ptr<BM_PixelMap<BM_PixelBgra32>> const copy(MakeTextureBitmap());
        texture = QImage(kTextureSide, kTextureSide, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < kTextureSide; ++y)
            for (int x = 0; x < kTextureSide; ++x)
            {
                BM_PixelBgra32 const p =
                    *copy->GetPixelAt(static_cast<unsigned>(x), static_cast<unsigned>(y));
                texture.setPixel(x, y, qRgba(p.r, p.g, p.b, p.a));
            }
    }

    // Fills one call each (a layer's regions never overlap); lines kStrokesPerCall to a call. Of the fills
    // one in five is a linear gradient, one in ten radial, one in ten textured.
    void MakeCalls()
    {
        int fills = 0, lines = 0;
        for (std::size_t i = 0; i < geometry.size(); ++i)
        {
            SR_TestShape& g = geometry[i];
            Shape shape;
            shape.geometry = &g;
            shape.plain = static_cast<int>((i * 7919u) % kPlainColours);
            if (g.halfWidth > 0.0f)
            {
                // A line's width goes with its colour, so that a call's lines of one colour make one path.
                g.halfWidth = 0.5f + 0.25f * static_cast<float>(shape.plain % 8);
                if (lines++ % kStrokesPerCall == 0 || calls.empty() ||
                    calls.back().shapes.front().geometry->halfWidth == 0)
                    calls.emplace_back();
                calls.back().shapes.push_back(shape);
                continue;
            }
            GR_Box2d box;
            for (SR_Point const& p : g.points)
                box.AddClosed(ToWorld(p));
            switch (fills++ % 10)
            {
            case 1:
            case 6:
                shape.fill = Fill::Linear;
                shape.placement = GR_Color::GetDefaultMatrix(box, eLinearGradient);
                break;
            case 3:
                shape.fill = Fill::Radial;
                shape.placement = GR_Color::GetDefaultMatrix(box, eRadialGradient);
                break;
            case 8:
                // One texture pixel a drawing unit, from the box's corner.
                shape.fill = Fill::Texture;
                shape.placement =
                    GR_Matrix2x3(kTextureSide, 0, 0, kTextureSide, box.GetMin().x, box.GetMin().y);
                break;
            default:
                break;
            }
            calls.emplace_back();
            calls.back().shapes.push_back(shape);
        }
    }

    void MakeLayers()
    {
        bool first = true;
        for (Call const& call : calls)
        {
            GR_Layer& layer = first ? drawing.Layer() : drawing.AddLayer();
            first = false;
            layers.push_back(&layer);
            for (Shape const& shape : call.shapes)
            {
                std::vector<SR_Point> const& points = shape.geometry->points;
                if (shape.geometry->halfWidth > 0.0f)
                {
                    GR_LineStyle const style(GR_LineStyle::Thick, CM_ColorId_t(kFirstPlainId + shape.plain),
                                             shape.geometry->halfWidth, true);
                    GR_BezierPath2d path;
                    for (SR_Point const& p : points)
                        path.Append(ToWorld(p), true);
                    GR_StrokeData data;
                    data.SetPath(path);
                    data.SetLineStyle(style);
                    layer.InsertStroke(data);
                    continue;
                }
                for (std::size_t k = 0; k < points.size(); ++k)
                    drawing.AddStroke({ToWorld(points[k]), ToWorld(points[(k + 1) % points.size()])},
                                      GR_LineStyle::Default());
                layer.UpdateTopology();
                UT_SharedPtr<GR_Color> colour;
                switch (shape.fill)
                {
                case Fill::Plain:
                    colour = GR_Color::CreateWith(CM_ColorId_t(kFirstPlainId + shape.plain));
                    break;
                case Fill::Linear:
                    colour = GR_Color::CreateWith(CM_ColorId_t(kLinearId), shape.placement);
                    break;
                case Fill::Radial:
                    colour = GR_Color::CreateWith(CM_ColorId_t(kRadialId), shape.placement);
                    break;
                case Fill::Texture:
                    colour = GR_Color::CreateWith(CM_ColorId_t(kTextureId), shape.placement);
                    break;
                }
                for (GR_Contour* contour = layer.GetContourBegin(); contour;
                     contour = layer.GetNextContour(contour, false))
                    if (!contour->IsOutlineContour())
                        contour->SetInsideColor(colour);
            }
        }
    }

    // Each image starts from the background, as an export's frames do.
    void Draw()
    {
        canvas.BeginDraw(false, true, false);
        renderer.StartNewImage();
        for (GR_Layer* layer : layers)
            renderer.DrawVector(context.Ops(), layer);
    }

    bool Finish() { return renderer.FinishImage(nullptr); }

    std::vector<SR_TestShape> geometry = SR_MakeTestScene(kWidth, kHeight, 10000, 20000, 2024);
    std::vector<VS_RGBA> plain;
    QImage texture;
    std::vector<Call> calls;
    SR_BitMapCanvasQImage canvas;
    RenderContext context;
    Palettes palettes;
    TestDrawing drawing;
    std::vector<GR_Layer*> layers;
    // Transparency lists, anti-aliased, edge coverage: as exports draw.
    SR_BitMapRenderer renderer{false, true, false, false, true, true, false};
};

RendererScene& Scene()
{
    // The program's start-up installs: the colours' shaders and the renderer's part of a graphic context.
    CM_InstallColorCanvasObjRegistration();
    GR_InstallGraphicOpsRendFactory();
    static RendererScene scene;
    return scene;
}

std::uint32_t ColourKey(VS_RGBA const& c)
{
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) |
           (std::uint32_t(c.a) << 24);
}

// A placement (unit space to drawing space) as the map from a device pixel's centre to unit space. The
// renderer shades a pixel at its corner, so the reference samples half a pixel up and left of the centre.
void PixelCentreToUnit(GR_Matrix2x3 const& placement, cairo_matrix_t& out)
{
    cairo_matrix_t toWorld;
    cairo_matrix_init(&toWorld, 1, 0, 0, -1, -0.5, kHeight + 0.5);
    cairo_matrix_t unitToWorld;
    cairo_matrix_init(&unitToWorld, placement.m00, placement.m01, placement.m10, placement.m11, placement.tx,
                      placement.ty);
    cairo_matrix_invert(&unitToWorld);
    cairo_matrix_multiply(&out, &toWorld, &unitToWorld);
}

// The renderer's texture: u across, v up from the bottom row.
void UnitToTexel(cairo_matrix_t& m)
{
    cairo_matrix_t texel;
    cairo_matrix_init(&texel, kTextureSide, 0, 0, -kTextureSide, 0, kTextureSide);
    cairo_matrix_multiply(&m, &m, &texel);
}

void CairoPath(cairo_t* cr, SR_TestShape const& shape)
{
    cairo_new_sub_path(cr);
    for (SR_Point const& p : shape.points)
        cairo_line_to(cr, p.x, p.y);
    if (shape.halfWidth == 0.0f)
        cairo_close_path(cr);
}

// Lines of one call by colour key, the largest key first (at the back).
template <typename F> void ForLineColoursBackToFront(RendererScene const& scene, Call const& call, F&& f)
{
    std::map<std::uint32_t, std::vector<Shape const*>, std::greater<>> byKey;
    for (Shape const& shape : call.shapes)
        byKey[ColourKey(scene.plain[static_cast<std::size_t>(shape.plain)])].push_back(&shape);
    for (auto const& entry : byKey)
        f(scene.plain[static_cast<std::size_t>(entry.second.front()->plain)], entry.second);
}

QImage RenderWithCairo(RendererScene const& scene, cairo_surface_t* textureSurface)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* const cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    cairo_pattern_t* const linear = cairo_pattern_create_linear(0, 0, 1, 0);
    for (Stop const& s : kLinearStops)
        cairo_pattern_add_color_stop_rgba(linear, s.position, s.colour.r / 255.0, s.colour.g / 255.0,
                                          s.colour.b / 255.0, s.colour.a / 255.0);
    cairo_pattern_t* const radial = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    for (Stop const& s : kRadialStops)
        cairo_pattern_add_color_stop_rgba(radial, s.position, s.colour.r / 255.0, s.colour.g / 255.0,
                                          s.colour.b / 255.0, s.colour.a / 255.0);
    cairo_pattern_set_extend(linear, CAIRO_EXTEND_PAD);
    cairo_pattern_set_extend(radial, CAIRO_EXTEND_PAD);
    cairo_pattern_t* const texture = cairo_pattern_create_for_surface(textureSurface);
    cairo_pattern_set_extend(texture, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(texture, CAIRO_FILTER_NEAREST);

    for (Call const& call : scene.calls)
    {
        if (call.shapes.front().geometry->halfWidth > 0.0f)
        {
            ForLineColoursBackToFront(scene, call,
                                      [&](VS_RGBA const& c, std::vector<Shape const*> const& shapes)
                                      {
                                          cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                                                c.a / 255.0);
                                          cairo_new_path(cr);
                                          for (Shape const* shape : shapes)
                                              CairoPath(cr, *shape->geometry);
                                          cairo_set_line_width(cr, 2.0 * shapes.front()->geometry->halfWidth);
                                          cairo_stroke(cr);
                                      });
            continue;
        }
        Shape const& shape = call.shapes.front();
        cairo_new_path(cr);
        CairoPath(cr, *shape.geometry);
        cairo_matrix_t m;
        switch (shape.fill)
        {
        case Fill::Plain:
        {
            VS_RGBA const& c = scene.plain[static_cast<std::size_t>(shape.plain)];
            cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
            break;
        }
        case Fill::Linear:
        case Fill::Radial:
            PixelCentreToUnit(shape.placement, m);
            cairo_pattern_set_matrix(shape.fill == Fill::Linear ? linear : radial, &m);
            cairo_set_source(cr, shape.fill == Fill::Linear ? linear : radial);
            break;
        case Fill::Texture:
            PixelCentreToUnit(shape.placement, m);
            UnitToTexel(m);
            cairo_pattern_set_matrix(texture, &m);
            cairo_set_source(cr, texture);
            break;
        }
        cairo_fill(cr);
    }
    cairo_pattern_destroy(linear);
    cairo_pattern_destroy(radial);
    cairo_pattern_destroy(texture);
    cairo_surface_flush(surface);
    QImage const result = QImage(cairo_image_surface_get_data(surface), kWidth, kHeight,
                                 cairo_image_surface_get_stride(surface), QImage::Format_ARGB32_Premultiplied)
                              .copy();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return result;
}

QTransform ToQt(cairo_matrix_t m)
{
    // Qt wants the map from unit (or texel) space to the device.
    cairo_matrix_invert(&m);
    return QTransform(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
}

QImage RenderWithQPainter(RendererScene const& scene)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    auto gradientStops = [](QGradient& g, std::vector<Stop> const& stops)
    {
        for (Stop const& s : stops)
            g.setColorAt(s.position, QColor(s.colour.r, s.colour.g, s.colour.b, s.colour.a));
    };
    QLinearGradient linear(0, 0, 1, 0);
    gradientStops(linear, kLinearStops);
    QRadialGradient radial(0, 0, 1);
    gradientStops(radial, kRadialStops);
    QBrush const linearBrush(linear), radialBrush(radial), textureBrush(scene.texture);

    auto toPath = [](SR_TestShape const& g, QPainterPath& path)
    {
        path.moveTo(g.points[0].x, g.points[0].y);
        for (std::size_t i = 1; i < g.points.size(); ++i)
            path.lineTo(g.points[i].x, g.points[i].y);
    };
    for (Call const& call : scene.calls)
    {
        if (call.shapes.front().geometry->halfWidth > 0.0f)
        {
            ForLineColoursBackToFront(scene, call,
                                      [&](VS_RGBA const& c, std::vector<Shape const*> const& shapes)
                                      {
                                          QPainterPath path;
                                          for (Shape const* shape : shapes)
                                              toPath(*shape->geometry, path);
                                          painter.strokePath(
                                              path, QPen(QColor(c.r, c.g, c.b, c.a),
                                                         2.0 * shapes.front()->geometry->halfWidth,
                                                         Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                                      });
            continue;
        }
        Shape const& shape = call.shapes.front();
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        toPath(*shape.geometry, path);
        path.closeSubpath();
        cairo_matrix_t m;
        switch (shape.fill)
        {
        case Fill::Plain:
        {
            VS_RGBA const& c = scene.plain[static_cast<std::size_t>(shape.plain)];
            painter.fillPath(path, QColor(c.r, c.g, c.b, c.a));
            break;
        }
        case Fill::Linear:
        case Fill::Radial:
        {
            PixelCentreToUnit(shape.placement, m);
            QBrush brush = shape.fill == Fill::Linear ? linearBrush : radialBrush;
            brush.setTransform(ToQt(m));
            painter.fillPath(path, brush);
            break;
        }
        case Fill::Texture:
        {
            PixelCentreToUnit(shape.placement, m);
            UnitToTexel(m);
            QBrush brush = textureBrush;
            brush.setTransform(ToQt(m));
            painter.fillPath(path, brush);
            break;
        }
        }
    }
    return image;
}

cairo_surface_t* TextureSurface(QImage const& texture)
{
    cairo_surface_t* const surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTextureSide, kTextureSide);
    cairo_surface_flush(surface);
    for (int y = 0; y < kTextureSide; ++y)
        std::memcpy(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface),
                    texture.constScanLine(y), 4 * kTextureSide);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Mean absolute difference per premultiplied channel, on 0 to 255.
double MeanDifference(QImage const& a, QImage const& b)
{
    QImage const pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage const pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 4 * kWidth; ++x)
            sum += std::abs(pa.constScanLine(y)[x] - pb.constScanLine(y)[x]);
    return sum / (4.0 * kWidth * kHeight);
}

// Only FinishImage is timed; the drawing calls before it are not.
void BM_RendererFinishImage(benchmark::State& state)
{
    RendererScene& scene = Scene();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Draw();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.Finish());
    }
    cairo_surface_t* const texture = TextureSurface(scene.texture);
    QImage const ours = *scene.canvas.GetImage();
    QImage const cairo = RenderWithCairo(scene, texture);
    QImage const qpainter = RenderWithQPainter(scene);
    cairo_surface_destroy(texture);
    state.counters["diff_cairo"] = MeanDifference(ours, cairo);
    state.counters["diff_qpainter"] = MeanDifference(ours, qpainter);
    // To look at the three pictures: ZVS_BENCH_PICTURES names a folder to write them to.
    if (char const* folder = std::getenv("ZVS_BENCH_PICTURES"))
    {
        QString const base = QString::fromLocal8Bit(folder) + "/renderer-";
        ours.save(base + "ours.png");
        cairo.save(base + "cairo.png");
        qpainter.save(base + "qpainter.png");
    }
}
BENCHMARK(BM_RendererFinishImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drawing calls and FinishImage.
void BM_RendererDrawAndFinish(benchmark::State& state)
{
    RendererScene& scene = Scene();
    for (auto _ : state)
    {
        scene.Draw();
        benchmark::DoNotOptimize(scene.Finish());
    }
}
BENCHMARK(BM_RendererDrawAndFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererCairo(benchmark::State& state)
{
    RendererScene& scene = Scene();
    cairo_surface_t* const texture = TextureSurface(scene.texture);
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderWithCairo(scene, texture));
    cairo_surface_destroy(texture);
}
BENCHMARK(BM_RendererCairo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererQPainter(benchmark::State& state)
{
    RendererScene& scene = Scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderWithQPainter(scene));
}
BENCHMARK(BM_RendererQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
