#pragma once
// Draws a peg in the staging views: its motion path (repeated once per cycle of a looping motion), the key
// points and control points of the path, a tick across the path at every frame and a ring at the current
// frame. Marks keep their size on screen at every zoom and face the viewer in every view. In the picking
// pass the path, each point, each tick and the ring are objects of their own.

#include "GR_Box2d.h"
#include "SP_DrawingObj.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"

#include <functional>
#include <vector>

class AS_BaseLevelElement;
class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class C3DFunctionPoint;
class C3DPoint;
class CGraphicOps;
class VS_CanvasObjBuilder;
class VS_Matrix;

class SP_PegDrawingObj : public SP_DrawingObj
{
public:
    enum ShapeModifier
    {
        eNoModifier = 0,
        eStartArrow = 1,
        eEndArrow = 2
    };

    // One cycle of a looping motion: the frames it covers (counted from the first key frame).
    struct Cycle
    {
        int m_index;
        int m_frameCount;
    };

    explicit SP_PegDrawingObj(AS_DopeSheetLevelObj* level);

    // Everything of one peg. selected: the peg is the selected level and no point of its path is selected.
    void DrawCatmullCurve(CGraphicOps& ops, bool showPivotPath, bool showGhosts, bool showFrameTicks,
                          int frame, bool showPoints, bool selected);
    void DrawMotionPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool selected);
    void Draw3DPath(VS_CanvasObjBuilder* builder, C3DFunction* path, int frameCount, bool selected, double dx,
                    double dy, double dz);
    // For every scene-visible element under the peg (not inside further pegs), the path its ghost point
    // travels with the peg, and a small ring at the current frame.
    void DrawMotionPathGhosts(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path, int frame);
    void DrawPivotPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool showBoxes, bool selected,
                       int frame);
    void DrawMotionPathPoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                              bool showFrameTicks, int frame, int selectedPoint, int selectedFramePoint,
                              bool showPoints);
    void DrawMotionPathFramePoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                                   int selectedFramePoint, bool skipKeyFrames);
    void DrawFramePoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops, VS_Matrix& model, C3DPoint& position,
                        C3DPoint& previous, C3DPoint& next, int index, bool current);
    void DrawBoxAt3DPoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunctionPoint* point,
                          unsigned long colour, bool diamond, ShapeModifier modifier, bool pickable);
    void DrawCurrentFrameIndicator(VS_CanvasObjBuilder* builder, CGraphicOps& ops, int frame,
                                   int radiusPixels, AS_BaseLevelElement* element);

    // The cycles a motion of that key-frame duration repeats over that key-frame range; consecutive cycles
    // share their boundary frame.
    static std::vector<Cycle> Cycles(int duration, int range);

    AS_PegLevelBase* m_peg;
    AS_DopeSheetLevelObj* m_level;
    // The colour of the current-frame ring.
    VS_RGBA m_colour = VS_RGBA(255, 0, 0, 255);
    // The box of an element's artwork at a frame, in the element's space; the ghost point of an element is
    // kept on it. Without it the ghost point is used as it is.
    std::function<GR_Box2d(AS_BaseLevelElement&, int)> m_elementBox;

private:
    VS_CanvasObjBuilder* VisualBuilder(CGraphicOps& ops) const;
    bool IsCurrentPeg() const;
    // The vector from the first to the last sample of the path's curve: what a further cycle is moved by.
    VS_Vector CycleDisplacement(C3DFunction* path) const;
};
