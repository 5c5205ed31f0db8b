// Dragging a selection with the select tool on the dense drawing, in the 1440 x 900 OpenGL view: 100 arcs in
// a layer of their own in the drawing's free corner, selected with a rubber band as a user does, then
// pressed and dragged. Two measures beside their references in the same binary:
// - one drag move event to its preview drawn (glFinish), beside QPainter stroking the same 100 flattened
//   arcs into a 1440 x 900 image; goal: at most 2 times the reference;
// - the release to the moved strokes shown (the view drawn again, glFinish), beside the same move as one
//   model batch (the moved copies' layer made and the sources' layer erased in one drawing-access batch)
//   plus QPainter drawing the moved strokes' layer where they landed into an image of the view's size (the
//   batch alone draws nothing, which on software OpenGL is most of a release); goal: at most 1.5 times that
//   sum. release_view_ratio puts the release beside the batch plus QPainter drawing the view again as our
//   release draws it: the picture of the view without the moved strokes, kept (painted once, untimed), copied
//   back whole and the moved strokes drawn on it; release_ratio, beside the moved layer alone, stays to
//   compare with earlier figures.
// The counters give the mean times in milliseconds and the two ratios (release_to_batch is the release beside
// the batch alone); release_tool_ms is the release message alone, before the view is drawn. Needs a display:
// run under xvfb-run. It shares the dense drawing's session with the brush benchmark and runs first
// (benchmarks run in the order of their files), on a drawing no gesture has touched yet.

#include "DT_DenseDrawingSession.h"

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "DT_BaseSelectionTool.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_ToolContext.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "PL_Keyboard.h"
#include "UT_Node.h"
#include "UT_UndoRedoManager.h"
#include "ZVSCanvasGL.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
using namespace dense_drawing;
using Clock = std::chrono::steady_clock;
constexpr int kSelected = 100;
constexpr double kCornerLeft = kWidth - 190.0;
constexpr double kCornerBottom = kHeight - 190.0;

UT_Point ToDevice(Session const& session, GR_Point2d const& model)
{
    UT_Point device;
    session.view->ops.ModelToDevice(model, device);
    return device;
}

// The 100 arcs of the free corner, in a layer above the dense one: small arcs in a 160-unit square.
GR_Layer* AddCornerLayer(Session& session)
{
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(session.drawing);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    for (int i = 0; i < kSelected; ++i)
    {
        GR_BezierPath2d path;
        double const x = kCornerLeft + 10.0 + 140.0 * unit(random);
        double const y = kCornerBottom + 10.0 + 140.0 * unit(random);
        for (int k = 0; k <= 2; ++k)
            path.Append(GR_Point2d(x + 6.0 * k, y + (k == 1 ? 5.0 : 0.0)), k != 1);
        GR_StrokeData data;
        data.SetPath(path);
        // Thick enough for the press to land on the line whatever the rasteriser does with its ends.
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 6.0f, true));
        access.Insert(data, layer);
    }
    access.EndOperations(true);
    // The tools' own access indexes the strokes of the drawing it is given: it takes the drawing afresh.
    GR_DrawingAccess& tools = *session.tools->GetVectorToolContext()->GetCurrentDrawingAccess();
    tools.SetCurrentDrawing(nullptr);
    tools.SetCurrentDrawing(session.drawing);
    return layer;
}

// The corner's layer: the top one. Moves and undos replace layers, so it is looked up each time.
GR_Layer* TopLayer(GR_VectorDrawingObj const& drawing)
{
    GR_Layer* top = nullptr;
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (node->GetLayer())
            top = node->GetLayer();
    return top;
}

void Message(Session& session, DT_ToolManager::DrawingViewToolMessage kind, UT_Point const& point)
{
    // Picking draws into the view's OpenGL context, as the view's own input handling has it current; the
    // keys held are the ones the mouse event reports (none), as the view hands them to the tools, so that
    // nothing asks the display for them.
    session.widget->makeCurrent();
    PL_Keyboard::OneReading const reading{Qt::KeyboardModifiers()};
    float pressure = kind == DT_ToolManager::eButtonUp ? 0.0f : 1.0f;
    session.tools->HandleToolMessage(kind, PL_Keyboard::Flags(), &point, &pressure, 1, PL_Window());
}

// The release message and the view's draw after it, each a function of its own so that a profiler can
// count them alone (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedRelease*';
// the reference's batch: '*TimedBatch*').
[[gnu::noinline]] void TimedRelease(Session& session, UT_Point const& point)
{
    Message(session, DT_ToolManager::eButtonUp, point);
}

[[gnu::noinline]] void TimedReleaseDraw(Session& session)
{
    session.view->canvas.Draw(session.view->ops);
    session.Finish();
}

// The reference's model batch: the moved copies' layer made above the sources' copy, which goes.
[[gnu::noinline]] GR_Layer* TimedBatch(GR_DrawingAccess& access, std::vector<GR_StrokeData*>& moved,
                                       GR_Layer* copy)
{
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const placed = access.CreateLayerAbove(moved, GR_Layer::eBrushLayer, copy);
    access.EraseNodeAt(UT_NodePosition(copy->GetNode()));
    access.EndOperations(true);
    return placed;
}

