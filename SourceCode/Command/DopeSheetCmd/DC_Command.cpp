#include "DC_Command.h"

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"

#include <QCoreApplication>

namespace
{

// The project as the command context sees it.
class ProjectScenes : public GUT_SceneSwitcher
{
public:
    explicit ProjectScenes(CAnimationSetObj& project) : m_project(project) {}

    AS_DopeSheetId GetCurrentSceneId() const override
    {
        CDopeSheetObj const* scene = m_project.GetCurrentDopeSheet();
        return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
    }

    void MakeSceneCurrent(AS_DopeSheetId const& id) override
    {
        CDopeSheetObj* scene = m_project.GetDopeSheet(id);
        if (!scene)
            return;
        m_project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        // Kind 5 goes out preceded by kind 6.
        if (AS_DopeSheetNotifProxy* proxy = m_project.GetDopeSheetNotifProxy())
            proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
    }

private:
    CAnimationSetObj& m_project;
};

} // namespace

DC_Command::DC_Command(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId)
    : m_project(project), m_notify(notify), m_context(sceneId)
{
}

DC_Command::~DC_Command() = default;

void DC_Command::RestoreContext()
{
    if (!m_project)
        return;
    ProjectScenes scenes(*m_project);
    m_context.Restore(scenes);
}

void DC_Command::InitCellIterator(AS_CellIterator& iterator) const
{
    CDopeSheetObj* scene = GetDopeSheet();
    iterator.InitializeOnlyCompOrder(scene, scene ? scene->GetSPCompositionOrder() : nullptr);
}

AS_SPCompositionOrder* DC_Command::GetCompOrder() const
{
    CDopeSheetObj* scene = GetDopeSheet();
    return scene ? scene->GetSPCompositionOrder() : nullptr;
}

CDopeSheetObj* DC_Command::GetDopeSheet() const
{
    return m_project ? m_project->GetDopeSheet(GetSceneId()) : nullptr;
}

AS_DopeSheetNotifProxy* DC_Command::GetProxy() const
{
    return m_project ? m_project->GetDopeSheetNotifProxy() : nullptr;
}

void DC_Command::NotifyTiming(AS_CellIterator const& iterator, int kind) const
{
    if (!m_notify)
        return;
    if (AS_DopeSheetNotifProxy* proxy = GetProxy())
        proxy->NotifyTiming(nullptr, kind, iterator);
}

UT_String DC_Label(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

DC_DopeSheetObserversUpdate::DC_DopeSheetObserversUpdate(CAnimationSetObj* project,
                                                         AS_DopeSheetObserverInterface* originator)
    : m_project(project), m_originator(originator)
{
}

DC_DopeSheetObserversUpdate::~DC_DopeSheetObserversUpdate() = default;

DC_DopeSheetNotifyTiming::DC_DopeSheetNotifyTiming(CAnimationSetObj* project,
                                                   AS_DopeSheetObserverInterface* originator,
                                                   AS_CellIterator const& iterator)
    : DC_DopeSheetObserversUpdate(project, originator), m_kind(AS_DopeSheetUpdateData::eTiming),
      m_iterator(iterator)
{
}

DC_DopeSheetNotifyTiming::~DC_DopeSheetNotifyTiming() = default;

UT_Command* DC_DopeSheetNotifyTiming::Execute()
{
    if (CAnimationSetObj* project = GetProject())
        if (AS_DopeSheetNotifProxy* proxy = project->GetDopeSheetNotifProxy())
            proxy->NotifyTiming(GetOriginator(), m_kind, AS_CellIterator(m_iterator));
    return new DC_DopeSheetNotifyTiming(GetProject(), GetOriginator(), m_iterator);
}
