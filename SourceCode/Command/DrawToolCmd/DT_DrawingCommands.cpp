// The Drawing menu of the drawing tool manager: the edit commands with the vector clipboard, the commands
// on the selection, the smoothing and the tool options. Most commands act on the selection tool, the tool
// that holds a selection (the current one when it does, else the select tool); what it supports decides
// what is enabled.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PageLevelObj.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_CenterLineExtractor.h"
#include "DT_Commands.h"
#include "DT_DrawingToolManager.h"
#include "DT_EdgeSoftener.h"
#include "DT_PageElementCommand.h"
#include "DT_PencilToBrush.h"
#include "DT_Selection.h"
#include "DT_SelectionOperations.h"
#include "DT_TextBreaker.h"
#include "DT_ToolContext.h"
#include "GR_DrawingObj.h"
#include "GR_GlobalElementStyleObservable.h"
#include "GR_PageElementStyle.h"
#include "GR_PageObj.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_CmdUI.h"
#include "PL_Clipboard.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"
#include "UT_FormatMessage.h"
#include "UT_Progress.h"
#include "UT_UndoRedoManager.h"
#include "ZVSAppCommandInterface.h"

#include <QObject>

#include <exception>
#include <memory>

namespace
{
// The older vector format, read only: its streams are of version 51.
char const kOlderVectorFormat[] = "Zorvane Studio Vector";
constexpr int kOlderVectorVersion = 51;
constexpr int kVectorVersion = 68;

bool Supports(CDrawTool* tool, CDrawTool::Feature feature)
{
    return tool && tool->IsSupportingFeature(feature);
}

bool CommandTexts()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::CellCommandTexts);
}

void ColourContext(CPersistentStore& store, CDrawTool& tool)
{
    CGraphicOps const* const ops = tool.GetCurrentGrOps();
    if (!ops)
        return;
    // The store only reads colours through the list; the graphic context holds it as const.
    store.SetColorContext(const_cast<CM_PaletteList*>(ops->GetPaletteList()), ops->GetSceneId());
}

// Lets the tool read one clipboard format; false, with nothing pasted, when the data is absent, unreadable
// or refused.
bool PasteFormat(CDrawTool& tool, UT_String const& format, int version)
{
    try
    {
        DB_MemFile memory;
        if (!PL_Clipboard::GetData(memory, format) || memory.GetLength() == 0)
            return false;
        memory.Reset();
        CPersistentStore store(&memory, true);
        store.SetFileVersion(version);
        ColourContext(store, tool);
        return tool.AddFromStore(store);
    }
    catch (std::exception const&)
    {
        // Any program can offer these formats: bytes that do not read are not pasted.
        return false;
    }
}
} // namespace

bool DT_DrawingToolManager::IsClipboardDataAvailable()
{
    CDrawTool* const tool = GetCurrentSelectionTool();
    if (tool && PL_Clipboard::IsDataAvailable(tool->GetClipboardFormat()))
        return true;
    return PL_Clipboard::IsDataAvailable(UT_String(kOlderVectorFormat));
}

void DT_DrawingToolManager::DeleteSelection(UT_String const& label)
{
    CDrawTool* const tool = GetToolForFeature(CDrawTool::eDeleteSelection);
    if (!tool || !tool->SelectionExist() || IsLocked())
        return;
    tool->DeleteSelection(label);
    if (tool != m_tool)
        ResetCurrentTool();
    if (GR_DrawingObj* const drawing = GetDrawingObj())
        drawing->UpdateModificationFlags();
    InvalidateView();
}

void DT_DrawingToolManager::cut()
{
    CDrawTool* const tool = GetCurrentSelectionTool();
    if (Supports(tool, CDrawTool::eClipboard) && tool->SelectionExist() && !IsLocked())
    {
        copy();
        DeleteSelection(UT_String(QObject::tr("Cut Object")));
        if (DT_VectorToolContext* const context = GetVectorToolContext())
            context->ClearPasteOffsetMap();
    }
    InvalidateView();
}

void DT_DrawingToolManager::updateCut(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    CDrawTool* const tool = GetCurrentSelectionTool();
    bool const enabled = Supports(tool, CDrawTool::eClipboard) && tool->SelectionExist() && !IsLocked() &&
                         m_toolId != eEditTextureTool && !m_playback;
    ui->SetEnabled(enabled);
    if (CommandTexts())
        ui->SetText(UT_String(QObject::tr("Cu&t Drawing Object")));
}

