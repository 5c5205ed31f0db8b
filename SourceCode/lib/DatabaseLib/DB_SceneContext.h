#pragma once
// How the file operations learn the scene id of the open project's current scene. The persistence layer lies
// below the scene model, so the scene model installs the source when a project opens and removes it when it
// closes; without a source there is no current scene.

#include "AS_DopeSheetId.h"

class DB_SceneContext
{
public:
    using CurrentSceneSource = AS_DopeSheetId (*)();

    DB_SceneContext() = delete;

    // A null source means no project is open.
    static void SetCurrentSceneSource(CurrentSceneSource source);
    // The current scene's id, or -1 when no project (or no current scene) is there.
    static AS_DopeSheetId GetCurrentSceneId();
};
