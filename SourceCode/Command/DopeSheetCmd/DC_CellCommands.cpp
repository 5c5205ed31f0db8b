#include "DC_CellCommands.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_PegLevelObj.h"
#include "DC_CellCopy.h"
#include "DC_CellLevelAccess.h"
#include "DC_DrawingBankStep.h"
#include "DC_DrawingSelection.h"
#include "UT_ComplexCommand.h"

#include <algorithm>
#include <set>

namespace
{

// Frames count from the top frame down, over the iterator's left to right columns.
void SelectFrames(AS_CellIterator& iterator, int top, int count)
{
    AS_COVisIdx const left = iterator.GetLeftIdx();
    AS_COVisIdx const right = iterator.GetRightIdx();
    if (count <= 0 || iterator.IsEmptySelection())
    {
        // Nothing was inserted: the inverse must remove nothing either.
        iterator.SetEmptySelection();
        iterator.SetCurrentPos(top, left);
        return;
    }
    iterator.SetSelection(top, left, top + count - 1, right);
    iterator.SetCurrentPos(top, left);
}

} // namespace

// --- DC_CreateCellsCommand ---

DC_CreateCellsCommand::DC_CreateCellsCommand(CAnimationSetObj* project, bool notify, unsigned int count,
                                             bool newDrawings, AS_CellIterator const& iterator,
                                             DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId,
                                             bool sameNotify)
    : DC_Command(project, notify, sceneId), m_working(iterator), m_selection(iterator), m_count(count),
      m_newDrawings(newDrawings), m_mode(dropMode), m_sameNotify(sameNotify)
{
}

DC_CreateCellsCommand::~DC_CreateCellsCommand() = default;

UT_Command* DC_CreateCellsCommand::Execute()
{
    int const top = m_selection.GetTopFrame();
    int const count = static_cast<int>(m_count);
    m_working = m_selection;
    SelectFrames(m_working, top, count);

    DC_DrawingSelection drawings;
    AS_CellIterator walk(m_selection);
    if (count > 0 && walk.TopLeft())
        do
        {
            DC_CellLevelAccess const level(walk.GetCurrentLevelPtr());
            if (!level)
                continue;
            level.CreateCells(top, true, count);
            AS_NamedCellLevelInterface* named = walk.GetNamedCellLevel();
            if (!m_newDrawings || !named || !named->CanCreateDrawing())
                continue;
            for (int i = 0; i < count; ++i)
            {
                DopeSheetDrawingId const id = named->CreateDrawing();
                named->SetCellDrawingId(id, top + i);
                drawings.AddDrawing(walk, id);
            }
        } while (walk.NextTopLevel());

    NotifyTiming(m_working);
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    bool const inverseNotify = m_sameNotify ? IsNotify() : !IsNotify();
    return DC_CreateRemoveCellsAndDrawingsCommand(GetProject(), inverseNotify, m_working, reversed, drawings,
                                                  GetSceneId());
}

void DC_CreateCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
    InitCellIterator(m_working);
}

UT_Command* DC_CreateRemoveCellsAndDrawingsCommand(CAnimationSetObj* project, bool notify,
                                                   AS_CellIterator const& iterator,
                                                   DD_DropMode const& dropMode,
                                                   DC_DrawingSelection const& drawings,
                                                   AS_DopeSheetId const& sceneId)
{
    DD_DropMode mode = dropMode;
    mode.m_velocity = false;
    mode.m_motion = false;
    mode.m_scaling = false;
    mode.m_rotation = false;
    mode.m_skew = false;
    mode.m_pivotPath = false;
    mode.m_createKeyframe = true;
    auto* cells = new DC_RemoveCellsCommand(project, notify, iterator, mode, sceneId, -1);
    if (drawings.IsEmpty())
        return cells;
    auto* both = new UT_ComplexCommand;
    both->AddCommand(new DC_DrawingBankStep(project, drawings, notify, sceneId));
    both->AddCommand(cells);
    return both;
}

// --- DC_RemoveCellsCommand ---

DC_RemoveCellsCommand::DC_RemoveCellsCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator, DD_DropMode const& dropMode,
                                             AS_DopeSheetId const& sceneId, int limitFrame)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_mode(dropMode), m_limitFrame(limitFrame)
{
    m_mode.m_drawingMode = 2;
}

DC_RemoveCellsCommand::~DC_RemoveCellsCommand() = default;

