// The timeline window's sound on the media services' real players, with a recording sink in place of the
// sound card: the interactive playback's sound starts at its first frame and ends with it, a drag of the
// current-frame marker plays each frame it passes, the two switches silence them, and a change of the scene
// or of the project drops the players whose sound may be gone.

#include "TL_TimelineSound.h"
#include "AS_CellIteratorObservable.h"
#include "AS_MediaSoundPlayback.h"
#include "AS_SceneSoundPlayback.h"
#include "AS_SoundLevel.h"
#include "GUT_CmdUI.h"
#include "MMX_SoundOutput.h"
#include "MMX_SoundServices.h"
#include "MMX_SoundWriter.h"
#include "SE_MediaSoundServices.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundData.h"
#include "SE_SoundDataImplIntrf.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "TL_Menu.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace tl_timeline_sound_test
{

using namespace std::chrono_literals;
using timeline_test::Scene;

namespace
{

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
    std::size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return buffers.size();
    }
    std::vector<short> Last()
    {
        std::lock_guard<std::mutex> guard(lock);
        return buffers.back();
    }
};

// Keeps what the players queue and reports none of it done.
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

bool AllEqual(std::vector<short> const& samples, std::size_t count, short value)
{
    if (samples.size() < count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (samples[i] != value)
            return false;
    return count > 0;
}

// The media services as the program installs them, for the test's length only, over a recording sink.
class TimelineSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = {SE_SoundDataAbstrFactory::m_impl,      SE_SoundBufferFactoryAbstract::m_impl,
                   SE_SoundPlayerManagerAbstract::m_impl, SE_MediaSoundServices::m_impl,
                   AS_MediaSoundPlaybackFactory::m_impl,  AS_SceneSoundFactory::m_impl};
        MMX_InstallSoundServices();
        MMX_SoundOutput::SetFactoryForTesting([queued = m_queued]
                                              { return std::make_unique<RecordingSink>(queued); });
    }
    void TearDown() override
    {
        if (m_window)
            m_window->ConnectToDataSet(nullptr, nullptr);
        m_window.reset();
        m_scene.reset();
        MMX_SoundOutput::SetFactoryForTesting(nullptr);
        SE_SoundDataAbstrFactory::m_impl = m_saved.data;
        SE_SoundBufferFactoryAbstract::m_impl = m_saved.buffers;
        SE_SoundPlayerManagerAbstract::m_impl = m_saved.players;
        SE_MediaSoundServices::m_impl = m_saved.media;
        AS_MediaSoundPlaybackFactory::m_impl = m_saved.mediaPlayback;
        AS_SceneSoundFactory::m_impl = m_saved.sceneSound;
    }

    // One drawing level over frames 0-19 and, unless told otherwise, a sound level: a second of a constant
    // 1000 from frame 10 on.
    void Open(bool withSound = true)
    {
        m_scene = std::make_unique<Scene>(1);
        Scene::SetCells(*m_scene->levels[0], "A A A A A A A A A A A A A A A A A A A A");
        if (withSound)
            AddSound(10);
        AS_GlobalCellIteratorObservable.Initialize(m_scene->scene, m_scene->scene->GetSPCompositionOrder());
        m_window = std::make_unique<TL_VelmarTimeline>();
        m_window->resize(800, 200);
        // The window stays hidden, so its splitter never lays the views out: the tracks view gets the width
        // it would have, or its ruler would take no clicks.
        m_window->GetTracksView().GetWidget()->resize(600, 180);
        m_window->ConnectToDataSet(m_scene->project.get(), nullptr);
        m_window->UpdateViews();
    }

    void AddSound(unsigned start)
    {
        CDopeSheetObj& scene = *m_scene->scene;
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("tone"), scene.GetNextLevelId());
        std::vector<short> samples(2 * 22050, 1000);
        MMX_SoundWriter writer(false, 22050, 16, 2);
        writer.AddSamples(samples.data(), 22050);
        unsigned long size = 0;
        char const* bytes = writer.GetData(size);
        UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
        ASSERT_TRUE(data->ImportFile_priv(bytes, size, UT_String("tone.wav")));
        SE_SoundBufferDesc desc;
        desc.m_startFrame = start;
        desc.m_stopFrame = start + 24;
        desc.m_stopTime = 1.0f;
        level->AddSoundCell(AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(data, desc)));
        level->SetStreamed(true);
        ASSERT_TRUE(scene.AddLevel(level, false));
        AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    }

    // Another part of the program (the playback control, the exposure sheet) moves the current frame.
    static void Notify(int frame, AS_CellIteratorObserverData::State state)
    {
        AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
        AS_CellIteratorObserverData data(state);
        data.m_value = -1;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    }

    // The x of a frame's column on the ruler, at the default cell width of 10 and no scroll.
    static int RulerX(int frame) { return frame * TL_TracksView::kDefaultCellWidth + 5; }
    static constexpr int kRulerY = 12;

    TL_TimelineSound& Sound() { return m_window->GetSound(); }

    struct Saved
    {
        SE_SoundDataAbstrFactory* data;
        SE_SoundBufferFactoryAbstract* buffers;
        SE_SoundPlayerManagerAbstract* players;
        SE_MediaSoundServices* media;
        AS_MediaSoundPlaybackFactory* mediaPlayback;
        AS_SceneSoundFactory* sceneSound;
    } m_saved{};
    std::shared_ptr<Queued> m_queued = std::make_shared<Queued>();
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<TL_VelmarTimeline> m_window;
};

} // namespace

