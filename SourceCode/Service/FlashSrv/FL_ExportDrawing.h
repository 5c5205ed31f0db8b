#pragma once
// The vector drawings of a Flash export: each drawing becomes one shape character (one sub-geometry per
// drawing layer) made once per export, its strokes as SWF paths with fill and line styles from the palette
// colours, placed at a depth wherever the drawing is exposed. The optimiser simplifies each drawing first.
// Text layers become static texts (one per run and line) over embedded fonts whose glyphs are made from the
// font outlines, placed above the shape.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "FL_DrawingOptimizer.h"
#include "UT_String.h"
#include "VS_Matrix.h"
#include "flaMatrix.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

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
class flaMovie;
class flaSubGeometry;
class flaStroke;
struct flaStyle;
class flaTextGeometry;
class GR_BezierPath2d;
class GR_TextLayer;
class flaGlyphGeometry;

class GR_VectorStroke;
class FL_ExportDrawingInterface;

// What a drawing's shape is cached under: the drawing, and for a drawing shown changed (bent by bones) a
// description of the change, so that a drawing changed the same way is written once.
class FL_ExportDrawingKey
{
public:
    using KeyType = int;

    class Internal
    {
    public:
        virtual ~Internal() = default;
        // Each kind of description has its own number, so that descriptions of different kinds order.
        virtual KeyType type() const = 0;
        // Called only with a description of the same type.
        virtual bool operator<(Internal const& other) const = 0;
        virtual Internal* clone() const = 0;

    protected:
        // A new number for a kind of description, taken once by each kind.
        static KeyType NewType();
    };

    FL_ExportDrawingKey(AS_DopeSheetDrawingObj const* drawing, Internal* internal)
        : m_drawing(drawing), m_internal(internal)
    {
    }
    FL_ExportDrawingKey(FL_ExportDrawingKey const& other);
    FL_ExportDrawingKey& operator=(FL_ExportDrawingKey const& other);
    FL_ExportDrawingKey(FL_ExportDrawingKey&&) = default;
    FL_ExportDrawingKey& operator=(FL_ExportDrawingKey&&) = default;
    ~FL_ExportDrawingKey() = default;

    bool operator<(FL_ExportDrawingKey const& other) const;

    static FL_ExportDrawingKey buildKey(AS_DopeSheetDrawingObj const* drawing,
                                        FL_ExportDrawingInterface const* interface);

private:
    AS_DopeSheetDrawingObj const* m_drawing;
    std::unique_ptr<Internal> m_internal;
};

// A drawing shown changed: the export writes the drawing the interface prepares, with the paths it gives.
class FL_ExportDrawingInterface
{
public:
    virtual ~FL_ExportDrawingInterface() = default;
    // The drawing is the export's own copy; m scales the export's coordinates (identity unless a very large
    // drawing is shrunk). False when the drawing cannot be prepared.
    virtual bool initWithDrawing(GR_VectorDrawingObj* drawing, GR_Matrix2x3& m) = 0;
    // The path to write for a stroke of the prepared drawing.
    virtual void getTransformedStroke(GR_VectorStroke* stroke, GR_BezierPath2d& path) = 0;
    // The description the shape is cached under; the caller owns it.
    virtual FL_ExportDrawingKey::Internal* buildKey() const = 0;
    // The drawing to write in place of the copy, or null to write the copy.
    virtual GR_VectorDrawingObj* getSoftRenderVectorDrawing() = 0;
};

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
                     int clipCount, float tolerance, bool merge,
                     FL_ExportDrawingInterface* interface = nullptr);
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

    // The factor from a glyph's outline units, once taken to the font's 1024 units to the em, to the units
    // the shape writer makes twips of: the text writer sets an em at 0.5785 x 20 twips per point, where the
    // drawing gives a point dWorldUnitsPerFontPoint field units of movie-width / 250 twips each.
    static double GlyphScale();

private:
    // A stroke being written and its style, carried from one path to the next of a sub-geometry.
    struct Pen
    {
        std::unique_ptr<flaStroke> stroke;
        std::unique_ptr<flaStyle> style;
        bool any = false;
    };
    bool ExportLayer(flaGeometry& shape, GR_Layer const& layer);
    // Appends the path's pieces to the sub-geometry, starting a new stroke when brk is set or the style
    // changes; matrix maps the path's points (the field matrix, or its linear part for glyphs).
    void WritePath(flaSubGeometry& sub, Pen& pen, GR_BezierPath2d const& path, flaColor* first,
                   flaColor* second, flaColor* line, bool brk, VS_Matrix const& matrix);
    void ClosePen(flaSubGeometry& sub, Pen& pen);
    // The static texts of a text layer, made once per run and line and placed through the layer's
    // transform; false (with the failure flag set) when a glyph could not be made.
    bool ExportText(GR_TextLayer const& layer, UT_String const& name, unsigned int costCode,
                    std::vector<std::pair<flaTextGeometry*, flaMatrix>>& placed);
    std::shared_ptr<flaGlyphGeometry> CreateGlyph(unsigned short code, unsigned int fontIndex, bool bold,
                                                  bool italic);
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
    std::map<FL_ExportDrawingKey, flaGeometry*> m_drawings;
    // The interface of the level being exported (owned for that time), null otherwise.
    std::unique_ptr<FL_ExportDrawingInterface> m_interface;
    // The layers being written are the interface's prepared drawing: paths come from the interface.
    bool m_writeTransformed = false;
    double m_transformedShrink = 1.0;
    std::map<AS_DopeSheetDrawingObj const*, double> m_scales;
    // The texts of a run, one per line it spans, by the run's data, each with the scale its placement grows
    // it by from the size it is written at.
    std::map<void const*, std::vector<std::pair<flaTextGeometry*, float>>> m_texts;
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
