// The controller's operations on cells and exposures, and the state of the selection the window's update
// handlers read.
#include "AS_CellIteratorObservable.h"
#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCellIterator.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CellCommands.h"
#include "DC_ClipBoardInfo.h"
#include "DC_CopyCommand.h"
#include "DC_CycleCommands.h"
#include "DC_DrawingCommands.h"
#include "DC_LabelCommands.h"
#include "DC_PageCommands.h"
#include "DC_SoundCommands.h"
#include "DC_TimingCommands.h"
#include "DD_DropMode.h"
#include "DS_DopeSheetConfig.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "GUT_AdvancedProgress.h"
#include "RM_CoreResource.h"
#include "UT_ConfigStrings.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QSpinBox>

#include <memory>

namespace
{

constexpr auto kGroup = AS_COVisIdx::eExposureGroup;
// A new page goes after the current cell rather than after the end of the scene.
constexpr auto kNewCellAfterSelection = UT_ConfigCore::NewCellAfterSelection;
// Cutting removes the cells and closes the gap instead of leaving blank cells.
constexpr int kCutRemovesCells = 23;

CAnimationSetObj* Project()
{
    return CAnimationSetObj::s_pAS;
}

UT_String Label(char const* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

bool GuiSwitch(int id)
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(static_cast<GUT_ConfigGUI::BoolConfig_t>(id));
}

void Run(UT_Command& command, UT_String const& label)
{
    Project()->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

AS_DopeSheetLevelObj* CurrentLevelOf(AS_CellIterator const& iterator)
{
    return iterator.GetDopeSheet() ? iterator.GetCurrentLevelPtr() : nullptr;
}

int LevelType(AS_DopeSheetLevelObj const* level)
{
    return level ? static_cast<int>(level->GetLevelType().GetType()) : -1;
}

} // namespace

void DS_DopeSheetViewImpl::SetDialogs(std::unique_ptr<DS_OperationDialogs> dialogs)
{
    m_dialogs = dialogs ? std::move(dialogs) : std::make_unique<DS_StandardOperationDialogs>();
}

QWidget* DS_DopeSheetViewImpl::DialogParent() const
{
    return m_window ? m_window->MainWindow() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Cells.

void DS_DopeSheetViewImpl::DopeSheetCreateNamedCell(DD_DropMode const& dropMode, unsigned count, bool before)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_DopeSheetCellIterator copy(AS_GlobalCellIteratorObservable);
    if (!before)
    {
        // The new cells go below the current cell instead of at it.
        copy.NextFrameUnbounded();
        copy.SetSelectionToCurrentPos();
    }
    DC_CreateCellsCommand command(Project(), true, count, true, copy, dropMode, scene->GetDopeSheetId(),
                                  true);
    Run(command, Label("Create Numbered Cell"));
}

void DS_DopeSheetViewImpl::DopeSheetAddEmptyCell(DD_DropMode const& dropMode, unsigned count, bool before)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_DopeSheetCellIterator copy(AS_GlobalCellIteratorObservable);
    if (!before)
    {
        AS_COVisIdx::eVisGroup const group = copy.GetSelectionGroup();
        copy.SetSelection(copy.GetTopFrame() + 1, AS_COVisIdx(group, copy.GetRightIdx().m_index),
                          copy.GetBottomFrame() + 1, AS_COVisIdx(group, copy.GetLeftIdx().m_index));
    }
    DC_CreateCellsCommand command(Project(), true, count, false, copy, dropMode, scene->GetDopeSheetId(),
                                  true);
    Run(command, Label("Insert Blank Cell"));
}

void DS_DopeSheetViewImpl::DopeSheetCreateCellAndDrawing(DD_DropMode const& dropMode, unsigned count,
                                                         bool before)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_DopeSheetCellIterator copy(AS_GlobalCellIteratorObservable);
    if (!before)
    {
        int const frame = UT_Config<UT_ConfigCore>::GetConfig(kNewCellAfterSelection)
                              ? copy.GetCurrentFrame() + 1
                              : copy.GetMaxVisibleRange() + 1;
        copy.SetCurrentFrame(frame);
        copy.SetSelectionToCurrentPos();
    }
    DC_CreatePageCommand command(Project(), true, count, true, copy, dropMode, scene->GetDopeSheetId());
    Run(command, Label("Create Page"));
    if (m_grid && m_grid->currentLevel() >= 0)
        m_grid->setColumnWidth(m_grid->ColumnOf(0, m_grid->currentLevel()),
                               DS_Config::Core(DS_Config::kColumnWidth));
}

