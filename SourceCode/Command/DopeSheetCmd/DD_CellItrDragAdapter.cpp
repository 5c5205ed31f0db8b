#include "DD_CellItrDragAdapter.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_PageLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DC_DrawingSelection.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DragUtilCmd.h"
#include "DD_DropInverse.h"
#include "DD_LevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "DD_TemplateLibraryPath.h"
#include "UT_ComplexCommand.h"

#include <algorithm>
#include <map>

DD_DragMode const DD_CellItrDragAdapter::s_dragMode;

namespace
{
constexpr char const* kVector = "VEC";
constexpr char const* kPeg = "PEG";
constexpr char const* kBitmap = "BMP";
constexpr std::size_t kCodeSize = 3;

// The columns an iterator's selection covers, each visible top level once, in order.
AS_COVisIdxCol TopLevelColumns(AS_CellIterator const& source)
{
    AS_COVisIdxCol columns;
    AS_CellIterator iterator(source);
    if (!iterator.FirstLevel())
        return columns;
    do
        columns.push_back(iterator.GetCurrentLevelIdx(iterator.GetSelectionGroup()));
    while (iterator.NextTopLevel());
    return columns;
}

// The levels the drop wrote into, and their shared levels sorted, each once.
void CollectIds(std::vector<DD_CellItrDragUtil::LevelInfo> const& infos,
                std::vector<DopeSheetLevelId>& levels, std::vector<AS_CommonLevelId>& commons)
{
    for (DD_CellItrDragUtil::LevelInfo const& info : infos)
    {
        if (info.m_levelId.GetId() == -1)
            continue;
        levels.push_back(info.m_levelId);
        commons.push_back(info.m_commonLevelId);
    }
    std::sort(commons.begin(), commons.end());
    commons.erase(std::unique(commons.begin(), commons.end()), commons.end());
}

// The snapshot of the cells a drop is about to overwrite, as a command that writes them back.
UT_Command* SnapshotOverwritten(CAnimationSetObj* project, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                DD_DragLevelDescriptorList const& descriptors, DD_DropMode const& mode,
                                int frame, AS_COVisIdx const& left, int right, bool reverseWithKeyFrames)
{
    long firstColumn = 0;
    long firstFrame = 0;
    long lastColumn = 0;
    long endFrame = 0;
    descriptors.GetDragRectangle(firstColumn, firstFrame, lastColumn, endFrame);
    int const frames = static_cast<int>(endFrame - firstFrame);
    int const lastIndex = right >= 0 ? right : left.m_index + static_cast<int>(lastColumn - firstColumn);
    AS_COVisIdx const last(left.m_group, lastIndex);
    AS_CellIterator iterator(&scene, &order);
    iterator.SetSelection(frame, left, frame + std::max(frames, 1) - 1, last);
    iterator.SetCurrentPos(frame, left);
    int height = frames;
    for (int index = left.m_index; index <= lastIndex; ++index)
    {
        AS_DopeSheetLevelObj* level = order.GetLevelVisiblePtr(AS_COVisIdx(left.m_group, index));
        auto drop = DD_GetLevelDrop(level);
        if (drop)
            height = std::max(height, drop->ComputeDropSequenceRange(frame, frames, mode));
    }
    iterator.SetSelection(frame, left, frame + std::max(height, 1) - 1, last);
    DD_DropMode reversed;
    if (reverseWithKeyFrames && mode.m_keyFrameMode)
        mode.Reverse(reversed);
    else
        mode.ReflectWrite(reversed);
    return DD_DropInverse::ReplaceCells(project, iterator, reversed, scene.GetDopeSheetId());
}

// After a drop into existing levels: the drawings it created go with the undo, the dropped cells become the
// current selection and the views learn the new timing.
void FinishDropIntoLevels(CAnimationSetObj* project, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                          DD_DropMode const& mode, CSelection const& first, CSelection const& last,
                          DD_SharedCellsBankList& banks, UT_Command* snapshot, bool recordUndo,
                          bool notifyMerge)
{
    AS_CellIterator dropped(&scene, &order);
    if (first.m_frame >= 0)
    {
        dropped.SetSelection(first.m_frame, first.m_idx, last.m_frame, last.m_idx);
        dropped.SetCurrentPos(first.m_frame, first.m_idx);
    }
    if (!recordUndo)
        return;
    bool const merges = mode.m_writeMode == DD_DropMode::eMerge;
    if (!merges && snapshot)
    {
        DC_DrawingSelection drawings;
        banks.BuildDrawingSelection(scene.GetDopeSheetId(), drawings);
        if (!drawings.IsEmpty())
            DD_DropInverse::EmbedRemoveDrawings(*snapshot, project, drawings, dropped,
                                                scene.GetDopeSheetId());
    }
    AS_GlobalCellIteratorObservable.CopySelection(dropped);
    if ((!merges || notifyMerge) && project && project->GetDopeSheetNotifProxy())
        project->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, 25, AS_CellIterator(dropped));
}

