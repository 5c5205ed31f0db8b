// The world matrices of every level of a 500-level scene nested five pegs deep at one frame, through the
// parent-matrix walk over the composition order, beside the same products built step by step with
// QTransform in the same binary: the same ancestors found the same way, each peg's parts read from its
// channels at the frame and composed as translations, scale, skew and rotation. The walk's row reports
// "ratio" = walk time / QTransform time; it should stay within 2.

#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CCatmullCurve.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CSpline.h"
#include "SP_LevelUtils.h"
#include "VS_Matrix.h"

#include <QTransform>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int kChains = 20;
constexpr int kDepth = 5;
constexpr int kDrawingsPerChain = 20; // 20 x (5 + 20) = 500 levels
constexpr int kFrame = 7;

// A scene of kChains chains of kDepth nested pegs, each deepest peg holding kDrawingsPerChain drawings; every
// peg animated in rotation, scale and along a path.
class Scene
{
public:
    Scene()
    {
        auto* scene = new CDopeSheetObj();
        AS_DopeSheetId const id = m_project.GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), m_project.GetMainPaletteList());
        m_project.AddDopeSheet(scene, -1);
        m_project.GetMainPaletteList()->AddNewScene(id);
        m_scene = scene;
        m_order = scene->GetSPCompositionOrder();
        for (int c = 0; c < kChains; ++c)
        {
            AS_DopeSheetLevelObj* parent = nullptr;
            for (int d = 0; d < kDepth; ++d)
            {
                auto* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene->GetNextLevelId(), 24);
                AS_CommonPegLevel* common = peg->GetCommonPegLevel();
                common->SetPegStaticRotation(5.0 * d);
                common->SetPegStaticScaleEW(1.0 + 0.1 * d);
                common->GetPegRotationAngleBox()->Get()->AddPoint(true, false, 12, 30.0 + c, false);
                common->GetPegRotationAngleBox()->Get()->Resequence();
                short number = 0;
                common->GetPegMotionPath()->AddPoint(false, C3DPoint(float(10 * c), float(d), 0), 12, number,
                                                     true, false, 0.0);
                common->GetPegMotionPath()->Resequence();
                peg->SetOffsetEW(3.0 * d);
                Add(peg, parent);
                parent = peg;
            }
            for (int k = 0; k < kDrawingsPerChain; ++k)
                Add(AS_VectorGraphicLevelObj::BuildLevel(UT_String("D"), scene->GetNextLevelId()), parent);
        }
        for (int i = 0; i < m_order->GetSize(); ++i)
            m_ids.push_back(m_order->GetLevelId(i));
    }

    AS_SPCompositionOrder* Order() const { return m_order; }
    std::vector<DopeSheetLevelId> const& Ids() const { return m_ids; }

    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }

private:
    void Add(AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
    {
        m_scene->AddLevel(level, false);
        int const index = m_order->GetIdxFromLevelId(level->GetLevelId());
        m_order->ChangeParent(index, parent ? m_order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
    }

    CAnimationSetObj m_project;
    CDopeSheetObj* m_scene = nullptr;
    AS_SPCompositionOrder* m_order = nullptr;
    std::vector<DopeSheetLevelId> m_ids;
};

double WalkSeconds(Scene& scene, float& checksum)
{
    auto const start = std::chrono::steady_clock::now();
    VS_Matrix m;
    for (DopeSheetLevelId const& id : scene.Ids())
    {
        SP_Utils::GetParentMatrix(scene.Order(), kFrame, id, SP_Utils::eFullMatrix, m);
        checksum += m.m[12];
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One peg's matrix as QTransform steps: about the pivot, scale, skew and rotation (clockwise for a positive
// angle), then the translation.
QTransform PegTransform(AS_PegLevelObj& peg, double frame)
{
    C3DPoint t = peg.GetPegMotionPathValueAt(frame);
    t.Offset(C3DPoint(float(peg.GetOffsetEW()), float(peg.GetOffsetNS()), float(peg.GetOffsetFB())));
    double const sx = peg.GetPegStaticScaleEW() * peg.GetPegScaleEWValueAt(frame);
    double const sy = peg.GetPegStaticScaleNS() * peg.GetPegScaleNSValueAt(frame);
    double const skew = peg.GetPegStaticSkewing() + peg.GetPegSkewingAngleValueAt(frame);
    double const rotation = peg.GetPegStaticRotation() + peg.GetPegRotationAngleValueAt(frame) +
                            peg.GetPegOrientPathRotation(frame);
    C3DPoint const pivot = peg.GetPegPivotPointValueAt(frame, false);
    double const k = std::fmod(skew, 360.0) * M_PI / 180.0;
    QTransform const skewing(1, 0, std::sin(k), std::cos(k), 0, 0);
    return QTransform::fromTranslate(-pivot.x, -pivot.y) * QTransform::fromScale(sx, sy) * skewing *
           QTransform().rotate(-std::fmod(rotation, 360.0)) *
           QTransform::fromTranslate(t.x + pivot.x, t.y + pivot.y);
}

double QTransformSeconds(Scene& scene, float& checksum)
{
    auto const start = std::chrono::steady_clock::now();
    AS_SPCompositionOrder* order = scene.Order();
    for (DopeSheetLevelId const& id : scene.Ids())
    {
        QTransform world;
        int index = order->GetIdxFromLevelId(id);
        for (int parent = order->GetParentIdx(index); parent >= 0; parent = order->GetParentIdx(parent))
            if (auto* peg =
                    dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(static_cast<unsigned int>(parent))))
                world = world * PegTransform(*peg, kFrame);
        checksum += float(world.dx());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void QTransformSteps(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    float checksum = 0.0f;
    for (auto _ : state)
        QTransformSeconds(scene, checksum);
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * int64_t(scene.Ids().size()));
}

void ParentMatrixWalk(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    float checksum = 0.0f;
    double walk = 0.0;
    double reference = 0.0;
    for (auto _ : state)
    {
        walk += WalkSeconds(scene, checksum);
        state.PauseTiming();
        reference += QTransformSeconds(scene, checksum);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["ratio"] = walk / reference;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * int64_t(scene.Ids().size()));
}

} // namespace

BENCHMARK(QTransformSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParentMatrixWalk)->Unit(benchmark::kMicrosecond);