TEST_F(TimelineSound, ThePlaybacksSoundStartsAtItsFirstFrameAndEndsWithIt)
{
    Open();
    EXPECT_TRUE(m_window->GetSoundPlayback());
    EXPECT_TRUE(m_window->GetSoundScrubbing());
    m_window->OnPlayForward();
    // Prepared, not yet playing: nothing is heard before the first frame of the playback.
    EXPECT_TRUE(Sound().IsPlaybackPending());
    EXPECT_FALSE(Sound().HasPlaybackPlayer());
    EXPECT_EQ(m_queued->Count(), 0u);

    Notify(12, AS_CellIteratorObserverData::ePlaybackFrame);
    EXPECT_FALSE(Sound().IsPlaybackPending());
    EXPECT_TRUE(Sound().HasPlaybackPlayer());
    ASSERT_TRUE(m_queued->WaitFor(1));
    // Frame 12 lies two frames into the tone.
    EXPECT_TRUE(AllEqual(m_queued->Last(), 2 * 919, 1000));
    // The views keep their frame while the playback runs; later frames only drive the sound.
    Notify(13, AS_CellIteratorObserverData::ePlaybackFrame);
    EXPECT_TRUE(Sound().HasPlaybackPlayer());

    m_window->OnStopPlayback();
    EXPECT_FALSE(Sound().HasPlaybackPlayer());
    EXPECT_FALSE(Sound().IsPlaybackPending());
    // A frame change after the stop plays nothing.
    std::size_t const before = m_queued->Count();
    Notify(14, AS_CellIteratorObserverData::ePositionMoved);
    EXPECT_EQ(m_queued->Count(), before);
}

TEST_F(TimelineSound, SwitchesSilenceThePlaybackAndTheScrubbingAndTheHandlerShowsThem)
{
    Open();
    TL_TimelineCommandHandlerQT handler;
    handler.SetTimeline(m_window.get());
    struct State
    {
        bool enabled;
        bool checked;
        std::string text;
    };
    auto playback = [&]
    {
        GUT_CmdUI ui;
        handler.OnUpdateSoundPlayback(&ui);
        return State{ui.m_enabled, ui.m_check, ui.m_text.utf8()};
    };
    auto scrubbing = [&]
    {
        GUT_CmdUI ui;
        handler.OnUpdateSoundScrubbing(&ui);
        return State{ui.m_enabled, ui.m_check, ui.m_text.utf8()};
    };
    EXPECT_TRUE(playback().enabled);
    EXPECT_TRUE(playback().checked);
    EXPECT_EQ(playback().text, "Turn Off So&und Playback");
    EXPECT_TRUE(scrubbing().enabled);
    EXPECT_EQ(scrubbing().text, "Turn Off Sound Scru&bbing");

    // Scrubbing off: a drag of the marker builds no player.
    handler.OnSoundScrubbing();
    EXPECT_FALSE(m_window->GetSoundScrubbing());
    EXPECT_FALSE(scrubbing().checked);
    EXPECT_EQ(scrubbing().text, "Turn On Sound Scru&bbing");
    TL_TracksView& view = m_window->GetTracksView();
    TL_VisualControl* capture = view.OnLeftButtonDown(RulerX(12), kRulerY, PL_Keyboard::Flags());
    ASSERT_NE(capture, nullptr);
    view.OnMouseMove(RulerX(13), kRulerY, PL_Keyboard::Flags(), capture);
    view.OnLeftButtonUp(RulerX(13), kRulerY, PL_Keyboard::Flags(), capture);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 13);
    EXPECT_FALSE(Sound().HasScrubPlayer());

    // Playback sound off: no track is built and the playback's frames are silent; scrubbing is unavailable
    // whatever its own switch, its text still following it.
    handler.OnSoundScrubbing();
    handler.OnSoundPlayback();
    EXPECT_FALSE(playback().checked);
    EXPECT_EQ(playback().text, "Turn On So&und Playback");
    EXPECT_FALSE(scrubbing().enabled);
    EXPECT_EQ(scrubbing().text, "Turn Off Sound Scru&bbing");
    m_window->OnPlayForward();
    EXPECT_FALSE(Sound().IsPlaybackPending());
    Notify(12, AS_CellIteratorObserverData::ePlaybackFrame);
    Notify(13, AS_CellIteratorObserverData::ePlaybackFrame);
    EXPECT_FALSE(Sound().HasPlaybackPlayer());
    capture = view.OnLeftButtonDown(RulerX(15), kRulerY, PL_Keyboard::Flags());
    view.OnLeftButtonUp(RulerX(15), kRulerY, PL_Keyboard::Flags(), capture);
    EXPECT_FALSE(Sound().HasScrubPlayer());
    EXPECT_EQ(m_queued->Count(), 0u);
}

