#include "DC_CellCopy.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DC_LabelCommands.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DropMode.h"
#include "DD_LevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "UT_ComplexCommand.h"

#include <algorithm>
#include <map>

DC_CellCopy::DC_CellCopy(AS_CellIterator const& iterator, DD_DragMode const& dragMode)
{
    CDopeSheetObj* scene = iterator.GetDopeSheet();
    AS_SPCompositionOrder* order = iterator.GetCompOrder();
    m_descriptors = std::make_unique<DD_DragLevelDescriptorList>();
    AS_CellIterator walk(iterator);
    if (!scene || !order || !walk.FirstLevel())
    {
        m_levels = std::make_unique<DD_DragLevelList>();
        return;
    }
    int const firstFrame = iterator.GetTopFrame();
    int const frames = std::max(iterator.GetBottomFrame() - firstFrame + 1, 0);
    m_frames = static_cast<unsigned int>(frames);

    // The drag's name: the first column's level, replaced by the first later one that is an element.
    UT_String name;
    std::vector<AS_DopeSheetLevelObj*> levels;
    do
    {
        levels.push_back(order->GetLevelVisiblePtr(walk.GetCurrentPos().m_idx));
    } while (walk.NextTopLevel());
    if (levels.front())
        name = levels.front()->GetLevelName();
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (dynamic_cast<AS_BaseLevelElement*>(levels[i]))
        {
            name = levels[i]->GetLevelName();
            break;
        }
    m_levels = std::make_unique<DD_DragLevelList>(name, scene->GetDopeSheetId());

    DB_RegisterObjList registers;
    std::map<DopeSheetLevelId, int> depths;
    long gap = 0;
    long run = 0;
    bool inGap = true;
    for (AS_DopeSheetLevelObj* level : levels)
    {
        ++m_columns;
        auto dragged = std::make_unique<DD_DragLevel>();
        std::unique_ptr<DD_DragLevelDescriptor> descriptor;
        bool sequence = false;
        if (level)
        {
            int const index = order->GetIdxFromLevelId(level->GetLevelId());
            int const parent = order->GetParentIdx(index);
            auto const met = parent < 0 ? depths.end() : depths.find(order->GetLevelId(parent));
            int const depth = met == depths.end() ? 1 : met->second + 1;
            depths[level->GetLevelId()] = depth;
            descriptor.reset(DD_CellItrDragUtil::CreateLevelDescriptor(
                *level, depth, order->IsSceneVisible(index), order->IsNoteLevel(index)));
            if (!descriptor)
                descriptor =
                    std::make_unique<DD_DragLevelDescriptor>(depth, order->IsSceneVisible(index), false);
            if (auto drop = DD_GetLevelDrop(level))
            {
                dragged->SetProperties(drop->CreateLevelProperties(), true);
                if (frames > 0)
                {
                    descriptor->AddSequence(firstFrame, frames);
                    dragged->AddSequence(firstFrame,
                                         drop->CreateSequence(firstFrame, frames, registers, dragMode,
                                                              scene->GetDopeSheetId(), nullptr),
                                         true);
                    sequence = true;
                }
            }
            m_commonIds.push_back(level->GetCommonLevelId());
        }
        else
        {
            descriptor = std::make_unique<DD_DragLevelDescriptor>(1, true, false);
            m_commonIds.push_back(AS_CommonLevelId());
        }
        m_descriptors->AddObjectDescriptor(descriptor.release(), true);
        m_levels->AddLevel(dragged.release(), true);
        // Runs of consecutive columns that carry a sequence, as (gap, length) pairs.
        if (sequence)
        {
            ++run;
            inGap = false;
        }
        else
        {
            if (inGap)
                ++gap;
            else
            {
                m_descriptors->AddSequence(gap, run);
                gap = 1;
                run = 0;
            }
            inGap = true;
        }
    }
    if (!inGap)
        m_descriptors->AddSequence(gap, run);
    // Each copied cell keeps a name or a reference; a few dozen bytes apiece.
    m_size = static_cast<int>(sizeof(*this) + 64 * m_columns + 32 * m_columns * m_frames);
}

DC_CellCopy::~DC_CellCopy() = default;

