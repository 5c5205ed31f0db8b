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

    // The two additions every box of a path or a drawing is made of stand here, so that they compile into
    // their callers' loops.
    GR_Box2d& AddClosed(GR_Point2d const& p)
    {
        if (IsEmpty())
        {
            m_empty = 0;
            m_min = m_max = p;
            for (GR_Constants::Boundary& b : m_boundary)
                b = GR_Constants::Closed;
            return *this;
        }
        // Each side on its own: a point exactly on an open side closes it.
        if (m_min.x >= p.x)
        {
            m_min.x = p.x;
            m_boundary[MinXSide] = GR_Constants::Closed;
        }
        if (m_min.y >= p.y)
        {
            m_min.y = p.y;
            m_boundary[MinYSide] = GR_Constants::Closed;
        }
        if (p.x >= m_max.x)
        {
            m_max.x = p.x;
            m_boundary[MaxXSide] = GR_Constants::Closed;
        }
        if (p.y >= m_max.y)
        {
            m_max.y = p.y;
            m_boundary[MaxYSide] = GR_Constants::Closed;
        }
        return *this;
    }
    GR_Box2d& AddOpen(GR_Point2d const& p);
    GR_Box2d& Add(GR_Point2d const& p, GR_Constants::Boundary boundary);
    GR_Box2d& Add(GR_Box2d const& other)
    {
        if (IsEmpty())
        {
            // Out of line: the copy reads the other box in wide pieces, which compiled into a caller's loop
            // would be read ahead at every box added, before the box just made is written through.
            CopyFrom(other);
            return *this;
        }
        if (other.IsEmpty())
            return *this;
        // At equal coordinates a closed side wins over an open one.
        TakeMin(m_min.x, m_boundary[MinXSide], other.m_min.x, other.m_boundary[MinXSide]);
        TakeMin(m_min.y, m_boundary[MinYSide], other.m_min.y, other.m_boundary[MinYSide]);
        TakeMax(m_max.x, m_boundary[MaxXSide], other.m_max.x, other.m_boundary[MaxXSide]);
        TakeMax(m_max.y, m_boundary[MaxYSide], other.m_max.y, other.m_boundary[MaxYSide]);
        return *this;
    }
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
    void CopyFrom(GR_Box2d const& other);
    static void TakeMin(double& mine, GR_Constants::Boundary& myKind, double theirs,
                        GR_Constants::Boundary theirKind)
    {
        bool const replace = theirKind == GR_Constants::Closed ? mine >= theirs : mine > theirs;
        if (replace)
        {
            mine = theirs;
            myKind = theirKind;
        }
    }
    static void TakeMax(double& mine, GR_Constants::Boundary& myKind, double theirs,
                        GR_Constants::Boundary theirKind)
    {
        bool const replace = theirKind == GR_Constants::Closed ? theirs >= mine : theirs > mine;
        if (replace)
        {
            mine = theirs;
            myKind = theirKind;
        }
    }

    unsigned char m_empty = 1;
    GR_Point2d m_min;
    GR_Point2d m_max;
    GR_Constants::Boundary m_boundary[4] = {GR_Constants::Closed, GR_Constants::Closed, GR_Constants::Closed,
                                            GR_Constants::Closed};
};
