// Interactive edits of one dense layer through the drawing access: short curved brush strokes, every fourth
// with a fill on its left, spread over 1920 x 1080 in one layer, as after a merge. Each edit is timed with
// the engine working on the edit's neighbourhood ("incremental" 1) and with the whole layer rebuilt (0), and
// the stroke edits beside the arrangement library inserting the same polyline into the arrangement of the
// drawing's flattened strokes. The top right corner (200 x 200) holds only a small closed square, so that a
// stroke drawn there crosses nothing and a fill inside the square finds a small region.
//
// The "first edit after load" rows read the same drawing back from its stored form and build its contours as
// the first draw of an opened drawing does, then time one edit: as the first edit of the layer, or made
// second, after the same kind of edit, untimed.
//
// Counters (the most of any run): "crossed" the strokes the new stroke crossed, "pieces" the pieces it was
// cut into, "strokes" the layer's strokes after the edit; "cpu_ms" the mean CPU time of this thread per timed
// edit, steadier than the wall time on a loaded machine.
// Run on one core (taskset) and with repetitions; the machine is shared.

#include "CPersistentStore.h"
#include "CpuStopwatch.h"
#include "DB_MemFile.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Paint.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using Arrangement = CGAL::Arrangement_2<Traits>;

constexpr double kWidth = 1920.0;
constexpr double kHeight = 1080.0;
// The empty corner.
constexpr double kCornerX = kWidth - 200.0;
constexpr double kCornerY = kHeight - 200.0;
// The new strokes' line colour, which tells their pieces from the drawing's.
constexpr int kEditColour = 9;
constexpr int kFillColour = 5;

GR_LineStyle BrushStyle(int colour)
{
    return GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(colour), 1.5f, true);
}

// A short arc of three quadratic pieces, `shortest` to `shortest + range` units long, bent by up to a quarter
// turn.
GR_BezierPath2d BrushStroke(std::mt19937& random, double shortest, double range)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;)
    {
        GR_Point2d const centre(unit(random) * kWidth, unit(random) * kHeight);
        double const length = shortest + range * unit(random);
        double const heading = unit(random) * 2.0 * M_PI;
        double const bend = (unit(random) - 0.5) * M_PI / 2.0;
        GR_BezierPath2d path;
        GR_Box2d box;
        for (int k = 0; k <= 6; ++k)
        {
            double const s = (k / 6.0 - 0.5) * length;
            double const angle = heading + bend * (k / 6.0 - 0.5);
            GR_Point2d p(centre.x + s * std::cos(angle), centre.y + s * std::sin(angle));
            p.Round(1.0 / 1024.0);
            path.Append(p, k % 2 == 0);
            box.AddClosed(p);
        }
        bool const inCorner = box.GetMax().x >= kCornerX - 2.0 && box.GetMax().y >= kCornerY - 2.0;
        bool const inside = box.GetMin().x > 0.0 && box.GetMin().y > 0.0 && box.GetMax().x < kWidth &&
                            box.GetMax().y < kHeight;
        if (!inCorner && inside)
            return path;
    }
}

// A wavy 200-point polyline from `from`, `length` units to the right.
GR_BezierPath2d LongStroke(GR_Point2d const& from, double length, double wave, bool vertical)
{
    GR_BezierPath2d path;
    for (int k = 0; k < 200; ++k)
    {
        double const s = length * k / 199.0;
        double const w = wave * std::sin(k * 0.2);
        GR_Point2d p = vertical ? GR_Point2d(from.x + w, from.y + s) : GR_Point2d(from.x + s, from.y + w);
        p.Round(1.0 / 1024.0);
        path.Append(p, true);
    }
    return path;
}

GR_BezierPath2d Polyline(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        path.Append(p, true);
    return path;
}

// The path sampled at `samples` points per piece.
std::vector<GR_Point2d> Flattened(GR_BezierPath2d const& path, int samples)
{
    std::vector<GR_Point2d> points;
    int const pieces = path.GetNumPieces();
    for (int i = 0; i < pieces; ++i)
        for (int k = 0; k < samples; ++k)
            points.push_back(path.Evaluate(i + double(k) / samples));
    points.push_back(path.Evaluate(double(pieces)));
    return points;
}

