// The timeline's edits of whole rows: locking, annotation levels, deleting, cloning and duplicating levels,
// the stacking order and detaching from parents. Each is one undo step built from the exposure sheet's own
// commands, so the sheet and the timeline undo the same way.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DC_LevelArrangeCommands.h"
#include "DC_LevelCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DC_PageCommands.h"
#include "DC_SceneCommands.h"
#include "DC_UpdatePegCommand.h"
#include "DS_OperationDialogs.h"
#include "SP_BoneDrawingTool.h"
#include "TL_LayerKinds.h"
#include "TL_VelmarLayerList.h"
#include "UT_ComplexCommand.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace
{
AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}
} // namespace

CDopeSheetObj* TL_VelmarLayerList::EditedScene() const
{
    if (m_set == nullptr || m_cellIterator == nullptr)
        return nullptr;
    return m_set->GetCurrentDopeSheet();
}

void TL_VelmarLayerList::Execute(UT_Command& command, UT_String const& label)
{
    m_set->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

std::vector<int> TL_VelmarLayerList::ListedIndexes(bool hiddenChildrenOfLastRow, bool currentWhenNone,
                                                   bool topmostOnly, bool allDescendants) const
{
    AS_COVisIdxCol columns;
    std::vector<int> indexes;
    if (GetSelectedLayerRange(columns, hiddenChildrenOfLastRow, currentWhenNone, topmostOnly, allDescendants))
        for (AS_COVisIdx const& column : columns)
            if (column.m_index >= 0)
                indexes.push_back(column.m_index);
    return indexes;
}

bool TL_VelmarLayerList::IsInternalLayerMoveable(int index) const
{
    TL_Layer const* layer = GetInternalLayer(index);
    return layer != nullptr && layer->IsMoveable();
}

// --- lock family ---

void TL_VelmarLayerList::ExecuteLock(std::map<int, bool> const& states, char const* label)
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    DC_LockLayerCommand command(m_set, true, m_cellIterator, states, scene->GetDopeSheetId());
    Execute(command, Label(label));
}

void TL_VelmarLayerList::Lock()
{
    std::map<int, bool> states;
    for (int index : ListedIndexes(true, false, false, false))
        states[index] = true;
    ExecuteLock(states, QT_TR_NOOP("Lock"));
}

void TL_VelmarLayerList::Unlock()
{
    std::map<int, bool> states;
    for (int index : ListedIndexes(true, false, false, false))
        states[index] = false;
    ExecuteLock(states, QT_TR_NOOP("Unlock"));
}

void TL_VelmarLayerList::LockAll()
{
    std::map<int, bool> states;
    for (int row = 0; row < GetNumberOfLayers(); ++row)
        if (GetInternalIndex(row) >= 0)
            states[GetInternalIndex(row)] = true;
    ExecuteLock(states, QT_TR_NOOP("Lock All"));
}

void TL_VelmarLayerList::UnlockAll()
{
    std::map<int, bool> states;
    for (int row = 0; row < GetNumberOfLayers(); ++row)
        if (GetInternalIndex(row) >= 0)
            states[GetInternalIndex(row)] = false;
    ExecuteLock(states, QT_TR_NOOP("Unlock All"));
}

void TL_VelmarLayerList::LockOthers()
{
    std::vector<int> const listed = ListedIndexes(true, false, false, false);
    std::map<int, bool> states;
    for (int row = 0; row < GetNumberOfLayers(); ++row)
    {
        int const index = GetInternalIndex(row);
        if (index >= 0 && std::find(listed.begin(), listed.end(), index) == listed.end())
            states[index] = true;
    }
    ExecuteLock(states, QT_TR_NOOP("Lock All Others"));
}

// --- annotation levels ---

void TL_VelmarLayerList::SetAsNoteLevel(bool note)
{
    CDopeSheetObj* scene = EditedScene();
    AS_CompositionOrder* order = Order();
    if (scene == nullptr || order == nullptr)
        return;
    std::map<int, bool> states;
    for (int index : ListedIndexes(true, false, false, false))
    {
        AS_DopeSheetLevelObj const* level =
            (index >= 0 && index < order->GetSize()) ? order->GetLevelPtr(index) : nullptr;
        if (level != nullptr && level->GetLevelType().GetType() == AS_DopeSheetLevelType::eVectorDrawing)
            states[index] = note;
    }
    DC_SetLayerAsNoteCommand command(m_set, true, m_cellIterator, states, scene->GetDopeSheetId());
    Execute(command, Label(note ? QT_TR_NOOP("Set As Annotation Element")
                                : QT_TR_NOOP("Unset As Annotation Element")));
}

