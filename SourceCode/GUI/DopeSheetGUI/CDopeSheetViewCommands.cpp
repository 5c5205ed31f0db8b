// The window's command slots and their update handlers: each slot hands its work to one operation of the
// controller; each handler applies its rule of the command rules' table.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelType.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DC_ClipBoardInfo.h"
#include "DD_DropMode.h"
#include "DS_CommandRules.h"
#include "DS_DopeSheetGrid.h"
#include "DS_ImageImportOperations.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>

namespace
{

constexpr auto kGroup = AS_COVisIdx::eExposureGroup;
// Insert Cells asks in a dialog for one cell or one whole element.
constexpr int kCellDialog = 10;
// Clear takes the exposure away through the application, or removes the cells with their drawings.
constexpr int kClearRemovesExposure = 26;
constexpr int kClearRemovesCellsAndDrawings = 23;
// The undo of a removal leaves blank cells.
constexpr auto kRemovalLeavesBlanks = UT_ConfigCore::ExposureSheetNoExtraRow;

bool GuiSwitch(int id)
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(static_cast<GUT_ConfigGUI::BoolConfig_t>(id));
}

UT_String Text(char const* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

// The drop mode of the cell commands: cells are inserted.
DD_DropMode InsertionMode()
{
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = 0;
    return mode;
}

bool DrawingSelection()
{
    return AS_GlobalCellIteratorObservable.GetDopeSheet() &&
           AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eDrawingCells;
}

bool EditingATemplate()
{
    return CAnimationSetObj::s_pAS && CAnimationSetObj::s_pAS->IsCurrDSaTemplate();
}

} // namespace

void CDopeSheetView::Update(int rule, GUT_CmdUI* ui) const
{
    if (ui)
        DS_CommandRules::Apply(static_cast<DS_CommandRules::Rule>(rule), m_controller.get(), *ui);
}

void CDopeSheetView::InsertCells()
{
    DS_DopeSheetGrid* const grid = m_controller->GetGrid();
    if (!DrawingSelection() || !grid)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    grid->GetCellRange(top, left, bottom, right);
    unsigned const frames = static_cast<unsigned>(std::max(bottom - top + 1, 1));
    if (right != left)
    {
        m_controller->DopeSheetAddEmptyCell(InsertionMode(), frames, true);
        return;
    }
    bool const oneCellOrLevel =
        AS_GlobalCellIteratorObservable.IsOneCellSelection() || AS_GlobalCellIteratorObservable.IsByLevel();
    if (oneCellOrLevel && GuiSwitch(kCellDialog))
    {
        bool before = true;
        int count = 1;
        bool named = true;
        bool inAll = false;
        if (!m_controller->Dialogs().AskCreateCells(this, m_controller->IsVectorColumn(), before, count,
                                                    named, inAll))
            return;
        if (inAll)
            OnDopeSheetAddFrame(count, before ? 0 : 1);
        else if (named)
            m_controller->DopeSheetCreateNamedCell(InsertionMode(), static_cast<unsigned>(count), before);
        else
            m_controller->DopeSheetAddEmptyCell(InsertionMode(), static_cast<unsigned>(count), before);
        return;
    }
    AS_GlobalCellIteratorObservable.SetCurrentFrame(top);
    m_controller->DopeSheetCreateNamedCell(InsertionMode(), frames, true);
}

void CDopeSheetView::AddUnNamedCell()
{
    DS_DopeSheetGrid* const grid = m_controller->GetGrid();
    if (!DrawingSelection() || !grid)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    grid->GetCellRange(top, left, bottom, right);
    int const frames = bottom - top + 1;
    if (frames > 1)
    {
        if (m_controller->IsBitmapColumn())
            m_controller->DopeSheetAddEmptyCell(InsertionMode(), static_cast<unsigned>(frames), true);
        return;
    }
    bool before = true;
    int count = 1;
    bool named = false;
    bool inAll = false;
    if (!m_controller->Dialogs().AskCreateCells(this, false, before, count, named, inAll))
        return;
    if (inAll)
        OnDopeSheetAddFrame(count, before ? 0 : 1);
    else
        m_controller->DopeSheetAddEmptyCell(InsertionMode(), static_cast<unsigned>(count), before);
}

