#include "SP_CopyPaste.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_MemFile.h"
#include "DC_ClipBoardInfo.h"
#include "DC_CopyCommand.h"
#include "DD_DragUtilCmd.h"
#include "TL_PasteSpecialDlgIntr.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
using T = AS_DopeSheetLevelType;

int TypeAt(AS_CompositionOrder const* order, int node)
{
    AS_DopeSheetLevelObj const* const level = order->GetLevelPtr(static_cast<unsigned>(node));
    return level ? static_cast<int>(level->GetLevelType().GetType()) : -1;
}

// The write mode and drawing timing every paste from a scene view uses.
void ForSceneView(DD_DropMode& mode, bool asNewObjects)
{
    mode.m_writeMode = DD_DropMode::eOverwrite;
    mode.m_drawingMode = asNewObjects ? 0 : 2;
}

bool Before(AS_COVisIdx const& a, AS_COVisIdx const& b)
{
    return a.m_group != b.m_group ? a.m_group < b.m_group : a.m_index < b.m_index;
}
} // namespace

SP_CopyPaste::SP_CopyPaste(CAnimationSetObj* project)
    : m_project(project), m_pasteSpecialMode(DD_DropMode::GetSPDefault())
{
    m_pasteSpecialMode.m_velocity = false;
    m_pasteSpecialMode.m_autoExtendExposure = true;
}

bool SP_CopyPaste::CanPaste() const
{
    return DC_ClipBoardInfo::IsClipboardDataAvailable();
}

bool SP_CopyPaste::CanCopy() const
{
    AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (!level)
        return false;
    switch (level->GetLevelType().GetType())
    {
    case T::eVectorDrawing:
    case T::eBitmapDrawing:
    case T::eMedia:
    case T::ePeg:
    case T::eSkeleton:
        return true;
    default:
        return false;
    }
}

void SP_CopyPaste::GetSubLayers(AS_CompositionOrder* order, AS_COVisIdx const& start, AS_COVisIdxCol& layers)
{
    if (!order)
        return;
    auto const add = [&layers](AS_COVisIdx const& index)
    {
        if (std::find(layers.begin(), layers.end(), index) == layers.end())
            layers.push_back(index);
    };
    add(start);
    int const s = order->GetIdxFromVisIdx(start);
    int const n = order->GetVisibleSize(start.m_group);
    for (int v = start.m_index + 1; v < n; ++v)
    {
        AS_COVisIdx const index(start.m_group, v);
        int const l = order->GetIdxFromVisIdx(index);
        if (order->GetParentIdx(l) == s)
        {
            int const type = TypeAt(order, l);
            if (type == T::eVectorDrawing || type == T::eBitmapDrawing || type == T::eMedia ||
                type == T::ePage)
                add(index);
        }
        else if (!order->IsAncestorOf(s, l))
        {
            // The rows under the start have ended.
            break;
        }
    }
}

bool SP_CopyPaste::GetLayers(AS_COVisIdxCol& layers)
{
    AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!level || !order)
        return false;
    GetSubLayers(order, order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId()), layers);
    AS_COVisIdx::eVisGroup const group = layers.front().m_group;
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
        if (AS_DopeSheetLevelObj* const selected = it.GetCurrentLevelPtr())
            GetSubLayers(order, order->GetVisIdxFromLevelId(group, selected->GetLevelId()), layers);
    std::sort(layers.begin(), layers.end(), Before);
    return true;
}

void SP_CopyPaste::Copy()
{
    AS_COVisIdxCol layers;
    GetLayers(layers);
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!scene || !order)
        return;
    int const f = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    std::unique_ptr<DB_MemFile> const file = DD_DragUtilCmd::StoreSelection(
        *scene, *order, layers, f, f, DD_DragMode(false), DD_DropMode::GetClipBoardDefault());
    if (file)
        DC_ClipBoardInfo::SetClipboardData(*file);
}

void SP_CopyPaste::Cut()
{
    AS_COVisIdxCol layers;
    if (!GetLayers(layers) || layers.empty())
        return;
    CAnimationSetObj* const project = m_project;
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    UT_UndoRedoManager* const undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!undo || !scene)
        return;
    int const f = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    AS_CellIterator cells(AS_GlobalCellIteratorObservable);
    cells.SetSelection(layers, f, f);
    cells.SetCurrentPos(f, layers.front());
    DC_CutCommand command(project, true, cells, DD_DropMode::GetClipBoardDefault(), scene->GetDopeSheetId());
    undo->ExecuteCommand(&command, UT_String(QCoreApplication::translate("QObject", "Cu&t")));
}

void SP_CopyPaste::Paste(bool special, TL_PasteSpecialDlgIntr* dialog, bool asNewObjects)
{
    DD_DropMode mode;
    if (special)
    {
        if (dialog || !m_remembered)
        {
            // Paste special again without a dialog has nothing to repeat yet.
            if (!dialog)
                return;
            dialog->SetDropMode(m_pasteSpecialMode);
            if (dialog->Exec() == 0)
                return;
            m_pasteSpecialMode = dialog->GetDropMode();
            m_remembered = true;
        }
        mode = m_pasteSpecialMode;
    }
    ForSceneView(mode, asNewObjects);
    AS_CellIterator const kept(AS_GlobalCellIteratorObservable);
    unsigned int frames = 0;
    unsigned int columns = 0;
    DC_ClipBoardInfo::PasteFromClipboard(m_project, AS_GlobalCellIteratorObservable, mode, true, frames,
                                         columns);
    // The paste moves the selection over what it wrote; the view keeps what the user had selected.
    AS_GlobalCellIteratorObservable.CopySelection(kept);
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}
