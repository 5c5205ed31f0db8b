// Opening a saved project of 50 scenes x 100 vector levels x 1,000 cells, beside reading the same project
// file's bytes whole with QFile::readAll in the same binary. Drawings stay in their files until first used,
// so the open must cost about what reading the file costs, and a project with 10,000 drawings must open about
// as fast as the same project with 1,000. The open rows report "ratio" = open time / plain read time.

#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace
{
constexpr int kScenes = 50;
constexpr int kLevels = 100;
constexpr int kCells = 1000;

// A project folder saved once per drawing count and kept for the run.
class SavedProject
{
public:
    explicit SavedProject(int drawings)
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        CAnimationSetObj project;
        int const perLevel = drawings / (kScenes * kLevels);
        for (int s = 0; s < kScenes; ++s)
        {
            auto* scene = new CDopeSheetObj();
            AS_DopeSheetId const id = project.GetNextDopeSheetId();
            scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
            project.AddDopeSheet(scene, -1);
            project.GetMainPaletteList()->AddNewScene(id);
            for (int l = 0; l < kLevels; ++l)
            {
                auto* level = static_cast<AS_VectorGraphicLevelObj*>(
                    AS_VectorGraphicLevelObj::BuildLevel(UT_String("Level"), scene->GetNextLevelId()));
                scene->AddLevel(level, false);
                // The drawings of the level take equal runs of its cells; levels without a drawing of their
                // own in the smaller project show none.
                int const own =
                    std::max(perLevel, (s * kLevels + l) * drawings / (kScenes * kLevels) !=
                                               ((s * kLevels + l) + 1) * drawings / (kScenes * kLevels)
                                           ? 1
                                           : 0);
                for (int d = 0; d < own; ++d)
                    level->SetCellDrawingId(level->CreateDrawing(), d * kCells / own, kCells / own);
                level->CreateCells(kCells - 1, false, 1);
            }
        }
        project.SetCurrentDopeSheet(project.GetDopeSheetOrder().front(), CAnimationSetObj::eScene);
        m_path = CDatabaseManager::GetProjectFilePath(PL_FileSpec(UT_String(m_folder.path())), &project);
        m_ok = CDatabaseManager::StoreAnimationSet(PL_FileSpec(UT_String(m_folder.path())), &project);
    }

    PL_FileSpec const& Path() const { return m_path; }
    bool IsValid() const { return m_ok; }

    static SavedProject& Get(int drawings)
    {
        static std::map<int, std::unique_ptr<SavedProject>> projects;
        auto& project = projects[drawings];
        if (!project)
            project = std::make_unique<SavedProject>(drawings);
        return *project;
    }

private:
    QTemporaryDir m_folder;
    PL_FileSpec m_path;
    bool m_ok = false;
};

double ReadSeconds(PL_FileSpec const& path)
{
    auto const start = std::chrono::steady_clock::now();
    QFile file(path.GetFilePath().ToQString());
    file.open(QIODevice::ReadOnly);
    QByteArray const bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.constData());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainRead(benchmark::State& state)
{
    SavedProject const& saved = SavedProject::Get(static_cast<int>(state.range(0)));
    if (!saved.IsValid())
    {
        state.SkipWithError("the project could not be saved");
        return;
    }
    for (auto _ : state)
        ReadSeconds(saved.Path());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * saved.Path().GetFileLength());
}

void OpenProject(benchmark::State& state)
{
    SavedProject const& saved = SavedProject::Get(static_cast<int>(state.range(0)));
    if (!saved.IsValid())
    {
        state.SkipWithError("the project could not be saved");
        return;
    }
    double opened = 0.0;
    double read = 0.0;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        auto project = std::make_unique<CAnimationSetObj>();
        if (!CDatabaseManager::LoadAnimationSet(saved.Path(), project.get()))
        {
            state.SkipWithError("the project could not be opened");
            return;
        }
        opened += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        project.reset();
        read += ReadSeconds(saved.Path());
        state.ResumeTiming();
    }
    state.counters["ratio"] = opened / read;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * saved.Path().GetFileLength());
}
} // namespace

BENCHMARK(PlainRead)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenProject)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond);
