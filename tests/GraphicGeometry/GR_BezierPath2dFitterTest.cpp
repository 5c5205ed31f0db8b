#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "CurveBuilders.h"
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dFitter.h"

namespace gr_bezier_path2d_fitter_test
{

namespace
{
using Fitter = GR_BezierPath2dFitter;

// The settings every drawing tool uses.
Fitter MakeToolFitter(double tolerance)
{
    return Fitter(tolerance, 3, Fitter::Recursive, Fitter::ChordLength, Fitter::CornersOn, Fitter::ResampleOn,
                  Fitter::TangentsFixed, 3, 100.0);
}

// Two straight legs of the given length meeting at the origin with the given interior angle (degrees); the
// first leg comes in along +x.
GR_BezierPath2d TwoLegs(double leg, double interiorAngleDegrees)
{
    double const a = interiorAngleDegrees * std::numbers::pi / 180.0;
    return Polyline(
        {GR_Point2d(-leg, 0.0), GR_Point2d(0.0, 0.0), GR_Point2d(-leg * std::cos(a), leg * std::sin(a))});
}

// A wobbly pen stroke: a widening spiral with a little deterministic jitter, sampled unevenly.
GR_BezierPath2d PenStroke(int samples)
{
    GR_BezierPath2d path;
    double t = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        double const radius = 20.0 + 0.05 * i;
        double const jitter = 0.15 * std::sin(i * 12.9898);
        path.Append(GR_Point2d((radius + jitter) * std::cos(t), (radius + jitter) * std::sin(t)), true);
        t += 0.01 + 0.004 * (i % 3);
    }
    return path;
}

double DistanceToPath(GR_BezierPath2d const& path, GR_Point2d const& p)
{
    double best = INFINITY;
    int const pieces = path.GetNumPointsOnCurve() - 1;
    for (int k = 0; k < pieces; ++k)
        for (int s = 0; s <= 400; ++s)
            best = std::min(best, path.Evaluate(k + s / 400.0).GetDistance(p));
    return best;
}

// The output is a chain of cubics that share their joining points.
void ExpectCubicChain(GR_BezierPath2d const& output, std::size_t pieces)
{
    ASSERT_EQ(output.GetNumPoints(), 3 * pieces + 1);
    ASSERT_EQ(output.GetNumPointsOnCurve(), static_cast<int>(pieces) + 1);
    for (unsigned int i = 0; i < output.GetNumPoints(); ++i)
        EXPECT_EQ(output.IsOnCurve(static_cast<int>(i)), i % 3 == 0) << i;
}

// Opens the steps of the fit to the tests.
class FitterProbe : public GR_BezierPath2dFitter
{
public:
    explicit FitterProbe(double tolerance, int iterations = 3, double cornerAngle = 100.0)
        : GR_BezierPath2dFitter(tolerance, 3, Recursive, ChordLength, CornersOn, ResampleOff, TangentsFixed,
                                iterations, cornerAngle)
    {
    }

    void Load(std::vector<GR_Point2d> const& samples)
    {
        m_samples = samples;
        m_sampleCount = static_cast<int>(samples.size());
        ComputeCumulativeLengths();
        m_parameters.assign(samples.size(), 0.0);
        m_residuals.assign(samples.size(), GR_Vector2d());
    }

    using GR_BezierPath2dFitter::ComputeCubicSums;
    using GR_BezierPath2dFitter::ComputeError;
    using GR_BezierPath2dFitter::ComputeParametrization;
    using GR_BezierPath2dFitter::Curvature;
    using GR_BezierPath2dFitter::DetectCorners;
    using GR_BezierPath2dFitter::FitSingleCubic;
    using GR_BezierPath2dFitter::GetCubicBezier;
    using GR_BezierPath2dFitter::m_parameters;
    using GR_BezierPath2dFitter::m_residuals;
    using GR_BezierPath2dFitter::OptimizeCubic;
    using GR_BezierPath2dFitter::Reparametrize;
    using GR_BezierPath2dFitter::SolveTridiagonal;

