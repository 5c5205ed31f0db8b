#include "TL_TimelineCommandHandlerQT.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelBase.h"
#include "AS_PegLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DS_CommandRules.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_ImageImportOperations.h"
#include "DS_ImportServices.h"
#include "GUT_CmdUI.h"
#include "SP_BoneDrawingTool.h"
#include "TL_LayerKinds.h"
#include "TL_TimelineRuler.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <vector>

namespace
{
// The composition-order index of the global current level, -1 when there is none.
int CurrentLevelIndex()
{
    AS_DopeSheetLevelObj const* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    return level != nullptr && order != nullptr ? order->GetIdxFromLevelId(level->GetLevelId()) : -1;
}

// The immediate children of a node, the root (-1) standing for the top-level nodes.
std::vector<int> ImmediateChildren(AS_CompositionOrder const& order, int parent)
{
    std::vector<int> children;
    for (int n = 0;; ++n)
    {
        int const child = order.GetChildIndex(parent, n, true);
        if (child < 0)
            break;
        children.push_back(child);
    }
    return children;
}

// Where the current level stands among its siblings: its position, and how many there are; -1 without one.
int SiblingPosition(int& count)
{
    count = 0;
    int const current = CurrentLevelIndex();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (current < 0 || order == nullptr)
        return -1;
    std::vector<int> const siblings = ImmediateChildren(*order, order->GetParentIdx(current));
    count = static_cast<int>(siblings.size());
    for (int i = 0; i < count; ++i)
        if (siblings[static_cast<std::size_t>(i)] == current)
            return i;
    return -1;
}
} // namespace

#define TL_FORWARD(Slot, Operation)                                                                          \
    void TL_TimelineCommandHandlerQT::Slot()                                                                 \
    {                                                                                                        \
        if (m_timeline != nullptr)                                                                           \
            m_timeline->GetLayerList().Operation;                                                            \
    }
#define TL_ENABLE(Slot, Rule)                                                                                \
    void TL_TimelineCommandHandlerQT::Slot(GUT_CmdUI* ui)                                                    \
    {                                                                                                        \
        ui->SetEnabled(m_timeline != nullptr && (Rule));                                                     \
    }

TL_TimelineCommandHandlerQT::TL_TimelineCommandHandlerQT() = default;

void TL_TimelineCommandHandlerQT::SetTimeline(TL_VelmarTimeline* timeline)
{
    m_timeline = timeline;
    if (timeline != nullptr)
        timeline->SetCommandHandler(this);
}
TL_TimelineCommandHandlerQT::~TL_TimelineCommandHandlerQT() = default;

// --- selection ---

void TL_TimelineCommandHandlerQT::OnSelectAll()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectAll();
}

void TL_TimelineCommandHandlerQT::OnDeselectAll()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().DeselectAll();
}

void TL_TimelineCommandHandlerQT::OnUpdateDeselectAll(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr &&
                   m_timeline->GetLayerList().GetInternalSelection().GetNumberOfLayers() > 0);
}

bool TL_TimelineCommandHandlerQT::IsDeletePossible()
{
    return m_timeline != nullptr && m_timeline->GetLayerList().IsDeleteCellsPossible();
}

void TL_TimelineCommandHandlerQT::OnDelete()
{
    if (IsDeletePossible())
        m_timeline->GetLayerList().DeleteCells();
}

void TL_TimelineCommandHandlerQT::OnUpdateDelete(GUT_CmdUI* ui)
{
    ui->SetEnabled(IsDeletePossible());
}

void TL_TimelineCommandHandlerQT::OnCut()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsCutCellsPossible())
        m_timeline->GetLayerList().CutCells(false);
}

void TL_TimelineCommandHandlerQT::OnUpdateCut(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsCutCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnCopy()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsCopyCellsPossible())
        m_timeline->GetLayerList().CopyCells();
}

void TL_TimelineCommandHandlerQT::OnUpdateCopy(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsCopyCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnPaste()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsPasteCellsPossible())
        m_timeline->GetLayerList().PasteCells(false, false);
}

void TL_TimelineCommandHandlerQT::OnUpdatePaste(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsPasteCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnAddExposureKeyframe()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().AddKeyframe();
}

void TL_TimelineCommandHandlerQT::OnUpdateAddExposureKeyframe(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().CanKeyListedRows(false));
}

