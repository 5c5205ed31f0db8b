#include "DC_TimingCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_DopeSheetLevelObj.h"
#include "DC_CellCommands.h"
#include "DC_CellLevelAccess.h"
#include "DC_UpdatePegCommand.h"
#include "DD_DropMode.h"
#include "UT_ComplexCommand.h"

#include <algorithm>
#include <cstdlib>

DC_RestoreTimingCommand::DC_RestoreTimingCommand(CAnimationSetObj* project, bool notify,
                                                 bool firstExposureOnly, int newLength,
                                                 std::vector<int> const& lengths, int exposureCount,
                                                 AS_CellIterator const& iterator,
                                                 AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_firstOnly(firstExposureOnly), m_length(newLength),
      m_lengths(lengths), m_count(exposureCount), m_iterator(iterator)
{
}

DC_RestoreTimingCommand::~DC_RestoreTimingCommand() = default;

UT_Command* DC_RestoreTimingCommand::Execute()
{
    AS_NamedCellLevelInterface* level = m_iterator.GetNamedCellLevel();
    if (!level)
        return nullptr;
    // The timing starts where the exposure holding the top frame starts: saving and restoring lengths from
    // the middle of an exposure would restore them one exposure off.
    int top = m_iterator.GetTopFrame();
    int last = m_firstOnly ? top : m_iterator.GetBottomFrame();
    level->GetCurrentExposure(top);
    // Every exposure the change reaches must be saved, or undo could not give it back, whatever frames the
    // selection holds: the count of exposures with a new length, or one a listed length.
    int const reached = m_length >= 0 ? m_count : static_cast<int>(m_lengths.size());
    int frame = top;
    for (int i = 0; i < reached; ++i)
    {
        int start = frame;
        int const length = level->GetCurrentExposure(start);
        if (length <= 0 || start + length <= frame)
            break;
        last = std::max(last, start);
        frame = start + length;
    }
    std::vector<int> saved;
    level->GetRangeTiming(top, last, saved);

    int start = -1;
    int end = -1;
    if (m_length < 0)
    {
        int a = top;
        bool first = true;
        for (int const length : m_lengths)
        {
            int s = -1;
            int e = -1;
            level->SetTiming(a, 1, length, s, e);
            if (first)
                start = s;
            first = false;
            // A length past the level's last cell changes nothing; the changed frames end where the last
            // real change ended, so that the inverse starts at the same exposure.
            if (e != -1)
                end = e;
            // The next length starts where this one ends, as the saved timing counts them: there a run of
            // empty cells is one exposure of its whole length, which SetTiming leaves as it is. Stepping
            // only past the first empty cell would hand the next saved length to another empty cell instead
            // of the drawing after the run, and undo would leave that drawing held too long.
            a += length;
        }
    }
    else
        level->SetTiming(top, m_count, m_length, start, end);
    m_count = end - start;

    if (start != -1 && end != -1 && end != 0)
    {
        AS_COVisIdx const left = m_iterator.GetLeftIdx();
        int const current = m_iterator.GetCurrentFrame();
        m_iterator.SetSelection(start, left, end - 1, m_iterator.GetRightIdx());
        m_iterator.SetCurrentPos(current, left);
        if (IsNotify())
        {
            AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
            data.m_value = -1;
            AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
            NotifyTiming(m_iterator);
        }
    }
    return new DC_RestoreTimingCommand(GetProject(), IsNotify(), false, -1, saved, m_count, m_iterator,
                                       GetSceneId());
}

void DC_RestoreTimingCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

namespace
{

// The levels whose own motion keys move with their exposure: vector, bitmap, media link, peg and skeleton.
bool MovesKeysWithExposure(AS_DopeSheetLevelObj const* level)
{
    if (!level)
        return false;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eSkeleton:
        return true;
    default:
        return false;
    }
}

// Runs the exposure change of the level's own keys; its inverse, or null.
UT_Command* ShiftKeys(CAnimationSetObj* project, AS_DopeSheetLevelObj const& level, int frame, int amount,
                      AS_DopeSheetId const& sceneId)
{
    DC_UpdatePegCommand::stPegData_t data;
    data.frame = frame;
    data.duration = amount;
    DC_UpdatePegCommand command(project, level.GetLevelId(), DC_UpdatePegCommand::PEG_EXPOSURE, data,
                                sceneId);
    return command.Execute();
}

} // namespace

UT_Command* DC_AddRemoveExposure(CAnimationSetObj* project, bool notify, int amount,
                                 AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId)
{
    int const f = iterator.GetCurrentFrame();
    int const n = std::abs(amount);
    AS_CellIterator cells(iterator);
    AS_COVisIdx const column = iterator.GetCurrentPos().m_idx;
    if (n > 0)
        cells.SetSelection(f, column, f + n - 1, column);
    else
        cells.SetSelection(f, column, f, column);
    cells.SetCurrentPos(f, column);
    AS_DopeSheetLevelObj* level = iterator.GetCurrentLevelPtr();

    AS_NamedCellLevelInterface* named = iterator.GetNamedCellLevel();
    if (amount > 0 && named)
    {
        AS_MediaName name;
        named->GetCellName(f, name);
        if (!name.m_parts.empty() && !name.m_parts.back().empty())
        {
            std::vector<int> lengths;
            named->GetRangeTiming(f, f, lengths);
            if (lengths.empty())
                return nullptr;
            // The exposure grows by amount frames; this step always notifies.
            DC_RestoreTimingCommand timing(project, true, false, amount + lengths.front(), lengths, 1, cells,
                                           sceneId);
            auto* group = new UT_ComplexCommand;
            group->AddCommand(timing.Execute());
            if (MovesKeysWithExposure(level))
                group->AddCommand(ShiftKeys(project, *level, f, amount, sceneId));
            return group;
        }
    }
    DC_CellLevelAccess const access(level);
    if (!access)
        return nullptr;
    if (access.IsPeg())
        return ShiftKeys(project, *level, f, amount, sceneId);

    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = 0;
    mode.m_drawingMode = 2;
    auto* group = new UT_ComplexCommand;
    if (amount > 0)
    {
        DC_CreateCellsCommand insert(project, notify, 1, false, cells, mode, sceneId, true);
        group->AddCommand(insert.Execute());
    }
    else if (amount < 0)
    {
        mode.m_createKeyframe = true;
        mode.m_velocity = false;
        mode.m_motion = false;
        mode.m_scaling = false;
        mode.m_rotation = false;
        mode.m_skew = false;
        mode.m_pivotPath = false;
        DC_RemoveCellsCommand remove(project, notify, cells, mode, sceneId, -1);
        group->AddCommand(remove.Execute());
    }
    if (MovesKeysWithExposure(level))
        group->AddCommand(ShiftKeys(project, *level, f, amount, sceneId));
    return group;
}
