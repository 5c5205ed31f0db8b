#include "CInteractivePlaybackControl.h"

#include "CAnimationSetObj.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "PR_Preferences.h"
#include "SPO_SettingsMgr.h"
#include "UT_Config.h"
#include "UT_SimpleCacheMgr.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>

namespace
{
constexpr auto kPlaybackAllowed = GUT_ConfigGUI::InteractivePlayback;

int ClampRate(int fps)
{
    return std::clamp(fps, CInteractivePlaybackControl::kMinimumRate,
                      CInteractivePlaybackControl::kMaximumRate);
}

int IntervalFor(int fps)
{
    return 1000 / ClampRate(fps);
}

UT_String Text(char const* text)
{
    return UT_String(QCoreApplication::translate("CInteractivePlaybackControl", text));
}
} // namespace

char const* const CInteractivePlaybackControl::kSection = "InteractivePlayback";
char const* const CInteractivePlaybackControl::kFrameRateKey = "frameRate";
char const* const CInteractivePlaybackControl::kUseProjectRateKey = "useASFPS";
char const* const CInteractivePlaybackControl::kLoopKey = "loop";

CInteractivePlaybackControl::CInteractivePlaybackControl(QObject* parent, CInteractivePlaybackHost* host,
                                                         SPO_SettingsMgr* settings,
                                                         AS_CellIteratorObservable& current)
    : QObject(parent), m_host(host), m_current(current), m_settings(settings)
{
    setObjectName(QStringLiteral("InteractivePlaybackControl"));
    connect(&m_playTimer, &QTimer::timeout, this, &CInteractivePlaybackControl::OnTimeOut);
    connect(&m_idleTimer, &QTimer::timeout, this, &CInteractivePlaybackControl::OnIdle);
    m_clock.start();

    CAnimationSetObj* const project = Project();
    int const defaultRate = project ? project->GetFrameRate() : 24;
    // A stored rate outside what a timer interval can express (0 would divide by zero) is held to the range
    // and written back that way.
    m_chosenRate =
        ClampRate(PR_Preferences::LoadUserPref(UT_String(kSection), UT_String(kFrameRateKey), defaultRate));
    m_currentRate = m_chosenRate;
    m_useProjectRate =
        PR_Preferences::LoadUserPref(UT_String(kSection), UT_String(kUseProjectRateKey), 12) != 0;
    m_loop = PR_Preferences::LoadUserPref(UT_String(kSection), UT_String(kLoopKey), 0) != 0;

    m_current.AddObserver(this);
    GUT_ActionTargetList::RegisterTarget(this);
}

CInteractivePlaybackControl::~CInteractivePlaybackControl()
{
    m_playTimer.stop();
    m_idleTimer.stop();
    PR_Preferences::StoreUserPref(UT_String(kSection), UT_String(kFrameRateKey), ClampRate(m_chosenRate));
    PR_Preferences::StoreUserPref(UT_String(kSection), UT_String(kUseProjectRateKey),
                                  m_useProjectRate ? 1 : 0);
    PR_Preferences::StoreUserPref(UT_String(kSection), UT_String(kLoopKey), m_loop ? 1 : 0);
    m_current.RemoveObserver(this);
    GUT_ActionTargetList::UnregisterTarget(this);
}

CAnimationSetObj* CInteractivePlaybackControl::Project() const
{
    return m_host ? m_host->GetPlaybackProject() : nullptr;
}

int CInteractivePlaybackControl::StartFrame() const
{
    return m_settings ? m_settings->GetPlaybackStartFrame() : 0;
}

int CInteractivePlaybackControl::EndFrame() const
{
    return m_settings ? m_settings->GetPlaybackEndFrame() : 0;
}

void CInteractivePlaybackControl::Notify(AS_CellIteratorObserverData::State state)
{
    AS_CellIteratorObserverData data(state);
    data.m_value = -1;
    m_current.UpdateAllObserver(this, data);
}

void CInteractivePlaybackControl::CollapseSelection()
{
    if (!m_current.IsByLevel())
        m_current.SetSelectionToCurrentPos();
}

void CInteractivePlaybackControl::AfterStep()
{
    CollapseSelection();
    Notify(AS_CellIteratorObserverData::eSelectionChanged);
    Notify(AS_CellIteratorObserverData::ePlaybackJump);
}

// ---- Playing
// -------------------------------------------------------------------------------------------------------

void CInteractivePlaybackControl::StartAt(int frame)
{
    UT_SimpleCacheMgr::Instance()->ClearCache();
    if (m_useProjectRate)
        if (CAnimationSetObj* const project = Project())
            m_chosenRate = ClampRate(project->GetFrameRate());
    if (!m_playing)
    {
        m_playing = true;
        if (m_host)
            m_host->OnInteractivePlaybackStart();
    }
    m_playbackFrame = frame;
    int const rate = ClampRate(m_chosenRate);
    m_frameState = eReady;
    m_playTimer.start(IntervalFor(rate));
    m_idleTimer.start(0);
    m_currentRate = rate;
    m_current.SetCurrentFrame(m_playbackFrame);
    SnapshotTime();
}

