#include "CDopeSheetObj.h"

#include "AS_ClonableLevel.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_DrawingLevelObj.h"
#include "CDatabaseManager.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_StoreTemplates.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MakeUnique.h"
#include "UT_Translate.h"

#include <cstdio>
#include <set>

template <> unsigned short const CPersistentType<CDopeSheetObj>::s_id = 2;
static CPersistentType<CDopeSheetObj> s_sceneType("DopeSheet");

namespace
{
// Versions from which a scene stores its colour, its visibility and one composition order.
constexpr int kColourVersion = 38;
constexpr int kVisibleVersion = 29;
constexpr int kSingleOrderVersion = 53;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "CDopeSheetObj";

// Configuration values, with this product's values while no configuration table is registered.
int ConfigInt(UT_ConfigCore::IntConfig_t id, int productValue)
{
    return UT_Config<UT_ConfigCore>::GetInstance() ? UT_Config<UT_ConfigCore>::GetConfig(id) : productValue;
}

bool ConfigBool(UT_ConfigCore::BoolConfig_t id, bool productValue)
{
    return UT_Config<UT_ConfigCore>::GetInstance() ? UT_Config<UT_ConfigCore>::GetConfig(id) : productValue;
}

UT_String DefaultDrawingLevelName(int index)
{
    if (UT_ConfigCore const* config = UT_Config<UT_ConfigCore>::GetInstance())
        return config->GetDefaultDrawingLevelName(index);
    if (index == 0)
        return UT_Translate("Foreground", kTranslationContext);
    if (index == 1)
        return UT_Translate("Background", kTranslationContext);
    return UT_Translate("Drawing", kTranslationContext) + UT_String(" ") +
           UT_String(std::to_string(index + 1).c_str());
}

bool IsDrawingLevel(AS_DopeSheetLevelObj const* level)
{
    return dynamic_cast<AS_DrawingLevelObj const*>(level) != nullptr;
}

} // namespace

CDopeSheetObj::CDopeSheetObj()
{
    if (UT_ConfigCore* config = UT_Config<UT_ConfigCore>::GetInstance())
    {
        int const colour = config->GetDopeSheetBkgColor();
        // -1 stands for the product's opaque white.
        if (colour != -1)
            m_background = VS_RGBA(static_cast<unsigned long>(colour));
    }
}

CDopeSheetObj::~CDopeSheetObj()
{
    // The order asks the scene for levels while it goes: it goes first.
    m_order.reset();
    for (LevelListElem& element : m_levels)
        delete element.m_level;
}

UT_String CDopeSheetObj::FolderName(AS_DopeSheetId const& id)
{
    char text[32];
    std::snprintf(text, sizeof text, "Scene-%03d", id.GetId());
    return UT_String(text);
}

void CDopeSheetObj::Initialize(AS_DopeSheetId const& id, UT_String const& name, CM_PaletteList* palettes)
{
    m_id = id;
    m_name = name;
    m_palettes = palettes;
    m_order = std::make_unique<AS_SPCompositionOrder>(this);
}

DopeSheetLevelId CDopeSheetObj::GetNextLevelId()
{
    return DopeSheetLevelId(++m_nextLevelId);
}

int CDopeSheetObj::GetDSMaxRange()
{
    int first = -1;
    int last = -1;
    if (m_order)
        m_order->GetFrameRange(first, last);
    return last;
}

void CDopeSheetObj::InvalidateFrameRange()
{
    if (m_order)
        m_order->InvalidateFrameRange();
}

// --- levels ---

AS_DopeSheetLevelObj* CDopeSheetObj::GetLevelPtr(DopeSheetLevelId const& id) const
{
    auto const found = m_levelMap.find(id);
    return found == m_levelMap.end() ? nullptr : found->second;
}

bool CDopeSheetObj::IsLevelIdExist(DopeSheetLevelId const& id) const
{
    return m_levelMap.count(id) != 0;
}

AS_DopeSheetLevelObj* CDopeSheetObj::GetLevelPtrByCommonId(AS_CommonLevelId const& id) const
{
    for (LevelListElem const& element : m_levels)
        if (!element.m_deleted && element.m_level->GetCommonLevelId() == id)
            return element.m_level;
    return nullptr;
}

AS_DopeSheetLevelObj* CDopeSheetObj::FindCamera(DopeSheetLevelId const& id) const
{
    if (m_defaultCamera && m_defaultCamera->GetLevelId() == id)
        return m_defaultCamera.get();
    AS_DopeSheetLevelObj* level = GetLevelPtr(id);
    return level && level->GetLevelType() == AS_DopeSheetLevelType(AS_DopeSheetLevelType::eCamera) ? level
                                                                                                   : nullptr;
}

