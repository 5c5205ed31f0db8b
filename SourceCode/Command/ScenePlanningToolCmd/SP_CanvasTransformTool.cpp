#include "SP_CanvasTransformTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_LevelElementVisitors.h"
#include "AS_PegLevelBase.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDRect.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CSceneViewInterface.h"
#include "DC_InteractiveSelectCommands.h"
#include "DC_InteractiveTransformCommands.h"
#include "GR_BezierPath2d.h"
#include "GR_PickingColorTransform.h"
#include "SPO_SettingsMgr.h"
#include "SP_CameraDrawingObj.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"
#include "VU_Utils.h"

#include <algorithm>
#include <cmath>

namespace
{
using C = RM_CursorManagerInterface;
using T = AS_DopeSheetLevelType;

double const kPi = 3.141592653589793;
// The rubber band starts once the pointer is farther than this from the press, in pixels.
double const kRubberBandStart = 3.0;
// A camera's frame plane lies this far before its position.
double const kCameraFrameDepth = 4000.0;
// One arrow key moves this many screen pixels (with Shift, the larger).
double const kNudge = 5.0;
double const kShiftNudge = 50.0;
// Handle geometry, in pixels except the skew strips, which are world units.
double const kHandleSize = 8.0;
double const kRotationArm = 40.0;
double const kRotationPickSquare = 32.0;
double const kRotationPickOffset = 12.0;
double const kSkewStripHalf = 15.0;
double const kSkewStripInset = 20.0;

VS_RGBA const kBlack(0, 0, 0, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
// 0xBBGGRR of the pivot marker's orange red.
unsigned long const kPivotColour = 0xFF2400;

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

int TypeOf(AS_DopeSheetLevelObj const* level)
{
    return level ? static_cast<int>(level->GetLevelType().GetType()) : -1;
}

bool IsSelected(AS_DopeSheetLevelObj const* level)
{
    return level && AS_GlobalCellIteratorObservable.IsLevelSelected(level->GetLevelId());
}

AS_COVisIdx VisIdx(AS_DopeSheetLevelObj const* level)
{
    return Order()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId());
}

bool HasSelectedParent(AS_DopeSheetLevelObj const* level)
{
    return level && Order() && AS_GlobalCellIteratorObservable.HasSelectedParent(VisIdx(level));
}

void SetCurrentTo(AS_DopeSheetLevelObj const* level)
{
    if (level && Order())
        AS_GlobalCellIteratorObservable.SetCurrentPos(Frame(), VisIdx(level));
}

bool MultipleSelection()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::SPTransformShiftSelect);
}

AS_DopeSheetLevelObj* FirstParentOfType(AS_DopeSheetLevelObj* level, T::LevelTypes type)
{
    return Order() ? SP_Utils::getFirstParentOfType(Order(), level, T(type),
                                                    T(static_cast<T::LevelTypes>(-1)), false)
                   : nullptr;
}

// The skeleton that deforms the element and shows; null otherwise.
AS_DopeSheetLevelObj* DeformingSkeleton(AS_DopeSheetLevelObj* element)
{
    AS_DopeSheetLevelObj* const skeleton = FirstParentOfType(element, T::eSkeleton);
    auto* const asSkeleton = dynamic_cast<AS_SkeletonLevelObj*>(skeleton);
    if (asSkeleton && !asSkeleton->GetAttributes().m_deformationDisabled &&
        Order()->IsSceneVisible(Order()->GetIdxFromLevelId(skeleton->GetLevelId())))
        return skeleton;
    return nullptr;
}

VS_Matrix ParentMatrix(AS_DopeSheetLevelObj const* level)
{
    VS_Matrix m = VS_Matrix::CreateIdentity();
    if (level && Order())
        SP_Utils::GetParentMatrix(Order(), Frame(), level->GetLevelId(), SP_Utils::eFullMatrix, m);
    return m;
}

// An element's drawing bounds in world x and y, with the world depth of its origin.
GR_Box2d ElementBox(AS_BaseLevelElement* element, double& depth)
{
    AS_BaseLevelElementGetBBoxVisitor visitor(Frame());
    element->Accept(visitor);
    VS_Matrix own = VS_Matrix::CreateIdentity();
    element->GetMatrix(own, Frame());
    VS_Matrix world;
    world.MatrixMult(own, ParentMatrix(element));
    depth = world.TransformVector(VS_Vector(0, 0, 0)).z;
    if (visitor.m_box.IsEmpty())
        return GR_Box2d();
    return VU_Utils::TransformBox(visitor.m_box, world);
}

VS_Vector Sub(VS_Vector const& a, VS_Vector const& b)
{
    return VS_Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}

double Length(VS_Vector const& v)
{
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

VS_Matrix AboutPivot(VS_Vector const& p, VS_Matrix const& step)
{
    VS_Matrix m = VS_Matrix::CreateTranslate(VS_Vector(-p.x, -p.y, -p.z));
    VS_Matrix out;
    out.MatrixMult(m, step);
    return out.Translate(p);
}

bool IsModifierKey(int code)
{
    return code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Alt || code == Qt::Key_Meta;
}
} // namespace

SP_CanvasTransformTool::SP_CanvasTransformTool(bool isStatic)
    : m_basePivot(0, 0, 0), m_pivotOffset(0, 0, 0), m_savedWorldPivot(0, 0, 0),
      m_currentTransform(VS_Matrix::CreateIdentity()), m_worldDownPoint(0, 0, 0),
      m_deviceReferencePoint(0, 0, 0), m_currentWorldPoint(0, 0, 0), m_static(isStatic)
{
    if (isStatic)
        m_command = std::make_unique<DC_InteractiveStaticTransformCommand>();
    else
        m_command = std::make_unique<DC_InteractiveDynamicTransformCommand>();
}

SP_CanvasTransformTool::~SP_CanvasTransformTool() = default;

// ---- Selection
// --------------------------------------------------------------------------------------------------------