bool HasFrames(DD_DragLevelList const& levels)
{
    for (int i = 0; i < levels.CountLevel(); ++i)
    {
        DD_DragLevel const* level = levels.GetLevel(static_cast<unsigned int>(i));
        if (!level)
            continue;
        for (int s = 0; s < level->CountSequences(); ++s)
        {
            auto const* sequence =
                dynamic_cast<DD_DragSequence const*>(level->GetSequence(static_cast<unsigned>(s)));
            if (sequence && sequence->CountFrames() > 0 && sequence->GetFrame(0))
                return true;
        }
    }
    return false;
}
} // namespace

DD_CellItrDragAdapter::DD_CellItrDragAdapter(DD_DragLevelList* levels,
                                             DD_DragLevelDescriptorList* descriptors, DD_DragBmpList* bitmaps)
    : DD_DragObject(levels, descriptors, bitmaps)
{
}

DD_CellItrDragAdapter::DD_CellItrDragAdapter(Parts const& parts)
    : DD_DragObject(parts.levels, parts.descriptors, parts.bitmaps)
{
}

DD_CellItrDragAdapter::DD_CellItrDragAdapter(AS_CellIterator const& iterator, DD_DragMode const& dragMode)
    : DD_CellItrDragAdapter(iterator.GetDopeSheet() && iterator.GetCompOrder()
                                ? BuildDragObject(*iterator.GetDopeSheet(), *iterator.GetCompOrder(),
                                                  TopLevelColumns(iterator), iterator.GetTopFrame(),
                                                  iterator.GetBottomFrame(), dragMode)
                                : Parts())
{
}

DD_CellItrDragAdapter::DD_CellItrDragAdapter(CDopeSheetObj const& scene, AS_SPCompositionOrder const& order,
                                             AS_COVisIdxCol const& columns, int firstFrame, int lastFrame,
                                             DD_DragMode const& dragMode)
    : DD_CellItrDragAdapter(BuildDragObject(scene, order, columns, firstFrame, lastFrame, dragMode))
{
}

DD_CellItrDragAdapter::~DD_CellItrDragAdapter() = default;

DD_DragLevelList* DD_CellItrDragAdapter::GetLevelList() const
{
    return dynamic_cast<DD_DragLevelList*>(GetDragDataObject());
}

DD_DragLevelDescriptorList* DD_CellItrDragAdapter::GetLevelDescriptorList() const
{
    return dynamic_cast<DD_DragLevelDescriptorList*>(GetDragObjectDescriptor());
}

void DD_CellItrDragAdapter::ReleaseParts()
{
    ReleaseDragDataObject();
    ReleaseDragObjectDescriptor();
    ReleaseDragBmpList();
}

