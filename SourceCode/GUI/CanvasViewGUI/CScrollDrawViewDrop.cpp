// Drops on the editor window: what a drag over the canvas may do, the preview that follows the pointer, and
// the drop itself as one undo step.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CAnimationSetObj.h"
#include "CGraphicOps.h"
#include "CScrollDrawView.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragUtil.h"
#include "DT_DrawingToolManager.h"
#include "GUT_ConfigGUI.h"
#include "UT_Command.h"
#include "UT_Config.h"
#include "UT_UndoRedoManager.h"
#include "VS_Vector.h"
#include "ZVSEditorEnvironment.h"

#include <QTimer>

namespace
{
// Drops merging into the current drawing are off in this product.
constexpr auto kDropIntoDrawing = GUT_ConfigGUI::DropIntoCurrentDrawing;
constexpr auto kDropMayCopy = GUT_ConfigGUI::DropMayCopy;

void NotifySelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}
} // namespace

char const* const CScrollDrawView::kDropUndoLabel = "Internal drop to canvas command";

DT_DrawingToolManager* CScrollDrawView::DropTools() const
{
    return m_environment ? m_environment->GetDrawingToolManager() : nullptr;
}

DD_DropMode CScrollDrawView::DragEnter(DD_DragMessage const& message,
                                       DD_DragObjectDescriptor const& descriptor)
{
    DD_DropMode answer;
    if (UT_Config<GUT_ConfigGUI>::GetConfig(kDropIntoDrawing))
    {
        answer.m_writeMode = DD_DropMode::eMerge;
        answer.m_reverseMode = 3;
    }
    DD_DragLevelDescriptorList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* file = nullptr;
    DD_DragUtil::GetDragDescriptorInfo(const_cast<DD_DragObjectDescriptor*>(&descriptor), levels,
                                       externalFiles, file);
    DT_DrawingToolManager* const tools = DropTools();
    if (externalFiles && answer.m_writeMode == DD_DropMode::eMerge && tools)
        tools->m_externalFile = true;
    // Files are taken; anything else (levels included) is refused.
    if (file || externalFiles)
    {
        answer.m_link = message.m_linkKey;
        answer.m_copy = !answer.m_link;
        answer.m_move = false;
    }
    if (!UT_Config<GUT_ConfigGUI>::GetConfig(kDropMayCopy))
        answer.m_copy = false;
    m_lastDragMessage = message;
    if (levels)
        m_dropColumnCount = AS_GlobalCellIteratorObservable.GetRightIdx().m_index -
                            AS_GlobalCellIteratorObservable.GetLeftIdx().m_index + 1;
    DrawPreview(true);
    return answer;
}

DD_DropMode CScrollDrawView::DragOver(DD_DragMessage const& message,
                                      DD_DragObjectDescriptor const& descriptor)
{
    return DragEnter(message, descriptor);
}

void CScrollDrawView::DragLeave()
{
    if (DT_DrawingToolManager* const tools = DropTools())
        tools->m_externalFile = false;
    DrawPreview(false);
}

void CScrollDrawView::DrawPreview(bool show)
{
    DT_DrawingToolManager* const tools = DropTools();
    if (!tools)
        return;
    if (show && View())
    {
        CGraphicOps& ops = View()->GetGrOps();
        VS_Vector origin;
        ops.WorldToDevice(VS_Vector(0.0f, 0.0f, 0.0f), origin);
        VS_Vector world;
        ops.DeviceToWorld(VS_Vector(static_cast<float>(m_lastDragMessage.m_x),
                                    static_cast<float>(m_lastDragMessage.m_y), origin.z),
                          world);
        VS_Vector const& low = m_lastDragMessage.m_previewMin;
        VS_Vector const& high = m_lastDragMessage.m_previewMax;
        float const centre[3] = {low.x + (high.x - low.x) * 0.5f, low.y + (high.y - low.y) * 0.5f, 0.0f};
        float const point[3] = {world.x, world.y, world.z};
        for (int i = 0; i < 3; ++i)
        {
            tools->m_previewOffset[i] = point[i] - centre[i];
            tools->m_dropPoint[i] = point[i];
        }
    }
    tools->m_showPreview = show;
    Update();
}