    // The first least-squares fit, without reparametrisation.
    CubicBezierInfo FirstFit(CubicBezierInfo piece)
    {
        ComputeParametrization(piece);
        ComputeCubicSums(piece);
        OptimizeCubic(piece);
        ComputeError(piece);
        return piece;
    }
};

std::vector<GR_Point2d> QuarterCircle(int samples, double radius)
{
    std::vector<GR_Point2d> points;
    for (int i = 0; i < samples; ++i)
    {
        double const a = 0.5 * std::numbers::pi * i / (samples - 1);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}
} // namespace

TEST(GR_BezierPath2dFitterTest, FewSamplesGiveNothingOrOneStraightPiece)
{
    struct Case
    {
        std::vector<GR_Point2d> points;
        unsigned int outputPoints;
    } const cases[] = {
        {{}, 0},
        {{GR_Point2d(1, 2)}, 0},
        {{GR_Point2d(1, 2), GR_Point2d(5, 2)}, 2},
        {{GR_Point2d(1, 2), GR_Point2d(5, 9), GR_Point2d(5, 2)}, 2},
    };
    for (Case const& c : cases)
    {
        Fitter fitter(1.0, 3, Fitter::Recursive, Fitter::ChordLength, Fitter::CornersOn, Fitter::ResampleOff,
                      Fitter::TangentsFixed, 3, 100.0);
        GR_BezierPath2d output = Polyline({GR_Point2d(7, 7), GR_Point2d(8, 8)});
        fitter.Fit(Polyline(c.points), output, false);
        ASSERT_EQ(output.GetNumPoints(), c.outputPoints) << c.points.size() << " samples";
        if (c.outputPoints == 2)
        {
            EXPECT_EQ(output.GetFromPoint(), c.points.front());
            EXPECT_EQ(output.GetToPoint(), c.points.back());
            EXPECT_TRUE(output.IsPolyline());
        }
    }
}

TEST(GR_BezierPath2dFitterTest, CollinearSamplesGiveOneCubicOnTheLine)
{
    std::vector<GR_Point2d> points;
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(10.0 * i, 5.0 + 5.0 * i);
    GR_BezierPath2d output;
    Fitter fitter = MakeToolFitter(1.0);
    fitter.Fit(Polyline(points), output, false);
    ExpectCubicChain(output, 1);
    for (unsigned int i = 0; i < 4; ++i)
    {
        GR_Point2d const p = output.GetPoint(i);
        EXPECT_NEAR(p.y, 5.0 + 0.5 * p.x, 1e-4) << i;
        EXPECT_GE(p.x, 0.0);
        EXPECT_LE(p.x, 100.0);
    }
    EXPECT_EQ(output.GetFromPoint(), points.front());
    EXPECT_EQ(output.GetToPoint(), points.back());
}

TEST(GR_BezierPath2dFitterTest, SamplesAtOnePointGiveOneCollapsedCubic)
{
    GR_Point2d const p(3.5, -2.25);
    Fitter fitter(1.0, 3, Fitter::Recursive, Fitter::ChordLength, Fitter::CornersOn, Fitter::ResampleOff,
                  Fitter::TangentsFixed, 3, 100.0);
    GR_BezierPath2d output;
    fitter.Fit(Polyline({p, p, p, p, p}), output, false);
    ExpectCubicChain(output, 1);
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(output.GetPoint(i), p) << i;
    EXPECT_EQ(fitter.GetPieces()[0].maxSqError, 0.0);
}

TEST(GR_BezierPath2dFitterTest, CornersNeedASharpTurnAndRoomOnBothSides)
{
    // Tolerance 1: legs are re-sampled at 3 units, so a leg of 20 gives 7 samples and the turn is sample 7.
    struct Case
    {
        char const* name;
        double leg;
        double interiorAngle;
        std::vector<int> corners;
    } const cases[] = {
        {"right angle, long legs", 20.0, 90.0, {0, 7, 14}},
        {"right angle, legs too short to rise again", 10.0, 90.0, {0, 8}},
        {"sixty degrees", 20.0, 60.0, {0, 7, 13}},
        {"one hundred and ten degrees is too open", 20.0, 110.0, {0, 14}},
        {"straight", 20.0, 180.0, {0, 14}},
    };
    for (Case const& c : cases)
    {
        Fitter fitter = MakeToolFitter(1.0);
        GR_BezierPath2d polyline;
        std::vector<int> corners{42};
        fitter.FindCorners(TwoLegs(c.leg, c.interiorAngle), polyline, corners);
        EXPECT_EQ(corners, c.corners) << c.name;
        EXPECT_EQ(polyline.GetNumPoints(), fitter.GetSamples().size()) << c.name;
        EXPECT_TRUE(polyline.IsPolyline()) << c.name;
    }
}

TEST(GR_BezierPath2dFitterTest, StraightnessIsTheSineOfHalfTheTurn)
{
    Fitter source = MakeToolFitter(1.0);
    GR_BezierPath2d polyline;
    std::vector<int> corners;
    source.FindCorners(TwoLegs(20.0, 90.0), polyline, corners);

    FitterProbe probe(1.0);
    probe.Load(source.GetSamples());
    EXPECT_NEAR(probe.Curvature(7), std::sin(std::numbers::pi / 4), 1e-12);
    EXPECT_NEAR(probe.Curvature(3), 1.0, 1e-12);
    // Two samples after the turn the window no longer spans it.
    EXPECT_NEAR(probe.Curvature(9), 1.0, 1e-12);
}

TEST(GR_BezierPath2dFitterTest, CornerThresholdsAreTheSinesOfHalfTheCornerAngleAndTwentyDegreesMore)
{
    // Samples one unit apart and a window just under three units: the window reaches exactly three samples
    // either way, so at the turn the straightness is sin(angle / 2) of the turn itself.
    double const tolerance = 0.99;
    auto turn = [](double interiorAngleDegrees)
    {
        double const a = interiorAngleDegrees * std::numbers::pi / 180.0;
        std::vector<GR_Point2d> samples;
        for (int i = -10; i <= 0; ++i)
            samples.emplace_back(double(i), 0.0);
        for (int i = 1; i <= 10; ++i)
            samples.emplace_back(-i * std::cos(a), i * std::sin(a));
        return samples;
    };
    struct Case
    {
        double interiorAngle;
        double cornerAngle;
        std::vector<int> corners;
    } const cases[] = {
        // s1 = sin 50 degrees = 0.766044443118978 for the callers' corner angle of 100 degrees.
        {99.9, 100.0, {0, 10, 20}},
        {100.1, 100.0, {0, 20}},
        // Another corner angle moves the threshold with it.
        {59.9, 60.0, {0, 10, 20}},
        {60.1, 60.0, {0, 20}},
    };
    for (Case const& c : cases)
    {
        std::vector<GR_Point2d> const samples = turn(c.interiorAngle);
        FitterProbe probe(tolerance);
        probe.Load(samples);
        EXPECT_NEAR(probe.Curvature(10), std::sin(c.interiorAngle * std::numbers::pi / 360.0), 1e-12);
        FitterProbe angled(tolerance, 3, c.cornerAngle);
        angled.Load(samples);
        angled.DetectCorners();
        EXPECT_EQ(angled.GetCorners(), c.corners) << c.interiorAngle << " at " << c.cornerAngle;
    }

    // The dip must end before the end window: the straightness has to climb back above
    // s2 = sin 60 degrees = 0.8660254037844386 (for 100 degrees). After a right angle cut 5 samples past the
    // turn, the last window reaches from 1 unit before the turn to 5 after it: straightness sqrt(26) / 6,
    // about 0.850, above s1 but not above s2, so no corner. One sample more and the window clears the turn.
    std::vector<GR_Point2d> samples = turn(90.0);
    samples.resize(16);
    FitterProbe cut(tolerance);
    cut.Load(samples);
    EXPECT_NEAR(cut.Curvature(12), std::sqrt(26.0) / 6.0, 1e-12);
    cut.DetectCorners();
    EXPECT_EQ(cut.GetCorners(), (std::vector<int>{0, 15}));
    samples = turn(90.0);
    samples.resize(17);
    cut.Load(samples);
    cut.DetectCorners();
    EXPECT_EQ(cut.GetCorners(), (std::vector<int>{0, 10, 16}));
}

TEST(GR_BezierPath2dFitterTest, RightAngleFitsTwoPiecesMeetingAtTheTurn)
{
    GR_BezierPath2d output;
    Fitter fitter = MakeToolFitter(1.0);
    fitter.Fit(TwoLegs(20.0, 90.0), output, false);
    ExpectCubicChain(output, 2);
    EXPECT_EQ(output.GetPoint(3), GR_Point2d(0.0, 0.0));
    // Each leg is straight: its cubic stays on it.
    for (unsigned int i = 0; i <= 3; ++i)
        EXPECT_NEAR(output.GetPoint(i).y, 0.0, 1e-9) << i;
    for (unsigned int i = 3; i <= 6; ++i)
        EXPECT_NEAR(output.GetPoint(i).x, 0.0, 1e-5) << i;
}

TEST(GR_BezierPath2dFitterTest, CornersKeepTheirDistanceFromEndsAndEachOther)
{
    // A staircase of right angles with legs of 9: re-sampled at 3 units, it turns every 4 samples, the
    // closest that corners may lie. The last turn, at sample 44, is within three samples of the end window
    // and is not a corner.
    std::vector<GR_Point2d> points{GR_Point2d(0, 0)};
    double x = 0.0, y = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        (i % 2 == 0 ? x : y) += 9.0;
        points.emplace_back(x, y);
    }
    Fitter fitter = MakeToolFitter(1.0);
    GR_BezierPath2d polyline;
    std::vector<int> corners;
    fitter.FindCorners(Polyline(points), polyline, corners);
    ASSERT_EQ(fitter.GetSamples().size(), 49u);
    EXPECT_EQ(corners, (std::vector<int>{0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 48}));

