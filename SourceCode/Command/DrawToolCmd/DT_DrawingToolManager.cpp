#include "DT_DrawingToolManager.h"
#include "DT_TextTool.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "DT_Commands.h"
#include "DT_ExposureSheetCalls.h"
#include "DT_OverlayWindow.h"
#include "DT_Selection.h"
#include "DT_ShowStroke.h"
#include "DT_Switches.h"
#include "DT_ToolContext.h"
#include "DT_ToolTable.h"
#include "DT_VectorDrawingCommand.h"
#include "DrawToolCmdLogging.h"
#include "GR_DrawingObj.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "PL_Window.h"
#include "PL_WindowSystemInterface.h"
#include "RM_CursorManagerInterface.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "VS_CanvasObjManager.h"
#include "ZVSAppCommandInterface.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace
{
bool Switch(UT_ConfigCore::BoolConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

ZVSAppCommandInterface* App()
{
    return ZVSAppCommandInterface::_instance;
}

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The eraser end counts only for this long after it came near the tablet.
constexpr int kEraserOverrideMs = 300;

} // namespace

DT_DrawingToolManager::DT_DrawingToolManager(CAnimationSetObj* project)
    : DT_ToolManager("DrawingToolManager"), m_project(project),
      m_settings(std::make_unique<DT_ToolsSettings>()), m_selection(std::make_unique<DT_Selection>()),
      m_changeListener(std::make_unique<DT_DrawingChangeListener>(*this)),
      m_undoRedo(std::make_unique<DT_UndoRedo>(this))
{
    BuildToolGroups();
    AS_GlobalCellIteratorObservable.AddObserver(this);
    GR_GlobalPenStyleObservable::Instance().AddObserver(this);
    GR_GlobalElementStyleObservable::Instance().AddObserver(this);
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->AddObserver(this);
    FUI_GlobalFontPropObservable.AddObserver(this);
    InitPredefinedTools();
    m_overrideMode = false;
    m_oneShotDropper = false;
    GUT_ActionTargetList::RegisterTarget(this);
}

DT_DrawingToolManager::~DT_DrawingToolManager()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    if (DT_VectorToolContext* const vector = GetVectorToolContext())
        vector->GetDrawingAccessObject().RemoveListener(m_changeListener.get());
    m_undoRedo->EndUndo();
    m_tool = nullptr;
    for (auto& kind : m_kinds)
        kind.reset();
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
    GR_GlobalPenStyleObservable::Instance().RemoveObserver(this);
    GR_GlobalElementStyleObservable::Instance().RemoveObserver(this);
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->RemoveObserver(this);
    FUI_GlobalFontPropObservable.RemoveObserver(this);
}

void DT_DrawingToolManager::BuildToolGroups()
{
    for (std::vector<int> const& members : DT_ToolGroupMembers())
        m_groups.push_back(DT_ToolGroup{members, 0});
}

void DT_DrawingToolManager::InitPredefinedTools()
{
    UT_UndoRedoManager* const undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
    for (int kind = eVectorKind; kind <= eMediaKind; ++kind)
    {
        auto data = std::make_unique<DT_ToolTypeData>();
        switch (kind)
        {
        case eVectorKind:
            data->context = std::make_unique<DT_VectorToolContext>(*this, *m_settings, m_selection.get());
            break;
        case eBitmapKind:
            data->context = std::make_unique<DT_BitmapToolContext>(*this, *m_settings);
            break;
        case eSoundKind:
            data->context = std::make_unique<DT_SoundToolContext>(*this, *m_settings);
            break;
        default:
            data->context = std::make_unique<DT_MediaToolContext>(*this, *m_settings);
            break;
        }
        data->context->SetUndoRedoManager(undo);
        for (DT_ToolRow const& row : DT_ToolTable())
        {
            if (!row.factory || (kind != eVectorKind && !row.everyKind))
                continue;
            if (row.requiredSwitch >= 0 &&
                !Switch(static_cast<UT_ConfigCore::BoolConfig_t>(row.requiredSwitch)))
                continue;
            data->tools[row.id].reset(row.factory(*data->context));
        }
        m_kinds[kind] = std::move(data);
        if (kind == eVectorKind)
            GetVectorToolContext()->GetDrawingAccessObject().AddListener(m_changeListener.get());
    }
    m_toolId = m_settings->GetInitialTool();
    emit ToolSelected();
    ChangeToolContext();
}

CDrawTool* DT_DrawingToolManager::GetTool(int kind, int id) const
{
    if (kind < eVectorKind || kind > eMediaKind || !m_kinds[kind])
        return nullptr;
    auto const found = m_kinds[kind]->tools.find(id);
    return found == m_kinds[kind]->tools.end() ? nullptr : found->second.get();
}

