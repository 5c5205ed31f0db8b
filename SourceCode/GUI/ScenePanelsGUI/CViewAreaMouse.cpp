// The plot's mouse tools, hit tests, selection and interactive edit modes.
#include "C3DFunction.h"
#include "C3DFunctionAdapter.h"
#include "CFunctionAdapter.h"
#include "CFunctionEditor2.h"
#include "CPersistentStore.h"
#include "CViewArea.h"
#include "DB_MemFile.h"
#include "PL_Keyboard.h"
#include "RM_CursorManager.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <cmath>
#include <exception>
#include <vector>

namespace
{
PL_Keyboard::Flags Keys()
{
    return PL_Keyboard::Flags(true);
}

bool key_addKeyPoint()
{
    PL_Keyboard::Flags const k = Keys();
    return k.IsAlternatePressed() && !k.IsShiftPressed() && !k.IsControlPressed() && !k.IsCommandPressed();
}

bool key_deleteKeyPoint()
{
    PL_Keyboard::Flags const k = Keys();
    return k.IsShiftPressed() && k.IsAlternatePressed() && !k.IsControlPressed() && !k.IsCommandPressed();
}

bool key_zoomOut()
{
    return key_addKeyPoint();
}

bool key_forceMovePoint()
{
    PL_Keyboard::Flags const k = Keys();
    return k.IsCommandPressed() && !k.IsShiftPressed() && !k.IsControlPressed() && !k.IsAlternatePressed();
}

bool key_givePriorityToKeyPoint()
{
    PL_Keyboard::Flags const k = Keys();
    return !(k.IsShiftPressed() && k.IsAlternatePressed());
}
} // namespace

void CViewArea::SetTool(SUI_FECommon::enFEDTools_t tool)
{
    m_tool = tool;
    UpdateCursor();
}

int CViewArea::hitTestKeyPoint(double x, double y, int radius, bool& direct)
{
    direct = false;
    if (!m_function)
        return -1;
    CFunctionBase::PointList* points = m_function->GetPointList();
    if (!points)
        return -1;
    int found = -1;
    float best = 0.0f;
    for (std::size_t i = 0; i < points->size(); ++i)
    {
        CFunctionPoint const* key = (*points)[i];
        if (!key)
            continue;
        VS_Vector const d = KeyDisplay(key->Frame(), key->Value());
        float const dx = d.x - static_cast<float>(x);
        float const dy = d.y - static_cast<float>(y);
        float const distance = std::sqrt(dx * dx + dy * dy);
        if (found < 0 ? distance < static_cast<float>(radius) : distance < best)
        {
            found = static_cast<int>(i);
            best = distance;
            direct = true;
        }
    }
    if (found >= 0)
        return found;
    int const frame = findNearestFrame(x) - m_startFrame;
    for (std::size_t i = 0; i < points->size(); ++i)
        if ((*points)[i] && (*points)[i]->Frame() == frame)
            return static_cast<int>(i);
    return -1;
}

int CViewArea::hitTestControlPoint(QPoint const& p)
{
    if (!m_function)
        return -1;
    m_selectedHandle = -1;
    CFunctionPoint* key = m_function->GetKeyPoint(static_cast<short>(m_selectedPoint));
    if (!key)
        return -1;
    CFunctionBase::PointList* points = m_function->GetPointList();
    int const count = points ? static_cast<int>(points->size()) : 0;
    QRect const pointer(QPoint(p.x() - 5, p.y() - 5), QPoint(p.x() + 7, p.y() + 7));
    auto const hits = [&](CUIControlPoint const* handle)
    {
        VS_Vector const h = KeyDisplay(handle->m_position.x, handle->m_position.y);
        QRect const square(QPoint(static_cast<int>(h.x) - 6, static_cast<int>(h.y) - 6),
                           QPoint(static_cast<int>(h.x + 1) + 7, static_cast<int>(h.y + 1) + 7));
        return square.intersects(pointer);
    };
    if (m_selectedPoint > 0)
        if (CUIControlPoint const* left = key->GetLeftControlPoint(); left && hits(left))
        {
            m_selectedHandle = left->GetControlPointID();
            return m_selectedPoint;
        }
    if (m_selectedPoint < count - 1)
        if (CUIControlPoint const* right = key->GetRightControlPoint(); right && hits(right))
        {
            m_selectedHandle = right->GetControlPointID();
            return m_selectedPoint;
        }
    return -1;
}

