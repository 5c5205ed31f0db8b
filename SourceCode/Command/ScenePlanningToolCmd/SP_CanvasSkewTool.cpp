#include "SP_CanvasSkewTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "AS_PegLevelObj.h"
#include "CDRect.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "DC_InteractiveRotateCommands.h"
#include "DC_InteractiveTransformCommands.h"
#include "GR_PickingColorTransform.h"
#include "SPO_SettingsMgr.h"
#include "SP_CanvasRotateTool.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"

#include <cmath>

namespace
{
using C = RM_CursorManagerInterface;

// Half the side of the frame, in the level's own units whatever the zoom.
double const kHalfFrame = 250.0;
// The skew handles' side in pixels.
double const kHandlePixels = 8.0;
int const kSkewHandle = 7;
int const kPivotHandle = 1;

VS_RGBA const kBlack(0, 0, 0, 255);
VS_RGBA const kWhite(255, 255, 255, 255);

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
}

AS_SPCompositionOrder* Order()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

int Frame()
{
    return AS_GlobalCellIteratorObservable.GetCurrentFrame();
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

bool IsSkewableKind(AS_DopeSheetLevelObj const* level)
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

AS_DopeSheetLevelObj* PegAbove(AS_DopeSheetLevelObj* level)
{
    return Order() ? SP_Utils::getFirstParentOfType(
                         Order(), level, AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
                         AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(-1)), false)
                   : nullptr;
}

double Length(VS_Vector const& v)
{
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}
} // namespace

SP_CanvasSkewTool::SP_CanvasSkewTool()
    : m_transform(std::make_unique<DC_InteractiveDynamicTransformCommand>()), m_pivotAtButtonDown(0, 0, 0),
      m_transformation(VS_Matrix::CreateIdentity()), m_clickPoint(0, 0, 0)
{
}

SP_CanvasSkewTool::~SP_CanvasSkewTool() = default;

DC_InteractiveRotateCommand* SP_CanvasSkewTool::RotateCommand()
{
    return SP_KeepRotateCommandInStep(m_rotate, m_settings);
}

AS_PegLevelBase* SP_CanvasSkewTool::GetReferenceLevel() const
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(level))
        return peg;
    if (level && Order())
        return dynamic_cast<AS_PegLevelBase*>(Order()->GetParent(level));
    return nullptr;
}

VS_Vector SP_CanvasSkewTool::GetWorldBasePivot() const
{
    AS_PegLevelBase* const level = GetReferenceLevel();
    auto* const levelObj = dynamic_cast<AS_DopeSheetLevelObj*>(level);
    if (!level || !levelObj)
        return VS_Vector(0, 0, 0);
    VS_Matrix own = VS_Matrix::CreateIdentity();
    level->GetMatrix(own, Frame());
    VS_Matrix parent = VS_Matrix::CreateIdentity();
    if (Order())
        SP_Utils::GetParentMatrix(Order(), Frame(), levelObj->GetLevelId(), SP_Utils::eFullMatrix, parent);
    return parent.TransformVector(own.TransformVector(VS_Vector(0, 0, 0)));
}

VS_Vector SP_CanvasSkewTool::GetWorldPivot() const
{
    if (m_transform->IsInInteractiveMode() && m_selectedHandle != -1 && m_selectedHandle != kPivotHandle)
        return m_pivotAtButtonDown;
    return GetWorldBasePivot();
}

VS_Vector SP_CanvasSkewTool::GetDevicePivot(SP_ToolContext& context) const
{
    VS_Vector d(0, 0, 0);
    if (context.m_graphicOps)
        context.m_graphicOps->WorldToDevice(GetWorldPivot(), d);
    return d;
}

VS_Vector SP_CanvasSkewTool::PointerToWorld(SP_ToolContext& context, UT_Point const& pixel) const
{
    VS_Vector w(0, 0, 0);
    if (context.m_graphicOps)
        context.m_graphicOps->DeviceToWorld(
            VS_Vector(static_cast<float>(pixel.x), static_cast<float>(pixel.y), GetDevicePivot(context).z),
            w);
    return w;
}

