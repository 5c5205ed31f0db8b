#pragma once
// The software back end of a graphic context: vector layers and images become shaded objects (filled
// polygons, stroked polylines) grouped in render layers, and FinishImage rasterises the whole image row by
// row, front to back, into the attached SR_BitMapCanvas. Used for thumbnails, previews and image and movie
// export, where no OpenGL is at hand.
//
// Options, in constructor order: 1 texture budget from the preferences, 2 transparency lists, 3 (passed
// on, not read), 4 (not read), 5 anti-aliased coverage, 6 edge coverage, 7 keep alpha.
//
// Drawings bent by bones: while the drawing decorators draw one, the context holds its deformation interface
// for the call. Its strokes are then the interface's flattened ones, its regions triangulations bent by the
// interface, its lines bent point by point, and an image a textured mesh bent the same way. The back
// projectors of their shaders are kept here until the image is finished.

#include "GR_RendererAdaptor.h"
#include "SR_Colour.h"
#include "SR_ContourFill.h"
#include "SR_DrawingObject.h"
#include "SR_Layer.h"
#include "SR_Matrix.h"
#include "SR_PolyLine.h"
#include "SR_ShaderBackProjectors.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GR_Box2d;
class GR_DiscretizeAndShadeDrawingInterface;
class SR_ImageArena;
class SR_ShadedObject;
class SR_Shader;
class SR_TextureManager;
class VS_Matrix;

// The fills of one drawing call; the first object lies in front.
class SR_PolygonContainer
{
public:
    SR_PolygonContainer() = default;
    SR_PolygonContainer(SR_PolygonContainer const&) = delete;
    SR_PolygonContainer& operator=(SR_PolygonContainer const&) = delete;
    ~SR_PolygonContainer();

    // Owns the object.
    void Add(SR_ShadedObject* object) { m_objects.push_back(object); }
    void Prepare(int height, int width, SR_Options const& options);
    void Shade(SR_Sampling& sampling);
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const;
    void clear();
    std::size_t size() const { return m_objects.size(); }
    std::vector<SR_ShadedObject*> const& GetObjects() const { return m_objects; }
    // After Prepare: the rows its objects cover (first > last when none).
    int GetFirstRow() const { return m_firstRow; }
    int GetLastRow() const { return m_lastRow; }

private:
    std::vector<SR_ShadedObject*> m_objects;
    bool m_prepared = false;
    int m_firstRow = 2147483647;
    int m_lastRow = -2147483647 - 1;
};

// The lines of one colour of one drawing call: their union is filled once, so overlapping translucent lines
// of one colour do not darken each other.
class SR_PolyLineContainer
{
public:
    SR_PolyLineContainer() = default;
    SR_PolyLineContainer(SR_PolyLineContainer const&) = delete;
    SR_PolyLineContainer& operator=(SR_PolyLineContainer const&) = delete;
    ~SR_PolyLineContainer();

    void Add(SR_PolyLine* line) { m_lines.push_back(line); }
    void SetColour(SR_Colour const& colour) { m_colour = colour; }
    SR_Colour const& GetColour() const { return m_colour; }
    void Prepare(int height, int width, SR_Options const& options);
    void Shade(SR_Sampling& sampling);
    std::size_t size() const { return m_lines.size(); }
    // After Prepare: the rows its lines cover (first > last when none).
    int GetFirstRow() const { return m_firstRow; }
    int GetLastRow() const { return m_lastRow; }

private:
    // What a row reads first, together: the rows the lines cover, then what a row's coverage reads of each
    // prepared line, the first line's here (most colours of a call have one line), so that a row reaches
    // its outlines without going through the lines.
    int m_firstRow = 2147483647;
    int m_lastRow = -2147483647 - 1;
    SR_PolyLine::Rows m_firstLine;
    std::vector<SR_PolyLine::Rows> m_moreLines;
    SR_Colour m_colour;
    std::vector<SR_PolyLine*> m_lines;
};

// What one drawing call made: fills, and lines by colour (the colour read as a little-endian 32-bit key).
class SR_DrawingLayer : public SR_Layer
{
public:
    void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) override;
    // Lines first (smaller keys in front), then the fills.
    void Shade(SR_Sampling& sampling) override;
    // Fills only: lines never contribute to stencil masks.
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const override;
    bool GetRows(int& first, int& last) const override;
    int GetNextRow(int row) const override;
    // Each line colour, then each fill.
    bool GetPieces(std::vector<SR_LayerPiece>& pieces) override;

    SR_PolygonContainer& Polygons() { return m_polygons; }
    SR_PolyLineContainer& Lines(VS_RGBA const& colour);
    std::map<std::uint32_t, SR_PolyLineContainer> const& GetLines() const { return m_lines; }

