// The timeline's scene sound on the real players and iterators: the playback's track starts at a frame and
// follows the frame clock, the scrub track plays one frame's worth at a time, and a scene without sound, a
// hidden level or a missing output gives silence instead of a failure.

#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_SceneSoundPlayback.h"
#include "AS_SoundLevel.h"
#include "CDopeSheetObj.h"
#include "GuiTestApplication.h"
#include "MMX_SceneSoundPlayback.h"
#include "MMX_SoundOutput.h"
#include "QT_Exception.h"
#include "SE_SoundBufferIntrf.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace mmx_scene_sound_test
{

using namespace std::chrono_literals;
using namespace sound_test;

namespace
{

// Keeps every buffer queued; it reports none done, so a player queues at most its two slots.
struct Queued
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<short>> buffers;

    bool WaitFor(std::size_t n)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 20s, [&] { return buffers.size() >= n; });
    }
    std::vector<short> At(std::size_t i)
    {
        std::lock_guard<std::mutex> guard(lock);
        return buffers.at(i);
    }
};

class RecordingSink : public MMX_SoundOutput
{
public:
    explicit RecordingSink(std::shared_ptr<Queued> queued) : m_queued(std::move(queued)) {}
    void SetDoneCallback(DoneCallback) override {}
    void Queue(int, short const* frames, unsigned long count) override
    {
        std::lock_guard<std::mutex> guard(m_queued->lock);
        m_queued->buffers.emplace_back(frames, frames + 2 * count);
        m_queued->changed.notify_all();
    }
    void Silence() override {}

private:
    std::shared_ptr<Queued> m_queued;
};

// A scene with one sound level: a constant 1000 from frame `start` for one second at 24 frames a second.
class MMX_SceneSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test_support::GuiTestApplication();
        m_scene.Initialize(AS_DopeSheetId(41), UT_String("Scene"), nullptr);
        MMX_SoundOutput::SetFactoryForTesting([queued = m_queued]
                                              { return std::make_unique<RecordingSink>(queued); });
    }
    void TearDown() override { MMX_SoundOutput::SetFactoryForTesting(nullptr); }

    AS_SoundLevel* AddSound(unsigned start, bool visible = true)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("tone"), m_scene.GetNextLevelId());
        SE_SoundBufferDesc desc;
        desc.m_startFrame = start;
        desc.m_stopFrame = start + 24;
        desc.m_stopTime = 1.0f;
        level->AddSoundCell(AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(
            WrittenWav("tone.wav", 22050, 22050, [](unsigned long) { return short(1000); }), desc)));
        level->SetStreamed(true);
        EXPECT_TRUE(m_scene.AddLevel(level, false));
        AS_SPCompositionOrder* order = m_scene.GetSPCompositionOrder();
        // A top-level row, as the program adds it.
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
        order->SetLevelVisible(order->GetIdxFromLevelId(level->GetLevelId()), visible);
        return level;
    }
    // The scene as the timeline hands it over: every visible level over all frames.
    AS_CellIterator Whole()
    {
        AS_CellIterator it(&m_scene, m_scene.GetSPCompositionOrder());
        it.BeginVisibleFullIteration(true);
        return it;
    }

    CDopeSheetObj m_scene;
    std::shared_ptr<Queued> m_queued = std::make_shared<Queued>();
    MMX_SceneSoundFactory m_factory;
};

bool AllEqual(std::vector<short> const& samples, short value)
{
    for (short s : samples)
        if (s != value)
            return false;
    return !samples.empty();
}

} // namespace