void DT_DrawingToolManager::copy()
{
    CDrawTool* const tool = GetCurrentSelectionTool();
    if (!Supports(tool, CDrawTool::eClipboard) || !tool->SelectionExist())
        return;
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(kVectorVersion);
        ColourContext(store, *tool);
        tool->SerializeToStore(store);
    }
    memory.Reset();
    PL_Clipboard::SetData(memory, tool->GetClipboardFormat());
}

void DT_DrawingToolManager::updateCopy(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    CDrawTool* const tool = GetCurrentSelectionTool();
    bool const enabled = Supports(tool, CDrawTool::eClipboard) && tool->SelectionExist() && !m_playback;
    ui->SetEnabled(enabled);
    if (CommandTexts())
        ui->SetText(UT_String(enabled && m_toolId == eEditTextureTool ? QObject::tr("&Copy Texture mapping")
                                                                      : QObject::tr("&Copy Drawing Object")));
}

void DT_DrawingToolManager::paste()
{
    CDrawTool* const tool = GetCurrentSelectionTool();
    if (!Supports(tool, CDrawTool::eClipboard) || IsLocked())
        return;
    // Only one of the two formats is read: a program that offers both would otherwise paste twice.
    UT_String const format = tool->GetClipboardFormat();
    bool pasted = false;
    if (PL_Clipboard::IsDataAvailable(format))
        pasted = PasteFormat(*tool, format, kVectorVersion);
    else if (PL_Clipboard::IsDataAvailable(UT_String(kOlderVectorFormat)))
        pasted = PasteFormat(*tool, UT_String(kOlderVectorFormat), kOlderVectorVersion);
    if (!pasted)
        return;
    if (GR_DrawingObj* const drawing = GetDrawingObj())
        drawing->UpdateModificationFlags();
    InvalidateView();
}

void DT_DrawingToolManager::updatePaste(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    CDrawTool* const tool = GetCurrentSelectionTool();
    ui->SetEnabled(Supports(tool, CDrawTool::eClipboard) && !IsLocked() && IsClipboardDataAvailable());
    if (CommandTexts())
        ui->SetText(UT_String(QObject::tr("&Paste Drawing Object")));
}

void DT_DrawingToolManager::OnClear()
{
    CDrawTool* const tool = GetToolForFeature(CDrawTool::eDeleteSelection);
    if (!tool || !tool->SelectionExist() || IsLocked())
        return;
    DeleteSelection(UT_String(QObject::tr("&Delete Object")));
    ClearSelection(false);
}

void DT_DrawingToolManager::OnUpdateClear(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    CDrawTool* const tool = GetToolForFeature(CDrawTool::eDeleteSelection);
    bool const enabled =
        tool && tool->SelectionExist() && tool->GetCurrentToolContext().GetDrawingObj() && !m_playback;
    ui->SetEnabled(enabled);
    if (enabled && CommandTexts())
        ui->SetText(UT_String(QObject::tr("&Delete Drawing Object")));
    else if (!enabled)
        ui->SetText(UT_String(QObject::tr("&Delete")));
}

void DT_DrawingToolManager::selectAll()
{
    CDrawTool* const tool = GetCurrentSelectionTool();
    if (!m_view || !GetDrawingObj())
        return;
    InitSelection();
    if (tool)
    {
        ResetOverridedToolIfNeeded();
        tool->SelectAll();
    }
    InvalidateView();
}

void DT_DrawingToolManager::updateSelectAll(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    CDrawTool* const tool = GetCurrentSelectionTool();
    ui->SetEnabled(tool && tool->GetCurrentToolContext().GetDrawingObj());
}

void DT_DrawingToolManager::deselect()
{
    CDrawTool* const tool = GetCurrentSelectionTool();
    if (!tool)
        return;
    RestoreSelection();
    tool->SetEmptySelection();
    if (CCanvas* const canvas = tool->GetCurrentToolContext().GetCanvas())
        canvas->Invalidate();
}

void DT_DrawingToolManager::updateDeselect(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(!IsSelectionEmpty());
}

// --- commands on the selection ---

