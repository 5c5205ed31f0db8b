// The cells of the timeline's selection: copied to the clipboard, cut, pasted at the current frame, deleted
// in place, and new cells or frames inserted before them. Each change is one undo step of the exposure
// sheet's cell commands.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingKey.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DB_StoreTemplates.h"
#include "DC_CellCommands.h"
#include "DC_ClipBoardInfo.h"
#include "DC_CopyCommand.h"
#include "DC_DrawingCommands.h"
#include "DD_DropMode.h"
#include "DS_OperationDialogs.h"
#include "GR_DrawingObj.h"
#include "TL_LayerKinds.h"
#include "TL_PasteSpecialDlg.h"
#include "TL_VelmarLayerList.h"
#include "UT_ComplexCommand.h"
#include "UT_Config.h"
#include "UT_ConfigStrings.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>

#include <memory>

namespace
{
AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

UT_String DeleteCellLabel()
{
    UT_ConfigStrings* const strings = UT_Config<UT_ConfigStrings>::GetInstance();
    return strings != nullptr
               ? strings->GetTranslatedConfigString(UT_ConfigStrings::DeleteCell)
               : TL_VelmarLayerList::Label(QT_TRANSLATE_NOOP("TL_VelmarLayerList", "&Delete Cell"));
}
} // namespace

void TL_VelmarLayerList::CopyCells()
{
    CDopeSheetObj* scene = EditedScene();
    AS_CellIterator cells;
    if (scene == nullptr || !GetSelectedIterator(cells))
        return;
    DC_CopyCommand command(m_set, true, cells, DD_DropMode::GetSPDefault(), scene->GetDopeSheetId());
    command.Execute();
}

bool TL_VelmarLayerList::AskPasteSpecial(int config, DD_DropMode& options)
{
    TL_PasteSpecialDlg dialog(static_cast<TL_PasteSpecialDlg::Config>(config), nullptr);
    dialog.SetDropMode(options);
    if (dialog.Exec() != 1)
        return false;
    options = dialog.GetDropMode();
    return true;
}

void TL_VelmarLayerList::CutCells(bool special)
{
    CDopeSheetObj* scene = EditedScene();
    AS_CellIterator cells;
    if (scene == nullptr || !GetSelectedIterator(cells))
        return;
    DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
    if (special)
    {
        if (!AskPasteSpecial(TL_PasteSpecialDlg::eCutSpecial, m_cutOptions))
            return;
        mode = m_cutOptions;
    }
    mode.m_reverseMode = 1;
    DC_CutCommand command(m_set, true, cells, mode, scene->GetDopeSheetId());
    Execute(command, Label(QT_TR_NOOP("Cu&t")));
}

void TL_VelmarLayerList::PasteCells(bool special, bool alwaysAsk)
{
    CDopeSheetObj* scene = EditedScene();
    AS_SPCompositionOrder* order = scene != nullptr ? scene->GetSPCompositionOrder() : nullptr;
    if (order == nullptr)
        return;
    DD_DropMode mode;
    if (special)
    {
        // The options asked once serve the next special pastes, unless the user asks again.
        if (alwaysAsk || !m_pasteAsked)
        {
            if (!AskPasteSpecial(TL_PasteSpecialDlg::ePasteSpecial, m_pasteOptions))
                return;
            m_pasteAsked = true;
        }
        mode = m_pasteOptions;
    }
    mode.m_writeMode = DD_DropMode::eOverwrite;
    TL_Selection const saved = GetSelection();
    AS_COVisIdxCol columns;
    GetSelectedLayerRange(columns, true, true, false, false);
    if (columns.empty())
        return;
    if (DC_ClipBoardInfo::PasteFromClipboard(m_set, *scene, *order, columns,
                                             m_cellIterator->GetCurrentFrame(), mode, false))
    {
        NotifySelectionListeners();
        NotifyListeners(0);
    }
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_VelmarLayerList::DeleteCells()
{
    CDopeSheetObj* scene = EditedScene();
    AS_CellIterator cells;
    if (scene == nullptr || !GetSelectedIterator(cells))
        return;
    DD_DropMode mode;
    mode.m_reverseMode = 1;
    mode.m_createKeyframe = true;
    DC_RemoveCellsCommand command(m_set, true, cells, mode, scene->GetDopeSheetId(), -1);
    Execute(command, DeleteCellLabel());
}

void TL_VelmarLayerList::InsertCells()
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr || m_selection.GetNumberOfLayers() == 0)
        return;
    int const first = m_selection.GetLayerAt(0);
    bool const cellsSelected = m_selection.HasCellSelected();
    int const top = cellsSelected ? GetSelectionStartFrame() : m_cellIterator->GetCurrentFrame();
    int const frames = cellsSelected ? std::max(GetSelectionNumberOfFrames(), 1) : 1;
    AS_CellIterator at(*m_cellIterator);
    int const last = first + m_selection.GetNumberOfLayers() - 1;
    at.SetSelection(top, All(first), top + frames - 1, All(last));
    at.SetByLevel(false);
    at.SetCurrentPos(top, All(first));
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    mode.m_reverseMode = 0;
    auto const* element = dynamic_cast<TL_ElementLayer const*>(GetInternalLayer(first));
    bool const bitmap = element != nullptr && element->IsBitmapLayer();
    if (frames > 1)
    {
        if (bitmap)
            AddEmptyCell(at, mode, frames, true);
        else
            CreateNamedCell(at, mode, frames, true);
        return;
    }
    bool before = true;
    int count = 1;
    bool named = !bitmap;
    bool inAllElements = false;
    if (!Dialogs().AskCreateCells(QApplication::activeWindow(), !bitmap, before, count, named,
                                  inAllElements) ||
        count < 1)
        return;
    if (inAllElements)
        AddFrame(at, count, before ? 0 : 1);
    else if (named)
        CreateNamedCell(at, mode, count, before);
    else
        AddEmptyCell(at, mode, count, before);
}

