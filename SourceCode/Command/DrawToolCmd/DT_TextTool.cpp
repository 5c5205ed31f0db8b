#include "DT_TextTool.h"

#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "DT_DrawingToolManager.h"
#include "DT_OverlayWindow.h"
#include "DT_TextAccess.h"
#include "DT_ToolContext.h"
#include "DrawToolCmdLogging.h"
#include "FUI_FontPropObservable.h"
#include "GR_BezierPath2d.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_LayerRenderer.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "PL_Window.h"
#include "UT_UndoRedoManager.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"
#include "VU_RendUtils.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

#include "DT_ToolTable.h"
#include <cmath>

namespace
{
// The narrowest a text block gets while its width is dragged.
constexpr double kMinimumWidth = 100.0;
constexpr double kHandleReach = 40.0;
constexpr double kBorderReach = 20.0;

double SegmentDistance(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b)
{
    GR_Vector2d const ab = b - a;
    double const lengthSq = ab.x * ab.x + ab.y * ab.y;
    double t = lengthSq > 0.0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return p.GetDistance(GR_Point2d(a.x + t * ab.x, a.y + t * ab.y));
}

void DrawFrame(CGraphicOps& ops, GR_Point2d const corners[4], VS_RGBA colour)
{
    GR_BezierPath2d path;
    for (int i = 0; i < 4; ++i)
        path.Append(corners[i], true);
    path.Append(corners[0], true);
    static GR_LayerRenderer renderer;
    renderer.DrawBezierPath(ops, path, colour, true, 1.0f, 1.0f);
}
} // namespace

DT_TextTool::DT_TextTool(DT_ToolContext& context) : CDrawTool(context), m_blinkTimer(new QTimer(this))
{
    connect(m_blinkTimer, &QTimer::timeout, this, &DT_TextTool::OnBlinkTimeout);
}

DT_TextTool::~DT_TextTool() = default;

int DT_TextTool::BlinkInterval()
{
    return QGuiApplication::styleHints()->cursorFlashTime() / 2;
}

GR_Point2d DT_TextTool::Model(UT_Point const& point) const
{
    GR_Point2d model(point.x, point.y);
    if (CGraphicOps const* const ops = GetCurrentGrOps())
        ops->DeviceToModel(point, model);
    return model;
}

void DT_TextTool::RefreshCorners()
{
    if (m_access)
        m_access->GetCurrentBox(m_corners);
}

void DT_TextTool::Invalidate()
{
    if (CCanvas* const canvas = GetCurrentToolContext().GetCanvas())
        canvas->Invalidate();
}

void DT_TextTool::StartTyping()
{
    m_state = eTyping;
    GetCurrentToolContext().GetManager().grabKeyboard();
    m_blinkTimer->start(BlinkInterval());
}

void DT_TextTool::StopTyping()
{
    m_blinkTimer->stop();
    GetCurrentToolContext().GetManager().releaseKeyboard();
    m_state = eIdle;
}

void DT_TextTool::RestartBlink()
{
    Invalidate();
    DT_DrawingToolManager& manager = GetCurrentToolContext().GetManager();
    CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
    if (!manager.GetDrawingView() || !canvas || !canvas->GetWindow())
        return;
    OnBlinkTimeout();
    if (m_state == eTyping)
        m_blinkTimer->start(BlinkInterval());
}

void DT_TextTool::OnBlinkTimeout()
{
    CCanvasViewInterface* const view = GetCurrentToolContext().GetManager().GetDrawingView();
    if (!view)
        return;
    if (DT_OverlayWindow* const overlay = view->CreateOverlayWindow())
        DrawTextCursor(*overlay);
}

