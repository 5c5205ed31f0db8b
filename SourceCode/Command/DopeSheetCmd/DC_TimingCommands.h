#pragma once
// Exposure lengths: setting the length of exposures (one length for several exposures, or a list of lengths
// one after the other), and lengthening or shortening the exposure at the current cell.

#include "DC_Command.h"

#include <vector>

// Sets the timing of the current column from the selection's top frame; undo restores the saved lengths one
// after the other. With a negative new length the length list is applied.
class DC_RestoreTimingCommand : public DC_Command
{
public:
    DC_RestoreTimingCommand(CAnimationSetObj* project, bool notify, bool firstExposureOnly, int newLength,
                            std::vector<int> const& lengths, int exposureCount,
                            AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);
    ~DC_RestoreTimingCommand() override;

    // Null when the current column has no named cells.
    UT_Command* Execute() override;
    void RestoreContext() override;

    AS_CellIterator const& GetCellIterator() const { return m_iterator; }
    int GetExposureCount() const { return m_count; }

private:
    bool m_firstOnly;
    int m_length;
    std::vector<int> m_lengths;
    int m_count;
    AS_CellIterator m_iterator;
};

// Adds (amount > 0) or removes (amount < 0) frames of exposure at the iterator's current cell: a drawing's
// exposure grows through a timing change, a blank cell or a removal works on cells, a peg's keys move with
// the exposure. Returns the command that undoes what was done (the caller owns it), or null when nothing
// could be done.
UT_Command* DC_AddRemoveExposure(CAnimationSetObj* project, bool notify, int amount,
                                 AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);
