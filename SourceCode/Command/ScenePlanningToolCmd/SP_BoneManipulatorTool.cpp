#include "SP_BoneManipulatorTool.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_SkeletonLevelObj.h"
#include "CGraphicOps.h"
#include "DC_InteractiveBoneManipulationCommand.h"
#include "GR_PickingColorTransform.h"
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
using T = AS_DopeSheetLevelType;
using M = SP_ScenePlanningToolManager;

double const kPi = 3.141592653589793;
// The position handle sits a fifth along the bone, never farther than this from its start.
double const kLongestOffset = 100.0;
double const kHandlePixels = 12.0;
// Joints closer than this count as one point.
double const kJointGrid = 0.125;
int const kPositionHandle = 0;
int const kRotationHandle = 1;
int const kLengthHandle = 2;

VS_RGBA const kBlack(0, 0, 0, 255);
VS_RGBA const kWhite(255, 255, 255, 255);

AS_SPCompositionOrder* Order()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

AS_BoneLevelObj* CurrentBone()
{
    return dynamic_cast<AS_BoneLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}

double Snap(double v)
{
    return std::round(v / kJointGrid) * kJointGrid;
}

VS_Vector Unit(GR_Vector2d const& v)
{
    double const l = v.GetLength();
    return l > 0.0 ? VS_Vector(float(v.x / l), float(v.y / l), 0.0f) : VS_Vector(0, 0, 0);
}
} // namespace

SP_BoneManipulatorTool::SP_BoneManipulatorTool(bool setupMode)
    : m_positionHandle(0, 0, 0), m_boneStart(0, 0, 0), m_boneEnd(0, 0, 0), m_parentDirection(0, 0, 0),
      m_skeletonMatrix(VS_Matrix::CreateIdentity()), m_setupMode(setupMode)
{
}

SP_BoneManipulatorTool::~SP_BoneManipulatorTool() = default;

void SP_BoneManipulatorTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (handle != -1)
        m_handleSelected = true;
}

void SP_BoneManipulatorTool::SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level)
{
    // A click on the bone itself turns it.
    SetSelectedHandle(kRotationHandle);
    SP_CanvasTool::SetSelectedBoneLevel(context, level);
}

void SP_BoneManipulatorTool::NotifyForNewSelection()
{
    SP_CanvasTool::NotifyForNewSelection();
    CalcHandlePositions();
}

void SP_BoneManipulatorTool::OnEnterTool()
{
    CalcHandlePositions();
    m_selectedHandle = -1;
    m_handleSelected = false;
}

void SP_BoneManipulatorTool::ResetTool(SP_ToolContext&)
{
    m_selectedHandle = -1;
    m_handleSelected = false;
}

bool SP_BoneManipulatorTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

double SP_BoneManipulatorTool::FindHandleAngle(VS_Vector const& end, VS_Vector const& start)
{
    double const dx = end.x - start.x, dy = end.y - start.y;
    double const l = std::sqrt(dx * dx + dy * dy);
    if (l == 0.0 || dy == 0.0)
        return 0.0;
    double a = std::acos(std::max(-1.0, std::min(1.0, dx / l))) * 180.0 / kPi;
    if (dy < 0)
        a = -a;
    if (a > 90)
        a -= 180;
    if (a < -90)
        a += 180;
    return a;
}

VS_Vector SP_BoneManipulatorTool::ConvertDevicePointToWorld(UT_Point const& point,
                                                            CGraphicOps* graphics) const
{
    VS_Vector world(0, 0, 0);
    if (!graphics)
        return world;
    VS_Vector start;
    graphics->WorldToDevice(m_boneStart, start);
    graphics->DeviceToWorld(VS_Vector(float(point.x), float(point.y), start.z), world);
    return world;
}

