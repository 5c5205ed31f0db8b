#pragma once
// Axis-aligned box whose four sides are each open or closed, so that boxes of
// half-open pieces can be pruned exactly against each other.

#include "GR_Constants.h"
#include "GR_Point2d.h"
#include "GR_Rect2d.h"

class UT_Rect;

class GR_Box2d
{
public:
    enum Side
    {
        MinXSide = 0,
        MinYSide = 1,
        MaxXSide = 2,
        MaxYSide = 3
    };

    GR_Box2d() = default;
    GR_Box2d(GR_Box2d const&) = default;
    GR_Box2d& operator=(GR_Box2d const&) = default;

    bool IsEmpty() const { return m_empty != 0; }
    // Back to the state of a new box.
    void SetEmpty() { *this = GR_Box2d(); }
    GR_Point2d const& GetMin() const { return m_min; }
    GR_Point2d const& GetMax() const { return m_max; }
    GR_Constants::Boundary GetBoundary(Side side) const { return m_boundary[side]; }
    bool IsClosed(Side side) const { return m_boundary[side] == GR_Constants::Closed; }

    GR_Box2d& AddClosed(GR_Point2d const& p);
    GR_Box2d& AddOpen(GR_Point2d const& p);
    GR_Box2d& Add(GR_Point2d const& p, GR_Constants::Boundary boundary);
    GR_Box2d& Add(GR_Box2d const& other);
    // Stores the corners as passed (no reordering); side kinds are kept.
    GR_Box2d& SetPoints(GR_Point2d const& min, GR_Point2d const& max);
    // Grows a non-empty box by a positive margin; never shrinks.
    GR_Box2d& Enlarge(double margin);
    GR_Box2d& Round(double step);

    double GetWidth() const;
    double GetHeight() const;
    double GetArea() const;
    double GetPerimeter() const;
    GR_Point2d GetCenter() const;
    // The corners rounded to single precision, as the float rectangle holds them.
    GR_Rect2d GetRect() const;
    // Integer rectangle from the floor of min to the ceiling of max.
    UT_Rect GetIntegerRect() const;

    double GetDistance(GR_Point2d const& p) const;
    double GetDistanceSq(GR_Point2d const& p) const;
    GR_Point2d GetClip(GR_Point2d const& p) const;

    bool IsContaining(GR_Point2d const& p) const;
    bool IsContaining(GR_Box2d const& other) const;
    bool IsIntersecting(GR_Box2d const& other) const;

private:
    unsigned char m_empty = 1;
    GR_Point2d m_min;
    GR_Point2d m_max;
    GR_Constants::Boundary m_boundary[4] = {GR_Constants::Closed, GR_Constants::Closed, GR_Constants::Closed,
                                            GR_Constants::Closed};
};
