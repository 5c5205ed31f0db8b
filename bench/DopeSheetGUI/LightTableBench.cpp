// The static light table under a 1440 x 900 drawing view: eight vector drawings of 200 strokes each (32
// painted squares of four strokes in one layer, 72 thick three-point lines in another), washed by the shade
// preference and shown per frame in the views' OpenGL widget (the kept picture, or the view it made copied
// back when the pixels under it are those it was composed over), beside QPainter drawing the same flattened
// strokes and fills, in the same washed colours, into an equal QImage. The goal is at most twice the
// reference's time. Both pictures are compared once before timing ("differing" is the share of pixels that
// differ by more than a small tolerance). It needs a display; the widget draws into its framebuffer object,
// so a screen smaller than the view will do:
//   xvfb-run build/bench/DopeSheetGUI/DopeSheetGUIBench --benchmark_filter='LightTable|QPainter'
// The still frame and the frame after an edit each have a reference of their own kind besides the one that
// paints everything: the kept picture copied back (BM_QPainterKeptPictureCopiedBack), and the edited drawing
// painted again alone in the edit's box between kept pictures of those under and over it
// (BM_QPainterOneDrawingInItsBox).
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BenchApplication.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CM_Rgba.h"
#include "DS_StaticLightTableControl.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "PR_Preferences.h"
#include "UT_Rect.h"
#include "VS_CanvasGLQt.h"
#include "VS_CanvasObjManager.h"
#include "VS_Matrix.h"
#include "ZVSCanvasGL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>
#include <QPolygonF>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace light_table_bench
{
namespace
{

constexpr int kWidth = 1440;
constexpr int kHeight = 900;
constexpr int kDrawings = 8;
// The world shown by the view: 2.5 units a pixel, the origin in the middle.
constexpr double kUnitsPerPixel = 2.5;
constexpr double kHalfWidth = kWidth * kUnitsPerPixel / 2;
constexpr double kHalfHeight = kHeight * kUnitsPerPixel / 2;
constexpr float kWash = 0.7f;

struct Square
{
    double x, y, side;
    CM_Rgba colour;
};

struct Line
{
    std::vector<GR_Point2d> points;
    double thickness;
    CM_Rgba colour;
};

// What one drawing holds, as plain geometry: both sides draw from it.
struct DrawingShapes
{
    std::vector<Square> squares;
    std::vector<Line> lines;
};

DrawingShapes ShapesOf(int drawing)
{
    DrawingShapes shapes;
    double const dx = drawing * 37.0 - 130.0;
    double const dy = drawing * 23.0 - 80.0;
    CM_Rgba const fill(static_cast<unsigned char>(40 + drawing * 25),
                       static_cast<unsigned char>(200 - drawing * 20),
                       static_cast<unsigned char>(60 + drawing * 15), 255);
    CM_Rgba const ink(static_cast<unsigned char>(20 + drawing * 10), 20,
                      static_cast<unsigned char>(120 - drawing * 10), 255);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            shapes.squares.push_back(
                Square{-1575.0 + column * 450.0 + dx, -900.0 + row * 600.0 + dy, 240.0, fill});
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < 24; ++i)
        {
            double const x0 = -1750.0 + i * 145.0 + dx;
            double const y = -600.0 + band * 600.0 + dy;
            shapes.lines.push_back(Line{
                {GR_Point2d(x0, y - 40.0), GR_Point2d(x0 + 60.0, y + 40.0), GR_Point2d(x0 + 120.0, y - 40.0)},
                6.0,
                ink});
        }
    return shapes;
}

GR_VectorStroke* AddStroke(GR_Layer& layer, std::vector<GR_Point2d> const& points, bool closed,
                           GR_LineStyle const& style)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& point : points)
        path.Append(point, true);
    if (closed)
        path.Append(points.front(), true);
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(style);
    return layer.InsertStroke(data);
}

