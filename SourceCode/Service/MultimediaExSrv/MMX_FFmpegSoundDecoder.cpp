#include "MMX_FFmpegSoundDecoder.h"

#include "MMX_FFmpegLimits.h"
#include "MMX_FFmpegMemoryInput.h"
#include "QT_Exception.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{

using namespace MMX_FFmpegLimits;
static_assert(kAnalyzeMicroseconds == 5 * AV_TIME_BASE);

// What real sound uses; a stream claiming more (read from the file's own bytes) would make the resampler
// allocate gigabytes.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;
constexpr int kMaxChannels = 64;

bool PlausibleSound(int sampleRate, int channels)
{
    return sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate && channels >= 1 &&
           channels <= kMaxChannels;
}
// The packet length assumed for pre-roll when the stream does not give one (an MPEG audio frame).
constexpr int64_t kDefaultPacketFrames = 1152;

bool IsPcm(AVCodecID id)
{
    return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

} // namespace

struct MMX_FFmpegSoundDecoder::State : MMX_FFmpegMemoryInput
{
    std::string name;

    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

    unsigned long nativeRate = 0;
    int nativeBits = 16;
    int nativeChannels = 0;
    bool compressed = false;
    unsigned long long declaredLength = 0;
    int64_t packetFrames = 0;

    // Output.
    unsigned long outRate = 0;
    AVSampleFormat outFormat = AV_SAMPLE_FMT_S16;
    int outChannels = 0;
    int outFrameBytes = 0;
    // The input the resampler was set up for.
    int swrFormat = -1;
    int swrRate = 0;
    AVChannelLayout swrLayout{};

    // Converted frames not yet handed out.
    std::vector<uint8_t> pending;
    std::size_t pendingAt = 0;
    // Native frames before this position are decoded and dropped.
    long long dropUntil = 0;
    // After a seek the first frame's timestamp, measured from the stream's start (which lies after the
    // encoder's priming frames), tells where decoding resumed; from there, and from a fresh start, frames are
    // counted.
    bool needAnchor = false;
    // Native frames decoded since a fresh start; they are the sound's length once the end is reached.
    unsigned long long decodedFromStart = 0;
    bool fromStart = true;
    long long nextNative = 0;
    bool flushing = false;
    bool decoderDone = false;
    bool ended = false;
    int errors = 0;

    ~State()
    {
        Close();
        av_channel_layout_uninit(&swrLayout);
    }