int DT_DrawingToolManager::GetToolType() const
{
    AS_DopeSheetLevelObj const* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (!level)
        return eNoKind;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::ePage:
        return eVectorKind;
    case AS_DopeSheetLevelType::eBitmapDrawing:
        return eBitmapKind;
    case AS_DopeSheetLevelType::eSound:
        return eSoundKind;
    case AS_DopeSheetLevelType::eMedia:
        return eMediaKind;
    default:
        return eNoKind;
    }
}

DT_ToolContext* DT_DrawingToolManager::GetToolContext(int kind) const
{
    if (kind < eVectorKind || kind > eMediaKind || !m_kinds[kind])
        return nullptr;
    return m_kinds[kind]->context.get();
}

DT_ToolContext* DT_DrawingToolManager::GetCurrentToolContext() const
{
    return GetToolContext(GetToolType());
}

DT_VectorToolContext* DT_DrawingToolManager::GetVectorToolContext() const
{
    return static_cast<DT_VectorToolContext*>(GetToolContext(eVectorKind));
}

bool DT_DrawingToolManager::ToolShouldBeEnabled(int id) const
{
    if (Switch(DT_Switches::kReducedDrawingTools) && IsOneOf(id, {2, 4, 10, 11, 15, 17, 20, 21}))
        return false;
    bool const exists = id != 0 && GetTool(GetToolType(), id) != nullptr;
    ZVSAppCommandInterface* const app = App();
    bool const focused = app && (app->DrawingViewInFocus() || app->XSheetInFocus());
    if (!focused && !AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
        return false;
    if (IsOneOf(id, {eZoomTool, eGrabberTool, eCanvasRotateTool}))
        return true;
    if (IsOneOf(id, {eEraserTool, eBrushTool, ePaintTool}) && app && app->LibraryIsVisible() &&
        !Switch(DT_Switches::kDrawingToolsWithLibrary))
        return false;
    return exists;
}

bool DT_DrawingToolManager::DrawToolCanBeChecked() const
{
    CCanvasViewInterface* const view = GetCanvasViewWithFocus();
    VL_View* const parameters = view ? view->GetViewParameters() : nullptr;
    return parameters && parameters->GetViewType() == VL_ViewType::eDrawingView;
}

void DT_DrawingToolManager::SelectTool(int toolId)
{
    if (ZVSAppCommandInterface* const app = App())
        app->DynamicToolProperties(toolId == eTextTool, toolId);
    if (m_inUse)
        return;
    if (m_overrideMode)
        ResetOverridedToolIfNeeded();
    m_overrideMode = false;
    m_oneShotDropper = false;
    InitSelection();
    ResetCurrentTool();

    int const kind = GetToolType();
    CDrawTool* tool = nullptr;
    if (kind >= eVectorKind && kind <= eMediaKind && ToolShouldBeEnabled(toolId) && toolId != 0)
        tool = GetTool(kind, toolId);
    m_tool = tool;
    m_toolId = toolId;
    if (tool)
    {
        if (kind == eVectorKind)
            tool->GetDrawingAccess();
        if (CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle())
            tool->GetCurrentToolContext().SetPenStyle(*pen);
        tool->ActivateTool();
        tool->SetToolContext();
        for (DT_ToolGroup& group : m_groups)
            if (std::find(group.tools.begin(), group.tools.end(), toolId) != group.tools.end())
                group.lastTool = toolId;
    }
    else
        SetCurrentToolManager(false);
    emit ToolSelected();
}

void DT_DrawingToolManager::ChangeToolContext()
{
    OverrideTool();
    if (m_overrideMode)
        ResetOverridedToolIfNeeded();
    else
        SelectTool(m_toolId);
}

void DT_DrawingToolManager::CycleThroughToolGroupAndSelect(DT_ToolGroup const& group)
{
    int const size = static_cast<int>(group.tools.size());
    if (size == 0)
        return;
    auto const at = std::find(group.tools.begin(), group.tools.end(), m_toolId);
    int index = 0;
    int step = 0;
    if (at == group.tools.end())
    {
        auto const last = std::find(group.tools.begin(), group.tools.end(), group.lastTool);
        index = last == group.tools.end() ? 0 : static_cast<int>(last - group.tools.begin());
    }
    else
    {
        index = static_cast<int>(at - group.tools.begin());
        step = IsCurrentToolManager() ? 1 : 0;
    }
    for (int tried = 0; tried < size - step; ++tried)
    {
        int const id = group.tools[(index + step + tried) % size];
        if (ToolShouldBeEnabled(id))
        {
            SelectTool(id);
            return;
        }
    }
}

void DT_DrawingToolManager::CycleGroup(int group)
{
    // The group is copied: selecting a tool updates the groups' last tools.
    DT_ToolGroup const copy = m_groups[group];
    CycleThroughToolGroupAndSelect(copy);
    SetCurrentToolManager(true);
}

void DT_DrawingToolManager::SelectFromCommand(int id)
{
    SetCurrentToolManager(true);
    SelectTool(id);
}

void DT_DrawingToolManager::UpdateToolCommand(GUT_CmdUI* ui, int id) const
{
    if (!ui)
        return;
    // With no drawing current (a peg, a camera) the camera view works with the scene-planning tools, which
    // have no rotate-view tool, and the drawing view has nothing to draw: that tool would be chosen unseen.
    bool const unseen = id == eCanvasRotateTool && GetToolType() == eNoKind && !IsCurrentToolManager() &&
                        !DrawToolCanBeChecked();
    ui->SetEnabled(ToolShouldBeEnabled(id) && !unseen);
    ui->SetCheck((IsCurrentToolManager() || DrawToolCanBeChecked()) && m_toolId == id, true);
}

void DT_DrawingToolManager::UpdateCycleCommand(GUT_CmdUI* ui, int group) const
{
    if (!ui)
        return;
    bool any = false;
    for (int id : m_groups[group].tools)
        any = any || ToolShouldBeEnabled(id);
    ui->SetEnabled(any);
}

void DT_DrawingToolManager::OnBrushTool()
{
    SelectFromCommand(eBrushTool);
}
void DT_DrawingToolManager::OnUpdateBrushTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eBrushTool);
}
void DT_DrawingToolManager::OnEraserTool()
{
    SelectFromCommand(eEraserTool);
}
void DT_DrawingToolManager::OnUpdateEraserTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eEraserTool);
}
void DT_DrawingToolManager::OnPencilTool()
{
    SelectFromCommand(ePencilTool);
}
void DT_DrawingToolManager::OnUpdatePencilTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, ePencilTool);
}
void DT_DrawingToolManager::OnLineTool()
{
    SelectFromCommand(eLineTool);
}
void DT_DrawingToolManager::OnUpdateLineTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eLineTool);
}
void DT_DrawingToolManager::OnRectangleTool()
{
    SelectFromCommand(eRectangleTool);
}
void DT_DrawingToolManager::OnUpdateRectangleTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eRectangleTool);
}
void DT_DrawingToolManager::OnEllipseTool()
{
    SelectFromCommand(eEllipseTool);
}
void DT_DrawingToolManager::OnUpdateEllipseTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eEllipseTool);
}
void DT_DrawingToolManager::OnPolylineTool()
{
    SelectFromCommand(ePolylineTool);
}
void DT_DrawingToolManager::OnUpdatePolylineTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, ePolylineTool);
}
void DT_DrawingToolManager::OnDropperTool()
{
    SelectFromCommand(eDropperTool);
}
void DT_DrawingToolManager::OnUpdateDropperTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eDropperTool);
}
void DT_DrawingToolManager::OnOneShotDropperTool()
{
    m_oneShotDropper = !m_oneShotDropper;
    OverrideTool();
}
void DT_DrawingToolManager::OnCycleBrush()
{
    CycleGroup(eBrushToolGroup);
}
void DT_DrawingToolManager::OnUpdateCycleBrush(GUT_CmdUI* ui)
{
    UpdateCycleCommand(ui, eBrushToolGroup);
}
void DT_DrawingToolManager::OnCycleEraser()
{
    CycleGroup(eEraserToolGroup);
}
void DT_DrawingToolManager::OnUpdateCycleEraser(GUT_CmdUI* ui)
{
    UpdateCycleCommand(ui, eEraserToolGroup);
}