namespace
{
void UpdateSelectionCommand(DT_DrawingToolManager& manager, GUT_CmdUI* ui, DT_SelectionOperation operation,
                            bool enabled)
{
    if (!ui)
        return;
    CDrawTool* const tool = manager.GetCurrentSelectionTool();
    ui->SetEnabled(enabled && DT_CanRunSelectionOperation(operation) && !manager.IsSelectionEmpty() &&
                   !manager.IsLocked() && Supports(tool, CDrawTool::eTransformSelection));
}

void RunSelectionCommand(DT_DrawingToolManager& manager, DT_SelectionOperation operation)
{
    if (manager.IsSelectionEmpty() || manager.IsLocked() ||
        !Supports(manager.GetCurrentSelectionTool(), CDrawTool::eTransformSelection))
        return;
    DT_RunSelectionOperation(manager, operation);
}
} // namespace

#define DT_SELECTION_COMMAND(Name, Operation, Enabled)                                                       \
    void DT_DrawingToolManager::On##Name()                                                                   \
    {                                                                                                        \
        RunSelectionCommand(*this, DT_SelectionOperation::Operation);                                        \
    }                                                                                                        \
    void DT_DrawingToolManager::OnUpdate##Name(GUT_CmdUI* ui)                                                \
    {                                                                                                        \
        UpdateSelectionCommand(*this, ui, DT_SelectionOperation::Operation, Enabled);                        \
    }

DT_SELECTION_COMMAND(FlipHorizontal, eFlipHorizontal, true)
DT_SELECTION_COMMAND(FlipVertical, eFlipVertical, true)
DT_SELECTION_COMMAND(Rotate90CounterClockwise, eRotate90CounterClockwise, true)
DT_SELECTION_COMMAND(Rotate180, eRotate180, true)
DT_SELECTION_COMMAND(Rotate90Clockwise, eRotate90Clockwise, true)
DT_SELECTION_COMMAND(SendToFront, eSendToFront, !m_playback)
DT_SELECTION_COMMAND(SendToBack, eSendToBack, !m_playback)
DT_SELECTION_COMMAND(SendUpOneLayer, eSendUpOneLayer, true)
DT_SELECTION_COMMAND(SendDownOneLayer, eSendDownOneLayer, true)
DT_SELECTION_COMMAND(MergeXLayersTo1, eMergeIntoOneLayer, true)
DT_SELECTION_COMMAND(MergeXLayersToN, eMergeIntoLayers, true)

#undef DT_SELECTION_COMMAND

// Grouping needs something to group: more than one object (or more than one text) of one kind, strokes or
// text; ungrouping needs a group.
void DT_DrawingToolManager::OnGroupSelection()
{
    RunSelectionCommand(*this, DT_SelectionOperation::eGroup);
}

void DT_DrawingToolManager::OnUpdateGroupSelection(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    DT_DrawingSelection const& selection = GetSelection().GetPaintedZoneSelection();
    bool const several = selection.CountPrimaryObjects() > 1 || selection.CountPrimaryTextObjects() > 1;
    bool const oneKind = selection.HasText() != (selection.HasContour() || selection.HasLineStyle());
    ui->SetEnabled(GetToolType() == eVectorKind && several && oneKind &&
                   Supports(GetCurrentSelectionTool(), CDrawTool::eTransformSelection));
}

void DT_DrawingToolManager::OnUnGroupSelection()
{
    RunSelectionCommand(*this, DT_SelectionOperation::eUngroup);
}

void DT_DrawingToolManager::OnUpdateUnGroupSelection(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(GetToolType() == eVectorKind &&
                       GetSelection().GetPaintedZoneSelection().DetermineIfHasGroups());
}

void DT_DrawingToolManager::OnBreakTextApart()
{
    DT_VectorToolContext* const context = GetVectorToolContext();
    if (!context || IsLocked())
        return;
    RestoreSelection();
    DT_TextBreaker::BreakTextApart(*context);
    InvalidateView();
}

void DT_DrawingToolManager::OnUpdateBreakTextApart(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    DT_DrawingSelection const& selection = GetSelection().GetPaintedZoneSelection();
    ui->SetEnabled(!IsLocked() && !m_playback && !selection.IsEmpty() && selection.HasText() &&
                   Supports(GetCurrentSelectionTool(), CDrawTool::eTransformSelection));
}

