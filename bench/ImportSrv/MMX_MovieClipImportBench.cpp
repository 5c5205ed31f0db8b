// A 10-second 640 × 480 movie at 24 images a second imported as a movie clip (a new bitmap level at 24 frames
// a second), beside a bare FFmpeg loop that decodes the same file and converts every image to RGBA with
// swscale, in the same binary. "ratio" = import time / bare decode time; the goal is at most 1.3.
// An import that follows an earlier one in the same process mostly gets the memory that one freed, already
// backed; the first import of a session gets memory the system has yet to clear, page by page. The second
// import bench hands all freed memory back to the system before every import, so each one pays for fresh
// memory as a first import does: "fresh_ratio" = its time / bare decode time.
// Both imports run in a process that takes memory as the program's does (PL_SetMemoryPolicy).
// The memory's own cost is shown by the bare loop once more, keeping every image in a block of its own as the
// import keeps it (three bytes a pixel, rows of whole words), each in fresh memory: "keeping_ratio" = that
// loop's time / bare decode time.

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "MMX_MovieClipImportCommand.h"
#include "PL_FileSpec.h"
#include "PL_Memory.h"
#include "UT_Command.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
double gImport = 0.0;
double gImportFresh = 0.0;
double gBareKeeping = 0.0;

// The process takes memory as the program's does, from its start.
bool const gMemoryPolicy = []
{
    PL_SetMemoryPolicy();
    return true;
}();

QString const& MovieFile()
{
    static QTemporaryDir folder;
    static QString const path = folder.filePath("clip.mov");
    static bool const made = [&]
    {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
                     {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x480:rate=24:duration=10",
                      "-c:v", "mpeg4", "-q:v", "3", path});
        return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
    }();
    static QString const none;
    return made ? path : none;
}

void Import(benchmark::State& state, bool freshMemory, double& seconds)
{
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    if (MovieFile().isEmpty())
    {
        state.SkipWithError("no movie");
        return;
    }
    for (auto _ : state)
    {
        if (freshMemory)
            malloc_trim(0);
        CAnimationSetObj project;
        auto* scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(scene, -1);
        project.GetMainPaletteList()->AddNewScene(id);
        project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        auto const start = std::chrono::steady_clock::now();
        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(MovieFile())), UT_String("clip"), 24, 100.0,
                                           *scene, &project, nullptr, false);
        std::unique_ptr<UT_Command> inverse(command.Execute());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!inverse)
            state.SkipWithError("import failed");
        state.SetIterationTime(seconds);
    }
}

void BM_MovieClipImport(benchmark::State& state)
{
    Import(state, false, gImport);
}

void BM_MovieClipImportFreshMemory(benchmark::State& state)
{
    Import(state, true, gImportFresh);
}

// The bare loop: into one RGBA buffer, or, keeping, into a fresh RGB block for every image.
void BareDecode(benchmark::State& state, bool keeping)
{
    if (MovieFile().isEmpty())
    {
        state.SkipWithError("no movie");
        return;
    }
    std::string const path = "file:" + MovieFile().toStdString();
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<std::uint8_t[]>> kept;
        if (keeping)
            malloc_trim(0);
        auto const start = std::chrono::steady_clock::now();
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0)
        {
            state.SkipWithError("no input");
            return;
        }
        int const index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVCodecParameters const* parameters = format->streams[index]->codecpar;
        AVCodec const* decoder = avcodec_find_decoder(parameters->codec_id);
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, parameters);
        avcodec_open2(codec, decoder, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* sws = nullptr;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(parameters->width) * parameters->height * 4);
        int const keptStride = (parameters->width * 3 + 3) & ~3;
        std::size_t const keptBytes = static_cast<std::size_t>(keptStride) * parameters->height;
        long images = 0;
        auto take = [&]
        {
            while (avcodec_receive_frame(codec, frame) == 0)
            {
                sws = sws_getCachedContext(sws, frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), frame->width,
                                           frame->height, keeping ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGBA,
                                           SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (keeping)
                    kept.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(keptBytes));
                std::uint8_t* out[1] = {keeping ? kept.back().get() : rgba.data()};
                int const stride[1] = {keeping ? keptStride : frame->width * 4};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out, stride);
                benchmark::DoNotOptimize(rgba.data());
                ++images;
            }
        };
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == index)
            {
                avcodec_send_packet(codec, packet);
                take();
            }
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        take();
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        double const bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(bare);
        state.counters["images"] = static_cast<double>(images);
        if (keeping)
        {
            gBareKeeping = bare;
            continue;
        }
        if (gImport > 0.0)
            state.counters["ratio"] = gImport / bare;
        if (gImportFresh > 0.0)
            state.counters["fresh_ratio"] = gImportFresh / bare;
        if (gBareKeeping > 0.0)
            state.counters["keeping_ratio"] = gBareKeeping / bare;
    }
}

void BM_BareDecodeKeepingImages(benchmark::State& state)
{
    BareDecode(state, true);
}

void BM_BareDecodeToRgba(benchmark::State& state)
{
    BareDecode(state, false);
}

BENCHMARK(BM_MovieClipImport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MovieClipImportFreshMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BareDecodeKeepingImages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BareDecodeToRgba)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
} // namespace
