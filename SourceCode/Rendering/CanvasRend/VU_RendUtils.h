#pragma once
// Small stateless drawing helpers for handles, markers, rings and outlines: circles, rings and arcs
// (VU_Circle), boxes and thick box frames (VU_Rectangle), screen-size conversions and marks of a fixed size
// on screen (VU_RendUtils), and the staging variants (SP_RendUtils). They write into a canvas front end, as a
// rule the canvas of the graphic context, and take colours and device-world conversions from the context.
// Sizes of fixed-size marks are device pixels; world space is the space after the model matrix.
//
// A circle of centre c, radius r and normal n has the point at angle a at
// c + r (nz cos a + ny sin a, nx cos a + nz sin a, ny cos a + nx sin a): for the axis normals a true circle
// in the plane perpendicular to n.

#include "VS_RGBA.h"
#include "VS_Vector.h"

class CDRect;
class CGraphicOps;
class VS_Canvas;
class VS_CanvasObjBuilder;
class VS_Matrix;

class VU_Circle
{
public:
    // Closed polyline of 4 x 2^level segments for levels 2 to 8 (16 below, 1024 above).
    void Build(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal, double radius,
               int level);
    // Ring of 4 x 2^power segments, thickness centred on the radius.
    void BuildThick(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                    double radius, int power, float thickness);
    // Part of a ring from startAngle to endAngle (radians), clockwise; not closed.
    void BuildThickArc(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                       double radius, int power, float startAngle, float endAngle, float thickness);
    void BuildFilled(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                     double radius, int power);
    void BuildFilledOutline(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                            double radius, int power, VS_RGBA const& fill, VS_RGBA const& outline);

    // The segments a power gives; powers beyond 16 are taken as 16.
    static int SegmentCount(int power);
};

class VU_Rectangle
{
public:
    static void BuildFilledBoxZ(VS_CanvasObjBuilder* builder, VS_Vector const& centre, float width,
                                float height);
    // A frame of the thickness centred on the box's edges; a filled box of the outer size when the frame
    // would overlap itself.
    static void BuildThickZ(VS_CanvasObjBuilder* builder, VS_Vector const& centre, float width, float height,
                            float thickness);
};

class VU_RendUtils
{
public:
    // The world vector from the point to the point moved by (dx, dy) pixels.
    static void ScreenSizeToWorld(CGraphicOps& ops, VS_Vector const& point, int dx, int dy, VS_Vector& out);
    // The world length of a diagonal of that many pixels at the origin; 0 below sqrt(2) pixels.
    static double ScreenSizeToWorld(CGraphicOps& ops, double pixels);
    // The rectangle, in the coordinates toWorld carries to the world, reaching pixels view pixels either
    // side of the point along each of those coordinates' axes.
    static void SetBBoxFromPoint(VS_Matrix const& toWorld, VS_Matrix const& fromWorld, CGraphicOps& ops,
                                 VS_Vector const& point, CDRect& out, double pixels);
    static void DrawLine(CGraphicOps& ops, VS_Canvas* canvas, VS_Vector const& from, VS_Vector const& to,
                         unsigned long colour);
    static void DrawOriginMarkers(CGraphicOps& ops, unsigned long colour);
    static void DrawRectangle(CGraphicOps& ops, VS_Canvas* canvas, CDRect const& rect, bool fill,
                              VS_RGBA const& fillColour, bool outline, VS_RGBA const& outlineColour,
                              int lineWidth);
    static void DrawCircle(CGraphicOps& ops, VS_Canvas* canvas, CDRect const& rect, bool fill,
                           VS_RGBA const& fillColour, bool outline, VS_RGBA const& outlineColour, float z,
                           int count);
    static void DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector const& point, double angle,
                                          VS_RGBA const& outlineColour, VS_RGBA const& fillColour,
                                          double size);
    static void DrawFixedSizeFilledDrawRectangle(CGraphicOps& ops, VS_Vector const& point, double angle,
                                                 VS_RGBA const& outlineColour, VS_RGBA const& fillColour,
                                                 double width, double height);
    static void DrawFixedSizeFilledCircle(CGraphicOps& ops, VS_Vector const& point,
                                          VS_RGBA const& outlineColour, VS_RGBA const& fillColour,
                                          double diameter);
};

class SP_RendUtils
{
public:
    static void ScreenSizeToWorld(CGraphicOps& ops, VS_Vector& point, int dx, int dy, VS_Vector& out);
    static void DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector& point, double angle, VS_RGBA colour,
                                          double size);
    // An upward triangle of side 8 pixels centred on the point, in black.
    static void DrawAnchor(CGraphicOps& ops, VS_Vector& point);
    // A disc, or a ring with a centre dot, about 7 pixels across; the size does not change the mark.
    static void DrawPivotPoint(CGraphicOps& ops, VS_Vector& point, VS_RGBA colour, double size, bool filled);
    // Turns a world transform reached while dragging (target) into the changes of a level's own transform:
    // on entry translation, angle, skew and scale hold the captured values; on return the translation
    // change, the rotation and skew changes in degrees (each in (-180, 180]) and the scale ratios (new over
    // old, third component 1). parent is the level's parent world matrix, local its own matrix.
    static void GetEquivalentTransform(CGraphicOps& ops, VS_Matrix const& parent, VS_Matrix const& local,
                                       VS_Vector const& baseOffset, VS_Vector const& scalePivot,
                                       VS_Vector const& rotationPivot, bool mirrorX, bool mirrorY,
                                       VS_Matrix const& target, VS_Vector& translation, double& angle,
                                       double& skew, VS_Vector& scale);
};
