// The timeline's timing edits: one frame more or less of exposure, blank cells in and out, an exposure
// length for the selected cells, cycles, and a bar's start frame, duration and loops asked for in small
// dialogs. The cell changes are the exposure sheet's own commands run on a copy of the global cell iterator,
// so the user's selection stays as it was; each edit is one undo step.

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CellCommands.h"
#include "DC_CycleCommands.h"
#include "DC_TimingCommands.h"
#include "DD_DropMode.h"
#include "DS_OperationDialogs.h"
#include "GUT_ConfigGUI.h"
#include "TL_LayerKinds.h"
#include "TL_VelmarLayerList.h"
#include "TL_Window.h"
#include "UT_ComplexCommand.h"
#include "UT_Config.h"
#include "UT_ConfigStrings.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>

namespace
{
AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

// The copy the cell edits work on: reduced to its current cell when it selects whole levels.
AS_CellIterator CellCopy(AS_CellIteratorObservable const& iterator)
{
    AS_CellIterator copy(iterator);
    if (copy.IsByLevel())
        copy.SetSelectionToCurrentPos();
    return copy;
}

QWidget* DialogParent()
{
    return QApplication::activeWindow();
}
} // namespace

DS_OperationDialogs& TL_VelmarLayerList::Dialogs()
{
    if (!m_dialogs)
        m_dialogs = std::make_unique<DS_StandardOperationDialogs>();
    return *m_dialogs;
}

void TL_VelmarLayerList::SetOperationDialogs(std::unique_ptr<DS_OperationDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

// --- exposure ---

void TL_VelmarLayerList::AddExposure()
{
    CommonAddRemoveExposure(true);
}

void TL_VelmarLayerList::RemoveExposure()
{
    CommonAddRemoveExposure(false);
}

void TL_VelmarLayerList::CommonAddRemoveExposure(bool add)
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    AS_CellIterator copy(*m_cellIterator);
    int const frame = copy.GetCurrentFrame();
    std::vector<int> const rows = ListedIndexes(true, true, false, false);
    if (rows.empty())
        return;
    TL_Selection const saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    for (int index : rows)
    {
        copy.SetSelection(frame, All(index), frame, All(index));
        copy.SetCurrentPos(frame, All(index));
        if (UT_Command* inverse =
                DC_AddRemoveExposure(m_set, true, add ? 1 : -1, copy, scene->GetDopeSheetId()))
            group->AddCommand(inverse);
    }
    if (!group->IsEmpty())
        m_set->GetUndoRedoManager()->AddUndo(
            group.release(), Label(add ? QT_TR_NOOP("Add Frame") : QT_TR_NOOP("Remove Frame")));
    NotifySelectionListeners();
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_VelmarLayerList::InsertBlankFrame()
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    AS_CellIterator const copy = CellCopy(*m_cellIterator);
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = 1;
    bool const newDrawing = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::BlankCellMakesDrawing);
    DC_CreateCellsCommand command(m_set, true, 1, newDrawing, copy, mode, scene->GetDopeSheetId(), true);
    Execute(command, Label(QT_TR_NOOP("Insert Blank Cell")));
}

void TL_VelmarLayerList::RemoveBlankFrame()
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    AS_CellIterator const copy = CellCopy(*m_cellIterator);
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = 0;
    mode.m_createKeyframe = true;
    DC_RemoveCellsCommand command(m_set, true, copy, mode, scene->GetDopeSheetId(), -1);
    UT_ConfigStrings* const strings = UT_Config<UT_ConfigStrings>::GetInstance();
    Execute(command, strings != nullptr ? strings->GetTranslatedConfigString(UT_ConfigStrings::DeleteCell)
                                        : Label(QT_TR_NOOP("&Delete Cell")));
}

void TL_VelmarLayerList::SetExposureTo(int frames)
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    AS_CellIterator const copy = CellCopy(*m_cellIterator);
    AS_NamedCellLevelInterface* level = copy.GetNamedCellLevel();
    if (level == nullptr)
        return;
    int const top = copy.GetTopFrame();
    int const bottom = copy.GetBottomFrame();
    int at = top;
    int const current = level->GetCurrentExposure(at);
    if (frames < 0)
    {
        frames = current;
        if (!Dialogs().AskExposure(DialogParent(), frames))
            return;
    }
    std::vector<int> lengths;
    level->GetRangeTiming(top, bottom, lengths);
    if (lengths.empty() || frames < 1)
        return;
    DC_RestoreTimingCommand command(m_set, true, false, frames, lengths, bottom - top + 1, copy,
                                    scene->GetDopeSheetId());
    Execute(command, Label(QT_TR_NOOP("Change Exposure")));
}