    GR_BezierPath2d output;
    fitter.Fit(Polyline(points), output, false);
    EXPECT_EQ(fitter.GetCorners(), corners);
    ExpectCubicChain(output, fitter.GetPieces().size());
    // Each span between corners is one straight leg and needs one piece.
    EXPECT_EQ(output.GetPoint(3), GR_Point2d(9, 0));
    EXPECT_EQ(output.GetPoint(6), GR_Point2d(9, 9));
}

TEST(GR_BezierPath2dFitterTest, FindCornersDetectsEvenWhenFittingWouldNot)
{
    Fitter fitter(1.0, 3, Fitter::Recursive, Fitter::ChordLength, Fitter::CornersOff, Fitter::ResampleOn,
                  Fitter::TangentsFixed, 3, 100.0);
    GR_BezierPath2d polyline;
    std::vector<int> corners;
    fitter.FindCorners(TwoLegs(20.0, 90.0), polyline, corners);
    EXPECT_EQ(corners, (std::vector<int>{0, 7, 14}));

    GR_BezierPath2d output;
    fitter.Fit(TwoLegs(20.0, 90.0), output, false);
    EXPECT_EQ(fitter.GetCorners(), (std::vector<int>{0, 14}));

    // No samples, no corners.
    fitter.FindCorners(GR_BezierPath2d(), polyline, corners);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(polyline.GetNumPoints(), 0u);
}