bool TL_TimelineCommandHandlerQT::CurrentLevelHasTransform()
{
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    return dynamic_cast<AS_PegLevelBase*>(level) != nullptr ||
           dynamic_cast<AS_BoneLevelObj*>(level) != nullptr;
}

TL_FORWARD(OnRemoveExposureKeyframe, RemoveKeyframe())
TL_ENABLE(OnUpdateRemoveExposureKeyframe, m_timeline->GetLayerList().CanKeyListedRows(true))
TL_FORWARD(OnUniformLeftKeyframe, UniformKeyframe(true, false))
TL_FORWARD(OnUniformRightKeyframe, UniformKeyframe(false, true))
void TL_TimelineCommandHandlerQT::OnSetConstantKeyframe()
{
    if (m_timeline != nullptr && CurrentLevelHasTransform())
        m_timeline->GetLayerList().OnSetConstantKeyframe(true);
}

void TL_TimelineCommandHandlerQT::OnSetNonConstantKeyframe()
{
    if (m_timeline != nullptr && CurrentLevelHasTransform())
        m_timeline->GetLayerList().OnSetConstantKeyframe(false);
}

TL_ENABLE(OnUpdateSetConstantKeyframe, CurrentLevelHasTransform())
TL_ENABLE(OnUpdateSetNonConstantKeyframe, CurrentLevelHasTransform())
TL_FORWARD(OnEaseInOutKeyframe, EaseKeyframe())
TL_ENABLE(OnUpdateEaseInOutKeyframe, m_timeline->GetLayerList().CanEaseListedRows())
TL_FORWARD(OnAddDefaultKeyframe, AddDefaultKeyframe())
TL_ENABLE(OnUpdateAddDefaultKeyframe, m_timeline->GetLayerList().CanAddDefaultKeyframe())

void TL_TimelineCommandHandlerQT::OnToggleConstantZ()
{
    if (m_timeline != nullptr &&
        dynamic_cast<AS_PegLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()) != nullptr)
        m_timeline->GetLayerList().OnSetConstantZ(true);
}

TL_ENABLE(OnUpdateToggleConstantZ,
          dynamic_cast<AS_PegLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()) != nullptr)

TL_FORWARD(OnRemoveAllKeyframes, RemoveAllKeyframes())
TL_ENABLE(OnUpdateRemoveAllKeyframes, CurrentLevelHasTransform())
TL_FORWARD(OnResetSelectedElement, ResetSelectedElement())
// A camera's reset is not offered from the timeline: only transforms return to their first pose here.
TL_ENABLE(OnUpdateResetSelectedElement, CurrentLevelHasTransform())

void TL_TimelineCommandHandlerQT::OnDuplicateDrawing()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().DuplicateDrawing();
}

void TL_TimelineCommandHandlerQT::OnUpdateDuplicateDrawing(GUT_CmdUI* ui)
{
    bool enabled =
        m_timeline != nullptr && m_timeline->GetLayerList().HasAtLeastOneDrawingSelected() &&
        AS_GlobalCellIteratorObservable.GetNamedCellLevel() != nullptr &&
        AS_GlobalCellIteratorObservable.GetTopFrame() == AS_GlobalCellIteratorObservable.GetBottomFrame();
    if (enabled)
    {
        // Some selected level shows a drawing in the selected frame.
        enabled = false;
        AS_CellIterator walk(AS_GlobalCellIteratorObservable);
        int const top = walk.GetTopFrame();
        for (bool more = walk.FirstLevel(); more && !enabled; more = walk.NextLevel())
        {
            auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(walk.GetCurrentLevelPtr());
            enabled = level != nullptr && level->GetDrawing(top) != nullptr;
        }
    }
    ui->SetEnabled(enabled);
}

void TL_TimelineCommandHandlerQT::OnCutSpecial()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsCutCellsPossible())
        m_timeline->GetLayerList().CutCells(true);
}

void TL_TimelineCommandHandlerQT::OnUpdateCutSpecial(GUT_CmdUI* ui)
{
    OnUpdateCut(ui);
}

void TL_TimelineCommandHandlerQT::OnPasteSpecial()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsPasteCellsPossible())
        m_timeline->GetLayerList().PasteCells(true, true);
}

void TL_TimelineCommandHandlerQT::OnUpdatePasteSpecial(GUT_CmdUI* ui)
{
    OnUpdatePaste(ui);
}

void TL_TimelineCommandHandlerQT::OnPasteSpecialAgain()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsPasteCellsPossible())
        m_timeline->GetLayerList().PasteCells(true, false);
}

