#pragma once
// How the levels of a scene are arranged and marked, without touching their content: their places in the
// composition order, whether they show, their names, their scene-planning locks and their note marks. Each
// command builds its inverse before it changes anything.

#include "AS_CellIterator.h"
#include "AS_LevelIds.h"
#include "DC_Command.h"
#include "UT_String.h"

#include <map>
#include <memory>
#include <vector>

class AS_CellIteratorObservable;
class DB_MemFile;

// Moves the node at from once per listed level: down after the node at to (which then moves up by one each
// time), or up to the place of the node at to.
class DC_SwitchLevelCommand : public DC_Command
{
public:
    DC_SwitchLevelCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                          std::vector<DopeSheetLevelId> const& levelIds, int from, int to,
                          AS_DopeSheetObserverInterface* originator, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_DopeSheetObserverInterface* m_originator; // not owned; not told of the change
    std::vector<DopeSheetLevelId> m_levelIds;
    int m_from;
    int m_to;
    AS_CellIterator m_iterator;
};

// Puts back the composition order its iterator had when the command was built.
class DC_ReSwitchLevelCommand : public DC_Command
{
public:
    DC_ReSwitchLevelCommand(CAnimationSetObj* project, bool notify, AS_CellIterator iterator,
                            AS_DopeSheetId const& sceneId);
    ~DC_ReSwitchLevelCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    std::unique_ptr<DB_MemFile> m_snapshot;
};

class DC_ShowLevelCommand : public DC_Command
{
public:
    DC_ShowLevelCommand(CAnimationSetObj* project, bool notify, std::vector<DopeSheetLevelId> const& levelIds,
                        bool visible, AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    DC_ShowLevelCommand* GetReverseCommand() const;

private:
    AS_CellIterator m_iterator;
    std::vector<DopeSheetLevelId> m_levelIds;
    bool m_visible;
};

class DC_RenameLevelCommand : public DC_Command
{
public:
    DC_RenameLevelCommand(CAnimationSetObj* project, bool notify, DopeSheetLevelId const& levelId,
                          UT_String const& name, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    DC_RenameLevelCommand* GetReverseCommand() const;

private:
    DopeSheetLevelId m_levelId;
    UT_String m_newName;
};

// Node index of the current cell's composition order -> state.
using DC_LevelStateMap = std::map<int, bool>;

class DC_LockLayerCommand : public DC_Command
{
public:
    DC_LockLayerCommand(CAnimationSetObj* project, bool notify, AS_CellIteratorObservable* currentCell,
                        DC_LevelStateMap const& states, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    DC_LockLayerCommand* GetReverseCommand() const;

private:
    DC_LevelStateMap m_states;
    AS_CellIteratorObservable* m_currentCell; // not owned
};

class DC_SetLayerAsNoteCommand : public DC_Command
{
public:
    DC_SetLayerAsNoteCommand(CAnimationSetObj* project, bool notify, AS_CellIteratorObservable* currentCell,
                             DC_LevelStateMap const& states, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    DC_SetLayerAsNoteCommand* GetReverseCommand() const;

private:
    DC_LevelStateMap m_states;
    AS_CellIteratorObservable* m_currentCell; // not owned
};
