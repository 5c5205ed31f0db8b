// 240 frames of a 1280 × 720 scene exported as an Animation (qtrle) movie through the video source and the
// export component, beside a bare FFmpeg loop that converts, encodes and muxes the very same frames with the
// same settings (rendered once beforehand, as 24 pictures each held 10 frames), its file opened by FFmpeg's
// own I/O context as the export's is. BM_MovieOverBare runs the two back to back in every iteration, so that
// each "ratio" (our time / the bare loop's) pairs two runs made under the same load; the sources add
// rendering, the goal is at most 1.1. "cpu_ms" is the CPU time of every thread of the process over a run (the
// export encodes on a thread of its own, which the table's CPU column, the calling thread's alone, leaves
// out), and "on_cpu" that time's share of the run's wall time: on a core that other programs share, the time
// the run waited for the core counts in neither. BM_RendersAlone times the rendering on its own.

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
#include "GR_BitmapDrawingObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_MovieExport.h"
#include "MMX_QuickTimeCanvas.h"
#include "MMX_TrackSource.h"
#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "SR_BitMapRenderer.h"
#include "UT_Config.h"
#include "VS_CacheBudgets.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 240;
constexpr int kHold = 10;

// The CPU time of all the process's threads, in seconds.
double ProcessCpu()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One run's wall time and the CPU time of all the process's threads over it, in seconds; ok false when the
// run failed.
struct Run
{
    double wall = 0.0;
    double cpu = 0.0;
    bool ok = true;
};

// Times what `work` does; work returns whether it succeeded.
template <typename Work> Run Timed(Work&& work)
{
    Run run;
    double const cpu = ProcessCpu();
    auto const start = std::chrono::steady_clock::now();
    run.ok = work();
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = ProcessCpu() - cpu;
    return run;
}

void Report(benchmark::State& state, Run const& run)
{
    state.SetIterationTime(run.wall);
    state.counters["cpu_ms"] = run.cpu * 1e3;
    state.counters["on_cpu"] = run.wall > 0.0 ? run.cpu / run.wall : 0.0;
}

class Scene
{
public:
    Scene()
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        // The cache budgets the application sets at start-up, from the default preference: without them every
        // picture would go to the disk cache and back between two renders, which a user's export does not do.
        VS_SetCacheBudgets(
            PR_Preferences::GetMaximumBitmapMemory(PR_Preferences().GetMaximumBitmapMemoryPercent()));
        GR_InstallGraphicOpsRendFactory();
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
            // A gradient that moves from picture to picture, so that run lengths vary as in real pictures.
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

    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    AS_SceneExportIterator scenes;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The movies go to a temporary folder, or to the folder ZVS_BENCH_MOVIES names, where they stay to be
// compared (ffmpeg -i ours.mov -f framemd5 -).
QString Target(char const* name)
{
    static QString const kept = qEnvironmentVariable("ZVS_BENCH_MOVIES");
    if (!kept.isEmpty())
        return QDir(kept).filePath(name);
    static QTemporaryDir folder;
    return folder.filePath(name);
}

// Our export of the scene to `name`, through the video source and the export component.
bool ExportOurs(char const* name)
{
    Scene& scene = TheScene();
    ComponentInstance component = OpenMovieExportComponent(MMX_FourCC("MooV"));
    MMX_VideoTrackSource video(component, kWidth, kHeight, 24, scene.scenes, nullptr);
    MovieExportAddDataSource(component, MMX_FourCC("vide"), 2400, &video.GetTrackID(),
                             &MMX_TrackSource::GetPropertyProc, &MMX_TrackSource::GetDataProc, &video);
    int const error = MovieExportFromProceduresToDataRef(component, PL_FileSpec(UT_String(Target(name))));
    CloseComponent(component);
    return error == 0;
}

void BM_SourcesAndComponent(benchmark::State& state)
{
    for (auto _ : state)
    {
        Run const run = Timed([] { return ExportOurs("ours.mov"); });
        if (!run.ok)
            state.SkipWithError("export failed");
        Report(state, run);
    }
}

// The part of our export that the bare loop does not do: the 24 pictures rendered as the video source
// renders them (a new canvas, renderer and exporter, each picture once), nothing converted or encoded.
void BM_RendersAlone(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        Run const run = Timed(
            [&]
            {
                MMX_QuickTimeCanvas canvas;
                canvas.Create(kWidth, kHeight, 32);
                SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
                MMX_BitmapExporter exporter(&renderer, &canvas, scene.scenes, nullptr);
                bool ok = true;
                for (int f = 0; f < kFrames; f += kHold)
                    ok = exporter.RenderFrame(f, nullptr) == 0 && ok;
                return ok;
            });
        if (!run.ok)
            state.SkipWithError("render failed");
        Report(state, run);
    }
}

