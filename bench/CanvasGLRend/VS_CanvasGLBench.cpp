// Replaying a recorded object of 100,000 triangles beside QPainter drawing the same triangles on an OpenGL
// paint device, and cutting and uploading a 4096 x 4096 RGBA bitmap beside one upload of the whole image.

#include "BM_PixelMap.h"
#include "CGraphicOps.h"
#include "VS_CanvasGLQt.h"
#include "VS_CanvasObj.h"
#include "VS_FrameworkGL.h"
#include "VS_GraphicOpsRend.h"
#include "ZVSCanvasGL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kSize = 512;
constexpr int kTriangles = 100000;

struct Session
{
    QApplication* application = nullptr;
    ZVSCanvasGL* widget = nullptr;
    std::unique_ptr<VS_CanvasGLQt> canvas;
};

Session& TheSessionState()
{
    static Session session;
    return session;
}

// The shown widget and a canvas bound to it; null without a display.
Session* TheSession()
{
    Session& session = TheSessionState();
    static bool started = false;
    if (started)
        return session.widget ? &session : nullptr;
    started = true;
    if (qgetenv("DISPLAY").isEmpty())
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "xcb");
    VS_FrameworkGL::PrepareApplication();
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    session.application = new QApplication(argc, argv);
    session.widget = new ZVSCanvasGL();
    session.widget->resize(kSize, kSize);
    session.widget->show();
    QElapsedTimer timer;
    timer.start();
    while (!session.widget->isValid() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!session.widget->isValid())
    {
        session.widget = nullptr;
        return nullptr;
    }
    session.canvas = std::make_unique<VS_CanvasGLQt>();
    session.canvas->Create(session.widget);
    session.canvas->SetWindowPos(0, 0, kSize, kSize);
    VS_Matrix projection;
    projection.IdentityMatrix();
    projection.m[0] = 2.0f / kSize;
    projection.m[5] = 2.0f / kSize;
    projection.m[12] = -1.0f;
    projection.m[13] = -1.0f;
    session.canvas->SetProjectionMatrix(projection);
    return &session;
}

struct Triangle
{
    float x[3];
    float y[3];
    VS_RGBA colour;
};

std::vector<Triangle> const& Triangles()
{
    static std::vector<Triangle> const triangles = []
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(0.0f, kSize);
        std::uniform_real_distribution<float> offset(-6.0f, 6.0f);
        std::uniform_int_distribution<int> channel(0, 255);
        std::vector<Triangle> list(kTriangles);
        for (Triangle& t : list)
        {
            float const cx = place(random);
            float const cy = place(random);
            for (int i = 0; i < 3; ++i)
            {
                t.x[i] = cx + offset(random);
                t.y[i] = cy + offset(random);
            }
            t.colour = VS_RGBA(static_cast<unsigned char>(channel(random)),
                               static_cast<unsigned char>(channel(random)),
                               static_cast<unsigned char>(channel(random)), 255);
        }
        return list;
    }();
    return triangles;
}

// How many pixels the last picture painted, to show that both sides draw.
double CoveredPixels(VS_CanvasGLQt& canvas)
{
    std::vector<unsigned char> pixels(4u * kSize * kSize);
    canvas.GetBuffer(0, 0, kSize, kSize, true, pixels.data());
    double covered = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        covered += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    return covered;
}

