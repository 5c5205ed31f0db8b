// Drags of the grid's cells and drops on the grid. A drag runs the platform's drag loop, inside which a drop
// on the same grid comes back here; the drag's own state is therefore kept by value and by scene and level
// ids, never as pointers into a scene the loop may have changed.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CellCommands.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_FileDragAdapter.h"
#include "DD_QtDragSource.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "GUT_AdvancedProgress.h"
#include "GUT_ProgressWnd.h"
#include "RM_CoreResource.h"
#include "UT_Command.h"
#include "UT_ImportOptionDlg.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace
{

constexpr auto kGroup = AS_COVisIdx::eExposureGroup;
char const* const kDropLabel = "Internal drop to dopesheet command";

DS_DopeSheetViewImpl::DragSourceFactory& Factory()
{
    static DS_DopeSheetViewImpl::DragSourceFactory factory;
    return factory;
}

// Hands the parts an adapter borrowed from the drag object back, however the drop ends.
template <class Adapter> class Lent
{
public:
    explicit Lent(Adapter& adapter) : m_adapter(adapter) {}
    ~Lent() { m_adapter.ReleaseParts(); }
    Lent(Lent const&) = delete;
    Lent& operator=(Lent const&) = delete;

private:
    Adapter& m_adapter;
};

UT_String DragLabel(char const* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

} // namespace

void DS_DopeSheetViewImpl::SetDragSourceFactoryForTesting(DragSourceFactory factory)
{
    Factory() = std::move(factory);
}

bool DS_DopeSheetViewImpl::DragSourceIterator(AS_CellIterator& iterator) const
{
    if (!m_dragSource.project || m_dragSource.project != CAnimationSetObj::s_pAS)
        return false;
    CDopeSheetObj* const scene = m_dragSource.project->GetDopeSheet(m_dragSource.sceneId);
    AS_SPCompositionOrder* const order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order || m_dragSource.levelIds.empty())
        return false;
    int left = -1;
    int right = -1;
    for (DopeSheetLevelId const& id : m_dragSource.levelIds)
    {
        int const visible = order->GetVisIdxFromLevelId(kGroup, id).m_index;
        if (visible < 0)
            return false;
        left = left < 0 ? visible : std::min(left, visible);
        right = std::max(right, visible);
    }
    // Levels moved apart meanwhile no longer make the dragged block.
    if (right - left + 1 != int(m_dragSource.levelIds.size()))
        return false;
    iterator.Initialize(scene, order);
    iterator.SetSelection(m_dragSource.top, AS_COVisIdx(kGroup, left), m_dragSource.bottom,
                          AS_COVisIdx(kGroup, right));
    iterator.SetCurrentPos(m_dragSource.top, AS_COVisIdx(kGroup, left));
    return true;
}

void DS_DopeSheetViewImpl::StartDrag()
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    if (!m_grid || !project || !scene || AS_GlobalCellIteratorObservable.IsEmptySelection() ||
        !SelectionIsEditable())
        return;
    m_dragStartedHere = true;
    m_lastDropMode.m_copy = m_lastDropMode.m_move = m_lastDropMode.m_link = false;

    DD_DropMode offered;
    offered.m_copy = offered.m_move = offered.m_link = true;
    offered.m_velocity = offered.m_motion = offered.m_scaling = false;
    offered.m_rotation = offered.m_skew = offered.m_pivotPath = false;

    AS_CellIterator source(AS_GlobalCellIteratorObservable);
    m_dragSource = DragSourceCells();
    m_dragSource.project = project;
    m_dragSource.sceneId = scene->GetDopeSheetId();
    m_dragSource.top = source.GetTopFrame();
    m_dragSource.bottom = source.GetBottomFrame();
    m_dragSource.left = source.GetLeftIdx().m_index;
    m_dragSource.right = source.GetRightIdx().m_index;
    if (AS_SPCompositionOrder const* const order = source.GetCompOrder())
        for (int visible = m_dragSource.left; visible <= m_dragSource.right; ++visible)
            if (int const index = order->GetIdxFromVisIdx(AS_COVisIdx(kGroup, visible)); index >= 0)
                m_dragSource.levelIds.push_back(order->GetLevelId(index));
    UT_UndoRedoManager* const undo = project->GetUndoRedoManager();
    undo->OpenUndoMark();

    DD_DragMode dragMode;
    if (m_dragSource.top == 0 && m_dragSource.bottom + 1 == m_grid->numFrames())
    {
        // Whole columns carry every drawing and every exposure, also past the grid's end.
        dragMode.SetAllDrawings(true);
        source.SetSelection(m_dragSource.top, source.GetLeftIdx(),
                            std::max(m_dragSource.bottom, scene->GetDSMaxRange()), source.GetRightIdx());
    }

    bool completed = false;
    DD_DropMode result;
    {
        DD_CellItrDragAdapter const adapter(source, dragMode);
        DD_DragSource dragSource;
        QWidget* const owner = m_window && m_window->MainWindow()
                                   ? static_cast<QWidget*>(m_window->MainWindow())
                                   : static_cast<QWidget*>(m_grid);
        dragSource.SetNativeDragSource(Factory() ? Factory()(dragSource, owner)
                                                 : new DD_QtDragSource(dragSource, owner));
        m_dragRunning = true;
        m_droppedHere = false;
        QPointer<QObject> const alive(this);
        result = dragSource.DoDragAndDrop(offered, adapter);
        completed = alive != nullptr;
    }
    if (!completed)
        return;
    if (!m_droppedHere)
        m_lastDropMode = result;
    m_dragRunning = false;

    // The project the drag started in may have been closed while the drag ran: its mark went with it.
    if (CAnimationSetObj::s_pAS != project)
    {
        m_dragStartedHere = false;
        return;
    }
    if (undo->IsUndoMarkOpen())
    {
        if (m_lastDropMode.m_copy)
            undo->CloseUndoMark(DragLabel("&Copy"));
        else if (m_lastDropMode.m_move)
            undo->CloseUndoMark(DragLabel("Move"));
        else if (m_lastDropMode.m_link)
            undo->CloseUndoMark(DragLabel("link"));
        else
        {
            undo->CancelUndoMark();
            m_dragStartedHere = false;
            return;
        }
    }
    if (m_droppedHere)
    {
        InternalUpdate();
        ReloadListBox();
        SelectDropped(m_dropTargetFrame, m_dropTarget.m_index,
                      m_dropTargetFrame + m_dragSource.bottom - m_dragSource.top,
                      m_dropTarget.m_index + m_dragSource.right - m_dragSource.left);
    }
    m_dragStartedHere = false;
}

