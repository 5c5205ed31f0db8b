// The selection dragged out of the tracks, and the payloads dropped on the rows and the tracks. Whole layers
// dragged along their own tracks move their bars by the drag's frame offset; the window's drag mark makes the
// whole gesture one undo step. Everything else is handed to the exposure sheet's drop adapters, which answer
// one inverse command.
//
// A drop's payload was read by the drop receiver's strict reader; what arrives here are its typed parts.
// Whatever the adapters throw stays inside the drop: the mark it opened is cancelled, the cells a move took
// away come back, and the reason is shown once the event has been handled.

#include "AS_BoneLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DC_CellCommands.h"
#include "DC_UpdateBoneCommand.h"
#include "DC_UpdatePegCommand.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DragUtilCmd.h"
#include "DD_DropMode.h"
#include "DD_DropReceiver.h"
#include "DD_FileDragAdapter.h"
#include "GUT_ProgressWnd.h"
#include "TL_DDDragObject.h"
#include "TL_Layer.h"
#include "TL_PasteSpecialDlg.h"
#include "TL_VelmarLayerList.h"
#include "UT_Command.h"
#include "UT_ImportOptionDlg.h"
#include "UT_UndoRedoManager.h"

#include <QTimer>
#include <algorithm>
#include <climits>
#include <exception>
#include <memory>

namespace
{

bool HasCellsSelected(TL_Selection const& selection)
{
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
        if (selection.GetCellsAt(i).IsCell())
            return true;
    return false;
}

} // namespace

TL_DragObject* TL_VelmarLayerList::CreateSelectionDragObject(bool allColumns, bool fromFrameZero,
                                                             bool allDrawings)
{
    AS_CompositionOrder* order = Order();
    if (m_cellIterator == nullptr || order == nullptr || m_cellIterator->GetDopeSheet() == nullptr)
        return nullptr;
    AS_CellIterator iterator(*m_cellIterator);
    TL_Selection selection(m_selection);
    selection.AscendOrder();
    if (allColumns)
        AddChildsToSelection(selection);
    // A row dragged whole carries the rows under it: the iterator takes the widened selection's rows, not
    // the rows the list has selected.
    SetSelectionOnIterator(selection, iterator, true, allColumns, fromFrameZero);
    AS_COVisIdxCol columns;
    if (allColumns)
    {
        for (int i = iterator.GetLeftIdx().m_index; i <= iterator.GetRightIdx().m_index; ++i)
            columns.push_back(AS_COVisIdx(iterator.GetSelectionGroup(), i));
    }
    else
    {
        GetSelectedLayerRange(columns, true, false, false, false);
    }
    // Levels without cells (a new element) give no frames at all: an empty run from frame 0, not a run of
    // one frame before the scene's first, which no reader of the drag's bytes takes.
    int first = 0;
    int last = -1;
    if (HasCellsSelected(selection))
    {
        first = iterator.GetTopFrame();
        last = iterator.GetBottomFrame();
    }
    else
    {
        int low = INT_MAX;
        int high = INT_MIN;
        for (AS_COVisIdx const& column : columns)
        {
            AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned int>(column.m_index));
            if (level == nullptr || level->Range() <= 0)
                continue;
            low = std::min(low, level->FirstFrame());
            high = std::max(high, level->FirstFrame() + level->Range() - 1);
        }
        if (low <= high)
        {
            first = low;
            last = high;
        }
    }
    return new TL_DDDragObject(*iterator.GetDopeSheet(), *iterator.GetCompOrder(), columns, first, last,
                               m_set, allDrawings);
}

