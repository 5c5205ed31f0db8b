#pragma once
// What a renderer that draws into pixels itself (the software renderer) asks of a drawing bent by bones
// while it draws it: the strokes as the deformation engine flattened them, the points of its triangulations
// moved by the bones, the order of the triangles and the box of the bent drawing. The drawing decorators
// install one on the context (CGraphicOps::m_drawingInterface) for the duration of one deformed drawing.

#include "GR_Box2d.h"
#include "GR_Delaunay.h"
#include "GR_Point2d.h"

#include <vector>

class CGraphicOps;
class GR_VectorDrawingObj;
class GR_VectorStroke;

class GR_DiscretizeAndShadeDrawingInterface
{
public:
    virtual ~GR_DiscretizeAndShadeDrawingInterface();
    // Appends the stroke's rest-pose points to out; answers how many.
    virtual unsigned discretize(double scale, GR_VectorStroke const* stroke,
                                std::vector<GR_Point2d>& out) = 0;
    // The flattened points of every stroke, so that region triangulations use exactly these.
    virtual GR_Delaunay::StrokePointMap* GetStrokeMapPtr() = 0;
    // The box of the bent drawing; empty when there is none.
    virtual GR_Box2d getBox() const = 0;
    // The bent outline of a box, as points.
    virtual void getDiscretizedBoxContourWithDeformation(GR_Box2d const& box,
                                                         std::vector<GR_Point2d>& out) = 0;
    // The drawing to draw in place of the one given, or null when nothing is to be bent.
    virtual GR_VectorDrawingObj* getSoftRenderVectorDrawing() = 0;
    virtual void initSettings(GR_Delaunay::Settings& settings) = 0;
    // Moves the points in place; answers count.
    virtual int deformPoints(GR_Point2d* points, int count) = 0;
    virtual void sortTriangles(GR_Delaunay::Triangulation& triangulation, CGraphicOps& ops) = 0;
};
