// Polygon triangulation of large flattened contours against GLU's tessellator
// (non-zero winding rule, plain triangles) in the same binary. Each of our rows
// also times GLU on the same input and reports "ratio" = our time / GLU's time.

#include "GR_ZVTriangulation.h"

#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <vector>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace
{
using Contour = std::vector<GR_Point2d>;
using Shape = std::vector<Contour>;

constexpr int kContourPoints = 100000;

// A flower outline as the renderer gets it from a flattened curve: points in
// order along a smooth closed line, snapped to the 1/1024 grid.
Contour Flower(int points, double radius, int petals, bool clockwise, double cx = 0, double cy = 0)
{
    Contour contour;
    contour.reserve(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
    {
        double const a = (clockwise ? -2.0 : 2.0) * M_PI * i / points;
        double const r = radius * (1.0 + 0.3 * std::sin(petals * a));
        GR_Point2d p(cx + r * std::cos(a), cy + r * std::sin(a));
        contour.push_back(p.Round(1.0 / 1024.0));
    }
    return contour;
}

// A looping line that crosses itself many times: a trochoid closed on itself.
Contour Loops(int points, double radius, int loops)
{
    Contour contour;
    contour.reserve(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
    {
        double const a = 2.0 * M_PI * i / points;
        GR_Point2d p(radius * std::cos(a) + 0.15 * radius * std::cos(loops * a),
                     radius * std::sin(a) + 0.15 * radius * std::sin(loops * a));
        contour.push_back(p.Round(1.0 / 1024.0));
    }
    return contour;
}

Shape const& SimpleContour()
{
    static Shape const shape{Flower(kContourPoints, 500, 12, false)};
    return shape;
}

Shape const& ContourWithHole()
{
    static Shape const shape{Flower(kContourPoints / 2, 500, 12, false),
                             Flower(kContourPoints / 2, 200, 7, true)};
    return shape;
}

Shape const& SelfCrossingContour()
{
    static Shape const shape{Loops(kContourPoints, 500, 40)};
    return shape;
}

size_t TriangulateOurs(GR_ZVTriangulation& triangulation, Shape const& shape)
{
    GR_TriangulationPointCollection& points = triangulation.GetPointCollection();
    points.Clear();
    for (Contour const& contour : shape)
    {
        points.BeginPath();
        for (GR_Point2d const& p : contour)
        {
            GR_TriangulationPoint point(p);
            points.AddPoint(point);
        }
        points.EndPath();
    }
    triangulation.Triangulate();
    return triangulation.GetTriangles().size();
}

struct GluSink
{
    size_t vertices = 0;
    std::deque<std::array<GLdouble, 3>> combined;
};

void CALLBACK GluVertex(void*, void* data)
{
    ++static_cast<GluSink*>(data)->vertices;
}

void CALLBACK GluEdgeFlag(GLboolean, void*) {}

void CALLBACK GluCombine(GLdouble coords[3], void* [4], GLfloat[4], void** result, void* data)
{
    auto* sink = static_cast<GluSink*>(data);
    sink->combined.push_back({coords[0], coords[1], coords[2]});
    *result = sink->combined.back().data();
}

size_t TriangulateGlu(Shape const& shape)
{
    // GLU wants the coordinates as 3 doubles that live until the end.
    std::vector<std::array<GLdouble, 3>> coordinates;
    for (Contour const& contour : shape)
        for (GR_Point2d const& p : contour)
            coordinates.push_back({p.x, p.y, 0.0});

    GluSink sink;
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluCombine));
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &sink);
    size_t next = 0;
    for (Contour const& contour : shape)
    {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < contour.size(); ++i, ++next)
            gluTessVertex(tess, coordinates[next].data(), coordinates[next].data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return sink.vertices / 3;
}

// GLU's best time of a few runs, in seconds.
double GluSeconds(Shape const& shape)
{
    double best = INFINITY;
    for (int run = 0; run < 3; ++run)
    {
        auto const start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TriangulateGlu(shape));
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

void RunOurs(benchmark::State& state, Shape const& shape)
{
    double const gluSeconds = GluSeconds(shape);
    GR_ZVTriangulation triangulation;
    size_t triangles = 0;
    double best = INFINITY;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        triangles = TriangulateOurs(triangulation, shape);
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["added"] = triangulation.GetAddedPointCount();
    state.counters["glu_ms"] = gluSeconds * 1000.0;
    state.counters["ratio"] = best / gluSeconds;
}

void RunGlu(benchmark::State& state, Shape const& shape)
{
    size_t triangles = 0;
    for (auto _ : state)
    {
        triangles = TriangulateGlu(shape);
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_ZVTriangulation_Contour(benchmark::State& state)
{
    RunOurs(state, SimpleContour());
}
void BM_Glu_Contour(benchmark::State& state)
{
    RunGlu(state, SimpleContour());
}
void BM_ZVTriangulation_ContourWithHole(benchmark::State& state)
{
    RunOurs(state, ContourWithHole());
}
void BM_Glu_ContourWithHole(benchmark::State& state)
{
    RunGlu(state, ContourWithHole());
}
void BM_ZVTriangulation_SelfCrossing(benchmark::State& state)
{
    RunOurs(state, SelfCrossingContour());
}
void BM_Glu_SelfCrossing(benchmark::State& state)
{
    RunGlu(state, SelfCrossingContour());
}
} // namespace

BENCHMARK(BM_Glu_Contour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZVTriangulation_Contour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glu_ContourWithHole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZVTriangulation_ContourWithHole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glu_SelfCrossing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZVTriangulation_SelfCrossing)->Unit(benchmark::kMillisecond);