namespace
{

AS_COVisIdx AllGroup(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

// The typed parts of a payload: from the dropped object when there is one, else from its descriptor alone,
// which is all a drag passing over the views carries.
struct PayloadParts
{
    DD_DragObject* native = nullptr;
    DD_DragObjectDescriptor* descriptor = nullptr;
    DD_DragLevelDescriptorList* levelDescriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* file = nullptr;
    DD_DragObjectDescriptorList* descriptorList = nullptr;
    DD_DragObjectDataList* dataList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
    // The level list the layer tests read: the descriptor itself or the first entry of a descriptor list.
    DD_DragLevelDescriptorList* firstLevelList = nullptr;
    // A descriptor list that is not itself a level list.
    bool plainList = false;
};

PayloadParts Parts(TL_DragObject& object)
{
    PayloadParts parts;
    auto* dd = dynamic_cast<TL_DDDragObject*>(&object);
    if (dd == nullptr)
        return parts;
    parts.native = dd->GetNativeDragObject();
    if (parts.native != nullptr)
    {
        DD_DragUtil::GetDragInfo(*parts.native, parts.levelDescriptors, parts.levels, parts.externalFiles,
                                 parts.fileDescriptor, parts.file, parts.descriptorList, parts.dataList,
                                 parts.bitmaps);
        parts.descriptor = parts.native->GetDragObjectDescriptor();
    }
    else if (dd->GetDescriptor() != nullptr)
    {
        parts.descriptor = const_cast<DD_DragObjectDescriptor*>(dd->GetDescriptor());
        parts.descriptorList = DD_DragUtil::GetDragDescriptorInfo(parts.descriptor, parts.levelDescriptors,
                                                                  parts.externalFiles, parts.fileDescriptor);
    }
    parts.firstLevelList = dynamic_cast<DD_DragLevelDescriptorList*>(parts.descriptor);
    parts.plainList = parts.descriptorList != nullptr && parts.firstLevelList == nullptr;
    if (parts.plainList && parts.descriptorList->CountObjectDescriptor() > 0)
        parts.firstLevelList =
            dynamic_cast<DD_DragLevelDescriptorList*>(parts.descriptorList->GetObjectDescriptor(0));
    return parts;
}

template <class Test> bool AnyLevel(DD_DragLevelDescriptorList const& list, Test const& test)
{
    for (int i = 0; i < list.CountObjectDescriptor(); ++i)
        if (DD_DragLevelDescriptor const* level = list.GetLevelDescriptor(static_cast<unsigned int>(i)))
            if (test(*level))
                return true;
    return false;
}

bool IsSound(DD_DragLevelDescriptor const& level)
{
    return dynamic_cast<DD_DragSoundLevelDescriptor const*>(&level) != nullptr;
}

// The kinds whose cells a copy along this timeline's tracks can carry.
bool IsCopiedAlongTracks(DD_DragLevelDescriptor const& level)
{
    return dynamic_cast<DD_DragBitmapLevelDescriptor const*>(&level) != nullptr ||
           dynamic_cast<DD_DragVectorLevelDescriptor const*>(&level) != nullptr ||
           dynamic_cast<DD_DragPegLevelDescriptor const*>(&level) != nullptr ||
           dynamic_cast<DD_DragSkeletonLevelDescriptor const*>(&level) != nullptr ||
           dynamic_cast<DD_DragBoneLevelDescriptor const*>(&level) != nullptr;
}

// The kinds that never land on a track from elsewhere.
bool IsNeverDroppedOnTracks(DD_DragLevelDescriptor const& level)
{
    return dynamic_cast<DD_DragCameraLevelDescriptor const*>(&level) != nullptr ||
           dynamic_cast<DD_DragEffectLevelDescriptor const*>(&level) != nullptr ||
           dynamic_cast<DD_DragParamGroupLevelDescriptor const*>(&level) != nullptr ||
           dynamic_cast<DD_DragMediaLinkLevelDescriptor const*>(&level) != nullptr;
}

// Hands the parts an adapter borrowed from the drag object back, however the drop ends.
template <class Adapter> class Lent
{
public:
    explicit Lent(Adapter& adapter) : m_adapter(adapter) {}
    ~Lent() { m_adapter.ReleaseParts(); }
    Lent(Lent const&) = delete;
    Lent& operator=(Lent const&) = delete;

private:
    Adapter& m_adapter;
};

// Why a drop failed, shown after the event; a drop never lets an error out of the event handler.
void ReportFailedDrop(std::exception_ptr failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (DB_Exception const& error)
    {
        DD_ReportRefusedDrag(error.GetMessage());
    }
    catch (std::exception const& error)
    {
        DD_ReportRefusedDrag(UT_String(error.what()));
    }
    catch (...)
    {
        DD_ReportRefusedDrag(UT_String(TL_VelmarLayerList::tr("The drop could not be completed.")));
    }
}

void FollowProjectCamera(CAnimationSetObj* set, CDopeSheetObj& scene)
{
    if (set != nullptr)
        scene.UpdateCameraSettings(static_cast<unsigned int>(set->GetCameraWidth()),
                                   static_cast<unsigned int>(set->GetCameraHeight()));
}

} // namespace

int TL_VelmarLayerList::GetDragObjectFirstFrame(TL_DragObject& object) const
{
    PayloadParts const parts = Parts(object);
    if (parts.externalFiles != nullptr || parts.levelDescriptors == nullptr)
        return 0;
    int first = INT_MAX;
    DD_DragLevelDescriptorList const& list = *parts.levelDescriptors;
    for (int i = 0; i < list.CountObjectDescriptor(); ++i)
    {
        DD_DragLevelDescriptor const* level = list.GetLevelDescriptor(static_cast<unsigned int>(i));
        if (level == nullptr || level->CountSequences() == 0)
            continue;
        long start = 0;
        long count = 0;
        level->GetSequence(0, start, count);
        first = std::min<long>(first, start);
    }
    return first;
}

int TL_VelmarLayerList::GetDragObjectNumberOfLayers(TL_DragObject& object) const
{
    PayloadParts const parts = Parts(object);
    if (parts.externalFiles != nullptr)
        return static_cast<int>(parts.externalFiles->GetFilePaths().size());
    if (parts.levels != nullptr)
        return parts.levels->CountLevel();
    // A drag passing over carries only the descriptors, one per dragged level.
    if (parts.levelDescriptors != nullptr)
        return parts.levelDescriptors->CountObjectDescriptor();
    return 0;
}

int TL_VelmarLayerList::GetDragObjectNumberOfFrames(TL_DragObject& object) const
{
    PayloadParts const parts = Parts(object);
    if (parts.levelDescriptors != nullptr)
    {
        long frames = 0;
        DD_DragLevelDescriptorList const& list = *parts.levelDescriptors;
        for (int i = 0; i < list.CountObjectDescriptor(); ++i)
        {
            DD_DragLevelDescriptor const* level = list.GetLevelDescriptor(static_cast<unsigned int>(i));
            unsigned int const runs = level != nullptr ? level->CountSequences() : 0;
            if (runs == 0)
                continue;
            long first = 0;
            long count = 0;
            level->GetSequence(0, first, count);
            long last = 0;
            level->GetSequence(runs - 1, last, count);
            frames = std::max(frames, last + count - first);
        }
        return static_cast<int>(std::min<long>(frames, INT_MAX));
    }
    if (parts.externalFiles != nullptr)
        return static_cast<int>(parts.externalFiles->GetFilePaths().size());
    return 0;
}

bool TL_VelmarLayerList::AcceptsLevelPayload(TL_DragObject& object, bool requireList) const
{
    PayloadParts const parts = Parts(object);
    if (parts.firstLevelList != nullptr)
        return !AnyLevel(*parts.firstLevelList, IsSound);
    if (requireList || parts.descriptor == nullptr)
        return !requireList;
    // Files and system files come in as new levels; a list that starts with anything else does not.
    return !parts.plainList;
}

bool TL_VelmarLayerList::TestExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row,
                                                 PL_Keyboard::Flags flags, bool onto, bool below) const
{
    mode.m_move = false;
    mode.m_link = flags.IsDragLinkKeyPressed();
    mode.m_copy = !mode.m_link;
    if (mode.m_link && m_set != nullptr && m_set->IsCurrDSaTemplate())
        return false;
    if (row == -1)
        return true;
    TL_Layer* layer = GetLayer(row);
    if (layer == nullptr)
        return false;
    if (!onto)
    {
        if (layer->GetDepth() <= 1)
            return true;
        if (below ? layer->IsNextLayerFixed() : layer->IsPreviousLayerFixed())
            return false;
        // Inside a group only levels come between the rows, and never a sound level: the same reading as a
        // drop onto a row, whether the level list is the payload itself or the first entry of a list.
        return AcceptsLevelPayload(object, true);
    }
    if (!layer->CanBeParent())
        return false;
    return AcceptsLevelPayload(object, false);
}

