#include "DS_RefreshThumbSys.h"

#include "AS_CompositionOrder.h"

#include <algorithm>

void DS_RefreshThumbSys::ClearAll()
{
    m_state.clear();
    m_queue.clear();
}

void DS_RefreshThumbSys::ResetCurrent()
{
    for (ColRow const& cell : m_queue)
        m_state[cell] = false;
    m_queue.clear();
}

void DS_RefreshThumbSys::UpdateGlobal(DopeSheetLevelId const& level, int frame, bool flag)
{
    m_state[ColRow{frame, level}] = flag;
}

void DS_RefreshThumbSys::UpdateCurrent(DopeSheetLevelId const& level, int frame, bool skip, bool front)
{
    ColRow const cell{frame, level};
    auto const found = m_state.find(cell);
    if (found == m_state.end())
    {
        if (!skip)
            m_queue.push_back(cell);
        return;
    }
    if (found->second && skip)
        return;
    if (front)
        m_queue.push_front(cell);
    else
        m_queue.push_back(cell);
    found->second = true;
}

void DS_RefreshThumbSys::RemoveCurrent(DopeSheetLevelId const& level, int frame)
{
    ColRow const cell{frame, level};
    m_state[cell] = true;
    m_queue.remove(cell);
}

void DS_RefreshThumbSys::SkipCurrent(ColRow const& cell)
{
    auto const found = std::find(m_queue.begin(), m_queue.end(), cell);
    if (found != m_queue.end())
        m_queue.erase(found);
    m_state[cell] = false;
}

void DS_RefreshThumbSys::MakeAllunSynchCurrent()
{
    for (auto& [cell, flag] : m_state)
        if (!flag)
        {
            m_queue.push_back(cell);
            flag = true;
        }
}

bool DS_RefreshThumbSys::GetCurrent(ColRow* cell) const
{
    if (!cell || m_queue.empty())
        return false;
    *cell = m_queue.front();
    return true;
}

int DS_RefreshThumbSys::GetIdxFromRow(ColRow const& cell, AS_CompositionOrder const& order)
{
    return order.GetIdxFromLevelId(cell.m_levelId);
}

int DS_RefreshThumbSys::State(DopeSheetLevelId const& level, int frame) const
{
    auto const found = m_state.find(ColRow{frame, level});
    return found == m_state.end() ? -1 : (found->second ? 1 : 0);
}
