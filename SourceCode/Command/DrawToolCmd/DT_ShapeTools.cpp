#include "DT_ShapeTools.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DT_Switches.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerRenderer.h"
#include "GR_StrokeData.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "VS_GraphicOpsRend.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <cstdlib>
#include <vector>

namespace
{
// The circle constant 0.5522847498 for a quarter arc, halved for the arcs built on a whole diameter.
constexpr double kArc = 0.2761423749154;

GR_LineStyle DefaultLineStyle()
{
    return GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
}

bool FilledOutlines()
{
    return DT_Switches::On(DT_Switches::kReducedDrawingTools);
}

GR_Vector2d Scaled(GR_Vector2d v, double length)
{
    if (v.GetLengthSq() == 0.0)
        return GR_Vector2d();
    v.SetLength(std::abs(length));
    if (length < 0)
        v = GR_Vector2d(-v.x, -v.y);
    return v;
}

GR_Point2d Plus(GR_Point2d const& p, GR_Vector2d const& v)
{
    return GR_Point2d(p.x + v.x, p.y + v.y);
}

GR_Vector2d Add(GR_Vector2d const& a, GR_Vector2d const& b)
{
    return GR_Vector2d(a.x + b.x, a.y + b.y);
}

GR_Vector2d Neg(GR_Vector2d const& a)
{
    return GR_Vector2d(-a.x, -a.y);
}

GR_Point2d Model(CGraphicOps const& ops, UT_Point const& device)
{
    GR_Point2d model;
    ops.DeviceToModel(device, model);
    return model;
}

// Draws a path in a line style for the overlay preview; nothing for an empty path.
class PathCanvasObj : public CCanvasObj
{
public:
    PathCanvasObj(GR_BezierPath2d const* path, GR_LineStyle const& style) : m_path(path), m_style(style) {}
    void Draw(CGraphicOps& ops) override
    {
        if (!m_path || m_path->IsEmpty())
            return;
        static GR_LayerRenderer renderer;
        renderer.DrawBezierPath(ops, *m_path, m_style, 1.0);
    }

private:
    GR_BezierPath2d const* m_path;
    GR_LineStyle m_style;
};

void DrawPreview(DT_ToolContext& context, GR_BezierPath2d const* path, GR_LineStyle const& style)
{
    CCanvas* const canvas = context.GetCanvas();
    CGraphicOps* const ops = context.GetGrOps();
    if (!canvas || !ops || !VS_GetCanvas(*ops))
        return;
    PathCanvasObj object(path, style);
    canvas->DrawOverlay(*ops, *ops, object, false);
}

bool FlushHeldSelection(DT_ToolContext& context)
{
    DT_DrawingToolManager& manager = context.GetManager();
    if (manager.IsSelectionEmpty())
        return false;
    manager.FlushSelection();
    return true;
}

void RedrawAll(DT_ToolContext& context)
{
    if (CCanvas* const canvas = context.GetCanvas())
        if (CGraphicOps* const ops = context.GetGrOps())
            canvas->Draw(*ops);
}
} // namespace

// --- line ---

CLineTool::CLineTool(DT_ToolContext& context) : CDrawTool(context), m_lineStyle(DefaultLineStyle()) {}

CLineTool::~CLineTool()
{
    ResetTool();
}

void CLineTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_path.Clear();
    m_lineStyle = m_context->GetPenStyle().GetLineStyle();
    m_start = !m_firstLine && flags.IsAlternatePressed() ? m_end : point;
    SetPressPoint(point);
    m_dragging = true;
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

void CLineTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_dragging || count < 1)
        return;
    m_end = points[count - 1];
    if (m_end == m_start)
        return;
    if (flags.IsShiftPressed())
        m_end = ConstraintLineAt15degrees(m_start, m_end);
    Preview();
}

void CLineTool::Preview()
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops || m_end == m_start)
        return;
    GR_BezierPath2d preview;
    preview.Append(Model(*ops, m_start), true);
    preview.Append(Model(*ops, m_end), true);
    DrawPreview(*m_context, &preview, m_lineStyle);
}

bool CLineTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    PL_Keyboard::Flags const now(true);
    if (!m_dragging || !key.modifierKey() || !now.IsShiftPressed())
        return false;
    float const pressure = 1.0f;
    UT_Point const end = m_end;
    OnMouseMove(now, &end, &pressure, 1);
    return true;
}