// ---- Selection rules
// --------------------------------------------------------------------------------------------------------

bool SP_CanvasSkewTool::IsValidForSelection(AS_DopeSheetLevelObj* level, bool strict) const
{
    if (!level)
        return false;
    if (dynamic_cast<AS_BaseLevelElement*>(level))
        return true;
    if (!dynamic_cast<AS_PegLevelBase*>(level) || !Order())
        return false;
    AS_COVisIdx const index = Order()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId());
    if (AS_GlobalCellIteratorObservable.HasSelectedParent(index))
        return false;
    bool childSelected = false;
    if (!AS_GlobalCellIteratorObservable.HasChildren(index, childSelected, false))
        return false;
    return !strict || ValidateForPeg(level);
}

bool SP_CanvasSkewTool::ValidateForPeg(AS_DopeSheetLevelObj* peg) const
{
    AS_SPCompositionOrder* const order = Order();
    if (!order || !peg)
        return false;
    int const pegIndex = order->GetIdxFromLevelId(peg->GetLevelId());
    auto* const pegObj = dynamic_cast<AS_PegLevelObj*>(peg);
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
    {
        AS_DopeSheetLevelObj* const level = it.GetCurrentLevelPtr();
        if (!level)
            continue;
        if (level == peg)
            return false;
        AS_DopeSheetLevelObj* const stand = IsDrawingKind(level) ? order->GetParent(level) : level;
        if (!stand)
            continue;
        int const index = order->GetIdxFromLevelId(stand->GetLevelId());
        if (index == pegIndex || order->IsAncestorOf(index, pegIndex) || order->IsAncestorOf(pegIndex, index))
            return false;
        auto* const other = dynamic_cast<AS_PegLevelObj*>(stand);
        if (other && pegObj && other->GetCommonPegLevel() == pegObj->GetCommonPegLevel())
            return false;
    }
    return true;
}

bool SP_CanvasSkewTool::ValidateExistingSelection() const
{
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
        if (!IsValidForSelection(it.GetCurrentLevelPtr(), false))
            return false;
    return true;
}

void SP_CanvasSkewTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (m_rotate)
        m_rotate->SetSelectedHandle(handle == kPivotHandle ? kPivotHandle : -1);
}

bool SP_CanvasSkewTool::InInteractiveMode()
{
    return (m_rotate && m_rotate->IsInteractive()) || m_selectedHandle == 0 ||
           m_transform->IsInInteractiveMode();
}

void SP_CanvasSkewTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

// ---- The drag
// --------------------------------------------------------------------------------------------------------

void SP_CanvasSkewTool::SkewingHandle(VS_Matrix& matrix, VS_Vector const& w)
{
    VS_Vector const p = m_rotate ? m_rotate->GetPivotPosition() : GetWorldPivot();
    VS_Vector const q(m_clickPoint.x, p.y, p.z);
    VS_Vector d(w.x - q.x, w.y - q.y, w.z - q.z);
    // The bottom handle leans the other way round.
    if (p.y > m_clickPoint.y)
        d = VS_Vector(-d.x, -d.y, -d.z);
    double const l = Length(d);
    double angle = 0.0;
    if (l > 1e-15)
    {
        angle = std::acos(std::max(-1.0, std::min(1.0, d.y / l)));
        if (d.x < 0)
            angle = -angle;
    }
    double const r = Length(VS_Vector(m_clickPoint.x - q.x, m_clickPoint.y - q.y, m_clickPoint.z - q.z));
    double const ratio = r > 1e-15 ? l / r : 1.0;
    matrix = VS_Matrix::CreateIdentity();
    matrix.Translate(-p.x, -p.y, -p.z);
    matrix.Scale(1.0f, static_cast<float>(ratio), 1.0f);
    matrix.SkewX(static_cast<float>(angle));
    matrix.Translate(p);
}

