// The SWF ADPCM codec beside libavcodec's adpcm_swf encoder and decoder on ten minutes of 22050 Hz stereo,
// and a 2048 x 2048 RGBA bitmap record beside Qt's JPEG writer plus zlib's compress of the same pixels, in
// this binary. The goals: coding and decoding within 1.0x of libavcodec, the bitmap within 1.1x.

#include "BM_PixelMap.h"
#include "BM_System.h"
#include "FL_Adpcm.h"
#include "FL_ExportBitmap.h"
#include "FL_SizeReporter.h"
#include "VS_Matrix.h"
#include "flaMovie.h"

#include <benchmark/benchmark.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
unsigned int const kRate = 22050;
unsigned int const kFrames = kRate * 600;

std::vector<short> const& TenMinutes()
{
    static std::vector<short> const samples = []
    {
        std::vector<short> s(std::size_t{kFrames} * 2);
        for (unsigned int i = 0; i < kFrames; ++i)
        {
            s[2 * i] = static_cast<short>(
                std::lround(12000.0 * std::sin(i * 0.125) + 3000.0 * std::sin(i * 0.0031)));
            s[2 * i + 1] = static_cast<short>(std::lround(9000.0 * std::sin(i * 0.0917)));
        }
        return s;
    }();
    return samples;
}

std::vector<unsigned char> const& OurStream()
{
    static std::vector<unsigned char> const stream = []
    {
        FL_Adpcm coder(true, 4);
        std::vector<unsigned char> out(coder.MaxCompressedSize(kFrames));
        out.resize(coder.Compress(TenMinutes().data(), out.data(), kFrames));
        return out;
    }();
    return stream;
}

AVCodecContext* OpenCodec(bool encoder)
{
    AVCodec const* codec =
        encoder ? avcodec_find_encoder(AV_CODEC_ID_ADPCM_SWF) : avcodec_find_decoder(AV_CODEC_ID_ADPCM_SWF);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    av_channel_layout_default(&context->ch_layout, 2);
    context->sample_rate = static_cast<int>(kRate);
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    if (avcodec_open2(context, codec, nullptr) != 0)
        avcodec_free_context(&context);
    return context;
}

