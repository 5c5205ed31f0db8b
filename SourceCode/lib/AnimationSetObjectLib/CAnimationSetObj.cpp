#include "CAnimationSetObj.h"

#include <algorithm>

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_ReadAheadStream.h"
#include "AS_ScenePlanningHooks.h"
#include "AS_SoundFileManager.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPenStyleList.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "FontManager.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "PR_Preferences.h"
#include "PR_SceneModelAccess.h"
#include "PR_UserColorSettings.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <list>

template <> unsigned short const CPersistentType<CAnimationSetObj>::s_id = 1;
static CPersistentType<CAnimationSetObj> s_projectType("AnimationSet");

CAnimationSetObj* CAnimationSetObj::s_pAS = nullptr;

namespace
{
// Versions of the optional parts of the project.
constexpr int kFontTableVersion = 52;
constexpr int kSoundFolderVersion = 59;
// Projects up to this version are written again whole at their next save.
constexpr int kLastConvertedVersion = 67;
// The style mask a font missing on this machine is registered with: every face.
constexpr unsigned int kAllFontStyles = 15;
// A stored font entry is at least its index and an empty name.
constexpr unsigned long long kMinFontBytes = 4 + 4;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "CAnimationSetObj";

[[noreturn]] void FailSequence()
{
    throw DB_Exception(UT_Translate("Animation Set Corrupted (invalid sequence)", kTranslationContext));
}

// What the column settings ask of the project.
class SceneModelAccess final : public PR_SceneModelAccess
{
public:
    explicit SceneModelAccess(CAnimationSetObj const& project) : m_project(project) {}
    AS_DopeSheetId GetCurrentDopeSheetId() const override
    {
        CDopeSheetObj const* scene = m_project.GetCurrentDopeSheet();
        return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
    }
    bool HasDopeSheet(AS_DopeSheetId const& scene) const override
    {
        return m_project.GetDopeSheet(scene) != nullptr;
    }
    bool IsLevelIdExist(AS_DopeSheetId const& scene, DopeSheetLevelId const& level) const override
    {
        CDopeSheetObj const* found = m_project.GetDopeSheet(scene);
        return found && found->IsLevelIdExist(level);
    }

private:
    CAnimationSetObj const& m_project;
};

// Every drawing of the scene's vector levels, read when not yet in memory.
template <class Visit> void ForEachVectorDrawing(CDopeSheetObj& scene, Visit const& visit)
{
    for (CDopeSheetObj::LevelListElem const& element : scene.GetLevelList())
    {
        if (element.m_level->GetLevelType() != AS_DopeSheetLevelType(AS_DopeSheetLevelType::eVectorDrawing))
            continue;
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(element.m_level);
        AS_CommonDrawingLevel* bank = level ? level->GetCommon() : nullptr;
        if (!bank)
            continue;
        for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
            if (auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(it->second.GetDrawingObj()))
                visit(*drawing);
    }
}
} // namespace

UT_UndoRedoManager* CAnimationSetObj::UndoManagerOfPalettes(CM_PaletteList* palettes)
{
    CAnimationSetObj const* project = s_pAS;
    if (project == nullptr || palettes == nullptr)
        return nullptr;
    if (palettes == project->GetMainPaletteList())
        return project->GetUndoRedoManager();
    for (auto const& entry : project->m_scenes)
        if (entry.second.m_scene != nullptr && entry.second.m_scene->GetPalList() == palettes)
            return project->GetUndoRedoManager();
    return nullptr;
}

CAnimationSetObj::CAnimationSetObj()
    : m_palettes(std::make_unique<CM_PaletteList>(true)), m_penStyles(std::make_unique<CPenStyleList>()),
      m_columnSettings(std::make_unique<PR_UserColorSettings>()),
      m_undo(std::make_unique<UT_UndoRedoManager>()), m_media(std::make_unique<AS_MediaManager>()),
      m_soundFiles(std::make_unique<AS_SoundFileManager>())
{
    m_sceneModelAccess = std::make_unique<SceneModelAccess>(*this);
    m_columnSettings->SetAnimationSet(m_sceneModelAccess.get());
    PR_Preferences const* preferences = PR_Preferences::GetInstance();
    m_frameRate = static_cast<int>(preferences->GetAnimFrameRate());
    m_cameraHeight = preferences->GetAnimCameraHeight();
    m_cameraWidth = preferences->GetAnimCameraWidth();
    m_proxy = std::make_unique<AS_DopeSheetNotifProxy>(this);
}

