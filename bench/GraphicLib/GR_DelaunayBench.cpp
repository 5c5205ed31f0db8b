// Constrained Delaunay triangulation through our triangulation function and through the Delaunay wrapper
// (which also snaps, merges and checks the input), beside the computational-geometry library called directly
// on the same input in the same binary. Each of our rows reports "ratio" = our time / the direct call's time.

#include "GR_Delaunay.h"
#include "GR_Triangulate.h"

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace
{

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using FaceBase =
    CGAL::Triangulation_face_base_with_info_2<bool, Kernel,
                                              CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using DataStructure =
    CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<Kernel>, FaceBase>;
using Direct = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;

struct Input
{
    GR_TriangulateIO io;
    std::vector<GR_Point2d> polygon; // the outline alone, for the wrapper
};

void AddRing(GR_TriangulateIO& io, std::vector<GR_Point2d> const& ring)
{
    int const first = int(io.points.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        io.points.push_back(ring[i]);
        io.segments.emplace_back(first + int(i), first + int((i + 1) % ring.size()));
    }
}

// A square outline with n random points inside, on the 1/1024 grid.
Input PointSet(int n)
{
    Input in;
    in.polygon = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    AddRing(in.io, in.polygon);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(1024, 999 * 1024);
    for (int i = 0; i < n; ++i)
        in.io.points.emplace_back(coordinate(random) / 1024.0, coordinate(random) / 1024.0);
    return in;
}

// A wavy closed contour of n vertices with a little jitter, like a flattened brush outline, and a round hole.
Input Contour(int n)
{
    Input in;
    std::mt19937 random(9);
    std::uniform_real_distribution<double> jitter(-1, 1);
    for (int i = 0; i < n; ++i)
    {
        double const a = 2 * M_PI * i / n;
        double const r = 800 + 150 * std::sin(7 * a) + jitter(random);
        in.polygon.emplace_back(std::round(r * std::cos(a) * 1024) / 1024,
                                std::round(r * std::sin(a) * 1024) / 1024);
    }
    AddRing(in.io, in.polygon);
    std::vector<GR_Point2d> hole;
    for (int i = 0; i < n / 4; ++i)
    {
        double const a = 2 * M_PI * i / (n / 4);
        hole.emplace_back(std::round(300 * std::cos(a) * 1024) / 1024,
                          std::round(300 * std::sin(a) * 1024) / 1024);
    }
    AddRing(in.io, hole);
    in.io.holes.emplace_back(0, 0);
    return in;
}

// The same work done directly: spatially sorted insertion, the constraints, the outside and the holes
// removed.
std::size_t TriangulateDirect(Input const& in)
{
    Direct cdt;
    std::vector<Direct::Point> points;
    points.reserve(in.io.points.size());
    for (GR_Point2d const& p : in.io.points)
        points.emplace_back(p.x, p.y);
    cdt.insert_constraints(points.begin(), points.end(), in.io.segments.begin(), in.io.segments.end());
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info() = true;
    auto flood = [&cdt](Direct::Face_handle start)
    {
        if (!start->info())
            return;
        std::deque<Direct::Face_handle> queue{start};
        start->info() = false;
        while (!queue.empty())
        {
            Direct::Face_handle const f = queue.front();
            queue.pop_front();
            for (int i = 0; i < 3; ++i)
            {
                Direct::Face_handle const n = f->neighbor(i);
                if (!cdt.is_constrained({f, i}) && n->info())
                {
                    n->info() = false;
                    queue.push_back(n);
                }
            }
        }
    };
    flood(cdt.infinite_face());
    for (GR_Point2d const& h : in.io.holes)
        flood(cdt.locate(Direct::Point(h.x, h.y)));
    std::size_t triangles = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        triangles += f->info() ? 1 : 0;
    return triangles;
}

double DirectSeconds(Input const& in)
{
    double best = INFINITY;
    for (int run = 0; run < 3; ++run)
    {
        auto const start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TriangulateDirect(in));
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

template <class Run> void RunOurs(benchmark::State& state, Input const& in, Run run)
{
    double const direct = DirectSeconds(in);
    std::size_t triangles = 0;
    double best = INFINITY;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        triangles = run();
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
    state.counters["direct_ms"] = direct * 1000.0;
    state.counters["ratio"] = best / direct;
}

void BM_Triangulate_PointSet(benchmark::State& state)
{
    Input const in = PointSet(int(state.range(0)));
    RunOurs(state, in,
            [&in]
            {
                GR_TriangulateIO out;
                GR_Triangulate("zpenPIQ", in.io, out);
                return out.triangles.size();
            });
}

void BM_Triangulate_Contour(benchmark::State& state)
{
    Input const in = Contour(int(state.range(0)));
    RunOurs(state, in,
            [&in]
            {
                GR_TriangulateIO out;
                GR_Triangulate("zpenPNIQ", in.io, out);
                return out.triangles.size();
            });
}

// The wrapper on the outline alone: snapping, merging and the crossing sweep come on top.
void BM_Delaunay_Polygon(benchmark::State& state)
{
    Input in = Contour(int(state.range(0)));
    in.io.points.resize(in.polygon.size());
    in.io.segments.resize(in.polygon.size());
    in.io.holes.clear();
    RunOurs(state, in,
            [&in]
            {
                GR_Delaunay::Settings settings;
                settings.maxArea = -1;
                GR_Delaunay::Triangulation t;
                GR_Delaunay::compute(in.polygon, t, settings);
                return t.triangles.size();
            });
}

void BM_Direct_Contour(benchmark::State& state)
{
    Input const in = Contour(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TriangulateDirect(in));
}

} // namespace

// The direct call's time is the best of three runs; ours is the best of as many iterations as the minimum
// time allows, so our rows keep a minimum time of their own that gives them at least as many, whatever the
// command line asks.
BENCHMARK(BM_Triangulate_PointSet)->Arg(20000)->MinTime(0.3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Triangulate_Contour)->Arg(20000)->Arg(100000)->MinTime(0.3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delaunay_Polygon)->Arg(20000)->MinTime(0.3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct_Contour)->Arg(20000)->Unit(benchmark::kMillisecond);
