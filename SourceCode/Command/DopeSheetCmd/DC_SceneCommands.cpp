#include "DC_SceneCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DB_Exception.h"

#include <algorithm>

namespace
{

AS_DopeSheetNotifProxy* Proxy(CAnimationSetObj* project)
{
    return project ? project->GetDopeSheetNotifProxy() : nullptr;
}

} // namespace

// --- DC_AddSceneCommand ---

DC_AddSceneCommand::DC_AddSceneCommand(CAnimationSetObj* project, unsigned int position, CDopeSheetObj* scene,
                                       AS_DopeSheetObserverInterface* originator)
    : UT_StreamCommand(scene ? scene->GetDopeSheetId() : AS_DopeSheetId(),
                       project ? project->GetMainPaletteList() : nullptr),
      m_project(project), m_position(position), m_originator(originator)
{
    if (scene)
        StreamIn(scene);
}

DC_AddSceneCommand::~DC_AddSceneCommand() = default;

UT_Command* DC_AddSceneCommand::Execute()
{
    if (!m_project)
        return nullptr;
    auto* scene = new CDopeSheetObj();
    bool read = false;
    try
    {
        read = StreamOut(scene);
    }
    catch (DB_Exception const&)
    {
        read = false;
    }
    if (!read)
    {
        delete scene;
        return nullptr;
    }
    scene->AddDefaultCamera(m_project->GetCameraWidth(), m_project->GetCameraHeight());
    m_project->AddDopeSheet(scene, static_cast<int>(std::min<unsigned int>(m_position, 1000000)));
    if (AS_DopeSheetNotifProxy* proxy = Proxy(m_project))
        proxy->NotifyDopeSheet(m_originator, AS_DopeSheetUpdateData::eSceneAdded, *scene);
    return new DC_DeleteSceneCommand(m_project, scene->GetDopeSheetId(), true, nullptr);
}

// --- DC_DeleteSceneCommand ---

DC_DeleteSceneCommand::DC_DeleteSceneCommand(CAnimationSetObj* project, AS_DopeSheetId const& sceneId,
                                             bool deleteFiles, AS_DopeSheetObserverInterface* originator)
    : UT_StreamCommand(sceneId, nullptr), m_project(project), m_id(sceneId), m_deleteFiles(deleteFiles),
      m_originator(originator)
{
}

DC_DeleteSceneCommand::~DC_DeleteSceneCommand() = default;

UT_Command* DC_DeleteSceneCommand::Execute()
{
    CDopeSheetObj* scene = m_project ? m_project->GetDopeSheet(m_id) : nullptr;
    if (!scene)
        return nullptr;
    std::vector<CDopeSheetObj*> const& order = m_project->GetDopeSheetOrder();
    auto const position =
        static_cast<unsigned int>(std::find(order.begin(), order.end(), scene) - order.begin());
    auto* inverse = new DC_AddSceneCommand(m_project, position, scene, nullptr);
    AS_DopeSheetNotifProxy* proxy = Proxy(m_project);
    if (proxy)
        proxy->NotifyDopeSheet(m_originator, AS_DopeSheetUpdateData::eSceneAboutToBeDeleted, *scene);
    m_project->DeleteDopeSheet(m_id, m_deleteFiles);
    if (proxy)
        proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneDeleted, *scene);
    return inverse;
}

// --- DC_ReorderScene ---

DC_ReorderScene::DC_ReorderScene(CAnimationSetObj* project, unsigned int from, unsigned int to,
                                 AS_DopeSheetObserverInterface* originator)
    : m_project(project), m_from(from), m_to(to), m_originator(originator)
{
}

UT_Command* DC_ReorderScene::Execute()
{
    if (!m_project)
        return nullptr;
    std::vector<CDopeSheetObj*> const& order = m_project->GetDopeSheetOrder();
    CDopeSheetObj* scene = m_from < order.size() ? order[m_from] : nullptr;
    m_project->ReorderDopeSheet(m_from, m_to);
    if (AS_DopeSheetNotifProxy* proxy = Proxy(m_project); proxy && scene)
        proxy->NotifyDopeSheet(m_originator, AS_DopeSheetUpdateData::eScenesReordered, *scene);
    return new DC_ReorderScene(m_project, m_from < m_to ? m_to - 1 : m_to,
                               m_from >= m_to ? m_from + 1 : m_from, nullptr);
}

// --- DC_ToggleSceneVisibility ---

DC_ToggleSceneVisibility::DC_ToggleSceneVisibility(CAnimationSetObj* project, AS_DopeSheetId const& sceneId)
    : m_project(project), m_id(sceneId)
{
}

