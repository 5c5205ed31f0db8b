#pragma once
// Operations on whole Bezier paths and point sequences: even re-sampling,
// neighbour-averaging smoothing, smoothing followed by refitting, binomial
// coefficients, and the reduction of pieces to a maximum degree.
// GetBinomialCoefficient keeps its table in a function-level static: not re-entrant.

#include <vector>

#include "GR_Point2d.h"

class GR_Bezier2d;
class GR_BezierPath2d;

class GR_BezierPath2dOperator
{
public:
    // Replaces pieces of higher degree by joined chains of pieces of at most
    // the maximum degree, as many as the tolerance asks.
    class DegreeReducer
    {
    public:
        DegreeReducer(int maxDegree, double tolerance) : m_maxDegree(maxDegree), m_tolerance(tolerance) {}

        // Appends every piece of in to out, reduced.
        void ComputeApproximation(GR_BezierPath2d const& in, GR_BezierPath2d& out) const;
        // Appends one piece to out, cut into GetNumDivisions + 1 parts when its degree is too high.
        void SetMaxDegree(GR_Bezier2d const& piece, GR_BezierPath2d& out) const;
        int GetNumDivisions(GR_Bezier2d const& piece) const;

        int GetMaxDegree() const { return m_maxDegree; }
        double GetTolerance() const { return m_tolerance; }

    private:
        int m_maxDegree;
        double m_tolerance;
    };

    // Re-sampling: each consecutive pair p, q gives max(trunc(|dx|/step), trunc(|dy|/step)) + 1
    // evenly spaced samples starting at p; the last input point closes the output.
    // A step of 0 or below copies the input.
    static void Interpolate(double step, GR_BezierPath2d const& path, std::vector<GR_Point2d>& out);
    static void Interpolate(double step, std::vector<GR_Point2d> const& in, std::vector<GR_Point2d>& out);
    // The samples as the on-curve points of a polyline path.
    static void Interpolate(double step, std::vector<GR_Point2d> const& in, GR_BezierPath2d& out);

    // Each pass moves every interior point to 1/4 previous + 1/2 itself + 1/4 next.
    static void Smooth(GR_BezierPath2d& path, int passes);
    // Flattens (unless a polyline), re-samples, smooths and refits with cubic pieces.
    static void SmoothAndFit(GR_BezierPath2d& out, GR_BezierPath2d const& in, unsigned int passes,
                             double tolerance);

    // C(n, k); 0 outside 0 <= k <= n. Exact up to n = 33.
    static int GetBinomialCoefficient(int n, int k);
};
