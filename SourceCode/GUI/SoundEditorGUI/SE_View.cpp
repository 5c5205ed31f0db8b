#include "SE_View.h"

#include "PL_DeviceContext.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int SE_View::sClickCount = 0;
SE_View* SE_View::sLastViewClicked = nullptr;

SE_View::SE_View()
{
    Init(-2, UT_Size(0, 0), UT_Point(0, 0), nullptr, UT_Size(0, 0));
}

SE_View::~SE_View()
{
    DeleteAllSubViews();
    if (m_super)
    {
        m_super->StopPulse(this);
        m_super->RemoveSubView(this);
    }
    if (sLastViewClicked == this)
        sLastViewClicked = nullptr;
}

void SE_View::Init(int id, UT_Size const& viewSize, UT_Point const& location, SE_View* super,
                   UT_Size const& imageSize)
{
    m_id = id;
    m_viewSize = viewSize;
    m_position = UT_Point(0, 0);
    m_visible = m_active = m_enabled = eLatent;
    m_binding = BoolRect();
    m_super = nullptr;
    m_subViews.clear();
    SetSuperView(super);
    UT_Point target = location;
    if (super)
    {
        target.x += super->m_imagePosition.x;
        target.y += super->m_imagePosition.y;
    }
    MoveViewBy(target.x, target.y);
    m_scrollUnit = UT_Point(1, 1);
    m_imageSize = imageSize;
    m_imagePosition = UT_Point(0, 0);
    ScrollImageBy(0, 0);
}

void SE_View::SetSuperView(SE_View* super)
{
    if (m_super)
        m_super->RemoveSubView(this);
    m_super = super;
    if (m_super)
    {
        m_super->AddSubView(this);
        m_super->OrientSubView(this);
    }
}

void SE_View::CreateInit()
{
    for (SE_View* sub : std::vector<SE_View*>(m_subViews))
        sub->CreateInit();
    if (m_super)
        m_super->OrientSubView(this);
    OnCreateInit();
}

void SE_View::MoveViewBy(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    m_position.x += dx;
    m_position.y += dy;
    for (SE_View* sub : m_subViews)
        sub->MoveViewBy(dx, dy);
}

void SE_View::MoveViewTo(int x, int y)
{
    MoveViewBy(x - m_position.x, y - m_position.y);
}

void SE_View::ResizeViewBy(int dw, int dh)
{
    m_viewSize.width += dw;
    m_viewSize.height += dh;
    for (SE_View* sub : std::vector<SE_View*>(m_subViews))
        sub->UpdateStateSuperSize(dw, dh);
    ReconcileFrameAndImage();
}

void SE_View::ResizeViewTo(int w, int h)
{
    ResizeViewBy(w - m_viewSize.width, h - m_viewSize.height);
}

void SE_View::ResizeImageBy(int dw, int dh)
{
    m_imageSize.width += dw;
    m_imageSize.height += dh;
    ReconcileFrameAndImage();
    if (m_super)
        m_super->NotifySubChange(this);
}

void SE_View::ResizeImageTo(int w, int h)
{
    ResizeImageBy(w - m_imageSize.width, h - m_imageSize.height);
}

void SE_View::ScrollImageBy(int dx, int dy)
{
    m_imagePosition.x += dx;
    m_imagePosition.y += dy;
    for (SE_View* sub : std::vector<SE_View*>(m_subViews))
        sub->UpdateStateSuperScroll(dx, dy);
    if (m_super)
        m_super->NotifySubChange(this);
}

void SE_View::ScrollImageTo(int x, int y)
{
    ScrollImageBy(x - m_imagePosition.x, y - m_imagePosition.y);
}

