#pragma once
// The scene that was current when an undoable command was made, so that the
// command can bring it back before it changes the model again.
#include "AS_DopeSheetId.h"

// What the context needs of the open project: which scene is current, making
// another one current, and telling the scene observers that the current scene
// changed. The project model implements it.
class GUT_SceneSwitcher
{
public:
    virtual ~GUT_SceneSwitcher() = default;
    virtual AS_DopeSheetId GetCurrentSceneId() const = 0;
    // Makes the scene current and notifies the scene observers with the
    // current-scene-changed notification.
    virtual void MakeSceneCurrent(AS_DopeSheetId const& scene) = 0;
};

class GUT_CommandContext
{
public:
    explicit GUT_CommandContext(AS_DopeSheetId const& sceneId) : m_sceneId(sceneId) {}

    AS_DopeSheetId const& GetSceneId() const { return m_sceneId; }
    // Makes the remembered scene current again; nothing when it already is.
    void Restore(GUT_SceneSwitcher& project) const;

private:
    AS_DopeSheetId m_sceneId;
};
