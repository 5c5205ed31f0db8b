#include "LS_LipSyncDriver.h"
#include "LS_Runtime.h"
#include "LipSincer.h"
#include "SE_SoundConverterProgressIntrf.h"
#include "UT_MessageHandler.h"
#include "VectorSampleSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls_lip_sync_driver_test
{

using Mouths = std::vector<LipSincer::OneMouth_t>;

namespace
{
std::vector<short> Voice(long count, unsigned seed)
{
    std::vector<short> samples(count);
    unsigned state = seed;
    for (long i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        double const t = i / 8000.0;
        double const syllable = std::fabs(std::sin(2 * M_PI * 2.0 * t));
        double const noise = ((state >> 8) & 0xffff) / 65536.0 - 0.5;
        samples[i] = static_cast<short>(
            7000 *
            (syllable > 0.25 ? syllable * std::sin(2 * M_PI * (120 + 60 * syllable) * t) : 0.3 * noise));
    }
    return samples;
}

// A sound cell: its samples, its start frame, and every call it receives.
class Cell : public LS_LipSyncTarget
{
public:
    std::vector<short> samples;
    bool hasSound = true;
    bool failOpen = false;
    long start = 0;
    long frames = -1;       // the frames the cell covers; unknown by default
    std::vector<int> codes; // what was written, by frame from start
    std::vector<std::string> calls;

    bool HasSound() const override { return hasSound; }
    double PlayedSeconds() const override { return samples.size() / 8000.0; }
    std::unique_ptr<LS_SampleSource> OpenSamples() override
    {
        if (failOpen)
            throw std::runtime_error("no sound data");
        return std::make_unique<lipsync_test::VectorSampleSource>(samples);
    }
    long GetStartFrame() const override { return start; }
    long FrameCount() const override { return frames; }
    void ClearLipSync(bool begin) override
    {
        calls.push_back(begin ? "clear(true)" : "clear(false)");
        codes.clear();
    }
    void SetLipSyncInfo(long frame, int code, bool invalidate) override
    {
        EXPECT_FALSE(invalidate);
        EXPECT_EQ(start + static_cast<long>(codes.size()), frame);
        codes.push_back(code);
    }
};

class Progress : public SE_SoundConverterProgressIntrf
{
public:
    std::vector<std::string> calls;
    int cancelAtStep = -1; // StepTo call number that answers false
    int steps = 0;
    std::vector<int> positions;
    std::function<void()> onStep;

    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void SetBuffNumber(int n) override { calls.push_back("SetBuffNumber " + std::to_string(n)); }
    void SetMax(int n) override { calls.push_back("SetMax " + std::to_string(n)); }
    bool StepTo(int position) override
    {
        positions.push_back(position);
        ++steps;
        if (onStep)
            onStep();
        return steps != cancelAtStep;
    }
};

class MessageRecorder : public UT_MessageHandler
{
public:
    std::vector<UT_String> texts;
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts.push_back(text);
        return 1;
    }
};

LS_LipSyncDriver::Result RunCells(std::vector<Cell*> cells, double fps, Progress* progress)
{
    std::vector<LS_LipSyncTarget*> targets(cells.begin(), cells.end());
    return LS_LipSyncDriver::Run(targets, fps, progress);
}

Mouths M(std::initializer_list<std::pair<char, int>> list)
{
    Mouths out;
    for (auto const& [letter, duration] : list)
        out.push_back({letter, duration});
    return out;
}
} // namespace

TEST(LS_LipSyncDriver, TimeListBecomesOneCodePerFrame)
{
    struct Case
    {
        char const* what;
        Mouths mouths;
        float fps;
        std::vector<int> codes;
    } const cases[] = {
        {"empty", {}, 24.0f, {}},
        {"one second of A", M({{'A', 10000000}}), 4.0f, {1, 1, 1, 1}},
        {"shapes to codes",
         M({{'B', 2500000}, {'X', 2500000}, {'G', 2500000}, {'H', 2500000}}),
         4.0f,
         {2, 8, 7, 8}},
        {"unknown letters give 0", M({{'Z', 5000000}}), 4.0f, {0, 0}},
        {"a short segment is replaced by the next one starting in its frame",
         M({{'A', 1000000}, {'C', 9000000}}),
         4.0f,
         {3, 3, 3, 3}},
        {"of segments starting in one frame the last takes it",
         M({{'A', 2000000}, {'C', 500000}, {'D', 7500000}}),
         4.0f,
         {3, 4, 4, 4}},
    };
    for (Case const& c : cases)
    {
        std::vector<int> codes{99};
        LipSincer::TimeList2FrameList(c.mouths, c.fps, codes);
        std::vector<int> expected{99};
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        EXPECT_EQ(expected, codes) << c.what;
    }
    // A full block of 1598 frames at 24 fps gives truncate(24 x 15.98) = 383 codes.
    std::vector<int> codes;
    LipSincer::TimeList2FrameList(M({{'A', 5000000}, {'X', 159800000 - 5000000}}), 24.0f, codes);
    EXPECT_EQ(383u, codes.size());
}