void DS_DopeSheetViewImpl::SelectDropped(int firstFrame, int firstLevel, int lastFrame, int lastLevel)
{
    AS_GlobalCellIteratorObservable.SetSelection(firstFrame, AS_COVisIdx(kGroup, firstLevel), lastFrame,
                                                 AS_COVisIdx(kGroup, lastLevel));
    AS_GlobalCellIteratorObservable.SetCurrentPos(firstFrame, AS_COVisIdx(kGroup, firstLevel));
    if (m_grid)
    {
        QSignalBlocker const blocker(m_grid);
        m_grid->clearSelection(false);
        m_grid->selectCells(m_grid->RowOf(firstFrame, firstLevel), m_grid->ColumnOf(firstFrame, firstLevel),
                            m_grid->RowOf(lastFrame, lastLevel), m_grid->ColumnOf(lastFrame, lastLevel));
        m_grid->setCurrentCell(m_grid->RowOf(firstFrame, firstLevel),
                               m_grid->ColumnOf(firstFrame, firstLevel));
    }
    AS_CellIteratorObserverData notice(AS_CellIteratorObserverData::eSelectionChanged);
    notice.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(this, notice);
}

int DS_DopeSheetViewImpl::RemoveDragSource(DD_DropMode const& mode)
{
    AS_CellIterator source;
    if (!DragSourceIterator(source))
        return -1;
    DC_RemoveCellsCommand command(m_dragSource.project, true, source, mode, m_dragSource.sceneId, -1);
    if (!m_dragSource.project->GetUndoRedoManager()->ExecuteCommand(&command, DragLabel("Move")))
        return -1;
    return m_dragSource.bottom - m_dragSource.top + 1;
}

