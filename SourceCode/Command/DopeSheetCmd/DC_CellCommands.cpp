#include "DC_CellCommands.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "DC_CellCopy.h"
#include "DC_CellLevelAccess.h"
#include "DC_DrawingBankStep.h"
#include "DC_DrawingSelection.h"
#include "DC_SceneLookup.h"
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

// Gives a drawing level a length: a shorter one loses its trailing cells only when all of them are blank, a
// longer one gains blank cells. The inverse gives the level the length it had.
class DC_LevelLengthStep : public DC_Command
{
public:
    DC_LevelLengthStep(CAnimationSetObj* project, AS_DopeSheetId const& sceneId,
                       DopeSheetLevelId const& levelId, int length)
        : DC_Command(project, false, sceneId), m_levelId(levelId), m_length(length)
    {
    }

    UT_Command* Execute() override
    {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(DC_FindLiveLevel(GetDopeSheet(), m_levelId));
        if (!level || m_length < 0)
            return nullptr;
        int const count = level->GetCellCount();
        if (count > m_length)
        {
            for (int frame = m_length; frame < count; ++frame)
                if (level->GetCellDrawingId(frame).IsValid())
                    return nullptr;
            level->DeleteCells(m_length, count - m_length, true);
        }
        else if (count < m_length)
            level->CreateCells(count, true, m_length - count);
        else
            return nullptr;
        return new DC_LevelLengthStep(GetProject(), GetSceneId(), m_levelId, count);
    }

private:
    DopeSheetLevelId m_levelId;
    int m_length;
};

} // namespace

DC_LevelLengths DC_DrawingLevelLengths(AS_CellIterator const& iterator)
{
    DC_LevelLengths lengths;
    AS_CellIterator walk(iterator);
    if (!walk.IsEmptySelection() && walk.TopLeft())
        do
            if (auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(walk.GetCurrentLevelPtr()))
                lengths.emplace_back(level->GetLevelId(), level->GetCellCount());
        while (walk.NextTopLevel());
    return lengths;
}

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
    DC_LevelLengths const lengths = DC_DrawingLevelLengths(m_selection);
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
    // Cells are inserted whatever the write mode says, so the inverse always removes them and closes the gap.
    reversed.m_reverseMode = 0;
    bool const inverseNotify = m_sameNotify ? IsNotify() : !IsNotify();
    return DC_CreateRemoveCellsAndDrawingsCommand(GetProject(), inverseNotify, m_working, reversed, drawings,
                                                  GetSceneId(), lengths);
}

void DC_CreateCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
    InitCellIterator(m_working);
}

UT_Command* DC_CreateRemoveCellsAndDrawingsCommand(
    CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator, DD_DropMode const& dropMode,
    DC_DrawingSelection const& drawings, AS_DopeSheetId const& sceneId, DC_LevelLengths const& lengthsBefore)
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
    // Only a removal that closes the gap leaves the padding at the level's end.
    std::vector<UT_Command*> trims;
    int const top = iterator.GetTopFrame();
    if (mode.GetReadMode() == 0)
        for (auto const& [levelId, length] : lengthsBefore)
            if (length < top)
                trims.push_back(new DC_LevelLengthStep(project, sceneId, levelId, length));
    if (drawings.IsEmpty() && trims.empty())
        return cells;
    // A group runs from its last command: the cells go, then the drawings, then the padding.
    auto* group = new UT_ComplexCommand;
    for (UT_Command* trim : trims)
        group->AddCommand(trim);
    if (!drawings.IsEmpty())
        group->AddCommand(new DC_DrawingBankStep(project, drawings, notify, sceneId));
    group->AddCommand(cells);
    return group;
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
    // Every cut mode but 0 (removed) and 2 (left) blanks the cells in place: only an overwrite puts them
    // back (a merge, the plain reverse of cut mode 3, would leave them blank).
    if (m_mode.GetReadMode() != 0 && m_mode.GetReadMode() != 2)
        reversed.m_writeMode = DD_DropMode::eOverwrite;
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
    // Frames are inserted whatever the write mode says: the inverse always removes them.
    reversed.m_reverseMode = 0;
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
