#pragma once
// The queue of exposure-sheet cells whose thumbnail may be out of date, nearest to the current cell first.
// Cells are kept by level identifier, so an entry outlives moves of its level and is dropped when the level
// is gone.
#include "AS_DopeSheetId.h"

#include <list>
#include <map>

class AS_CompositionOrder;

struct ColRow
{
    int m_frame = 0;
    DopeSheetLevelId m_levelId;
    friend bool operator<(ColRow const& a, ColRow const& b)
    {
        if (a.m_levelId < b.m_levelId)
            return true;
        if (b.m_levelId < a.m_levelId)
            return false;
        return a.m_frame < b.m_frame;
    }
    friend bool operator==(ColRow const& a, ColRow const& b)
    {
        return a.m_frame == b.m_frame && !(a.m_levelId < b.m_levelId) && !(b.m_levelId < a.m_levelId);
    }
};

class DS_RefreshThumbSys
{
public:
    void ClearAll();
    void ResetCurrent();
    void UpdateGlobal(DopeSheetLevelId const& level, int frame, bool flag);
    void UpdateCurrent(DopeSheetLevelId const& level, int frame, bool skip, bool front);
    void RemoveCurrent(DopeSheetLevelId const& level, int frame);
    void SkipCurrent(ColRow const& cell);
    void MakeAllunSynchCurrent();
    bool GetCurrent(ColRow* cell) const;
    static int GetIdxFromRow(ColRow const& cell, AS_CompositionOrder const& order);

    std::list<ColRow> const& Queue() const { return m_queue; }
    // The flag of a cell: -1 when the cell is not known, else 0 or 1.
    int State(DopeSheetLevelId const& level, int frame) const;

private:
    std::map<ColRow, bool> m_state;
    std::list<ColRow> m_queue;
};