bool SP_CanvasTransformTool::ValidateForPeg(AS_DopeSheetLevelObj* peg) const
{
    AS_SPCompositionOrder* const order = Order();
    if (!order || !peg)
        return false;
    int const pegIndex = order->GetIdxFromLevelId(peg->GetLevelId());
    auto* const pegObj = dynamic_cast<AS_PegLevelObj*>(peg);
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
    {
        AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr();
        if (level && TypeOf(level) == T::ePage)
            level = order->GetParent(level);
        if (!level || level == peg)
            continue;
        int const index = order->GetIdxFromLevelId(level->GetLevelId());
        if (order->IsAncestorOf(index, pegIndex) || order->IsAncestorOf(pegIndex, index))
            return false;
        auto* const other = dynamic_cast<AS_PegLevelObj*>(level);
        if (other && pegObj && other->GetCommonPegLevel() == pegObj->GetCommonPegLevel())
            return false;
    }
    return true;
}

bool SP_CanvasTransformTool::IsValidForSelection(AS_DopeSheetLevelObj* level, bool additive) const
{
    if (!level || !Order())
        return false;
    bool const checkPeers = additive && MultipleSelection();
    bool const effects = AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eEffect;
    if (dynamic_cast<AS_PegLevelObj*>(level))
    {
        if (HasSelectedParent(level) && !effects)
            return false;
        return !checkPeers || ValidateForPeg(level);
    }
    if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(level))
    {
        if (HasSelectedParent(level) && !effects)
            return false;
        bool const pegBase = dynamic_cast<AS_PegLevelBase*>(element) != nullptr;
        if (!pegBase || (m_settings && m_settings->IsPegOnlyMode()))
        {
            AS_DopeSheetLevelObj* const peg = FirstParentOfType(level, T::ePeg);
            if (HasSelectedParent(level) || !peg || level->IsScenePlanningLocked())
                return false;
            return !checkPeers || ValidateForPeg(peg);
        }
        return !checkPeers || ValidateForPeg(level);
    }
    if (dynamic_cast<AS_CameraLevelObj*>(level))
        return m_static;
    return false;
}

bool SP_CanvasTransformTool::ValidateExistingSelection() const
{
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    bool first = true;
    bool familyA = false;
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
    {
        AS_DopeSheetLevelObj* const level = it.GetCurrentLevelPtr();
        if (!level)
            continue;
        int const type = TypeOf(level);
        bool const a =
            type == T::eVectorDrawing || type == T::eBitmapDrawing || type == T::eMedia || type == T::ePage;
        if (first)
            familyA = a;
        first = false;
        if (a != familyA || type == T::eEffect || !IsValidForSelection(level, false))
            return false;
    }
    return true;
}

void SP_CanvasTransformTool::SetSelectedLevel(AS_DopeSheetLevelObj* level)
{
    if (!level || !Order())
        return;
    if (IsSelected(level))
    {
        if (m_additive)
        {
            AS_GlobalCellIteratorObservable.RemoveFromSelection(VisIdx(level));
            m_selectionChanged = true;
            InitPivotPoint(true);
        }
        else
        {
            m_hit = true;
        }
    }
    else
    {
        if (IsValidForSelection(level, m_additive))
        {
            m_selectionChanged = true;
            if (!m_additive || AS_GlobalCellIteratorObservable.IsEmptySelection())
            {
                AS_GlobalCellIteratorObservable.SetSelection(level);
                SetCurrentTo(level);
                InitPivotPoint(true);
            }
            else
            {
                AS_GlobalCellIteratorObservable.AddToSelection(VisIdx(level));
            }
        }
        // A press on an unselected object only selects it, unless its parent is already being dragged
        // or it is a camera of the static tool.
        if (!m_additive && HasSelectedParent(level))
            m_hit = true;
        else if (TypeOf(level) == T::eCamera && m_static)
            m_hit = true;
    }
    if (m_selectionChanged)
    {
        CalcBoundingBox();
        NotifyForNewSelection();
    }
}

void SP_CanvasTransformTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (handle != eSelection)
        m_hit = true;
}

void SP_CanvasTransformTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    SetSelectedLevel(level);
}

void SP_CanvasTransformTool::SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int)
{
    SetSelectedLevel(level);
}

void SP_CanvasTransformTool::SetSelectedCamera(AS_CameraLevelObj* camera)
{
    if (!m_static)
        return;
    m_selectedHandle = eSelection;
    SetSelectedLevel(camera);
}

void SP_CanvasTransformTool::SetSelectedEffectLevel(AS_EffectLevel* effect)
{
    if (!m_static || !effect)
        return;
    m_selectedHandle = eSelection;
    AS_GlobalCellIteratorObservable.SetSelection(effect);
    SetCurrentTo(effect);
    NotifyForNewSelection();
}

void SP_CanvasTransformTool::SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level)
{
    if (!m_additive && HasSelectedParent(level))
    {
        m_hit = true;
        return;
    }
    SP_CanvasTool::SetSelectedBoneLevel(context, level);
}

void SP_CanvasTransformTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    if (!element)
        return;
    if (AS_DopeSheetLevelObj* const skeleton = DeformingSkeleton(element))
    {
        SetSelectedLevel(skeleton);
        return;
    }
    if (m_settings && m_settings->IsPegOnlyMode())
    {
        if (AS_DopeSheetLevelObj* const peg = FirstParentOfType(element, T::ePeg))
        {
            SetSelectedPeg(peg);
            return;
        }
    }
    int const type = TypeOf(element);
    if (IsSelected(element) || type == T::eVectorDrawing || type == T::eBitmapDrawing || type == T::ePeg ||
        type == T::eMedia || type == T::eSkeleton)
    {
        SetSelectedLevel(element);
        return;
    }
    AS_DopeSheetLevelObj* const parent = Order() ? Order()->GetParent(element) : nullptr;
    if (!element->IsScenePlanningLocked() && TypeOf(parent) == T::ePeg)
    {
        SetSelectedLevel(parent);
        return;
    }
    SetEmptySelection();
}

void SP_CanvasTransformTool::SetEmptySelection()
{
    if (m_additive || m_keepSelection || AS_GlobalCellIteratorObservable.IsEmptySelection())
        return;
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    InitPivotPoint(true);
    m_boundingBox.SetEmpty();
    NotifyForNewSelection();
}

bool SP_CanvasTransformTool::InInteractiveMode()
{
    return (m_selectedHandle == ePivot && m_hit) || m_cameraCommand || m_command->IsInInteractiveMode();
}

