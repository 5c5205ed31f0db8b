#include "DC_ScenePlanningSupport.h"

#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

namespace DC_ScenePlanning
{

namespace
{

// The project as the command context sees it.
class ProjectScenes : public GUT_SceneSwitcher
{
public:
    explicit ProjectScenes(CAnimationSetObj& project) : m_project(project) {}

    AS_DopeSheetId GetCurrentSceneId() const override { return CurrentSceneId(&m_project); }

    void MakeSceneCurrent(AS_DopeSheetId const& id) override
    {
        CDopeSheetObj* scene = m_project.GetDopeSheet(id);
        if (!scene)
            return;
        m_project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        if (AS_DopeSheetNotifProxy* proxy = m_project.GetDopeSheetNotifProxy())
            proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
    }

private:
    CAnimationSetObj& m_project;
};

} // namespace

UT_String Label(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

AS_DopeSheetLevelObj* FindLevel(CAnimationSetObj* project, DopeSheetLevelId const& id)
{
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetLevelPtr(id) : nullptr;
}

AS_DopeSheetId CurrentSceneId(CAnimationSetObj* project)
{
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

void Notify(CAnimationSetObj* project, AS_DopeSheetLevelObj* level, int kind, int category)
{
    AS_DopeSheetNotifProxy* proxy = project ? project->GetDopeSheetNotifProxy() : nullptr;
    if (!proxy)
        return;
    AS_DopeSheetUpdateData data;
    data.m_level = level;
    data.m_kind = kind;
    data.m_category = category;
    proxy->UpdateAllObserver(nullptr, data);
}

void RestoreScene(CAnimationSetObj* project, GUT_CommandContext const& context)
{
    if (!project)
        return;
    ProjectScenes scenes(*project);
    context.Restore(scenes);
}

bool ValidName(CAnimationSetObj* project, UT_String const& name)
{
    if (!AS_IsUsableLevelName(name))
        return false;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder const* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return true;
    for (int i = 0; i < order->GetSize(); ++i)
    {
        AS_DopeSheetLevelObj const* level = order->GetLevelPtr(static_cast<unsigned int>(i));
        if (level && UT_CompareNoCase(level->GetLevelName(), name) == 0)
            return false;
    }
    return true;
}

} // namespace DC_ScenePlanning

DC_RefusableCommand::~DC_RefusableCommand() = default;

UT_String DC_RefusableCommand::RefusalMessage() const
{
    return UT_String();
}

bool DC_ExecuteScenePlanningCommand(UT_UndoRedoManager& manager, UT_Command& command, UT_String const& label)
{
    if (auto const* refusable = dynamic_cast<DC_RefusableCommand const*>(&command))
        if (!refusable->CanExecute())
        {
            UT_String const message = refusable->RefusalMessage();
            if (!message.empty())
                UT_ErrorMessage(message);
            return false;
        }
    return manager.ExecuteCommand(&command, label);
}
