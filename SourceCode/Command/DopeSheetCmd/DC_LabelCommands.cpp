#include "DC_LabelCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "DC_CellCopy.h"
#include "DC_CellLevelAccess.h"
#include "DC_DrawingBankStep.h"
#include "DC_DrawingSelection.h"

#include <list>

DC_ReplaceCellsCommand::DC_ReplaceCellsCommand(CAnimationSetObj* project, bool notify,
                                               AS_CellIterator const& iterator, DD_DropMode dropMode,
                                               AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator),
      m_savedSelection(AS_GlobalCellIteratorObservable), m_mode(std::move(dropMode))
{
    m_mode.m_drawingMode = 2;
    m_mode.m_pegToVec = false;
    switch (m_mode.m_writeMode)
    {
    case DD_DropMode::eInsert:
        m_mode.m_reverseMode = 2;
        break;
    case DD_DropMode::eOverwrite:
        m_mode.m_reverseMode = 1;
        break;
    case DD_DropMode::eDrawingsOnly:
        m_mode.m_reverseMode = 0;
        break;
    case DD_DropMode::eMerge:
        m_mode.m_reverseMode = 3;
        break;
    default:
        break;
    }
    if (m_mode.m_writeMode != DD_DropMode::eDrawingsOnly)
        m_copy = std::make_unique<DC_CellCopy>(m_iterator, DD_DragMode(true));
}

DC_ReplaceCellsCommand::~DC_ReplaceCellsCommand() = default;

void DC_ReplaceCellsCommand::SetEmbeddedCommand(UT_Command* command)
{
    m_embedded.reset(command);
}

UT_Command* DC_ReplaceCellsCommand::Execute()
{
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    auto* inverse = new DC_ReplaceCellsCommand(GetProject(), IsNotify(), m_iterator, reversed, GetSceneId());
    if (m_mode.m_reverseMode != 2)
    {
        AS_CellIterator walk(m_iterator);
        int const count = walk.GetBottomFrame() - walk.GetTopFrame() + 1;
        if (count > 0 && walk.TopLeft())
            do
            {
                if (DC_CellLevelAccess const level(walk.GetCurrentLevelPtr()); level)
                    level.DeleteCells(walk.GetCurrentFrame(), count, m_mode);
            } while (walk.NextTopLevel());
    }
    if (m_embedded)
        inverse->SetEmbeddedCommand(m_embedded->Execute());
    if (m_copy)
    {
        unsigned int columns = 0;
        unsigned int frames = 0;
        m_copy->Paste(GetProject(), m_iterator, m_mode, false, false, false, columns, frames);
    }
    else
    {
        CSelection const corner = m_iterator.GetTopLeft();
        m_iterator.SetSelection(corner.m_frame, corner.m_idx, corner.m_frame, corner.m_idx);
    }
    if (IsNotify())
    {
        AS_GlobalCellIteratorObservable.CopySelection(m_savedSelection);
        NotifyTiming(m_iterator);
    }
    return inverse;
}

int DC_ReplaceCellsCommand::GetSize()
{
    int size = static_cast<int>(sizeof(*this));
    if (m_copy)
        size += m_copy->GetSize();
    if (m_embedded)
        size += m_embedded->GetSize();
    return size;
}

void DC_ReplaceCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
    if (m_embedded)
        m_embedded->RestoreContext();
}

namespace
{

// The replace-cells inverse of a relabel or a mapping: it overwrites (cut mode 1) with the cells as they are.
DC_ReplaceCellsCommand* ReplaceInverse(CAnimationSetObj* project, bool notify, AS_CellIterator const& cells,
                                       AS_DopeSheetId const& sceneId)
{
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eOverwrite;
    mode.m_reverseMode = 1;
    return new DC_ReplaceCellsCommand(project, notify, cells, mode, sceneId);
}

DopeSheetDrawingId FindOrMake(AS_NamedCellLevelInterface& level, UT_String const& name,
                              AS_CellIterator const& column, DC_DrawingSelection& made)
{
    DopeSheetDrawingId id = level.FindDrawing(name);
    if (id.IsValid() || !level.CanCreateDrawing())
        return id;
    id = level.CreateDrawing(name);
    if (id.IsValid())
        made.AddDrawing(column, id);
    return id;
}

// A name that carries no media, given to a column of linked media: the media of the column of that name
// (letter case aside), shown from its first frame; the name as it is when the column links no such media,
// which then leaves the cells as they are.
AS_MediaName NameOfColumnMedia(AS_NamedCellLevelInterface const& level, AS_MediaName const& name)
{
    if (name.m_media || name.m_parts.empty() || name.m_parts.front().empty())
        return name;
    std::list<AS_MediaName> column;
    level.GetNameCol(column);
    for (AS_MediaName const& media : column)
        if (media.m_media && media.m_name.compare_nocase(name.m_parts.front()) == 0)
            return media;
    return name;
}

} // namespace

