#include "DD_DragUtil.h"

#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropMode.h"
#include "DD_LevelDrop.h"
#include "UT_MessageHandler.h"

#include <algorithm>

namespace
{

// The property head's common level id is stored from this version on; older heads carry a second name.
constexpr int kCommonLevelIdVersion = 41;

template <class T> T* As(CPersistentObjBase* object)
{
    return dynamic_cast<T*>(object);
}

// The level kind each per-kind descriptor stands for.
bool LevelTypeOf(DD_DragLevelDescriptor const& descriptor, AS_DopeSheetLevelType& type)
{
    struct Kind
    {
        DD_DragObjectType const* descriptor;
        AS_DopeSheetLevelType::LevelTypes type;
    };
    Kind const kinds[] = {
        {DD_DragVectorLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eVectorDrawing},
        {DD_DragBitmapLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eBitmapDrawing},
        {DD_DragSoundLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eSound},
        {DD_DragPegLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::ePeg},
        {DD_DragCameraLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eCamera},
        {DD_DragMediaLinkLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eMedia},
        {DD_DragEffectLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eEffect},
        {DD_DragParamGroupLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eParamGroup},
        {DD_DragPageLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::ePage},
        {DD_DragSkeletonLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eSkeleton},
        {DD_DragBoneLevelDescriptor::s_pObjectType, AS_DopeSheetLevelType::eBone},
    };
    for (Kind const& kind : kinds)
        if (descriptor.IsKindOf(*kind.descriptor))
        {
            type = AS_DopeSheetLevelType(kind.type);
            return true;
        }
    return false;
}

bool LevelTypeOf(DD_DragFileDescriptor const& descriptor, AS_DopeSheetLevelType& type)
{
    if (descriptor.IsKindOf(*DD_DragSoundFileDescriptor::s_pObjectType))
        type = AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSound);
    else if (descriptor.IsKindOf(*DD_DragImageFileDescriptor::s_pObjectType))
        type = AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing);
    else if (descriptor.IsKindOf(*DD_DragMovieFileDescriptor::s_pObjectType))
        type = AS_DopeSheetLevelType(AS_DopeSheetLevelType::eMedia);
    else
        return false;
    return true;
}

// A level of the kind from the factory, or null when the kind has no builder or the factory fails.
AS_DopeSheetLevelObj* MakeLevel(AS_DopeSheetLevelType const& type, CDopeSheetObj& scene,
                                UT_String const& name)
{
    try
    {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(type, name, scene.GetNextLevelId());
    }
    catch (DB_Exception const&)
    {
        return nullptr;
    }
}

// Whether a new level of a name built earlier in the same drop becomes a clone of that level: both of one
// kind that makes clones. Parameter group rows (every skeleton has its "Bone Group"), skeletons and cameras
// make none, so each becomes a level of its own.
bool IsCloneOf(AS_DopeSheetLevelObj const& level, AS_DopeSheetLevelObj const* earlier)
{
    auto const* clonable = dynamic_cast<AS_ClonableLevel const*>(&level);
    return earlier && clonable && clonable->IsClonable() &&
           level.GetLevelType() != AS_DopeSheetLevelType::eParamGroup &&
           earlier->GetLevelType() == level.GetLevelType();
}

} // namespace