CAnimationSetObj::~CAnimationSetObj()
{
    if (m_hooks)
    {
        m_proxy->RemoveObserver(m_hooks->GetSceneObserver());
        m_hooks->ProjectClosing(*this);
    }
    // The current cell leaves only a scene of this project: a project read aside (to check a file before
    // the open one is closed) leaves the open project's current cell alone.
    CDopeSheetObj* const shown = AS_GlobalCellIteratorObservable.GetDopeSheet();
    bool const showsMine =
        !shown || std::any_of(m_scenes.begin(), m_scenes.end(),
                              [shown](auto const& entry) { return entry.second.m_scene == shown; });
    m_current = nullptr;
    m_order.clear();
    for (auto& entry : m_scenes)
        delete entry.second.m_scene;
    m_scenes.clear();
    m_palettes.reset();
    m_penStyles.reset();
    m_columnSettings.reset();
    m_undo.reset();
    m_proxy.reset();
    m_soundFiles.reset();
    if (showsMine)
        AS_GlobalCellIteratorObservable.ResetCompOrder();
    if (s_pAS == this)
        s_pAS = nullptr;
}

CM_PaletteList* CAnimationSetObj::GetCurrentPaletteList() const
{
    return m_current ? m_current->GetPalList() : nullptr;
}

void CAnimationSetObj::CreateDefaultPalette()
{
    m_palettes->CreateDefaultPalette();
}

void CAnimationSetObj::AddDefaultColor()
{
    m_palettes->AddDefaultColor();
}

void CAnimationSetObj::CreateDefaultPenStyles()
{
    m_penStyles->CreateDefaultPenStyles();
}

bool CAnimationSetObj::IsSomethingModified() const
{
    return m_undo->IsModified(false) || m_converted || m_columnSettings->IsModified();
}

AS_DopeSheetId CAnimationSetObj::GetNextDopeSheetId()
{
    return AS_DopeSheetId(m_nextSceneId++);
}

CDopeSheetObj* CAnimationSetObj::GetDopeSheet(AS_DopeSheetId const& id) const
{
    auto const found = m_scenes.find(id);
    if (found == m_scenes.end() || found->second.m_removed)
        return nullptr;
    return found->second.m_scene;
}

unsigned int CAnimationSetObj::GetDopeSheetPos(AS_DopeSheetId const& id) const
{
    CDopeSheetObj const* scene = GetDopeSheet(id);
    for (std::size_t i = 0; i < m_order.size(); ++i)
        if (m_order[i] == scene)
            return static_cast<unsigned int>(i);
    return static_cast<unsigned int>(m_order.size());
}

void CAnimationSetObj::SetCurrentDopeSheet(CDopeSheetObj* scene, SceneType type)
{
    m_currentType = type;
    m_current = scene;
    if (scene)
    {
        // A template's scene is not in the map, so it learns the hooks when it becomes current.
        scene->SetScenePlanningHooks(m_hooks);
        scene->AddDefaultCamera(m_cameraWidth, m_cameraHeight);
    }
    AS_GlobalCellIteratorObservable.Initialize(scene, scene ? scene->GetSPCompositionOrder() : nullptr);
    if (m_hooks)
        m_hooks->CurrentSceneChanged(*this);
}

void CAnimationSetObj::SetScenePlanningHooks(AS_ScenePlanningHooks* hooks)
{
    if (m_hooks == hooks)
        return;
    if (m_hooks)
        m_proxy->RemoveObserver(m_hooks->GetSceneObserver());
    m_hooks = hooks;
    if (m_hooks)
        m_proxy->AddObserver(m_hooks->GetSceneObserver());
    for (auto& entry : m_scenes)
        entry.second.m_scene->SetScenePlanningHooks(hooks);
    if (m_current)
        m_current->SetScenePlanningHooks(hooks);
}

void CAnimationSetObj::SetCurrentDopeSheet(AS_DopeSheetId const& id)
{
    if (CDopeSheetObj* scene = GetDopeSheet(id))
        SetCurrentDopeSheet(scene, eScene);
}

