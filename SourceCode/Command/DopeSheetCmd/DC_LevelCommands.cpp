#include "DC_LevelCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "DB_MemFile.h"
#include "DC_SceneLookup.h"
#include "RM_CursorManagerInterface.h"

#include <algorithm>

namespace
{
// The listed ids from index i on: a level's brothers among them go with it.
std::vector<DopeSheetLevelId> FromIndex(std::vector<DopeSheetLevelId> const& ids, std::size_t i)
{
    return std::vector<DopeSheetLevelId>(ids.begin() + static_cast<std::ptrdiff_t>(i), ids.end());
}

// Restores the stream's colour context when it goes.
class ColorContextScope
{
public:
    ColorContextScope(CPersistentStore& store, CDopeSheetObj const& scene)
        : m_store(store), m_previousScene(store.GetDopeSheetId())
    {
        m_previous = store.SetColorContext(scene.GetPalList(), scene.GetDopeSheetId());
    }
    ~ColorContextScope() { m_store.SetColorContext(m_previous, m_previousScene); }
    ColorContextScope(ColorContextScope const&) = delete;
    ColorContextScope& operator=(ColorContextScope const&) = delete;

private:
    CPersistentStore& m_store;
    DB_ColorContext* m_previous = nullptr;
    AS_DopeSheetId m_previousScene;
};

struct CloneLevelPair
{
    std::unique_ptr<AS_ClonableLevel> level;
    DopeSheetLevelId brother;
};
} // namespace

// --- removal ---

DC_RemoveLevelCommand::DC_RemoveLevelCommand(CAnimationSetObj* project, bool notify,
                                             AS_DopeSheetId const& sceneId,
                                             std::vector<DopeSheetLevelId> const& levelIds)
    : DC_Command(project, notify, sceneId), m_sceneId(sceneId), m_levelIds(levelIds)
{
}

DC_RemoveLevelCommand::DC_RemoveLevelCommand(CAnimationSetObj* project, bool notify,
                                             AS_DopeSheetId const& sceneId,
                                             std::vector<DopeSheetLevelId> const& levelIds,
                                             AS_CellIterator const& iterator)
    : DC_Command(project, notify, sceneId), m_sceneId(sceneId), m_levelIds(levelIds), m_iterator(iterator),
      m_hasIterator(true)
{
}

DC_RemoveLevelCommand::~DC_RemoveLevelCommand() = default;

DC_AddLevelCommand* DC_RemoveLevelCommand::GetReverseCommand() const
{
    return m_hasIterator ? new DC_AddLevelCommand(GetProject(), IsNotify(), m_sceneId, m_levelIds, m_iterator)
                         : new DC_AddLevelCommand(GetProject(), IsNotify(), m_sceneId, m_levelIds);
}

UT_Command* DC_RemoveLevelCommand::Execute()
{
    CDopeSheetObj* scene = GetProject() ? GetProject()->GetDopeSheet(m_sceneId) : nullptr;
    if (!scene)
        return nullptr;
    // The snapshot is taken while the levels still exist.
    std::unique_ptr<DC_AddLevelCommand> inverse(GetReverseCommand());

    std::vector<AS_CommonLevelId> commons;
    for (std::size_t i = 0; i < m_levelIds.size(); ++i)
    {
        AS_DopeSheetLevelObj* level = DC_FindLiveLevel(scene, m_levelIds[i]);
        if (level && !DC_FindCloneBrotherOutside(*scene, m_levelIds[i], FromIndex(m_levelIds, i)))
            commons.push_back(level->GetCommonLevelId());
    }
    AS_DopeSheetNotifProxy* proxy = GetProxy();
    if (IsNotify() && proxy)
        proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsRemoved, *scene, m_levelIds, commons);
    for (DopeSheetLevelId const& id : m_levelIds)
        if (DC_FindLiveLevel(scene, id))
            scene->DeleteLevel(id, true);
    if (IsNotify() && proxy)
        proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelRemoved, *scene, nullptr);
    if (m_hasIterator)
    {
        AS_GlobalCellIteratorObservable.CopySelection(m_iterator);
        AS_GlobalCellIteratorObservable.UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    return inverse.release();
}

