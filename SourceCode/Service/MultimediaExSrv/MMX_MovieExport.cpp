#include "MMX_MovieExport.h"

#include "PL_FileSpec.h"
#include "QT_Exception.h"

#include <QFile>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace
{
constexpr int kNoError = 0;
constexpr int kEndOfData = -39;
constexpr int kParameterError = -50;
constexpr int kIOError = -36;
constexpr int kMemoryFull = -108;

constexpr OSType kVideo = MMX_FourCC("vide");
constexpr OSType kSound = MMX_FourCC("soun");
constexpr OSType kSpatial = MMX_FourCC("sptl");
constexpr OSType kTemporal = MMX_FourCC("tprl");
constexpr OSType kWidth = MMX_FourCC("wdth");
constexpr OSType kHeight = MMX_FourCC("hegt");
constexpr OSType kDuration = MMX_FourCC("dura");
constexpr OSType kSoundCompression = MMX_FourCC("ssct");
constexpr OSType kSoundRate = MMX_FourCC("ssrt");
constexpr OSType kSoundChannels = MMX_FourCC("sscc");
constexpr OSType kSoundSampleSize = MMX_FourCC("ssss");
constexpr OSType kSoundEnabled = MMX_FourCC("enso");

constexpr OSType kMovie = MMX_FourCC("MooV");
constexpr OSType kMpeg4 = MMX_FourCC("M4V ");
constexpr OSType kAvi = MMX_FourCC("VfW ");
constexpr OSType kDv = MMX_FourCC("dvc!");
constexpr OSType kImages = MMX_FourCC("grex");

// Codec types of the spatial settings.
constexpr OSType kAnimation = MMX_FourCC("rle ");
constexpr OSType kH264 = MMX_FourCC("avc1");
constexpr OSType kMpeg4Video = MMX_FourCC("mp4v");
constexpr OSType kCinepak = MMX_FourCC("cvid");
constexpr OSType kPng = MMX_FourCC("png ");
constexpr OSType kJpeg = MMX_FourCC("jpeg");
constexpr OSType kDvVideo = MMX_FourCC("dvc ");
// Sound compressions.
constexpr OSType kTwos = MMX_FourCC("twos");
constexpr OSType kSowt = MMX_FourCC("sowt");
constexpr OSType kAac = MMX_FourCC("aac ");

// Spatial qualities: lossless, maximum, high, normal.
constexpr std::uint32_t kLossless = 0x400;
constexpr std::uint32_t kHighQuality = 0x300;
constexpr std::uint32_t kNormalQuality = 0x200;

} // namespace

// A registered track.
struct MMX_ExportSource
{
    OSType type = 0;
    std::int32_t scale = 0;
    long id = 0;
    MovieExportGetPropertyProc getProperty = nullptr;
    MovieExportGetDataProc getData = nullptr;
    void* refCon = nullptr;
};

class MMX_MovieExportComponent
{
public:
    MMX_ExportComponentInfo info;
    QT_AtomContainer settings;
    std::vector<MMX_ExportSource> sources;
};