void TL_VelmarLayerList::ExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row,
                                             PL_Keyboard::Flags, bool onto, bool below)
{
    CDopeSheetObj* scene = EditedScene();
    AS_SPCompositionOrder* order = scene != nullptr ? scene->GetSPCompositionOrder() : nullptr;
    if (order == nullptr || m_set == nullptr)
        return;
    PayloadParts parts = Parts(object);
    int const index = row < 0 ? -1 : GetInternalIndex(row);
    int const position = index < 0 ? -1 : index + (below ? 1 : 0);
    if (parts.externalFiles != nullptr)
    {
        // The platform's drag is still under way: the import waits for the event loop. Every drop waits
        // in turn, and each opens and closes its own undo mark when it runs, so a second drop before the
        // first has run loses nothing and leaves no mark open.
        m_pendingDrops.push_back(PendingExternalDrop{
            mode, onto, position, parts.externalFiles->GetFilePaths(), m_set, scene->GetDopeSheetId()});
        QTimer::singleShot(1, this, &TL_VelmarLayerList::DropExtFile);
        return;
    }
    UT_UndoRedoManager* undo = m_set->GetUndoRedoManager();
    bool const opened = !undo->IsUndoMarkOpen();
    if (opened)
        undo->OpenUndoMark();
    DD_DropMode levels(mode);
    levels.m_writeMode = DD_DropMode::eInsert;
    UT_Command* command = nullptr;
    try
    {
        if (parts.file != nullptr && parts.fileDescriptor != nullptr)
        {
            GUT_ProgressWnd progress(nullptr, "Drop progress", false);
            std::unique_ptr<UT_ImportOptionDlg> const options = UT_ImportOptionDlg::Make();
            DD_FileDragAdapter adapter(parts.file, parts.fileDescriptor, parts.bitmaps, options.get(),
                                       &progress);
            Lent<DD_FileDragAdapter> const lent(adapter);
            command = adapter.DropToDopsheetObject(*scene, *order, levels, true, AllGroup(position), 0, onto,
                                                   m_set, true);
            FollowProjectCamera(m_set, *scene);
        }
        else if (parts.levels != nullptr && parts.levelDescriptors != nullptr && !mode.m_link)
        {
            DD_CellItrDragAdapter adapter(parts.levels, parts.levelDescriptors, parts.bitmaps);
            Lent<DD_CellItrDragAdapter> const lent(adapter);
            command =
                adapter.DropToDopsheetObject(*m_set, *scene, *order, levels, true, AllGroup(index), 0, onto);
            FollowProjectCamera(m_set, *scene);
        }
    }
    catch (...)
    {
        delete command;
        if (opened)
            undo->CancelUndoMark();
        ReportFailedDrop(std::current_exception());
        MarkForUpdate(true);
        return;
    }
    FinishExternalDrop(command, "internal timeline drop (left part)", opened, true);
}

