// Decoding a long MP3 through the sound layer beside a plain FFmpeg decode of the same bytes in this binary:
// the waveform summary (1500 Hz stereo) and the 8 kHz mono iterator the lip-sync analysis reads.

#include "MMX_SoundBuffer.h"
#include "MMX_SoundDataIterator.h"
#include "MMX_SoundServices.h"

#include <benchmark/benchmark.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace
{

// Ten minutes of a two-tone stereo MP3, made once with ffmpeg.
QByteArray const& LongMp3()
{
    static QTemporaryDir folder;
    static QByteArray bytes = []
    {
        QString const path = folder.filePath("long.mp3");
        QProcess::execute("ffmpeg",
                          {"-v", "error", "-y", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100:duration=600", "-f", "lavfi", "-i",
                           "sine=frequency=660:sample_rate=44100:duration=600", "-filter_complex",
                           "[0:a][1:a]amerge=inputs=2[a]", "-map", "[a]", "-c:a", "libmp3lame", path});
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return bytes;
}

struct Memory
{
    QByteArray const* bytes;
    qsizetype at = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int n)
{
    auto* memory = static_cast<Memory*>(opaque);
    qsizetype const count = std::min<qsizetype>(n, memory->bytes->size() - memory->at);
    if (count <= 0)
        return AVERROR_EOF;
    std::memcpy(buffer, memory->bytes->constData() + memory->at, static_cast<std::size_t>(count));
    memory->at += count;
    return static_cast<int>(count);
}

// The reference: the bytes through libavformat, libavcodec and libswresample with nothing else around them.
long long PlainDecode(int rate, int channels)
{
    Memory memory{&LongMp3()};
    auto* block = static_cast<unsigned char*>(av_malloc(32768));
    AVIOContext* io = avio_alloc_context(block, 32768, 0, &memory, &ReadMemory, nullptr, nullptr);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    avformat_open_input(&format, "long.mp3", nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    int const stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodec const* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    SwrContext* swr = nullptr;
    swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, rate, &codec->ch_layout, codec->sample_fmt,
                        codec->sample_rate, 0, nullptr);
    swr_init(swr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<short> out(2 * 65536);
    long long total = 0;
    auto drain = [&]
    {
        while (avcodec_receive_frame(codec, frame) == 0)
        {
            uint8_t* target = reinterpret_cast<uint8_t*>(out.data());
            total += swr_convert(swr, &target, 65536, const_cast<uint8_t const**>(frame->extended_data),
                                 frame->nb_samples);
        }
    };
    while (av_read_frame(format, packet) >= 0)
    {
        if (packet->stream_index == stream && avcodec_send_packet(codec, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(codec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return total;
}

UT_SharedPtr<SE_SoundData> LongSound()
{
    MMX_InstallSoundServices();
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
    data->ImportFile_priv(LongMp3().constData(), static_cast<unsigned long>(LongMp3().size()),
                          UT_String("long.mp3"));
    return data;
}

void BM_ComputeWaveForm(benchmark::State& state)
{
    LongMp3();
    for (auto _ : state)
    {
        MMX_SoundBuffer buffer(LongSound());
        benchmark::DoNotOptimize(buffer.ComputeWaveForm(nullptr));
    }
}
BENCHMARK(BM_ComputeWaveForm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainDecodeTo1500HzStereo(benchmark::State& state)
{
    LongMp3();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainDecode(1500, 2));
}
BENCHMARK(BM_PlainDecodeTo1500HzStereo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IteratorAt8kHzMono(benchmark::State& state)
{
    auto data = LongSound();
    std::vector<short> block(32768);
    for (auto _ : state)
    {
        std::unique_ptr<SE_SoundDataIteratorInterface> iterator(
            MMX_SoundDataIterator::CreateSoundIterator(data));
        iterator->Begin(8000, 16, 1);
        unsigned long frames = 32768;
        long long total = 0;
        while (iterator->FillNextBuffer(block.data(), frames))
        {
            total += static_cast<long long>(frames);
            frames = 32768;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_IteratorAt8kHzMono)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainDecodeTo8kHzMono(benchmark::State& state)
{
    LongMp3();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainDecode(8000, 1));
}
BENCHMARK(BM_PlainDecodeTo8kHzMono)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