private:
    SR_PolygonContainer m_polygons;
    std::map<std::uint32_t, SR_PolyLineContainer> m_lines;
    // After Prepare: the line containers that cover any row, in key order, with their rows at hand, so that
    // a row skips those it lies outside without walking the map or reaching into each container.
    struct ShadedLines
    {
        int m_firstRow;
        int m_lastRow;
        SR_PolyLineContainer* m_lines;
    };
    std::vector<ShadedLines> m_shadedLines;
    // Rows come top down: the containers a row meets, by their place in key order, kept up to date from
    // those sorted by first row.
    std::vector<std::size_t> m_linesByFirstRow;
    std::size_t m_linesCursor = 0;
    std::vector<std::size_t> m_activeLines;
    int m_linesRow = -2147483647 - 1;
};

// The drawing-to-pixel transform of a call; false when the drawing's origin lies beyond depth 1.
bool SetTransformation(CGraphicOps const& ops, VS_Matrix const& canvasModelMatrix, SR_Matrix& out);

class SR_BitMapRenderer : public GR_RendererAdaptor
{
public:
    SR_BitMapRenderer(bool option1, bool option2, bool option3, bool option4, bool option5, bool option6,
                      bool option7);
    ~SR_BitMapRenderer() override;

    void StartNewImage() override;
    // Rasterises the image into the attached software canvas. False when the user cancelled, and when there
    // was no image to make: no software canvas attached, or no image started.
    bool FinishImage(UT_Progress* progress) override;
    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override;
    void DrawImage(CGraphicOps& ops, BM_ZVTBitmap* bitmap) override;
    void DrawImageBoundingBox(CGraphicOps&, BM_ZVTBitmap*, VS_RGBA) override {}
    // Text layers reach the software canvas through the text drawer, which draws them through the context.
    void DrawText(CGraphicOps& ops, GR_TextLayer const* textLayer) override;
    void BeginStencil(bool invisible) override;
    void EndStencil() override;
    void ClearStencil() override;
    void BeginFlatten(CGraphicOps& ops, bool flag) override;
    void EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& colour) override;

    // Drops every texture kept between images.
    void FreeTextureMemory();
    SR_TextureManager& GetTextureManager() const { return *m_textures; }
    // How many strokes the drawing calls so far flattened. A layer drawn again unchanged at the same
    // tolerance is not flattened again: its outlines are kept from the call before.
    std::uint64_t FlattenedStrokeCount() const { return m_flattenedStrokes; }
    // How many regions the drawing calls so far outlined in pixels. A small picture's layer drawn again
    // unchanged at the same place takes its regions' outlines, and the rows they were prepared into, from
    // the call before.
    std::uint64_t OutlinedRegionCount() const { return m_outlinedRegions; }

private:
    // The software canvas a drawing call draws to and the open image, or null.
    SR_BitMapCanvas* CallCanvas(CGraphicOps& ops) const;

    // An image of a bent drawing: a mesh over the image's quad whose points the interface bends, each
    // pixel reading the texture where the rest pose had it.
    SR_ShadedObject* DeformedImage(CGraphicOps& ops, SR_Shader* shader, GR_Box2d const& box,
                                   SR_Matrix const& F);

    std::unique_ptr<SR_LayerStack> m_stack;
    bool m_transparencyLists;
    bool m_budgetFromPreferences;
    bool m_option3;
    bool m_texturedFills = true;
    bool m_edgeCoverage;
    bool m_antiAliased;
    bool m_keepAlpha;
    std::unique_ptr<SR_TextureManager> m_textures;
    // The row tables of the image being finished, reused from image to image.
    std::unique_ptr<SR_ImageArena> m_arena;
    GR_DiscretizeAndShadeDrawingInterface* m_deformation = nullptr;
    SR_ShaderBackProjectors m_projectors;

    // A layer's strokes flattened at a tolerance (drawing coordinates), in the layer's order. Valid while
    // the layer's change stamp stays: a stamp is never handed out twice, so a layer made later at the same
    // address never finds the entry, and no stroke named in infos is looked at, only compared.
    struct FlattenedLayer
    {
        GR_Layer const* layer = nullptr;
        std::uint64_t stamp = 0;
        double tolerance = 0.0;
        std::vector<GR_Point2d> points;
        SR_StrokeInfoMap infos;
        // The filled regions in the order their polygons were made, each with its polygon's outlines in
        // pixels, for the transform and orientation they were made with. The stamp keeps the contours.
        struct Region
        {
            GR_Contour const* contour = nullptr;
            std::shared_ptr<SR_KeptPolygon> polygon;
        };
        bool regionsKept = false;
        SR_Matrix regionsTransform;
        bool regionsOrientation = false;
        std::vector<Region> regions;
    };
    // The layer's flattened strokes, kept or made now (and kept when small enough).
    FlattenedLayer& FlattenedStrokes(GR_Layer const& layer, double tolerance);
    // Most recently drawn first.
    std::vector<std::unique_ptr<FlattenedLayer>> m_flattened;
    std::uint64_t m_flattenedStrokes = 0;
    std::uint64_t m_outlinedRegions = 0;
};