void DS_DopeSheetViewImpl::DopeSheetAddFrame(unsigned count, int frame, bool after)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !m_grid || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    DD_DropMode dropMode;
    dropMode.m_writeMode = DD_DropMode::eInsert;
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    copy.SetSelection(frame, AS_COVisIdx(kGroup, 0), frame, AS_COVisIdx(kGroup, m_grid->numLevels() - 1));
    copy.SetCurrentPos(frame, AS_COVisIdx(kGroup, 0));
    DC_AddFramesCommand command(Project(), true, count, static_cast<unsigned>(std::max(frame, 0)), copy,
                                after, dropMode, scene->GetDopeSheetId());
    Run(command, Label("Insert Blank Cell"));
}

void DS_DopeSheetViewImpl::DopeSheetDeleteCell(bool useGlobalIterator, DD_DropMode dropMode, bool notify)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene)
        return;
    AS_CellIterator copy(useGlobalIterator
                             ? static_cast<AS_CellIterator const&>(AS_GlobalCellIteratorObservable)
                             : m_dragSourceSelection);
    if (!copy.GetDopeSheet())
        return;
    if (LevelType(copy.GetCurrentLevelPtr()) == AS_DopeSheetLevelType::ePage)
    {
        DC_DeletePageCommand command(Project(), notify, copy, dropMode, scene->GetDopeSheetId());
        Run(command, Label("Remove Page"));
        return;
    }
    dropMode.m_createKeyframe = true;
    DC_RemoveCellsCommand command(Project(), notify, copy, dropMode, scene->GetDopeSheetId(), -1);
    UT_ConfigStrings* const strings = UT_Config<UT_ConfigStrings>::GetInstance();
    Run(command,
        strings ? strings->GetTranslatedConfigString(UT_ConfigStrings::DeleteCell) : Label("&Delete Cell"));
}

void DS_DopeSheetViewImpl::RemoveCellAndDrawing(DD_DropMode const& dropMode)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_DopeSheetCellIterator copy(AS_GlobalCellIteratorObservable);
    DC_DeletePageCommand command(Project(), true, copy, dropMode, scene->GetDopeSheetId());
    Run(command, Label("Remove Page"));
    UpdateSelection(true);
}

void DS_DopeSheetViewImpl::RenameCell(UT_String const& name, bool renameExposure)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* const level = CurrentLevelOf(AS_GlobalCellIteratorObservable);
    if (!scene || !level)
        return;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    if (auto* const sound = dynamic_cast<AS_SoundLevel*>(level))
    {
        UT_String old;
        sound->GetLipSyncName(frame, old);
        DC_SetLipSyncNameCommand command(Project(), true, AS_GlobalCellIteratorObservable, old, name,
                                         scene->GetDopeSheetId());
        Run(command, Label("Change Label"));
        return;
    }
    AS_DopeSheetCellIterator const copy(AS_GlobalCellIteratorObservable);
    AS_DopeSheetDrawingObj* const drawing = copy.GetDrawing();
    UT_String old = drawing ? drawing->GetNameSuffix() : UT_String();
    // A clip's cell is named by the media it shows: its editor, returned as it is, changes nothing.
    if (auto* const clip = dynamic_cast<AS_MediaLinkLevelObj*>(level); clip && !drawing)
    {
        AS_MediaName shown;
        clip->GetCellName(frame, shown);
        old = shown.m_name;
    }
    if (name.empty() && !old.empty())
        return;
    if (copy.GetCurrentLevelIdx(kGroup).m_index == -1)
        return;
    if (name.compare_nocase(old) == 0)
        return;
    DC_ReLabelCellCommand command(Project(), true, AS_GlobalCellIteratorObservable, name,
                                  scene->GetDopeSheetId(), renameExposure);
    Run(command, Label("Change Label"));
}

