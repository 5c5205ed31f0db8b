// The cells of the timeline's selection: copied to the clipboard, cut, pasted at the current frame, deleted
// in place, and new cells or frames inserted before them. Each change is one undo step of the exposure
// sheet's cell commands.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CellCommands.h"
#include "DC_ClipBoardInfo.h"
#include "DC_CopyCommand.h"
#include "DD_DropMode.h"
#include "DS_OperationDialogs.h"
#include "TL_LayerKinds.h"
#include "TL_VelmarLayerList.h"
#include "UT_Config.h"
#include "UT_ConfigStrings.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>

namespace
{
UT_String Label(char const* text)
{
    return UT_String(TL_VelmarLayerList::tr(text));
}

AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

UT_String DeleteCellLabel()
{
    UT_ConfigStrings* const strings = UT_Config<UT_ConfigStrings>::GetInstance();
    return strings != nullptr ? strings->GetTranslatedConfigString(UT_ConfigStrings::DeleteCell)
                              : Label(QT_TR_NOOP("&Delete Cell"));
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

void TL_VelmarLayerList::CutCells()
{
    CDopeSheetObj* scene = EditedScene();
    AS_CellIterator cells;
    if (scene == nullptr || !GetSelectedIterator(cells))
        return;
    DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
    mode.m_reverseMode = 1;
    DC_CutCommand command(m_set, true, cells, mode, scene->GetDopeSheetId());
    Execute(command, Label(QT_TR_NOOP("Cu&t")));
}

void TL_VelmarLayerList::PasteCells()
{
    CDopeSheetObj* scene = EditedScene();
    AS_SPCompositionOrder* order = scene != nullptr ? scene->GetSPCompositionOrder() : nullptr;
    if (order == nullptr)
        return;
    DD_DropMode mode;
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
