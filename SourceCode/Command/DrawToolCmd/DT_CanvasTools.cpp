#include "DT_CanvasTools.h"

#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "DT_BezierPathRecorder.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "GR_Point2d.h"
#include "UT_Rect.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VS_Matrix.h"
#include "VU_RendUtils.h"

#include "DT_ToolTable.h"
#include "UT_ConfigCore.h"
#include <cmath>
#include <cstdlib>

namespace
{
using Cursor = RM_CursorManagerInterface::Cursor;

// Draws the tool's decoration as the last object of a canvas draw.
class ToolCanvasObjClosure : public CCanvasObj
{
public:
    explicit ToolCanvasObjClosure(DT_CanvasTool& tool) : m_tool(tool) {}
    void Draw(CGraphicOps& ops) override { m_tool.DrawTool(ops); }

private:
    DT_CanvasTool& m_tool;
};

UT_Rect Normalised(UT_Point const& a, UT_Point const& b)
{
    UT_Rect rect(a, b);
    rect.NormalizeRect();
    return rect;
}
} // namespace

DT_CanvasTool::~DT_CanvasTool() = default;
DT_CanvasMoveTool::~DT_CanvasMoveTool() = default;
DT_CanvasRotateTool::~DT_CanvasRotateTool() = default;
DT_CanvasZoomTool::DT_CanvasZoomTool(DT_ToolContext& context) : DT_CanvasTool(context) {}
DT_CanvasZoomTool::~DT_CanvasZoomTool() = default;

VL_View* DT_CanvasTool::GetView() const
{
    return m_context->GetManager().GetViewParameters();
}

void DT_CanvasTool::DrawCanvasOverlay(CGraphicOps& ops)
{
    CCanvas* const canvas = m_context->GetCanvas();
    if (!canvas)
        return;
    ToolCanvasObjClosure closure(*this);
    canvas->Draw(ops, closure);
}

// --- grabber ---

void DT_CanvasMoveTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_dragging = true;
    m_press = point;
}

bool DT_CanvasMoveTool::Movement(UT_Point const& point, double& dx, double& dy) const
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops)
        return false;
    GR_Point2d a;
    GR_Point2d b;
    ops->DeviceToUnzoomedNormalizedDevice(GR_Point2d(m_press.x, m_press.y), a);
    ops->DeviceToUnzoomedNormalizedDevice(GR_Point2d(point.x, point.y), b);
    dx = b.x - a.x;
    dy = b.y - a.y;
    return true;
}

void DT_CanvasMoveTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    VL_View* const view = GetView();
    double dx = 0.0;
    double dy = 0.0;
    if (!m_dragging || !points || count == 0 || !view || !Movement(points[count - 1], dx, dy))
        return;
    CGraphicOps copy(*GetCurrentGrOps());
    GR_Point2d const offset = view->GetViewOffset();
    view->MoveViewPosition(dx, dy);
    view->SetupGraphicOps(copy, m_context->GetCurrentFrame());
    DrawCanvasOverlay(copy);
    view->SetViewOffset(offset);
    view->SetupGraphicOps(copy, m_context->GetCurrentFrame());
}

void DT_CanvasMoveTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    if (m_dragging)
    {
        VL_View* const view = GetView();
        double dx = 0.0;
        double dy = 0.0;
        if (view && Movement(point, dx, dy))
            view->MoveViewPosition(dx, dy);
        if (CCanvas* const canvas = m_context->GetCanvas())
            canvas->Invalidate();
    }
    m_dragging = false;
}

RM_CursorManagerInterface::Cursor DT_CanvasMoveTool::GetCursor(UT_Point const&)
{
    return static_cast<Cursor>(m_dragging ? 11 : 12);
}

// --- rotate ---

void DT_CanvasRotateTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_dragging = true;
    m_press = point;
    if (CGraphicOps const* const ops = GetCurrentGrOps())
        m_centre = ops->GetWindowCoord().CenterPoint();
}

bool DT_CanvasRotateTool::ComputeRotation(UT_Point const& point, float& angle) const
{
    int const ax = m_press.x - m_centre.x;
    int const ay = m_press.y - m_centre.y;
    int const bx = point.x - m_centre.x;
    int const by = point.y - m_centre.y;
    if ((ax == 0 && ay == 0) || (bx == 0 && by == 0))
        return false;
    angle = static_cast<float>(std::atan2(double(ay), double(ax)) - std::atan2(double(by), double(bx)));
    return true;
}

