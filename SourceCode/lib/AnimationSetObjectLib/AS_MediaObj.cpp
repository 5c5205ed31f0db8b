#include "AS_MediaObj.h"

#include "AS_CellIterator.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_RegisterObjList.h"
#include "DD_CreateMediaDragObjInterface.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"

#include <algorithm>

template <> unsigned short const CPersistentType<AS_MediaObj>::s_id = 17;
static CPersistentType<AS_MediaObj> s_mediaType("AS_MediaObj");

namespace
{
// Files of these versions named templates by their library path.
bool IsPathVersion(int version)
{
    return version == 30 || version == 31;
}
// The one version that wrote the compatibility flag before the guid.
constexpr int kFlaggedGuidVersion = 40;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "AS_MediaObj";

// Visits every level a full visible iteration of the scene's scene-planning order reaches, once each.
template <class F> void ForEachVisibleLevel(CDopeSheetObj& scene, F&& visit)
{
    AS_CellIterator it;
    it.Initialize(&scene, scene.GetSPCompositionOrder());
    if (!it.BeginVisibleFullIteration(true))
        return;
    do
    {
        if (AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr())
            visit(*level);
    } while (it.NextTopLevel());
}
} // namespace

// --- media object ---

AS_MediaObj::AS_MediaObj() = default;

AS_MediaObj::AS_MediaObj(AS_TemplateNodeInterface& node, AS_DopeSheetId const& sceneId)
    : m_sceneId(sceneId), m_guid(node.GetId()), m_node(&node)
{
}

AS_MediaObj::AS_MediaObj(AS_MediaObj const& other)
    : CPersistentObjBase(other), UT_ShareBase(other), m_sceneId(other.m_sceneId), m_guid(other.m_guid),
      m_name(other.m_name), m_node(other.m_node)
{
}

AS_MediaObj::~AS_MediaObj()
{
    m_palettes.reset();
    m_scene.reset();
}

UT_String AS_MediaObj::GetName() const
{
    if (m_node)
        m_name = m_node->GetName();
    return m_name;
}

void AS_MediaObj::GetFullPath(UT_String& path) const
{
    path = m_node ? m_node->GetFullDisplayName() : m_name;
}

void AS_MediaObj::GetCompatibilityURL(UT_String& name, bool& flag) const
{
    name = m_name;
    flag = m_compatibility;
}

void AS_MediaObj::LoadFirstTime() const
{
    if (IsLoaded() || m_loadFailed || !m_node)
        return;
    LoadMedia(*m_node);
    if (!IsLoaded())
    {
        m_loadFailed = true;
        m_node->FailToLoad();
    }
}

bool AS_MediaObj::Load() const
{
    LoadFirstTime();
    return IsLoaded();
}

void AS_MediaObj::LoadMedia(AS_TemplateNodeInterface const& node) const
{
    if (m_loadFailed)
        return;
    m_scene.reset();
    m_palettes.reset();
    m_length = -1;
    // With the built-in colours, as every scene's list: the fixed ids a drawing may use resolve here too.
    auto palettes = std::make_unique<CM_PaletteList>();
    auto scene = std::make_unique<CDopeSheetObj>();
    UT_String const name =
        UT_FormatMessage(UT_Translate("Template - %S", kTranslationContext).utf8().c_str(), node.GetName());
    scene->Initialize(m_sceneId, name, palettes.get());
    palettes->AddNewScene(m_sceneId);
    if (!node.DropIntoScene(*scene, *scene->GetSPCompositionOrder(), CAnimationSetObj::s_pAS))
    {
        m_loadFailed = true;
        return;
    }
    m_palettes = std::move(palettes);
    m_scene = std::move(scene);
}

bool AS_MediaObj::GetCellIterator(AS_CellIterator& it) const
{
    LoadFirstTime();
    if (!m_scene)
        return false;
    it.Initialize(m_scene.get(), m_scene->GetSPCompositionOrder());
    return true;
}

CM_PaletteList* AS_MediaObj::GetPaletteList() const
{
    LoadFirstTime();
    return m_palettes.get();
}

DS_GridDragObject* AS_MediaObj::GetDragObject() const
{
    DD_CreateMediaDragObjInterface* maker = DD_CreateMediaDragObjInterface::_instance;
    return maker ? maker->GetDragObject(*this) : nullptr;
}

CDopeSheetObj* AS_MediaObj::GetDopeSheet() const
{
    LoadFirstTime();
    return m_scene.get();
}

int AS_MediaObj::GetLength() const
{
    if (m_length >= 0)
        return m_length;
    LoadFirstTime();
    if (!m_scene)
        return 0;
    unsigned int last = 0;
    ForEachVisibleLevel(*m_scene, [&last](AS_DopeSheetLevelObj& level)
                        { last = std::max(last, static_cast<unsigned int>(level.LastFrame())); });
    m_length = static_cast<int>(last) + 1;
    return m_length;
}