void CAnimationSetObj::AddDopeSheet(CDopeSheetObj* scene, int position)
{
    if (!scene)
        return;
    DopeSheetNode& node = m_scenes[scene->GetDopeSheetId()];
    if (node.m_scene && node.m_scene != scene)
    {
        std::erase(m_order, node.m_scene);
        if (m_current == node.m_scene)
            m_current = nullptr;
        delete node.m_scene;
    }
    node.m_scene = scene;
    node.m_removed = false;
    node.m_deleteFiles = false;
    std::erase(m_order, scene);
    auto const at = static_cast<unsigned int>(position);
    if (at >= m_order.size())
        m_order.push_back(scene);
    else
        m_order.insert(m_order.begin() + at, scene);
    if (m_root.IsValid())
        scene->SetRootDir(m_root);
    scene->SetScenePlanningHooks(m_hooks);
}

void CAnimationSetObj::DeleteDopeSheet(AS_DopeSheetId const& id, bool deleteFiles)
{
    auto const found = m_scenes.find(id);
    if (found == m_scenes.end() || found->second.m_removed)
        return;
    CDopeSheetObj* scene = found->second.m_scene;
    found->second.m_removed = true;
    found->second.m_deleteFiles = deleteFiles;
    scene->PurgeForDelete();
    auto const at = std::find(m_order.begin(), m_order.end(), scene);
    std::size_t const position = static_cast<std::size_t>(at - m_order.begin());
    if (at != m_order.end())
        m_order.erase(at);
    if (m_current != scene)
        return;
    // The only scene gone leaves no neighbour: the project then has no current scene.
    if (m_order.empty())
        m_current = nullptr;
    else
        SetCurrentDopeSheet(m_order[std::min(position, m_order.size() - 1)], eScene);
}

void CAnimationSetObj::ReorderDopeSheet(unsigned int from, unsigned int to)
{
    if (to == from || to == from + 1 || from >= m_order.size())
        return;
    CDopeSheetObj* scene = m_order[from];
    std::size_t const target = std::min<std::size_t>(to, m_order.size());
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(target), scene);
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(target < from ? from + 1 : from));
}

bool CAnimationSetObj::ValidateDopeSheetName(UT_String const& name) const
{
    if (!ValidateZVSName(name))
        return false;
    for (CDopeSheetObj const* scene : m_order)
        if (scene->GetName() == name)
            return false;
    return true;
}

void CAnimationSetObj::SetRootDirectory(PL_FileSpec const& folder)
{
    m_root = folder;
    for (auto& entry : m_scenes)
        entry.second.m_scene->SetRootDir(folder);
    m_soundFiles->SetRootDirectory(folder);
}

bool CAnimationSetObj::CreateDirectories()
{
    bool result = true;
    for (CDopeSheetObj* scene : m_order)
    {
        PL_FileSpec const folder = scene->GetRootDir();
        if (!folder.IsValid() || folder.CreateFolder() != 0 || !scene->CreateDirectories())
            result = false;
    }
    return result;
}

void CAnimationSetObj::SettingsChanged(int frameRate, int width, int height)
{
    m_frameRate = frameRate;
    m_cameraWidth = width;
    m_cameraHeight = height;
    for (auto& entry : m_scenes)
        entry.second.m_scene->UpdateCameraSettings(static_cast<unsigned int>(width),
                                                   static_cast<unsigned int>(height));
}

void CAnimationSetObj::ResetCameraSize()
{
    PR_Preferences const* preferences = PR_Preferences::GetInstance();
    m_cameraHeight = preferences->GetAnimCameraHeight();
    m_cameraWidth = preferences->GetAnimCameraWidth();
    if (m_current)
        m_current->UpdateCameraSettings(static_cast<unsigned int>(m_cameraWidth),
                                        static_cast<unsigned int>(m_cameraHeight));
}

void CAnimationSetObj::InitializeEmptyAnim(UT_String const& name)
{
    m_frameRate = static_cast<int>(PR_Preferences::GetInstance()->GetAnimFrameRate());
    AS_DopeSheetId const id = GetNextDopeSheetId();
    auto* scene = new CDopeSheetObj();
    m_current = scene;
    m_currentType = eScene;
    scene->Initialize(id, name.empty() ? UT_Translate("Scene-1", kTranslationContext) : name,
                      m_palettes.get());
    scene->AddDefaultLevelsForNewScene(m_cameraWidth, m_cameraHeight);
    ResetCameraSize();
    AddDopeSheet(scene, -1);
    m_palettes->AddNewScene(id);
    m_name = UT_Translate("Untitled", kTranslationContext);
}