bool DT_DrawingToolManager::isGrabbingKeyBoard() const
{
    // While text is typed every letter is text, not the shortcut of a tool.
    if (m_toolId == eTextTool)
        if (auto const* const text = dynamic_cast<DT_TextTool const*>(m_tool); text && text->isTyping())
            return true;
    return m_grabKeyboard;
}

void DT_DrawingToolManager::SetDrawingView(CCanvasViewInterface* view)
{
    m_view = view;
    for (int kind = eVectorKind; kind <= eMediaKind; ++kind)
    {
        DT_ToolContext* const context = GetToolContext(kind);
        if (!context)
            continue;
        context->SetCanvas(view ? view->GetCanvas() : nullptr);
        context->SetGrOps(view ? &view->GetGrOps() : nullptr);
        context->SetPickingCanvas(view ? view->GetVisualPickingCanvas() : nullptr);
    }
}

VL_View* DT_DrawingToolManager::GetViewParameters() const
{
    return m_view ? m_view->GetViewParameters() : nullptr;
}

// --- the drawing the tools edit ---

GR_DrawingObj* DT_DrawingToolManager::GetDrawingObj() const
{
    if (!m_drawing)
        return nullptr;
    if (GR_PageElementObj* const element = AS_GlobalCellIteratorObservable.GetCurrentPageElement())
        return element->GetDrawing();
    return m_drawing->GetDrawingObj();
}

