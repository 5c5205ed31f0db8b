#pragma once
// Commands on the project's list of scenes and its settings, and showing or hiding levels in a scene. Apart
// from the level visibility they always notify.

#include "AS_DopeSheetId.h"
#include "DC_Command.h"
#include "UT_Command.h"
#include "UT_StreamCommand.h"
#include "UT_String.h"

#include <map>
#include <vector>

class AS_CellIteratorObservable;
class AS_DopeSheetObserverInterface;
class CAnimationSetObj;
class CDopeSheetObj;

// Adds a scene made from the copy taken at construction; its inverse deletes it.
class DC_AddSceneCommand : public UT_StreamCommand
{
public:
    // Copies the scene now; the caller keeps its scene object. A position past the end appends.
    DC_AddSceneCommand(CAnimationSetObj* project, unsigned int position, CDopeSheetObj* scene,
                       AS_DopeSheetObserverInterface* originator);
    ~DC_AddSceneCommand() override;

    // Null when the copy cannot be read back into a scene (nothing is added then).
    UT_Command* Execute() override;
    void RestoreContext() override {}

private:
    CAnimationSetObj* m_project;
    unsigned int m_position;
    AS_DopeSheetObserverInterface* m_originator;
};

// Deletes a scene (kept in the project until the next save); its inverse adds the scene back at its place.
class DC_DeleteSceneCommand : public UT_StreamCommand
{
public:
    DC_DeleteSceneCommand(CAnimationSetObj* project, AS_DopeSheetId const& sceneId, bool deleteFiles,
                          AS_DopeSheetObserverInterface* originator);
    ~DC_DeleteSceneCommand() override;

    UT_Command* Execute() override;

private:
    CAnimationSetObj* m_project;
    AS_DopeSheetId m_id;
    bool m_deleteFiles;
    AS_DopeSheetObserverInterface* m_originator;
};

// Moves the scene at index from before the scene at index to (counted before it is taken out).
class DC_ReorderScene : public UT_Command
{
public:
    DC_ReorderScene(CAnimationSetObj* project, unsigned int from, unsigned int to,
                    AS_DopeSheetObserverInterface* originator);
    UT_Command* Execute() override;

private:
    CAnimationSetObj* m_project;
    unsigned int m_from;
    unsigned int m_to;
    AS_DopeSheetObserverInterface* m_originator;
};

// Shows a hidden scene or hides a shown one; its own inverse.
class DC_ToggleSceneVisibility : public UT_Command
{
public:
    DC_ToggleSceneVisibility(CAnimationSetObj* project, AS_DopeSheetId const& sceneId);
    UT_Command* Execute() override;
    int GetSize() override;

private:
    CAnimationSetObj* m_project;
    AS_DopeSheetId m_id;
};

// Renames a scene and sets its background colour (0xRRGGBB).
class DC_ChangeSceneProperties : public UT_Command
{
public:
    DC_ChangeSceneProperties(CAnimationSetObj* project, AS_DopeSheetId const& sceneId, UT_String const& name,
                             unsigned long const& colour);
    UT_Command* Execute() override;

private:
    CAnimationSetObj* m_project;
    AS_DopeSheetId m_id;
    UT_String m_name;
    unsigned long m_colour;
};

// Sets the project's frame rate and camera size; every scene updates its cameras.
class DC_ChangeASPropertiesCommand : public UT_Command
{
public:
    DC_ChangeASPropertiesCommand(CAnimationSetObj* project, int frameRate, int cameraWidth, int cameraHeight);
    UT_Command* Execute() override;
    int GetSize() override;

private:
    CAnimationSetObj* m_project;
    int m_frameRate;
    int m_width;
    int m_height;
};

// Shows or hides levels of a scene by composition-order index.
class DC_SetSceneVisibleCommand : public DC_Command
{
public:
    DC_SetSceneVisibleCommand(CAnimationSetObj* project, bool notify, AS_CellIteratorObservable* observable,
                              std::map<int, bool> const& visibility, AS_DopeSheetId const& sceneId);
    DC_SetSceneVisibleCommand(CAnimationSetObj* project, bool notify, AS_CellIteratorObservable* observable,
                              std::vector<int> const& indices, bool visible, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    // A command that gives every listed level its present visibility.
    DC_SetSceneVisibleCommand* GetReverseCommand() const;

private:
    std::map<int, bool> m_visibility;
    AS_CellIteratorObservable* m_observable; // not owned
};