void DS_DopeSheetViewImpl::DopeSheetRenameCell()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_DopeSheetCellIterator const copy(AS_GlobalCellIteratorObservable);
    AS_DopeSheetDrawingObj* const drawing = copy.GetDrawing();
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(copy.GetCurrentLevelPtr());
    if (!drawing || !level)
        return;
    UT_String const old = drawing->GetNameSuffix();
    int const type = LevelType(level);
    bool const vectorLike =
        type != AS_DopeSheetLevelType::eBitmapDrawing && type != AS_DopeSheetLevelType::ePage;
    UT_String name = old;
    if (!m_dialogs->AskDrawingName(DialogParent(), vectorLike, name))
        return;
    if (name == old)
        return;
    if (level->GetDrawing(name))
    {
        UT_InfoMessage(UT_FormatMessage(
            QCoreApplication::translate("DS_DopeSheetViewImpl",
                                        "Cannot rename drawing %S. A drawing with the same name already "
                                        "exists. Specify a different name.\n[E1067]"),
            old));
        return;
    }
    // The dialog ran the event loop: the cell is looked at again.
    AS_DopeSheetDrawingObj* const shown = copy.GetDrawing();
    if (!shown)
        return;
    DC_RenameDrawingCommand command(Project(), true, copy.GetDopeSheet()->GetDopeSheetId(),
                                    level->GetLevelId(), shown->GetDrawingId(), name, copy,
                                    scene->GetDopeSheetId());
    Run(command, Label("Rename Drawing"));
}

void DS_DopeSheetViewImpl::DopeSheetClearDrawing()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    DC_ClearDrawingCommand command(Project(), true, AS_GlobalCellIteratorObservable, scene->GetDopeSheetId());
    Run(command, Label("Clear Drawing"));
}

void DS_DopeSheetViewImpl::LockDrawing()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    bool locked = false;
    if (!scene || !CheckLockSelection(locked) || IsEmpty() || !IsVectorColumn())
        return;
    AS_CellIterator const copy(AS_GlobalCellIteratorObservable);
    DC_LockDrawingCommand command(Project(), true, !locked, copy, scene->GetDopeSheetId());
    Run(command, Label(locked ? "UnL&ock Drawing" : "L&ock Drawing"));
}

void DS_DopeSheetViewImpl::InsertCellAnnotation()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !m_grid)
        return;
    UT_String text = GetCellAnnotation(m_grid->currentLevel(), m_grid->currentFrame());
    if (!m_dialogs->AskAnnotation(DialogParent(), text))
        return;
    if (!AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_DopeSheetCellIterator const copy(AS_GlobalCellIteratorObservable);
    DC_ModifyCellNoteCommand command(Project(), text, copy, scene->GetDopeSheetId());
    Run(command, Label("Modify Cell Note..."));
}

void DS_DopeSheetViewImpl::Cut()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    bool const removes = GuiSwitch(kCutRemovesCells);
    if (removes && m_grid)
    {
        int const last = AS_GlobalCellIteratorObservable.GetMaxVisibleRange();
        int firstFrame = 0, firstLevel = 0, lastFrame = 0, lastLevel = 0;
        m_grid->GetCellRange(firstFrame, firstLevel, lastFrame, lastLevel);
        if (lastLevel - firstLevel + 1 >= last + 1)
            return;
    }
    DD_DropMode dropMode;
    dropMode.m_reverseMode = removes ? 0 : 1;
    DC_CutCommand command(Project(), true, AS_GlobalCellIteratorObservable, dropMode,
                          scene->GetDopeSheetId());
    Run(command, Label("Cu&t"));
    UpdateSelection(true);
}

