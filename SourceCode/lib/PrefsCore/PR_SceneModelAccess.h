#pragma once
// What the column settings of a project need to know of its scenes. The project lives in the scene model, a
// library above this one: it implements this interface and hands it to its settings
// (PR_UserColorSettings::SetAnimationSet), which then ask by plain ids.

#include "AS_DopeSheetId.h"

class PR_SceneModelAccess
{
public:
    virtual ~PR_SceneModelAccess();

    // The identifier of the project's current scene (-1 when there is none).
    virtual AS_DopeSheetId GetCurrentDopeSheetId() const = 0;
    // Whether the project still holds the scene.
    virtual bool HasDopeSheet(AS_DopeSheetId const& scene) const = 0;
    // Whether the scene of the project holds a level with that identifier.
    virtual bool IsLevelIdExist(AS_DopeSheetId const& scene, DopeSheetLevelId const& level) const = 0;
};