void DD_DragUtil::GetDragInfo(DD_DragObject& object, DD_DragLevelDescriptorList*& levelDescriptors,
                              DD_DragLevelList*& levels, DD_DragExternalFileDescriptor*& externalFiles,
                              DD_DragFileDescriptor*& fileDescriptor, DD_DragFile*& file,
                              DD_DragObjectDescriptorList*& descriptorList, DD_DragObjectDataList*& dataList,
                              DD_DragBmpList*& bmpList)
{
    DD_DragObjectDescriptor* descriptor = object.GetDragObjectDescriptor();
    CPersistentObjBase* data = object.GetDragDataObject();
    levelDescriptors = dynamic_cast<DD_DragLevelDescriptorList*>(descriptor);
    externalFiles = dynamic_cast<DD_DragExternalFileDescriptor*>(descriptor);
    fileDescriptor = dynamic_cast<DD_DragFileDescriptor*>(descriptor);
    descriptorList = dynamic_cast<DD_DragObjectDescriptorList*>(descriptor);
    levels = As<DD_DragLevelList>(data);
    file = As<DD_DragFile>(data);
    dataList = As<DD_DragObjectDataList>(data);
    bmpList = object.GetDragBmpList();
    if (!descriptorList || !dataList || levelDescriptors)
        return;
    for (int i = 0; i < descriptorList->CountObjectDescriptor(); ++i)
    {
        auto const index = static_cast<unsigned int>(i);
        if (!levelDescriptors && !levels)
        {
            levelDescriptors =
                dynamic_cast<DD_DragLevelDescriptorList*>(descriptorList->GetObjectDescriptor(index));
            levels = As<DD_DragLevelList>(dataList->GetData(index));
        }
        if (!fileDescriptor && !file)
        {
            fileDescriptor = dynamic_cast<DD_DragFileDescriptor*>(descriptorList->GetObjectDescriptor(index));
            file = As<DD_DragFile>(dataList->GetData(index));
        }
    }
}

DD_DragObjectDescriptorList* DD_DragUtil::GetDragDescriptorInfo(DD_DragObjectDescriptor* descriptor,
                                                                DD_DragLevelDescriptorList*& levelDescriptors,
                                                                DD_DragExternalFileDescriptor*& externalFiles,
                                                                DD_DragFileDescriptor*& fileDescriptor)
{
    levelDescriptors = dynamic_cast<DD_DragLevelDescriptorList*>(descriptor);
    externalFiles = dynamic_cast<DD_DragExternalFileDescriptor*>(descriptor);
    fileDescriptor = dynamic_cast<DD_DragFileDescriptor*>(descriptor);
    auto* list = dynamic_cast<DD_DragObjectDescriptorList*>(descriptor);
    if (!list || levelDescriptors)
        return list;
    for (int i = 0; i < list->CountObjectDescriptor(); ++i)
    {
        DD_DragObjectDescriptor* entry = list->GetObjectDescriptor(static_cast<unsigned int>(i));
        if (!levelDescriptors)
            levelDescriptors = dynamic_cast<DD_DragLevelDescriptorList*>(entry);
        if (!fileDescriptor)
            fileDescriptor = dynamic_cast<DD_DragFileDescriptor*>(entry);
    }
    return list;
}

AS_DopeSheetLevelObj* DD_CellItrDragUtil::CreateLevel(DD_DragLevelDescriptor const& descriptor,
                                                      CDopeSheetObj& scene, UT_String const& name)
{
    AS_DopeSheetLevelType type;
    return LevelTypeOf(descriptor, type) ? MakeLevel(type, scene, name) : nullptr;
}

AS_DopeSheetLevelObj* DD_CellItrDragUtil::CreateLevel(DD_DragFileDescriptor const& descriptor,
                                                      CDopeSheetObj& scene, UT_String const& name)
{
    AS_DopeSheetLevelType type;
    return LevelTypeOf(descriptor, type) ? MakeLevel(type, scene, name) : nullptr;
}

bool DD_CellItrDragUtil::ExtractProperty(DD_DragLevel const& level, UT_String& name,
                                         AS_CommonLevelId& commonLevelId)
{
    auto* properties = dynamic_cast<DD_DragDataStore*>(level.GetProperties());
    if (!properties)
        return false;
    CPersistentStore& store = properties->GetStore();
    try
    {
        store.Rewind();
        int levelId = -1;
        UT_String levelName;
        store >> levelId >> levelName;
        int common = levelId;
        if (store.GetFileVersion() >= kCommonLevelIdVersion)
            store >> common;
        else
        {
            UT_String discarded;
            store >> discarded;
        }
        name = levelName;
        commonLevelId = AS_CommonLevelId(common);
        return true;
    }
    catch (DB_Exception const&)
    {
        return false;
    }
}

