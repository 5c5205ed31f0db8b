#include "MMX_SoundPlayer.h"
#include "AS_CompositionOrder.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaSoundPlayback.h"
#include "AS_TemplateNodeInterface.h"
#include "CDopeSheetObj.h"
#include "GuiTestApplication.h"
#include "MMX_MediaSoundPlayer.h"
#include "MMX_SoundBuffer.h"
#include "MMX_SoundBufferDataIterator.h"
#include "MMX_SoundOutput.h"
#include "MMX_SoundPlayerManager.h"
#include "QT_Exception.h"
#include "SoundFixtures.h"
#include "ZVSAppRenderInterface.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mmx_sound_player_test
{

using namespace std::chrono_literals;

namespace
{

// The output of these tests: it keeps what the player queues and reports a buffer done only when the test
// consumes it, so the streaming thread runs step by step.
struct SinkState
{
    std::mutex lock;
    std::condition_variable changed;
    std::deque<int> pending;
    std::vector<std::vector<short>> queued;
    int silenced = 0;
    std::mutex doneLock;
    MMX_SoundOutput::DoneCallback done;

    // Reports the oldest queued buffer done; false when none is queued.
    bool ConsumeOne()
    {
        int slot = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (pending.empty())
                return false;
            slot = pending.front();
            pending.pop_front();
        }
        std::lock_guard<std::mutex> guard(doneLock);
        if (done)
            done(slot);
        return true;
    }

    // Waits until at least n buffers were queued in all.
    bool WaitForQueued(std::size_t n)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 20s, [&] { return queued.size() >= n; });
    }

    std::size_t QueuedCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return queued.size();
    }

    std::vector<short> Queued(std::size_t i)
    {
        std::lock_guard<std::mutex> guard(lock);
        return queued.at(i);
    }
};

class ManualSink : public MMX_SoundOutput
{
public:
    explicit ManualSink(std::shared_ptr<SinkState> state) : m_state(std::move(state)) {}
    void SetDoneCallback(DoneCallback done) override
    {
        std::lock_guard<std::mutex> guard(m_state->doneLock);
        m_state->done = std::move(done);
    }
    void Queue(int slot, short const* frames, unsigned long count) override
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->pending.push_back(slot);
        m_state->queued.emplace_back(frames, frames + 2 * count);
        m_state->changed.notify_all();
    }
    void Silence() override
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->pending.clear();
        ++m_state->silenced;
    }

private:
    std::shared_ptr<SinkState> m_state;
};

constexpr unsigned long kRate = 22050;

// A stereo WAV whose frame i holds i % 30000 on both channels, made by the program's own writer.
UT_SharedPtr<SE_SoundData> Ramp(char const* name, unsigned long frames)
{
    return sound_test::WrittenWav(name, kRate, frames,
                                  [](unsigned long i) { return static_cast<short>(i % 30000); });
}

short At(unsigned long frame)
{
    return static_cast<short>(frame % 30000);
}

// A sample under a fade level of i frames times the single-precision slope, truncated toward zero.
short Faded(short sample, double frames)
{
    return static_cast<short>(sample * (frames * static_cast<double>(0.0025f)));
}

class MMX_SoundPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MMX_SoundOutput::SetFactoryForTesting(
            [this]
            {
                auto state = std::make_shared<SinkState>();
                std::lock_guard<std::mutex> guard(m_sinksLock);
                m_sinks.push_back(state);
                return std::make_unique<ManualSink>(state);
            });
    }
    void TearDown() override
    {
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
        MMX_SoundOutput::SetFactoryForTesting(nullptr);
    }

    std::shared_ptr<SinkState> Sink(std::size_t i)
    {
        std::lock_guard<std::mutex> guard(m_sinksLock);
        return m_sinks.at(i);
    }
    std::size_t SinkCount()
    {
        std::lock_guard<std::mutex> guard(m_sinksLock);
        return m_sinks.size();
    }

    std::unique_ptr<SE_SoundBufferIntrf> Buffer(UT_SharedPtr<SE_SoundData> const& data)
    {
        return std::unique_ptr<SE_SoundBufferIntrf>(SE_SoundBufferFactoryAbstract::m_impl->Create(data, 24));
    }

    // Waits until the players' end reports have reached the manager (twenty seconds at most, for a loaded
    // machine); its next call deletes them.
    static bool Ends(SE_SoundBufferIntrf* buffer)
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (MMX_SoundPlayerManager::GetPlayerCount() == 0)
                return !SE_SoundPlayerManagerAbstract::m_impl->PlayerIsPlaying(buffer);
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::mutex m_sinksLock;
    std::vector<std::shared_ptr<SinkState>> m_sinks;
};

