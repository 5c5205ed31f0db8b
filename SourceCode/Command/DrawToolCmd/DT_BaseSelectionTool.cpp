#include "DT_BaseSelectionTool.h"

#include "AS_CellIteratorObservable.h"
#include "CCanvas.h"
#include "CGraphicOps.h"
#include "DT_SelectionCursors.h"
#include "DT_ToolContext.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_Rect.h"

#include <cmath>
#include <numbers>

namespace
{
bool IsModifierKey(PL_Keyboard::Key key)
{
    return key.modifierKey();
}
} // namespace

DT_BaseSelectionTool::DT_BaseSelectionTool(DT_ToolContext& context) : CDrawTool(context) {}

DT_BaseSelectionTool::~DT_BaseSelectionTool()
{
    DT_BaseSelectionTool::ResetTool();
}

RM_CursorManagerInterface::Cursor DT_BaseSelectionTool::GetCursorFromAngle(double degrees)
{
    return DT_SelectionCursors::FromAngle(degrees);
}

void DT_BaseSelectionTool::ResetTool()
{
    m_objectManipulator.ResetManipulator();
    m_cursorKind = 0;
    m_latticeManipulator.Reset();
    m_latticeState = eLatticeIdle;
}

bool DT_BaseSelectionTool::PerspectiveMode() const
{
    int const operation = m_objectManipulator.GetOperation();
    // The keyboard is asked last: asking it is a round trip to the display, at every move of a drag.
    return operation != DT_SelectableObjectManipulator::eMove &&
           operation != DT_SelectableObjectManipulator::eCopy &&
           operation != DT_SelectableObjectManipulator::eRotate &&
           operation != DT_SelectableObjectManipulator::ePivot &&
           operation != DT_SelectableObjectManipulator::eRubberBand && !SelectionHoldsPageElements() &&
           !GetCurrentToolContext().IsInOverrideMode() && PL_Keyboard::Flags(true).IsAlternatePressed();
}

GR_Rect2d DT_BaseSelectionTool::GetClientRect() const
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops)
        return GR_Rect2d();
    UT_Rect const& window = ops->GetWindowCoord();
    GR_Point2d first;
    GR_Point2d second;
    ops->DeviceToModel(UT_Point(window.left, window.top), first);
    ops->DeviceToModel(UT_Point(window.right, window.bottom), second);
    return GR_Rect2d(first, second);
}

void DT_BaseSelectionTool::Draw(CGraphicOps& ops)
{
    if (IsSelectionEmpty())
        return;
    DrawSelectionOutline(ops);
    m_objectManipulator.Draw(ops, GetSelectionBoundingBox(), false);
}

bool DT_BaseSelectionTool::IsCopyKeyDown() const
{
    PL_Keyboard::Flags const now(true);
    return GetCurrentToolContext().IsInOverrideMode() ? now.IsDragCopyDuringSelectOverrideKeyPressed()
                                                      : now.IsDragCopyKeyPressed();
}

RM_CursorManagerInterface::Cursor DT_BaseSelectionTool::GetCursor(UT_Point const& point)
{
    using C = RM_CursorManagerInterface;
    if (GetCurrentToolContext().IsLocked())
        return C::eSelect;
    int const operation = m_objectManipulator.GetOperation();
    if (operation == DT_SelectableObjectManipulator::eMove ||
        operation == DT_SelectableObjectManipulator::eCopy)
        return IsCopyKeyDown() ? C::eDragCopy : C::eDrag;
    if (operation != DT_SelectableObjectManipulator::eNone)
    {
        if (m_cursorKind == 0 || operation == DT_SelectableObjectManipulator::eRubberBand)
            m_cursorKind = C::eSelect;
        else if (operation == DT_SelectableObjectManipulator::ePivot)
            m_cursorKind = C::eDrag;
        return C::Cursor(m_cursorKind);
    }
    if (IsSelectionEmpty())
        return C::eNoCursor;
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!ops)
        return C::eNoCursor;
    GR_Box2d const box = GetSelectionBoundingBox();
    float angle = 0.0f;
    int const zone = DT_SelectableObjectManipulator::AnalyzePoint(
        point, *ops, box, box.GetCenter() + m_objectManipulator.GetPivotOffset(),
        m_objectManipulator.GetPageElementFlag(), angle);
    int const handle = m_latticeManipulator.IsOverAManipulator(*ops, point);
    if (PerspectiveMode())
    {
        m_cursorKind = handle >= 1 && handle <= 8 ? C::ePerspectiveOn : C::ePerspective;
        return C::Cursor(m_cursorKind);
    }
    if (zone == DT_SelectableObjectManipulator::eNoZone)
        return C::eNoCursor;
    if (zone >= 1 && zone <= 8)
        m_cursorKind = GetCursorFromAngle(angle * 180.0 / std::numbers::pi);
    else if (zone == DT_SelectableObjectManipulator::eRotationZone)
        m_cursorKind = C::eRotate;
    else if (zone == DT_SelectableObjectManipulator::ePivotZone)
        m_cursorKind = C::eDrag;
    else
        m_cursorKind = C::eNoCursor;
    return C::Cursor(m_cursorKind);
}

