#pragma once
// The coordinates of a cell: a visible index (a visibility group and an index in it) and a frame.

class CPersistentStore;

class AS_COVisIdx
{
public:
    enum eVisGroup : int
    {
        // Node index; its visibility flag is "scene visible".
        eSceneGroup = 0,
        // Node index.
        eAllGroup = 1,
        // Position among the level-visible drawing levels.
        eDrawingGroup = 2,
        // Position among the exposure sheet's columns.
        eExposureGroup = 3
    };

    AS_COVisIdx() = default;
    AS_COVisIdx(eVisGroup group, int index) : m_group(group), m_index(index) {}

    eVisGroup m_group = eAllGroup;
    int m_index = -1;

    friend bool operator==(AS_COVisIdx const& a, AS_COVisIdx const& b)
    {
        return a.m_group == b.m_group && a.m_index == b.m_index;
    }
};

class CSelection
{
public:
    CSelection() = default;
    CSelection(int frame, AS_COVisIdx const& index) : m_frame(frame), m_idx(index) {}

    int m_frame = 0;
    AS_COVisIdx m_idx = AS_COVisIdx(AS_COVisIdx::eAllGroup, 0);

    // The group does not take part: a cell is the same cell seen through any group.
    friend bool operator==(CSelection const& a, CSelection const& b)
    {
        return a.m_frame == b.m_frame && a.m_idx.m_index == b.m_idx.m_index;
    }
    friend bool operator!=(CSelection const& a, CSelection const& b) { return !(a == b); }
};

CPersistentStore& operator<<(CPersistentStore& store, CSelection const& selection);
CPersistentStore& operator>>(CPersistentStore& store, CSelection& selection);
