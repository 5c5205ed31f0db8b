#include "SP_CanvasRotateTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "CGraphicOps.h"
#include "DC_InteractiveRotateCommands.h"
#include "SPO_SettingsMgr.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "VL_View.h"
#include "VS_Vector.h"

#include <cmath>

namespace
{
using C = RM_CursorManagerInterface;

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
}

bool IsTurnableKind(AS_DopeSheetLevelObj const* level)
{
    if (!level)
        return false;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::eSkeleton:
        return true;
    default:
        return false;
    }
}

bool IsDrawingKind(AS_DopeSheetLevelObj const* level)
{
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::ePage:
        return true;
    default:
        return false;
    }
}

// Whether ancestor lies above descendant in the composition order.
bool IsAncestor(AS_DopeSheetLevelObj const* ancestor, AS_DopeSheetLevelObj const* descendant)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!order || !ancestor || !descendant)
        return false;
    return order->IsAncestorOf(order->GetIdxFromLevelId(ancestor->GetLevelId()),
                               order->GetIdxFromLevelId(descendant->GetLevelId()));
}

bool IsSelected(AS_DopeSheetLevelObj const* level)
{
    return level && AS_GlobalCellIteratorObservable.IsLevelSelected(level->GetLevelId());
}

bool HasPegAbove(AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    return order && SP_Utils::getFirstParentOfType(
                        order, level, AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
                        AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(-1)), false);
}
} // namespace

SP_CanvasRotateTool::SP_CanvasRotateTool() = default;

SP_CanvasRotateTool::~SP_CanvasRotateTool() = default;

DC_InteractiveRotateCommand* SP_KeepRotateCommandInStep(std::unique_ptr<DC_InteractiveRotateCommand>& command,
                                                        SPO_SettingsMgr* settings)
{
    if (!AS_GlobalCellIteratorObservable.IsOneLevelSelection())
    {
        command.reset();
        return nullptr;
    }
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (command && command->SetLevelObj(level))
        return command.get();
    command.reset();
    if (IsTurnableKind(level))
    {
        command = std::make_unique<DC_InteractiveRotatePegCommand>(settings);
        if (!command->SetLevelObj(level))
            command.reset();
    }
    else
    {
        // A level that cannot turn still gets a command, one that does nothing.
        command = std::make_unique<DC_InteractiveRotateCommand>(settings);
    }
    return command.get();
}

DC_InteractiveRotateCommand* SP_CanvasRotateTool::CreateRotateCommand()
{
    if (!AS_GlobalCellIteratorObservable.IsOneLevelSelection())
    {
        m_command.reset();
        return nullptr;
    }
    if (!IsTurnableKind(CurrentLevel()))
        return nullptr;
    return new DC_InteractiveRotatePegCommand(m_settings);
}

DC_InteractiveRotateCommand* SP_CanvasRotateTool::RotateCommand()
{
    return SP_KeepRotateCommandInStep(m_command, m_settings);
}

bool SP_CanvasRotateTool::CheckForDraggingAngle(AS_PegLevelBase* level) const
{
    if (!level)
        return false;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    double const a =
        std::fabs(std::fmod(level->GetPegRotationAngleValueAt(frame) + level->GetPegStaticRotation(), 360.0));
    return a >= 10.0 && a <= 350.0;
}

VS_Vector SP_CanvasRotateTool::ConvertPoint(SP_ToolContext& context, UT_Point const& pixel)
{
    CGraphicOps* const graphics = context.m_graphicOps;
    if (!graphics || !m_command)
        return VS_Vector(0.0f, 0.0f, 0.0f);
    VS_Vector const p = m_command->GetPivotWorldCoordinates(*graphics);
    VS_Vector d;
    graphics->WorldToDevice(p, d);
    VS_Vector w;
    graphics->DeviceToWorld(VS_Vector(static_cast<float>(pixel.x), static_cast<float>(pixel.y), d.z), w);
    return w;
}

// ---- Pointer
// --------------------------------------------------------------------------------------------------------

void SP_CanvasRotateTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                        UT_Point const& point, float pressure)
{
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    if (context.m_settings)
        m_settings = context.m_settings;
    m_command.reset();
    RotateCommand();
    m_buttonDownPoint = point;
    if (m_command)
    {
        SetSelectedHandle(-1);
        m_draggedElement = nullptr;
        m_command->SetDraggedElement(nullptr);
    }
    if (ViewTypeOf(context) == VL_ViewType::eCameraView)
        if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
            manager->PerformPicking(context, this, point, true);
    if (onLButtonDownDelegate(context, flags, point, pressure))
    {
        m_command.reset();
        return;
    }
    if (m_command)
    {
        AS_DopeSheetLevelObj* const current = CurrentLevel();
        // The pick selected something else: that click only selects.
        if (m_command->GetLevelObj() != current)
        {
            m_command.reset();
            RedrawNow(context);
        }
        else if (m_command->GetSelectedHandle() != -1 || m_draggedElement)
        {
            m_command->Initialize(context.m_animationSet, current);
            if (m_draggedElement)
                m_command->SetStartPoint(
                    VS_Vector(static_cast<float>(point.x), static_cast<float>(point.y), 0.0f));
            RedrawNow(context);
        }
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasRotateTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                      UT_Point const* points, float const* pressures, unsigned count)
{
    if (DelegateMove(context, flags, points, pressures, count))
        return;
    if (count == 0)
        return;
    UT_Point const& p = points[count - 1];
    if (m_command && m_command->IsInteractive() && context.m_graphicOps)
    {
        VS_Vector world = ConvertPoint(context, p);
        m_command->MoveHandle(*context.m_graphicOps, world, flags.IsShiftPressed());
        RedrawNow(context);
    }
    m_lastPoint = p;
    m_lastFlags = flags;
}

void SP_CanvasRotateTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                      UT_Point const& point)
{
    if (DelegateButtonUp(context, flags, point))
        return;
    if (m_command && m_command->IsInteractive())
    {
        m_command->Finalize(context);
        m_command.reset();
        m_draggedElement = nullptr;
    }
}