bool SE_View::ScrollPinnedImageBy(int dx, int dy)
{
    if (dx != 0)
    {
        int const limit = std::max(m_imageSize.width, m_viewSize.width) - m_viewSize.width;
        if (m_imagePosition.x + dx < 0)
            dx = -m_imagePosition.x;
        else if (m_imagePosition.x + dx > limit)
            dx = limit - m_imagePosition.x;
    }
    if (dy != 0)
    {
        int const limit = std::max(m_imageSize.height, m_viewSize.height) - m_viewSize.height;
        if (m_imagePosition.y + dy < 0)
            dy = -m_imagePosition.y;
        else if (m_imagePosition.y + dy > limit)
            dy = limit - m_imagePosition.y;
    }
    if (dx == 0 && dy == 0)
        return false;
    ScrollImageBy(dx, dy);
    return true;
}

bool SE_View::ScrollPinnedImageTo(int x, int y)
{
    return ScrollPinnedImageBy(x - m_imagePosition.x, y - m_imagePosition.y);
}

bool SE_View::AutoScrollImage(UT_Point const& p)
{
    int dx = 0;
    int dy = 0;
    if (p.x < 0)
        dx = -m_scrollUnit.x;
    else if (p.x > m_viewSize.width)
        dx = m_scrollUnit.x;
    if (p.y < 0)
        dy = -m_scrollUnit.y;
    else if (p.y > m_viewSize.height)
        dy = m_scrollUnit.y;
    if (dx == 0 && dy == 0)
        return false;
    return ScrollPinnedImageBy(dx, dy);
}

void SE_View::SetScrollUnit(UT_Point const& unit)
{
    m_scrollUnit = UT_Point(std::max(unit.x, 1), std::max(unit.y, 1));
    if (m_super)
        m_super->NotifySubChange(this);
}

void SE_View::ReconcileFrameAndImage()
{
    // In 64 bits: a view that has not been given an image yet holds extreme sizes.
    auto const fit = [](int position, int image, int view)
    {
        std::int64_t const room = std::int64_t{image} - view;
        if (std::int64_t{position} <= room)
            return position;
        return static_cast<int>(std::clamp<std::int64_t>(room, 0, std::numeric_limits<int>::max()));
    };
    int const x = fit(m_imagePosition.x, m_imageSize.width, m_viewSize.width);
    int const y = fit(m_imagePosition.y, m_imageSize.height, m_viewSize.height);
    if (x != m_imagePosition.x || y != m_imagePosition.y)
        ScrollImageBy(x - m_imagePosition.x, y - m_imagePosition.y);
}

void SE_View::UpdateStateSuperSize(int dw, int dh)
{
    int moveX = 0;
    int growX = 0;
    if (m_binding.right)
        (m_binding.left ? growX : moveX) = dw;
    int moveY = 0;
    int growY = 0;
    if (m_binding.bottom)
        (m_binding.top ? growY : moveY) = dh;
    if (moveX != 0 || moveY != 0)
        MoveViewBy(moveX, moveY);
    if (growX != 0 || growY != 0)
        ResizeViewBy(growX, growY);
}

void SE_View::UpdateStateSuperScroll(int dx, int dy)
{
    int const mx = (m_binding.left || m_binding.right) ? -dx : 0;
    int const my = (m_binding.top || m_binding.bottom) ? -dy : 0;
    if (mx != 0 || my != 0)
        MoveViewBy(mx, my);
}

void SE_View::CWnd2ViewPoint(UT_Point& point) const
{
    point.x += m_imagePosition.x;
    point.y += m_imagePosition.y;
    if (m_super)
        m_super->CWnd2ViewPoint(point);
    point.x -= m_position.x;
    point.y -= m_position.y;
}

void SE_View::View2CWndPoint(UT_Point& point) const
{
    point.x += m_position.x;
    point.y += m_position.y;
    if (m_super)
        m_super->View2CWndPoint(point);
    point.x -= m_imagePosition.x;
    point.y -= m_imagePosition.y;
}

void SE_View::Global2CWndPoint(UT_Point& point) const
{
    if (m_super)
        m_super->Global2CWndPoint(point);
}

void SE_View::CWnd2GlobalPoint(UT_Point& point) const
{
    if (m_super)
        m_super->CWnd2GlobalPoint(point);
}