void TL_TimelineCommandHandlerQT::OnUpdatePasteSpecialAgain(GUT_CmdUI* ui)
{
    OnUpdatePaste(ui);
}

void TL_TimelineCommandHandlerQT::OnZoomIn()
{
    if (m_timeline == nullptr)
        return;
    m_timeline->GetTracksView().OnZoomIn();
    m_timeline->GetExtraTracksView().OnZoomIn();
}

TL_ENABLE(OnUpdateZoomIn, true)

void TL_TimelineCommandHandlerQT::OnZoomOut()
{
    if (m_timeline == nullptr)
        return;
    m_timeline->GetTracksView().OnZoomOut();
    m_timeline->GetExtraTracksView().OnZoomOut();
}

TL_ENABLE(OnUpdateZoomOut, true)

void TL_TimelineCommandHandlerQT::OnInsertCells()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsInsertCellsPossible())
        m_timeline->GetLayerList().InsertCells();
}

void TL_TimelineCommandHandlerQT::OnUpdateInsertCells(GUT_CmdUI* ui)
{
    bool const possible = m_timeline != nullptr && m_timeline->GetLayerList().IsInsertCellsPossible();
    ui->SetEnabled(possible);
    // The dialog asks only when one cell says where.
    if (possible)
        ui->SetText(UT_String(m_timeline->GetLayerList().IsOneCellSelected() ? tr("Insert Cell...")
                                                                             : tr("Insert Cell")));
}

void TL_TimelineCommandHandlerQT::OnSelectChildren()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectChildren();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChildren(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsSelectChildrenPossible());
}

void TL_TimelineCommandHandlerQT::OnSelectChilds()
{
    if (m_timeline == nullptr)
        return;
    TL_VelmarLayerList& list = m_timeline->GetLayerList();
    TL_Selection selection = list.GetInternalSelection();
    list.AddChildsToSelection(selection);
    list.SetInternalSelection(selection);
    list.NotifySelectionListeners();
    list.NotifyListeners(0);
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChilds(GUT_CmdUI* ui)
{
    // One layer followed by a deeper one in the internal order: the list's own test for selecting children.
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsSelectChildrenPossible());
}

void TL_TimelineCommandHandlerQT::OnSelectParent()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectParent();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectParent(GUT_CmdUI* ui)
{
    int const current = CurrentLevelIndex();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    ui->SetEnabled(current >= 0 && order != nullptr && order->GetParentIdx(current) >= 0);
}

void TL_TimelineCommandHandlerQT::OnSelectChild()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChild(GUT_CmdUI* ui)
{
    int const current = CurrentLevelIndex();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    ui->SetEnabled(current >= 0 && order != nullptr && order->GetChildIndex(current, 0, true) >= 0);
}

void TL_TimelineCommandHandlerQT::OnSelectNextChild()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectNextChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectNextChild(GUT_CmdUI* ui)
{
    int count = 0;
    int const position = SiblingPosition(count);
    ui->SetEnabled(position >= 0 && position + 1 < count);
}

void TL_TimelineCommandHandlerQT::OnSelectPreviousChild()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectPreviousChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectPreviousChild(GUT_CmdUI* ui)
{
    int count = 0;
    ui->SetEnabled(SiblingPosition(count) > 0);
}

void TL_TimelineCommandHandlerQT::OnCenterSelectedLevel()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().CenterOnSelectedLevel();
}

void TL_TimelineCommandHandlerQT::OnUpdateCenterSelectedLevel(GUT_CmdUI* ui)
{
    ui->SetEnabled(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != nullptr);
}

void TL_TimelineCommandHandlerQT::OnCollapseExpand()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().CollapseExpand();
}

void TL_TimelineCommandHandlerQT::OnUpdateCollapseExpand(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsCollapseExpandPossible());
}

// --- whole rows ---

TL_FORWARD(OnDopeSheetAddElement, AddElement())
TL_FORWARD(OnAddVectorElement, AddVectorElement(false))
TL_FORWARD(OnAddNoteVectorElement, AddVectorElement(true))
TL_FORWARD(OnAddImageElement, AddImageElement())
TL_FORWARD(OnAddSoundElement, AddSoundElement())
TL_FORWARD(OnAddPegElement, AddPegElement())
TL_FORWARD(OnAddPegReparent, AddPegReparent())
TL_FORWARD(OnAddSkeletonElement, AddSkeletonElement())
TL_FORWARD(OnAddBoneElement, AddBones(1))
TL_ENABLE(OnUpdateAddBoneElement, SP_BoneDrawingTool::CanAddBone())
TL_FORWARD(OnAddCameraElement, AddCameraElement())
TL_FORWARD(OnAddMediaElement, AddMediaElement())
TL_FORWARD(OnAddColorFxElement, AddColorFxElement())
TL_FORWARD(OnAddClipFxElement, AddClipFxElement())
TL_FORWARD(OnAddDropShadowFxElement, AddDropShadowFxElement())

