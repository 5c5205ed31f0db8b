#include "DC_LabelCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "DC_CellCopy.h"
#include "DC_CellLevelAccess.h"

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
