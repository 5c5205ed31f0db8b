#include "DT_PenTool.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerRenderer.h"
#include "GR_StrokeData.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <algorithm>
#include <vector>

namespace
{
GR_LineStyle ResetStyle()
{
    return GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
}

GR_LayerRenderer& Renderer()
{
    static GR_LayerRenderer renderer;
    return renderer;
}
} // namespace

DT_PenTool::DT_PenTool(DT_ToolContext& context) : CDrawTool(context), m_lineStyle(ResetStyle()) {}

DT_PenTool::~DT_PenTool() = default;

double DT_PenTool::FitterTolerance(double smoothing, double discretizationScale)
{
    double const tolerance = discretizationScale != 0.0 ? smoothing / discretizationScale : smoothing;
    return std::max(tolerance, 1.0);
}

void DT_PenTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_path.Clear();
    SetPressPoint(point);
    if (CGraphicOps const* const ops = GetCurrentGrOps())
    {
        GR_Point2d model;
        ops->DeviceToModel(point, model);
        m_path.Append(model, true);
    }
    m_lineStyle = m_context->GetPenStyle().GetLineStyle();
}

void DT_PenTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    CGraphicOps* const ops = GetCurrentGrOps();
    if (m_path.IsEmpty() || !ops)
        return;
    GR_BezierPath2d recent;
    recent.Append(m_path.GetPoint(m_path.GetNumPoints() - 1), true);
    for (unsigned int i = 0; i < count; ++i)
    {
        GR_Point2d model;
        ops->DeviceToModel(points[i], model);
        GR_Point2d const last = m_path.GetPoint(m_path.GetNumPoints() - 1);
        if (model.x == last.x && model.y == last.y)
            continue;
        m_path.Append(model, true);
        recent.Append(model, true);
    }
    if (recent.GetNumPointsOnCurve() < 2)
        return;
    // Only the new piece is drawn over the canvas; the canvas repaints the line at release.
    VS_Canvas* const canvas = VS_GetCanvas(*ops);
    if (canvas && canvas->BeginDraw(true, false, false))
    {
        Renderer().DrawBezierPath(*ops, recent, m_lineStyle, 1.0f);
        canvas->EndDraw(true);
    }
}

void DT_PenTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    bool flushed = false;
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (m_path.GetNumPoints() >= 2 && ops)
    {
        DT_DrawingToolManager& manager = m_context->GetManager();
        if (!manager.IsSelectionEmpty())
        {
            manager.FlushSelection();
            flushed = true;
        }
        auto* const data = new GR_StrokeData();
        data->SetLineStyle(m_lineStyle);
        GR_BezierPath2dFitter fitter(
            FitterTolerance(m_penStyle.GetSmoothing(), ops->GetDiscretizationScale()), 3, 0, 1, 1, 1, 0, 3,
            100.0);
        fitter.Fit(m_path, data->GetPath(), false);
        if (data->GetPath().GetNumPoints() < 2)
            data->SetPath(m_path);
        ResetTool();
        std::vector<GR_StrokeData*> records{data};
        AddStrokesAsLayer(records, GR_Layer::ePencilLayer, UT_String(QObject::tr("Pencil Tool")));
    }
    ResetTool();
    if (CCanvas* const canvas = m_context->GetCanvas())
    {
        if (flushed)
            if (CGraphicOps* const drawOps = GetCurrentGrOps())
                canvas->Draw(*drawOps);
        canvas->Invalidate();
    }
}

void DT_PenTool::ResetTool()
{
    m_path.Clear();
    m_lineStyle = ResetStyle();
}

void DT_PenTool::Draw(CGraphicOps& ops)
{
    if (!m_path.IsEmpty())
        Renderer().DrawBezierPath(ops, m_path, m_lineStyle, 1.0f);
}

RM_CursorManagerInterface::Cursor DT_PenTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(18);
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterPenTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::ePencilTool,
                .action = "pencilTool",
                .slot = "OnPencilTool()",
                .icon = "icons/pencil_tool.png",
                .cursor = RM_CursorManagerInterface::eStroke,
                .factory = &DT_MakeTool<DT_PenTool>,
                .group = eBrushToolGroup,
                .placeInGroup = 1});
}
