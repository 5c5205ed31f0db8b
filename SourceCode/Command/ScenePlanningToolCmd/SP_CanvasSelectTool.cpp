#include "SP_CanvasSelectTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CSceneViewInterface.h"
#include "DC_InteractiveSelectCommands.h"
#include "DC_SplineCommands.h"
#include "DC_UpdateCameraCommand.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "SPO_SettingsMgr.h"
#include "SP_CameraDrawingObj.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"
#include <memory>

namespace
{
// Scene units a pointer pixel moves an object front-back.
double const kFrontBackUnitsPerPixel = 30.0;
// The depth of a camera's own frame plane before its position.
double const kCameraFrameDepth = 4000.0;
// One arrow key moves by this many screen pixels (with Shift, the larger).
double const kNudgePixels = 5.0;
double const kShiftNudgePixels = 50.0;

AS_SPCompositionOrder* Order()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
}

int Kind()
{
    return AS_GlobalCellIteratorObservable.GetSelectionKind();
}

VS_Matrix ParentMatrix(AS_DopeSheetLevelObj* level, int frame, int kind)
{
    VS_Matrix m = VS_Matrix::CreateIdentity();
    if (level)
        SP_Utils::GetParentMatrix(Order(), frame, level->GetLevelId(), kind, m);
    return m;
}

VS_Matrix Inverse(VS_Matrix const& m)
{
    VS_Matrix inverse = VS_Matrix::CreateIdentity();
    inverse.MatrixInverse(m);
    return inverse;
}

void SetCurrentTo(AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* const order = Order();
    if (!level || !order)
        return;
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        AS_GlobalCellIteratorObservable.GetCurrentFrame(),
        order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId()));
}

bool HasLinkedPivotParent(AS_DopeSheetLevelObj* level)
{
    bool isPivotChild = false;
    return level && Order() && SP_Utils::HasPivotLinkedParent(Order(), level, isPivotChild);
}

AS_DopeSheetId CurrentSceneId(SP_ToolContext const& context)
{
    CDopeSheetObj* const scene =
        context.m_animationSet ? context.m_animationSet->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}
} // namespace

SP_CanvasSelectTool::SP_CanvasSelectTool() = default;

SP_CanvasSelectTool::~SP_CanvasSelectTool() = default;

// ---- Selection setters
// --------------------------------------------------------------------------------------------------------

void SP_CanvasSelectTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    NotifyForNewSelection();
}

void SP_CanvasSelectTool::SetSelectedCamera(AS_CameraLevelObj* camera)
{
    SetSelectedPeg(camera);
}

void SP_CanvasSelectTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    m_selectedHandle = -1;
    AS_GlobalCellIteratorObservable.SetSelection(level);
    SetCurrentTo(level);
}

void SP_CanvasSelectTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    m_selectedHandle = -1;
    if (m_settings && m_settings->IsPegOnlyMode())
    {
        AS_DopeSheetLevelObj* const peg =
            element && Order()
                ? SP_Utils::getFirstParentOfType(
                      Order(), element, AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
                      AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(-1)), false)
                : nullptr;
        if (peg)
            SetSelectedPeg(peg);
        else
            SetEmptySelection();
        return;
    }
    SetSelectedPeg(element);
}

void SP_CanvasSelectTool::SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int point)
{
    m_selectedHandle = -1;
    if (point != AS_CellIterator::CURRENT_FRAME)
    {
        SetSelectedPeg(level);
        return;
    }
    AS_GlobalCellIteratorObservable.SelectFramePoint(level, AS_CellIterator::CURRENT_FRAME);
    SetCurrentTo(level);
}

void SP_CanvasSelectTool::SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int point)
{
    AS_GlobalCellIteratorObservable.SelectSplinePoint(level, point);
    SetSelectedHandle(point);
}