bool CLineTool::OnKeyUp(PL_Keyboard::Key key)
{
    PL_Keyboard::Flags const now(true);
    if (!m_dragging || !key.modifierKey() || now.IsShiftPressed())
        return false;
    float const pressure = 1.0f;
    UT_Point const end = m_end;
    OnMouseMove(now, &end, &pressure, 1);
    return true;
}

void CLineTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    float const pressure = 1.0f;
    OnMouseMove(flags, &point, &pressure, 1);
    m_end = point;
    bool flushed = false;
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!(m_end == m_start) && ops)
    {
        flushed = FlushHeldSelection(*m_context);
        if (flags.IsShiftPressed())
            m_end = ConstraintLineAt15degrees(m_start, m_end);
        GR_Point2d const p0 = Model(*ops, m_start);
        GR_Point2d const p1 = Model(*ops, m_end);
        auto* const data = new GR_StrokeData();
        GR_BezierPath2d& path = data->GetPath();
        if (!FilledOutlines())
        {
            path.Append(p0, true);
            path.Append(p1, true);
            data->SetLineStyle(m_lineStyle);
        }
        else
        {
            // A filled capsule around the line.
            GR_Vector2d const d = Scaled(GR_Vector2d(p0, p1), m_lineStyle.GetThickness());
            GR_Vector2d const v(-d.y, d.x);
            GR_Vector2d const d13(1.3 * d.x, 1.3 * d.y);
            path.Append(Plus(p0, v), true);
            path.Append(Plus(p1, v), true);
            path.Append(Plus(p1, Add(v, d13)), false);
            path.Append(Plus(p1, Add(Neg(v), d13)), false);
            path.Append(Plus(p1, Neg(v)), true);
            path.Append(Plus(p0, Neg(v)), true);
            path.Append(Plus(p0, Add(Neg(v), Neg(d13))), false);
            path.Append(Plus(p0, Add(v, Neg(d13))), false);
            path.Append(Plus(p0, v), true);
            GR_LineStyle none = m_lineStyle;
            none.SetLineType(GR_LineStyle::NoLine);
            data->SetLineStyle(none);
            data->SetColor(GR_StrokeAttributes::SecondSide, new GR_Color(m_lineStyle.GetColorID()));
        }
        std::vector<GR_StrokeData*> records{data};
        AddStrokesAsLayer(records, GR_Layer::eLineLayer, UT_String(QObject::tr("Line Tool")));
        m_firstLine = false;
    }
    m_path.Clear();
    m_lineStyle = DefaultLineStyle();
    m_dragging = false;
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->EndOverlay();
    if (flushed)
        RedrawAll(*m_context);
}

void CLineTool::ResetTool()
{
    m_path.Clear();
    m_lineStyle = DefaultLineStyle();
    m_dragging = false;
    m_firstLine = true;
}

RM_CursorManagerInterface::Cursor CLineTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(14);
}

// --- rectangle ---

DT_RectTool::DT_RectTool(DT_ToolContext& context) : CDrawTool(context), m_lineStyle(DefaultLineStyle()) {}

DT_RectTool::~DT_RectTool()
{
    m_path.reset();
}

void DT_RectTool::FindTopLeftBottomRightPt(UT_Point& a, UT_Point& b)
{
    PL_Keyboard::Flags const now(true);
    if (now.IsShiftPressed())
    {
        int const dx = b.x - a.x;
        int const dy = b.y - a.y;
        int const side = std::abs(dx) >= std::abs(dy) ? std::abs(dx) : std::abs(dy);
        b = UT_Point(a.x + (dx > 0 ? side : -side), a.y + (dy > 0 ? side : -side));
    }
    if (now.IsAlternatePressed())
        a = UT_Point(2 * a.x - b.x, 2 * a.y - b.y);
    UT_Point const larger(std::max(a.x, b.x), std::max(a.y, b.y));
    UT_Point const smaller(std::min(a.x, b.x), std::min(a.y, b.y));
    a = larger;
    b = smaller;
}

void DT_RectTool::CalcBezierPath(UT_Point const& a, UT_Point const& b, double offset)
{
    if (offset > 0)
    {
        CalcBezierPathRoundRect(a, b, offset);
        return;
    }
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops || !m_path)
        return;
    GR_Point2d const A = Model(*ops, a);
    GR_Point2d const B = Model(*ops, UT_Point(a.x, b.y));
    GR_Point2d const C = Model(*ops, b);
    GR_Point2d const D = Model(*ops, UT_Point(b.x, a.y));
    GR_Vector2d const u = Scaled(GR_Vector2d(D, A), offset);
    GR_Vector2d const w = Scaled(GR_Vector2d(A, B), offset);
    m_path->Clear();
    m_path->Append(Plus(A, Add(u, Neg(w))), true);
    m_path->Append(Plus(B, Add(u, w)), true);
    m_path->Append(Plus(C, Add(Neg(u), w)), true);
    m_path->Append(Plus(D, Add(Neg(u), Neg(w))), true);
    m_path->Append(Plus(A, Add(u, Neg(w))), true);
}

