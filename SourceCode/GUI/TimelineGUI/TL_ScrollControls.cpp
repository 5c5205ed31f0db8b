#include "TL_ScrollControls.h"

#include "TL_GraphicToolbox.h"
#include "TL_Window.h"

#include <algorithm>

// --- reference ---

void TL_ReferenceVisualControl::SetReference(TL_VisualControl* reference)
{
    m_reference = reference;
    if (m_reference != nullptr)
    {
        m_reference->SetParent(this);
        m_reference->AddListener(*this);
    }
}

void TL_ReferenceVisualControl::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    if (m_reference != nullptr)
        m_reference->SetSize(width, height);
}

void TL_ReferenceVisualControl::SetPosition(int x, int y)
{
    TL_GenericVisualControl::SetPosition(x, y);
    if (m_reference != nullptr)
        m_reference->SetPosition(x, y);
}

void TL_ReferenceVisualControl::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    if (m_reference != nullptr)
        m_reference->SetBasicWindow(window);
}

void TL_ReferenceVisualControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top,
                                     int width, int height)
{
    if (m_reference != nullptr)
        m_reference->Draw(toolbox, originX, originY, left, top, width, height);
}

TL_VisualControl* TL_ReferenceVisualControl::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    return m_reference != nullptr ? m_reference->OnLeftButtonDown(x, y, flags) : nullptr;
}

void TL_ReferenceVisualControl::OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (m_reference != nullptr)
        m_reference->OnRightButtonDown(x, y, flags);
}

void TL_ReferenceVisualControl::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags,
                                               TL_VisualControl* capture)
{
    if (m_reference != nullptr)
        m_reference->OnLeftButtonUp(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags)
{
    if (m_reference != nullptr)
        m_reference->OnLeftDoubleClick(x, y, flags);
}

void TL_ReferenceVisualControl::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_reference != nullptr)
        m_reference->OnMouseMove(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnMouseTimer(int x, int y, PL_Keyboard::Flags flags,
                                             TL_VisualControl* capture)
{
    if (m_reference != nullptr)
        m_reference->OnMouseTimer(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnMouseWheel(int x, int y, int delta, int orientation,
                                             PL_Keyboard::Flags flags)
{
    if (m_reference != nullptr)
        m_reference->OnMouseWheel(x, y, delta, orientation, flags);
}

void TL_ReferenceVisualControl::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                                         TL_VisualControl* capture)
{
    if (m_reference != nullptr)
        m_reference->OnContinueMouseOperation(x, y, flags, capture);
}

void TL_ReferenceVisualControl::OnPauseMouseOperation(TL_VisualControl* capture)
{
    if (m_reference != nullptr)
        m_reference->OnPauseMouseOperation(capture);
}

void TL_ReferenceVisualControl::FillMenu(TL_Menu& menu, int x, int y)
{
    if (m_reference != nullptr)
        m_reference->FillMenu(menu, x, y);
}

void TL_ReferenceVisualControl::ExecuteMenuCommand(int id)
{
    if (m_reference != nullptr)
        m_reference->ExecuteMenuCommand(id);
}

void TL_ReferenceVisualControl::OnExternalDrop(unsigned long flags)
{
    if (m_reference != nullptr)
        m_reference->OnExternalDrop(flags);
}

// --- portion ---

UT_Rect TL_PortionVisualControl::GetVisibleRectangle(UT_Rect const& rect) const
{
    int const left = std::max(rect.left - m_xPortion, 0);
    int const top = std::max(rect.top - m_yPortion, 0);
    return UT_RectWithSize(left, top, std::min(GetWidth(), rect.right), std::min(GetHeight(), rect.bottom));
}

void TL_PortionVisualControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top,
                                   int, int)
{
    TL_VisualControl* reference = GetReference();
    if (reference == nullptr)
        return;
    TL_BasicWindow* window = GetBasicWindow();
    UT_Rect const kept = window != nullptr ? window->GetRectangleMask() : UT_Rect();
    if (window != nullptr)
        window->SetRectangleMask(kept.Intersect(
            UT_RectWithSize(originX + GetPositionX(), originY + GetPositionY(), GetWidth(), GetHeight())));
    reference->Draw(toolbox, originX + GetPositionX() - m_xPortion, originY + GetPositionY() - m_yPortion,
                    left + m_xPortion, top + m_yPortion, GetWidth(), GetHeight());
    if (window != nullptr)
        window->SetRectangleMask(kept);
}

bool TL_PortionVisualControl::InInnerZone(int x, int y) const
{
    return x >= kEdge && x <= GetWidth() - kEdge - 1 && y >= kEdge && y <= GetHeight() - kEdge - 1;
}

bool TL_PortionVisualControl::HeldInside(TL_VisualControl* capture) const
{
    if (capture != nullptr)
        return IsAncestorOf(*capture);
    TL_BasicWindow* window = GetBasicWindow();
    return window != nullptr && window->GetCaptureControl() == nullptr && window->GetDragObject() != nullptr;
}

TL_VisualControl* TL_PortionVisualControl::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (!Inside(x, y) || GetReference() == nullptr)
        return nullptr;
    return GetReference()->OnLeftButtonDown(x + m_xPortion, y + m_yPortion, flags);
}

