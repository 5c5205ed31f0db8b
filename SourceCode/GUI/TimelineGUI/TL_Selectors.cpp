#include "TL_Selectors.h"

#include "TL_GraphicToolbox.h"
#include "TL_Window.h"
#include "UT_TimeUnits.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include "TL_IndexMapper.h"

#include <algorithm>
#include <cstdlib>

namespace
{
unsigned long const kBlack = 0;
unsigned long const kRed = TL_GraphicToolbox::Pack(255, 0, 0);
unsigned long const kLightRed = TL_GraphicToolbox::Pack(255, 196, 196);
unsigned long const kDarkRed = TL_GraphicToolbox::Pack(128, 0, 0);
} // namespace

// --- ruler ---

TL_Ruler::TL_Ruler(TL_VisualControl* parent) : TL_GenericVisualControl(parent)
{
    TL_GenericVisualControl::SetSize(0, 23);
}

void TL_Ruler::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int, int width, int)
{
    if (m_cellWidth <= 0)
        return;
    unsigned long const colour = toolbox->GetShadowColor();
    UT_TimeUnits const* units = UT_TimeUnits::GetInstance();
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    int const h = GetHeight();
    int const first = std::max(0, left / m_cellWidth);
    int const last = (left + width + m_cellWidth - 1) / m_cellWidth;
    for (int i = first; i <= last; ++i)
    {
        if (m_mapper != nullptr && units->ShouldLabelCell(i))
        {
            char label[UT_TimeUnits::kMaxFrameLabelSize];
            units->GetFrameLabel(m_mapper->GetMappedFrame(i), label);
            int labelWidth = 0;
            int labelHeight = 0;
            TL_GraphicToolbox::ComputeTextDimensions(10, UT_String(label), labelWidth, labelHeight);
            toolbox->DrawText(x + m_cellWidth * i + m_cellWidth / 2 - labelWidth / 2, y + 1, 10,
                              UT_String(label), colour);
        }
        int const tick = x + m_cellWidth * (i + 1) - 1;
        toolbox->DrawLine(tick, y + h - 3, tick, y + h - 6, colour);
    }
}

// --- range bar ---

TL_RangeBar::TL_RangeBar(TL_VisualControl* parent) : TL_GenericVisualControl(parent)
{
    TL_GenericVisualControl::SetSize(0, 23);
}

int TL_RangeBar::HalfWidth() const
{
    return std::min(m_cellWidth / 2, 4);
}

void TL_RangeBar::GetStartZone(int& from, int& to) const
{
    int const s = m_cellWidth * m_first;
    from = s - HalfWidth();
    to = s + HalfWidth();
}

void TL_RangeBar::GetEndZone(int& from, int& to) const
{
    int const e = m_cellWidth * (m_last + 1);
    from = e - HalfWidth();
    to = e + HalfWidth();
}

bool TL_RangeBar::InEndZone(int x, int y) const
{
    int from = 0;
    int to = 0;
    GetEndZone(from, to);
    return y >= 0 && y < GetHeight() && x >= from && x < to;
}

bool TL_RangeBar::InStartZone(int x, int y) const
{
    int from = 0;
    int to = 0;
    GetStartZone(from, to);
    return y >= 0 && y < GetHeight() && x >= from && x < to;
}

bool TL_RangeBar::TestIfOverSelector(int x, int y) const
{
    return !m_locked && (InEndZone(x, y) || InStartZone(x, y));
}

void TL_RangeBar::SetStartRangePos(int cell)
{
    if (cell < 0)
        return;
    m_first = std::min(cell, m_last);
    Refresh();
    NotifyListeners(0);
}

void TL_RangeBar::SetEndRangePos(int cell)
{
    if (cell == m_last)
        return;
    m_last = std::max(cell, m_first);
    Refresh();
    NotifyListeners(0);
}

