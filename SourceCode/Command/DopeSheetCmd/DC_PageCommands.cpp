#include "DC_PageCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "DC_DrawingSelection.h"

namespace
{

// The page cell becomes the current selection, whose observers hear of it.
void SelectPage(AS_CellIterator const& cell)
{
    AS_GlobalCellIteratorObservable.CopySelection(cell);
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}

} // namespace

// --- DC_CreatePageCommand ---

DC_CreatePageCommand::DC_CreatePageCommand(CAnimationSetObj* project, bool notify, unsigned int count,
                                           bool newDrawings, AS_CellIterator const& iterator,
                                           DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId),
      m_cells(project, notify, count, newDrawings, iterator, dropMode, sceneId, true), m_working(iterator),
      m_selection(iterator), m_mode(dropMode)
{
}

DC_CreatePageCommand::~DC_CreatePageCommand() = default;

UT_Command* DC_CreatePageCommand::Execute()
{
    m_working = m_selection;
    m_cells.RestoreContext();
    delete m_cells.Execute();
    if (AS_DopeSheetDrawingObj* drawing = m_working.GetDrawing())
        if (!drawing->GetDrawingObj() && !m_working.GetCurrentPageElement())
            drawing->CreateDrawing();
    m_working.SetSelectionToCurrentPos();
    if (IsNotify())
    {
        SelectPage(m_working);
        NotifyTiming(AS_GlobalCellIteratorObservable);
    }
    return new DC_DeletePageCommand(GetProject(), IsNotify(), m_working, m_mode, GetSceneId());
}

int DC_CreatePageCommand::GetSize()
{
    return static_cast<int>(sizeof(*this));
}

void DC_CreatePageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
    InitCellIterator(m_working);
}

// --- DC_DeletePageCommand ---

DC_DeletePageCommand::DC_DeletePageCommand(CAnimationSetObj* project, bool notify,
                                           AS_CellIterator const& iterator, DD_DropMode const& dropMode,
                                           AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_working(iterator), m_selection(iterator), m_mode(dropMode)
{
}

DC_DeletePageCommand::~DC_DeletePageCommand() = default;

UT_Command* DC_DeletePageCommand::Execute()
{
    m_working = m_selection;
    AS_DopeSheetDrawingObj* drawing = m_selection.GetDrawing();
    if (!drawing)
        return nullptr;
    DC_DrawingSelection drawings;
    drawings.AddDrawing(m_selection, drawing->GetDrawingId());
    std::unique_ptr<UT_Command> removal(DC_CreateRemoveCellsAndDrawingsCommand(
        GetProject(), IsNotify(), m_selection, m_mode, drawings, GetSceneId()));
    UT_Command* restore = removal->Execute();
    m_selection.SetSelectionToCurrentPos();
    if (IsNotify())
    {
        SelectPage(m_selection);
        NotifyTiming(AS_GlobalCellIteratorObservable);
    }
    return new DC_AddPageCommand(GetProject(), IsNotify(), GetSceneId(), m_mode, restore, m_selection);
}

int DC_DeletePageCommand::GetSize()
{
    return static_cast<int>(sizeof(*this));
}

void DC_DeletePageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
    InitCellIterator(m_working);
}

// --- DC_AddPageCommand ---

DC_AddPageCommand::DC_AddPageCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                                     DD_DropMode const& dropMode, UT_Command* restoreStep,
                                     AS_CellIterator const& iterator)
    : DC_Command(project, notify, sceneId), m_restore(restoreStep), m_iterator(iterator), m_mode(dropMode)
{
}

DC_AddPageCommand::~DC_AddPageCommand() = default;

UT_Command* DC_AddPageCommand::Execute()
{
    if (m_restore)
    {
        m_restore->RestoreContext();
        delete m_restore->Execute();
    }
    m_iterator.SetSelectionToCurrentPos();
    if (IsNotify())
    {
        SelectPage(m_iterator);
        NotifyTiming(AS_GlobalCellIteratorObservable);
    }
    return new DC_DeletePageCommand(GetProject(), IsNotify(), m_iterator, m_mode, GetSceneId());
}

int DC_AddPageCommand::GetSize()
{
    return static_cast<int>(sizeof(*this)) + (m_restore ? m_restore->GetSize() : 0);
}

void DC_AddPageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- DC_ModifyCellNoteCommand ---

DC_ModifyCellNoteCommand::DC_ModifyCellNoteCommand(CAnimationSetObj* project, UT_String const& text,
                                                   AS_CellIterator const& iterator,
                                                   AS_DopeSheetId const& sceneId)
    : DC_Command(project, true, sceneId), m_text(text), m_iterator(iterator)
{
}

UT_Command* DC_ModifyCellNoteCommand::Execute()
{
    UT_String old;
    if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_iterator.GetCurrentLevelPtr()))
    {
        int const frame = m_iterator.GetCurrentFrame();
        old = level->GetCellAnnotation(frame);
        level->SetCellAnnotation(frame, m_text);
        AS_GlobalCellIteratorObservable.CopySelection(m_iterator);
        NotifyTiming(m_iterator, AS_DopeSheetUpdateData::eCellNote);
    }
    return new DC_ModifyCellNoteCommand(GetProject(), old, m_iterator, GetSceneId());
}

void DC_ModifyCellNoteCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- DC_ModifyElementNoteCommand ---

DC_ModifyElementNoteCommand::DC_ModifyElementNoteCommand(CAnimationSetObj* project, UT_String const& text,
                                                         DopeSheetLevelId const& levelId,
                                                         AS_DopeSheetId const& sceneId)
    : DC_Command(project, true, sceneId), m_text(text), m_levelId(levelId)
{
}

UT_Command* DC_ModifyElementNoteCommand::Execute()
{
    CDopeSheetObj* scene = GetDopeSheet();
    AS_DopeSheetLevelObj* level = scene ? scene->GetLevelPtr(m_levelId) : nullptr;
    if (!level)
        return nullptr;
    UT_String const old = level->GetAnnotation();
    level->SetAnnotation(m_text);
    if (AS_DopeSheetNotifProxy* proxy = GetProxy())
        proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eElementNote, *scene, level);
    return new DC_ModifyElementNoteCommand(GetProject(), old, m_levelId, GetSceneId());
}