TEST_F(MMX_SoundPlayerTest, AThreeSecondSoundPlaysInBuffersOf8192FramesThenItsPlayerGoes)
{
    auto data = Ramp("three.wav", 3 * kRate);
    auto buffer = Buffer(data);
    ASSERT_NE(buffer, nullptr);
    SE_SoundPlayerManagerAbstract& manager = *SE_SoundPlayerManagerAbstract::m_impl;
    EXPECT_EQ(manager.PlayerGetCurrentTime(buffer.get()), -1.0f);
    manager.PlayerStart(buffer.get(), 0.0f);
    manager.PlayerStart(buffer.get(), 0.0f);
    ASSERT_EQ(SinkCount(), 1u);
    EXPECT_EQ(MMX_SoundPlayerManager::GetPlayerCount(), 1u);
    EXPECT_TRUE(manager.PlayerIsPlaying(buffer.get()));
    EXPECT_GE(manager.PlayerGetCurrentTime(buffer.get()), 0.0f);

    std::shared_ptr<SinkState> sink = Sink(0);
    for (std::size_t consumed = 0; consumed < 9; ++consumed)
    {
        ASSERT_TRUE(sink->WaitForQueued(std::min<std::size_t>(consumed + 2, 9))) << consumed;
        ASSERT_TRUE(sink->ConsumeOne()) << consumed;
    }
    ASSERT_TRUE(Ends(buffer.get()));
    EXPECT_EQ(MMX_SoundPlayerManager::GetPlayerCount(), 0u);
    EXPECT_EQ(manager.PlayerGetCurrentTime(buffer.get()), -1.0f);
    ASSERT_EQ(sink->QueuedCount(), 9u);
    unsigned long frames = 0;
    for (std::size_t i = 0; i < 9; ++i)
    {
        std::vector<short> const queued = sink->Queued(i);
        EXPECT_EQ(queued.size(), i < 8 ? 2u * 8192u : 2u * 614u) << i;
        EXPECT_EQ(queued[0], At(frames)) << i;
        frames += static_cast<unsigned long>(queued.size() / 2);
    }
    EXPECT_EQ(frames, 66150u);
}

TEST_F(MMX_SoundPlayerTest, StopAllReturnsWithEveryPlayerStoppedAndALateEndReportMeetsNoNewPlayer)
{
    auto data = Ramp("many.wav", 2 * kRate);
    std::vector<std::unique_ptr<SE_SoundBufferIntrf>> buffers;
    SE_SoundPlayerManagerAbstract& manager = *SE_SoundPlayerManagerAbstract::m_impl;
    for (int i = 0; i < 3; ++i)
    {
        buffers.push_back(Buffer(data));
        manager.PlayerStart(buffers.back().get(), 0.5f);
    }
    EXPECT_EQ(MMX_SoundPlayerManager::GetPlayerCount(), 3u);
    manager.PlayerStopAll();
    EXPECT_EQ(MMX_SoundPlayerManager::GetPlayerCount(), 0u);
    for (auto const& buffer : buffers)
        EXPECT_FALSE(manager.PlayerIsPlaying(buffer.get()));

    // A stopped player's serial reported late leaves the buffer's new player alone.
    manager.PlayerStart(buffers[0].get(), 0.0f);
    EXPECT_TRUE(manager.PlayerIsPlaying(buffers[0].get()));
    for (std::uint64_t stale = 0; stale < 4; ++stale)
        MMX_SoundPlayerManager::NotifPlayerEnded(stale);
    EXPECT_TRUE(manager.PlayerIsPlaying(buffers[0].get()));
    manager.PlayerStop(buffers[0].get());
    EXPECT_FALSE(manager.PlayerIsPlaying(buffers[0].get()));
}

