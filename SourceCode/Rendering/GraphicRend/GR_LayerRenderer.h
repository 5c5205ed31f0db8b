#pragma once
// Draws one vector layer or one text layer, keeping the built geometry in the canvas-object manager keyed by
// the layer's canvas-object id and the zoom: a layer is rebuilt only when no recording near the zoom exists
// (the exact zoom in a drawing view, a factor of 3 either way through a camera), when its recording is marked
// dirty or, for text, when the text changed. Also draws single paths, stroke centre lines and outlines
// immediately.

#include "GR_Renderer.h"
#include "VS_Vector.h"

class GR_BezierPath2d;

class GR_LayerRenderer : public GR_Renderer
{
public:
    // The records of one layer (or of a text layer drawn on its drawing's top layer).
    class LayerFunctor : public LayerInfoFunctor
    {
    public:
        LayerFunctor(GR_Layer const* layer, GR_TextLayer const* textLayer, VS_Matrix const* matrix,
                     bool contours, bool strokes)
            : m_layer(layer), m_textLayer(textLayer), m_matrix(matrix), m_contours(contours),
              m_strokes(strokes)
        {
        }
        // The record as populateAfresh made it for the layer as it is, when it is kept still; else afresh.
        void populate(LayerInfos& records) const override;
        // Reads the layer for the record (what a build does) and keeps what it read for populate.
        void populateAfresh(LayerInfos& records) const;
        // Painted regions in contour order, then sorted by inside colour id; ids from ++counter.
        void getSortedDrawableContours(std::vector<ContourElem>& elements, unsigned& counter) const;
        // Groups of connected strokes of one line style (line types 2 to 4); ids from ++counter.
        void getSortedDrawableStrokes(std::vector<StrokeElem>& elements, unsigned& counter) const;

    private:
        GR_Layer const* m_layer;
        GR_TextLayer const* m_textLayer;
        VS_Matrix const* m_matrix;
        bool m_contours;
        bool m_strokes;
    };

    void DrawVector(CGraphicOps& ops, GR_Layer const* layer);
    void DrawString(CGraphicOps& ops, GR_TextLayer const* textLayer);
    void DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, VS_RGBA colour, bool hairline,
                        float width, float precision);
    void DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, GR_LineStyle const& style,
                        float precision);
    void DrawVectorStrokeCenterLine(CGraphicOps& ops, GR_VectorStroke const* stroke, VS_RGBA colour,
                                    float lineWidth);
    // The centre lines of the strokes in order, as DrawVectorStrokeCenterLine draws each, in one call.
    void DrawVectorStrokeCenterLines(CGraphicOps& ops, std::vector<GR_VectorStroke const*> const& strokes,
                                     VS_RGBA colour, float lineWidth);
    // Centre lines flattened once, to be drawn again while the strokes and the flattening scale stay (a
    // selection's outline at every move of a drag): DrawVectorStrokeCenterLines in two halves.
    struct CenterLines
    {
        double scale = 0.0;
        bool any = false;
        std::vector<VS_Vector> vertices;
        std::vector<unsigned> firsts;
        std::vector<unsigned> counts;
    };
    void FlattenVectorStrokeCenterLines(CGraphicOps& ops, std::vector<GR_VectorStroke const*> const& strokes,
                                        CenterLines& lines);
    void DrawCenterLines(CGraphicOps& ops, CenterLines& lines, VS_RGBA colour, float lineWidth);
    void DrawSingleContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour);
    void DrawContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour);
};

// The strokes with line types 2 to 4 grouped by connection and line style; ids from ++counter.
void GR_CollectStrokeGroups(GR_Layer const* layer, std::vector<GR_Renderer::StrokeElem>& elements,
                            unsigned& counter);
// The painted regions of a layer in contour order, ids from ++counter (not sorted).
void GR_CollectPaintedContours(GR_Layer const* layer, std::vector<GR_Renderer::ContourElem>& elements,
                               unsigned& counter);