std::uint32_t MMX_ReadBig32(unsigned char const* b)
{
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

std::uint16_t MMX_ReadBig16(unsigned char const* b)
{
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

void MMX_WriteBig32(unsigned char* b, std::uint32_t v)
{
    b[0] = static_cast<unsigned char>(v >> 24);
    b[1] = static_cast<unsigned char>(v >> 16);
    b[2] = static_cast<unsigned char>(v >> 8);
    b[3] = static_cast<unsigned char>(v);
}

void MMX_WriteBig16(unsigned char* b, std::uint16_t v)
{
    b[0] = static_cast<unsigned char>(v >> 8);
    b[1] = static_cast<unsigned char>(v);
}

std::vector<MMX_ExportComponentInfo> const& MMX_GetExportComponents()
{
    static std::vector<MMX_ExportComponentInfo> const components = {
        {kMovie, "QuickTime Movie", MMX_FourCC("mov "), true, true, false},
        {kMpeg4, "MPEG-4 Movie", MMX_FourCC("m4v "), true, true, false},
        {kAvi, "AVI", MMX_FourCC("avi "), true, true, false},
        {kDv, "DV Stream", MMX_FourCC("dv  "), true, true, false},
        {kImages, "Image Sequence", MMX_FourCC("png "), true, false, false},
    };
    return components;
}

namespace
{
std::vector<unsigned char> Big32s(std::initializer_list<std::uint32_t> values)
{
    std::vector<unsigned char> bytes(values.size() * 4);
    std::size_t at = 0;
    for (std::uint32_t v : values)
    {
        MMX_WriteBig32(bytes.data() + at, v);
        at += 4;
    }
    return bytes;
}

std::vector<unsigned char> Big16(std::uint16_t value)
{
    std::vector<unsigned char> bytes(2);
    MMX_WriteBig16(bytes.data(), value);
    return bytes;
}

// codec type, codec, depth, spatial quality: 14 bytes.
std::vector<unsigned char> SpatialSettings(OSType codecType, std::uint16_t depth, std::uint32_t quality)
{
    std::vector<unsigned char> bytes(14);
    MMX_WriteBig32(bytes.data(), codecType);
    MMX_WriteBig16(bytes.data() + 8, depth);
    MMX_WriteBig32(bytes.data() + 10, quality);
    return bytes;
}

void DefaultSettings(MMX_MovieExportComponent& component)
{
    OSType const subtype = component.info.subtype;
    OSType codec = kAnimation;
    if (subtype == kMpeg4)
        codec = kH264;
    else if (subtype == kAvi)
        // MPEG-4 Part 2: FFmpeg's own encoder, many times faster than Cinepak at a far better picture, and
        // what AVI players read.
        codec = kMpeg4Video;
    else if (subtype == kDv)
        codec = kDvVideo;
    else if (subtype == kImages)
        codec = kPng;
    QT_AtomContainer& s = component.settings;
    s.InsertAtom(kVideo, kSpatial, SpatialSettings(codec, 24, kLossless));
    s.InsertAtom(kVideo, kTemporal, Big32s({0, 24u << 16, 0}));
    s.InsertAtom(kVideo, kWidth, Big32s({640u << 16}));
    s.InsertAtom(kVideo, kHeight, Big32s({480u << 16}));
    if (!component.info.sound)
        return;
    OSType const sound = subtype == kMpeg4 ? kAac : subtype == kMovie ? kTwos : kSowt;
    s.InsertAtom(kSound, kSoundCompression, Big32s({sound}));
    s.InsertAtom(kSound, kSoundRate, Big32s({(subtype == kDv ? 48000u : 44100u) << 16}));
    s.InsertAtom(kSound, kSoundChannels, Big16(2));
    s.InsertAtom(kSound, kSoundSampleSize, Big16(16));
    s.InsertAtom(0, kSoundEnabled, {1});
}

std::uint32_t Setting32(QT_AtomContainer const& settings, OSType parent, OSType child, std::size_t at,
                        std::uint32_t fallback)
{
    std::vector<unsigned char> const* data = settings.Find(parent, child);
    return data && data->size() >= at + 4 ? MMX_ReadBig32(data->data() + at) : fallback;
}

std::uint16_t Setting16(QT_AtomContainer const& settings, OSType parent, OSType child, std::size_t at,
                        std::uint16_t fallback)
{
    std::vector<unsigned char> const* data = settings.Find(parent, child);
    return data && data->size() >= at + 2 ? MMX_ReadBig16(data->data() + at) : fallback;
}

// ---- FFmpeg owners
// -----------------------------------------------------------------------------------------

struct CodecContextFree
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct PoolFree
{
    void operator()(AVBufferPool* p) const { av_buffer_pool_uninit(&p); }
};
struct SwsFree
{
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};
struct SwrFree
{
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FifoFree
{
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// The formats numbered images are written in, by the extension of the name they are numbered after.
struct ImageFormat
{
    char const* extension;
    AVCodecID codec;
    AVPixelFormat opaque;
    AVPixelFormat withAlpha;
};

constexpr ImageFormat kImageFormats[] = {
    {"png", AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24, AV_PIX_FMT_RGBA},
    {"jpg", AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ420P},
    {"jpeg", AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ420P},
    {"tga", AV_CODEC_ID_TARGA, AV_PIX_FMT_BGR24, AV_PIX_FMT_BGRA},
    {"bmp", AV_CODEC_ID_BMP, AV_PIX_FMT_BGR24, AV_PIX_FMT_BGRA},
    {"tif", AV_CODEC_ID_TIFF, AV_PIX_FMT_RGB24, AV_PIX_FMT_RGBA},
    {"tiff", AV_CODEC_ID_TIFF, AV_PIX_FMT_RGB24, AV_PIX_FMT_RGBA},
};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

ImageFormat const* ImageFormatOf(std::string const& extension)
{
    std::string const lower = Lower(extension);
    for (ImageFormat const& format : kImageFormats)
        if (lower == format.extension)
            return &format;
    return nullptr;
}

// The extension of the file name at the end of a path, without its dot; empty when it has none.
std::string ExtensionOf(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    std::size_t const dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return {};
    return path.substr(dot + 1);
}

// The output: a muxed file, or numbered image files beside the target name.
class Output
{
public:
    ~Output()
    {
        if (m_format)
        {
            if (m_format->pb && !(m_format->oformat->flags & AVFMT_NOFILE))
                avio_closep(&m_format->pb);
            avformat_free_context(m_format);
        }
    }

    int Open(char const* muxer, std::string const& path)
    {
        m_path = path;
        if (!muxer)
        {
            m_images = true;
            std::string const extension = ExtensionOf(path);
            m_imageFormat = ImageFormatOf(extension);
            m_extension = m_imageFormat ? extension : std::string();
            return kNoError;
        }
        if (avformat_alloc_output_context2(&m_format, nullptr, muxer, nullptr) < 0 || !m_format)
            return kMemoryFull;
        return kNoError;
    }

    // The file itself: its path goes as a plain file, never read as a protocol or a pattern.
    int Begin()
    {
        if (m_images)
            return kNoError;
        if (!(m_format->oformat->flags & AVFMT_NOFILE))
            if (avio_open(&m_format->pb, ("file:" + m_path).c_str(), AVIO_FLAG_WRITE) < 0)
                return kIOError;
        if (avformat_write_header(m_format, nullptr) < 0)
            return kIOError;
        m_headerWritten = true;
        return kNoError;
    }

    int Write(AVPacket* packet, AVCodecContext* codec, AVStream* stream)
    {
        if (m_images)
        {
            std::string const extension = ExtensionOf(m_path);
            std::string const base =
                extension.empty() ? m_path : m_path.substr(0, m_path.size() - extension.size() - 1);
            char number[16];
            std::snprintf(number, sizeof number, "%04d", ++m_imageCount);
            // A plain C file: this runs on the encoding thread, which touches no Qt object.
            std::FILE* file = std::fopen((base + number + "." + m_extension).c_str(), "wb");
            if (!file)
                return kIOError;
            std::size_t const size = static_cast<std::size_t>(packet->size);
            bool const written = std::fwrite(packet->data, 1, size, file) == size;
            return std::fclose(file) == 0 && written ? kNoError : kIOError;
        }
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        return av_interleaved_write_frame(m_format, packet) < 0 ? kIOError : kNoError;
    }

    int Finish()
    {
        if (m_images || !m_headerWritten)
            return kNoError;
        return av_write_trailer(m_format) < 0 ? kIOError : kNoError;
    }

    AVFormatContext* Format() const { return m_format; }
    bool Images() const { return m_images; }
    // The format the target name asks for, null when it names none (the settings' codec then decides).
    ImageFormat const* NamedImageFormat() const { return m_imageFormat; }
    // The images' extension follows the format written, so that no file is named after another format.
    void SetImageExtension(std::string const& extension)
    {
        if (m_extension.empty())
            m_extension = extension;
    }

private:
    AVFormatContext* m_format = nullptr;
    std::string m_path;
    bool m_images = false;
    ImageFormat const* m_imageFormat = nullptr;
    std::string m_extension;
    bool m_headerWritten = false;
    int m_imageCount = 0;
};

// Sends a frame (null: the end) and writes what the encoder gives back.
int Encode(Output& output, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return kIOError;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return kMemoryFull;
    for (;;)
    {
        int const result = avcodec_receive_packet(codec, packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return kNoError;
        if (result < 0)
            return kIOError;
        int const written = output.Write(packet.get(), codec, stream);
        av_packet_unref(packet.get());
        if (written != kNoError)
            return written;
    }
}

std::atomic<bool> gEncodeAside{true};

// One picture or block of sound for an encoder, or (no frame) the encoder's end. A picture is shown
// `count` frames from `pts` on, as a held picture is sent again and again.
struct EncodeJob
{
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    FramePtr frame;
    std::int64_t pts = 0;
    std::int64_t count = 1;
    // What the frame holds, for the queue's bound.
    std::size_t bytes = 0;
};

// Encodes and writes the jobs on a thread of its own, in the order they came, while the caller renders
// the next picture. The thread touches only what the jobs hand it: the encoders, the output (its
// AVFormatContext and file) and the frames, each of which moves to it with its job; the caller does not
// touch those again until the thread has ended. Without the thread (it could not start, or it is not
// wanted) each job is encoded at once on the caller's.
class Encoder
{
public:
    explicit Encoder(Output& output) : m_output(output) {}
    ~Encoder() { Stop(); }
    Encoder(Encoder const&) = delete;
    Encoder& operator=(Encoder const&) = delete;

    void Start()
    {
        if (!gEncodeAside.load())
            return;
        try
        {
            m_thread = std::thread(&Encoder::Work, this);
        }
        catch (std::system_error const&)
        {
            // No thread: the caller encodes, as before there was one.
        }
    }

    // The job's frame is the encoder's from now on. An error of an earlier job (written on the thread)
    // is answered here, and the job dropped.
    int Submit(EncodeJob job)
    {
        if (!m_thread.joinable())
            return Do(job);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // At least one job waits whatever its size, so that a picture larger than the bound still goes.
            m_room.wait(lock, [&]
                        { return m_error != kNoError || m_jobs.empty() || m_queued + job.bytes <= kBound; });
            if (m_error != kNoError)
                return m_error;
            m_queued += job.bytes;
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
        return kNoError;
    }

    // Waits until every job is written; the first error.
    int Finish()
    {
        if (!m_thread.joinable())
            return kNoError;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_ready.notify_one();
        m_thread.join();
        return m_error;
    }

    // Cancel or an error: what waits is dropped, and the thread has ended before the file is closed.
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_one();
        m_thread.join();
        m_jobs.clear();
    }

private:
    // Pictures waiting beyond this many bytes hold the caller back (some 12 pictures of 1280 × 720).
    static constexpr std::size_t kBound = std::size_t{32} << 20;

    int Do(EncodeJob& job)
    {
        for (std::int64_t i = 0; i < job.count; ++i)
        {
            if (job.frame)
                job.frame->pts = job.pts + i;
            if (int const error = Encode(m_output, job.codec, job.stream, job.frame.get()))
                return error;
        }
        return kNoError;
    }

    void Work()
    {
        for (;;)
        {
            EncodeJob job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [&] { return m_stopping || m_closing || !m_jobs.empty(); });
                if (m_stopping || m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_queued -= job.bytes;
            }
            m_room.notify_one();
            int error = kNoError;
            // Nothing may leave the thread: memory running out on the way is an answer like any other.
            try
            {
                error = Do(job);
            }
            catch (std::bad_alloc const&)
            {
                error = kMemoryFull;
            }
            job.frame.reset();
            if (error != kNoError)
            {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_error = error;
                }
                m_room.notify_one();
                return;
            }
        }
    }

    Output& m_output;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<EncodeJob> m_jobs;
    std::size_t m_queued = 0;
    bool m_closing = false;
    bool m_stopping = false;
    int m_error = kNoError;
};

std::size_t FrameBytes(AVFrame const* frame)
{
    std::size_t bytes = 0;
    for (AVBufferRef* const buffer : frame->buf)
        if (buffer)
            bytes += buffer->size;
    return bytes;
}

AVPixelFormat SourcePixelFormat(OSType format)
{
    switch (format)
    {
    case 24:
        return AV_PIX_FMT_RGB24;
    case 32:
        return AV_PIX_FMT_ARGB;
    case MMX_FourCC("BGRA"):
        return AV_PIX_FMT_BGRA;
    case MMX_FourCC("RGBA"):
        return AV_PIX_FMT_RGBA;
    case MMX_FourCC("24BG"):
        return AV_PIX_FMT_BGR24;
    case MMX_FourCC("ABGR"):
        return AV_PIX_FMT_ABGR;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// One track being written.
struct Track
{
    MMX_ExportSource source;
    MMX_TimeRecord duration;
    std::int64_t next = 0;
    bool done = false;
    AVStream* stream = nullptr;
    CodecPtr codec;
    FramePtr frame;
    // Video.
    std::unique_ptr<SwsContext, SwsFree> scaler;
    // The converted pictures' buffers, each back in the pool once the encoder and the jobs let go of it,
    // so that a new picture takes memory already in use rather than pages the system hands out anew.
    std::unique_ptr<AVBufferPool, PoolFree> pictures;
    int pictureBytes = 0;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    int scalerWidth = 0;
    int scalerHeight = 0;
    // The frame holds the converted bytes of the last sample, of this description.
    bool converted = false;
    MMX_ImageDescription convertedFrom;
    std::int64_t lastPts = -1;
    bool constantRate = false;
    // The settings' frame rate differs from the track's: frames are repeated or dropped to it.
    bool resampled = false;
    // Sound.
    std::unique_ptr<SwrContext, SwrFree> resampler;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    std::int64_t samplesOut = 0;
    // What the samples' side needs of the encoder, taken before the encoding thread has it.
    AVRational timeBase{0, 1};
    int width = 0;
    int height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;
    AVChannelLayout layout{};
    int frameSize = 0;

    Track() = default;
    Track(Track const&) = delete;
    Track& operator=(Track const&) = delete;
    ~Track() { av_channel_layout_uninit(&layout); }

    int TakeEncoderShape()
    {
        AVCodecContext const* c = codec.get();
        timeBase = c->time_base;
        width = c->width;
        height = c->height;
        pixelFormat = c->pix_fmt;
        sampleFormat = c->sample_fmt;
        sampleRate = c->sample_rate;
        frameSize = c->frame_size;
        return av_channel_layout_copy(&layout, &c->ch_layout) < 0 ? kMemoryFull : kNoError;
    }

    double NextSeconds() const { return source.scale > 0 ? static_cast<double>(next) / source.scale : 0.0; }
};

struct VideoChoice
{
    AVCodecID codec = AV_CODEC_ID_NONE;
    char const* encoder = nullptr;
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
};

VideoChoice ChooseVideo(OSType codecType, int depth, OSType subtype)
{
    if (subtype == kDv)
        return {AV_CODEC_ID_DVVIDEO, nullptr, AV_PIX_FMT_YUV420P};
    switch (codecType)
    {
    case kAnimation:
        return {AV_CODEC_ID_QTRLE, nullptr, depth == 32 ? AV_PIX_FMT_ARGB : AV_PIX_FMT_RGB24};
    case kCinepak:
        return {AV_CODEC_ID_CINEPAK, nullptr, AV_PIX_FMT_RGB24};
    case kPng:
        return {AV_CODEC_ID_PNG, nullptr, depth == 32 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24};
    case kJpeg:
        return {AV_CODEC_ID_MJPEG, nullptr, AV_PIX_FMT_YUVJ420P};
    case kMpeg4Video:
        return {AV_CODEC_ID_MPEG4, nullptr, AV_PIX_FMT_YUV420P};
    case kH264:
    default:
        // H.264 where its encoder is there, else MPEG-4 Part 2.
        if (avcodec_find_encoder_by_name("libx264"))
            return {AV_CODEC_ID_H264, "libx264", AV_PIX_FMT_YUV420P};
        return {AV_CODEC_ID_MPEG4, nullptr, AV_PIX_FMT_YUV420P};
    }
}

class Exporter
{
public:
    Exporter(MMX_MovieExportComponent& component) : m_component(component) {}

    int Run(std::string const& path)
    {
        OSType const subtype = m_component.info.subtype;
        char const* muxer = subtype == kMovie   ? "mov"
                            : subtype == kMpeg4 ? "mp4"
                            : subtype == kAvi   ? "avi"
                            : subtype == kDv    ? "dv"
                                                : nullptr;
        if (int const error = m_output.Open(muxer, path))
            return error;
        std::vector<unsigned char> const* enabled =
            static_cast<QT_AtomContainer const&>(m_component.settings).Find(0, kSoundEnabled);
        bool const soundOn = !enabled || enabled->empty() || (*enabled)[0] != 0;
        for (MMX_ExportSource const& source : m_component.sources)
        {
            if (source.type == kSound && (!soundOn || !m_component.info.sound || m_output.Images()))
                continue;
            auto track = std::make_unique<Track>();
            track->source = source;
            if (int const error = Ask(*track, kDuration, &track->duration))
                return error;
            int const error = source.type == kVideo ? OpenVideo(*track) : OpenSound(*track);
            if (error != kNoError)
                return error;
            if (track->codec)
            {
                if (int const shaped = track->TakeEncoderShape())
                    return shaped;
                m_tracks.push_back(std::move(track));
            }
        }
        if (m_tracks.empty())
            return kParameterError;
        if (int const error = m_output.Begin())
            return error;
        // From here on the encoders and the output are the encoding thread's until Finish or Stop.
        m_encoder.Start();
        int error = Pull();
        for (auto& track : m_tracks)
            if (error == kNoError)
                error = Flush(*track);
        if (error != kNoError)
        {
            m_encoder.Stop();
            return error;
        }
        if (int const encoded = m_encoder.Finish())
            return encoded;
        return m_output.Finish();
    }

private:
    int Ask(Track& track, OSType property, void* value)
    {
        return track.source.getProperty(track.source.refCon, track.source.id, property, value);
    }

    AVStream* NewStream(AVCodecContext* codec)
    {
        if (m_output.Images())
            return nullptr;
        AVStream* stream = avformat_new_stream(m_output.Format(), nullptr);
        if (stream)
        {
            avcodec_parameters_from_context(stream->codecpar, codec);
            stream->time_base = codec->time_base;
        }
        return stream;
    }

    int OpenVideo(Track& track)
    {
        QT_AtomContainer const& settings = m_component.settings;
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (Ask(track, kWidth, &width) != kNoError || Ask(track, kHeight, &height) != kNoError)
            return kParameterError;
        width >>= 16;
        height >>= 16;
        OSType const codecType = Setting32(settings, kVideo, kSpatial, 0, kAnimation);
        int const depth = Setting16(settings, kVideo, kSpatial, 8, 24);
        std::uint32_t const quality = Setting32(settings, kVideo, kSpatial, 10, kNormalQuality);
        std::uint32_t const keyFrames = Setting32(settings, kVideo, kTemporal, 8, 0);
        VideoChoice choice = ChooseVideo(codecType, depth, m_component.info.subtype);
        if (m_output.Images())
        {
            // Numbered images are of the format their name asks for, else PNG or JPEG as the settings say.
            if (ImageFormat const* named = m_output.NamedImageFormat())
                choice = {named->codec, nullptr, depth == 32 ? named->withAlpha : named->opaque};
            else if (codecType != kJpeg)
                choice = ChooseVideo(kPng, depth, m_component.info.subtype);
            m_output.SetImageExtension(choice.codec == AV_CODEC_ID_MJPEG ? "jpg" : "png");
        }
        AVCodec const* encoder = choice.encoder ? avcodec_find_encoder_by_name(choice.encoder)
                                                : avcodec_find_encoder(choice.codec);
        if (!encoder || width <= 0 || height <= 0 || track.source.scale <= 0)
            return kParameterError;
        CodecPtr codec(avcodec_alloc_context3(encoder));
        if (!codec)
            return kMemoryFull;
        // Every video sample lasts 100 units of the track's scale: one frame.
        AVRational rate{track.source.scale, 100};
        av_reduce(&rate.num, &rate.den, rate.num, rate.den, 1 << 30);
        if (m_component.info.subtype == kDv)
        {
            // DV has two fixed pictures and rates; frames are repeated to its rate.
            bool const pal = rate.num == 25 && rate.den == 1;
            width = 720;
            height = pal ? 576 : 480;
            rate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
            track.constantRate = true;
            codec->pix_fmt = pal ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
        }
        else
        {
            codec->pix_fmt = choice.format;
            // A movie whose settings ask another frame rate than the track's shows each frame for as long as
            // it lasts at that rate (repeated or dropped); numbered images keep one file a frame.
            std::uint32_t const wanted = Setting32(settings, kVideo, kTemporal, 4, 0) >> 16;
            if (!m_output.Images() && wanted > 0 && wanted <= 120 &&
                (rate.den != 1 || rate.num != static_cast<int>(wanted)))
            {
                rate = AVRational{static_cast<int>(wanted), 1};
                track.resampled = true;
            }
        }
        codec->width = width;
        codec->height = height;
        codec->time_base = AVRational{rate.den, rate.num};
        codec->framerate = rate;
        // A key frame rate beyond any movie's length (stored settings may hold anything) is none.
        if (keyFrames > 0 && keyFrames <= 100000)
            codec->gop_size = static_cast<int>(keyFrames);
        AVDictionary* options = nullptr;
        if (choice.codec == AV_CODEC_ID_H264)
        {
            char const* crf = quality >= kLossless ? "12" : quality >= kHighQuality ? "18" : "23";
            av_dict_set(&options, "crf", crf, 0);
            av_dict_set(&options, "preset", "fast", 0);
        }
        else if (choice.codec == AV_CODEC_ID_MPEG4 || choice.codec == AV_CODEC_ID_MJPEG)
        {
            codec->flags |= AV_CODEC_FLAG_QSCALE;
            codec->global_quality = FF_QP2LAMBDA * (quality >= kLossless      ? 2
                                                    : quality >= kHighQuality ? 3
                                                                              : 5);
        }
        // Uncompressed Targa images, which every reader of the format takes.
        if (choice.codec == AV_CODEC_ID_TARGA)
            av_dict_set(&options, "rle", "0", 0);
        if (!m_output.Images() && (m_output.Format()->oformat->flags & AVFMT_GLOBALHEADER))
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int const opened = avcodec_open2(codec.get(), encoder, &options);
        av_dict_free(&options);
        if (opened < 0)
            return kParameterError;
        track.frame.reset(av_frame_alloc());
        if (!track.frame)
            return kMemoryFull;
        track.frame->format = codec->pix_fmt;
        track.frame->width = width;
        track.frame->height = height;
        if (av_frame_get_buffer(track.frame.get(), 0) < 0)
            return kMemoryFull;
        track.codec = std::move(codec);
        track.stream = NewStream(track.codec.get());
        if (!m_output.Images() && !track.stream)
            return kMemoryFull;
        if (track.stream)
            track.stream->avg_frame_rate = rate;
        return kNoError;
    }

    int OpenSound(Track& track)
    {
        QT_AtomContainer const& settings = m_component.settings;
        OSType const subtype = m_component.info.subtype;
        OSType compression = Setting32(settings, kSound, kSoundCompression, 0, kTwos);
        int rate = static_cast<int>(Setting32(settings, kSound, kSoundRate, 0, 44100u << 16) >> 16);
        int channels = Setting16(settings, kSound, kSoundChannels, 0, 2);
        if (subtype == kMpeg4)
            compression = kAac;
        else if (subtype == kAvi && compression != kAac)
            compression = kSowt;
        else if (subtype == kDv)
        {
            compression = kSowt;
            rate = 48000;
            channels = 2;
        }
        if (rate <= 0 || rate > 192000)
            rate = 44100;
        if (channels < 1 || channels > 2)
            channels = 2;
        AVCodecID const id = compression == kAac    ? AV_CODEC_ID_AAC
                             : compression == kSowt ? AV_CODEC_ID_PCM_S16LE
                                                    : AV_CODEC_ID_PCM_S16BE;
        AVCodec const* encoder = avcodec_find_encoder(id);
        if (!encoder)
            return kParameterError;
        CodecPtr codec(avcodec_alloc_context3(encoder));
        if (!codec)
            return kMemoryFull;
        codec->sample_fmt = id == AV_CODEC_ID_AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        codec->sample_rate = rate;
        av_channel_layout_default(&codec->ch_layout, channels);
        codec->time_base = AVRational{1, rate};
        if (id == AV_CODEC_ID_AAC)
            codec->bit_rate = 192000;
        if (m_output.Format()->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec.get(), encoder, nullptr) < 0)
            return kParameterError;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* resampler = nullptr;
        if (swr_alloc_set_opts2(&resampler, &codec->ch_layout, codec->sample_fmt, rate, &stereo,
                                AV_SAMPLE_FMT_S16, 44100, 0, nullptr) < 0 ||
            swr_init(resampler) < 0)
        {
            swr_free(&resampler);
            return kMemoryFull;
        }
        track.resampler.reset(resampler);
        track.fifo.reset(av_audio_fifo_alloc(codec->sample_fmt, channels, 4096));
        track.frame.reset(av_frame_alloc());
        if (!track.fifo || !track.frame)
            return kMemoryFull;
        track.codec = std::move(codec);
        track.stream = NewStream(track.codec.get());
        return track.stream ? kNoError : kMemoryFull;
    }

    // Samples in time order across the tracks, so that the file interleaves them.
    int Pull()
    {
        for (;;)
        {
            Track* earliest = nullptr;
            for (auto& track : m_tracks)
                if (!track->done && (!earliest || track->NextSeconds() < earliest->NextSeconds()))
                    earliest = track.get();
            if (!earliest)
                return kNoError;
            Track& track = *earliest;
            bool const video = track.source.type == kVideo;
            if (video ? track.next > track.duration.value : track.next >= track.duration.value)
            {
                track.done = true;
                continue;
            }
            MovieExportGetDataParams params;
            params.trackID = track.source.id;
            params.requestedTime = track.next;
            // Times only ever move on: no sample is asked for twice.
            params.requestFlags = kMMX_RequestSinglePass;
            int const answer = track.source.getData(track.source.refCon, &params);
            if (answer == kEndOfData)
            {
                track.done = true;
                continue;
            }
            if (answer != kNoError)
                return answer;
            int const written = video ? WriteVideo(track, params) : WriteSound(track, params);
            if (written != kNoError)
                return written;
            std::int64_t const advance =
                std::max<std::int64_t>(1, params.durationPerSample * std::max(1L, params.actualSampleCount));
            track.next = std::max(track.next, params.actualTime) + advance;
        }
    }

    // A buffer of the track's picture from its pool for frame (its format and size set), rows aligned as
    // the scaler's vector code likes them.
    static int TakePooledBuffer(Track& track, AVFrame* frame)
    {
        constexpr int kAlign = 64;
        if (!track.pictures)
        {
            track.pictureBytes =
                av_image_get_buffer_size(track.pixelFormat, track.width, track.height, kAlign);
            if (track.pictureBytes <= 0)
                return kMemoryFull;
            // With the padding past the last row that encoders may read ahead into, as frames of their own
            // have.
            track.pictures.reset(av_buffer_pool_init(
                static_cast<std::size_t>(track.pictureBytes) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr));
            if (!track.pictures)
                return kMemoryFull;
        }
        frame->buf[0] = av_buffer_pool_get(track.pictures.get());
        if (!frame->buf[0] || av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data,
                                                   track.pixelFormat, track.width, track.height, kAlign) < 0)
        {
            av_frame_unref(frame);
            return kMemoryFull;
        }
        frame->extended_data = frame->data;
        return kNoError;
    }

    // The sample's bytes converted into the track's frame.
    int Convert(Track& track, MMX_ImageDescription const& description, AVPixelFormat format,
                void const* bytes)
    {
        track.converted = false;
        if (!track.scaler || track.scalerFormat != format || track.scalerWidth != description.width ||
            track.scalerHeight != description.height)
        {
            track.scaler.reset(sws_getContext(description.width, description.height, format, track.width,
                                              track.height, track.pixelFormat, SWS_BICUBIC, nullptr, nullptr,
                                              nullptr));
            if (!track.scaler)
                return kMemoryFull;
            track.scalerFormat = format;
            track.scalerWidth = description.width;
            track.scalerHeight = description.height;
        }
        // The encoder (or a job still waiting for it) may hold the last picture: then a fresh buffer, since
        // sws_scale overwrites all of it (av_frame_make_writable would first copy the old picture over). A
        // buffer only this frame refers to is no one else's any more.
        if (!av_frame_is_writable(track.frame.get()))
        {
            AVFrame* frame = track.frame.get();
            av_frame_unref(frame);
            frame->format = track.pixelFormat;
            frame->width = track.width;
            frame->height = track.height;
            if (int const error = TakePooledBuffer(track, frame))
                return error;
        }
        auto const* data = static_cast<std::uint8_t const*>(bytes);
        int const stride = description.rowBytes;
        sws_scale(track.scaler.get(), &data, &stride, 0, description.height, track.frame->data,
                  track.frame->linesize);
        track.converted = true;
        track.convertedFrom = description;
        return kNoError;
    }

    int WriteVideo(Track& track, MovieExportGetDataParams const& params)
    {
        if (!params.desc || params.desc->bytes.size() < sizeof(MMX_ImageDescription) || !params.dataPtr)
            return kParameterError;
        MMX_ImageDescription description;
        std::memcpy(&description, params.desc->bytes.data(), sizeof description);
        AVPixelFormat const format = SourcePixelFormat(description.cType);
        if (format == AV_PIX_FMT_NONE || description.width <= 0 || description.height <= 0 ||
            description.rowBytes <= 0 ||
            params.dataSize < static_cast<long>(description.rowBytes) * description.height)
            return kParameterError;
        bool const repeated = (params.sampleFlags & kMMX_SampleRepeatsLast) && track.converted &&
                              std::memcmp(&track.convertedFrom, &description, sizeof description) == 0;
        if (!repeated)
            if (int const error = Convert(track, description, format, params.dataPtr))
                return error;
        AVRational const scale{1, track.source.scale};
        std::int64_t const start = av_rescale_q(params.actualTime, scale, track.timeBase);
        std::int64_t const end =
            av_rescale_q(params.actualTime + params.durationPerSample, scale, track.timeBase);
        // A constant-rate stream shows the frame on every picture it lasts; others take it once.
        std::int64_t const last = track.resampled      ? end
                                  : track.constantRate ? std::max(start + 1, end)
                                                       : start + 1;
        std::int64_t const first = std::max(start, track.lastPts + 1);
        if (first >= last)
            return kNoError;
        // The encoder gets a frame of its own on the same picture; the picture stays ours for the held
        // frames after this one.
        EncodeJob job;
        job.codec = track.codec.get();
        job.stream = track.stream;
        job.frame.reset(av_frame_clone(track.frame.get()));
        if (!job.frame)
            return kMemoryFull;
        job.pts = first;
        job.count = last - first;
        // A held picture's frames share the buffer of its first: only that one holds memory of its own, so
        // the frames after it never keep the caller waiting while the encoder still has pictures to do.
        job.bytes = repeated ? 0 : FrameBytes(job.frame.get());
        track.lastPts = last - 1;
        return m_encoder.Submit(std::move(job));
    }

    int WriteSound(Track& track, MovieExportGetDataParams const& params)
    {
        if (!params.dataPtr || params.actualSampleCount <= 0 ||
            params.dataSize < params.actualSampleCount * 4)
            return kParameterError;
        int const room =
            swr_get_out_samples(track.resampler.get(), static_cast<int>(params.actualSampleCount));
        FramePtr converted(av_frame_alloc());
        if (!converted || room < 0)
            return kMemoryFull;
        converted->format = track.sampleFormat;
        converted->sample_rate = track.sampleRate;
        av_channel_layout_copy(&converted->ch_layout, &track.layout);
        converted->nb_samples = std::max(1, room);
        if (av_frame_get_buffer(converted.get(), 0) < 0)
            return kMemoryFull;
        auto const* in = static_cast<std::uint8_t const*>(params.dataPtr);
        int const made = swr_convert(track.resampler.get(), converted->data, converted->nb_samples, &in,
                                     static_cast<int>(params.actualSampleCount));
        if (made < 0)
            return kIOError;
        if (made > 0 &&
            av_audio_fifo_write(track.fifo.get(), reinterpret_cast<void**>(converted->data), made) < made)
            return kMemoryFull;
        return Drain(track, false);
    }

    // Encodes whole frames of the fifo; at the end also what is left.
    int Drain(Track& track, bool all)
    {
        int const frameSize = track.frameSize > 0 ? track.frameSize : 1024;
        while (av_audio_fifo_size(track.fifo.get()) >= frameSize ||
               (all && av_audio_fifo_size(track.fifo.get()) > 0))
        {
            int const n = std::min(frameSize, av_audio_fifo_size(track.fifo.get()));
            FramePtr frame(av_frame_alloc());
            if (!frame)
                return kMemoryFull;
            frame->format = track.sampleFormat;
            frame->sample_rate = track.sampleRate;
            av_channel_layout_copy(&frame->ch_layout, &track.layout);
            frame->nb_samples = n;
            if (av_frame_get_buffer(frame.get(), 0) < 0)
                return kMemoryFull;
            if (av_audio_fifo_read(track.fifo.get(), reinterpret_cast<void**>(frame->data), n) < n)
                return kIOError;
            EncodeJob job;
            job.codec = track.codec.get();
            job.stream = track.stream;
            job.pts = track.samplesOut;
            job.bytes = FrameBytes(frame.get());
            job.frame = std::move(frame);
            track.samplesOut += n;
            if (int const error = m_encoder.Submit(std::move(job)))
                return error;
        }
        return kNoError;
    }

    int Flush(Track& track)
    {
        if (track.resampler)
        {
            // What the resampler still holds, then the fifo's rest.
            FramePtr rest(av_frame_alloc());
            rest->format = track.sampleFormat;
            rest->sample_rate = track.sampleRate;
            av_channel_layout_copy(&rest->ch_layout, &track.layout);
            rest->nb_samples = 4096;
            if (av_frame_get_buffer(rest.get(), 0) < 0)
                return kMemoryFull;
            int const made = swr_convert(track.resampler.get(), rest->data, rest->nb_samples, nullptr, 0);
            if (made > 0)
                av_audio_fifo_write(track.fifo.get(), reinterpret_cast<void**>(rest->data), made);
            if (int const error = Drain(track, true))
                return error;
        }
        // The encoder's end.
        EncodeJob job;
        job.codec = track.codec.get();
        job.stream = track.stream;
        return m_encoder.Submit(std::move(job));
    }

    MMX_MovieExportComponent& m_component;
    Output m_output;
    std::vector<std::unique_ptr<Track>> m_tracks;
    // Last, so that its thread has ended before the tracks' encoders are freed and the file is closed.
    Encoder m_encoder{m_output};
};
} // namespace

ComponentInstance OpenMovieExportComponent(OSType subtype)
{
    for (MMX_ExportComponentInfo const& info : MMX_GetExportComponents())
        if (info.subtype == subtype)
        {
            auto* component = new MMX_MovieExportComponent;
            component->info = info;
            DefaultSettings(*component);
            return component;
        }
    return nullptr;
}

void CloseComponent(ComponentInstance component)
{
    delete component;
}

int MovieExportGetFileNameExtension(ComponentInstance component, OSType* extension)
{
    if (!component || !extension)
        return kParameterError;
    *extension = component->info.extension;
    return kNoError;
}

int MovieExportGetSubtype(ComponentInstance component, OSType* subtype)
{
    if (!component || !subtype)
        return kParameterError;
    *subtype = component->info.subtype;
    return kNoError;
}

int MovieExportGetSettingsAsAtomContainer(ComponentInstance component, QT_AtomContainer& settings)
{
    if (!component)
        return kParameterError;
    settings = component->settings;
    return kNoError;
}

int MovieExportSetSettingsFromAtomContainer(ComponentInstance component, QT_AtomContainer const& settings)
{
    if (!component)
        return kParameterError;
    component->settings = settings;
    return kNoError;
}

int MovieExportAddDataSource(ComponentInstance component, OSType trackType, std::int32_t scale, long* trackID,
                             MovieExportGetPropertyProc getProperty, MovieExportGetDataProc getData,
                             void* refCon)
{
    if (!component || !trackID || !getProperty || !getData || scale <= 0 ||
        (trackType != kVideo && trackType != kSound))
        return kParameterError;
    MMX_ExportSource source;
    source.type = trackType;
    source.scale = scale;
    source.id = static_cast<long>(component->sources.size()) + 1;
    source.getProperty = getProperty;
    source.getData = getData;
    source.refCon = refCon;
    component->sources.push_back(source);
    *trackID = source.id;
    return kNoError;
}

void MMX_SetMovieExportEncodesAside(bool aside)
{
    gEncodeAside.store(aside);
}

int MovieExportFromProceduresToDataRef(ComponentInstance component, PL_FileSpec const& file)
{
    if (!component || !file.IsValid())
        return kParameterError;
    std::string const path = file.GetUTF8Path();
    int result = kNoError;
    {
        Exporter exporter(*component);
        result = exporter.Run(path);
    }
    // A file that was not finished is not left behind as if it were a movie.
    if (result != kNoError && component->info.subtype != kImages)
        QFile::remove(QString::fromStdString(path));
    return result;
}

bool MMX_IsImageFileExtension(std::string const& extension)
{
    return ImageFormatOf(extension) != nullptr;
}