void DT_TextTool::DrawTextCursor(DT_OverlayWindow& overlay)
{
    if (m_state != eTyping || !m_access)
        return;
    GR_Point2d top;
    GR_Point2d bottom;
    if (!m_access->GetTextCursorWPos(top, bottom))
        return;
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops)
        return;
    UT_Point from;
    UT_Point to;
    ops->ModelToDevice(top, from);
    ops->ModelToDevice(bottom, to);
    if (!overlay.HasOverlayWindow())
    {
        // On the canvas the caret's off phase is the saved picture the next figure puts back.
        if (m_blinkPhase)
            overlay.DrawTextCursor(*ops, from, to);
        m_blinkPhase = !m_blinkPhase;
        return;
    }
    QImage& image = overlay.GetImage();
    if (image.isNull())
        return;
    QPainter painter(&image);
    if (m_blinkPhase)
    {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(from.x, from.y, to.x, to.y);
        m_blinkPhase = false;
    }
    else
    {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(image.rect(), Qt::transparent);
        m_blinkPhase = true;
    }
    painter.end();
    overlay.Flush();
}

bool DT_TextTool::PointIsOnHandle(GR_Point2d const& point) const
{
    return point.GetDistance(m_corners[2]) <= kHandleReach;
}

bool DT_TextTool::PointIsOnBorder(GR_Point2d const& point) const
{
    for (int i = 0; i < 4; ++i)
        if (SegmentDistance(point, m_corners[i], m_corners[(i + 1) % 4]) <= kBorderReach)
            return true;
    return false;
}

void DT_TextTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    GR_Point2d const p = Model(point);
    if (m_state == eTyping)
    {
        if (PointIsOnHandle(p))
        {
            m_state = eWidthHandle;
            RefreshCorners();
            m_anchor = m_corners[0];
            m_dragPoint = m_corners[2];
            m_lastPoint = m_corners[2];
        }
        else if (PointIsOnBorder(p))
        {
            m_state = eMoving;
            m_lastPoint = p;
            RefreshCorners();
            m_anchor = m_corners[0];
            m_dragPoint = m_corners[2];
            if (m_access)
                m_access->BeginMove();
        }
        else if (m_access && m_access->PointIsOnText(p, false))
        {
            m_access->StartHighlighting(p);
            m_state = eSelecting;
            RefreshCorners();
        }
        else
        {
            StopTyping();
            if (m_access)
                m_access->StopEditing();
            ResetTool();
        }
    }
    else
    {
        DT_VectorToolContext* const vector = dynamic_cast<DT_VectorToolContext*>(&GetCurrentToolContext());
        if (!m_access && vector)
            FetchAccess(*vector);
        if (m_access && m_access->PointIsOnText(p, false))
        {
            m_access->StartHighlighting(p);
            m_state = eSelecting;
            RefreshCorners();
        }
        else if (vector)
        {
            m_state = eCreating;
            m_anchor = p;
            UT_UndoRedoManager* const undo = GetCurrentToolContext().GetUndoRedoManager();
            if (undo)
                undo->OpenUndoMark();
            bool existed = false;
            GetCurrentToolContext().LoadDrawingObj(&existed);
            FetchAccess(*vector);
            m_access->CreateNewTextObject(m_anchor, m_anchor, existed, nullptr, GR_Vector2d());
            if (undo)
                undo->CloseUndoMark(UT_String(existed ? tr("New Text Object") : tr("Create Drawing")));
            RefreshCorners();
            m_anchor = m_corners[0];
            m_dragPoint = m_corners[2];
        }
    }
    OnMouseMove(flags, &point, nullptr, 1);
}

void DT_TextTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (count == 0)
        return;
    GR_Point2d const p = Model(points[count - 1]);
    switch (m_state)
    {
    case eWidthHandle:
    {
        GR_Vector2d const along = m_corners[1] - m_corners[0];
        double const lengthSq = along.x * along.x + along.y * along.y;
        if (lengthSq <= 0.0)
            break;
        GR_Vector2d const moved = p - m_lastPoint;
        GR_Vector2d const projection = along * ((moved.x * along.x + moved.y * along.y) / lengthSq);
        GR_Point2d const end = m_corners[1] + projection;
        GR_Vector2d const span = end - m_corners[0];
        if (m_corners[0].GetDistance(end) >= kMinimumWidth && span.x * along.x + span.y * along.y >= 0.0)
        {
            m_corners[1] = end;
            m_corners[2] = m_corners[2] + projection;
            m_lastPoint = p;
        }
        break;
    }
    case eCreating:
        m_dragPoint.x = std::max(p.x, m_anchor.x + kMinimumWidth);
        m_corners[1].x = m_dragPoint.x;
        m_corners[2].x = m_dragPoint.x;
        qCDebug(lcDrawToolCmd) << "Current Point : " << m_dragPoint.x;
        break;
    case eSelecting:
        if (m_access)
            m_access->ContinueHighlighting(p);
        break;
    case eMoving:
    {
        GR_Vector2d const moved = p - m_lastPoint;
        for (GR_Point2d& corner : m_corners)
            corner = corner + moved;
        if (m_access)
            m_access->MoveTextObject(moved);
        m_lastPoint = p;
        break;
    }
    default:
        break;
    }
    Invalidate();
}

