#include "DC_CopyCommand.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingKey.h"
#include "DB_MemFile.h"
#include "DC_ClipBoardInfo.h"
#include "DC_DrawingSelection.h"
#include "DD_DragUtilCmd.h"
#include "DD_DropInverse.h"

#include <memory>

DC_CopyCommand::DC_CopyCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& selection,
                               DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_selection(selection), m_dropMode(dropMode)
{
}

DC_CopyCommand::~DC_CopyCommand() = default;

bool DC_CopyCommand::Copy()
{
    // An empty selection leaves the clipboard as it was.
    std::unique_ptr<DB_MemFile> const file =
        DD_DragUtilCmd::StoreSelection(m_selection, DD_DragMode(), m_dropMode);
    return file && DC_ClipBoardInfo::SetClipboardData(*file);
}

UT_Command* DC_CopyCommand::Execute()
{
    Copy();
    return nullptr;
}

void DC_CopyCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
}

DC_CutCommand::DC_CutCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& selection,
                             DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId)
    : DC_CopyCommand(project, notify, selection, dropMode, sceneId)
{
}

DC_CutCommand::~DC_CutCommand() = default;

int DC_CutCommand::GetSize()
{
    return 148;
}

UT_Command* DC_CutCommand::Execute()
{
    Copy();
    DD_DropMode mode(m_dropMode);
    if (mode.m_reverseMode != 0)
    {
        mode.m_createKeyframe = true;
        std::unique_ptr<UT_Command> const remove(
            DD_DropInverse::RemoveCells(GetProject(), IsNotify(), m_selection, mode, GetSceneId()));
        return remove ? remove->Execute() : nullptr;
    }
    DC_DrawingSelection drawings;
    if (AS_DopeSheetDrawingObj const* drawing = m_selection.GetDrawing())
        drawings.AddDrawing(m_selection, drawing->GetDrawingId());
    std::unique_ptr<UT_Command> const remove(DD_DropInverse::RemoveCellsAndDrawings(
        GetProject(), IsNotify(), m_selection, mode, drawings, GetSceneId()));
    UT_Command* inverse = remove ? remove->Execute() : nullptr;
    m_selection.SetSelectionToCurrentPos();
    if (IsNotify())
    {
        AS_GlobalCellIteratorObservable.CopySelection(m_selection);
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        data.m_value = -1;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
        if (AS_DopeSheetNotifProxy* proxy = GetProxy())
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming,
                                AS_CellIterator(AS_GlobalCellIteratorObservable));
    }
    return inverse;
}