// The shapes as strokes of a vector drawing: the squares' sides unlined and their insides painted in one
// layer, the lines in a layer of their own.
void Paint(GR_VectorDrawingObj& drawing, DrawingShapes const& shapes, CM_PaletteList& palettes,
           AS_DopeSheetId const& scene)
{
    auto* const fills = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
    drawing.AppendLayer(fills);
    for (Square const& square : shapes.squares)
    {
        double const h = square.side / 2;
        GR_Point2d const corners[] = {
            GR_Point2d(square.x - h, square.y - h), GR_Point2d(square.x + h, square.y - h),
            GR_Point2d(square.x + h, square.y + h), GR_Point2d(square.x - h, square.y + h)};
        for (int i = 0; i < 4; ++i)
            AddStroke(*fills, {corners[i], corners[(i + 1) % 4]}, false,
                      GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
    }
    fills->UpdateTopology();
    CM_ColorId_t const fill = palettes.GetOrAddColor(scene, shapes.squares.front().colour).front();
    for (GR_Contour* contour = fills->GetContourBegin(); contour;
         contour = fills->GetNextContour(contour, false))
        if (!contour->IsOutlineContour())
            contour->SetInsideColor(GR_Color::CreateWith(fill));

    auto* const lines = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
    drawing.AppendLayer(lines);
    CM_ColorId_t const ink = palettes.GetOrAddColor(scene, shapes.lines.front().colour).front();
    for (Line const& line : shapes.lines)
        AddStroke(*lines, line.points, false,
                  GR_LineStyle(GR_LineStyle::Thick, ink, static_cast<float>(line.thickness), true));
    lines->UpdateTopology();
}

QPointF Pixel(GR_Point2d const& point)
{
    return QPointF((point.x + kHalfWidth) / kUnitsPerPixel, (kHalfHeight - point.y) / kUnitsPerPixel);
}

QColor Washed(CM_Rgba const& colour)
{
    GR_GraphicOpsWashColorTransform const wash(kWash);
    VS_RGBA const out = wash.ApplyColorTransform(VS_RGBA(colour.r, colour.g, colour.b, colour.a));
    return QColor(out.r, out.g, out.b, out.a);
}

// The reference's geometry: every square as a polygon and every line as a polyline, in pixels, with their
// washed colours.
struct FlatDrawing
{
    std::vector<QPolygonF> fills;
    std::vector<QPolygonF> lines;
    QColor fill;
    QColor ink;
    double lineWidth = 1.0;
};

FlatDrawing Flatten(DrawingShapes const& shapes)
{
    FlatDrawing flat;
    for (Square const& square : shapes.squares)
    {
        double const h = square.side / 2;
        flat.fills.push_back(QPolygonF(
            {Pixel(GR_Point2d(square.x - h, square.y - h)), Pixel(GR_Point2d(square.x + h, square.y - h)),
             Pixel(GR_Point2d(square.x + h, square.y + h)), Pixel(GR_Point2d(square.x - h, square.y + h))}));
    }
    for (Line const& line : shapes.lines)
    {
        QPolygonF polyline;
        for (GR_Point2d const& point : line.points)
            polyline << Pixel(point);
        flat.lines.push_back(polyline);
    }
    flat.fill = Washed(shapes.squares.front().colour);
    flat.ink = Washed(shapes.lines.front().colour);
    // A stroke's thickness is its width on either side of its centre line.
    flat.lineWidth = 2 * shapes.lines.front().thickness / kUnitsPerPixel;
    return flat;
}

// One scene with one vector element of eight drawings, all on the light table.
struct Table
{
    Table()
    {
        project = std::make_unique<CAnimationSetObj>();
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Bench"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        CAnimationSetObj::s_pAS = project.get();
        auto* const level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        for (int d = 0; d < kDrawings; ++d)
        {
            DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String(std::to_string(d + 1).c_str()));
            level->SetCellDrawingId(drawing, d);
            AS_DopeSheetDrawingObj* const record = level->GetDrawing(drawing);
            record->CreateDrawing();
            DrawingShapes const shapes = ShapesOf(d);
            auto* const vector = dynamic_cast<GR_VectorDrawingObj*>(record->GetDrawingObj());
            Paint(*vector, shapes, *project->GetMainPaletteList(), id);
            drawings.push_back(vector);
            flat.push_back(Flatten(shapes));
            control.Add_Element(AS_DrawingKey(id, level->GetLevelId(), drawing), 0xffffff);
        }
        PR_Preferences::GetInstance()->m_enableSLTShade = true;
    }
    ~Table() { CAnimationSetObj::s_pAS = nullptr; }
    Table(Table const&) = delete;
    Table& operator=(Table const&) = delete;

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    DS_StaticLightTableControl control;
    std::vector<FlatDrawing> flat;
    std::vector<GR_VectorDrawingObj*> drawings;
};