void SP_BoneManipulatorTool::CalcHandlePositions()
{
    AS_BoneLevelObj* const bone = CurrentBone();
    AS_SPCompositionOrder* const order = Order();
    if (!bone || !order)
    {
        m_visible = false;
        return;
    }
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    m_visible = order->IsSceneVisible(order->GetIdxFromLevelId(bone->GetLevelId()));
    auto* const skeleton = dynamic_cast<AS_SkeletonLevelObj*>(SP_Utils::getFirstParentOfType(
        order, bone, T(T::eSkeleton), T(static_cast<T::LevelTypes>(-1)), true));
    if (!skeleton)
        return;
    // A skeleton that does not deform or is hidden shows its bones at rest: drags change the rest then.
    m_animate = !m_setupMode && !skeleton->GetAttributes().m_deformationDisabled &&
                order->IsSceneVisible(order->GetIdxFromLevelId(skeleton->GetLevelId()));
    SP_Utils::getBonePosition(order, bone, m_restingBone, m_animatedBone, frame);
    VS_Matrix own = VS_Matrix::CreateIdentity();
    skeleton->GetMatrix(own, frame);
    VS_Matrix parent = VS_Matrix::CreateIdentity();
    SP_Utils::GetParentMatrix(order, frame, skeleton->GetLevelId(), SP_Utils::eFullMatrix, parent);
    m_skeletonMatrix.MatrixMult(own, parent);
    GR_Deform::Bone const& used = m_animate ? m_animatedBone : m_restingBone;
    double const length = used.m_vector.GetLength();
    VS_Vector const u = Unit(used.m_vector);
    double const offset = length >= 5.0 * kLongestOffset ? kLongestOffset : length / 5.0;
    auto const world = [this](double x, double y)
    { return m_skeletonMatrix.TransformVector(VS_Vector(float(x), float(y), 0.0f)); };
    m_positionHandle = world(used.m_origin.x + u.x * offset, used.m_origin.y + u.y * offset);
    m_boneStart = world(used.m_origin.x, used.m_origin.y);
    m_boneEnd = world(used.GetEnd().x, used.GetEnd().y);
    GR_Deform::Bone parentRest;
    GR_Deform::Bone parentAnimated;
    bool const hasParent = SP_Utils::getParentBonePosition(order, bone, parentRest, parentAnimated, frame);
    if (m_animate)
    {
        // A bone joined to its parent's end turns about it and cannot be moved off it.
        m_showPositionHandle = true;
        if (hasParent)
        {
            GR_Point2d const end = parentAnimated.GetEnd();
            m_showPositionHandle =
                Snap(end.x) != Snap(used.m_origin.x) || Snap(end.y) != Snap(used.m_origin.y);
        }
        m_parentDirection = hasParent ? Unit(parentAnimated.m_vector) : VS_Vector(0, 0, 0);
    }
    else
    {
        m_showPositionHandle = true;
        m_parentDirection = hasParent ? Unit(parentRest.m_vector) : VS_Vector(0, 0, 0);
    }
    m_lengthCursor = SP_CanvasScaleTool::GetCursorFromAngle(FindHandleAngle(m_boneEnd, m_boneStart));
}

void SP_BoneManipulatorTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point,
                                           float)
{
    if (context.m_settings)
        m_settings = context.m_settings;
    SP_ScenePlanningToolManager* const manager = ManagerOf(context);
    int const chosen = manager ? manager->GetCurrentToolID() : 0;
    if (chosen == M::eScaleTool)
        SetSelectedHandle(kLengthHandle);
    else if (chosen == M::eRotateTool)
        SetSelectedHandle(kRotationHandle);
    else if (chosen == M::eMotionTool)
        SetSelectedHandle(kPositionHandle);
    else if (manager)
        manager->PerformPicking(context, this, point, true);
    CalcHandlePositions();
    AS_BoneLevelObj* const bone = CurrentBone();
    if (!m_handleSelected || !bone)
        return;
    if (!m_command)
        m_command = std::make_unique<DC_InteractiveBoneManipulationCommand>(m_settings);
    m_command->SetSelectedHandle(m_selectedHandle);
    m_command->SetAnimateMode(m_animate);
    m_command->Initialize(context.m_animationSet, bone);
    VS_Vector const click = ConvertDevicePointToWorld(point, context.m_graphicOps);
    double const angle = (m_parentDirection.x == 0.0f && m_parentDirection.y == 0.0f)
                             ? 0.0
                             : std::atan2(m_parentDirection.y, m_parentDirection.x);
    m_command->InitialClickAndPivotWorld(click, m_boneStart, angle, m_skeletonMatrix);
}

