#include "GR_BezierPath2dOperator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_BezierPathDiscretizer.h"

namespace
{
// Samples between two input points. The cap only binds when a step is tiny
// against the extent (more than a million samples per pair), where memory
// would run out before the loop ended.
constexpr double kMaxSamplesPerPair = double(1 << 20);

// Rows of the binomial table kept; larger rows overflow an int long before.
constexpr int kMaxBinomialRow = 1024;

// Divisions of one piece; keeps the parts of one piece well inside the
// 16-bit point indices of a path.
constexpr double kMaxDivisions = 16383.0;

int SampleCount(GR_Point2d const& p, GR_Point2d const& q, double step)
{
    double byX = std::trunc(std::fabs(q.x - p.x) / step) + 1.0;
    double byY = std::trunc(std::fabs(q.y - p.y) / step) + 1.0;
    double count = std::max(byX, byY);
    if (!(count >= 1.0))
        return 1;
    return int(std::min(count, kMaxSamplesPerPair));
}

void Resample(double step, std::vector<GR_Point2d> const& in, GR_Point2d const& last,
              std::vector<GR_Point2d>& out)
{
    out.clear();
    if (in.empty())
        return;
    for (size_t i = 0; i + 1 < in.size(); ++i)
    {
        GR_Point2d const& p = in[i];
        GR_Point2d const& q = in[i + 1];
        GR_Vector2d const d = q - p;
        int count = SampleCount(p, q, step);
        for (int j = 0; j < count; ++j)
            out.push_back(p + d * (double(j) / double(count)));
    }
    out.push_back(last);
}

std::vector<GR_Point2d> PointsOf(GR_BezierPath2d const& path)
{
    std::vector<GR_Point2d> points;
    points.reserve(path.GetNumPoints());
    for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
        points.push_back(path.GetPoint(i));
    return points;
}
} // namespace

void GR_BezierPath2dOperator::Interpolate(double step, GR_BezierPath2d const& path,
                                          std::vector<GR_Point2d>& out)
{
    std::vector<GR_Point2d> points = PointsOf(path);
    if (step <= 0.0 || points.empty())
    {
        out = std::move(points);
        return;
    }
    Resample(step, points, path.GetToPoint(), out);
}

void GR_BezierPath2dOperator::Interpolate(double step, std::vector<GR_Point2d> const& in,
                                          std::vector<GR_Point2d>& out)
{
    if (&in == &out)
    {
        std::vector<GR_Point2d> copy(in);
        Interpolate(step, copy, out);
        return;
    }
    if (step <= 0.0 || in.empty())
    {
        out = in;
        return;
    }
    Resample(step, in, in.back(), out);
}

void GR_BezierPath2dOperator::Interpolate(double step, std::vector<GR_Point2d> const& in,
                                          GR_BezierPath2d& out)
{
    std::vector<GR_Point2d> samples;
    Interpolate(step, in, samples);
    out.Clear();
    for (auto const& p : samples)
        out.Append(p, true);
}

void GR_BezierPath2dOperator::Smooth(GR_BezierPath2d& path, int passes)
{
    unsigned int n = path.GetNumPoints();
    if (n < 3)
        return;
    for (int pass = 0; pass < passes; ++pass)
    {
        // Each point is averaged with the values its neighbours had before the pass.
        GR_Point2d previous = path.GetPoint(0);
        for (unsigned int i = 1; i + 1 < n; ++i)
        {
            GR_Point2d current = path.GetPoint(i);
            path.SetPoint(i, GR_Point2d::Interpolate(previous, 0.25, current, 0.5, path.GetPoint(i + 1)));
            previous = current;
        }
    }
}

void GR_BezierPath2dOperator::SmoothAndFit(GR_BezierPath2d& out, GR_BezierPath2d const& in,
                                           unsigned int passes, double tolerance)
{
    GR_BezierPath2d polyline;
    if (in.IsPolyline())
    {
        polyline = in;
    }
    else
    {
        // Flattened with the tolerance as the scale: one flattening unit per tolerance.
        std::vector<GR_Point2d> points;
        GR_BezierPathDiscretizer(tolerance, nullptr).Discretize(in, points);
        Interpolate(3.0 * tolerance, points, polyline);
    }
    Smooth(polyline, int(std::min(passes, unsigned(std::numeric_limits<int>::max()))));
    GR_BezierPath2dFitter fitter(tolerance, 3, GR_BezierPath2dFitter::Recursive,
                                 GR_BezierPath2dFitter::ChordLength, GR_BezierPath2dFitter::CornersOn,
                                 GR_BezierPath2dFitter::ResampleOn, GR_BezierPath2dFitter::TangentsFixed, 3,
                                 100.0);
    fitter.Fit(polyline, out, false);
}

int GR_BezierPath2dOperator::GetBinomialCoefficient(int n, int k)
{
    if (n < 0 || k < 0 || k > n || n >= kMaxBinomialRow)
        return 0;
    // Pascal's triangle, grown on demand. Rows past 33 overflow: added as
    // unsigned so the overflow wraps instead of being undefined.
    static std::vector<std::vector<int>> table;
    while (int(table.size()) <= n)
    {
        int b = int(table.size());
        std::vector<int> row(size_t(b) + 1, 1);
        for (int i = 1; i < b; ++i)
            row[i] = int(unsigned(table[b - 1][i - 1]) + unsigned(table[b - 1][i]));
        table.push_back(std::move(row));
    }
    return table[n][k];
}

// ---------------------------------------------------------------------------
// Degree reduction

int GR_BezierPath2dOperator::DegreeReducer::GetNumDivisions(GR_Bezier2d const& piece) const
{
    int d = int(piece.GetDegree());
    int m = std::max(m_maxDegree, 1);
    if (m >= d)
        return 0;
    // The d-th difference of the control points measures how far the piece is
    // from one of lower degree.
    GR_Vector2d sum;
    for (int i = 0; i <= d; ++i)
    {
        double coefficient = double(GetBinomialCoefficient(d, i)) * ((i & 1) ? -1.0 : 1.0);
        GR_Point2d const& p = piece.GetPoint(unsigned(i));
        sum += GR_Vector2d(p.x, p.y) * coefficient;
    }
    double divisions = std::floor(std::pow(sum.GetLength() * double(d - m) / m_tolerance, 1.0 / double(d)));
    if (!(divisions >= 0.0))
        return 0;
    return int(std::min(divisions, kMaxDivisions));
}

void GR_BezierPath2dOperator::DegreeReducer::SetMaxDegree(GR_Bezier2d const& piece,
                                                          GR_BezierPath2d& out) const
{
    int d = int(piece.GetDegree());
    // Nothing reduces below a line.
    int m = std::max(m_maxDegree, 1);
    if (m >= d)
    {
        out.Append(piece);
        return;
    }
    int k = GetNumDivisions(piece);
    for (int a = 0; a <= k; ++a)
    {
        GR_Bezier2d part(piece);
        part.Truncate(double(a) / double(k + 1), double(a + 1) / double(k + 1));
        part.DecrementDegree(d - m);
        if (a > 0)
            part.SetFromPoint(out.GetToPoint());
        out.Append(part);
    }
}

void GR_BezierPath2dOperator::DegreeReducer::ComputeApproximation(GR_BezierPath2d const& in,
                                                                  GR_BezierPath2d& out) const
{
    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    int pieces = in.GetNumPieces();
    for (int k = 0; k < pieces; ++k)
    {
        in.GetBezier(k, piece);
        SetMaxDegree(piece, out);
    }
}