void DT_TextTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    GR_Point2d const p = Model(point);
    switch (m_state)
    {
    case eWidthHandle:
        if (m_access)
            m_access->SetCurrentTextBlockWidth(m_corners[0].GetDistance(m_corners[1]));
        StartTyping();
        break;
    case eCreating:
        if (m_access && m_dragPoint.x - m_anchor.x > kMinimumWidth)
            m_access->SetCurrentTextBlockWidth(m_dragPoint.x - m_anchor.x);
        StartTyping();
        break;
    case eSelecting:
        if (m_access)
            m_access->StopHighlighting(p);
        StartTyping();
        break;
    case eMoving:
        StartTyping();
        if (m_access)
            m_access->EndMove();
        break;
    default:
        StopTyping();
        break;
    }
    RestartBlink();
}

void DT_TextTool::OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const& point)
{
    GR_Point2d const p = Model(point);
    if (m_state == eTyping && m_access && PointIsOnHandle(p) && m_access->IsCurrentInFixedWidthMode())
        m_access->SetFixedWidthMode(false);
    if (!m_access)
        if (auto* const vector = dynamic_cast<DT_VectorToolContext*>(&GetCurrentToolContext()))
            FetchAccess(*vector);
    if (m_access && m_access->PointIsOnText(p, true))
    {
        m_access->SelectAll();
        if (m_state == eIdle)
            StartTyping();
    }
    Invalidate();
}

void DT_TextTool::FetchAccess(DT_VectorToolContext& vector)
{
    m_access = vector.GetCurrentTextAccess();
    // The access gives the keyboard back to the view after a change in the Text panel, so that the typing
    // goes on in the text: whichever way it was first fetched, it knows the view's window.
    if (GetCurrentToolContext().GetCanvas())
        if (CCanvasViewInterface* const view = GetCurrentToolContext().GetManager().GetDrawingView())
            m_access->SetWindow(view->GetWindow());
}

void DT_TextTool::ResetTool()
{
    if (m_access)
        m_access->ResetCurrentTextLayer();
    if (GetCurrentToolContext().GetCanvas())
        if (auto* const vector = dynamic_cast<DT_VectorToolContext*>(&GetCurrentToolContext()))
            FetchAccess(*vector);
    StopTyping();
    if (CCanvasViewInterface* const view = GetCurrentToolContext().GetManager().GetDrawingView())
        view->ReleaseOverlayWindow();
    m_blinkPhase = true;
}

bool DT_TextTool::OnKeyDown(PL_Keyboard::Key key, bool repeat)
{
    return OnKeyDown(key, repeat, UT_String());
}

bool DT_TextTool::OnTypedKeyDown(PL_Keyboard::Key key, bool repeat, UT_String const& text)
{
    return OnKeyDown(key, repeat, text);
}

bool DT_TextTool::OnKeyDown(PL_Keyboard::Key key, bool, UT_String const& text)
{
    if (m_state == eIdle)
    {
        Invalidate();
        return false;
    }
    if (m_state != eTyping)
        return false;
    if (key.escapeKey())
    {
        StopTyping();
        if (m_access)
            m_access->StopEditing();
        ResetTool();
    }
    else if (m_access)
        m_access->ManageKeyboardInput(key.GetCode(), text);
    RestartBlink();
    return false;
}

