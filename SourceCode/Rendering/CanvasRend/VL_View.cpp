#include "VL_View.h"

#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "CGraphicOps.h"
#include "GR_Point2d.h"
#include "PR_Preferences.h"
#include "SP_LevelUtils.h"
#include "UT_Point.h"
#include "UT_Rect.h"
#include "VS_GraphicOpsRend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float UT_COORDINATE_WORLD_SIZE = 5000.0f;
float UT_COORDINATE_24_FIELD_SIZE = 5000.0f;

namespace
{
constexpr double kZoomStep = 4.0 / 3.0;

unsigned long DrawingViewBackground()
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    return prefs ? static_cast<unsigned long>(prefs->m_drawingViewBGColor) & 0xFFFFFFul : 0ul;
}

// The packed light yellow (255, 255, 224) of the top and side views.
constexpr unsigned long kStagingBackground = 0xE0FFFFul;

VS_Matrix Identity()
{
    VS_Matrix m;
    m.IdentityMatrix();
    return m;
}
} // namespace

VL_View::~VL_View() = default;

void VL_View::ZoomIn()
{
    ++m_current.m_zoomLevel;
    m_zoomDirty = true;
}

void VL_View::ZoomOut()
{
    --m_current.m_zoomLevel;
    m_zoomDirty = true;
}

GR_Point2d VL_View::GetViewOffset() const
{
    return GR_Point2d(m_current.m_offsetX, m_current.m_offsetY);
}

void VL_View::SetViewOffset(GR_Point2d const& offset)
{
    SetViewOffset(offset.x, offset.y);
}

void VL_View::SetViewOffset(double x, double y)
{
    m_current.m_offsetX = x;
    m_current.m_offsetY = y;
}

void VL_View::MoveViewPosition(double dx, double dy)
{
    CalcZoomFactor();
    m_current.m_offsetX += dx;
    m_current.m_offsetY += dy;
}

void VL_View::ResetZoom()
{
    m_current.m_zoomLevel = 0;
    m_current.m_fov = 30.0;
    m_zoomDirty = true;
}

double VL_View::CalcZoomFactor() const
{
    if (!m_zoomDirty)
        return m_zoomFactor;
    m_current.m_zoomLevel =
        std::clamp(m_current.m_zoomLevel, m_current.m_minZoomLevel, m_current.m_maxZoomLevel);
    double factor = m_current.m_baseZoom;
    int const level = m_current.m_zoomLevel;
    for (int i = 0; i < std::abs(level); ++i)
        factor *= level > 0 ? kZoomStep : 0.75;
    m_zoomFactor = factor;
    m_zoomDirty = false;
    return m_zoomFactor;
}

void VL_View::ZoomByFactor(double factor)
{
    // An infinite factor (a zero-sized rectangle) would never leave the loops below.
    if (!std::isfinite(factor) || factor <= 0.0)
        return;
    if (factor > 1.0)
    {
        // Beyond the largest range the level is clamped anyway.
        int steps = 0;
        while (factor > kZoomStep && steps < 64)
        {
            ++m_current.m_zoomLevel;
            factor /= kZoomStep;
            ++steps;
        }
    }
    else if (factor < 1.0)
    {
        double g = 1.0 / factor;
        int steps = 0;
        while (g > kZoomStep && steps < 64)
        {
            --m_current.m_zoomLevel;
            g /= kZoomStep;
            ++steps;
        }
    }
    else
    {
        m_current.m_zoomLevel = 0;
    }
    m_zoomDirty = true;
    CalcZoomFactor();
}

void VL_View::ZoomToRect(CGraphicOps* ops, UT_Rect const& rect)
{
    if (!ops || rect.Width() == 0 || rect.Height() == 0)
        return;
    GR_Point2d const centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    GR_Point2d unzoomed;
    ops->DeviceToUnzoomedNormalizedDevice(centre, unzoomed);
    SetViewOffset(-unzoomed.x, -unzoomed.y);
    UT_Rect const& window = ops->GetWindowCoord();
    float const byWidth = static_cast<float>(window.Width()) / static_cast<float>(rect.Width());
    float const byHeight = static_cast<float>(window.Height()) / static_cast<float>(rect.Height());
    ZoomByFactor(std::min(byWidth, byHeight));
}

void VL_View::ZoomInWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame)
{
    ZoomWithFixedPoint(ops, point, true, frame);
}

void VL_View::ZoomOutWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame)
{
    ZoomWithFixedPoint(ops, point, false, frame);
}