void TL_RangeBar::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int width, int)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    int const w = GetWidth();
    int const h = GetHeight();
    int const pw = width;
    unsigned long const face = toolbox->GetFaceColor();
    toolbox->DrawSolidRectangle(0, y + 1, pw, h - 3, face);
    toolbox->DrawLine(0, y, pw, y, toolbox->GetHilightColor());
    toolbox->DrawLine(0, y + h - 1, pw, y + h - 1, toolbox->GetDarkShadowColor());
    toolbox->DrawLine(0, y + h - 2, pw, y + h - 2, toolbox->GetShadowColor());
    // Past the scene's end. Each channel is clamped: on a dark palette a wrap would turn black into white.
    toolbox->DrawSolidRectangle(x + m_cellWidth * m_lastCell, y + 1, w, h - 3,
                                TL_GraphicToolbox::ShiftColor(face, -27));

    int textWidth = 0;
    int m = 0;
    TL_GraphicToolbox::ComputeTextDimensions(12, UT_String("A"), textWidth, m);
    int l = x + m_cellWidth * m_first;
    int r = m_cellWidth * (m_last - m_first + 1);
    if ((l >= 0 || l + r >= 0) && (pw >= l || pw >= l + r))
    {
        if (l < 0)
        {
            r = l + r;
            l = 0;
        }
        if (l + r > pw)
            r = pw - l;
        toolbox->DrawBox(l, y + h - m - 7, r, m, toolbox->GetShadowColor(),
                         TL_GraphicToolbox::ShiftColor(face, 13), toolbox->GetHilightColor());
    }
    if (m_locked)
        return;
    int const z = m / 4;
    int const t = static_cast<int>(y + h - 7 - 0.75 * m);
    auto diamond = [&](int cx)
    {
        int points[4][2] = {{cx, t}, {cx - z, t + z}, {cx, t + m / 2}, {cx + z, t + z}};
        toolbox->DrawSolidPolygon(points, 4, kBlack);
    };
    diamond(x + m_cellWidth * (m_last + 1));
    diamond(x + m_cellWidth * m_first);
}

TL_VisualControl* TL_RangeBar::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags)
{
    if (m_locked)
        return nullptr;
    if (InEndZone(x, y))
        m_dragged = 1;
    else if (InStartZone(x, y))
        m_dragged = 0;
    else
        return nullptr;
    if (TL_BasicWindow* window = GetBasicWindow())
    {
        window->ChangeCursor(TL_BasicWindowImplementation::eLeftRight);
        window->StartMouseCapture();
    }
    return this;
}

void TL_RangeBar::FollowDrag(int x)
{
    if (m_cellWidth <= 0)
        return;
    if (m_dragged == 1)
        SetEndRangePos(std::min(x, GetWidth() - 1) / m_cellWidth);
    else
        SetStartRangePos(std::max(x, 0) / m_cellWidth);
}

void TL_RangeBar::OnMouseMove(int x, int y, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (capture == this)
    {
        if (window != nullptr)
            window->ChangeCursor(TL_BasicWindowImplementation::eLeftRight);
        FollowDrag(x);
    }
    if (!m_locked && (InEndZone(x, y) || InStartZone(x, y)) && window != nullptr)
        window->ChangeCursor(TL_BasicWindowImplementation::eLeftRight);
}

void TL_RangeBar::OnLeftButtonUp(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture == this)
        FollowDrag(x);
}

// --- drag selectors ---

void TL_DragSelector::RefreshCell(int cell)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (window == nullptr)
        return;
    UT_Rect const r =
        GetBaseVisibleRectangle(UT_RectWithSize(m_cellWidth * cell, 0, m_cellWidth, GetHeight()));
    if (!r.IsEmpty())
        window->Invalidate(r);
}

void TL_DragSelector::SetCursorPosition(int cell, bool refresh)
{
    if (refresh)
        RefreshCell(m_cursor);
    m_cursor = cell;
    if (refresh)
        RefreshCell(m_cursor);
}

bool TL_DragSelector::TestIfOverSelector(int x, int y) const
{
    return x >= m_cellWidth * m_cursor && x < m_cellWidth * (m_cursor + 1) && y >= 0 && y < GetHeight();
}

bool TL_DragSelector::SetNewVisualPos(int x)
{
    if (m_cellWidth <= 0)
        return false;
    int cell = std::max(x, 0) / m_cellWidth;
    cell = std::max(cell, m_min);
    cell = std::min(cell, m_max);
    if (cell == m_cursor)
        return false;
    SetCursorPosition(cell, true);
    NotifyListeners(2);
    return true;
}

