#pragma once
// The selected part of an exposure grid: levels (visible indexes of one group) each with one range of frames,
// and a cursor for walking them.

#include <vector>

class CPersistentStore;

class AS_FramesSelection
{
public:
    AS_FramesSelection() = default;
    AS_FramesSelection(int start, int length) : m_start(start), m_length(length) {}

    int GetRangePos() const { return m_start; }
    int GetMinFrame() const { return m_start; }
    int GetRangeDuration() const { return m_length; }
    int GetMaxFrame() const { return m_start + m_length - 1; }
    int GetFirstRange() const { return m_length == 0 ? -1 : m_start; }
    // A level holds one range.
    int GetNextRange() const { return -1; }
    int GotoRangeIncludingFrame(int frame) const
    {
        return frame >= m_start && frame < m_start + m_length ? m_start : -1;
    }

    friend bool operator==(AS_FramesSelection const& a, AS_FramesSelection const& b)
    {
        return a.m_start == b.m_start && a.m_length == b.m_length;
    }
    friend bool operator!=(AS_FramesSelection const& a, AS_FramesSelection const& b) { return !(a == b); }

    int m_start = 0;
    int m_length = 0;
};

CPersistentStore& operator<<(CPersistentStore& store, AS_FramesSelection const& range);
CPersistentStore& operator>>(CPersistentStore& store, AS_FramesSelection& range);

class AS_LevelsSelection
{
public:
    void AddLevel(int level, AS_FramesSelection const& range);
    void AddLevel(int level) { AddLevel(level, AS_FramesSelection()); }
    void RemoveLevel(int level);
    void Clear();
    bool IsLevelIncluded(int level) const;
    int GetNumberOfLevels() const { return static_cast<int>(m_levels.size()); }
    bool GotoLevel(int level);
    int GotoFirstLevel();
    int GotoNextLevel();
    // With the cursor past the end: an empty range.
    AS_FramesSelection GetFrames() const;
    // With the cursor past the end: -1.
    int GetCurrentLevel() const;
    int GetMinLevel() const;
    int GetMaxLevel() const;
    int GetNextLevel(int level) const;
    int GetMinFrame() const;
    int GetMaxFrame() const;
    int GetRange() const;
    int GetCursor() const { return m_cursor; }
    std::vector<int> const& GetLevels() const { return m_levels; }
    std::vector<AS_FramesSelection> const& GetRanges() const { return m_ranges; }

    friend bool operator==(AS_LevelsSelection const& a, AS_LevelsSelection const& b)
    {
        return a.m_levels == b.m_levels && a.m_ranges == b.m_ranges;
    }
    friend bool operator!=(AS_LevelsSelection const& a, AS_LevelsSelection const& b) { return !(a == b); }

    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);

private:
    std::vector<int> m_levels;
    std::vector<AS_FramesSelection> m_ranges;
    int m_cursor = -1;
};