void CScrollDrawView::RecordDrop(CAnimationSetObj* project, std::unique_ptr<UT_Command> command,
                                 bool openedMark)
{
    UT_UndoRedoManager* const undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!undo)
        return;
    undo->AddUndo(std::move(command), UT_String(kDropUndoLabel));
    if (openedMark)
        undo->CloseUndoMark(UT_String(kDropUndoLabel));
}

bool CScrollDrawView::DropObject(DD_DropMode const& mode, DD_DragObject& object)
{
    CCanvasView* const view = View();
    CAnimationSetObj* const project = view ? view->GetProject() : nullptr;
    if (!project)
        return false;
    AS_CellIterator const current(AS_GlobalCellIteratorObservable);
    CCanvasDropAdapter::Target target;
    target.project = project;
    target.scene = project->GetCurrentDopeSheet();
    target.order = current.GetCompOrder();
    target.frame = current.GetCurrentFrame();
    if (mode.m_writeMode == DD_DropMode::eMerge)
        target.column = current.GetCurrentLevelIdx(AS_COVisIdx::eAllGroup);
    else
        target.column =
            AS_COVisIdx(AS_COVisIdx::eAllGroup,
                        target.order ? target.order->GetVisIdxFromIdx(AS_COVisIdx::eAllGroup, 0) : 0);

    DD_DragLevelDescriptorList* levelDescriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* file = nullptr;
    DD_DragObjectDescriptorList* descriptors = nullptr;
    DD_DragObjectDataList* dataList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
    DD_DragUtil::GetDragInfo(object, levelDescriptors, levels, externalFiles, fileDescriptor, file,
                             descriptors, dataList, bitmaps);

    // Merging into the current drawing takes a dragged drawing or a file to vectorise; the drawing tools
    // carry no dragged drawing and there is no vectoriser here, so such a drop is refused.
    if (mode.m_writeMode == DD_DropMode::eMerge)
    {
        DragLeave();
        return false;
    }

    UT_UndoRedoManager* const undo = project->GetUndoRedoManager();
    bool const openedMark = undo && !undo->IsUndoMarkOpen();
    if (openedMark)
        undo->OpenUndoMark();

    std::unique_ptr<UT_Command> command;
    if (fileDescriptor && file)
    {
        if (m_dropAdapter)
            command = m_dropAdapter->DropFile(*fileDescriptor, *file, bitmaps, mode, target);
    }
    else if (externalFiles)
    {
        // The system's drag is still under way; the import waits for the next turn of the event loop, the
        // undo mark staying open for it.
        m_pendingExternal = PendingExternalDrop{externalFiles->GetFilePaths(), mode, target, openedMark};
        QTimer::singleShot(1, this, &CScrollDrawView::DropExtFile);
        return true;
    }
    else if (levels && levelDescriptors && !mode.m_link)
    {
        DD_DropMode levelMode(mode);
        levelMode.m_drawingMode = 2;
        if (m_dropAdapter)
            command = m_dropAdapter->DropLevels(*levels, *levelDescriptors, bitmaps, levelMode, target);
    }

    if (!command)
    {
        if (openedMark)
            undo->CancelUndoMark();
        return false;
    }
    RecordDrop(project, std::move(command), openedMark);
    AS_GlobalCellIteratorObservable.SetSelection(target.column);
    NotifySelection();
    DragLeave();
    return true;
}

void CScrollDrawView::DropExtFile()
{
    if (!m_pendingExternal)
        return;
    PendingExternalDrop const pending = std::move(*m_pendingExternal);
    m_pendingExternal.reset();
    std::unique_ptr<UT_Command> command;
    if (m_dropAdapter)
        command = m_dropAdapter->DropExternalFiles(pending.paths, pending.mode, pending.target);
    UT_UndoRedoManager* const undo =
        pending.target.project ? pending.target.project->GetUndoRedoManager() : nullptr;
    if (!command)
    {
        if (pending.openedMark && undo)
            undo->CancelUndoMark();
        return;
    }
    RecordDrop(pending.target.project, std::move(command), pending.openedMark);
    AS_GlobalCellIteratorObservable.SetSelection(pending.target.column);
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    NotifySelection();
    DragLeave();
}
