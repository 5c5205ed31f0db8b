#include "DT_StrokeTool.h"

#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CPenStyle.h"
#include "DT_BezierPathRecorder.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_StrokeData.h"
#include "UT_AnnoyingMessage.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <vector>

void DT_TellStrokeIsHidden(DT_ToolContext& context)
{
    if (context.GetManager().GetShowStroke())
        return;
    UT_AnnoyingInfoMessage(
        UT_String(QObject::tr("You have added a stroke to the drawing but it will not be "
                              "visible unless you activate Show Strokes from the View menu.")));
}

DT_StrokeTool::DT_StrokeTool(StrokeToolType type, DT_ToolContext& context) : CDrawTool(context), m_type(type)
{
}

DT_StrokeTool::~DT_StrokeTool() = default;

void DT_StrokeTool::ResetTool()
{
    m_recorder.reset();
}

void DT_StrokeTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_recorder = std::make_unique<DT_LassoRecorder>();
    m_recorder->OnLButtonDown(point);
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

void DT_StrokeTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_recorder)
        return;
    m_recorder->OnMouseMove(points, count);
    CCanvasViewInterface* const view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* const overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (overlay && GetCurrentGrOps())
        m_recorder->Draw(*GetCurrentGrOps(), *overlay);
}

void DT_StrokeTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    if (!m_recorder)
        return;
    CGraphicOps* const ops = GetCurrentGrOps();
    auto data = std::make_unique<GR_StrokeData>();
    if (ops)
        m_recorder->GetFittedPath(*ops, 2.0, data->GetPath());
    if (data->GetPath().GetNumPoints() > 1)
    {
        DT_DrawingToolManager& manager = m_context->GetManager();
        if (!manager.IsSelectionEmpty())
            manager.FlushSelection();
        GR_LineStyle style(m_type == eStroke ? GR_LineStyle::Unpainted : GR_LineStyle::BoundaryCopy,
                           CM_ColorId_t(0), 1.0f, true);
        if (CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle())
            style.SetColorID(pen->GetColorID());
        data->SetLineStyle(style);
        if (m_type == eStroke)
        {
            // The stroke is hidden: the view does not show it, the tool says so.
            NewLayerStep step;
            step.show = false;
            std::vector<GR_StrokeData*> records{data.release()};
            if (AddStrokesAsLayer(records, GR_Layer::eStrokeToolLayer, UT_String(QObject::tr("Stroke Tool")),
                                  step))
                DT_TellStrokeIsHidden(*m_context);
        }
        else if (m_context->GetDrawingObj())
        {
            DT_UndoRedo* const recorder = SafeUndoRedo(*m_context);
            if (recorder)
                recorder->BeginUndo(UT_String(QObject::tr("Cu&t Drawing Object")));
            if (GR_DrawingAccess* const access = GetDrawingAccess(); access && access->GetCurrentDrawing())
            {
                // The erase takes the record.
                std::vector<GR_StrokeData*> cutting{data.release()};
                access->Erase(cutting);
            }
            if (recorder)
                recorder->EndUndo();
        }
    }
    if (CCanvas* const canvas = m_context->GetCanvas())
    {
        canvas->EndOverlay();
        canvas->Invalidate();
    }
    ResetTool();
}

RM_CursorManagerInterface::Cursor DT_StrokeTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(m_type == eCutStroke ? 17 : 18);
}

// The tools of this file, for the registry the manager builds its tools from.
namespace
{
CDrawTool* MakeStroke(DT_ToolContext& context)
{
    return new DT_StrokeTool(DT_StrokeTool::eStroke, context);
}

CDrawTool* MakeCutStroke(DT_ToolContext& context)
{
    return new DT_StrokeTool(DT_StrokeTool::eCutStroke, context);
}
} // namespace

void DT_RegisterStrokeTools()
{
    DT_AddTool({.id = DT_DrawingToolManager::eCutStrokeTool,
                .action = "cutterTool",
                .slot = "OnCutterTool()",
                .icon = "icons/cutter_tool.png",
                .cursor = RM_CursorManagerInterface::eCutter,
                .factory = &MakeCutStroke,
                .group = eEraserToolGroup,
                .placeInGroup = 1});
    DT_AddTool({.id = DT_DrawingToolManager::eStrokeTool,
                .cursor = RM_CursorManagerInterface::eStroke,
                .factory = &MakeStroke,
                .group = ePaintToolGroup,
                .placeInGroup = 6});
}