TEST(LS_LipSyncDriver, EmptyListsAndCellsWithoutSound)
{
    Progress progress;
    EXPECT_EQ(LS_LipSyncDriver::eDone, RunCells({}, 24.0, &progress));
    EXPECT_TRUE(progress.calls.empty());

    Cell silent;
    silent.hasSound = false;
    Cell broken;
    broken.failOpen = true;
    broken.samples = Voice(100, 1);
    EXPECT_EQ(LS_LipSyncDriver::eDone, RunCells({&silent, &broken}, 24.0, &progress));
    EXPECT_EQ((std::vector<std::string>{"clear(true)", "clear(false)"}), silent.calls);
    EXPECT_EQ((std::vector<std::string>{"clear(true)"}), broken.calls);
    EXPECT_EQ((std::vector<std::string>{"SetBuffNumber 2", "Show", "Hide"}), progress.calls);
}

TEST(LS_LipSyncDriver, BlocksArePlacedAtTheirOwnFrames)
{
    Cell whole, plusOne, longer;
    whole.samples = Voice(128000, 3);
    plusOne.samples = whole.samples;
    plusOne.samples.push_back(1000);
    longer.samples = Voice(128000 * 2 + 8000, 3);
    longer.start = 10;
    Progress progress;
    ASSERT_EQ(LS_LipSyncDriver::eDone, RunCells({&whole, &plusOne, &longer}, 24.0, &progress));
    // A full block covers its 384 frames (the frame its truncation loses repeats its last code).
    ASSERT_EQ(384u, whole.codes.size());
    EXPECT_EQ(whole.codes[382], whole.codes[383]);
    // A one-sample second block has no frame and adds nothing.
    EXPECT_EQ(whole.codes, plusOne.codes);
    EXPECT_NE(progress.calls.end(), std::find(progress.calls.begin(), progress.calls.end(), "SetMax 0"));
    // The third block starts at frame round(2 x 16 x 24) = 768; a one-second block adds 23 frames.
    ASSERT_EQ(768u + 23u, longer.codes.size());
    std::vector<int> const firstBlock(longer.codes.begin(), longer.codes.begin() + 384);
    EXPECT_EQ(whole.codes, firstBlock);
    for (int code : longer.codes)
        EXPECT_TRUE(code >= 1 && code <= 8) << code;
    EXPECT_EQ("SetBuffNumber 5", progress.calls[0]); // 1 + three cells + one more for 33 s
}