int CViewArea::hitTest(double x, double y, int radius, bool preferKeyPoint)
{
    bool direct = false;
    int const k = hitTestKeyPoint(x, y, radius, direct);
    int c = -1;
    if (!m_is1D)
        c = hitTestControlPoint(QPoint(static_cast<int>(x), static_cast<int>(y)));
    if (k >= 0 && c >= 0 && direct && preferKeyPoint)
        c = -1;
    m_directHit = direct;
    if (k >= 0 && c < 0)
    {
        m_selectionType = 1;
        return k;
    }
    if (c >= 0)
    {
        m_directHit = true;
        m_selectionType = 3;
        return c;
    }
    m_selectionType = 2;
    return findNearestFrame(x);
}

void CViewArea::ApplyHit(int r, bool noDrag)
{
    switch (m_selectionType)
    {
    case 1:
        m_selectedPoint = r;
        if (CFunctionPoint* key = m_function->GetKeyPoint(static_cast<short>(r)))
            m_selectedFrame = static_cast<int>(m_startFrame + key->Frame());
        Refresh();
        break;
    case 3:
        if (!noDrag)
            m_drag = true;
        break;
    case 2:
        m_selectedFrame = r;
        m_selectedPoint = -1;
        Refresh();
        break;
    default:
        break;
    }
}

void CViewArea::CheckSelection(QPoint const& pos, int radius, bool preferKeyPoint, bool noDrag)
{
    if (!m_function)
        return;
    int const r = hitTest(pos.x(), pos.y(), radius, preferKeyPoint);
    ApplyHit(r, noDrag);
    emit ViewAreaSelChanged(m_selectionType);
}

void CViewArea::CheckSelection(VS_Vector const& pos, int radius, bool preferKeyPoint, bool noDrag)
{
    if (!m_function)
        return;
    int const r = hitTest(pos.x, pos.y, radius, preferKeyPoint);
    if (r == -1)
        return;
    ApplyHit(r, noDrag);
    if (m_selectedFrame >= 0)
        emit ViewAreaSelChanged(m_selectionType);
}

void CViewArea::SetSelection(double frame, double value, bool valueGiven)
{
    if (!m_function)
        return;
    if (!valueGiven)
        value = FtoD(m_function->ValueAt(frame));
    VS_Vector const p = WtoD(frame, value);
    m_selectedPoint = -1;
    m_selectedHandle = -1;
    CheckSelection(p, 0, true, false);
}

bool CViewArea::LockedInTime(int point) const
{
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function);
    return !path || path->GetLockedInTime(static_cast<short>(point));
}

void CViewArea::CheckSelectionModifier()
{
    if (!m_function || m_selectedFrame < 0)
        return;
    bool const onKey = m_selectionType == 1 && m_directHit;
    if (key_addKeyPoint())
    {
        if (onKey)
        {
            if (LockedInTime(m_selectedPoint))
                StartInteractiveDuplicateMode();
        }
        else if (m_controller)
            m_controller->OnToolBtnClicked(SUI_FECommon::eAdd);
    }
    else if (key_forceMovePoint())
    {
        if (onKey && LockedInTime(m_selectedPoint))
            StartInteractiveTimingMode();
    }
    else if (key_deleteKeyPoint())
    {
        if (m_controller)
            m_controller->OnToolBtnClicked(SUI_FECommon::eDelete);
    }
    else if (onKey)
        StartInteractiveMoveMode();
}

void CViewArea::TakeSnapshot()
{
    m_snapshot.reset();
    m_snapshot3D.reset();
    if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function))
    {
        if (path->Box() && path->Box()->Get())
            m_snapshot3D.reset(path->Box()->Get()->Duplicate(true));
    }
    else if (auto* adapter = dynamic_cast<CFunctionAdapter*>(m_function))
    {
        if (adapter->Function())
            m_snapshot.reset(adapter->Function()->Duplicate(true));
    }
}

namespace
{
// A function's stored bytes: two functions that store alike show and play alike.
template <typename Function> std::vector<unsigned char> StoredBytes(Function const& function)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        function.Store(store);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}
} // namespace

bool CViewArea::ChangedSinceSnapshot() const
{
    try
    {
        if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function))
        {
            C3DFunction* const now = path->Box() ? path->Box()->Get() : nullptr;
            return !m_snapshot3D || !now || StoredBytes(*m_snapshot3D) != StoredBytes(*now);
        }
        if (auto* adapter = dynamic_cast<CFunctionAdapter*>(m_function))
        {
            CFunctionBase* const now = adapter->Function();
            return !m_snapshot || !now || StoredBytes(*m_snapshot) != StoredBytes(*now);
        }
    }
    catch (std::exception const&)
    {
        // A function that cannot be written out is taken as changed: the edit is kept, as before.
    }
    return true;
}