TEST(GR_BezierPath2dFitterTest, PenStrokeStaysWithinTheTolerance)
{
    GR_BezierPath2d const stroke = PenStroke(300);
    for (int method : {0, 1})
    {
        for (int parametrization : {0, 1, 2})
        {
            Fitter fitter(0.5, 3, method, parametrization, 1, 1, 0, 3, 100.0);
            GR_BezierPath2d output;
            fitter.Fit(stroke, output, false);
            auto const& pieces = fitter.GetPieces();
            ExpectCubicChain(output, pieces.size());
            EXPECT_EQ(output.GetFromPoint(), stroke.GetFromPoint());
            EXPECT_EQ(output.GetToPoint(), stroke.GetToPoint());
            // Pieces tile the samples in order.
            ASSERT_FALSE(pieces.empty());
            EXPECT_EQ(pieces.front().start, 0);
            EXPECT_EQ(pieces.back().end, static_cast<int>(fitter.GetSamples().size()) - 1);
            for (std::size_t k = 1; k < pieces.size(); ++k)
                EXPECT_EQ(pieces[k].start, pieces[k - 1].end);
            for (auto const& piece : pieces)
            {
                if (method != 0)
                    continue;
                EXPECT_GE(piece.end - piece.start, 3);
                if (piece.end - piece.start >= 6)
                {
                    EXPECT_LE(piece.maxSqError, 0.25) << piece.start << ".." << piece.end;
                }
            }
            // Every sample lies near the fitted path.
            for (std::size_t i = 0; i < fitter.GetSamples().size(); i += 7)
                EXPECT_LE(DistanceToPath(output, fitter.GetSamples()[i]), 0.5 * 1.5)
                    << "method " << method << " parametrization " << parametrization << " sample " << i;
        }
    }
}