void SP_CanvasSelectTool::SetSelectedGhostSpline(AS_DopeSheetLevelObj*, AS_BaseLevelElement* element)
{
    m_selectedHandle = -1;
    m_ghostElement = element;
}

void SP_CanvasSelectTool::SetEmptySelection()
{
    AS_GlobalCellIteratorObservable.SetEmptySelection();
}

bool SP_CanvasSelectTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

void SP_CanvasSelectTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

// ---- The drag
// --------------------------------------------------------------------------------------------------------

DC_InteractiveSelectCommand* SP_CanvasSelectTool::CreateSelectCommand(SP_ToolContext& context,
                                                                      bool optionHeld)
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!level)
        return nullptr;
    SPO_SettingsMgr* const settings = m_settings;
    bool const motionMode = context.m_mode == SP_ToolContext::kMotionMode;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eSkeleton:
        if (AS_GlobalCellIteratorObservable.GetSelectedFramePoint() == AS_CellIterator::CURRENT_FRAME)
            return new DC_InteractiveSelectSplinePointCommand(settings, nullptr);
        if (C3DFunctionPoint* const point = AS_GlobalCellIteratorObservable.GetSelectedSplinePoint())
            return new DC_InteractiveSelectSplinePointCommand(settings, point);
        return new DC_InteractiveSelectPegCommand(settings, optionHeld, m_ghostElement);
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::ePage:
        if (motionMode)
            return new DC_InteractiveSelectSplinePointByChildCommand(settings);
        return new DC_InteractiveSelectElementCommand(settings);
    case AS_DopeSheetLevelType::eCamera:
        if (motionMode)
            return new DC_InteractiveSelectSplinePointByChildCommand(settings);
        return new DC_InteractiveSelectCameraCommand(settings);
    default:
        return nullptr;
    }
}

void SP_CanvasSelectTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                        UT_Point const& point, float)
{
    m_selectedHandle = -1;
    if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
        manager->PerformPicking(context, this, point, true);
    m_lastPoint = point;
    m_lastFlags = flags;
    // A click on a frame point of another frame only selects it; levels whose parent pivots on them and an
    // empty selection are not dragged.
    if (Kind() == AS_CellIterator::eFramePoint &&
        AS_GlobalCellIteratorObservable.GetSelectedFramePoint() != AS_CellIterator::CURRENT_FRAME)
        return;
    if (HasLinkedPivotParent(CurrentLevel()))
        return;
    if (AS_GlobalCellIteratorObservable.IsEmptySelection())
        return;
    m_settings = context.m_settings;
    m_command.reset(CreateSelectCommand(context, flags.IsAlternatePressed()));
    if (!m_command)
        return;
    m_command->SetSelectedHandle(m_selectedHandle);
    m_command->Initialize(context.m_animationSet, CurrentLevel());
    m_downPoint = point;
    m_command->SetFrontBackDrag(flags.IsAlternatePressed() && !m_ghostElement);
}

void SP_CanvasSelectTool::FieldOfViewDrag(SP_ToolContext& context, UT_Point p, int frame)
{
    auto* const camera = dynamic_cast<AS_CameraLevelObj*>(CurrentLevel());
    if (!camera || !context.m_graphicOps)
        return;
    VS_Matrix parent = VS_Matrix::CreateIdentity();
    SP_Utils::GetParentMatrix(Order(), frame, camera->GetLevelId(), SP_Utils::eTranslationRotation, parent);
    context.m_graphicOps->SetModelMatrix(parent);
    SP_CameraDrawingObj const drawing(camera, camera);
    double const fov = drawing.FOVFromHandleScreenPos(context.m_graphicOps, camera->GetFOVValueAt(frame), &p);
    if (auto* const cameraCommand = dynamic_cast<DC_InteractiveSelectCameraCommand*>(m_command.get()))
        cameraCommand->ChangeFOV(fov);
}

