#include "DD_DragUtilCmd.h"

#include "AS_CellLevelInterface.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "CTypeInfoRepository.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragObjectDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropInverse.h"
#include "DD_FileDragAdapter.h"
#include "UT_ComplexCommand.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// The persistent type ids each payload field may hold.
constexpr std::initializer_list<unsigned short> kBitmapListIds = {77};
constexpr std::initializer_list<unsigned short> kDescriptorIds = {56, 57, 58, 59, 60, 68, 69, 74, 76};
constexpr std::initializer_list<unsigned short> kDataIds = {66, 70, 71};

// Puts the store's file version back however the read or write ends.
class VersionGuard
{
public:
    explicit VersionGuard(CPersistentStore& store) : m_store(store), m_version(store.GetFileVersion()) {}
    VersionGuard(VersionGuard const&) = delete;
    VersionGuard& operator=(VersionGuard const&) = delete;
    ~VersionGuard() { m_store.SetFileVersion(m_version); }

private:
    CPersistentStore& m_store;
    int m_version;
};

// One object record whose type id must be one of the allowed ones; the id is checked before any object is
// built, so that no other class's reader ever sees the bytes.
template <class T>
std::unique_ptr<T> LoadAllowed(CPersistentStore& store, std::initializer_list<unsigned short> allowed)
{
    unsigned short id = 0;
    store >> id;
    if (std::find(allowed.begin(), allowed.end(), id) == allowed.end())
        store.ThrowUnexpectedData();
    CPersistentTypeBase* type = CTypeInfoRepository::FindPersistentType(id);
    if (!type)
        store.ThrowUnexpectedData();
    std::unique_ptr<CPersistentObjBase> object(type->CreateObject());
    object->Load(store);
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        store.ThrowUnexpectedData();
    object.release();
    return std::unique_ptr<T>(typed);
}

bool IsVersionRead(int version)
{
    return version == 0 ||
           (version >= DD_DragUtilCmd::kOldestDataVersion && version <= CPersistentStore::kCurrentVersion);
}

// The columns and frames a drop of these levels covers.
void ReadDropSize(DD_DragLevelDescriptorList const& levels, unsigned int& columnCount,
                  unsigned int& frameCount)
{
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    levels.GetDragRectangle(left, top, right, bottom);
    columnCount = static_cast<unsigned int>(right - left + 1);
    frameCount = static_cast<unsigned int>(bottom - top);
}

// Levels dropped as new ones take the project's camera size.
void FollowProjectCamera(CAnimationSetObj const* project, CDopeSheetObj& scene)
{
    if (project)
        scene.UpdateCameraSettings(static_cast<unsigned int>(project->GetCameraWidth()),
                                   static_cast<unsigned int>(project->GetCameraHeight()));
}
// The parts a drag object carries, each null where it has none.
struct DragParts
{
    DD_DragLevelDescriptorList* levelDescriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* file = nullptr;
    DD_DragObjectDescriptorList* descriptorList = nullptr;
    DD_DragObjectDataList* dataList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
};

DragParts PartsOf(DD_DragObject& object)
{
    DragParts parts;
    DD_DragUtil::GetDragInfo(object, parts.levelDescriptors, parts.levels, parts.externalFiles,
                             parts.fileDescriptor, parts.file, parts.descriptorList, parts.dataList,
                             parts.bitmaps);
    return parts;
}
} // namespace

std::unique_ptr<DB_MemFile> DD_DragUtilCmd::StoreSelection(CDopeSheetObj const& scene,
                                                           AS_SPCompositionOrder const& order,
                                                           AS_COVisIdxCol const& columns, int firstFrame,
                                                           int lastFrame, DD_DragMode const& dragMode,
                                                           DD_DropMode const& dropMode)
{
    DD_CellItrDragAdapter const adapter(scene, order, columns, firstFrame, lastFrame, dragMode);
    if (!adapter.GetDragObjectDescriptor() || !adapter.GetDragDataObject())
        return nullptr;
    auto file = std::make_unique<DB_MemFile>();
    {
        CPersistentStore store(file.get(), true);
        DD_DropMode written(dropMode);
        written.m_drawingMode = 2;
        StoreDragObjectToStore(store, adapter, written);
    }
    file->Reset();
    return file;
}

std::unique_ptr<DB_MemFile> DD_DragUtilCmd::StoreSelection(AS_CellIterator const& iterator,
                                                           DD_DragMode const& dragMode,
                                                           DD_DropMode const& dropMode)
{
    DD_CellItrDragAdapter const adapter(iterator, dragMode);
    if (!adapter.GetDragObjectDescriptor() || !adapter.GetDragDataObject())
        return nullptr;
    auto file = std::make_unique<DB_MemFile>();
    {
        CPersistentStore store(file.get(), true);
        DD_DropMode written(dropMode);
        written.m_drawingMode = 2;
        StoreDragObjectToStore(store, adapter, written);
    }
    file->Reset();
    return file;
}

