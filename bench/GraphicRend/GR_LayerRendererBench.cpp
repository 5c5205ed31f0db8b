// Building the canvas object of a large layer (a 100 x 100 grid of painted cells: 10,000 regions bounded by
// 20,200 thick round strokes) beside the references on the same input in the same binary: GLU's tessellator
// on every region outline plus Qt's path stroker on every stroke. Both sides start from the finished scene
// (strokes, topology and region colours are made once, outside every timed part) and read their input from
// the layer inside the timed part: the references take each region's outline and each stroke's segment, our
// build collects its records and flattens the strokes. Times are the thread's CPU time, the two sides
// alternating in every iteration so that the machine's load weighs on both alike; each side keeps its best.
// "ratio" = our build time / the references' time; "first_build_ms" is the run's first build, the only one
// without the memory of an earlier object to reuse. Every build's digest must be the same. The recolouring
// row rewrites every colour of a built object without rebuilding it, alternating with fresh builds, checks
// that the colours come out as built, and reports "of_build" = recolour time / build time.

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_Color.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CpuStopwatch.h"
#include "GR_Bezier2d.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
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
    int regions = 0;
    VS_PickingCanvas canvas{1000, 1000, false};
    CGraphicOps ops;
};

Scene& TheScene()
{
    // The program's start-up installs: the colours' shaders and the renderer's part of a graphic context.
    CM_InstallColorCanvasObjRegistration();
    GR_InstallGraphicOpsRendFactory();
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

QPointF ToQt(GR_Point2d const& p)
{
    return QPointF(p.x, p.y);
}

// One piece of a stroke's path onto a Qt path that ends at the piece's start.
void AppendPiece(QPainterPath& out, GR_Bezier2d const& piece)
{
    switch (piece.GetDegree())
    {
    case 1:
        out.lineTo(ToQt(piece.GetPoint(1)));
        break;
    case 2:
        out.quadTo(ToQt(piece.GetPoint(1)), ToQt(piece.GetPoint(2)));
        break;
    default:
        out.cubicTo(ToQt(piece.GetPoint(1)), ToQt(piece.GetPoint(2)), ToQt(piece.GetPoint(3)));
        break;
    }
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
        // GLU closes every contour itself: a repeated first point would only be one more vertex to merge.
        if (ring.size() > 1 && ring.front() == ring.back())
            ring.pop_back();
        gluTessBeginPolygon(tess, &sink);
        gluTessBeginContour(tess);
        for (auto& p : ring)
            gluTessVertex(tess, p.data(), p.data());
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
    }
    gluDeleteTess(tess);

    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    double elements = 0.0;
    for (GR_VectorStroke const* stroke : scene.layer->GetStrokes())
    {
        GR_BezierPath2d const& path = stroke->GetBezierPath();
        if (path.IsEmpty())
            continue;
        QPainterPath outline(ToQt(path.GetFromPoint()));
        for (int k = 0; k < path.GetNumPieces(); ++k)
        {
            GR_Bezier2d piece;
            path.GetBezier(k, piece);
            AppendPiece(outline, piece);
        }
        stroker.setWidth(2.0 * stroke->GetLineStyle().GetThickness());
        elements += stroker.createStroke(outline).elementCount();
    }
    return elements + static_cast<double>(sink.vertices);
}

// The CPU time this thread spends in f, in seconds: the machine's other work does not count in it.
template <class F> double CpuSeconds(F&& f)
{
    test_support::CpuStopwatch const watch;
    f();
    return watch.ElapsedSeconds();
}

// FNV-1a over the bytes of everything a built object draws from: the same digest, the same drawing.
template <class T> void Mix(std::uint64_t& digest, T const* data, std::size_t count)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(data);
    for (std::size_t i = 0; i < count * sizeof(T); ++i)
        digest = (digest ^ bytes[i]) * 0x100000001b3ull;
}

std::string Digest(VS_CanvasObj const& object)
{
    std::uint64_t digest = 0xcbf29ce484222325ull;
    Mix(digest, object.GetStream().data(), object.GetStream().size());
    Mix(digest, object.m_vertices.data(), object.m_vertices.size());
    Mix(digest, object.m_colors.data(), object.m_colors.size());
    Mix(digest, object.m_indices.data(), object.m_indices.size());
    Mix(digest, object.m_texCoords.data(), object.m_texCoords.size());
    Mix(digest, object.m_fakeTexCoords.data(), object.m_fakeTexCoords.size());
    char text[32];
    std::snprintf(text, sizeof text, "digest=%016llx", static_cast<unsigned long long>(digest));
    return text;
}

