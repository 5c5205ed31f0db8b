#pragma once
// Draws a camera in the camera, top and side views (a pyramid or the camera's frame with its field-of-view
// handle; the cone of its view seen from above or the side) and answers where its frustum lies and which
// field of view a handle position means.

#include "SP_DrawingObj.h"
#include "VL_View.h"

class AS_CameraLevelObj;
class CGraphicOps;
class SP_Cube;
class UT_Point;
class VS_CanvasObjBuilder;
class VS_Matrix;

class SP_CameraDrawingObj : public SP_DrawingObj
{
public:
    // Half width of the frame other cameras' pyramids show, and numerator of the frustum depth.
    static constexpr double kFrustumHalfWidth = 400.0;
    // Distance of a camera's own frame plane and of its handle.
    static constexpr double kFrameDistance = 4000.0;
    // The handle lies this far below the frame's bottom edge.
    static constexpr double kHandleOffset = 8.0;

    SP_CameraDrawingObj(AS_CameraLevelObj* camera, AS_CameraLevelObj* viewCamera)
        : m_camera(camera), m_viewCamera(viewCamera)
    {
    }

    void DrawCamera(CGraphicOps& ops, short frame, bool selected, bool isViewCamera, bool isDefaultCamera,
                    bool fill);
    void DrawInCameraView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame, bool selected,
                          bool isViewCamera, bool fill);
    void DrawInTopView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame);
    void DrawInSideView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame);

    // 400 / tan(fov / 2).
    double CalculateFrustumDepth(double frame) const;
    void GetBoundingCube(SP_Cube& cube, double frame, VL_ViewType::ViewType viewType) const;
    // The handle's x offset from the camera: from -90 % of the frame's half width (10 degrees) to +90 %
    // (150 degrees).
    double HandleWorldPosFromFOV(double fov) const;
    // The field of view (clipped to the camera's range) a handle at the screen point means.
    double FOVFromHandleScreenPos(CGraphicOps* ops, double fov, UT_Point* screenPoint) const;
    // The half angle of the camera's cone as seen after the transform (radians).
    double GetEffectiveFOV(double halfAngle, bool vertical, VS_Matrix const& m) const;

private:
    double Aspect() const;
    double FOVAt(double frame) const;
    void DrawCone(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame, bool side);

    AS_CameraLevelObj* m_camera;
    AS_CameraLevelObj* m_viewCamera;
};