void SP_CanvasTransformTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

// ---- Pivot and box
// --------------------------------------------------------------------------------------------------------

void SP_CanvasTransformTool::InitPivotPoint(bool reset)
{
    if (reset)
        m_pivotOffset = VS_Vector(0, 0, 0);
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(level))
    {
        C3DPoint const& p = element->GetRotationPivot();
        m_basePivot = VS_Vector(p.x, p.y, p.z);
    }
    else if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(level))
    {
        C3DPoint const p = peg->GetPegPivotPointValueAt(Frame(), false);
        m_basePivot = VS_Vector(p.x, p.y, p.z);
    }
    m_savedWorldPivot = GetWorldPivot();
}

VS_Vector SP_CanvasTransformTool::GetWorldBasePivot() const
{
    VS_Vector v(m_basePivot.x + m_pivotOffset.x, m_basePivot.y + m_pivotOffset.y,
                m_basePivot.z + m_pivotOffset.z);
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(level))
    {
        VS_Matrix translation = VS_Matrix::CreateIdentity();
        peg->GetTranslationMatrix(translation, Frame());
        return ParentMatrix(level).TransformVector(translation.TransformVector(v));
    }
    if (auto* const camera = dynamic_cast<AS_CameraLevelObj*>(level))
    {
        VS_Matrix m = VS_Matrix::CreateIdentity();
        if (Order())
            SP_Utils::GetParentMatrix(Order(), Frame(), camera->GetLevelId(), SP_Utils::eTranslationRotation,
                                      m);
        VS_Vector const c = m.TransformVector(VS_Vector(
            float(camera->GetPositionEW()), float(camera->GetPositionNS()), float(camera->GetPositionFB())));
        return VS_Vector(v.x, v.y, static_cast<float>(c.z - kCameraFrameDepth));
    }
    return v;
}

VS_Vector SP_CanvasTransformTool::GetWorldPivot() const
{
    if (m_command->IsInInteractiveMode() && m_selectedHandle != eSelection && m_selectedHandle != ePivot)
        return m_savedWorldPivot;
    return GetWorldBasePivot();
}

void SP_CanvasTransformTool::SetWorldPivot(VS_Vector const& world)
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return;
    VS_Matrix translation = VS_Matrix::CreateIdentity();
    peg->GetTranslationMatrix(translation, Frame());
    VS_Matrix m;
    m.MatrixMult(translation, ParentMatrix(level));
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(m))
        return;
    m_pivotOffset = Sub(inverse.TransformVector(world), m_basePivot);
}

void SP_CanvasTransformTool::CalcBoundingBox()
{
    m_boundingBox.SetEmpty();
    AS_SPCompositionOrder* const order = Order();
    if (!order)
        return;
    bool depthSet = false;
    auto const add = [&](AS_BaseLevelElement* element)
    {
        double depth = 0.0;
        GR_Box2d const box = ElementBox(element, depth);
        if (!depthSet)
            m_boxDepth = depth;
        depthSet = true;
        if (!box.IsEmpty())
            m_boundingBox.Add(box);
    };
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
    {
        AS_DopeSheetLevelObj* const level = it.GetCurrentLevelPtr();
        if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(level))
        {
            add(element);
        }
        else if (level && dynamic_cast<AS_PegLevelBase*>(level))
        {
            int const parent = order->GetIdxFromLevelId(level->GetLevelId());
            for (int n = 0;; ++n)
            {
                int const child = order->GetChildIndex(parent, n, false);
                if (child < 0)
                    break;
                if (auto* const childElement =
                        dynamic_cast<AS_BaseLevelElement*>(order->GetLevelPtr(static_cast<unsigned>(child))))
                    add(childElement);
            }
        }
    }
}

// ---- Entering and refreshing
// --------------------------------------------------------------------------------------------------------

void SP_CanvasTransformTool::OnEnterTool()
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (m_override)
    {
        m_override = false;
        if (level != m_rememberedLevel)
        {
            m_rememberedLevel = level;
            InitPivotPoint(true);
        }
        CalcBoundingBox();
        return;
    }
    m_rememberedLevelPosition = AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx.m_index;
    if (ValidateExistingSelection())
    {
        InitPivotPoint(true);
        CalcBoundingBox();
    }
}

void SP_CanvasTransformTool::Refresh(SP_ToolContext&, bool)
{
    if (m_busy || !ValidateExistingSelection())
        return;
    int const position = AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx.m_index;
    int const frame = Frame();
    if (position == m_rememberedLevelPosition && frame == m_rememberedFrame)
    {
        // The pivot keeps its place in the world while the scene changes under it.
        SetWorldPivot(m_savedWorldPivot);
    }
    else
    {
        InitPivotPoint(position != m_rememberedLevelPosition);
        m_rememberedLevelPosition = position;
        m_rememberedFrame = frame;
    }
    CalcBoundingBox();
}

// ---- The drag
// --------------------------------------------------------------------------------------------------------

void SP_CanvasTransformTool::RotationHandle(VS_Matrix& matrix, VS_Vector const& worldPoint, bool snap)
{
    VS_Vector const p = GetWorldPivot();
    VS_Vector const v = Sub(worldPoint, p);
    double angle = 0.0;
    VS_Vector const s = Sub(m_worldDownPoint, p);
    if (Length(v) > 1e-15 && Length(s) > 1e-15)
    {
        double const cx = v.x / Length(v), cy = v.y / Length(v);
        double const sx = s.x / Length(s), sy = s.y / Length(s);
        angle = std::atan2(cx * sy - cy * sx, cx * sx + cy * sy);
        if (snap)
            angle = std::floor(angle * 180.0 / kPi / 15.0) * 15.0 * kPi / 180.0;
    }
    VS_Matrix turn = VS_Matrix::CreateIdentity();
    turn.RotateZ(static_cast<float>(angle));
    matrix = AboutPivot(p, turn);
    m_displayAngle = angle * 180.0 / kPi;
}

