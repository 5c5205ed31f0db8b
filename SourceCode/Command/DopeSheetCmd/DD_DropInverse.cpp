#include "DD_DropInverse.h"

#include "AS_CellIterator.h"
#include "DC_DrawingSelection.h"
#include "DD_DropMode.h"
#include "UT_Command.h"

UT_Command* DD_DropInverse::RemoveLevels(CAnimationSetObj*, AS_DopeSheetId const&,
                                         std::vector<DopeSheetLevelId> const&)
{
    return nullptr;
}

UT_Command* DD_DropInverse::ReplaceCells(CAnimationSetObj*, AS_CellIterator const&, DD_DropMode const&,
                                         AS_DopeSheetId const&)
{
    return nullptr;
}

void DD_DropInverse::EmbedRemoveDrawings(UT_Command&, CAnimationSetObj*, DC_DrawingSelection const&,
                                         AS_CellIterator const&, AS_DopeSheetId const&)
{
}

UT_Command* DD_DropInverse::RemoveCellsAndDrawings(CAnimationSetObj*, bool, AS_CellIterator const&,
                                                   DD_DropMode const&, DC_DrawingSelection const&,
                                                   AS_DopeSheetId const&)
{
    return nullptr;
}

UT_Command* DD_DropInverse::AddExposure(CAnimationSetObj*, AS_CellIterator const&, int, AS_DopeSheetId const&)
{
    return nullptr;
}

UT_Command* DD_DropInverse::AddCells(CAnimationSetObj*, AS_CellIterator const&, DD_DropMode const&,
                                     AS_DopeSheetId const&)
{
    return nullptr;
}

UT_Command* DD_DropInverse::RemoveCells(CAnimationSetObj*, bool, AS_CellIterator const&, DD_DropMode const&,
                                        AS_DopeSheetId const&)
{
    return nullptr;
}
