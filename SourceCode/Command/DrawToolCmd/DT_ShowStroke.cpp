#include "DT_ShowStroke.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "CGraphicOps.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerRenderer.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "RM_CursorManagerInterface.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"

#include <memory>

namespace
{
// Red, green, blue, alpha.
VS_RGBA const kStrokeColour(64, 128, 255, 255);
VS_RGBA const kJunctionOutline(0, 128, 0, 255);
VS_RGBA const kJunctionFill(0, 64, 0, 255);
VS_RGBA const kOpenEndOutline(255, 0, 0, 255);
VS_RGBA const kOpenEndFill(128, 0, 0, 255);
// Device pixels.
constexpr double kMarkerSize = 3.0;
constexpr float kFlattening = 3.0f;

GR_VectorDrawingObj const* ShownDrawing()
{
    AS_CellIterator const cell = AS_GlobalCellIteratorObservable;
    AS_DopeSheetDrawingObj* const drawing = cell.GetDrawing();
    GR_DrawingObj* const object = drawing ? drawing->GetDrawingObj() : nullptr;
    if (auto const* const page = dynamic_cast<GR_PageObj const*>(object))
    {
        GR_PageElementObj const* const element = page->GetCurrentPageElement();
        return element ? element->GetDrawing() : nullptr;
    }
    return dynamic_cast<GR_VectorDrawingObj const*>(object);
}
} // namespace

void DT_ShowStroke::Build(CGraphicOps& ops)
{
    m_strokes.clear();
    m_points.clear();
    if (GR_VectorDrawingObj const* const drawing = ShownDrawing())
        Build(ops, *drawing);
}

void DT_ShowStroke::Build(CGraphicOps& ops, GR_VectorDrawingObj const& drawing)
{
    m_strokes.clear();
    m_points.clear();
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance)
        wait = cursors->SetWaitCursor();
    // One layer holding every stroke, split where they cross, so that crossings count as joints too.
    GR_VectorDrawingObj merged;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&merged);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Paste(&drawing);
    access.Merge();
    access.EndOperations(true);
    if (GR_Layer const* const top = merged.GetTopLayer())
        GetInterestFromLayer(*top);
}

void DT_ShowStroke::GetInterestFromLayer(GR_Layer const& layer)
{
    layer.UpdateTopology();
    for (GR_VectorStroke* const stroke : layer.GetStrokes())
    {
        CheckForInterestPoint(stroke, GR_StrokeAccess::StrokeExtremity(0));
        CheckForInterestPoint(stroke, GR_StrokeAccess::StrokeExtremity(1));
        bool const coloured = stroke->GetColor(GR_StrokeAttributes::FirstSide).get() != nullptr &&
                              stroke->GetColor(GR_StrokeAttributes::SecondSide).get() != nullptr;
        m_strokes.emplace_back(stroke->GetBezierPath(), coloured);
    }
}

void DT_ShowStroke::CheckForInterestPoint(GR_VectorStroke* stroke, GR_StrokeAccess::StrokeExtremity extremity)
{
    GR_StrokeAccess const start(stroke, extremity);
    bool allColoured = true;
    int ends = 0;
    GR_StrokeAccess access = start;
    // The ring is walked once round; the guard stops a ring that does not close.
    int guard = start.GetJointDegree() + 1;
    do
    {
        ++ends;
        if (!access.GetOutsideColor().get() || (allColoured && !access.GetInsideColor().get()))
            allColoured = false;
        access = access.GetRightTurn();
    } while (access != start && --guard > 0);
    if (ends == 2)
        return;
    m_points.insert(InterestPoint{start.GetJointPosition(), allColoured, ends > 2});
}

void DT_ShowStroke::Draw(CGraphicOps& ops, bool allStrokes, bool colouredPoints)
{
    GR_LayerRenderer renderer;
    for (auto const& [path, coloured] : m_strokes)
        if (allStrokes || !coloured)
            renderer.DrawBezierPath(ops, path, kStrokeColour, true, 0.0f, kFlattening);
    for (InterestPoint const& point : m_points)
    {
        if (point.second && !colouredPoints)
            continue;
        VS_Vector const at(static_cast<float>(point.first.x), static_cast<float>(point.first.y), 0.0f);
        if (point.third)
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, 0.0, kJunctionOutline, kJunctionFill,
                                                    kMarkerSize);
        else
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, 0.0, kOpenEndOutline, kOpenEndFill, kMarkerSize);
    }
}