// The corner's arcs selected by a rubber band around them.
bool SelectCorner(Session& session)
{
    Message(session, DT_ToolManager::eButtonDown, ToDevice(session, GR_Point2d(kCornerLeft, kHeight - 2.0)));
    Message(session, DT_ToolManager::eMove, ToDevice(session, GR_Point2d(kWidth - 2.0, kCornerBottom)));
    Message(session, DT_ToolManager::eButtonUp, ToDevice(session, GR_Point2d(kWidth - 2.0, kCornerBottom)));
    return session.tools->GetSelection().GetPaintedZoneSelection().HasObjects();
}

// The middle of one selected arc: a press there starts a move of the selection.
GR_Point2d GripPoint(GR_Layer const& layer)
{
    GR_VectorStroke const* const stroke = layer.GetStrokes().front();
    GR_StrokeData data;
    stroke->GetStrokeData(data);
    GR_Point2d const start = data.GetPath().GetPoint(0);
    GR_Point2d const control = data.GetPath().GetPoint(1);
    GR_Point2d const end = data.GetPath().GetPoint(2);
    return GR_Point2d(0.25 * start.x + 0.5 * control.x + 0.25 * end.x,
                      0.25 * start.y + 0.5 * control.y + 0.25 * end.y);
}

std::vector<std::vector<QPointF>> Flattened(Session const& session, GR_Layer const& layer)
{
    GR_BezierPathDiscretizer discretizer(1.0, nullptr);
    std::vector<std::vector<QPointF>> polylines;
    for (GR_VectorStroke const* const stroke : layer.GetStrokes())
    {
        GR_StrokeData data;
        stroke->GetStrokeData(data);
        std::vector<GR_Point2d> points;
        discretizer.Discretize(data.GetPath(), points);
        std::vector<QPointF> device;
        for (GR_Point2d const& p : points)
        {
            GR_Point2d d;
            session.view->ops.ModelToDevice(p, d);
            device.emplace_back(d.x, d.y);
        }
        polylines.push_back(std::move(device));
    }
    return polylines;
}