void CDopeSheetView::OnDopeSheetAddFrame(int count, int where)
{
    DS_DopeSheetGrid* const grid = m_controller ? m_controller->GetGrid() : nullptr;
    if (!grid || !DrawingSelection() || count <= 0)
        return;
    m_controller->DopeSheetAddFrame(static_cast<unsigned>(count), grid->currentFrame() + (where == 1 ? 1 : 0),
                                    where == 1);
}

void CDopeSheetView::Clear()
{
    if (GuiSwitch(kClearRemovesExposure))
    {
        // The application's own removal of exposures is not offered by this product.
        return;
    }
    if (GuiSwitch(kClearRemovesCellsAndDrawings))
    {
        if (AS_GlobalCellIteratorObservable.GetDopeSheet() &&
            AS_GlobalCellIteratorObservable.GetMaxVisibleRange() != 0)
            OnRemoveCellAndDrawing();
        return;
    }
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = UT_Config<UT_ConfigCore>::GetConfig(kRemovalLeavesBlanks) ? 1 : 0;
    m_controller->DopeSheetDeleteCell(true, mode, true);
}

void CDopeSheetView::EditCell()
{
    DS_DopeSheetGrid* const grid = m_controller->GetGrid();
    if (!grid || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    int const level = AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index;
    if (QAbstractItemModel* const model = grid->model())
        grid->edit(model->index(grid->RowOf(frame, level), grid->ColumnOf(frame, level)));
}

void CDopeSheetView::CreateCycle()
{
    int cycles = 2;
    if (m_controller->Dialogs().AskCycle(this, cycles))
        m_controller->CreateCycle(cycles);
}

void CDopeSheetView::AddElement()
{
    CDopeSheetObj* const scene = m_controller->GetCurrentDopeSheet();
    if (!scene)
        return;
    UT_String name;
    m_controller->BuildNextLevelName(name);
    int count = 1;
    int type = 0;
    if (!m_controller->Dialogs().AskNewElement(this, scene, name, count, type))
        return;
    unsigned const number = static_cast<unsigned>(std::max(count, 1));
    if (type >= 0 && type <= 4)
        m_controller->DopeSheetAddLevel(number, name, type, 20);
    else if (type == 5)
    {
        if (EditingATemplate())
        {
            UT_WarningMessage(Text("Not allowed in template edit mode.\n[E1058]"));
            return;
        }
        m_controller->DopeSheetAddLevel(number, name, 5, 20);
    }
    else if (type >= 6 && type <= 8)
        m_controller->DopeSheetAddFxLevel(number, name, type, 20);
    else if (type == AS_DopeSheetLevelType::eSkeleton)
        m_controller->DopeSheetAddSkeleton(number, name);
    else if (type == AS_DopeSheetLevelType::eBone)
        m_controller->DopeSheetAddBones(number);
}

void CDopeSheetView::AddNamedElement(char const* word, int levelType, int factoryOption)
{
    CDopeSheetObj* const scene = m_controller->GetCurrentDopeSheet();
    if (!scene)
        return;
    if (levelType == 5 && EditingATemplate())
    {
        UT_WarningMessage(Text("Not allowed in template edit mode.\n[E1059]"));
        return;
    }
    UT_String const name =
        scene->UniqLevelName(UT_String(QCoreApplication::translate("CDopeSheetView", word)));
    if (levelType == 6 || levelType == 7)
        m_controller->DopeSheetAddFxLevel(1, name, levelType, factoryOption);
    else
        m_controller->DopeSheetAddLevel(1, name, levelType, factoryOption);
}

void CDopeSheetView::OnEditSound()
{
    if (m_controller)
        m_controller->EditSound();
}

void CDopeSheetView::OnUpdateEditSound(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eEditSound, ui);
}

void CDopeSheetView::OnEditPasteNewObject()
{
    if (m_controller)
        m_controller->Paste(true);
}

