#include "SP_ScenePlanningToolManager.h"

#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CDopeSheetObj.h"
#include "CSceneViewInterface.h"
#include "GR_GraphicOpsCanvas.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "PL_Window.h"
#include "PR_Preferences.h"
#include "SP_CanvasTool.h"
#include "SP_CopyPaste.h"
#include "SP_Keyframe.h"
#include "SP_PickableLevelObj.h"
#include "SP_ToolTable.h"
#include "TL_TimelineCommHandlerQTIntr.h"
#include "UT_ComplexCommand.h"
#include "UT_FormatMessage.h"
#include "UT_String.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"

#include <QCoreApplication>

namespace
{
// The manager's object name, by which actions may name it.
char const* const kObjectName = "ScenePlanningToolManager";

bool IsBoneTool(int id)
{
    return id >= SP_ScenePlanningToolManager::eBoneManipulatorTool &&
           id <= SP_ScenePlanningToolManager::eBoneInfluenceTool;
}

UT_String Tr(char const* text)
{
    return UT_String(QCoreApplication::translate("SP_ScenePlanningToolManager", text));
}
} // namespace

// ---- Tool groups
// --------------------------------------------------------------------------------------------------------

SP_ScenePlanningToolManager::ToolEnum SP_ScenePlanningToolManager::SP_ToolGroup::GetToolAt(int i) const
{
    if (m_tools.empty())
        return eNoTool;
    int const size = GetSize();
    return m_tools[static_cast<std::size_t>(((i % size) + size) % size)];
}

int SP_ScenePlanningToolManager::SP_ToolGroup::GetToolIndex(ToolEnum id) const
{
    for (std::size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i] == id)
            return static_cast<int>(i);
    return -1;
}

// ---- Construction
// --------------------------------------------------------------------------------------------------------

SP_ScenePlanningToolManager::SP_ScenePlanningToolManager(CAnimationSetObj* animationSet,
                                                         SPO_SettingsMgr* settings)
    : DT_ToolManager(kObjectName), m_copyPaste(std::make_unique<SP_CopyPaste>(animationSet)),
      m_animationSet(animationSet), m_settings(settings)
{
    SetupToolGroups();
    if (m_animationSet)
        if (AS_DopeSheetNotifProxy* const proxy = m_animationSet->GetDopeSheetNotifProxy())
            proxy->AddObserver(this);
    AS_GlobalCellIteratorObservable.AddObserver(this);
    if (m_settings)
        m_settings->AddObserver(this);
    InitPredefinedTools();
    GUT_ActionTargetList::RegisterTarget(this);
}

SP_ScenePlanningToolManager::~SP_ScenePlanningToolManager()
{
    if (m_animationSet)
        if (AS_DopeSheetNotifProxy* const proxy = m_animationSet->GetDopeSheetNotifProxy())
            proxy->RemoveObserver(this);
    if (m_settings)
        m_settings->RemoveObserver(this);
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
    m_currentTool = nullptr;
    m_overriddenTool = nullptr;
    m_toolData.tools.clear();
    m_toolData.context.reset();
}

void SP_ScenePlanningToolManager::InitPredefinedTools()
{
    for (SP_ToolRow const& row : SP_ToolTable())
        if (row.factory)
            m_toolData.tools[row.id].reset(row.factory());
    m_toolData.context = std::make_unique<SP_ToolContext>();
    SP_ToolContext& context = *m_toolData.context;
    context.m_animationSet = m_animationSet;
    context.m_undoRedoManager = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    context.m_settings = m_settings;
    context.m_toolManager = this;
    context.m_viewType = m_viewType;
    SelectTool(eStaticTransformTool);
}

void SP_ScenePlanningToolManager::SetupToolGroups()
{
    m_toolGroups.clear();
    m_toolGroups.emplace_back(std::vector<ToolEnum>{eRotateTool, eSkewTool});
}