void SP_CanvasTransformTool::ScalingHandle(VS_Matrix& matrix, VS_Vector const& worldPoint, bool& mirrorX,
                                           bool& mirrorY, bool shift)
{
    VS_Vector const p = GetWorldPivot();
    VS_Vector const v = Sub(worldPoint, p);
    VS_Vector const d = Sub(m_worldDownPoint, p);
    double sx = 1.0;
    double sy = 1.0;
    if (Length(v) > 1e-15)
    {
        double rx = d.x != 0.0f ? v.x / d.x : 1.0;
        double ry = d.y != 0.0f ? v.y / d.y : 1.0;
        if (std::fabs(rx) < 0.0001)
            rx = 0.0001;
        if (std::fabs(ry) < 0.0001)
            ry = 0.0001;
        if (m_selectedHandle == eScaleVertical)
            sy = ry;
        else if (m_selectedHandle == eScaleHorizontal)
            sx = rx;
        else
        {
            sx = rx;
            sy = ry;
            if (shift)
            {
                if (std::fabs(rx) > std::fabs(ry))
                    sy = std::copysign(std::fabs(rx), ry);
                else
                    sx = std::copysign(std::fabs(ry), rx);
            }
        }
    }
    matrix = AboutPivot(p, VS_Matrix::CreateScale(VS_Vector(float(sx), float(sy), 1.0f)));
    mirrorX = sx < 0;
    mirrorY = sy < 0;
}

void SP_CanvasTransformTool::SkewingHandle(VS_Matrix& matrix, VS_Vector const& worldPoint)
{
    VS_Vector const p = GetWorldPivot();
    VS_Vector const d = m_worldDownPoint;
    VS_Vector w = worldPoint;
    VS_Vector a;
    bool const horizontal = m_selectedHandle == eSkewHorizontal;
    if (horizontal)
    {
        a = VS_Vector(d.x, p.y, p.z);
        w.y = d.y;
    }
    else
    {
        a = VS_Vector(p.x, d.y, p.z);
        w.x = d.x;
    }
    VS_Vector v = Sub(w, a);
    if ((horizontal && p.y > d.y) || (!horizontal && p.x > d.x))
        v = VS_Vector(-v.x, -v.y, -v.z);
    double const m = Length(v);
    double angle = 0.0;
    if (m > 1e-15)
    {
        double const nx = v.x / m, ny = v.y / m;
        angle = horizontal ? std::acos(std::clamp(ny, -1.0, 1.0)) : std::acos(std::clamp(nx, -1.0, 1.0));
        if ((horizontal && nx < 0) || (!horizontal && ny < 0))
            angle = -angle;
    }
    // The lean alone: the leaning sides keep their length, as the selection's own skew keeps it, so that the
    // box drawn during the drag is the selection as it will be.
    VS_Matrix step = VS_Matrix::CreateIdentity();
    if (horizontal)
        step.SkewX(float(angle));
    else
        step.SkewY(float(angle));
    matrix = AboutPivot(p, step);
}

void SP_CanvasTransformTool::CalculateCurrentTransform(VS_Matrix& matrix, VS_Vector const& worldPoint,
                                                       bool& mirrorX, bool& mirrorY)
{
    mirrorX = mirrorY = false;
    bool const shift = PL_Keyboard::Flags(true).IsShiftPressed();
    switch (m_selectedHandle)
    {
    case eSelection:
        matrix = VS_Matrix::CreateTranslate(Sub(worldPoint, m_worldDownPoint));
        m_translating = true;
        break;
    case eRotation:
        RotationHandle(matrix, worldPoint, shift);
        break;
    case eScaleVertical:
    case eScaleHorizontal:
    case eScaleRising:
    case eScaleFalling:
        ScalingHandle(matrix, worldPoint, mirrorX, mirrorY, shift);
        break;
    case eSkewHorizontal:
    case eSkewVertical:
        SkewingHandle(matrix, worldPoint);
        break;
    default:
        matrix = VS_Matrix::CreateIdentity();
        break;
    }
}

bool SP_CanvasTransformTool::IsCurrentViewingCamera(SP_ToolContext& context) const
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    CDopeSheetObj* const scene =
        context.m_animationSet ? context.m_animationSet->GetCurrentDopeSheet() : nullptr;
    return m_static && TypeOf(level) == T::eCamera && scene && scene->GetCurrentCamera() == level &&
           m_viewType == VL_ViewType::eCameraView;
}