// --- addition ---

DC_AddLevelCommand::DC_AddLevelCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                                       std::vector<DopeSheetLevelId> const& levelIds)
    : DC_Command(project, notify, sceneId), m_sceneId(sceneId), m_levelIds(levelIds),
      m_snapshot(std::make_unique<DB_MemFile>())
{
    TakeSnapshot();
}

DC_AddLevelCommand::DC_AddLevelCommand(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                                       std::vector<DopeSheetLevelId> const& levelIds,
                                       AS_CellIterator const& iterator)
    : DC_Command(project, notify, sceneId), m_sceneId(sceneId), m_levelIds(levelIds),
      m_snapshot(std::make_unique<DB_MemFile>()), m_iterator(iterator), m_hasIterator(true)
{
    TakeSnapshot();
}

DC_AddLevelCommand::~DC_AddLevelCommand() = default;

void DC_AddLevelCommand::TakeSnapshot()
{
    CDopeSheetObj* scene = GetProject() ? GetProject()->GetDopeSheet(m_sceneId) : nullptr;
    // Only levels that are there can come back; the others are left out of the list as well.
    std::vector<DopeSheetLevelId> present;
    for (DopeSheetLevelId const& id : m_levelIds)
        if (DC_FindLiveLevel(scene, id) && std::find(present.begin(), present.end(), id) == present.end())
            present.push_back(id);
    m_levelIds = present;
    if (!scene || !scene->GetSPCompositionOrder())
        return;
    // Self-contained: the drawings and sounds travel inside the snapshot, nothing is written to the project's
    // files, and the levels come back even when their files have gone.
    CPersistentStore store(m_snapshot.get(), true);
    store.SetFileVersion(CPersistentStore::kCurrentVersion);
    {
        ColorContextScope const colours(store, *scene);
        for (std::size_t i = 0; i < m_levelIds.size(); ++i)
        {
            AS_DopeSheetLevelObj* level = scene->GetLevelPtr(m_levelIds[i]);
            AS_DopeSheetLevelObj* brother =
                DC_FindCloneBrotherOutside(*scene, m_levelIds[i], FromIndex(m_levelIds, i));
            auto* clonable = dynamic_cast<AS_ClonableLevel*>(level);
            if (brother && clonable)
            {
                store << static_cast<unsigned short>(eWithoutShared);
                CTypeInfoRepository::MarkInstance(store, level);
                clonable->StoreWithoutCommon(store);
                store << brother->GetLevelId();
            }
            else
            {
                store << static_cast<unsigned short>(eWhole);
                store.StoreObject(level);
            }
        }
    }
    scene->GetSPCompositionOrder()->Store(store);
    m_snapshot->Reset();
}

int DC_AddLevelCommand::GetSize()
{
    return static_cast<int>(m_snapshot->GetLength() + sizeof(*this));
}

DC_RemoveLevelCommand* DC_AddLevelCommand::GetReverseCommand() const
{
    return m_hasIterator
               ? new DC_RemoveLevelCommand(GetProject(), IsNotify(), m_sceneId, m_levelIds, m_iterator)
               : new DC_RemoveLevelCommand(GetProject(), IsNotify(), m_sceneId, m_levelIds);
}