void TL_TimelineCommandHandlerQT::OnUpdateDopeSheetAddElement(GUT_CmdUI* ui)
{
    CDopeSheetObj const* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    ui->SetEnabled(m_timeline != nullptr && scene != nullptr &&
                   scene->GetNumberOfLevel() < m_timeline->GetLayerList().GetMaxNumberOfLayers());
}

void TL_TimelineCommandHandlerQT::OnUpdateAddMediaElement(GUT_CmdUI* ui)
{
    ui->SetEnabled(CAnimationSetObj::s_pAS != nullptr && CAnimationSetObj::s_pAS->IsCurrDSaScene());
}

TL_FORWARD(OnDopeSheetDeleteElement, DeleteSelection())
TL_ENABLE(OnUpdateDopeSheetDeleteElement, m_timeline->GetLayerList().IsSelectionCanBeDeleted())
TL_FORWARD(OnCloneColumn, CloneSelection())
TL_ENABLE(OnUpdateCloneColumn, m_timeline->GetLayerList().CanCloneSelection())
TL_FORWARD(OnDuplicateColumn, DuplicateSelection())
TL_ENABLE(OnUpdateDuplicateColumn, m_timeline->GetLayerList().CanDuplicateSelection())
TL_FORWARD(OnAttachToNextObject, AttachToNextObject())
TL_ENABLE(OnUpdateAttachToNextObject, m_timeline->GetLayerList().IsAttachToNextObjectPossible())
TL_FORWARD(OnDetachFromParent, DetachSelection())
TL_ENABLE(OnUpdateDetachFromParent, m_timeline->GetLayerList().IsDetachFromParentPossible())
TL_FORWARD(OnElementBringToFront, BringToFrontSelection())
TL_ENABLE(OnUpdateElementBringToFront, CanBringForward())
TL_FORWARD(OnElementBringForward, BringForwardSelection())
TL_ENABLE(OnUpdateElementBringForward, CanBringForward())
TL_FORWARD(OnElementSendBackward, SendBackwardSelection())
TL_ENABLE(OnUpdateElementSendBackward, CanSendBackward())
TL_FORWARD(OnElementSendToBack, SendToBackSelection())
TL_ENABLE(OnUpdateElementSendToBack, CanSendBackward())
TL_FORWARD(OnSetAsNoteLevel, SetAsNoteLevel(true))
TL_ENABLE(OnUpdateSetAsNoteLevel, m_timeline->GetLayerList().HasVectorLevelSelectedOnIterator())
TL_FORWARD(OnUnsetAsNoteLevel, SetAsNoteLevel(false))
TL_ENABLE(OnUpdateUnsetAsNoteLevel, m_timeline->GetLayerList().HasVectorLevelSelectedOnIterator())
TL_FORWARD(OnShowAllNoteLevels, ShowHideAllNoteLevels(true))
TL_FORWARD(OnHideAllNoteLevels, ShowHideAllNoteLevels(false))
TL_FORWARD(OnLock, Lock())
TL_FORWARD(OnUnlock, Unlock())
TL_FORWARD(OnLockAll, LockAll())
TL_FORWARD(OnUnlockAll, UnlockAll())
TL_FORWARD(OnLockOthers, LockOthers())

TL_FORWARD(OnDopeSheetRenameElement, RenameSelection())
TL_ENABLE(OnUpdateDopeSheetRenameElement, m_timeline->GetLayerList().CanRenameSelection())
TL_FORWARD(OnInsertLevelAnnotation, InsertSelectionAnnotation())

void TL_TimelineCommandHandlerQT::OnUpdateInsertLevelAnnotation(GUT_CmdUI* ui)
{
    TL_VelmarLayerList const* list = m_timeline != nullptr ? &m_timeline->GetLayerList() : nullptr;
    bool const possible = list != nullptr && list->IsInsertNotePossible();
    ui->SetEnabled(possible);
    TL_Layer const* layer =
        possible ? list->GetInternalLayer(list->GetInternalSelection().GetLayerAt(0)) : nullptr;
    bool const hasNote = layer != nullptr && !layer->GetAnnotation().empty();
    ui->SetText(UT_String(hasNote ? tr("Update Element &Note...") : tr("Add Element &Note...")));
}