void SP_CanvasTransformTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                           UT_Point const& point, float pressure)
{
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    if (context.m_settings)
        m_settings = context.m_settings;
    m_viewType = ViewTypeOf(context);
    CGraphicOps* const graphics = context.m_graphicOps;
    m_downPoint = point;
    if (graphics)
    {
        VS_Vector devicePivot;
        graphics->WorldToDevice(GetWorldPivot(), devicePivot);
        m_deviceReferencePoint = VS_Vector(float(point.x), float(point.y), devicePivot.z);
        graphics->DeviceToWorld(m_deviceReferencePoint, m_worldDownPoint);
    }
    m_selectedHandle = eSelection;
    m_selectionChanged = false;
    m_hit = false;
    m_additive = MultipleSelection() && flags.IsShiftPressed();
    // The box shows what is held: a press inside it, also where no stroke of the selection lies (between the
    // lines of an outline), takes hold of the selection rather than letting it go.
    bool const insideBox = !m_additive && graphics && m_widgetsVisible && !m_boundingBox.IsEmpty() &&
                           !AS_GlobalCellIteratorObservable.IsEmptySelection() &&
                           ValidateExistingSelection() &&
                           m_boundingBox.IsContaining(GR_Point2d(m_worldDownPoint.x, m_worldDownPoint.y));
    m_keepSelection = insideBox;
    m_busy = true;
    if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
        manager->PerformPicking(context, this, point, true);
    m_busy = false;
    m_keepSelection = false;
    if (insideBox && !m_hit && !m_selectionChanged)
    {
        m_selectedHandle = eSelection;
        m_hit = true;
    }
    if (!m_hit && onLButtonDownDelegate(context, flags, point, pressure))
        return;
    if (m_hit && ValidateExistingSelection())
    {
        if (m_selectedHandle == eSelection)
        {
            m_savedWorldPivot = GetWorldPivot();
            m_command->Initialize();
        }
        else
        {
            m_altAtPress = flags.IsAlternatePressed();
            if (m_selectedHandle == ePivot)
            {
            }
            else if (m_selectedHandle == eFieldOfView && m_static &&
                     AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eCamera)
            {
                auto camera = std::make_unique<DC_InteractiveSelectCameraCommand>(m_settings);
                camera->Initialize(context.m_animationSet, CurrentLevel());
                camera->SetSelectedHandle(eFieldOfView);
                camera->SetFrontBackDrag(m_altAtPress);
                m_cameraCommand = std::move(camera);
            }
            else
            {
                m_savedWorldPivot = GetWorldPivot();
                m_command->Initialize();
            }
        }
        RedrawNow(context);
    }
    else if (MultipleSelection() && m_viewType == VL_ViewType::eCameraView)
    {
        m_rubberBandArmed = true;
        m_rubberBandStarted = false;
        m_widgetsVisible = false;
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasTransformTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                         UT_Point const* points, float const* pressures, unsigned count)
{
    if (DelegateMove(context, flags, points, pressures, count))
        return;
    if (count == 0)
        return;
    UT_Point const& p = points[count - 1];
    CGraphicOps* const graphics = context.m_graphicOps;
    if (m_rubberBandArmed && m_viewType == VL_ViewType::eCameraView)
    {
        if (!m_rubberBandStarted)
        {
            double const dx = m_lastPoint.x - m_downPoint.x;
            double const dy = m_lastPoint.y - m_downPoint.y;
            double const ex = p.x - m_downPoint.x;
            double const ey = p.y - m_downPoint.y;
            // The band starts once the pointer has gone beyond the threshold, measured at this move.
            if (std::sqrt(std::max(dx * dx + dy * dy, ex * ex + ey * ey)) > kRubberBandStart)
                m_rubberBandStarted = true;
        }
        if (m_rubberBandStarted)
            RedrawNow(context);
    }
    else if (InInteractiveMode() && graphics)
    {
        VS_Vector devicePivot;
        graphics->WorldToDevice(GetWorldPivot(), devicePivot);
        VS_Vector d(float(p.x), float(p.y), devicePivot.z);
        if (m_translating && flags.IsShiftPressed())
        {
            VS_Vector const c =
                ConstraintLineAt15degrees(VS_Vector(float(m_downPoint.x), float(m_downPoint.y), 0.0f), d);
            d = VS_Vector(c.x, c.y, d.z);
        }
        graphics->DeviceToWorld(d, m_currentWorldPoint);
        if (AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eCamera &&
            m_selectedHandle == eFieldOfView)
        {
            auto* const camera = dynamic_cast<AS_CameraLevelObj*>(CurrentLevel());
            auto* const command = dynamic_cast<DC_InteractiveSelectCameraCommand*>(m_cameraCommand.get());
            if (camera && command && context.m_viewType != VL_ViewType::eDrawingView)
            {
                VS_Matrix parent = VS_Matrix::CreateIdentity();
                SP_Utils::GetParentMatrix(Order(), Frame(), camera->GetLevelId(),
                                          SP_Utils::eTranslationRotation, parent);
                graphics->SetModelMatrix(parent);
                SP_CameraDrawingObj const drawing(camera, camera);
                UT_Point pointer = p;
                command->ChangeFOV(
                    drawing.FOVFromHandleScreenPos(graphics, camera->GetFOVValueAt(Frame()), &pointer));
            }
        }
        else if (m_selectedHandle == ePivot)
        {
            SetWorldPivot(m_currentWorldPoint);
        }
        else
        {
            bool const stepwise = IsCurrentViewingCamera(context);
            if (stepwise)
                graphics->DeviceToWorld(m_deviceReferencePoint, m_worldDownPoint);
            bool mirrorX = false;
            bool mirrorY = false;
            CalculateCurrentTransform(m_currentTransform, m_currentWorldPoint, mirrorX, mirrorY);
            if (stepwise)
                m_deviceReferencePoint = d;
            // A side's skew strip leans the selection and stretches nothing, also a turned selection.
            m_command->KeepScales(m_selectedHandle == eSkewHorizontal || m_selectedHandle == eSkewVertical);
            m_busy = true;
            m_command->ApplyTransform(context, m_currentTransform, mirrorX, mirrorY,
                                      m_viewType != VL_ViewType::eCameraView, false);
            m_busy = false;
        }
        if (m_selectedHandle != eRotation && m_selectedHandle != eSkewHorizontal &&
            m_selectedHandle != eSkewVertical)
            CalcBoundingBox();
        RedrawNow(context);
    }
    m_lastPoint = p;
    m_lastFlags = flags;
}

void SP_CanvasTransformTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                         UT_Point const& point)
{
    if (DelegateButtonUp(context, flags, point))
        return;
    CGraphicOps* const graphics = context.m_graphicOps;
    if (m_rubberBandArmed)
    {
        if (m_rubberBandStarted)
            RubberBandSelection(context, m_downPoint, point);
        m_rubberBandArmed = false;
        m_rubberBandStarted = false;
        m_widgetsVisible = true;
        CalcBoundingBox();
    }
    else if (!InInteractiveMode())
    {
        m_hit = false;
        return;
    }
    else if (m_selectedHandle == ePivot)
    {
        m_command->FinalizePivotMove(context);
        m_selectedHandle = eSelection;
        CalcBoundingBox();
    }
    else if (m_cameraCommand)
    {
        m_cameraCommand->Finalize(context);
        m_cameraCommand.reset();
        m_selectedHandle = eSelection;
        m_hit = false;
        return;
    }
    else if (graphics)
    {
        VS_Vector devicePivot;
        graphics->WorldToDevice(GetWorldPivot(), devicePivot);
        VS_Vector world;
        graphics->DeviceToWorld(VS_Vector(float(point.x), float(point.y), devicePivot.z), world);
        bool mirrorX = false;
        bool mirrorY = false;
        if (!IsCurrentViewingCamera(context))
            CalculateCurrentTransform(m_currentTransform, world, mirrorX, mirrorY);
        m_busy = true;
        m_command->Finalize(context, m_currentTransform, mirrorX, mirrorY, false);
        m_command->KeepScales(false);
        m_busy = false;
        if (m_selectedHandle != eSelection)
            SetWorldPivot(m_savedWorldPivot);
        m_selectedHandle = eSelection;
        m_currentTransform = VS_Matrix::CreateIdentity();
        CalcBoundingBox();
        m_displayAngle = 0.0;
        m_translating = false;
    }
    RedrawNow(context);
    m_hit = false;
}