AS_DrawingKey DT_DrawingToolManager::GetCurrentDrawingId() const
{
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (!m_drawing || !scene || !level)
        return AS_DrawingKey();
    GR_PageElementObj* const element = AS_GlobalCellIteratorObservable.GetCurrentPageElement();
    return AS_DrawingKey(scene->GetDopeSheetId(), level->GetCommonLevelId(), m_drawing->GetDrawingId(),
                         element ? element->GetID() : UT_Id(-1));
}

void DT_DrawingToolManager::LoadDrawingObj(bool* existed)
{
    AS_DopeSheetDrawingObj* drawing = m_drawing;
    bool found = drawing != nullptr;
    bool created = false;
    if (!drawing)
    {
        AS_CellIterator copy(AS_GlobalCellIteratorObservable);
        ZVSAppCommandInterface* const app = App();
        bool const focused = app && (app->XSheetInFocus() || app->DrawingViewInFocus());
        if (!focused && Switch(UT_ConfigCore::PasteInsertMode) && copy.GetNamedCellLevel() && m_project)
            DT_ExposureSheetCalls::ExtendLastExposure(*m_project, copy, this);
        drawing = copy.CreateDrawing();
        if (!drawing)
        {
            if (existed)
                *existed = false;
            return;
        }
        int const frame = copy.GetCurrentFrame();
        AS_COVisIdx const column = copy.GetCurrentPos().m_idx;
        AS_GlobalCellIteratorObservable.SetSelection(frame, column, frame, column);
        AS_GlobalCellIteratorObservable.SetCurrentPos(frame, column);
        if (m_project && m_project->GetDopeSheetNotifProxy())
            m_project->GetDopeSheetNotifProxy()->NotifyTiming(this, AS_DopeSheetUpdateData::eTiming,
                                                              AS_GlobalCellIteratorObservable);
        created = true;
    }
    if (existed)
        *existed = found;
    if (drawing != m_drawing)
    {
        m_drawing = drawing;
        ClearSelection(false);
    }
    GR_PageElementObj* const element = AS_GlobalCellIteratorObservable.GetCurrentPageElement();
    if (!(element && element->GetDrawing()) && !m_drawing->GetDrawingObj())
        m_drawing->CreateDrawing();
    m_creationRecorded = false;
    if (created)
        UnloadDrawingObj(true);
}

void DT_DrawingToolManager::UnloadDrawingObj(bool record)
{
    if (!m_drawing || !m_drawing->GetDrawingObj() || !m_project)
        return;
    std::unique_ptr<UT_Command> remove =
        DT_ExposureSheetCalls::RemoveDrawingCommand(*m_project, AS_GlobalCellIteratorObservable);
    if (!remove)
        return;
    if (record)
    {
        if (UT_UndoRedoManager* const undo = m_project->GetUndoRedoManager())
        {
            undo->AddUndo(std::move(remove), UT_String(QObject::tr("Create Drawing")));
            m_creationRecorded = true;
        }
        return;
    }
    std::unique_ptr<UT_Command> const inverse(remove->Execute());
}

bool DT_DrawingToolManager::IsLocked() const
{
    return m_drawing && m_drawing->IsDrawingLocked();
}

bool DT_DrawingToolManager::CheckForLockedDrawing(bool warn) const
{
    bool const locked = IsLocked();
    if (locked && warn)
        UT_WarningMessage(UT_String(QObject::tr("This drawing is locked.")));
    return locked;
}

GR_PageElementObj* DT_DrawingToolManager::PickCurrentPageElement(UT_Point const& devicePoint,
                                                                 bool wideTolerance, bool makeCurrent)
{
    auto* const page = m_drawing ? dynamic_cast<GR_PageObj*>(m_drawing->GetDrawingObj()) : nullptr;
    DT_VectorToolContext* const context = GetVectorToolContext();
    if (!page || !context || !context->GetGrOps())
        return nullptr;
    double const tolerance = wideTolerance ? 30.0 : 1.0;
    GR_Point2d point;
    context->GetGrOps()->DeviceToModel(devicePoint, point);
    GR_PageElementObj* found = nullptr;
    for (UT_Id const& id : page->GetOrderList())
    {
        GR_PageElementObj* const element = page->GetPageElementByID(id);
        if (!element)
            continue;
        GR_Box2d box = element->GetWorldBBox();
        box.Enlarge(tolerance);
        if (box.IsContaining(point) && element->IsIntersecting(point, tolerance))
        {
            found = element;
            break;
        }
    }
    if (makeCurrent)
    {
        page->SetCurrentPageElement(found);
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::ePageElementsChanged);
        data.m_value = -1;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    }
    return found;
}

// --- selection ---