bool DD_DragUtilCmd::StoreDragObjectToStore(CPersistentStore& store, DD_DragObject const& object,
                                            DD_DropMode const& dropMode)
{
    DD_DragObjectDescriptor const* descriptor = object.GetDragObjectDescriptor();
    CPersistentObjBase const* data = object.GetDragDataObject();
    // A payload without either would be one no reader takes.
    if (!descriptor || !data)
        return false;
    store << dropMode;
    int const dataVersion = object.GetDataVersion();
    store << dataVersion;
    VersionGuard const guard(store);
    if (dataVersion != 0)
        store.SetFileVersion(dataVersion);
    if (static_cast<unsigned int>(store.GetFileVersion()) > kLastVersionWithoutBitmapList)
    {
        DD_DragBmpList const* bitmaps = object.GetDragBmpList();
        store << (bitmaps != nullptr);
        if (bitmaps)
            store.StoreObject(bitmaps);
    }
    store.StoreObject(descriptor);
    store.StoreObject(data);
    return true;
}

std::unique_ptr<DD_DragObject> DD_DragUtilCmd::GetDragObjectFromStore(CPersistentStore& store,
                                                                      DD_DropMode& dropMode, bool keepOptions)
{
    DD_DropMode stored;
    store >> stored;
    int dataVersion = 0;
    store >> dataVersion;
    if (!IsVersionRead(dataVersion))
        store.ThrowUnexpectedData();
    VersionGuard const guard(store);
    if (dataVersion != 0)
        store.SetFileVersion(dataVersion);
    else
        dataVersion = store.GetFileVersion();
    std::unique_ptr<DD_DragBmpList> bitmaps;
    if (static_cast<unsigned int>(dataVersion) > kLastVersionWithoutBitmapList)
    {
        bool present = false;
        store >> present;
        if (present)
            bitmaps = LoadAllowed<DD_DragBmpList>(store, kBitmapListIds);
    }
    std::unique_ptr<DD_DragObjectDescriptor> descriptor =
        LoadAllowed<DD_DragObjectDescriptor>(store, kDescriptorIds);
    std::unique_ptr<CPersistentObjBase> data = LoadAllowed<CPersistentObjBase>(store, kDataIds);
    // The caller's mode changes only once the whole payload was read.
    MergeDropMode(stored, dropMode, keepOptions);
    return std::make_unique<DD_DragObject>(data.release(), descriptor.release(), bitmaps.release(),
                                           dataVersion);
}

void DD_DragUtilCmd::MergeDropMode(DD_DropMode const& stored, DD_DropMode& dropMode, bool keepOptions)
{
    if (keepOptions)
    {
        if (dropMode.m_drawingMode == 2)
            dropMode.m_drawingMode = stored.m_drawingMode;
        return;
    }
    dropMode.m_velocity = stored.m_velocity;
    dropMode.m_motion = stored.m_motion;
    dropMode.m_scaling = stored.m_scaling;
    dropMode.m_rotation = stored.m_rotation;
    dropMode.m_skew = stored.m_skew;
    dropMode.m_pivotPath = stored.m_pivotPath;
    dropMode.m_createKeyframe = stored.m_createKeyframe;
    dropMode.m_autoExtendExposure = stored.m_autoExtendExposure;
    dropMode.m_drawingTiming = stored.m_drawingTiming;
    dropMode.m_keyFrameMode = stored.m_keyFrameMode;
    dropMode.m_updateColors = stored.m_updateColors;
    dropMode.m_drawingMode = stored.m_drawingMode;
}

bool DD_DragUtilCmd::ContainsObjectWithTypeID(unsigned short typeId, DD_DragLevelList const* levels,
                                              DD_DragLevelDescriptorList const* descriptors)
{
    if (!levels || !descriptors)
        return false;
    DD_DragLevel const* level = levels->GetLevel(0);
    auto const* sequence = level ? dynamic_cast<DD_DragSequence const*>(level->GetSequence(0)) : nullptr;
    auto const* frame = sequence ? dynamic_cast<DD_DragFrame const*>(sequence->GetFrame(0)) : nullptr;
    auto* data = frame ? dynamic_cast<DD_DragDataStore*>(frame->GetDataFrame()) : nullptr;
    if (!data)
        return false;
    CPersistentStore& store = data->GetStore();
    store.Rewind();
    try
    {
        unsigned short id = 0;
        if (store.GetFileVersion() > 31)
            store >> id;
        store >> id;
        return CTypeInfoRepository::FindPersistentType(id) != nullptr && id == typeId;
    }
    catch (DB_Exception const&)
    {
        return false;
    }
}