TL_VisualControl* TL_DragSelector::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags)
{
    if (!Inside(x, y))
        return nullptr;
    SetNewVisualPos(x);
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StartMouseCapture();
    NotifyListeners(9898);
    return this;
}

void TL_DragSelector::OnMouseMove(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(x);
}

void TL_DragSelector::OnLeftButtonUp(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture != this)
        return;
    NotifyListeners(9899);
    SetNewVisualPos(x);
}

void TL_CurrentFrameSelector::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    int const h = GetHeight();
    int const w = GetCellWidth();
    int const c = GetCursorPosition();
    int const l = x + w * c + (w < 8 ? 0 : (w - 8) / 2);
    int const r = l + (w < 8 ? w - 2 : 6);
    int const t = x + w * c + (w - 2) / 2;
    int points[5][2] = {{l, y}, {r, y}, {r, y + h - 6}, {t, y + h - 1}, {l, y + h - 6}};
    toolbox->DrawSolidPolygon(points, 5, kRed);
    toolbox->DrawLine(l, y, r, y, kLightRed);
    toolbox->DrawLine(l, y + h - 6, l, y, kLightRed);
    toolbox->DrawLine(r, y + 1, r, y + h - 6, kDarkRed);
    toolbox->DrawLine(r, y + h - 6, t, y + h - 1, kDarkRed);
    toolbox->DrawLine(t + 1, y + h - 1, l + 1, y + h - 6, kDarkRed);
}

TL_VisualControl* TL_CurrentFrameSelector::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags)
{
    if (!Inside(x, y))
        return nullptr;
    SetNewVisualPos(x);
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StartMouseCapture();
    NotifyListeners(9898);
    NotifyListeners(2);
    return this;
}

void TL_CurrentFrameSelector::OnMouseMove(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(x);
}

void TL_CurrentFrameSelector::OnMouseTimer(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(x);
}

void TL_CurrentFrameSelector::OnLeftButtonUp(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture != this)
        return;
    SetNewVisualPos(x);
    NotifyListeners(9899);
}

// --- scale factor ---

TL_ScaleFactorSelector::TL_ScaleFactorSelector(TL_VisualControl* parent) : TL_GenericVisualControl(parent)
{
    TL_GenericVisualControl::SetSize(61, 16);
}

void TL_ScaleFactorSelector::SetNumberOfSteps(int steps)
{
    m_steps = steps < 2 ? 1 : steps;
}

void TL_ScaleFactorSelector::SetStepValue(int index, int value)
{
    if (index < static_cast<int>(m_stepValues.size()))
        m_stepValues.clear();
    if (index == static_cast<int>(m_stepValues.size()))
        m_stepValues.push_back(value);
}

void TL_ScaleFactorSelector::Set(int value)
{
    m_value = value;
    Refresh();
    NotifyListeners(0);
}

void TL_ScaleFactorSelector::IncrementPosition()
{
    if (m_stepValues.empty())
        return;
    int const value = std::min(m_value + 4, m_stepValues.back());
    if (value != m_value)
        Set(value);
}

void TL_ScaleFactorSelector::DecrementPosition()
{
    if (m_stepValues.empty())
        return;
    int const value = std::max(m_value - 4, m_stepValues.front());
    if (value != m_value)
        Set(value);
}

int TL_ScaleFactorSelector::GetSteppedCurrentValue() const
{
    if (m_continuous)
        return m_value;
    int const count = static_cast<int>(m_stepValues.size());
    for (int i = 0; i < m_steps - 1 && i + 1 < count; ++i)
    {
        int const a = m_stepValues[i];
        int const b = m_stepValues[i + 1];
        if (a <= m_value && m_value < b)
            return (m_value - a) * 2 > (b - a) ? b : a;
    }
    return m_stepValues.empty() ? m_value : m_stepValues.back();
}

