#pragma once
// Prepares a vector drawing for the SWF shape writer: invisible line styles dropped, every stroke path
// approximated by pieces of degree 2 at most (SWF curves are quadratic), nearly straight quadratics turned
// into lines, very unbalanced ones flattened, and points on straight runs dropped. The drawing itself is left
// as it is: the simplified strokes are kept beside it, one entry per stroke.

#include "AS_DopeSheetId.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"

#include <map>
#include <set>
#include <vector>

class CM_PaletteList;
class GR_VectorDrawingObj;
class GR_Layer;
class VS_Matrix;
class GR_VectorStroke;

class FL_DrawingOptimizer
{
public:
    FL_DrawingOptimizer(CM_PaletteList const& palettes, AS_DopeSheetId const& id);
    virtual ~FL_DrawingOptimizer();

    void SetPaletteList(CM_PaletteList const& palettes, AS_DopeSheetId const& id);
    // The drawing to prepare (not owned) and the largest scale the scene shows it at; empties the strokes.
    void SetCurrentDrawing(GR_VectorDrawingObj* drawing, double scale);
    void SetFrameSize(int width, int height)
    {
        m_frameWidth = width;
        m_frameHeight = height;
    }
    void SetTolerances(double x, double y)
    {
        m_xTolerance = x;
        m_yTolerance = y;
    }

    // Lines of the types that draw nothing (copies of boundaries, lines over unpainted regions) become no
    // line of colour 0.
    void CleanUpInvisibleStrokes();
    // Mode 2: every path by pieces of degree 2 at most; mode 1: flattened into points on a 1/1024 grid.
    void ReduceDegreeAndCopyToSimplifiedMap(int mode, bool fieldScale);
    void FilterLinearBeziers();
    void FilterColinearities();
    // Joins the drawing's layers into as few as its stacking allows, each stroke taking its simplified data;
    // direct (masks, flattened groups): every stroke goes into one new layer above the others, whatever the
    // stacking. The drawing is changed: it must be the export's own copy.
    void Merge(bool direct);

    // The writing order of a layer's strokes: consecutive strokes share a joint and a style as often as
    // possible, which saves the shape writer's moves and style changes. Each entry names the stroke and the
    // end it is written towards (1: as stored; 0: reversed).
    void FindOptimalTraversalOrder(GR_Layer const* layer, std::vector<GR_StrokeAccess>& order);
    // An estimate of the bits that writing to after from costs.
    int Cost(GR_StrokeAccess const& from, GR_StrokeAccess const& to) const;
    GR_StrokeAccess GetBestNextStrokeAccess(GR_Layer const* layer, GR_StrokeAccess const& current);

    // Pastes a copy of source, its strokes moved by the affine part of m, into target.
    void MergeDrawings(GR_VectorDrawingObj const* source, GR_VectorDrawingObj* target, VS_Matrix const& m);

    using StrokeMap = std::map<GR_VectorStroke const*, GR_StrokeData>;
    StrokeMap const& GetSimplifiedMap() const { return m_simplified; }
    StrokeMap& GetSimplifiedMap() { return m_simplified; }

    // The single steps on one path, W x H being the frame size in pixels.
    static GR_BezierPath2d FilterLinear(GR_BezierPath2d const& path, int width, int height, double xTolerance,
                                        double yTolerance, double scale);
    static GR_BezierPath2d FilterColinear(GR_BezierPath2d const& path, int width, int height,
                                          double xTolerance, double yTolerance);
    // The degree reducer's tolerance for a drawing shown at scale s.
    static double ReductionTolerance(double scale);

private:
    GR_StrokeData const* Data(GR_VectorStroke const* stroke) const;

    CM_PaletteList const* m_palettes;
    std::set<GR_VectorStroke const*> m_visited;
    int m_colourWeight = 4;
    int m_lineStyleWeight = 4;
    AS_DopeSheetId m_id;
    GR_VectorDrawingObj* m_drawing = nullptr;
    StrokeMap m_simplified;
    double m_xTolerance = 0.0002;
    double m_yTolerance = 0.0002;
    int m_frameWidth = 500;
    int m_frameHeight = 500;
    double m_scale = 1.0;
};
