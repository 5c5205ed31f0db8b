#include "GUT_CommandContext.h"

void GUT_CommandContext::Restore(GUT_SceneSwitcher& project) const
{
    if (project.GetCurrentSceneId() == m_sceneId)
        return;
    project.MakeSceneCurrent(m_sceneId);
}