void SP_CanvasSelectTool::FrontBackDrag(UT_Point const& p, int frame)
{
    C3DPoint const s = m_command->GetStartPosition();
    double const d = p.y - m_downPoint.y;
    VS_Matrix const inverse = Inverse(ParentMatrix(CurrentLevel(), frame, SP_Utils::eFullMatrix));
    VS_Vector const a = inverse.TransformVector(VS_Vector(0.0f, 0.0f, 0.0f));
    VS_Vector const b = inverse.TransformVector(VS_Vector(0.0f, 0.0f, static_cast<float>(d)));
    C3DPoint position(static_cast<float>(s.x + (b.x - a.x) * kFrontBackUnitsPerPixel),
                      static_cast<float>(s.y + (b.y - a.y) * kFrontBackUnitsPerPixel),
                      static_cast<float>(s.z + (b.z - a.z) * kFrontBackUnitsPerPixel));
    m_command->ChangePosition(position);
}

void SP_CanvasSelectTool::PlaneDrag(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& p,
                                    int frame)
{
    CGraphicOps* const graphics = context.m_graphicOps;
    if (!graphics)
        return;
    C3DPoint const s = m_command->GetStartPosition();
    VS_Vector q(s.x, s.y, s.z);
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    int const kind = Kind();
    VS_Matrix m = VS_Matrix::CreateIdentity();
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (kind == AS_CellIterator::eDrawingCells || kind == AS_CellIterator::eMediaLink)
    {
        if (peg)
        {
            C3DPoint const path = peg->GetPegMotionPathValueAt(frame);
            q = VS_Vector(q.x + path.x, q.y + path.y, q.z + path.z);
        }
        m = ParentMatrix(level, frame, SP_Utils::eFullMatrix);
    }
    else if (kind == AS_CellIterator::eCamera)
    {
        m = ParentMatrix(level, frame, SP_Utils::eTranslationRotation);
    }
    else if (kind == AS_CellIterator::ePeg || kind == AS_CellIterator::eSkeleton)
    {
        m = ParentMatrix(level, frame, SP_Utils::eFullMatrix);
        if (m_ghostElement && peg)
        {
            VS_Matrix own = VS_Matrix::CreateIdentity();
            peg->GetMatrix(own, frame);
            VS_Matrix product;
            product.MatrixMult(own, m);
            m = product;
        }
    }
    else if (kind == AS_CellIterator::eSplinePoint || kind == AS_CellIterator::eFramePoint)
    {
        m = ParentMatrix(level, frame, SP_Utils::eFullMatrix);
        if (peg)
        {
            VS_Matrix translation = VS_Matrix::CreateIdentity();
            peg->GetStaticTranslationMatrix(translation, frame);
            VS_Matrix product;
            product.MatrixMult(translation, m);
            m = product;
        }
    }
    else if (kind != 0 && level)
    {
        m = ParentMatrix(level, frame, SP_Utils::eFullMatrix);
    }
    VS_Matrix const inverse = Inverse(m);
    VS_Vector const w = m.TransformVector(q);
    double z = w.z;
    if (kind == AS_CellIterator::eCamera && context.m_animationSet)
        if (CDopeSheetObj* const scene = context.m_animationSet->GetCurrentDopeSheet())
            if (scene->GetCurrentCamera() == level)
                z -= kCameraFrameDepth;
    VS_Vector device;
    graphics->WorldToDevice(VS_Vector(0.0f, 0.0f, static_cast<float>(z)), device);
    VS_Vector const p0(static_cast<float>(m_downPoint.x), static_cast<float>(m_downPoint.y), device.z);
    VS_Vector p1(static_cast<float>(p.x), static_cast<float>(p.y), device.z);
    if (flags.IsShiftPressed())
    {
        VS_Vector const constrained = ConstraintLineAt15degrees(p0, p1);
        p1.x = constrained.x;
        p1.y = constrained.y;
    }
    graphics->DeviceToWorld(p0, m_lineStart);
    graphics->DeviceToWorld(p1, m_lineEnd);
    VS_Vector const l0 = inverse.TransformVector(m_lineStart);
    VS_Vector const l1 = inverse.TransformVector(m_lineEnd);
    C3DPoint position = s;
    int viewType = 0;
    if (CGraphicOpsRend* const rend = GR_GetRendPart(*graphics))
        viewType = rend->CurrentViewType();
    else
        viewType = context.m_viewType;
    // The camera view moves across and up, the side view front-back and up, the top view across and
    // front-back.
    if (viewType != VL_ViewType::eCameraView)
        position.z = static_cast<float>(s.z + (l1.z - l0.z));
    if (viewType != VL_ViewType::eSideView)
        position.x = static_cast<float>(s.x + (l1.x - l0.x));
    if (viewType != VL_ViewType::eTopView)
        position.y = static_cast<float>(s.y + (l1.y - l0.y));
    m_command->ChangePosition(position);
}