void SE_View::AddSubView(SE_View* sub)
{
    m_subViews.push_back(sub);
}

void SE_View::RemoveSubView(SE_View* sub)
{
    auto const found = std::find(m_subViews.begin(), m_subViews.end(), sub);
    if (found != m_subViews.end())
        m_subViews.erase(found);
}

void SE_View::OrientSubView(SE_View* sub)
{
    sub->SuperSetEnable(m_enabled == eOn);
    sub->SuperSetActivate(m_active == eOn);
    sub->SuperSetVisible(m_visible == eOn);
}

void SE_View::DeleteAllSubViews()
{
    while (!m_subViews.empty())
    {
        SE_View* sub = m_subViews.back();
        m_subViews.pop_back();
        // Still attached: its destructor stops its own pulses and those of its sub-views at the host.
        delete sub;
    }
}

void SE_View::Switch(int& state, bool on, SubSwitch sub, Hook onHook, Hook offHook, bool refresh)
{
    if (on)
    {
        if (state == eOff)
        {
            // Which of the super's states to ask: the same switch as ours.
            int const superState = !m_super               ? eOff
                                   : &state == &m_visible ? m_super->m_visible
                                   : &state == &m_active  ? m_super->m_active
                                                          : m_super->m_enabled;
            if (superState == eOn)
            {
                state = eOn;
                if (refresh)
                    Refresh(true);
                (this->*onHook)();
            }
            else
                state = eLatent;
        }
        if (state == eOn)
            for (SE_View* child : std::vector<SE_View*>(m_subViews))
                (child->*sub)(true);
        return;
    }
    if (state == eOn)
        for (SE_View* child : std::vector<SE_View*>(m_subViews))
            (child->*sub)(false);
    if (state != eOff)
    {
        if (refresh)
            Refresh(true);
        bool const wasOn = state == eOn;
        state = eOff;
        if (wasOn)
            (this->*offHook)();
    }
}

void SE_View::SuperSwitch(int& state, bool on, SubSwitch sub, Hook onHook, Hook offHook)
{
    if (on)
    {
        if (state == eLatent)
        {
            state = eOn;
            (this->*onHook)();
        }
        if (state == eOn)
            for (SE_View* child : std::vector<SE_View*>(m_subViews))
                (child->*sub)(true);
        return;
    }
    if (state == eOn)
    {
        for (SE_View* child : std::vector<SE_View*>(m_subViews))
            (child->*sub)(false);
        state = eLatent;
        (this->*offHook)();
    }
}

void SE_View::SetVisible(bool on)
{
    Switch(m_visible, on, &SE_View::SuperSetVisible, &SE_View::OnShow, &SE_View::OnHide, true);
}

void SE_View::SetActive(bool on)
{
    Switch(m_active, on, &SE_View::SuperSetActivate, &SE_View::OnActive, &SE_View::OnDeactivate, false);
}

void SE_View::SetEnable(bool on)
{
    Switch(m_enabled, on, &SE_View::SuperSetEnable, &SE_View::OnEnabled, &SE_View::OnDisable, false);
}

void SE_View::SuperSetVisible(bool on)
{
    SuperSwitch(m_visible, on, &SE_View::SuperSetVisible, &SE_View::OnShow, &SE_View::OnHide);
}

void SE_View::SuperSetActivate(bool on)
{
    SuperSwitch(m_active, on, &SE_View::SuperSetActivate, &SE_View::OnActive, &SE_View::OnDeactivate);
}

void SE_View::SuperSetEnable(bool on)
{
    SuperSwitch(m_enabled, on, &SE_View::SuperSetEnable, &SE_View::OnEnabled, &SE_View::OnDisable);
}

bool SE_View::HitsSubView(SE_View const* sub, int x, int y) const
{
    return sub->m_enabled == eOn && sub->m_visible == eOn && x >= sub->m_position.x &&
           x < sub->m_position.x + sub->m_viewSize.width && y >= sub->m_position.y &&
           y < sub->m_position.y + sub->m_viewSize.height;
}

