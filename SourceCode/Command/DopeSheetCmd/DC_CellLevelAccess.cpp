#include "DC_CellLevelAccess.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellLevelInterface.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_PegLevelObj.h"
#include "DD_DropMode.h"

DC_CellLevelAccess::DC_CellLevelAccess(AS_DopeSheetLevelObj* level)
{
    if ((m_cells = dynamic_cast<AS_CellLevelInterface*>(level)))
        return;
    if ((m_peg = dynamic_cast<AS_PegLevelObj*>(level)))
        return;
    if ((m_bone = dynamic_cast<AS_BoneLevelObj*>(level)))
        return;
    m_media = dynamic_cast<AS_MediaLinkLevelObj*>(level);
}

void DC_CellLevelAccess::CreateCells(int frame, bool insert, int count) const
{
    if (m_cells)
        m_cells->CreateCells(frame, insert, count);
    else if (m_peg)
        m_peg->CreateCells(frame, insert, count);
    else if (m_bone)
        m_bone->CreateCells(frame, insert, count);
    else if (m_media)
        m_media->CreateCells(frame, insert, count);
}

void DC_CellLevelAccess::DeleteCells(int first, int count, DD_DropMode const& mode, int limitFrame) const
{
    if (m_cells)
    {
        m_cells->DeleteCells(first, count, mode, limitFrame);
        return;
    }
    if (mode.GetReadMode() == 2)
        return;
    if (m_peg)
        m_peg->DeleteCells(first, count, mode);
    else if (m_bone)
        m_bone->DeleteCells(first, count, mode);
    else if (m_media && mode.IsDrawingTiming())
        m_media->DeleteCells(first, count, mode.GetReadMode() == 0);
}

int DC_CellLevelAccess::ComputeDeleteCellsRange(int first, int count, DD_DropMode const& mode,
                                                int limitFrame) const
{
    return m_cells ? m_cells->ComputeDeleteCellsRange(first, count, mode, limitFrame) : count;
}