TEST_F(TimelineSound, DraggingTheCurrentFramePlaysEachFrameItPasses)
{
    Open();
    TL_TracksView& view = m_window->GetTracksView();
    TL_VisualControl* capture = view.OnLeftButtonDown(RulerX(12), kRulerY, PL_Keyboard::Flags());
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(Sound().IsScrubbing());
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 12);
    ASSERT_TRUE(m_queued->WaitFor(1));
    // One frame's worth of the tone at the project's rate.
    std::size_t const frame = 22050 / static_cast<std::size_t>(m_scene->project->GetFrameRate());
    EXPECT_EQ(m_queued->Last().size(), 2 * frame);
    EXPECT_TRUE(AllEqual(m_queued->Last(), 2 * frame, 1000));
    std::size_t const pressed = m_queued->Count();
    view.OnMouseMove(RulerX(13), kRulerY, PL_Keyboard::Flags(), capture);
    ASSERT_TRUE(m_queued->WaitFor(pressed + 1));
    EXPECT_TRUE(AllEqual(m_queued->Last(), 2 * frame, 1000));
    // Before the tone begins the frames are silent.
    view.OnMouseMove(RulerX(3), kRulerY, PL_Keyboard::Flags(), capture);
    ASSERT_TRUE(m_queued->WaitFor(pressed + 2));
    EXPECT_TRUE(AllEqual(m_queued->Last(), 2 * frame, 0));
    view.OnLeftButtonUp(RulerX(3), kRulerY, PL_Keyboard::Flags(), capture);
    EXPECT_FALSE(Sound().IsScrubbing());
    // The player stays for the next drag; frames moved elsewhere do not sound.
    EXPECT_TRUE(Sound().HasScrubPlayer());
    std::size_t const released = m_queued->Count();
    Notify(14, AS_CellIteratorObserverData::ePositionMoved);
    EXPECT_EQ(m_queued->Count(), released);
}

TEST_F(TimelineSound, ChangesThatMayTouchTheSoundDropThePlayers)
{
    Open();
    TL_TracksView& view = m_window->GetTracksView();
    TL_VisualControl* capture = view.OnLeftButtonDown(RulerX(12), kRulerY, PL_Keyboard::Flags());
    view.OnLeftButtonUp(RulerX(12), kRulerY, PL_Keyboard::Flags(), capture);
    ASSERT_TRUE(Sound().HasScrubPlayer());
    // A keyframe edit leaves the sound alone.
    AS_DopeSheetUpdateData key;
    key.m_category = 5;
    key.m_kind = 30;
    m_window->OnUpdateDopeSheetObj(key);
    EXPECT_TRUE(Sound().HasScrubPlayer());
    // New levels may bring sound: the player goes, and the next drag builds a new one.
    m_scene->project->GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                            *m_scene->scene, nullptr);
    EXPECT_FALSE(Sound().HasScrubPlayer());
    capture = view.OnLeftButtonDown(RulerX(12), kRulerY, PL_Keyboard::Flags());
    EXPECT_TRUE(Sound().IsScrubbing());
    // A change while dragging: the drag goes on with a fresh player from its next frame.
    AS_DopeSheetUpdateData timing;
    timing.m_category = 3;
    timing.m_kind = 25;
    m_window->OnUpdateDopeSheetObj(timing);
    EXPECT_FALSE(Sound().HasScrubPlayer());
    view.OnMouseMove(RulerX(13), kRulerY, PL_Keyboard::Flags(), capture);
    EXPECT_TRUE(Sound().IsScrubbing());
    view.OnLeftButtonUp(RulerX(13), kRulerY, PL_Keyboard::Flags(), capture);

    // An edit of the sound level drops the player that plays the old sound.
    capture = view.OnLeftButtonDown(RulerX(12), kRulerY, PL_Keyboard::Flags());
    view.OnLeftButtonUp(RulerX(12), kRulerY, PL_Keyboard::Flags(), capture);
    ASSERT_TRUE(Sound().HasScrubPlayer());
    AS_DopeSheetUpdateData edited;
    edited.m_category = AS_DopeSheetUpdateData::eLevel;
    edited.m_kind = AS_DopeSheetUpdateData::eSoundLevelChanged;
    m_window->OnUpdateDopeSheetObj(edited);
    EXPECT_FALSE(Sound().HasScrubPlayer());

    // Levels removed while the playback plays: its sound goes and the rest of it is silent.
    m_window->OnPlayForward();
    Notify(12, AS_CellIteratorObserverData::ePlaybackFrame);
    ASSERT_TRUE(Sound().HasPlaybackPlayer());
    AS_DopeSheetUpdateData removed;
    removed.m_category = AS_DopeSheetUpdateData::eLevel;
    removed.m_kind = AS_DopeSheetUpdateData::eLevelsRemoved;
    m_window->OnUpdateDopeSheetObj(removed);
    EXPECT_FALSE(Sound().HasPlaybackPlayer());
    Notify(13, AS_CellIteratorObserverData::ePlaybackFrame);
    EXPECT_FALSE(Sound().HasPlaybackPlayer());
    m_window->OnStopPlayback();

    // Closing the project drops both players with the sound they hold.
    m_window->OnPlayForward();
    Notify(12, AS_CellIteratorObserverData::ePlaybackFrame);
    ASSERT_TRUE(Sound().HasPlaybackPlayer());
    m_window->ConnectToDataSet(nullptr, nullptr);
    EXPECT_FALSE(Sound().HasPlaybackPlayer());
    EXPECT_FALSE(Sound().HasScrubPlayer());
    m_window->OnPlayForward();
    EXPECT_FALSE(Sound().IsPlaybackPending());
}