// libavcodec's packets of the same samples: 4096 frames each.
std::vector<std::vector<unsigned char>> FFmpegEncode(std::vector<short> const& samples,
                                                     AVCodecContext* context)
{
    std::vector<std::vector<unsigned char>> packets;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    int const size = context->frame_size > 0 ? context->frame_size : 4096;
    for (unsigned int at = 0; at + static_cast<unsigned int>(size) <= kFrames;
         at += static_cast<unsigned int>(size))
    {
        frame->nb_samples = size;
        frame->format = AV_SAMPLE_FMT_S16;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        frame->sample_rate = context->sample_rate;
        av_frame_get_buffer(frame, 0);
        std::memcpy(frame->data[0], samples.data() + std::size_t{at} * 2, std::size_t(size) * 4);
        avcodec_send_frame(context, frame);
        av_frame_unref(frame);
        while (avcodec_receive_packet(context, packet) == 0)
        {
            packets.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    return packets;
}

void BM_FL_AdpcmCompress(benchmark::State& state)
{
    std::vector<short> const& samples = TenMinutes();
    FL_Adpcm sizing(true, 4);
    std::vector<unsigned char> out(sizing.MaxCompressedSize(kFrames));
    for (auto _ : state)
    {
        FL_Adpcm coder(true, 4);
        benchmark::DoNotOptimize(coder.Compress(samples.data(), out.data(), kFrames));
    }
}
BENCHMARK(BM_FL_AdpcmCompress)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FFmpegAdpcmSwfEncode(benchmark::State& state)
{
    std::vector<short> const& samples = TenMinutes();
    for (auto _ : state)
    {
        AVCodecContext* context = OpenCodec(true);
        if (!context)
        {
            state.SkipWithError("no adpcm_swf encoder");
            break;
        }
        benchmark::DoNotOptimize(FFmpegEncode(samples, context).size());
        avcodec_free_context(&context);
    }
}
BENCHMARK(BM_FFmpegAdpcmSwfEncode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FL_AdpcmDecompress(benchmark::State& state)
{
    std::vector<unsigned char> const& stream = OurStream();
    std::vector<short> out(std::size_t{kFrames} * 2);
    for (auto _ : state)
    {
        FL_Adpcm decoder(true, 0);
        decoder.Decompress(stream.data(), stream.size(), out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FL_AdpcmDecompress)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FFmpegAdpcmSwfDecode(benchmark::State& state)
{
    AVCodecContext* encoder = OpenCodec(true);
    if (!encoder)
    {
        state.SkipWithError("no adpcm_swf encoder");
        return;
    }
    std::vector<std::vector<unsigned char>> const packets = FFmpegEncode(TenMinutes(), encoder);
    avcodec_free_context(&encoder);
    for (auto _ : state)
    {
        AVCodecContext* context = OpenCodec(false);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        long long decoded = 0;
        for (std::vector<unsigned char> const& bytes : packets)
        {
            av_new_packet(packet, static_cast<int>(bytes.size()));
            std::memcpy(packet->data, bytes.data(), bytes.size());
            avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            while (avcodec_receive_frame(context, frame) == 0)
                decoded += frame->nb_samples;
        }
        benchmark::DoNotOptimize(decoded);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
}
BENCHMARK(BM_FFmpegAdpcmSwfDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

BM_PixelMap<BM_PixelRgba32> const& BigBitmap()
{
    static BM_PixelMap<BM_PixelRgba32> const* map = []
    {
        auto* m = new BM_PixelMap<BM_PixelRgba32>(2048, 2048);
        for (unsigned int y = 0; y < 2048; ++y)
            for (unsigned int x = 0; x < 2048; ++x)
            {
                BM_PixelRgba32* p = m->GetPixelAt(x, y);
                p->r = static_cast<unsigned char>(x);
                p->g = static_cast<unsigned char>(y);
                p->b = static_cast<unsigned char>((x ^ y) & 0xFF);
                p->a = static_cast<unsigned char>((x + y) / 16);
            }
        return m;
    }();
    return *map;
}

void BM_FL_AddBitmapToMovie(benchmark::State& state)
{
    BM_System::InstallDefault();
    BM_PixelMap<BM_PixelRgba32> const& bitmap = BigBitmap();
    for (auto _ : state)
    {
        flaMovie movie;
        FL_SizeReporter reporter;
        FL_ExportBitmap exporter(movie, 80, VS_Matrix::CreateIdentity(), reporter);
        benchmark::DoNotOptimize(exporter.AddBitmapToMovie(bitmap, 0));
    }
}
BENCHMARK(BM_FL_AddBitmapToMovie)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: Qt's JPEG writer on the same pixels (as the codec receives them) and zlib on their alpha.
void BM_QtJpegPlusZlib(benchmark::State& state)
{
    BM_PixelMap<BM_PixelRgba32> const& bitmap = BigBitmap();
    BM_Bitmap::PixelLock lock(bitmap);
    unsigned char const* pixels = lock.ReadData();
    for (auto _ : state)
    {
        QImage const image(pixels, 2048, 2048, static_cast<qsizetype>(bitmap.GetBytesPerRow()),
                           QImage::Format_RGBA8888);
        QByteArray encoded;
        QBuffer out(&encoded);
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "jpg");
        writer.setQuality(100);
        writer.write(image);
        std::vector<unsigned char> alpha(2048 * 2048);
        for (std::size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = pixels[i * 4 + 3];
        uLongf size = static_cast<uLongf>((alpha.size() + 12) * 1.002);
        std::vector<unsigned char> packed(size);
        compress(packed.data(), &size, alpha.data(), static_cast<uLong>(alpha.size()));
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_QtJpegPlusZlib)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