bool DD_CellItrDragUtil::BuildLevel(DD_DragLevelList const& levels,
                                    DD_DragLevelDescriptorList const& descriptors, CDopeSheetObj& scene,
                                    AS_SPCompositionOrder& order, bool create, AS_COVisIdx const& position,
                                    bool asChild, std::vector<LevelInfo>& infos)
{
    AS_COVisIdx::eVisGroup const group = position.m_group;
    int const groupSize = order.GetVisibleSize(group);
    int pos = order.GetIdxFromVisIdx(position);
    if (group == AS_COVisIdx::eExposureGroup)
    {
        if (position.m_index >= 0 && position.m_index < groupSize)
            while (pos > 0 && order.GetLevelDepth(pos) > 1)
                --pos;
        else if (groupSize > 0)
            pos = order.GetIdxFromVisIdx(AS_COVisIdx(group, groupSize - 1)) + 1;
    }
    if (pos == -1)
        pos = order.GetSize();

    int parent = -1;
    if (asChild && position.m_index == -1)
        pos = order.GetSize();
    else if (asChild)
    {
        parent = order.GetIdxFromVisIdx(position);
        pos = parent + 1;
    }
    else if (position.m_index <= groupSize)
        parent = order.GetParentIdx(pos);
    std::vector<DopeSheetLevelId> parents{parent >= 0 ? order.GetLevelId(parent) : DopeSheetLevelId()};

    std::vector<std::pair<UT_String, DopeSheetLevelId>> built;
    int const count = std::min(levels.CountLevel(), descriptors.CountObjectDescriptor());
    for (int i = 0; i < count; ++i)
    {
        auto const index = static_cast<unsigned int>(i);
        DD_DragLevel const* dragLevel = levels.GetLevel(index);
        DD_DragLevelDescriptor const* descriptor = descriptors.GetLevelDescriptor(index);
        UT_String name;
        AS_CommonLevelId dragged;
        if (dragLevel)
            ExtractProperty(*dragLevel, name, dragged);
        if (!create)
        {
            AS_DopeSheetLevelObj* receiving =
                order.GetLevelVisiblePtr(AS_COVisIdx(group, position.m_index + i));
            infos.push_back(receiving
                                ? LevelInfo{receiving->GetLevelId(), receiving->GetCommonLevelId(), dragged}
                                : LevelInfo{});
            continue;
        }
        if (!descriptor)
        {
            infos.push_back(LevelInfo{DopeSheetLevelId(), AS_CommonLevelId(), dragged});
            continue;
        }
        AS_DopeSheetLevelObj* level = CreateLevel(*descriptor, scene, name);
        if (!level)
            return false;
        UT_String const newName = level->GetLevelName();
        UT_String const unique = scene.UniqLevelName(newName);
        if (unique != newName)
            level->SetLevelName(unique);
        auto const earlier = std::find_if(built.begin(), built.end(),
                                          [&](auto const& entry) { return entry.first == newName; });
        DopeSheetLevelId id = level->GetLevelId();
        if (earlier != built.end() && IsCloneOf(*level, scene.GetLevelPtr(earlier->second)))
        {
            // Two dragged levels of one name become clones sharing one drawing bank.
            delete level;
            id = scene.CloneLevel(earlier->second, id, false);
            level = scene.GetLevelPtr(id);
            if (!id.IsValid() || !level)
                return false;
        }
        else if (!scene.AddLevel(level, false))
        {
            delete level;
            return false;
        }
        infos.push_back(LevelInfo{id, level->GetCommonLevelId(), dragged});
        built.emplace_back(newName, id);

        int const depth = std::max(1, descriptor->GetDepth());
        int current = order.GetIdxFromLevelId(id);
        if (static_cast<std::size_t>(depth - 1) < parents.size() && parents[depth - 1].IsValid())
            order.ChangeParent(current, order.GetIdxFromLevelId(parents[depth - 1]));
        current = order.GetIdxFromLevelId(id);
        if (current != pos && pos < order.GetSize())
            order.ReorderLevel(current, pos, current > pos);
        int const placed = order.GetIdxFromLevelId(id);
        order.SetSceneVisible(placed, descriptor->IsVisible());
        order.SetNoteLevel(placed, descriptor->IsNoteLevel());
        ++pos;
        if (parents.size() == static_cast<std::size_t>(depth))
            parents.push_back(id);
        else if (parents.size() > static_cast<std::size_t>(depth))
            parents[depth] = id;
    }
    return true;
}