void CInteractivePlaybackControl::OnPlay()
{
    if (m_playing)
        return;
    int const current = m_current.GetCurrentFrame();
    StartAt(current >= EndFrame() || current < StartFrame() ? StartFrame() : current);
}

void CInteractivePlaybackControl::OnPlayAgain()
{
    StartAt(StartFrame());
    m_restarting = false;
}

void CInteractivePlaybackControl::RestartLoop()
{
    // A stop between the loop's end and its restart, or a dialog opened meanwhile, ends the loop there.
    if (!m_restarting)
        return;
    if (QApplication::activeModalWidget())
    {
        m_restarting = false;
        m_autoLooping = false;
        return;
    }
    OnPlayAgain();
}

void CInteractivePlaybackControl::OnStop()
{
    if (!m_playing)
    {
        // The loop passes through a stop on its way back to the start: the user's stop then cancels the
        // restart, so that a stop always stops.
        if (m_restarting)
        {
            m_restarting = false;
            m_autoLooping = false;
        }
        return;
    }
    m_playing = false;
    // A loop's restart passes through a stop; auto-looping lasts until the user stops.
    if (!m_restarting)
        m_autoLooping = false;
    m_playTimer.stop();
    m_idleTimer.stop();
    m_frameState = eReady;
    CollapseSelection();
    Notify(AS_CellIteratorObserverData::eSelectionChanged);
    Notify(AS_CellIteratorObserverData::ePlaybackStopped);
    if (m_host)
        m_host->OnInteractivePlaybackStop();
}

void CInteractivePlaybackControl::OnPlayStop()
{
    if (m_playing || m_restarting)
        OnStop();
    else
        OnPlay();
}

void CInteractivePlaybackControl::OnAutoLoopingPlay()
{
    m_autoLooping = true;
    OnPlayStop();
}

void CInteractivePlaybackControl::OnLoop()
{
    m_loop = !m_loop;
}

void CInteractivePlaybackControl::SnapshotTime()
{
    m_clock.restart();
    m_lastMeasurement = m_clock.elapsed();
    m_snapshotFrame = m_current.GetCurrentFrame();
}

int CInteractivePlaybackControl::GetNextFrame() const
{
    double const seconds = static_cast<double>(m_clock.elapsed()) / 1000.0;
    return static_cast<int>(m_snapshotFrame + seconds * m_currentRate + 0.5);
}

void CInteractivePlaybackControl::ChangeSpeed(int fps)
{
    m_currentRate = ClampRate(fps);
    // A stopped control keeps its timer stopped: a tick would move the current cell to a stale frame.
    if (m_playing)
        m_playTimer.start(IntervalFor(m_currentRate));
    SnapshotTime();
}

void CInteractivePlaybackControl::OnTimeOut()
{
    if (m_frameState != eReady)
        return;
    // Playback does not go on behind a modal dialog (a Save As, say): the user could neither see the view
    // nor reach Stop.
    if (QApplication::activeModalWidget())
    {
        OnStop();
        return;
    }
    m_frameState = eShowing;
    CAnimationSetObj* const project = Project();
    int const every = project && project->GetFrameRate() < 13 ? 4 : 10;
    if (m_playbackFrame % every == 0)
    {
        qint64 const elapsed = m_clock.elapsed();
        double const seconds = static_cast<double>(elapsed - m_lastMeasurement) / 1000.0;
        m_measuredRate = seconds > 0.0 ? static_cast<float>(every / seconds) : 0.0f;
        m_lastMeasurement = elapsed;
    }
    UT_SimpleCacheMgr::Instance()->ClearCache();
    m_current.SetCurrentFrame(m_playbackFrame);
    Notify(AS_CellIteratorObserverData::ePlaybackFrame);
    m_frameState = eShown;
}

void CInteractivePlaybackControl::OnIdle()
{
    if (!m_playing || m_frameState != eShown)
        return;
    int const next = m_skipFrames ? GetNextFrame() : m_playbackFrame + 1;
    bool const looping = m_loop || m_autoLooping;
    if ((next > EndFrame() && !looping) || !HasRange())
    {
        OnStop();
    }
    else if (next > EndFrame())
    {
        m_restarting = true;
        OnStop();
        QTimer::singleShot(0, this, &CInteractivePlaybackControl::RestartLoop);
        m_playbackFrame = next;
    }
    else
    {
        m_playbackFrame = next;
    }
    m_frameState = eReady;
}

void CInteractivePlaybackControl::OnUpdateCellIterator(AS_CellIteratorObserverData const& /*data*/)
{
    if (!m_playing)
        return;
    m_playing = false;
    m_playTimer.stop();
    m_idleTimer.stop();
    m_frameState = eReady;
    if (m_host)
        m_host->OnInteractivePlaybackStop();
}

// ---- Stepping
// ------------------------------------------------------------------------------------------------------

void CInteractivePlaybackControl::OnNextFrame()
{
    m_current.SetCurrentFrame(std::min(m_current.GetCurrentFrame() + 1, EndFrame()));
    AfterStep();
}

