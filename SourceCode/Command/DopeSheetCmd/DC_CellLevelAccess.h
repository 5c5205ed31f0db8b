#pragma once
// The cell operations of any level that has cells. Drawing and sound levels offer them through the scene
// model's cell interface; peg, skeleton, bone and media-link levels have the same operations under their own
// names, and the commands reach them all in one way here.

class AS_BoneLevelObj;
class AS_CellLevelInterface;
class AS_DopeSheetLevelObj;
class AS_MediaLinkLevelObj;
class AS_PegLevelObj;
class DD_DropMode;

class DC_CellLevelAccess
{
public:
    // Without cells (a camera, effect or parameter-group level, or null) the access is empty.
    explicit DC_CellLevelAccess(AS_DopeSheetLevelObj* level);

    explicit operator bool() const { return m_cells || m_peg || m_bone || m_media; }
    bool IsPeg() const { return m_peg != nullptr; }

    // Makes the cells reach frame; with insert, inserts count empty cells there, else empties count cells.
    void CreateCells(int frame, bool insert, int count) const;
    // After the mode's cut mode: 0 removes the cells and closes the gap, 2 leaves them, others empty them.
    // limitFrame -1: no limit.
    void DeleteCells(int first, int count, DD_DropMode const& mode, int limitFrame = -1) const;
    // The cells such a deletion affects.
    int ComputeDeleteCellsRange(int first, int count, DD_DropMode const& mode, int limitFrame) const;

private:
    AS_CellLevelInterface* m_cells = nullptr;
    AS_PegLevelObj* m_peg = nullptr;
    AS_BoneLevelObj* m_bone = nullptr;
    AS_MediaLinkLevelObj* m_media = nullptr;
};