// ---- Views
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::SetCurrentView(CSceneViewInterface* view)
{
    if (view == m_currentView)
        return;
    m_currentView = view;
    SP_ToolContext& context = *m_toolData.context;
    if (view)
    {
        context.m_view = view->GetViewParameters();
        if (context.m_view)
            m_viewType = context.m_view->GetViewType();
        context.m_viewType = m_viewType;
        context.m_graphicOps = &view->GetGrOps();
        context.m_canvas = view->GetCanvas();
    }
    else
    {
        context.m_view = nullptr;
        context.m_graphicOps = nullptr;
        context.m_canvas = nullptr;
    }
}

CSceneViewInterface* SP_ScenePlanningToolManager::GetViewWithFocus() const
{
    return dynamic_cast<CSceneViewInterface*>(GetCanvasViewWithFocus());
}

void SP_ScenePlanningToolManager::InvalidateAllViews()
{
    for (CSceneViewInterface* const view : {m_topView, m_sideView, m_cameraView})
        if (view)
            view->InvalidateCanvas();
}

bool SP_ScenePlanningToolManager::SetCurrentCamera(AS_CameraLevelObj* camera)
{
    if (!camera)
        return false;
    for (CSceneViewInterface* const view : {m_cameraView, m_topView, m_sideView})
        if (view)
            if (VL_View* const parameters = view->GetViewParameters())
                parameters->SetCamera(camera);
    InvalidateAllViews();
    return true;
}

// ---- Tools
// --------------------------------------------------------------------------------------------------------

SP_CanvasTool* SP_ScenePlanningToolManager::GetTool(ToolEnum id) const
{
    auto const found = m_toolData.tools.find(id);
    return found == m_toolData.tools.end() ? nullptr : found->second.get();
}

bool SP_ScenePlanningToolManager::ToolShouldBeActive(ToolEnum id) const
{
    if (!GetTool(id))
        return false;
    // Command swaps the select tool in, but never over a transform tool.
    if (id == eSelectTool)
        return m_currentToolId != eTransformTool && m_currentToolId != eStaticTransformTool;
    return true;
}

bool SP_ScenePlanningToolManager::SceneToolShouldBeEnabled() const
{
    CCanvasViewInterface* const focus = GetCanvasViewWithFocus();
    if (!focus)
        return true;
    VL_View* const view = focus->GetViewParameters();
    return !view || view->GetViewType() != VL_ViewType::eDrawingView;
}

bool SP_ScenePlanningToolManager::SelectTool(ToolEnum id)
{
    // The select tool stays out only as a temporary tool over a transform tool; chosen, it is always there.
    SP_CanvasTool* const tool = id == eSelectTool || ToolShouldBeActive(id) ? GetTool(id) : nullptr;
    bool const changed = tool != m_currentTool;
    if (changed && m_currentTool)
    {
        ResetCurrentTool();
        m_currentTool->OnExitTool();
    }
    m_currentTool = tool;
    m_overriddenTool = tool;
    m_overriding = false;
    ToolEnum const previous = m_currentToolId;
    m_currentToolId = id;
    if (changed)
    {
        if (tool)
        {
            tool->SetSettingsMgr(m_settings);
            tool->OnEnterTool();
        }
        InvalidateAllViews();
    }
    emit ToolSelected();
    if (previous != id)
        emit ToolChosen(id);
    return true;
}