DD_CellItrDragAdapter::Parts DD_CellItrDragAdapter::BuildDragObject(CDopeSheetObj const& scene,
                                                                    AS_SPCompositionOrder const& order,
                                                                    AS_COVisIdxCol const& columns,
                                                                    int firstFrame, int lastFrame,
                                                                    DD_DragMode const& dragMode)
{
    Parts parts;
    if (columns.empty())
        return parts;
    int const frames = lastFrame - firstFrame + 1;
    auto descriptors = std::make_unique<DD_DragLevelDescriptorList>();
    auto bitmaps = std::make_unique<DD_DragBmpList>();

    UT_String name;
    if (AS_DopeSheetLevelObj const* first = order.GetLevelVisiblePtr(columns.front()))
        name = first->GetLevelName();
    for (std::size_t c = 1; c < columns.size(); ++c)
    {
        AS_DopeSheetLevelObj const* level = order.GetLevelVisiblePtr(columns[c]);
        if (dynamic_cast<AS_BaseLevelElement const*>(level))
        {
            name = level->GetLevelName();
            break;
        }
    }
    auto levels = std::make_unique<DD_DragLevelList>(name, scene.GetDopeSheetId());
    DB_RegisterObjList registers;
    std::map<int, int> depths;

    long gap = 0;
    long run = 0;
    bool inGap = true;
    for (AS_COVisIdx const& column : columns)
    {
        int const index = order.GetIdxFromVisIdx(column);
        AS_DopeSheetLevelObj* level =
            index >= 0 ? order.GetLevelPtr(static_cast<unsigned int>(index)) : nullptr;
        auto drop = DD_GetLevelDrop(level);
        std::unique_ptr<DD_DragLevelDescriptor> descriptor;
        if (level && drop)
        {
            int const parent = order.GetParentIdx(index);
            int depth = 1;
            if (parent != -1)
                if (AS_DopeSheetLevelObj const* parentLevel =
                        order.GetLevelPtr(static_cast<unsigned int>(parent)))
                    if (auto const found = depths.find(parentLevel->GetLevelId().GetId());
                        found != depths.end())
                        depth = found->second + 1;
            depths[level->GetLevelId().GetId()] = depth;
            descriptor.reset(
                GetLevelDescriptor(*level, depth, order.IsSceneVisible(index), order.IsNoteLevel(index)));
        }
        bool hasSequence = false;
        if (descriptor)
        {
            auto dragLevel = std::make_unique<DD_DragLevel>();
            dragLevel->SetProperties(drop->CreateLevelProperties(), true);
            if (frames > 0)
            {
                descriptor->AddSequence(firstFrame, frames);
                CPersistentObjBase* sequence = drop->CreateSequence(firstFrame, frames, registers, dragMode,
                                                                    scene.GetDopeSheetId(), bitmaps.get());
                hasSequence = sequence != nullptr;
                if (sequence)
                    dragLevel->AddSequence(firstFrame, sequence, true);
            }
            descriptors->AddObjectDescriptor(descriptor.release(), true);
            levels->AddLevel(dragLevel.release(), true);
        }
        if (hasSequence)
        {
            ++run;
            inGap = false;
            continue;
        }
        if (inGap)
            ++gap;
        else
        {
            descriptors->AddSequence(gap, run);
            gap = 1;
            run = 0;
        }
        inGap = true;
    }
    if (!inGap)
        descriptors->AddSequence(gap, run);

    parts.levels = levels.release();
    parts.descriptors = descriptors.release();
    parts.bitmaps = bitmaps.release();
    return parts;
}

DD_DragLevelDescriptor* DD_CellItrDragAdapter::GetLevelDescriptor(AS_DopeSheetLevelObj const& level,
                                                                  int depth, bool visible, bool isNote)
{
    return DD_CellItrDragUtil::CreateLevelDescriptor(level, depth, visible, isNote);
}

std::string DD_CellItrDragAdapter::GetInfoForLevel(AS_DopeSheetLevelObj const& level)
{
    switch (level.GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
        return kVector;
    case AS_DopeSheetLevelType::eBitmapDrawing:
        return kBitmap;
    case AS_DopeSheetLevelType::eSound:
        return "SND";
    case AS_DopeSheetLevelType::ePeg:
        return kPeg;
    case AS_DopeSheetLevelType::eCamera:
        return "CAM";
    case AS_DopeSheetLevelType::eMedia:
        return "MML";
    case AS_DopeSheetLevelType::eEffect:
        return "EFF";
    case AS_DopeSheetLevelType::eParamGroup:
        return "PRM";
    default:
        break;
    }
    if (dynamic_cast<AS_PageLevelObj const*>(&level))
        return "PAG";
    switch (level.GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eSkeleton:
        return kPeg;
    case AS_DopeSheetLevelType::eBone:
        return "BON";
    default:
        return "UNK";
    }
}

std::string DD_CellItrDragAdapter::CreateCompareInfo(AS_SPCompositionOrder const& order,
                                                     AS_COVisIdxCol const& columns)
{
    std::string info;
    for (AS_COVisIdx const& column : columns)
    {
        int const index = order.GetIdxFromVisIdx(column);
        AS_DopeSheetLevelObj const* level =
            index >= 0 ? order.GetLevelPtr(static_cast<unsigned int>(index)) : nullptr;
        info += level ? GetInfoForLevel(*level) : std::string("UNK");
    }
    return info;
}

std::string DD_CellItrDragAdapter::CreateCellItrCompareInfo(AS_CellIterator const& source)
{
    std::string info;
    AS_CellIterator iterator(source);
    iterator.BeginVisibleFullIteration(true);
    if (!iterator.FirstLevel())
        return info;
    do
        if (AS_DopeSheetLevelObj const* level = iterator.GetCurrentLevelPtr())
            info += GetInfoForLevel(*level);
    while (iterator.NextTopLevel());
    return info;
}

