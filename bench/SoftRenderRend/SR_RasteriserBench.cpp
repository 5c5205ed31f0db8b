// One dense 1920 x 1080 scene of about 10,000 filled polygons and 20,000 round strokes, opaque and
// translucent, drawn by our rasteriser (front to back, with fragment lists), by cairo's image surface and by
// QPainter's raster engine on a QImage. Whichever of the three runs last reports "ratio" = the rasteriser's
// time / the faster of cairo's and QPainter's (repetitions interleave them).

#include "SR_TestScene.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
int const kWidth = 1920;
int const kHeight = 1080;

std::vector<SR_TestShape> const& Scene()
{
    static std::vector<SR_TestShape> const scene = SR_MakeTestScene(kWidth, kHeight, 10000, 20000, 2024);
    return scene;
}

QImage RenderWithQPainter(std::vector<SR_TestShape> const& shapes)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (SR_TestShape const& shape : shapes)
    {
        QColor const colour(shape.colour.r, shape.colour.g, shape.colour.b, shape.colour.a);
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.moveTo(shape.points[0].x, shape.points[0].y);
        for (std::size_t i = 1; i < shape.points.size(); ++i)
            path.lineTo(shape.points[i].x, shape.points[i].y);
        if (shape.halfWidth > 0.0f)
        {
            painter.strokePath(
                path, QPen(colour, 2.0 * shape.halfWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        else
        {
            path.closeSubpath();
            painter.fillPath(path, colour);
        }
    }
    return image;
}

// The mean time of one frame in the last run of each renderer.
double gOurs = 0.0;
double gCairo = 0.0;
double gQPainter = 0.0;

template <typename Render> void TimeFrames(benchmark::State& state, Render&& render, double& seconds)
{
    auto const start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(render());
    if (state.iterations() > 0)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    if (gOurs > 0.0 && gCairo > 0.0 && gQPainter > 0.0)
        state.counters["ratio"] = gOurs / std::min(gCairo, gQPainter);
}

void BM_Rasteriser(benchmark::State& state)
{
    TimeFrames(
        state, [] { return SR_RenderWithRasteriser(Scene(), kWidth, kHeight); }, gOurs);
}
BENCHMARK(BM_Rasteriser)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cairo(benchmark::State& state)
{
    TimeFrames(
        state, [] { return SR_RenderWithCairo(Scene(), kWidth, kHeight, true); }, gCairo);
}
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QPainter(benchmark::State& state)
{
    TimeFrames(
        state, [] { return RenderWithQPainter(Scene()); }, gQPainter);
}
BENCHMARK(BM_QPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