void CDopeSheetView::OnUpdateEditPasteNewObject(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::CellCommandTexts))
        ui->SetText(Text("P&aste New Object"));
    ui->SetEnabled(m_controller && DC_ClipBoardInfo::IsClipboardDataAvailable());
}

void CDopeSheetView::OnInsertCells()
{
    if (m_controller)
        InsertCells();
}

void CDopeSheetView::OnUpdateInsertCells(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eInsertCells, ui);
}

void CDopeSheetView::OnDopeSheetAddUnNamedCell()
{
    if (m_controller)
        AddUnNamedCell();
}

void CDopeSheetView::OnUpdateDopeSheetAddUnNamedCell(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetAddUnNamedCell, ui);
}

void CDopeSheetView::OnInsertBlankFrame()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetAddEmptyCell(InsertionMode(), 1, true);
}

void CDopeSheetView::OnUpdateInsertBlankFrame(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eInsertBlankFrame, ui);
}

void CDopeSheetView::OnRemoveBlankFrame()
{
    if (m_controller)
        OnClear();
}

void CDopeSheetView::OnUpdateRemoveBlankFrame(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eRemoveBlankFrame, ui);
}

void CDopeSheetView::OnClear()
{
    if (m_controller)
        Clear();
}

void CDopeSheetView::OnUpdateClear(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eClear, ui);
}

void CDopeSheetView::OnInsertCellAndDrawing()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetCreateCellAndDrawing(InsertionMode(), 1, false);
}

void CDopeSheetView::OnUpdateInsertCellAndDrawing(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eInsertCellAndDrawing, ui);
}

void CDopeSheetView::OnRemoveCellAndDrawing()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->RemoveCellAndDrawing(InsertionMode());
}

void CDopeSheetView::OnUpdateRemoveCellAndDrawing(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eRemoveCellAndDrawing, ui);
}

void CDopeSheetView::OnDopeSheetEmptyCell()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        if (c->IsVectorColumn())
            c->DopeSheetClearDrawing();
}

void CDopeSheetView::OnUpdateDopeSheetEmptyCell(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetEmptyCell, ui);
}

void CDopeSheetView::OnDopeSheetRenameCell()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetRenameCell();
}

void CDopeSheetView::OnUpdateDopeSheetRenameCell(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetRenameCell, ui);
}

void CDopeSheetView::OnEditCell()
{
    if (m_controller)
        EditCell();
}

void CDopeSheetView::OnUpdateEditCell(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eEditCell, ui);
}

void CDopeSheetView::OnLockDrawing()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->LockDrawing();
}

void CDopeSheetView::OnUpdateLockDrawing(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLockDrawing, ui);
}

void CDopeSheetView::OnFrameDeepCopy()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->FrameDeepCopy();
}

void CDopeSheetView::OnUpdateFrameDeepCopy(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eFrameDeepCopy, ui);
}

void CDopeSheetView::OnSetExposureTo1()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetAddExposure(1);
}

void CDopeSheetView::OnUpdateSetExposureTo1(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSetExposure, ui);
}

void CDopeSheetView::OnSetExposureTo2()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetAddExposure(2);
}

void CDopeSheetView::OnUpdateSetExposureTo2(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSetExposure, ui);
}

void CDopeSheetView::OnSetExposureTo3()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetAddExposure(3);
}

void CDopeSheetView::OnUpdateSetExposureTo3(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSetExposure, ui);
}

void CDopeSheetView::OnSetExposure()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetAddExposure(-1);
}

void CDopeSheetView::OnUpdateSetExposure(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSetExposure, ui);
}

void CDopeSheetView::OnExtendExposure()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetExposureTo();
}

void CDopeSheetView::OnUpdateExtendExposure(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eExtendExposure, ui);
}

void CDopeSheetView::OnAddExposure()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->AddExposure();
}

void CDopeSheetView::OnUpdateAddExposure(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eAddExposure, ui);
}

void CDopeSheetView::OnRemoveExposure()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->RemoveExposure();
}