void TL_VelmarLayerList::ShowHideAllNoteLevels(bool show)
{
    CDopeSheetObj* scene = EditedScene();
    AS_CompositionOrder* order = Order();
    if (scene == nullptr || order == nullptr)
        return;
    std::vector<int> notes;
    for (int i = 0; i < order->GetSize(); ++i)
        if (order->IsNoteLevel(i))
            notes.push_back(i);
    if (notes.empty())
        return;
    DC_SetSceneVisibleCommand command(m_set, true, m_cellIterator, notes, show, scene->GetDopeSheetId());
    Execute(command,
            Label(show ? QT_TR_NOOP("Show Annotation Elements") : QT_TR_NOOP("Hide Annotation Elements")));
}

bool TL_VelmarLayerList::HasVectorLevelSelectedOnIterator() const
{
    if (m_cellIterator == nullptr)
        return false;
    AS_CellIterator copy(*m_cellIterator);
    for (bool more = copy.FirstLevel(); more; more = copy.NextLevel())
    {
        AS_DopeSheetLevelObj const* level = copy.GetCurrentLevelPtr();
        if (level != nullptr && level->GetLevelType().GetType() == AS_DopeSheetLevelType::eVectorDrawing)
            return true;
    }
    return false;
}

// --- levels ---

void TL_VelmarLayerList::DeleteSelection()
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    TL_Selection withChildren = m_selection;
    AddChildsToSelection(withChildren);
    std::vector<DopeSheetLevelId> ids;
    for (int i = 0; i < withChildren.GetNumberOfLayers(); ++i)
    {
        int const index = withChildren.GetLayerAt(i);
        if (index >= 0 && index < static_cast<int>(m_ids.size()))
            ids.push_back(m_ids[static_cast<std::size_t>(index)]);
    }
    if (ids.empty())
        return;
    DC_RemoveLevelCommand command(m_set, true, scene->GetDopeSheetId(), ids);
    Execute(command, Label(QT_TR_NOOP("Delete Element")));
}

void TL_VelmarLayerList::CloneSelection()
{
    CDopeSheetObj* scene = EditedScene();
    AS_DopeSheetLevelObj const* level =
        m_cellIterator != nullptr ? m_cellIterator->GetCurrentLevelPtr() : nullptr;
    if (scene == nullptr || level == nullptr)
        return;
    DC_CloneLevelCommand command(m_set, true, AS_CellIterator(*m_cellIterator), scene->GetDopeSheetId(),
                                 level->GetLevelId());
    Execute(command, Label(QT_TR_NOOP("Clone Element")));
}

void TL_VelmarLayerList::DuplicateSelection()
{
    CDopeSheetObj* scene = EditedScene();
    AS_DopeSheetLevelObj const* level =
        m_cellIterator != nullptr ? m_cellIterator->GetCurrentLevelPtr() : nullptr;
    if (scene == nullptr || level == nullptr)
        return;
    DC_DuplicateLevelCommand command(m_set, true, AS_CellIterator(*m_cellIterator), scene->GetDopeSheetId(),
                                     level->GetLevelId());
    Execute(command, Label(QT_TR_NOOP("Duplicate Element")));
}