TEST(GR_BezierPath2dFitterTest, CurvedInputIsFlattenedFirst)
{
    GR_BezierPath2d input;
    GR_Bezier2d arch(3, GR_Constants::Closed, GR_Constants::Closed);
    arch.SetPoint(0, GR_Point2d(0, 0));
    arch.SetPoint(1, GR_Point2d(0, 60));
    arch.SetPoint(2, GR_Point2d(100, 60));
    arch.SetPoint(3, GR_Point2d(100, 0));
    input.Append(arch);

    for (int resample : {0, 1})
    {
        Fitter fitter(0.5, 3, 0, 1, 1, resample, 0, 3, 100.0);
        GR_BezierPath2d output;
        fitter.Fit(input, output, false);
        ASSERT_GE(output.GetNumPointsOnCurve(), 2);
        EXPECT_EQ(output.GetFromPoint(), GR_Point2d(0, 0));
        EXPECT_EQ(output.GetToPoint(), GR_Point2d(100, 0));
        for (int s = 0; s <= 40; ++s)
            EXPECT_LE(DistanceToPath(output, arch.Evaluate(s / 40.0)), 1.0)
                << "resample " << resample << " at " << s;
    }
}

TEST(GR_BezierPath2dFitterTest, ReparametrisationOnlyForNearMisses)
{
    std::vector<GR_Point2d> const samples = QuarterCircle(25, 100.0);
    using Info = GR_BezierPath2dFitter::CubicBezierInfo;
    Info const start(0, 24, GR_Vector2d(0, 1), GR_Vector2d(-1, 0));

    // The error of the plain least-squares fit, measured with a loose tolerance.
    FitterProbe measure(1000.0);
    measure.Load(samples);
    double const firstError = std::sqrt(measure.FirstFit(start).maxSqError);
    ASSERT_GT(firstError, 0.0);
    std::vector<double> const chordParameters = measure.m_parameters;

    struct Case
    {
        double toleranceOverError;
        bool reparametrised;
    } const cases[] = {
        {1.0 / 3.5, false}, // more than three tolerances off: split instead
        {1.0 / 2.9, true},  {1.0, true},
        {1.4, true},        {1.6, false}, // already below two thirds of the tolerance
    };
    for (Case const& c : cases)
    {
        FitterProbe probe(firstError * c.toleranceOverError);
        probe.Load(samples);
        Info piece = start;
        probe.FitSingleCubic(piece);
        EXPECT_EQ(probe.m_parameters != chordParameters, c.reparametrised) << c.toleranceOverError;
        // The kept piece is never worse than the first fit.
        EXPECT_LE(piece.maxSqError, firstError * firstError) << c.toleranceOverError;
        if (c.reparametrised)
        {
            EXPECT_LT(piece.maxSqError, firstError * firstError) << c.toleranceOverError;
        }
    }

    // No passes allowed: no reparametrisation.
    FitterProbe none(firstError, 0);
    none.Load(samples);
    Info piece = start;
    none.FitSingleCubic(piece);
    EXPECT_EQ(none.m_parameters, chordParameters);
}

