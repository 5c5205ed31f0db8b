#pragma once
// Turns the content of vector layers into retained geometry and draws it. Every stroke is flattened once per
// build into one shared vertex pool, so that a region's boundary and the stroke drawn over it use exactly the
// same points. Regions are triangulated (the sweep-line triangulator for plain drawings, the constrained
// Delaunay triangulation with area-bounded refinement when the context bends the drawing with bones), strokes
// become triangles (round or mitred joins) or polylines when thin, and all of it is recorded into one canvas
// object with one flat object per region and per stroke group. Colours are attached as colour references,
// so palette changes, colour transforms and picking only recolour, never rebuild.
//
// Flat-object flags: 0x01 visible strokes and painted regions; 0x02 every region and recorded stroke; 0x04
// painted regions; 0x20 anything built while the context carries a deformation. Normal draws pass masks with
// 0x01, picking draws 0x02, so unpainted regions and invisible lines are only drawn for picking.

#include "CM_ColorId.h"
#include "GR_Box2d.h"
#include "GR_Delaunay.h"
#include "GR_LineStyle.h"
#include "GR_Point2d.h"
#include "GR_PointerTable.h"
#include "GR_StrokeAccess.h"
#include "SmPtr.h"
#include "VS_CanvasObjId.h"
#include "VS_CanvasTypes.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"
#include "VS_Shader.h"

#include <cstddef>
#include <memory>
#include <vector>

class CGraphicOps;
class GR_BezierPath2d;
class GR_BezierPathDiscretizer;
class GR_Color;
class GR_Contour;
class GR_GraphicOpsColorTransform;
class GR_Layer;
class GR_TextLayer;
class GR_VectorStroke;
class GR_ZVTriangulation;
namespace GR_Deform
{
class Engine;
}
class VS_CanvasObj;
class VS_CanvasObjBuilder;

class GR_Renderer
{
public:
    struct DiscretizedVectorStrokeInfo
    {
        // Index of the stroke's first point in the vertex pool, and the number of its points.
        int start = 0;
        int count = 0;
    };
    struct ContourElem
    {
        GR_Contour const* contour = nullptr;
        // The flat-object id of the region.
        unsigned id = 0;
    };
    struct StrokeElem
    {
        explicit StrokeElem(unsigned groupId) : id(groupId) {}
        // Connected strokes of one line style.
        std::vector<GR_VectorStroke*> strokes;
        unsigned id = 0;
    };
    // What colours are looked up by, as the producer of a record read it: the inside colour id of each region
    // element (every one painted) and the line style of each stroke group (the style of all its strokes), in
    // the record's order.
    struct ColourKeys
    {
        std::vector<CM_ColorId_t> regionColours;
        std::vector<GR_LineStyle> groupStyles;
    };
    // What one layer contributes to a build: its regions and stroke groups, and an optional matrix (owned).
    struct LayerInfo
    {
        GR_Layer const* layer = nullptr;
        GR_TextLayer const* textLayer = nullptr;
        std::unique_ptr<VS_Matrix> matrix;
        std::vector<ContourElem> contours;
        std::vector<StrokeElem> strokes;
        // When set (and of the elements' sizes), colours are found from it instead of from every region and
        // stroke again; a recolouring then reads no scattered model memory.
        std::shared_ptr<ColourKeys const> colourKeys;
    };
    using LayerInfoPtr = SmPtr<LayerInfo>;
    using LayerInfos = std::vector<LayerInfoPtr>;

    // Produces the layer records of what is drawn, whenever colours must be recomputed. A record may be
    // handed to several readers (a producer may keep it for the next call): records are only read once made.
    class LayerInfoFunctor
    {
    public:
        virtual ~LayerInfoFunctor();
        virtual void populate(LayerInfos& records) const = 0;
    };

    // Orders region elements by inside colour id (the 64-bit id as signed high word, unsigned low word).
    struct ContourPred
    {
        bool operator()(ContourElem const& a, ContourElem const& b) const;
    };

