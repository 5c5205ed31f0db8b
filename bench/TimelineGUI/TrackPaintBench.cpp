// Painting the tracks a 1920 x 1080 view shows, through the layers' track drawing and the graphic toolbox,
// beside QPainter filling the same visible cell rectangles into an equal image. The scene sizes differ by
// fifty times in rows and eight times in frames: only the visible rows and columns may cost.
#include "TL_FrameSymbols.h"
#include "TL_GraphicToolbox.h"
#include "TL_IndexMapper.h"
#include "TL_LayerKinds.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "TimelineGUIBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const application = new QApplication(argc, argv);
    return *application;
}

// Element rows over every frame, each frame a run of its own so that every cell has a symbol.
struct Rows
{
    Rows(int rows, int frames)
    {
        for (int r = 0; r < rows; ++r)
        {
            auto layer = std::make_unique<TL_ElementLayer>(
                nullptr, nullptr, UT_String("L"), 1, true, false, false, true, 0, frames,
                TL_GraphicToolbox::Pack(120, 160, 220), false, 0, false, false, false, UT_String());
            TL_Track& track = layer->GetTrack();
            for (int f = 0; f < frames; ++f)
                track.SetExposureSymbol(f, TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::eSingle));
            layers.push_back(std::move(layer));
        }
    }
    std::vector<std::unique_ptr<TL_Layer>> layers;
};

Rows& Scene(int rows)
{
    static Rows small(200, 2000);
    static Rows large(10000, 16000);
    return rows == 200 ? small : large;
}

void Toolbox(benchmark::State& state)
{
    Application();
    int const rows = static_cast<int>(state.range(0));
    int const frames = static_cast<int>(state.range(1));
    int const cellWidth = static_cast<int>(state.range(2));
    Rows& scene = Scene(rows);
    TL_TimelineMapper const mapper;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TL_CellsSelection const none;
    // Scrolled to the middle of the scene, as a user working there would see it.
    int const firstRow = rows / 2;
    int const firstColumn = frames / 2;
    int const visibleRows = kHeight / TL_Layer::TL_LAYER_HEIGHT + 1;
    int const visibleColumns = kWidth / cellWidth + 1;
    for (auto _ : state)
    {
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, nullptr);
        for (int r = 0; r < visibleRows && firstRow + r < rows; ++r)
            scene.layers[firstRow + r]->DrawTrack(&toolbox, nullptr, -firstColumn * cellWidth,
                                                  r * TL_Layer::TL_LAYER_HEIGHT, cellWidth, false, none,
                                                  false, firstColumn, visibleColumns, mapper);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void Reference(benchmark::State& state)
{
    Application();
    int const cellWidth = static_cast<int>(state.range(2));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    int const visibleRows = kHeight / TL_Layer::TL_LAYER_HEIGHT + 1;
    int const visibleColumns = kWidth / cellWidth + 1;
    QColor const colour(120, 160, 220);
    for (auto _ : state)
    {
        QPainter painter(&image);
        for (int r = 0; r < visibleRows; ++r)
            for (int c = 0; c < visibleColumns; ++c)
                painter.fillRect(c * cellWidth, r * TL_Layer::TL_LAYER_HEIGHT, cellWidth,
                                 TL_Layer::TL_LAYER_HEIGHT, colour);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(Toolbox)
    ->Args({200, 2000, 5})
    ->Args({200, 2000, 30})
    ->Args({10000, 16000, 5})
    ->Args({10000, 16000, 30});
BENCHMARK(Reference)->Args({200, 2000, 5})->Args({200, 2000, 30});