bool DS_DopeSheetViewImpl::Paste(bool newObjects)
{
    if (!Project() || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return false;
    DD_DropMode dropMode;
    dropMode.m_writeMode = DD_DropMode::eOverwrite;
    dropMode.m_drawingMode = newObjects ? 0 : 2;
    auto progress = std::make_unique<GUT_AdvancedProgress>();
    progress->Init(QPixmap(RM_CoreResource::RM_GetResourcePath(UT_String("icons/pasting.png")).ToQString()),
                   Label("Pasting"), Label("Pasting"), Label("Completed..."), false);
    unsigned frames = 0;
    unsigned columns = 0;
    bool const pasted = DC_ClipBoardInfo::PasteFromClipboard(Project(), AS_GlobalCellIteratorObservable,
                                                             dropMode, true, frames, columns);
    progress.reset();
    return pasted;
}

// ---------------------------------------------------------------------------------------------------------
// Exposures.

void DS_DopeSheetViewImpl::DopeSheetAddExposure(int frames)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_NamedCellLevelInterface* const level = AS_GlobalCellIteratorObservable.GetDopeSheet()
                                                  ? AS_GlobalCellIteratorObservable.GetNamedCellLevel()
                                                  : nullptr;
    if (!scene || !level)
        return;
    int const current = GetCurrentExposure();
    if (frames < 0)
    {
        frames = current;
        if (!m_dialogs->AskExposure(DialogParent(), frames))
            return;
    }
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    std::vector<int> lengths;
    if (AS_NamedCellLevelInterface* const named = AS_GlobalCellIteratorObservable.GetNamedCellLevel())
        named->GetRangeTiming(frame, frame, lengths);
    if (lengths.empty())
        return;
    int const height =
        AS_GlobalCellIteratorObservable.GetBottomFrame() - AS_GlobalCellIteratorObservable.GetTopFrame() + 1;
    DC_RestoreTimingCommand command(Project(), true, false, frames, lengths, height,
                                    AS_GlobalCellIteratorObservable, scene->GetDopeSheetId());
    Run(command, Label("Change Exposure"));
}

namespace
{
void StepExposure(DS_DopeSheetViewImpl& controller, int step, char const* label)
{
    CDopeSheetObj* const scene = controller.GetCurrentDopeSheet();
    if (!scene || !controller.IsCellLevelColumn() || !controller.SelectionWithCells())
        return;
    int const length = controller.GetCurrentExposure() + step;
    if (length <= 0)
        return;
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    AS_NamedCellLevelInterface* const level = copy.GetNamedCellLevel();
    if (!level)
        return;
    std::vector<int> lengths;
    level->GetRangeTiming(copy.GetCurrentFrame(), copy.GetCurrentFrame(), lengths);
    copy.SetSelectionToCurrentPos();
    if (lengths.empty())
        return;
    DC_RestoreTimingCommand command(Project(), true, false, length, lengths, 1, copy,
                                    scene->GetDopeSheetId());
    Run(command, Label(label));
}
} // namespace

void DS_DopeSheetViewImpl::AddExposure()
{
    StepExposure(*this, 1, "Add Exposure");
}

void DS_DopeSheetViewImpl::RemoveExposure()
{
    StepExposure(*this, -1, "Remove Exposure");
}

void DS_DopeSheetViewImpl::SetExposureTo()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    bool const withCells = SelectionWithCells();
    AS_GlobalCellIteratorObservable.TopLeft();
    AS_DopeSheetCellIterator copy(AS_GlobalCellIteratorObservable);
    AS_NamedCellLevelInterface* const level = copy.GetNamedCellLevel();
    AS_DopeSheetLevelObj* const levelObj = copy.GetCurrentLevelPtr();
    if (!level || !levelObj)
        return;
    int a = copy.GetTopFrame();
    bool ask = false;
    if (withCells)
        ask = copy.IsOneCellSelection();
    else
        while (levelObj->IsEmpty(a, a))
        {
            if (a <= 0)
                return;
            --a;
        }
    int b = copy.GetBottomFrame();
    int start = a;
    level->GetCurrentExposure(start);
    if (ask)
    {
        int frame = b + 1;
        if (!m_dialogs->AskExtendExposure(DialogParent(), start, frame))
            return;
        b = frame - 1;
    }
    int const n = b - start + 1;
    if (n <= 0)
        return;
    AS_COVisIdx const column = copy.GetCurrentPos().m_idx;
    copy.SetSelection(start, column, b, column);
    copy.SetCurrentPos(start, column);
    std::vector<int> lengths;
    level->GetRangeTiming(start, start, lengths);
    DC_RestoreTimingCommand command(Project(), true, true, n, lengths, 1, copy, scene->GetDopeSheetId());
    Run(command, Label("Change Exposure"));
}

