#include "ZVS_NavigationCommands.h"

#include "AS_CellIteratorObservable.h"
#include "GUT_CmdUI.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <algorithm>

namespace
{
// Core configuration entries that bound frame navigation (the bound is off in this product).
constexpr auto kBoundedFrames = UT_ConfigCore::BoundedFrameNavigation;
constexpr auto kFramesPastLast = UT_ConfigCore::ExposureSheetExtraFrames;
constexpr auto kMaximumFrames = UT_ConfigCore::MaxFrames;

bool Bounded()
{
    return UT_Config<UT_ConfigCore>::GetConfig(kBoundedFrames);
}
} // namespace

ZVS_NavigationCommands::ZVS_NavigationCommands(Host& host, AS_CellIteratorObservable& current)
    : m_host(host), m_current(current)
{
}

bool ZVS_NavigationCommands::Blocked() const
{
    return !m_host.HasDocument() || m_host.IsToolBusy();
}

void ZVS_NavigationCommands::Publish(bool keepSelection, bool leaveOutSelf)
{
    if (!keepSelection)
        m_current.SetSelectionToCurrentPos();
    m_host.UpdateTimelineTitle();
    AS_CellIteratorObserverData notification(keepSelection ? AS_CellIteratorObserverData::ePositionMoved
                                                           : AS_CellIteratorObserverData::eSelectionChanged);
    notification.m_value = -1;
    m_current.UpdateAllObserver(leaveOutSelf ? m_host.Self() : nullptr, notification);
}

void ZVS_NavigationCommands::FirstFrame()
{
    bool const keep = m_current.IsByLevel();
    m_current.SetCurrentFrame(0);
    Publish(keep, false);
}

void ZVS_NavigationCommands::LastFrame()
{
    bool const keep = m_current.IsByLevel();
    int const before = m_current.GetCurrentFrame();
    if (!m_current.GetDopeSheet() || !m_current.LastDrawableFrame() || m_current.GetCurrentFrame() == before)
        return;
    Publish(keep, false);
}

void ZVS_NavigationCommands::NextFrameBigStep()
{
    int const frame = m_current.GetCurrentFrame();
    int const last = m_current.GetMaxVisibleRange();
    if (frame == last)
        return;
    bool const keep = m_current.IsByLevel();
    m_current.SetCurrentFrame(std::min(last, frame + kBigStep));
    Publish(keep, false);
}

void ZVS_NavigationCommands::PreviousFrameBigStep()
{
    int const frame = m_current.GetCurrentFrame();
    if (frame == 0)
        return;
    bool const keep = m_current.IsByLevel();
    m_current.SetCurrentFrame(std::max(0, frame - kBigStep));
    Publish(keep, false);
}

void ZVS_NavigationCommands::UpdateFirstFrame(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(m_current.GetCurrentFrame() != 0);
}

void ZVS_NavigationCommands::UpdateLastFrame(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(m_current.GetCurrentFrame() != m_current.GetMaxVisibleRange());
}

void ZVS_NavigationCommands::UpdateNextFrameBigStep(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(m_current.GetCurrentFrame() != m_current.GetMaxVisibleRange());
}

void ZVS_NavigationCommands::UpdatePreviousFrameBigStep(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(m_current.GetCurrentFrame() != 0);
}

void ZVS_NavigationCommands::GlobalNextFrame()
{
    if (Blocked())
        return;
    bool const keep = m_current.IsByLevel();
    if (Bounded())
    {
        int const limit =
            m_current.GetMaxVisibleRange() + UT_Config<UT_ConfigCore>::GetConfig(kFramesPastLast);
        if (m_current.GetCurrentFrame() < limit)
            m_current.NextFrameUnbounded();
    }
    else if (!m_current.NextFrameUnbounded())
        return;
    Publish(keep, true);
}

void ZVS_NavigationCommands::GlobalPrevFrame()
{
    if (Blocked() || m_current.GetCurrentFrame() == 0)
        return;
    bool const keep = m_current.IsByLevel();
    if (!m_current.PreviousFrameUnbounded())
        return;
    Publish(keep, true);
}

void ZVS_NavigationCommands::UpdateGlobalNextFrame(GUT_CmdUI* cmdUI) const
{
    if (!cmdUI)
        return;
    int const frame = m_current.GetCurrentFrame();
    if (Bounded())
        cmdUI->SetEnabled(frame != m_current.GetMaxVisibleRange() +
                                       UT_Config<UT_ConfigCore>::GetConfig(kFramesPastLast));
    else
        cmdUI->SetEnabled(frame + 1 < UT_Config<UT_ConfigCore>::GetConfig(kMaximumFrames));
}

void ZVS_NavigationCommands::UpdateGlobalPrevFrame(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(!Bounded() || m_current.GetCurrentFrame() != 0);
}

bool ZVS_NavigationCommands::DrawingLevelCurrent() const
{
    return m_current.GetCurrentLevelPtr() &&
           m_current.GetCurrentLevelSelectionType() == AS_CellIterator::eDrawingCells;
}

void ZVS_NavigationCommands::GlobalNextDrawing()
{
    if (Blocked() || !DrawingLevelCurrent())
        return;
    // A single cell at the position is the position itself: it moves along; any larger selection stays.
    bool const keep = !(m_current.IsOneCellSelection() && m_current.IsAtTopLeft());
    if (!m_current.NextDrawingUnbounded())
        return;
    Publish(keep, true);
}

void ZVS_NavigationCommands::GlobalPrevDrawing()
{
    if (Blocked() || !DrawingLevelCurrent())
        return;
    bool const keep = !(m_current.IsOneCellSelection() && m_current.IsAtTopLeft());
    if (!m_current.PreviousDrawingUnbounded())
        return;
    Publish(keep, true);
}

void ZVS_NavigationCommands::UpdateGlobalNextDrawing(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(m_host.HasDocument() && DrawingLevelCurrent() &&
                          m_current.HasNextDrawingUnbounded());
}

void ZVS_NavigationCommands::UpdateGlobalPrevDrawing(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(m_host.HasDocument() && DrawingLevelCurrent() &&
                          m_current.HasPreviousDrawingUnbounded());
}