void TL_PortionVisualControl::OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    TL_ReferenceVisualControl::OnRightButtonDown(x + m_xPortion, y + m_yPortion, flags);
}

void TL_PortionVisualControl::FillMenu(TL_Menu& menu, int x, int y)
{
    TL_ReferenceVisualControl::FillMenu(menu, x + m_xPortion, y + m_yPortion);
}

void TL_PortionVisualControl::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags)
{
    if (Inside(x, y))
        TL_ReferenceVisualControl::OnLeftDoubleClick(x + m_xPortion, y + m_yPortion, flags);
}

void TL_PortionVisualControl::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags,
                                             TL_VisualControl* capture)
{
    if (HeldInside(capture))
    {
        if (TL_BasicWindow* window = GetBasicWindow())
            window->StopTimer();
    }
    else if (!Inside(x, y))
    {
        return;
    }
    TL_ReferenceVisualControl::OnLeftButtonUp(x + m_xPortion, y + m_yPortion, flags, capture);
}

void TL_PortionVisualControl::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (HeldInside(capture))
    {
        if (TL_BasicWindow* window = GetBasicWindow())
        {
            if (InInnerZone(x, y))
                window->StopTimer();
            else
                window->StartTimer();
        }
    }
    else if (!Inside(x, y))
    {
        return;
    }
    TL_ReferenceVisualControl::OnMouseMove(x + m_xPortion, y + m_yPortion, flags, capture);
}

void TL_PortionVisualControl::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                                       TL_VisualControl* capture)
{
    if (HeldInside(capture))
    {
        if (!InInnerZone(x, y))
            if (TL_BasicWindow* window = GetBasicWindow())
                window->StartTimer();
    }
    else if (!Inside(x, y))
    {
        return;
    }
    TL_ReferenceVisualControl::OnContinueMouseOperation(x + m_xPortion, y + m_yPortion, flags, capture);
}

void TL_PortionVisualControl::OnPauseMouseOperation(TL_VisualControl* capture)
{
    if (HeldInside(capture))
        if (TL_BasicWindow* window = GetBasicWindow())
            window->StopTimer();
    TL_ReferenceVisualControl::OnPauseMouseOperation(capture);
}

