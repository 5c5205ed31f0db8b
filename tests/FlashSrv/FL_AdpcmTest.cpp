// The SWF ADPCM codec against FFmpeg's own SWF ADPCM decoder: every stream the coder writes decodes, in
// FFmpeg and in our decoder, to the same samples, sample for sample.

#include "FL_Adpcm.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
std::vector<short> Signal(unsigned int count, unsigned int channels, unsigned int seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-600, 600);
    std::vector<short> samples(static_cast<std::size_t>(count) * channels);
    for (unsigned int i = 0; i < count; ++i)
        for (unsigned int c = 0; c < channels; ++c)
        {
            double const tone = 12000.0 * std::sin(i * (0.031 + 0.017 * c)) + 5000.0 * std::sin(i * 0.0007);
            samples[static_cast<std::size_t>(i) * channels + c] =
                static_cast<short>(std::lround(std::clamp(tone + noise(random), -32768.0, 32767.0)));
        }
    return samples;
}

std::vector<unsigned char> Code(std::vector<short> const& samples, bool stereo, unsigned char bits)
{
    FL_Adpcm coder(stereo, bits);
    unsigned int const count = static_cast<unsigned int>(samples.size() / (stereo ? 2 : 1));
    std::vector<unsigned char> out(coder.MaxCompressedSize(count));
    out.resize(coder.Compress(samples.data(), out.data(), count));
    return out;
}

// FFmpeg's decoding of one coded buffer, as its SWF demuxer hands a DefineSound's data to the decoder.
std::vector<short> FFmpegDecode(std::vector<unsigned char> const& coded, int channels, int rate)
{
    std::vector<short> result;
    AVCodec const* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_SWF);
    if (!codec)
        return result;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    av_channel_layout_default(&context->ch_layout, channels);
    context->sample_rate = rate;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(context, codec, nullptr) == 0 &&
        av_new_packet(packet, static_cast<int>(coded.size())) == 0)
    {
        std::copy(coded.begin(), coded.end(), packet->data);
        if (avcodec_send_packet(context, packet) == 0)
        {
            avcodec_send_packet(context, nullptr);
            while (avcodec_receive_frame(context, frame) == 0)
            {
                auto const* data = reinterpret_cast<short const*>(frame->data[0]);
                result.insert(result.end(), data,
                              data + static_cast<std::size_t>(frame->nb_samples) * channels);
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return result;
}

struct CodecCase
{
    bool stereo;
    unsigned char bits;
    unsigned int count;
};
} // namespace

class FL_AdpcmCodecTest : public testing::TestWithParam<CodecCase>
{
};

TEST_P(FL_AdpcmCodecTest, FFmpegDecodesWhatOurDecoderDecodes)
{
    CodecCase const c = GetParam();
    unsigned int const channels = c.stereo ? 2 : 1;
    std::vector<short> const samples = Signal(c.count, channels, c.count);
    std::vector<unsigned char> const coded = Code(samples, c.stereo, c.bits);
    ASSERT_FALSE(coded.empty());
    EXPECT_EQ(coded[0] >> 6, c.bits - 2);
    // The padding of the last byte may hold a few more whole codes, which both decoders count.
    unsigned int const counted = FL_Adpcm::SampleCount(coded.data(), coded.size(), c.stereo);
    EXPECT_GE(counted, c.count);
    EXPECT_LE(counted, c.count + 7u / (c.bits * channels));

    std::vector<short> ours(samples.size());
    FL_Adpcm decoder(c.stereo, 0);
    decoder.Decompress(coded.data(), coded.size(), ours.data(), c.count);
    std::vector<short> const theirs = FFmpegDecode(coded, static_cast<int>(channels), 22050);
    ASSERT_EQ(theirs.size(), std::size_t{counted} * channels);
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), theirs.begin()));

    // And the coding is faithful: 5-bit codes of this signal keep well above 30 dB.
    if (c.bits == 5)
    {
        double signal = 0.0;
        double error = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            signal += double(samples[i]) * samples[i];
            error += double(samples[i] - ours[i]) * (samples[i] - ours[i]);
        }
        EXPECT_GT(10.0 * std::log10(signal / std::max(error, 1.0)), 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, FL_AdpcmCodecTest,
                         testing::Values(CodecCase{true, 5, 10000}, CodecCase{false, 5, 4097},
                                         CodecCase{false, 2, 5000}, CodecCase{true, 3, 8192},
                                         CodecCase{false, 4, 1837}, CodecCase{true, 5, 735}));

TEST(FL_AdpcmTest, ASecondPacketOfOneSampleHoldsOnlyItsHeader)
{
    std::vector<short> const samples = Signal(4097, 1, 3);
    std::vector<unsigned char> const coded = Code(samples, false, 5);
    // 2 bits of code size, 22 of the first packet's header, 4095 codes of 5 bits, 22 of the second header.
    EXPECT_EQ(coded.size(), (2u + 22u + 4095u * 5u + 22u + 7u) / 8u);
    std::vector<short> decoded(4097);
    FL_Adpcm decoder(false, 0);
    decoder.Decompress(coded.data(), coded.size(), decoded.data(), 4097);
    // A packet starts with the raw sample.
    EXPECT_EQ(decoded[0], samples[0]);
    EXPECT_EQ(decoded[4096], samples[4096]);
}

TEST(FL_AdpcmTest, DecodingContinuesAcrossCallsAndReadsZerosPastTheEnd)
{
    std::vector<short> const samples = Signal(6000, 2, 9);
    std::vector<unsigned char> const coded = Code(samples, true, 4);
    std::vector<short> whole(samples.size());
    FL_Adpcm one(true, 0);
    one.Decompress(coded.data(), coded.size(), whole.data(), 6000);

    std::vector<short> parts(samples.size());
    FL_Adpcm split(true, 0);
    split.Decompress(coded.data(), coded.size(), parts.data(), 1000);
    split.Decompress(coded.data(), coded.size(), parts.data() + 2000, 5000);
    EXPECT_EQ(parts, whole);

    // Asking for more than the stream holds never reads outside it.
    std::vector<short> more(2 * 9000);
    FL_Adpcm beyond(true, 0);
    beyond.Decompress(coded.data(), coded.size(), more.data(), 9000);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), more.begin()));
}

TEST(FL_AdpcmTest, TheInitialIndexFitsTheFirstStep)
{
    // From 0 to 1000 needs a step of at least 1000: the table's first such step is index 52 (1060).
    std::vector<short> samples{0, 1000, 1000, 1000};
    std::vector<unsigned char> const coded = Code(samples, false, 4);
    // 2 + 16 bits, then the 6-bit index: the low six bits of the third byte.
    EXPECT_EQ(coded[2] & 0x3F, 52);
}
