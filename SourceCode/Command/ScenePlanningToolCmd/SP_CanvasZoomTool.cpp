#include "SP_CanvasZoomTool.h"

#include "AS_CellIteratorObservable.h"
#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CSceneViewInterface.h"
#include "DT_BezierPathRecorder.h"
#include "DT_OverlayWindow.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "UT_Rect.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"

#include <cstdlib>

namespace
{
// A drag up to this many pixels on both axes is a click.
int const kClickSlack = 24;
// 0xBBGGRR: the rectangle while a release would still be a click, and beyond.
unsigned long const kClickGrey = 0xA0A0A0;
unsigned long const kBlack = 0x000000;

CSceneViewInterface* CurrentView(SP_ToolContext const& context)
{
    SP_ScenePlanningToolManager* const manager = SP_CanvasTool::ManagerOf(context);
    return manager ? manager->GetCurrentView() : nullptr;
}
} // namespace

SP_CanvasZoomTool::SP_CanvasZoomTool() = default;

SP_CanvasZoomTool::~SP_CanvasZoomTool() = default;

bool SP_CanvasZoomTool::IsClick(UT_Point const& down, UT_Point const& up)
{
    return std::abs(down.x - up.x) <= kClickSlack && std::abs(down.y - up.y) <= kClickSlack;
}

SP_CanvasTool::Cursor SP_CanvasZoomTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    m_cursor = PL_Keyboard::Flags(true).IsAlternatePressed() ? RM_CursorManagerInterface::eZoomOut
                                                             : RM_CursorManagerInterface::eZoomIn;
    return m_cursor;
}

void SP_CanvasZoomTool::PerformZoomAction(SP_ToolContext& context, UT_Point const& point, bool zoomOut)
{
    if (!context.m_view)
        return;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    if (zoomOut)
        context.m_view->ZoomOutWithFixedPoint(context.m_graphicOps, point, frame);
    else
        context.m_view->ZoomInWithFixedPoint(context.m_graphicOps, point, frame);
    if (CSceneViewInterface* const view = CurrentView(context))
        view->ValidatePosition();
}

void SP_CanvasZoomTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                      UT_Point const& point, float)
{
    m_dragging = true;
    m_downPoint = point;
    m_currentPoint = point;
    if (context.m_canvas)
        context.m_canvas->BeginOverlay();
    m_recorder.reset();
    if (flags.IsAlternatePressed())
    {
        PerformZoomAction(context, point, true);
        m_zoomedOut = true;
    }
    else
    {
        m_zoomedOut = false;
        m_recorder = std::make_unique<DT_RectRecorder>();
        m_recorder->OnLButtonDown(point);
    }
    m_view = context.m_view;
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasZoomTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                    float const*, unsigned count)
{
    if (count == 0)
        return;
    m_currentPoint = points[0];
    m_lastPoint = points[count - 1];
    m_lastFlags = flags;
    if (!m_dragging || !m_recorder)
        return;
    UT_Rect rect(m_downPoint, m_lastPoint);
    rect.NormalizeRect();
    m_recorder->SetRectPath(UT_Point(rect.left, rect.top), UT_Point(rect.right, rect.bottom));
    CSceneViewInterface* const view = CurrentView(context);
    DT_OverlayWindow* const overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (overlay && context.m_graphicOps)
        m_recorder->Draw(*context.m_graphicOps, *overlay);
}

void SP_CanvasZoomTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (!m_dragging)
        return;
    if (context.m_canvas)
        context.m_canvas->EndOverlay();
    if (!m_zoomedOut)
    {
        if (IsClick(m_downPoint, point))
        {
            PerformZoomAction(context, point, flags.IsAlternatePressed());
        }
        else if (context.m_view)
        {
            UT_Rect rect(m_downPoint, point);
            rect.NormalizeRect();
            context.m_view->ZoomToRect(context.m_graphicOps, rect);
            if (CSceneViewInterface* const view = CurrentView(context))
                view->ValidatePosition();
        }
    }
    m_zoomedOut = false;
    m_dragging = false;
    m_recorder.reset();
}

void SP_CanvasZoomTool::OnLButtonDblClk(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                        UT_Point const& point)
{
    OnLButtonDown(context, flags, point, 1.0f);
    OnLButtonUp(context, flags, point);
}

bool SP_CanvasZoomTool::OnKeyDown(SP_ToolContext&, PL_Keyboard::Key key, bool)
{
    if (key.modifierKey() && PL_Keyboard::Flags(true).IsAlternatePressed())
        m_cursor = RM_CursorManagerInterface::eZoomOut;
    return true;
}

void SP_CanvasZoomTool::Draw(CGraphicOps& graphics)
{
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    if (!m_dragging || m_zoomedOut || !m_view || !rend || rend->CurrentViewType() != m_view->GetViewType())
        return;
    VS_Vector origin;
    graphics.WorldToDevice(VS_Vector(0.0f, 0.0f, 0.0f), origin);
    float const z = origin.z;
    auto const world = [&graphics, z](int x, int y)
    {
        VS_Vector out;
        graphics.DeviceToWorld(VS_Vector(static_cast<float>(x), static_cast<float>(y), z), out);
        return out;
    };
    VS_Vector const corners[4] = {world(m_downPoint.x, m_downPoint.y), world(m_currentPoint.x, m_downPoint.y),
                                  world(m_currentPoint.x, m_currentPoint.y),
                                  world(m_downPoint.x, m_currentPoint.y)};
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    VS_RGBA const colour = graphics.ApplyColor(IsClick(m_downPoint, m_currentPoint) ? kClickGrey : kBlack);
    VS_Canvas* const builder = rend->GetVisualBuilder();
    if (!builder)
        return;
    builder->BeginPolyline();
    builder->AddColor(colour);
    for (int i = 0; i <= 4; ++i)
        builder->AddVertice(corners[i % 4]);
    builder->EndObject();
}

void SP_CanvasZoomTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}
