#include "SP_BoneInfluenceTool.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SkeletonLevelObj.h"
#include "CDRect.h"
#include "CGraphicOps.h"
#include "DC_InteractiveBoneManipulationCommand.h"
#include "GR_PickingColorTransform.h"
#include "SP_BoneManipulatorTool.h"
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

namespace
{
using C = RM_CursorManagerInterface;
using T = AS_DopeSheetLevelType;

int const kWidthEnd = 3;
int const kWidthStart = 4;
int const kHeight = 5;
double const kHandlePixels = 12.0;

VS_RGBA const kBlack(0, 0, 0, 255);
VS_RGBA const kWhite(255, 255, 255, 255);

AS_BoneLevelObj* CurrentBone()
{
    return dynamic_cast<AS_BoneLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}
} // namespace

SP_BoneInfluenceTool::SP_BoneInfluenceTool() : m_skeletonMatrix(VS_Matrix::CreateIdentity()) {}

SP_BoneInfluenceTool::~SP_BoneInfluenceTool() = default;

VS_Vector SP_BoneInfluenceTool::Pivot(int handle) const
{
    auto const found = m_pivots.find(handle);
    return found != m_pivots.end() ? found->second : VS_Vector(0, 0, 0);
}

VS_Vector SP_BoneInfluenceTool::ConvertDevicePointToWorld(UT_Point const& point, CGraphicOps* graphics) const
{
    VS_Vector world(0, 0, 0);
    if (!graphics)
        return world;
    VS_Vector origin;
    graphics->WorldToDevice(VS_Vector(float(m_restingBone.m_origin.x), float(m_restingBone.m_origin.y), 0.0f),
                            origin);
    graphics->DeviceToWorld(VS_Vector(float(point.x), float(point.y), origin.z), world);
    return world;
}

bool SP_BoneInfluenceTool::Prepare()
{
    AS_BoneLevelObj* const bone = CurrentBone();
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (AS_GlobalCellIteratorObservable.IsEmptySelection() || !bone || !order)
        return false;
    auto* const skeleton = dynamic_cast<AS_SkeletonLevelObj*>(SP_Utils::getFirstParentOfType(
        order, bone, T(T::eSkeleton), T(static_cast<T::LevelTypes>(-1)), true));
    if (!skeleton)
        return false;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    VS_Matrix own = VS_Matrix::CreateIdentity();
    skeleton->GetMatrix(own, frame);
    VS_Matrix parent = VS_Matrix::CreateIdentity();
    SP_Utils::GetParentMatrix(order, frame, skeleton->GetLevelId(), SP_Utils::eFullMatrix, parent);
    m_skeletonMatrix.MatrixMult(own, parent);
    GR_Deform::Bone current;
    SP_Utils::getBonePosition(order, bone, m_restingBone, current, frame);
    if (bone->GetRestingInfluenceType() != GR_Deform::eElliptical)
        return false;
    auto const world = [this](GR_Point2d const& p)
    { return m_skeletonMatrix.TransformVector(VS_Vector(float(p.x), float(p.y), 0.0f)); };
    m_pivots[kWidthEnd] = world(m_restingBone.GetEnd());
    m_pivots[kWidthStart] = world(m_restingBone.m_origin);
    m_pivots[kHeight] = world(m_restingBone.m_origin + m_restingBone.m_vector * 0.5);
    double const a = SP_BoneManipulatorTool::FindHandleAngle(m_pivots[kWidthStart], m_pivots[kWidthEnd]);
    double b = a + 90.0;
    if (b > 90.0)
        b -= 180.0;
    if (b < -90.0)
        b += 180.0;
    m_widthCursor = SP_CanvasScaleTool::GetCursorFromAngle(a);
    m_heightCursor = SP_CanvasScaleTool::GetCursorFromAngle(b);
    return true;
}