void SP_CanvasSelectTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                      UT_Point const* points, float const*, unsigned count)
{
    if (count == 0)
        return;
    UT_Point const& p = points[count - 1];
    if (m_command)
    {
        int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
        if (Kind() == AS_CellIterator::eCamera && m_selectedHandle == 0)
        {
            if (context.m_mode != SP_ToolContext::kMotionMode)
                FieldOfViewDrag(context, p, frame);
        }
        else
        {
            m_dragging = true;
            if (m_command->IsFrontBackDrag() && m_command->CanMoveFB() &&
                context.m_viewType == VL_ViewType::eCameraView)
                FrontBackDrag(p, frame);
            else
                PlaneDrag(context, flags, p, frame);
        }
        // The manager asks every view for a repaint after the message: drawing the view here as well would
        // draw the whole scene twice a move.
    }
    m_lastPoint = p;
    m_lastFlags = flags;
}

void SP_CanvasSelectTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    m_dragging = false;
    if (m_command)
    {
        m_command->Finalize(context);
        m_command.reset();
        m_cursor = RM_CursorManagerInterface::eArrow;
        m_ghostElement = nullptr;
    }
    if (context.m_mode == SP_ToolContext::kMotionMode || Kind() != AS_CellIterator::eFramePoint)
        return;
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return;
    // The drag made or met a key point at the current frame: it becomes the selection.
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    C3DFunction* const path = peg->GetPegMotionPath();
    int const number = path ? path->GetKeyPointNumber(frame - peg->GetFirstKeyframe()) : -1;
    if (number != -1)
        AS_GlobalCellIteratorObservable.SelectSplinePoint(level, number);
    else
        AS_GlobalCellIteratorObservable.SetSelection(level);
    SetCurrentTo(level);
    NotifyForNewSelection();
}

// ---- Arrow keys
// --------------------------------------------------------------------------------------------------------

void SP_CanvasSelectTool::CalculateOffset(VL_ViewType::ViewType viewType, PL_Keyboard::Key key,
                                          bool optionHeld, double step, double& northSouth, double& eastWest,
                                          double& frontBack)
{
    northSouth = eastWest = frontBack = 0.0;
    bool const up = key.upArrowKey();
    bool const down = key.downArrowKey();
    bool const right = key.rightArrowKey();
    bool const left = key.leftArrowKey();
    switch (viewType)
    {
    case VL_ViewType::eCameraView:
        if (up)
            (optionHeld ? frontBack : northSouth) = optionHeld ? -step : step;
        else if (down)
            (optionHeld ? frontBack : northSouth) = optionHeld ? step : -step;
        else if (right)
            eastWest = step;
        else if (left)
            eastWest = -step;
        break;
    case VL_ViewType::eSideView:
        if (up)
            northSouth = step;
        else if (down)
            northSouth = -step;
        else if (right)
            frontBack = -step;
        else if (left)
            frontBack = step;
        break;
    case VL_ViewType::eTopView:
        if (up)
            frontBack = -step;
        else if (down)
            frontBack = step;
        else if (right)
            eastWest = step;
        else if (left)
            eastWest = -step;
        break;
    default:
        break;
    }
}

