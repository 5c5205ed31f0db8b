#pragma once
// What the scene-planning layer above the scene model does for it. The scene model cannot name that layer's
// classes, so the layer hands an implementation of this interface to each project it serves
// (CAnimationSetObj::SetScenePlanningHooks); the project passes it on to its scenes, where the levels find it
// through their composition order. Without hooks the project and its levels work alone: no selection is
// kept in step and no level pivots on a drawing below it.

class AS_DopeSheetObserverInterface;
class AS_SPCompositionOrder;
class C3DPoint;
class CAnimationSetObj;
class DopeSheetLevelId;

class AS_ScenePlanningHooks
{
public:
    virtual ~AS_ScenePlanningHooks() = default;

    // The layer's observer of the project's scene notifications, registered with the project's notification
    // proxy while the hooks are set (right after the current cell, so set the hooks before any view
    // registers); null for none.
    virtual AS_DopeSheetObserverInterface* GetSceneObserver() = 0;
    // The project's current scene changed: the scene-planning selection starts over on the project.
    virtual void CurrentSceneChanged(CAnimationSetObj& project) = 0;
    // The project is going away: nothing may keep pointing into it.
    virtual void ProjectClosing(CAnimationSetObj& project) = 0;
    // The pivot of the first vector drawing below the level of that id at a frame, in the level's space;
    // false when there is none.
    virtual bool GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId const& id, int frame,
                               C3DPoint& pivot) const = 0;
};