void DD_CellItrDragUtil::SelectSequence(AS_COVisIdx const& position, int frame, int length, CSelection& first,
                                        CSelection& last)
{
    int const end = frame + length - 1;
    if (first.m_frame == -1)
    {
        first = CSelection(frame, position);
        last = CSelection(end, position);
    }
    if (position.m_index < first.m_idx.m_index)
        first.m_idx = position;
    if (frame < first.m_frame)
        first.m_frame = frame;
    if (position.m_index > last.m_idx.m_index)
        last.m_idx = position;
    if (end > last.m_frame)
        last.m_frame = end;
}

void DD_CellItrDragUtil::DropLevelSequences(DD_LevelDropInterface& drop, AS_DopeSheetLevelObj const& level,
                                            DD_DragLevel const& dragLevel,
                                            DD_DragLevelDescriptor const& descriptor, DD_DropMode const& mode,
                                            CDopeSheetObj& scene, CAnimationSetObj* project,
                                            AS_SPCompositionOrder& order, int frame, long firstFrame,
                                            bool sequenceFlag, CSelection& first, CSelection& last,
                                            DD_SharedCellsBankList& banks, DD_DropContext& context,
                                            UT_ComplexCommand* command)
{
    AS_COVisIdx const column(AS_COVisIdx::eAllGroup, order.GetIdxFromLevelId(level.GetLevelId()));
    for (unsigned int j = 0; j < descriptor.CountSequences(); ++j)
    {
        long start = 0;
        long length = 0;
        descriptor.GetSequence(j, start, length);
        long const at = start + frame - firstFrame;
        // Runs outside the reachable frames come only from damaged or foreign payloads.
        if (at < 0 || length < 0 || at > kMaxDropFrame || length > kMaxDropFrame - at)
            continue;
        CPersistentObjBase const* sequence = dragLevel.GetSequence(j);
        if (sequence)
            drop.DropSequence(static_cast<int>(at), static_cast<int>(length), *sequence, mode, banks, context,
                              sequenceFlag, scene.GetDopeSheetId(), &order, project, command);
        SelectSequence(column, static_cast<int>(at), static_cast<int>(length), first, last);
    }
}

