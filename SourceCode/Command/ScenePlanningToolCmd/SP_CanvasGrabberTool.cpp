#include "SP_CanvasGrabberTool.h"

#include "CGraphicOps.h"
#include "CSceneViewInterface.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "VL_View.h"

namespace
{
// One arrow key pans by this much of the view position.
double const kArrowPan = 0.25;

GR_Point2d Unzoomed(SP_ToolContext const& context, UT_Point const& point)
{
    GR_Point2d out;
    if (context.m_graphicOps)
        context.m_graphicOps->DeviceToUnzoomedNormalizedDevice(GR_Point2d(point.x, point.y), out);
    return out;
}

CSceneViewInterface* CurrentView(SP_ToolContext const& context)
{
    SP_ScenePlanningToolManager* const manager = SP_CanvasTool::ManagerOf(context);
    return manager ? manager->GetCurrentView() : nullptr;
}
} // namespace

void SP_CanvasGrabberTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                         UT_Point const& point, float)
{
    m_downPoint = Unzoomed(context, point);
    m_cursor = RM_CursorManagerInterface::eHandClose;
    m_dragging = true;
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasGrabberTool::OnLButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&)
{
    m_cursor = RM_CursorManagerInterface::eHandOpen;
    m_dragging = false;
}

void SP_CanvasGrabberTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                       UT_Point const* points, float const*, unsigned count)
{
    if (count == 0)
        return;
    UT_Point const& last = points[count - 1];
    // The conversion includes the pan already applied, so the grabbed point follows the pointer.
    GR_Point2d const q = Unzoomed(context, last);
    if (context.m_view)
        context.m_view->MoveViewPosition(q.x - m_downPoint.x, q.y - m_downPoint.y);
    CSceneViewInterface* const view = CurrentView(context);
    if (view)
        view->ValidatePosition();
    m_lastPoint = last;
    m_lastFlags = flags;
    if (view)
        view->InvalidateCanvas();
}

bool SP_CanvasGrabberTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool)
{
    double dx = 0.0;
    double dy = 0.0;
    if (key.upArrowKey())
        dy = -kArrowPan;
    else if (key.downArrowKey())
        dy = kArrowPan;
    else if (key.leftArrowKey())
        dx = kArrowPan;
    else if (key.rightArrowKey())
        dx = -kArrowPan;
    if (context.m_view)
        context.m_view->MoveViewPosition(dx, dy);
    if (CSceneViewInterface* const view = CurrentView(context))
        view->ValidatePosition();
    return true;
}

void SP_CanvasGrabberTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}
