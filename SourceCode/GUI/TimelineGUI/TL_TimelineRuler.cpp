#include "TL_TimelineRuler.h"

#include "TL_GraphicToolbox.h"
#include "TL_IndexMapper.h"
#include "TL_Window.h"

#include <algorithm>

TL_Bitmap TL_TimelineBar::ms_magnifier;

TL_TimelineRuler::TL_TimelineRuler(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent), m_ruler(this), m_selector(this), m_range(this)
{
    m_range.AddListener(*this);
    m_selector.AddListener(*this);
    TL_TimelineRuler::SetSize(0, 23);
}

int TL_TimelineRuler::CellOf(int frame) const
{
    return m_mapper != nullptr ? m_mapper->GetMappedIndex(frame) : frame;
}

int TL_TimelineRuler::FrameOf(int cell) const
{
    return m_mapper != nullptr ? m_mapper->GetReverseMappedIndex(cell) : cell;
}

void TL_TimelineRuler::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    m_range.SetBasicWindow(window);
    m_ruler.SetBasicWindow(window);
    m_selector.SetBasicWindow(window);
}

void TL_TimelineRuler::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    m_ruler.SetSize(width, height);
    m_selector.SetSize(width, height);
    m_range.SetSize(width, height);
    int const cellWidth = std::max(1, m_selector.GetCellWidth());
    m_selector.SetMaxCellIndex(width / cellWidth - 1);
}

void TL_TimelineRuler::SetCellWidth(int cellWidth)
{
    SetSize(cellWidth * m_widthInCells, 23);
    m_ruler.SetSize(GetWidth(), GetHeight());
    m_selector.SetSize(GetWidth(), GetHeight());
    m_range.SetSize(GetWidth(), GetHeight());
    m_range.SetCellWidth(cellWidth);
    m_ruler.SetCellWidth(cellWidth);
    m_selector.SetCellWidth(cellWidth);
    // The largest cell follows the new width in cells.
    m_selector.SetMaxCellIndex(m_widthInCells - 1);
    SetCurrentFrame(m_currentFrame, false);
    SetStartFrameRange(m_startFrame);
    SetEndFrameRange(m_endFrame);
    SetLastFrame(m_lastFrame);
}

void TL_TimelineRuler::SetMapper(TL_TimelineMapper* mapper)
{
    m_mapper = mapper;
    m_ruler.SetCellMapper(mapper);
}

void TL_TimelineRuler::SetCurrentFrame(int frame, bool refresh)
{
    m_currentFrame = frame;
    m_selector.SetCursorPosition(CellOf(frame), refresh);
}

void TL_TimelineRuler::SetStartFrameRange(int frame)
{
    m_startFrame = frame;
    m_range.SetMinCellIndex(CellOf(frame));
}

void TL_TimelineRuler::SetEndFrameRange(int frame)
{
    m_endFrame = frame;
    m_range.SetMaxCellIndex(CellOf(frame));
}

void TL_TimelineRuler::SetLastFrame(int frame)
{
    m_lastFrame = frame;
    m_range.SetLastCell(CellOf(frame));
}

int TL_TimelineRuler::GetMinimalWidth() const
{
    int const cell =
        std::max({m_range.GetMinCellIndex(), m_range.GetMaxCellIndex(), m_selector.GetCursorPosition()});
    return GetCellWidth() * cell + 1;
}

void TL_TimelineRuler::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top,
                            int width, int height)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    m_range.Draw(toolbox, x, y, left - m_range.GetPositionX(), top - m_range.GetPositionY(), width, height);
    m_ruler.Draw(toolbox, x, y, left - m_ruler.GetPositionX(), top - m_ruler.GetPositionY(), width, height);
    m_selector.Draw(toolbox, x, y, left - m_selector.GetPositionX(), top - m_selector.GetPositionY(), width,
                    height);
}

TL_VisualControl* TL_TimelineRuler::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (m_range.TestIfOverSelector(x, y) && !m_selector.TestIfOverSelector(x, y))
        return m_range.OnLeftButtonDown(x, y, flags);
    return m_selector.OnLeftButtonDown(x, y, flags);
}