// --- timing ---

void TL_TimelineCommandHandlerQT::SetExposureIfPossible(int frames)
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsEditExposurePossible())
        m_timeline->GetLayerList().SetExposureTo(frames);
}

void TL_TimelineCommandHandlerQT::OnSetExposureTo1()
{
    SetExposureIfPossible(1);
}

void TL_TimelineCommandHandlerQT::OnSetExposureTo2()
{
    SetExposureIfPossible(2);
}

void TL_TimelineCommandHandlerQT::OnSetExposureTo3()
{
    SetExposureIfPossible(3);
}

void TL_TimelineCommandHandlerQT::OnSetExposure()
{
    SetExposureIfPossible(-1);
}

TL_ENABLE(OnUpdateSetExposureTo1, m_timeline->GetLayerList().IsEditExposurePossible())
TL_ENABLE(OnUpdateSetExposureTo2, m_timeline->GetLayerList().IsEditExposurePossible())
TL_ENABLE(OnUpdateSetExposureTo3, m_timeline->GetLayerList().IsEditExposurePossible())
TL_ENABLE(OnUpdateSetExposure, m_timeline->GetLayerList().IsEditExposurePossible())
TL_FORWARD(OnAddExposure, AddExposure())
TL_ENABLE(OnUpdateAddExposure, m_timeline->GetLayerList().IsAddExposurePossible())
TL_FORWARD(OnRemoveExposure, RemoveExposure())
TL_ENABLE(OnUpdateRemoveExposure, m_timeline->GetLayerList().IsRemoveExposurePossible())

void TL_TimelineCommandHandlerQT::OnInsertBlankFrame()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsInsertBlankFramePossible())
        m_timeline->GetLayerList().InsertBlankFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateInsertBlankFrame(GUT_CmdUI* ui)
{
    bool enabled = m_timeline != nullptr && m_timeline->GetLayerList().IsInsertBlankFramePossible();
    // Several whole levels selected in the exposure sheet leave no one place for the blank frame.
    if (AS_GlobalCellIteratorObservable.IsByLevel() && !AS_GlobalCellIteratorObservable.IsOneLevelSelection())
        enabled = false;
    ui->SetEnabled(enabled);
}

TL_FORWARD(OnRemoveBlankFrame, RemoveBlankFrame())
TL_ENABLE(OnUpdateRemoveBlankFrame, m_timeline->GetLayerList().IsRemoveBlankFramePossible())
TL_FORWARD(OnCreateCycle, CreateCycle())
TL_ENABLE(OnUpdateCreateCycle, m_timeline->GetLayerList().IsCreateCyclePossible())
TL_FORWARD(OnCreateAdvancedCycle, CreateAdvancedCycle())
TL_ENABLE(OnUpdateCreateAdvancedCycle, m_timeline->GetLayerList().IsCreateCyclePossible())
TL_FORWARD(OnExtendExposure, ExtendLevel())

void TL_TimelineCommandHandlerQT::OnUpdateExtendExposure(GUT_CmdUI* ui)
{
    bool first = false;
    bool oneFilledCell = false;
    ui->SetEnabled(m_timeline != nullptr &&
                   m_timeline->GetLayerList().IsExtendPossible(first, oneFilledCell));
}

void TL_TimelineCommandHandlerQT::OnChangeBarStartFrame()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsChangeBarStartFramePossible())
        m_timeline->GetLayerList().ChangeBarStartFrame(m_timeline->GetLayersView());
}

void TL_TimelineCommandHandlerQT::OnChangeDuration()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsChangeDurationPossible())
        m_timeline->GetLayerList().ChangeDuration(m_timeline->GetLayersView());
}

void TL_TimelineCommandHandlerQT::OnChangeNumberOfLoops()
{
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsChangeNumberOfLoopsPossible())
        m_timeline->GetLayerList().ChangeNumberOfLoops(m_timeline->GetLayersView());
}

TL_ENABLE(OnUpdateChangeBarStartFrame, m_timeline->GetLayerList().IsChangeBarStartFramePossible())
TL_ENABLE(OnUpdateChangeDuration, m_timeline->GetLayerList().IsChangeDurationPossible())
TL_ENABLE(OnUpdateChangeNumberOfLoops, m_timeline->GetLayerList().IsChangeNumberOfLoopsPossible())

