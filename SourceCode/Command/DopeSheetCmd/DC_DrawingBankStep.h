#pragma once
// The step that takes drawings made by a cell command out of their levels' banks again, and its inverse that
// gives the same drawings (ids, names and contents) back. Cell insertion and page commands use it to undo the
// drawings they create; it holds the records it took, so redo finds them whole.

#include "DC_Command.h"
#include "DC_DrawingSelection.h"

#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;

class DC_DrawingBankStep : public DC_Command
{
public:
    // Removes the drawings of the selection from their levels' banks when executed.
    DC_DrawingBankStep(CAnimationSetObj* project, DC_DrawingSelection const& drawings, bool notify,
                       AS_DopeSheetId const& sceneId);
    ~DC_DrawingBankStep() override;

    UT_Command* Execute() override;
    int GetSize() override;

    std::size_t GetDrawingCount() const { return m_keys.size(); }

private:
    struct Taken;
    DC_DrawingBankStep(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                       std::vector<std::unique_ptr<Taken>> taken);

    // The drawings to take (a removal step).
    std::vector<AS_DrawingKey> m_keys;
    // The drawings taken, to give back (a restoring step).
    std::vector<std::unique_ptr<Taken>> m_taken;
};