void DT_DrawingToolManager::createPageElement(int type, UT_String const& label)
{
    AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.GetDrawing();
    auto* const page =
        cell && dynamic_cast<AS_PageLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
            ? dynamic_cast<GR_PageObj*>(cell->GetDrawingObj())
            : nullptr;
    UT_UndoRedoManager* const undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
    if (!page || !undo)
        return;
    // The element gets an empty drawing of its own, for the user to draw the panel's contents into.
    DT_CreatePageElementCommand create(DT_PageElementCommand::CurrentSceneId(),
                                       GR_GlobalElementStyleObservable::Instance().GetStyleId(type), page,
                                       new GR_VectorDrawingObj(), this);
    undo->ExecuteCommand(&create, label);
}

void DT_DrawingToolManager::OnCreatePanel()
{
    createPageElement(GR_PageElementStyle::ePanel, UT_String(QObject::tr("Add panel")));
}

void DT_DrawingToolManager::OnCreateBubble()
{
    createPageElement(GR_PageElementStyle::eBubble, UT_String(QObject::tr("Add Bubble")));
}

void DT_DrawingToolManager::OnUpdateCreatePanel(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(dynamic_cast<AS_PageLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()) !=
                       nullptr);
}

void DT_DrawingToolManager::OnUpdateCreateBubble(GUT_CmdUI* ui)
{
    OnUpdateCreatePanel(ui);
}

void DT_DrawingToolManager::OnCommandSmoothSelection()
{
    CDrawTool* const tool = GetCurrentSelectionTool();
    if (Supports(tool, CDrawTool::eSmoothSelection) && !IsLocked())
        tool->SmoothSelection();
}

void DT_DrawingToolManager::OnUpdateCommandSmoothSelection(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    CDrawTool* const tool = GetCurrentSelectionTool();
    ui->SetEnabled(tool && tool->SelectionExist() && Supports(tool, CDrawTool::eSmoothSelection) &&
                   !IsLocked());
}

namespace
{
// The product switch that takes the centre line out of the program.
bool CenterLineWithdrawn()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::BoolConfig_t(0));
}
} // namespace

void DT_DrawingToolManager::OnCommandExtractCenterline()
{
    DT_VectorToolContext* const context = GetVectorToolContext();
    if (!context || IsLocked() || CenterLineWithdrawn())
        return;
    RestoreSelection();
    DT_CenterLineExtractor::ExtractCenterLine(*context);
    InvalidateView();
}

void DT_DrawingToolManager::OnUpdateCommandExtractCenterline(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    DT_DrawingSelection const& selection = GetSelection().GetPaintedZoneSelection();
    ui->SetEnabled(!IsLocked() && !m_playback && !CenterLineWithdrawn() && !selection.IsEmpty() &&
                   selection.HasContour() &&
                   Supports(GetCurrentSelectionTool(), CDrawTool::eTransformSelection));
}

void DT_DrawingToolManager::OnCommandPencilToBrush()
{
    DT_VectorToolContext* const context = GetVectorToolContext();
    if (!context || IsLocked())
        return;
    RestoreSelection();
    DT_PencilToBrush::ConvertPencilToBrush(*context, context->GetPenStyle());
    InvalidateView();
}

void DT_DrawingToolManager::OnUpdateCommandPencilToBrush(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    DT_VectorToolContext* const context = GetVectorToolContext();
    ui->SetEnabled(context && !IsLocked() && !m_playback && DT_PencilToBrush::WouldPerformWork(context));
}

void DT_DrawingToolManager::OnCommandSoftenEdges()
{
    DT_VectorToolContext* const context = GetVectorToolContext();
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    if (!context || !app || IsLocked())
        return;
    RestoreSelection();
    int count = 0;
    int width = 0;
    bool accepted = false;
    std::unique_ptr<UT_Progress> const progress = app->GetSoftenEdgesPars(count, width, accepted);
    if (!accepted || !progress)
        return;
    DT_EdgeSoftener::SoftenEdges(*context, count, width, *progress);
    progress->Hide();
    InvalidateView();
}

void DT_DrawingToolManager::OnUpdateCommandSoftenEdges(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    DT_DrawingSelection const& selection = GetSelection().GetPaintedZoneSelection();
    ui->SetEnabled(!IsLocked() && !m_playback && !selection.IsEmpty() && selection.HasContour() &&
                   Supports(GetCurrentSelectionTool(), CDrawTool::eTransformSelection));
}

