#include "SP_CameraDrawingObj.h"

#include "AS_CameraLevelObj.h"
#include "CGraphicOps.h"
#include "GR_Box2d.h"
#include "SP_CameraFrame.h"
#include "SP_Cube.h"
#include "SP_LevelUtils.h"
#include "UT_Point.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"
#include "VU_Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double kDegrees = std::numbers::pi / 180.0;

VS_Vector At(double x, double y, double z)
{
    return VS_Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Polyline(VS_CanvasObjBuilder* builder, std::initializer_list<VS_Vector> points)
{
    builder->BeginPolyline();
    for (VS_Vector const& p : points)
        builder->AddVertice(p);
    builder->EndObject();
}

// The device image of a model point.
VS_Vector ToDevice(CGraphicOps& ops, VS_Vector const& model)
{
    VS_Vector device;
    ops.WorldToDevice(ops.GetModelMatrix().TransformVector(model), device);
    return device;
}
} // namespace

double SP_CameraDrawingObj::Aspect() const
{
    return SP_CameraFrame::AspectOf(m_camera);
}

double SP_CameraDrawingObj::FOVAt(double frame) const
{
    return m_camera->GetFOVValueAt(frame);
}

double SP_CameraDrawingObj::CalculateFrustumDepth(double frame) const
{
    return kFrustumHalfWidth / std::tan(FOVAt(frame) * kDegrees / 2.0);
}

double SP_CameraDrawingObj::HandleWorldPosFromFOV(double fov) const
{
    double const a = kFrameDistance * std::tan(fov * kDegrees / 2.0);
    return (a * 2.0 * (fov - 10.0) / 140.0 - a) * 0.9;
}

double SP_CameraDrawingObj::FOVFromHandleScreenPos(CGraphicOps* ops, double fov, UT_Point* screenPoint) const
{
    double const x = m_camera->GetPositionEW();
    double const y = m_camera->GetPositionNS();
    double const z = m_camera->GetPositionFB();
    double const b = kFrameDistance * std::tan(fov * kDegrees / 2.0) * 0.9;
    double const handleY = y - 0.5 * b / Aspect();
    VS_Vector const left = ToDevice(*ops, At(x - b, handleY, z - kFrameDistance));
    VS_Vector const right = ToDevice(*ops, At(x + b, handleY, z - kFrameDistance));
    double const travel = static_cast<double>(right.x) - left.x;
    // A handle whose two ends meet on screen cannot be moved: the field of view stays.
    if (travel == 0.0 || !std::isfinite(travel))
        return m_camera->ClipFOV(fov);
    return m_camera->ClipFOV((screenPoint->x - left.x) / travel * 140.0 + 10.0);
}

double SP_CameraDrawingObj::GetEffectiveFOV(double halfAngle, bool vertical, VS_Matrix const& m) const
{
    double const x = m_camera->GetPositionEW();
    double const y = m_camera->GetPositionNS();
    double const a = 100000.0 * std::sin(halfAngle);
    double const b = 100000.0 * std::sin(halfAngle / Aspect());
    GR_Box2d box;
    box.AddClosed(GR_Point2d(x - a, y + b));
    box.AddClosed(GR_Point2d(x + a, y - b));
    GR_Box2d const seen = VU_Utils::TransformBox(box, m);
    double const size = vertical ? seen.GetMax().y - seen.GetMin().y : seen.GetMax().x - seen.GetMin().x;
    return std::asin(std::clamp(size / 2.0 / 100000.0, -1.0, 1.0));
}

void SP_CameraDrawingObj::GetBoundingCube(SP_Cube& cube, double frame, VL_ViewType::ViewType viewType) const
{
    if (viewType == VL_ViewType::eSideView || viewType == VL_ViewType::eTopView)
    {
        cube.Reset();
        return;
    }
    if (viewType != VL_ViewType::eCameraView)
        return;
    double const x = m_camera->GetPositionEW();
    double const y = m_camera->GetPositionNS();
    double const z = m_camera->GetPositionFB();
    double const h = kFrustumHalfWidth / Aspect();
    cube.SetFromCorners(At(x + kFrustumHalfWidth, y + h, z),
                        At(x - kFrustumHalfWidth, y - h, z - CalculateFrustumDepth(frame)));
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(nullptr, static_cast<int>(frame), m_camera->GetLevelId(),
                              SP_Utils::eTranslationRotation, parent);
    cube.TransformCube(parent);
}

void SP_CameraDrawingObj::DrawCamera(CGraphicOps& ops, short frame, bool selected, bool isViewCamera,
                                     bool isDefaultCamera, bool fill)
{
    VS_GraphicOpsRend* part = VS_GetRendPart(ops);
    VS_CanvasObjBuilder* builder = part ? part->GetVisualBuilder() : nullptr;
    if (!builder)
        return;
    SetDefaultColor(builder, ops);
    unsigned long const colour = isDefaultCamera ? 0xC0C0C0ul : selected ? 0x0000FFul : 0x000040ul;
    SetColor(builder, ops.ApplyColor(colour));
    switch (part->CurrentViewType())
    {
    case VL_ViewType::eCameraView:
        DrawInCameraView(builder, ops, frame, selected, isViewCamera, fill);
        break;
    case VL_ViewType::eSideView:
        DrawInSideView(builder, ops, frame);
        break;
    case VL_ViewType::eTopView:
        DrawInTopView(builder, ops, frame);
        break;
    default:
        break;
    }
}