void AddSegments(std::vector<GR_Point2d> const& points, std::vector<Traits::X_monotone_curve_2>& out)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i - 1] != points[i])
            out.emplace_back(Kernel::Point_2(points[i - 1].x, points[i - 1].y),
                             Kernel::Point_2(points[i].x, points[i].y));
}

// The dense drawing: n brush strokes and the small square in the corner, all in one layer, from one batch.
struct Scene
{
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{nullptr};
    GR_Layer* layer = nullptr;
    double bulkSeconds = 0.0;

    // Strokes 20 to 50 units long; `dense`, 30 to 75, so that 10,000 of them split into more than 80,000.
    explicit Scene(int n, bool dense = false)
    {
        GR_TopologyEngine::Install();
        access.SetCurrentDrawing(&drawing);
        std::mt19937 random(7);
        UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(CM_ColorId_t(kFillColour));
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        for (int i = 0; i < n; ++i)
        {
            GR_StrokeData data;
            data.SetPath(dense ? BrushStroke(random, 30.0, 45.0) : BrushStroke(random, 20.0, 30.0));
            data.SetLineStyle(BrushStyle(2));
            if (i % 4 == 0)
                data.SetColor(GR_StrokeData::SecondSide, fill);
            access.Insert(data, layer);
        }
        GR_StrokeData square;
        square.SetPath(Polyline({{1780, 940}, {1800, 940}, {1800, 960}, {1780, 960}, {1780, 940}}));
        square.SetLineStyle(BrushStyle(2));
        access.Insert(square, layer);
        auto const start = std::chrono::steady_clock::now();
        access.EndOperations(true);
        bulkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        layer->UpdateTopology();
    }

    // Inserts the stroke in a batch of its own; answers the seconds and how many strokes it crossed, and adds
    // the CPU seconds of the edit to `cpu`.
    double Insert(GR_BezierPath2d const& path, int& crossed, int& pieces, double* cpu = nullptr)
    {
        std::set<GR_VectorStroke*> const before(layer->GetStrokes().begin(), layer->GetStrokes().end());
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(BrushStyle(kEditColour));
        test_support::CpuStopwatch const cpuWatch;
        auto const start = std::chrono::steady_clock::now();
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.Insert(data, layer);
        access.EndOperations(true);
        double const seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cpu)
            *cpu += cpuWatch.ElapsedSeconds();
        // Untimed: the pieces of the new stroke go again, in a batch of their own.
        std::vector<GR_VectorStroke*> added;
        crossed = 0;
        for (GR_VectorStroke* s : layer->GetStrokes())
            if (!before.count(s))
            {
                if (s->GetLineStyle().GetColorID() == CM_ColorId_t(kEditColour))
                    added.push_back(s);
                else
                    ++crossed;
            }
        pieces = static_cast<int>(added.size());
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        for (GR_VectorStroke* s : added)
            access.Erase(s);
        access.EndOperations(true);
        layer->UpdateTopology();
        return seconds;
    }
};

// One scene per size, kept between the rows of a run; the full and the incremental rows edit the same one.
Scene& SceneOf(int n)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& scene = scenes[n];
    if (!scene)
        scene = std::make_unique<Scene>(n);
    return *scene;
}

// A stroke through the middle that crosses about twenty strokes whatever the drawing's size, as an animator's
// stroke through a dense part of a drawing does: 130 units long among 10,000 strokes, most of the width among
// 1,000 (the drawing is not evenly dense, so the length is not simply ten times as much).
GR_BezierPath2d CrossingStroke(int strokes, double shift = 0.0)
{
    double const length = strokes >= 10000 ? 130.0 : 1800.0;
    return LongStroke(GR_Point2d(925.0 - length / 2.0, 540.0 + shift), length, 6.0, false);
}

GR_BezierPath2d CornerStroke(int, double shift = 0.0)
{
    return LongStroke(GR_Point2d(1890.0 - shift, 890.0), 180.0, 4.0, true);
}

