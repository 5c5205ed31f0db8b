#pragma once
// The viewing parameters of one canvas, turned into the projection and view matrices of a graphic context for
// a frame. Four kinds: the camera view looks through a camera in perspective; the top and side views look at
// the staged scene orthographically from above and from the right; the drawing view shows one flat drawing.
// On top of the projection every view applies its own pan, zoom and rotation in normalised device
// coordinates: the grabber matrix.
//
// Zoom: the factor is the view point's base factor times 4/3 a level above 0 or 3/4 a level below, the level
// clamped to the view point's limits when the factor is next worked out.

#include "SP_Cube.h"
#include "VS_Matrix.h"

class AS_CameraLevelObj;
class AS_CompositionOrder;
class CGraphicOps;
class GR_Point2d;
class UT_Point;
class UT_Rect;

namespace VL_ViewType
{
enum ViewType
{
    eNoView = 0,
    eCameraView = 1,
    eSideView = 2,
    eTopView = 3,
    eDrawingView = 4
};
} // namespace VL_ViewType

// Side of the square world region the staging views and new drawing views show.
extern float UT_COORDINATE_WORLD_SIZE;
extern float UT_COORDINATE_24_FIELD_SIZE;

class VL_View
{
public:
    struct ViewPoint
    {
        double m_offsetX = 0.0;
        double m_offsetY = 0.0;
        double m_minFOV = 1.0;
        double m_maxFOV = 150.0;
        double m_fov = 30.0;
        int m_minZoomLevel = -14;
        int m_maxZoomLevel = 14;
        int m_zoomLevel = 0;
        double m_baseZoom = 0.99;
        double m_rotation = 0.0;
    };

    VL_View() = default;
    VL_View(VL_View const&) = default;
    VL_View& operator=(VL_View const&) = default;
    virtual ~VL_View();

    virtual VL_ViewType::ViewType GetViewType() const = 0;
    // 0x00BBGGRR.
    virtual unsigned long GetBackgroundColor() const = 0;
    virtual VS_Matrix GetProjectionMatrix(double frame) = 0;
    virtual VS_Matrix GetViewMatrix(double frame) = 0;
    virtual VS_Matrix GetGrabberMatrix() const = 0;
    virtual void ZoomOut();
    virtual void ZoomIn();

    // Pan.
    GR_Point2d GetViewOffset() const;
    void SetViewOffset(GR_Point2d const& offset);
    void SetViewOffset(double x, double y);
    void ResetViewPosition() { SetViewOffset(0.0, 0.0); }
    void MoveViewPosition(double dx, double dy);

    // Zoom.
    void ResetZoom();
    // Steps of 4/3; exactly 1 resets the level to 0. A factor that is not a finite positive number is
    // ignored.
    void ZoomByFactor(double factor);
    // Centres the view on the rectangle (device pixels) and zooms by the smaller of the window-to-rectangle
    // ratios; a rectangle without width or height is ignored.
    void ZoomToRect(CGraphicOps* ops, UT_Rect const& rect);
    void ZoomInWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame);
    void ZoomOutWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame);
    void ZoomWithFixedPoint(CGraphicOps* ops, UT_Point const& point, bool zoomIn, int frame);
    double CalcZoomFactor() const;
    double GetCurrentZoomFactor() const { return CalcZoomFactor(); }
    int GetZoomLevel() const { return m_current.m_zoomLevel; }

    // Exchanges the current view point with the other one kept (as it was before the last switch).
    void SwitchViews();
    // Whether the other view point differs from the current one in what the view shows (offset, zoom,
    // rotation, field of view): until then a switch would change nothing.
    bool HasOtherViewPoint() const;
    // Records the view in the context's render part, then gives the context the projection and the view
    // matrix of the frame, in that order.
    void SetupGraphicOps(CGraphicOps& ops, int frame);

    AS_CameraLevelObj* GetCamera() const { return m_camera; }
    void SetCamera(AS_CameraLevelObj* camera) { m_camera = camera; }
    AS_CompositionOrder* GetCompositionOrder() const { return m_compositionOrder; }
    void SetCompositionOrder(AS_CompositionOrder* order) { m_compositionOrder = order; }
    SP_Cube const& GetSceneCube() const { return m_sceneCube; }
    void SetSceneCube(SP_Cube const& cube) { m_sceneCube = cube; }
    double GetAspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(double ratio) { m_aspectRatio = ratio; }
    double GetTargetAspectRatio() const { return m_targetAspectRatio; }
    void SetTargetAspectRatio(double ratio) { m_targetAspectRatio = ratio; }
    // Frames a picture whose width over height is `pictureAspect` on a camera frame whose width over height
    // is `frameAspect` (SP_CameraFrame::AspectOf): the whole frame shows, filling the picture's width, or its
    // height when the picture is narrower than the frame. Every view that draws through a camera, on screen
    // or into a file, is framed by this one call.
    void FitCameraFrame(double pictureAspect, double frameAspect);
    double GetRotation() const { return m_current.m_rotation; }
    void SetRotation(double degrees) { m_current.m_rotation = degrees; }
    ViewPoint const& GetCurrentViewPoint() const { return m_current; }

protected:
    void MarkZoomDirty() { m_zoomDirty = true; }
    // Pan, zoom, rotation and aspect (camera and drawing views).
    VS_Matrix FullGrabber() const;
    // Pan and zoom only (top and side views).
    VS_Matrix PanZoomGrabber() const;
    void SetBaseZoom(double base);
    void SetZoomLimits(int minimum, int maximum);

    SP_Cube m_sceneCube;
    AS_CameraLevelObj* m_camera = nullptr;
    AS_CompositionOrder* m_compositionOrder = nullptr;
    double m_aspectRatio = 1.0;
    double m_targetAspectRatio = 1.0;
    mutable bool m_zoomDirty = true;
    mutable double m_zoomFactor = 1.0;
    mutable ViewPoint m_current;
    ViewPoint m_alternate;
};

class VL_CameraView : public VL_View
{
public:
    enum FixedViewPoint
    {
        eFixedViewPoint = 0
    };
    VL_CameraView() = default;
    VL_CameraView(FixedViewPoint, float baseZoom);

    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eCameraView; }
    unsigned long GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) override;
    VS_Matrix GetViewMatrix(double frame) override;
    VS_Matrix GetGrabberMatrix() const override { return FullGrabber(); }
};

class VL_TopView : public VL_View
{
public:
    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eTopView; }
    unsigned long GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) override;
    VS_Matrix GetViewMatrix(double frame) override;
    VS_Matrix GetGrabberMatrix() const override { return PanZoomGrabber(); }
};

class VL_SideView : public VL_View
{
public:
    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eSideView; }
    unsigned long GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) override;
    VS_Matrix GetViewMatrix(double frame) override;
    VS_Matrix GetGrabberMatrix() const override { return PanZoomGrabber(); }
};

class VL_DrawingView : public VL_View
{
public:
    VL_DrawingView();
    explicit VL_DrawingView(float baseZoom);

    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eDrawingView; }
    unsigned long GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) override;
    VS_Matrix GetViewMatrix(double frame) override;
    VS_Matrix GetGrabberMatrix() const override { return FullGrabber(); }

    int GetWorldSize() const { return m_worldSize; }
    void SetWorldSize(int size) { m_worldSize = size; }
    void SetCenter(double x, double y)
    {
        m_centerX = x;
        m_centerY = y;
    }

private:
    int m_worldSize = 5000;
    double m_centerX = 0.0;
    double m_centerY = 0.0;
};
