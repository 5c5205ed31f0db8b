// The paint tool's click on the dense drawing, in the 1440 x 900 OpenGL view: a closed square of four strokes
// in a layer of its own in the drawing's free corner, painted by a press and release inside it, timed to the
// filled region drawn (glFinish). Beside its two references in the same binary: GR_Paint's fill alone (the
// region found with the tool's gap settings and its colour set in one drawing-access batch) and QPainter
// filling the region's flattened outline into a 1440 x 900 image. Goal: at most 1.5 times their sum. The
// counters give the three mean times in milliseconds, that ratio and how many clicks the view drew as the
// painted box only. Each click is undone untimed and the view drawn again, as the undo's repaint does.
// Needs a display: run under xvfb-run.

#include "DT_DenseDrawingSession.h"

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "DT_PaintTools.h"
#include "DT_ToolContext.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_Paint.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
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
// The square's corners, inside the free 200-unit corner.
constexpr double kLeft = kWidth - 180.0;
constexpr double kRight = kWidth - 30.0;
constexpr double kBottom = kHeight - 180.0;
constexpr double kTop = kHeight - 30.0;

GR_Layer* AddSquareLayer(Session& session)
{
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(session.drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    GR_Point2d const corners[5] = {GR_Point2d(kLeft, kBottom), GR_Point2d(kRight, kBottom),
                                   GR_Point2d(kRight, kTop), GR_Point2d(kLeft, kTop),
                                   GR_Point2d(kLeft, kBottom)};
    for (int i = 0; i < 4; ++i)
    {
        GR_BezierPath2d path;
        path.Append(corners[i], true);
        path.Append(corners[i + 1], true);
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 2.0f, true));
        access.Insert(data, layer);
    }
    access.EndOperations(true);
    layer->UpdateTopology();
    // The tools' own access indexes the strokes of the drawing it is given: it takes the drawing afresh.
    GR_DrawingAccess& tools = *session.tools->GetVectorToolContext()->GetCurrentDrawingAccess();
    tools.SetCurrentDrawing(nullptr);
    tools.SetCurrentDrawing(session.drawing);
    return layer;
}

GR_Layer* TopLayer(GR_VectorDrawingObj const& drawing)
{
    GR_Layer* top = nullptr;
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (node->GetLayer())
            top = node->GetLayer();
    return top;
}

// Whether some layer's region around the point has the colour: the fill outlines the region in a layer of its
// own, under every other when nothing was picked.
bool PaintedAt(GR_VectorDrawingObj const& drawing, GR_Point2d const& point, CM_ColorId_t colour)
{
    for (GR_Layer* const layer : drawing.GetLayers())
    {
        GR_Contour const* const region = layer->FindContainingContour(point);
        if (region && region->GetInsideColor() && region->GetInsideColor()->GetColorID() == colour)
            return true;
    }
    return false;
}

void Message(Session& session, DT_ToolManager::DrawingViewToolMessage kind, UT_Point const& point)
{
    // Picking draws into the view's OpenGL context, as the view's own input handling has it current.
    session.widget->makeCurrent();
    float pressure = kind == DT_ToolManager::eButtonUp ? 0.0f : 1.0f;
    session.tools->HandleToolMessage(kind, PL_Keyboard::Flags(), &point, &pressure, 1, PL_Window());
}

