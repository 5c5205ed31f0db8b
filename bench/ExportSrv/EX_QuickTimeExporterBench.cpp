// 240 frames of a 640 × 480 scene written as an Animation (qtrle) movie by the movie exporter (PrepareExport
// and DoExport with default settings) beside the export component driven directly with the same video source
// and the settings the exporter settled. Each iteration runs both, in turns; "ratio" = the exporter's
// fastest time / the component's fastest, the goal is at most 1.05.

#include "AS_BitmapLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOpsRend.h"
#include "CM_PaletteList.h"
#include "DC_LevelCreation.h"
#include "EX_QuickTimeExporter.h"
#include "GR_BitmapDrawingObj.h"
#include "MMX_MovieExport.h"
#include "MMX_TrackSource.h"
#include "PL_FileSpec.h"
#include "UT_Config.h"
#include "UserSettings.h"
#include "ZVSCoreConfig.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 240;
constexpr int kHold = 4;

class Scene
{
public:
    Scene()
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        GR_InstallGraphicOpsRendFactory();
        // The exporter reads its preferences: a private settings file, never the user's.
        UserSettings::SetStoreFiles(folder.filePath("user.conf"), folder.filePath("system.conf"));
        project.SettingsChanged(24, kWidth, kHeight);
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(scene, -1);
        project.GetMainPaletteList()->AddNewScene(id);
        project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        std::vector<DopeSheetLevelId> ids;
        std::vector<AS_CommonLevelId> shared;
        auto* level = dynamic_cast<AS_BitmapLevelObj*>(DC_CreateLevel(
            scene, 1, UT_String("Pictures"), AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing),
            kFrames, ids, shared));
        level->CreateCells(0, false, kFrames);
        for (int f = 0; f < kFrames; f += kHold)
        {
            DopeSheetDrawingId const drawing = level->CreateDrawing();
            unsigned const stride = kWidth * 3u;
            auto* bits = new unsigned char[static_cast<std::size_t>(stride) * kHeight];
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    unsigned char* p = bits + static_cast<std::size_t>(y) * stride + x * 3u;
                    p[0] = static_cast<unsigned char>((x / 8 + f) & 0xff);
                    p[1] = static_cast<unsigned char>((y / 8) & 0xff);
                    p[2] = static_cast<unsigned char>(((x + y) / 32 + 3 * f) & 0xff);
                }
            level->GetDrawing(drawing)->SetDrawingObj(new GR_BitmapDrawingObj(
                new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(bits, kWidth, kHeight, stride, true))));
            for (int k = 0; k < kHold; ++k)
                level->SetCellDrawingId(drawing, f + k);
        }
        scenes.InitIterator(&project, AS_SceneExportIterator::eAllFrames, false, -1, -1);
    }
    ~Scene() { UserSettings::SetStoreFiles(QString(), QString()); }

    QString Target(char const* name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    AS_SceneExportIterator scenes;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The exporter as the export driver runs it.
double ThroughTheExporter(Scene& scene, QT_AtomContainer& settled)
{
    auto const start = Clock::now();
    EX_QuickTimeExporter exporter;
    bool const ok =
        exporter.PrepareExport(MMX_FourCC("MooV"), PL_FileSpec(UT_String(scene.Target("exporter.mov"))),
                               scene.scenes, nullptr, EX_ExporterBase::DefaultSettings, nullptr, 0,
                               EX_ExporterBase::OrdinaryVideo) &&
        exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo);
    double const seconds = Seconds(start);
    if (ok)
        MovieExportGetSettingsAsAtomContainer(exporter.GetComponent(), settled);
    return ok ? seconds : -1.0;
}

// The component with the same source and settings, and nothing else.
double TheComponentDirectly(Scene& scene, QT_AtomContainer const& settings)
{
    auto const start = Clock::now();
    ComponentInstance component = OpenMovieExportComponent(MMX_FourCC("MooV"));
    MovieExportSetSettingsFromAtomContainer(component, settings);
    AS_SceneExportIterator scenes = scene.scenes;
    int error = 0;
    {
        MMX_VideoTrackSource video(component, kWidth, kHeight, 24, scenes, nullptr);
        error = MovieExportAddDataSource(component, MMX_FourCC("vide"), 2400, &video.GetTrackID(),
                                         &MMX_TrackSource::GetPropertyProc, &MMX_TrackSource::GetDataProc,
                                         &video);
        if (!error)
            error = MovieExportFromProceduresToDataRef(component,
                                                       PL_FileSpec(UT_String(scene.Target("direct.mov"))));
        CloseComponent(component);
    }
    double const seconds = Seconds(start);
    return error ? -1.0 : seconds;
}

void BM_ExporterBesideTheComponent(benchmark::State& state)
{
    static Scene scene;
    // One run of each first, so that the drawings' bitmaps and the encoder are warm for both.
    QT_AtomContainer settled;
    if (ThroughTheExporter(scene, settled) < 0 || TheComponentDirectly(scene, settled) < 0)
    {
        state.SkipWithError("export failed");
        return;
    }
    double bestExporter = std::numeric_limits<double>::max();
    double bestDirect = std::numeric_limits<double>::max();
    bool exporterFirst = true;
    for (auto _ : state)
    {
        double exporter = 0.0;
        double direct = 0.0;
        QT_AtomContainer again;
        if (exporterFirst)
        {
            exporter = ThroughTheExporter(scene, again);
            direct = TheComponentDirectly(scene, settled);
        }
        else
        {
            direct = TheComponentDirectly(scene, settled);
            exporter = ThroughTheExporter(scene, again);
        }
        exporterFirst = !exporterFirst;
        if (exporter < 0 || direct < 0)
        {
            state.SkipWithError("export failed");
            return;
        }
        bestExporter = std::min(bestExporter, exporter);
        bestDirect = std::min(bestDirect, direct);
        state.SetIterationTime(exporter);
    }
    state.counters["exporter_ms"] = bestExporter * 1000.0;
    state.counters["component_ms"] = bestDirect * 1000.0;
    state.counters["ratio"] = bestExporter / bestDirect;
}

BENCHMARK(BM_ExporterBesideTheComponent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
} // namespace
