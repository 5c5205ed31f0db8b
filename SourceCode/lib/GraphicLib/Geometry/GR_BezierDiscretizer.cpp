#include "GR_BezierDiscretizer.h"

#include <cmath>

#include "GR_Bezier2d.h"

namespace
{
// A length estimate of this many scaled units or less needs no interior point,
// and the first step is sized so that it covers at most this much of the estimate.
constexpr double kStepLength = 2.0;

// Caps on the walk. They only bind on pieces far beyond any drawing (a length
// estimate above two million scaled units, or a bend too sharp for a millionth
// of the piece): there they keep the step count an int and the output bounded
// (about two million points per piece) instead of halving without end.
constexpr long kMaxSteps = 1L << 20;
constexpr double kMinStep = 1.0 / double(kMaxSteps);

struct Vec
{
    double x;
    double y;
};

// A point of the walk with the three forward differences of the current step.
struct DifferenceState
{
    Vec f;
    Vec d1;
    Vec d2;
    Vec d3;

    [[gnu::always_inline]] void Advance()
    {
        f.x += d1.x;
        f.y += d1.y;
        d1.x += d2.x;
        d1.y += d2.y;
        d2.x += d3.x;
        d2.y += d3.y;
    }
    [[gnu::always_inline]] void HalveStep()
    {
        d1.x = d1.x / 2 - d2.x / 8 + d3.x / 16;
        d1.y = d1.y / 2 - d2.y / 8 + d3.y / 16;
        d2.x = d2.x / 4 - d3.x / 8;
        d2.y = d2.y / 4 - d3.y / 8;
        d3.x = d3.x / 8;
        d3.y = d3.y / 8;
    }
    [[gnu::always_inline]] void DoubleStep()
    {
        d1.x = 2 * d1.x + d2.x;
        d1.y = 2 * d1.y + d2.y;
        d2.x = 4 * d2.x + 4 * d3.x;
        d2.y = 4 * d2.y + 4 * d3.y;
        d3.x = 8 * d3.x;
        d3.y = 8 * d3.y;
    }
    GR_Point2d Point() const { return GR_Point2d(f.x, f.y); }
};

// The two points one and two steps ahead of a state: back is left at the first,
// ahead at the second.
[[gnu::always_inline]] inline void NextTwo(DifferenceState const& from, DifferenceState& back,
                                           DifferenceState& ahead)
{
    back = from;
    back.Advance();
    ahead = back;
    ahead.Advance();
}

double Distance(GR_Point2d const& a, GR_Point2d const& b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

GR_BezierDiscretizer::GR_BezierDiscretizer(double scale, double const* thresholds) : m_scale(scale)
{
    SetThresholds(thresholds);
}

void GR_BezierDiscretizer::SetThresholds(double const* thresholds)
{
    if (thresholds)
    {
        m_fine = thresholds[0];
        m_middle = thresholds[1];
        m_coarse = thresholds[2];
    }
    else
    {
        m_fine = kDefaultFine;
        m_middle = kDefaultMiddle;
        m_coarse = kDefaultCoarse;
    }
}

int GR_BezierDiscretizer::Discretize(GR_Bezier2d const& piece, std::vector<GR_Point2d>& out) const
{
    return Discretize(piece.GetDegree(), &piece.GetPoint(0), piece.GetStartBoundary() == GR_Constants::Closed,
                      piece.GetEndBoundary() == GR_Constants::Closed, out);
}

int GR_BezierDiscretizer::Discretize(unsigned int degree, GR_Point2d const* points, bool startClosed,
                                     bool endClosed, std::vector<GR_Point2d>& out) const
{
    size_t const before = out.size();
    unsigned int const n = degree;
    GR_Point2d const p0 = points[0];
    GR_Point2d const pn = points[n];

    if (startClosed)
        out.push_back(p0);
    if (n <= 1)
    {
        if (endClosed)
            out.push_back(pn);
        return int(out.size() - before);
    }

    // Scaled distance of u from the line through a and c; from a itself when
    // a and c coincide (a curve that comes back to where it was).
    double const scale = m_scale;
    auto deviation = [scale](GR_Point2d const& u, GR_Point2d const& a, GR_Point2d const& c)
    {
        double cx = c.x - a.x;
        double cy = c.y - a.y;
        double ux = u.x - a.x;
        double uy = u.y - a.y;
        double chord = std::sqrt(cx * cx + cy * cy);
        if (chord == 0.0)
            return std::sqrt(ux * ux + uy * uy) * scale;
        return std::fabs(cx * uy - cy * ux) / chord * scale;
    };

    double polygon = 0.0;
    for (unsigned int i = 1; i <= n; ++i)
        polygon += Distance(points[i - 1], points[i]);
    double e = polygon * m_scale;
    if (e <= kStepLength)
        e += Distance(p0, pn) * m_scale;
    // Non-finite input has no curve to follow: only its end points are listed.
    if (!(e > kStepLength) || !std::isfinite(e))
    {
        if (endClosed)
            out.push_back(pn);
        return int(out.size() - before);
    }

    // A quadratic is walked as the cubic its degree raised by one gives; a cubic as it is, without a copy.
    GR_Bezier2d raised(2, GR_Constants::Closed, GR_Constants::Closed);
    GR_Point2d const* cubic = points;
    if (n == 2)
    {
        for (unsigned int i = 0; i <= 2; ++i)
            raised.SetPoint(i, points[i]);
        raised.IncrementDegree(1);
        cubic = &raised.GetPoint(0);
    }
    GR_Point2d const q0 = cubic[0];
    GR_Point2d const q1 = cubic[1];
    GR_Point2d const q2 = cubic[2];
    GR_Point2d const q3 = cubic[3];

    // Forward differences of one step over the whole piece.
    DifferenceState cur;
    cur.f = {q0.x, q0.y};
    cur.d1 = {q3.x - q0.x, q3.y - q0.y};
    cur.d2 = {6 * q1.x - 12 * q2.x + 6 * q3.x, 6 * q1.y - 12 * q2.y + 6 * q3.y};
    cur.d3 = {6 * q3.x - 18 * q2.x + 18 * q1.x - 6 * q0.x, 6 * q3.y - 18 * q2.y + 18 * q1.y - 6 * q0.y};
    long steps = 1;
    while (e > kStepLength && steps < kMaxSteps)
    {
        steps *= 2;
        e /= 2;
        cur.HalveStep();
    }

    // back holds the state one step behind cur, kept for halving there.
    DifferenceState back;
    DifferenceState start = cur;
    NextTwo(start, back, cur);
    GR_Point2d base = p0;
    GR_Point2d u = back.Point();
    GR_Point2d c = cur.Point();

    // Coarsen while the first double step runs straight.
    double deviationAtStart = m_coarse;
    while (steps > 3)
    {
        deviationAtStart = deviation(u, base, c);
        if (deviationAtStart > 0.5 * m_fine)
            break;
        steps /= 2;
        cur.DoubleStep();
        back = cur;
        u = c;
        cur.Advance();
        c = cur.Point();
    }
    if (deviationAtStart >= m_middle)
        out.push_back(u);
    out.push_back(c);
    if (steps == 2)
        return int(out.size() - before);

    base = c;
    start = cur;
    NextTwo(start, back, cur);
    u = back.Point();
    c = cur.Point();
    double h = 1.0 / double(steps);
    double t = 4 * h;
    while (t < 1.0)
    {
        double d = deviation(u, base, c);
        if (d < m_fine && t + 4 * h < 1.0)
        {
            out.push_back(c);
            base = c;
            h *= 2;
            start = cur;
            start.DoubleStep();
            NextTwo(start, back, cur);
        }
        else if (d < m_middle)
        {
            out.push_back(c);
            base = c;
            start = cur;
            NextTwo(start, back, cur);
        }
        else if (d < m_coarse || h <= kMinStep)
        {
            out.push_back(u);
            out.push_back(c);
            base = c;
            start = cur;
            NextTwo(start, back, cur);
        }
        else
        {
            out.push_back(u);
            t -= h;
            base = u;
            h /= 2;
            start = back;
            start.HalveStep();
            NextTwo(start, back, cur);
        }
        u = back.Point();
        c = cur.Point();
        t += 2 * h;
    }
    if (t - h < 1.0)
        out.push_back(u);

    if (endClosed)
        out.push_back(pn);
    return int(out.size() - before);
}

int GR_BezierDiscretizer::Init(GR_Bezier2d const& piece)
{
    m_next = 0;
    m_points.clear();
    return Discretize(piece, m_points);
}

bool GR_BezierDiscretizer::GetNextPoint(GR_Point2d& out)
{
    if (m_next < 0 || size_t(m_next) >= m_points.size())
        return false;
    out = m_points[size_t(m_next)];
    ++m_next;
    return true;
}