bool SP_ScenePlanningToolManager::OverrideTool()
{
    if (m_currentTool && m_currentTool->InInteractiveMode())
        return false;
    PL_Keyboard::Flags const keys(true);
    bool const space = PL_Keyboard::IsSpacePressed();
    bool const control = keys.IsControlPressed();
    bool const shift = keys.IsShiftPressed();
    bool const command = keys.IsCommandPressed();
    bool const option = keys.IsAlternatePressed();
    ToolEnum wanted = eNoTool;
    if (control && space && !shift && !command)
        wanted = eZoomTool;
    else if (space && !control && !option && !shift && !command)
        wanted = eGrabberTool;
    else if (command && !control && !space)
        wanted = eSelectTool;

    SP_CanvasTool* const temporary =
        wanted != eNoTool && ToolShouldBeActive(wanted) ? GetTool(wanted) : nullptr;
    if (temporary)
    {
        if (temporary == m_currentTool)
            return false;
        if (!m_overriding)
            m_overriddenTool = m_currentTool;
        m_overriding = true;
        if (m_overriddenTool)
            m_overriddenTool->OnEnterOverride();
        m_currentTool = temporary;
        temporary->SetSettingsMgr(m_settings);
        InvalidateAllViews();
        return true;
    }
    if (!m_overriding)
        return false;
    if (m_overriddenTool)
        m_overriddenTool->OnExitOverride();
    SelectTool(m_currentToolId);
    InvalidateAllViews();
    m_overriding = false;
    return true;
}

void SP_ScenePlanningToolManager::CycleThroughToolGroupAndSelect(SP_ToolGroup const& group)
{
    int const size = group.GetSize();
    if (size == 0)
        return;
    int start = group.GetToolIndex(m_currentToolId);
    int step = 0;
    if (start == -1)
        start = 0;
    else
        step = IsCurrentToolManager() ? 1 : 0;
    for (int tried = 0; tried < size - step; ++tried)
    {
        ToolEnum const id = group.GetToolAt(start + step + tried);
        if (ToolShouldBeActive(id))
        {
            if (id != eNoTool)
                SelectTool(id);
            return;
        }
    }
}

void SP_ScenePlanningToolManager::ResetCurrentTool()
{
    if (m_currentTool)
        m_currentTool->ResetTool(*m_toolData.context);
}

SP_CanvasTool* SP_ScenePlanningToolManager::getDelegateToolForObject(SP_CanvasTool* tool,
                                                                     AS_DopeSheetLevelObj* level) const
{
    if (!level || level->GetLevelType().GetType() != AS_DopeSheetLevelType::eBone)
        return nullptr;
    for (auto const& [id, owned] : m_toolData.tools)
        if (owned.get() == tool && IsBoneTool(id))
            return nullptr;
    return GetTool(eBoneManipulatorTool);
}

bool SP_ScenePlanningToolManager::GetDisableBoneTransforms() const
{
    if (m_overriding && m_overriddenTool)
        return m_overriddenTool->GetDisableBoneTransforms();
    return m_currentTool && m_currentTool->GetDisableBoneTransforms();
}

void SP_ScenePlanningToolManager::HintApplyOnFunction(bool& motion, bool& scale, bool& rotation,
                                                      bool& skew) const
{
    bool const any = m_currentToolId < eRotateTool || m_currentToolId > eMotionTool;
    rotation = any || m_currentToolId == eRotateTool;
    scale = any || m_currentToolId == eScaleTool;
    skew = any || m_currentToolId == eSkewTool;
    motion = any || m_currentToolId == eMotionTool;
}

// ---- Events
// --------------------------------------------------------------------------------------------------------

bool SP_ScenePlanningToolManager::HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags,
                                                    UT_Point const* points, float* pressures, int count,
                                                    PL_Window const&)
{
    OverrideTool();
    if (!m_currentTool || m_playback)
        return false;
    SP_ToolContext& context = *m_toolData.context;
    GR_GraphicOpsCanvas binding;
    if (m_currentView)
        binding.Attach(m_currentView->GetGrOps(), m_currentView->GetCanvas()->GetCanvas());
    if (kind <= eRightButtonUp && count > 0 && points)
    {
        float const firstPressure = pressures ? pressures[0] : 1.0f;
        switch (kind)
        {
        case eButtonDown:
            m_buttonDownPoint = points[0];
            m_moved = false;
            m_buttonHeld = true;
            m_currentTool->OnLButtonDown(context, flags, points[0], firstPressure);
            break;
        case eButtonUp:
            m_buttonHeld = false;
            m_currentTool->OnLButtonUp(context, flags, points[0]);
            OverrideTool();
            break;
        case eMove:
        {
            if (!m_moved)
            {
                int const dx = m_buttonDownPoint.x - points[count - 1].x;
                int const dy = m_buttonDownPoint.y - points[count - 1].y;
                m_moved = static_cast<float>(dx * dx + dy * dy) > _m_movementThreshold;
            }
            if (m_moved)
                m_currentTool->OnMouseMove(context, flags, points, pressures, static_cast<unsigned>(count));
            break;
        }
        case eDoubleClick:
            m_currentTool->OnLButtonDblClk(context, flags, points[0]);
            break;
        case eRightButtonUp:
            m_currentTool->OnRButtonUp(context, flags, points[0]);
            break;
        }
    }
    // The navigation tools redraw their own view while they drag.
    if (!(kind == eMove && (m_currentToolId == eGrabberTool || m_currentToolId == eZoomTool)))
        InvalidateAllViews();
    return true;
}

