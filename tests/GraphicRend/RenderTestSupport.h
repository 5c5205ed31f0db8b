#pragma once
// What the renderer tests share: a graphic context whose world units are device pixels (y up, the window
// W x H), a palette list with a few colours, and small vector drawings with real topology.

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_PaletteList.h"
#include "GR_BezierPath2d.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_VectorDrawingObj.h"
#include "VS_Canvas.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace render_test
{

// Colour ids of the test palette.
inline constexpr int kRedId = 500;
inline constexpr int kGreenId = 501;
// A linear gradient from blue to white.
inline constexpr int kGradientId = 502;
// Half-transparent blue: drawn twice over itself it shows.
inline constexpr int kGlassId = 503;

// A context drawing on a canvas, one world unit a pixel. Picking canvases count rows from the top: the
// flipped form maps world (x, y) on pixel column x, row y.
class RenderContext
{
public:
    RenderContext(VS_Canvas* canvas, unsigned width = 100, unsigned height = 100, bool rowsFromTop = false);
    CGraphicOps& Ops() { return m_ops; }
    CGraphicOpsRend* Part() { return GR_GetRendPart(m_ops); }
    // Multiplies the zoom (the device length of a model unit).
    void Zoom(float factor);

private:
    CGraphicOps m_ops;
    unsigned m_width;
    unsigned m_height;
    bool m_rowsFromTop;
};

// The palette list with solid red (500), solid green (501) and a blue-to-white linear gradient (502).
class Palettes
{
public:
    Palettes();
    void AttachTo(CGraphicOps& ops);
    CM_PaletteList list;
};

// A drawing with one layer; the real topology engine builds its regions.
class TestDrawing
{
public:
    TestDrawing();
    GR_Layer& Layer() { return *m_layer; }
    // Puts a new layer on top; the following strokes and paint go to it.
    GR_Layer& AddLayer();
    GR_VectorDrawingObj& Drawing() { return *m_drawing; }
    // Hands the drawing over to an owner that outlives the test's use of it (Drawing() still reaches it).
    GR_VectorDrawingObj* Release() { return m_owned.release(); }
    // A stroke through the points (straight pieces) with the line style.
    GR_VectorStroke* AddStroke(std::initializer_list<GR_Point2d> points, GR_LineStyle const& style);
    // A closed square ring of four strokes with invisible lines; answers nothing.
    void AddSquare(double x0, double y0, double x1, double y1,
                   GR_LineStyle const& style = GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f,
                                                            true));
    // Paints every inside contour of the layer with the colour (-1: unpainted).
    void PaintAll(int colourId);
    // Paints both sides of every stroke of the layer, so that the regions they close take the colour also
    // in copies of the drawing (which rebuild their regions from the strokes).
    void PaintStrokes(int colourId);

private:
    std::unique_ptr<GR_VectorDrawingObj> m_owned;
    GR_VectorDrawingObj* m_drawing;
    GR_Layer* m_layer;
};

// The signed area of the triangles of a triangle-list draw, summed as absolute values.
double TriangleArea(std::vector<VS_Vector> const& vertices);

} // namespace render_test