UT_Command* DC_AddLevelCommand::Execute()
{
    std::unique_ptr<GUT_WaitCursorInterface> const busy = DC_WaitCursor();
    CDopeSheetObj* scene = GetProject() ? GetProject()->GetDopeSheet(m_sceneId) : nullptr;
    if (!scene || m_snapshot->GetLength() == 0)
        return nullptr;
    m_snapshot->Reset();
    CPersistentStore store(m_snapshot.get(), true);
    store.SetFileVersion(CPersistentStore::kCurrentVersion);

    std::vector<CloneLevelPair> pairs;
    std::vector<AS_CommonLevelId> commons;
    for (std::size_t i = 0; i < m_levelIds.size(); ++i)
    {
        unsigned short marker = 0;
        store >> marker;
        if (marker == eWithoutShared)
        {
            CPersistentTypeBase* type = CTypeInfoRepository::GetPersistentType(store);
            std::unique_ptr<CPersistentObjBase> object(type ? type->CreateObject() : nullptr);
            std::unique_ptr<AS_ClonableLevel> level(dynamic_cast<AS_ClonableLevel*>(object.get()));
            if (!level)
                return nullptr;
            object.release();
            level->LoadWithoutCommon(store);
            DopeSheetLevelId brother;
            store >> brother;
            pairs.push_back(CloneLevelPair{std::move(level), brother});
        }
        else
        {
            std::unique_ptr<CPersistentObjBase> object;
            {
                ColorContextScope const colours(store, *scene);
                object.reset(store.LoadDynamic());
            }
            auto* level = dynamic_cast<AS_DopeSheetLevelObj*>(object.get());
            if (!level)
                continue;
            object.release();
            scene->AddLevel(level, false);
            commons.push_back(level->GetCommonLevelId());
        }
    }
    // First to last: a pair's brother is a level left in the scene or one listed before it, which by now is
    // back, whether it came whole or as an earlier pair.
    for (CloneLevelPair& pair : pairs)
    {
        auto* brother = dynamic_cast<AS_ClonableLevel*>(DC_FindLiveLevel(scene, pair.brother));
        if (!brother)
            continue;
        pair.level->SetCloneBrother(brother);
        scene->AddLevel(pair.level.release(), false);
    }
    scene->GetSPCompositionOrder()->Update(store);
    m_snapshot->Reset();
    scene->InvalidateFrameRange();

    AS_DopeSheetNotifProxy* proxy = GetProxy();
    if (IsNotify() && proxy)
    {
        if (!m_levelIds.empty())
            DC_SelectFirstFrameOf(m_levelIds.front(), AS_COVisIdx::eExposureGroup);
        proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *scene, m_levelIds, commons);
    }
    return GetReverseCommand();
}

// --- clone and duplicate ---

namespace
{
using CopyLevel = DopeSheetLevelId (CDopeSheetObj::*)(DopeSheetLevelId const&, DopeSheetLevelId, bool);

UT_Command* AddLevelCopy(DC_Command const& command, DopeSheetLevelId const& source, CopyLevel copy,
                         bool withCommon)
{
    CDopeSheetObj* scene =
        command.GetProject() ? command.GetProject()->GetDopeSheet(command.GetSceneId()) : nullptr;
    if (!scene || !DC_FindLiveLevel(scene, source))
        return nullptr;
    DopeSheetLevelId const added = (scene->*copy)(source, DopeSheetLevelId(), true);
    if (!added.IsValid())
        return nullptr;
    std::vector<AS_CommonLevelId> commons;
    // A clone shares its source's bank: no new one exists.
    if (withCommon)
        commons.push_back(scene->GetLevelPtr(added)->GetCommonLevelId());
    AS_DopeSheetNotifProxy* proxy = command.GetProject()->GetDopeSheetNotifProxy();
    if (command.IsNotify() && proxy)
        proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *scene, {added}, commons);
    return new DC_RemoveLevelCommand(command.GetProject(), command.IsNotify(), command.GetSceneId(), {added});
}
} // namespace

DC_CloneLevelCommand::DC_CloneLevelCommand(CAnimationSetObj* project, bool notify,
                                           AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId,
                                           DopeSheetLevelId const& sourceId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_sourceId(sourceId)
{
}

UT_Command* DC_CloneLevelCommand::Execute()
{
    return AddLevelCopy(*this, m_sourceId, &CDopeSheetObj::CloneLevel, false);
}

void DC_CloneLevelCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

DC_DuplicateLevelCommand::DC_DuplicateLevelCommand(CAnimationSetObj* project, bool notify,
                                                   AS_CellIterator const& iterator,
                                                   AS_DopeSheetId const& sceneId,
                                                   DopeSheetLevelId const& sourceId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_sourceId(sourceId)
{
}

UT_Command* DC_DuplicateLevelCommand::Execute()
{
    return AddLevelCopy(*this, m_sourceId, &CDopeSheetObj::DuplicateLevel, true);
}

void DC_DuplicateLevelCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}