bool SP_ScenePlanningToolManager::KeyDown(PL_Keyboard::Key key, bool autoRepeat)
{
    OverrideTool();
    if (!m_currentTool)
        return false;
    if (m_currentTool->OnKeyDown(*m_toolData.context, key, autoRepeat))
    {
        InvalidateAllViews();
        return true;
    }
    return false;
}

bool SP_ScenePlanningToolManager::KeyUp(PL_Keyboard::Key key)
{
    OverrideTool();
    bool used = false;
    if (m_currentTool && (m_currentToolId == eTransformTool || m_currentToolId == eStaticTransformTool))
        used = m_currentTool->OnKeyUp(*m_toolData.context, key);
    InvalidateAllViews();
    return used;
}

void SP_ScenePlanningToolManager::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const&)
{
    KeyDown(key, autoRepeat);
}

void SP_ScenePlanningToolManager::OnKeyUp(PL_Keyboard::Key key)
{
    KeyUp(key);
}

void SP_ScenePlanningToolManager::SetCurrentCursor(UT_Point const& point)
{
    if (!m_currentView)
        return;
    SP_ToolContext& context = *m_toolData.context;
    RM_CursorManagerInterface::Cursor cursor = RM_CursorManagerInterface::eArrow;
    if (!m_currentTool || m_playback)
        cursor = RM_CursorManagerInterface::eArrow;
    else if (m_currentTool->InInteractiveMode())
        cursor = m_currentTool->GetInteractiveCursor(context, point);
    else
        cursor = m_currentTool->GetCursor(context, m_currentView->PerformPicking(point, true));
    m_lastCursor = cursor;
    if (RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance)
        cursors->ChangeCursor(cursor, m_currentView->GetWindow());
}

// ---- Picking and selection
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::PerformPicking(SP_ToolContext& context, SP_CanvasTool* tool,
                                                 UT_Point const& point, bool extended)
{
    if (!tool)
        return;
    SP_PickableObject* const picked =
        m_currentView ? m_currentView->PerformPicking(point, extended) : nullptr;
    if (auto* const object = dynamic_cast<SP_PickableToolObject*>(picked))
        object->PerformSelection(context, tool);
    else
        tool->SetEmptySelection();
    tool->NotifyForNewSelection();
}

void SP_ScenePlanningToolManager::NotifyForNewSelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(static_cast<AS_CellIteratorObserverInterface*>(this),
                                                      data);
}

// ---- Observers
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::RefreshTools()
{
    SP_ToolContext& context = *m_toolData.context;
    if (m_currentTool)
        m_currentTool->Refresh(context, false);
    if (m_overriding && m_overriddenTool)
        m_overriddenTool->Refresh(context, true);
}

void SP_ScenePlanningToolManager::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    if (data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneAboutToChange)
        return;
    bool const timing = data.m_category == AS_DopeSheetUpdateData::eTimingCategory &&
                        (data.m_kind == AS_DopeSheetUpdateData::eTiming ||
                         data.m_kind == AS_DopeSheetUpdateData::eCellsRemoved);
    if (!timing && data.m_category != AS_DopeSheetUpdateData::eScenePlanning)
        return;
    RefreshTools();
    // The current camera changed: every scene view looks through the new one.
    if (data.m_category == AS_DopeSheetUpdateData::eScenePlanning && data.m_kind == 37)
        if (auto* const camera = dynamic_cast<AS_CameraLevelObj*>(data.m_level))
            SetCurrentCamera(camera);
}