TEST(LS_LipSyncDriver, TheFramesTheSoundsEndLostKeepTheLastShape)
{
    // 2 s of sound: its 199 feature frames end 25 ms early, and the frame list truncates once more.
    std::vector<short> const voice = Voice(16000, 4);
    struct Case
    {
        double fps;
        long extra; // cell frames beyond the recogniser's own codes
        bool filled;
    } const cases[] = {
        {24.0, 0, true},  {24.0, 1, true}, {24.0, 2, true},
        {24.0, 3, false}, {60.0, 3, true}, // ceil(25 ms x 60) + 1 frames may be lost at 60 fps
        {60.0, 4, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, " + std::to_string(c.extra) + " more frames");
        Cell own;
        own.samples = voice;
        ASSERT_EQ(LS_LipSyncDriver::eDone, RunCells({&own}, c.fps, nullptr)); // cell length unknown
        ASSERT_GE(own.codes.size(), static_cast<std::size_t>(c.fps * 1.99) - 1);
        Cell cell;
        cell.samples = voice;
        cell.frames = static_cast<long>(own.codes.size()) + c.extra;
        ASSERT_EQ(LS_LipSyncDriver::eDone, RunCells({&cell}, c.fps, nullptr));
        std::vector<int> expected = own.codes;
        if (c.filled)
            expected.resize(static_cast<std::size_t>(cell.frames), own.codes.back());
        EXPECT_EQ(expected, cell.codes);
    }
}

TEST(LS_LipSyncDriver, CancellingKeepsEarlierCellsAndLeavesLaterOnes)
{
    Cell first, second, third;
    first.samples = Voice(16000, 1);
    second.samples = Voice(16000, 2);
    third.samples = Voice(16000, 3);
    third.codes = {5, 5, 5};
    Progress progress;
    progress.cancelAtStep = 198 + 50; // inside the second cell's only block
    EXPECT_EQ(LS_LipSyncDriver::eCancelled, RunCells({&first, &second, &third}, 25.0, &progress));
    EXPECT_EQ(49u, first.codes.size()); // truncate(25 x 1.98)
    EXPECT_TRUE(second.codes.empty());
    EXPECT_EQ((std::vector<std::string>{"clear(true)"}), second.calls);
    EXPECT_TRUE(third.calls.empty());
    EXPECT_EQ((std::vector<int>{5, 5, 5}), third.codes);
    EXPECT_EQ("Hide", progress.calls.back());
    EXPECT_EQ(nullptr, LipSyncEngine::LipsyncMemoryManager::m_instance);
}

TEST(LS_LipSyncDriver, RunsRebuildEverythingAndAreNotReentered)
{
    Cell a, b;
    a.samples = Voice(40000, 9);
    b.samples = a.samples;
    Progress progress;
    LS_LipSyncDriver::Result nested = LS_LipSyncDriver::eDone;
    Cell inner;
    inner.samples = Voice(4000, 1);
    progress.onStep = [&]
    {
        if (progress.steps == 10)
            nested = RunCells({&inner}, 24.0, nullptr);
    };
    ASSERT_EQ(LS_LipSyncDriver::eDone, RunCells({&a}, 24.0, &progress));
    EXPECT_EQ(LS_LipSyncDriver::eRefused, nested);
    EXPECT_TRUE(inner.calls.empty());
    EXPECT_FALSE(LS_LipSyncDriver::IsRunning());
    ASSERT_EQ(LS_LipSyncDriver::eDone, RunCells({&b}, 24.0, nullptr));
    EXPECT_EQ(a.codes, b.codes);
    EXPECT_EQ(119u, a.codes.size()); // truncate(24 x 4.98)
}

TEST(LS_LipSyncDriver, EngineErrorsAbandonTheRunAndAreShown)
{
    Cell first, second, third;
    first.samples = Voice(8000, 1);
    second.samples = Voice(8000, 2);
    third.samples = Voice(8000, 3);
    third.codes = {4};
    Progress progress;
    // The engine fails while it decodes the second cell (as when memory runs out).
    progress.onStep = [&]
    {
        if (progress.steps == 98 + 20)
            LipSyncEngine::Error(2, "CreatePLR: Cannot create PLR");
    };
    MessageRecorder messages;
    UT_MsgHandlerSetter setter(&messages);
    EXPECT_EQ(LS_LipSyncDriver::eEngineFailed, RunCells({&first, &second, &third}, 24.0, &progress));
    EXPECT_EQ(23u, first.codes.size()); // truncate(24 x 0.98)
    EXPECT_TRUE(second.codes.empty());
    EXPECT_EQ((std::vector<int>{4}), third.codes);
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_EQ(UT_String("CreatePLR: Cannot create PLR"), messages.texts[0]);
    EXPECT_EQ("Hide", progress.calls.back());
    EXPECT_FALSE(LS_LipSyncDriver::IsRunning());
    EXPECT_EQ(nullptr, LipSyncEngine::LipsyncMemoryManager::m_instance);
    // The recogniser was torn down: the next run starts afresh and works.
    progress.onStep = nullptr;
    EXPECT_EQ(LS_LipSyncDriver::eDone, RunCells({&second}, 24.0, nullptr));
    EXPECT_EQ(23u, second.codes.size());
}

TEST(LS_LipSyncDriver, ProgressReportsEachBlockFrameByFrame)
{
    Cell cell;
    cell.samples = Voice(128000 + 8000, 4); // a full block and one second
    Progress progress;
    ASSERT_EQ(LS_LipSyncDriver::eDone, RunCells({&cell}, 24.0, &progress));
    EXPECT_EQ((std::vector<std::string>{"SetBuffNumber 2", "Show", "SetMax 1598", "SetMax 98", "Hide"}),
              progress.calls);
    ASSERT_EQ(1598u + 98u, progress.positions.size());
    for (int i = 0; i < 1598; ++i)
        ASSERT_EQ(i + 1, progress.positions[i]);
    for (int i = 0; i < 98; ++i)
        ASSERT_EQ(i + 1, progress.positions[1598 + i]);
    EXPECT_EQ(384u + 23u, cell.codes.size());
}

} // namespace ls_lip_sync_driver_test