void DT_BaseSelectionTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*,
                                       unsigned count)
{
    if (count == 0)
        return;
    UT_Point const& p = points[count - 1];
    CGraphicOps* const ops = GetCurrentGrOps();
    if (PerspectiveMode())
    {
        double dx = 0.0;
        double dy = 0.0;
        GetWorldDelta(p, dx, dy);
        SetPressPoint(p);
        bool const first = m_latticeState != eLatticeMoving && m_latticeState != eLatticeMirroring;
        if (first)
            m_latticeManipulator.BackupCurrentLattice();
        bool const mirror =
            m_latticeState == eLatticeMirroring ||
            (PL_Keyboard::Flags(true).PerspectiveMirrorPoint() && m_latticeState != eLatticeMoving);
        if (m_latticeManipulator.MoveSelection(GR_Vector2d(dx, dy), mirror))
        {
            // The mode the drag starts in holds to its end: an edge swung about its midpoint stays swung.
            if (first && (m_latticeState == eLatticeIdle || m_latticeState == 3 || m_latticeState == 5))
                m_latticeState = mirror ? eLatticeMirroring : eLatticeMoving;
            CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
            if (canvas && ops)
            {
                FunctionAdapter adapter(this, &DT_BaseSelectionTool::DrawOnMouseMove);
                canvas->DrawOverlay(*ops, *ops, adapter, false);
            }
        }
        return;
    }
    SetPressPoint(p);
    if (m_objectManipulator.GetOperation() == DT_SelectableObjectManipulator::eNone ||
        GetCurrentToolContext().IsLocked() || !ops)
        return;
    CGraphicOps copy(*ops);
    CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
    if (!canvas)
        return;
    bool clamp = false;
    if (AS_GlobalCellIteratorObservable.GetCurrentPageElement() && !SelectionHoldsPageElements())
        clamp = true;
    else
        clamp = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::SelectionHoverFlag);
    m_objectManipulator.SetClamp(clamp);
    bool const shift = flags.IsShiftPressed();
    m_objectManipulator.SetConstrain(shift);
    bool const noSnap = (m_objectManipulator.GetPageElementFlag() && shift) ||
                        m_objectManipulator.GetSnapData().GetSnappingModes() == 0;
    m_objectManipulator.SetSnap(!noSnap);
    // The box of a large selection costs a walk of its strokes: one for the move and its preview.
    GR_Box2d const box = GetSelectionBoundingBox();
    m_objectManipulator.OnMouseMove(p, *canvas, *ops, box, GetClientRect(), copy);
    m_objectManipulator.SetConstrain(false);
    FunctionAdapter adapter(this, &DT_BaseSelectionTool::DrawOnMouseMove);
    m_previewBox = &box;
    struct Done
    {
        GR_Box2d const*& box;
        ~Done() { box = nullptr; }
    } const done{m_previewBox};
    canvas->DrawOverlay(*ops, copy, adapter, false);
}

void DT_BaseSelectionTool::DrawOnMouseMove(CGraphicOps& ops)
{
    if (PerspectiveMode())
    {
        DrawPerspectiveTransform(ops);
        return;
    }
    int const operation = m_objectManipulator.GetOperation();
    GR_Box2d const box = m_previewBox ? *m_previewBox : GetSelectionBoundingBox();
    if (operation == DT_SelectableObjectManipulator::eRotate)
    {
        m_objectManipulator.DrawRotatePath(ops, box);
        DrawSelectionOutline(ops);
        return;
    }
    if (operation == DT_SelectableObjectManipulator::ePivot)
    {
        m_objectManipulator.DrawPivotPoint(ops, box);
        DrawSelectionOutline(ops);
        return;
    }
    DrawSelectionOutline(ops);
    GR_Matrix2x3 const& m = m_objectManipulator.GetMatrix();
    GR_Matrix2x3 inverse;
    if (box.IsEmpty() || !inverse.MatrixInverse(m))
        return;
    GR_Box2d moved;
    moved.AddClosed(m.Transform(box.GetMin()));
    moved.AddClosed(m.Transform(box.GetMax()));
    CGraphicOps undone(ops);
    undone.TransformModel(inverse);
    m_objectManipulator.DrawSnapDecoration(undone, moved);
}

void DT_BaseSelectionTool::RepeatLastMove()
{
    UT_Point const last = GetPressPoint();
    OnMouseMove(PL_Keyboard::Flags(true), &last, nullptr, 1);
}

bool DT_BaseSelectionTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    int const operation = m_objectManipulator.GetOperation();
    if (IsModifierKey(key))
    {
        if (operation != DT_SelectableObjectManipulator::eNone &&
            operation != DT_SelectableObjectManipulator::eRubberBand)
        {
            RepeatLastMove();
            return true;
        }
        return false;
    }
    GR_Vector2d direction;
    if (key.leftArrowKey())
        direction = GR_Vector2d(-1, 0);
    else if (key.rightArrowKey())
        direction = GR_Vector2d(1, 0);
    else if (key.upArrowKey())
        direction = GR_Vector2d(0, -1);
    else if (key.downArrowKey())
        direction = GR_Vector2d(0, 1);
    else
        return false;
    if (IsSelectionEmpty() || operation != DT_SelectableObjectManipulator::eNone)
        return false;
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!ops)
        return false;
    double const step = PL_Keyboard::Flags(true).IsShiftPressed() ? 5.0 : 0.5;
    GR_Vector2d model;
    ops->DeviceToModel(direction * step, model);
    m_objectManipulator.SetOperation(DT_SelectableObjectManipulator::eMove);
    ModifySelectionPermenantly(GR_Matrix2x3::CreateTranslate(model), true);
    m_objectManipulator.SetOperation(DT_SelectableObjectManipulator::eNone);
    if (CCanvas* const canvas = GetCurrentToolContext().GetCanvas())
        canvas->Invalidate();
    return true;
}

bool DT_BaseSelectionTool::OnKeyUp(PL_Keyboard::Key key)
{
    int const operation = m_objectManipulator.GetOperation();
    if (IsModifierKey(key) && operation != DT_SelectableObjectManipulator::eNone &&
        operation != DT_SelectableObjectManipulator::eRubberBand)
    {
        RepeatLastMove();
        return true;
    }
    return false;
}