void TL_VelmarLayerList::RenameSelection()
{
    CDopeSheetObj* scene = EditedScene();
    AS_CompositionOrder* order = Order();
    int const index = FirstSelectedIndex();
    if (scene == nullptr || order == nullptr || index < 0 || index >= order->GetSize())
        return;
    AS_DopeSheetLevelObj const* level = order->GetLevelPtr(static_cast<unsigned int>(index));
    if (level == nullptr)
        return;
    char const* title = "";
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
        title = QT_TR_NOOP("Rename Drawing Element");
        break;
    case AS_DopeSheetLevelType::eBitmapDrawing:
        title = QT_TR_NOOP("Rename Image Element");
        break;
    case AS_DopeSheetLevelType::eSound:
        title = QT_TR_NOOP("Rename Sound Element");
        break;
    case AS_DopeSheetLevelType::ePeg:
        title = QT_TR_NOOP("Rename Peg Element");
        break;
    case AS_DopeSheetLevelType::eCamera:
        title = QT_TR_NOOP("Rename Camera Element");
        break;
    case AS_DopeSheetLevelType::eMedia:
        title = QT_TR_NOOP("Rename Media Element");
        break;
    case AS_DopeSheetLevelType::eEffect:
        title = QT_TR_NOOP("Rename Effect Element");
        break;
    default:
        break;
    }
    UT_String const label = *title != '\0' ? Label(title) : UT_String();
    UT_String name = level->GetLevelName();
    if (!Dialogs().AskElementName(QApplication::activeWindow(), label, scene, name))
        return;
    DC_RenameLevelCommand command(m_set, true, level->GetLevelId(), name, scene->GetDopeSheetId());
    Execute(command, label);
}

void TL_VelmarLayerList::InsertSelectionAnnotation()
{
    CDopeSheetObj* scene = EditedScene();
    AS_DopeSheetLevelObj* level = m_cellIterator != nullptr ? m_cellIterator->GetCurrentLevelPtr() : nullptr;
    if (scene == nullptr || level == nullptr)
        return;
    UT_String text = level->GetAnnotation();
    if (!Dialogs().AskAnnotation(QApplication::activeWindow(), text))
        return;
    DC_ModifyElementNoteCommand command(m_set, text, level->GetLevelId(), scene->GetDopeSheetId());
    Execute(command, Label(QT_TR_NOOP("Modify Element Note")));
}

// --- stacking order ---

void TL_VelmarLayerList::BringToFrontSelection()
{
    int target = FirstSelectedIndex();
    for (int previous = FindInternalSameLevelPreviousLayerIndex(target);
         previous >= 0 && GetInternalLayer(previous) != nullptr && GetInternalLayer(previous)->IsMoveable();
         previous = FindInternalSameLevelPreviousLayerIndex(previous))
        target = previous;
    if (target >= 0 && target != FirstSelectedIndex())
        MoveInternalSelectionOnLayer(Label(QT_TR_NOOP("Bring To Front")), target, false, false);
}

void TL_VelmarLayerList::BringForwardSelection()
{
    int const target = FindInternalSameLevelPreviousLayerIndex(FirstSelectedIndex());
    if (target >= 0)
        MoveInternalSelectionOnLayer(Label(QT_TR_NOOP("Bring Forward")), target, false, false);
}

void TL_VelmarLayerList::SendBackwardSelection()
{
    int const target = FindInternalSameLevelNextLayerIndex(FirstSelectedIndex());
    if (target >= 0)
        MoveInternalSelectionOnLayer(Label(QT_TR_NOOP("Send Backward")), target, false, true);
}

void TL_VelmarLayerList::SendToBackSelection()
{
    int target = -1;
    for (int next = FindInternalSameLevelNextLayerIndex(FirstSelectedIndex()); next >= 0;
         next = FindInternalSameLevelNextLayerIndex(next))
        target = next;
    if (target >= 0)
        MoveInternalSelectionOnLayer(Label(QT_TR_NOOP("Send To Back")), target, false, true);
}

void TL_VelmarLayerList::AttachToNextObject()
{
    int const target = FindInternalSameLevelNextLayerIndex(FirstSelectedIndex());
    if (target >= 0)
        MoveInternalSelectionOnLayer(Label(QT_TR_NOOP("Attach to Next Object")), target, true, false);
}

