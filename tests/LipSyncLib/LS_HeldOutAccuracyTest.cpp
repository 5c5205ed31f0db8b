// Recognition of held-out synthesised speech (texts unseen in training, some voices unseen), compared frame
// by frame with the true mouth shapes at 24 frames a second.
#include "LS_LipSyncDriver.h"
#include "VectorSampleSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr char kShapes[] = "ABCDEFGX";

std::vector<short> ReadWav(std::string const& path)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Plain 44-byte header: 8000 Hz, 16-bit, one channel.
    EXPECT_GT(bytes.size(), 44u) << path;
    if (bytes.size() <= 44)
        return {};
    std::uint32_t rate;
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(8000u, rate);
    std::vector<short> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

class Cell : public LS_LipSyncTarget
{
public:
    std::vector<short> samples;
    std::string codes;
    bool HasSound() const override { return true; }
    double PlayedSeconds() const override { return samples.size() / 8000.0; }
    std::unique_ptr<LS_SampleSource> OpenSamples() override
    {
        return std::make_unique<lipsync_test::VectorSampleSource>(samples);
    }
    long GetStartFrame() const override { return 0; }
    void ClearLipSync(bool) override { codes.clear(); }
    void SetLipSyncInfo(long, int code, bool) override
    {
        codes += code >= 1 && code <= 8 ? kShapes[code - 1] : '?';
    }
};

struct Utterance
{
    std::string file;
    std::string truth;
    std::vector<short> samples;
};

std::vector<Utterance> LoadHeldOut()
{
    // Paths are joined as paths: GCC 12 misreads the inlined copies of a string concatenation here.
    std::filesystem::path const dir = std::filesystem::path(ZVS_TEST_DATA_DIR) / "heldout";
    std::ifstream f(dir / "truth.txt");
    std::vector<Utterance> out;
    for (std::string line; std::getline(f, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        Utterance u;
        in >> u.file >> u.truth;
        u.samples = ReadWav((dir / u.file).string());
        out.push_back(std::move(u));
    }
    return out;
}

struct Score
{
    long frames = 0;
    long exact = 0;
    long near = 0;
    long truthCount[8] = {};
    long hits[8] = {};
    long confusion[8][8] = {};

    void Add(std::string const& truth, std::string const& guess)
    {
        for (std::size_t k = 0; k < truth.size(); ++k)
        {
            int const t = static_cast<int>(std::strchr(kShapes, truth[k]) - kShapes);
            char const g = k < guess.size() ? guess[k] : 'X';
            int const gi = static_cast<int>(std::strchr(kShapes, g) - kShapes);
            ++frames;
            ++truthCount[t];
            ++confusion[t][gi];
            if (g == truth[k])
            {
                ++exact;
                ++hits[t];
            }
            bool close =
                g == truth[k] || (k > 0 && g == truth[k - 1]) || (k + 1 < truth.size() && g == truth[k + 1]);
            near += close;
        }
    }
    double Exact() const { return double(exact) / frames; }
    double Near() const { return double(near) / frames; }
    double MeanRecall() const
    {
        double sum = 0;
        int shapes = 0;
        for (int s = 0; s < 8; ++s)
            if (truthCount[s] > 0)
            {
                sum += double(hits[s]) / truthCount[s];
                ++shapes;
            }
        return sum / shapes;
    }
};
} // namespace

TEST(LS_HeldOutAccuracy, RecognitionClearlyBeatsTheBaselines)
{
    std::vector<Utterance> utterances = LoadHeldOut();
    ASSERT_GE(utterances.size(), 40u);
    double seconds = 0;
    Score ours, commonest, energy;
    long counts[8] = {};
    for (Utterance const& u : utterances)
        for (char c : u.truth)
            ++counts[std::strchr(kShapes, c) - kShapes];
    int const top = static_cast<int>(std::max_element(counts, counts + 8) - counts);
    int const topOpen = static_cast<int>(std::max_element(counts, counts + 7) - counts);
    for (Utterance& u : utterances)
    {
        ASSERT_LT(u.samples.size(), 128000u) << u.file;
        seconds += u.samples.size() / 8000.0;
        Cell cell;
        cell.samples = u.samples;
        std::vector<LS_LipSyncTarget*> targets{&cell};
        ASSERT_EQ(LS_LipSyncDriver::eDone, LS_LipSyncDriver::Run(targets, 24.0, nullptr));
        ours.Add(u.truth, cell.codes);
        commonest.Add(u.truth, std::string(u.truth.size(), kShapes[top]));
        // Energy baseline: quiet frames (30 dB below the loudest) are X, the others the commonest open shape.
        std::string guess;
        std::vector<double> power(u.truth.size(), 0.0);
        for (std::size_t k = 0; k < u.truth.size(); ++k)
        {
            std::size_t const from = k * 8000 / 24;
            std::size_t const to = std::min(u.samples.size(), (k + 1) * 8000 / 24);
            for (std::size_t i = from; i < to; ++i)
                power[k] += double(u.samples[i]) * u.samples[i];
        }
        double const loudest = *std::max_element(power.begin(), power.end());
        for (double p : power)
            guess += p < loudest * 1e-3 ? 'X' : kShapes[topOpen];
        energy.Add(u.truth, guess);
    }
    std::cout << "held-out: " << utterances.size() << " utterances, " << seconds << " s, " << ours.frames
              << " frames\n";
    std::cout << "exact " << ours.Exact() << ", within one frame " << ours.Near() << ", mean recall "
              << ours.MeanRecall() << "\n";
    std::cout << "baselines: commonest shape exact " << commonest.Exact() << " (recall "
              << commonest.MeanRecall() << "), energy exact " << energy.Exact() << " (recall "
              << energy.MeanRecall() << ")\n";
    std::cout << "truth\\guess  A     B     C     D     E     F     G     X   recall\n";
    for (int t = 0; t < 8; ++t)
    {
        std::cout << "  " << kShapes[t] << "   ";
        for (int g = 0; g < 8; ++g)
            std::cout << std::string(
                             6 - std::min<std::size_t>(5, std::to_string(ours.confusion[t][g]).size()), ' ')
                      << ours.confusion[t][g];
        std::cout << "   " << (ours.truthCount[t] ? double(ours.hits[t]) / ours.truthCount[t] : 0.0) << "\n";
    }
    // Floors from the trained result (exact 0.591, mean recall 0.526) less a margin; both clearly above the
    // baselines (exact 0.463 and 0.458, mean recall 0.125 and 0.231).
    double const exactFloor = 0.56;
    double const recallFloor = 0.48;
    EXPECT_GE(ours.Exact(), exactFloor);
    EXPECT_GE(ours.MeanRecall(), recallFloor);
    EXPECT_GT(exactFloor, std::max(commonest.Exact(), energy.Exact()) + 0.05);
    EXPECT_GT(recallFloor, std::max(commonest.MeanRecall(), energy.MeanRecall()) + 0.10);
}
