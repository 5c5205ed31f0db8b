#include "SP_CanvasTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SkeletonLevelObj.h"
#include "CCanvas.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CSceneViewInterface.h"
#include "GR_Point2d.h"
#include "PL_Window.h"
#include "SPO_SettingsMgr.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "VS_GraphicOpsRend.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"
#include "VU_RendUtils.h"

#include <cmath>

namespace
{
double const kPi = 3.141592653589793;

// The colours of a constrained drag's line: orange, with white dot centres.
VS_RGBA const kLineOrange(255, 128, 64, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
// 0xBBGGRR of that orange.
unsigned long const kLineOrangeBGR = 0x4080FF;
// The dots at the ends of the line, in pixels whatever the zoom.
double const kLineDotDiameter = 6.0;

// The angle between two 2D directions, 0 when either is null.
double AngleBetween(GR_Vector2d const& a, GR_Vector2d const& b)
{
    double const lengths = a.GetLength() * b.GetLength();
    if (lengths == 0.0)
        return 0.0;
    double cosine = (a.x * b.x + a.y * b.y) / lengths;
    cosine = std::max(-1.0, std::min(1.0, cosine));
    return std::acos(cosine);
}

VS_Vector Offset(VS_Vector const& start, GR_Vector2d const& d)
{
    return VS_Vector(static_cast<float>(start.x + d.x), static_cast<float>(start.y + d.y), start.z);
}

AS_DopeSheetLevelObj* CurrentBoneLevel()
{
    AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (level && level->GetLevelType().GetType() == AS_DopeSheetLevelType::eBone)
        return level;
    return nullptr;
}
} // namespace

SP_CanvasTool::SP_CanvasTool() = default;

SP_CanvasTool::~SP_CanvasTool() = default;

SP_ScenePlanningToolManager* SP_CanvasTool::ManagerOf(SP_ToolContext const& context)
{
    return qobject_cast<SP_ScenePlanningToolManager*>(context.m_toolManager);
}

SP_CanvasTool::Cursor SP_CanvasTool::GetCursor(SP_ToolContext& context, SP_PickableObject*)
{
    UT_Point position(0, 0);
    if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
        if (CSceneViewInterface* const view = manager->GetCurrentView())
            position = view->GetWindow().GetMouseLocation();
    return GetInteractiveCursor(context, position);
}

void SP_CanvasTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    AS_GlobalCellIteratorObservable.SetSelection(level);
    NotifyForNewSelection();
}

void SP_CanvasTool::SetSelectedBoneLevel(SP_ToolContext&, AS_DopeSheetLevelObj* level)
{
    AS_GlobalCellIteratorObservable.SetSelection(level);
    NotifyForNewSelection();
}

void SP_CanvasTool::SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int)
{
    SetSelectedPeg(level);
}

void SP_CanvasTool::SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int)
{
    SetSelectedPeg(level);
}

void SP_CanvasTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    // A deformed element is moved through its skeleton, as long as the skeleton deforms and shows.
    if (element && order)
    {
        AS_DopeSheetLevelObj* const skeleton = SP_Utils::getFirstParentOfType(
            order, element, AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSkeleton),
            AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(-1)), false);
        auto* const asSkeleton = dynamic_cast<AS_SkeletonLevelObj*>(skeleton);
        if (asSkeleton && !asSkeleton->GetAttributes().m_deformationDisabled &&
            order->IsSceneVisible(order->GetIdxFromLevelId(skeleton->GetLevelId())))
        {
            AS_GlobalCellIteratorObservable.SetSelection(skeleton);
            NotifyForNewSelection();
            return;
        }
    }
    if (element && m_settings && m_settings->IsPegOnlyMode())
    {
        AS_DopeSheetLevelObj* const peg =
            order ? SP_Utils::getFirstParentOfType(
                        order, element, AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
                        AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(-1)), false)
                  : nullptr;
        if (peg)
            SetSelectedPeg(peg);
        else
            SetEmptySelection();
        return;
    }
    AS_GlobalCellIteratorObservable.SetSelection(element);
    NotifyForNewSelection();
}

void SP_CanvasTool::NotifyForNewSelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}

void SP_CanvasTool::SetEmptySelection()
{
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    NotifyForNewSelection();
}

void SP_CanvasTool::GetPasteSpecs(SP_SplinePointPasteSpec& spec)
{
    spec = SP_SplinePointPasteSpec();
}

bool SP_CanvasTool::onLButtonDownDelegate(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                          UT_Point const& point, float pressure)
{
    if (AS_DopeSheetLevelObj* const bone = CurrentBoneLevel())
        if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
            m_delegateTool = manager->getDelegateToolForObject(this, bone);
    if (!m_delegateTool)
        return false;
    m_delegateTool->OnEnterTool();
    m_delegateTool->OnLButtonDown(context, flags, point, pressure);
    return true;
}

SP_CanvasTool::Cursor SP_CanvasTool::onGetCursorDelegate(SP_ToolContext& context, SP_PickableObject* pickable,
                                                         bool& handled)
{
    SP_CanvasTool* const saved = m_delegateTool;
    SP_ScenePlanningToolManager* const manager = ManagerOf(context);
    if (AS_DopeSheetLevelObj* const bone = CurrentBoneLevel())
        if (manager)
            m_delegateTool = manager->getDelegateToolForObject(this, bone);
    if (!m_delegateTool)
    {
        handled = false;
        m_delegateTool = saved;
        return RM_CursorManagerInterface::eArrow;
    }
    SP_CanvasTool* const delegate = m_delegateTool;
    delegate->m_borrowedToolId = manager ? manager->GetCurrentToolID() : 0;
    delegate->OnEnterTool();
    Cursor const cursor = delegate->GetCursor(context, pickable);
    delegate->OnExitTool();
    delegate->m_borrowedToolId = 0;
    handled = true;
    m_delegateTool = saved;
    return cursor;
}