void DT_CanvasRotateTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*,
                                      unsigned count)
{
    VL_View* const view = GetView();
    float angle = 0.0f;
    if (!m_dragging || !points || count == 0 || !view || !GetCurrentGrOps() ||
        !ComputeRotation(points[count - 1], angle))
        return;
    CGraphicOps copy(*GetCurrentGrOps());
    double const rotation = view->GetRotation();
    view->SetRotation(rotation + double(180.0f * angle / 3.1415927f));
    view->SetupGraphicOps(copy, m_context->GetCurrentFrame());
    DrawCanvasOverlay(copy);
    view->SetRotation(rotation);
}

void DT_CanvasRotateTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    VL_View* const view = GetView();
    float angle = 0.0f;
    if (view && ComputeRotation(point, angle))
        view->SetRotation(view->GetRotation() + double(180.0f * angle / 3.1415927f));
}

void DT_CanvasRotateTool::DrawTool(CGraphicOps& ops)
{
    VS_Canvas* const builder = VS_GetCanvas(ops);
    VL_View* const view = GetView();
    if (!builder || !view)
        return;
    UT_Rect const& window = ops.GetWindowCoord();
    double const w = window.right - window.left;
    double const h = window.bottom - window.top;
    if (w <= 0.0 || h <= 0.0)
        return;
    builder->PushMatrix();
    VS_Matrix projection;
    projection.OrthoMatrix(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    projection.RotateZMatrix(
        static_cast<float>(-std::fmod(view->GetRotation(), 360.0) * 3.141592653589793 / 180.0));
    if (h < w)
        projection.ScaleMatrix(static_cast<float>(1.0 / (w / h)), 1.0f, 1.0f);
    else
        projection.ScaleMatrix(1.0f, static_cast<float>(1.0 / (h / w)), 1.0f);
    builder->SetProjectionMatrix(projection);
    builder->SetModelMatrix(VS_Matrix::CreateIdentity());
    VS_Vector const normal(0.0f, 0.0f, 1.0f);
    VU_Circle circle;
    // The camera view shows the blue arcs, the drawing view the red frame.
    if (view->GetViewType() == VL_ViewType::eCameraView)
    {
        builder->AddColor(VS_RGBA(49, 49, 183, 255));
        circle.BuildThickArc(builder, VS_Vector(), normal, 0.8, 5, 2.3561945f, 3.9269907f, 0.02f);
        circle.BuildThickArc(builder, VS_Vector(), normal, 0.8, 5, 5.497787f, 7.0685835f, 0.02f);
        struct Tick
        {
            float r1;
            float r2;
            float c;
        };
        Tick const ticks[] = {{0.7853982f, 0.7853982f, -0.04f},
                              {-0.7853982f, 0.7853982f, 0.04f},
                              {0.7853982f, 3.9269907f, -0.04f},
                              {-0.7853982f, 3.9269907f, 0.04f}};
        for (Tick const& tick : ticks)
        {
            VS_Matrix model = VS_Matrix::CreateIdentity();
            model.RotateZMatrix(tick.r1);
            model.TranslateMatrix(0.8f, 0.0f, 0.0f);
            model.RotateZMatrix(tick.r2);
            builder->SetModelMatrix(model);
            VU_Rectangle::BuildFilledBoxZ(builder, VS_Vector(tick.c, 0.0f, 0.0f), 0.1f, 0.02f);
        }
    }
    else
    {
        builder->AddColor(VS_RGBA(183, 49, 49, 255));
        circle.BuildThick(builder, VS_Vector(), normal, 0.8, 5, 0.02f);
        circle.BuildThick(builder, VS_Vector(0.0f, -0.64f, 0.0f), normal, 0.08, 3, 0.02f);
        VU_Rectangle::BuildThickZ(builder, VS_Vector(), 1.056f, 0.8f, 0.02f);
        VU_Rectangle::BuildThickZ(builder, VS_Vector(0.0f, 0.52f, 0.0f), 1.76f, 0.16f, 0.02f);
        VU_Rectangle::BuildFilledBoxZ(builder, VS_Vector(0.5f, 0.52f, 0.0f), 0.08f, 0.016f);
        VU_Rectangle::BuildFilledBoxZ(builder, VS_Vector(-0.5f, 0.52f, 0.0f), 0.08f, 0.016f);
        VU_Rectangle::BuildFilledBoxZ(builder, VS_Vector(0.0f, 0.52f, 0.0f), 0.032f, 0.016f);
    }
    builder->PopMatrix();
}

// --- zoom ---

void DT_CanvasZoomTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_pressed = true;
    m_press = point;
    m_moved = false;
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
    m_recorder.reset();
    if (flags.IsAlternatePressed())
    {
        OnLButtonUp(flags, point);
        m_pressed = false;
        return;
    }
    m_recorder = std::make_unique<DT_RectRecorder>();
    m_recorder->OnLButtonDown(point);
}

