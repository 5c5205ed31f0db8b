// The exposure sheet of a 100-level, 2,000-frame scene in a 1440 x 900 window, scrolled a page per step with
// drawing names and cached thumbnails, beside a QTableView of 100 x 2,000 cells on a plain model with Qt's
// default delegate, rows as high as the sheet's; and the refill of the thumbnail queue after a scroll, at 200
// and at 2,000 frames (only the visible cells may be queued, so the two should cost about the same).
// Run under xvfb-run for the numbers of a real X window; without a display it falls back to offscreen.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BenchApplication.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CM_PaletteList.h"
#include "CThumbnailDrawingMgr.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

constexpr int kLevels = 100;
constexpr int kWidth = 1440;
constexpr int kHeight = 900;

using dopesheet_bench::Application;

// A scene of drawing levels, each exposing eight vector drawings held two frames each, over and over.
struct Scene
{
    explicit Scene(int frames) : previous(CAnimationSetObj::s_pAS)
    {
        project = std::make_unique<CAnimationSetObj>();
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Bench"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        for (int l = 0; l < kLevels; ++l)
        {
            auto* const level = dynamic_cast<AS_DrawingLevelObj*>(AS_VectorGraphicLevelObj::BuildLevel(
                UT_String(("Level" + std::to_string(l)).c_str()), scene->GetNextLevelId()));
            scene->AddLevel(level, false);
            AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
            order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
            DopeSheetDrawingId drawings[8];
            for (int d = 0; d < 8; ++d)
            {
                drawings[d] = level->CreateDrawing(UT_String(std::to_string(d + 1).c_str()));
                // An empty vector drawing, so that the cell has a thumbnail to show.
                level->GetDrawing(drawings[d])->CreateDrawing();
            }
            for (int f = 0; f < frames; ++f)
                level->SetCellDrawingId(drawings[(f / 2) % 8], f);
        }
        CAnimationSetObj::s_pAS = project.get();
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eExposureGroup, 0));
        // No selection: a refill takes every visible cell.
        AS_GlobalCellIteratorObservable.SetEmptySelection();
    }
    // The project current before comes back: the light table's benches in this binary look their
    // drawings up in it.
    ~Scene()
    {
        AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = previous;
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    CAnimationSetObj* previous;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

// The sheet's window on the scene, thumbnails shown.
struct Sheet
{
    explicit Sheet(int frames) : scene(frames), view(std::make_unique<CDopeSheetView>(nullptr))
    {
        view->resize(kWidth, kHeight);
        view->show();
        Controller().DopeSheetShowBmp(true);
        Controller().InternalUpdate();
        QApplication::processEvents();
    }
    DS_DopeSheetViewImpl& Controller() const { return *view->GetController(); }
    DS_DopeSheetGrid& Grid() const { return *Controller().GetGrid(); }

    Scene scene;
    std::unique_ptr<CDopeSheetView> view;
};

// One page down (back to the top past the end), painted now.
void PageStep(QAbstractScrollArea& area)
{
    QScrollBar& bar = *area.verticalScrollBar();
    int const next = bar.value() + area.viewport()->height();
    bar.setValue(next > bar.maximum() ? 0 : next);
    area.viewport()->repaint();
}

void BM_SheetPageScroll(benchmark::State& state)
{
    Application();
    Sheet sheet(2000);
    DS_DopeSheetGrid& grid = sheet.Grid();
    // Every drawing's thumbnail is made once before timing: the steps show cached pictures.
    for (int i = 0; i < 30; ++i)
        PageStep(grid);
    grid.verticalScrollBar()->setValue(0);
    for (auto _ : state)
        PageStep(grid);
    state.counters["rows"] = grid.numRows();
    state.counters["rowHeight"] = grid.rowHeight(0);
    state.counters["viewportHeight"] = grid.viewport()->height();
}
BENCHMARK(BM_SheetPageScroll)->Unit(benchmark::kMillisecond);

class PlainModel : public QAbstractTableModel
{
public:
    int rowCount(QModelIndex const& = QModelIndex()) const override { return 2000; }
    int columnCount(QModelIndex const& = QModelIndex()) const override { return kLevels; }
    QVariant data(QModelIndex const& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return QString::number((index.row() / 2) % 8 + 1);
    }
};

void BM_PlainTablePageScroll(benchmark::State& state)
{
    Application();
    // The sheet's own sizes, so that a page holds as many cells.
    Sheet sizes(20);
    int const rowHeight = sizes.Grid().rowHeight(0);
    int const columnWidth = sizes.Grid().columnWidth(0);
    sizes.view->hide();
    PlainModel model;
    QTableView table;
    table.setModel(&model);
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    table.horizontalHeader()->setDefaultSectionSize(columnWidth);
    table.resize(kWidth, kHeight);
    table.show();
    QApplication::processEvents();
    for (auto _ : state)
        PageStep(table);
}
BENCHMARK(BM_PlainTablePageScroll)->Unit(benchmark::kMillisecond);

void BM_RefillAfterScroll(benchmark::State& state)
{
    Application();
    Sheet sheet(int(state.range(0)));
    DS_DopeSheetGrid& grid = sheet.Grid();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    for (auto _ : state)
    {
        sheet.Controller().GetRefreshQueue().ClearAll();
        sheet.Controller().UpdateRefreshList(2, CM_ColorId_t());
        benchmark::DoNotOptimize(sheet.Controller().GetRefreshQueue().Queue().size());
    }
    state.counters["queued"] = double(sheet.Controller().GetRefreshQueue().Queue().size());
    int firstFrame = 0, firstLevel = 0, lastFrame = 0, lastLevel = 0;
    grid.GetVisibleFrameCellRange(firstFrame, firstLevel, lastFrame, lastLevel);
    state.counters["visible"] = double((lastFrame - firstFrame + 1) * (lastLevel - firstLevel + 1));
}
BENCHMARK(BM_RefillAfterScroll)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