void CDopeSheetView::OnUpdateRemoveExposure(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eRemoveExposure, ui);
}

void CDopeSheetView::OnCreateCycle()
{
    if (m_controller)
        CreateCycle();
}

void CDopeSheetView::OnUpdateCreateCycle(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eCreateCycle, ui);
}

void CDopeSheetView::OnCreateAdvancedCycle()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->Dialogs().RunAdvancedCycle(this);
}

void CDopeSheetView::OnUpdateCreateAdvancedCycle(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eCreateAdvancedCycle, ui);
}

void CDopeSheetView::OnMediaExtend()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->MediaExtend();
}

void CDopeSheetView::OnUpdateMediaExtend(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eMediaExtend, ui);
}

void CDopeSheetView::OnDopeSheetAddElement()
{
    if (m_controller)
        AddElement();
}

void CDopeSheetView::OnAddVectorElement()
{
    if (m_controller)
        AddNamedElement("Drawing", 0, 10);
}

void CDopeSheetView::OnAddImageElement()
{
    if (m_controller)
        AddNamedElement("Image", 1, 10);
}

void CDopeSheetView::OnAddSoundElement()
{
    if (m_controller)
        AddNamedElement("Sound", 2, 10);
}

void CDopeSheetView::OnAddPegElement()
{
    if (m_controller)
        AddNamedElement("Peg", 3, 20);
}

void CDopeSheetView::OnAddCameraElement()
{
    if (m_controller)
        AddNamedElement("Camera", 4, 20);
}

void CDopeSheetView::OnAddMediaElement()
{
    if (m_controller)
        AddNamedElement("Media", 5, 10);
}

void CDopeSheetView::OnAddColorFxElement()
{
    if (m_controller)
        AddNamedElement("Effect", 6, 20);
}

void CDopeSheetView::OnAddClipFxElement()
{
    if (m_controller)
        AddNamedElement("Effect", 7, 20);
}

void CDopeSheetView::OnDopeSheetDeleteElement()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetDeleteElement();
}

void CDopeSheetView::OnUpdateDopeSheetDeleteElement(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetDeleteElement, ui);
}

void CDopeSheetView::OnDopeSheetRenameElement()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetRenameLevel();
}

void CDopeSheetView::OnUpdateDopeSheetRenameElement(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetRenameElement, ui);
}

void CDopeSheetView::OnCloneColumn()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->CloneColumn();
}

void CDopeSheetView::OnUpdateCloneColumn(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eCloneColumn, ui);
}

void CDopeSheetView::OnChangeElementColor()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ChangeColorUI();
}

void CDopeSheetView::OnDefaultElementColor()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DefaultElementColor();
}

void CDopeSheetView::OnResetWidth()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ResetWidth();
}

void CDopeSheetView::OnInsertLevelAnnotation()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->InsertLevelAnnotation();
}

void CDopeSheetView::OnUpdateInsertLevelAnnotation(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eInsertLevelAnnotation, ui);
}

void CDopeSheetView::OnInsertCellAnnotation()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->InsertCellAnnotation();
}

void CDopeSheetView::OnUpdateInsertCellAnnotation(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eInsertCellAnnotation, ui);
}

void CDopeSheetView::OnImportSound()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetImportSound();
}

void CDopeSheetView::OnUpdateImportSound(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eImportSound, ui);
}

void CDopeSheetView::OnSelectSound()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SelectCurrentSound(false, false);
}

void CDopeSheetView::OnUpdateSelectSound(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSelectSound, ui);
}

void CDopeSheetView::OnSelectSoundFromBegin()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SelectCurrentSound(true, false);
}

void CDopeSheetView::OnUpdateSelectSoundFromBegin(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSelectSoundRange, ui);
}

void CDopeSheetView::OnSelectSoundToEnd()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SelectCurrentSound(false, true);
}

void CDopeSheetView::OnUpdateSelectSoundToEnd(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSelectSoundRange, ui);
}

void CDopeSheetView::OnRemoveSound()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->RemoveSound();
}