void AS_MediaObj::GetSoundBuffers(std::vector<SE_SoundBufferIntrf*>& buffers, bool onlyStreamed) const
{
    LoadFirstTime();
    if (!m_scene)
        return;
    ForEachVisibleLevel(*m_scene,
                        [&](AS_DopeSheetLevelObj& level)
                        {
                            auto* sound = dynamic_cast<AS_SoundLevel*>(&level);
                            if (sound && (!onlyStreamed || sound->IsStreamed()))
                                sound->GetBuffers(buffers);
                        });
}

void AS_MediaObj::Edit()
{
    if (m_edited || !m_palettes || m_palettes->GetNumberOfPalettes() != 0)
        return;
    m_palettes->CreateDefaultPalette();
    m_edited = true;
}

void AS_MediaObj::ClearDopeSheet()
{
    m_scene.reset();
    m_palettes.reset();
    m_length = -1;
    m_loadFailed = false;
    m_edited = false;
    m_compatibility = false;
}

void AS_MediaObj::NotifyNodeDeleted()
{
    m_node = nullptr;
    ClearDopeSheet();
}

void AS_MediaObj::NotifyNodeRenamed()
{
    if (m_node && m_scene)
        m_scene->Rename(
            UT_FormatMessage(UT_Translate("Media", kTranslationContext).utf8().c_str(), m_node->GetName()));
}

void AS_MediaObj::Store(CPersistentStore& store) const
{
    // Always the form of guids: the path form of the oldest files is only ever read.
    if (store.GetFileVersion() == kFlaggedGuidVersion)
        store << m_compatibility;
    store << m_guid << GetName();
    if (store.IsStream1File())
        store << m_sceneId;
}

void AS_MediaObj::Load(CPersistentStore& store)
{
    int const version = store.GetFileVersion();
    if (IsPathVersion(version))
    {
        store >> m_compatibility >> m_name;
        std::replace(m_name.begin(), m_name.end(), static_cast<unsigned short>('\\'),
                     static_cast<unsigned short>('/'));
        // The descriptor of the dragged template that followed is of no use now.
        delete store.LoadDynamic();
        return;
    }
    if (version == kFlaggedGuidVersion)
        store >> m_compatibility;
    store >> m_guid >> m_name;
    if (store.IsStream1File())
        store >> m_sceneId;
}

// --- manager ---

AS_MediaManagerObserverInterface::~AS_MediaManagerObserverInterface() = default;

AS_MediaManager::AS_MediaManager() = default;

AS_MediaManager::~AS_MediaManager() = default;

AS_MediaManager* AS_MediaManager::GetInstance()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetMediaManager() : nullptr;
}

AS_DopeSheetId AS_MediaManager::NextSceneId()
{
    // Counting down from the top keeps media scene ids away from the project's own.
    return AS_DopeSheetId(m_nextSceneId--);
}

void AS_MediaManager::Add(AS_MediaObj* media)
{
    if (!media)
        return;
    m_media.emplace_back(media);
    AS_MediaManagerUpdateData data(AS_MediaManagerUpdateData::eMediaAdded, media);
    UpdateAllObserver(nullptr, data);
}

AS_MediaObj* AS_MediaManager::Find(UT_Id const& guid) const
{
    for (auto const& media : m_media)
        if (media->GetGuid() == guid)
            return media.get();
    return nullptr;
}

AS_MediaObj* AS_MediaManager::Find(AS_DopeSheetId const& sceneId) const
{
    for (auto const& media : m_media)
        if (media->GetDopeSheetId() == sceneId)
            return media.get();
    return nullptr;
}

AS_MediaObj* AS_MediaManager::FindOrAddTemplate(AS_TemplateNodeInterface& node)
{
    if (AS_MediaObj* media = Find(node.GetId()))
        return media;
    auto* media = new AS_MediaObj(node, NextSceneId());
    Add(media);
    return media;
}

AS_MediaObj* AS_MediaManager::FindOrAddMedia(AS_MediaObj const& media)
{
    if (AS_MediaObj* found = Find(media.GetGuid()))
        return found;
    auto* copy = new AS_MediaObj(media);
    AS_TemplateNodeInterface* node = m_nodes.Find(media.GetGuid());
    copy->SetTemplateNode(node && node->IsTemplateNode() ? node : nullptr);
    Add(copy);
    return copy;
}

AS_MediaObj* AS_MediaManager::CreateMediaObjPtr(AS_TemplateNodeInterface& node, int sceneId) const
{
    return new AS_MediaObj(node, AS_DopeSheetId(sceneId));
}

bool AS_MediaManager::InsertTemplateNode(AS_TemplateNodeInterface* node)
{
    if (node && node->IsTemplateNode())
        for (auto const& media : m_media)
            if (media->GetGuid() == node->GetId())
                media->SetTemplateNode(node);
    return m_nodes.Insert(node);
}