    void Close()
    {
        swr_free(&swr);
        swrFormat = -1;
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
        {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    void Open()
    {
        Close();
        at = 0;
        OpenInput(name.c_str(), io, format, packet, frame);
        if (avformat_find_stream_info(format, nullptr) < 0)
            throw QT_Exception(kNoMovieFound);
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream < 0)
            throw QT_Exception(QT_Exception::kNilPointer);
        for (unsigned i = 0; i < format->nb_streams; ++i)
            format->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        AVCodecParameters const* parameters = format->streams[stream]->codecpar;
        AVCodec const* decoder = avcodec_find_decoder(parameters->codec_id);
        if (!decoder)
            throw QT_Exception(kNoCodec);
        codec = avcodec_alloc_context3(decoder);
        if (!codec)
            throw QT_Exception(QT_Exception::kMemoryFull);
        if (avcodec_parameters_to_context(codec, parameters) < 0 ||
            avcodec_open2(codec, decoder, nullptr) < 0)
            throw QT_Exception(kNoCodec);
        if (!PlausibleSound(codec->sample_rate, codec->ch_layout.nb_channels))
            throw QT_Exception(kNoCodec);
        pending.clear();
        pendingAt = 0;
        flushing = decoderDone = ended = false;
        errors = 0;
        nextNative = 0;
        dropUntil = 0;
        needAnchor = false;
        decodedFromStart = 0;
        fromStart = true;
    }

    void ReadNative()
    {
        AVStream const* s = format->streams[stream];
        AVCodecParameters const* parameters = s->codecpar;
        nativeRate = static_cast<unsigned long>(codec->sample_rate);
        nativeChannels = codec->ch_layout.nb_channels;
        compressed = !IsPcm(parameters->codec_id);
        int const bits = compressed ? 0 : av_get_bits_per_sample(parameters->codec_id);
        nativeBits = bits > 0 ? bits : 16;
        packetFrames = parameters->frame_size > 0 ? parameters->frame_size : kDefaultPacketFrames;
        AVRational const perFrame{1, codec->sample_rate};
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            declaredLength =
                static_cast<unsigned long long>(av_rescale_q(s->duration, s->time_base, perFrame));
        else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            declaredLength = static_cast<unsigned long long>(
                av_rescale_q(format->duration, AVRational{1, AV_TIME_BASE}, perFrame));
    }

    int64_t StartTime() const
    {
        int64_t const start = format->streams[stream]->start_time;
        return start == AV_NOPTS_VALUE ? 0 : start;
    }

    // The next decoded frame of the stream into `frame`; false at the end of the data or after too many
    // errors.
    bool NextFrame()
    {
        while (!decoderDone)
        {
            int result = avcodec_receive_frame(codec, frame);
            if (result == 0)
            {
                decodedFromStart += static_cast<unsigned long long>(std::max(0, frame->nb_samples));
                return true;
            }
            if (result == AVERROR_EOF)
            {
                decoderDone = true;
                break;
            }
            if (result != AVERROR(EAGAIN))
            {
                if (++errors > kMaxDecodingErrors)
                    decoderDone = true;
                continue;
            }
            if (flushing)
            {
                decoderDone = true;
                break;
            }
            result = av_read_frame(format, packet);
            if (result < 0)
            {
                // The end of the bytes or a damaged container: what the decoder still holds comes out.
                flushing = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
            {
                result = avcodec_send_packet(codec, packet);
                if (result < 0 && result != AVERROR(EAGAIN) && ++errors > kMaxDecodingErrors)
                    decoderDone = true;
            }
            av_packet_unref(packet);
        }
        return false;
    }

    bool SetUpResampler()
    {
        if (swr && frame->format == swrFormat && frame->sample_rate == swrRate &&
            av_channel_layout_compare(&frame->ch_layout, &swrLayout) == 0)
            return true;
        swr_free(&swr);
        // A frame may change its format midway; what it changes to is checked like the stream was.
        if (!PlausibleSound(frame->sample_rate, frame->ch_layout.nb_channels))
            return false;
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, outChannels);
        int result =
            swr_alloc_set_opts2(&swr, &outLayout, outFormat, static_cast<int>(outRate), &frame->ch_layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (result < 0 || swr_init(swr) < 0)
        {
            swr_free(&swr);
            return false;
        }
        swrFormat = frame->format;
        swrRate = frame->sample_rate;
        av_channel_layout_uninit(&swrLayout);
        av_channel_layout_copy(&swrLayout, &frame->ch_layout);
        return true;
    }

    // Converts the frame (less its frames before the drop mark) into the pending output.
    bool Convert()
    {
        if (needAnchor && frame->best_effort_timestamp != AV_NOPTS_VALUE)
            nextNative =
                av_rescale_q(frame->best_effort_timestamp - StartTime(), format->streams[stream]->time_base,
                             AVRational{1, std::max(1, frame->sample_rate)});
        needAnchor = false;
        long long const first = nextNative;
        nextNative += frame->nb_samples;
        long long skip = std::clamp<long long>(dropUntil - first, 0, frame->nb_samples);
        if (skip == frame->nb_samples)
            return true;
        if (!SetUpResampler())
            return false;
        int const sampleBytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format));
        bool const planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
        int const planes = planar ? frame->ch_layout.nb_channels : 1;
        long long const step =
            static_cast<long long>(sampleBytes) * (planar ? 1 : frame->ch_layout.nb_channels);
        std::vector<uint8_t const*> planesIn(static_cast<std::size_t>(planes));
        for (int p = 0; p < planes; ++p)
            planesIn[static_cast<std::size_t>(p)] = frame->extended_data[p] + skip * step;
        int const inCount = frame->nb_samples - static_cast<int>(skip);
        return Resample(planesIn.data(), inCount);
    }

    // Runs the resampler on inCount frames (null input drains it) and appends what comes out.
    bool Resample(uint8_t const** input, int inCount)
    {
        if (!swr)
            return false;
        int const room = swr_get_out_samples(swr, inCount);
        if (room <= 0)
            return true;
        CompactPending();
        std::size_t const old = pending.size();
        pending.resize(old + static_cast<std::size_t>(room) * static_cast<std::size_t>(outFrameBytes));
        uint8_t* out = pending.data() + old;
        int const made = swr_convert(swr, &out, room, input, inCount);
        if (made < 0)
        {
            pending.resize(old);
            return false;
        }
        pending.resize(old + static_cast<std::size_t>(made) * static_cast<std::size_t>(outFrameBytes));
        return true;
    }

    void CompactPending()
    {
        if (pendingAt > 0)
        {
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(pendingAt));
            pendingAt = 0;
        }
    }
};

unsigned long MMX_FFmpegVersion()
{
    if ((avcodec_version() >> 16) < 59 || (swresample_version() >> 16) < 4 || (avutil_version() >> 16) < 57)
        return 0;
    return avformat_version();
}

char const* MMX_FFmpegLibraryNames()
{
    return "libavformat, libavcodec, libavutil and libswresample";
}

std::string MMX_FFmpegMimeType(std::string const& extension)
{
    void* walk = nullptr;
    while (AVInputFormat const* input = av_demuxer_iterate(&walk))
    {
        if (!input->extensions || !input->mime_type || !*input->mime_type)
            continue;
        if (av_match_name(extension.c_str(), input->extensions))
        {
            std::string mime(input->mime_type);
            return mime.substr(0, mime.find(','));
        }
    }
    // Few readers declare a type; the writer of the same format does.
    AVOutputFormat const* output = av_guess_format(nullptr, ("name." + extension).c_str(), nullptr);
    if (output && output->mime_type && *output->mime_type)
    {
        std::string mime(output->mime_type);
        return mime.substr(0, mime.find(','));
    }
    return std::string();
}