void DT_DrawingToolManager::InitSelection()
{
    if (!m_tool || m_tool == GetTool(eVectorKind, eSelectTool))
        return;
    if (m_tool->SelectionExist())
    {
        m_tool->SetEmptySelection();
        InvalidateView();
    }
}

void DT_DrawingToolManager::ClearSelection(bool backup)
{
    if (m_selection->Empty())
        return;
    if (backup)
        if (DT_VectorToolContext* const context = GetVectorToolContext())
            m_selection->Backup(*context);
    m_selection->Clear();
}

void DT_DrawingToolManager::RestoreSelection()
{
    if (m_selection->Empty())
        if (DT_VectorToolContext* const context = GetVectorToolContext())
            m_selection->Restore(*context);
}

void DT_DrawingToolManager::FlushSelection()
{
    m_selection->Clear();
    m_selection->FlushBackup();
}

CDrawTool* DT_DrawingToolManager::GetToolForFeature(CDrawTool::Feature feature) const
{
    if (m_tool && m_tool->IsSupportingFeature(feature))
        return m_tool;
    CDrawTool* const select = GetTool(GetToolType(), eSelectTool);
    if (select && select->IsSupportingFeature(feature))
        return select;
    return nullptr;
}

bool DT_DrawingToolManager::IsSelectionEmpty()
{
    RestoreSelection();
    CDrawTool* const tool = GetCurrentSelectionTool();
    return !(tool && tool->SelectionExist());
}

void DT_DrawingToolManager::StoreSelection(CPersistentStore& store)
{
    RestoreSelection();
    if (DT_VectorToolContext* const context = GetVectorToolContext())
        m_selection->Store(*context, store);
    CDrawTool* const tool = m_toolId != 0 ? GetTool(GetToolType(), m_toolId) : nullptr;
    store << (tool != nullptr);
    if (!tool)
        return;
    store << int(m_toolId);
    tool->StoreSelection(store);
}

bool DT_DrawingToolManager::RestoreSelection(CPersistentStore& store)
{
    DT_VectorToolContext* const context = GetVectorToolContext();
    if (context)
        m_selection->Restore(*context, store);
    bool hasTool = false;
    store >> hasTool;
    bool result = !hasTool;
    if (hasTool)
    {
        int id = 0;
        store >> id;
        CDrawTool* const tool = GetTool(GetToolType(), id);
        if (id == m_toolId && tool)
        {
            tool->RestoreSelection(store);
            result = true;
        }
    }
    if (context)
        m_selection->Backup(*context);
    return result;
}

DT_UndoRedo& DT_DrawingToolManager::GetUndoRedo(GR_DrawingAccess& access)
{
    m_undoRedo->SetDrawingAccess(&access);
    return *m_undoRedo;
}

// --- drawing passes ---

bool DT_DrawingToolManager::DrawCurrentDrawing(CGraphicOps& ops)
{
    return m_tool ? m_tool->DrawCurrentDrawing(ops) : false;
}

void DT_DrawingToolManager::DrawDrawingOverlay(CGraphicOps& ops)
{
    if (!CurrentDrawingDrawnInWashMode())
    {
        m_showStroke.reset();
        return;
    }
    GR_DrawingObj const* const drawing = GetDrawingObj();
    std::uint64_t const stamp = drawing ? drawing->GetModificationStamp() : 0;
    if (!m_showStroke || stamp != m_showStrokeStamp)
    {
        m_showStroke = std::make_unique<DT_ShowStroke>();
        m_showStroke->Build(ops);
        m_showStrokeStamp = stamp;
    }
    m_showStroke->Draw(ops, true, false);
}

void DT_DrawingToolManager::Draw(CGraphicOps& ops)
{
    if (App() && App()->InPlayback())
        return;
    if (m_playback)
        return;
    if (m_tool)
    {
        RestoreSelection();
        m_tool->Draw(ops);
    }
    m_cursorManager.FlushNextErase();
}

void DT_DrawingToolManager::OnColorChange(UT_Id const&)
{
    OnPaletteStyleChange();
}

void DT_DrawingToolManager::OnPaletteStyleChange()
{
    if (VS_CanvasObjManager* const objects = VS_CanvasObjManager::Instance())
    {
        objects->MarkAllCanvasObjColorsDirty();
        objects->MarkAllCachedCanvasObjColorsDirty();
    }
}

void DT_DrawingToolManager::InvalidateView() const
{
    if (m_view)
        m_view->InvalidateCanvas();
}

void DT_DrawingToolManager::DeleteStrokePreview()
{
    m_showStroke.reset();
}

// --- overrides and input ---