void TL_VelmarLayerList::DetachSelection()
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = EditedScene();
    if (order == nullptr || scene == nullptr || m_selection.GetNumberOfLayers() == 0)
        return;
    PushCurrentCompositionOrder(Label(QT_TR_NOOP("Detach")));
    TL_Selection sorted(m_selection);
    sorted.AscendOrder();
    std::vector<DopeSheetLevelId> detached;
    for (int i = 0; i < sorted.GetNumberOfLayers();)
    {
        int const index = sorted.GetLayerAt(i);
        int j = i + 1;
        if ((index >= 0 && index < order->GetSize()))
        {
            detached.push_back(order->GetLevelId(index));
            // The row's own descendants go with it; a deeper row under another parent is detached itself.
            while (j < sorted.GetNumberOfLayers() && order->IsAncestorOf(index, sorted.GetLayerAt(j)))
                ++j;
        }
        i = j;
    }
    for (DopeSheetLevelId const& id : detached)
    {
        int const index = order->GetIdxFromLevelId(id);
        if (index >= 0)
            order->ChangeParent(index, -1);
    }
    MarkForUpdate(true);
    Update(true);
    NotifySelectionListeners();
    NotifyListeners(0);
    if (m_set->GetDopeSheetNotifProxy() != nullptr)
        m_set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            this, AS_DopeSheetUpdateData::eCompositionOrder, *scene);
}

// --- visibility and effect parameters ---

void TL_VelmarLayerList::UpdateInternalLayerShowState(int index, UT_ComplexCommand* group, bool withChildren)
{
    CDopeSheetObj* scene = EditedScene();
    AS_CompositionOrder* order = Order();
    TL_Layer const* layer = GetInternalLayer(index);
    if (scene == nullptr || order == nullptr || layer == nullptr)
        return;
    bool const shown = layer->IsShown();
    std::vector<int> indexes{index};
    if (withChildren && (order->IsCollapsed(index) || dynamic_cast<TL_GroupLayer const*>(layer) != nullptr))
        for (int n = 0;; ++n)
        {
            int const child = order->GetChildIndex(index, n, false);
            if (child < 0)
                break;
            // Showing a group does not show the pegs and skeletons under it.
            TL_Layer const* childLayer = GetInternalLayer(child);
            if (shown && (dynamic_cast<TL_PegLayer const*>(childLayer) != nullptr ||
                          dynamic_cast<TL_SkeletonLayer const*>(childLayer) != nullptr))
                continue;
            indexes.push_back(child);
        }
    auto command = std::make_unique<DC_SetSceneVisibleCommand>(m_set, true, m_cellIterator, indexes, shown,
                                                               scene->GetDopeSheetId());
    if (group != nullptr)
        group->AddCommand(command.release());
    else
        Execute(*command, Label(shown ? QT_TR_NOOP("Show") : QT_TR_NOOP("Hide")));
}

void TL_VelmarLayerList::UpdateLayerShowState(int row)
{
    UpdateInternalLayerShowState(GetInternalIndex(row), nullptr, true);
}

void TL_VelmarLayerList::ShowHide()
{
    AS_CompositionOrder* order = Order();
    std::vector<int> const listed = ListedIndexes(true, false, false, false);
    if (order == nullptr || listed.empty())
        return;
    bool show = false;
    for (int index : listed)
    {
        AS_DopeSheetLevelObj const* level = index < order->GetSize() ? order->GetLevelPtr(index) : nullptr;
        if (level != nullptr && !order->IsVisibleSceneVisible(All(index)) &&
            level->GetLevelType().GetType() != AS_DopeSheetLevelType::ePeg)
            show = true;
    }
    for (int index : listed)
    {
        TL_Layer* layer = GetInternalLayer(index);
        if (layer == nullptr || (show && (dynamic_cast<TL_PegLayer*>(layer) != nullptr ||
                                          dynamic_cast<TL_SkeletonLayer*>(layer) != nullptr)))
            continue;
        layer->SetVisibility(show);
        UpdateInternalLayerShowState(index, nullptr, false);
    }
}

void TL_VelmarLayerList::ShowAll(bool show)
{
    if (EditedScene() == nullptr)
        return;
    UT_ComplexCommand group;
    for (int row = 0; row < GetNumberOfLayers(); ++row)
    {
        int const index = GetInternalIndex(row);
        TL_Layer* layer = GetInternalLayer(index);
        if (layer == nullptr || (show && dynamic_cast<TL_PegLayer*>(layer) != nullptr))
            continue;
        layer->SetVisibility(show);
        UpdateInternalLayerShowState(index, &group, false);
    }
    if (!group.IsEmpty())
        Execute(group, Label(show ? QT_TR_NOOP("Show All") : QT_TR_NOOP("Hide All")));
}

