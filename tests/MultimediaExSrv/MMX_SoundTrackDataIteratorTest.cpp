#include "MMX_SoundTrackDataIterator.h"
#include "MMX_SoundBuffer.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace mmx_sound_track_data_iterator_test
{

namespace
{

constexpr unsigned long kRate = 22050;
constexpr int kFps = 24;

// A 16-bit stereo WAV sound made by the program's own writer, both channels holding sample(frame).
UT_SharedPtr<SE_SoundData> Wav(char const* name, unsigned long frames,
                               std::function<short(unsigned long)> sample)
{
    return sound_test::WrittenWav(name, kRate, frames, sample);
}

class MMX_SoundTrackDataIteratorTest : public ::testing::Test
{
protected:
    // A clip of the whole two-second sound placed on `frames` frames from track frame `start`.
    MMX_SoundClip Clip(UT_SharedPtr<SE_SoundData> const& data, int start, unsigned frames = 48)
    {
        SE_SoundBufferDesc desc;
        desc.m_stopTime = 2.0f;
        desc.m_stopFrame = frames;
        m_buffers.emplace_back(SE_SoundBufferFactoryAbstract::m_impl->Create(data, desc));
        return MMX_SoundClip{start, 0, 0, static_cast<int>(frames), m_buffers.back().get()};
    }

    static std::vector<short> Left(SE_SoundDataIteratorInterface& track, unsigned long frames,
                                   bool* answer = nullptr)
    {
        std::vector<short> buffer(2 * frames, 12345);
        unsigned long count = frames;
        bool const filled = track.FillNextBuffer(buffer.data(), count);
        if (answer)
            *answer = filled;
        std::vector<short> left;
        for (unsigned long i = 0; i < count; ++i)
            left.push_back(buffer[2 * i]);
        return left;
    }

    UT_SharedPtr<SE_SoundData> m_constant =
        Wav("constant.wav", 2 * kRate, [](unsigned long) { return 1000; });
    UT_SharedPtr<SE_SoundData> m_small = Wav("small.wav", 2 * kRate, [](unsigned long) { return 7; });
    UT_SharedPtr<SE_SoundData> m_full = Wav("full.wav", 2 * kRate, [](unsigned long) { return 32767; });
    UT_SharedPtr<SE_SoundData> m_ramp =
        Wav("ramp.wav", 2 * kRate, [](unsigned long i) { return static_cast<short>(i % 30000); });
    std::vector<std::unique_ptr<SE_SoundBufferIntrf>> m_buffers;
};

TEST_F(MMX_SoundTrackDataIteratorTest, FramesSpanTheirCeilingOfSamplesAndClipsStartOnTheirFrame)
{
    MMX_SoundTrackDataIterator track(true, kRate, 16, 2, kFps);
    track.AddBuffers({Clip(m_constant, 1), Clip(m_small, 2)});
    track.Begin(kRate, 16, 2);
    EXPECT_EQ(track.GetSampleCount(), kRate * 50 / kFps);
    bool answer = false;
    std::vector<short> const left = Left(track, 3000, &answer);
    EXPECT_TRUE(answer);
    ASSERT_EQ(left.size(), 3000u);
    EXPECT_EQ(left[918], 0);
    EXPECT_EQ(left[919], 1000);
    EXPECT_EQ(left[1837], 1000);
    EXPECT_EQ(left[1838], 1007);
    EXPECT_EQ(left[2999], 1007);
}

TEST_F(MMX_SoundTrackDataIteratorTest, ClipsOnOneFrameMixAndClampAtFullScale)
{
    MMX_SoundTrackDataIterator track(true, kRate, 16, 2, kFps);
    track.AddBuffers({Clip(m_full, 0), Clip(m_full, 0), Clip(m_constant, 0)});
    track.Begin(kRate, 16, 2);
    for (short sample : Left(track, 2000))
        ASSERT_EQ(sample, 32767);

    short mix[4] = {-30000, 100, 20, -5};
    short const clip[4] = {-30000, 50, -40, -5};
    MMX_TrackIteratorBase::MixSoundBuffer(mix, clip, 2, 16, 2);
    EXPECT_EQ(std::vector<short>(mix, mix + 4), (std::vector<short>{-32768, 150, -20, -10}));
    unsigned char mix8[3] = {250, 128, 10};
    unsigned char const clip8[3] = {250, 100, 10};
    MMX_TrackIteratorBase::MixSoundBuffer(mix8, clip8, 3, 8, 1);
    EXPECT_EQ(std::vector<unsigned char>(mix8, mix8 + 3), (std::vector<unsigned char>{255, 100, 0}));
}

TEST_F(MMX_SoundTrackDataIteratorTest, WithoutTheContinuousFlagSilenceAnswersFalseAndTheNextClipIsFound)
{
    MMX_SoundTrackDataIterator track(false, kRate, 16, 2, kFps);
    track.AddBuffers({Clip(m_constant, 10)});
    track.Begin(kRate, 16, 2);
    bool answer = true;
    std::vector<short> const silence = Left(track, 919, &answer);
    EXPECT_FALSE(answer);
    EXPECT_EQ(silence, std::vector<short>(919, 0));
    int frame = -1;
    ASSERT_TRUE(track.GetNextInterrestingFrame(frame));
    EXPECT_EQ(frame, 10);
    track.SeekToFrame(frame);
    EXPECT_EQ(Left(track, 10, &answer), std::vector<short>(10, 1000));
    EXPECT_TRUE(answer);

    // Past the stop frame nothing comes.
    track.SeekToFrame(58);
    unsigned long count = 100;
    short buffer[200];
    EXPECT_FALSE(track.FillNextBuffer(buffer, count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(track.GetNextInterrestingFrame(frame));
}

TEST_F(MMX_SoundTrackDataIteratorTest, SeekingIntoAClipResumesItAtItsOffset)
{
    MMX_SoundTrackDataIterator track(true, kRate, 16, 2, kFps);
    track.AddBuffers({Clip(m_ramp, 0)});
    track.Begin(kRate, 16, 2);
    track.SeekToFrame(5);
    EXPECT_EQ(track.GetPosition(), 4593u);
    EXPECT_EQ(Left(track, 3), (std::vector<short>{4593, 4594, 4595}));
    track.Seek(10000UL);
    EXPECT_EQ(track.GetCurrentFrame(), 10);
    EXPECT_EQ(Left(track, 2), (std::vector<short>{10000, 10001}));
    track.SeekToFrame(0);
    EXPECT_EQ(Left(track, 2), (std::vector<short>{0, 1}));
}

TEST_F(MMX_SoundTrackDataIteratorTest, TheFrameTrackFollowsItsTriggersAndFillsEveryRequest)
{
    MMX_FrameTrackDataIterator track(kRate, 16, 2, kFps);
    track.AddBuffers({Clip(m_ramp, 0), Clip(m_ramp, 3)});
    track.Begin(kRate, 16, 2);
    bool answer = false;
    EXPECT_EQ(Left(track, 500, &answer), std::vector<short>(500, 0));
    EXPECT_TRUE(answer);

    track.TriggerFrame(1);
    EXPECT_EQ(Left(track, 2), (std::vector<short>{918, 919}));
    track.TriggerFrame(2);
    track.TriggerFrame(3);
    // The clip from frame 3 joins at its start; the first runs on.
    EXPECT_EQ(Left(track, 2), (std::vector<short>{920 + 0, 921 + 1}));
    track.TriggerFrame(3);
    EXPECT_EQ(Left(track, 1), (std::vector<short>{922 + 0}));
    track.TriggerFrame(1);
    EXPECT_EQ(Left(track, 1), (std::vector<short>{918}));

    track.Seek(5000UL);
    EXPECT_EQ(Left(track, 1), (std::vector<short>{5000 + (5000 - 2756)}));
}

} // namespace

} // namespace mmx_sound_track_data_iterator_test
