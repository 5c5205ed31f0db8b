// The end of a batch (splitting, joints, contours, nesting, colours) on n short strokes scattered at a fixed
// density, beside the arrangement library building the arrangement of the same segments in the same binary.
// Both rows fit n log n; the engine's rows also report "ratio" = its time / the arrangement's time.

#include "GR_Layer.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorStroke.h"

#include <benchmark/benchmark.h>

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace
{

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using Arrangement = CGAL::Arrangement_2<Traits>;

// n segments of length up to 4 on the 1/1024 grid, in a square whose area grows with n, so that each stroke
// meets a bounded number of others whatever n; every fourth one carries a fill colour on its left.
std::vector<std::pair<GR_Point2d, GR_Point2d>> Segments(int n)
{
    std::mt19937 random(11);
    double const side = 2.0 * std::sqrt(static_cast<double>(n));
    std::uniform_real_distribution<double> position(0.0, side);
    std::uniform_real_distribution<double> offset(-2.0, 2.0);
    std::vector<std::pair<GR_Point2d, GR_Point2d>> segments;
    while (static_cast<int>(segments.size()) < n)
    {
        GR_Point2d a(position(random), position(random));
        GR_Point2d b(a.x + offset(random), a.y + offset(random));
        a.Round(1.0 / 1024.0);
        b.Round(1.0 / 1024.0);
        if (a != b)
            segments.push_back({a, b});
    }
    return segments;
}

double ArrangementSeconds(std::vector<std::pair<GR_Point2d, GR_Point2d>> const& segments)
{
    std::vector<Traits::Segment_2> input;
    input.reserve(segments.size());
    for (auto const& [a, b] : segments)
        input.emplace_back(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y));
    auto const start = std::chrono::steady_clock::now();
    Arrangement arrangement;
    CGAL::insert(arrangement, input.begin(), input.end());
    benchmark::DoNotOptimize(arrangement.number_of_faces());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Arrangement(benchmark::State& state)
{
    auto const segments = Segments(static_cast<int>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(ArrangementSeconds(segments));
    state.SetComplexityN(state.range(0));
}

void BM_EndBatch(benchmark::State& state)
{
    GR_TopologyEngine::Install();
    auto const segments = Segments(static_cast<int>(state.range(0)));
    UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(CM_ColorId_t(5));
    double ours = 0.0;
    // The best of three runs, so that a cold first run does not flatter the ratio.
    double reference = ArrangementSeconds(segments);
    for (int i = 0; i < 2; ++i)
        reference = std::min(reference, ArrangementSeconds(segments));
    for (auto _ : state)
    {
        GR_Layer layer(nullptr, GR_Layer::eBrushLayer);
        std::vector<GR_VectorStroke*> batch;
        batch.reserve(segments.size());
        for (std::size_t i = 0; i < segments.size(); ++i)
        {
            GR_BezierPath2d path;
            path.Append(segments[i].first, true);
            path.Append(segments[i].second, true);
            GR_StrokeData data;
            data.SetPath(path);
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 1.0f, true));
            if (i % 4 == 0)
                data.SetColor(GR_StrokeData::SecondSide, fill);
            batch.push_back(layer.InsertStroke(data));
        }
        auto const start = std::chrono::steady_clock::now();
        GR_TopologyEngine::EndBatch(layer, batch, 1);
        double const seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        ours += seconds;
        benchmark::DoNotOptimize(layer.GetContourCount());
    }
    state.SetComplexityN(state.range(0));
    if (state.iterations() > 0 && reference > 0.0)
        state.counters["ratio"] = ours / static_cast<double>(state.iterations()) / reference;
}

} // namespace

BENCHMARK(BM_EndBatch)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_Arrangement)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