int DC_CellCopy::GetSize() const
{
    return m_size;
}

UT_Command* DC_CellCopy::Paste(CAnimationSetObj* project, AS_CellIterator const& at, DD_DropMode const& mode,
                               bool sequenceFlag, bool undo, bool notify, unsigned int& columnCount,
                               unsigned int& frameCount) const
{
    columnCount = m_columns;
    frameCount = m_frames;
    CDopeSheetObj* scene = at.GetDopeSheet();
    AS_SPCompositionOrder* order = at.GetCompOrder();
    AS_CellIterator walk(at);
    if (!scene || !order || !walk.TopLeft())
        return nullptr;
    DD_DropMode dropMode = mode;
    if (!dropMode.IsDrop())
        dropMode.m_copy = true;
    int const frame = at.GetTopFrame();

    // One receiving level a column, in the order the iterator visits them.
    std::vector<DD_CellItrDragUtil::LevelInfo> infos;
    AS_COVisIdx::eVisGroup const group = walk.GetCurrentPos().m_idx.m_group;
    int smallest = walk.GetCurrentPos().m_idx.m_index;
    int largest = smallest;
    do
    {
        AS_COVisIdx const column = walk.GetCurrentPos().m_idx;
        smallest = std::min(smallest, column.m_index);
        largest = std::max(largest, column.m_index);
        DD_CellItrDragUtil::LevelInfo info;
        if (AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(column))
        {
            info.m_levelId = level->GetLevelId();
            info.m_commonLevelId = level->GetCommonLevelId();
        }
        if (infos.size() < m_commonIds.size())
            info.m_draggedCommonLevelId = m_commonIds[infos.size()];
        infos.push_back(info);
    } while (walk.NextLevel());

    UT_ComplexCommand* result = nullptr;
    // A paste of drawings only, or merged into the drawings shown, leaves every cell as it is: there are no
    // cells to put back (a cell replacement there would insert the copy a second time).
    bool const cellsChange =
        dropMode.m_writeMode != DD_DropMode::eDrawingsOnly && dropMode.m_writeMode != DD_DropMode::eMerge;
    if (undo)
        result = new UT_ComplexCommand;
    if (undo && cellsChange)
    {
        // What the paste is about to overwrite or push down, taken before anything changes.
        long left = 0, top = 0, right = 0, bottom = 0;
        m_descriptors->GetDragRectangle(left, top, right, bottom);
        int const frames = static_cast<int>(bottom - top);
        if (frames > 0)
        {
            AS_CellIterator snapshot(scene, order);
            snapshot.SetSelection(group, frame, smallest, frame + frames - 1, largest);
            snapshot.SetCurrentPos(frame, AS_COVisIdx(group, smallest));
            int height = frames;
            for (DD_CellItrDragUtil::LevelInfo const& info : infos)
                if (auto drop = DD_GetLevelDrop(scene->GetLevelPtr(info.m_levelId)))
                    height = std::max(height, drop->ComputeDropSequenceRange(frame, frames, dropMode));
            snapshot.SetSelection(group, frame, smallest, frame + height - 1, largest);
            DD_DropMode reversed;
            dropMode.ReflectWrite(reversed);
            result->AddCommand(
                new DC_ReplaceCellsCommand(project, true, snapshot, reversed, scene->GetDopeSheetId()));
        }
    }

    CSelection first(-1, AS_COVisIdx(group, -1));
    CSelection last(-1, AS_COVisIdx(group, -1));
    DD_SharedCellsBankList banks;
    DD_CellItrDragUtil::DropSequences(*m_levels, *m_descriptors, dropMode, *scene, project, *order, frame,
                                      infos, false, sequenceFlag, first, last, banks, result);
    if (notify)
    {
        AS_CellIterator pasted(scene, order);
        if (first.m_frame >= 0)
        {
            pasted.SetSelection(first.m_frame, first.m_idx, last.m_frame, last.m_idx);
            pasted.SetCurrentPos(first.m_frame, first.m_idx);
        }
        AS_GlobalCellIteratorObservable.CopySelection(pasted);
        if (AS_DopeSheetNotifProxy* proxy = project ? project->GetDopeSheetNotifProxy() : nullptr)
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, pasted);
    }
    return result;
}