UT_Command* DD_DragUtilCmd::DropObjectToDopeSheet(DD_DragObject& object, UT_Progress* progress,
                                                  UT_ImportOptionDlg* importOptions,
                                                  DD_DropMode const& dropMode, CAnimationSetObj* project,
                                                  CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                                  AS_COVisIdx const& column, int frame, bool asNewLevels,
                                                  bool asChildren, bool sequenceFlag, bool recordUndo,
                                                  unsigned int& columnCount, unsigned int& frameCount,
                                                  bool& accepted, bool& noCommand)
{
    UT_Command* result = nullptr;
    accepted = true;
    noCommand = true;
    columnCount = 1;
    frameCount = 1;
    auto [levelDescriptors, levels, externalFiles, fileDescriptor, file, descriptorList, dataList, bitmaps] =
        PartsOf(object);
    AS_CellIterator iterator;
    iterator.Initialize(&scene, &order);
    std::string const target = DD_CellItrDragAdapter::CreateCellItrCompareInfo(iterator);

    if ((fileDescriptor && file) || externalFiles)
    {
        if (!asNewLevels)
        {
            std::string const source =
                externalFiles ? externalFiles->GetDragCompareInfo() : fileDescriptor->GetDragCompareInfo();
            accepted = DD_FileDragAdapter::CanDrop(dropMode, source, target, column).IsDrop();
        }
        if (accepted)
        {
            std::unique_ptr<DD_FileDragAdapter> adapter;
            if (externalFiles)
                adapter = std::make_unique<DD_FileDragAdapter>(new DD_DragObjectDataList, externalFiles,
                                                               importOptions, progress);
            else
                adapter =
                    std::make_unique<DD_FileDragAdapter>(file, fileDescriptor, bitmaps, nullptr, nullptr);
            result = adapter->DropToDopsheetObject(scene, order, dropMode, asNewLevels, column, frame,
                                                   asChildren, project, recordUndo);
            noCommand = result == nullptr;
            // The drag object keeps what it lent; an empty data list made here goes with the adapter.
            if (externalFiles)
                adapter->ReleaseDragObjectDescriptor();
            else
                adapter->ReleaseParts();
        }
    }

    if (!result && levelDescriptors && levels && !dropMode.m_link)
    {
        accepted = true;
        if (!asNewLevels)
            accepted = DD_CellItrDragAdapter::CanDrop(dropMode, levelDescriptors->GetDragCompareInfo(),
                                                      target, column)
                           .IsDrop();
        if (accepted)
        {
            DD_CellItrDragAdapter adapter(levels, levelDescriptors, bitmaps);
            result = adapter.DropToDopsheetObject(scene, order, dropMode, asNewLevels, column, frame,
                                                  asChildren, project, sequenceFlag, recordUndo);
            adapter.ReleaseParts();
            noCommand = result == nullptr;
            ReadDropSize(*levelDescriptors, columnCount, frameCount);
        }
    }

    if (asNewLevels)
        FollowProjectCamera(project, scene);
    return result;
}

UT_Command* DD_DragUtilCmd::DropObjectToDopeSheet(DD_DragObject& object, DD_DropMode const& dropMode,
                                                  CAnimationSetObj* project, CDopeSheetObj& scene,
                                                  AS_SPCompositionOrder& order, AS_COVisIdxCol const& columns,
                                                  int frame, bool asNewLevels, bool, bool sequenceFlag,
                                                  bool recordUndo, unsigned int& columnCount,
                                                  unsigned int& frameCount, bool& accepted, bool& noCommand)
{
    UT_Command* result = nullptr;
    accepted = true;
    noCommand = true;
    columnCount = 1;
    frameCount = 1;
    auto [levelDescriptors, levels, externalFiles, fileDescriptor, file, descriptorList, dataList, bitmaps] =
        PartsOf(object);
    AS_CellIterator iterator;
    iterator.Initialize(&scene, &order);
    std::string const target = DD_CellItrDragAdapter::CreateCellItrCompareInfo(iterator);
    if (levelDescriptors && levels && !dropMode.m_link)
    {
        if (!asNewLevels)
            accepted = DD_CellItrDragAdapter::CanDrop(dropMode, levelDescriptors->GetDragCompareInfo(),
                                                      target, columns)
                           .IsDrop();
        if (accepted)
        {
            DD_CellItrDragAdapter adapter(levels, levelDescriptors, bitmaps);
            result = adapter.DropToDopsheetObject(project, scene, order, dropMode, columns, frame,
                                                  sequenceFlag, recordUndo);
            adapter.ReleaseParts();
            noCommand = result == nullptr;
            ReadDropSize(*levelDescriptors, columnCount, frameCount);
        }
    }
    if (asNewLevels)
        FollowProjectCamera(project, scene);
    return result;
}