void CAnimationSetObj::SaveWasSuccessfull()
{
    m_penStyles->ClearModifiedFlag(true);
    m_undo->SetAnimationSetUnmodifiedMarker();
    m_converted = false;
    m_palettes->ClearModifiedFlag(true);
    m_penStyles->ClearModifiedFlag(true);
    for (auto& entry : m_scenes)
        entry.second.m_scene->ClearModifiedFlag(true);
    m_soundFiles->AfterStoreCompleted();
}

// --- storage ---

void CAnimationSetObj::PurgeRemovedScenes()
{
    for (auto it = m_scenes.begin(); it != m_scenes.end();)
    {
        if (!it->second.m_removed)
        {
            ++it;
            continue;
        }
        if (it->second.m_deleteFiles)
            it->second.m_scene->DeleteAllFiles();
        delete it->second.m_scene;
        it = m_scenes.erase(it);
    }
}

void CAnimationSetObj::CollectFonts(std::set<unsigned int>& fonts) const
{
    for (auto const& entry : m_scenes)
        ForEachVectorDrawing(*entry.second.m_scene,
                             [&fonts](GR_VectorDrawingObj& drawing) { GetUsedFonts(&drawing, fonts); });
}

void CAnimationSetObj::Store(CPersistentStore& store) const
{
    auto* self = const_cast<CAnimationSetObj*>(this);
    if (m_loadedVersion <= kLastConvertedVersion)
        store.SetForceRewrite(true);
    for (auto& entry : self->m_scenes)
        entry.second.m_scene->SetRootDir(m_root);
    self->PurgeRemovedScenes();
    // A folder the project's files belong in that cannot be made fails the save as any file that cannot be
    // written does; the storage's own words tell the user.
    if (m_root.IsValid() && !self->CreateDirectories())
        throw DB_Exception(UT_Translate("Unable to create the project folder.\n[E1012]"));

    store << m_nextSceneId;
    store.StoreObject(m_palettes.get());
    m_media->Store(store);
    store << static_cast<unsigned int>(m_scenes.size());
    for (auto const& entry : m_scenes)
        store.StoreObject(entry.second.m_scene);
    store << static_cast<unsigned int>(m_order.size());
    for (CDopeSheetObj const* scene : m_order)
        store << scene->GetDopeSheetId();
    store.StoreObject(m_penStyles.get());
    store.StoreObject(m_columnSettings.get());
    store << m_frameRate << m_cameraHeight << m_cameraWidth << m_soundFolder;
    // The sound files go with the project: a sound that cannot be written fails the whole save.
    if (!m_soundFiles->SaveAllSoundFiles(m_soundFolder))
        throw DB_Exception(UT_Translate("Can't save sound file.", kTranslationContext));

    std::set<unsigned int> fonts;
    CollectFonts(fonts);
    FontManager::FontList const* available = nullptr;
    FontManager::getAvailableFonts(available);
    store << static_cast<unsigned int>(fonts.size());
    for (unsigned int index : fonts)
    {
        UT_String name;
        if (available && index < available->size())
            name = (*available)[index].first;
        store << static_cast<int>(index) << name;
    }
    m_loadedVersion = CPersistentStore::kCurrentVersion;
}

void CAnimationSetObj::ReadSceneOrder(CPersistentStore& store)
{
    unsigned int const count = store.ReadCount(4);
    if (count != m_scenes.size())
        FailSequence();
    std::vector<CDopeSheetObj*> order;
    std::set<AS_DopeSheetId> seen;
    for (unsigned int i = 0; i < count; ++i)
    {
        AS_DopeSheetId id;
        store >> id;
        CDopeSheetObj* scene = GetDopeSheet(id);
        // An order naming an unknown scene or one scene twice would leave scenes out of every view.
        if (!scene || !seen.insert(id).second)
            FailSequence();
        order.push_back(scene);
    }
    m_order = std::move(order);
}

void CAnimationSetObj::Load(CPersistentStore& outer)
{
    // The body is read through a store on a read-ahead stream with the outer store's settings.
    AS_ReadAheadStream ahead(*outer.GetStream());
    CPersistentStore store(&ahead, outer.IsStream1File());
    store.SetFileVersion(outer.GetFileVersion());
    store.SetSystem(outer.IsSystem());
    store.SetForceRewrite(outer.IsForceRewrite());
    store.SetCompatibility(outer.IsCompatibility());
    store.SetColorContext(outer.GetPalettes(), outer.GetDopeSheetId());
    store.AddBitmapPathToList(outer.GetBitmapPathList());
    LoadBody(store);
    ahead.GiveBack();
    for (UT_String const& message : store.GetLoadMessages())
        outer.AddLoadMessage(message);
}