DD_DropMode DD_CellItrDragAdapter::CanDrop(DD_DropMode const& mode, std::string const& source,
                                           std::string const& target, AS_COVisIdx const& column)
{
    if (mode.m_link || target.size() < kCodeSize || column.m_index < 0 ||
        kCodeSize * static_cast<std::size_t>(column.m_index) >= target.size())
        return DD_DropMode();
    std::size_t const pos = kCodeSize * static_cast<std::size_t>(column.m_index);
    if (source == kPeg && target == kVector)
    {
        DD_DropMode answer(mode);
        answer.m_drawingTiming = false;
        answer.m_pegToVec = true;
        return answer;
    }
    if (source == kVector && target == kPeg)
    {
        DD_DropMode answer(mode);
        answer.m_vecToPeg = true;
        return answer;
    }
    if (source == kBitmap && (target == kVector || target.compare(pos, kCodeSize, kVector) == 0))
        return mode;
    if (target.compare(pos, source.size(), source) == 0 && target.size() - pos >= source.size())
        return mode;
    return DD_DropMode();
}

DD_DropMode DD_CellItrDragAdapter::CanDrop(DD_DropMode const& mode, std::string const& source,
                                           std::string const& target)
{
    return CanDrop(mode, source, target, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
}

DD_DropMode DD_CellItrDragAdapter::CanDrop(DD_DropMode const& mode, std::string const& source,
                                           std::string const& target, AS_COVisIdxCol const& columns)
{
    if (mode.m_link || target.size() < kCodeSize)
        return DD_DropMode();
    std::string picked;
    for (AS_COVisIdx const& column : columns)
    {
        if (column.m_index < 0)
            continue;
        std::size_t const pos = kCodeSize * static_cast<std::size_t>(column.m_index);
        if (pos < target.size())
            picked += target.substr(pos, kCodeSize);
    }
    if (picked.size() < source.size())
        return DD_DropMode();
    if ((source == kVector && picked == kPeg) || (source == kPeg && picked == kVector) ||
        (source == kBitmap && target == kVector) || picked.compare(0, source.size(), source) == 0)
        return mode;
    return DD_DropMode();
}

void DD_CellItrDragAdapter::ExtractTemplateBitmaps(CAnimationSetObj*) const
{
    DD_TemplateLibraryPath::ExtractTemplateBitmaps(GetDragBmpList());
}

UT_Command* DD_CellItrDragAdapter::DropToDopsheetObject(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                                        DD_DropMode const& mode, bool asNewLevels,
                                                        AS_COVisIdx const& column, int frame, bool asChildren,
                                                        CAnimationSetObj* project, bool sequenceFlag,
                                                        bool recordUndo) const
{
    ExtractTemplateBitmaps(project);
    DD_DragLevelList const* levels = GetLevelList();
    DD_DragLevelDescriptorList const* descriptors = GetLevelDescriptorList();
    if (!levels || !descriptors)
        return nullptr;
    std::vector<DD_CellItrDragUtil::LevelInfo> infos;
    DD_SharedCellsBankList banks;
    if (!DD_CellItrDragUtil::BuildLevel(*levels, *descriptors, scene, order, asNewLevels, column, asChildren,
                                        infos))
        return nullptr;
    CSelection first(-1, AS_COVisIdx());
    CSelection last(-1, AS_COVisIdx());
    bool const merges = mode.m_writeMode == DD_DropMode::eMerge;

    if (asNewLevels)
    {
        auto steps = std::make_unique<UT_ComplexCommand>();
        DD_CellItrDragUtil::DropSequences(*levels, *descriptors, mode, scene, project, order, frame, infos,
                                          true, sequenceFlag, first, last, banks, steps.get());
        std::vector<DopeSheetLevelId> levelIds;
        std::vector<AS_CommonLevelId> commonIds;
        CollectIds(infos, levelIds, commonIds);
        if (recordUndo && !merges)
        {
            if (project && project->GetDopeSheetNotifProxy())
                project->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, 15, scene, levelIds, commonIds);
            if (UT_Command* remove = DD_DropInverse::RemoveLevels(project, scene.GetDopeSheetId(), levelIds))
                return remove;
        }
        return steps.release();
    }

    UT_Command* snapshot = nullptr;
    if (recordUndo && !merges)
        snapshot = SnapshotOverwritten(project, scene, order, *descriptors, mode, frame, column, -1, true);
    UT_ComplexCommand* result =
        DD_CellItrDragUtilCmd::ExtendExposure(mode, infos, frame, scene, order, project);
    if (!result)
        result = new UT_ComplexCommand;
    result->AddCommand(snapshot);
    DD_CellItrDragUtil::DropSequences(*levels, *descriptors, mode, scene, project, order, frame, infos, false,
                                      sequenceFlag, first, last, banks, result);
    FinishDropIntoLevels(project, scene, order, mode, first, last, banks, snapshot, recordUndo, false);
    return result;
}

