#pragma once
// Removing levels from a scene and putting them back, and adding a clone or a duplicate of a level. Removal
// and addition are each other's inverses and undo every level-creating command: an addition carries a
// snapshot of the levels (with their cells, drawings and clone links) and of the composition order, taken
// while the levels are still in the scene.

#include "AS_CellIterator.h"
#include "AS_LevelIds.h"
#include "DC_Command.h"

#include <memory>
#include <vector>

class DB_MemFile;
class DC_AddLevelCommand;

class DC_RemoveLevelCommand : public DC_Command
{
public:
    DC_RemoveLevelCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                          std::vector<DopeSheetLevelId> const& levelIds);
    // The iterator's selection becomes the current cell's after the removal, whatever the notify flag.
    DC_RemoveLevelCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                          std::vector<DopeSheetLevelId> const& levelIds, AS_CellIterator const& iterator);
    ~DC_RemoveLevelCommand() override;

    UT_Command* Execute() override;
    DC_AddLevelCommand* GetReverseCommand() const;

    std::vector<DopeSheetLevelId> const& GetLevelIds() const { return m_levelIds; }
    bool HasIterator() const { return m_hasIterator; }

private:
    AS_DopeSheetId m_sceneId;
    std::vector<DopeSheetLevelId> m_levelIds;
    AS_CellIterator m_iterator;
    bool m_hasIterator = false;
};

class DC_AddLevelCommand : public DC_Command
{
public:
    // Both take the snapshot of the listed levels at once.
    DC_AddLevelCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                       std::vector<DopeSheetLevelId> const& levelIds);
    DC_AddLevelCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                       std::vector<DopeSheetLevelId> const& levelIds, AS_CellIterator const& iterator);
    ~DC_AddLevelCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    DC_RemoveLevelCommand* GetReverseCommand() const;

    std::vector<DopeSheetLevelId> const& GetLevelIds() const { return m_levelIds; }
    // The snapshot's bytes, for tests of its layout.
    DB_MemFile const& GetSnapshot() const { return *m_snapshot; }

    // What a snapshot entry starts with.
    enum Marker : unsigned short
    {
        eWhole = 1,
        eWithoutShared = 2
    };

private:
    void TakeSnapshot();

    AS_DopeSheetId m_sceneId;
    std::vector<DopeSheetLevelId> m_levelIds;
    std::unique_ptr<DB_MemFile> m_snapshot;
    AS_CellIterator m_iterator;
    bool m_hasIterator = false;
};

// A new level sharing the source's drawing bank (and with it its name), with a copy of its cells.
class DC_CloneLevelCommand : public DC_Command
{
public:
    DC_CloneLevelCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                         AS_DopeSheetId const& sceneId, DopeSheetLevelId const& sourceId);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    DopeSheetLevelId m_sourceId;
};

// A new level with its own copies of the source's drawings and cells, under the next free variant of its
// name.
class DC_DuplicateLevelCommand : public DC_Command
{
public:
    DC_DuplicateLevelCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                             AS_DopeSheetId const& sceneId, DopeSheetLevelId const& sourceId);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    DopeSheetLevelId m_sourceId;
};
