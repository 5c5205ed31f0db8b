#include "GR_BezierPath2dFitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_BezierPathDiscretizer.h"

namespace
{
// A first fit worse than three tolerances is too far off for Newton steps to rescue: split instead.
constexpr double kFirstPassLimitSq = 9.0;
// Later passes give up once the error is beyond one and a half tolerances.
constexpr double kLaterPassLimitSq = 2.25;
// Below two thirds of the tolerance a piece is good enough; 2.25 = (3/2)^2.
constexpr double kGoodEnoughDivisorSq = 2.25;

GR_Vector2d ToVector(GR_Point2d const& p)
{
    return GR_Vector2d(p.x, p.y);
}

void MakeSegment(GR_Point2d const& from, GR_Point2d const& to, GR_Bezier2d& piece)
{
    piece = GR_Bezier2d(1, GR_Constants::Closed, GR_Constants::Closed);
    piece.SetPoint(0, from);
    piece.SetPoint(1, to);
}
// A piece's cubic and its two derivatives as plain coordinates, taken once per pass, so that the loops over
// the samples evaluate them without a call and a loop over the degree: the same steps in the same order as
// GR_Bezier2d::GetDerivative and GR_Bezier2d::Evaluate (de Casteljau, the end point as stored at t = 1),
// unrolled, so every sample's value is bit for bit the one the curves give.
struct CubicControls
{
    explicit CubicControls(GR_Bezier2d const& cubic)
    {
        for (unsigned int i = 0; i < 4; ++i)
        {
            x[i] = cubic.GetPoint(i).x;
            y[i] = cubic.GetPoint(i).y;
        }
    }

    GR_Point2d At(double t) const
    {
        if (t == 1.0)
            return GR_Point2d(x[3], y[3]);
        double const x0 = x[0] + (x[1] - x[0]) * t;
        double const x1 = x[1] + (x[2] - x[1]) * t;
        double const x2 = x[2] + (x[3] - x[2]) * t;
        double const y0 = y[0] + (y[1] - y[0]) * t;
        double const y1 = y[1] + (y[2] - y[1]) * t;
        double const y2 = y[2] + (y[3] - y[2]) * t;
        double const x01 = x0 + (x1 - x0) * t;
        double const x12 = x1 + (x2 - x1) * t;
        double const y01 = y0 + (y1 - y0) * t;
        double const y12 = y1 + (y2 - y1) * t;
        return GR_Point2d(x01 + (x12 - x01) * t, y01 + (y12 - y01) * t);
    }

    double x[4];
    double y[4];
};

struct CubicDerivatives
{
    explicit CubicDerivatives(CubicControls const& c)
    {
        for (unsigned int i = 0; i < 3; ++i)
        {
            dx[i] = 3.0 * (c.x[i + 1] - c.x[i]);
            dy[i] = 3.0 * (c.y[i + 1] - c.y[i]);
        }
        for (unsigned int i = 0; i < 2; ++i)
        {
            ddx[i] = 2.0 * (dx[i + 1] - dx[i]);
            ddy[i] = 2.0 * (dy[i + 1] - dy[i]);
        }
    }

