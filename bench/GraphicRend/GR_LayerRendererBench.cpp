// Building the canvas object of a large layer (a 100 x 100 grid of painted cells: 10,000 regions bounded by
// 20,200 thick round strokes) beside the references on the same input in the same binary: GLU's tessellator
// on every region outline plus Qt's path stroker on every stroke. "ratio" = our build time / the references'
// time. The recolouring row rewrites every colour of the built object without rebuilding it and reports
// "of_build" = recolour time / build time.

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_LayerRenderer.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "GR_VectorStroke.h"
#include "UT_Rect.h"
#include "VS_CanvasObj.h"
#include "VS_PickingCanvas.h"

#include <benchmark/benchmark.h>

#include <GL/glu.h>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace
{
constexpr int kCells = 100;
constexpr double kCell = 10.0;
constexpr float kHalfWidth = 1.0f;
constexpr int kColourId = 900;

struct Scene
{
    Scene()
    {
        GR_TopologyEngine::Install();
        GR_VectorModel::Install();
        CM_Palette* const palette = palettes.CreateNewPalette(UT_String("Bench"), UT_String("Day"));
        CM_StyleId const day = palette->GetStyleFromNdx(0);
        colour = new CM_Color(day, UT_String("ink"), CM_Color::eSolidColor, kColourId, true);
        colour->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(20, 40, 60, 255)));
        palette->AddColor(colour);
        palette->SetCurrentType(0);
        palettes.AddNewScene(AS_DopeSheetId(1));

        layer = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
        drawing.AppendLayer(layer);
        GR_LineStyle const style(GR_LineStyle::Thick, CM_ColorId_t(kColourId), kHalfWidth, true);
        auto add = [&](double x0, double y0, double x1, double y1)
        {
            GR_BezierPath2d path;
            path.Append(GR_Point2d(x0, y0), true);
            path.Append(GR_Point2d(x1, y1), true);
            GR_StrokeData data;
            data.SetPath(path);
            data.SetLineStyle(style);
            layer->InsertStroke(data);
            segments.push_back({x0, y0, x1, y1});
        };
        for (int row = 0; row <= kCells; ++row)
            for (int column = 0; column < kCells; ++column)
            {
                add(column * kCell, row * kCell, (column + 1) * kCell, row * kCell);
                add(row * kCell, column * kCell, row * kCell, (column + 1) * kCell);
            }
        layer->UpdateTopology();
        for (GR_Contour* contour = layer->GetContourBegin(); contour;
             contour = layer->GetNextContour(contour, false))
            if (!contour->IsOutlineContour())
            {
                contour->SetInsideColor(GR_Color::CreateWith(CM_ColorId_t(kColourId)));
                ++regions;
            }

        ops.SetWindowCoord(UT_Rect(0, 0, 1000, 1000));
        VS_Matrix projection;
        projection.ScaleMatrix(2.0f / 1000.0f, 2.0f / 1000.0f, 1.0f);
        projection.Translate(-1.0f, -1.0f, 0.0f);
        ops.SetProjectionMatrix(projection);
        ops.AttachPalettes(&palettes, AS_DopeSheetId(1));
        GR_GetRendPart(ops)->SetVisualCanvas(&canvas);
    }

    CM_PaletteList palettes;
    CM_Color* colour = nullptr;
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = nullptr;
    std::vector<std::array<double, 4>> segments;
    int regions = 0;
    VS_PickingCanvas canvas{1000, 1000, false};
    CGraphicOps ops;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

struct GluSink
{
    std::size_t vertices = 0;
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

// GLU on every region outline and Qt's stroker on every stroke; answers a checksum.
double References(Scene& scene)
{
    GLUtesselator* const tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(CALLBACK*)()>(&GluCombine));
    gluTessNormal(tess, 0, 0, 1);
    GluSink sink;
    std::vector<std::array<GLdouble, 3>> ring;
    for (GR_Contour* contour = scene.layer->GetContourBegin(); contour;
         contour = scene.layer->GetNextContour(contour, false))
    {
        if (contour->IsOutlineContour())
            continue;
        GR_BezierPath2d path;
        contour->GetBezierPath(path);
        ring.clear();
        for (unsigned i = 0; i < path.GetNumPoints(); ++i)
            ring.push_back({path.GetPoint(i).x, path.GetPoint(i).y, 0.0});
        gluTessBeginPolygon(tess, &sink);
        gluTessBeginContour(tess);
        for (auto& p : ring)
            gluTessVertex(tess, p.data(), p.data());
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
    }
    gluDeleteTess(tess);

    QPainterPathStroker stroker;
    stroker.setWidth(2.0 * kHalfWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    double elements = 0.0;
    for (auto const& s : scene.segments)
    {
        QPainterPath line(QPointF(s[0], s[1]));
        line.lineTo(s[2], s[3]);
        elements += stroker.createStroke(line).elementCount();
    }
    return elements + static_cast<double>(sink.vertices);
}

template <class F> double BestSeconds(F&& f, int runs)
{
    double best = INFINITY;
    for (int run = 0; run < runs; ++run)
    {
        auto const start = std::chrono::steady_clock::now();
        f();
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

std::unique_ptr<VS_CanvasObj> Build(Scene& scene, GR_LayerRenderer& renderer)
{
    GR_LayerRenderer::LayerFunctor const functor(scene.layer, nullptr, nullptr, true, true);
    GR_Renderer::LayerInfos records;
    functor.populate(records);
    return std::unique_ptr<VS_CanvasObj>(renderer.buildCanvasObj(scene.ops, records, 2.0));
}

void BuildLayer(benchmark::State& state)
{
    Scene& scene = TheScene();
    double const references = BestSeconds([&] { benchmark::DoNotOptimize(References(scene)); }, 2);
    GR_LayerRenderer renderer;
    double best = INFINITY;
    std::size_t vertices = 0;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        auto object = Build(scene, renderer);
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        vertices = object ? object->m_vertices.size() : 0;
    }
    state.counters["regions"] = scene.regions;
    state.counters["strokes"] = static_cast<double>(scene.layer->GetStrokeCount());
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["reference_ms"] = references * 1000.0;
    state.counters["ratio"] = best / references;
}

void RecolourLayer(benchmark::State& state)
{
    Scene& scene = TheScene();
    GR_LayerRenderer renderer;
    std::unique_ptr<VS_CanvasObj> object;
    double const build = BestSeconds([&] { object = Build(scene, renderer); }, 2);
    GR_LayerRenderer::LayerFunctor const functor(scene.layer, nullptr, nullptr, true, true);
    double best = INFINITY;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        GR_Renderer::LayerInfos records;
        functor.populate(records);
        renderer.updateColors(scene.ops, records, object.get());
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    state.counters["build_ms"] = build * 1000.0;
    state.counters["of_build"] = best / build;
}
} // namespace

BENCHMARK(BuildLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RecolourLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
