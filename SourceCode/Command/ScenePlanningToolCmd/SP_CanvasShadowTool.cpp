#include "SP_CanvasShadowTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "CDRect.h"
#include "CGraphicOps.h"
#include "DC_InteractiveShadowCommand.h"
#include "FX_Effects.h"
#include "GR_PickingColorTransform.h"
#include "SPO_SettingsMgr.h"
#include "SP_CanvasScaleTool.h"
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

double const kBox = 500.0;
// Axes never collapse onto a line or lose a component entirely: the box could not be grabbed back.
double const kSmallest = 0.01;
// The determinant under which the far-corner solve has no meaningful answer.
double const kSingular = 1e-9;
int const kHandleY = 0;
int const kHandleX = 1;
int const kHandleOrigin = 2;
int const kHandleCorner = 3;

VS_RGBA const kBlack(0, 0, 0, 255);
VS_RGBA const kWhite(255, 255, 255, 255);

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
}

void AnnounceSelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}

double ScreenAngle(CGraphicOps& graphics, VS_Matrix const& b, VS_Vector const& p, VS_Vector const& q)
{
    VS_Vector dp;
    VS_Vector dq;
    graphics.WorldToDevice(b.TransformVector(p), dp);
    graphics.WorldToDevice(b.TransformVector(q), dq);
    double const dx = dp.x - dq.x;
    double const dy = dp.y - dq.y;
    if (dx == 0.0)
        return 90.0;
    return std::atan(dy / dx) * -180.0 / 3.1416;
}
} // namespace

SP_CanvasShadowTool::SP_CanvasShadowTool()
    : m_parentMatrix(VS_Matrix::CreateIdentity()), m_startPoint(0, 0, 0), m_currentWorldPoint(0, 0, 0),
      m_startWorldPoint(0, 0, 0), m_startOffset(0, 0, 0)
{
}

SP_CanvasShadowTool::~SP_CanvasShadowTool() = default;

FX_DropShadow* SP_CanvasShadowTool::CurrentShadow() const
{
    auto* const effect = dynamic_cast<AS_EffectLevel*>(CurrentLevel());
    return effect ? dynamic_cast<FX_DropShadow*>(effect->GetEffect()) : nullptr;
}

// ---- Selection
// --------------------------------------------------------------------------------------------------------

void SP_CanvasShadowTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (m_command)
        m_command->SetSelectedHandle(handle);
    m_picked = true;
}

void SP_CanvasShadowTool::SetSelectedEffectLevel(AS_EffectLevel* effect)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!effect || !order)
        return;
    AS_GlobalCellIteratorObservable.SetSelection(effect);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        AS_GlobalCellIteratorObservable.GetCurrentFrame(),
        order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, effect->GetLevelId()));
    NotifyForNewSelection();
    m_picked = true;
}

void SP_CanvasShadowTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AnnounceSelection();
}

