// Flattening of Bezier paths against two references in the same binary:
// Qt's own flattening (QPainterPath::toSubpathPolygons, which flattens at about
// half a device pixel) and a plain uniform subdivision with 16 chords per piece.
// Our rows report "ratio" = our time / Qt's time at the same scale; the "points"
// counter shows how much polyline each method made for it.

// Our headers come before Qt's: Qt defines "slots" as a macro, which is also a
// member name of the segment records.
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"

#include <benchmark/benchmark.h>

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
// Deterministic strokes of 40 cubic pieces each, wandering over a 1000-unit page.
std::vector<GR_BezierPath2d> const& Strokes()
{
    static std::vector<GR_BezierPath2d> const strokes = []
    {
        std::vector<GR_BezierPath2d> result;
        unsigned state = 12345;
        auto next = [&state]
        {
            state = state * 1103515245u + 12345u;
            return double((state >> 8) & 0xffff) / 65535.0;
        };
        for (int s = 0; s < 50; ++s)
        {
            GR_BezierPath2d path;
            GR_Point2d p(next() * 1000, next() * 1000);
            for (int k = 0; k < 40; ++k)
            {
                GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
                piece.SetPoint(0, p);
                for (unsigned i = 1; i <= 3; ++i)
                {
                    p = GR_Point2d(p.x + (next() - 0.5) * 60, p.y + (next() - 0.5) * 60);
                    piece.SetPoint(i, p);
                }
                path.Append(piece);
            }
            result.push_back(path);
        }
        return result;
    }();
    return strokes;
}

std::vector<QPainterPath> const& QtStrokes()
{
    static std::vector<QPainterPath> const strokes = []
    {
        std::vector<QPainterPath> result;
        for (auto const& path : Strokes())
        {
            QPainterPath q(QPointF(path.GetPoint(0).x, path.GetPoint(0).y));
            for (unsigned i = 1; i + 2 < path.GetNumPoints(); i += 3)
            {
                GR_Point2d a = path.GetPoint(i), b = path.GetPoint(i + 1), c = path.GetPoint(i + 2);
                q.cubicTo(a.x, a.y, b.x, b.y, c.x, c.y);
            }
            result.push_back(q);
        }
        return result;
    }();
    return strokes;
}

// Qt's flattening of every stroke once at the given scale; the number of points made.
size_t FlattenWithQt(double scale)
{
    QTransform const transform = QTransform::fromScale(scale, scale);
    size_t produced = 0;
    for (auto const& path : QtStrokes())
    {
        QList<QPolygonF> polygons = path.toSubpathPolygons(transform);
        for (auto const& polygon : polygons)
            produced += size_t(polygon.size());
        benchmark::DoNotOptimize(polygons.data());
    }
    return produced;
}

// Qt's best time of a few runs, in seconds.
double QtSeconds(double scale)
{
    double best = INFINITY;
    for (int run = 0; run < 5; ++run)
    {
        auto const start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FlattenWithQt(scale));
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Reports "ratio" = our best time / Qt's best time on the same strokes at the same scale.
void Ours(benchmark::State& state)
{
    double const scale = double(state.range(0));
    double const qtSeconds = QtSeconds(scale);
    GR_BezierPathDiscretizer discretizer(scale, nullptr);
    std::vector<GR_Point2d> points;
    size_t produced = 0;
    double best = INFINITY;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        produced = 0;
        for (auto const& path : Strokes())
        {
            points.clear();
            discretizer.Discretize(path, points);
            produced += points.size();
            benchmark::DoNotOptimize(points.data());
        }
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    state.counters["points"] = double(produced);
    state.counters["qt_ms"] = qtSeconds * 1000.0;
    state.counters["ratio"] = best / qtSeconds;
}

void OursPointByPoint(benchmark::State& state)
{
    double const scale = double(state.range(0));
    GR_BezierPathDiscretizer discretizer(scale, nullptr);
    size_t produced = 0;
    for (auto _ : state)
    {
        produced = 0;
        GR_Point2d p;
        double sum = 0;
        for (auto const& path : Strokes())
        {
            discretizer.Init(path);
            while (discretizer.GetNextPoint(p))
            {
                sum += p.x;
                ++produced;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = double(produced);
}

void QtReference(benchmark::State& state)
{
    double const scale = double(state.range(0));
    size_t produced = 0;
    for (auto _ : state)
        produced = FlattenWithQt(scale);
    state.counters["points"] = double(produced);
}

void UniformReference(benchmark::State& state)
{
    int const chords = 16;
    GR_Bezier2d piece(3, GR_Constants::Closed, GR_Constants::Closed);
    std::vector<GR_Point2d> points;
    size_t produced = 0;
    for (auto _ : state)
    {
        produced = 0;
        for (auto const& path : Strokes())
        {
            points.clear();
            for (int k = 0; k < path.GetNumPieces(); ++k)
            {
                path.GetBezier(k, piece);
                for (int i = 0; i < chords; ++i)
                    points.push_back(piece.Evaluate(double(i) / chords));
            }
            points.push_back(path.GetToPoint());
            produced += points.size();
            benchmark::DoNotOptimize(points.data());
        }
    }
    state.counters["points"] = double(produced);
}
} // namespace

BENCHMARK(Ours)->Arg(1)->Arg(8);
BENCHMARK(OursPointByPoint)->Arg(1)->Arg(8);
BENCHMARK(QtReference)->Arg(1)->Arg(8);
BENCHMARK(UniformReference);