void DT_CanvasZoomTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!points || count == 0)
        return;
    UT_Point const point = points[count - 1];
    if (!m_moved)
    {
        if (std::abs(point.x - m_press.x) <= 9 && std::abs(point.y - m_press.y) <= 9)
            return;
        m_moved = true;
    }
    if (!m_pressed || !m_recorder)
        return;
    UT_Rect const rect = Normalised(m_press, point);
    m_recorder->SetRectPath(UT_Point(rect.left, rect.top), UT_Point(rect.right, rect.bottom));
    CCanvasViewInterface* const view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* const overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (overlay && GetCurrentGrOps())
        m_recorder->Draw(*GetCurrentGrOps(), *overlay);
}

void DT_CanvasZoomTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (!m_pressed)
        return;
    CCanvas* const canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    m_pressed = false;
    VL_View* const view = GetView();
    CGraphicOps* const ops = GetCurrentGrOps();
    if (view && ops)
    {
        int const dx = m_press.x - point.x;
        int const dy = m_press.y - point.y;
        if ((std::abs(dx) > 3 || std::abs(dy) > 3) && m_moved && m_recorder)
            view->ZoomToRect(ops, Normalised(m_press, point));
        else if (flags.IsAlternatePressed())
            view->ZoomOutWithFixedPoint(ops, point, m_context->GetCurrentFrame());
        else
            view->ZoomInWithFixedPoint(ops, point, m_context->GetCurrentFrame());
    }
    if (canvas)
        canvas->Invalidate();
    m_recorder.reset();
}

void DT_CanvasZoomTool::OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point)
{
    OnLButtonDown(flags, point, 0.0f);
    OnLButtonUp(flags, point);
}

RM_CursorManagerInterface::Cursor DT_CanvasZoomTool::GetCursor(UT_Point const&)
{
    if (!m_pressed)
        return static_cast<Cursor>(PL_Keyboard::Flags(true).IsAlternatePressed() ? 43 : 44);
    return static_cast<Cursor>(m_recorder ? 44 : 43);
}

void DT_DrawingToolManager::OnCanvasRotateTool()
{
    SelectFromCommand(eCanvasRotateTool);
}

void DT_DrawingToolManager::OnUpdateCanvasRotateTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eCanvasRotateTool);
}

// The tools of this file, for the registry the manager builds its tools from.
void DT_RegisterCanvasTools()
{
    DT_AddTool({.id = DT_DrawingToolManager::eZoomTool,
                .action = "zoomTool",
                .slot = "OnZoomTool()",
                .icon = "icons/zoom_tool.png",
                .cursor = RM_CursorManagerInterface::eZoomIn,
                .factory = &DT_MakeTool<DT_CanvasZoomTool>,
                .everyKind = true,
                .group = eZoomToolGroup,
                .placeInGroup = 0,
                .ownCommand = false});
    DT_AddTool({.id = DT_DrawingToolManager::eGrabberTool,
                .action = "grabberTool",
                .slot = "OnGrabberTool()",
                .icon = "icons/hand_tool.png",
                .cursor = RM_CursorManagerInterface::eHandOpen,
                .factory = &DT_MakeTool<DT_CanvasMoveTool>,
                .everyKind = true,
                .group = eZoomToolGroup,
                .placeInGroup = 1,
                .ownCommand = false});
    DT_AddTool({.id = DT_DrawingToolManager::eCanvasRotateTool,
                .action = "canvasRotateTool",
                .slot = "OnCanvasRotateTool()",
                .icon = "icons/rotate_view_tool.png",
                .cursor = RM_CursorManagerInterface::eRotate,
                .factory = &DT_MakeTool<DT_CanvasRotateTool>,
                .everyKind = true,
                .requiredSwitch = UT_ConfigCore::CanvasRotation});
}