// The table, made the current project again each time it is asked for: another bench of this binary (the
// sheet's scroll) makes its own scene the current project and leaves none when it ends, and the light table
// looks its drawings up in the current project, dropping those it no longer finds.
Table& TheTable()
{
    static Table* const table = new Table;
    CAnimationSetObj::s_pAS = table->project.get();
    PR_Preferences::GetInstance()->m_enableSLTShade = true;
    return *table;
}

// False, the bench failed with a message, when the table does not hold the eight drawings the benches name.
bool HoldsItsDrawings(benchmark::State& state, Table& table)
{
    if (table.control.GetElements().size() == std::size_t(kDrawings))
        return true;
    dopesheet_bench::Fail(state, "the light table holds " +
                                     std::to_string(table.control.GetElements().size()) + " drawings, not " +
                                     std::to_string(kDrawings));
    return false;
}

void PaintDrawing(QPainter& painter, FlatDrawing const& drawing)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(drawing.fill);
    for (QPolygonF const& fill : drawing.fills)
        painter.drawPolygon(fill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(drawing.ink, drawing.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (QPolygonF const& line : drawing.lines)
        painter.drawPolyline(line);
}

void PaintReference(QImage& image, std::vector<FlatDrawing> const& drawings)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    for (FlatDrawing const& drawing : drawings)
        PaintDrawing(painter, drawing);
}

// The views' OpenGL widget at the view's size, shown, with a canvas bound to it and the drawing view's
// context on that canvas; null without a display.
struct View
{
    ZVSCanvasGL* widget = nullptr;
    std::unique_ptr<VS_CanvasGLQt> canvas;
    std::unique_ptr<CGraphicOps> ops;
    std::unique_ptr<GR_GraphicOpsCanvas> binding;
};

View* TheView()
{
    static View view;
    static bool started = false;
    if (started)
        return view.widget ? &view : nullptr;
    started = true;
    dopesheet_bench::Application();
    if (!dopesheet_bench::OnDisplay())
        return nullptr;
    view.widget = new ZVSCanvasGL();
    view.widget->resize(kWidth, kHeight);
    view.widget->show();
    QElapsedTimer timer;
    timer.start();
    while (!view.widget->isValid() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!view.widget->isValid())
    {
        view.widget = nullptr;
        return nullptr;
    }
    view.canvas = std::make_unique<VS_CanvasGLQt>();
    view.canvas->Create(view.widget);
    view.canvas->SetWindowPos(0, 0, kWidth, kHeight);
    view.canvas->SetBackground(VS_RGBA(255, 255, 255, 255));
    view.ops = std::make_unique<CGraphicOps>();
    view.ops->SetWindowCoord(UT_Rect(0, 0, kWidth, kHeight));
    VS_Matrix projection;
    projection.ScaleMatrix(static_cast<float>(1.0 / kHalfWidth), static_cast<float>(1.0 / kHalfHeight), 1.0f);
    view.ops->SetProjectionMatrix(projection);
    view.ops->SetRenderMode(false);
    Table& table = TheTable();
    view.ops->AttachPalettes(table.scene->GetPalList(), table.scene->GetDopeSheetId());
    view.binding = std::make_unique<GR_GraphicOpsCanvas>(*view.ops, view.canvas.get());
    dopesheet_bench::AtEnd(
        []
        {
            // The canvas's objects go with their context current, then the widget and its context.
            view.widget->makeCurrent();
            view.binding.reset();
            view.ops.reset();
            view.canvas.reset();
            view.widget->doneCurrent();
            delete view.widget;
            view.widget = nullptr;
        });
    return &view;
}

bool DrawFrame(View& view, DS_StaticLightTableControl& control)
{
    view.widget->makeCurrent();
    if (!view.canvas->BeginDraw(true, true, false))
        return false;
    control.DrawUnderlay(*view.ops);
    view.widget->context()->functions()->glFinish();
    view.canvas->EndDraw(false);
    return true;
}