void SP_CanvasTransformTool::RubberBandSelection(SP_ToolContext& context, UT_Point const& p1,
                                                 UT_Point const& p2)
{
    CGraphicOps* const graphics = context.m_graphicOps;
    AS_SPCompositionOrder* const order = Order();
    if (!graphics || !order)
        return;
    double const left = std::min(p1.x, p2.x), right = std::max(p1.x, p2.x);
    double const top = std::min(p1.y, p2.y), bottom = std::max(p1.y, p2.y);
    VS_Matrix const savedModel = graphics->GetModelMatrix();
    bool additive = m_additive;
    bool changed = false;
    for (int i = 0; i < order->GetSize(); ++i)
    {
        auto* const element =
            dynamic_cast<AS_BaseLevelElement*>(order->GetLevelPtr(static_cast<unsigned>(i)));
        if (!element || !order->IsSceneVisible(i) || element->IsScenePlanningLocked())
            continue;
        int const type = TypeOf(element);
        AS_DopeSheetLevelObj* target = element;
        if (!(type == T::eVectorDrawing || type == T::eBitmapDrawing || type == T::ePeg ||
              type == T::eMedia || type == T::eSkeleton))
            target = order->GetParent(element);
        if (!dynamic_cast<AS_PegLevelBase*>(target) || IsSelected(target))
            continue;
        VS_Matrix own = VS_Matrix::CreateIdentity();
        element->GetMatrix(own, Frame());
        VS_Matrix world;
        world.MatrixMult(own, ParentMatrix(element));
        VS_Matrix full;
        full.MatrixMult(world, graphics->GetMatrix());
        VS_Matrix inverse;
        if (!inverse.MatrixInverse(full))
            continue;
        GR_BezierPath2d path;
        for (auto const& corner : {std::pair{left, top}, std::pair{right, top}, std::pair{right, bottom},
                                   std::pair{left, bottom}, std::pair{left, top}})
        {
            VS_Vector const local =
                inverse.TransformVector(VS_Vector(float(corner.first), float(corner.second), 0.0f));
            path.Append(GR_Point2d(local.x, local.y), true);
        }
        AS_BaseLevelElementIsIntersectingVisitor visitor(Frame(), path);
        element->Accept(visitor);
        if (AS_DopeSheetLevelObj* const skeleton = DeformingSkeleton(element))
            target = skeleton;
        if (m_settings && m_settings->IsPegOnlyMode())
        {
            target = FirstParentOfType(element, T::ePeg);
            if (!target)
                continue;
        }
        if (visitor.m_hit && IsValidForSelection(target, additive))
        {
            changed = true;
            bool const wasEmpty = AS_GlobalCellIteratorObservable.IsEmptySelection();
            if (wasEmpty)
                AS_GlobalCellIteratorObservable.SetSelection(target);
            else
                AS_GlobalCellIteratorObservable.AddToSelection(VisIdx(target));
            additive = true;
            if (wasEmpty)
            {
                SetCurrentTo(target);
                InitPivotPoint(true);
            }
        }
    }
    graphics->SetModelMatrix(savedModel);
    if (changed)
    {
        CalcBoundingBox();
        NotifyForNewSelection();
    }
}

// ---- Keys
// --------------------------------------------------------------------------------------------------------

bool SP_CanvasTransformTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool)
{
    int const code = key.GetCode();
    if (IsModifierKey(code))
    {
        RedrawNow(context);
        return true;
    }
    if (code != Qt::Key_Up && code != Qt::Key_Down && code != Qt::Key_Left && code != Qt::Key_Right)
        return true;
    if (!m_nudging)
    {
        m_nudging = true;
        m_command->Initialize();
        m_currentTransform = VS_Matrix::CreateIdentity();
    }
    SP_ScenePlanningToolManager* const manager = ManagerOf(context);
    CSceneViewInterface* const view = manager ? manager->GetViewWithFocus() : nullptr;
    VL_View* const parameters = view ? view->GetViewParameters() : nullptr;
    if (!parameters)
        return true;
    PL_Keyboard::Flags const now(true);
    double const step = (now.IsShiftPressed() ? kShiftNudge : kNudge) / parameters->GetCurrentZoomFactor();
    bool const alt = now.IsAlternatePressed();
    VS_Vector offset(0, 0, 0);
    auto const s = static_cast<float>(step);
    switch (parameters->GetViewType())
    {
    case VL_ViewType::eCameraView:
        if (code == Qt::Key_Up)
            offset = alt ? VS_Vector(0, 0, -s) : VS_Vector(0, s, 0);
        else if (code == Qt::Key_Down)
            offset = alt ? VS_Vector(0, 0, s) : VS_Vector(0, -s, 0);
        else
            offset = VS_Vector(code == Qt::Key_Right ? s : -s, 0, 0);
        break;
    case VL_ViewType::eSideView:
        if (code == Qt::Key_Up || code == Qt::Key_Down)
            offset = VS_Vector(0, code == Qt::Key_Up ? s : -s, 0);
        else
            offset = VS_Vector(0, 0, code == Qt::Key_Right ? -s : s);
        break;
    case VL_ViewType::eTopView:
        if (code == Qt::Key_Up || code == Qt::Key_Down)
            offset = VS_Vector(0, 0, code == Qt::Key_Up ? -s : s);
        else
            offset = VS_Vector(code == Qt::Key_Right ? s : -s, 0, 0);
        break;
    default:
        break;
    }
    m_currentTransform.Translate(offset);
    m_busy = true;
    m_command->ApplyTransform(context, m_currentTransform, false, false, true, false);
    m_busy = false;
    RedrawNow(context);
    return true;
}

bool SP_CanvasTransformTool::OnKeyUp(SP_ToolContext& context, PL_Keyboard::Key key)
{
    if (IsModifierKey(key.GetCode()))
        RedrawNow(context);
    if (!m_nudging)
        return true;
    m_busy = true;
    m_command->Finalize(context, m_currentTransform, false, false, true);
    m_busy = false;
    m_selectedHandle = eSelection;
    m_currentTransform = VS_Matrix::CreateIdentity();
    CalcBoundingBox();
    m_displayAngle = 0.0;
    RedrawNow(context);
    m_nudging = false;
    return true;
}