UT_Command* DD_CellItrDragAdapter::DropToDopsheetObject(CAnimationSetObj& project, CDopeSheetObj& scene,
                                                        AS_SPCompositionOrder& order, DD_DropMode const& mode,
                                                        bool asNewLevels, AS_COVisIdx const& column,
                                                        int frame, bool asChildren) const
{
    return DropToDopsheetObject(scene, order, mode, asNewLevels, column, frame, asChildren, &project, false,
                                true);
}

UT_Command* DD_CellItrDragAdapter::DropToDopsheetObject(CAnimationSetObj* project, CDopeSheetObj& scene,
                                                        AS_SPCompositionOrder& order, DD_DropMode const& mode,
                                                        AS_COVisIdxCol const& columns, int frame,
                                                        bool sequenceFlag, bool recordUndo) const
{
    if (columns.empty())
        return nullptr;
    DD_DragLevelList const* levels = GetLevelList();
    DD_DragLevelDescriptorList const* descriptors = GetLevelDescriptorList();
    if (!levels || !descriptors)
        return nullptr;
    std::vector<DD_CellItrDragUtil::LevelInfo> infos;
    DD_SharedCellsBankList banks;
    AS_COVisIdx::eVisGroup const group = columns.front().m_group;
    int smallest = columns.front().m_index;
    int largest = columns.front().m_index;
    for (AS_COVisIdx const& column : columns)
    {
        smallest = std::min(smallest, column.m_index);
        largest = std::max(largest, column.m_index);
        AS_DopeSheetLevelObj const* level = order.GetLevelVisiblePtr(AS_COVisIdx(group, column.m_index));
        DD_CellItrDragUtil::LevelInfo info;
        if (level)
        {
            info.m_levelId = level->GetLevelId();
            info.m_commonLevelId = level->GetCommonLevelId();
        }
        else
            info.m_levelId = DopeSheetLevelId(-1);
        infos.push_back(info);
    }
    UT_Command* snapshot = nullptr;
    if (recordUndo)
        snapshot = SnapshotOverwritten(project, scene, order, *descriptors, mode, frame,
                                       AS_COVisIdx(group, smallest), largest, false);
    UT_ComplexCommand* result = nullptr;
    if (HasFrames(*levels))
        result = DD_CellItrDragUtilCmd::ExtendExposure(mode, infos, frame, scene, order, project);
    if (!result)
        result = new UT_ComplexCommand;
    result->AddCommand(snapshot);
    for (std::size_t i = 0; i < infos.size() && i < static_cast<std::size_t>(levels->CountLevel()); ++i)
    {
        UT_String name;
        if (DD_DragLevel const* level = levels->GetLevel(static_cast<unsigned int>(i)))
            DD_CellItrDragUtil::ExtractProperty(*level, name, infos[i].m_draggedCommonLevelId);
    }
    CSelection first(-1, AS_COVisIdx());
    CSelection last(-1, AS_COVisIdx());
    DD_CellItrDragUtil::DropSequences(*levels, *descriptors, mode, scene, project, order, frame, infos, false,
                                      sequenceFlag, first, last, banks, result);
    FinishDropIntoLevels(project, scene, order, mode, first, last, banks, snapshot, recordUndo, true);
    return result;
}

UT_Command* DD_CellItrDragAdapter::DropToDopsheetObject(CAnimationSetObj* project,
                                                        AS_CellIterator const& source,
                                                        DD_DropMode const& mode, bool sequenceFlag,
                                                        bool recordUndo) const
{
    CDopeSheetObj* scene = source.GetDopeSheet();
    AS_SPCompositionOrder* order = source.GetCompOrder();
    if (!scene || !order)
        return nullptr;
    AS_COVisIdxCol columns;
    AS_CellIterator iterator(source);
    if (iterator.TopLeft())
        do
            columns.push_back(iterator.GetCurrentLevelIdx(iterator.GetSelectionGroup()));
        while (iterator.NextLevel());
    return DropToDopsheetObject(project, *scene, *order, mode, columns, source.GetTopFrame(), sequenceFlag,
                                recordUndo);
}