void SP_BoneInfluenceTool::Draw(CGraphicOps& graphics)
{
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    if (!rend || rend->CurrentViewType() != VL_ViewType::eCameraView || !Prepare())
        return;
    AS_BoneLevelObj* const bone = CurrentBone();
    VS_Canvas* const canvas = rend->GetCanvas();
    VS_Matrix local = VS_Matrix::CreateIdentity();
    AS_BoneLevelObj::getLocalMatrix(m_restingBone, m_restingBone, local);
    VS_Matrix boneMatrix;
    boneMatrix.MatrixMult(local, m_skeletonMatrix);
    double const l = m_restingBone.m_vector.GetLength();
    double const w = bone->GetRestingInfluenceRadiusWidth();
    double const h = bone->GetRestingInfluenceRadiusHeight();
    double const b =
        SP_BoneManipulatorTool::FindHandleAngle(m_pivots[kWidthStart], m_pivots[kWidthEnd]) + 90.0;
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(boneMatrix);
    GR_PickingColorTransform* const picking = graphics.IsPicking() ? graphics.GetPickingTransform() : nullptr;
    if (!picking)
        VU_RendUtils::DrawRectangle(graphics, canvas, CDRect(-w, h, l + w, -h), false, kWhite, true, kBlack,
                                    1);
    auto const squares = [&](int handle, std::initializer_list<VS_Vector> points)
    {
        GR_PickingColorTransform::Context scope{};
        if (picking)
            scope = picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, 0.0));
        for (VS_Vector const& p : points)
            VU_RendUtils::DrawFixedSizeFilledSquare(graphics, p, b, HandleColour(graphics, kBlack),
                                                    HandleColour(graphics, kWhite), kHandlePixels);
        if (picking)
            picking->EndPickableObj(scope);
    };
    squares(kWidthEnd, {VS_Vector(float(l + w), 0.0f, 0.0f)});
    squares(kWidthStart, {VS_Vector(float(-w), 0.0f, 0.0f)});
    squares(kHeight, {VS_Vector(float(l / 2), float(h), 0.0f), VS_Vector(float(l / 2), float(-h), 0.0f)});
    graphics.SetModelMatrix(saved);
}

void SP_BoneInfluenceTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point,
                                         float)
{
    if (context.m_settings)
        m_settings = context.m_settings;
    if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
        manager->PerformPicking(context, this, point, true);
    AS_BoneLevelObj* const bone = CurrentBone();
    if (!bone || !Prepare())
        return;
    if (!m_command)
        m_command = std::make_unique<DC_InteractiveBoneManipulationCommand>(m_settings);
    m_command->SetSelectedHandle(m_selectedHandle);
    m_command->SetAnimateMode(false);
    m_command->Initialize(context.m_animationSet, bone);
    m_command->InitialClickAndPivotWorld(ConvertDevicePointToWorld(point, context.m_graphicOps),
                                         Pivot(m_selectedHandle), 0.0, m_skeletonMatrix);
}

void SP_BoneInfluenceTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const* points,
                                       float const*, unsigned count)
{
    if (count == 0 || !m_command || !m_command->IsInteractive() || !context.m_graphicOps)
        return;
    m_command->MoveHandle(*context.m_graphicOps,
                          ConvertDevicePointToWorld(points[count - 1], context.m_graphicOps));
    RedrawNow(context);
}

void SP_BoneInfluenceTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    if (m_command && m_command->IsInteractive())
        m_command->Finalize(context);
    m_selectedHandle = -1;
}

SP_CanvasTool::Cursor SP_BoneInfluenceTool::GetCursor(SP_ToolContext&, SP_PickableObject* pickable)
{
    if (auto* const handle = dynamic_cast<SP_PickableHandle*>(pickable))
    {
        if (handle->GetHandle() == kWidthEnd || handle->GetHandle() == kWidthStart)
            return m_widthCursor;
        if (handle->GetHandle() == kHeight)
            return m_heightCursor;
    }
    return C::eArrow;
}