bool SP_CanvasSelectTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool)
{
    if (m_command)
        return true;
    if (!key.upArrowKey() && !key.downArrowKey() && !key.leftArrowKey() && !key.rightArrowKey())
        return false;
    SP_ScenePlanningToolManager* const manager = ManagerOf(context);
    CSceneViewInterface* const focus = manager ? manager->GetViewWithFocus() : nullptr;
    VL_View* const view = focus ? focus->GetViewParameters() : nullptr;
    if (!view)
        return false;
    PL_Keyboard::Flags const keys(true);
    double const zoom = view->GetCurrentZoomFactor();
    double const step =
        (keys.IsShiftPressed() ? kShiftNudgePixels : kNudgePixels) / (zoom != 0.0 ? zoom : 1.0);
    double northSouth = 0.0;
    double eastWest = 0.0;
    double frontBack = 0.0;
    CalculateOffset(view->GetViewType(), key, keys.IsAlternatePressed(), step, northSouth, eastWest,
                    frontBack);
    switch (Kind())
    {
    case AS_CellIterator::eDrawingCells:
    case AS_CellIterator::eMediaLink:
        return ChangeElementOffset(context, northSouth, eastWest, frontBack);
    case AS_CellIterator::ePeg:
        return ChangePegOffset(context, northSouth, eastWest, frontBack);
    case AS_CellIterator::eCamera:
        return ChangeCameraOffset(context, northSouth, eastWest, frontBack);
    case AS_CellIterator::eSplinePoint:
        return ChangeSplinePointOffset(context, northSouth, eastWest, frontBack);
    default:
        return false;
    }
}

bool SP_CanvasSelectTool::ChangeElementOffset(SP_ToolContext& context, double northSouth, double eastWest,
                                              double frontBack)
{
    auto* const element = dynamic_cast<AS_BaseLevelElement*>(CurrentLevel());
    if (!element || !context.m_undoRedoManager)
        return true;
    DC_UpdateElementCommand::stElementData_t data;
    data.offsetEW = element->GetOffsetEW() + eastWest;
    data.offsetNS = element->GetOffsetNS() + northSouth;
    data.offsetFB = element->GetOffsetFB() + frontBack;
    auto const command = std::make_unique<DC_UpdateElementCommand>(
        context.m_animationSet, element->GetLevelId(), DC_UpdateElementCommand::ELEMENT_OFFSET, data,
        CurrentSceneId(context));
    context.m_undoRedoManager->ExecuteCommand(command.get(), command->GetLabel());
    return true;
}

bool SP_CanvasSelectTool::ChangePegOffset(SP_ToolContext& context, double northSouth, double eastWest,
                                          double frontBack)
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg || !context.m_undoRedoManager)
        return true;
    DC_UpdatePegCommand::stPegData_t data;
    data.offsetEW = peg->GetOffsetEW() + eastWest;
    data.offsetNS = peg->GetOffsetNS() + northSouth;
    data.offsetFB = peg->GetOffsetFB() + frontBack;
    auto const command =
        std::make_unique<DC_UpdatePegCommand>(context.m_animationSet, level->GetLevelId(),
                                              DC_UpdatePegCommand::PEG_OFFSET, data, CurrentSceneId(context));
    context.m_undoRedoManager->ExecuteCommand(command.get(), command->GetLabel());
    return true;
}

