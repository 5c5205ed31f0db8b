// Interactive playback on a real timer: the rate and its stored preference, the frames shown from each start,
// the loop's restart on the next turn of the event loop, a foreign move of the current cell, stepping and the
// command states.
#include "CInteractivePlaybackControl.h"
#include "AS_CellIteratorObservable.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "SPO_SettingsMgr.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class RecordingHost : public CInteractivePlaybackHost
{
public:
    void OnInteractivePlaybackStart() override { calls.push_back("start"); }
    void OnInteractivePlaybackStop() override { calls.push_back("stop"); }
    CAnimationSetObj* GetPlaybackProject() const override { return project; }
    CAnimationSetObj* project = nullptr;
    std::vector<std::string> calls;
};

// A view following the current cell: what it was told, and the frame of every playback frame.
class RecordingView : public AS_CellIteratorObserverInterface
{
public:
    explicit RecordingView(AS_CellIterator const& current) : m_current(current) {}
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
    {
        kinds.push_back(data.m_state);
        if (data.m_state == AS_CellIteratorObserverData::ePlaybackFrame)
            frames.push_back(m_current.GetCurrentFrame());
    }
    AS_CellIterator const& m_current;
    std::vector<int> kinds;
    std::vector<int> frames;
};

void StoreRates(int frameRate, bool useProjectRate)
{
    UT_String const section(CInteractivePlaybackControl::kSection);
    PR_Preferences::StoreUserPref(section, UT_String(CInteractivePlaybackControl::kFrameRateKey), frameRate);
    PR_Preferences::StoreUserPref(section, UT_String(CInteractivePlaybackControl::kUseProjectRateKey),
                                  useProjectRate ? 1 : 0);
}

int StoredRate()
{
    return PR_Preferences::LoadUserPref(UT_String(CInteractivePlaybackControl::kSection),
                                        UT_String(CInteractivePlaybackControl::kFrameRateKey), -1);
}

// A scene with one level exposed over frames 0 to 9, playing the range 0 to 5.
class Playback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_project = std::make_unique<CAnimationSetObj>();
        auto* scene = new CDopeSheetObj();
        AS_DopeSheetId const id = m_project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), m_project->GetMainPaletteList());
        m_project->AddDopeSheet(scene, -1);
        m_project->GetMainPaletteList()->AddNewScene(id);
        m_project->SetCurrentDopeSheet(m_project->GetDopeSheetOrder().front(), CAnimationSetObj::eScene);
        auto* level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("L"), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        level->SetCellDrawingId(level->CreateDrawing(), 0, 9);
        m_current.Initialize(scene, scene->GetSPCompositionOrder());
        m_current.AddObserver(&m_view);
        m_settings = std::make_unique<SPO_SettingsMgr>(m_project.get());
        SetRange(0, 5);
        m_host.project = m_project.get();
        StoreRates(24, false);
        PR_Preferences::StoreUserPref(UT_String(CInteractivePlaybackControl::kSection),
                                      UT_String(CInteractivePlaybackControl::kLoopKey), 0);
    }
    void TearDown() override
    {
        m_control.reset();
        m_current.RemoveObserver(&m_view);
    }

    void SetRange(int start, int end)
    {
        m_settings->SetPlaybackFreeRange(true);
        m_settings->SetPlaybackStartFrame(start);
        m_settings->SetPlaybackEndFrame(end);
    }
    CInteractivePlaybackControl& Control()
    {
        if (!m_control)
            m_control =
                std::make_unique<CInteractivePlaybackControl>(nullptr, &m_host, m_settings.get(), m_current);
        return *m_control;
    }
    // One frame as the timers would show it: a tick, then an idle pass.
    void ShowOneFrame()
    {
        Control().OnTimeOut();
        Control().OnIdle();
    }
    static GUT_CmdUI State(CInteractivePlaybackControl& control,
                           void (CInteractivePlaybackControl::*handler)(GUT_CmdUI*))
    {
        GUT_CmdUI state;
        (control.*handler)(&state);
        return state;
    }

    std::unique_ptr<CAnimationSetObj> m_project;
    std::unique_ptr<SPO_SettingsMgr> m_settings;
    AS_CellIteratorObservable m_current;
    RecordingView m_view{m_current};
    RecordingHost m_host;
    std::unique_ptr<CInteractivePlaybackControl> m_control;
};