void TL_PortionVisualControl::OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (!HeldInside(capture))
        return;
    if (x >= kEdge && InInnerZone(x, y))
    {
        if (TL_BasicWindow* window = GetBasicWindow())
            window->StopTimer();
        return;
    }
    TL_VisualControl* reference = GetReference();
    int const contentWidth = reference != nullptr ? reference->GetWidth() : 0;
    int const contentHeight = reference != nullptr ? reference->GetHeight() : 0;
    int const xEnd = contentWidth - GetWidth();
    int const yEnd = contentHeight - GetHeight();
    int const oldX = m_xPortion;
    int const oldY = m_yPortion;
    if (x < kEdge && m_xPortion != 0)
        m_xPortion = std::max(m_xPortion - kEdge, 0);
    if (x >= GetWidth() - kEdge && m_xPortion != xEnd)
        m_xPortion = std::min(m_xPortion + kEdge, xEnd);
    if (y < kEdge && m_yPortion != 0)
        m_yPortion = std::max(m_yPortion - kEdge, 0);
    else if (y >= GetHeight() - kEdge && m_yPortion != yEnd)
        m_yPortion = std::min(m_yPortion + kEdge, yEnd);
    if (m_xPortion != oldX || m_yPortion != oldY)
    {
        Refresh();
        NotifyListeners(0);
    }
    TL_ReferenceVisualControl::OnMouseTimer(x + m_xPortion, y + m_yPortion, flags, capture);
}

// --- scroll ---

TL_ScrollVisualControl::TL_ScrollVisualControl(TL_VisualControl* parent)
    : TL_ReferenceVisualControl(parent), m_horizontal(this, TL_ScrollBarImplementation::eHorizontal),
      m_vertical(this, TL_ScrollBarImplementation::eVertical), m_portion(this)
{
    m_horizontal.AddListener(*this);
    m_vertical.AddListener(*this);
    TL_ReferenceVisualControl::SetReference(&m_portion);
}

void TL_ScrollVisualControl::SetReference(TL_VisualControl* content)
{
    m_portion.SetReference(content);
}

void TL_ScrollVisualControl::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    m_portion.SetBasicWindow(window);
    if (window != nullptr)
    {
        m_horizontal.SetImplementation(window->GetBasicImplementation() != nullptr
                                           ? window->GetBasicImplementation()->CreateScrollBarImplementation()
                                           : nullptr);
        m_vertical.SetImplementation(window->GetBasicImplementation() != nullptr
                                         ? window->GetBasicImplementation()->CreateScrollBarImplementation()
                                         : nullptr);
    }
    if (m_leftBottom != nullptr)
        m_leftBottom->SetBasicWindow(window);
}

void TL_ScrollVisualControl::SetLeftBottomControl(TL_VisualControl* control)
{
    m_leftBottom = control;
    if (m_leftBottom != nullptr)
    {
        m_leftBottom->SetParent(this);
        m_leftBottom->SetBasicWindow(GetBasicWindow());
    }
}

void TL_ScrollVisualControl::SetXScrollPosition(int position)
{
    m_horizontal.SetScrollPosition(position);
    m_portion.SetXPortionPosition(m_horizontal.GetScrollPosition());
}

void TL_ScrollVisualControl::SetYScrollPosition(int position)
{
    m_vertical.SetScrollPosition(position);
    m_portion.SetYPortionPosition(m_vertical.GetScrollPosition());
}

void TL_ScrollVisualControl::UpdateFromContentSize()
{
    TL_VisualControl* content = m_portion.GetReference();
    m_horizontal.SetRange(content != nullptr ? content->GetWidth() : 0);
    m_vertical.SetRange(content != nullptr ? content->GetHeight() : 0);
}

void TL_ScrollVisualControl::OnNotified(TL_Notifier* notifier)
{
    if (notifier == &m_horizontal || notifier == &m_vertical)
    {
        int const x = m_horizontal.GetScrollPosition();
        int const y = m_vertical.GetScrollPosition();
        if (x == m_portion.GetXPortionPosition() && y == m_portion.GetYPortionPosition())
            return;
        m_portion.SetXPortionPosition(x);
        m_portion.SetYPortionPosition(y);
        m_portion.Refresh();
        NotifyListeners(0);
    }
    else if (notifier == &m_portion)
    {
        m_inAutomaticScroll = true;
        m_horizontal.SetScrollPosition(m_portion.GetXPortionPosition());
        m_vertical.SetScrollPosition(m_portion.GetYPortionPosition());
        NotifyListeners(0);
        m_inAutomaticScroll = false;
    }
}

