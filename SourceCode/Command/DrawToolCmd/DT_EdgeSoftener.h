#pragma once
// Feather Edges: the selected painted regions of the current vector drawing get a soft outer edge. Every
// edge that borders unpainted space is drawn as ever thinner thick lines into the tracing mask and traced
// back into bands, each painted with a corrected version of the region's colour whose alpha factor rises from
// the outermost band to the innermost; the region is painted again on top. One undo step; cancelling from the
// progress window leaves no step at all.

#include "CM_ColorId.h"
#include "GR_Box2d.h"
#include "GR_Matrix2x3.h"
#include "GR_StrokeData.h"

#include <list>
#include <map>

class DT_DrawingSelection;
class DT_ToolContext;
class GR_Contour;
class UT_Progress;

class DT_EdgeSoftener
{
public:
    struct StrokeInfo
    {
        // The stroke, without the colour of the side away from the region.
        GR_StrokeData data;
        // The side away from the region had no colour: the edge borders unpainted space.
        bool feather = false;
        GR_Matrix2x3 colourMatrix;
    };
    // By layer (its order in the drawing), then by colour: one group each.
    using EdgeMap = std::map<int, std::map<CM_ColorId_t, std::list<StrokeInfo>>>;

    static void SoftenEdges(DT_ToolContext& context, int bandCount, int width, UT_Progress& progress);
    // Records the selected edge strokes of the region; true when it recorded any.
    static bool AddContour(GR_Contour const& contour, int layerOrder, GR_Box2d& bounds, EdgeMap& edges,
                           DT_DrawingSelection const& selection, bool& nothingRecorded, int bandCount,
                           int width);
    // The alpha factor of band k of bandCount, the widest band being k = bandCount.
    static float BandCorrection(int bandCount, int k);
};