void SP_CanvasSkewTool::CalculateCurrentTransform(VS_Matrix& matrix, VS_Vector const& w, bool& mirrorX,
                                                  bool& mirrorY)
{
    mirrorX = mirrorY = false;
    if (m_selectedHandle == -1)
        return;
    if (m_selectedHandle == kSkewHandle)
        SkewingHandle(matrix, w);
    else
        matrix = VS_Matrix::CreateIdentity();
}

void SP_CanvasSkewTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                      UT_Point const& point, float pressure)
{
    if (ViewTypeOf(context) != VL_ViewType::eCameraView)
        return;
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    if (context.m_settings)
        m_settings = context.m_settings;
    m_rotate.reset();
    RotateCommand();
    m_buttonDownPoint = point;
    if (m_rotate)
    {
        m_rotate->SetSelectedHandle(-1);
        m_rotate->SetDraggedElement(nullptr);
    }
    m_clickPoint = PointerToWorld(context, point);
    SetSelectedHandle(-1);
    m_picking = true;
    if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
        manager->PerformPicking(context, this, point, true);
    m_picking = false;
    if (onLButtonDownDelegate(context, flags, point, pressure))
    {
        m_rotate.reset();
        return;
    }
    if (m_rotate && m_selectedHandle != -1)
    {
        if (m_selectedHandle == kPivotHandle)
        {
            m_rotate->Initialize(context.m_animationSet, m_rotate->GetLevelObj());
        }
        else
        {
            m_pivotAtButtonDown = GetWorldPivot();
            m_transform->Initialize();
        }
        RedrawNow(context);
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasSkewTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                    float const* pressures, unsigned count)
{
    if (ViewTypeOf(context) != VL_ViewType::eCameraView || count == 0)
        return;
    if (DelegateMove(context, flags, points, pressures, count))
        return;
    UT_Point const& p = points[count - 1];
    m_lastPoint = p;
    m_lastFlags = flags;
    if (!m_rotate || !InInteractiveMode() || !context.m_graphicOps)
        return;
    VS_Vector w = PointerToWorld(context, p);
    if (m_selectedHandle == kPivotHandle)
    {
        if (m_rotate->IsInteractive())
            m_rotate->MoveHandle(*context.m_graphicOps, w, flags.IsShiftPressed());
    }
    else
    {
        VS_Matrix m = m_transformation;
        bool mirrorX = false;
        bool mirrorY = false;
        CalculateCurrentTransform(m, w, mirrorX, mirrorY);
        m_picking = true;
        m_transform->ApplyTransform(context, m, mirrorX, mirrorY, false, true);
        m_picking = false;
    }
    RedrawNow(context);
}

void SP_CanvasSkewTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (ViewTypeOf(context) != VL_ViewType::eCameraView || !context.m_graphicOps)
        return;
    if (DelegateButtonUp(context, flags, point))
        return;
    if (!m_rotate || !InInteractiveMode())
        return;
    if (m_selectedHandle == kPivotHandle)
    {
        if (m_rotate->IsInteractive())
            m_rotate->Finalize(context);
        m_rotate.reset();
    }
    else
    {
        bool mirrorX = false;
        bool mirrorY = false;
        CalculateCurrentTransform(m_transformation, PointerToWorld(context, point), mirrorX, mirrorY);
        m_picking = true;
        m_transform->Finalize(context, m_transformation, mirrorX, mirrorY, false);
        m_picking = false;
    }
    SetSelectedHandle(-1);
    m_transformation = VS_Matrix::CreateIdentity();
    RedrawNow(context);
}

// ---- Drawing
// --------------------------------------------------------------------------------------------------------

void SP_CanvasSkewTool::SetExtendedBBox(CDRect& rect, AS_PegLevelBase* level)
{
    double x = 0.0;
    double y = 0.0;
    if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(level))
    {
        x = element->GetRotationPivot().x;
        y = element->GetRotationPivot().y;
    }
    else if (level && dynamic_cast<AS_PegLevelObj*>(level) && !level->GetPivotAppliesToScaling())
    {
        C3DPoint const p = level->GetPegPivotPointValueAt(Frame(), false);
        x = p.x;
        y = p.y;
    }
    rect = CDRect(x - kHalfFrame, y + kHalfFrame, x + kHalfFrame, y - kHalfFrame);
}