void VL_View::ZoomWithFixedPoint(CGraphicOps* ops, UT_Point const& point, bool zoomIn, int frame)
{
    if (!ops)
        return;
    GR_Point2d const device(point.x, point.y);
    GR_Point2d before;
    ops->DeviceToUnzoomedNormalizedDevice(device, before);
    if (zoomIn)
        ZoomIn();
    else
        ZoomOut();
    SetupGraphicOps(*ops, frame);
    GR_Point2d after;
    ops->DeviceToUnzoomedNormalizedDevice(device, after);
    MoveViewPosition(after.x - before.x, after.y - before.y);
}

void VL_View::SwitchViews()
{
    std::swap(m_current, m_alternate);
    m_zoomDirty = true;
}

bool VL_View::HasOtherViewPoint() const
{
    return m_current.m_offsetX != m_alternate.m_offsetX || m_current.m_offsetY != m_alternate.m_offsetY ||
           m_current.m_zoomLevel != m_alternate.m_zoomLevel ||
           m_current.m_rotation != m_alternate.m_rotation || m_current.m_fov != m_alternate.m_fov;
}

void VL_View::SetupGraphicOps(CGraphicOps& ops, int frame)
{
    CalcZoomFactor();
    if (VS_GraphicOpsRend* const part = VS_GetRendPart(ops))
        part->SetView(this);
    ops.SetProjectionMatrix(GetProjectionMatrix(frame));
    ops.SetViewMatrix(GetViewMatrix(frame));
}

void VL_View::SetBaseZoom(double base)
{
    m_current.m_baseZoom = base;
    m_alternate.m_baseZoom = base;
    m_zoomDirty = true;
}

void VL_View::SetZoomLimits(int minimum, int maximum)
{
    m_current.m_minZoomLevel = m_alternate.m_minZoomLevel = minimum;
    m_current.m_maxZoomLevel = m_alternate.m_maxZoomLevel = maximum;
    m_zoomDirty = true;
}

void VL_View::FitCameraFrame(double pictureAspect, double frameAspect)
{
    m_aspectRatio = pictureAspect > 0.0 ? pictureAspect : 1.0;
    m_targetAspectRatio = frameAspect > 0.0 ? frameAspect : m_aspectRatio;
}

VS_Matrix VL_View::PanZoomGrabber() const
{
    auto const zoom = static_cast<float>(CalcZoomFactor());
    VS_Matrix m;
    m.TranslateMatrix(static_cast<float>(m_current.m_offsetX), static_cast<float>(m_current.m_offsetY), 0.0f);
    m.Scale(zoom, zoom, 1.0f);
    return m;
}

VS_Matrix VL_View::FullGrabber() const
{
    VS_Matrix m = PanZoomGrabber();
    double const degrees = std::fmod(m_current.m_rotation, 360.0);
    m.RotateZ(static_cast<float>(-degrees * std::numbers::pi / 180.0));
    m.Scale(1.0f, static_cast<float>(m_aspectRatio), 1.0f);
    // A picture of the target aspect always fits inside the viewport.
    if (m_targetAspectRatio < m_aspectRatio)
    {
        auto const s = static_cast<float>(m_targetAspectRatio / m_aspectRatio);
        m.Scale(s, s, 1.0f);
    }
    return m;
}

VL_CameraView::VL_CameraView(FixedViewPoint, float baseZoom)
{
    SetBaseZoom(baseZoom);
}

unsigned long VL_CameraView::GetBackgroundColor() const
{
    return DrawingViewBackground();
}

VS_Matrix VL_CameraView::GetViewMatrix(double frame)
{
    if (!m_camera)
        return Identity();
    // The eye at the camera's place, looking along -z with y up.
    auto const eye = VS_Vector(static_cast<float>(m_camera->GetPositionEW()),
                               static_cast<float>(m_camera->GetPositionNS()),
                               static_cast<float>(m_camera->GetPositionFB()));
    VS_Matrix lookAt;
    lookAt.ViewMatrix(eye, VS_Vector(eye.x, eye.y, eye.z - 1.0f), VS_Vector(0.0f, 1.0f, 0.0f), 0.0f);
    // A camera hung under pegs moves with them: their placement is undone first.
    if (auto const* order = dynamic_cast<AS_SPCompositionOrder const*>(m_compositionOrder))
    {
        VS_Matrix parents;
        SP_Utils::GetParentMatrix(order, static_cast<int>(frame), m_camera->GetLevelId(),
                                  SP_Utils::eInverseTranslationRotation, parents);
        return parents * lookAt;
    }
    return lookAt;
}