void SP_CanvasShadowTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    if (m_settings && m_settings->IsPegOnlyMode())
    {
        AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
        AS_DopeSheetLevelObj* const peg =
            order && element
                ? SP_Utils::getFirstParentOfType(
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
    AnnounceSelection();
}

void SP_CanvasShadowTool::SetEmptySelection()
{
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    AnnounceSelection();
}

bool SP_CanvasShadowTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

void SP_CanvasShadowTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

// ---- Geometry
// --------------------------------------------------------------------------------------------------------

void SP_CanvasShadowTool::SetExtendedBBox(CDRect& rect, AS_DopeSheetLevelObj* level)
{
    if (dynamic_cast<AS_EffectLevel*>(level))
        rect = CDRect(0.0, kBox, kBox, 0.0);
}

void SP_CanvasShadowTool::SetHdlElementCoordinate(CDRect const& rect, VS_Vector const& reference,
                                                  VS_Vector& topMiddle, VS_Vector& rightMiddle,
                                                  VS_Vector& nearCorner, VS_Vector& farCorner)
{
    bool const leftNear = std::fabs(rect.left - reference.x) < std::fabs(rect.right - reference.x);
    double const nearX = leftNear ? rect.left : rect.right;
    double const farX = leftNear ? rect.right : rect.left;
    bool const bottomNear = std::fabs(rect.bottom - reference.y) < std::fabs(rect.top - reference.y);
    double const nearY = bottomNear ? rect.bottom : rect.top;
    double const farY = bottomNear ? rect.top : rect.bottom;
    float const z = reference.z;
    topMiddle = VS_Vector(float((rect.left + rect.right) / 2.0), float(farY), z);
    rightMiddle = VS_Vector(float(farX), float((rect.top + rect.bottom) / 2.0), z);
    nearCorner = VS_Vector(float(nearX), float(nearY), z);
    farCorner = VS_Vector(float(farX), float(farY), z);
}

VS_Matrix const& SP_CanvasShadowTool::CommandParentMatrix()
{
    if (m_command)
    {
        if (!m_command->IsMatrixValid())
            m_command->InitializeMatrix();
        return m_command->GetParentMatrix();
    }
    return m_parentMatrix;
}

VS_Vector SP_CanvasShadowTool::DeviceToModelCoordinate(CGraphicOps& graphics, UT_Point const& point)
{
    VS_Matrix const m = CommandParentMatrix();
    VS_Vector origin;
    graphics.WorldToDevice(m.TransformVector(VS_Vector(0, 0, 0)), origin);
    VS_Vector world;
    graphics.DeviceToWorld(VS_Vector(float(point.x), float(point.y), origin.z), world);
    VS_Matrix inverse = VS_Matrix::CreateIdentity();
    inverse.MatrixInverse(m);
    return inverse.TransformVector(world);
}

VS_Vector SP_CanvasShadowTool::ModelToWorldCoordinate(VS_Vector const& model)
{
    return CommandParentMatrix().TransformVector(model);
}

void SP_CanvasShadowTool::SetTransformFactor(GR_Vector2d& xAxis, GR_Vector2d& yAxis, GR_Point2d& origin,
                                             VS_Vector const& p)
{
    FX_DropShadow* const shadow = CurrentShadow();
    if (!shadow)
        return;
    xAxis = GR_Vector2d(shadow->m_u.x, shadow->m_u.y);
    yAxis = GR_Vector2d(shadow->m_v.x, shadow->m_v.y);
    origin = GR_Point2d(shadow->m_p.x, shadow->m_p.y);
    float const dx = float(p.x - origin.x);
    float const dy = float(p.y - origin.y);
    switch (m_selectedHandle)
    {
    case kHandleY:
        yAxis = GR_Vector2d((dx + xAxis.x * kBox * -0.5) / kBox, (dy + xAxis.y * kBox * -0.5) / kBox);
        break;
    case kHandleX:
        xAxis = GR_Vector2d((dx + yAxis.x * kBox * -0.5) / kBox, (dy + yAxis.y * kBox * -0.5) / kBox);
        break;
    case kHandleOrigin:
        origin = GR_Point2d(p.x - m_startOffset.x, p.y - m_startOffset.y);
        break;
    case kHandleCorner:
    {
        double const ax = xAxis.GetRadian();
        double const ay = yAxis.GetRadian();
        double const determinant = std::sin(ay) * std::cos(ax) - std::sin(ax) * std::cos(ay);
        // Axes pointing exactly opposite ways span no plane: the move changes nothing rather than divide
        // by zero.
        if (std::fabs(determinant) < kSingular)
            break;
        double const s = (std::sin(ay) * dx - std::cos(ay) * dy) / determinant;
        double const t = (std::sin(ax) * dx - std::cos(ax) * dy) / -determinant;
        xAxis = GR_Vector2d(s / kBox * std::cos(ax), s / kBox * std::sin(ax));
        yAxis = GR_Vector2d(t / kBox * std::cos(ay), t / kBox * std::sin(ay));
        break;
    }
    default:
        break;
    }
    if (yAxis.y == 0.0)
        yAxis.y = kSmallest;
    if (xAxis.x == 0.0)
        xAxis.x = kSmallest;
    if (std::fabs(xAxis.GetRadian() - yAxis.GetRadian()) < kSmallest)
        xAxis.SetRadian(xAxis.GetRadian() + kSmallest);
}

void SP_CanvasShadowTool::ConstraintPosition(VS_Vector& p) const
{
    VS_Vector const xAxis(static_cast<float>(m_axes[0]), static_cast<float>(m_axes[1]), 0.0f);
    VS_Vector const yAxis(static_cast<float>(m_axes[2]), static_cast<float>(m_axes[3]), 0.0f);
    switch (m_selectedHandle)
    {
    case kHandleOrigin:
        p = ConstraintLineAt15degrees(m_startPoint, p);
        break;
    case kHandleCorner:
        p = ConstraintLineOnAxis(VS_Vector(xAxis.x + yAxis.x, xAxis.y + yAxis.y, 0.0f), m_startPoint, p);
        break;
    case kHandleY:
    case kHandleX:
        p = ConstraintLineOnAxes(xAxis, yAxis, m_startPoint, p);
        break;
    default:
        break;
    }
}

void SP_CanvasShadowTool::SetTransformMode(CGraphicOps& graphics)
{
    if (m_selectedHandle == kHandleOrigin)
    {
        m_interactiveCursor = C::eDrag;
        return;
    }
    FX_DropShadow* const shadow = CurrentShadow();
    if (!shadow)
        return;
    VS_Matrix b;
    b.MatrixMult(shadow->GetMatrix(), CommandParentMatrix());
    double angle = 90.0;
    if (!PL_Keyboard::Flags(true).IsShiftPressed())
    {
        float const box = float(kBox);
        if (m_selectedHandle == kHandleY)
            angle = ScreenAngle(graphics, b, VS_Vector(0, box, 0), VS_Vector(0, 0, 0));
        else if (m_selectedHandle == kHandleX)
            angle = ScreenAngle(graphics, b, VS_Vector(box, box, 0), VS_Vector(0, box, 0));
        else
            angle = ScreenAngle(graphics, b, VS_Vector(box, box, 0), VS_Vector(0, 0, 0));
    }
    if (m_command)
        m_command->SetSelectedHandle(m_selectedHandle);
    m_interactiveCursor = SP_CanvasScaleTool::GetCursorFromAngle(angle);
}

// ---- Pointer
// --------------------------------------------------------------------------------------------------------

void SP_CanvasShadowTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                        UT_Point const& point, float)
{
    if (context.m_settings)
        m_settings = context.m_settings;
    m_level = CurrentLevel();
    m_command =
        std::make_unique<DC_InteractiveShadowCommand>(m_settings, dynamic_cast<AS_EffectLevel*>(m_level));
    m_command->SetSelectedHandle(-1);
    m_selectedHandle = -1;
    if (ViewTypeOf(context) == VL_ViewType::eCameraView)
        if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
            manager->PerformPicking(context, this, point, true);
    if (static_cast<AS_DopeSheetLevelObj*>(m_command->GetLevelObj()) != CurrentLevel() ||
        !m_command->GetLevelObj())
    {
        m_command.reset();
        RedrawNow(context);
        return;
    }
    if (m_picked)
    {
        // A press on the shadow's own picture moves its origin.
        if (m_command->GetSelectedHandle() == -1)
            SetSelectedHandle(kHandleOrigin);
        m_command->Initialize(context.m_animationSet, m_level);
        FX_DropShadow* const shadow = CurrentShadow();
        if (m_command->IsInteractive() && shadow && context.m_graphicOps)
        {
            CGraphicOps& graphics = *context.m_graphicOps;
            SetTransformMode(graphics);
            m_startPoint = DeviceToModelCoordinate(graphics, point);
            m_startWorldPoint = ModelToWorldCoordinate(m_startPoint);
            m_currentWorldPoint = m_startWorldPoint;
            m_axes[0] = shadow->m_u.x;
            m_axes[1] = shadow->m_u.y;
            m_axes[2] = shadow->m_v.x;
            m_axes[3] = shadow->m_v.y;
            if (m_selectedHandle == kHandleOrigin)
                m_startOffset = VS_Vector(float(m_startPoint.x - shadow->m_p.x),
                                          float(m_startPoint.y - shadow->m_p.y), m_startPoint.z);
        }
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasShadowTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                      UT_Point const* points, float const*, unsigned count)
{
    if (count == 0)
        return;
    UT_Point const& last = points[count - 1];
    if (InInteractiveMode() && context.m_graphicOps)
    {
        CGraphicOps& graphics = *context.m_graphicOps;
        VS_Vector p = DeviceToModelCoordinate(graphics, last);
        if (flags.IsShiftPressed())
            ConstraintPosition(p);
        m_currentWorldPoint = ModelToWorldCoordinate(p);
        GR_Vector2d xAxis;
        GR_Vector2d yAxis;
        GR_Point2d origin;
        SetTransformFactor(xAxis, yAxis, origin, p);
        m_command->Transform(xAxis, yAxis, origin);
        RedrawNow(context);
        SetTransformMode(graphics);
    }
    m_lastPoint = last;
    m_lastFlags = flags;
}

void SP_CanvasShadowTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    if (InInteractiveMode())
    {
        m_command->Finalize(context);
        m_command.reset();
        m_selectedHandle = -1;
        m_interactiveCursor = C::eArrow;
    }
    for (double& a : m_axes)
        a = 0.0;
    m_picked = false;
    m_startOffset = VS_Vector(0, 0, 0);
    m_startPoint = VS_Vector(0, 0, 0);
}