UT_Command* DC_ToggleSceneVisibility::Execute()
{
    if (CDopeSheetObj* scene = m_project ? m_project->GetDopeSheet(m_id) : nullptr)
    {
        scene->SetVisible(!scene->IsVisible());
        if (AS_DopeSheetNotifProxy* proxy = Proxy(m_project))
            proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneVisibility, *scene);
    }
    return new DC_ToggleSceneVisibility(m_project, m_id);
}

int DC_ToggleSceneVisibility::GetSize()
{
    return static_cast<int>(sizeof(*this));
}

// --- DC_ChangeSceneProperties ---

DC_ChangeSceneProperties::DC_ChangeSceneProperties(CAnimationSetObj* project, AS_DopeSheetId const& sceneId,
                                                   UT_String const& name, unsigned long const& colour)
    : m_project(project), m_id(sceneId), m_name(name), m_colour(colour)
{
}

UT_Command* DC_ChangeSceneProperties::Execute()
{
    CDopeSheetObj* scene = m_project ? m_project->GetDopeSheet(m_id) : nullptr;
    if (!scene)
        return new DC_ChangeSceneProperties(m_project, m_id, m_name, m_colour);
    VS_RGBA const old = scene->GetBackgroundColor();
    unsigned long const oldColour = (static_cast<unsigned long>(old.r) << 16) |
                                    (static_cast<unsigned long>(old.g) << 8) |
                                    static_cast<unsigned long>(old.b);
    UT_String const oldName = scene->GetName();
    scene->Rename(m_name);
    scene->SetBackgroundColor(VS_RGBA(static_cast<unsigned char>((m_colour >> 16) & 0xFF),
                                      static_cast<unsigned char>((m_colour >> 8) & 0xFF),
                                      static_cast<unsigned char>(m_colour & 0xFF), old.a));
    if (AS_DopeSheetNotifProxy* proxy = Proxy(m_project))
        proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneProperties, *scene);
    return new DC_ChangeSceneProperties(m_project, m_id, oldName, oldColour);
}

// --- DC_ChangeASPropertiesCommand ---

DC_ChangeASPropertiesCommand::DC_ChangeASPropertiesCommand(CAnimationSetObj* project, int frameRate,
                                                           int cameraWidth, int cameraHeight)
    : m_project(project), m_frameRate(frameRate), m_width(cameraWidth), m_height(cameraHeight)
{
}

UT_Command* DC_ChangeASPropertiesCommand::Execute()
{
    if (!m_project)
        return nullptr;
    auto* inverse = new DC_ChangeASPropertiesCommand(
        m_project, m_project->GetFrameRate(), m_project->GetCameraWidth(), m_project->GetCameraHeight());
    m_project->SettingsChanged(m_frameRate, m_width, m_height);
    if (AS_DopeSheetNotifProxy* proxy = Proxy(m_project))
        proxy->NotifyAnimSettings(nullptr);
    return inverse;
}

int DC_ChangeASPropertiesCommand::GetSize()
{
    return static_cast<int>(sizeof(*this));
}

// --- DC_SetSceneVisibleCommand ---

DC_SetSceneVisibleCommand::DC_SetSceneVisibleCommand(CAnimationSetObj* project, bool notify,
                                                     AS_CellIteratorObservable* observable,
                                                     std::map<int, bool> const& visibility,
                                                     AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_visibility(visibility), m_observable(observable)
{
}

DC_SetSceneVisibleCommand::DC_SetSceneVisibleCommand(CAnimationSetObj* project, bool notify,
                                                     AS_CellIteratorObservable* observable,
                                                     std::vector<int> const& indices, bool visible,
                                                     AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_observable(observable)
{
    for (int const index : indices)
        m_visibility[index] = visible;
}

DC_SetSceneVisibleCommand* DC_SetSceneVisibleCommand::GetReverseCommand() const
{
    AS_CompositionOrder const* order = m_observable ? m_observable->GetCompOrder() : nullptr;
    std::map<int, bool> present;
    for (auto const& [index, visible] : m_visibility)
        present[index] = order ? order->IsSceneVisible(index) : visible;
    return new DC_SetSceneVisibleCommand(GetProject(), IsNotify(), m_observable, present, GetSceneId());
}

UT_Command* DC_SetSceneVisibleCommand::Execute()
{
    DC_SetSceneVisibleCommand* inverse = GetReverseCommand();
    AS_CompositionOrder* order = m_observable ? m_observable->GetCompOrder() : nullptr;
    if (order)
        for (auto const& [index, visible] : m_visibility)
            order->SetSceneVisible(index, visible);
    CDopeSheetObj* scene = GetDopeSheet();
    if (IsNotify() && !m_visibility.empty() && scene && order)
        if (AS_DopeSheetNotifProxy* proxy = GetProxy())
            proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelNoteOrVisibility, *scene,
                               order->GetLevelPtr(static_cast<unsigned int>(m_visibility.begin()->first)));
    return inverse;
}