void DS_DopeSheetViewImpl::DropDrag(DS_VelmarGridUpdateData const& data)
{
    auto* const object = dynamic_cast<DD_DragObject*>(data.m_dragObject);
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!object || !project || !scene || !order)
        return;
    auto const* const given = dynamic_cast<DD_DropMode const*>(data.m_dropMode.get());
    DD_DropMode const mode = given ? *given : DD_DropMode();

    DD_DragLevelDescriptorList* levelDescriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* file = nullptr;
    DD_DragObjectDescriptorList* descriptors = nullptr;
    DD_DragObjectDataList* dataList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
    DD_DragUtil::GetDragInfo(*object, levelDescriptors, levels, externalFiles, fileDescriptor, file,
                             descriptors, dataList, bitmaps);
    int frame = data.m_targetValue;
    AS_COVisIdx const target = data.m_target;

    if (file || levels || externalFiles)
    {
        m_lastDropMode = mode;
        // A move within the sheet takes the source cells away first; when that closes their gap, a drop
        // below them lands that many frames higher.
        if (m_dragRunning && mode.m_move)
        {
            int const removed = RemoveDragSource(mode);
            if (removed > 0 && mode.m_reverseMode == 0 && m_dragSource.sceneId == scene->GetDopeSheetId() &&
                frame > m_dragSource.top)
                frame = std::max(m_dragSource.top, frame - removed);
        }
    }

    UT_UndoRedoManager* const undo = project->GetUndoRedoManager();
    bool const openedMark = !undo->IsUndoMarkOpen();
    if (openedMark)
        undo->OpenUndoMark();

    UT_Command* command = nullptr;
    GUT_AdvancedProgress* pasting = nullptr;
    if (file && fileDescriptor)
    {
        GUT_ProgressWnd progress(nullptr, "Drop progress", false);
        DD_FileDragAdapter adapter(file, fileDescriptor, bitmaps, nullptr, &progress);
        Lent<DD_FileDragAdapter> const lent(adapter);
        try
        {
            command = adapter.DropToDopsheetObject(*scene, *order, mode, data.m_firstFlag, target, frame,
                                                   false, project, true);
        }
        catch (...)
        {
            // The receiver reports the failure; the mark this drop opened must not gather later commands.
            if (openedMark)
                undo->CancelUndoMark();
            throw;
        }
    }
    else if (externalFiles)
    {
        // The platform's drag is still under way: the import waits for the event loop, the mark staying
        // open for it.
        m_pendingExternal = PendingExternalDrop{
            externalFiles->GetFilePaths(), mode, data.m_firstFlag, target, frame, openedMark, project};
        QTimer::singleShot(1, this, [this]() { DropExtFile(); });
        return;
    }
    else if (levels && levelDescriptors && !mode.m_link)
    {
        DD_CellItrDragAdapter adapter(levels, levelDescriptors, bitmaps);
        Lent<DD_CellItrDragAdapter> const lent(adapter);
        pasting = new GUT_AdvancedProgress;
        pasting->Init(
            QPixmap(RM_CoreResource::RM_GetResourcePath(UT_String("icons/pasting.png")).ToQString()),
            DragLabel("Pasting"), DragLabel("Pasting"), DragLabel("Completed..."), false);
        DD_DropMode cells(mode);
        cells.m_drawingMode = 2;
        try
        {
            command = adapter.DropToDopsheetObject(*project, *scene, *order, cells, data.m_firstFlag, target,
                                                   frame, false);
        }
        catch (...)
        {
            pasting->Hide();
            pasting->deleteLater();
            if (openedMark)
                undo->CancelUndoMark();
            throw;
        }
    }

    if (command)
        FinishDrop(project, command, openedMark, target, frame);
    else
    {
        if (openedMark)
            undo->CancelUndoMark();
        m_droppedHere = false;
    }
    if (pasting)
    {
        pasting->Hide();
        pasting->deleteLater();
    }
}

void DS_DopeSheetViewImpl::FinishDrop(CAnimationSetObj* project, UT_Command* command, bool openedMark,
                                      AS_COVisIdx const& target, int frame)
{
    UT_UndoRedoManager* const undo = project->GetUndoRedoManager();
    undo->AddUndo(command, UT_String(kDropLabel));
    if (openedMark)
        undo->CloseUndoMark(UT_String(kDropLabel));
    m_droppedHere = true;
    if (CDopeSheetObj* const scene = project->GetCurrentDopeSheet())
        scene->UpdateCameraSettings(static_cast<unsigned int>(project->GetCameraWidth()),
                                    static_cast<unsigned int>(project->GetCameraHeight()));
    if (m_dragStartedHere)
    {
        m_dropTarget = target;
        m_dropTargetFrame = frame;
    }
    else
    {
        InternalUpdate();
        ReloadListBox();
        if (target.m_index <= AS_GlobalCellIteratorObservable.GetRightIdx().m_index &&
            frame <= AS_GlobalCellIteratorObservable.GetBottomFrame())
            SelectDropped(frame, target.m_index, frame, target.m_index);
    }
    m_dragStartedHere = false;
}

void DS_DopeSheetViewImpl::DropExtFile()
{
    if (!m_pendingExternal)
        return;
    PendingExternalDrop const pending = std::move(*m_pendingExternal);
    m_pendingExternal.reset();
    // The project may have been closed before the event loop came round.
    if (!pending.project || pending.project != CAnimationSetObj::s_pAS)
        return;
    CDopeSheetObj* const scene = pending.project->GetCurrentDopeSheet();
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    UT_UndoRedoManager* const undo = pending.project->GetUndoRedoManager();
    UT_Command* command = nullptr;
    if (scene && order && AS_GlobalCellIteratorObservable.GetDopeSheet() == scene)
    {
        GUT_ProgressWnd progress(nullptr, "Drop progress", false);
        std::unique_ptr<UT_ImportOptionDlg> const options = UT_ImportOptionDlg::Make();
        DD_FileDragAdapter adapter(new DD_DragObjectDataList,
                                   new DD_DragExternalFileDescriptor(pending.paths, false), options.get(),
                                   &progress);
        command = adapter.DropToDopsheetObject(*scene, *order, pending.mode, pending.newLevel, pending.target,
                                               pending.frame, false, pending.project, true);
    }
    if (command)
        FinishDrop(pending.project, command, pending.openedMark, pending.target, pending.frame);
    else
    {
        if (pending.openedMark)
            undo->CancelUndoMark();
        m_droppedHere = false;
        m_dragStartedHere = false;
    }
}