// Draws one frame with the kept pictures thrown away and tells how many drawings it drew: all of them, or
// the bench failed.
bool DrawsEveryDrawing(benchmark::State& state, View& view, Table& table)
{
    unsigned const before = table.control.GetUnderlayDrawingDraws();
    table.control.InvalidateUnderlayPicture();
    if (!DrawFrame(view, table.control))
    {
        dopesheet_bench::Fail(state, "the canvas cannot draw");
        return false;
    }
    unsigned const drawn = table.control.GetUnderlayDrawingDraws() - before;
    if (drawn < unsigned(kDrawings))
    {
        dopesheet_bench::Fail(state, "a frame drew " + std::to_string(drawn) +
                                         " drawings of the light table's " + std::to_string(kDrawings));
        return false;
    }
    return true;
}

// How many fragments one picture of the light table writes: a measure of the work beside the time.
// direct: drawn under a scissor box of the whole view, which keeps the drawings from the kept picture.
double FragmentsDrawn(View& view, DS_StaticLightTableControl& control, bool direct = false)
{
    view.widget->makeCurrent();
    auto* const gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(view.widget->context());
    if (!gl || !view.canvas->BeginDraw(true, true, false))
        return 0;
    GLuint query = 0;
    gl->glGenQueries(1, &query);
    gl->glBeginQuery(GL_SAMPLES_PASSED, query);
    if (direct)
    {
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(0, 0, kWidth, kHeight);
    }
    control.DrawUnderlay(*view.ops);
    if (direct)
        gl->glDisable(GL_SCISSOR_TEST);
    gl->glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    gl->glDeleteQueries(1, &query);
    view.canvas->EndDraw(false);
    return samples;
}

// The share of pixels of the view's picture that differ from the reference's by more than `fuzz` in a
// channel.
double DifferingShare(View& view, QImage const& reference, int fuzz)
{
    std::vector<unsigned char> pixels(4u * kWidth * kHeight);
    view.widget->makeCurrent();
    view.canvas->GetBuffer(0, 0, kWidth, kHeight, true, pixels.data());
    long differing = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        // The canvas's rows run from the bottom.
        unsigned char const* row = pixels.data() + 4u * static_cast<std::size_t>(kWidth) * (kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x)
        {
            QRgb const expected = reference.pixel(x, y);
            unsigned char const* actual = row + 4 * x;
            if (std::abs(actual[0] - qRed(expected)) > fuzz ||
                std::abs(actual[1] - qGreen(expected)) > fuzz || std::abs(actual[2] - qBlue(expected)) > fuzz)
                ++differing;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(kWidth) * kHeight);
}