bool SP_CanvasTool::DelegateMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                 float const* pressures, unsigned count)
{
    if (!m_delegateTool)
        return false;
    m_delegateTool->OnMouseMove(context, flags, points, pressures, count);
    return true;
}

bool SP_CanvasTool::DelegateButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (!m_delegateTool)
        return false;
    SP_CanvasTool* const delegate = m_delegateTool;
    delegate->OnLButtonUp(context, flags, point);
    delegate->OnExitTool();
    m_delegateTool = nullptr;
    return true;
}

VS_RGBA SP_CanvasTool::HandleColour(CGraphicOps const& graphics, VS_RGBA const& colour)
{
    return graphics.IsPicking() ? graphics.ApplyColor(0ul) : colour;
}

void SP_CanvasTool::DrawTranslationLine(CGraphicOps& graphics, VS_Vector const& from, VS_Vector const& to)
{
    VU_RendUtils::DrawLine(graphics, VS_GetCanvas(graphics), from, to, kLineOrangeBGR);
    VU_RendUtils::DrawFixedSizeFilledCircle(graphics, from, kLineOrange, kWhite, kLineDotDiameter);
    VU_RendUtils::DrawFixedSizeFilledCircle(graphics, to, kLineOrange, kWhite, kLineDotDiameter);
}

VS_Vector SP_CanvasTool::ConstraintLineAt15degrees(VS_Vector const& start, VS_Vector const& end)
{
    GR_Vector2d d(static_cast<double>(end.x) - start.x, static_cast<double>(end.y) - start.y);
    double const degrees = d.GetRadian() * 180.0 / kPi;
    double const rounded = std::floor(degrees / 15.0 + 0.5) * 15.0;
    d.SetRadian(rounded * kPi / 180.0);
    return Offset(start, d);
}

VS_Vector SP_CanvasTool::ConstraintLineOnAxes(VS_Vector const& axisA, VS_Vector const& axisB,
                                              VS_Vector const& start, VS_Vector const& end)
{
    GR_Vector2d d(static_cast<double>(end.x) - start.x, static_cast<double>(end.y) - start.y);
    GR_Vector2d const a(axisA.x, axisA.y);
    GR_Vector2d const b(axisB.x, axisB.y);
    GR_Vector2d const minusA(-a.x, -a.y);
    GR_Vector2d const minusB(-b.x, -b.y);
    double const angleA = AngleBetween(a, d);
    double const angleMinusA = AngleBetween(minusA, d);
    GR_Vector2d const bestA = angleA < angleMinusA ? a : minusA;
    double const bestAngleA = std::min(angleA, angleMinusA);
    double const angleB = AngleBetween(b, d);
    double const angleMinusB = AngleBetween(minusB, d);
    GR_Vector2d const bestB = angleB < angleMinusB ? b : minusB;
    double const bestAngleB = std::min(angleB, angleMinusB);
    GR_Vector2d const winner = bestAngleB <= bestAngleA ? bestB : bestA;
    d.SetRadian(winner.GetRadian());
    return Offset(start, d);
}

VS_Vector SP_CanvasTool::ConstraintLineOnAxis(VS_Vector const& axis, VS_Vector const& start,
                                              VS_Vector const& end)
{
    GR_Vector2d d(static_cast<double>(end.x) - start.x, static_cast<double>(end.y) - start.y);
    GR_Vector2d const a(axis.x, axis.y);
    GR_Vector2d const minusA(-a.x, -a.y);
    GR_Vector2d const winner = AngleBetween(a, d) < AngleBetween(minusA, d) ? a : minusA;
    d.SetRadian(winner.GetRadian());
    return Offset(start, d);
}

void SP_CanvasTool::RedrawNow(SP_ToolContext& context)
{
    if (!context.m_graphicOps || !context.m_canvas)
        return;
    if (CGraphicOpsRend* const rend = GR_GetRendPart(*context.m_graphicOps))
        rend->SetVisualCanvas(context.m_canvas->GetCanvas());
    context.m_canvas->Draw(*context.m_graphicOps);
}

int SP_CanvasTool::ViewTypeOf(SP_ToolContext const& context)
{
    if (context.m_graphicOps)
        if (VS_GraphicOpsRend* const rend = VS_GetRendPart(*context.m_graphicOps))
            if (int const type = rend->CurrentViewType())
                return type;
    return context.m_viewType;
}

AS_DopeSheetLevelObj* SP_CanvasTool::PickedLevel(SP_PickableObject* pickable)
{
    if (auto* const point = dynamic_cast<SP_PickableSplinePointObj*>(pickable))
        return point->GetLevel();
    if (auto* const frame = dynamic_cast<SP_PickableFramePointObj*>(pickable))
        return dynamic_cast<AS_DopeSheetLevelObj*>(frame->GetPeg());
    if (auto* const level = dynamic_cast<SP_PickableLevelObj*>(pickable))
        return level->GetLevelObj();
    return nullptr;
}