VS_Matrix VL_CameraView::GetProjectionMatrix(double frame)
{
    VS_Matrix const view = GetViewMatrix(frame);
    VS_Vector low;
    VS_Vector high;
    m_sceneCube.GetMinCorner(low);
    m_sceneCube.GetMaxCorner(high);
    float const zmax = view.TransformVectorWouldFail(high) ? 0.0f : view.TransformVector(high).z;
    float const zmin = view.TransformVectorWouldFail(low) ? 0.0f : view.TransformVector(low).z;
    // The eye looks along -z: the near plane stays within [1, 3500], the far plane at 4500 or beyond.
    float const zNear = std::max(std::min(-0.875f * zmax, 3500.0f), 1.0f);
    float const zFar = std::max(-1.125f * zmin, 4500.0f);
    double const fov = std::clamp(m_camera ? m_camera->GetFOVValueAt(frame) : m_current.m_fov,
                                  m_current.m_minFOV, m_current.m_maxFOV);
    auto const h = static_cast<float>(zNear * std::tan(fov * std::numbers::pi / 360.0));
    CalcZoomFactor();
    VS_Matrix frustum;
    frustum.FrustumMatrix(-h, h, h, -h, zNear, zFar);
    return frustum * GetGrabberMatrix();
}

unsigned long VL_TopView::GetBackgroundColor() const
{
    return kStagingBackground;
}

VS_Matrix VL_TopView::GetViewMatrix(double)
{
    if (!m_camera)
        return Identity();
    VS_Vector high;
    m_sceneCube.GetMaxCorner(high);
    VS_Matrix m;
    m.ViewMatrix(VS_Vector(0.0f, high.y + 1000.0f, 0.0f), VS_Vector(0.0f, high.y + 999.0f, 0.0f),
                 VS_Vector(0.0f, 0.0f, -1.0f), 0.0f);
    return m;
}

VS_Matrix VL_TopView::GetProjectionMatrix(double)
{
    float const w = UT_COORDINATE_WORLD_SIZE;
    auto const a = static_cast<float>(m_aspectRatio);
    VS_Vector low;
    VS_Vector high;
    m_sceneCube.GetMinCorner(low);
    m_sceneCube.GetMaxCorner(high);
    CalcZoomFactor();
    float const zFar = 2.0f * std::max(high.y - low.y + 1001.0f, 1001.0f);
    VS_Matrix ortho;
    ortho.OrthoMatrix(-w, w, w / a, -w / a, 1.0f, zFar);
    return ortho * GetGrabberMatrix();
}

unsigned long VL_SideView::GetBackgroundColor() const
{
    return kStagingBackground;
}

VS_Matrix VL_SideView::GetViewMatrix(double)
{
    if (!m_camera)
        return Identity();
    VS_Vector high;
    m_sceneCube.GetMaxCorner(high);
    VS_Matrix m;
    m.ViewMatrix(VS_Vector(high.x + 1000.0f, 0.0f, 0.0f), VS_Vector(high.x + 999.0f, 0.0f, 0.0f),
                 VS_Vector(0.0f, 1.0f, 0.0f), 0.0f);
    return m;
}

VS_Matrix VL_SideView::GetProjectionMatrix(double)
{
    float const w = UT_COORDINATE_WORLD_SIZE;
    auto const a = static_cast<float>(m_aspectRatio);
    VS_Vector low;
    VS_Vector high;
    m_sceneCube.GetMinCorner(low);
    m_sceneCube.GetMaxCorner(high);
    CalcZoomFactor();
    float const zFar = 2.0f * std::max(high.x - low.x + 1001.0f, 1001.0f);
    VS_Matrix ortho;
    ortho.OrthoMatrix(-w * a, w * a, w, -w, 1.0f, zFar);
    return ortho * GetGrabberMatrix();
}

VL_DrawingView::VL_DrawingView()
{
    SetBaseZoom(0.94);
    SetZoomLimits(-7, 17);
}

VL_DrawingView::VL_DrawingView(float baseZoom)
{
    SetBaseZoom(baseZoom);
    SetZoomLimits(-7, 17);
}

unsigned long VL_DrawingView::GetBackgroundColor() const
{
    return DrawingViewBackground();
}

VS_Matrix VL_DrawingView::GetViewMatrix(double)
{
    return Identity();
}

VS_Matrix VL_DrawingView::GetProjectionMatrix(double)
{
    // A view nobody gave a size shows the unit region rather than dividing by zero.
    float const scale = m_worldSize > 0 ? 2.0f / static_cast<float>(m_worldSize) : 1.0f;
    VS_Matrix m;
    m.TranslateMatrix(static_cast<float>(-m_centerX), static_cast<float>(-m_centerY), 0.0f);
    m.Scale(scale, scale, scale);
    return m * GetGrabberMatrix();
}