TEST_F(Playback, TheStoredRateSetsTheTimerAndIsWrittenBackWithinBounds)
{
    struct Case
    {
        int stored;
        int interval;
        int writtenBack;
    };
    // 24 fps is 41 ms by integer division; a rate of 0 or below plays at 1 fps instead of dividing by zero.
    for (Case const c :
         {Case{24, 41, 24}, Case{30, 33, 30}, Case{0, 1000, 1}, Case{-5, 1000, 1}, Case{5000, 1, 1000}})
    {
        SCOPED_TRACE(c.stored);
        StoreRates(c.stored, false);
        Control().OnPlay();
        EXPECT_EQ(Control().GetPlayTimer().interval(), c.interval);
        EXPECT_EQ(Control().GetCurrentRate(), c.writtenBack);
        m_control.reset();
        EXPECT_EQ(StoredRate(), c.writtenBack);
    }
}

TEST_F(Playback, TheLoopSwitchIsThereAgainInTheNextRunAndItsMenuItemShowsIt)
{
    EXPECT_FALSE(Control().IsLooping());
    Control().OnLoop();
    m_control.reset();
    // The next run, as after a restart: still looping, and the menu's Loop is checked.
    EXPECT_TRUE(Control().IsLooping());
    GUT_CmdUI const shown = State(Control(), &CInteractivePlaybackControl::OnUpdateLoop);
    EXPECT_TRUE(shown.m_menuCheck);
    Control().OnLoop();
    m_control.reset();
    EXPECT_FALSE(Control().IsLooping());
}

TEST_F(Playback, TheProjectRateIsUsedWhenTheStoredSwitchIsOn)
{
    StoreRates(6, true);
    Control().OnPlay();
    EXPECT_EQ(Control().GetCurrentRate(), m_project->GetFrameRate());
    EXPECT_EQ(Control().GetPlayTimer().interval(), 1000 / m_project->GetFrameRate());
}

TEST_F(Playback, PlayStartsAtTheCurrentFrameInsideTheRangeAndAtTheStartOtherwise)
{
    SetRange(2, 6);
    struct Case
    {
        int current;
        int first;
    };
    for (Case const c : {Case{4, 4}, Case{2, 2}, Case{6, 2}, Case{8, 2}, Case{1, 2}})
    {
        SCOPED_TRACE(c.current);
        m_current.SetCurrentFrame(c.current);
        Control().OnPlay();
        EXPECT_TRUE(Control().IsPlaying());
        EXPECT_EQ(m_current.GetCurrentFrame(), c.first);
        Control().OnStop();
    }
}

TEST_F(Playback, ARealTimerShowsEveryFrameOfTheRangeOnceThenStops)
{
    StoreRates(100, false);
    Control().OnPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Control().IsPlaying(); }, 10000));
    EXPECT_EQ(m_view.frames, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The stop tells the views last: the selection, then that playback stopped.
    ASSERT_GE(m_view.kinds.size(), 2u);
    EXPECT_EQ(m_view.kinds[m_view.kinds.size() - 2], AS_CellIteratorObserverData::eSelectionChanged);
    EXPECT_EQ(m_view.kinds.back(), AS_CellIteratorObserverData::ePlaybackStopped);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(m_current.GetCurrentFrame(), 5);
}