// --- options ---

void DT_DrawingToolManager::OnCommandSnapContour()
{
    m_settings->SetSnapToContour(!m_settings->GetSnapToContour());
}

void DT_DrawingToolManager::OnUpdateCommandSnapContour(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetCheck(m_settings->GetSnapToContour(), true);
}

void DT_DrawingToolManager::OnMergeToTopLayer()
{
    m_settings->SetMergeWithTopLayer(!m_settings->GetMergeWithTopLayer());
}

void DT_DrawingToolManager::OnUpdateMergeToTopLayer(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetCheck(m_settings->GetMergeWithTopLayer(), true);
}

void DT_DrawingToolManager::OnDrawBehindLayer()
{
    m_settings->SetDrawBehindLayer(!m_settings->GetDrawBehindLayer());
}

void DT_DrawingToolManager::OnUpdateDrawBehindLayer(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool const vector = GetToolType() == eVectorKind;
    bool const checked = vector && m_settings->GetDrawBehindLayer();
    // Only vector drawing has strokes to put behind: elsewhere (a peg current, say) a switch that shows
    // neither its state nor its effect would flip unseen.
    ui->SetEnabled(vector);
    ui->SetCheck(checked, false);
    UT_String const what(QObject::tr("Draw Behind"));
    ui->SetText(UT_FormatMessage(checked ? QObject::tr("Turn Off %S") : QObject::tr("Turn On %S"), what));
}

#define DT_GAP_COMMAND(Name, Value)                                                                          \
    void DT_DrawingToolManager::OnAutoGap##Name()                                                            \
    {                                                                                                        \
        m_settings->SetGapValue(DT_ToolsSettings::Value);                                                    \
    }                                                                                                        \
    void DT_DrawingToolManager::OnUpdateAutoGap##Name(GUT_CmdUI* ui)                                         \
    {                                                                                                        \
        if (ui)                                                                                              \
            ui->SetCheck(m_settings->GetGapValue() == DT_ToolsSettings::Value, true);                        \
    }

DT_GAP_COMMAND(Disabled, eGapDisabled)
DT_GAP_COMMAND(Small, eGapSmall)
DT_GAP_COMMAND(Medium, eGapMedium)
DT_GAP_COMMAND(Large, eGapLarge)

#undef DT_GAP_COMMAND

void DT_DrawingToolManager::OnCommandShowHideStroke()
{
    m_settings->SetShowStrokes(!m_settings->GetShowStrokes());
    InvalidateView();
}

void DT_DrawingToolManager::OnUpdateCommandShowHideStroke(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool const shown = m_settings->GetShowStrokes();
    ui->SetCheck(shown, false);
    UT_String const what(
        QObject::tr(UT_Config<UT_ConfigStrings>::GetConfig(UT_ConfigStrings::Strokes).utf8().c_str()));
    ui->SetText(UT_FormatMessage(shown ? QObject::tr("Hide %S") : QObject::tr("Show %S"), what));
}