// The 24 pictures as the sources render them, in the canvas's own bytes.
std::vector<std::vector<unsigned char>> RenderedPictures(int& rowBytes, AVPixelFormat& format)
{
    Scene& scene = TheScene();
    MMX_QuickTimeCanvas canvas;
    canvas.Create(kWidth, kHeight, 32);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter exporter(&renderer, &canvas, scene.scenes, nullptr);
    std::vector<std::vector<unsigned char>> pictures;
    for (int f = 0; f < kFrames; f += kHold)
    {
        exporter.RenderFrame(f, nullptr);
        QImage const* image = canvas.GetPixMap();
        pictures.emplace_back(image->constBits(), image->constBits() + image->sizeInBytes());
        rowBytes = static_cast<int>(image->bytesPerLine());
    }
    format = AV_PIX_FMT_BGRA;
    return pictures;
}

// The pictures as the sources render them, made once for all the bare loop's runs.
struct Pictures
{
    Pictures() { all = RenderedPictures(rowBytes, format); }

    int rowBytes = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    std::vector<std::vector<unsigned char>> all;
};

Pictures const& ThePictures()
{
    static Pictures pictures;
    return pictures;
}

// The bare loop: every frame converted, encoded and muxed into `name` by FFmpeg alone.
bool EncodeBare(char const* name)
{
    Pictures const& pictures = ThePictures();
    std::string const path = "file:" + Target(name).toStdString();
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "mov", nullptr);
    AVCodec const* encoder = avcodec_find_encoder(AV_CODEC_ID_QTRLE);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = kWidth;
    codec->height = kHeight;
    codec->pix_fmt = AV_PIX_FMT_RGB24;
    codec->time_base = AVRational{1, 24};
    codec->framerate = AVRational{24, 1};
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(codec, encoder, nullptr) >= 0;
    AVStream* stream = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && ok;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    SwsContext* sws = sws_getContext(kWidth, kHeight, pictures.format, kWidth, kHeight, AV_PIX_FMT_RGB24,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_RGB24;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    auto drain = [&]()
    {
        while (avcodec_receive_packet(codec, packet) == 0)
        {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(out, packet) >= 0 && ok;
        }
    };
    for (int f = 0; ok && f < kFrames; ++f)
    {
        av_frame_make_writable(frame);
        std::uint8_t const* data = pictures.all[static_cast<std::size_t>(f / kHold)].data();
        int const rowBytes = pictures.rowBytes;
        sws_scale(sws, &data, &rowBytes, 0, kHeight, frame->data, frame->linesize);
        frame->pts = f;
        avcodec_send_frame(codec, frame);
        drain();
    }
    avcodec_send_frame(codec, nullptr);
    drain();
    ok = ok && av_write_trailer(out) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avio_closep(&out->pb);
    avcodec_free_context(&codec);
    avformat_free_context(out);
    return ok;
}

void BM_BareFfmpeg(benchmark::State& state)
{
    ThePictures();
    for (auto _ : state)
    {
        Run const run = Timed([] { return EncodeBare("bare.mov"); });
        if (!run.ok)
            state.SkipWithError("bare encode failed");
        Report(state, run);
    }
}

// Ours and the bare loop back to back, in turn starting each iteration, so that neither always runs first.
// The iteration's time is ours; "ratio" and "cpu_ratio" divide our sums by the bare loop's over the
// repetition's iterations, "on_cpu" and "bare_on_cpu" give each side's share of its wall time on the
// processor.
void BM_MovieOverBare(benchmark::State& state)
{
    ThePictures();
    bool oursFirst = true;
    Run ours;
    Run bare;
    for (auto _ : state)
    {
        Run one;
        Run other;
        if (oursFirst)
        {
            one = Timed([] { return ExportOurs("paired-ours.mov"); });
            other = Timed([] { return EncodeBare("paired-bare.mov"); });
        }
        else
        {
            other = Timed([] { return EncodeBare("paired-bare.mov"); });
            one = Timed([] { return ExportOurs("paired-ours.mov"); });
        }
        oursFirst = !oursFirst;
        if (!one.ok || !other.ok)
            state.SkipWithError("export failed");
        state.SetIterationTime(one.wall);
        ours.wall += one.wall;
        ours.cpu += one.cpu;
        bare.wall += other.wall;
        bare.cpu += other.cpu;
    }
    // Over all the iterations of the repetition, each side's sums.
    state.counters["cpu_ms"] = benchmark::Counter(ours.cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bare.wall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["on_cpu"] = ours.wall > 0.0 ? ours.cpu / ours.wall : 0.0;
    state.counters["bare_on_cpu"] = bare.wall > 0.0 ? bare.cpu / bare.wall : 0.0;
    state.counters["ratio"] = bare.wall > 0.0 ? ours.wall / bare.wall : 0.0;
    state.counters["cpu_ratio"] = bare.cpu > 0.0 ? ours.cpu / bare.cpu : 0.0;
}

BENCHMARK(BM_SourcesAndComponent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_BareFfmpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_RendersAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_MovieOverBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
} // namespace