bool DT_DrawingToolManager::OverrideTool()
{
    // Keys typed into a text object never switch tools.
    if (m_inUse || m_playback || m_grabKeyboard)
        return false;
    PL_Keyboard::Flags const keys(true);
    bool const space = PL_Keyboard::IsSpacePressed();
    bool const plain = !keys.IsControlPressed() && !keys.IsAlternatePressed() && !space &&
                       !keys.IsShiftPressed() && !keys.IsCommandPressed();
    bool const paint = keys.IsPaintOverrideKeyPressed(space);
    bool const picker = keys.IsPickerOverrideKeyPressed(space) || m_oneShotDropper;
    bool const zoom = keys.IsZoomOverrideKeyPressed(space);
    bool const rotate = keys.IsRotateOverrideKeyPressed(space);
    bool const move = keys.IsMoveOverrideKeyPressed(space);
    bool const select = keys.IsSelectOverrideKeyPressed(space);

    int const id = m_toolId;
    int override = 0;
    if (paint && IsOneOf(id, {9, 10}))
        override = eUnpaintTool;
    else if (paint && IsOneOf(id, {21, 2, 13, 14, 20}))
        override = ePaintTool;
    else if (picker && (Switch(DT_Switches::kPickerFromEveryTool) || IsOneOf(id, {7, 11, 9, 2, 21, 20})))
        override = eDropperTool;
    else if (zoom)
        override = eZoomTool;
    else if (rotate)
        override = eCanvasRotateTool;
    else if (move)
        override = eGrabberTool;
    else if (select && !IsOneOf(id, {3, 12, 18, 23, 4}))
        override = eSelectTool;
    else if (m_eraserOverride && plain && IsOneOf(id, {7, 5, 8, 9, 11, 16, 20, 24}))
        override = eEraserTool;

    CDrawTool* const tool = override ? GetTool(GetToolType(), override) : nullptr;
    if (tool && ToolShouldBeEnabled(override))
    {
        if (tool == m_tool)
            return false;
        m_tool = tool;
        m_overrideMode = true;
        tool->ActivateTool();
        tool->SetToolContext();
        InvalidateView();
        return true;
    }
    if (!m_overrideMode)
        return false;
    ResetCurrentTool();
    m_overrideMode = false;
    SelectTool(m_toolId);
    InvalidateView();
    return m_tool != nullptr;
}

void DT_DrawingToolManager::ResetOverridedToolIfNeeded()
{
    if (!m_overrideMode || !m_tool)
        return;
    if (m_tool->IsSupportingFeature(CDrawTool::eKeepSelectedToolWhileOverriding))
        return;
    CDrawTool* const selected = GetTool(GetToolType(), m_toolId);
    if (selected && selected != m_tool)
        selected->ResetTool();
}

void DT_DrawingToolManager::HandlerProximity(ProximityMessage proximity, PointerTypeMessage pointer)
{
    m_eraserOverride = proximity == eInProximity && pointer == eEraser;
    if (!m_eraserOverride)
        return;
    if (!m_eraserTimer)
    {
        m_eraserTimer = new QTimer(this);
        m_eraserTimer->setSingleShot(true);
        connect(m_eraserTimer, &QTimer::timeout, this, &DT_DrawingToolManager::OnEndOverrideEraser);
    }
    m_eraserTimer->start(kEraserOverrideMs);
}

void DT_DrawingToolManager::OnEndOverrideEraser()
{
    m_eraserOverride = false;
}

