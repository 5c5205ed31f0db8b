// The intersection-candidate query of a new stroke against 10,000 indexed strokes, beside the brute-force
// query that tests the box of every piece of every nearby stroke against the boxes of the new stroke's
// pieces, for a short new stroke and for a long one that crosses the page.
// The table is built as the drawing model builds it (128 cells per side, 64-unit cells to start with); the
// "ratio" row gives brute-force time / table time.

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_GeometricHashTable.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int kStrokes = 10000;
// The drawing area, in drawing units.
constexpr double kPage = 4000.0;

// Strokes of two layers: a query asks for those of the first.
GR_Layer* Layer(int i)
{
    static GR_Layer first(nullptr, GR_Layer::eBrushLayer);
    static GR_Layer second(nullptr, GR_Layer::eBrushLayer);
    return i == 0 ? &first : &second;
}

struct Query
{
    GR_BezierPath2d path;
    std::vector<GR_Box2d> pieceBoxes;
    GR_Box2d box;
};

struct Scene
{
    std::vector<GR_VectorStroke*> strokes;
    std::unique_ptr<GR_GeometricHashTable> table;
    // A short new stroke of 20 pieces and a long one of 300 pieces that wanders across the page.
    Query shortQuery;
    Query longQuery;
};

Query MakeQuery(GR_BezierPath2d const& path)
{
    Query q;
    q.path = path;
    q.box = path.GetBox();
    for (int k = 0; k + 1 < path.GetNumPointsOnCurve(); ++k)
    {
        GR_Box2d box;
        path.GetBox(k, box);
        q.pieceBoxes.push_back(box);
    }
    return q;
}

unsigned g_state = 99;
double Next()
{
    g_state = g_state * 1103515245u + 12345u;
    return double((g_state >> 8) & 0xffff) / 65535.0;
}

// A stroke of a few pieces, lines and cubics mixed, wandering about 60 units from its start.
GR_BezierPath2d RandomStroke(GR_Point2d p, int pieces, double step)
{
    GR_BezierPath2d path;
    path.Append(p, true);
    for (int k = 0; k < pieces; ++k)
    {
        if (k % 2 == 1)
        {
            for (int i = 0; i < 2; ++i)
            {
                p = GR_Point2d(p.x + (Next() - 0.5) * step, p.y + (Next() - 0.5) * step);
                path.Append(p, false);
            }
        }
        p = GR_Point2d(p.x + (Next() - 0.5) * step, p.y + (Next() - 0.5) * step);
        path.Append(p, true);
    }
    return path;
}

Scene& TheScene()
{
    static Scene scene = []
    {
        Scene s;
        GR_Box2d page;
        page.AddClosed(GR_Point2d(0, 0));
        page.AddClosed(GR_Point2d(kPage, kPage));
        s.table = std::make_unique<GR_GeometricHashTable>(page, 128, 64.0);
        for (int i = 0; i < kStrokes; ++i)
        {
            GR_StrokeData data;
            data.SetPath(RandomStroke(GR_Point2d(Next() * kPage, Next() * kPage), 8, 30.0));
            GR_VectorStroke* stroke = Layer(i % 4 == 0 ? 1 : 0)->InsertStroke(data);
            s.table->Insert(stroke);
            s.strokes.push_back(stroke);
        }
        s.shortQuery = MakeQuery(RandomStroke(GR_Point2d(kPage * 0.3, kPage * 0.5), 20, 40.0));
        GR_BezierPath2d across;
        for (int k = 0; k <= 300; ++k)
            across.Append(GR_Point2d(kPage * (0.05 + 0.003 * k), kPage * (0.5 + 0.3 * std::sin(k * 0.05))),
                          true);
        s.longQuery = MakeQuery(across);
        return s;
    }();
    return scene;
}

std::set<GR_Layer*> const& QueriedLayers()
{
    static std::set<GR_Layer*> const layers{Layer(0)};
    return layers;
}

Query const& QueryOf(Scene const& s, benchmark::State const& state)
{
    return state.range(0) == 0 ? s.shortQuery : s.longQuery;
}

std::size_t TableCandidates(Scene const& s, Query const& query)
{
    std::vector<GR_GeometricHashTable::IndexStrokeSegment> cells, ranges;
    std::set<GR_GeometricHashTable::StrokeIntersection> candidates;
    s.table->RangeQuery(query.path, cells);
    s.table->RangeQuery(cells, ranges, candidates, QueriedLayers());
    return candidates.size();
}

// Every piece of every stroke of the layers whose box meets the box of a piece of the new stroke; strokes
// whose whole box misses the new stroke's box are passed over at once.
std::size_t BruteForceCandidates(Scene const& s, Query const& query)
{
    std::size_t found = 0;
    GR_Box2d box;
    for (GR_VectorStroke const* stroke : s.strokes)
    {
        if (QueriedLayers().find(stroke->GetLayer()) == QueriedLayers().end() ||
            !stroke->GetBox().IsIntersecting(query.box))
            continue;
        GR_BezierPath2d const& path = stroke->GetBezierPath();
        int const pieces = path.GetNumPointsOnCurve() - 1;
        for (int k = 0; k < pieces; ++k)
        {
            path.GetBox(k, box);
            for (GR_Box2d const& q : query.pieceBoxes)
            {
                if (box.IsIntersecting(q))
                {
                    ++found;
                    break;
                }
            }
        }
    }
    return found;
}

void BM_HashTableCandidates(benchmark::State& state)
{
    Scene const& s = TheScene();
    std::size_t candidates = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates = TableCandidates(s, QueryOf(s, state)));
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_HashTableCandidates)->Arg(0)->Arg(1)->ArgName("long")->Unit(benchmark::kMicrosecond);

void BM_BruteForceCandidates(benchmark::State& state)
{
    Scene const& s = TheScene();
    std::size_t pieces = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pieces = BruteForceCandidates(s, QueryOf(s, state)));
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_BruteForceCandidates)->Arg(0)->Arg(1)->ArgName("long")->Unit(benchmark::kMicrosecond);

// Both in turn, timed by hand, so that one row carries the ratio.
void BM_BruteForceOverTableRatio(benchmark::State& state)
{
    Scene const& s = TheScene();
    double tableSeconds = 0.0, bruteSeconds = 0.0;
    for (auto _ : state)
    {
        auto const t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TableCandidates(s, QueryOf(s, state)));
        auto const t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BruteForceCandidates(s, QueryOf(s, state)));
        auto const t2 = std::chrono::steady_clock::now();
        tableSeconds += std::chrono::duration<double>(t1 - t0).count();
        bruteSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = tableSeconds > 0.0 ? bruteSeconds / tableSeconds : 0.0;
}
BENCHMARK(BM_BruteForceOverTableRatio)->Arg(0)->Arg(1)->ArgName("long")->Unit(benchmark::kMicrosecond);

void BM_HashTableInsert10000(benchmark::State& state)
{
    Scene const& s = TheScene();
    GR_Box2d page;
    page.AddClosed(GR_Point2d(0, 0));
    page.AddClosed(GR_Point2d(kPage, kPage));
    for (auto _ : state)
    {
        GR_GeometricHashTable table(page, 128, 64.0);
        for (GR_VectorStroke* stroke : s.strokes)
            table.Insert(stroke);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_HashTableInsert10000)->Unit(benchmark::kMillisecond);
} // namespace
