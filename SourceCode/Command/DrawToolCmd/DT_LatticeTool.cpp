#include "DT_LatticeTool.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_DrawingToolManager.h"
#include "DT_SelectionManipulator.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "UT_Command.h"
#include "UT_UndoRedoManager.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <vector>

namespace
{
using Cursor = RM_CursorManagerInterface::Cursor;

bool SameSelection(DT_DrawingSelection const& a, DT_DrawingSelection const& b)
{
    return a.m_layerMap == b.m_layerMap && a.m_textLayers == b.m_textLayers &&
           a.m_pageElements.m_byElement == b.m_pageElements.m_byElement;
}

GR_VectorDrawingObj* CurrentVectorDrawing(DT_ToolContext& context)
{
    return dynamic_cast<GR_VectorDrawingObj*>(context.GetDrawingObj());
}
} // namespace

DT_LatticeTool::DT_LatticeTool(DT_ToolContext& context) : DT_SelectTool(context, m_ownSelection) {}

DT_LatticeTool::~DT_LatticeTool()
{
    FlushSource();
}

void DT_LatticeTool::FlushSource()
{
    DT_SelectionManipulator::ClearContainer(m_source);
    m_revert.reset();
}

bool DT_LatticeTool::PerspectiveMode() const
{
    return !SelectionHoldsPageElements();
}

bool DT_LatticeTool::IsSupportingFeature(Feature feature)
{
    // Its own selection, drawn by itself, and the page elements the manager picks on a press; no clipboard.
    return (static_cast<int>(feature) & ~(eOwnSelection | ePageElements)) == 0;
}

void DT_LatticeTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure)
{
    DT_DrawingSelection const before = m_ownSelection;
    DT_SelectTool::OnLButtonDown(flags, point, pressure);
    // A press that changes what is selected starts from the strokes as they are now.
    if (!SameSelection(before, m_ownSelection))
        FlushSource();
}

void DT_LatticeTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    bool const commits = m_latticeState == eLatticeMoving || m_latticeState == eLatticeMirroring;
    DT_DrawingSelection const before = m_ownSelection;
    DT_SelectTool::OnLButtonUp(flags, point);
    if (!commits && !SameSelection(before, m_ownSelection))
        FlushSource();
    m_latticeManipulator.FlushSelection();
}

void DT_LatticeTool::ResetTool()
{
    // The selection goes first: a reset after an undo finds layers the undo has replaced.
    FlushSource();
    m_ownSelection.Clear();
    DT_SelectTool::ResetTool();
    m_latticeState = eLatticeIdle;
}

void DT_LatticeTool::SetEmptySelection()
{
    ResetTool();
    DT_SelectTool::SetEmptySelection();
}

bool DT_LatticeTool::SelectAll()
{
    ResetTool();
    return DT_SelectTool::SelectAll();
}

bool DT_LatticeTool::RestoreSelection(CPersistentStore& store)
{
    // After an undo or a redo the strokes the next drag deforms are the ones the drawing holds then.
    FlushSource();
    return DT_SelectTool::RestoreSelection(store);
}

void DT_LatticeTool::Draw(CGraphicOps& ops)
{
    if (m_ownSelection.IsEmpty())
        return;
    DrawPerspectiveTransform(ops);
    m_latticeManipulator.Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_LatticeTool::GetCursor(UT_Point const& point)
{
    bool const command = PL_Keyboard::Flags(true).IsLassoKeyPressed();
    if (HasRecorder())
        return static_cast<Cursor>(command ? 48 : 27);
    if (m_latticeState == eLatticeMirroring)
        return static_cast<Cursor>(28);
    if (m_latticeState == eLatticeMoving)
        return static_cast<Cursor>(29);
    CGraphicOps const* const ops = GetCurrentGrOps();
    int const handle = ops ? m_latticeManipulator.IsOverAManipulator(*ops, point) : 0;
    if (command && handle >= 2 && handle <= 8 && handle % 2 == 0)
        return static_cast<Cursor>(28);
    if (handle != 0)
        return static_cast<Cursor>(30);
    return static_cast<Cursor>(command ? 48 : 27);
}

void DT_LatticeTool::ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection)
{
    DT_ToolContext& context = GetCurrentToolContext();
    if (m_source.empty())
        m_latticeManipulator.GetOriginalStrokes(selection, m_source);
    DT_SelectionManipulator::StrokeMap transformed;
    m_latticeManipulator.GetTransformedStrokes(m_source, transformed);
    GR_VectorDrawingObj* const drawing = CurrentVectorDrawing(context);
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!drawing || !access || !ops || transformed.empty())
    {
        DT_SelectionManipulator::ClearContainer(transformed);
        return;
    }
    UT_String const label(QObject::tr("Perspective Tool"));
    DT_DrawingSelection::ChangeListener listener;
    access->AddListener(&listener);
    m_latticeManipulator.SwapBackupWithCurrentLattice();
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (recorder)
        recorder->BeginUndo(label);

    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        DT_DrawingSelection::StoreStrokes(context, store, m_source);
    }
    memory.Reset();
    m_ownSelection.Clear();
    // The previous commit's deformed copies go and its sources come back: every commit deforms the same
    // source strokes.
    if (m_revert && undo)
        undo->ExecuteCommand(m_revert.get(), label);
    m_revert.reset();

    DT_Util::UndoListener revert(nullptr, ops->GetSceneId(), false);
    access->AddListener(&revert);
    std::vector<GR_Layer*> sources;
    for (auto it = transformed.rbegin(); it != transformed.rend(); ++it)
    {
        GR_Layer* const source = drawing->GetLayerAt(it->first);
        if (!source)
            continue;
        sources.push_back(source);
        access->CreateLayerAbove(it->second.strokes, source->GetLayerType(), source);
        it->second.strokes.clear();
    }
    {
        CPersistentStore store(&memory, true);
        m_ownSelection.RestoreStrokes(context, store, &listener);
    }
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    for (GR_Layer* const source : sources)
        DT_SelectionManipulator::DeleteSelection(*access, m_ownSelection, *source);
    access->EndOperations(true);
    m_ownSelection.Clear();
    if (recorder)
        recorder->EndUndo();
    if (undo)
        undo->CloseUndoMark(label);
    access->RemoveListener(&revert);
    access->RemoveListener(&listener);
    m_revert.reset(revert.Retrieve());

    std::vector<GR_Layer*> layers;
    listener.GetAllNewLayers(drawing, layers);
    for (GR_Layer* const layer : layers)
        if (layer)
            m_ownSelection.AddToSelection(*layer);
    m_latticeManipulator.SwapBackupWithCurrentLattice();
    DT_SelectionManipulator::ClearContainer(transformed);
}

void DT_DrawingToolManager::OnPerspectiveTool()
{
    SelectFromCommand(ePerspectiveTool);
}

void DT_DrawingToolManager::OnUpdatePerspectiveTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, ePerspectiveTool);
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterLatticeTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::ePerspectiveTool,
                .action = "perspectiveTool",
                .slot = "OnPerspectiveTool()",
                .icon = "icons/perspective_tool.png",
                .cursor = RM_CursorManagerInterface::ePerspective,
                .factory = &DT_MakeTool<DT_LatticeTool>,
                .group = eSelectToolGroup,
                .placeInGroup = 2});
}