bool DT_DrawingToolManager::HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags,
                                              UT_Point const* points, float* pressures, int count,
                                              PL_Window const&)
{
    if (m_playback || !points || count <= 0)
        return false;
    // The tool and the cursor ask for the modifiers held now several times in one message.
    PL_Keyboard::OneReading const reading;
    m_stampBeforeMessage = GR_DrawingObjModif::m_globalVal;
    if (DT_ToolContext* const context = GetCurrentToolContext())
        if (CGraphicOps* const ops = context->GetGrOps())
            ops->m_objectKind = CGraphicOps::eElementObject;
    OverrideTool();
    if (kind == eButtonDown || kind == eMove)
        m_inUse = true;

    bool result = false;
    if (m_tool && m_view && (m_tool->LockedDrawingAware() || !CheckForLockedDrawing(kind == eButtonDown)))
    {
        RestoreSelection();
        DT_OverlayWindow* const overlay = m_view->GetOverlayWindow();
        if (overlay)
            m_cursorManager.EraseCursor(*overlay);
        bool pass = true;
        if (m_tool->IsSupportingFeature(CDrawTool::ePageElements))
        {
            GR_DrawingObj* const object = m_drawing ? m_drawing->GetDrawingObj() : nullptr;
            if (kind == eButtonDown && dynamic_cast<GR_PageObj*>(object))
                PickCurrentPageElement(points[0], true, true);
            AS_DopeSheetLevelObj const* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
            bool const pageLevel = level && level->GetLevelType().GetType() == AS_DopeSheetLevelType::ePage;
            if (pageLevel && !dynamic_cast<GR_VectorDrawingObj*>(GetDrawingObj()))
                pass = false;
        }
        ResetOverridedToolIfNeeded();
        float const firstPressure = pressures ? pressures[0] : 1.0f;
        UT_Point cursorPoint = points[0];
        if (pass)
        {
            switch (kind)
            {
            case eButtonDown:
                m_tool->OnLButtonDown(flags, points[0], firstPressure);
                break;
            case eButtonUp:
                m_tool->OnLButtonUp(flags, points[0]);
                break;
            case eMove:
            {
                std::vector<float> ones;
                float const* samples = pressures;
                if (!samples)
                {
                    ones.assign(static_cast<std::size_t>(count), 1.0f);
                    samples = ones.data();
                }
                m_tool->OnMouseMove(flags, points, samples, static_cast<unsigned>(count));
                cursorPoint = points[count - 1];
                break;
            }
            case eDoubleClick:
                m_tool->OnLButtonDblClk(flags, points[0]);
                break;
            case eRightButtonUp:
                m_tool->OnRButtonUp(flags, points[0]);
                break;
            }
        }
        // A tool may have been replaced by a notification its gesture caused.
        if (m_tool && (kind == eButtonDown || kind == eButtonUp || kind == eMove))
            m_cursorManager.SetCursor(m_tool->GetToolCursor(cursorPoint));
        if (DT_OverlayWindow* const after = m_view ? m_view->GetOverlayWindow() : nullptr)
            m_cursorManager.DrawCursor(*after, cursorPoint);
        result = true;
    }
    if (kind == eButtonUp || kind == eDoubleClick)
    {
        m_inUse = false;
        m_oneShotDropper = false;
        OverrideTool();
    }
    return result;
}

bool DT_DrawingToolManager::KeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text)
{
    if (OverrideTool())
        return true;
    if (!m_tool)
        return false;
    if (m_toolId != eZoomTool && IsLocked())
        return false;
    RestoreSelection();
    return m_tool->OnTypedKeyDown(key, autoRepeat, text);
}

bool DT_DrawingToolManager::KeyUp(PL_Keyboard::Key key)
{
    if (OverrideTool() || !m_tool)
        return false;
    if (m_toolId != eZoomTool && IsLocked())
        return false;
    RestoreSelection();
    return m_tool->OnKeyUp(key);
}

void DT_DrawingToolManager::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text)
{
    KeyDown(key, autoRepeat, text);
}

void DT_DrawingToolManager::OnKeyUp(PL_Keyboard::Key key)
{
    KeyUp(key);
}

void DT_DrawingToolManager::OnCursorMove(UT_Point const& point, PL_Window&)
{
    // A hover is an override check too: the eraser end's 300 ms end here.
    OverrideTool();
    if (DT_OverlayWindow* const overlay = m_view ? m_view->GetOverlayWindow() : nullptr)
        OnCursorMove(point, *overlay);
}

void DT_DrawingToolManager::OnCursorLeave(PL_Window&)
{
    if (DT_OverlayWindow* const overlay = m_view ? m_view->GetOverlayWindow() : nullptr)
        OnCursorLeave(*overlay);
}

void DT_DrawingToolManager::OnCursorMove(UT_Point const& point, DT_OverlayWindow& overlay)
{
    m_cursorManager.UpdateCursor(overlay, point);
}

void DT_DrawingToolManager::OnCursorLeave(DT_OverlayWindow& overlay)
{
    m_cursorManager.EraseCursor(overlay);
}

void DT_DrawingToolManager::ResetCurrentTool()
{
    ClearSelection(false);
    if (m_tool)
        m_tool->ResetTool();
    m_cursorManager.FlushNextErase();
    InvalidateView();
}

void DT_DrawingToolManager::SetCurrentCursor(UT_Point const& point)
{
    OverrideTool();
    RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance;
    PL_Window const window = m_view ? m_view->GetWindow() : PL_Window();
    bool const usable = !m_playback && m_tool && (!IsLocked() || m_tool->LockedDrawingAware()) &&
                        !PL_WindowSystemInterface::ModalDialogOpen();
    if (usable)
        m_cursorManager.SetCursor(m_tool->GetToolCursor(point));
    if (!cursors || !m_view)
        return;
    cursors->ChangeCursor(
        usable ? static_cast<RM_CursorManagerInterface::Cursor>(m_cursorManager.GetWindowsCursor())
               : static_cast<RM_CursorManagerInterface::Cursor>(1),
        window);
}

void DT_DrawingToolManager::OnInteractivePlaybackStart()
{
    m_playback = true;
    SelectTool(m_toolId);
}

void DT_DrawingToolManager::OnInteractivePlaybackStop()
{
    bool const was = m_playback;
    m_playback = false;
    if (was)
        SelectTool(m_toolId);
}

// --- observers ---

