// 240 frames of a 1280 × 720 scene exported as an Animation (qtrle) movie through the video source and the
// export component, beside a bare FFmpeg loop that converts, encodes and muxes the very same frames with the
// same settings (rendered once beforehand, as 24 pictures each held 10 frames). "ratio" = our time / the
// bare loop's time; the sources add rendering, the goal is at most 1.1. "cpu_ms" is the CPU time of every
// thread of the process over the run and "cpu_ratio" their ratio: on a core that other programs share, the
// time the run waited for the core counts in neither. BM_RendersAlone times the rendering on its own.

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
#include "SR_BitMapRenderer.h"
#include "UT_Config.h"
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

double gOurs = 0.0;
double gBare = 0.0;
double gOursCpu = 0.0;

// The CPU time of all the process's threads, in seconds.
double ProcessCpu()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Scene
{
public:
    Scene()
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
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

QString Target(char const* name)
{
    static QTemporaryDir folder;
    return folder.filePath(name);
}

void BM_SourcesAndComponent(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        double const cpu = ProcessCpu();
        auto const start = std::chrono::steady_clock::now();
        ComponentInstance component = OpenMovieExportComponent(MMX_FourCC("MooV"));
        MMX_VideoTrackSource video(component, kWidth, kHeight, 24, scene.scenes, nullptr);
        MovieExportAddDataSource(component, MMX_FourCC("vide"), 2400, &video.GetTrackID(),
                                 &MMX_TrackSource::GetPropertyProc, &MMX_TrackSource::GetDataProc, &video);
        int const error =
            MovieExportFromProceduresToDataRef(component, PL_FileSpec(UT_String(Target("ours.mov"))));
        CloseComponent(component);
        if (error)
            state.SkipWithError("export failed");
        gOurs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gOursCpu = ProcessCpu() - cpu;
        state.SetIterationTime(gOurs);
        state.counters["cpu_ms"] = gOursCpu * 1e3;
    }
}

// The part of our export that the bare loop does not do: the 24 pictures rendered as the video source
// renders them (a new canvas, renderer and exporter, each picture once), nothing converted or encoded.
void BM_RendersAlone(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        double const cpu = ProcessCpu();
        auto const start = std::chrono::steady_clock::now();
        MMX_QuickTimeCanvas canvas;
        canvas.Create(kWidth, kHeight, 32);
        SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
        MMX_BitmapExporter exporter(&renderer, &canvas, scene.scenes, nullptr);
        for (int f = 0; f < kFrames; f += kHold)
            if (exporter.RenderFrame(f, nullptr) != 0)
                state.SkipWithError("render failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["cpu_ms"] = (ProcessCpu() - cpu) * 1e3;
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

void BM_BareFfmpeg(benchmark::State& state)
{
    int rowBytes = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    std::vector<std::vector<unsigned char>> const pictures = RenderedPictures(rowBytes, format);
    std::string const path = "file:" + Target("bare.mov").toStdString();
    for (auto _ : state)
    {
        double const cpu = ProcessCpu();
        auto const start = std::chrono::steady_clock::now();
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
        avcodec_open2(codec, encoder, nullptr);
        AVStream* stream = avformat_new_stream(out, nullptr);
        avcodec_parameters_from_context(stream->codecpar, codec);
        stream->time_base = codec->time_base;
        avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (avformat_write_header(out, nullptr) < 0)
            state.SkipWithError("no header");
        SwsContext* sws = sws_getContext(kWidth, kHeight, format, kWidth, kHeight, AV_PIX_FMT_RGB24,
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
                av_interleaved_write_frame(out, packet);
            }
        };
        for (int f = 0; f < kFrames; ++f)
        {
            av_frame_make_writable(frame);
            std::uint8_t const* data = pictures[static_cast<std::size_t>(f / kHold)].data();
            sws_scale(sws, &data, &rowBytes, 0, kHeight, frame->data, frame->linesize);
            frame->pts = f;
            avcodec_send_frame(codec, frame);
            drain();
        }
        avcodec_send_frame(codec, nullptr);
        drain();
        av_write_trailer(out);
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(sws);
        avio_closep(&out->pb);
        avcodec_free_context(&codec);
        avformat_free_context(out);
        gBare = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double const bareCpu = ProcessCpu() - cpu;
        state.SetIterationTime(gBare);
        state.counters["cpu_ms"] = bareCpu * 1e3;
        if (gOurs > 0.0)
            state.counters["ratio"] = gOurs / gBare;
        if (gOursCpu > 0.0)
            state.counters["cpu_ratio"] = gOursCpu / bareCpu;
    }
}

BENCHMARK(BM_SourcesAndComponent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_BareFfmpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_RendersAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
} // namespace
