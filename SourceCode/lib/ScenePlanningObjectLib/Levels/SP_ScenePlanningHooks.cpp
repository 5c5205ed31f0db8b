#include "SP_ScenePlanningHooks.h"

#include "CAnimationSetObj.h"
#include "SP_LevelUtils.h"
#include "SP_SelectionManager.h"

SP_ScenePlanningHooks& SP_ScenePlanningHooks::Global()
{
    static SP_ScenePlanningHooks hooks(SP_GlobalSelectionMgrObservable);
    return hooks;
}

void SP_ScenePlanningHooks::Connect(CAnimationSetObj& project)
{
    project.SetScenePlanningHooks(this);
    CurrentSceneChanged(project);
}

AS_DopeSheetObserverInterface* SP_ScenePlanningHooks::GetSceneObserver()
{
    return &m_selection;
}

void SP_ScenePlanningHooks::CurrentSceneChanged(CAnimationSetObj& project)
{
    m_selection.Disconnect();
    m_selection.Initialize(&project);
}

void SP_ScenePlanningHooks::ProjectClosing(CAnimationSetObj& project)
{
    if (m_selection.GetProject() == &project)
        m_selection.Disconnect();
}

bool SP_ScenePlanningHooks::GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId const& id, int frame,
                                          C3DPoint& pivot) const
{
    return SP_Utils::GetChildPivot(order, id, frame, pivot);
}