TEST_F(TimelineSound, ASceneWithoutSoundOrWithoutAnOutputIsSilent)
{
    Open(false);
    m_window->OnPlayForward();
    EXPECT_FALSE(Sound().IsPlaybackPending());
    TL_TracksView& view = m_window->GetTracksView();
    TL_VisualControl* capture = view.OnLeftButtonDown(RulerX(5), kRulerY, PL_Keyboard::Flags());
    view.OnLeftButtonUp(RulerX(5), kRulerY, PL_Keyboard::Flags(), capture);
    EXPECT_FALSE(Sound().HasScrubPlayer());

    // Sound, but no output opens: the playback's first frame finds none and the playback stays silent.
    m_window->ConnectToDataSet(nullptr, nullptr);
    AddSound(0);
    m_window->ConnectToDataSet(m_scene->project.get(), nullptr);
    MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                          { throw std::runtime_error("no sound card"); });
    m_window->OnPlayForward();
    EXPECT_TRUE(Sound().IsPlaybackPending());
    Notify(1, AS_CellIteratorObserverData::ePlaybackFrame);
    EXPECT_FALSE(Sound().IsPlaybackPending());
    EXPECT_FALSE(Sound().HasPlaybackPlayer());
    Notify(2, AS_CellIteratorObserverData::ePlaybackFrame);
    capture = view.OnLeftButtonDown(RulerX(5), kRulerY, PL_Keyboard::Flags());
    view.OnLeftButtonUp(RulerX(5), kRulerY, PL_Keyboard::Flags(), capture);
    EXPECT_FALSE(Sound().HasScrubPlayer());
    EXPECT_EQ(m_queued->Count(), 0u);
}

// The ids of a menu's action items, "-" for a separator.
std::vector<std::string> Ids(TL_Menu const& menu)
{
    std::vector<std::string> ids;
    for (int i = 0; i < menu.GetNumberOfItems(); ++i)
        if (auto const* item = dynamic_cast<TL_SimpleMenuItem const*>(menu.GetItem(i)))
            ids.push_back(item->GetActionId().utf8());
        else if (dynamic_cast<TL_MenuSeparator const*>(menu.GetItem(i)) != nullptr)
            ids.push_back("-");
    return ids;
}

TEST_F(TimelineSound, TheTracksViewsMenuOffersTheSoundSwitchesWhenNoRowIsSelected)
{
    Open();
    TL_TracksView& view = m_window->GetTracksView();
    TL_Menu none;
    view.FillMenu(none, 50, 40);
    // The frame and playback-range items come first; the "Playback Range" sub-menu is no action item.
    EXPECT_EQ(Ids(none),
              (std::vector<std::string>{"interactiveplaybackChangecurrentframe", "-",
                                        "changeplaybackstartframe", "changeplaybackendframe", "-",
                                        "showsoundwaveforms", "SoundPlaybackSP", "SoundScrubbingSP"}));
    // A selected row brings the track selection's items instead.
    TL_Selection row;
    row.AddLayer(0);
    m_window->GetLayerList().SetSelection(row);
    TL_Menu selected;
    view.FillMenu(selected, 50, 40);
    std::vector<std::string> const ids = Ids(selected);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "SoundPlaybackSP"), 0);
    EXPECT_FALSE(ids.empty());
}

} // namespace tl_timeline_sound_test
