#include "GTL_SceneDropDownhandler.h"

#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GUT_Action.h"
#include "GUT_MenuItemId.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

GTL_SceneDropDownhandler::GTL_SceneDropDownhandler(QObject* parent, CAnimationSetObj* project)
    : QObject(parent), m_project(project)
{
}

void GTL_SceneDropDownhandler::PopulateDropDownMenu(eDropDownType, QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    m_scenes.clear();
    if (!m_project)
        return;
    CDopeSheetObj const* current = m_project->GetCurrentDopeSheet();
    int k = 0;
    for (CDopeSheetObj* scene : m_project->GetDopeSheetOrder())
    {
        GUT_InsertMenuItem(menu, scene->GetName().ToQString(), -1, k);
        if (QAction* item = GUT_FindMenuItem(menu, k))
        {
            item->setCheckable(true);
            item->setChecked(scene == current);
        }
        m_scenes[k] = scene;
        ++k;
    }
    menu->addSeparator();
    if (UI_Accelerators const* registry = UI_DialogController::ActionRegistry())
        if (GUT_Action* action = registry->GetAction(QStringLiteral("ndNewscene")))
        {
            action->addTo(menu);
            action->validateAction();
        }
}

void GTL_SceneDropDownhandler::OnDropDownMenuActivated(eDropDownType, int id)
{
    auto const found = m_scenes.find(id);
    if (!m_project || found == m_scenes.end())
        return;
    CDopeSheetObj* scene = found->second;
    m_project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    if (AS_DopeSheetNotifProxy* proxy = m_project->GetDopeSheetNotifProxy())
        proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
    if (m_layerRefresh)
        QTimer::singleShot(kLayerRefreshDelayMs, this,
                           [this]
                           {
                               if (m_layerRefresh)
                                   m_layerRefresh();
                           });
}