// Queries from the GUI thread while players end by themselves on their streaming threads.
TEST_F(MMX_SoundPlayerTest, QueriesRaceSafelyWithPlayersEndingOnTheirOwn)
{
    auto data = Ramp("short.wav", 5000);
    SE_SoundPlayerManagerAbstract& manager = *SE_SoundPlayerManagerAbstract::m_impl;
    for (int round = 0; round < 20; ++round)
    {
        auto buffer = Buffer(data);
        manager.PlayerStart(buffer.get(), 0.0f);
        std::shared_ptr<SinkState> sink = Sink(SinkCount() - 1);
        std::thread device([sink] { sink->WaitForQueued(1) && sink->ConsumeOne(); });
        while (manager.PlayerIsPlaying(buffer.get()))
            manager.PlayerGetCurrentTime(buffer.get());
        device.join();
        ASSERT_TRUE(Ends(buffer.get()));
    }
    EXPECT_EQ(MMX_SoundPlayerManager::GetPlayerCount(), 0u);
}

TEST_F(MMX_SoundPlayerTest, ScrubbingRepeatsFadedGrainsFromTheScrubPosition)
{
    std::unique_ptr<MMX_SoundPlayer> player(MMX_SoundPlayer::CreateSoundPlayer(
        new MMX_SoundBufferDataIterator(Ramp("scrub.wav", 6 * kRate), {}, -1)));
    EXPECT_EQ(player->GetCurrentPlayTime(), -1.0f);
    SE_SoundBufferDesc whole;
    whole.m_stopTime = 6.0f;
    player.reset(MMX_SoundPlayer::CreateSoundPlayer(
        new MMX_SoundBufferDataIterator(Ramp("scrub.wav", 6 * kRate), whole, -1)));
    std::shared_ptr<SinkState> sink = Sink(SinkCount() - 1);

    player->StartScrubbing(2.0f, 5.0f);
    EXPECT_EQ(player->GetScrubSample(), 44100u);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->GetCurrentPlayTime(), 2.0f);
    ASSERT_TRUE(sink->WaitForQueued(2));
    std::vector<short> const first = sink->Queued(0);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[2 * 200], Faded(At(44300), 200));
    EXPECT_EQ(first[2 * 200 + 1], Faded(At(44300), 200));
    EXPECT_EQ(first[2 * 1000], At(45100));

    // The new position ends the grain 400 frames on (more than 4410 frames have played since it started).
    player->DoScrubbing(2.5f);
    ASSERT_TRUE(sink->ConsumeOne());
    ASSERT_TRUE(sink->WaitForQueued(3));
    std::vector<short> const third = sink->Queued(2);
    EXPECT_EQ(third[0], At(44100 + 16384));
    EXPECT_EQ(third[2 * 200],
              static_cast<short>(At(44100 + 16384 + 200) * (1.0 - 200 * static_cast<double>(0.0025f))));
    EXPECT_EQ(third[2 * 400], 0);
    EXPECT_EQ(third[2 * 600], Faded(At(55125 + 200), 200));
    EXPECT_EQ(third[2 * 1400], At(55125 + 1000));
    EXPECT_FLOAT_EQ(player->GetCurrentPlayTime(), 2.5f);
    player->StopScrubbing();
    EXPECT_FALSE(player->IsScrubbing());
    EXPECT_EQ(player->GetCurrentPlayTime(), -1.0f);
}

TEST(MMX_SoundPlayerLoopFiller, AnAbortSoonAfterARestartStillPlays4410Frames)
{
    UT_SharedPtr<SE_SoundData> data = Ramp("grain.wav", kRate);
    SE_SoundBufferDesc whole;
    whole.m_stopTime = 1.0f;
    MMX_SoundBufferDataIterator iterator(data, whole, -1);
    iterator.Begin(kRate, 16, 2);
    MMX_SoundPlayer::LoopFiller loop(&iterator, 20000);
    std::vector<short> buffer(2 * 1000);
    EXPECT_EQ(loop.FillBuffer(buffer.data(), 1000), 1000u);
    loop.Abort();
    EXPECT_EQ(loop.GetEnd(), 4410u);
    loop.Abort();
    EXPECT_EQ(loop.GetEnd(), 4410u);
    loop.Restart(20000);
    EXPECT_FALSE(loop.IsAborting());
    EXPECT_EQ(loop.FillBuffer(buffer.data(), 1000), 1000u);
}

