// The timeline's sound, end to end, in the whole program on the test's own X server with real pointer input:
// over a scene with a sound level, a drag of the current-frame marker along the timeline's ruler plays the
// frames it passes, and the interactive playback started from its action plays the scene's sound until it is
// stopped. The sound card is a sink of the test's own that counts what reaches it.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GUT_Action.h"
#include "MMX_SoundOutput.h"
#include "MainApplication.h"
#include "SceneFixtures.h"
#include "ScopedTempRoot.h"
#include "TL_TimelineSound.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UI_Accelerators.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace timeline_sound_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_TIMELINE_SOUND";
constexpr short kTone = 1000;

// What reached the sound card: the loudest sample and how many frames.
std::atomic<int> g_peak{0};
std::atomic<long> g_frames{0};

void ResetHeard()
{
    g_peak = 0;
    g_frames = 0;
}

// Takes every buffer at once and reports it played on the next turn of its own thread.
class CountingSink : public MMX_SoundOutput
{
public:
    CountingSink() : m_thread([this] { Run(); }) {}
    ~CountingSink() override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void SetDoneCallback(DoneCallback done) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_done = std::move(done);
    }
    void Queue(int slot, short const* frames, unsigned long count) override
    {
        int peak = 0;
        for (unsigned long i = 0; i < 2 * count; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(frames[i])));
        int seen = g_peak.load();
        while (peak > seen && !g_peak.compare_exchange_weak(seen, peak))
        {
        }
        g_frames += static_cast<long>(count);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.push_back(slot);
        }
        m_wake.notify_all();
    }
    void Silence() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.clear();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;)
        {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            int const slot = m_queue.front();
            m_queue.pop_front();
            DoneCallback done = m_done;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (done)
                done(slot);
            lock.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<int> m_queue;
    DoneCallback m_done;
    bool m_stop = false;
    std::thread m_thread;
};

TL_VelmarTimeline* Timeline(MainApplication const& application)
{
    return qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow));
}

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

// A drawing level over frames 0-23 and a sound level with two seconds of a constant tone from frame 0.
bool AddLevels(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    auto* const drawing = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("A"), scene.GetNextLevelId()));
    scene.AddLevel(drawing, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(drawing->GetLevelId()), -1);
    DopeSheetDrawingId const id = drawing->CreateDrawing(UT_String("1"));
    drawing->GetDrawing(id)->CreateDrawing();
    for (int frame = 0; frame < 24; ++frame)
        drawing->SetCellDrawingId(id, frame);
    return AddToneLevel(project, scene, 2, kTone, true) != nullptr;
}

// The middle of a frame's column on the timeline's ruler, on the screen.
QPoint RulerOnScreen(TL_TracksView& view, int frame)
{
    int const cell = view.GetRuler().GetCellWidth();
    return view.GetWidget()->mapToGlobal(
        QPoint(view.GetRuler().GetPositionX() + frame * cell + cell / 2, 12));
}

// A press, moves in steps, and a release. Each step waits until the program has taken the last one in
// (`arrived(i)`, 0 for the press), so that a loaded machine, which would merge moves queued together into
// one, still sees every step; ten seconds at most a step, after which the test's own checks tell what was
// missed.
void SlowDrag(test_support::ZvsXInput& input, QPoint from, QPoint to, int steps,
              std::function<bool(int)> arrived, std::function<void()> during, std::function<void()> done)
{
    input.MoveTo(from);
    input.Press();
    input.Sync();
    auto step = std::make_shared<std::function<void(int)>>();
    // Polls until step `i` has arrived, then runs `next`.
    auto whenArrived = [arrived](int i, std::function<void()> next)
    {
        auto* const poll = new QTimer(qApp);
        poll->setInterval(10);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(poll, &QTimer::timeout, poll,
                         [poll, clock, arrived, i, next]
                         {
                             if (!arrived(i) && clock->elapsed() < 10000)
                                 return;
                             poll->stop();
                             poll->deleteLater();
                             next();
                         });
        poll->start();
    };
    *step = [&input, from, to, steps, during, done, step, whenArrived](int i)
    {
        if (i > steps)
        {
            input.Release();
            input.Sync();
            done();
            return;
        }
        input.MoveTo(from + (to - from) * i / steps);
        input.Sync();
        whenArrived(i,
                    [during, step, i]
                    {
                        during();
                        QTimer::singleShot(40, qApp, [step, i] { (*step)(i + 1); });
                    });
    };
    whenArrived(0, [step] { QTimer::singleShot(60, qApp, [step] { (*step)(1); }); });
}

void Trigger(MainApplication& application, char const* id)
{
    if (GUT_Action* const action = application.GetAccelerators().GetAction(QString::fromLatin1(id)))
        action->GetQAction()->trigger();
}

} // namespace