void CDopeSheetView::OnUpdateRemoveSound(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eRemoveSound, ui);
}

void CDopeSheetView::OnPlaySound()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->OnPlaySound(true);
}

void CDopeSheetView::OnUpdatePlaySound(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::ePlaySound, ui);
}

void CDopeSheetView::OnPlayOneSound()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->OnPlaySound(false);
}

void CDopeSheetView::OnUpdatePlayOneSound(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::ePlayOneSound, ui);
}

void CDopeSheetView::OnStopSound()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->StopSound(false);
}

void CDopeSheetView::OnUpdateStopSound(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eStopSound, ui);
}

void CDopeSheetView::OnStopAllSound()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->StopSound(true);
}

void CDopeSheetView::OnActiveLipSync()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ActiveLipSync();
}

void CDopeSheetView::OnUpdateActiveLipSync(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eActiveLipSync, ui);
}

void CDopeSheetView::OnRecomputeLipSync()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->RecomputeLipSync();
}

void CDopeSheetView::OnUpdateRecomputeLipSync(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eRecomputeLipSync, ui);
}

void CDopeSheetView::OnApplyLipsync()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ApplyLipSyncMapping();
}

void CDopeSheetView::OnUpdateApplyLipsync(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eApplyLipsync, ui);
}

void CDopeSheetView::OnLipSyncMouthA()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(1);
}

void CDopeSheetView::OnUpdateLipSyncMouthA(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnLipSyncMouthB()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(2);
}

void CDopeSheetView::OnUpdateLipSyncMouthB(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnLipSyncMouthC()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(3);
}

void CDopeSheetView::OnUpdateLipSyncMouthC(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnLipSyncMouthD()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(4);
}

void CDopeSheetView::OnUpdateLipSyncMouthD(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnLipSyncMouthE()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(5);
}

void CDopeSheetView::OnUpdateLipSyncMouthE(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnLipSyncMouthF()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(6);
}

void CDopeSheetView::OnUpdateLipSyncMouthF(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnLipSyncMouthG()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(7);
}

void CDopeSheetView::OnUpdateLipSyncMouthG(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnLipSyncMouthX()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SetUserLipSync(8);
}

void CDopeSheetView::OnUpdateLipSyncMouthX(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eLipSyncMouth, ui);
}

void CDopeSheetView::OnDopeSheetImportImages()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetImportImages();
}

void CDopeSheetView::OnUpdateDopeSheetImportImages(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetImportImages, ui);
}

void CDopeSheetView::OnImportMovie()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetImportMovie();
}

void CDopeSheetView::OnUpdateImportMovie(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eImportMovie, ui);
}

void CDopeSheetView::OnImportFromPlugin()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetImportFromPlugin();
}

void CDopeSheetView::OnUpdateImportFromPlugin(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eImportFromPlugin, ui);
}

void CDopeSheetView::OnSendSelectionToSLT()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->SendSelectionToSLT();
}

void CDopeSheetView::OnUpdateSendSelectionToSLT(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eSendSelectionToSLT, ui);
}

void CDopeSheetView::OnDopeSheetShowBmp()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetShowBmp();
}

void CDopeSheetView::OnUpdateDopeSheetShowBmp(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetShowBmp, ui);
}

void CDopeSheetView::OnUpdateallthumbnails()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->UpdateAllunSynchronizedThumbnails();
}

void CDopeSheetView::OnUpdateUpdateallthumbnails(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eUpdateallthumbnails, ui);
}

void CDopeSheetView::OnDopeSheetExposureWithText()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetExposureWithText();
}

void CDopeSheetView::OnUpdateDopeSheetExposureWithText(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetExposureWithText, ui);
}

void CDopeSheetView::OnDopeSheetShowLevelName()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetShowLevelName();
}

void CDopeSheetView::OnUpdateDopeSheetShowLevelName(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eDopeSheetShowLevelName, ui);
}

void CDopeSheetView::OnUpdateToggleAnnotation(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eToggleAnnotation, ui);
}

void CDopeSheetView::OnHideAllOthers()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->HideAllOthers();
}