void TL_ScrollVisualControl::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    int const h = HorizontalThickness();
    int const v = VerticalThickness();
    int const l = m_leftBottom != nullptr ? m_leftBottom->GetWidth() : 0;
    int const x = GetPositionX();
    int const y = GetPositionY();
    m_portion.SetSize(width - v, height - h);
    m_horizontal.SetSize(width - v - l, h);
    m_horizontal.SetPosition(x + l, y + height - h);
    if (m_leftBottom != nullptr)
        m_leftBottom->SetPosition(0, height - h);
    m_vertical.SetSize(v, height - h);
    m_vertical.SetPosition(x + width - v, y);
    m_horizontal.SetBarSize(width - v);
    m_vertical.SetBarSize(height - h);
}

void TL_ScrollVisualControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top,
                                  int width, int height)
{
    int const h = HorizontalThickness();
    int const v = VerticalThickness();
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    if (top < GetHeight() - h)
        m_portion.Draw(toolbox, x, y, left - m_portion.GetPositionX(), top - m_portion.GetPositionY(), width,
                       height);
    if (top + height - 1 < GetHeight() - h)
        return;
    toolbox->DrawSolidRectangle(x + GetWidth() - v, y + GetHeight() - h, v, h, toolbox->GetFaceColor());
    if (m_leftBottom != nullptr)
        m_leftBottom->Draw(toolbox, x, y, left - m_leftBottom->GetPositionX(),
                           top - m_leftBottom->GetPositionY(), width, height);
}

TL_VisualControl* TL_ScrollVisualControl::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (y < GetHeight() - HorizontalThickness())
        return m_portion.OnLeftButtonDown(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), flags);
    if (m_leftBottom != nullptr)
    {
        int const lx = x - m_leftBottom->GetPositionX();
        int const ly = y - m_leftBottom->GetPositionY();
        if (lx >= 0 && ly >= 0 && lx < m_leftBottom->GetWidth() && ly < m_leftBottom->GetHeight())
            return m_leftBottom->OnLeftButtonDown(lx, ly, flags);
    }
    return nullptr;
}

void TL_ScrollVisualControl::OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    m_portion.OnRightButtonDown(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), flags);
    if (m_leftBottom != nullptr)
        m_leftBottom->OnRightButtonDown(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(),
                                        flags);
}

void TL_ScrollVisualControl::FillMenu(TL_Menu& menu, int x, int y)
{
    m_portion.FillMenu(menu, x - m_portion.GetPositionX(), y - m_portion.GetPositionY());
}

void TL_ScrollVisualControl::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_leftBottom != nullptr)
        m_leftBottom->OnLeftButtonUp(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(),
                                     flags, capture);
    m_portion.OnLeftButtonUp(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), flags, capture);
}

void TL_ScrollVisualControl::OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags)
{
    if (m_leftBottom != nullptr)
        m_leftBottom->OnLeftDoubleClick(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(),
                                        flags);
    m_portion.OnLeftDoubleClick(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), flags);
}

void TL_ScrollVisualControl::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_leftBottom != nullptr)
        m_leftBottom->OnMouseMove(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), flags,
                                  capture);
    m_portion.OnMouseMove(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), flags, capture);
}

void TL_ScrollVisualControl::OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_leftBottom != nullptr)
        m_leftBottom->OnMouseTimer(x - m_leftBottom->GetPositionX(), y - m_leftBottom->GetPositionY(), flags,
                                   capture);
    m_portion.OnMouseTimer(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), flags, capture);
}

void TL_ScrollVisualControl::OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags)
{
    if (m_leftBottom != nullptr)
        m_leftBottom->OnMouseWheel(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), delta,
                                   orientation, flags);
}

void TL_ScrollVisualControl::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                                      TL_VisualControl* capture)
{
    m_portion.OnContinueMouseOperation(x - m_portion.GetPositionX(), y - m_portion.GetPositionY(), flags,
                                       capture);
}

void TL_ScrollVisualControl::OnPauseMouseOperation(TL_VisualControl* capture)
{
    m_portion.OnPauseMouseOperation(capture);
}