void SP_ScenePlanningToolManager::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    switch (data.m_state)
    {
    case AS_CellIteratorObserverData::eSelectionChanged:
    {
        SP_CanvasTool* const before = m_currentTool;
        if (!m_overriding)
        {
            bool const effectsOnly =
                AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eEffect;
            if (effectsOnly && m_currentToolId == eStaticTransformTool)
                SelectTool(eShadowTool);
            else if (!effectsOnly && m_currentToolId == eShadowTool)
                SelectTool(eStaticTransformTool);
            else
                SelectTool(m_currentToolId);
        }
        OverrideTool();
        RefreshTools();
        if (m_currentTool != before)
            InvalidateAllViews();
        break;
    }
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eSceneChanged:
    case AS_CellIteratorObserverData::ePlaybackFrame:
    case AS_CellIteratorObserverData::ePlaybackJump:
    case AS_CellIteratorObserverData::ePlaybackStopped:
        RefreshTools();
        break;
    default:
        break;
    }
}

// ---- Tool slots
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::ChooseTool(ToolEnum id)
{
    SetCurrentToolManager(true);
    SelectTool(id);
    OverrideTool();
    InvalidateAllViews();
}

void SP_ScenePlanningToolManager::UpdateToolCheck(GUT_CmdUI* ui, ToolEnum id, ToolEnum alternative)
{
    if (!ui)
        return;
    bool const enabled = SceneToolShouldBeEnabled();
    bool const chosen = m_currentToolId == id || (alternative != eNoTool && m_currentToolId == alternative);
    ui->SetEnabled(enabled && GetTool(id) != nullptr);
    ui->SetCheck(IsCurrentToolManager() && ToolShouldBeActive(m_currentToolId) && enabled && chosen, true);
}

void SP_ScenePlanningToolManager::OnSceneSelectTool()
{
    ChooseTool(eSelectTool);
}
void SP_ScenePlanningToolManager::OnUpdateSceneSelectTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eSelectTool);
}
void SP_ScenePlanningToolManager::OnTransformTool()
{
    ChooseTool(eTransformTool);
}
void SP_ScenePlanningToolManager::OnUpdateTransformTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eTransformTool);
}
void SP_ScenePlanningToolManager::OnStaticTransformTool()
{
    ChooseTool(AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eEffect
                   ? eShadowTool
                   : eStaticTransformTool);
}
void SP_ScenePlanningToolManager::OnUpdateStaticTransformTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eStaticTransformTool, eShadowTool);
}
void SP_ScenePlanningToolManager::OnRotateTool()
{
    if (SceneToolShouldBeEnabled())
        ChooseTool(eRotateTool);
}
void SP_ScenePlanningToolManager::OnUpdateRotateTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eRotateTool);
}
void SP_ScenePlanningToolManager::OnScaleTool()
{
    ChooseTool(eScaleTool);
}
void SP_ScenePlanningToolManager::OnUpdateScaleTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eScaleTool);
}
void SP_ScenePlanningToolManager::OnSkewTool()
{
    if (SceneToolShouldBeEnabled())
        ChooseTool(eSkewTool);
}
void SP_ScenePlanningToolManager::OnUpdateSkewTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eSkewTool);
}
void SP_ScenePlanningToolManager::OnMotionTool()
{
    ChooseTool(eMotionTool);
}
void SP_ScenePlanningToolManager::OnUpdateMotionTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eMotionTool);
}
void SP_ScenePlanningToolManager::OnSceneGrabberTool()
{
    ChooseTool(eGrabberTool);
}
void SP_ScenePlanningToolManager::OnUpdateSceneGrabberTool(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetCheck(IsCurrentToolManager() && m_currentToolId == eGrabberTool, true);
}
void SP_ScenePlanningToolManager::OnSceneZoomTool()
{
    ChooseTool(eZoomTool);
}
void SP_ScenePlanningToolManager::OnUpdateSceneZoomTool(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetCheck(IsCurrentToolManager() && m_currentToolId == eZoomTool, true);
}
void SP_ScenePlanningToolManager::OnBoneManipulatorTool()
{
    ChooseTool(eBoneManipulatorTool);
}
void SP_ScenePlanningToolManager::OnUpdateBoneManipulatorTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eBoneManipulatorTool);
}
void SP_ScenePlanningToolManager::OnBoneSetupManipulatorTool()
{
    ChooseTool(eBoneSetupManipulatorTool);
}
void SP_ScenePlanningToolManager::OnUpdateBoneSetupManipulatorTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eBoneSetupManipulatorTool);
}
void SP_ScenePlanningToolManager::OnBoneDrawingTool()
{
    ChooseTool(eBoneDrawingTool);
}
void SP_ScenePlanningToolManager::OnUpdateBoneDrawingTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eBoneDrawingTool);
}
void SP_ScenePlanningToolManager::OnBoneParentTool()
{
    ChooseTool(eBoneParentTool);
}
void SP_ScenePlanningToolManager::OnUpdateBoneParentTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eBoneParentTool);
}
void SP_ScenePlanningToolManager::OnBoneInfluenceTool()
{
    ChooseTool(eBoneInfluenceTool);
}
void SP_ScenePlanningToolManager::OnUpdateBoneInfluenceTool(GUT_CmdUI* ui)
{
    UpdateToolCheck(ui, eBoneInfluenceTool);
}