void SP_BoneManipulatorTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const* points,
                                         float const*, unsigned count)
{
    if (count == 0 || !InInteractiveMode() || !context.m_graphicOps)
        return;
    m_command->MoveHandle(*context.m_graphicOps,
                          ConvertDevicePointToWorld(points[count - 1], context.m_graphicOps));
    RedrawNow(context);
}

void SP_BoneManipulatorTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    if (InInteractiveMode())
        m_command->Finalize(context);
    m_selectedHandle = -1;
    m_handleSelected = false;
    CalcHandlePositions();
}

void SP_BoneManipulatorTool::Draw(CGraphicOps& graphics)
{
    if (InInteractiveMode() && GetBorrowedToolId() != M::eRotateTool)
        return;
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    AS_BoneLevelObj* const bone = CurrentBone();
    if (AS_GlobalCellIteratorObservable.IsEmptySelection() || !bone || !rend ||
        rend->CurrentViewType() != VL_ViewType::eCameraView || !Order())
        return;
    auto* const group = dynamic_cast<AS_ParamGroupLevel*>(SP_Utils::getFirstParentOfType(
        Order(), bone, T(T::eParamGroup), T(static_cast<T::LevelTypes>(-1)), true));
    if (!group || group->GetGroupType() != AS_ParamGroupLevel::eBoneGroup)
        return;
    CalcHandlePositions();
    if (!m_visible)
        return;
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    GR_PickingColorTransform* const picking = graphics.IsPicking() ? graphics.GetPickingTransform() : nullptr;
    if (GetBorrowedToolId() == 0)
    {
        auto const wrapped = [&](int handle, auto draw)
        {
            GR_PickingColorTransform::Context scope{};
            if (picking)
                scope = picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, 0.0));
            draw();
            if (picking)
                picking->EndPickableObj(scope);
        };
        if (m_showPositionHandle)
            wrapped(kPositionHandle,
                    [&] {
                        VU_RendUtils::DrawFixedSizeFilledSquare(graphics, m_positionHandle, 0.0, kBlack,
                                                                kWhite, kHandlePixels);
                    });
        wrapped(
            kLengthHandle, [&]
            { VU_RendUtils::DrawFixedSizeFilledCircle(graphics, m_boneEnd, kBlack, kWhite, kHandlePixels); });
    }
    graphics.SetModelMatrix(saved);
}

SP_CanvasTool::Cursor SP_BoneManipulatorTool::GetCursor(SP_ToolContext&, SP_PickableObject* pickable)
{
    if (!pickable)
        return C::eArrow;
    if (auto* const handle = dynamic_cast<SP_PickableHandle*>(pickable))
    {
        switch (handle->GetHandle())
        {
        case kPositionHandle:
            return C::eDrag;
        case kRotationHandle:
            return C::eRotateCorner;
        case kLengthHandle:
            return m_lengthCursor;
        default:
            return C::eArrow;
        }
    }
    if (auto* const level = dynamic_cast<SP_PickableLevelObj*>(pickable))
        if (dynamic_cast<AS_BoneLevelObj*>(level->GetLevelObj()))
        {
            if (GetBorrowedToolId() == M::eScaleTool)
                return m_lengthCursor;
            return GetBorrowedToolId() == M::eMotionTool ? C::eDrag : C::eRotateCorner;
        }
    return C::eArrow;
}