void DT_RectTool::CalcBezierPathRoundRect(UT_Point const& a, UT_Point const& b, double offset)
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops || !m_path)
        return;
    GR_Point2d const A = Model(*ops, a);
    GR_Point2d const B = Model(*ops, UT_Point(a.x, b.y));
    GR_Point2d const C = Model(*ops, b);
    GR_Point2d const D = Model(*ops, UT_Point(b.x, a.y));
    GR_Vector2d const u = Scaled(GR_Vector2d(D, A), offset);
    GR_Vector2d const w = Scaled(GR_Vector2d(A, B), offset);
    GR_Vector2d const u2 = Scaled(GR_Vector2d(D, A), (offset + offset) * kArc);
    GR_Vector2d const w2 = Scaled(GR_Vector2d(A, B), (offset + offset) * kArc);
    GR_BezierPath2d& p = *m_path;
    p.Clear();
    p.Append(Plus(A, u), true);
    p.Append(Plus(B, u), true);
    p.Append(Plus(B, Add(u, w2)), false);
    p.Append(Plus(B, Add(w, u2)), false);
    p.Append(Plus(B, w), true);
    p.Append(Plus(C, w), true);
    p.Append(Plus(C, Add(w, Neg(u2))), false);
    p.Append(Plus(C, Add(Neg(u), w2)), false);
    p.Append(Plus(C, Neg(u)), true);
    p.Append(Plus(D, Neg(u)), true);
    p.Append(Plus(D, Add(Neg(u), Neg(w2))), false);
    p.Append(Plus(D, Add(Neg(w), Neg(u2))), false);
    p.Append(Plus(D, Neg(w)), true);
    p.Append(Plus(A, Neg(w)), true);
    p.Append(Plus(A, Add(Neg(w), u2)), false);
    p.Append(Plus(A, Add(u, Neg(w2))), false);
    p.Append(Plus(A, u), true);
}

UT_String DT_RectTool::GetToolName() const
{
    return UT_String(QObject::tr("Rectangle Tool"));
}

GR_Layer::LayerType DT_RectTool::GetLayerType() const
{
    return GR_Layer::eRectangleLayer;
}

RM_CursorManagerInterface::Cursor DT_RectTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(13);
}

void DT_RectTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_start = point;
    SetPressPoint(point);
    GR_LineStyle const pen = m_context->GetPenStyle().GetLineStyle();
    m_lineStyle = GR_LineStyle(pen.GetLineType(), pen.GetColorID(), pen.GetThickness(),
                               UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::RectToolOption));
    m_path = std::make_unique<GR_BezierPath2d>();
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

void DT_RectTool::DragStep(UT_Point const& point)
{
    m_end = point;
    UT_Point a = m_start;
    UT_Point b = m_end;
    FindTopLeftBottomRightPt(a, b);
    if (a == b)
        m_path->Clear();
    else
        CalcBezierPath(a, b, 0);
    DrawPreview(*m_context, m_path.get(), m_lineStyle);
}

void DT_RectTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_path || count < 1)
        return;
    DragStep(points[count - 1]);
}

bool DT_RectTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (!m_path || !key.modifierKey())
        return false;
    DragStep(m_end);
    return true;
}

bool DT_RectTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (!m_path || !key.modifierKey())
        return false;
    DragStep(m_end);
    return true;
}