    // Lets a canvas object ask the context's transform for colours.
    class ColorTransform : public VS_ColorTransform
    {
    public:
        explicit ColorTransform(GR_GraphicOpsColorTransform* transform) : m_transform(transform) {}
        bool ShadeTexture() const override;
        void ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last, VS_RGBA* out) const override;
        VS_RGBA ApplyColorTransform(VS_RGBA const& colour) const override;
        bool NeedReference() const override { return false; }
        void SetReference(unsigned) override {}
        unsigned GetColorId() const override { return 0; }
        GR_GraphicOpsColorTransform* GraphicOpsColorTransform() const override { return m_transform; }
        bool DrawTexture() const;

    private:
        GR_GraphicOpsColorTransform* m_transform;
    };

    // The three parallel arrays of what was drawn: flat-object ids, colour ids and canvas-object ids.
    struct GR_RendererColorRefData
    {
        VS_ArrayType<unsigned> flatIds;
        std::vector<CM_ColorId_t> colorIds;
        std::vector<VS_CanvasObjId> canvasObjIds;
    };

    // The same for transforms that need the colour id of each group: the flat-object id the canvas object
    // reports selects the colour id passed on.
    class ColorTransformWithColorId : public VS_ColorTransform
    {
    public:
        ColorTransformWithColorId(GR_RendererColorRefData const& data, GR_GraphicOpsColorTransform* transform)
            : m_data(data), m_transform(transform)
        {
        }
        bool ShadeTexture() const override;
        void ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last, VS_RGBA* out) const override;
        VS_RGBA ApplyColorTransform(VS_RGBA const& colour) const override;
        bool NeedReference() const override { return true; }
        void SetReference(unsigned id) override;
        unsigned GetColorId() const override;
        GR_GraphicOpsColorTransform* GraphicOpsColorTransform() const override { return m_transform; }
        bool DrawTexture() const;

    private:
        GR_RendererColorRefData const& m_data;
        CM_ColorId_t m_colorId;
        VS_CanvasObjId m_canvasObjId;
        GR_GraphicOpsColorTransform* m_transform;
    };

    GR_Renderer();
    GR_Renderer(GR_Renderer const&) = delete;
    GR_Renderer& operator=(GR_Renderer const&) = delete;
    virtual ~GR_Renderer();

    // Hooks of the deformed-drawing builder.
    virtual GR_Delaunay::StrokePointMap* delaunayDiscretizedStrokeMap() { return nullptr; }
    virtual GR_Point2d const* getDiscretizedStrokeData(GR_VectorStroke const*, int& count) const
    {
        count = 0;
        return nullptr;
    }
    virtual void initDelaunaySettings(GR_Delaunay::Settings&) const {}
    virtual bool HasDelaunayTransform() const { return false; }

    // Records every record's geometry into a new canvas object through the context's visual canvas; null
    // when nothing was recorded (or no canvas is attached). minArea is in square device pixels.
    VS_CanvasObj* buildCanvasObj(CGraphicOps& ops, LayerInfos const& records, double minArea);
    // Draws a canvas object built before in the context's drawing mode and colour transform, recomputing its
    // colours first when they are dirty.
    void drawCanvasObj(CGraphicOps& ops, SmPtr<VS_Shader> canvasObject, LayerInfoFunctor const& functor);

    void init(CGraphicOps& ops);
    // The context's flattening scale (times 0.8 through a camera), with the low 23 mantissa bits cleared so
    // that nearly equal zooms give equal scales.
    double getDiscretizationScale(CGraphicOps const& ops) const;
    int discretizeBezierPath(double scale, std::vector<GR_Point2d>& out, GR_BezierPath2d const& path) const;
    DiscretizedVectorStrokeInfo getDiscretizedStrokeInfo(GR_VectorStroke const* stroke);
    // Whether a stroke of that style is drawn, with its colour, hairline flag, half-width and join.
    bool getStrokeRenderingParams(CGraphicOps& ops, GR_LineStyle const& style, VS_RGBA& colour,
                                  bool& hairline, float& width, bool& round) const;
    // capsApart: a round stroke's capsules as their bodies' two triangles and a fan round each end (the
    // same outlines, for the layers' recordings that OpenGL draws) rather than one fan each.
    void drawStroke(CGraphicOps& ops, DiscretizedVectorStrokeInfo const& info, VS_RGBA colour, bool hairline,
                    float width, bool round, unsigned id, unsigned flags, GR_VectorStroke const* stroke,
                    bool capsApart = false);
    void drawContour(CGraphicOps& ops, GR_Contour const* contour, unsigned id, bool unused, double minArea);
    bool contourIsInteresting(CGraphicOps const& ops, GR_Contour const* contour, double minArea) const;
    void drawTrianglesOfTheContour(CGraphicOps& ops, GR_Color const* insideColour, GR_Box2d const& box,
                                   std::vector<GR_Delaunay::Triangle> const& triangles, unsigned id,
                                   bool refine);
    void renderTriangles(VS_CanvasObjBuilder* builder, std::vector<GR_Delaunay::Triangle> const& triangles,
                         VS_RGBA colour);
    void feedContourPointsToCollection(GR_Contour const* contour);
    // Orders region elements by the centres of their boxes (x, then y); the sort is not stable.
    static void sortContours(CGraphicOps* ops, std::vector<ContourElem>& elements);

    void updateColors(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader);
    void updatePickingColors(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader);
    void updateSpPickingColors(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader);
    void fillColorRefArray(VS_ArrayType<VS_ColorRef>& array, CGraphicOps& ops, LayerInfos const& records);
    void initColorRefData(CGraphicOps& ops, GR_RendererColorRefData& data, LayerInfos const& records);
    bool checkForChangeInDeformFlag(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader);

    // Stroke geometry, recorded as triangle lists at height z.
    // A capsule round a to b of half-width w; without the half circle round a when skipStart is set.
    static void drawStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle,
                                  GR_Point2d const& a, GR_Point2d const& b, double w, float z,
                                  bool skipStart);
    // Segment a to b and the round join at b towards c.
    static void drawInnerStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle,
                                       GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c,
                                       double w, float z);
    // One quadrilateral from p0 to p1, mitred against its neighbours at joined ends, cut square at open ends.
    static void drawPlainStrokeSegment(VS_CanvasObjBuilder* builder, GR_Point2d const& prev,
                                       GR_Point2d const& p0, GR_Point2d const& p1, GR_Point2d const& next,
                                       double w, bool startOpen, bool endOpen, float z);
    // Entry k (0 to 24) holds k + 3 unit vectors evenly round the circle.
    static std::vector<GR_Vector2d> const& circleArray(int k);

    std::vector<GR_Point2d> const& GetVertexPool() const { return m_vertexPool; }

    // The engine a deformed drawing is bound with while its geometry is built; not owned, null otherwise
    // (the bones on the context are then bound again for ordering the triangles).
    GR_Deform::Engine const* m_deformEngine = nullptr;
    GR_Box2d const& GetStrokeExtent() const { return m_strokeExtent; }