void TL_VelmarLayerList::DropExtFile()
{
    if (m_pendingDrops.empty())
        return;
    if (m_droppingFiles)
    {
        // Inside another drop's import: this one comes after it, under its own mark.
        QTimer::singleShot(1, this, &TL_VelmarLayerList::DropExtFile);
        return;
    }
    PendingExternalDrop const pending = std::move(m_pendingDrops.front());
    m_pendingDrops.pop_front();
    // The project or its current scene may have changed before the event loop came round.
    CDopeSheetObj* scene = EditedScene();
    AS_SPCompositionOrder* order = scene != nullptr ? scene->GetSPCompositionOrder() : nullptr;
    if (order == nullptr || m_set == nullptr || pending.set != m_set ||
        !(scene->GetDopeSheetId() == pending.scene))
        return;
    UT_UndoRedoManager* undo = m_set->GetUndoRedoManager();
    bool const opened = !undo->IsUndoMarkOpen();
    if (opened)
        undo->OpenUndoMark();
    DD_DropMode mode(pending.mode);
    mode.m_writeMode = DD_DropMode::eInsert;
    int const position = std::min(pending.position, order->GetSize());
    UT_Command* command = nullptr;
    struct Running
    {
        explicit Running(bool& flag) : m_flag(flag) { m_flag = true; }
        ~Running() { m_flag = false; }
        bool& m_flag;
    } const running(m_droppingFiles);
    try
    {
        GUT_ProgressWnd progress(nullptr, "Drop progress", false);
        std::unique_ptr<UT_ImportOptionDlg> const options = UT_ImportOptionDlg::Make();
        DD_FileDragAdapter adapter(new DD_DragObjectDataList,
                                   new DD_DragExternalFileDescriptor(pending.files, false), options.get(),
                                   &progress);
        command = adapter.DropToDopsheetObject(*scene, *order, mode, true, AllGroup(position), 0,
                                               pending.onto, m_set, true);
        FollowProjectCamera(m_set, *scene);
    }
    catch (...)
    {
        delete command;
        if (opened)
            undo->CancelUndoMark();
        ReportFailedDrop(std::current_exception());
        MarkForUpdate(true);
        return;
    }
    FinishExternalDrop(command, "internal timeline drop (left part)", opened, false);
}