// The Drawing menu's commands, by the ids of their actions, with the label of the undo step each records.
void DT_RegisterDrawingMenuCommands()
{
    using Manager = DT_DrawingToolManager;
    struct Row
    {
        char const* action;
        char const* slot;
        void (Manager::*run)();
        void (Manager::*update)(GUT_CmdUI*);
        char const* undoLabel;
    };
    // clang-format off
    Row const rows[] = {
        {"drawingFlipHorizontal", "OnFlipHorizontal()", &Manager::OnFlipHorizontal, &Manager::OnUpdateFlipHorizontal, "Flip Horizontal"},
        {"drawingFlipVertical", "OnFlipVertical()", &Manager::OnFlipVertical, &Manager::OnUpdateFlipVertical, "Flip Vertical"},
        {"drawingRotate90CCW", "OnRotate90CounterClockwise()", &Manager::OnRotate90CounterClockwise, &Manager::OnUpdateRotate90CounterClockwise, "Rotate 90° CCW"},
        {"drawingRotate180", "OnRotate180()", &Manager::OnRotate180, &Manager::OnUpdateRotate180, "Rotate 180°"},
        {"drawingRotate90CW", "OnRotate90Clockwise()", &Manager::OnRotate90Clockwise, &Manager::OnUpdateRotate90Clockwise, "Rotate 90° CW"},
        {"drawingSendToFront", "OnSendToFront()", &Manager::OnSendToFront, &Manager::OnUpdateSendToFront, "Bring to Front"},
        {"drawingSendToBack", "OnSendToBack()", &Manager::OnSendToBack, &Manager::OnUpdateSendToBack, "Send to Back"},
        {"drawingSendUpOneLayer", "OnSendUpOneLayer()", &Manager::OnSendUpOneLayer, &Manager::OnUpdateSendUpOneLayer, "Bring Forward"},
        {"drawingSendDownOneLayer", "OnSendDownOneLayer()", &Manager::OnSendDownOneLayer, &Manager::OnUpdateSendDownOneLayer, "Send Backward"},
        {"drawingGroup", "OnGroupSelection()", &Manager::OnGroupSelection, &Manager::OnUpdateGroupSelection, "Group Selection"},
        {"drawingUngroup", "OnUnGroupSelection()", &Manager::OnUnGroupSelection, &Manager::OnUpdateUnGroupSelection, "UnGroup Selection"},
        {"drawingMergeTo1", "OnMergeXLayersTo1()", &Manager::OnMergeXLayersTo1, &Manager::OnUpdateMergeXLayersTo1, "Flatten Drawing"},
        {"drawingMergeToN", "OnMergeXLayersToN()", &Manager::OnMergeXLayersToN, &Manager::OnUpdateMergeXLayersToN, "Optimize Drawing"},
        {"drawingBreakTextApart", "OnBreakTextApart()", &Manager::OnBreakTextApart, &Manager::OnUpdateBreakTextApart, "Break Text Apart"},
        {"drawingCreatePanel", "OnCreatePanel()", &Manager::OnCreatePanel, &Manager::OnUpdateCreatePanel, "Add panel"},
        {"drawingCreateBubble", "OnCreateBubble()", &Manager::OnCreateBubble, &Manager::OnUpdateCreateBubble, "Add Bubble"},
        {"drawingSmooth", "OnCommandSmoothSelection()", &Manager::OnCommandSmoothSelection, &Manager::OnUpdateCommandSmoothSelection, "Smooth Selection"},
        {"drawingExtractCenterLine", "OnCommandExtractCenterline()", &Manager::OnCommandExtractCenterline, &Manager::OnUpdateCommandExtractCenterline, "Extract Centre Line"},
        {"drawingPencilToBrush", "OnCommandPencilToBrush()", &Manager::OnCommandPencilToBrush, &Manager::OnUpdateCommandPencilToBrush, "Convert Pencil Lines to Brush"},
        {"drawingSoftenEdges", "OnCommandSoftenEdges()", &Manager::OnCommandSoftenEdges, &Manager::OnUpdateCommandSoftenEdges, "Feather Edges"},
        {"drawingSnapContour", "OnCommandSnapContour()", &Manager::OnCommandSnapContour, &Manager::OnUpdateCommandSnapContour, ""},
        {"drawingMergeToTopLayer", "OnMergeToTopLayer()", &Manager::OnMergeToTopLayer, &Manager::OnUpdateMergeToTopLayer, ""},
        {"drawingDrawBehind", "OnDrawBehindLayer()", &Manager::OnDrawBehindLayer, &Manager::OnUpdateDrawBehindLayer, ""},
        {"drawingAutoGapDisabled", "OnAutoGapDisabled()", &Manager::OnAutoGapDisabled, &Manager::OnUpdateAutoGapDisabled, ""},
        {"drawingAutoGapSmall", "OnAutoGapSmall()", &Manager::OnAutoGapSmall, &Manager::OnUpdateAutoGapSmall, ""},
        {"drawingAutoGapMedium", "OnAutoGapMedium()", &Manager::OnAutoGapMedium, &Manager::OnUpdateAutoGapMedium, ""},
        {"drawingAutoGapLarge", "OnAutoGapLarge()", &Manager::OnAutoGapLarge, &Manager::OnUpdateAutoGapLarge, ""},
        {"drawingShowHideStroke", "OnCommandShowHideStroke()", &Manager::OnCommandShowHideStroke, &Manager::OnUpdateCommandShowHideStroke, ""},
    };
    // clang-format on
    for (Row const& row : rows)
        GUT_CommandRegistry::Add(DT_ManagerCommand(row.action, row.slot, row.run, row.update, row.undoLabel));
}