TEST_F(Playback, ALoopRestartsAtTheStartOnTheNextTurnShowingStopMeanwhile)
{
    m_current.SetCurrentFrame(4);
    Control().OnLoop();
    Control().OnPlay();
    ShowOneFrame(); // 4
    ShowOneFrame(); // 5, and past the end
    EXPECT_FALSE(Control().IsPlaying());
    EXPECT_TRUE(Control().IsRestarting());
    GUT_CmdUI const during = State(Control(), &CInteractivePlaybackControl::OnUpdatePlayStop);
    EXPECT_EQ(during.m_text.ToQString(), QStringLiteral("S&top Playing"));
    EXPECT_TRUE(during.m_check);
    EXPECT_FALSE(during.m_menuCheck);

    QCoreApplication::processEvents();
    EXPECT_TRUE(Control().IsPlaying());
    EXPECT_FALSE(Control().IsRestarting());
    EXPECT_EQ(m_current.GetCurrentFrame(), 0);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"start", "stop", "start"}));
    Control().OnStop();
    EXPECT_EQ(State(Control(), &CInteractivePlaybackControl::OnUpdatePlayStop).m_text.ToQString(),
              QStringLiteral("Start Pla&ying"));
}

// Stop, from its menu item, its key or the play button, while the loop is on its way back to the start: the
// restart is cancelled and the playback stays stopped.
TEST_F(Playback, AStopWhileTheLoopRestartsStopsForGood)
{
    for (auto const stop : {&CInteractivePlaybackControl::OnStop, &CInteractivePlaybackControl::OnPlayStop})
    {
        m_host.calls.clear();
        m_current.SetCurrentFrame(4);
        if (!Control().IsLooping())
            Control().OnLoop();
        Control().OnPlay();
        ShowOneFrame(); // 4
        ShowOneFrame(); // 5, and past the end
        ASSERT_TRUE(Control().IsRestarting());
        EXPECT_TRUE(State(Control(), &CInteractivePlaybackControl::OnUpdateStop).m_enabled);
        (Control().*stop)();
        QCoreApplication::processEvents();
        EXPECT_FALSE(Control().IsPlaying());
        EXPECT_FALSE(Control().IsRestarting());
        EXPECT_FALSE(State(Control(), &CInteractivePlaybackControl::OnUpdateStop).m_enabled);
        EXPECT_EQ(m_host.calls, (std::vector<std::string>{"start", "stop"}));
    }
}

// A modal dialog (a Save As) opened while the scene plays, looping: the next tick stops the playback, and a
// restart that was on its way does not happen behind the dialog.
TEST_F(Playback, AModalDialogStopsThePlayback)
{
    Control().OnLoop();
    m_current.SetCurrentFrame(0);
    Control().OnPlay();
    ShowOneFrame();
    ASSERT_TRUE(Control().IsPlaying());
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        Control().OnTimeOut();
        EXPECT_FALSE(Control().IsPlaying());
        dialog.hide();
    }
    // The loop's restart, with a dialog opened between the end and the start.
    m_current.SetCurrentFrame(4);
    Control().OnPlay();
    ShowOneFrame(); // 4
    ShowOneFrame(); // 5, and past the end
    ASSERT_TRUE(Control().IsRestarting());
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Control().IsPlaying());
    EXPECT_FALSE(Control().IsRestarting());
    dialog.hide();
}

