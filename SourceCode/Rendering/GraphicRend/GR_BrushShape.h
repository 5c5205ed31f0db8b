#pragma once
// Brush tips. The brush tool lays a stroke as a chain of segments, each between two sampled points with its
// own half-width at each end; each segment is drawn with the shape of the pen style's tip: round, a flat nib
// at one of four angles, square, or an oval nib at one of four angles. A shape builder turns one segment into
// one convex polygon (the hull of the tip placed at both ends) plus a centre line, recorded into a canvas
// object; it also paints the small previews of the pen-style editor and the shape pickers.

#include "CPenStyle.h"
#include "GR_Point2d.h"

#include <map>
#include <memory>
#include <vector>

class CGraphicOps;
class QPainter;
class QRect;
class VS_CanvasObj;

class GR_AbstractShapeBuilder
{
public:
    virtual ~GR_AbstractShapeBuilder();
    // The segment from p1 (half-width r1) to p2 (half-width r2) recorded through the context's visual canvas;
    // owned by the caller, null without a canvas. angle in degrees; squash is the nib's length over its
    // width.
    virtual VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2,
                                       double r1, double r2, double angle, double squash) = 0;
    // Paints the tip in the rectangle: the outer figure in colour1 moved in by inset1, the inner one in
    // colour2 moved in by inset2 (insets as fractions of the size). Colours are 0x00BBGGRR.
    virtual void drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1,
                             unsigned long colour2, float inset2, float inset1, double angle,
                             double squash) = 0;

    // The polygon a segment gives, counter-clockwise: what getCanvasObj records.
    virtual std::vector<GR_Point2d> polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1, double r2,
                                            double angle, double squash) = 0;
    // Width of the centre line.
    virtual float centreLineWidth() const = 0;

protected:
    VS_CanvasObj* record(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2,
                         std::vector<GR_Point2d> const& polygon, float lineWidth) const;
};

class GR_DefaultShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                               double r2, double angle, double squash) override;
    void drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1, unsigned long colour2,
                     float inset2, float inset1, double angle, double squash) override;
    std::vector<GR_Point2d> polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1, double r2,
                                    double angle, double squash) override;
    float centreLineWidth() const override { return 1.0f; }
};

class GR_LineShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                               double r2, double angle, double squash) override;
    void drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1, unsigned long colour2,
                     float inset2, float inset1, double angle, double squash) override;
    std::vector<GR_Point2d> polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1, double r2,
                                    double angle, double squash) override;
    float centreLineWidth() const override { return 2.0f; }
};

class GR_SquareShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                               double r2, double angle, double squash) override;
    void drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1, unsigned long colour2,
                     float inset2, float inset1, double angle, double squash) override;
    std::vector<GR_Point2d> polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1, double r2,
                                    double angle, double squash) override;
    float centreLineWidth() const override { return 2.0f; }
};

class GR_OvalShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                               double r2, double angle, double squash) override;
    void drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1, unsigned long colour2,
                     float inset2, float inset1, double angle, double squash) override;
    std::vector<GR_Point2d> polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1, double r2,
                                    double angle, double squash) override;
    float centreLineWidth() const override { return 1.0f; }
};

// One brush tip: a builder (not owned) with its angle and squash.
class VS_VectorizationCanvas;

class GR_BrushShape
{
public:
    explicit GR_BrushShape(GR_AbstractShapeBuilder* builder, double angle = 0.0, double squash = 1.0)
        : m_builder(builder), m_angle(angle), m_squash(squash)
    {
    }
    // Builds the segment, draws it at once and drops it.
    void draw(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double r1, double r2);
    // The segment's polygon filled into a tracing mask, as draw fills it there. Safe on several threads at
    // once, each with a mask of its own.
    void drawInto(VS_VectorizationCanvas& mask, GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                  double r2) const;
    void drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1, unsigned long colour2,
                     float inset2, float inset1);

    GR_AbstractShapeBuilder* GetBuilder() const { return m_builder; }
    double GetAngle() const { return m_angle; }
    double GetSquash() const { return m_squash; }

private:
    GR_AbstractShapeBuilder* m_builder;
    double m_angle;
    double m_squash;
};

// The ten brush shapes of the pen styles, by shape value, and the four builders.
class GR_ShapeBuilderList
{
public:
    using ShapeMap = std::map<CPenStyle::PenStyleEnum, std::unique_ptr<GR_BrushShape>>;

    static GR_ShapeBuilderList& Instance();
    // Null for a value outside the ten shapes.
    GR_BrushShape* GetShape(CPenStyle::PenStyleEnum shape) const;
    ShapeMap::const_iterator BeginShape() const { return m_shapes.begin(); }
    ShapeMap::const_iterator EndShape() const { return m_shapes.end(); }

private:
    GR_ShapeBuilderList();

    std::map<CPenStyle::PenStyleTypeEnum, std::unique_ptr<GR_AbstractShapeBuilder>> m_builders;
    ShapeMap m_shapes;
};