TEST_F(MMX_SoundPlayerTest, FrameModePlaysOneFrameOfSoundPerCallAndSeeksOnJumps)
{
    SE_SoundBufferDesc whole;
    whole.m_stopTime = 3.0f;
    std::unique_ptr<MMX_SoundPlayer> player(MMX_SoundPlayer::CreateSoundPlayer(
        new MMX_SoundBufferDataIterator(Ramp("frames.wav", 3 * kRate), whole, -1)));
    std::shared_ptr<SinkState> sink = Sink(SinkCount() - 1);
    player->StartFrameMode();
    EXPECT_EQ(player->DoFrameMode(9, 24.0f), 918);
    EXPECT_EQ(player->DoFrameMode(10, 24.0f), 918);
    int const silencedBefore = sink->silenced;
    EXPECT_EQ(player->DoFrameMode(20, 24.0f), 918);
    ASSERT_EQ(sink->QueuedCount(), 3u);
    EXPECT_EQ(sink->Queued(0)[0], At(8268));
    EXPECT_EQ(sink->Queued(1)[0], At(8268 + 918));
    EXPECT_EQ(sink->Queued(1).size(), 2u * 918u);
    EXPECT_EQ(sink->Queued(2)[0], At(18375));
    EXPECT_EQ(sink->silenced, silencedBefore + 1);
    EXPECT_EQ(player->DoFrameMode(200, 24.0f), 0);
    player->StopFrameMode();
}

// The one test on a real device: any output PortAudio lists, ALSA's "null" included.
TEST(MMX_SoundOutput, ARealStreamPlaysQueuedFramesAndReportsThem)
{
    std::unique_ptr<MMX_SoundOutput> output;
    try
    {
        output = MMX_SoundOutput::OpenPortAudio();
    }
    catch (QT_Exception const& e)
    {
        GTEST_SKIP() << "no sound output: " << e.what();
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> done;
    output->SetDoneCallback(
        [&](int slot)
        {
            std::lock_guard<std::mutex> guard(lock);
            done.push_back(slot);
            changed.notify_all();
        });
    std::vector<short> frames(2 * 2205, 0);
    output->Queue(0, frames.data(), 2205);
    output->Queue(1, frames.data(), 2205);
    std::unique_lock<std::mutex> guard(lock);
    EXPECT_TRUE(changed.wait_for(guard, 20s, [&] { return done.size() == 2; }));
    EXPECT_EQ(done, (std::vector<int>{0, 1}));
    guard.unlock();
    output->SetDoneCallback(nullptr);
}

// The movie clip under the selection: a scene of its own placed on frames 8 to 40 of the sheet.
class StandInMovieClip : public MMX_MediaSequenceFinder
{
public:
    StandInMovieClip()
    {
        test_support::GuiTestApplication();
        media.Initialize(AS_DopeSheetId(2), UT_String("Clip"), nullptr);
        sheet.Initialize(AS_DopeSheetId(1), UT_String("Sheet"), nullptr);
        sheet.AddLevel(AS_SoundLevel::BuildLevel(UT_String("Column"), sheet.GetNextLevelId()), false);
    }
    bool GetMediaSequenceUnder(AS_CellIterator const&, MMX_MediaSequence& sequence) override
    {
        if (!present)
            return false;
        sequence = {&media, media.GetSPCompositionOrder(), 8, 40};
        return true;
    }
    AS_SoundLevel* AddSound(UT_SharedPtr<SE_SoundData> const& data)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), media.GetNextLevelId());
        level->Import(data, 0);
        media.AddLevel(level, false);
        return level;
    }
    // The selection in the sheet: frames top to bottom of its one column.
    AS_CellIterator Selection(int top, int bottom)
    {
        AS_CellIterator it(&sheet, sheet.GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eAllGroup, top, 0, bottom, 0);
        return it;
    }

    CDopeSheetObj media;
    CDopeSheetObj sheet;
    bool present = true;
};

TEST_F(MMX_SoundPlayerTest, AMovieClipSelectionPlaysItsClipsSoundUntilTheSelectionEnds)
{
    StandInMovieClip clip;
    clip.AddSound(Ramp("clip.wav", kRate));
    MMX_MediaSoundPlayer player(clip.Selection(10, 13), &clip);
    auto const started = std::chrono::steady_clock::now();
    player.PlayMedia(24);
    ASSERT_TRUE(player.IsPlaying());
    ASSERT_EQ(player.GetClips().size(), 1u);
    EXPECT_FLOAT_EQ(player.GetStopTime(), 5.0f / 24.0f);
    // It starts two frames into the clip, where the selection's top frame lies.
    ASSERT_EQ(SinkCount(), 1u);
    ASSERT_TRUE(Sink(0)->WaitForQueued(1));
    EXPECT_NEAR(Sink(0)->Queued(0)[0], At(kRate * 2 / 24), 2);
    player.PlayMedia(24); // already playing: nothing new
    EXPECT_EQ(SinkCount(), 1u);

    player.OnTimeout();
    // Only a check made surely before the stop time counts: a loaded machine may get here late.
    if (std::chrono::steady_clock::now() - started < 150ms)
    {
        EXPECT_TRUE(player.IsPlaying()) << "before the stop time";
    }
    std::this_thread::sleep_for(250ms);
    player.OnTimeout();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_GE(Sink(0)->silenced, 1);
}

