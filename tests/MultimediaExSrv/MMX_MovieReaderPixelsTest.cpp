// The images the reader gives are FFmpeg's own conversion of each decoded picture to RGBA, whatever the
// width: rows the scaler may fill straight and rows it fills through a padded buffer give the same bytes.

#include "SoundFixtures.h"

#include "MMX_MovieReader.h"

#include <QFile>

#include <gtest/gtest.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace mmx_movie_reader_pixels_test
{
using namespace sound_test;

// Every picture of the file decoded by FFmpeg and converted into rows padded to 64 bytes with a spare row,
// then copied out row by row.
std::vector<std::vector<unsigned char>> Reference(std::string const& path)
{
    std::vector<std::vector<unsigned char>> images;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return images;
    if (avformat_find_stream_info(format, nullptr) < 0)
    {
        avformat_close_input(&format);
        return images;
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
    int const width = parameters->width;
    int const height = parameters->height;
    int const stride = FFALIGN(width * 4, 64);
    std::vector<unsigned char> padded(static_cast<std::size_t>(stride) * (height + 1) + 64);
    auto take = [&]
    {
        while (avcodec_receive_frame(codec, frame) == 0)
        {
            sws = sws_getCachedContext(sws, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), width, height,
                                       AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
            std::uint8_t* planes[4] = {padded.data(), nullptr, nullptr, nullptr};
            int strides[4] = {stride, 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
            std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
            for (int y = 0; y < height; ++y)
                std::memcpy(rgba.data() + static_cast<std::size_t>(y) * width * 4,
                            padded.data() + static_cast<std::size_t>(y) * stride,
                            static_cast<std::size_t>(width) * 4);
            images.push_back(std::move(rgba));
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
    return images;
}

class MovieReaderPixels : public testing::TestWithParam<const char*>
{
};

TEST_P(MovieReaderPixels, EachImageIsTheScalersConversionOfThePicture)
{
    SoundFolder const folder;
    ASSERT_TRUE(folder.IsValid());
    std::string const size = GetParam();
    ASSERT_TRUE(folder.Ffmpeg({"-f", "lavfi", "-i",
                               QString::fromStdString("testsrc=size=" + size + ":rate=24:duration=1"), "-c:v",
                               "mpeg4", "-q:v", "3", "clip.mov"}));
    std::vector<std::vector<unsigned char>> const reference =
        Reference("file:" + folder.Path("clip.mov").toStdString());
    ASSERT_EQ(reference.size(), 24u);

    QFile file(folder.Path("clip.mov"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const bytes = file.readAll();
    MMX_MovieReader reader(reinterpret_cast<unsigned char const*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()), "clip.mov");
    std::size_t count = 0;
    double time = 0.0;
    std::vector<unsigned char> rgba;
    while (reader.NextImage(time, rgba))
    {
        ASSERT_LT(count, reference.size());
        ASSERT_EQ(rgba.size(), reference[count].size()) << count;
        EXPECT_TRUE(rgba == reference[count]) << count;
        ++count;
    }
    EXPECT_EQ(count, reference.size());
}

// Rows of whole 64-byte blocks (16, 48 and 640 pixels wide) and rows that end inside one (40 and 100).
INSTANTIATE_TEST_SUITE_P(Widths, MovieReaderPixels,
                         testing::Values("16x16", "48x36", "40x30", "100x50", "640x480"));

} // namespace mmx_movie_reader_pixels_test
