#pragma once
// What the column settings of a project need to know of the scene model. The
// scene model lives in a library above this one: it implements this interface
// and registers it (PR_UserColorSettings::SetSceneModelAccess), so that the
// settings can take its project and level objects as they are.

#include "AS_DopeSheetId.h"
#include "AS_DopeSheetLevelType.h"

class AS_DopeSheetLevelObj;
class CAnimationSetObj;

class PR_SceneModelAccess
{
public:
    virtual ~PR_SceneModelAccess();

    // The identifier of the project's current scene (-1 when there is none).
    virtual AS_DopeSheetId GetCurrentDopeSheetId(CAnimationSetObj const& project) const = 0;
    // Whether the project still holds the scene.
    virtual bool HasDopeSheet(CAnimationSetObj const& project, AS_DopeSheetId const& scene) const = 0;
    // Whether the scene of the project holds a level with that identifier.
    virtual bool IsLevelIdExist(CAnimationSetObj const& project, AS_DopeSheetId const& scene,
                                DopeSheetLevelId const& level) const = 0;
    virtual DopeSheetLevelId GetLevelId(AS_DopeSheetLevelObj const& level) const = 0;
    virtual AS_DopeSheetLevelType GetLevelType(AS_DopeSheetLevelObj const& level) const = 0;
};