TEST(TimelineSoundAppOnTheDisplay, ScrubbingAndPlaybackSound)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    MMX_SoundOutput::SetFactoryForTesting([] { return std::make_unique<CountingSink>(); });
    std::optional<test_support::ScopedTempRoot> temp;

    std::string progress;
    bool added = false;
    bool opened = false;
    bool scrubbedDuringDrag = false;
    int frameAfterDrag = -1;
    long scrubFrames = 0;
    int scrubPeak = 0;
    bool scrubbingAfterDrag = true;
    bool playing = false;
    long playbackFrames = 0;
    int playbackPeak = 0;
    bool playerAfterStop = true;
    bool askedToSave = false;

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            // The last resort, well inside the child's own time limit: each drag step may wait ten seconds.
            QTimer::singleShot(150000, &application,
                               [&application, &askedToSave]
                               {
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            When(
                [&application] { return CurrentScene(application) != nullptr; },
                [&]
                {
                    added = AddLevels(*application.GetWorkingDoc()->GetAnimationSet(),
                                      *CurrentScene(application));
                    if (!Timeline(application) || !Timeline(application)->isVisible())
                        for (QAction* const item : application.GetMenuBar()->actions())
                            if (item->menu() && item->text() == QStringLiteral("&Window"))
                            {
                                emit item->menu()->aboutToShow();
                                for (QAction* const entry : item->menu()->actions())
                                    if (entry->text() == QStringLiteral("Timeline"))
                                        entry->trigger();
                            }
                    auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
                    When(
                        [&application, settled]
                        {
                            TL_VelmarTimeline* const timeline = Timeline(application);
                            if (!timeline || !timeline->isVisible() ||
                                timeline->GetLayerList().GetNumberOfLayers() < 2)
                                return false;
                            QWidget* const tracks = timeline->GetTracksView().GetWidget();
                            if (!tracks->isVisible() || tracks->width() < 200 || tracks->height() < 60)
                                return false;
                            QRect const place(tracks->mapToGlobal(QPoint(0, 0)), tracks->size());
                            if (place != settled->first || !settled->second.isValid())
                            {
                                settled->first = place;
                                settled->second.start();
                                return false;
                            }
                            return settled->second.elapsed() > 500;
                        },
                        [&]
                        {
                            opened = true;
                            TL_VelmarTimeline& timeline = *Timeline(application);
                            timeline.activateWindow();
                            timeline.raise();
                            ResetHeard();
                            TL_TracksView& tracks = timeline.GetTracksView();
                            // The marker dragged from frame 3 to frame 9 along the ruler.
                            SlowDrag(
                                input, RulerOnScreen(tracks, 3), RulerOnScreen(tracks, 9), 6,
                                [&](int i)
                                {
                                    return AS_GlobalCellIteratorObservable.GetCurrentFrame() == 3 + i &&
                                           (i > 0 || timeline.GetSound().IsScrubbing());
                                },
                                [&] {
                                    scrubbedDuringDrag =
                                        scrubbedDuringDrag || timeline.GetSound().IsScrubbing();
                                },
                                [&]
                                {
                                    When(
                                        [&]
                                        {
                                            return QApplication::mouseButtons() == Qt::NoButton &&
                                                   AS_GlobalCellIteratorObservable.GetCurrentFrame() == 9 &&
                                                   !Timeline(application)->GetSound().IsScrubbing();
                                        },
                                        [&]
                                        {
                                            progress += "scrubbed; ";
                                            frameAfterDrag =
                                                AS_GlobalCellIteratorObservable.GetCurrentFrame();
                                            scrubbingAfterDrag =
                                                Timeline(application)->GetSound().IsScrubbing();
                                            scrubFrames = g_frames;
                                            scrubPeak = g_peak;
                                            ResetHeard();
                                            Trigger(application, "ipPlay");
                                            When(
                                                [&] { return g_frames.load() > 22050 / 2; },
                                                [&]
                                                {
                                                    progress += "played; ";
                                                    playing =
                                                        Timeline(application)->GetSound().HasPlaybackPlayer();
                                                    playbackFrames = g_frames;
                                                    playbackPeak = g_peak;
                                                    Trigger(application, "ipStop");
                                                    When(
                                                        [&] {
                                                            return !Timeline(application)
                                                                        ->GetSound()
                                                                        .HasPlaybackPlayer();
                                                        },
                                                        [&]
                                                        {
                                                            progress += "stopped; ";
                                                            playerAfterStop = false;
                                                            AnswerSaveQuestion(askedToSave);
                                                            PressQuit(application);
                                                        });
                                                });
                                        });
                                });
                        });
                });
        });
    temp.reset();
    MMX_SoundOutput::SetFactoryForTesting(nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(added);
    ASSERT_TRUE(opened) << run.err;
    // The drag scrubbed: each frame it passed reached the sound card, at the tone's level.
    EXPECT_TRUE(scrubbedDuringDrag) << progress;
    EXPECT_EQ(frameAfterDrag, 9) << progress;
    EXPECT_FALSE(scrubbingAfterDrag);
    EXPECT_GE(scrubFrames, 3 * 22050 / 30) << progress;
    EXPECT_EQ(scrubPeak, kTone) << progress;
    // The playback played the scene's sound and its stop ended it.
    EXPECT_TRUE(playing) << progress;
    EXPECT_GT(playbackFrames, 22050 / 2) << progress;
    EXPECT_EQ(playbackPeak, kTone) << progress;
    EXPECT_FALSE(playerAfterStop) << progress;
}

TEST(TimelineSoundApp, ScrubbingAndPlaybackSoundOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "TimelineSoundAppOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace timeline_sound_app_test
