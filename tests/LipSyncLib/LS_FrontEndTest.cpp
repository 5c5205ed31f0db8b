#include "LS_FrontEnd.h"
#include "LS_Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ls_front_end_test
{

using namespace LipSyncEngine;

namespace
{
// A reproducible voiced-like test sound: two tones with a slow loudness swell.
std::vector<short> Tones(int count)
{
    std::vector<short> samples(count);
    for (int i = 0; i < count; ++i)
    {
        double const t = i / 8000.0;
        double const env = 0.2 + 0.8 * std::fabs(std::sin(2 * M_PI * 1.5 * t));
        samples[i] = static_cast<short>(
            env * (6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 1300 * t)));
    }
    return samples;
}

struct Encoded
{
    LipsyncMemoryManager manager;
    DataFile features;
    explicit Encoded(std::vector<short>& samples)
    {
        LipSyncEnc(samples.data(), static_cast<int>(samples.size() * 2), &features);
    }
    float At(int frame, int comp) const
    {
        return reinterpret_cast<float const*>(features.data)[frame * numComps + comp];
    }
};
} // namespace

TEST(LS_FrontEnd, FramesAreWholeWindowsEvery80Samples)
{
    struct Case
    {
        int samples;
        int frames;
    } const cases[] = {{128000, 1598}, {200, 1}, {199, 0}, {279, 1}, {280, 2}, {0, 0}};
    for (Case const& c : cases)
    {
        std::vector<short> samples = Tones(c.samples);
        Encoded e(samples);
        EXPECT_EQ(c.frames, e.features.sampleCount) << c.samples;
        EXPECT_EQ(36, e.features.sampleSize);
        EXPECT_EQ(100000, e.features.samplePeriod);
        EXPECT_EQ(MFCC | HASENERGY, e.features.kind);
    }
}

TEST(LS_FrontEnd, SilenceHasFloorEnergyAndZeroCepstra)
{
    std::vector<short> samples(1000, 0);
    Encoded e(samples);
    ASSERT_EQ(11, e.features.sampleCount);
    for (int i = 0; i < 11; ++i)
    {
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(0.0f, e.At(i, c));
        EXPECT_EQ(1.0f, e.At(i, 8)); // ln floor 3.0 normalised against itself
    }
}

TEST(LS_FrontEnd, TheLoudestFrameOfEachBlockHasEnergyOne)
{
    std::vector<short> samples = Tones(8000);
    Encoded e(samples);
    float best = -1e9f;
    int loudest = -1;
    for (int i = 0; i < e.features.sampleCount; ++i)
    {
        EXPECT_LE(e.At(i, 8), 1.0f);
        if (e.At(i, 8) > best)
        {
            best = e.At(i, 8);
            loudest = i;
        }
    }
    EXPECT_EQ(1.0f, best);
    // Quieter frames lie below by their log energy ratio.
    double s0 = 0, s1 = 0;
    for (int j = 0; j < 200; ++j)
    {
        s0 += double(samples[j]) * samples[j];
        s1 += double(samples[loudest * 80 + j]) * samples[loudest * 80 + j];
    }
    EXPECT_NEAR(std::log(s0) - std::log(s1) + 1.0, e.At(0, 8), 1e-4);
}

TEST(LS_FrontEnd, DifferencesUseOnlyFramesInsideTheBlock)
{
    // One component over T frames: deltas by forward, backward or window-2 differences.
    struct Case
    {
        std::vector<float> c;
        std::vector<float> d;
    } const cases[] = {
        {{5}, {0}},
        {{1, 4}, {3, 3}},
        {{1, 4, 9}, {3, 5, 5}},
        {{1, 2, 4, 8}, {1, 2, 2, 4}},
        {{0, 1, 4, 9, 16, 25}, {1, 3, 4, 6, 7, 9}}, // middle frames: (1*(c+1 - c-1) + 2*(c+2 - c-2)) / 10
    };
    for (Case const& k : cases)
    {
        int const T = static_cast<int>(k.c.size());
        std::vector<float> data(T * 2 + 4, -7.0f); // guard values after the block
        for (int t = 0; t < T; ++t)
            data[t] = k.c[t];
        DoRegression(data.data(), T, 1, 0, 1);
        for (int t = 0; t < T; ++t)
        {
            EXPECT_FLOAT_EQ(k.c[t], data[2 * t]) << T;
            EXPECT_FLOAT_EQ(k.d[t], data[2 * t + 1]) << "T=" << T << " t=" << t;
        }
        for (int i = 2 * T; i < 2 * T + 4; ++i)
            EXPECT_EQ(-7.0f, data[i]);
    }
}

