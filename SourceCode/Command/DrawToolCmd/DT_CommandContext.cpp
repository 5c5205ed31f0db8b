#include "DT_CommandContext.h"

#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DT_DrawingToolManager.h"
#include "GUT_CommandContext.h"
#include "ZVSAppCommandInterface.h"

namespace
{
class ProjectScenes : public GUT_SceneSwitcher
{
public:
    explicit ProjectScenes(CAnimationSetObj& project) : m_project(project) {}
    AS_DopeSheetId GetCurrentSceneId() const override
    {
        CDopeSheetObj* const scene = m_project.GetCurrentDopeSheet();
        return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
    }
    void MakeSceneCurrent(AS_DopeSheetId const& id) override
    {
        CDopeSheetObj* const scene = m_project.GetDopeSheet(id);
        if (!scene)
            return;
        m_project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        if (AS_DopeSheetNotifProxy* const proxy = m_project.GetDopeSheetNotifProxy())
            proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
    }

private:
    CAnimationSetObj& m_project;
};
} // namespace

CAnimationSetObj* DT_CurrentProject()
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    DT_DrawingToolManager* const tools = app ? app->GetDrawingToolManager() : nullptr;
    return tools ? tools->GetProject() : nullptr;
}

void DT_RestoreSceneContext(AS_DopeSheetId const& scene, CAnimationSetObj* project)
{
    if (!project)
        project = DT_CurrentProject();
    if (!project)
        return;
    ProjectScenes scenes(*project);
    GUT_CommandContext(scene).Restore(scenes);
}