// A scene of sound alone: no drawing bounds its frames, and the sound is heard all the same.
TEST_F(MMX_SceneSound, PlaybackStartsAtItsFrameAndFollowsTheFrameClock)
{
    AddSound(10);
    std::unique_ptr<AS_ScenePlaybackSound> sound = m_factory.PreparePlayback(Whole(), 24);
    ASSERT_NE(sound, nullptr);
    // Nothing is opened before the start.
    EXPECT_TRUE(m_queued->buffers.empty());
    ASSERT_TRUE(sound->Start(12));
    ASSERT_TRUE(m_queued->WaitFor(1));
    // Frame 12 lies inside the clip: the sound plays from its first sample on.
    std::vector<short> const first = m_queued->At(0);
    ASSERT_GE(first.size(), 2u * 919u);
    EXPECT_TRUE(AllEqual(std::vector<short>(first.begin(), first.begin() + 2 * 919), 1000));
    sound->TriggerFrame(13);
    sound->TriggerFrame(40);
}

TEST_F(MMX_SceneSound, PlaybackBeforeTheClipIsSilentUntilItsFrame)
{
    AddSound(10);
    std::unique_ptr<AS_ScenePlaybackSound> sound = m_factory.PreparePlayback(Whole(), 24);
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->Start(0));
    ASSERT_TRUE(m_queued->WaitFor(1));
    EXPECT_TRUE(AllEqual(m_queued->At(0), 0));
}

TEST_F(MMX_SceneSound, ScrubbingPlaysOneFrameOfSoundPerCall)
{
    AddSound(0);
    std::unique_ptr<AS_SceneScrubSound> scrub = m_factory.CreateScrubSound(Whole(), 24);
    ASSERT_NE(scrub, nullptr);
    scrub->StartFrameMode();
    scrub->DoFrameMode(5, 24.0f);
    ASSERT_TRUE(m_queued->WaitFor(1));
    std::vector<short> const frame = m_queued->At(0);
    // 22050 / 24 frames of stereo sound, all of the tone.
    EXPECT_EQ(frame.size(), 2u * 918u);
    EXPECT_TRUE(AllEqual(frame, 1000));
    scrub->DoFrameMode(6, 24.0f);
    EXPECT_TRUE(m_queued->WaitFor(2));
    scrub->StopFrameMode();
}

TEST_F(MMX_SceneSound, NoSoundHiddenSoundAndNoOutputGiveNoPlayer)
{
    // A scene without sound.
    EXPECT_EQ(m_factory.PreparePlayback(Whole(), 24), nullptr);
    EXPECT_EQ(m_factory.CreateScrubSound(Whole(), 24), nullptr);
    // A hidden sound level is not heard.
    AddSound(0, false);
    EXPECT_EQ(m_factory.PreparePlayback(Whole(), 24), nullptr);
    EXPECT_EQ(m_factory.CreateScrubSound(Whole(), 24), nullptr);
    // A visible one is; with no output the scrub player is not made and the playback does not start.
    AddSound(0);
    MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                          { throw QT_Exception(-1); });
    EXPECT_EQ(m_factory.CreateScrubSound(Whole(), 24), nullptr);
    std::unique_ptr<AS_ScenePlaybackSound> sound = m_factory.PreparePlayback(Whole(), 24);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Start(0));
    sound->TriggerFrame(1);
    EXPECT_TRUE(m_queued->buffers.empty());
}

// The program's own output: PortAudio's default device where there is one. Without one (as on a machine
// with no sound card) both players are refused and nothing fails.
TEST_F(MMX_SceneSound, TheDefaultOutputPlaysOrRefusesCleanly)
{
    AddSound(0);
    MMX_SoundOutput::SetFactoryForTesting(nullptr);
    bool device = true;
    try
    {
        MMX_SoundOutput::OpenPortAudio();
    }
    catch (QT_Exception const&)
    {
        device = false;
    }
    std::unique_ptr<AS_SceneScrubSound> scrub = m_factory.CreateScrubSound(Whole(), 24);
    EXPECT_EQ(scrub != nullptr, device);
    std::unique_ptr<AS_ScenePlaybackSound> sound = m_factory.PreparePlayback(Whole(), 24);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Start(0), device);
    if (scrub)
    {
        scrub->StartFrameMode();
        scrub->DoFrameMode(0, 24.0f);
        scrub->StopFrameMode();
    }
}

} // namespace mmx_scene_sound_test