// Each run draws the stroke a little higher than the one before, so that it crosses the strokes at new
// points rather than at the joints the last run left.
void RunInsert(benchmark::State& state, GR_BezierPath2d (*stroke)(int, double))
{
    int const n = static_cast<int>(state.range(0));
    Scene& scene = SceneOf(n);
    GR_TopologyEngine::SetIncremental(state.range(1) != 0);
    int crossed = 0;
    int pieces = 0;
    double shift = 0.0;
    double cpu = 0.0;
    // One edit first, untimed: the row before may have left the layer without what the engine keeps.
    scene.Insert(stroke(n, -0.37), crossed, pieces);
    crossed = 0;
    pieces = 0;
    for (auto _ : state)
    {
        int crossedNow = 0;
        int piecesNow = 0;
        state.SetIterationTime(scene.Insert(stroke(n, shift), crossedNow, piecesNow, &cpu));
        crossed = std::max(crossed, crossedNow);
        pieces = std::max(pieces, piecesNow);
        shift += 0.37;
    }
    state.counters["pieces"] = pieces;
    GR_TopologyEngine::SetIncremental(true);
    state.counters["crossed"] = crossed;
    state.counters["strokes"] = static_cast<double>(scene.layer->GetStrokeCount());
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}

void BM_CrossingStroke(benchmark::State& state)
{
    RunInsert(state, &CrossingStroke);
}

void BM_CornerStroke(benchmark::State& state)
{
    RunInsert(state, &CornerStroke);
}

// A fill inside the small square and its colour, as the paint bucket does it, with a gap setting of 4.
void BM_PaintFill(benchmark::State& state)
{
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    GR_TopologyEngine::SetIncremental(state.range(1) != 0);
    int colour = 20;
    auto const fill = [&scene, &colour]
    {
        GR_Contour* region =
            GR_Paint(scene.access, false, 4.0, 0.0).Paint(GR_Point2d(1790, 950), scene.layer);
        if (region)
        {
            scene.access.BeginOperations(GR_DrawingAccess::eNormalFill);
            scene.access.SetContourAndChildrenColor(region, GR_Color::CreateWith(CM_ColorId_t(colour)));
            scene.access.EndOperations(true);
        }
        colour = colour == 20 ? 21 : 20;
        return region != nullptr;
    };
    // Two fills first, untimed: the row before may have left the layer without what the engine keeps, and
    // the end of batch that builds it again may leave regions to settle (strokes it dropped), which the next
    // end of batch does once over every face and stroke. The timed fills are those of a settled layer.
    fill();
    fill();
    double cpu = 0.0;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        test_support::CpuStopwatch const cpuWatch;
        bool const found = fill();
        cpu += cpuWatch.ElapsedSeconds();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!found)
            state.SkipWithError("no region at the point");
    }
    GR_TopologyEngine::SetIncremental(true);
    state.counters["strokes"] = static_cast<double>(scene.layer->GetStrokeCount());
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}

// The bulk batch that made the drawing: n strokes inserted at once.
void BM_BulkBatch(benchmark::State& state)
{
    GR_TopologyEngine::SetIncremental(state.range(1) != 0);
    for (auto _ : state)
    {
        Scene scene(static_cast<int>(state.range(0)));
        state.SetIterationTime(scene.bulkSeconds);
    }
    GR_TopologyEngine::SetIncremental(true);
}

// The arrangement library inserting the stroke's segments one by one into the arrangement of the scene's
// flattened strokes (two samples per piece).
void RunArrangementInsert(benchmark::State& state, GR_BezierPath2d const& path)
{
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    std::vector<Traits::X_monotone_curve_2> drawn;
    for (GR_VectorStroke* s : scene.layer->GetStrokes())
        AddSegments(Flattened(s->GetBezierPath(), 2), drawn);
    Arrangement base;
    CGAL::insert(base, drawn.begin(), drawn.end());
    std::vector<Traits::X_monotone_curve_2> added;
    AddSegments(Flattened(path, 1), added);
    double cpu = 0.0;
    for (auto _ : state)
    {
        Arrangement arrangement(base);
        test_support::CpuStopwatch const cpuWatch;
        auto const start = std::chrono::steady_clock::now();
        for (Traits::X_monotone_curve_2 const& segment : added)
            CGAL::insert(arrangement, segment);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += cpuWatch.ElapsedSeconds();
        benchmark::DoNotOptimize(arrangement.number_of_faces());
    }
    state.counters["segments"] = static_cast<double>(drawn.size());
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}