void TL_VelmarLayerList::CreateNamedCell(AS_CellIterator& iterator, DD_DropMode mode, int count,
                                         bool atSelection)
{
    InsertCellsAt(iterator, mode, count, atSelection, true, Label(QT_TR_NOOP("Create Numbered Cell")));
}

void TL_VelmarLayerList::AddEmptyCell(AS_CellIterator& iterator, DD_DropMode mode, int count,
                                      bool atSelection)
{
    InsertCellsAt(iterator, mode, count, atSelection, false, Label(QT_TR_NOOP("Insert Blank Cell")));
}

void TL_VelmarLayerList::InsertCellsAt(AS_CellIterator& iterator, DD_DropMode const& mode, int count,
                                       bool atSelection, bool newDrawings, UT_String const& label)
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr || count < 1)
        return;
    AS_CellIterator copy(iterator);
    if (!atSelection)
        copy.SetSelection(copy.GetTopFrame() + 1, copy.GetLeftIdx(), copy.GetBottomFrame() + 1,
                          copy.GetRightIdx());
    DC_CreateCellsCommand command(m_set, true, static_cast<unsigned int>(count), newDrawings, copy, mode,
                                  scene->GetDopeSheetId(), true);
    Execute(command, label);
}

void TL_VelmarLayerList::AddFrame(AS_CellIterator& iterator, int count, int position)
{
    AddFrameImpl(iterator, count, iterator.GetCurrentFrame() + (position == 1 ? 1 : 0), position == 1);
}

void TL_VelmarLayerList::AddFrameImpl(AS_CellIterator& iterator, int count, int frame, bool after)
{
    CDopeSheetObj* scene = EditedScene();
    if (scene == nullptr || count < 1 || GetNumberOfLayers() == 0)
        return;
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eInsert;
    AS_CellIterator copy(iterator);
    copy.SetSelection(AS_COVisIdx::eAllGroup, frame, 0, frame, GetNumberOfLayers() - 1);
    copy.SetCurrentPos(frame, All(0));
    DC_AddFramesCommand command(m_set, true, static_cast<unsigned int>(count),
                                static_cast<unsigned int>(frame), copy, after, mode, scene->GetDopeSheetId());
    Execute(command, Label(QT_TR_NOOP("Insert Blank Cell")));
}

void TL_VelmarLayerList::DuplicateDrawing()
{
    CDopeSheetObj* scene = EditedScene();
    AS_CompositionOrder* order = Order();
    std::vector<int> const rows = ListedIndexes(true, true, false, false);
    if (scene == nullptr || order == nullptr || rows.empty())
        return;
    TL_Selection const saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    int const frame = m_cellIterator->GetCurrentFrame();
    for (int index : rows)
    {
        auto* level =
            index < order->GetSize()
                ? dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(static_cast<unsigned int>(index)))
                : nullptr;
        AS_DopeSheetDrawingObj* old = level != nullptr ? level->GetDrawing(frame) : nullptr;
        if (old == nullptr)
            continue;
        int start = frame;
        int const length = level->GetCurrentExposure(start);
        AS_CellIterator cells(*m_cellIterator);
        cells.SetSelection(start, All(index), start + length - 1, All(index));
        cells.SetByLevel(false);
        cells.SetCurrentPos(start, All(index));
        DD_DropMode put(DD_DropMode::eOverwrite);
        // The cells as they are now, put back when the step is undone.
        group->AddCommand(
            new DC_AddCellsCommand(m_set, true, cells, put, DD_DragMode(true), scene->GetDopeSheetId()));
        cells.SetSelection(frame, All(index), frame, All(index));
        cells.SetCurrentPos(frame, All(index));
        AS_DopeSheetDrawingObj* created = cells.CreateDrawing();
        if (created == nullptr)
            continue;
        DopeSheetDrawingId const id = created->GetDrawingId();
        level->SetCellDrawingId(id, frame, start + length - frame);
        GR_DrawingObj* picture = nullptr;
        DB_CopyObject<GR_DrawingObj>(old->GetDrawingObj(), picture, level->GetPalettes(),
                                     level->GetDopeSheetId());
        if (picture != nullptr)
            created->SetDrawingObj(picture);
        // The new drawing goes again when the step is undone.
        group->AddCommand(new DC_RemoveDrawingCommand(m_set, true, cells, scene->GetDopeSheetId()));
        if (AS_DopeSheetNotifProxy* proxy = m_set->GetDopeSheetNotifProxy())
        {
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, cells);
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingDuplicated,
                                      AS_DrawingKey(scene->GetDopeSheetId(), level->GetLevelId(), id), *scene,
                                      level, created);
        }
    }
    if (!group->IsEmpty())
        m_set->GetUndoRedoManager()->AddUndo(group.release(),
                                             Label(QT_TR_NOOP("Duplicate Drawing Exposure")));
    SetSelection(saved);
    MarkForUpdate(true);
}
