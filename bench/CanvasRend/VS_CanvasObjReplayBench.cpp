// Replaying a recorded object of 20,000 groups (a triangle each, every eighth with a matrix and a line width,
// every sixteenth a shader-filled colour reference) on a canvas that draws nothing: plainly, through a colour
// transform that recolours the whole colour array, and through one that needs each group's reference. The
// reference row copies the vertex and colour arrays the replay hands the canvas. "of_copy" = replay time /
// copy time of the same run.

#include "CanvasTestSupport.h"
#include "CpuStopwatch.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kGroups = 20000;

// Takes the calls a replay makes and keeps only a count of what it would draw.
class NullCanvas : public VS_Canvas
{
public:
    // The matrices are kept, as the visibility test of the groups reads them.
    void SetProjectionMatrixImpl(VS_Matrix const& m) override
    {
        m_projection = m;
        InvalidateWorld2Device();
    }
    void SetModelMatrixImpl(VS_Matrix const& m) override
    {
        m_model = m;
        InvalidateWorld2Device();
    }
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    double GetZProjected() override { return 0.0; }
    void SetColor(VS_RGBA colour) override { m_colourSum += colour.r; }
    void RenderVertices(unsigned, unsigned count, unsigned, VS_TextureCoord const*,
                        VS_CanvasTextureObj const*) override
    {
        m_vertices += count;
    }

    VS_Matrix m_model;
    VS_Matrix m_projection;
    unsigned long m_vertices = 0;
    unsigned long m_colourSum = 0;
};

std::unique_ptr<VS_CanvasObj> Record(NullCanvas& canvas)
{
    VS_Matrix shift;
    shift.IdentityMatrix();
    shift.m[12] = 1.0f;
    canvas.Begin(false);
    for (int i = 0; i < kGroups; ++i)
    {
        float const x = static_cast<float>(i % 200);
        float const y = static_cast<float>(i / 200);
        canvas.BeginFlatObject(VS_Vector(x, y, 0), VS_Vector(x + 1, y + 1, 0), 1 + i % 64, 1);
        if (i % 8 == 0)
        {
            canvas.PushMatrix();
            canvas.AddModelMatrix(shift);
            canvas.SetLineWidth(1.0f + static_cast<float>(i % 3));
        }
        if (i % 16 == 0)
            canvas.BeginColorRef(VS_Vector(x, y, 0), VS_Vector(x + 1, y + 1, 0),
                                 VS_CanvasObjIdFriend::CreateCanvasObjId(1000000 + i),
                                 VS_RGBA(static_cast<unsigned char>(i), 0, 0, 255), shift, shift, false,
                                 false);
        canvas.BeginTriangleList();
        canvas.AddColor(VS_RGBA(static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8), 7, 255));
        canvas.AddVertice(VS_Vector(x, y, 0));
        canvas.AddVertice(VS_Vector(x + 1, y, 0));
        canvas.AddVertice(VS_Vector(x, y + 1, 0));
        canvas.EndObject();
        if (i % 16 == 0)
            canvas.EndColorRef();
        if (i % 8 == 0)
            canvas.PopMatrix();
        canvas.EndFlatObject();
    }
    return std::unique_ptr<VS_CanvasObj>(canvas.End());
}

struct Scene
{
    Scene() : object(Record(canvas))
    {
        // The 200 x 100 units of the groups fill the view, so that every group passes the visibility test.
        VS_Matrix model;
        model.IdentityMatrix();
        VS_Matrix projection;
        projection.IdentityMatrix();
        projection.m[0] = 2.0f / 200.0f;
        projection.m[5] = 2.0f / 100.0f;
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        canvas.SetModelMatrix(model);
        canvas.SetProjectionMatrix(projection);
    }
    NullCanvas canvas;
    CanvasContext context{&canvas};
    std::unique_ptr<VS_CanvasObj> object;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The replay and the copy alternate in every iteration, so that the machine's load weighs on both alike; the
// time reported is the replay's processor time.
void RunReplay(benchmark::State& state, VS_ColorTransform* transform)
{
    Scene& scene = TheScene();
    VS_CanvasObj& object = *scene.object;
    std::vector<VS_Vector> vertices(object.m_vertices.size());
    std::vector<VS_RGBA> colours(object.m_colors.size());
    double replay = 0;
    double copy = 0;
    scene.canvas.m_vertices = 0;
    for (auto _ : state)
    {
        test_support::CpuStopwatch replayWatch;
        // Shader fill on, so that the colour references take the software path.
        object.Draw(scene.context.Ops(), transform, false, VS_Vector(), VS_Vector(),
                    1 | VS_CanvasObj::eShaderFill);
        double const seconds = replayWatch.ElapsedSeconds();
        state.SetIterationTime(seconds);
        replay += seconds;
        test_support::CpuStopwatch copyWatch;
        std::memcpy(vertices.data(), object.m_vertices.data(), vertices.size() * sizeof(VS_Vector));
        std::memcpy(colours.data(), object.m_colors.data(), colours.size() * sizeof(VS_RGBA));
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(colours.data());
        copy += copyWatch.ElapsedSeconds();
    }
    state.counters["of_copy"] = copy > 0 ? replay / copy : 0.0;
    state.counters["vertices"] =
        static_cast<double>(scene.canvas.m_vertices) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(scene.canvas.m_colourSum);
}

void BM_Replay(benchmark::State& state)
{
    RunReplay(state, nullptr);
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_ReplayRecoloured(benchmark::State& state)
{
    AddRedTransform transform(false);
    RunReplay(state, &transform);
}
BENCHMARK(BM_ReplayRecoloured)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_ReplayRecolouredByGroup(benchmark::State& state)
{
    AddRedTransform transform(true);
    RunReplay(state, &transform);
}
BENCHMARK(BM_ReplayRecolouredByGroup)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_CopyArrays(benchmark::State& state)
{
    VS_CanvasObj& object = *TheScene().object;
    std::vector<VS_Vector> vertices(object.m_vertices.size());
    std::vector<VS_RGBA> colours(object.m_colors.size());
    for (auto _ : state)
    {
        std::memcpy(vertices.data(), object.m_vertices.data(), vertices.size() * sizeof(VS_Vector));
        std::memcpy(colours.data(), object.m_colors.data(), colours.size() * sizeof(VS_RGBA));
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(colours.data());
    }
}
BENCHMARK(BM_CopyArrays)->Unit(benchmark::kMicrosecond);
} // namespace