void BM_ArrangementCrossingStroke(benchmark::State& state)
{
    RunArrangementInsert(state, CrossingStroke(static_cast<int>(state.range(0))));
}

void BM_ArrangementCornerStroke(benchmark::State& state)
{
    RunArrangementInsert(state, CornerStroke(static_cast<int>(state.range(0))));
}

// The dense scene's drawing as stored.
std::vector<unsigned char> const& StoredScene(int n)
{
    static std::map<int, std::vector<unsigned char>> stored;
    std::vector<unsigned char>& bytes = stored[n];
    if (bytes.empty())
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            Scene(n, true).drawing.Store(store);
        }
        unsigned char const* data = memory.GetBuffer();
        bytes.assign(data, data + memory.GetLength());
    }
    return bytes;
}

// A drawing read back from its stored form, its one layer's contours built as a first draw builds them.
struct Loaded
{
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{nullptr};
    GR_Layer* layer = nullptr;

    explicit Loaded(std::vector<unsigned char> const& bytes)
    {
        DB_MemFile memory;
        memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
        memory.Reset();
        CPersistentStore store(&memory, true);
        drawing.Load(store);
        access.SetCurrentDrawing(&drawing);
        layer = drawing.GetLayerAt(0);
        layer->UpdateTopology();
    }

    void Stroke(GR_BezierPath2d const& path)
    {
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(BrushStyle(kEditColour));
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.Insert(data, layer);
        access.EndOperations(true);
    }

    bool Fill(int colour)
    {
        GR_Contour* region = GR_Paint(access, false, 4.0, 0.0).Paint(GR_Point2d(1790, 950), layer);
        if (!region)
            return false;
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.SetContourAndChildrenColor(region, GR_Color::CreateWith(CM_ColorId_t(colour)));
        access.EndOperations(true);
        return true;
    }
};

// Reading the drawing and building its layer's contours once, as opening it and drawing it does.
void BM_LoadAndDrawOnce(benchmark::State& state)
{
    std::vector<unsigned char> const& bytes = StoredScene(static_cast<int>(state.range(0)));
    double cpu = 0.0;
    for (auto _ : state)
    {
        test_support::CpuStopwatch const cpuWatch;
        auto const start = std::chrono::steady_clock::now();
        Loaded loaded(bytes);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += cpuWatch.ElapsedSeconds();
        state.counters["strokes"] = static_cast<double>(loaded.layer->GetStrokeCount());
    }
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}

// One edit on a freshly read drawing: "edit" 0 the stroke crossing about twenty strokes, 1 the stroke in the
// empty corner, 2 the paint fill in the small square; "second" 1 when the same kind of edit was made first,
// untimed. "builds" counts the whole-layer builds of the timed edit.
void BM_FirstEditAfterLoad(benchmark::State& state)
{
    int const n = static_cast<int>(state.range(0));
    int const edit = static_cast<int>(state.range(1));
    bool const second = state.range(2) != 0;
    std::vector<unsigned char> const& bytes = StoredScene(n);
    double cpu = 0.0;
    double builds = 0.0;
    for (auto _ : state)
    {
        // Reading and the edit made first are not timed (the time is the edit's alone).
        auto loaded = std::make_unique<Loaded>(bytes);
        if (second)
        {
            if (edit == 0)
                loaded->Stroke(CrossingStroke(n, -0.37));
            else if (edit == 1)
                loaded->Stroke(CornerStroke(n, -0.37));
            else
                loaded->Fill(20);
        }
        std::size_t const strokesBefore = loaded->layer->GetStrokeCount();
        std::uint64_t const buildsBefore = GR_TopologyEngine::GetBuildCount();
        test_support::CpuStopwatch const cpuWatch;
        auto const start = std::chrono::steady_clock::now();
        if (edit == 0)
            loaded->Stroke(CrossingStroke(n));
        else if (edit == 1)
            loaded->Stroke(CornerStroke(n));
        else if (!loaded->Fill(21))
            state.SkipWithError("no region at the point");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += cpuWatch.ElapsedSeconds();
        builds += static_cast<double>(GR_TopologyEngine::GetBuildCount() - buildsBefore);
        // The pieces the strokes it crossed gained, and its own.
        state.counters["added"] = static_cast<double>(loaded->layer->GetStrokeCount() - strokesBefore);
        state.counters["strokes"] = static_cast<double>(strokesBefore);
    }
    if (state.iterations() > 0)
    {
        state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
        state.counters["builds"] = builds / static_cast<double>(state.iterations());
    }
}