UT_Command* DD_DragUtilCmd::DropObjectToDopeSheet(DD_DragObject& object, DD_DropMode const& dropMode,
                                                  CAnimationSetObj* project, AS_CellIterator const& iterator,
                                                  bool sequenceFlag, bool recordUndo,
                                                  unsigned int& columnCount, unsigned int& frameCount,
                                                  bool& accepted, bool& dropped)
{
    accepted = false;
    dropped = false;
    UT_Command* result = nullptr;
    auto [levelDescriptors, levels, externalFiles, fileDescriptor, file, descriptorList, dataList, bitmaps] =
        PartsOf(object);
    if (!levelDescriptors || !levels)
        return nullptr;
    std::string const target = DD_CellItrDragAdapter::CreateCellItrCompareInfo(iterator);
    if (!DD_CellItrDragAdapter::CanDrop(dropMode, levelDescriptors->GetDragCompareInfo(), target,
                                        iterator.GetLeftIdx())
             .IsDrop())
        return nullptr;
    accepted = true;
    DD_CellItrDragAdapter adapter(levels, levelDescriptors, bitmaps);
    result = adapter.DropToDopsheetObject(project, iterator, dropMode, sequenceFlag, recordUndo);
    adapter.ReleaseParts();
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    levelDescriptors->GetDragRectangle(left, top, right, bottom);
    columnCount = static_cast<unsigned int>(right - left + 1);
    frameCount = static_cast<unsigned int>(bottom - top);
    dropped = result != nullptr;
    return result;
}

UT_Command* DD_DragUtilCmd::LoadSelection(bool atIterator, CAnimationSetObj* project,
                                          AS_CellIterator& iterator, CPersistentStore& store,
                                          DD_DropMode const& dropMode, bool sequenceFlag, bool recordUndo,
                                          bool keepOptions, unsigned int& columnCount,
                                          unsigned int& frameCount)
{
    DD_DropMode mode(dropMode);
    if (!mode.m_copy && !mode.m_move && !mode.m_link)
        mode.m_copy = true;
    std::unique_ptr<DD_DragObject> object = GetDragObjectFromStore(store, mode, keepOptions);
    if (!object)
        return nullptr;
    bool accepted = false;
    bool flag = false;
    if (atIterator)
        return DropObjectToDopeSheet(*object, mode, project, iterator, sequenceFlag, recordUndo, columnCount,
                                     frameCount, accepted, flag);
    CDopeSheetObj* scene = iterator.GetDopeSheet();
    AS_SPCompositionOrder* order = iterator.GetCompOrder();
    if (!scene || !order)
        return nullptr;
    return DropObjectToDopeSheet(*object, nullptr, nullptr, mode, project, *scene, *order,
                                 iterator.GetLeftIdx(), iterator.GetTopFrame(), false, false, sequenceFlag,
                                 recordUndo, columnCount, frameCount, accepted, flag);
}

UT_ComplexCommand* DD_CellItrDragUtilCmd::ExtendExposure(
    DD_DropMode const& dropMode, std::vector<DD_CellItrDragUtil::LevelInfo> const& levels, int frame,
    CDopeSheetObj& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project)
{
    if (!dropMode.m_drawingTiming || !dropMode.m_autoExtendExposure || dropMode.m_writeMode == 3 ||
        frame <= 0)
        return nullptr;
    auto result = std::make_unique<UT_ComplexCommand>();
    int const previous = frame - 1;
    for (DD_CellItrDragUtil::LevelInfo const& info : levels)
    {
        AS_DopeSheetLevelObj* level = scene.GetLevelPtr(info.m_levelId);
        if (!level || !dynamic_cast<AS_NamedCellLevelInterface*>(level) || level->Range() <= 0)
            continue;
        int const column = order.GetIdxFromLevelId(info.m_levelId);
        if (column < 0)
            continue;
        AS_COVisIdx const index(AS_COVisIdx::eAllGroup,
                                order.GetVisIdxFromIdx(AS_COVisIdx::eAllGroup, column));
        int const last = level->LastFrame();
        AS_CellIterator iterator(&scene, &order);
        if (last < previous)
        {
            iterator.SetSelection(last, index, last, index);
            iterator.SetCurrentPos(last, index);
            result->AddCommand(
                DD_DropInverse::AddExposure(project, iterator, previous - last, scene.GetDopeSheetId()));
        }
        else if (last > previous && dropMode.m_keyFrameMode &&
                 dropMode.m_writeMode == DD_DropMode::eOverwrite)
        {
            iterator.SetSelection(previous, index, last, index);
            iterator.SetCurrentPos(previous, index);
            result->AddCommand(DD_DropInverse::AddCells(project, iterator, dropMode, scene.GetDopeSheetId()));
        }
    }
    if (result->IsEmpty())
        return nullptr;
    return result.release();
}