std::unique_ptr<VS_CanvasObj> Build(Scene& scene, GR_LayerRenderer& renderer)
{
    GR_LayerRenderer::LayerFunctor const functor(scene.layer, nullptr, nullptr, true, true);
    GR_Renderer::LayerInfos records;
    // As a draw of a layer without a recording reads it.
    functor.populateAfresh(records);
    return std::unique_ptr<VS_CanvasObj>(renderer.buildCanvasObj(scene.ops, records, 2.0));
}

void BuildLayer(benchmark::State& state)
{
    Scene& scene = TheScene();
    GR_LayerRenderer renderer;
    double bestReference = INFINITY;
    double bestBuild = INFINITY;
    std::size_t vertices = 0;
    std::size_t bytes = 0;
    std::string label;
    // The first build of the run writes into memory the process never held; the later ones reuse the memory
    // of the object built before, as a layer rebuilt after an edit does.
    double firstBuild = -1.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bestReference =
            std::min(bestReference, CpuSeconds([&] { benchmark::DoNotOptimize(References(scene)); }));
        state.ResumeTiming();
        std::unique_ptr<VS_CanvasObj> object;
        double const seconds = CpuSeconds([&] { object = Build(scene, renderer); });
        bestBuild = std::min(bestBuild, seconds);
        if (firstBuild < 0.0)
            firstBuild = seconds;
        if (!object)
        {
            state.SkipWithError("nothing was built");
            return;
        }
        vertices = object->m_vertices.size();
        bytes = object->GetStream().size() + sizeof(VS_Vector) * object->m_vertices.size() +
                sizeof(VS_RGBA) * object->m_colors.size() + sizeof(unsigned long) * object->m_indices.size() +
                sizeof(VS_TextureCoord) * object->m_fakeTexCoords.size();
        state.PauseTiming();
        std::string const digest = Digest(*object);
        if (!label.empty() && digest != label)
        {
            state.SkipWithError("two builds differ");
            return;
        }
        label = digest;
        object.reset();
        state.ResumeTiming();
    }
    state.SetLabel(label);
    state.counters["regions"] = scene.regions;
    state.counters["strokes"] = static_cast<double>(scene.layer->GetStrokeCount());
    state.counters["vertices"] = static_cast<double>(vertices);
    // What the object keeps: the stream and its arrays.
    state.counters["object_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["build_ms"] = bestBuild * 1000.0;
    state.counters["first_build_ms"] = firstBuild * 1000.0;
    state.counters["reference_ms"] = bestReference * 1000.0;
    state.counters["ratio"] = bestBuild / bestReference;
}

void RecolourLayer(benchmark::State& state)
{
    Scene& scene = TheScene();
    GR_LayerRenderer renderer;
    GR_LayerRenderer::LayerFunctor const functor(scene.layer, nullptr, nullptr, true, true);
    double bestBuild = INFINITY;
    double bestRecolour = INFINITY;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<VS_CanvasObj> object;
        bestBuild = std::min(bestBuild, CpuSeconds([&] { object = Build(scene, renderer); }));
        if (!object)
        {
            state.SkipWithError("nothing was built");
            return;
        }
        state.ResumeTiming();
        // What a draw does when the palette changed: the records again, then the colours in place.
        bestRecolour = std::min(bestRecolour, CpuSeconds(
                                                  [&]
                                                  {
                                                      GR_Renderer::LayerInfos records;
                                                      functor.populate(records);
                                                      renderer.updateColors(scene.ops, records, object.get());
                                                  }));
        state.PauseTiming();
        // The palette did not change: recolouring gives back the colours of the build.
        std::unique_ptr<VS_CanvasObj> const fresh = Build(scene, renderer);
        if (fresh->m_colors != object->m_colors || fresh->GetStream() != object->GetStream())
        {
            state.SkipWithError("recolouring changed the object");
            return;
        }
        object.reset();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = bestBuild * 1000.0;
    state.counters["recolour_ms"] = bestRecolour * 1000.0;
    state.counters["of_build"] = bestRecolour / bestBuild;
}
} // namespace

BENCHMARK(BuildLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RecolourLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