void TL_VelmarLayerList::ShowAllOtherElements(bool show)
{
    if (EditedScene() == nullptr)
        return;
    std::vector<int> const listed = ListedIndexes(true, false, false, false);
    UT_ComplexCommand group;
    for (int row = 0; row < GetNumberOfLayers(); ++row)
    {
        int const index = GetInternalIndex(row);
        TL_Layer* layer = GetInternalLayer(index);
        if (layer == nullptr || std::find(listed.begin(), listed.end(), index) != listed.end())
            continue;
        layer->SetVisibility(show);
        UpdateInternalLayerShowState(index, &group, false);
    }
    if (!group.IsEmpty())
        Execute(group, Label(show ? QT_TR_NOOP("Show All Others") : QT_TR_NOOP("Hide All Others")));
}

void TL_VelmarLayerList::ShowEffectParameters()
{
    AS_CompositionOrder* order = Order();
    int const index = FirstSelectedIndex();
    if (order == nullptr || index < 0 || index >= order->GetSize())
        return;
    TL_SimpleMenuItem& item = GetShowEffectParametersItem();
    item.SetChecked(!item.IsChecked());
    order->SetIncludeChildGroups(index, item.IsChecked());
    MarkForUpdate(true);
    NotifyListeners(0);
}

void TL_VelmarLayerList::SetAllEffectsParameters(bool shown)
{
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    for (int i = 0; i < order->GetSize(); ++i)
        order->SetIncludeChildGroups(i, shown);
    MarkForUpdate(true);
    NotifyListeners(0);
}

// --- new levels ---

void TL_VelmarLayerList::AddElement(int count, UT_String const& baseName, int type, bool note, int length)
{
    CDopeSheetObj* scene = EditedScene();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (scene == nullptr || importer == nullptr)
        return;
    count = std::min(count, GetMaxNumberOfLayers() - scene->GetNumberOfLevel());
    if (count <= 0)
        return;
    AS_CellIterator at(*m_cellIterator);
    importer->AddElement(count, baseName, type, note, length, at, true, nullptr, true);
}

namespace
{
bool RefusedInTemplateMode(CAnimationSetObj const* set, char const* message)
{
    if (set == nullptr || !set->IsCurrDSaTemplate())
        return false;
    UT_WarningMessage(TL_VelmarLayerList::Label(message));
    return true;
}
} // namespace

void TL_VelmarLayerList::AddElement()
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    UT_String name = scene->UniqLevelName(UT_String(m_set->Get_AnimationSet_Name().ToQString().left(16)));
    int count = 1;
    int type = 0;
    if (!Dialogs().AskNewElement(QApplication::activeWindow(), scene, name, count, type))
        return;
    if (type == 5 && RefusedInTemplateMode(m_set, QT_TR_NOOP("Not allowed in template edit mode.\n[E1165]")))
        return;
    if (type == AS_DopeSheetLevelType::eBone)
    {
        AddBones(count);
        return;
    }
    bool const noLength = type == AS_DopeSheetLevelType::ePeg;
    AddElement(count, name, type, false, noLength ? 0 : 20);
}

void TL_VelmarLayerList::AddNamedElement(char const* baseName, int type, bool note, int length)
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr)
        return;
    UT_String const base = note ? UT_String("1") : Label(baseName);
    AddElement(1, scene->UniqLevelName(base), type, note, length);
}

void TL_VelmarLayerList::AddVectorElement(bool note)
{
    AddNamedElement(QT_TR_NOOP("Drawing"), 0, note, 10);
}

void TL_VelmarLayerList::AddImageElement()
{
    AddNamedElement(QT_TR_NOOP("Image"), 1, false, 10);
}

void TL_VelmarLayerList::AddSoundElement()
{
    AddNamedElement(QT_TR_NOOP("Sound"), 2, false, 10);
}

void TL_VelmarLayerList::AddPegElement()
{
    AddNamedElement(QT_TR_NOOP("Peg"), 3, false, 0);
}