void SP_CanvasRotateTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

bool SP_CanvasRotateTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

// ---- Drawing
// --------------------------------------------------------------------------------------------------------

void SP_CanvasRotateTool::Draw(CGraphicOps& graphics)
{
    if (AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex() != -1 ||
        AS_GlobalCellIteratorObservable.GetSelectedFramePoint() != -1)
        return;
    if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(CurrentLevel()))
        if (peg->IsRotationOrientedToPath())
            return;
    DC_InteractiveRotateCommand* const command = RotateCommand();
    if (!command)
        return;
    command->SetCameraDepth(GetCameraValue());
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    bool isPivotChild = false;
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    bool const linked = order && level && SP_Utils::HasPivotLinkedParent(order, level, isPivotChild);
    command->Draw(graphics, !linked);
}

// ---- Selection
// --------------------------------------------------------------------------------------------------------

void SP_CanvasRotateTool::SetSelectedHandle(int handle)
{
    if (m_command)
        m_command->SetSelectedHandle(handle);
}

void SP_CanvasRotateTool::SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int)
{
    SetSelectedPeg(level);
}

bool SP_CanvasRotateTool::ArmThroughChild(AS_DopeSheetLevelObj* picked, AS_PegLevelBase* pickedBase,
                                          bool compareCurrent)
{
    if (!PL_Keyboard::Flags(true).IsAlternatePressed())
        return false;
    AS_DopeSheetLevelObj* const current = CurrentLevel();
    if (!current || !IsSelected(current) || !picked)
        return false;
    if (compareCurrent && picked == current)
        return false;
    auto* const currentBase = dynamic_cast<AS_PegLevelBase*>(current);
    if (!compareCurrent && !currentBase)
        return false;
    if (!IsAncestor(current, picked))
        return false;
    // The selection stays; the child is grabbed only when the level is turned enough to tell a drag
    // through it from a plain move.
    if (m_command && CheckForDraggingAngle(currentBase) && m_command->SetDraggedElement(pickedBase))
        m_draggedElement = pickedBase;
    return true;
}

void SP_CanvasRotateTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    if (ArmThroughChild(level, dynamic_cast<AS_PegLevelBase*>(level), true))
        return;
    SP_CanvasTool::SetSelectedPeg(level);
}

void SP_CanvasRotateTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    if (ArmThroughChild(element, dynamic_cast<AS_PegLevelBase*>(element), false))
        return;
    SP_CanvasTool::SetSelectedBaseLevelElement(element);
}

// ---- Cursors
// --------------------------------------------------------------------------------------------------------

SP_CanvasTool::Cursor SP_CanvasRotateTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    if (!m_command)
        return C::eArrow;
    int const handle = m_command->GetSelectedHandle();
    if (handle != -1)
        return handle % 2 != 0 ? C::eDrag : C::eRotateCorner;
    return m_command->IsDraggingLevel() ? C::eDrag : C::eArrow;
}

SP_CanvasTool::Cursor SP_CanvasRotateTool::GetCursor(SP_ToolContext& context, SP_PickableObject* pickable)
{
    if (ViewTypeOf(context) != VL_ViewType::eCameraView)
        return C::eArrow;
    bool handled = false;
    Cursor const delegated = onGetCursorDelegate(context, pickable, handled);
    if (handled)
        return delegated;
    if (!pickable)
        return C::eArrow;
    if (auto* const handle = dynamic_cast<SP_PickableHandle*>(pickable))
        return handle->GetHandle() % 2 != 0 ? C::eDrag : C::eRotateCorner;
    AS_DopeSheetLevelObj* const hovered = PickedLevel(pickable);
    if (!IsTurnableKind(hovered))
        return C::eArrow;
    AS_DopeSheetLevelObj* const current =
        AS_GlobalCellIteratorObservable.IsEmptySelection() ? nullptr : CurrentLevel();
    bool const alternate = PL_Keyboard::Flags(true).IsAlternatePressed();
    if (hovered == current)
    {
        if (hovered->GetLevelType().GetType() == AS_DopeSheetLevelType::ePeg)
            return C::eSelect;
        if (CheckForDraggingAngle(dynamic_cast<AS_PegLevelBase*>(hovered)))
            return alternate ? C::eDrag : C::eArrow;
        return C::eSelect;
    }
    if (alternate && current && IsAncestor(current, hovered))
        return CheckForDraggingAngle(dynamic_cast<AS_PegLevelBase*>(current)) ? C::eDrag : C::eArrow;
    if (!m_settings || !m_settings->IsPegOnlyMode())
        return C::eSelect;
    if (IsDrawingKind(hovered) && HasPegAbove(hovered))
        return C::eArrow;
    return C::eSelect;
}