void DT_DrawingToolManager::RefreshDrawing()
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    if (drawing != m_drawing)
    {
        m_drawing = drawing;
        ClearSelection(false);
    }
}

void DT_DrawingToolManager::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    if (data.m_state == AS_CellIteratorObserverData::ePageElementsChanged)
    {
        DeleteStrokePreview();
        return;
    }
    if (m_inUse && data.m_state != AS_CellIteratorObserverData::eSelectionChanged)
        return;
    DeleteStrokePreview();
    RefreshDrawing();
    ChangeToolContext();
}

void DT_DrawingToolManager::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    int const kind = data.m_kind;
    if (kind == 6)
        return;
    auto refresh = [this]
    {
        RefreshDrawing();
        InitSelection();
        ChangeToolContext();
    };
    refresh();
    ResetCurrentTool();
    if (kind == 21)
        refresh();
    if (IsOneOf(kind, {2, 5, 9, 25, 28}))
        refresh();
    if (IsOneOf(kind, {15, 16, 23}))
    {
        InitSelection();
        ChangeToolContext();
    }
    if (kind == 1 || kind == 17)
    {
        if (m_drawing)
        {
            m_drawing = nullptr;
            ClearSelection(false);
        }
        InitSelection();
        ChangeToolContext();
    }
    DeleteStrokePreview();
    InvalidateView();
}

void DT_DrawingToolManager::OnUpdateFontProperties(OB_FontPropUpdateData const& data)
{
    if (m_tool)
        m_tool->SetFontProperties(data);
}

void DT_DrawingToolManager::OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data)
{
    CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
    if (pen && m_tool)
    {
        m_tool->GetCurrentToolContext().SetPenStyle(*pen);
        m_tool->SetToolContext();
    }
    RestoreSelection();
    bool const pageElements = GetSelection().GetPaintedZoneSelection().HasPageElements();
    if (pen && m_tool && m_tool->SelectionExist() &&
        (data.m_apply[0] || (data.m_apply[1] && m_toolId == eTextTool) ||
         (pageElements && (data.m_apply[2] || data.m_apply[3]))))
    {
        m_tool->SetPenStyle(*pen, data);
        if (GR_DrawingObj* const object = m_tool->GetCurrentToolContext().GetDrawingObj())
            object->UpdateModificationFlags();
        if (CCanvas* const canvas = m_tool->GetCurrentToolContext().GetCanvas())
            canvas->Invalidate();
    }
    else
        qCDebug(lcDrawToolCmd) << "New style not applied";
    if (pen && m_tool && m_toolId == eTextTool && data.m_apply[1])
        m_tool->SetPenStyle(*pen, data);
}

void DT_DrawingToolManager::OnUpdateElementStyleEditor(OB_ElementStyleUpdateData const& data)
{
    if (!m_tool || !m_tool->SelectionExist())
        return;
    GR_GlobalElementStyleObservable& styles = GR_GlobalElementStyleObservable::Instance();
    m_tool->SetElementStyle(styles.GetCurrentStyleId(), data);
    if (GR_DrawingObj* const object = m_tool->GetCurrentToolContext().GetDrawingObj())
        object->UpdateModificationFlags();
    if (CCanvas* const canvas = m_tool->GetCurrentToolContext().GetCanvas())
        canvas->Invalidate();
}

void DT_DrawingToolManager::DT_DrawingChangeListener::Notify(GR_VectorDrawingObj*, UT_Node* node,
                                                             Event const&)
{
    m_manager.DrawingIsAboutToBeChanged(node);
}

void DT_DrawingToolManager::DrawingIsAboutToBeChanged(UT_Node* node)
{
    ResetOverridedToolIfNeeded();
    DT_ToolContext* const context = GetCurrentToolContext();
    if (auto* const layerNode = dynamic_cast<GR_LayerNode*>(node))
        if (context && context->GetCanvas() && layerNode->GetLayer())
            if (VS_CanvasObjManager* const objects = VS_CanvasObjManager::Instance())
                objects->RemoveCanvasObj(layerNode->GetLayer()->GetCanvasObjId());
    ClearSelection(true);
    DeleteStrokePreview();
    if (ZVSAppCommandInterface* const app = App())
        app->RefreshAllEditors(m_view);
}

void DT_RegisterCycleCommands()
{
    GUT_CommandRegistry::Add(DT_ManagerCommand("cycleBrush", "OnCycleBrush()",
                                               &DT_DrawingToolManager::OnCycleBrush,
                                               &DT_DrawingToolManager::OnUpdateCycleBrush));
    GUT_CommandRegistry::Add(DT_ManagerCommand("cycleEraser", "OnCycleEraser()",
                                               &DT_DrawingToolManager::OnCycleEraser,
                                               &DT_DrawingToolManager::OnUpdateCycleEraser));
}