void SP_ScenePlanningToolManager::OnCycleRotate()
{
    if (!m_toolGroups.empty())
        CycleThroughToolGroupAndSelect(m_toolGroups.front());
    SetCurrentToolManager(true);
}

// ---- Display switches
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::FlipSetting(bool (SPO_SettingsMgr::*get)() const,
                                              void (SPO_SettingsMgr::*set)(bool), bool invalidate)
{
    if (!m_settings)
        return;
    (m_settings->*set)(!(m_settings->*get)());
    if (invalidate)
        InvalidateAllViews();
}

void SP_ScenePlanningToolManager::UpdateSettingText(GUT_CmdUI* ui, bool value, char const* on,
                                                    char const* off, char const* name, bool keepCheck)
{
    if (!ui)
        return;
    ui->SetCheck(value, false);
    ui->SetText(UT_FormatMessage(Tr(value ? on : off), Tr(name)));
    if (!keepCheck)
        ui->SetCheck(false, false);
}

void SP_ScenePlanningToolManager::OnShowAllPegs()
{
    FlipSetting(&SPO_SettingsMgr::DisplayAllPegs, &SPO_SettingsMgr::SetDisplayAllPegs, true);
}
void SP_ScenePlanningToolManager::OnUpdateShowAllPegs(GUT_CmdUI* ui)
{
    if (ui && m_settings)
        ui->SetCheck(m_settings->DisplayAllPegs(), true);
}
void SP_ScenePlanningToolManager::OnShowPegGhosts()
{
    FlipSetting(&SPO_SettingsMgr::DisplayPegGhosts, &SPO_SettingsMgr::SetDisplayPegGhosts, true);
}
void SP_ScenePlanningToolManager::OnUpdateShowPegGhosts(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->DisplayPegGhosts(), "Hide %S", "Show %S", "Peg &Ghosts", true);
}
void SP_ScenePlanningToolManager::OnShowPegGhostsMenu()
{
    OnShowPegGhosts();
}
void SP_ScenePlanningToolManager::OnUpdateShowPegGhostsMenu(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->DisplayPegGhosts(), "Hide %S", "Show %S", "Peg &Ghosts", false);
}
void SP_ScenePlanningToolManager::OnShowPivotPath()
{
    FlipSetting(&SPO_SettingsMgr::DisplayPivotPath, &SPO_SettingsMgr::SetDisplayPivotPath, true);
}
void SP_ScenePlanningToolManager::OnUpdateShowPivotPath(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->DisplayPivotPath(), "Hide %S", "Show %S", "&Pivot Path", true);
}
void SP_ScenePlanningToolManager::OnShowPivotPathMenu()
{
    OnShowPivotPath();
}
void SP_ScenePlanningToolManager::OnUpdateShowPivotPathMenu(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->DisplayPivotPath(), "Hide %S", "Show %S", "&Pivot Path", false);
}
void SP_ScenePlanningToolManager::OnShowElementsArms()
{
    FlipSetting(&SPO_SettingsMgr::ShowElementArms, &SPO_SettingsMgr::SetShowElementArms, true);
}
void SP_ScenePlanningToolManager::OnUpdateShowElementsArms(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->ShowElementArms(), "Hide %S", "Show %S", "&Elements Arms", true);
}
void SP_ScenePlanningToolManager::OnShowElementsArmsMenu()
{
    OnShowElementsArms();
}
void SP_ScenePlanningToolManager::OnUpdateShowElementsArmsMenu(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->ShowElementArms(), "Hide %S", "Show %S", "&Elements Arms", false);
}
void SP_ScenePlanningToolManager::OnShowFrames()
{
    FlipSetting(&SPO_SettingsMgr::DisplayPegTicks, &SPO_SettingsMgr::SetDisplayPegTicks, true);
}
void SP_ScenePlanningToolManager::OnUpdateShowFrames(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->DisplayPegTicks(), "Hide %S", "Show %S", "&Frame Markers", true);
}
void SP_ScenePlanningToolManager::OnDisableAllEffects()
{
    FlipSetting(&SPO_SettingsMgr::DisableAllEffects, &SPO_SettingsMgr::SetDisableAllEffects, true);
}
void SP_ScenePlanningToolManager::OnUpdateDisableAllEffects(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->DisableAllEffects(), "Enable %S", "Disable %S", "&All Effects",
                          true);
}
void SP_ScenePlanningToolManager::OnPegOnlyMode()
{
    FlipSetting(&SPO_SettingsMgr::IsPegOnlyMode, &SPO_SettingsMgr::SetPegOnlyMode, false);
}
void SP_ScenePlanningToolManager::OnUpdatePegOnlyMode(GUT_CmdUI* ui)
{
    if (m_settings)
        UpdateSettingText(ui, m_settings->IsPegOnlyMode(), "Turn Off %S", "Turn On %S", "&Peg-Only Mode",
                          true);
}

