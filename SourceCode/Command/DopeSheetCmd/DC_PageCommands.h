#pragma once
// Page cells with their page drawings (creating, removing and putting back a page), and the notes of cells
// and levels.

#include "DC_CellCommands.h"
#include "DC_Command.h"
#include "DD_DropMode.h"

#include <memory>

// Inserts page cells (with new drawings when asked) and gives the current cell's drawing an empty page.
class DC_CreatePageCommand : public DC_Command
{
public:
    DC_CreatePageCommand(CAnimationSetObj* project, bool notify, unsigned int count, bool newDrawings,
                         AS_CellIterator const& iterator, DD_DropMode const& dropMode,
                         AS_DopeSheetId const& sceneId);
    ~DC_CreatePageCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    DC_CreateCellsCommand m_cells;
    AS_CellIterator m_working;
    AS_CellIterator m_selection;
    DD_DropMode m_mode;
};

// Removes the page cell at the current cell together with its drawing; null when the cell shows none.
class DC_DeletePageCommand : public DC_Command
{
public:
    DC_DeletePageCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                         DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId);
    ~DC_DeletePageCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_working;
    AS_CellIterator m_selection;
    DD_DropMode m_mode;
};

// Puts a removed page back through the inverse of its removal, which it owns.
class DC_AddPageCommand : public DC_Command
{
public:
    DC_AddPageCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                      DD_DropMode const& dropMode, UT_Command* restoreStep, AS_CellIterator const& iterator);
    ~DC_AddPageCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    std::unique_ptr<UT_Command> m_restore;
    AS_CellIterator m_iterator;
    DD_DropMode m_mode;
};

// Sets the note of the current cell of a drawing level; elsewhere it changes nothing. Always notifies.
class DC_ModifyCellNoteCommand : public DC_Command
{
public:
    DC_ModifyCellNoteCommand(CAnimationSetObj* project, UT_String const& text,
                             AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);
    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    UT_String m_text;
    AS_CellIterator m_iterator;
};

// Sets a level's note. Always notifies; null when the scene or the level is gone.
class DC_ModifyElementNoteCommand : public DC_Command
{
public:
    DC_ModifyElementNoteCommand(CAnimationSetObj* project, UT_String const& text,
                                DopeSheetLevelId const& levelId, AS_DopeSheetId const& sceneId);
    UT_Command* Execute() override;

private:
    UT_String m_text;
    DopeSheetLevelId m_levelId;
};