bool TL_TimelineCommandHandlerQT::CanBringForward() const
{
    TL_VelmarLayerList const& list = m_timeline->GetLayerList();
    TL_Selection const selection = list.GetInternalSelection();
    if (selection.GetNumberOfLayers() != 1)
        return false;
    int const previous = list.FindInternalSameLevelPreviousLayerIndex(selection.GetLayerAt(0));
    return previous >= 0 && list.IsInternalLayerMoveable(previous);
}

bool TL_TimelineCommandHandlerQT::CanSendBackward() const
{
    TL_VelmarLayerList const& list = m_timeline->GetLayerList();
    TL_Selection const selection = list.GetInternalSelection();
    if (selection.GetNumberOfLayers() != 1)
        return false;
    int const first = selection.GetLayerAt(0);
    return list.IsInternalLayerMoveable(first) && list.FindInternalSameLevelNextLayerIndex(first) >= 0;
}

// --- display ---

TL_FORWARD(OnChangeElementColor, ChangeSelectionBarColor(&m_timeline->GetLayersView()))
TL_ENABLE(OnUpdateChangeElementColor,
          m_timeline->GetLayerList().GetInternalSelection().GetNumberOfLayers() == 1)
TL_FORWARD(OnDefaultElementColor, SetSelectionDefaultColors())
TL_ENABLE(OnUpdateDefaultElementColor,
          m_timeline->GetLayerList().GetInternalSelection().GetNumberOfLayers() == 1)
TL_FORWARD(OnChangeElementBkColor, ChangeBackgroundColor(&m_timeline->GetLayersView()))
TL_ENABLE(OnUpdateChangeElementBkColor, m_timeline->GetLayerList().IsChangeBackgroundPossible())
TL_FORWARD(OnShowAll, ShowAll(true))
TL_FORWARD(OnHideAll, ShowAllOtherElements(false))
TL_ENABLE(OnUpdateHideAll, m_timeline->GetLayerList().GetInternalSelection().GetNumberOfLayers() > 0)
TL_FORWARD(OnShowHide, ShowHide())
TL_ENABLE(OnUpdateShowHide, m_timeline->GetLayerList().IsShowHidePossible())
TL_FORWARD(OnShowEffectParameters, ShowEffectParameters())
TL_FORWARD(OnShowAllEffectsParameters, ShowAllEffectsParameters())
TL_FORWARD(OnHideAllEffectsParameters, HideAllEffectsParameters())

void TL_TimelineCommandHandlerQT::OnUpdateShowEffectParameters(GUT_CmdUI* ui)
{
    TL_VelmarLayerList const* list = m_timeline != nullptr ? &m_timeline->GetLayerList() : nullptr;
    if (list == nullptr || !list->IsShowEffectParametersPossible())
    {
        ui->SetEnabled(false);
        ui->SetCheck(false, true);
        return;
    }
    auto const* effect = dynamic_cast<TL_EffectLayer const*>(
        list->GetInternalLayer(list->GetInternalSelection().GetLayerAt(0)));
    if (effect == nullptr)
    {
        ui->SetEnabled(false);
        ui->SetCheck(false, true);
        return;
    }
    ui->SetEnabled(effect->HasParameters());
    ui->SetCheck(effect->IncludeChildGroups(), false);
    QString const what = tr("&Effect Parameters");
    ui->SetText(UT_String((effect->IncludeChildGroups() ? tr("Hide %1") : tr("Show %1")).arg(what)));
}

void TL_TimelineCommandHandlerQT::OnShowSoundWaveforms()
{
    if (m_timeline == nullptr)
        return;
    m_timeline->GetLayerList().ShowSoundWaveform();
    m_timeline->UpdateViews();
}

bool TL_TimelineCommandHandlerQT::CanEditSound() const
{
    // With the first sound level always current, there is always a sound to edit.
    return m_timeline != nullptr &&
           (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::FirstSoundLevelCurrent) ||
            m_timeline->GetLayerList().IsEditSelectionPossible());
}

TL_FORWARD(OnFileImport, FileImport())
TL_ENABLE(OnUpdateFileImport, true)
TL_FORWARD(OnEditSound, EditSelection())
TL_ENABLE(OnUpdateEditSound, CanEditSound())
TL_ENABLE(OnUpdateModifyLipsync, m_timeline->GetLayerList().IsModifyLipSyncPossible())