protected:
    std::vector<int> m_indexMap;
    std::unique_ptr<GR_ZVTriangulation> m_triangulator;
    double m_discretizationScale = 0.1;
    std::vector<GR_Point2d> m_vertexPool;
    GR_PointerTable<GR_VectorStroke, DiscretizedVectorStrokeInfo> m_strokeMap;
    GR_Box2d m_strokeExtent;

private:
    // Made again only when the scale changes.
    mutable std::unique_ptr<GR_BezierPathDiscretizer> m_discretizer;
    mutable double m_discretizerScale = 0.1;
    // Scratch of the region walks, kept to spare allocations.
    std::vector<GR_StrokeAccess> m_ring;
    std::vector<DiscretizedVectorStrokeInfo> m_ringInfos;

    VS_CanvasObjBuilder* Builder(CGraphicOps const& ops) const;

    // What the recorded strokes of a record take in the builder.
    struct StrokeRoom
    {
        std::size_t vertices = 0;
        std::size_t shapes = 0;
        std::size_t bytes = 0;
    };
    // Counts the strokes of the record that are flattened already (flattened true) or flattens and counts
    // the others (false), by the code that records them.
    StrokeRoom countStrokes(CGraphicOps& ops, LayerInfo const& record, bool flattened);
    // The points drawStroke draws for a stroke; null when it draws none.
    GR_Point2d const* strokePoints(GR_VectorStroke const* stroke, DiscretizedVectorStrokeInfo const& info,
                                   int& count) const;
};