void DS_DopeSheetViewImpl::DragExposureCallBack(int column, long row, int, long endRow)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !(IsBitmapColumn() || IsVectorColumn()))
        return;
    AS_DopeSheetCellIterator copy(AS_GlobalCellIteratorObservable);
    if (!copy.SelectionWithCells())
        return;
    int start = static_cast<int>(row);
    int const exposure = GetCurrentExposure(column, static_cast<int>(row), start);
    AS_COVisIdx const position(kGroup, column);
    copy.SetSelection(start, position, start, position);
    copy.SetCurrentPos(start, position);
    if (!copy.SelectionWithCells() || !copy.IsOneCellSelection())
        return;
    int length = static_cast<int>(endRow) - start + 1;
    if (length <= 0)
        length = 1;
    if (length == exposure)
        return;
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(CurrentLevelOf(AS_GlobalCellIteratorObservable));
    if (!level)
        return;
    std::vector<int> lengths;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    level->GetRangeTiming(frame, frame, lengths);
    DC_RestoreTimingCommand command(Project(), true, false, length, lengths, 1, copy,
                                    scene->GetDopeSheetId());
    Run(command, Label("Change Exposure"));
}

void DS_DopeSheetViewImpl::CreateCycle(int cycles)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !IsCellLevelColumn() || !SelectionWithCells())
        return;
    DC_CycleCommand command(Project(), AS_GlobalCellIteratorObservable, scene->GetDopeSheetId(), cycles);
    Run(command, Label("Create Cycle"));
}

void DS_DopeSheetViewImpl::FrameDeepCopy()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_CellIterator walk(AS_GlobalCellIteratorObservable);
    AS_COVisIdxCol columns;
    if (walk.TopLeft())
        do
            columns.push_back(walk.GetCurrentPos().m_idx);
        while (walk.NextLevel());
    int times = 1;
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (auto* const main = qobject_cast<QMainWindow*>(top))
            if (auto* const spin = main->findChild<QSpinBox*>(QStringLiteral("duplicateMultiplier_spinBox")))
            {
                times = spin->value();
                break;
            }
    DC_DuplicateFrames command(Project(), true, scene->GetDopeSheetId(), AS_GlobalCellIteratorObservable,
                               columns, times);
    Run(command, Label("Duplicate Frame"));
}

void DS_DopeSheetViewImpl::MediaExtend()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    auto* const media = dynamic_cast<AS_MediaLinkLevelObj*>(CurrentLevelOf(AS_GlobalCellIteratorObservable));
    if (!scene || !media)
        return;
    // The command keeps the sequences as they are now; undo gives them back.
    auto command = std::make_unique<DC_MediaCommand>(Project(), true, AS_GlobalCellIteratorObservable,
                                                     scene->GetDopeSheetId());
    int const top = AS_GlobalCellIteratorObservable.GetTopFrame();
    int const height = AS_GlobalCellIteratorObservable.GetBottomFrame() - top + 1;
    if (!media->ExtendSequenceUnderSeq(top, height))
        return;
    Project()->GetUndoRedoManager()->AddUndo(std::move(command), Label("Reset Media"));
    AS_CellIterator const copy(AS_GlobalCellIteratorObservable);
    Project()->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, copy);
}

// ---------------------------------------------------------------------------------------------------------
// State of the selection.

int DS_DopeSheetViewImpl::GetCurrentExposure() const
{
    int frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    return GetCurrentExposure(0, frame, frame);
}

int DS_DopeSheetViewImpl::GetCurrentExposure(int, int row, int& start) const
{
    AS_NamedCellLevelInterface* const level = AS_GlobalCellIteratorObservable.GetDopeSheet()
                                                  ? AS_GlobalCellIteratorObservable.GetNamedCellLevel()
                                                  : nullptr;
    start = row;
    return level ? level->GetCurrentExposure(start) : 0;
}