void TL_TimelineCommandHandlerQT::OnModifyLipsync()
{
    // The exposure sheet's mapping dialog and command, on the sound the timeline's selection made current.
    if (m_timeline != nullptr && m_timeline->GetLayerList().IsModifyLipSyncPossible())
        SheetOperations().ApplyLipSyncMapping();
}

TL_FORWARD(OnRecordSound, RecordSound())
TL_ENABLE(OnUpdateRecordSound, CanEditSound())

void TL_TimelineCommandHandlerQT::OnUpdateShowSoundWaveforms(GUT_CmdUI* ui)
{
    bool const shown = m_timeline != nullptr && m_timeline->GetLayerList().MustDrawSoundWaveforms();
    ui->SetEnabled(m_timeline != nullptr);
    ui->SetCheck(shown, false);
    QString const what = tr("Sou&nd Waveforms");
    ui->SetText(UT_String((shown ? tr("Hide %1") : tr("Show %1")).arg(what)));
}

void TL_TimelineCommandHandlerQT::OnSoundPlayback()
{
    if (m_timeline != nullptr)
        m_timeline->OnSoundPlayback();
}

void TL_TimelineCommandHandlerQT::OnUpdateSoundPlayback(GUT_CmdUI* ui)
{
    bool const on = m_timeline != nullptr && m_timeline->GetSoundPlayback();
    ui->SetEnabled(m_timeline != nullptr);
    ui->SetCheck(on, false);
    QString const what = tr("So&und Playback");
    ui->SetText(UT_String((on ? tr("Turn Off %1") : tr("Turn On %1")).arg(what)));
}

void TL_TimelineCommandHandlerQT::OnSoundScrubbing()
{
    if (m_timeline != nullptr)
        m_timeline->OnSoundScrubbing();
}

void TL_TimelineCommandHandlerQT::OnUpdateSoundScrubbing(GUT_CmdUI* ui)
{
    // Scrubbing sounds only with playback sound on; its text still follows its own switch.
    bool const on = m_timeline != nullptr && m_timeline->GetSoundScrubbing();
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetSoundPlayback());
    ui->SetCheck(on, false);
    QString const what = tr("Sound Scru&bbing");
    ui->SetText(UT_String((on ? tr("Turn Off %1") : tr("Turn On %1")).arg(what)));
}

// --- imports and scans of the frame menus ---

DS_DopeSheetViewImpl& TL_TimelineCommandHandlerQT::SheetOperations()
{
    if (!m_sheetOperations)
        m_sheetOperations = std::make_unique<DS_DopeSheetViewImpl>();
    return *m_sheetOperations;
}

DS_ImageImportOperations* TL_TimelineCommandHandlerQT::ImageImports()
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (project == nullptr || m_timeline == nullptr)
        return nullptr;
    // The operations hold the project and the window they were made for.
    if (!m_imageImports || m_imageImportsProject != project || m_imageImportsWindow != m_timeline)
    {
        m_imageImports = std::make_unique<DS_ImageImportOperations>(project, m_timeline);
        m_imageImportsProject = project;
        m_imageImportsWindow = m_timeline;
    }
    return m_imageImports.get();
}

// The exposure sheet's own enable rules: they read the global cell iterator, which the timeline sets.
#define TL_SHEET_RULE(Slot, Rule)                                                                            \
    void TL_TimelineCommandHandlerQT::Slot(GUT_CmdUI* ui)                                                    \
    {                                                                                                        \
        if (m_timeline == nullptr)                                                                           \
            ui->SetEnabled(false);                                                                           \
        else                                                                                                 \
            DS_CommandRules::Apply(DS_CommandRules::Rule, &SheetOperations(), *ui);                          \
    }

void TL_TimelineCommandHandlerQT::OnImportSound()
{
    if (m_timeline == nullptr)
        return;
    SheetOperations().DopeSheetImportSound();
    // The new sound is drawn as a waveform at once when the list shows them.
    if (m_timeline->GetLayerList().MustDrawSoundWaveforms())
        m_timeline->GetLayerList().RecomputeWaveforms();
}
TL_SHEET_RULE(OnUpdateImportSound, eImportSound)

void TL_TimelineCommandHandlerQT::OnImportFromPlugin()
{
    if (m_timeline != nullptr)
        SheetOperations().DopeSheetImportFromPlugin();
}
TL_SHEET_RULE(OnUpdateImportFromPlugin, eImportFromPlugin)