bool DD_CellItrDragUtil::DropSequences(
    DD_DragLevelList const& levels, DD_DragLevelDescriptorList const& descriptors, DD_DropMode const& mode,
    CDopeSheetObj& scene, CAnimationSetObj* project, AS_SPCompositionOrder& order, int frame,
    std::vector<LevelInfo> const& infos, bool propertiesFlag, bool sequenceFlag, CSelection& first,
    CSelection& last, DD_SharedCellsBankList& banks, UT_ComplexCommand* command, DD_DropContext* context)
{
    long firstColumn = 0, firstFrame = 0, lastColumn = 0, endFrame = 0;
    descriptors.GetDragRectangle(firstColumn, firstFrame, lastColumn, endFrame);
    DD_DropContext ownContext;
    DD_DropContext& shared = context ? *context : ownContext;
    try
    {
        for (std::size_t i = 0; i < infos.size(); ++i)
        {
            LevelInfo const& info = infos[i];
            auto const index = static_cast<unsigned int>(i);
            DD_DragLevel const* dragLevel = levels.GetLevel(index);
            DD_DragLevelDescriptor const* descriptor = descriptors.GetLevelDescriptor(index);
            AS_DopeSheetLevelObj* level =
                info.m_levelId.IsValid() ? scene.GetLevelPtr(info.m_levelId) : nullptr;
            if (!dragLevel || !descriptor || !level)
                continue;
            auto drop = DD_GetLevelDrop(level);
            // A level of a kind without a drop side takes nothing.
            if (!drop)
                continue;
            drop->DropProperties(dynamic_cast<DD_DragDataStore*>(dragLevel->GetProperties()), propertiesFlag);
            DD_DropMode levelMode = mode;
            levelMode.m_velocity = true;
            if (levelMode.m_drawingMode == 2)
                levelMode.m_drawingMode = levels.GetSceneId() == scene.GetDopeSheetId() &&
                                                  info.m_draggedCommonLevelId == level->GetCommonLevelId()
                                              ? 1
                                              : 0;
            DropLevelSequences(*drop, *level, *dragLevel, *descriptor, levelMode, scene, project, order,
                               frame, firstFrame, sequenceFlag, first, last, banks, shared, command);
        }
    }
    catch (DB_Exception const&)
    {
        return false;
    }
    if (!shared.m_names.empty())
    {
        UT_String text;
        for (UT_String const& name : shared.m_names)
            text = text + name + UT_String("\n");
        UT_WarningMessage(text);
    }
    return true;
}

DD_DragLevelDescriptor* DD_CellItrDragUtil::CreateLevelDescriptor(AS_DopeSheetLevelObj const& level,
                                                                  int depth, bool visible, bool noteLevel)
{
    switch (level.GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
        return new DD_DragVectorLevelDescriptor(depth, visible, noteLevel);
    case AS_DopeSheetLevelType::eBitmapDrawing:
        return new DD_DragBitmapLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::eSound:
        return new DD_DragSoundLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::ePeg:
        return new DD_DragPegLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::eCamera:
        return new DD_DragCameraLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::eMedia:
        return new DD_DragMediaLinkLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::eEffect:
        return new DD_DragEffectLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::eParamGroup:
        return new DD_DragParamGroupLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::ePage:
        return new DD_DragPageLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::eSkeleton:
        return new DD_DragSkeletonLevelDescriptor(depth, visible);
    case AS_DopeSheetLevelType::eBone:
        return new DD_DragBoneLevelDescriptor(depth, visible);
    default:
        return nullptr;
    }
}

void DD_CellItrDragUtil::DragAllLevels(AS_CompositionOrder const& order, DD_DragMode const& mode,
                                       AS_DopeSheetId const& scene, DD_DragLevelList& levels,
                                       DD_DragLevelDescriptorList& descriptors, DD_DragBmpList* bitmaps)
{
    DB_RegisterObjList registers;
    for (int i = 0; i < order.GetSize(); ++i)
    {
        AS_DopeSheetLevelObj* level = order.GetLevelPtr(static_cast<unsigned int>(i));
        auto drop = DD_GetLevelDrop(level);
        if (!level || !drop)
            continue;
        std::unique_ptr<DD_DragLevelDescriptor> descriptor(CreateLevelDescriptor(
            *level, order.GetLevelDepth(i), order.IsSceneVisible(i), order.IsNoteLevel(i)));
        if (!descriptor)
            continue;
        auto dragged = std::make_unique<DD_DragLevel>();
        dragged->SetProperties(drop->CreateLevelProperties(), true);
        int const first = std::max(level->FirstFrame(), 0);
        int const count = level->Range() > 0 ? level->LastFrame() - first + 1 : 0;
        if (count > 0)
        {
            descriptor->AddSequence(first, count);
            dragged->AddSequence(first, drop->CreateSequence(first, count, registers, mode, scene, bitmaps),
                                 true);
        }
        descriptors.AddObjectDescriptor(descriptor.release(), true);
        levels.AddLevel(dragged.release(), true);
    }
}