void DT_TextTool::Draw(CGraphicOps& ops)
{
    VS_RGBA const blue(64, 128, 255, 255);
    if (m_state == eTyping || m_state == eSelecting)
    {
        if (m_access)
            m_access->DrawCurrentWithSelection(ops);
    }
    if (m_state == eTyping)
    {
        RefreshCorners();
        DrawFrame(ops, m_corners, VS_RGBA(0, 200, 255, 255));
        VS_Vector const handle(float(m_corners[2].x), float(m_corners[2].y), 0.0f);
        VS_RGBA const white(255, 255, 255, 255);
        if (m_access && m_access->IsCurrentInFixedWidthMode())
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, handle, 0.0, white, blue, 7.0);
        else
            VU_RendUtils::DrawFixedSizeFilledCircle(ops, handle, white, blue, 8.0);
        return;
    }
    if (m_state != eIdle)
        DrawFrame(ops, m_corners, blue);
}

RM_CursorManagerInterface::Cursor DT_TextTool::GetCursor(UT_Point const& point)
{
    using C = RM_CursorManagerInterface;
    GR_Point2d const p = Model(point);
    switch (m_state)
    {
    case eTyping:
        if (PointIsOnHandle(p))
            return C::eTimelineLeftRight;
        if (PointIsOnBorder(p))
            return C::eDrag;
        break;
    case eWidthHandle:
        return C::eTimelineLeftRight;
    case eSelecting:
        return C::eTextEdit;
    case eMoving:
        return C::eDrag;
    default:
        break;
    }
    return m_access && m_access->PointIsOnText(p, false) ? C::eTextEdit : C::eTextAdd;
}

void DT_TextTool::SetPenStyle(CPenStyle const&, OB_PenStyleUpdateData const& data)
{
    if (data.m_kind != OB_PenStyleUpdateData::eColorChanged)
        return;
    if (CPenStyle* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle())
        FUI_GlobalFontPropObservable.Properties().m_colorId = pen->GetColorID();
    if (m_access)
        m_access->SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eFillColor, false), true);
    Invalidate();
}

void DT_TextTool::SetFontProperties(OB_FontPropUpdateData const& update)
{
    if (!m_access)
        return;
    m_access->SetFontProperties(update, true);
    Invalidate();
}

bool DT_TextTool::SelectionExist()
{
    return m_access && m_state == eTyping && m_access->HasSelection();
}

void DT_TextTool::SetEmptySelection() {}

bool DT_TextTool::SelectAll()
{
    if (!m_access)
        return false;
    m_access->SelectAll();
    return true;
}

bool DT_TextTool::IsSupportingFeature(Feature feature)
{
    return (static_cast<int>(feature) & ~(eOwnSelection | ePageElements)) == 0;
}

bool DT_TextTool::StoreSelection(CPersistentStore& store)
{
    store << static_cast<int>(m_state);
    if (m_state == eTyping)
    {
        UT_NodePosition const position = m_access ? m_access->GetCurrentPosition() : UT_NodePosition();
        store << static_cast<unsigned int>(position.size());
        for (unsigned int const index : position.GetIndices())
            store << index;
    }
    return true;
}

bool DT_TextTool::RestoreSelection(CPersistentStore& store)
{
    int state = 0;
    store >> state;
    m_state = state;
    if (state != eTyping)
    {
        if (m_access)
            m_access->ResetCurrentTextLayer();
        ResetTool();
        return true;
    }
    unsigned int const count = store.ReadCount(4);
    UT_NodePosition position;
    for (unsigned int i = 0; i < count; ++i)
    {
        unsigned int index = 0;
        store >> index;
        position.Append(index);
    }
    StartTyping();
    if (position.empty() || !m_access)
    {
        if (m_access)
            m_access->ResetCurrentTextLayer();
        ResetTool();
    }
    else
        m_access->SetCurrentPosition(position);
    return true;
}

void DT_DrawingToolManager::OnTextTool()
{
    SelectFromCommand(eTextTool);
}

void DT_DrawingToolManager::OnUpdateTextTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eTextTool);
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterTextTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::eTextTool,
                .action = "textTool",
                .slot = "OnTextTool()",
                .icon = "icons/text_tool.png",
                .cursor = RM_CursorManagerInterface::eTextAdd,
                .factory = &DT_MakeTool<DT_TextTool>});
}