void SP_CanvasTransformTool::FlipSelection(SP_ToolContext& context, bool horizontal, bool vertical)
{
    float const sx = horizontal ? -1.0f : 1.0f;
    float const sy = vertical ? -1.0f : 1.0f;
    m_currentTransform = AboutPivot(GetWorldPivot(), VS_Matrix::CreateScale(VS_Vector(sx, sy, 1.0f)));
    m_busy = true;
    m_command->Initialize();
    m_command->ApplyTransform(context, m_currentTransform, sx < 0, sy < 0, true, false);
    m_command->Finalize(context, m_currentTransform, sx < 0, sy < 0, false);
    m_busy = false;
    m_selectedHandle = eSelection;
    m_currentTransform = VS_Matrix::CreateIdentity();
    CalcBoundingBox();
    m_displayAngle = 0.0;
    RedrawNow(context);
}

// ---- Drawing
// --------------------------------------------------------------------------------------------------------

bool SP_CanvasTransformTool::CanPerformThisTransformation(int handle) const
{
    if (handle < eRotation || handle > eSkewVertical)
        return true;
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(CurrentLevel());
    return !(peg && peg->IsRotationOrientedToPath());
}

void SP_CanvasTransformTool::DrawHandle(CGraphicOps& graphics, VS_Vector const& position, int handle,
                                        double angle, double size)
{
    GR_PickingColorTransform* const picking = graphics.IsPicking() ? graphics.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context scope{};
    if (picking)
        scope = picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, angle));
    VU_RendUtils::DrawFixedSizeFilledSquare(graphics, position, angle,
                                            HandleColour(graphics, m_static ? kWhite : kBlack),
                                            HandleColour(graphics, m_static ? kBlack : kWhite), size);
    if (picking)
        picking->EndPickableObj(scope);
}

void SP_CanvasTransformTool::DrawWidgets(CGraphicOps& graphics, bool alt)
{
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    VS_Canvas* const canvas = rend ? rend->GetCanvas() : nullptr;
    int const viewType = rend ? rend->CurrentViewType() : 0;
    VS_Matrix const saved = graphics.GetModelMatrix();
    bool const turning = m_command->IsInInteractiveMode() &&
                         (m_selectedHandle == eRotation || m_selectedHandle == eSkewHorizontal ||
                          m_selectedHandle == eSkewVertical);
    VS_Matrix model = turning ? m_currentTransform : VS_Matrix::CreateIdentity();
    model.Translate(0.0f, 0.0f, static_cast<float>(m_boxDepth));
    graphics.SetModelMatrix(model);
    bool const picking = graphics.IsPicking();
    GR_PickingColorTransform* const transform = picking ? graphics.GetPickingTransform() : nullptr;
    if (viewType == VL_ViewType::eCameraView && m_boxDepth <= GetCameraValue())
    {
        GR_Point2d const lo = m_boundingBox.GetMin();
        GR_Point2d const hi = m_boundingBox.GetMax();
        CDRect const rect(lo.x, hi.y, hi.x, lo.y);
        VU_RendUtils::DrawRectangle(graphics, canvas, rect, false, kWhite, true, kBlack, 1);
        float const midX = float((lo.x + hi.x) / 2.0), midY = float((lo.y + hi.y) / 2.0);
        if (CanPerformThisTransformation(eSkewHorizontal) && CanPerformThisTransformation(eSkewVertical))
        {
            if (alt)
            {
                DrawHandle(graphics, VS_Vector(midX, float(hi.y), 0), eSkewHorizontal, m_displayAngle,
                           kHandleSize);
                DrawHandle(graphics, VS_Vector(midX, float(lo.y), 0), eSkewHorizontal, m_displayAngle,
                           kHandleSize);
                DrawHandle(graphics, VS_Vector(float(lo.x), midY, 0), eSkewVertical, m_displayAngle,
                           kHandleSize);
                DrawHandle(graphics, VS_Vector(float(hi.x), midY, 0), eSkewVertical, m_displayAngle,
                           kHandleSize);
            }
            if (transform)
            {
                // Invisible strips along the sides, either side of each side's middle.
                auto const strip = [&](int handle, CDRect const& r)
                {
                    GR_PickingColorTransform::Context const scope =
                        transform->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, 0.0));
                    VU_RendUtils::DrawRectangle(graphics, canvas, r, true, HandleColour(graphics, kBlack),
                                                false, HandleColour(graphics, kBlack), 1);
                    transform->EndPickableObj(scope);
                };
                double const s = kSkewStripHalf, in = kSkewStripInset;
                for (double y : {lo.y, hi.y})
                {
                    strip(eSkewHorizontal, CDRect(lo.x + in, y + s, midX - in, y - s));
                    strip(eSkewHorizontal, CDRect(midX + in, y + s, hi.x - in, y - s));
                }
                for (double x : {lo.x, hi.x})
                {
                    strip(eSkewVertical, CDRect(x - s, hi.y - in, x + s, midY + in));
                    strip(eSkewVertical, CDRect(x - s, midY - in, x + s, lo.y + in));
                }
            }
        }
        if (!alt && CanPerformThisTransformation(eRotation))
        {
            VS_Vector const start(float(hi.x), midY, 0);
            VS_Vector arm;
            VU_RendUtils::ScreenSizeToWorld(graphics, start, int(kRotationArm), 0, arm);
            VS_Vector const end(start.x + float(Length(arm)), start.y, 0);
            VU_RendUtils::DrawLine(graphics, canvas, start, end, 0);
            GR_PickingColorTransform::Context scope{};
            if (transform)
                scope =
                    transform->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(eRotation, 0.0));
            VU_RendUtils::DrawFixedSizeFilledCircle(graphics, end, HandleColour(graphics, kBlack),
                                                    HandleColour(graphics, kWhite), kHandleSize);
            if (transform)
            {
                VS_Vector off;
                VU_RendUtils::ScreenSizeToWorld(graphics, start, int(kRotationPickOffset), 0, off);
                float const o = float(Length(off));
                for (auto const& c : {std::pair{lo.x - o, lo.y - o}, std::pair{hi.x + o, lo.y - o},
                                      std::pair{lo.x - o, hi.y + o}, std::pair{hi.x + o, hi.y + o}})
                    VU_RendUtils::DrawFixedSizeFilledSquare(
                        graphics, VS_Vector(float(c.first), float(c.second), 0), 0.0,
                        HandleColour(graphics, kBlack), HandleColour(graphics, kBlack), kRotationPickSquare);
                transform->EndPickableObj(scope);
            }
        }
        if (!alt && CanPerformThisTransformation(eScaleHorizontal))
        {
            double const a = m_displayAngle;
            DrawHandle(graphics, VS_Vector(midX, float(hi.y), 0), eScaleVertical, a, kHandleSize);
            DrawHandle(graphics, VS_Vector(midX, float(lo.y), 0), eScaleVertical, a, kHandleSize);
            DrawHandle(graphics, VS_Vector(float(lo.x), midY, 0), eScaleHorizontal, a, kHandleSize);
            DrawHandle(graphics, VS_Vector(float(hi.x), midY, 0), eScaleHorizontal, a, kHandleSize);
            DrawHandle(graphics, VS_Vector(float(lo.x), float(hi.y), 0), eScaleFalling, a, kHandleSize);
            DrawHandle(graphics, VS_Vector(float(hi.x), float(lo.y), 0), eScaleFalling, a, kHandleSize);
            DrawHandle(graphics, VS_Vector(float(lo.x), float(lo.y), 0), eScaleRising, a, kHandleSize);
            DrawHandle(graphics, VS_Vector(float(hi.x), float(hi.y), 0), eScaleRising, a, kHandleSize);
        }
    }
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    if (m_translating && PL_Keyboard::Flags(true).IsShiftPressed())
        DrawTranslationLine(graphics, m_worldDownPoint, m_currentWorldPoint);
    if (viewType == VL_ViewType::eCameraView)
    {
        VS_Vector pivot = GetWorldPivot();
        GR_PickingColorTransform::Context scope{};
        if (transform)
            scope = transform->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(ePivot, 0.0));
        SP_RendUtils::DrawPivotPoint(graphics, pivot, HandleColour(graphics, VS_RGBA(kPivotColour)), 5.0,
                                     picking);
        if (transform)
            transform->EndPickableObj(scope);
    }
    graphics.SetModelMatrix(saved);
}