void SP_CameraDrawingObj::DrawInCameraView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame,
                                           bool selected, bool isViewCamera, bool fill)
{
    double const x = m_camera->GetPositionEW();
    double const y = m_camera->GetPositionNS();
    double const z = m_camera->GetPositionFB();
    double const fov = FOVAt(frame);
    double const aspect = Aspect();
    double const hw = kFrameDistance * std::tan(fov * kDegrees / 2.0);
    double const hh = hw / aspect;
    double const zf = z - kFrameDistance + 1.0;

    bool const inFront = !m_viewCamera || z + 1.0 < m_viewCamera->GetPositionFB();
    if (!isViewCamera && inFront)
    {
        double const zn = z - CalculateFrustumDepth(frame);
        double const h2 = kFrustumHalfWidth / aspect;
        double const w = kFrustumHalfWidth;
        builder->SetPointSize(10.0f);
        builder->BeginPointList();
        builder->AddVertice(At(x, y, z));
        builder->EndObject();
        builder->SetPointSize(1.0f);
        if (!selected)
            return;
        builder->SetLineWidth(3.0f);
        Polyline(builder, {At(x + w, y + h2, zn), At(x - w, y + h2, zn), At(x - w, y - h2, zn),
                           At(x + w, y - h2, zn), At(x + w, y + h2, zn)});
        builder->SetLineWidth(1.0f);
        Polyline(builder, {At(x + w, y + h2, zn), At(x, y, z), At(x + w, y - h2, zn)});
        Polyline(builder, {At(x - w, y + h2, zn), At(x, y, z), At(x - w, y - h2, zn)});
        if (fill)
        {
            SetColor(builder, VS_RGBA(255, 0, 0, 32));
            builder->BeginTriangleStrip();
            for (VS_Vector const& p :
                 {At(x + w, y + h2, zn), At(x - w, y + h2, zn), At(x + w, y - h2, zn), At(x - w, y - h2, zn)})
                builder->AddVertice(p);
            builder->EndObject();
        }
        return;
    }

    builder->SetLineWidth(4.0f);
    Polyline(builder, {At(x + hw, y + hh, zf), At(x + hw, y - hh, zf), At(x - hw, y - hh, zf),
                       At(x - hw, y + hh, zf), At(x + hw, y + hh, zf)});
    builder->SetLineWidth(1.0f);
    if (!selected)
        return;
    if (fill)
    {
        if (!m_picking)
            SetColor(builder, VS_RGBA(255, 0, 0, 32));
        builder->BeginTriangleStrip();
        for (VS_Vector const& p :
             {At(x + hw, y + hh, zf), At(x - hw, y + hh, zf), At(x + hw, y - hh, zf), At(x - hw, y - hh, zf)})
            builder->AddVertice(p);
        builder->EndObject();
    }
    bool const inRange =
        m_camera->IsConstantFOV() ||
        (m_camera->FirstFrame() <= frame && frame <= m_camera->FirstFrame() + m_camera->Range() - 1);
    if (isViewCamera && inRange)
    {
        VS_Vector handle = At(x + HandleWorldPosFromFOV(fov), y - hh - kHandleOffset, zf);
        SP_RendUtils::DrawFixedSizeFilledSquare(ops, handle, 0.0, VS_RGBA(0, 0, 0, 255), 8.0);
    }
}

void SP_CameraDrawingObj::DrawCone(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame, bool side)
{
    VS_Matrix const m = ops.GetModelMatrix();
    double const e = GetEffectiveFOV(FOVAt(frame) * kDegrees / 2.0, side, m);
    VS_Vector const d =
        ToDevice(ops, At(m_camera->GetPositionEW(), m_camera->GetPositionNS(), m_camera->GetPositionFB()));
    double const c = std::cos(e) / std::sin(e);
    ops.SetModelMatrix(VS_Matrix::CreateIdentity());
    if (m_picking)
        builder->SetLineWidth(4.0f);
    VS_Vector ends[3];
    if (side)
    {
        double const h = ops.GetWindowCoord().bottom - ops.GetWindowCoord().top;
        ends[0] = At(d.x + d.y * c + 10.0, 0.0, 0.5);
        ends[2] = At(d.x + (h - d.y) * c + 10.0, h, 0.5);
    }
    else
    {
        double const w = ops.GetWindowCoord().right - ops.GetWindowCoord().left;
        ends[0] = At(0.0, d.y - (d.x * c + 10.0), 0.5);
        ends[2] = At(w, d.y - ((w - d.x) * c + 10.0), 0.5);
    }
    ends[1] = At(d.x, d.y, 0.5);
    builder->BeginPolyline();
    for (VS_Vector const& device : ends)
    {
        VS_Vector world;
        ops.DeviceToWorld(device, world);
        builder->AddVertice(world);
    }
    builder->EndObject();
    if (m_picking)
        builder->SetLineWidth(1.0f);
    ops.SetModelMatrix(m);
}

void SP_CameraDrawingObj::DrawInTopView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame)
{
    DrawCone(builder, ops, frame, false);
}

void SP_CameraDrawingObj::DrawInSideView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame)
{
    DrawCone(builder, ops, frame, true);
}