    GR_Vector2d First(double t) const
    {
        if (t == 1.0)
            return GR_Vector2d(dx[2], dy[2]);
        double const x0 = dx[0] + (dx[1] - dx[0]) * t;
        double const x1 = dx[1] + (dx[2] - dx[1]) * t;
        double const y0 = dy[0] + (dy[1] - dy[0]) * t;
        double const y1 = dy[1] + (dy[2] - dy[1]) * t;
        return GR_Vector2d(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }

    GR_Vector2d Second(double t) const
    {
        if (t == 1.0)
            return GR_Vector2d(ddx[1], ddy[1]);
        return GR_Vector2d(ddx[0] + (ddx[1] - ddx[0]) * t, ddy[0] + (ddy[1] - ddy[0]) * t);
    }

    double dx[3];
    double dy[3];
    double ddx[2];
    double ddy[2];
};

// One sample's share of the least-squares sums of a piece with ends P0 and P3, at parameter t. Both the
// first pass and the Newton steps add through here, so their sums agree to the bit.
template <class Piece>
void AddToCubicSums(Piece& piece, double t, GR_Vector2d const& sample, GR_Vector2d const& P0,
                    GR_Vector2d const& P3)
{
    double const s = 1.0 - t;
    double const B0 = s * s * s;
    double const B1 = 3.0 * t * s * s;
    double const B2 = 3.0 * t * t * s;
    double const B3 = t * t * t;
    GR_Vector2d const r = sample - P0 * (B0 + B1) - P3 * (B2 + B3);
    piece.C11 += B1 * B1;
    piece.C12 += B1 * B2;
    piece.C22 += B2 * B2;
    piece.X1 += r * B1;
    piece.X2 += r * B2;
}
} // namespace

GR_BezierPath2dFitter::GR_BezierPath2dFitter(double tolerance, int unused, Method method,
                                             Parametrization parametrization, CornerDetection cornerDetection,
                                             LinearInterpolation linearInterpolation,
                                             TangentOptimization tangentOptimization, int iterationLimit,
                                             double cornerAngleDegrees)
    : GR_BezierPath2dFitter(tolerance, unused, static_cast<int>(method), static_cast<int>(parametrization),
                            static_cast<int>(cornerDetection), static_cast<int>(linearInterpolation),
                            static_cast<int>(tangentOptimization), iterationLimit, cornerAngleDegrees)
{
}

GR_BezierPath2dFitter::GR_BezierPath2dFitter(double tolerance, int, int method, int parametrization,
                                             int cornerDetection, int linearInterpolation,
                                             int tangentOptimization, int iterationLimit,
                                             double cornerAngleDegrees)
    : m_tolerance(tolerance), m_method(method), m_parametrization(parametrization),
      m_cornerDetection(cornerDetection), m_linearInterpolation(linearInterpolation),
      m_tangentOptimization(tangentOptimization), m_iterationLimit(iterationLimit),
      m_cornerAngle(cornerAngleDegrees), m_toleranceSq(tolerance * tolerance), m_minimumSpan(3),
      m_tangentWindowFactor(5.0), m_cornerWindow(3.0 * tolerance)
{
}

GR_BezierPath2dFitter::~GR_BezierPath2dFitter() = default;

void GR_BezierPath2dFitter::PrepareSamples(GR_BezierPath2d const& input)
{
    m_samples.clear();
    // Re-sampling at three tolerances evens out the pen's uneven sample spacing.
    double const step = 3.0 * m_tolerance;
    if (input.IsPolyline())
    {
        if (m_linearInterpolation == ResampleOn)
        {
            GR_BezierPath2dOperator::Interpolate(step, input, m_samples);
        }
        else
        {
            unsigned int const count = input.GetNumPoints();
            m_samples.reserve(count);
            for (unsigned int i = 0; i < count; ++i)
                m_samples.push_back(input.GetPoint(i));
        }
    }
    else
    {
        GR_BezierPathDiscretizer discretizer(m_tolerance, nullptr);
        if (m_linearInterpolation == ResampleOn)
        {
            std::vector<GR_Point2d> flattened;
            discretizer.Discretize(input, flattened);
            GR_BezierPath2dOperator::Interpolate(step, flattened, m_samples);
        }
        else
        {
            discretizer.Discretize(input, m_samples);
        }
    }
    m_sampleCount = static_cast<int>(m_samples.size());
}

void GR_BezierPath2dFitter::ComputeCumulativeLengths()
{
    m_lengths.assign(static_cast<std::size_t>(m_sampleCount), 0.0);
    if (m_parametrization == ChordLength)
    {
        ComputeChordLength();
    }
    else if (m_parametrization == Centripetal)
    {
        ComputeCentripetalLength();
    }
    else
    {
        for (int i = 0; i < m_sampleCount; ++i)
            m_lengths[i] = i;
    }
}

void GR_BezierPath2dFitter::ComputeChordLength()
{
    if (m_sampleCount == 0)
        return;
    m_lengths[0] = 0.0;
    for (int i = 1; i < m_sampleCount; ++i)
        m_lengths[i] = m_lengths[i - 1] + m_samples[i].GetDistance(m_samples[i - 1]);
}

void GR_BezierPath2dFitter::ComputeCentripetalLength()
{
    if (m_sampleCount == 0)
        return;
    m_lengths[0] = 0.0;
    for (int i = 1; i < m_sampleCount; ++i)
        m_lengths[i] = m_lengths[i - 1] + std::sqrt(m_samples[i].GetDistance(m_samples[i - 1]));
}

void GR_BezierPath2dFitter::Fit(GR_BezierPath2d const& input, GR_BezierPath2d& output, bool)
{
    PrepareSamples(input);
    int const n = m_sampleCount;
    m_pieces.clear();
    m_corners.clear();
    if (n <= 1)
    {
        output.Clear();
        return;
    }
    if (n <= m_minimumSpan)
    {
        output.Clear();
        output.Append(m_samples.front(), true);
        output.Append(m_samples.back(), true);
        return;
    }

    ComputeCumulativeLengths();
    m_parameters.assign(static_cast<std::size_t>(n), 0.0);
    m_residuals.assign(static_cast<std::size_t>(n), GR_Vector2d());

    if (m_cornerDetection == CornersOn)
    {
        DetectCorners();
    }
    else
    {
        m_corners.push_back(0);
        m_corners.push_back(n - 1);
    }

    for (std::size_t c = 0; c + 1 < m_corners.size(); ++c)
    {
        int const a = m_corners[c];
        int const b = m_corners[c + 1];
        int const first = static_cast<int>(m_pieces.size());
        if (m_method == Recursive)
            RecursiveFitCubic(a, b);
        else if (m_method == Incremental)
            IncrementalFitCubic(a, b);
        int const last = static_cast<int>(m_pieces.size()) - 1;
        if (m_tangentOptimization == TangentsOptimized && last >= first)
        {
            OptimizeTangents(first, last);
            for (int k = first; k <= last; ++k)
                OptimizeCubic(m_pieces[k]);
        }
    }
    ComputeOutputPath(output);
}

void GR_BezierPath2dFitter::FindCorners(GR_BezierPath2d const& input, GR_BezierPath2d& polyline,
                                        std::vector<int>& corners)
{
    polyline.Clear();
    corners.clear();
    m_corners.clear();
    m_pieces.clear();
    PrepareSamples(input);
    // Without samples there is no first or last index to report.
    if (m_sampleCount == 0)
        return;
    ComputeCumulativeLengths();
    DetectCorners();
    corners = m_corners;
    for (GR_Point2d const& p : m_samples)
        polyline.Append(p, true);
}

int GR_BezierPath2dFitter::GetRightMove(int i, double x) const
{
    double const target = m_lengths[i] + x;
    for (int j = i + 1; j < m_sampleCount; ++j)
    {
        if (m_lengths[j] >= target)
            return j;
    }
    return m_sampleCount - 1;
}

int GR_BezierPath2dFitter::GetLeftMove(int i, double x) const
{
    double const target = m_lengths[i] - x;
    for (int j = i - 1; j >= 0; --j)
    {
        if (m_lengths[j] < target)
            return j;
    }
    return 0;
}

double GR_BezierPath2dFitter::Curvature(int i) const
{
    int const r = GetRightMove(i, m_cornerWindow);
    int const l = GetLeftMove(i, m_cornerWindow);
    double const length = m_lengths[r] - m_lengths[l];
    if (length == 0.0)
        return 0.0;
    return m_samples[r].GetDistance(m_samples[l]) / length;
}

void GR_BezierPath2dFitter::DetectCorners()
{
    double const degreesToHalfRadians = 0.5 * std::numbers::pi / 180.0;
    // A dip in straightness below s1 marks a turn sharper than the corner angle; the turn is over once the
    // straightness is back above s2, the value of a turn 20 degrees wider.
    double const s1 = std::sin(m_cornerAngle * degreesToHalfRadians);
    double const s2 = std::sin((m_cornerAngle + 20.0) * degreesToHalfRadians);
    int const n = m_sampleCount;

    m_corners.clear();
    m_corners.push_back(0);
    int candidate = 0;
    double minimum = 1.0;
    for (int i = m_minimumSpan; i < n - m_minimumSpan; ++i)
    {
        double const v = Curvature(i);
        if (v < minimum)
        {
            minimum = v;
            candidate = i;
        }
        if (v > s2 && minimum < s1)
        {
            minimum = v;
            if (candidate != 0)
            {
                m_corners.push_back(candidate);
                i = std::max(candidate + m_minimumSpan, i);
            }
        }
    }
    m_corners.push_back(n - 1);
}

double GR_BezierPath2dFitter::ComputeQuadratic(int s, int e, int c, GR_Bezier2d& quadratic) const
{
    double const length = m_lengths[e] - m_lengths[s];
    if (e - s + 1 <= 2 || length <= 0.0)
    {
        MakeSegment(m_samples[s], m_samples[e], quadratic);
        return 0.0;
    }

    auto localParameter = [&](int index)
    {
        if (index == s)
            return 0.0;
        if (index == e)
            return 1.0;
        return (m_lengths[index] - m_lengths[s]) / length;
    };

    enum Kind
    {
        Start,
        End,
        Interior
    };
    Kind kind;
    double K = 0.0;
    if (c == s)
    {
        kind = Start;
    }
    else if (c == e)
    {
        kind = End;
    }
    else
    {
        K = localParameter(c);
        kind = K == 0.0 ? Start : (K == 1.0 ? End : Interior);
    }
    GR_Point2d const& Q = m_samples[c];

    double S11 = 0.0, S12 = 0.0, S22 = 0.0;
    GR_Vector2d R1, R2;
    for (int index = s; index <= e; ++index)
    {
        double const u = localParameter(index);
        double const b0 = (1.0 - u) * (1.0 - u);
        double const b1 = 2.0 * u * (1.0 - u);
        double const b2 = u * u;
        double f, g, q;
        switch (kind)
        {
        case Start:
            f = b1;
            g = b2;
            q = b0;
            break;
        case End:
            f = b0;
            g = b1;
            q = b2;
            break;
        default:
            f = b0;
            g = b2;
            q = b1;
            break;
        }
        GR_Vector2d const remainder = ToVector(m_samples[index]) - ToVector(Q) * q;
        S11 += f * f;
        S12 += f * g;
        S22 += g * g;
        R1 += remainder * f;
        R2 += remainder * g;
    }
    double const det = S11 * S22 - S12 * S12;
    if (det == 0.0)
    {
        MakeSegment(m_samples[s], m_samples[e], quadratic);
        return 0.0;
    }
    GR_Vector2d const A = (R1 * S22 - R2 * S12) / det;
    GR_Vector2d const C = (R2 * S11 - R1 * S12) / det;

    quadratic = GR_Bezier2d(2, GR_Constants::Closed, GR_Constants::Closed);
    switch (kind)
    {
    case Start:
        quadratic.SetPoint(0, Q);
        quadratic.SetPoint(1, A.GetPoint());
        quadratic.SetPoint(2, C.GetPoint());
        return 0.0;
    case End:
        quadratic.SetPoint(0, A.GetPoint());
        quadratic.SetPoint(1, C.GetPoint());
        quadratic.SetPoint(2, Q);
        return 1.0;
    default:
        break;
    }
    // The middle control point that makes the quadratic pass through Q at K.
    GR_Vector2d const M =
        ToVector(Q) / (2.0 * K * (1.0 - K)) - A * (1.0 - K) / (2.0 * K) - C * K / (2.0 * (1.0 - K));
    quadratic.SetPoint(0, A.GetPoint());
    quadratic.SetPoint(1, M.GetPoint());
    quadratic.SetPoint(2, C.GetPoint());
    return K;
}

GR_Vector2d GR_BezierPath2dFitter::ComputeLeftTangent(int i) const
{
    int const r = std::max(GetRightMove(i, m_tangentWindowFactor * m_tolerance), i + m_minimumSpan);
    GR_Bezier2d quadratic;
    ComputeQuadratic(i, r, i, quadratic);
    return quadratic.GetFromTangent().Normalize();
}

GR_Vector2d GR_BezierPath2dFitter::ComputeRightTangent(int i) const
{
    int const l = std::min(GetLeftMove(i, m_tangentWindowFactor * m_tolerance), i - m_minimumSpan);
    GR_Bezier2d quadratic;
    ComputeQuadratic(l, i, i, quadratic);
    return quadratic.GetToTangent().Normalize();
}

GR_Vector2d GR_BezierPath2dFitter::ComputeMiddleTangent(int i) const
{
    double const window = m_tangentWindowFactor * m_tolerance;
    int const l = std::min(GetLeftMove(i, window), i - m_minimumSpan);
    int const r = std::max(GetRightMove(i, window), i + m_minimumSpan);
    GR_Bezier2d quadratic;
    double const K = ComputeQuadratic(l, r, i, quadratic);
    if (!(K < 0.5))
    {
        quadratic.TruncateFrom(K);
        return quadratic.GetToTangent().Normalize();
    }
    quadratic.TruncateTo(K);
    return quadratic.GetFromTangent().Normalize();
}

int GR_BezierPath2dFitter::RecursiveFitCubic(int a, int b)
{
    // An explicit stack keeps adversarial inputs, which split a few samples at a time, off the call stack.
    // The left half is always taken first, so pieces are appended in order.
    std::vector<CubicBezierInfo> pending;
    pending.emplace_back(a, b, ComputeLeftTangent(a), ComputeRightTangent(b));
    int appended = 0;
    while (!pending.empty())
    {
        CubicBezierInfo piece = pending.back();
        pending.pop_back();
        FitSingleCubic(piece);
        if (piece.maxSqError <= m_toleranceSq || piece.end - piece.start < 2 * m_minimumSpan)
        {
            m_pieces.push_back(piece);
            ++appended;
            continue;
        }
        int split = piece.maxErrorIndex;
        if (split - piece.start < m_minimumSpan || piece.end - split < m_minimumSpan)
            split = (piece.start + piece.end) / 2;
        GR_Vector2d const tangent = ComputeMiddleTangent(split);
        pending.emplace_back(split, piece.end, tangent, piece.endTangent);
        pending.emplace_back(piece.start, split, piece.startTangent, tangent);
    }
    return appended;
}

int GR_BezierPath2dFitter::IncrementalFitCubic(int a, int b)
{
    CubicBezierInfo best;
    CubicBezierInfo current;
    current.startTangent = ComputeLeftTangent(a);
    int end = a;
    bool first = true;
    int misses = 0;
    int appended = 0;
    while (a < b)
    {
        current.start = a;
        end = end + 2 * m_minimumSpan > b ? b : end + m_minimumSpan;
        current.end = end;
        current.endTangent = end == b ? ComputeRightTangent(b) : ComputeMiddleTangent(end);
        FitSingleCubic(current);
        if (current.maxSqError <= m_toleranceSq || first)
        {
            best = current;
            misses = 0;
        }
        else
        {
            ++misses;
        }
        first = false;
        if (end == b || misses > 1)
        {
            m_pieces.push_back(best);
            ++appended;
            current.startTangent = best.endTangent;
            first = true;
            a = end = best.end;
        }
    }
    return appended;
}

void GR_BezierPath2dFitter::FitSingleCubic(CubicBezierInfo& piece)
{
    ComputeParametrization(piece);
    ComputeCubicSums(piece);
    OptimizeCubic(piece);
    ComputeError(piece);

    CubicBezierInfo copy = piece;
    for (int pass = 0; pass < m_iterationLimit; ++pass)
    {
        if (copy.maxSqError < m_toleranceSq / kGoodEnoughDivisorSq)
            break;
        if (pass == 0 ? copy.maxSqError > kFirstPassLimitSq * m_toleranceSq
                      : copy.maxSqError > kLaterPassLimitSq * m_toleranceSq)
            break;
        Reparametrize(copy);
        OptimizeCubic(copy);
        ComputeError(copy);
        if (piece.maxSqError >= copy.maxSqError)
            piece = copy;
    }
}

void GR_BezierPath2dFitter::ComputeParametrization(CubicBezierInfo const& piece)
{
    double const length = m_lengths[piece.end] - m_lengths[piece.start];
    if (length <= 0.0)
        return;
    m_parameters[piece.start] = 0.0;
    m_parameters[piece.end] = 1.0;
    for (int i = piece.start + 1; i < piece.end; ++i)
        m_parameters[i] = (m_lengths[i] - m_lengths[piece.start]) / length;
}

void GR_BezierPath2dFitter::ComputeCubicSums(CubicBezierInfo& piece) const
{
    GR_Vector2d const P0 = ToVector(m_samples[piece.start]);
    GR_Vector2d const P3 = ToVector(m_samples[piece.end]);
    piece.C11 = piece.C12 = piece.C22 = 0.0;
    piece.X1 = GR_Vector2d();
    piece.X2 = GR_Vector2d();
    for (int i = piece.start + 1; i < piece.end; ++i)
    {
        double const t = m_parameters[i];
        AddToCubicSums(piece, t, ToVector(m_samples[i]), P0, P3);
    }
}

void GR_BezierPath2dFitter::OptimizeCubic(CubicBezierInfo& piece) const
{
    if (piece.end - piece.start < m_minimumSpan)
    {
        SetDefaultCubic(piece);
        return;
    }
    GR_Vector2d const& T1 = piece.startTangent;
    GR_Vector2d const& T2 = piece.endTangent;
    double const a11 = piece.C11 * T1.Dot(T1);
    double const a22 = piece.C22 * T2.Dot(T2);
    double const a12 = piece.C12 * T1.Dot(T2);
    double const det = a11 * a22 - a12 * a12;
    double const y1 = piece.X1.Dot(T1);
    double const y2 = piece.X2.Dot(T2);
    if (det == 0.0)
    {
        SetDefaultCubic(piece);
        return;
    }
    piece.alpha1 = (a22 * y1 - a12 * y2) / det;
    piece.alpha2 = (a11 * y2 - a12 * y1) / det;
    // Control points behind the end points make loops; fall back to the one-third lengths.
    if (piece.alpha1 < 0.0 || piece.alpha2 > 0.0)
        SetDefaultCubic(piece);
}

void GR_BezierPath2dFitter::SetDefaultCubic(CubicBezierInfo& piece) const
{
    double const d = m_samples[piece.end].GetDistance(m_samples[piece.start]);
    piece.alpha1 = d / 3.0;
    piece.alpha2 = -d / 3.0;
}

void GR_BezierPath2dFitter::ComputeError(CubicBezierInfo& piece)
{
    GR_Bezier2d cubic;
    GetCubicBezier(piece, cubic);
    CubicControls const controls(cubic);
    piece.sumSqError = 0.0;
    piece.maxSqError = 0.0;
    piece.maxErrorIndex = piece.start;
    piece.errorCount = 0;
    for (int i = piece.start + 1; i < piece.end; ++i)
    {
        GR_Vector2d const residual = controls.At(m_parameters[i]) - m_samples[i];
        m_residuals[i] = residual;
        double const e = residual.Dot(residual);
        piece.sumSqError += e;
        if (e > piece.maxSqError)
        {
            piece.maxSqError = e;
            piece.maxErrorIndex = i;
        }
        if (e >= m_toleranceSq)
            ++piece.errorCount;
    }
}

void GR_BezierPath2dFitter::Reparametrize(CubicBezierInfo& piece)
{
    GR_Bezier2d cubic;
    GetCubicBezier(piece, cubic);
    CubicDerivatives const derivatives{CubicControls(cubic)};
    // The sums of ComputeCubicSums, taken in the same loop: each sample's new parameter depends on that
    // sample alone, and the sums are added in the same order, so they are exactly what a second pass over
    // the new parameters would give.
    GR_Vector2d const P0 = ToVector(m_samples[piece.start]);
    GR_Vector2d const P3 = ToVector(m_samples[piece.end]);
    piece.C11 = piece.C12 = piece.C22 = 0.0;
    piece.X1 = GR_Vector2d();
    piece.X2 = GR_Vector2d();
    for (int i = piece.start + 1; i < piece.end; ++i)
    {
        double t = m_parameters[i];
        GR_Vector2d const d1 = derivatives.First(t);
        GR_Vector2d const d2 = derivatives.Second(t);
        GR_Vector2d const& residual = m_residuals[i];
        double const denominator = d1.Dot(d1) + residual.Dot(d2);
        if (denominator != 0.0)
        {
            t = t - residual.Dot(d1) / denominator;
            m_parameters[i] = t;
        }
        AddToCubicSums(piece, t, ToVector(m_samples[i]), P0, P3);
    }
}

void GR_BezierPath2dFitter::GetCubicBezier(CubicBezierInfo const& piece, GR_Bezier2d& cubic) const
{
    GR_Point2d const& P0 = m_samples[piece.start];
    GR_Point2d const& P3 = m_samples[piece.end];
    cubic = GR_Bezier2d(3, GR_Constants::Closed, GR_Constants::Closed);
    cubic.SetPoint(0, P0);
    cubic.SetPoint(1, P0 + piece.startTangent * piece.alpha1);
    cubic.SetPoint(2, P3 + piece.endTangent * piece.alpha2);
    cubic.SetPoint(3, P3);
}

void GR_BezierPath2dFitter::OptimizeTangents(int first, int last)
{
    int const m = last - first + 1;
    if (m < 2)
        return;
    std::size_t const N = static_cast<std::size_t>(m) + 1;
    std::vector<double> sub(N, 0.0), diagonal(N, 0.0), super(N, 0.0);
    std::vector<GR_Vector2d> right(N), solution(N);
    for (int j = 0; j < m; ++j)
    {
        CubicBezierInfo const& piece = m_pieces[first + j];
        double const a1 = piece.alpha1;
        double const a2 = piece.alpha2;
        diagonal[j] += piece.C11 * a1 * a1;
        super[j] += piece.C12 * a1 * a2;
        right[j] += piece.X1 * a1;
        sub[j + 1] += piece.C12 * a1 * a2;
        diagonal[j + 1] += piece.C22 * a2 * a2;
        right[j + 1] += piece.X2 * a2;
    }
    if (!SolveTridiagonal(sub, diagonal, super, right, solution))
        return;
    for (int j = 0; j < m; ++j)
    {
        m_pieces[first + j].startTangent = solution[j];
        m_pieces[first + j].endTangent = solution[j + 1];
    }
}

bool GR_BezierPath2dFitter::SolveTridiagonal(std::vector<double> const& sub,
                                             std::vector<double> const& diagonal,
                                             std::vector<double> const& super,
                                             std::vector<GR_Vector2d> const& right,
                                             std::vector<GR_Vector2d>& solution)
{
    std::size_t const N = diagonal.size();
    solution.assign(N, GR_Vector2d());
    if (N == 0)
        return true;
    std::vector<double> gamma(N, 0.0);
    double beta = diagonal[0];
    if (beta == 0.0)
        return false;
    solution[0] = right[0] / beta;
    for (std::size_t j = 1; j < N; ++j)
    {
        gamma[j] = super[j - 1] / beta;
        beta = diagonal[j] - sub[j] * gamma[j];
        if (beta == 0.0)
            return false;
        solution[j] = (right[j] - solution[j - 1] * sub[j]) / beta;
    }
    for (std::size_t j = N - 1; j-- > 0;)
        solution[j] -= solution[j + 1] * gamma[j + 1];
    return true;
}

void GR_BezierPath2dFitter::ComputeOutputPath(GR_BezierPath2d& output) const
{
    output.Clear();
    GR_Bezier2d cubic;
    for (CubicBezierInfo const& piece : m_pieces)
    {
        GetCubicBezier(piece, cubic);
        output.Append(cubic);
    }
}
