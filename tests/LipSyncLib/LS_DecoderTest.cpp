#include "LS_Decoder.h"
#include "LS_FrontEnd.h"
#include "LS_Runtime.h"
#include "LipSyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ls_decoder_test
{

using namespace LipSyncEngine;
using lipsync_test::OverrideAdaptor;
using Mouths = std::vector<LipSincer::OneMouth_t>;

namespace
{
std::vector<short> Speechlike(int count, unsigned seed)
{
    std::vector<short> samples(count);
    unsigned state = seed;
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        double const t = i / 8000.0;
        double const syllable = std::fabs(std::sin(2 * M_PI * 2.5 * t));
        double const noise = ((state >> 8) & 0xffff) / 65536.0 - 0.5;
        double const voiced =
            std::sin(2 * M_PI * (140 + 40 * syllable) * t) + 0.5 * std::sin(2 * M_PI * 900 * t);
        samples[i] = static_cast<short>(8000 * (syllable > 0.3 ? voiced * syllable : noise * 0.4));
    }
    return samples;
}

// Decodes samples with the recogniser already set up.
Mouths Decode(std::vector<short>& samples, int* frames = nullptr)
{
    DataFile features;
    LipSyncEnc(samples.data(), static_cast<int>(samples.size() * 2), &features);
    if (frames)
        *frames = features.sampleCount;
    Mouths mouths;
    MatchData(&features, mouths, nullptr);
    DisposePLR();
    return mouths;
}

int SamplesFor(int frames)
{
    return 200 + 80 * (frames - 1);
}
} // namespace

TEST(LS_Decoder, ShortBlocksGiveOneSegmentOrNone)
{
    LipsyncMemoryManager manager;
    LipSyncConfigAdaptor adaptor;
    InitDecoder(adaptor);
    struct Case
    {
        int frames;
        std::size_t segments;
    } const cases[] = {{3, 1}, {2, 0}, {1, 0}};
    for (Case const& c : cases)
    {
        std::vector<short> samples = Speechlike(SamplesFor(c.frames), 7);
        int frames = 0;
        Mouths const mouths = Decode(samples, &frames);
        ASSERT_EQ(c.frames, frames);
        ASSERT_EQ(c.segments, mouths.size()) << c.frames;
        if (!mouths.empty())
        {
            EXPECT_EQ(300000, mouths[0].duration);
        }
    }
}

TEST(LS_Decoder, SegmentsCoverTheBlockWithoutRepeats)
{
    LipsyncMemoryManager manager;
    LipSyncConfigAdaptor adaptor;
    InitDecoder(adaptor);
    for (unsigned seed : {1u, 2u, 3u})
    {
        std::vector<short> samples = Speechlike(8000 * 3, seed);
        int frames = 0;
        Mouths const mouths = Decode(samples, &frames);
        ASSERT_FALSE(mouths.empty());
        long total = 0;
        for (std::size_t i = 0; i < mouths.size(); ++i)
        {
            int const c = mouths[i].letter;
            EXPECT_TRUE((c >= 'A' && c <= 'G') || c == 'X') << c;
            EXPECT_GE(mouths[i].duration, 300000) << "three emitting states, no skips";
            EXPECT_EQ(0, mouths[i].duration % 100000);
            if (i > 0)
            {
                EXPECT_NE(mouths[i - 1].letter, c) << "a shape never follows itself";
            }
            total += mouths[i].duration;
        }
        EXPECT_EQ(frames * 100000L, total);
        // The search restarts for each block: the same block decodes the same way.
        EXPECT_EQ(mouths.size(), Decode(samples).size());
        Mouths const again = Decode(samples);
        for (std::size_t i = 0; i < mouths.size() && i < again.size(); ++i)
        {
            EXPECT_EQ(mouths[i].letter, again[i].letter);
            EXPECT_EQ(mouths[i].duration, again[i].duration);
        }
    }
}

TEST(LS_Decoder, EqualScoresPickTheEarlierShape)
{
    LipsyncMemoryManager manager;
    OverrideAdaptor adaptor;
    // Eight identical models: every path scores alike.
    std::string const model = lipsync_test::BuiltIn("D");
    for (char const* shape : {"A", "B", "C", "D", "E", "F", "G", "X"})
        adaptor.streams[shape] = model;
    InitDecoder(adaptor);
    std::vector<short> samples = Speechlike(SamplesFor(3), 11);
    Mouths mouths = Decode(samples);
    ASSERT_EQ(1u, mouths.size());
    EXPECT_EQ('A', mouths[0].letter);
}

TEST(LS_Decoder, WordEndRecordsAreCollectedOnLongBlocks)
{
    LipsyncMemoryManager manager;
    LipSyncConfigAdaptor adaptor;
    InitDecoder(adaptor);
    std::vector<short> samples = Speechlike(128000, 5);
    DataFile features;
    LipSyncEnc(samples.data(), static_cast<int>(samples.size() * 2), &features);
    Mouths mouths;
    ASSERT_EQ(0, MatchData(&features, mouths, nullptr));
    // 1598 frames x 8 instances would make thousands of records without collection.
    EXPECT_LT(LivePLRs(), 1598 * 8);
    long total = 0;
    for (auto const& m : mouths)
        total += m.duration;
    EXPECT_EQ(1598L * 100000, total);
    DisposePLR();
}

} // namespace ls_decoder_test
