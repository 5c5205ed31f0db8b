#include "DT_PaintUnpaintedTool.h"

#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "DT_BezierPathRecorder.h"
#include "DT_DrawingToolManager.h"
#include "DT_PaintTools.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2d.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "RM_CursorManagerInterface.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <set>

namespace
{
using Cursor = RM_CursorManagerInterface::Cursor;
constexpr int kLassoCursor = 48;
constexpr int kRectangleCursor = 26;

// Whether a fill of the drawing already covers the point: the scratch copy merges a painted region's
// outline with the strokes it copies, and may lose the fill of a region painted before.
bool IsPaintedAt(GR_VectorDrawingObj const& drawing, GR_Point2d const& point)
{
    for (GR_Layer const* const layer : drawing.GetLayers())
        for (GR_Contour* contour = layer->GetContourBegin(); contour != layer->GetContourEnd();
             contour = layer->GetNextContour(contour, false))
        {
            if (contour->IsOutlineContour() || !contour->GetInsideColor() ||
                !contour->IsContaining(point, GR_Constants::NonZero))
                continue;
            bool inHole = false;
            for (UT_SharedPtr<GR_Contour> const& hole : contour->GetChildrenComponents())
                inHole = inHole || hole->IsContaining(point, GR_Constants::NonZero);
            if (!inHole)
                return true;
        }
    return false;
}
} // namespace

DT_PaintUnpaintedTool::DT_PaintUnpaintedTool(DT_ToolContext& context) : CDrawTool(context) {}

DT_PaintUnpaintedTool::~DT_PaintUnpaintedTool() = default;

void DT_PaintUnpaintedTool::ResetTool()
{
    m_recorder.reset();
}

void DT_PaintUnpaintedTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    if (flags.IsAlternatePressed())
        m_recorder = std::make_unique<DT_LassoRecorder>();
    else
        m_recorder = std::make_unique<DT_RectRecorder>();
    m_recorder->OnLButtonDown(point);
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

void DT_PaintUnpaintedTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*,
                                        unsigned count)
{
    if (!m_recorder)
        return;
    m_recorder->OnMouseMove(points, count);
    CCanvasViewInterface* const view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* const overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (overlay && GetCurrentGrOps())
        m_recorder->Draw(*GetCurrentGrOps(), *overlay);
}

void DT_PaintUnpaintedTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    CCanvas* const canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    if (m_recorder)
    {
        m_recorder->OnLButtonUp(point);
        GR_BezierPath2d path;
        if (CGraphicOps const* const ops = GetCurrentGrOps())
            m_recorder->GetPath(*ops, path);
        m_recorder.reset();
        if (!path.IsEmpty())
        {
            DT_DrawingToolManager& manager = m_context->GetManager();
            if (!manager.IsSelectionEmpty())
                manager.FlushSelection();
            ModifySelectionPermenantly(path);
        }
    }
    if (canvas)
        canvas->Invalidate();
}

RM_CursorManagerInterface::Cursor DT_PaintUnpaintedTool::GetCursor(UT_Point const&)
{
    if (dynamic_cast<DT_LassoRecorder*>(m_recorder.get()))
        return static_cast<Cursor>(kLassoCursor);
    if (m_recorder)
        return static_cast<Cursor>(kRectangleCursor);
    return static_cast<Cursor>(PL_Keyboard::Flags(true).IsAlternatePressed() ? kLassoCursor
                                                                             : kRectangleCursor);
}