void TL_VelmarLayerList::FinishExternalDrop(UT_Command* command, char const* undoLabel, bool openedMark,
                                            bool waveforms)
{
    UT_UndoRedoManager* undo = m_set->GetUndoRedoManager();
    if (command != nullptr)
    {
        undo->AddUndo(command, UT_String(undoLabel));
        if (openedMark)
            undo->CloseUndoMark(UT_String(tr("Insert Files")));
    }
    else if (openedMark)
    {
        undo->CancelUndoMark();
    }
    SetSelection(TL_Selection());
    NotifySelectionListeners();
    MarkForUpdate(true);
    if (waveforms && MustDrawSoundWaveforms())
        RecomputeWaveforms();
    NotifyListeners(0);
}

void TL_VelmarLayerList::ClearExternalMoveOnLayer()
{
    for (TL_Layer* layer : m_layers)
        if (layer != nullptr)
            layer->ClearOverwrite();
    MarkForUpdate(false);
}

bool TL_VelmarLayerList::TestExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row,
                                                 PL_Keyboard::Flags flags, int frame, bool fromHere) const
{
    bool const cellsSelected = HasCellsSelected(m_selection);
    mode.m_copy = false;
    mode.m_move = false;
    mode.m_link = false;
    if (!fromHere)
        mode.m_copy = true;
    else if (flags.IsDragCopyKeyPressed() && cellsSelected)
        mode.m_copy = true;
    else
        mode.m_move = true;
    for (TL_Layer* layer : m_layers)
        if (layer != nullptr)
            layer->ClearOverwrite();
    mode.m_writeMode = flags.IsShiftPressed() ? DD_DropMode::eOverwrite : DD_DropMode::eInsert;
    if (row < 0 || row >= GetNumberOfLayers())
        return false;
    // Whole layers dragged along their own tracks only move their bars.
    if (fromHere && m_selection.GetNumberOfLayers() > 0 && !cellsSelected)
        return true;
    CDopeSheetObj* scene = EditedScene();
    AS_SPCompositionOrder* order = scene != nullptr ? scene->GetSPCompositionOrder() : nullptr;
    if (order == nullptr)
        return false;
    PayloadParts const parts = Parts(object);
    int const index = GetInternalIndex(row);
    AS_CellIterator columns;
    columns.Initialize(scene, order);
    std::string const target = DD_CellItrDragAdapter::CreateCellItrCompareInfo(columns);
    if (parts.levelDescriptors != nullptr)
    {
        DD_DragLevelDescriptorList const& list = *parts.levelDescriptors;
        AS_COVisIdxCol selected;
        if (fromHere)
        {
            GetSelectedLayerRange(selected, false, false, false, false);
            mode = DD_CellItrDragAdapter::CanDrop(mode, list.GetDragCompareInfo(), target, selected);
        }
        else
        {
            mode = DD_CellItrDragAdapter::CanDrop(mode, list.GetDragCompareInfo(), target, AllGroup(index));
        }
        if (!mode.IsDrop())
            return false;
        bool const accepted = fromHere
                                  ? (mode.m_move || !AnyLevel(list, [](DD_DragLevelDescriptor const& level)
                                                              { return !IsCopiedAlongTracks(level); }))
                                  : !AnyLevel(list, IsNeverDroppedOnTracks);
        if (!accepted)
            return false;
        int const first = GetDragObjectFirstFrame(object);
        for (int k = 0; k < list.CountObjectDescriptor(); ++k)
        {
            DD_DragLevelDescriptor const* level = list.GetLevelDescriptor(static_cast<unsigned int>(k));
            unsigned int const runs = level != nullptr ? level->CountSequences() : 0;
            if (runs == 0)
                continue;
            TL_Layer* layer = nullptr;
            if (fromHere)
                layer = static_cast<std::size_t>(k) < selected.size()
                            ? GetInternalLayer(selected[static_cast<std::size_t>(k)].m_index)
                            : nullptr;
            else
                layer = GetInternalLayer(index + k);
            if (layer == nullptr)
                continue;
            long start = 0;
            long count = 0;
            level->GetSequence(0, start, count);
            long last = 0;
            level->GetSequence(runs - 1, last, count);
            layer->DragOverwrite(static_cast<int>(start + (frame - first)),
                                 static_cast<int>(last + count - start));
        }
        return true;
    }
    if (parts.fileDescriptor != nullptr)
    {
        mode = DD_FileDragAdapter::CanDrop(mode, parts.fileDescriptor->GetDragCompareInfo(), target,
                                           AllGroup(index));
        return mode.m_copy || mode.m_link;
    }
    if (parts.externalFiles != nullptr)
    {
        mode = DD_FileDragAdapter::CanDrop(mode, parts.externalFiles->GetDragCompareInfo(), target,
                                           AllGroup(index));
        if (!mode.m_copy)
            return false;
        if (TL_Layer* layer = GetInternalLayer(index))
            layer->DragOverwrite(frame, static_cast<int>(parts.externalFiles->GetFilePaths().size()));
        return true;
    }
    return false;
}