UT_Command* DC_RemoveCellsCommand::GetReverseCommand() const
{
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    AS_CellIterator copy(m_iterator);
    int const top = copy.GetTopFrame();
    int const count = copy.GetBottomFrame() - top + 1;
    int range = 0;
    AS_CellIterator walk(m_iterator);
    if (!copy.IsEmptySelection() && count > 0 && walk.TopLeft())
        do
        {
            if (DC_CellLevelAccess const level(walk.GetCurrentLevelPtr()); level)
                range = std::max(range, level.ComputeDeleteCellsRange(walk.GetCurrentFrame(), count, m_mode,
                                                                      m_limitFrame));
        } while (walk.NextTopLevel());
    if (range > 0)
        copy.SetSelection(top, copy.GetLeftIdx(), top + range - 1, copy.GetRightIdx());
    else
        copy.SetEmptySelection();
    return new DC_AddCellsCommand(GetProject(), IsNotify(), copy, reversed, DD_DragMode(true), GetSceneId());
}

UT_Command* DC_RemoveCellsCommand::Execute()
{
    UT_Command* inverse = GetReverseCommand();
    if (m_mode.GetReadMode() == 2)
        return inverse;
    AS_CellIterator walk(m_iterator);
    int const count = walk.GetBottomFrame() - walk.GetTopFrame() + 1;
    std::set<void const*> shared;
    if (!walk.IsEmptySelection() && count > 0 && walk.TopLeft())
        do
        {
            DC_CellLevelAccess const level(walk.GetCurrentLevelPtr());
            if (!level)
                continue;
            // Clones that share one peg or bone lose their cells once.
            AS_DopeSheetLevelObj* column = walk.GetCurrentLevelPtr();
            void const* common = nullptr;
            if (auto* peg = dynamic_cast<AS_PegLevelObj*>(column))
                common = peg->GetCommonPegLevel();
            else if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(column))
                common = bone->GetCommonBone();
            if (common && !shared.insert(common).second)
                continue;
            level.DeleteCells(walk.GetCurrentFrame(), count, m_mode, m_limitFrame);
        } while (walk.NextTopLevel());
    NotifyTiming(m_iterator, AS_DopeSheetUpdateData::eCellsRemoved);
    return inverse;
}

int DC_RemoveCellsCommand::GetSize()
{
    return static_cast<int>(sizeof(*this));
}

void DC_RemoveCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- DC_AddCellsCommand ---

DC_AddCellsCommand::DC_AddCellsCommand(CAnimationSetObj* project, bool notify,
                                       AS_CellIterator const& iterator, DD_DropMode const& dropMode,
                                       DD_DragMode const& dragMode, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_cells(std::make_unique<DC_CellCopy>(iterator, dragMode)),
      m_iterator(iterator), m_mode(dropMode)
{
    m_mode.m_drawingMode = 2;
    m_mode.m_autoExtendExposure = false;
}

DC_AddCellsCommand::~DC_AddCellsCommand() = default;

UT_Command* DC_AddCellsCommand::Execute()
{
    // The paste always keeps what it takes back, silent or not: a silent re-paste must still be undoable.
    unsigned int columns = 0;
    unsigned int frames = 0;
    UT_Command* inverse =
        m_cells->Paste(GetProject(), m_iterator, m_mode, true, true, IsNotify(), columns, frames);
    return inverse;
}

int DC_AddCellsCommand::GetSize()
{
    return static_cast<int>(sizeof(*this)) + m_cells->GetSize();
}

void DC_AddCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- DC_AddFramesCommand ---

DC_AddFramesCommand::DC_AddFramesCommand(CAnimationSetObj* project, bool notify, unsigned int count,
                                         unsigned int frame, AS_CellIterator const& iterator, bool flag,
                                         DD_DropMode dropMode, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_count(count), m_frame(frame), m_iterator(iterator),
      m_flag(flag), m_mode(std::move(dropMode))
{
}

DC_AddFramesCommand::~DC_AddFramesCommand() = default;

UT_Command* DC_AddFramesCommand::GetReverseCommand() const
{
    AS_CellIterator copy(m_iterator);
    SelectFrames(copy, copy.GetTopFrame(), static_cast<int>(m_count));
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    reversed.m_createKeyframe = true;
    return new DC_RemoveCellsCommand(GetProject(), IsNotify(), copy, reversed, GetSceneId(), -1);
}

UT_Command* DC_AddFramesCommand::Execute()
{
    UT_Command* inverse = GetReverseCommand();
    AS_CellIterator walk(m_iterator);
    if (m_count > 0 && !walk.IsEmptySelection())
        do
        {
            if (DC_CellLevelAccess const level(walk.GetCurrentLevelPtr()); level)
                level.CreateCells(static_cast<int>(m_frame), true, static_cast<int>(m_count));
        } while (walk.NextLevel());
    if (IsNotify())
    {
        AS_GlobalCellIteratorObservable.CopySelection(m_iterator);
        NotifyTiming(m_iterator);
    }
    return inverse;
}

void DC_AddFramesCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}