TEST_F(MMX_SoundPlayerTest, AMovieClipSelectionWithoutSoundOrSequenceLeavesNoPlayer)
{
    StandInMovieClip clip;
    MMX_MediaSoundPlayer silent(clip.Selection(10, 13), &clip);
    silent.PlayMedia(24); // the clip's scene has no sound
    EXPECT_FALSE(silent.IsPlaying());

    clip.AddSound(Ramp("clip.wav", kRate));
    clip.present = false;
    MMX_MediaSoundPlayer none(clip.Selection(10, 13), &clip);
    none.PlayMedia(24);
    EXPECT_FALSE(none.IsPlaying());
    MMX_MediaSoundPlayer unbound(clip.Selection(10, 13), nullptr);
    unbound.PlayMedia(24);
    EXPECT_FALSE(unbound.IsPlaying());
    EXPECT_EQ(SinkCount(), 0u);

    // No output: the failure stays inside.
    clip.present = true;
    MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                          { throw QT_Exception(-1); });
    MMX_MediaSoundPlayer failing(clip.Selection(10, 13), &clip);
    failing.PlayMedia(24);
    EXPECT_FALSE(failing.IsPlaying());

    // A one-cell selection plays to the sequence's end.
    SetUp();
    MMX_MediaSoundPlayer cell(clip.Selection(12, 12), &clip);
    cell.PlayMedia(24);
    ASSERT_TRUE(cell.IsPlaying());
    EXPECT_FLOAT_EQ(cell.GetStopTime(), 32.0f / 24.0f);
    cell.StopMedia();
    EXPECT_FALSE(cell.IsPlaying());
}

// A template of the library whose animation is a sound column over a file ffmpeg made: the media object of a
// media link level loads it into its private scene on first use.
class SoundTemplate : public AS_TemplateNodeInterface
{
public:
    explicit SoundTemplate(QString path) : m_path(std::move(path)) {}
    UT_Id GetId() const override { return UT_Id(41); }
    UT_String GetName() const override { return UT_String("Talk"); }
    UT_String GetFullDisplayName() const override { return UT_String("Local/Talk"); }
    bool IsTemplateNode() const override { return true; }
    void FailToLoad() override {}
    bool DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder&, CAnimationSetObj*) const override
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.GetNextLevelId());
        if (level->Import(sound_test::Imported(m_path, "talk.m4a"), 0) < 0)
        {
            delete level;
            return false;
        }
        return scene.AddLevel(level, false);
    }

private:
    QString m_path;
};