TEST(LS_FrontEnd, KindNamesParseToTheirCodes)
{
    EXPECT_EQ(838, Str2SampKind("MFCC_E_D_A"));
    EXPECT_EQ(6, Str2SampKind("MFCC"));
    EXPECT_EQ(259, Str2SampKind("LPDELCEP"));
    EXPECT_EQ(9, Str2SampKind("ANON"));
    EXPECT_EQ(7 | 0x40 | 0x80, Str2SampKind("FBANK_E_N"));
    struct Case
    {
        char const* name;
        int status;
    } const failures[] = {{"MFCC_Q", 18}, {"MFCC_E_Z", 18}, {"???", 1}, {"MFCCX", 1}};
    for (Case const& c : failures)
    {
        try
        {
            Str2SampKind(c.name);
            ADD_FAILURE() << c.name;
        }
        catch (LS_EngineError const& e)
        {
            EXPECT_EQ(c.status, e.Status()) << c.name;
        }
    }
}

TEST(LS_FrontEnd, ConversionAddsDifferencesAndStreamsPutEnergyLast)
{
    std::vector<short> samples = Tones(200 + 80 * 9); // ten frames
    Encoded e(samples);
    std::vector<float> statics(e.features.sampleCount * 9);
    std::memcpy(statics.data(), e.features.data, statics.size() * 4);
    SpOp(&e.features);
    EXPECT_EQ(838, e.features.kind);
    EXPECT_EQ(27 * 4, e.features.sampleSize);
    short const widths[] = {4, 8, 8, 8, 3};
    Streams streams;
    MakeStreams(&streams, widths);
    auto const* f = reinterpret_cast<float const*>(e.features.data);
    int const t = 5;
    GetStreams(&e.features, t, streams);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(statics[t * 9 + i], (*streams.stream[0])[i]);
        EXPECT_EQ(f[t * 27 + 9 + i], (*streams.stream[1])[i]);
        EXPECT_EQ(f[t * 27 + 18 + i], (*streams.stream[2])[i]);
    }
    EXPECT_EQ(statics[t * 9 + 8], (*streams.stream[3])[0]);
    EXPECT_EQ(f[t * 27 + 17], (*streams.stream[3])[1]);
    EXPECT_EQ(f[t * 27 + 26], (*streams.stream[3])[2]);
    float const expected = ((statics[6 * 9] - statics[4 * 9]) + 2 * (statics[7 * 9] - statics[3 * 9])) / 10;
    EXPECT_FLOAT_EQ(expected, (*streams.stream[1])[0]);
}

TEST(LS_FrontEnd, SpeechFeaturesAgreeWithAnIndependentReference)
{
    // tools/lipsync-frontend-reference computes the same formulas with numpy.
    std::ifstream wav(std::filesystem::path(ZVS_TEST_DATA_DIR) / "heldout" / "u01.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    std::vector<short> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    std::ifstream reference(std::filesystem::path(ZVS_TEST_DATA_DIR) / "u01-features.txt");
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(reference, line);)
    {
        std::istringstream in(line);
        rows.emplace_back(std::istream_iterator<double>(in), std::istream_iterator<double>());
    }
    Encoded e(samples);
    SpOp(&e.features);
    ASSERT_EQ(static_cast<int>(rows.size()), e.features.sampleCount);
    auto const* f = reinterpret_cast<float const*>(e.features.data);
    double worst = 0;
    for (std::size_t t = 0; t < rows.size(); ++t)
    {
        ASSERT_EQ(27u, rows[t].size());
        for (int c = 0; c < 27; ++c)
        {
            double const ref = rows[t][c];
            double const err = std::fabs(f[t * 27 + c] - ref) / std::max(1.0, std::fabs(ref));
            worst = std::max(worst, err);
            EXPECT_LT(err, 1e-4) << "frame " << t << " component " << c;
        }
    }
    std::cout << "largest difference from the reference: " << worst << "\n";
}

} // namespace ls_front_end_test