void BM_PaintClickBesideFillAndQPainter(benchmark::State& state)
{
    Session* const session = TheSession();
    if (!session)
    {
        state.SkipWithError("no display");
        return;
    }
    session->tools->OnPaintTool();
    // The paint tool works on the current cell's drawing, which the tools hold from now on: alone in the
    // process no other benchmark's gesture has made them take it.
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    CPenStyle pen;
    pen.SetColorID(UT_Id(5));
    session->tools->GetVectorToolContext()->SetPenStyle(pen);
    session->tools->GetDrawingTool()->SetToolContext();
    bool existed = true;
    session->tools->GetCurrentToolContext()->LoadDrawingObj(&existed);
    AddSquareLayer(*session);
    UT_UndoRedoManager& undo = *session->project->GetUndoRedoManager();
    GR_Point2d const inside(0.5 * (kLeft + kRight), 0.5 * (kBottom + kTop));
    UT_Point click;
    session->view->ops.ModelToDevice(inside, click);

    // The outline as QPainter fills it: the square's corners in device pixels.
    QPainterPath outline;
    {
        GR_Point2d device;
        session->view->ops.ModelToDevice(GR_Point2d(kLeft, kBottom), device);
        outline.moveTo(device.x, device.y);
        for (GR_Point2d const& corner :
             {GR_Point2d(kRight, kBottom), GR_Point2d(kRight, kTop), GR_Point2d(kLeft, kTop)})
        {
            session->view->ops.ModelToDevice(corner, device);
            outline.lineTo(device.x, device.y);
        }
        outline.closeSubpath();
    }
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);

    double clickSeconds = 0.0;
    double fillSeconds = 0.0;
    double painterSeconds = 0.0;
    long runs = 0;
    long partialDraws = 0;
    bool painted = true;
    bool clicked = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The view as the last undo's repaint leaves it.
        session->view->canvas.Draw(session->view->ops);
        session->Finish();
        state.ResumeTiming();

        auto const clickStart = Clock::now();
        Message(*session, DT_ToolManager::eButtonDown, click);
        Message(*session, DT_ToolManager::eButtonUp, click);
        session->Finish();
        clickSeconds += std::chrono::duration<double>(Clock::now() - clickStart).count();

        state.PauseTiming();
        // A click that painted nothing would time a cheaper path than the one measured.
        if (!PaintedAt(*session->drawing, inside, CM_ColorId_t(5)))
        {
            clicked = false;
            state.ResumeTiming();
            break;
        }
        partialDraws += session->view->canvas.GetLastDrawKind() == 3 ? 1 : 0;
        undo.Undo();
        session->tools->ResetCurrentTool();

        // The references: the same fill with the tool's gap settings, then its colour taken off untimed.
        {
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(session->drawing);
            auto const fillStart = Clock::now();
            GR_Contour* const region = GR_Paint(access, DT_BasePaintTool::m_useLineThickness,
                                                DT_BasePaintTool::m_epsilon, DT_BasePaintTool::m_minGapArea)
                                           .Paint(inside, TopLayer(*session->drawing));
            if (region)
            {
                access.BeginOperations(GR_DrawingAccess::eNormalFill);
                access.SetContourAndChildrenColor(region, GR_Color::CreateWith(CM_ColorId_t(5)));
                access.EndOperations(true);
            }
            fillSeconds += std::chrono::duration<double>(Clock::now() - fillStart).count();
            if (!region)
            {
                painted = false;
                state.ResumeTiming();
                break;
            }
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            access.SetContourAndChildrenColor(region, UT_SharedPtr<GR_Color>());
            access.EndOperations(true);
        }
        GR_DrawingAccess& tools = *session->tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        tools.SetCurrentDrawing(nullptr);
        tools.SetCurrentDrawing(session->drawing);

        image.fill(Qt::transparent);
        auto const painterStart = Clock::now();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(outline, QColor(200, 40, 40));
        }
        painterSeconds += std::chrono::duration<double>(Clock::now() - painterStart).count();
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
    if (!clicked)
    {
        state.SkipWithError("the click did not paint the square");
        return;
    }
    if (!painted)
    {
        state.SkipWithError("the fill found no region in the square");
        return;
    }
    if (runs > 0)
    {
        double const clickMs = clickSeconds * 1000.0 / double(runs);
        double const fill = fillSeconds * 1000.0 / double(runs);
        double const painter = painterSeconds * 1000.0 / double(runs);
        state.counters["click_ms"] = clickMs;
        state.counters["fill_ms"] = fill;
        state.counters["qpainter_ms"] = painter;
        state.counters["ratio_to_references"] = fill + painter > 0.0 ? clickMs / (fill + painter) : 0.0;
        state.counters["partial_draws"] = double(partialDraws);
    }
}
BENCHMARK(BM_PaintClickBesideFillAndQPainter)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
