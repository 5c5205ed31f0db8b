// One dense 1920 x 1080 scene of about 10,000 filled polygons and 20,000 round strokes, opaque and
// translucent, drawn by our rasteriser (front to back, with fragment lists), by cairo's image surface and by
// QPainter's raster engine on a QImage. Compare the times of the three.

#include "SR_TestScene.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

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

void BM_Rasteriser(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SR_RenderWithRasteriser(Scene(), kWidth, kHeight));
}
BENCHMARK(BM_Rasteriser)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cairo(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SR_RenderWithCairo(Scene(), kWidth, kHeight, true));
}
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QPainter(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderWithQPainter(Scene()));
}
BENCHMARK(BM_QPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
