// Fitting a 2,000-sample pen stroke into cubic pieces, beside a plain least-squares fit of one cubic to all
// the samples (chord-length parameters, end tangents from the first and last steps): the least work any
// fitter does on the same samples. The fitter's row should stay well under 16 ms, one frame at 60 Hz, since
// the tools fit while the pen is still moving; the "ratio" row gives fitter time / reference time.

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dFitter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kSamples = 2000;
// Tolerance of the drawing tools' fits, in drawing units.
constexpr double kTolerance = 1.0;

// A handwriting-like stroke: loops and waves at a varying pen speed, two sharp turns, and a little pen noise.
GR_BezierPath2d const& PenStroke()
{
    static GR_BezierPath2d const stroke = []
    {
        GR_BezierPath2d path;
        unsigned state = 2024;
        auto noise = [&state]
        {
            state = state * 1103515245u + 12345u;
            return (double((state >> 8) & 0xffff) / 65535.0 - 0.5) * 0.4;
        };
        double t = 0.0;
        for (int i = 0; i < kSamples; ++i)
        {
            double const speed = 0.006 + 0.004 * std::sin(i * 0.01);
            t += speed;
            double x = 400.0 * t + 60.0 * std::sin(3.0 * t) + 25.0 * std::cos(7.0 * t);
            double y = 120.0 * std::sin(2.0 * t) + 40.0 * std::sin(5.0 * t);
            // Two zig-zag turns part way through.
            if (i > 700 && i < 760)
                y += 6.0 * (i - 700);
            else if (i >= 760 && i < 820)
                y += 6.0 * (820 - i);
            path.Append(GR_Point2d(x + noise(), y + noise()), true);
        }
        return path;
    }();
    return stroke;
}

void FitWithTools(GR_BezierPath2d const& stroke, GR_BezierPath2d& output)
{
    GR_BezierPath2dFitter fitter(kTolerance, 3, GR_BezierPath2dFitter::Recursive,
                                 GR_BezierPath2dFitter::ChordLength, GR_BezierPath2dFitter::CornersOn,
                                 GR_BezierPath2dFitter::ResampleOn, GR_BezierPath2dFitter::TangentsFixed, 3,
                                 100.0);
    fitter.Fit(stroke, output, false);
}

// One cubic through the first and last sample, its inner control points from the normal equations.
void FitOneCubic(GR_BezierPath2d const& stroke, GR_BezierPath2d& output)
{
    unsigned int const n = stroke.GetNumPoints();
    std::vector<GR_Point2d> points(n);
    std::vector<double> lengths(n, 0.0);
    for (unsigned int i = 0; i < n; ++i)
    {
        points[i] = stroke.GetPoint(i);
        if (i > 0)
            lengths[i] = lengths[i - 1] + points[i].GetDistance(points[i - 1]);
    }
    GR_Point2d const p0 = points.front(), p3 = points.back();
    GR_Vector2d const t1 = (points[1] - p0).GetNormalizedVector();
    GR_Vector2d const t2 = (points[n - 2] - p3).GetNormalizedVector();
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (unsigned int i = 1; i + 1 < n; ++i)
    {
        double const t = lengths[i] / lengths.back(), s = 1.0 - t;
        double const b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
        GR_Vector2d const r = GR_Vector2d(points[i].x, points[i].y) - GR_Vector2d(p0.x, p0.y) * (b0 + b1) -
                              GR_Vector2d(p3.x, p3.y) * (b2 + b3);
        c11 += b1 * b1 * t1.Dot(t1);
        c12 += b1 * b2 * t1.Dot(t2);
        c22 += b2 * b2 * t2.Dot(t2);
        x1 += b1 * r.Dot(t1);
        x2 += b2 * r.Dot(t2);
    }
    double const det = c11 * c22 - c12 * c12;
    double a1 = det != 0.0 ? (c22 * x1 - c12 * x2) / det : 0.0;
    double a2 = det != 0.0 ? (c11 * x2 - c12 * x1) / det : 0.0;
    GR_Bezier2d cubic(3, GR_Constants::Closed, GR_Constants::Closed);
    cubic.SetPoint(0, p0);
    cubic.SetPoint(1, p0 + t1 * a1);
    cubic.SetPoint(2, p3 + t2 * a2);
    cubic.SetPoint(3, p3);
    output.Clear();
    output.Append(cubic);
}

void BM_FitPenStroke(benchmark::State& state)
{
    GR_BezierPath2d const& stroke = PenStroke();
    GR_BezierPath2d output;
    for (auto _ : state)
    {
        FitWithTools(stroke, output);
        benchmark::DoNotOptimize(output);
    }
    state.counters["pieces"] = output.GetNumPointsOnCurve() - 1;
    state.counters["samples"] = kSamples;
}
BENCHMARK(BM_FitPenStroke)->Unit(benchmark::kMillisecond);

void BM_ReferenceOneCubic(benchmark::State& state)
{
    GR_BezierPath2d const& stroke = PenStroke();
    GR_BezierPath2d output;
    for (auto _ : state)
    {
        FitOneCubic(stroke, output);
        benchmark::DoNotOptimize(output);
    }
    state.counters["samples"] = kSamples;
}
BENCHMARK(BM_ReferenceOneCubic)->Unit(benchmark::kMillisecond);

// Both in turn, timed by hand, so that one row carries the ratio.
void BM_FitOverReferenceRatio(benchmark::State& state)
{
    GR_BezierPath2d const& stroke = PenStroke();
    GR_BezierPath2d output;
    double fitSeconds = 0.0, referenceSeconds = 0.0;
    for (auto _ : state)
    {
        auto const t0 = std::chrono::steady_clock::now();
        FitWithTools(stroke, output);
        auto const t1 = std::chrono::steady_clock::now();
        FitOneCubic(stroke, output);
        auto const t2 = std::chrono::steady_clock::now();
        fitSeconds += std::chrono::duration<double>(t1 - t0).count();
        referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(output);
    }
    state.counters["fit_ms"] = benchmark::Counter(fitSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = referenceSeconds > 0.0 ? fitSeconds / referenceSeconds : 0.0;
}
BENCHMARK(BM_FitOverReferenceRatio)->Unit(benchmark::kMillisecond);
} // namespace