bool CDopeSheetObj::CheckLevelName(UT_String const& name) const
{
    for (LevelListElem const& element : m_levels)
        if (!element.m_deleted && element.m_level->GetLevelName().compare_nocase(name) == 0)
            return true;
    return false;
}

UT_String CDopeSheetObj::UniqLevelName(UT_String const& name) const
{
    return UT_MakeUnique(*this, name, &CDopeSheetObj::CheckLevelName);
}

bool CDopeSheetObj::AddLevel(AS_DopeSheetLevelObj* level, bool note)
{
    if (!level)
        return true;
    if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
        drawing->SetColorContext(m_palettes, m_id);
    level->SetRootDir(GetRootDir());
    DopeSheetLevelId const id = level->GetLevelId();
    auto const found = m_levelMap.find(id);
    if (found == m_levelMap.end())
    {
        m_levels.push_back(LevelListElem{level, false, false});
        m_levelMap[id] = level;
    }
    else
    {
        AS_DopeSheetLevelObj* old = found->second;
        for (LevelListElem& element : m_levels)
            if (element.m_level == old)
            {
                element.m_level = level;
                element.m_deleted = false;
                element.m_deleteFiles = false;
            }
        found->second = level;
        if (old != level)
        {
            // The order may still hold the old level's node: drop it before the level goes.
            if (m_order)
                m_order->DeleteLevel(id);
            delete old;
        }
    }
    if (!m_order)
        m_order = std::make_unique<AS_SPCompositionOrder>(this);
    m_order->AddLevel(id, true);
    m_order->SetNoteLevel(0, note);
    if (level->GetLevelType() == AS_DopeSheetLevelType(AS_DopeSheetLevelType::eParamGroup))
        m_order->SetSceneVisible(0, false);
    InvalidateFrameRange();
    return true;
}

void CDopeSheetObj::DeleteLevel(DopeSheetLevelId const& id, bool deleteFiles)
{
    AS_DopeSheetLevelObj* level = GetLevelPtr(id);
    if (!level)
        return;
    for (LevelListElem& element : m_levels)
        if (element.m_level == level && !element.m_deleted)
        {
            element.m_deleted = true;
            element.m_deleteFiles = deleteFiles;
            level->PurgeForDelete();
        }
    if (m_order)
        m_order->DeleteLevel(id);
    InvalidateFrameRange();
}

std::unique_ptr<AS_DopeSheetLevelObj> CDopeSheetObj::TakeLevel(DopeSheetLevelId const& id)
{
    auto const found = m_levelMap.find(id);
    if (found == m_levelMap.end())
        return nullptr;
    std::unique_ptr<AS_DopeSheetLevelObj> level(found->second);
    m_levelMap.erase(found);
    std::erase_if(m_levels,
                  [&level](LevelListElem const& element) { return element.m_level == level.get(); });
    if (m_order)
        m_order->DeleteLevel(m_order->GetIdxFromLevelId(id), false);
    if (m_currentCamera == level.get())
        m_currentCamera = m_defaultCamera.get();
    InvalidateFrameRange();
    return level;
}

DopeSheetLevelId CDopeSheetObj::AddLevelCopy(
    DopeSheetLevelId const& source, DopeSheetLevelId newId,
    std::function<AS_DopeSheetLevelObj*(AS_ClonableLevel&, DopeSheetLevelId const&)> const& make)
{
    if (!newId.IsValid())
        newId = GetNextLevelId();
    auto* clonable = dynamic_cast<AS_ClonableLevel*>(GetLevelPtr(source));
    if (!clonable)
        return DopeSheetLevelId();
    AS_DopeSheetLevelObj* copy = make(*clonable, newId);
    if (!copy)
        return DopeSheetLevelId();
    int const sourceIdx = m_order ? m_order->GetIdxFromLevelId(source) : -1;
    bool const note = m_order && m_order->IsNoteLevel(sourceIdx);
    AddLevel(copy, note);
    return newId;
}

DopeSheetLevelId CDopeSheetObj::CloneLevel(DopeSheetLevelId const& source, DopeSheetLevelId newId,
                                           bool withData)
{
    return AddLevelCopy(source, newId,
                        [withData](AS_ClonableLevel& level, DopeSheetLevelId const& id)
                        { return level.Clone(id, withData); });
}