// ---- Selection and motion-path points
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::OnSelectCurrentCamera()
{
    CDopeSheetObj* const scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!scene || scene->GetCurrentCamera() == scene->GetDefaultCamera())
        return;
    AS_GlobalCellIteratorObservable.SetSelection(scene->GetCurrentCamera());
    NotifyForNewSelection();
}

void SP_ScenePlanningToolManager::OnUpdateSelectCurrentCamera(GUT_CmdUI* ui)
{
    CDopeSheetObj* const scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (ui)
        ui->SetEnabled(scene && scene->GetCurrentCamera() != scene->GetDefaultCamera());
}

namespace
{
AS_PegLevelBase* CurrentPeg()
{
    return dynamic_cast<AS_PegLevelBase*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}

int PathPointCount(AS_PegLevelBase* peg)
{
    C3DFunction* const path = peg ? peg->GetPegMotionPath() : nullptr;
    return path ? path->GetSize() : 0;
}
} // namespace

void SP_ScenePlanningToolManager::NavigateSplinePoints(int delta)
{
    AS_PegLevelBase* const peg = CurrentPeg();
    if (delta == 0 || !peg)
        return;
    AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eSplinePoint)
    {
        AS_GlobalCellIteratorObservable.SelectSplinePoint(
            level, AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex() + delta);
    }
    else
    {
        int const count = PathPointCount(peg);
        if (count > 0)
            AS_GlobalCellIteratorObservable.SelectSplinePoint(level, delta > 0 ? 0 : count - 1);
    }
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}