void CViewArea::RestoreSnapshot()
{
    if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function))
    {
        if (m_snapshot3D && path->Box())
        {
            path->Box()->Replace(m_snapshot3D->Duplicate(true));
            path->RebuildPointList();
        }
    }
    else if (auto* adapter = dynamic_cast<CFunctionAdapter*>(m_function))
    {
        if (m_snapshot && adapter->Box())
            adapter->Box()->Replace(m_snapshot->Duplicate(true));
    }
}

void CViewArea::StartInteractiveMoveMode()
{
    if (!m_function)
        return;
    m_moveMode = true;
    TakeSnapshot();
}

void CViewArea::StartInteractiveDuplicateMode()
{
    if (!m_function)
        return;
    m_duplicateMode = true;
    TakeSnapshot();
    m_modeStartFrame = m_lastAppliedFrame = m_selectedFrame;
}

void CViewArea::StartInteractiveTimingMode()
{
    if (!m_function)
        return;
    m_timingMode = true;
    TakeSnapshot();
    m_modeStartFrame = m_lastAppliedFrame = m_selectedFrame;
}

void CViewArea::EndInteractiveMode()
{
    if (m_moveMode)
        m_moveMode = false;
    else if (m_duplicateMode)
        m_duplicateMode = false;
    else if (m_timingMode)
        m_timingMode = false;
    else
        return;
    m_snapshot.reset();
    m_snapshot3D.reset();
    m_modeStartFrame = m_lastAppliedFrame = -1;
}

void CViewArea::handleArrowTool(double x, double y)
{
    if (!m_function)
        return;
    double const rel = x - m_startFrame;
    double v = std::clamp(DtoF(y), -700000.0, 700000.0);
    double frameOut = 0.0;
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function);
    auto const valueCheck = [&](int n)
    {
        auto* adapter = dynamic_cast<CFunctionAdapter*>(m_function);
        if (path || !adapter)
            return;
        double w = m_function->ValueAt(n);
        adapter->ValidateKeyPointMove(static_cast<short>(m_selectedPoint), w);
        if (m_function->ValueAt(n) != w)
            m_function->MovePoint(static_cast<short>(m_selectedPoint), w, frameOut);
    };
    auto const duplicate = [&](int o, int n)
    {
        if (path)
        {
            int number = m_selectedPoint;
            path->DuplicatePoint(o, n, true, number);
            m_selectedPoint = number;
        }
        else
            m_selectedPoint = m_function->DuplicatePoint(o, n, true);
    };
    if (m_selectionType == 1)
    {
        int const n = static_cast<int>(rel + 0.5);
        int const target = m_startFrame + n;
        int const o = m_modeStartFrame - m_startFrame;
        if (m_timingMode)
        {
            if (n < 0 || target == m_lastAppliedFrame)
                return;
            RestoreSnapshot();
            if (n != o)
            {
                if (m_controller)
                    m_controller->ViewAreaSelectionWillMove(true);
                duplicate(o, n);
                m_function->RemovePoint(m_function->GetKeyPointNumber(o));
                if (n > o)
                    --m_selectedPoint;
                valueCheck(n);
                if (m_controller)
                    m_controller->ViewAreaSelectionHasMoved(true);
            }
            m_lastAppliedFrame = m_selectedFrame = target;
        }
        else if (m_duplicateMode)
        {
            if (n < 0 || target == m_lastAppliedFrame)
                return;
            RestoreSnapshot();
            if (m_controller)
                m_controller->ViewAreaSelectionWillMove(false);
            duplicate(o, n);
            valueCheck(n);
            if (m_controller)
                m_controller->ViewAreaSelectionHasMoved(false);
            m_lastAppliedFrame = target;
        }
        else if (m_moveMode)
        {
            RestoreSnapshot();
            if (m_controller)
                m_controller->ViewAreaSelectionWillMove(true);
            m_function->MovePoint(static_cast<short>(m_selectedPoint), v, frameOut);
            if (m_controller)
                m_controller->ViewAreaSelectionHasMoved(true);
        }
    }
    else
    {
        if (m_controller)
            m_controller->ViewAreaSelectionWillMove(true);
        m_function->MoveControlPoint(
            static_cast<short>(m_selectedHandle),
            key_forceMovePoint() ? CFunctionBase::PointModeC1 : CFunctionBase::PointModeG0, rel, v);
        if (m_controller)
            m_controller->ViewAreaSelectionHasMoved(true);
    }
    Refresh();
}