void SP_CanvasTransformTool::Draw(CGraphicOps& graphics)
{
    if (!AS_GlobalCellIteratorObservable.IsEmptySelection() && !m_boundingBox.IsEmpty() && m_widgetsVisible &&
        ValidateExistingSelection())
    {
        bool const alt = InInteractiveMode() ? m_altAtPress : PL_Keyboard::Flags(true).IsAlternatePressed();
        DrawWidgets(graphics, alt);
    }
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    if (m_rubberBandArmed && rend && rend->CurrentViewType() == VL_ViewType::eCameraView)
    {
        VS_Matrix const saved = graphics.GetModelMatrix();
        graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
        VS_Vector origin;
        graphics.WorldToDevice(VS_Vector(0, 0, 0), origin);
        VS_Vector a;
        VS_Vector b;
        graphics.DeviceToWorld(VS_Vector(float(m_downPoint.x), float(m_downPoint.y), origin.z), a);
        graphics.DeviceToWorld(VS_Vector(float(m_lastPoint.x), float(m_lastPoint.y), origin.z), b);
        CDRect const rect(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y));
        VU_RendUtils::DrawRectangle(graphics, rend->GetCanvas(), rect, false, kWhite, true, kWhite, 3);
        VU_RendUtils::DrawRectangle(graphics, rend->GetCanvas(), rect, false, kBlack, true, kBlack, 1);
        graphics.SetModelMatrix(saved);
    }
}

// ---- Cursors
// --------------------------------------------------------------------------------------------------------

namespace
{
SP_CanvasTool::Cursor HandleCursor(int handle, bool isStatic, bool nudging)
{
    switch (handle)
    {
    case SP_CanvasTransformTool::eSelection:
        return nudging ? C::eArrow : C::eDrag;
    case SP_CanvasTransformTool::eFieldOfView:
        return isStatic ? C::eSizeHor : C::eArrow;
    case SP_CanvasTransformTool::ePivot:
        return C::eDrag;
    case SP_CanvasTransformTool::eRotation:
        return C::eRotateCorner;
    case SP_CanvasTransformTool::eScaleVertical:
    case SP_CanvasTransformTool::eSkewVertical:
        return C::eResize90;
    case SP_CanvasTransformTool::eScaleHorizontal:
    case SP_CanvasTransformTool::eSkewHorizontal:
        return C::eResize0;
    case SP_CanvasTransformTool::eScaleRising:
        return C::eResize45;
    case SP_CanvasTransformTool::eScaleFalling:
        return C::eResizeM45;
    default:
        return C::eArrow;
    }
}
} // namespace

SP_CanvasTool::Cursor SP_CanvasTransformTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    if (!InInteractiveMode())
        return C::eArrow;
    return HandleCursor(m_selectedHandle, m_static, m_nudging);
}

SP_CanvasTool::Cursor SP_CanvasTransformTool::GetCursor(SP_ToolContext& context, SP_PickableObject* pickable)
{
    bool handled = false;
    Cursor const delegated = onGetCursorDelegate(context, pickable, handled);
    if (handled)
        return delegated;
    if (!pickable)
        return C::eArrow;
    if (auto* const handle = dynamic_cast<SP_PickableHandle*>(pickable))
        return HandleCursor(handle->GetHandle(), m_static, false);
    AS_DopeSheetLevelObj* const level = PickedLevel(pickable);
    if (!level)
        return C::eArrow;
    auto* const tool = static_cast<SP_PickableToolObject*>(pickable);
    bool const shift = PL_Keyboard::Flags(true).IsShiftPressed();
    if (IsSelected(level))
        return IsValidForSelection(level, shift) && !m_rubberBandArmed ? tool->GetHoverCursor(this)
                                                                       : C::eArrow;
    if (HasSelectedParent(level) && !m_rubberBandArmed)
        return tool->GetHoverCursor(this);
    return IsValidForSelection(level, shift) ? C::eSelect : C::eArrow;
}