// The passes evaluate the piece and its derivatives in their own unrolled steps; every residual, error and
// Newton step must be bit for bit what the curve's own Evaluate and GetDerivative give, or fitted outlines
// would drift from the pinned ones.
TEST(GR_BezierPath2dFitterTest, PassesEvaluateExactlyAsTheCurve)
{
    std::vector<GR_Point2d> const samples = QuarterCircle(40, 37.3);
    using Info = GR_BezierPath2dFitter::CubicBezierInfo;
    struct Case
    {
        GR_Vector2d startTangent;
        GR_Vector2d endTangent;
        double tolerance;
    } const cases[] = {
        {GR_Vector2d(0, 1), GR_Vector2d(-1, 0), 0.7},
        {GR_Vector2d(0.6, 0.8), GR_Vector2d(-0.8, -0.6), 0.01}, // skewed tangents: loose fit, large residuals
        {GR_Vector2d(1, 0), GR_Vector2d(0, 1), 5.0},            // behind the ends: the one-third fallback
    };
    for (Case const& c : cases)
    {
        FitterProbe probe(c.tolerance);
        probe.Load(samples);
        Info piece = probe.FirstFit(Info(0, 39, c.startTangent, c.endTangent));
        // Odd parameters too: outside [0, 1] after Newton steps, and exactly 1, where the end point is
        // returned as stored.
        probe.m_parameters[5] = 1.0;
        probe.m_parameters[6] = -0.125;
        probe.m_parameters[7] = 1.0625;
        probe.m_parameters[8] = 0.1 + 0.2;
        std::vector<double> const before = probe.m_parameters;
        probe.ComputeError(piece);

        GR_Bezier2d cubic;
        probe.GetCubicBezier(piece, cubic);
        GR_Bezier2d first;
        cubic.GetDerivative(first);
        GR_Bezier2d second;
        first.GetDerivative(second);
        double sum = 0.0;
        double maximum = 0.0;
        for (int i = 1; i < 39; ++i)
        {
            GR_Vector2d const residual = cubic.Evaluate(before[i]) - samples[i];
            EXPECT_EQ(probe.m_residuals[i].x, residual.x) << i;
            EXPECT_EQ(probe.m_residuals[i].y, residual.y) << i;
            sum += residual.Dot(residual);
            maximum = std::max(maximum, residual.Dot(residual));
        }
        EXPECT_EQ(piece.sumSqError, sum);
        EXPECT_EQ(piece.maxSqError, maximum);

        probe.Reparametrize(piece);
        // The sums come with the new parameters, as a separate pass over them gives them.
        Info summed = piece;
        probe.ComputeCubicSums(summed);
        EXPECT_EQ(piece.C11, summed.C11);
        EXPECT_EQ(piece.C12, summed.C12);
        EXPECT_EQ(piece.C22, summed.C22);
        EXPECT_EQ(piece.X1.x, summed.X1.x);
        EXPECT_EQ(piece.X1.y, summed.X1.y);
        EXPECT_EQ(piece.X2.x, summed.X2.x);
        EXPECT_EQ(piece.X2.y, summed.X2.y);
        for (int i = 1; i < 39; ++i)
        {
            GR_Vector2d const d1 = first.Evaluate(before[i]) - GR_Point2d();
            GR_Vector2d const d2 = second.Evaluate(before[i]) - GR_Point2d();
            GR_Vector2d const r = probe.m_residuals[i];
            double const denominator = d1.Dot(d1) + r.Dot(d2);
            double const expected = denominator != 0.0 ? before[i] - r.Dot(d1) / denominator : before[i];
            EXPECT_EQ(probe.m_parameters[i], expected) << i;
        }
    }
}

