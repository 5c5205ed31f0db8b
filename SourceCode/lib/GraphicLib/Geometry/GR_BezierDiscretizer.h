#pragma once
// Flattens one Bezier piece into points whose polyline stays within a visual
// tolerance of the curve, by adaptive forward differencing of a cubic: the step
// halves where the curve bends and doubles where it runs straight. Every length
// and deviation is multiplied by the scale before it meets the thresholds, so
// with scale = device pixels per drawing unit the thresholds are in pixels.

#include <vector>

#include "GR_Point2d.h"

class GR_Bezier2d;

class GR_BezierDiscretizer
{
public:
    // Fine, middle and coarse thresholds, in scaled units.
    static constexpr double kDefaultFine = 0.15;
    static constexpr double kDefaultMiddle = 0.5;
    static constexpr double kDefaultCoarse = 0.9;

    // thresholds: three consecutive doubles (fine, middle, coarse), or null for the defaults.
    GR_BezierDiscretizer(double scale, double const* thresholds);

    // Appends the flattened piece to out; returns the number of points appended.
    int Discretize(GR_Bezier2d const& piece, std::vector<GR_Point2d>& out) const;
    // The same for a piece of degree 0 to 3 given by its degree + 1 control points and whether its ends are
    // closed (listed), as a path's stored points give it without a piece of its own.
    int Discretize(unsigned int degree, GR_Point2d const* points, bool startClosed, bool endClosed,
                   std::vector<GR_Point2d>& out) const;
    // Flattens the piece into this discretizer's own points and rewinds them.
    int Init(GR_Bezier2d const& piece);
    // The next of the points made by Init; false past the last one.
    bool GetNextPoint(GR_Point2d& out);

    double GetScale() const { return m_scale; }
    void SetScale(double scale) { m_scale = scale; }
    void SetThresholds(double const* thresholds);
    std::vector<GR_Point2d> const& GetPoints() const { return m_points; }

private:
    double m_scale;
    double m_fine = kDefaultFine;
    double m_middle = kDefaultMiddle;
    double m_coarse = kDefaultCoarse;
    std::vector<GR_Point2d> m_points;
    int m_next = 0;
};