void SP_ScenePlanningToolManager::OnNextSplinePoint()
{
    NavigateSplinePoints(1);
}

void SP_ScenePlanningToolManager::OnUpdateNextSplinePoint(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    int const kind = AS_GlobalCellIteratorObservable.GetSelectionKind();
    AS_PegLevelBase* const peg = CurrentPeg();
    bool enabled = kind == AS_CellIterator::eDrawingCells || kind == AS_CellIterator::ePeg;
    if (kind == AS_CellIterator::eSplinePoint && peg)
        enabled = AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex() < PathPointCount(peg) - 1;
    ui->SetEnabled(enabled);
}

void SP_ScenePlanningToolManager::OnPreviousSplinePoint()
{
    NavigateSplinePoints(-1);
}

void SP_ScenePlanningToolManager::OnUpdatePreviousSplinePoint(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    int const kind = AS_GlobalCellIteratorObservable.GetSelectionKind();
    bool enabled = kind == AS_CellIterator::eDrawingCells || kind == AS_CellIterator::ePeg;
    if (kind == AS_CellIterator::eSplinePoint)
        enabled = AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex() > 0;
    ui->SetEnabled(enabled);
}

void SP_ScenePlanningToolManager::selectAll()
{
    if (m_timeline)
        m_timeline->OnSelectAll();
}

void SP_ScenePlanningToolManager::updateSelectAll(GUT_CmdUI* ui)
{
    // Selecting everything is the timeline's business; without it there is nothing to do it with.
    if (ui)
        ui->SetEnabled(m_timeline != nullptr);
}

void SP_ScenePlanningToolManager::deselect()
{
    if (m_timeline)
        m_timeline->OnDeselectAll();
}

void SP_ScenePlanningToolManager::updateDeselect(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (m_timeline)
        m_timeline->OnUpdateDeselectAll(ui);
    else
        ui->SetEnabled(false);
}

// ---- Keyframes
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::AddKeyframes(bool left, bool right)
{
    ToolEnum const id = m_currentToolId;
    bool const all = id == eSelectTool || id == eTransformTool;
    bool const rotation = all || id == eRotateTool;
    bool const scale = all || id == eScaleTool;
    bool const motion = all || id == eMotionTool;
    bool const skew = all || id == eSkewTool;
    int frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    if (motion)
        if (C3DFunctionPoint* const point = AS_GlobalCellIteratorObservable.GetSelectedSplinePoint())
        {
            // Only a point locked in time has a frame of its own to key.
            if (!point->GetLockedInTime())
                return;
            frame = static_cast<int>(point->m_frame);
        }
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    int const column = AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(AS_COVisIdx::eAllGroup).m_index;
    UT_ComplexCommand* const group =
        SP_Keyframe::AddKeyFrame(frame, column, false, left, right, motion, rotation, scale, skew, false,
                                 false, prefs && prefs->m_createConstantKeyFrame);
    if (group && m_animationSet && m_animationSet->GetUndoRedoManager())
        m_animationSet->GetUndoRedoManager()->AddUndo(
            group, UT_String(QCoreApplication::translate("QObject", "Add Keyframe")));
    else
        delete group;
}

void SP_ScenePlanningToolManager::OnAddLeftKeyframe()
{
    AddKeyframes(true, false);
}
void SP_ScenePlanningToolManager::OnUpdateAddLeftKeyframe(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(true);
}
void SP_ScenePlanningToolManager::OnAddRightKeyframe()
{
    AddKeyframes(false, true);
}
void SP_ScenePlanningToolManager::OnUpdateAddRightKeyframe(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(true);
}
void SP_ScenePlanningToolManager::OnAddBothKeyframe()
{
    AddKeyframes(true, true);
}
void SP_ScenePlanningToolManager::OnUpdateAddBothKeyframe(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(true);
}