void TL_VelmarLayerList::AddPegReparent()
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = EditedScene();
    std::vector<int> const rows = ListedIndexes(false, true, true, false);
    if (order == nullptr || scene == nullptr || rows.empty())
        return;
    std::vector<DopeSheetLevelId> ids;
    for (int index : rows)
        if (AS_DopeSheetLevelObj* level =
                index < order->GetSize() ? order->GetLevelPtr(static_cast<unsigned int>(index)) : nullptr)
            ids.push_back(level->GetLevelId());
    auto group = std::make_unique<UT_ComplexCommand>();
    int const frame = m_cellIterator->GetCurrentFrame();
    for (DopeSheetLevelId const& id : ids)
    {
        int const index = order->GetIdxFromLevelId(id);
        AS_DopeSheetLevelObj* level =
            index >= 0 ? order->GetLevelPtr(static_cast<unsigned int>(index)) : nullptr;
        if (level == nullptr)
            continue;
        // Its first key, the rest pose, goes where the element it carries is first exposed (frame 1 of a new
        // scene), whatever frame the user stands on: keys set later anywhere in the element's frames then
        // make a move over all of them, not only from the frame the peg was made at.
        int const first = std::max(0, level->FirstFrame());
        UT_String const name = scene->UniqLevelName(UT_String(level->GetLevelName().ToQString() + "-P"));
        // Among all the levels: the peg is made current, and pegs are in no drawing's group.
        AS_COVisIdx const position = order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, id);
        AS_CellIterator cell(*m_cellIterator);
        cell.SetSelection(frame, position, frame, position);
        cell.SetCurrentPos(frame, position);
        DC_CreateLevelReparentCommand create(m_set, true, name,
                                             AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg), position, 1,
                                             cell, scene->GetDopeSheetId(), false);
        if (UT_Command* inverse = create.Execute())
            group->AddCommand(inverse);
        auto* peg = dynamic_cast<AS_PegLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
        if (peg != nullptr && first != peg->GetFirstKeyframe())
        {
            DC_UpdatePegCommand::stPegData_t timing;
            timing.start = first;
            timing.duration = peg->GetKeyframeDuration();
            DC_UpdatePegCommand start(m_set, peg->GetLevelId(), DC_UpdatePegCommand::PEG_START_DURATION,
                                      timing, scene->GetDopeSheetId());
            if (UT_Command* inverse = start.Execute())
                group->AddCommand(inverse);
        }
    }
    if (group->IsEmpty())
        return;
    m_set->GetUndoRedoManager()->AddUndo(group.release(), UT_String(tr("Add new Elements")));
    // The creation made the new peg the current cell; the rows follow it rather than bring back the element's
    // row on their next rebuild, so the peg is what the tools move next.
    MarkForUpdate(true);
    Update(false);
    NotifySelectionListeners();
    TellCellIteratorObservers(AS_CellIteratorObserverData::eSelectionChanged, true);
}

void TL_VelmarLayerList::AddCameraElement()
{
    AddNamedElement(QT_TR_NOOP("Camera"), 4, false, 10);
}

void TL_VelmarLayerList::AddMediaElement()
{
    if (!RefusedInTemplateMode(m_set, QT_TR_NOOP("Not allowed in template edit mode.\n[E1166]")))
        AddNamedElement(QT_TR_NOOP("Media"), 5, false, 10);
}

void TL_VelmarLayerList::AddColorFxElement()
{
    AddNamedElement(QT_TR_NOOP("Effect"), 6, false, 20);
}

void TL_VelmarLayerList::AddClipFxElement()
{
    AddNamedElement(QT_TR_NOOP("Effect"), 7, false, 20);
}

void TL_VelmarLayerList::AddDropShadowFxElement()
{
    AddNamedElement(QT_TR_NOOP("Effect"), 8, false, 20);
}

void TL_VelmarLayerList::AddSkeletonElement()
{
    AddNamedElement(QT_TR_NOOP("Skeleton Effect"), 10, false, 0);
}

void TL_VelmarLayerList::AddBones(int count)
{
    UT_UndoRedoManager* const undo = m_set != nullptr ? m_set->GetUndoRedoManager() : nullptr;
    if (undo == nullptr || EditedScene() == nullptr || count <= 0)
        return;
    SP_BoneDrawingTool::AddBones(m_set, undo, static_cast<unsigned>(count));
    MarkForUpdate(true);
    Update(false);
    NotifySelectionListeners();
}