void DS_DopeSheetViewImpl::UpdateSetExposureTo(bool& enabled, bool& withDialog) const
{
    enabled = false;
    withDialog = false;
    AS_DopeSheetLevelObj* const level = CurrentLevelOf(AS_GlobalCellIteratorObservable);
    if (!level || !AS_GlobalCellIteratorObservable.GetNamedCellLevel())
        return;
    int const top = AS_GlobalCellIteratorObservable.GetTopFrame();
    enabled = !level->IsEmpty(0, top);
    withDialog = enabled && !level->IsEmpty(top, top) && AS_GlobalCellIteratorObservable.IsOneCellSelection();
}

bool DS_DopeSheetViewImpl::CheckLockSelection(bool& locked) const
{
    locked = false;
    AS_CellIterator walk(AS_GlobalCellIteratorObservable);
    if (!walk.GetDopeSheet() || walk.IsEmptySelection() || !walk.TopLeft())
        return true;
    bool found = false;
    do
    {
        int const type = LevelType(walk.GetCurrentLevelPtr());
        if (type != AS_DopeSheetLevelType::eVectorDrawing && type != AS_DopeSheetLevelType::eBitmapDrawing)
            continue;
        AS_CellIterator frames(walk);
        do
            if (AS_DopeSheetDrawingObj* const drawing = frames.GetDrawing())
            {
                if (!found)
                {
                    found = true;
                    locked = drawing->IsDrawingLocked();
                }
                else if (drawing->IsDrawingLocked() != locked)
                    return false;
            }
        while (frames.NextFrame());
    } while (walk.NextTopLevel());
    return true;
}

bool DS_DopeSheetViewImpl::IsClonable() const
{
    auto* const level = dynamic_cast<AS_ClonableLevel*>(CurrentLevelOf(AS_GlobalCellIteratorObservable));
    return level && level->IsClonable();
}

bool DS_DopeSheetViewImpl::IsLipSyncActive() const
{
    auto* const sound = dynamic_cast<AS_SoundLevel*>(CurrentLevelOf(AS_GlobalCellIteratorObservable));
    return sound && sound->InLipSyncMode(AS_GlobalCellIteratorObservable.GetCurrentFrame());
}

bool DS_DopeSheetViewImpl::IsLipSyncValid() const
{
    auto* const sound = dynamic_cast<AS_SoundLevel*>(CurrentLevelOf(AS_GlobalCellIteratorObservable));
    return sound && sound->IsLipSyncValid(AS_GlobalCellIteratorObservable.GetCurrentFrame());
}

bool DS_DopeSheetViewImpl::CellContainsSound() const
{
    return !GetSelectedSoundName().empty();
}

bool DS_DopeSheetViewImpl::CanExtendMedia() const
{
    auto* const media = dynamic_cast<AS_MediaLinkLevelObj*>(CurrentLevelOf(AS_GlobalCellIteratorObservable));
    if (!media)
        return false;
    int const top = AS_GlobalCellIteratorObservable.GetTopFrame();
    return media->GetMediaSequenceUnderSeq(top, AS_GlobalCellIteratorObservable.GetBottomFrame() - top + 1) !=
           nullptr;
}

UT_String DS_DopeSheetViewImpl::GetSelectedSoundName() const
{
    auto* const sound = dynamic_cast<AS_SoundLevel*>(CurrentLevelOf(AS_GlobalCellIteratorObservable));
    if (!sound)
        return UT_String();
    UT_String name;
    sound->GetCellName(AS_GlobalCellIteratorObservable.GetCurrentFrame(), name);
    return name;
}

void DS_DopeSheetViewImpl::SelectCurrentSound(bool fromBegin, bool toEnd)
{
    if (!m_grid || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    int const level = AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index;
    if (fromBegin)
        m_grid->SelectSoundAt(frame, -1, level);
    else if (toEnd)
        m_grid->SelectSoundAt(-1, frame, level);
    else
        m_grid->SelectSoundAt(frame, level);
}