bool SP_CanvasSelectTool::ChangeCameraOffset(SP_ToolContext& context, double northSouth, double eastWest,
                                             double frontBack)
{
    auto* const camera = dynamic_cast<AS_CameraLevelObj*>(CurrentLevel());
    if (!camera || !context.m_undoRedoManager)
        return true;
    DC_UpdateCameraCommand::stCAMERA_DATA_t data;
    data.offsetEW = camera->GetPositionEW() + eastWest;
    data.offsetNS = camera->GetPositionNS() + northSouth;
    data.offsetFB = camera->GetPositionFB() + frontBack;
    auto const command = std::make_unique<DC_UpdateCameraCommand>(
        context.m_animationSet, camera->GetLevelId(), DC_UpdateCameraCommand::CAMERA_POSITION, data,
        CurrentSceneId(context));
    context.m_undoRedoManager->ExecuteCommand(command.get(), command->GetLabel());
    return true;
}

bool SP_CanvasSelectTool::ChangeSplinePointOffset(SP_ToolContext& context, double northSouth, double eastWest,
                                                  double frontBack)
{
    C3DFunctionPoint* const point = AS_GlobalCellIteratorObservable.GetSelectedSplinePoint();
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!point || !level || !context.m_undoRedoManager)
        return true;
    DC_UpdateSplinePointCommand::splinePointData_t data;
    data.pointIndex = static_cast<short>(AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex());
    data.position = C3DPoint(static_cast<float>(point->m_position.x + eastWest),
                             static_cast<float>(point->m_position.y + northSouth),
                             static_cast<float>(point->m_position.z + frontBack));
    auto const command = std::make_unique<DC_UpdateSplinePointCommand>(
        context.m_animationSet, level->GetLevelId(), DC_UpdateSplinePointCommand::SPLINE_POINT_MOVE, false,
        data, CurrentSceneId(context));
    context.m_undoRedoManager->ExecuteCommand(command.get(), command->GetLabel());
    return true;
}

// ---- Drawing and cursors
// --------------------------------------------------------------------------------------------------------

void SP_CanvasSelectTool::Draw(CGraphicOps& graphics)
{
    if (!m_dragging || !PL_Keyboard::Flags(true).IsShiftPressed())
        return;
    CGraphicOpsRend* const rend = GR_GetRendPart(graphics);
    if (rend && rend->CurrentViewType() == VL_ViewType::eCameraView &&
        dynamic_cast<AS_CameraLevelObj*>(CurrentLevel()))
        return;
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    DrawTranslationLine(graphics, m_lineStart, m_lineEnd);
    graphics.SetModelMatrix(saved);
}

SP_CanvasTool::Cursor SP_CanvasSelectTool::GetCursor(SP_ToolContext& context, SP_PickableObject* pickable)
{
    auto* const object = dynamic_cast<SP_PickableToolObject*>(pickable);
    if (object)
    {
        m_viewType = context.m_viewType;
        m_cursor = object->GetHoverCursor(this);
    }
    else
    {
        m_cursor = RM_CursorManagerInterface::eArrow;
    }
    return m_cursor;
}

SP_CanvasTool::Cursor SP_CanvasSelectTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    return m_cursor;
}

SP_CanvasTool::Cursor SP_CanvasSelectTool::GetStandardHoverCursor()
{
    bool frontBack = false;
    if (m_command)
        frontBack = m_command->IsFrontBackDrag();
    else
        frontBack = PL_Keyboard::Flags(true).IsAlternatePressed() && m_viewType == VL_ViewType::eCameraView;
    return frontBack ? RM_CursorManagerInterface::eSizeVer : RM_CursorManagerInterface::eDrag;
}

SP_CanvasTool::Cursor SP_CanvasSelectTool::GetHandleHoverCursor(int handle)
{
    return handle == 0 ? RM_CursorManagerInterface::eSizeHor : RM_CursorManagerInterface::eDrag;
}

SP_CanvasTool::Cursor SP_CanvasSelectTool::GetDrawingHoverCursor(AS_BaseLevelElement* element)
{
    return HasLinkedPivotParent(element) ? RM_CursorManagerInterface::eArrow : GetStandardHoverCursor();
}