void TL_TimelineRuler::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (capture == &m_selector)
        m_selector.OnLeftButtonUp(x, y, flags, capture);
    else if (capture == &m_range)
        m_range.OnLeftButtonUp(x, y, flags, capture);
}

void TL_TimelineRuler::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (capture == &m_selector)
    {
        m_selector.OnMouseMove(x, y, flags, capture);
        return;
    }
    int const cellWidth = std::max(1, GetCellWidth());
    if (capture != &m_range && x / cellWidth == m_selector.GetCursorPosition())
        return;
    m_range.OnMouseMove(x, y, flags, capture);
}

void TL_TimelineRuler::OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (capture == &m_selector)
        m_selector.OnMouseTimer(x, y, flags, capture);
}

void TL_TimelineRuler::OnNotified(TL_Notifier* notifier, int code)
{
    if (notifier == &m_selector && code == 2)
        m_currentFrame = FrameOf(m_selector.GetCursorPosition());
    if (notifier == &m_range)
    {
        m_startFrame = FrameOf(m_range.GetMinCellIndex());
        m_endFrame = FrameOf(m_range.GetMaxCellIndex());
    }
    NotifyListeners(code);
}

// --- bar ---

TL_TimelineBar::TL_TimelineBar(TL_VisualControl* parent) : TL_GenericVisualControl(parent), m_selector(this)
{
    m_selector.SetNumberOfSteps(2);
    m_selector.SetStepValue(0, 0);
    m_selector.SetStepValue(1, 100);
    m_selector.SetContinuousMode(true);
    m_selector.AddListener(*this);
    m_selector.SetPosition(21, 0);
    TL_TimelineBar::SetSize(m_selector.GetWidth() + 21, m_selector.GetHeight());
}

void TL_TimelineBar::SetBasicWindow(TL_BasicWindow* window)
{
    m_selector.SetBasicWindow(window);
    TL_GenericVisualControl::SetBasicWindow(window);
}

void TL_TimelineBar::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    m_selector.SetPosition(m_selector.GetPositionX(), (height - m_selector.GetHeight() - 1) / 2 + 1);
}

int TL_TimelineBar::GetCellWidth() const
{
    int const v = m_selector.GetSteppedCurrentValue();
    return v < 0 ? 5 : v / 4 + 5;
}

void TL_TimelineBar::SetCellWidth(int width)
{
    m_selector.SetCurrentValue(4 * width - 20);
}

void TL_TimelineBar::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
                          int height)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    int const w = GetWidth();
    int const h = GetHeight();
    toolbox->DrawLine(x, y, x + w - 1, y, toolbox->GetHilightColor());
    toolbox->DrawSolidRectangle(x, y + 1, w, h - 1, toolbox->GetFaceColor());
    if (ms_magnifier.GetImplementation() == nullptr && GetBasicWindow() != nullptr)
        ms_magnifier.SetImplementation(
            GetBasicWindow()->CreateBitmapImplementation(TL_BitmapImplementation::eMagnifier));
    toolbox->DrawBitmap(x + 5, y + (h - ms_magnifier.GetHeight()) / 2, ms_magnifier);
    m_selector.Draw(toolbox, x, y, left - m_selector.GetPositionX(), top - m_selector.GetPositionY(), width,
                    height);
}

TL_VisualControl* TL_TimelineBar::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    int const sx = x - m_selector.GetPositionX();
    int const sy = y - m_selector.GetPositionY();
    if (sx < 0 || sy < 0 || sx >= m_selector.GetWidth() || sy >= m_selector.GetHeight())
        return nullptr;
    return m_selector.OnLeftButtonDown(sx, sy, flags);
}

void TL_TimelineBar::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_selector.OnLeftButtonUp(x - m_selector.GetPositionX(), y - m_selector.GetPositionY(), flags, capture);
}

void TL_TimelineBar::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_selector.OnMouseMove(x - m_selector.GetPositionX(), y - m_selector.GetPositionY(), flags, capture);
}

void TL_TimelineBar::OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags)
{
    m_selector.OnMouseWheel(x - m_selector.GetPositionX(), y - m_selector.GetPositionY(), delta, orientation,
                            flags);
}

void TL_TimelineBar::OnNotified(TL_Notifier*)
{
    NotifyListeners(0);
}