void DT_PaintUnpaintedTool::ModifySelectionPermenantly(GR_BezierPath2d const& path) const
{
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    if (!drawing || path.IsEmpty())
        return;
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance)
        wait = cursors->SetWaitCursor();

    // Regions of the whole drawing with its layers merged, found on a scratch copy of its strokes.
    std::vector<GR_StrokeData*> strokes;
    drawing->GetAllDataStrokes(strokes);
    GR_VectorDrawingObj scratch;
    GR_DrawingAccess access(GetCurrentGrOps());
    access.SetCurrentDrawing(&scratch);
    GR_Layer* const merged =
        strokes.empty() ? nullptr : access.CreateLayerAbove(strokes, GR_Layer::eGenericLayer, nullptr);
    for (GR_StrokeData* const data : strokes)
        delete data;
    if (merged)
    {
        DT_UndoRedo* const recorder = SafeUndoRedo(*m_context);
        if (recorder)
            recorder->BeginUndo(UT_String(QObject::tr("Paint Unpainted Tool")));
        GR_Point2d const first = path.GetPoint(0);
        for (GR_Contour* contour = merged->GetContourBegin(); contour != merged->GetContourEnd();
             contour = merged->GetNextContour(contour, false))
        {
            if (contour->IsOutlineContour() || contour->GetInsideColor())
                continue;
            if (contour->IsOutside(path, GR_Constants::NonZero))
            {
                if (!contour->IsContaining(first, GR_Constants::NonZero))
                    continue;
                bool inHole = false;
                for (UT_SharedPtr<GR_Contour> const& hole : contour->GetChildrenComponents())
                    inHole = inHole || hole->IsContaining(path, GR_Constants::NonZero);
                if (inHole)
                    continue;
            }
            GR_Point2d const inside = FindPointInside(*contour);
            if (contour->IsContaining(inside, GR_Constants::NonZero) && !IsPaintedAt(*drawing, inside))
                DT_BasePaintTool::PaintRegionAt(*m_context, inside, true);
        }
        if (recorder)
            recorder->EndUndo();
    }
    access.SetCurrentDrawing(nullptr);
}

template <class Sort>
GR_Point2d DT_PaintUnpaintedTool::GetFirstInsidePoint(std::vector<GR_Segment2d::Intersection> const& list)
{
    std::set<GR_Point2d, Sort> points;
    for (GR_Segment2d::Intersection const& crossing : list)
        points.insert(crossing.first.point);
    if (points.size() < 2)
        return GR_Point2d(0.0, 0.0);
    auto it = points.begin();
    GR_Point2d const a = *it;
    GR_Point2d const b = *++it;
    return GR_Point2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
}

template GR_Point2d DT_PaintUnpaintedTool::GetFirstInsidePoint<DirectionPointSort<false>>(
    std::vector<GR_Segment2d::Intersection> const& list);
template GR_Point2d DT_PaintUnpaintedTool::GetFirstInsidePoint<DirectionPointSort<true>>(
    std::vector<GR_Segment2d::Intersection> const& list);

GR_Point2d DT_PaintUnpaintedTool::FindPointInside(GR_Contour const& contour)
{
    GR_Segment2d segment;
    bool vertical = false;
    if (contour.GetLineThrough(segment, vertical))
    {
        std::vector<GR_Segment2d::Intersection> list;
        contour.GetIntersections(segment, list);
        for (UT_SharedPtr<GR_Contour> const& hole : contour.GetChildrenComponents())
            hole->GetIntersections(segment, list);
        if (list.size() < 2)
            return GR_Point2d(0.0, 0.0);
        return vertical ? GetFirstInsidePoint<DirectionPointSort<true>>(list)
                        : GetFirstInsidePoint<DirectionPointSort<false>>(list);
    }
    GR_VectorStroke const* const stroke = contour.GetStrokeAccess().GetStroke();
    if (!stroke || stroke->GetBezierPath().IsEmpty())
        return GR_Point2d(0.0, 0.0);
    GR_Point2d const h = stroke->GetBezierPath().GetPoint(0);
    GR_Vector2d const t0 = stroke->GetTangent(GR_StrokeEnd::Start);
    GR_Vector2d const t1 = stroke->GetTangent(GR_StrokeEnd::End);
    return GR_Point2d(h.x + (t0.x + t1.x) / 3.0, h.y + (t0.y + t1.y) / 3.0);
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterPaintUnpaintedTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::ePaintUnpaintedTool,
                .action = "paintUnpaintedTool",
                .slot = "OnPaintUnpaintedTool()",
                .icon = "icons/paint_unpainted_tool.png",
                .cursor = RM_CursorManagerInterface::ePaintUnpainted,
                .factory = &DT_MakeTool<DT_PaintUnpaintedTool>,
                .group = ePaintToolGroup,
                .placeInGroup = 2});
}
