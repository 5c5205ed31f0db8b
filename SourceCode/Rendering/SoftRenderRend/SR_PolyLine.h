#pragma once
// A stroked line of the software renderer: points in pixel coordinates with a half-width, turned at Prepare
// into one outline polygon per segment with round or square ends and round or mitred joins. The polygons
// only give coverage; the line's container fills their union with the line colour.

#include "SR_DrawingObject.h"
#include "SR_Matrix.h"

#include <memory>
#include <vector>

class SR_Polygon;

// Points on a circular arc, in steps of about one pixel of the radius.
class SR_HemicycleGenerator
{
public:
    explicit SR_HemicycleGenerator(float radius);
    // Adds centre + the vectors between from and to, turning counter-clockwise; the ends are not added.
    void FillCircleSection(SR_Point const& centre, SR_Vector const& from, SR_Vector const& to,
                           SR_Polygon& polygon) const;

    int GetSteps() const { return m_steps; }

private:
    float m_radius;
    int m_steps;
    float m_cos;
    float m_sin;
};

// The intersection of the line through p1 along r1 with the line through p2 along r2.
class SR_Intersector
{
public:
    SR_Intersector(SR_Point const& p1, SR_Vector const& r1, SR_Point const& p2, SR_Vector const& r2);
    SR_Point GetPoint() const { return SR_Point(m_x, m_y); }

private:
    float m_x;
    float m_y;
};

class SR_PolyLine : public SR_ShadedObject
{
public:
    using PolygonContainer = std::vector<std::unique_ptr<SR_Polygon>>;

    SR_PolyLine(float halfWidth, SR_Shader* shader, bool round);
    ~SR_PolyLine() override;

    void Add(SR_Point const& p);
    bool Prepare(int height, int width, SR_Options const& options) override;
    void UnPrepare() override;
    // Adds the coverage of the outline polygons on the sampling's row to the line.
    void CalcCoverage(SR_MaskLine& line, SR_Sampling* sampling) const;
    void Shade(SR_Sampling&) override {}
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}

    PolygonContainer const& GetPolygons() const { return m_polygons; }

private:
    // False when the segment cannot touch the canvas enlarged by the half-width.
    bool Visible(SR_Point const& p, SR_Point const& q, int height, int width) const;

    std::vector<SR_Point> m_points;
    float m_halfWidth;
    bool m_round;
    PolygonContainer m_polygons;
};