DopeSheetLevelId CDopeSheetObj::DuplicateLevel(DopeSheetLevelId const& source, DopeSheetLevelId newId,
                                               bool withData)
{
    return AddLevelCopy(source, newId,
                        [this, withData](AS_ClonableLevel& level, DopeSheetLevelId const& id)
                        { return level.Duplicate(UniqLevelName(level.GetLevelName()), id, withData); });
}

AS_DopeSheetLevelObj* CDopeSheetObj::FindCloneBrotherLevel(DopeSheetLevelId const& id,
                                                           DopeSheetLevelId const& first,
                                                           DopeSheetLevelId const& last) const
{
    auto* clonable = dynamic_cast<AS_ClonableLevel*>(GetLevelPtr(id));
    if (!clonable)
        return nullptr;
    for (LevelListElem const& element : m_levels)
    {
        AS_DopeSheetLevelObj* other = element.m_level;
        if (element.m_deleted || other == clonable || !clonable->IsCloneBrotherLevel(other))
            continue;
        int const otherId = other->GetLevelId().GetId();
        if (otherId >= first.GetId() && otherId < last.GetId())
            continue;
        return other;
    }
    return nullptr;
}

bool CDopeSheetObj::CanDeleteLevelList(std::vector<DopeSheetLevelId> const& ids) const
{
    std::set<DopeSheetLevelId> kept;
    for (LevelListElem const& element : m_levels)
    {
        if (element.m_deleted)
            continue;
        switch (element.m_level->GetLevelType().GetType())
        {
        case AS_DopeSheetLevelType::eVectorDrawing:
        case AS_DopeSheetLevelType::ePage:
        case AS_DopeSheetLevelType::eBitmapDrawing:
        case AS_DopeSheetLevelType::eSound:
        case AS_DopeSheetLevelType::eMedia:
            kept.insert(element.m_level->GetLevelId());
            break;
        default:
            break;
        }
    }
    std::size_t remaining = kept.size();
    std::set<DopeSheetLevelId> counted;
    for (DopeSheetLevelId const& id : ids)
        if (kept.count(id) && counted.insert(id).second)
            --remaining;
    return remaining > 0;
}

// --- default levels ---

AS_DopeSheetLevelObj* CDopeSheetObj::AddDefaultCamera(int width, int height)
{
    if (m_defaultCamera)
        return m_defaultCamera.get();
    // Without a camera kind there is no camera to make, and no id is used up for it.
    if (!AS_DopeSheetLevelObjFactory::_instance.HasBuilder(AS_DopeSheetLevelType::eCamera))
        return m_currentCamera;
    DopeSheetLevelId const id = GetNextLevelId();
    m_defaultCamera.reset(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        AS_DopeSheetLevelType::eCamera, UT_Translate("Default", kTranslationContext), id,
        ConfigInt(UT_ConfigCore::DefaultLevelLength, 10), width, height));
    if (!m_currentCamera)
        m_currentCamera = m_defaultCamera.get();
    return m_currentCamera;
}

void CDopeSheetObj::AddDefaultLevels(int width, int height)
{
    AddDefaultCamera(width, height);
    if (!m_order)
        m_order = std::make_unique<AS_SPCompositionOrder>(this);
    struct Row
    {
        AS_DopeSheetLevelType::LevelTypes created;
        UT_ConfigCore::IntConfig_t setting;
        int productValue;
    };
    static Row const rows[] = {
        {AS_DopeSheetLevelType::eBitmapDrawing, UT_ConfigCore::DefaultLevelsB, 0},
        {AS_DopeSheetLevelType::eSound, UT_ConfigCore::DefaultLevelsC, 0},
        {AS_DopeSheetLevelType::eVectorDrawing, UT_ConfigCore::DefaultDrawingLevels, 1},
        {AS_DopeSheetLevelType::ePage, UT_ConfigCore::DefaultPageLevels, 0}};
    for (Row const& row : rows)
    {
        bool const drawingRow = row.created == AS_DopeSheetLevelType::eVectorDrawing;
        auto counts = [&row, drawingRow](AS_DopeSheetLevelObj const* level)
        {
            if (!level)
                return false;
            return drawingRow ? IsDrawingLevel(level)
                              : level->GetLevelType() == AS_DopeSheetLevelType(row.created);
        };
        int count = 0;
        DopeSheetLevelId previous;
        for (int i = 0; i < m_order->GetSize(); ++i)
            if (counts(m_order->GetLevelPtr(static_cast<unsigned int>(i))))
            {
                ++count;
                previous = m_order->GetLevelId(i);
            }
        int const wanted = ConfigInt(row.setting, row.productValue);
        UT_String const name =
            row.created == AS_DopeSheetLevelType::eBitmapDrawing ? UT_Translate("Image", kTranslationContext)
            : row.created == AS_DopeSheetLevelType::eSound       ? UT_Translate("Sound", kTranslationContext)
            : row.created == AS_DopeSheetLevelType::ePage        ? UT_String("PageLevel")
                                                                 : UT_String();
        bool first = true;
        while (count < wanted)
        {
            DopeSheetLevelId const id = GetNextLevelId();
            AS_DopeSheetLevelObj* level = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
                row.created, drawingRow ? DefaultDrawingLevelName(count) : name, id);
            // A kind this program does not build cannot be made: its row stops.
            if (!level)
                break;
            AddLevel(level, false);
            if (drawingRow && !first && previous.IsValid())
                m_order->ReorderLevel(m_order->GetIdxFromLevelId(id), m_order->GetIdxFromLevelId(previous),
                                      false);
            previous = id;
            first = false;
            ++count;
        }
    }
}

