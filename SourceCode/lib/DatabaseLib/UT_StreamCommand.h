#pragma once
// A command that keeps a serialised snapshot of one stored object in memory
// and rebuilds the object from it. Derived commands typically snapshot what
// they remove and restore it when they run.

#include "AS_DopeSheetId.h"
#include "UT_Command.h"

class DB_ColorContext;
class CPersistentObjBase;
class DB_MemFile;

class UT_StreamCommand : public UT_Command
{
public:
    // The scene and palette list are the colour context of the snapshot.
    UT_StreamCommand(AS_DopeSheetId sceneId, DB_ColorContext* palettes);
    UT_StreamCommand(UT_StreamCommand const&) = delete;
    UT_StreamCommand& operator=(UT_StreamCommand const&) = delete;
    ~UT_StreamCommand() override;

    // Length of the snapshot plus the command itself.
    int GetSize() override;

    // Writes obj (type id and fields) into the snapshot and rewinds it; stream
    // errors propagate as DB_Exception.
    void StreamIn(CPersistentObjBase* obj);
    // Reads the snapshot into the existing obj; false when reading failed. The
    // snapshot is rewound either way.
    bool StreamOut(CPersistentObjBase* obj);
    // Reads the snapshot as a new object of its stored type, owned by the
    // caller; errors propagate. The snapshot is rewound either way, so a failed
    // read does not leave the next one mid-stream.
    CPersistentObjBase* StreamOut();

    DB_MemFile& GetSnapshot() { return *m_snapshot; }
    DB_ColorContext* GetPaletteList() const { return m_palettes; }
    AS_DopeSheetId const& GetSceneId() const { return m_sceneId; }

private:
    DB_MemFile* m_snapshot;
    DB_ColorContext* m_palettes; // not owned
    AS_DopeSheetId m_sceneId;
};