void BM_SelectDragMoveAndReleaseBesideReferences(benchmark::State& state)
{
    Session* const session = TheSession();
    if (!session)
    {
        state.SkipWithError("no display");
        return;
    }
    session->tools->OnSelectTool();
    // The select tool works on the current cell's drawing, which the tools hold from now on (another
    // benchmark's gestures may have let it go).
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    bool existed = true;
    session->tools->GetCurrentToolContext()->LoadDrawingObj(&existed);
    AddCornerLayer(*session);
    UT_UndoRedoManager& undo = *session->project->GetUndoRedoManager();
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<std::vector<QPointF>> const polylines = Flattened(*session, *TopLayer(*session->drawing));
    // The view without the corner's strokes (the dense drawing), painted once and kept: our release draws the
    // view from the picture it kept as the drag began, and the reference does the same.
    QImage keptView(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    keptView.fill(Qt::white);
    {
        QPainter painter(&keptView);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0), 1.5));
        for (GR_LayerNode* node = session->drawing->GetBottomLayerNode(); node;
             node = node->GetNextLayerNode())
            if (node->GetLayer() && node->GetLayer() != TopLayer(*session->drawing))
                for (std::vector<QPointF> const& line : Flattened(*session, *node->GetLayer()))
                    painter.drawPolyline(line.data(), int(line.size()));
    }
    UT_Point const grip = ToDevice(*session, GripPoint(*TopLayer(*session->drawing)));
    UT_Point const target(grip.x - 300, grip.y + 200);
    double moveSeconds = 0.0;
    double painterSeconds = 0.0;
    double releaseSeconds = 0.0;
    double releaseToolSeconds = 0.0;
    double batchSeconds = 0.0;
    double layerPainterSeconds = 0.0;
    double viewPainterSeconds = 0.0;
    QImage layerImage(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    long runs = 0;
    long asideCopies = 0;
    bool selected = true;
    bool grabbed = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!SelectCorner(*session))
        {
            selected = false;
            state.ResumeTiming();
            break;
        }
        Message(*session, DT_ToolManager::eButtonDown, grip);
        auto* const tool = dynamic_cast<DT_BaseSelectionTool*>(session->tools->GetDrawingTool());
        if (!tool || tool->GetObjectManipulator().GetOperation() != DT_SelectableObjectManipulator::eMove)
        {
            grabbed = false;
            state.ResumeTiming();
            break;
        }
        Message(*session, DT_ToolManager::eMove, UT_Point(grip.x - 10, grip.y + 10));
        session->Finish();
        state.ResumeTiming();

        auto const moveStart = Clock::now();
        Message(*session, DT_ToolManager::eMove, target);
        session->Finish();
        moveSeconds += std::chrono::duration<double>(Clock::now() - moveStart).count();

        auto const releaseStart = Clock::now();
        TimedRelease(*session, target);
        releaseToolSeconds += std::chrono::duration<double>(Clock::now() - releaseStart).count();
        TimedReleaseDraw(*session);
        releaseSeconds += std::chrono::duration<double>(Clock::now() - releaseStart).count();
        asideCopies += session->view->canvas.GetLastAsideCopies();

        state.PauseTiming();
        // The selection names the moved layers: it goes before the undo takes them away.
        session->tools->ClearSelection(false);
        undo.Undo();
        session->tools->ResetCurrentTool();

        // The references, untimed set-up around their timed cores.
        image.fill(Qt::transparent);
        auto const painterStart = Clock::now();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 0, 0), 1.5));
            for (std::vector<QPointF> const& line : polylines)
                painter.drawPolyline(line.data(), int(line.size()));
        }
        painterSeconds += std::chrono::duration<double>(Clock::now() - painterStart).count();

        // The moved strokes' layer drawn where the release put them.
        layerImage.fill(Qt::transparent);
        auto const layerStart = Clock::now();
        {
            QPainter painter(&layerImage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 0, 0), 1.5));
            painter.translate(target.x - grip.x, target.y - grip.y);
            for (std::vector<QPointF> const& line : polylines)
                painter.drawPolyline(line.data(), int(line.size()));
        }
        layerPainterSeconds += std::chrono::duration<double>(Clock::now() - layerStart).count();

        // The view drawn again as ours draws it: the kept picture copied back whole, the moved strokes on it.
        auto const viewStart = Clock::now();
        {
            QPainter painter(&layerImage);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, keptView);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 0, 0), 1.5));
            painter.translate(target.x - grip.x, target.y - grip.y);
            for (std::vector<QPointF> const& line : polylines)
                painter.drawPolyline(line.data(), int(line.size()));
        }
        viewPainterSeconds += std::chrono::duration<double>(Clock::now() - viewStart).count();

        GR_Layer* const corner = TopLayer(*session->drawing);
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(session->drawing);
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        std::vector<GR_StrokeData*> sources;
        for (GR_VectorStroke const* const stroke : corner->GetStrokes())
        {
            auto* const data = new GR_StrokeData();
            stroke->GetStrokeData(*data);
            sources.push_back(data);
        }
        GR_Layer* const copy = access.CreateLayerAbove(sources, GR_Layer::eBrushLayer, corner);
        access.EndOperations(true);
        std::vector<GR_StrokeData*> moved;
        GR_Matrix2x3 const shift = GR_Matrix2x3::CreateTranslate(GR_Vector2d(-400.0, -267.0));
        for (GR_VectorStroke const* const stroke : copy->GetStrokes())
        {
            auto* const data = new GR_StrokeData();
            stroke->GetStrokeData(*data);
            data->GetPath() *= shift;
            moved.push_back(data);
        }
        auto const batchStart = Clock::now();
        GR_Layer* const placed = TimedBatch(access, moved, copy);
        batchSeconds += std::chrono::duration<double>(Clock::now() - batchStart).count();
        if (placed && placed->GetNode())
        {
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            access.EraseNodeAt(UT_NodePosition(placed->GetNode()));
            access.EndOperations(true);
        }
        ++runs;
        state.ResumeTiming();
    }
    {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(session->drawing);
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.EraseNodeAt(UT_NodePosition(TopLayer(*session->drawing)->GetNode()));
        access.EndOperations(true);
    }
    if (!selected || !grabbed)
    {
        state.SkipWithError(selected ? "the press did not grab the selection"
                                     : "the rubber band selected nothing");
        return;
    }
    if (runs > 0)
    {
        double const move = moveSeconds * 1000.0 / double(runs);
        double const painter = painterSeconds * 1000.0 / double(runs);
        double const release = releaseSeconds * 1000.0 / double(runs);
        double const batch = batchSeconds * 1000.0 / double(runs);
        state.counters["move_ms"] = move;
        state.counters["qpainter_ms"] = painter;
        state.counters["move_ratio"] = painter > 0.0 ? move / painter : 0.0;
        state.counters["release_ms"] = release;
        // The release message alone, the model work and what the tool does before the view is drawn.
        state.counters["release_tool_ms"] = releaseToolSeconds * 1000.0 / double(runs);
        double const layerPainter = layerPainterSeconds * 1000.0 / double(runs);
        state.counters["batch_ms"] = batch;
        state.counters["layer_qpainter_ms"] = layerPainter;
        state.counters["release_to_batch"] = batch > 0.0 ? release / batch : 0.0;
        // Boxes where the strokes were that the release copied back from the picture kept as the drag began.
        state.counters["aside_copies"] = double(asideCopies) / double(runs);
        state.counters["release_ratio"] = batch + layerPainter > 0.0 ? release / (batch + layerPainter) : 0.0;
        // Beside the batch and QPainter drawing the view again from its kept picture, as ours does.
        double const viewPainter = viewPainterSeconds * 1000.0 / double(runs);
        state.counters["view_qpainter_ms"] = viewPainter;
        state.counters["release_view_ratio"] =
            batch + viewPainter > 0.0 ? release / (batch + viewPainter) : 0.0;
    }
}
BENCHMARK(BM_SelectDragMoveAndReleaseBesideReferences)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