void CDopeSheetObj::AddDefaultLevelsForNewScene(int width, int height)
{
    AddDefaultCamera(width, height);
    if (ConfigBool(UT_ConfigCore::NewSceneCameraLevel, true))
    {
        DopeSheetLevelId const id = GetNextLevelId();
        AS_DopeSheetLevelObj* camera = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            AS_DopeSheetLevelType::eCamera, UniqLevelName(UT_Translate("Camera", kTranslationContext)), id,
            ConfigInt(UT_ConfigCore::DefaultLevelLength, 10), width, height);
        if (camera)
        {
            AddLevel(camera, false);
            m_currentCamera = camera;
        }
    }
    AddDefaultLevels(width, height);
}

void CDopeSheetObj::UpdateCameraSettings(unsigned int width, unsigned int height)
{
    // Every camera of the scene makes pictures of the project's size: the camera view's frame, the
    // exports and the movie windows all take their aspect from it.
    auto const w = static_cast<double>(width);
    auto const h = static_cast<double>(height);
    if (m_defaultCamera)
        m_defaultCamera->SetCameraFrameSize(w, h);
    for (LevelListElem const& element : m_levels)
        if (AS_DopeSheetLevelObj* const level = element.GetLevel())
            level->SetCameraFrameSize(w, h);
}

// --- folders ---

PL_FileSpec CDopeSheetObj::GetRootDir() const
{
    if (!m_root.IsValid())
        return PL_FileSpec();
    return PL_FileSpec(m_root.GetFilePath() + UT_String("/") + FolderName(m_id));
}

void CDopeSheetObj::SetRootDir(PL_FileSpec const& projectFolder)
{
    m_root = projectFolder;
    PL_FileSpec const folder = GetRootDir();
    for (LevelListElem& element : m_levels)
        element.m_level->SetRootDir(folder);
}

bool CDopeSheetObj::CreateDirectories()
{
    PL_FileSpec const folder = GetRootDir();
    if (!folder.IsValid())
        return false;
    std::list<UT_String> names = {UT_String("Bitmap"), UT_String("Drawing")};
    if (UT_ConfigCore* config = UT_Config<UT_ConfigCore>::GetInstance())
        names = config->GetListOfPrjFoldersToCreate();
    bool result = true;
    for (UT_String const& name : names)
    {
        PL_FileSpec sub(folder);
        if (sub.Add(name) != 0 || sub.CreateFolder() != 0)
            result = false;
    }
    return result;
}

void CDopeSheetObj::DeleteAllFiles()
{
    for (LevelListElem& element : m_levels)
        element.m_level->DeleteAllFiles();
    PL_FileSpec const folder = GetRootDir();
    if (folder.IsValid() && folder.TestAccess(false) == 0)
        CDatabaseManager::AddDeleteDirectoryEntry(folder);
}

void CDopeSheetObj::PurgeForDelete()
{
    for (LevelListElem& element : m_levels)
        element.m_level->PurgeForDelete();
}

void CDopeSheetObj::ClearModifiedFlag(bool recursive)
{
    for (LevelListElem& element : m_levels)
        element.m_level->ClearModifiedFlag(recursive);
}

// --- storage ---

