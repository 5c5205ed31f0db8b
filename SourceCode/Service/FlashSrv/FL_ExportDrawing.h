#pragma once
// The vector drawings of a Flash export: each drawing becomes one shape character (one sub-geometry per
// drawing layer) made once per export, its strokes as SWF paths with fill and line styles from the palette
// colours, placed at a depth wherever the drawing is exposed. The optimiser simplifies each drawing first.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "FL_DrawingOptimizer.h"
#include "UT_String.h"
#include "VS_Matrix.h"

#include <map>
#include <memory>
#include <tuple>

class AS_DopeSheetDrawingObj;
class AS_DrawingLevelObj;
class CM_PaletteList;
class FL_ExportBitmap;
class FL_SizeReporter;
class GR_Color;
class GR_Layer;
class GR_VectorDrawingObj;
class GR_LineStyle;
class GR_Matrix2x3;
class flaColor;
class flaColorXForm;
class flaFrame;
class flaGeometry;
class flaMatrix;
class flaMovie;
class flaSubGeometry;

class FL_ExportDrawing
{
public:
    FL_ExportDrawing(flaMovie& movie, FL_ExportBitmap& bitmaps, CM_PaletteList const& palettes,
                     VS_Matrix const& fieldMatrix, FL_SizeReporter& reporter, AS_DopeSheetId const& id);
    FL_ExportDrawing(FL_ExportDrawing const&) = delete;
    FL_ExportDrawing& operator=(FL_ExportDrawing const&) = delete;
    virtual ~FL_ExportDrawing();

    void SetColorContext(CM_PaletteList const& palettes, AS_DopeSheetId const& id);
    CM_PaletteList const* GetPalette() const { return m_palettes; }
    AS_DopeSheetId const& GetDopeSheetId() const { return m_id; }

    bool ExportLevel(flaFrame& frame, unsigned int& depth, unsigned int frameIndex, flaMatrix* placement,
                     AS_DrawingLevelObj& level, unsigned int costCode, flaColorXForm const& colour,
                     int clipCount, float tolerance, bool merge);
    // Places the drawing's shape at depth and advances depth past it; false when nothing was placed.
    bool ExportDrawing(flaFrame& frame, unsigned int& depth, UT_String const& name,
                       AS_DopeSheetDrawingObj* drawing, flaMatrix* placement, unsigned int costCode,
                       flaColorXForm const& colour, int clipCount, float tolerance, bool merge);
    bool HasFailed() const { return m_failed; }
    void MergeDrawings(GR_VectorDrawingObj const* source, GR_VectorDrawingObj* target, VS_Matrix const& m)
    {
        m_optimizer->MergeDrawings(source, target, m);
    }

    // The scale-back factor of a drawing whose shape was shrunk to stay within the shape writer's range:
    // B = (movie width / 250) x the drawing's larger side (its box holding the origin); above 32000 the
    // strokes are scaled by 32000 / B and the placement by B / 32000.
    static double ScaleBack(int movieWidth, double boxWidth, double boxHeight);

private:
    bool ExportLayer(flaGeometry& shape, GR_Layer const& layer);
    flaColor* GetContourColor(flaSubGeometry& sub, GR_Color const* colour);
    flaColor* GetLineColor(flaSubGeometry& sub, GR_LineStyle const& style);
    // A fill (with a colour) or a line (without one) of the palette colour: solid, gradient (its first eight
    // steps) or texture (a repeating bitmap fill).
    flaColor* ConvertColor(flaSubGeometry& sub, CM_ColorId_t const& id, GR_Color const* colour, float width);
    flaMatrix GetMatrix(GR_Matrix2x3 const& base, GR_Matrix2x3 const& placement) const;
    // Records the colour's palette name and colour name for the private palette tag.
    void AddColourToPaletteInformation(flaColor const* colour);

    std::map<std::tuple<long long, float>, flaColor*> m_lineColours;
    std::map<GR_Color const*, flaColor*> m_contourColours;
    std::map<AS_DopeSheetDrawingObj const*, flaGeometry*> m_drawings;
    std::map<AS_DopeSheetDrawingObj const*, double> m_scales;
    FL_ExportBitmap& m_bitmaps;
    unsigned int m_costCode = 0;
    CM_PaletteList const* m_palettes;
    AS_DopeSheetId m_id;
    flaMovie& m_movie;
    std::unique_ptr<FL_DrawingOptimizer> m_optimizer;
    VS_Matrix m_fieldMatrix;
    FL_SizeReporter& m_reporter;
    bool m_failed = false;
};