void SP_CanvasSkewTool::DrawHandle(CGraphicOps& graphics, VS_Vector const& position, int handle, double angle)
{
    GR_PickingColorTransform* const picking = graphics.IsPicking() ? graphics.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context scope{};
    if (picking)
    {
        scope = picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, 0.0));
        VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
        m_transform->SetDefaultColor(rend ? rend->GetCanvas() : nullptr, graphics);
    }
    VU_RendUtils::DrawFixedSizeFilledSquare(graphics, position, -angle, HandleColour(graphics, kBlack),
                                            HandleColour(graphics, kWhite), kHandlePixels);
    if (picking)
        picking->EndPickableObj(scope);
}

void SP_CanvasSkewTool::DrawWidgets(CGraphicOps& graphics)
{
    AS_PegLevelBase* const level = GetReferenceLevel();
    CDRect rect;
    SetExtendedBBox(rect, level);
    VS_Matrix model = VS_Matrix::CreateIdentity();
    if (level)
    {
        VS_Matrix own = VS_Matrix::CreateIdentity();
        level->GetMatrix(own, Frame());
        model.MatrixMult(own, m_transformation);
    }
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    VS_Canvas* const canvas = rend ? rend->GetCanvas() : nullptr;
    m_transform->SetDefaultColor(canvas, graphics);
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(model);
    VU_RendUtils::DrawRectangle(graphics, canvas, rect, false, kWhite, true, kBlack, 1);
    double const middle = (rect.left + rect.right) / 2.0;
    DrawHandle(graphics, VS_Vector(static_cast<float>(middle), static_cast<float>(rect.top), 0.0f),
               kSkewHandle, 0.0);
    DrawHandle(graphics, VS_Vector(static_cast<float>(middle), static_cast<float>(rect.bottom), 0.0f),
               kSkewHandle, 0.0);
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    graphics.SetModelMatrix(saved);
}

void SP_CanvasSkewTool::Draw(CGraphicOps& graphics)
{
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    if (!rend || rend->CurrentViewType() != VL_ViewType::eCameraView)
        return;
    if (AS_GlobalCellIteratorObservable.IsEmptySelection())
        return;
    if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(CurrentLevel()))
        if (peg->IsRotationOrientedToPath())
            return;
    if (!ValidateExistingSelection())
        return;
    DC_InteractiveRotateCommand* const rotate = RotateCommand();
    if (!rotate)
        return;
    rotate->DrawOnlyPivot(graphics);
    if (GetCameraValue() >= rotate->GetPivotPosition().z)
        DrawWidgets(graphics);
}

// ---- Cursors
// --------------------------------------------------------------------------------------------------------

SP_CanvasTool::Cursor SP_CanvasSkewTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    if (!InInteractiveMode())
        return C::eArrow;
    if (m_selectedHandle == kSkewHandle)
        return C::eResize0;
    if (m_selectedHandle == 8)
        return C::eResize90;
    return C::eDrag;
}

SP_CanvasTool::Cursor SP_CanvasSkewTool::GetCursor(SP_ToolContext& context, SP_PickableObject* pickable)
{
    if (!pickable || ViewTypeOf(context) != VL_ViewType::eCameraView)
        return C::eArrow;
    if (auto* const handle = dynamic_cast<SP_PickableHandle*>(pickable))
        return handle->GetHandle() == kSkewHandle ? C::eResize0
               : handle->GetHandle() == 8         ? C::eResize90
                                                  : C::eDrag;
    AS_DopeSheetLevelObj* const hovered = PickedLevel(pickable);
    if (!IsSkewableKind(hovered))
        return C::eArrow;
    AS_DopeSheetLevelObj* const current = CurrentLevel();
    if (m_settings && m_settings->IsPegOnlyMode() && IsDrawingKind(hovered))
    {
        AS_DopeSheetLevelObj* const peg = PegAbove(hovered);
        return !peg || peg == current ? C::eArrow : C::eSelect;
    }
    return hovered == current ? C::eArrow : C::eSelect;
}