void BM_ReplayRecordedTriangles(benchmark::State& state)
{
    Session* const session = TheSession();
    if (!session)
    {
        state.SkipWithError("no display");
        return;
    }
    VS_CanvasGLQt& canvas = *session->canvas;
    session->widget->makeCurrent();
    canvas.Begin(true);
    canvas.BeginTriangleList();
    for (Triangle const& t : Triangles())
    {
        for (int i = 0; i < 3; ++i)
        {
            canvas.AddColor(t.colour);
            canvas.AddVertice(VS_Vector(t.x[i], t.y[i], 0));
        }
    }
    canvas.EndObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    // A graphic context whose render part draws on the canvas, as the views' contexts do.
    VS_GraphicOpsRendFactory factory;
    CGraphicOps ops;
    VS_GetRendPart(ops)->SetCanvas(&canvas);
    for (auto _ : state)
    {
        if (!canvas.BeginDraw(true, true, false))
        {
            state.SkipWithError("the canvas cannot draw");
            break;
        }
        object->Draw(ops, nullptr, false, VS_Vector(), VS_Vector(), 1);
        session->widget->context()->functions()->glFinish();
        canvas.EndDraw(false);
    }
    state.counters["covered"] = CoveredPixels(canvas);
    state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_QPainterTriangles(benchmark::State& state)
{
    Session* const session = TheSession();
    if (!session)
    {
        state.SkipWithError("no display");
        return;
    }
    session->widget->makeCurrent();
    std::vector<QPolygonF> polygons;
    polygons.reserve(kTriangles);
    for (Triangle const& t : Triangles())
        polygons.push_back(
            QPolygonF({QPointF(t.x[0], t.y[0]), QPointF(t.x[1], t.y[1]), QPointF(t.x[2], t.y[2])}));
    QOpenGLPaintDevice device(kSize, kSize);
    for (auto _ : state)
    {
        QPainter painter(&device);
        painter.setPen(Qt::NoPen);
        std::size_t i = 0;
        for (Triangle const& t : Triangles())
        {
            painter.setBrush(QColor(t.colour.r, t.colour.g, t.colour.b, t.colour.a));
            painter.drawConvexPolygon(polygons[i++]);
        }
        painter.end();
        session->widget->context()->functions()->glFinish();
    }
    state.counters["covered"] = CoveredPixels(*session->canvas);
    state.SetItemsProcessed(state.iterations() * kTriangles);
}

BM_PixelMap<BM_PixelRgba32> const& LargeBitmap()
{
    static auto const bitmap = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(4096, 4096);
    return *bitmap;
}

void BM_TileAndUploadBitmap(benchmark::State& state)
{
    Session* const session = TheSession();
    if (!session)
    {
        state.SkipWithError("no display");
        return;
    }
    session->widget->makeCurrent();
    VS_CanvasGLQt& canvas = *session->canvas;
    BM_PixelMap<BM_PixelRgba32> const& bitmap = LargeBitmap();
    for (auto _ : state)
    {
        canvas.Begin(false);
        canvas.AddBitmap(bitmap, nullptr);
        std::unique_ptr<VS_CanvasObj> object(canvas.End());
        session->widget->context()->functions()->glFinish();
        benchmark::DoNotOptimize(object.get());
    }
}

void BM_OneTextureUpload(benchmark::State& state)
{
    Session* const session = TheSession();
    if (!session)
    {
        state.SkipWithError("no display");
        return;
    }
    session->widget->makeCurrent();
    QOpenGLFunctions* const gl = session->widget->context()->functions();
    std::vector<unsigned char> const pixels(4096u * 4096u * 4u, 0);
    for (auto _ : state)
    {
        GLuint name = 0;
        gl->glGenTextures(1, &name);
        gl->glBindTexture(GL_TEXTURE_2D, name);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4096, 4096, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl->glFinish();
        gl->glDeleteTextures(1, &name);
    }
}

// The canvas holds GL objects of the widget's context and the widget holds the context: both go, the canvas
// first and with its context current, while the application (and with it the platform's display
// connection) still exists. Left to the static destructors, they would run after Qt has gone.
void EndSession()
{
    Session& session = TheSessionState();
    if (session.widget)
    {
        session.widget->makeCurrent();
        session.canvas.reset();
        session.widget->doneCurrent();
        delete session.widget;
        session.widget = nullptr;
    }
    session.canvas.reset();
    delete session.application;
    session.application = nullptr;
}
} // namespace

BENCHMARK(BM_ReplayRecordedTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileAndUploadBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneTextureUpload)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndSession();
    return 0;
}
