// Painting the tracks a 1920 x 1080 view shows, through the layers' track drawing and the graphic toolbox,
// beside QPainter filling the same visible cell rectangles into an equal image. The scene sizes differ by
// fifty times in rows and eight times in frames: only the visible rows and columns may cost.
// Then scrolling the whole timeline window bound to a 200-level, 2,000-frame scene one page per step, there
// and back, along the frames and down the rows, beside a QTableView of 200 x 2,000 cells scrolled the same
// way: its cells filled with a colour and no text, as the tracks' are (argument 0), or each laying out a
// digit (argument 1, the reference as it was before).
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "TL_FrameSymbols.h"
#include "TL_GraphicToolbox.h"
#include "TL_IndexMapper.h"
#include "TL_LayerKinds.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Shows the window on top and waits until it is on the screen: a window not yet exposed paints nothing.
void ShowExposed(QWidget* window)
{
    window->show();
    window->raise();
    QElapsedTimer waited;
    waited.start();
    while ((window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
}

// A project with one scene of vector levels, each exposing one drawing on every frame.
struct BoundScene
{
    BoundScene(int levels, int frames)
    {
        project = std::make_unique<CAnimationSetObj>();
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("A"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        for (int i = 0; i < levels; ++i)
        {
            auto* level = dynamic_cast<AS_DrawingLevelObj*>(
                AS_VectorGraphicLevelObj::BuildLevel(UT_String("L"), scene->GetNextLevelId()));
            scene->AddLevel(level, false);
            AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
            order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
            DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
            for (int f = 0; f < frames; ++f)
                level->SetCellDrawingId(drawing, f);
        }
        CAnimationSetObj::s_pAS = project.get();
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(kWidth, kHeight);
        window->ConnectToDataSet(project.get(), nullptr);
        ShowExposed(window.get());
    }
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<TL_VelmarTimeline> window;
};

// The one bound window of the run: the program's current cell and project are global.
BoundScene& Bound()
{
    static BoundScene bound(200, 2000);
    ShowExposed(bound.window.get());
    return bound;
}

class PlainModel : public QAbstractTableModel
{
public:
    int rowCount(QModelIndex const& = QModelIndex()) const override { return 200; }
    int columnCount(QModelIndex const& = QModelIndex()) const override { return 2000; }
    QVariant data(QModelIndex const& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.column() % 10) : QVariant();
    }
};

// The timeline's cells hold no text: a table whose cells are filled with a colour and carry none, as a
// developer would show such a grid with Qt's own table, does the work the tracks do. The text table (a digit
// laid out in every cell) stays beside it to compare with.
class ColourModel : public QAbstractTableModel
{
public:
    int rowCount(QModelIndex const& = QModelIndex()) const override { return 200; }
    int columnCount(QModelIndex const& = QModelIndex()) const override { return 2000; }
    QVariant data(QModelIndex const& index, int role) const override
    {
        static QColor const colours[] = {QColor(200, 210, 240), QColor(170, 190, 230)};
        return role == Qt::BackgroundRole ? QVariant(colours[index.column() % 10 == 0 ? 1 : 0]) : QVariant();
    }
};

QTableView* MakeTable(QAbstractTableModel* model)
{
    auto* view = new QTableView();
    view->setModel(model);
    view->horizontalHeader()->setDefaultSectionSize(TL_TracksView::kDefaultCellWidth);
    view->verticalHeader()->setDefaultSectionSize(TL_Layer::TL_LAYER_HEIGHT);
    view->resize(kWidth, kHeight);
    ShowExposed(view);
    return view;
}

// The reference tables of the run, one of each kind.
QTableView& Table(bool text = true)
{
    Application();
    static PlainModel model;
    static ColourModel colours;
    static QTableView* const textTable = MakeTable(&model);
    static QTableView* const colourTable = MakeTable(&colours);
    QTableView* const table = text ? textTable : colourTable;
    ShowExposed(table);
    return *table;
}

constexpr int kPages = 8;

// One page later per step for kPages steps, then back: the view repaints after each.
void TimelineScroll(benchmark::State& state)
{
    Application();
    BoundScene& bound = Bound();
    TL_TracksView& view = bound.window->GetTracksView();
    int const page = view.GetWidget()->width();
    int step = 0;
    for (auto _ : state)
    {
        int const position = step < kPages ? step : 2 * kPages - step;
        view.SetXScrollPosition(position * page);
        view.GetWidget()->repaint();
        step = (step + 1) % (2 * kPages);
    }
}

void TableScroll(benchmark::State& state)
{
    QTableView* const table = &Table(state.range(0) != 0);
    QScrollBar* const bar = table->horizontalScrollBar();
    int const page = bar->pageStep();
    int step = 0;
    for (auto _ : state)
    {
        int const position = step < kPages ? step : 2 * kPages - step;
        bar->setValue(position * page);
        table->viewport()->repaint();
        step = (step + 1) % (2 * kPages);
    }
}

// The position of step s of a walk of `pages` pages down and back up.
int PageAt(int step, int pages)
{
    return step <= pages ? step : 2 * pages - step;
}

// One page of rows down per step until the last row shows, then back up: both views repaint after each.
void TimelineScrollRows(benchmark::State& state)
{
    Application();
    BoundScene& bound = Bound();
    TL_TracksView& tracks = bound.window->GetTracksView();
    TL_LayersView& layers = bound.window->GetLayersView();
    int const page = tracks.GetWidget()->height() - TL_TimelineViewBase::kTop;
    int const pages = (200 * TL_Layer::TL_LAYER_HEIGHT - page) / page + 1;
    int step = 0;
    for (auto _ : state)
    {
        int const position = PageAt(step, pages) * page;
        tracks.SetYScrollPosition(position, true);
        layers.SetYScrollPosition(position, true);
        tracks.GetWidget()->repaint();
        layers.GetWidget()->repaint();
        step = (step + 1) % (2 * pages);
    }
}

void TableScrollRows(benchmark::State& state)
{
    QTableView* const table = &Table(state.range(0) != 0);
    table->horizontalScrollBar()->setValue(0);
    QScrollBar* const bar = table->verticalScrollBar();
    int const page = std::max(1, bar->pageStep());
    int const pages = std::max(1, (bar->maximum() + page - 1) / page);
    int step = 0;
    for (auto _ : state)
    {
        bar->setValue(PageAt(step, pages) * page);
        table->viewport()->repaint();
        table->verticalHeader()->viewport()->repaint();
        step = (step + 1) % (2 * pages);
    }
}

} // namespace

BENCHMARK(TimelineScroll);
// Argument 0: the colour table, the reference of the timeline's kind; 1: the text table.
BENCHMARK(TableScroll)->Arg(0)->Arg(1);
BENCHMARK(TimelineScrollRows);
BENCHMARK(TableScrollRows)->Arg(0)->Arg(1);
BENCHMARK(Toolbox)
    ->Args({200, 2000, 5})
    ->Args({200, 2000, 30})
    ->Args({10000, 16000, 5})
    ->Args({10000, 16000, 30});
BENCHMARK(Reference)->Args({200, 2000, 5})->Args({200, 2000, 30});