// ---- Drawing
// --------------------------------------------------------------------------------------------------------

void SP_CanvasShadowTool::Draw(CGraphicOps& graphics)
{
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    if (!rend || rend->CurrentViewType() != VL_ViewType::eCameraView)
        return;
    m_level = CurrentLevel();
    if (!CurrentShadow())
        return;
    if (m_command)
    {
        m_parentMatrix = CommandParentMatrix();
    }
    else
    {
        m_parentMatrix = VS_Matrix::CreateIdentity();
        SP_Utils::GetParentMatrix(m_parentMatrix, AS_GlobalCellIteratorObservable.GetCurrentFrame(), nullptr);
    }
    DrawShadowFurnitures(graphics);
}

void SP_CanvasShadowTool::DrawShadowFurnitures(CGraphicOps& graphics)
{
    FX_DropShadow* const shadow = CurrentShadow();
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    VS_Canvas* const canvas = rend ? rend->GetCanvas() : nullptr;
    VS_Matrix b;
    b.MatrixMult(shadow->GetMatrix(), m_parentMatrix);
    VS_Matrix inverse = VS_Matrix::CreateIdentity();
    inverse.MatrixInverse(b);
    CDRect rect;
    SetExtendedBBox(rect, m_level);
    GR_PickingColorTransform* const picking = graphics.IsPicking() ? graphics.GetPickingTransform() : nullptr;
    auto const wrapped = [&](int handle, double value, auto draw)
    {
        GR_PickingColorTransform::Context scope{};
        if (picking)
        {
            scope = picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, value));
            if (m_command)
                m_command->SetDefaultColor(canvas, graphics);
        }
        draw();
        if (picking)
            picking->EndPickableObj(scope);
    };
    if (m_command)
        m_command->SetDefaultColor(canvas, graphics);
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(b);
    wrapped(kHandleOrigin, 0.0,
            [&] { VU_RendUtils::DrawRectangle(graphics, canvas, rect, false, kWhite, true, kBlack, 1); });
    VS_Vector topMiddle, rightMiddle, nearCorner, farCorner;
    SetHdlElementCoordinate(rect, VS_Vector(0, 0, 0), topMiddle, rightMiddle, nearCorner, farCorner);
    wrapped(kHandleOrigin, 0.0,
            [&]
            {
                CDRect disc;
                VU_RendUtils::SetBBoxFromPoint(b, inverse, graphics, nearCorner, disc, 4);
                VS_Vector const centre(float((disc.left + disc.right) / 2.0),
                                       float((disc.top + disc.bottom) / 2.0), 0.0f);
                VU_RendUtils::DrawFixedSizeFilledCircle(graphics, centre, kWhite, kBlack, 10.0);
            });
    struct Square
    {
        int handle;
        VS_Vector at;
    };
    for (Square const& sq :
         {Square{kHandleY, topMiddle}, Square{kHandleX, rightMiddle}, Square{kHandleCorner, farCorner}})
    {
        CDRect r;
        VU_RendUtils::SetBBoxFromPoint(b, inverse, graphics, sq.at, r, 5);
        double value = 0.0;
        if (picking)
        {
            VS_Vector const lt(float(r.left), float(r.top), 0), lb(float(r.left), float(r.bottom), 0);
            VS_Vector const rt(float(r.right), float(r.top), 0);
            value = sq.handle == kHandleY   ? ScreenAngle(graphics, b, lt, lb)
                    : sq.handle == kHandleX ? ScreenAngle(graphics, b, rt, lt)
                                            : ScreenAngle(graphics, b, rt, lb);
        }
        wrapped(sq.handle, value,
                [&] { VU_RendUtils::DrawRectangle(graphics, canvas, r, true, kBlack, true, kWhite, 1); });
    }
    if (m_command)
        m_command->SetDefaultColor(canvas, graphics);
    if (m_command && m_command->GetSelectedHandle() == kHandleOrigin &&
        PL_Keyboard::Flags(true).IsShiftPressed())
    {
        graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
        DrawTranslationLine(graphics, m_startWorldPoint, m_currentWorldPoint);
    }
    graphics.SetModelMatrix(saved);
}

// ---- Hover
// --------------------------------------------------------------------------------------------------------

SP_CanvasTool::Cursor SP_CanvasShadowTool::GetCursor(SP_ToolContext&, SP_PickableObject* pickable)
{
    if (auto* const handle = dynamic_cast<SP_PickableHandle*>(pickable))
    {
        if (handle->GetHandle() == kHandleOrigin)
            return C::eDrag;
        if (handle->GetHandle() == kHandleY || handle->GetHandle() == kHandleX ||
            handle->GetHandle() == kHandleCorner)
            return SP_CanvasScaleTool::GetCursorFromAngle(handle->GetValue());
        return C::eArrow;
    }
    if (auto* const level = dynamic_cast<SP_PickableLevelObj*>(pickable))
        if (level->GetLevelObj() && level->GetLevelObj() == CurrentLevel())
            return C::eDrag;
    return C::eArrow;
}