void CDopeSheetObj::PurgeDeletedLevels()
{
    std::vector<LevelListElem> kept;
    std::vector<LevelListElem> gone;
    for (LevelListElem const& element : m_levels)
        (element.m_deleted ? gone : kept).push_back(element);
    if (gone.empty())
        return;
    m_levels = kept;
    m_levelMap.clear();
    for (LevelListElem const& element : m_levels)
        m_levelMap[element.m_level->GetLevelId()] = element.m_level;
    for (LevelListElem const& element : gone)
    {
        auto* clonable = dynamic_cast<AS_ClonableLevel*>(element.m_level);
        if (element.m_deleteFiles && (!clonable || clonable->IsLastClone()))
            element.m_level->DeleteAllFiles();
        if (m_currentCamera == element.m_level)
            m_currentCamera = m_defaultCamera.get();
        delete element.m_level;
    }
}

void CDopeSheetObj::Store(CPersistentStore& store) const
{
    AS_DopeSheetId const previousScene = store.GetDopeSheetId();
    DB_ColorContext* const previousPalettes = store.SetColorContext(m_palettes, m_id);
    if (!store.IsStream1File())
        const_cast<CDopeSheetObj*>(this)->PurgeDeletedLevels();
    store << static_cast<int>(m_levels.size());
    for (LevelListElem const& element : m_levels)
        store.StoreObject(element.m_level);
    store << m_id << m_name << m_background << m_visible;
    store.StoreObject(m_order.get());
    store << m_nextLevelId;
    store << (m_currentCamera && m_currentCamera != m_defaultCamera.get() ? m_currentCamera->GetLevelId()
                                                                          : DopeSheetLevelId());
    store.SetColorContext(previousPalettes, previousScene);
}

namespace
{
// The next stored object, which must be of class T; anything else is unexpected data.
template <class T> T* LoadObjectOf(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        store.ThrowUnexpectedData();
    object.release();
    return typed;
}
} // namespace

void CDopeSheetObj::ReadCompositionOrder(CPersistentStore& store)
{
    if (store.GetFileVersion() >= kSingleOrderVersion)
    {
        m_order.reset(LoadObjectOf<AS_SPCompositionOrder>(store));
        return;
    }
    int const count = static_cast<int>(store.ReadCount(kDB_MinTypedObjectBytes));
    // Old files hold the exposure-sheet order and then the scene's order: the last scene order read wins, and
    // a file without one gets an empty order.
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        if (auto* order = dynamic_cast<AS_SPCompositionOrder*>(object.get()))
        {
            object.release();
            // An earlier order read may own what later references name.
            if (m_order)
                store.KeepUntilDone(std::unique_ptr<CPersistentObjBase>(m_order.release()));
            m_order.reset(order);
        }
        else
        {
            store.KeepUntilDone(std::move(object));
        }
    }
    if (!m_order)
        m_order = std::make_unique<AS_SPCompositionOrder>(this);
}

void CDopeSheetObj::Load(CPersistentStore& store)
{
    m_palettes = CM_PaletteList::FromContext(store.GetPalettes());
    int const count = static_cast<int>(store.ReadCount(kDB_MinTypedObjectBytes));
    for (int i = 0; i < count; ++i)
    {
        m_levels.push_back(LevelListElem{LoadObjectOf<AS_DopeSheetLevelObj>(store), false, false});
    }
    store >> m_id >> m_name;
    if (store.GetFileVersion() >= kColourVersion)
        store >> m_background;
    m_visible = true;
    if (store.GetFileVersion() >= kVisibleVersion)
        store >> m_visible;
    ReadCompositionOrder(store);
    DopeSheetLevelId camera;
    store >> m_nextLevelId >> camera;
    for (LevelListElem const& element : m_levels)
    {
        m_levelMap[element.m_level->GetLevelId()] = element.m_level;
        if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(element.m_level))
            drawing->SetColorContext(m_palettes, m_id);
    }
    m_order->SetDopeSheet(this);
    AS_DopeSheetLevelObj* stored = GetLevelPtr(camera);
    m_currentCamera =
        stored && stored->GetLevelType() == AS_DopeSheetLevelType(AS_DopeSheetLevelType::eCamera) ? stored
                                                                                                  : nullptr;
}

CPersistentStore& operator<<(CPersistentStore& store, VS_RGBA const& colour)
{
    return store << colour.r << colour.b << colour.g << colour.a;
}

CPersistentStore& operator>>(CPersistentStore& store, VS_RGBA& colour)
{
    return store >> colour.r >> colour.b >> colour.g >> colour.a;
}