// --- DC_ReLabelCellCommand ---

DC_ReLabelCellCommand::DC_ReLabelCellCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator, AS_MediaName const& name,
                                             AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_name(name)
{
}

DC_ReLabelCellCommand::DC_ReLabelCellCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator, UT_String const& text,
                                             AS_DopeSheetId const& sceneId, bool exposureFlag)
    : DC_Command(project, notify, sceneId), m_exposure(exposureFlag), m_iterator(iterator)
{
    m_name.m_parts.push_back(text);
}

DC_ReLabelCellCommand::~DC_ReLabelCellCommand() = default;

UT_Command* DC_ReLabelCellCommand::Execute()
{
    AS_NamedCellLevelInterface* level = m_iterator.GetNamedCellLevel();
    if (!level)
        return nullptr;
    AS_CellIterator cells(m_iterator);
    int first = 0;
    int count = 0;
    if (m_exposure)
    {
        first = m_iterator.GetCurrentFrame();
        int start = first;
        int const length = level->GetCurrentExposure(start);
        count = length + (start - first);
        AS_COVisIdx const column = m_iterator.GetCurrentPos().m_idx;
        cells.SetSelection(first, column, first + count - 1, column);
        cells.SetCurrentPos(first, column);
    }
    else
    {
        first = m_iterator.GetTopFrame();
        count = m_iterator.GetBottomFrame() - first + 1;
    }
    DC_ReplaceCellsCommand* inverse = ReplaceInverse(GetProject(), IsNotify(), cells, GetSceneId());

    UT_String const name = m_name.m_parts.empty() ? UT_String() : m_name.m_parts.front();
    AS_MediaName const cellName = level->CanCreateDrawing() ? m_name : NameOfColumnMedia(*level, m_name);
    DD_DropMode blank;
    blank.m_reverseMode = 1;
    blank.m_velocity = false;
    blank.m_motion = false;
    blank.m_scaling = false;
    blank.m_skew = false;
    blank.m_pivotPath = false;
    DC_DrawingSelection made;
    for (int f = first; f < first + count; ++f)
    {
        if (name.empty())
            level->DeleteCells(f, 1, blank);
        else if (!level->CanCreateDrawing())
            level->SetCellName(cellName, 0, f, 1);
        else
        {
            DopeSheetDrawingId const id = FindOrMake(*level, name, cells, made);
            level->SetCellDrawingId(id, f, 1);
        }
    }
    if (!made.IsEmpty())
        inverse->SetEmbeddedCommand(new DC_DrawingBankStep(GetProject(), made, IsNotify(), GetSceneId()));
    if (IsNotify())
    {
        AS_GlobalCellIteratorObservable.CopySelection(cells);
        NotifyTiming(cells);
    }
    return inverse;
}

int DC_ReLabelCellCommand::GetSize()
{
    return static_cast<int>(sizeof(*this) + 10 * (m_name.m_parts.size() + 1));
}

void DC_ReLabelCellCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- DC_ApplyLipsync ---

DC_ApplyLipsync::DC_ApplyLipsync(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                                 Mapping const& mapping, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_mapping(mapping)
{
}

DC_ApplyLipsync::~DC_ApplyLipsync() = default;

UT_Command* DC_ApplyLipsync::Execute()
{
    AS_NamedCellLevelInterface* level = m_iterator.GetNamedCellLevel();
    if (!level)
        return nullptr;
    AS_CellIterator cells(m_iterator);
    AS_COVisIdx const column = m_iterator.GetCurrentPos().m_idx;
    int const n = static_cast<int>(m_mapping.size());
    cells.SetSelection(0, column, n > 0 ? n - 1 : 0, column);
    cells.SetCurrentPos(0, column);
    DC_ReplaceCellsCommand* inverse = ReplaceInverse(GetProject(), IsNotify(), cells, GetSceneId());

    DC_DrawingSelection made;
    int frame = 0;
    for (auto const& [apply, name] : m_mapping)
    {
        if (apply)
        {
            if (name.empty())
                level->DeleteCells(frame, 1, DD_DropMode());
            else
                level->SetCellDrawingId(FindOrMake(*level, name, cells, made), frame, 1);
        }
        ++frame;
    }
    if (!made.IsEmpty())
        inverse->SetEmbeddedCommand(new DC_DrawingBankStep(GetProject(), made, IsNotify(), GetSceneId()));
    if (IsNotify())
    {
        AS_GlobalCellIteratorObservable.CopySelection(cells);
        NotifyTiming(cells);
    }
    return inverse;
}

int DC_ApplyLipsync::GetSize()
{
    int size = static_cast<int>(sizeof(*this));
    for (auto const& entry : m_mapping)
        size += static_cast<int>(entry.second.size()) + 8;
    return size;
}

void DC_ApplyLipsync::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}
