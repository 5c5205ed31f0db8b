#include "AS_LevelsSelection.h"

#include "CPersistentStore.h"
#include "CPersistentStore.h"

#include <algorithm>
#include <climits>

CPersistentStore& operator<<(CPersistentStore& store, AS_FramesSelection const& range)
{
    return store << range.m_start << range.m_length;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_FramesSelection& range)
{
    return store >> range.m_start >> range.m_length;
}

void AS_LevelsSelection::AddLevel(int level, AS_FramesSelection const& range)
{
    if (IsLevelIncluded(level))
        return;
    m_levels.push_back(level);
    m_ranges.push_back(range);
}

void AS_LevelsSelection::RemoveLevel(int level)
{
    auto const it = std::find(m_levels.begin(), m_levels.end(), level);
    if (it == m_levels.end())
        return;
    int const index = static_cast<int>(it - m_levels.begin());
    m_levels.erase(it);
    m_ranges.erase(m_ranges.begin() + index);
    if (m_cursor == index)
        m_cursor = std::max(0, m_cursor - 1);
}

void AS_LevelsSelection::Clear()
{
    m_levels.clear();
    m_ranges.clear();
    m_cursor = -1;
}

bool AS_LevelsSelection::IsLevelIncluded(int level) const
{
    return std::find(m_levels.begin(), m_levels.end(), level) != m_levels.end();
}

bool AS_LevelsSelection::GotoLevel(int level)
{
    auto const it = std::find(m_levels.begin(), m_levels.end(), level);
    m_cursor = static_cast<int>(it - m_levels.begin());
    return it != m_levels.end();
}

int AS_LevelsSelection::GotoFirstLevel()
{
    if (m_levels.empty())
    {
        m_cursor = -1;
        return -1;
    }
    m_cursor = 0;
    return m_levels.front();
}

int AS_LevelsSelection::GotoNextLevel()
{
    ++m_cursor;
    if (m_cursor < 0 || m_cursor >= GetNumberOfLevels())
    {
        m_cursor = GetNumberOfLevels();
        return -1;
    }
    return m_levels[static_cast<std::size_t>(m_cursor)];
}

AS_FramesSelection AS_LevelsSelection::GetFrames() const
{
    if (m_cursor < 0 || m_cursor >= GetNumberOfLevels())
        return AS_FramesSelection();
    return m_ranges[static_cast<std::size_t>(m_cursor)];
}

int AS_LevelsSelection::GetCurrentLevel() const
{
    if (m_levels.empty())
        return -1;
    if (m_cursor == -1)
        return m_levels.front();
    if (m_cursor < 0 || m_cursor >= GetNumberOfLevels())
        return -1;
    return m_levels[static_cast<std::size_t>(m_cursor)];
}

int AS_LevelsSelection::GetMinLevel() const
{
    return m_levels.empty() ? -1 : *std::min_element(m_levels.begin(), m_levels.end());
}

int AS_LevelsSelection::GetMaxLevel() const
{
    return m_levels.empty() ? -1 : *std::max_element(m_levels.begin(), m_levels.end());
}

int AS_LevelsSelection::GetNextLevel(int level) const
{
    int next = -1;
    for (int const candidate : m_levels)
        if (candidate > level && (next == -1 || candidate < next))
            next = candidate;
    return next;
}

int AS_LevelsSelection::GetMinFrame() const
{
    if (m_ranges.empty())
        return -1;
    int lowest = INT_MAX;
    for (AS_FramesSelection const& range : m_ranges)
        lowest = std::min(lowest, range.GetMinFrame());
    return lowest;
}

int AS_LevelsSelection::GetMaxFrame() const
{
    if (m_ranges.empty())
        return -1;
    int highest = INT_MIN;
    for (AS_FramesSelection const& range : m_ranges)
        highest = std::max(highest, range.GetMaxFrame());
    return highest;
}

int AS_LevelsSelection::GetRange() const
{
    int total = 0;
    for (AS_FramesSelection const& range : m_ranges)
        total += range.GetRangeDuration();
    return total;
}

void AS_LevelsSelection::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_levels.size());
    for (int const level : m_levels)
        store << level;
    store << static_cast<unsigned int>(m_ranges.size());
    for (AS_FramesSelection const& range : m_ranges)
        store << range;
    store << m_cursor;
}

void AS_LevelsSelection::Load(CPersistentStore& store)
{
    std::vector<int> levels(store.ReadCount(4));
    for (int& level : levels)
        store >> level;
    std::vector<AS_FramesSelection> ranges(store.ReadCount(8));
    for (AS_FramesSelection& range : ranges)
        store >> range;
    int cursor = -1;
    store >> cursor;
    // The two lists run in parallel: a stream that disagrees would leave levels without ranges.
    if (levels.size() != ranges.size())
        store.ThrowUnexpectedData();
    m_levels = std::move(levels);
    m_ranges = std::move(ranges);
    m_cursor = cursor;
}