void CInteractivePlaybackControl::OnPrevFrame()
{
    m_current.SetCurrentFrame(std::max(m_current.GetCurrentFrame() - 1, StartFrame()));
    AfterStep();
}

void CInteractivePlaybackControl::OnGoToStart()
{
    m_current.SetCurrentFrame(StartFrame());
    AfterStep();
}

void CInteractivePlaybackControl::OnGoToEnd()
{
    m_current.SetCurrentFrame(EndFrame());
    AfterStep();
}

// ---- Rates
// ---------------------------------------------------------------------------------------------------------

void CInteractivePlaybackControl::ChooseRate(int fps)
{
    m_useProjectRate = false;
    m_chosenRate = fps;
    ChangeSpeed(fps);
}

void CInteractivePlaybackControl::On1FPS()
{
    ChooseRate(1);
}

void CInteractivePlaybackControl::On2FPS()
{
    ChooseRate(2);
}

void CInteractivePlaybackControl::On6FPS()
{
    ChooseRate(6);
}

void CInteractivePlaybackControl::On12FPS()
{
    ChooseRate(12);
}

void CInteractivePlaybackControl::On24FPS()
{
    ChooseRate(24);
}

void CInteractivePlaybackControl::On30FPS()
{
    ChooseRate(30);
}

void CInteractivePlaybackControl::OnCurrentFPS()
{
    m_useProjectRate = true;
    if (CAnimationSetObj* const project = Project())
    {
        m_chosenRate = ClampRate(project->GetFrameRate());
        ChangeSpeed(m_chosenRate);
    }
}

void CInteractivePlaybackControl::OnSkipFrame()
{
    m_skipFrames = !m_skipFrames;
}

// ---- Update handlers
// -----------------------------------------------------------------------------------------------

void CInteractivePlaybackControl::EnablePlay(GUT_CmdUI* cmdUI) const
{
    cmdUI->SetEnabled(UT_Config<GUT_ConfigGUI>::GetConfig(kPlaybackAllowed) && !m_playing && HasRange());
}

void CInteractivePlaybackControl::OnUpdatePlay(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        EnablePlay(cmdUI);
}

void CInteractivePlaybackControl::OnUpdateStop(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_playing || m_restarting);
}

void CInteractivePlaybackControl::OnUpdatePlayStop(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if ((m_playing && !m_autoLooping) || m_restarting)
    {
        cmdUI->SetEnabled(true);
        cmdUI->SetCheck(true, false);
        // Beside "Play" and "Stop" in the same menu, the toggle names itself apart.
        cmdUI->SetText(Text("S&top Playing"));
        return;
    }
    EnablePlay(cmdUI);
    cmdUI->SetCheck(false, false);
    cmdUI->SetText(Text("Start Pla&ying"));
}

void CInteractivePlaybackControl::OnUpdateAutoLoopingPlay(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (m_autoLooping)
    {
        cmdUI->SetEnabled(true);
        cmdUI->SetCheck(true, false);
        cmdUI->SetText(Text("Stop &Auto Loop"));
        return;
    }
    if (m_playing)
    {
        cmdUI->SetEnabled(false);
        cmdUI->SetCheck(false, false);
    }
    else
    {
        OnUpdatePlayStop(cmdUI);
    }
    // Not "Loop": that is the loop switch beside it; this one plays, looping on its own.
    cmdUI->SetText(Text("&Auto Loop"));
}

void CInteractivePlaybackControl::OnUpdateLoop(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(m_loop || m_autoLooping, true);
}

void CInteractivePlaybackControl::OnUpdateNextFrame(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(!m_playing && HasRange());
}

void CInteractivePlaybackControl::OnUpdatePrevFrame(GUT_CmdUI* cmdUI)
{
    OnUpdateNextFrame(cmdUI);
}

void CInteractivePlaybackControl::OnUpdateGoToStart(GUT_CmdUI* cmdUI)
{
    OnUpdateNextFrame(cmdUI);
}

void CInteractivePlaybackControl::OnUpdateGoToEnd(GUT_CmdUI* cmdUI)
{
    OnUpdateNextFrame(cmdUI);
}

void CInteractivePlaybackControl::UpdateRate(GUT_CmdUI* cmdUI, int fps) const
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(!m_useProjectRate && m_chosenRate == fps, true);
}

void CInteractivePlaybackControl::OnUpdate1FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 1);
}

void CInteractivePlaybackControl::OnUpdate2FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 2);
}

void CInteractivePlaybackControl::OnUpdate6FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 6);
}

void CInteractivePlaybackControl::OnUpdate12FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 12);
}

void CInteractivePlaybackControl::OnUpdate24FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 24);
}

void CInteractivePlaybackControl::OnUpdate30FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 30);
}

void CInteractivePlaybackControl::OnUpdateCurrentFPS(GUT_CmdUI* cmdUI)
{
    if (!cmdUI || !Project())
        return;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(m_useProjectRate, true);
}

void CInteractivePlaybackControl::OnUpdateSkipFrame(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(m_skipFrames, true);
}