void CAnimationSetObj::LoadBody(CPersistentStore& store)
{
    int const version = store.GetFileVersion();
    m_loadedVersion = version;
    store.SetCompatibility(m_sourceExtension.compare_nocase(UT_String("PLP")) == 0);
    store >> m_nextSceneId;
    store.LoadObject(m_palettes.get());

    m_media->Load(store);

    unsigned int const scenes = store.ReadCount(2);
    for (unsigned int i = 0; i < scenes; ++i)
    {
        store.SetColorContext(m_palettes.get(), store.GetDopeSheetId());
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* scene = dynamic_cast<CDopeSheetObj*>(object.get());
        if (!scene || m_scenes.count(scene->GetDopeSheetId()))
        {
            store.KeepUntilDone(std::move(object));
            continue;
        }
        object.release();
        m_scenes[scene->GetDopeSheetId()].m_scene = scene;
    }
    if (m_scenes.empty())
        throw DB_Exception(UT_Translate("Animation Set corrupted (invalid map)", kTranslationContext));
    ReadSceneOrder(store);
    m_current = m_order.front();
    m_currentType = eScene;

    std::list<AS_DopeSheetId> ids;
    for (auto& entry : m_scenes)
    {
        entry.second.m_scene->SetRootDir(m_root);
        entry.second.m_scene->SetScenePlanningHooks(m_hooks);
        ids.push_back(entry.first);
    }
    m_palettes->CheckIntegrity(ids);
    for (auto& entry : m_scenes)
        m_media->SetMediaManager(entry.second.m_scene);

    store.LoadObject(m_penStyles.get());
    store.LoadObject(m_columnSettings.get());
    store >> m_frameRate >> m_cameraHeight >> m_cameraWidth;
    if (version >= kSoundFolderVersion)
        store >> m_soundFolder;

    if (version >= kFontTableVersion)
    {
        unsigned int const count = store.ReadCount(kMinFontBytes);
        std::map<unsigned int, UT_String> stored;
        for (unsigned int i = 0; i < count; ++i)
        {
            int index = 0;
            UT_String name;
            store >> index >> name;
            stored[static_cast<unsigned int>(index)] = name;
        }
        FontManager::FontList const* available = nullptr;
        FontManager::getAvailableFonts(available);
        std::size_t next = available ? available->size() : 0;
        std::map<unsigned int, unsigned int> swap;
        bool changes = false;
        for (auto const& [index, name] : stored)
        {
            unsigned int found = static_cast<unsigned int>(-1);
            for (std::size_t k = 0; available && k < available->size(); ++k)
                if ((*available)[k].first == name)
                {
                    found = static_cast<unsigned int>(k);
                    break;
                }
            if (found == static_cast<unsigned int>(-1))
            {
                FontManager::addFont(name, kAllFontStyles);
                found = static_cast<unsigned int>(next++);
            }
            swap[index] = found;
            changes = changes || found != index;
        }
        // A table that maps every font to itself changes no text: the drawings then stay unread until used.
        if (changes)
            SwapAllFonts(swap);
    }
    for (CDopeSheetObj* scene : m_order)
        scene->AddDefaultLevels(m_cameraWidth, m_cameraHeight);
    SettingsChanged(m_frameRate, m_cameraWidth, m_cameraHeight);
    if (version <= kLastConvertedVersion)
        m_converted = true;
}

void CAnimationSetObj::SwapAllFonts(std::map<unsigned int, unsigned int> const& map)
{
    std::map<unsigned int, unsigned int> swap = map;
    for (auto& entry : m_scenes)
        ForEachVectorDrawing(*entry.second.m_scene,
                             [&swap](GR_VectorDrawingObj& drawing) { SwapFonts(&drawing, swap); });
}

void GetUsedFonts(GR_VectorDrawingObj* drawing, std::set<unsigned int>& fonts)
{
    if (!drawing)
        return;
    for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
        if (GR_TextLayer const* layer = node->GetTextLayer())
            layer->getUsedFonts(fonts);
}

void SwapFonts(GR_VectorDrawingObj* drawing, std::map<unsigned int, unsigned int>& map)
{
    if (!drawing)
        return;
    for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
    {
        if (GR_TextLayer* layer = node->GetTextLayer())
            layer->swapFonts(map, nullptr);
        drawing->UpdateModificationFlags();
    }
}