void DT_RectTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    float const pressure = 1.0f;
    OnMouseMove(flags, &point, &pressure, 1);
    bool flushed = false;
    if (m_path && !(point == m_start) && !m_path->IsEmpty())
    {
        flushed = FlushHeldSelection(*m_context);
        std::vector<GR_StrokeData*> records;
        if (!FilledOutlines())
        {
            auto* const data = new GR_StrokeData();
            data->SetPath(*m_path);
            data->SetLineStyle(m_lineStyle);
            records.push_back(data);
        }
        else
        {
            // A filled band of twice the line thickness: the outline grown, then shrunk.
            UT_Point a = m_start;
            UT_Point b = point;
            FindTopLeftBottomRightPt(a, b);
            UT_SharedPtr<GR_Color> const colour(new GR_Color(m_lineStyle.GetColorID()));
            GR_LineStyle none = m_lineStyle;
            none.SetLineType(GR_LineStyle::NoLine);
            double const t = m_lineStyle.GetThickness();
            for (int side = 0; side < 2; ++side)
            {
                CalcBezierPath(a, b, side == 0 ? t : -t);
                auto* const data = new GR_StrokeData();
                data->SetPath(*m_path);
                data->SetLineStyle(none);
                data->SetColor(side == 0 ? GR_StrokeAttributes::FirstSide : GR_StrokeAttributes::SecondSide,
                               colour);
                records.push_back(data);
            }
        }
        AddStrokesAsLayer(records, GetLayerType(), GetToolName());
    }
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->EndOverlay();
    ResetTool();
    if (flushed)
        RedrawAll(*m_context);
}

void DT_RectTool::ResetTool()
{
    m_path.reset();
    m_lineStyle = DefaultLineStyle();
}

// --- ellipse ---

void CEllipseTool::CalcBezierPath(UT_Point const& a, UT_Point const& b, double offset)
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops || !GetPath())
        return;
    UT_Point const c((a.x + b.x) / 2, (a.y + b.y) / 2);
    GR_Point2d T = Model(*ops, UT_Point(c.x, b.y));
    GR_Point2d R = Model(*ops, UT_Point(a.x, c.y));
    GR_Point2d S = Model(*ops, UT_Point(c.x, a.y));
    GR_Point2d L = Model(*ops, UT_Point(b.x, c.y));
    GR_Vector2d const h = Scaled(GR_Vector2d(L, R), offset);
    GR_Vector2d const v = Scaled(GR_Vector2d(S, T), offset);
    T = Plus(T, v);
    R = Plus(R, h);
    S = Plus(S, Neg(v));
    L = Plus(L, Neg(h));
    GR_Vector2d const h2 = Scaled(GR_Vector2d(L, R), GR_Vector2d(L, R).GetLength() * kArc);
    GR_Vector2d const v2 = Scaled(GR_Vector2d(S, T), GR_Vector2d(S, T).GetLength() * kArc);
    GR_BezierPath2d& p = Path();
    p.Clear();
    p.Append(T, true);
    p.Append(Plus(T, h2), false);
    p.Append(Plus(R, v2), false);
    p.Append(R, true);
    p.Append(Plus(R, Neg(v2)), false);
    p.Append(Plus(S, h2), false);
    p.Append(S, true);
    p.Append(Plus(S, Neg(h2)), false);
    p.Append(Plus(L, Neg(v2)), false);
    p.Append(L, true);
    p.Append(Plus(L, v2), false);
    p.Append(Plus(T, Neg(h2)), false);
    p.Append(T, true);
}

UT_String CEllipseTool::GetToolName() const
{
    return UT_String(QObject::tr("Ellipse Tool"));
}

GR_Layer::LayerType CEllipseTool::GetLayerType() const
{
    return GR_Layer::eEllipseLayer;
}

RM_CursorManagerInterface::Cursor CEllipseTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(16);
}

// The tools of this file, for the registry the manager builds its tools from.
void DT_RegisterShapeTools()
{
    DT_AddTool({.id = DT_DrawingToolManager::eRectangleTool,
                .action = "rectangleTool",
                .slot = "OnRectangleTool()",
                .icon = "icons/rectangle_tool.png",
                .cursor = RM_CursorManagerInterface::eRectangle,
                .factory = &DT_MakeTool<DT_RectTool>,
                .group = eBrushToolGroup,
                .placeInGroup = 2});
    DT_AddTool({.id = DT_DrawingToolManager::eEllipseTool,
                .action = "ellipseTool",
                .slot = "OnEllipseTool()",
                .icon = "icons/ellipse_tool.png",
                .cursor = RM_CursorManagerInterface::eEllipse,
                .factory = &DT_MakeTool<CEllipseTool>,
                .group = eBrushToolGroup,
                .placeInGroup = 3});
    DT_AddTool({.id = DT_DrawingToolManager::eLineTool,
                .action = "lineTool",
                .slot = "OnLineTool()",
                .icon = "icons/line_tool.png",
                .cursor = RM_CursorManagerInterface::eLine,
                .factory = &DT_MakeTool<CLineTool>,
                .group = eBrushToolGroup,
                .placeInGroup = 5});
}