TEST_F(MMX_SoundPlayerTest, AMediaLinkSelectionPlaysTheSoundOfItsTemplateFromTheSelectedFrame)
{
    test_support::GuiTestApplication();
    sound_test::SoundFolder const folder;
    QString const file = folder.Encoded("talk.m4a", 1.0, kRate, "aac");
    ASSERT_FALSE(file.isEmpty());
    SoundTemplate talk(file);
    AS_MediaManager manager;
    CDopeSheetObj sheet;
    sheet.Initialize(AS_DopeSheetId(1), UT_String("Sheet"), nullptr);
    auto* level = static_cast<AS_MediaLinkLevelObj*>(
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Clips"), sheet.GetNextLevelId()));
    ASSERT_TRUE(sheet.AddLevel(level, false));
    level->SetMediaManager(&manager);
    unsigned int length = 0;
    ASSERT_TRUE(level->DropMedia(talk, 8, 1, length));
    ASSERT_GE(length, 24u); // a second at 24 fps, and what the encoder's padding adds

    auto selection = [&](int top, int bottom, int current)
    {
        AS_CellIterator it(&sheet, sheet.GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eAllGroup, top, 0, bottom, 0);
        it.SetCurrentPos(current, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
        return it;
    };
    MMX_MediaSoundPlayer player(selection(10, 13, 10));
    player.PlayMedia(24);
    ASSERT_TRUE(player.IsPlaying());
    ASSERT_EQ(player.GetClips().size(), 1u);
    EXPECT_FLOAT_EQ(player.GetStopTime(), 5.0f / 24.0f);
    // The first buffer begins two frames into the template's sound, as ffmpeg decodes it.
    ASSERT_TRUE(Sink(0)->WaitForQueued(1));
    std::vector<short> const played = Sink(0)->Queued(0);
    std::vector<short> const reference = folder.Reference(file, kRate, 2);
    std::size_t const from = 2 * static_cast<std::size_t>(kRate * 2 / 24);
    std::size_t const n = 2 * 2000;
    ASSERT_GE(played.size(), n);
    ASSERT_GE(reference.size(), from + n);
    std::vector<short> const expected(reference.begin() + static_cast<long>(from),
                                      reference.begin() + static_cast<long>(from + n));
    EXPECT_LE(sound_test::AlignedRms(std::vector<short>(played.begin(), played.begin() + n), expected, 8),
              60.0);
    player.StopMedia();

    // A one-cell selection plays to the sequence's end; a frame past it, or another kind of level, plays
    // nothing.
    MMX_MediaSoundPlayer cell(selection(12, 12, 12));
    cell.PlayMedia(24);
    ASSERT_TRUE(cell.IsPlaying());
    EXPECT_FLOAT_EQ(cell.GetStopTime(), static_cast<float>(length) / 24.0f);
    cell.StopMedia();
    MMX_MediaSoundPlayer after(selection(100, 100, 100));
    after.PlayMedia(24);
    EXPECT_FALSE(after.IsPlaying());
    StandInMovieClip other;
    MMX_MediaSoundPlayer column(other.Selection(10, 13));
    column.PlayMedia(24);
    EXPECT_FALSE(column.IsPlaying());

    // The exposure sheet reaches the same player through the scene model's maker, which the services install.
    ASSERT_NE(AS_MediaSoundPlaybackFactory::m_impl, nullptr);
    std::unique_ptr<AS_MediaSoundPlayback> const sheetPlayer =
        AS_MediaSoundPlaybackFactory::m_impl->Create(selection(10, 13, 10));
    ASSERT_NE(sheetPlayer, nullptr);
    EXPECT_FALSE(sheetPlayer->IsPlaying());
    sheetPlayer->PlayMedia(24);
    EXPECT_TRUE(sheetPlayer->IsPlaying());
    sheetPlayer->StopMedia();
    EXPECT_FALSE(sheetPlayer->IsPlaying());
}

} // namespace

} // namespace mmx_sound_player_test

namespace
{
// The application's side of the render interface, keeping the status-bar notes it is given.
class NoteKeeper : public ZVSAppRenderInterface
{
public:
    NoteKeeper() : m_previous(_instance) { _instance = this; }
    ~NoteKeeper() override { _instance = m_previous; }
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return false; }
    int GetOnionSkinPreviousDrawing() override { return 0; }
    int GetOnionSkinNextDrawing() override { return 0; }
    bool AutoLightTableEnabled() override { return false; }
    void RefreshAllViewsFromRenderer() override {}
    void ShowStatusHint(QString const& text) override { notes.push_back(text); }

    std::vector<QString> notes;

private:
    ZVSAppRenderInterface* m_previous;
};
} // namespace

// Without a sound device every player fails to open and playback goes on silently: the user is told so
// once, in the status bar, however many players try.
TEST(MMX_SoundOutput, NoDeviceIsToldOnceInTheStatusBar)
{
    if (!test_support::GuiTestApplication())
        GTEST_SKIP() << "no application to post the note on";
    // A note an earlier player posted is delivered before this run's keeper listens.
    QCoreApplication::processEvents();
    NoteKeeper keeper;
    MMX_SoundOutput::RearmUnplayableNoticeForTesting();
    int failures = 0;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        try
        {
            MMX_SoundOutput::OpenPortAudio();
        }
        catch (QT_Exception const&)
        {
            ++failures;
        }
    }
    if (failures == 0)
        GTEST_SKIP() << "this machine has a sound output";
    QCoreApplication::processEvents();
    ASSERT_EQ(keeper.notes.size(), 1u);
    EXPECT_TRUE(keeper.notes.front().contains(QStringLiteral("sound"), Qt::CaseInsensitive) ||
                keeper.notes.front().contains(QStringLiteral("playback"), Qt::CaseInsensitive))
        << keeper.notes.front().toStdString();
    EXPECT_FALSE(keeper.notes.front().contains(QLatin1Char('\n')));
}
