#include "TL_VisualControl.h"

#include "TL_Window.h"

UT_Rect UT_RectWithSize(int x, int y, int width, int height)
{
    return UT_Rect(x, y, x + width, y + height);
}

TL_VisualControl::~TL_VisualControl() = default;

TL_VisualControl* TL_VisualControl::OnLeftButtonDown(int, int, PL_Keyboard::Flags)
{
    return nullptr;
}
void TL_VisualControl::OnRightButtonDown(int, int, PL_Keyboard::Flags) {}
void TL_VisualControl::OnLeftButtonUp(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
void TL_VisualControl::OnLeftDoubleClick(int, int, PL_Keyboard::Flags) {}
void TL_VisualControl::OnMouseMove(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
void TL_VisualControl::OnMouseTimer(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
void TL_VisualControl::OnMouseWheel(int, int, int, int, PL_Keyboard::Flags) {}
void TL_VisualControl::OnContinueMouseOperation(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
void TL_VisualControl::OnPauseMouseOperation(TL_VisualControl*) {}
void TL_VisualControl::FillMenu(TL_Menu&, int, int) {}
void TL_VisualControl::ExecuteMenuCommand(int) {}
void TL_VisualControl::OnExternalDrop(unsigned long) {}

UT_Rect TL_VisualControl::GetBaseVisibleRectangle(UT_Rect const& rect) const
{
    UT_Rect r = GetVisibleRectangle(rect);
    r.SetPosition(r.left + GetPositionX(), r.top + GetPositionY());
    return m_parent != nullptr ? m_parent->GetBaseVisibleRectangle(r) : r;
}

bool TL_VisualControl::IsAncestorOf(TL_VisualControl const& other) const
{
    for (TL_VisualControl const* p = other.m_parent; p != nullptr; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

void TL_VisualControl::Refresh()
{
    UT_Rect r;
    if (m_parent != nullptr)
        r = m_parent->GetBaseVisibleRectangle(
            UT_RectWithSize(GetPositionX(), GetPositionY(), GetWidth(), GetHeight()));
    else
        r = UT_Rect(0, 0, GetWidth(), GetHeight());
    if (m_window != nullptr)
        m_window->Invalidate(r);
}

TL_VisualControlImplementation::~TL_VisualControlImplementation() = default;

TL_NativeVisualControl::~TL_NativeVisualControl()
{
    delete m_implementation;
}

void TL_NativeVisualControl::SetSize(int width, int height)
{
    if (m_implementation != nullptr)
        m_implementation->SetSize(width, height);
}

void TL_NativeVisualControl::SetPosition(int x, int y)
{
    if (m_implementation != nullptr)
        m_implementation->SetPosition(x, y);
}

void TL_NativeVisualControl::SetImplementation(TL_VisualControlImplementation* implementation)
{
    if (implementation != m_implementation)
        delete m_implementation;
    m_implementation = implementation;
    if (m_implementation != nullptr)
        m_implementation->SetVisualControl(this);
}