AS_TemplateNodeInterface* AS_MediaManager::RemoveTemplateNode(UT_Id const& id)
{
    if (AS_MediaObj* media = Find(id))
    {
        media->NotifyNodeDeleted();
        AS_MediaManagerUpdateData data(AS_MediaManagerUpdateData::eNodeRemoved, media);
        UpdateAllObserver(nullptr, data);
    }
    return m_nodes.Remove(id);
}

bool AS_MediaManager::CheckDeleteMediaObj(MediaList::iterator it)
{
    AS_MediaObj* media = it->get();
    if (media->GetShareCount() != 1 || media->IsEdited())
        return false;
    AS_MediaManagerUpdateData data(AS_MediaManagerUpdateData::eMediaAboutToBeDeleted, media);
    UpdateAllObserver(nullptr, data);
    m_media.erase(it);
    return true;
}

void AS_MediaManager::ReleaseMediaObj(AS_MediaObj* media)
{
    auto const it =
        std::find_if(m_media.begin(), m_media.end(),
                     [media](UT_SharedPtr<AS_MediaObj> const& held) { return held.get() == media; });
    if (it != m_media.end())
        CheckDeleteMediaObj(it);
}

void AS_MediaManager::Cleanup()
{
    for (auto it = m_media.begin(); it != m_media.end();)
    {
        std::size_t const at = static_cast<std::size_t>(it - m_media.begin());
        if (CheckDeleteMediaObj(it))
            it = m_media.begin() + static_cast<std::ptrdiff_t>(at);
        else
            ++it;
    }
}

void AS_MediaManager::SetMediaManager(CDopeSheetObj* scene)
{
    if (!scene)
        return;
    for (auto const& element : scene->GetLevelList())
        SetMediaManager(element.GetLevel());
}

void AS_MediaManager::SetMediaManager(AS_DopeSheetLevelObj* level)
{
    if (auto* media = dynamic_cast<AS_MediaLinkLevelObj*>(level))
        media->SetMediaManager(this);
}

void AS_MediaManager::FixMediaNodePtr(bool compatibility, AS_MediaObj* media)
{
    if (!media)
        return;
    if (!media->GetDopeSheetId().IsValid())
        media->SetDopeSheetId(NextSceneId());
    if (compatibility)
    {
        UT_String name;
        bool local = false;
        media->GetCompatibilityURL(name, local);
        if (AS_TemplateNodeInterface* node = m_nodes.CompatibilityFind(name, local))
            media->SetGuid(node->GetId());
    }
    AS_TemplateNodeInterface* node = m_nodes.Find(media->GetGuid());
    if (node)
        media->SetTemplateNode(node->IsTemplateNode() ? node : nullptr);
}

void AS_MediaManager::RecoverLostMedia(bool compatibility, AS_MediaObj* media)
{
    FixMediaNodePtr(compatibility, media);
    Add(media);
}

void AS_MediaManager::Store(CPersistentStore& store)
{
    Cleanup();
    store << static_cast<unsigned int>(m_media.size());
    for (auto const& media : m_media)
        store.StoreRegisteredObj(media.get());
}

void AS_MediaManager::Load(CPersistentStore& store)
{
    // Every entry takes at least its reference marker.
    unsigned int const count = store.ReadCount(2);
    bool const compatibility = IsPathVersion(store.GetFileVersion());
    for (unsigned int i = 0; i < count; ++i)
    {
        bool isNew = false;
        AS_MediaObj* media = AS_MediaObj::LoadShared(store, isNew);
        if (!media || !isNew)
            continue;
        UT_SharedPtr<AS_MediaObj> const read(media);
        if (AS_MediaObj* kept = Find(media->GetGuid()))
        {
            AS_MediaObj::RedirectShared(store, media, kept);
            continue;
        }
        FixMediaNodePtr(compatibility, media);
        m_media.push_back(read);
    }
}

// --- shared references in streams ---

AS_MediaObj* AS_MediaObj::LoadShared(CPersistentStore& store, bool& isNew)
{
    CPersistentObjBase* existing = nullptr;
    isNew = store.BeginLoadShared(existing);
    if (!isNew)
        return dynamic_cast<AS_MediaObj*>(existing);
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* media = dynamic_cast<AS_MediaObj*>(object.get());
    if (!media)
        store.ThrowUnexpectedData();
    object.release();
    store.EndLoadShared(media);
    return media;
}

void AS_MediaObj::RedirectShared(CPersistentStore& store, AS_MediaObj* read, AS_MediaObj* kept)
{
    DB_RegisterObjList& registered = store.GetRegisteredObjList();
    unsigned int index = 0;
    if (registered.GetRegisteredIdLoad(static_cast<CPersistentObjBase*>(read), index))
        registered.ReplaceRegisteredObject(index, static_cast<CPersistentObjBase*>(kept));
}