void CDopeSheetView::OnUpdateHideAllOthers(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eHideAllOthers, ui);
}

void CDopeSheetView::OnHideThisElement()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->HideCurrent();
}

void CDopeSheetView::OnUpdateHideThisElement(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eHideThisElement, ui);
}

void CDopeSheetView::OnShowAllElements()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ShowAll();
}

void CDopeSheetView::OnUpdateShowAllElements(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eShowAllElements, ui);
}

void CDopeSheetView::OnElementBringToFront()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ElementSendToBack();
}

void CDopeSheetView::OnUpdateElementBringToFront(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eElementBringToFront, ui);
}

void CDopeSheetView::OnElementBringForward()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ElementSendBackward();
}

void CDopeSheetView::OnUpdateElementBringForward(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eElementBringForward, ui);
}

void CDopeSheetView::OnElementSendToBack()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ElementBringToFront();
}

void CDopeSheetView::OnUpdateElementSendToBack(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eElementSendToBack, ui);
}

void CDopeSheetView::OnElementSendBackward()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->ElementBringForward();
}

void CDopeSheetView::OnUpdateElementSendBackward(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eElementSendBackward, ui);
}

void CDopeSheetView::OnTWAINAcquire()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetTWAINAcquire(false);
}

void CDopeSheetView::OnUpdateTWAINAcquire(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eTWAINAcquire, ui);
}

void CDopeSheetView::OnMenuTWAINAcquire()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetTWAINAcquire(true);
}

void CDopeSheetView::OnUpdateMenuTWAINAcquire(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eMenuTWAINAcquire, ui);
}

void CDopeSheetView::OnVectorizeBitmapLevel()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetVectorizeBitmapLevel();
}

void CDopeSheetView::OnUpdateVectorizeBitmapLevel(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eVectorizeBitmapLevel, ui);
}

void CDopeSheetView::OnImportAndVectorizeTextureOnly()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetImportVectorizeWithTexture(false);
}

void CDopeSheetView::OnUpdateImportAndVectorizeTextureOnly(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eImportAndVectorizeTextureOnly, ui);
}

void CDopeSheetView::OnImportAndVectorizeToPanel()
{
    if (DS_DopeSheetViewImpl* const c = m_controller.get())
        c->DopeSheetImportVectorizeWithTexture(true);
}

void CDopeSheetView::OnUpdateImportAndVectorizeToPanel(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eImportAndVectorizeToPanel, ui);
}

DS_ImageImportOperations* CDopeSheetView::ImageImports()
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!project)
        return nullptr;
    if (!m_imageImports || m_imageImportsProject != project)
    {
        m_imageImports = std::make_unique<DS_ImageImportOperations>(project, this);
        m_imageImportsProject = project;
    }
    return m_imageImports.get();
}

void CDopeSheetView::OnDopeSheetImportImagesWithKeying()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->DopeSheetImportImagesWithKeying();
}

void CDopeSheetView::OnImportAndVectorize()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->DopeSheetImportVectorize();
}

void CDopeSheetView::OnUpdateImportAndVectorize(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eImportAndVectorize, ui);
}

void CDopeSheetView::OnTWAINAcquireAndVectorize()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->DopeSheetTWAINAcquireVectorize();
}

void CDopeSheetView::OnUpdateTWAINAcquireAndVectorize(GUT_CmdUI* ui)
{
    Update(DS_CommandRules::eTWAINAcquireAndVectorize, ui);
}

void CDopeSheetView::OnTWAINSelectSource()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->DopeSheetTWAINSelectSource();
}

// Choosing the scanner needs nothing of the sheet.
void CDopeSheetView::OnUpdateTWAINSelectSource(GUT_CmdUI*) {}

void CDopeSheetView::OnUpdateDrawingsFromTemplate()
{
    if (DS_ImageImportOperations* const imports = ImageImports())
        imports->UpdateDrawingsFromTemplate();
}

void CDopeSheetView::OnUpdateUpdateDrawingsFromTemplate(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(true);
}