bool MMX_FFmpegHasImageEncoder()
{
    void* walk = nullptr;
    while (AVCodec const* codec = av_codec_iterate(&walk))
        if (codec->type == AVMEDIA_TYPE_VIDEO && av_codec_is_encoder(codec))
            return true;
    return false;
}

bool MMX_FFmpegHasFlashReader()
{
    return av_find_input_format("swf") != nullptr;
}

MMX_FFmpegSoundDecoder::MMX_FFmpegSoundDecoder(unsigned char const* bytes, std::size_t size,
                                               std::string const& name)
    : m(std::make_unique<State>())
{
    // Damaged files are ordinary input here: the libraries' complaints about them stay out of the terminal.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    if (!bytes || size == 0)
        throw QT_Exception(QT_Exception::kFileNotFound);
    m->bytes = bytes;
    m->size = size;
    m->name = name;
    m->Open();
    m->ReadNative();
    SetOutput(m->nativeRate, m->nativeBits == 8 ? 8 : 16, m->nativeChannels);
}

MMX_FFmpegSoundDecoder::~MMX_FFmpegSoundDecoder() = default;

unsigned long MMX_FFmpegSoundDecoder::NativeRate() const
{
    return m->nativeRate;
}

int MMX_FFmpegSoundDecoder::NativeBits() const
{
    return m->nativeBits;
}

int MMX_FFmpegSoundDecoder::NativeChannels() const
{
    return m->nativeChannels;
}

bool MMX_FFmpegSoundDecoder::IsCompressed() const
{
    return m->compressed;
}

unsigned long long MMX_FFmpegSoundDecoder::DeclaredLength() const
{
    return m->declaredLength;
}

unsigned long long MMX_FFmpegSoundDecoder::MeasureLength()
{
    Restart(0, 0);
    unsigned long long length = 0;
    while (m->NextFrame())
        length += static_cast<unsigned long long>(std::max(0, m->frame->nb_samples));
    Restart(0, 0);
    return length;
}

void MMX_FFmpegSoundDecoder::SetOutput(unsigned long rate, int bits, int channels)
{
    // The players and mixers read 8-bit or 16-bit frames only.
    AVSampleFormat const format = bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    channels = std::clamp(channels, 1, 2);
    rate = std::max(1UL, rate);
    if (format != m->outFormat || rate != m->outRate || channels != m->outChannels)
        swr_free(&m->swr);
    m->outRate = rate;
    m->outFormat = format;
    m->outChannels = channels;
    m->outFrameBytes = (format == AV_SAMPLE_FMT_U8 ? 1 : 2) * channels;
}

void MMX_FFmpegSoundDecoder::Restart(unsigned long long nativeFrame, int preRollPackets)
{
    m->Open();
    if (nativeFrame == 0)
        return;
    long long const early =
        std::max<long long>(0, static_cast<long long>(nativeFrame) - preRollPackets * m->packetFrames);
    AVStream const* s = m->format->streams[m->stream];
    int64_t const timestamp =
        av_rescale_q(early, AVRational{1, static_cast<int>(m->nativeRate)}, s->time_base) + m->StartTime();
    // Without a seek the frames before the target are decoded and dropped from the start.
    if (early > 0 && av_seek_frame(m->format, m->stream, timestamp, AVSEEK_FLAG_BACKWARD) >= 0)
    {
        avcodec_flush_buffers(m->codec);
        m->needAnchor = true;
    }
    m->dropUntil = static_cast<long long>(nativeFrame);
    m->fromStart = false;
}

bool MMX_FFmpegSoundDecoder::CompletedLength(unsigned long long& length) const
{
    if (!m->fromStart || !m->decoderDone || m->errors > 0)
        return false;
    length = m->decodedFromStart;
    return true;
}

unsigned long MMX_FFmpegSoundDecoder::Read(void* buffer, unsigned long frames)
{
    auto* out = static_cast<uint8_t*>(buffer);
    unsigned long delivered = 0;
    std::size_t const frameBytes = static_cast<std::size_t>(m->outFrameBytes);
    while (delivered < frames)
    {
        std::size_t const held = (m->pending.size() - m->pendingAt) / frameBytes;
        if (held > 0)
        {
            std::size_t const n = std::min<std::size_t>(held, frames - delivered);
            std::memcpy(out + delivered * frameBytes, m->pending.data() + m->pendingAt, n * frameBytes);
            m->pendingAt += n * frameBytes;
            delivered += static_cast<unsigned long>(n);
            continue;
        }
        if (m->ended)
            break;
        if (m->NextFrame())
        {
            if (!m->Convert())
                m->ended = true;
            continue;
        }
        // The end: what the resampler still holds comes out once.
        m->ended = true;
        m->Resample(nullptr, 0);
    }
    return delivered;
}