TEST_F(Playback, AutoLoopingKeepsLoopingUntilTheUserStops)
{
    m_current.SetCurrentFrame(5);
    Control().OnAutoLoopingPlay();
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        for (int frame = 0; frame <= 5; ++frame)
            ShowOneFrame();
        EXPECT_TRUE(Control().IsRestarting());
        EXPECT_TRUE(Control().IsAutoLooping());
        EXPECT_EQ(State(Control(), &CInteractivePlaybackControl::OnUpdateAutoLoopingPlay).m_text.ToQString(),
                  QStringLiteral("Stop &Auto Loop"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(Control().IsPlaying());
    }
    Control().OnAutoLoopingPlay(); // the button again stops
    EXPECT_FALSE(Control().IsPlaying());
    EXPECT_FALSE(Control().IsAutoLooping());
}

TEST_F(Playback, AForeignMoveOfTheCurrentCellStopsPlaybackSilently)
{
    Control().OnPlay();
    m_view.kinds.clear();
    AS_CellIteratorObserverData moved(AS_CellIteratorObserverData::ePositionMoved);
    m_current.UpdateAllObserver(nullptr, moved);
    EXPECT_FALSE(Control().IsPlaying());
    EXPECT_FALSE(Control().GetPlayTimer().isActive());
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(m_view.kinds, (std::vector<int>{AS_CellIteratorObserverData::ePositionMoved}));
    // Its own frames never stop it.
    Control().OnPlay();
    ShowOneFrame();
    EXPECT_TRUE(Control().IsPlaying());
}

TEST_F(Playback, SteppingStaysInsideTheRangeAndTellsTheViews)
{
    SetRange(2, 4);
    struct Case
    {
        void (CInteractivePlaybackControl::*step)();
        int from;
        int to;
    };
    for (Case const c : {Case{&CInteractivePlaybackControl::OnNextFrame, 3, 4},
                         Case{&CInteractivePlaybackControl::OnNextFrame, 4, 4},
                         Case{&CInteractivePlaybackControl::OnPrevFrame, 3, 2},
                         Case{&CInteractivePlaybackControl::OnPrevFrame, 2, 2},
                         Case{&CInteractivePlaybackControl::OnGoToStart, 7, 2},
                         Case{&CInteractivePlaybackControl::OnGoToEnd, 0, 4}})
    {
        SCOPED_TRACE(c.from);
        m_current.SetCurrentFrame(c.from);
        m_view.kinds.clear();
        (Control().*c.step)();
        EXPECT_EQ(m_current.GetCurrentFrame(), c.to);
        EXPECT_EQ(m_view.kinds, (std::vector<int>{AS_CellIteratorObserverData::eSelectionChanged,
                                                  AS_CellIteratorObserverData::ePlaybackJump}));
    }
}

TEST_F(Playback, AnEmptyRangeDisablesPlayAndStepping)
{
    using Handler = void (CInteractivePlaybackControl::*)(GUT_CmdUI*);
    std::vector<Handler> const handlers{
        &CInteractivePlaybackControl::OnUpdatePlay,      &CInteractivePlaybackControl::OnUpdatePlayStop,
        &CInteractivePlaybackControl::OnUpdateNextFrame, &CInteractivePlaybackControl::OnUpdatePrevFrame,
        &CInteractivePlaybackControl::OnUpdateGoToStart, &CInteractivePlaybackControl::OnUpdateGoToEnd};
    for (Handler const handler : handlers)
        EXPECT_TRUE(State(Control(), handler).m_enabled);
    SetRange(3, 3);
    for (Handler const handler : handlers)
        EXPECT_FALSE(State(Control(), handler).m_enabled);
}

TEST_F(Playback, TheRateMenuChecksTheChosenRateOnlyWhileTheProjectRateIsOff)
{
    using Handler = void (CInteractivePlaybackControl::*)(GUT_CmdUI*);
    std::vector<Handler> const rates{
        &CInteractivePlaybackControl::OnUpdate1FPS,  &CInteractivePlaybackControl::OnUpdate2FPS,
        &CInteractivePlaybackControl::OnUpdate6FPS,  &CInteractivePlaybackControl::OnUpdate12FPS,
        &CInteractivePlaybackControl::OnUpdate24FPS, &CInteractivePlaybackControl::OnUpdate30FPS};
    auto checked = [&]
    {
        std::vector<bool> result;
        for (Handler const handler : rates)
            result.push_back(State(Control(), handler).m_menuCheck);
        return result;
    };
    Control().OnCurrentFPS();
    EXPECT_EQ(checked(), std::vector<bool>(6, false));
    EXPECT_TRUE(State(Control(), &CInteractivePlaybackControl::OnUpdateCurrentFPS).m_menuCheck);

    Control().On12FPS();
    EXPECT_FALSE(Control().UsesProjectRate());
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_FALSE(State(Control(), &CInteractivePlaybackControl::OnUpdateCurrentFPS).m_menuCheck);
    // A change of rate while stopped leaves the timer stopped (its tick would move the current cell).
    EXPECT_FALSE(Control().GetPlayTimer().isActive());
    Control().OnPlay();
    Control().On30FPS();
    EXPECT_EQ(Control().GetPlayTimer().interval(), 33);
    EXPECT_TRUE(Control().GetPlayTimer().isActive());
}
} // namespace