void TL_VelmarLayerList::CreateCycle()
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    int cycles = 2;
    if (!Dialogs().AskCycle(DialogParent(), cycles))
        return;
    DC_CycleCommand command(m_set, AS_CellIterator(*m_cellIterator), scene->GetDopeSheetId(), cycles);
    Execute(command, Label(QT_TR_NOOP("Create Cycle")));
}

// --- bars ---

void TL_VelmarLayerList::ChangeBarStartFrame(TL_BasicWindow& window)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr || !IsChangeBarStartFramePossible())
        return;
    TL_Track& track = layer->GetTrack();
    int value = track.GetStartFrame() + 1;
    if (!window.ShowIntegerInputDialog(Label(QT_TR_NOOP("Change the Start Frame")),
                                       Label(QT_TR_NOOP("Enter the New Start Frame:")), 1,
                                       GetMaxNumberOfFrames() - track.GetNumberOfFrames() + 1, value))
        return;
    track.SetStartFrame(value - 1, true);
    UpdateInternalBarFirstFrame(index, nullptr);
}

void TL_VelmarLayerList::ChangeDuration(TL_BasicWindow& window)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr || !IsChangeDurationPossible())
        return;
    TL_Track& track = layer->GetTrack();
    int value = track.GetNumberOfFrames();
    if (!window.ShowIntegerInputDialog(Label(QT_TR_NOOP("Change Duration")),
                                       Label(QT_TR_NOOP("Enter the New Duration:")), 2,
                                       GetMaxNumberOfFrames() - track.GetStartFrame(), value))
        return;
    int const old = track.GetNumberOfFrames();
    if (auto* keyed = dynamic_cast<TL_KeyframeDurationInterface*>(layer))
    {
        int const duration = keyed->GetKeyframeDuration();
        keyed->SetKeyframeDuration(duration == old ? value : std::min(value, duration));
    }
    else if (auto* effect = dynamic_cast<TL_EffectLayer*>(layer))
    {
        int const duration = effect->GetEffectDuration();
        effect->SetEffectDuration(duration == old ? value : std::min(value, duration));
    }
    track.SetNumberOfFrames(value, true);
    UpdateInternalBarDuration(index, false, false, false);
}

bool TL_VelmarLayerList::GetLoops(int index, bool& sharedEnds, int& length, int& count) const
{
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return false;
    int const frames = layer->GetTrack().GetNumberOfFrames();
    if (auto const* keyed = dynamic_cast<TL_KeyframeDurationInterface const*>(layer))
    {
        sharedEnds = true;
        length = keyed->GetKeyframeDuration();
        count = length > 1 ? (frames - 1) / (length - 1) : 0;
        // A loop of one frame has no length to repeat: nothing to ask.
        return length > 1;
    }
    if (auto const* effect = dynamic_cast<TL_EffectLayer const*>(layer))
    {
        sharedEnds = false;
        length = effect->GetEffectDuration();
        count = length != 0 ? frames / length : 0;
        return length > 0;
    }
    return false;
}

void TL_VelmarLayerList::ChangeNumberOfLoops(TL_BasicWindow& window)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    bool sharedEnds = false;
    int length = 0;
    int count = 0;
    if (layer == nullptr || !IsChangeNumberOfLoopsPossible() || !GetLoops(index, sharedEnds, length, count))
        return;
    TL_Track& track = layer->GetTrack();
    int const room = GetMaxNumberOfFrames() - track.GetStartFrame();
    int const maximum = sharedEnds ? room / (length - 1) : room / length;
    if (!window.ShowIntegerInputDialog(Label(QT_TR_NOOP("Change Loops")),
                                       Label(QT_TR_NOOP("Enter the Number of Loops:")), 0, maximum, count))
        return;
    count = std::max(count, 1);
    track.SetNumberOfFrames(sharedEnds ? (length - 1) * count + 1 : length * count, true);
    UpdateInternalBarDuration(index, false, false, false);
}