void TL_TimelineCommandHandlerQT::OnImportMovie()
{
    if (m_timeline != nullptr)
        SheetOperations().DopeSheetImportMovie();
}
TL_SHEET_RULE(OnUpdateImportMovie, eImportMovie)

void TL_TimelineCommandHandlerQT::OnVectorizeBitmapLevel()
{
    if (m_timeline != nullptr)
        SheetOperations().DopeSheetVectorizeBitmapLevel();
}
TL_SHEET_RULE(OnUpdateVectorizeBitmapLevel, eVectorizeBitmapLevel)

void TL_TimelineCommandHandlerQT::OnDopeSheetImportImages()
{
    if (m_timeline != nullptr)
        SheetOperations().DopeSheetImportImages();
}
TL_SHEET_RULE(OnUpdateDopeSheetImportImages, eDopeSheetImportImages)

void TL_TimelineCommandHandlerQT::OnDopeSheetImportImagesWithKeying()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->DopeSheetImportImagesWithKeying();
}
// Keyed pictures go only into a bitmap level; on any other the operation would do nothing.
void TL_TimelineCommandHandlerQT::OnUpdateDopeSheetImportImagesWithKeying(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && CAnimationSetObj::s_pAS != nullptr &&
                   SheetOperations().IsBitmapColumn());
}

// The scan goes into a new bitmap element, as the exposure sheet's menu scan does.
void TL_TimelineCommandHandlerQT::OnFile_TWAIN_Acquire()
{
    if (m_timeline != nullptr && DS_ImportServices::GetInstance().CanScan())
        SheetOperations().DopeSheetTWAINAcquire(true);
}
// Without a scanner the scan would still add its empty element, so the command waits for one.
TL_SHEET_RULE(OnUpdateFile_TWAIN_Acquire, eMenuTWAINAcquire)

void TL_TimelineCommandHandlerQT::OnFile_TWAIN_AcquireAndVectorize()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->DopeSheetTWAINAcquireVectorize();
}
TL_SHEET_RULE(OnUpdateFile_TWAIN_AcquireAndVectorize, eTWAINAcquireAndVectorize)

void TL_TimelineCommandHandlerQT::OnFile_TWAIN_SelectSource()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->DopeSheetTWAINSelectSource();
}
// Choosing the scanner needs nothing of the scene, only a scanner to choose from.
void TL_TimelineCommandHandlerQT::OnUpdateFile_TWAIN_SelectSource(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && DS_ImportServices::GetInstance().CanScan());
}

#undef TL_SHEET_RULE

// --- current frame and playback range ---

void TL_TimelineCommandHandlerQT::OnChangeCurrentFrame()
{
    if (m_timeline != nullptr)
        m_timeline->GetTracksView().ChangeCurrentFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateChangeCurrentFrame(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr);
}

// A range that fits the scene is not the user's to move.
void TL_TimelineCommandHandlerQT::OnChangePlaybackStartFrame()
{
    if (m_timeline != nullptr && m_timeline->GetTracksView().IsPlaybackRangeFree())
        m_timeline->GetTracksView().ChangePlaybackStartFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateChangePlaybackStartFrame(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetTracksView().IsPlaybackRangeFree());
}

void TL_TimelineCommandHandlerQT::OnChangePlaybackEndFrame()
{
    if (m_timeline != nullptr && m_timeline->GetTracksView().IsPlaybackRangeFree())
        m_timeline->GetTracksView().ChangePlaybackEndFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateChangePlaybackEndFrame(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetTracksView().IsPlaybackRangeFree());
}

void TL_TimelineCommandHandlerQT::OnPlaybackRangeFree()
{
    if (m_timeline == nullptr)
        return;
    m_timeline->GetTracksView().PlaybackRangeFree();
}

void TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeFree(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr);
    ui->SetCheck(m_timeline != nullptr && m_timeline->GetTracksView().GetRuler().IsPlaybackRangeFree(), true);
}

void TL_TimelineCommandHandlerQT::OnPlaybackRangeAutomaticFit()
{
    if (m_timeline == nullptr)
        return;
    m_timeline->GetTracksView().PlaybackRangeAutomaticFit();
}

void TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeAutomaticFit(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr);
    ui->SetCheck(m_timeline != nullptr && !m_timeline->GetTracksView().GetRuler().IsPlaybackRangeFree(),
                 true);
}