SE_View* SE_View::FindEnabledView(int x, int y) const
{
    for (auto it = m_subViews.rbegin(); it != m_subViews.rend(); ++it)
        if (HitsSubView(*it, x, y))
            return *it;
    return nullptr;
}

void SE_View::MouseDown(int x, int y)
{
    int const vx = x + m_imagePosition.x;
    int const vy = y + m_imagePosition.y;
    if (SE_View* sub = FindEnabledView(vx, vy))
    {
        sub->MouseDown(vx - sub->m_position.x, vy - sub->m_position.y);
        return;
    }
    sLastViewClicked = this;
    OnMouseDown(vx, vy);
}

void SE_View::MouseUp(int x, int y)
{
    UT_Point p(x, y);
    CWnd2ViewPoint(p);
    OnMouseUp(p.x, p.y);
}

bool SE_View::AdjustCursor(int x, int y)
{
    int const vx = x + m_imagePosition.x;
    int const vy = y + m_imagePosition.y;
    if (SE_View* sub = FindEnabledView(vx, vy))
        return sub->AdjustCursor(vx - sub->m_position.x, vy - sub->m_position.y);
    return OnAdjustCursor(vx, vy);
}

void SE_View::FindToolTip(int x, int y, QString& text, UT_Rect& rect)
{
    int const vx = x + m_imagePosition.x;
    int const vy = y + m_imagePosition.y;
    if (SE_View* sub = FindEnabledView(vx, vy))
    {
        rect.OffsetRect(sub->m_position.x - m_imagePosition.x, sub->m_position.y - m_imagePosition.y);
        rect.right = rect.left + sub->m_viewSize.width;
        rect.bottom = rect.top + sub->m_viewSize.height;
        sub->FindToolTip(vx - sub->m_position.x, vy - sub->m_position.y, text, rect);
        return;
    }
    OnFindToolTip(vx, vy, text, rect);
}

void SE_View::FocusDraw(PL_DeviceContext& dc) const
{
    UT_Point p(0, 0);
    CWnd2ViewPoint(p);
    dc.SetOrigin(UT_Point(-p.x, -p.y));
}

void SE_View::Draw(PL_DeviceContext& dc, bool overlayOnly)
{
    if (m_visible != eOn)
        return;
    try
    {
        FocusDraw(dc);
        // The frame in view coordinates: what of the image the view shows.
        UT_Rect const frame(m_imagePosition.x, m_imagePosition.y, m_imagePosition.x + m_viewSize.width,
                            m_imagePosition.y + m_viewSize.height);
        if (dc.RectIsVisible(frame))
            OnDraw(dc);
        for (SE_View* sub : std::vector<SE_View*>(m_subViews))
        {
            sub->FocusDraw(dc);
            sub->Draw(dc, overlayOnly);
        }
    }
    catch (...)
    {
        // A view that fails to draw leaves its part of the picture as it was.
    }
}

void SE_View::Refresh(bool fullRedraw)
{
    if (m_super)
        m_super->Refresh(fullRedraw);
}

void SE_View::ChangeCursor(RM_CursorManagerInterface::Cursor cursor)
{
    if (m_super)
        m_super->ChangeCursor(cursor);
}

bool SE_View::GetGraphicContext(PL_DeviceContext& dc)
{
    return m_super && m_super->GetGraphicContext(dc);
}

void SE_View::ReleaseGraphicContext(PL_DeviceContext& dc)
{
    if (m_super)
        m_super->ReleaseGraphicContext(dc);
}

bool SE_View::GetCursorPosition(UT_Point& point)
{
    return m_super && m_super->GetCursorPosition(point);
}

void SE_View::NotifySubChange(SE_View*) {}

void SE_View::StartPulse(SE_View* view)
{
    if (m_super)
        m_super->StartPulse(view);
}

void SE_View::StopPulse(SE_View* view)
{
    if (m_super)
        m_super->StopPulse(view);
}