void TL_ScaleFactorSelector::SetNewVisualPos(int position)
{
    int const p = std::clamp(position, 0, kSliderRange);
    int value = m_value;
    if (m_continuous || m_steps < 2)
    {
        if (m_stepValues.size() >= 2)
            value = static_cast<int>(m_stepValues[0] + static_cast<double>(p) / kSliderRange *
                                                           (m_stepValues[1] - m_stepValues[0]));
    }
    else
    {
        int const segment = std::max(1, static_cast<int>(static_cast<float>(kSliderRange) / (m_steps - 1)));
        int const k = p / segment;
        int const r = p % segment;
        int const count = static_cast<int>(m_stepValues.size());
        if (k + 1 < count)
            value = static_cast<int>(m_stepValues[k] + static_cast<double>(r) / segment *
                                                           (m_stepValues[k + 1] - m_stepValues[k]));
        else if (count > 0)
            value = m_stepValues.back();
    }
    Set(value);
}

int TL_ScaleFactorSelector::MapPosition(int x)
{
    return std::max(0, std::min(x - 5, kSliderRange));
}

void TL_ScaleFactorSelector::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    // The native mini slider of the platform's style over 0 to 100, two pixels narrower than the control.
    QStyleOptionSlider option;
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = std::clamp(m_value, 0, 100);
    option.sliderValue = option.sliderPosition;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.rect = QRect(originX + GetPositionX(), originY + GetPositionY(), GetWidth() - 2, GetHeight());
    QWidget* widget = toolbox->GetWidget();
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    if (widget != nullptr)
        option.palette = widget->palette();
    style->drawComplexControl(QStyle::CC_Slider, &option, toolbox->GetPainter(), nullptr);
}

TL_VisualControl* TL_ScaleFactorSelector::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags)
{
    if (x < 0 || x >= GetWidth() || y < 1 || y > 12)
        return nullptr;
    SetNewVisualPos(MapPosition(x));
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StartMouseCapture();
    return this;
}

void TL_ScaleFactorSelector::OnMouseMove(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(MapPosition(x));
}

void TL_ScaleFactorSelector::OnLeftButtonUp(int x, int, PL_Keyboard::Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(MapPosition(x));
}

void TL_ScaleFactorSelector::OnMouseWheel(int, int, int delta, int, PL_Keyboard::Flags flags)
{
    if (!flags.IsCommandPressed())
        return;
    if (delta > 0)
        IncrementPosition();
    else if (delta < 0)
        DecrementPosition();
}

// --- collapse triangle ---

TL_CollapseExpandControl::TL_CollapseExpandControl(TL_VisualControl* parent) : TL_GenericVisualControl(parent)
{
    TL_GenericVisualControl::SetSize(13, 13);
}

bool TL_CollapseExpandControl::TestCollapseControlHit(int x, int y) const
{
    if (m_state == eNoChildren)
        return false;
    return x >= GetPositionX() && x < GetPositionX() + 13 && y >= GetPositionY() && y < GetPositionY() + 13;
}

void TL_CollapseExpandControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    unsigned long const fill = toolbox->GetSelectionColor();
    unsigned long const dark = toolbox->GetDarkShadowColor();
    unsigned long const light = toolbox->GetHilightColor();
    if (m_state == eExpanded)
    {
        int points[3][2] = {{x, y + 3}, {x + 13, y + 3}, {x + 6, y + 10}};
        toolbox->DrawSolidPolygon(points, 3, fill);
        toolbox->DrawLine(x, y + 3, x + 13, y + 3, dark);
        toolbox->DrawLine(x, y + 4, x + 7, y + 11, dark);
        toolbox->DrawLine(x + 13, y + 3, x + 7, y + 9, light);
    }
    else if (m_state == eCollapsed)
    {
        int points[3][2] = {{x + 3, y}, {x + 3, y + 13}, {x + 10, y + 6}};
        toolbox->DrawSolidPolygon(points, 3, fill);
        toolbox->DrawLine(x + 3, y, x + 3, y + 13, dark);
        toolbox->DrawLine(x + 4, y, x + 11, y + 7, dark);
        toolbox->DrawLine(x + 4, y + 12, x + 10, y + 6, light);
    }
}