TEST(GR_BezierPath2dFitterTest, ControlPointsBehindTheEndsFallBackToThirds)
{
    std::vector<GR_Point2d> samples;
    for (int i = 0; i <= 6; ++i)
        samples.emplace_back(5.0 * i, 0.0);
    FitterProbe probe(0.5);
    probe.Load(samples);
    using Info = GR_BezierPath2dFitter::CubicBezierInfo;

    // Tangents that point back against the travel make the least-squares lengths negative.
    Info backwards(0, 6, GR_Vector2d(-1, 0), GR_Vector2d(-1, 0));
    backwards = probe.FirstFit(backwards);
    EXPECT_DOUBLE_EQ(backwards.alpha1, 10.0);
    EXPECT_DOUBLE_EQ(backwards.alpha2, -10.0);

    // Too few steps for least squares.
    Info shortPiece(0, 2, GR_Vector2d(1, 0), GR_Vector2d(1, 0));
    probe.OptimizeCubic(shortPiece);
    EXPECT_DOUBLE_EQ(shortPiece.alpha1, 10.0 / 3.0);
    EXPECT_DOUBLE_EQ(shortPiece.alpha2, -10.0 / 3.0);

    // Sensible tangents keep the least-squares solution.
    Info forwards(0, 6, GR_Vector2d(1, 0), GR_Vector2d(1, 0));
    forwards = probe.FirstFit(forwards);
    EXPECT_GT(forwards.alpha1, 0.0);
    EXPECT_LT(forwards.alpha2, 0.0);
    EXPECT_NEAR(forwards.maxSqError, 0.0, 1e-18);
}

TEST(GR_BezierPath2dFitterTest, TridiagonalSolverMatchesAKnownSystem)
{
    // [4 1 0; 1 4 1; 0 1 4] x = b with x = ((1, -1), (2, 0), (3, 5))
    std::vector<double> const sub{0, 1, 1}, diagonal{4, 4, 4}, super{1, 1, 0};
    std::vector<GR_Vector2d> const right{GR_Vector2d(6, -4), GR_Vector2d(12, 4), GR_Vector2d(14, 20)};
    std::vector<GR_Vector2d> solution;
    ASSERT_TRUE(FitterProbe::SolveTridiagonal(sub, diagonal, super, right, solution));
    ASSERT_EQ(solution.size(), 3u);
    EXPECT_NEAR(solution[0].x, 1, 1e-12);
    EXPECT_NEAR(solution[0].y, -1, 1e-12);
    EXPECT_NEAR(solution[1].x, 2, 1e-12);
    EXPECT_NEAR(solution[1].y, 0, 1e-12);
    EXPECT_NEAR(solution[2].x, 3, 1e-12);
    EXPECT_NEAR(solution[2].y, 5, 1e-12);

    // A zero pivot reports failure.
    std::vector<double> const singular{0, 4, 4};
    EXPECT_FALSE(FitterProbe::SolveTridiagonal(sub, singular, super, right, solution));
}

TEST(GR_BezierPath2dFitterTest, OptimisedTangentsAreSharedAtJunctions)
{
    Fitter fitter(0.25, 3, 0, 1, 1, 1, 1, 3, 100.0);
    GR_BezierPath2d output;
    fitter.Fit(PenStroke(200), output, false);
    auto const& pieces = fitter.GetPieces();
    ASSERT_GE(pieces.size(), 2u);
    ExpectCubicChain(output, pieces.size());
    for (std::size_t k = 1; k < pieces.size(); ++k)
        EXPECT_EQ(pieces[k].startTangent, pieces[k - 1].endTangent) << k;
}

TEST(GR_BezierPath2dFitterTest, AFitterCanBeReused)
{
    Fitter fitter = MakeToolFitter(0.5);
    GR_BezierPath2d first, other, again;
    fitter.Fit(PenStroke(250), first, false);
    fitter.Fit(TwoLegs(20.0, 90.0), other, false);
    fitter.Fit(PenStroke(250), again, false);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST(GR_BezierPath2dFitterTest, UnknownMethodFitsNothing)
{
    Fitter fitter(0.5, 3, 7, 1, 1, 1, 0, 3, 100.0);
    GR_BezierPath2d output = PenStroke(10);
    fitter.Fit(PenStroke(100), output, false);
    EXPECT_EQ(output.GetNumPoints(), 0u);
    EXPECT_TRUE(fitter.GetPieces().empty());
}

} // namespace gr_bezier_path2d_fitter_test