std::size_t AllocatedBytes()
{
    return mallinfo2().uordblks;
}

// Memory, in bytes counted by the allocator: "kept" what the layer keeps beside its joints and contours (the
// faces, components and hash table of its last batch), "strokes" what a copy of the layer's strokes takes.
void BM_KeptMemory(benchmark::State& state)
{
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    double kept = 0.0;
    double strokes = 0.0;
    for (auto _ : state)
    {
        // A batch that keeps the topology, then the topology dropped and built again without being kept.
        int crossed = 0;
        int pieces = 0;
        scene.Insert(CornerStroke(0), crossed, pieces);
        std::size_t const before = AllocatedBytes();
        scene.layer->SetKeptTopology(nullptr);
        kept = static_cast<double>(before - AllocatedBytes());
        std::size_t const empty = AllocatedBytes();
        {
            GR_Layer copy(nullptr, GR_Layer::eBrushLayer);
            for (GR_VectorStroke const* s : scene.layer->GetStrokes())
            {
                GR_StrokeData data;
                s->GetStrokeData(data);
                copy.InsertStroke(data);
            }
            strokes = static_cast<double>(AllocatedBytes() - empty);
        }
        state.SetIterationTime(1e-3);
    }
    state.counters["kept"] = kept;
    state.counters["strokes"] = strokes;
    state.counters["ratio"] = strokes > 0.0 ? kept / strokes : 0.0;
}

// The same for the dense drawing read back and drawn once: what its layer keeps from that first build.
void BM_KeptMemoryAfterLoad(benchmark::State& state)
{
    std::vector<unsigned char> const& bytes = StoredScene(static_cast<int>(state.range(0)));
    double kept = 0.0;
    double strokes = 0.0;
    for (auto _ : state)
    {
        Loaded loaded(bytes);
        std::size_t const before = AllocatedBytes();
        loaded.layer->SetKeptTopology(nullptr);
        kept = static_cast<double>(before - AllocatedBytes());
        std::size_t const empty = AllocatedBytes();
        {
            GR_Layer copy(nullptr, GR_Layer::eBrushLayer);
            for (GR_VectorStroke const* s : loaded.layer->GetStrokes())
            {
                GR_StrokeData data;
                s->GetStrokeData(data);
                copy.InsertStroke(data);
            }
            strokes = static_cast<double>(AllocatedBytes() - empty);
        }
        state.SetIterationTime(1e-3);
    }
    state.counters["kept"] = kept;
    state.counters["strokes"] = strokes;
    state.counters["ratio"] = strokes > 0.0 ? kept / strokes : 0.0;
}

} // namespace

BENCHMARK(BM_KeptMemoryAfterLoad)->Arg(1000)->Arg(10000)->ArgNames({"n"})->UseManualTime()->Iterations(1);
BENCHMARK(BM_KeptMemory)->Arg(1000)->Arg(10000)->ArgNames({"n"})->UseManualTime()->Iterations(1);
BENCHMARK(BM_CrossingStroke)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->ArgNames({"n", "incremental"})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CornerStroke)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->ArgNames({"n", "incremental"})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrangementCrossingStroke)
    ->Args({1000})
    ->Args({10000})
    ->ArgNames({"n"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrangementCornerStroke)
    ->Args({1000})
    ->Args({10000})
    ->ArgNames({"n"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFill)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->ArgNames({"n", "incremental"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkBatch)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->ArgNames({"n", "incremental"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndDrawOnce)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgNames({"n"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstEditAfterLoad)
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"n", "edit", "second"})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
