#pragma once
// The scene-planning layer's part in a project: keeps the scene-planning selection in step with the
// project's current scene and finds the pivot of the drawing below a level for the levels of the scene model.
// Whoever opens a project connects it with one explicit call, usually to the program's one instance bound to
// the global selection manager:
//   SP_ScenePlanningHooks::Global().Connect(project);

#include "AS_ScenePlanningHooks.h"

class SP_SelectionManager;

class SP_ScenePlanningHooks final : public AS_ScenePlanningHooks
{
public:
    explicit SP_ScenePlanningHooks(SP_SelectionManager& selection) : m_selection(selection) {}

    // The hooks bound to the program's one selection manager, made on first use.
    static SP_ScenePlanningHooks& Global();

    // Hands these hooks to the project and sets its selection up on its current scene.
    void Connect(CAnimationSetObj& project);

    AS_DopeSheetObserverInterface* GetSceneObserver() override;
    void CurrentSceneChanged(CAnimationSetObj& project) override;
    void ProjectClosing(CAnimationSetObj& project) override;
    bool GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId const& id, int frame,
                       C3DPoint& pivot) const override;

private:
    SP_SelectionManager& m_selection;
};