namespace
{
// A target's loop, which writing cells into it may change; put back afterwards.
struct SavedLoop
{
    bool peg = false;
    bool bone = false;
    bool flag = false;
    Keyframe::LoopTypes_t type = Keyframe::LoopFixedLength;
    int value = 0;
    int firstKeyframe = 0;
    DopeSheetLevelId id;
};
} // namespace

void TL_VelmarLayerList::ExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row,
                                             PL_Keyboard::Flags flags, int frame, int frameOffset,
                                             bool fromHere)
{
    AS_CompositionOrder* layers = Order();
    if (layers == nullptr)
        return;
    if (fromHere && m_selection.GetNumberOfLayers() > 0 && !HasCellsSelected(m_selection))
    {
        AS_COVisIdxCol columns;
        GetSelectedLayerRange(columns, true, false, false, false);
        // The level ids survive the rebuilds each move's notifications cause; the indexes are read again.
        std::vector<DopeSheetLevelId> ids;
        for (AS_COVisIdx const& column : columns)
            ids.push_back(layers->GetLevelId(column.m_index));
        for (DopeSheetLevelId const& id : ids)
        {
            int const index = layers->GetIdxFromLevelId(id);
            TL_Layer* layer = GetInternalLayer(index);
            if (layer == nullptr || layer->GetTrack().GetNumberOfFrames() <= 0)
                continue;
            layer->GetTrack().SetStartFrame(layer->GetTrack().GetStartFrame() + frameOffset, true);
            UpdateInternalBarFirstFrame(index, nullptr);
        }
        NotifyListeners(0);
        return;
    }
    CDopeSheetObj* scene = EditedScene();
    AS_SPCompositionOrder* order = scene != nullptr ? scene->GetSPCompositionOrder() : nullptr;
    PayloadParts const parts = Parts(object);
    if (order == nullptr || m_set == nullptr || parts.native == nullptr || row < 0 ||
        row >= GetNumberOfLayers())
        return;
    if (flags.IsDragDropSpecialKeyPressed())
    {
        DD_DropMode options = m_dragDropOptions;
        if (!AskPasteSpecial(TL_PasteSpecialDlg::eDragAndDrop, options))
            return;
        m_dragDropOptions = options;
    }
    int const index = GetInternalIndex(row);
    SavedLoop loop;
    AS_DopeSheetLevelObj* target = index >= 0 && index < order->GetSize()
                                       ? order->GetLevelPtr(static_cast<unsigned int>(index))
                                       : nullptr;
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(target))
    {
        loop.peg = true;
        loop.flag = peg->GetLoopFlag();
        loop.type = peg->GetLoopType();
        loop.value = peg->GetLoopValue();
        loop.firstKeyframe = peg->GetFirstKeyframe();
        loop.id = target->GetLevelId();
    }
    else if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(target))
    {
        loop.bone = true;
        loop.flag = bone->GetLoopFlag();
        loop.type = bone->GetLoopType();
        loop.value = bone->GetLoopValue();
        loop.firstKeyframe = bone->GetFirstKeyframe();
        loop.id = target->GetLevelId();
    }
    DD_DropMode used = m_dragDropOptions;
    used.m_writeMode = flags.IsShiftPressed() ? DD_DropMode::eInsert : DD_DropMode::eOverwrite;
    used.m_reverseMode = flags.IsShiftPressed() ? 0 : 1;
    used.m_copy = mode.m_copy;
    used.m_move = mode.m_move;
    used.m_link = mode.m_link;
    if (m_dragDropOptions.m_drawingMode != 1)
        used.m_drawingMode = mode.m_drawingMode;
    if (parts.file != nullptr)
        used.m_createKeyframe = false;

    // The mark opens before the source cells go, so that a move is one step with its write.
    UT_UndoRedoManager* undo = m_set->GetUndoRedoManager();
    bool const opened = !undo->IsUndoMarkOpen();
    if (opened)
        undo->OpenUndoMark();
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    std::unique_ptr<UT_Command> putBack;
    if (fromHere && !flags.IsDragCopyKeyPressed())
    {
        AS_CellIterator cells;
        if (GetSelectedIterator(cells))
        {
            DD_DropMode removal = m_dragDropOptions;
            removal.m_createKeyframe = false;
            DC_RemoveCellsCommand remove(m_set, true, cells, removal, sceneId, -1);
            putBack.reset(remove.Execute());
        }
    }
    // A write that fails or brings nothing must not leave the move as a bare deletion.
    auto restore = [&putBack]()
    {
        if (putBack != nullptr)
            delete putBack->Execute();
        putBack.reset();
    };
    UT_Command* command = nullptr;
    unsigned int columnCount = 0;
    unsigned int frameCount = 0;
    bool accepted = false;
    bool noCommand = true;
    try
    {
        if (fromHere)
        {
            AS_COVisIdxCol columns;
            GetSelectedLayerRange(columns, true, false, false, false);
            command = DD_DragUtilCmd::DropObjectToDopeSheet(*parts.native, used, m_set, *scene, *order,
                                                            columns, frame, false, false, false, true,
                                                            columnCount, frameCount, accepted, noCommand);
        }
        else
        {
            GUT_ProgressWnd progress(nullptr, "Drop progress", false);
            command = DD_DragUtilCmd::DropObjectToDopeSheet(
                *parts.native, &progress, nullptr, used, m_set, *scene, *order, AllGroup(index), frame, false,
                false, false, true, columnCount, frameCount, accepted, noCommand);
        }
    }
    catch (...)
    {
        delete command;
        restore();
        if (opened)
            undo->CancelUndoMark();
        ReportFailedDrop(std::current_exception());
        MarkForUpdate(true);
        return;
    }
    if (command != nullptr)
    {
        if (putBack != nullptr)
            undo->AddUndo(putBack.release(), UT_String(tr("Delete Cells")));
        undo->AddUndo(command, UT_String("internal timeline drop"));
    }
    else
    {
        restore();
    }
    MarkForUpdate(false);
    if (MustDrawSoundWaveforms())
        RecomputeWaveforms();

    // Writing cells into a looping peg or bone can cut its loop short; its loop comes back as it was.
    int const after = layers->GetIdxFromLevelId(loop.id);
    AS_DopeSheetLevelObj* now = command != nullptr && (loop.peg || loop.bone) && after >= 0
                                    ? layers->GetLevelPtr(static_cast<unsigned int>(after))
                                    : nullptr;
    bool const inside = loop.firstKeyframe <= frame && frame + 1 < loop.firstKeyframe + loop.value;
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(now);
        peg != nullptr && loop.peg && (inside || loop.value > peg->GetKeyframeDuration()))
    {
        DC_UpdatePegCommand::stPegData_t data;
        data.value = loop.value;
        data.loopType = loop.type;
        data.flag = loop.flag;
        for (auto type : {DC_UpdatePegCommand::PEG_LOOP, DC_UpdatePegCommand::PEG_LOOP_TYPE,
                          DC_UpdatePegCommand::PEG_LOOP_VALUE})
        {
            DC_UpdatePegCommand update(m_set, loop.id, type, data, sceneId);
            undo->ExecuteCommand(&update, UT_String("setLoopFlag"));
        }
    }
    else if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(now);
             bone != nullptr && loop.bone && (inside || loop.value > bone->GetKeyframeDuration()))
    {
        DC_UpdateBoneCommand::stBoneData_t data;
        data.value = loop.value;
        data.loopType = loop.type;
        data.loopFlag = loop.flag;
        for (auto type : {DC_UpdateBoneCommand::BONE_LOOP, DC_UpdateBoneCommand::BONE_LOOP_TYPE,
                          DC_UpdateBoneCommand::BONE_LOOP_VALUE})
        {
            DC_UpdateBoneCommand update(m_set, loop.id, type, data, sceneId);
            undo->ExecuteCommand(&update, UT_String("setLoopFlag"));
        }
    }
    if (command != nullptr && opened)
        undo->CloseUndoMark(UT_String(tr("Insert Files")));
    else if (opened)
        undo->CancelUndoMark();
    NotifyListeners(0);
}