void CViewArea::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    m_buttonDown = true;
    m_clickOnly = true;
    QPoint const pos = event->position().toPoint();
    m_lastMouse = pos;
    UpdateCursor();
    switch (m_tool)
    {
    case SUI_FECommon::eSelect:
        if (m_plot.adjusted(-5, -5, 5, 5).contains(pos))
        {
            CheckSelection(pos, 6, key_givePriorityToKeyPoint(), false);
            CheckSelectionModifier();
        }
        break;
    case SUI_FECommon::eZoom:
        m_pressPosition = pos;
        m_rubberRect = QRect(pos, pos);
        if (!m_rubberBand)
            m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
        break;
    default:
        break;
    }
}

void CViewArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    QPoint const pos = event->position().toPoint();
    switch (m_tool)
    {
    case SUI_FECommon::eSelect:
        if (m_selecting || m_selectedFrame < 0 || m_selectionType == 2 || !m_directHit)
        {
            m_lastMouse = pos;
            CheckSelection(pos, 6, true, true);
            Refresh();
            m_selecting = true;
        }
        else
        {
            VS_Vector const w = DtoW(pos.x(), pos.y());
            double const scaled = w.y / 0.01 + (w.y > 0.0f ? 0.5 : -0.5);
            double const value = static_cast<long long>(scaled) * 0.01;
            if (m_selectionType == 1 && !m_drag)
            {
                bool direct = false;
                if (hitTestKeyPoint(pos.x(), pos.y(), 10, direct) != m_selectedPoint)
                    return;
            }
            m_drag = true;
            handleArrowTool(w.x, value);
        }
        break;
    case SUI_FECommon::eZoom:
        handleRubberBandZoomTool(true, pos);
        m_clickOnly = m_rubberRect.width() <= 14 && m_rubberRect.height() <= 14;
        if (m_rubberBand && (m_rubberRect.width() > 1 || m_rubberRect.height() > 1))
        {
            m_rubberBand->setGeometry(m_rubberRect);
            if (!m_rubberBand->isVisible())
                m_rubberBand->show();
        }
        if (m_rubberBand && Keys().IsAlternatePressed())
            m_rubberBand->hide();
        break;
    case SUI_FECommon::eGrabber:
        m_drag = true;
        handleGrabberTool(pos.x(), pos.y());
        break;
    default:
        break;
    }
}

void CViewArea::handleRubberBandZoomTool(bool dragging, QPoint const& p)
{
    if (Keys().IsAlternatePressed())
        return;
    m_rubberRect = QRect(m_pressPosition, p).normalized();
    if (!dragging)
        ZoomToRect(m_rubberRect);
}

void CViewArea::handleSingleZoomTool()
{
    Zoom(Keys().IsAlternatePressed(), false);
}

void CViewArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_rubberBand)
        m_rubberBand->hide();
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    bool const dragged = m_drag;
    if (m_drag)
        Refresh();
    m_drag = false;
    m_buttonDown = false;
    UpdateCursor();
    QPoint const pos = event->position().toPoint();
    switch (m_tool)
    {
    case SUI_FECommon::eSelect:
        if (!m_selecting && m_selectedFrame >= 0 && m_selectionType != 2 && m_directHit)
        {
            bool const moved = m_moveMode;
            // A click, or a drag that puts everything back, changes nothing and leaves no undo step.
            if (m_controller && dragged && ChangedSinceSnapshot())
                m_controller->ViewAreaSelectionEndMove(moved);
            EndInteractiveMode();
        }
        break;
    case SUI_FECommon::eZoom:
        if (m_clickOnly)
            handleSingleZoomTool();
        else
            handleRubberBandZoomTool(false, pos);
        break;
    default:
        break;
    }
    m_selecting = false;
}

void CViewArea::keyPressEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        UpdateCursor();
    event->ignore();
}

void CViewArea::keyReleaseEvent(QKeyEvent* event)
{
    UpdateCursor();
    event->ignore();
}

void CViewArea::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    UpdateCursor();
    QWidget::enterEvent(event);
}

void CViewArea::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    UpdateCursor();
    QWidget::leaveEvent(event);
}

void CViewArea::UpdateCursor()
{
    using C = RM_CursorManagerInterface;
    C::Cursor kind;
    switch (m_tool)
    {
    case SUI_FECommon::eSelect:
        kind = m_mouseInside && key_addKeyPoint()      ? C::eFunctionAddControlPoint
               : m_mouseInside && key_deleteKeyPoint() ? C::eFunctionDeleteControlPoint
                                                       : C::eArrow;
        break;
    case SUI_FECommon::eZoom:
        kind = key_zoomOut() ? C::eZoomOut : C::eZoomIn;
        break;
    case SUI_FECommon::eGrabber:
        kind = m_buttonDown ? C::eHandClose : C::eHandOpen;
        break;
    default:
        return;
    }
    if (C* cursors = C::m_instance)
        cursors->ChangeCursor(kind, this);
}