void BM_LightTableUnderTheDrawingView(benchmark::State& state)
{
    View* const view = TheView();
    if (!view)
    {
        state.SkipWithError("no display for OpenGL");
        return;
    }
    Table& table = TheTable();
    if (!HoldsItsDrawings(state, table) || !DrawsEveryDrawing(state, *view, table))
        return;
    QImage reference(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    PaintReference(reference, table.flat);
    state.counters["differing"] = DifferingShare(*view, reference, 24);
    // ZVS_BENCH_PICTURES=folder keeps both pictures there, to look at.
    if (QString const folder = qEnvironmentVariable("ZVS_BENCH_PICTURES"); !folder.isEmpty())
    {
        reference.save(folder + QStringLiteral("/light_table_reference.png"));
        std::vector<unsigned char> pixels(4u * kWidth * kHeight);
        view->widget->makeCurrent();
        view->canvas->GetBuffer(0, 0, kWidth, kHeight, true, pixels.data());
        QImage(pixels.data(), kWidth, kHeight, QImage::Format_RGBA8888)
            .mirrored()
            .save(folder + QStringLiteral("/light_table_view.png"));
    }
    // A frame that copies back the view the kept picture made writes no fragments.
    state.counters["screensOfFragments"] = FragmentsDrawn(*view, table.control) / (double(kWidth) * kHeight);
    unsigned const copies = table.control.GetUnderlayPictureCopies();
    long frames = 0;
    for (auto _ : state)
    {
        DrawFrame(*view, table.control);
        ++frames;
    }
    state.counters["drawings"] = static_cast<double>(table.control.GetElements().size());
    // The share of frames that copied the kept view back instead of blending the picture.
    state.counters["copiedBack"] =
        frames > 0 ? static_cast<double>(table.control.GetUnderlayPictureCopies() - copies) / double(frames)
                   : 0.0;
    HoldsItsDrawings(state, table);
}
BENCHMARK(BM_LightTableUnderTheDrawingView)->Unit(benchmark::kMillisecond);

void BM_QPainterSameStrokesAndFills(benchmark::State& state)
{
    dopesheet_bench::Application();
    Table& table = TheTable();
    if (table.flat.size() != std::size_t(kDrawings))
    {
        dopesheet_bench::Fail(state, "the reference has " + std::to_string(table.flat.size()) + " drawings");
        return;
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        PaintReference(image, table.flat);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterSameStrokesAndFills)->Unit(benchmark::kMillisecond);

// The reference of the still frame's kind: the same picture painted once and kept, copied back whole into
// the frame's image each frame, as the view copies back what its kept picture made.
void BM_QPainterKeptPictureCopiedBack(benchmark::State& state)
{
    dopesheet_bench::Application();
    Table& table = TheTable();
    if (table.flat.size() != std::size_t(kDrawings))
    {
        dopesheet_bench::Fail(state, "the reference has " + std::to_string(table.flat.size()) + " drawings");
        return;
    }
    QImage kept(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    PaintReference(kept, table.flat);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, kept);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (image != kept)
        dopesheet_bench::Fail(state, "the picture copied back differs from the kept one");
}
BENCHMARK(BM_QPainterKeptPictureCopiedBack)->Unit(benchmark::kMillisecond);

// The reference of the frame after an edit's kind: the same edit (a short line along the top of the fourth
// drawing, 40 slots in turn, not timed), then that drawing alone painted again between kept pictures of the
// drawings under it (over white) and over it (over nothing), and only in the box the edit changed; the image
// round the box stays from the frame before.
void BM_QPainterOneDrawingInItsBox(benchmark::State& state)
{
    dopesheet_bench::Application();
    Table& table = TheTable();
    if (table.flat.size() != std::size_t(kDrawings))
    {
        dopesheet_bench::Fail(state, "the reference has " + std::to_string(table.flat.size()) + " drawings");
        return;
    }
    int const edited = kDrawings / 2 - 1;
    QImage under(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    under.fill(Qt::white);
    QImage over(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    over.fill(Qt::transparent);
    {
        QPainter underPainter(&under);
        QPainter overPainter(&over);
        for (int d = 0; d < kDrawings; ++d)
            if (d != edited)
                PaintDrawing(d < edited ? underPainter : overPainter, table.flat[std::size_t(d)]);
    }
    FlatDrawing drawing = table.flat[std::size_t(edited)];
    std::size_t const original = drawing.lines.size();
    QColor const ink = Washed(CM_Rgba(20, 20, 120, 255));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    PaintReference(image, table.flat);
    std::vector<QPolygonF> added(40);
    long edits = 0;
    QRect box;
    auto const edit = [&]
    {
        std::size_t const slot = static_cast<std::size_t>(edits % 40);
        double const x = -1500.0 + double(slot) * 70.0;
        added[slot] = QPolygonF({Pixel(GR_Point2d(x, 1000.0)), Pixel(GR_Point2d(x + 30.0, 1040.0)),
                                 Pixel(GR_Point2d(x + 60.0, 1000.0))});
        // The line's box grown by its half width and a pixel for its antialiased edge.
        int const margin = static_cast<int>(std::ceil(drawing.lineWidth / 2)) + 1;
        box = added[slot].boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
        ++edits;
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        edit();
        state.ResumeTiming();
        QPainter painter(&image);
        painter.setClipRect(box);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(box.topLeft(), under, box);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawing.lines.resize(original);
        PaintDrawing(painter, drawing);
        painter.setPen(QPen(ink, drawing.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (QPolygonF const& line : added)
            if (!line.isEmpty())
                painter.drawPolyline(line);
        painter.drawImage(box.topLeft(), over, box);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["boxShare"] = double(box.width()) * box.height() / (double(kWidth) * kHeight);
}
BENCHMARK(BM_QPainterOneDrawingInItsBox)->Unit(benchmark::kMillisecond);

// A frame after something every drawing of the light table depends on changed (a colour): every drawing is
// drawn again, straight into the view, which is kept with what lay under it (direct, the share of frames
// drawn so); the picture itself would be made only when shown over other pixels.
void BM_LightTableDrawnAgainAfterAChange(benchmark::State& state)
{
    View* const view = TheView();
    if (!view)
    {
        state.SkipWithError("no display for OpenGL");
        return;
    }
    Table& table = TheTable();
    if (!HoldsItsDrawings(state, table) || !DrawsEveryDrawing(state, *view, table))
        return;
    unsigned const before = table.control.GetUnderlayDrawingDraws();
    unsigned const buildsBefore = table.control.GetUnderlayPictureBuilds();
    unsigned const directBefore = table.control.GetUnderlayPictureDirectBuilds();
    long frames = 0;
    for (auto _ : state)
    {
        table.control.InvalidateUnderlayPicture();
        DrawFrame(*view, table.control);
        ++frames;
    }
    // Drawings drawn a frame (each of the eight at least once), and kept pictures made a frame.
    double const drawn =
        static_cast<double>(table.control.GetUnderlayDrawingDraws() - before) / static_cast<double>(frames);
    state.counters["drawnAgain"] = drawn;
    state.counters["builds"] = static_cast<double>(table.control.GetUnderlayPictureBuilds() - buildsBefore) /
                               static_cast<double>(frames);
    state.counters["direct"] =
        static_cast<double>(table.control.GetUnderlayPictureDirectBuilds() - directBefore) /
        static_cast<double>(frames);
    state.counters["drawings"] = static_cast<double>(table.control.GetElements().size());
    if (HoldsItsDrawings(state, table) && drawn < kDrawings)
        dopesheet_bench::Fail(state, "a frame after a change drew " + std::to_string(drawn) +
                                         " drawings, not all " + std::to_string(kDrawings));
}
BENCHMARK(BM_LightTableDrawnAgainAfterAChange)->Unit(benchmark::kMillisecond);

// A frame after an edit of a drawing on the light table (a short line added to the fourth drawing, as a user
// draws in one drawing): the edited drawing is drawn alone between the kept pictures of those under and over
// it, made at its first edit (not timed), and only in the box the edit changed, the view round it copied back
// from the frame before. drawnAgain counts the drawings drawn a frame, boxed the share of frames drawn again
// only in a box, redrawnShare the share of the view the last frame drew again. The edit itself is not timed.
void BM_LightTableAfterAnEdit(benchmark::State& state)
{
    View* const view = TheView();
    if (!view)
    {
        state.SkipWithError("no display for OpenGL");
        return;
    }
    Table& table = TheTable();
    if (!HoldsItsDrawings(state, table) || !DrawsEveryDrawing(state, *view, table))
        return;
    CM_ColorId_t const ink = table.project->GetMainPaletteList()
                                 ->GetOrAddColor(table.scene->GetDopeSheetId(), CM_Rgba(20, 20, 120, 255))
                                 .front();
    GR_VectorDrawingObj& drawing = *table.drawings[kDrawings / 2 - 1];
    // The lines added along the top, 40 at most: each edit past the 40th erases the one added 40 edits before
    // in its place, so that the drawing (whose layer each frame builds again) stays the same size however
    // many frames run.
    static std::vector<GR_VectorStroke*> added(40, nullptr);
    static long edits = 0;
    auto const edit = [&]
    {
        std::size_t const slot = static_cast<std::size_t>(edits % 40);
        double const x = -1500.0 + double(slot) * 70.0;
        GR_Layer* const lines = drawing.GetLayerAt(drawing.GetLayerCount() - 1);
        if (added[slot])
            lines->EraseStroke(added[slot]);
        added[slot] = AddStroke(
            *lines, {GR_Point2d(x, 1000.0), GR_Point2d(x + 30.0, 1040.0), GR_Point2d(x + 60.0, 1000.0)},
            false, GR_LineStyle(GR_LineStyle::Thick, ink, 6.0f, true));
        // What an edit in the drawing view does besides: the drawing tools drop the layer's built geometry,
        // so that the next draw builds it again from the strokes, the new one included (kept, the frame
        // would show the layer as it was), and the command leaves the layer's topology up to date.
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(lines->GetCanvasObjId());
        lines->UpdateTopology();
        drawing.UpdateModificationFlags();
        ++edits;
    };
    edit();
    DrawFrame(*view, table.control);
    unsigned const before = table.control.GetUnderlayDrawingDraws();
    unsigned const boxedBefore = table.control.GetUnderlayBoxedFrames();
    long frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        edit();
        state.ResumeTiming();
        DrawFrame(*view, table.control);
        ++frames;
    }
    double const drawnAgain =
        static_cast<double>(table.control.GetUnderlayDrawingDraws() - before) / static_cast<double>(frames);
    // The lines go again, so that the benches run after this one draw the table the reference draws, in
    // whatever order they run.
    GR_Layer* const lines = drawing.GetLayerAt(drawing.GetLayerCount() - 1);
    for (GR_VectorStroke*& line : added)
        if (line)
        {
            lines->EraseStroke(line);
            line = nullptr;
        }
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(lines->GetCanvasObjId());
    lines->UpdateTopology();
    drawing.UpdateModificationFlags();
    edits = 0;
    state.counters["drawnAgain"] = drawnAgain;
    state.counters["boxed"] = static_cast<double>(table.control.GetUnderlayBoxedFrames() - boxedBefore) /
                              static_cast<double>(frames);
    state.counters["redrawnShare"] =
        static_cast<double>(table.control.GetUnderlayRedrawnArea()) / (double(kWidth) * kHeight);
    state.counters["drawings"] = static_cast<double>(table.control.GetElements().size());
    // Each frame draws the edited drawing again, and it alone.
    if (HoldsItsDrawings(state, table) && drawnAgain != 1.0)
        dopesheet_bench::Fail(state, "a frame after an edit drew " + std::to_string(drawnAgain) +
                                         " drawings again, not the edited one alone");
}
BENCHMARK(BM_LightTableAfterAnEdit)->Unit(benchmark::kMillisecond);

// The drawings drawn straight into the view, as a draw under a scissor box (a dirty region's) does: what a
// frame would cost without the kept picture.
void BM_LightTableDrawnDirectly(benchmark::State& state)
{
    View* const view = TheView();
    if (!view)
    {
        state.SkipWithError("no display for OpenGL");
        return;
    }
    Table& table = TheTable();
    if (!HoldsItsDrawings(state, table))
        return;
    // The fragments a direct frame writes, in screens of the view.
    state.counters["screensOfFragments"] =
        FragmentsDrawn(*view, table.control, true) / (double(kWidth) * kHeight);
    unsigned const before = table.control.GetUnderlayDrawingDraws();
    long frames = 0;
    for (auto _ : state)
    {
        ++frames;
        view->widget->makeCurrent();
        if (!view->canvas->BeginDraw(true, true, false))
            break;
        QOpenGLFunctions* const gl = view->widget->context()->functions();
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(0, 0, kWidth, kHeight);
        table.control.DrawUnderlay(*view->ops);
        gl->glDisable(GL_SCISSOR_TEST);
        gl->glFinish();
        view->canvas->EndDraw(false);
    }
    double const drawn =
        static_cast<double>(table.control.GetUnderlayDrawingDraws() - before) / static_cast<double>(frames);
    state.counters["drawn"] = drawn;
    if (HoldsItsDrawings(state, table) && drawn != kDrawings)
        dopesheet_bench::Fail(state, "a direct frame drew " + std::to_string(drawn) + " drawings, not " +
                                         std::to_string(kDrawings));
}
BENCHMARK(BM_LightTableDrawnDirectly)->Unit(benchmark::kMillisecond);

// The view's own share of a frame: clearing the picture and waiting for it, with nothing on the light table.
void BM_EmptyDrawingViewFrame(benchmark::State& state)
{
    View* const view = TheView();
    if (!view)
    {
        state.SkipWithError("no display for OpenGL");
        return;
    }
    DS_StaticLightTableControl empty;
    for (auto _ : state)
        DrawFrame(*view, empty);
}
BENCHMARK(BM_EmptyDrawingViewFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace light_table_bench
