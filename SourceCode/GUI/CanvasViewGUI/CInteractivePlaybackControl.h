#pragma once
// Interactive playback: plays the current scene in the open canvas views by stepping the current cell from
// frame to frame on a timer; every view that follows the current cell redraws the new frame. A tick shows a
// frame only once the previous one has been drawn and the event loop has come back to idle, so when drawing
// is slower than the rate the playback slows down (or, with skip frames, jumps ahead to keep real time).
// The control plays no sound: its host is told when playback starts and stops and does the rest.

#include "AS_CellIteratorObservable.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class CAnimationSetObj;
class GUT_CmdUI;
class SPO_SettingsMgr;

// What the control needs of the application.
class CInteractivePlaybackHost
{
public:
    virtual ~CInteractivePlaybackHost() = default;
    virtual void OnInteractivePlaybackStart() = 0;
    virtual void OnInteractivePlaybackStop() = 0;
    // The open project, or null.
    virtual CAnimationSetObj* GetPlaybackProject() const = 0;
};

class CInteractivePlaybackControl : public QObject, public AS_CellIteratorObserverInterface
{
    Q_OBJECT

public:
    // Rates a stored preference is held to: the play timer's interval is 1000 / rate milliseconds.
    static constexpr int kMinimumRate = 1;
    static constexpr int kMaximumRate = 1000;

    // Reads the rate preferences, follows `current` (the program's current cell unless a test gives its
    // own) and registers itself as the "InteractivePlaybackControl" command target.
    CInteractivePlaybackControl(QObject* parent, CInteractivePlaybackHost* host, SPO_SettingsMgr* settings,
                                AS_CellIteratorObservable& current = AS_GlobalCellIteratorObservable);
    // Writes the rate preferences back and stops following the current cell.
    ~CInteractivePlaybackControl() override;

    bool IsPlaying() const { return m_playing; }
    bool IsLooping() const { return m_loop; }
    bool IsAutoLooping() const { return m_autoLooping; }
    bool IsRestarting() const { return m_restarting; }
    bool IsSkippingFrames() const { return m_skipFrames; }
    bool UsesProjectRate() const { return m_useProjectRate; }
    int GetChosenRate() const { return m_chosenRate; }
    int GetCurrentRate() const { return m_currentRate; }
    float GetMeasuredRate() const { return m_measuredRate; }
    int GetPlaybackFrame() const { return m_playbackFrame; }
    QTimer const& GetPlayTimer() const { return m_playTimer; }

    void ChangeSpeed(int fps);
    void SnapshotTime();
    // The frame real time has reached: the frame at the last snapshot plus the elapsed seconds times the
    // rate, rounded.
    int GetNextFrame() const;

    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;

    // The preferences' section and keys.
    static char const* const kSection;
    static char const* const kFrameRateKey;
    static char const* const kUseProjectRateKey;
    // The loop switch, kept for the next run as the rate is.
    static char const* const kLoopKey;

public slots:
    void OnPlay();
    void OnStop();
    void OnPlayStop();
    void OnAutoLoopingPlay();
    void OnPlayAgain();
    void OnLoop();
    void OnNextFrame();
    void OnPrevFrame();
    void OnGoToStart();
    void OnGoToEnd();
    void On1FPS();
    void On2FPS();
    void On6FPS();
    void On12FPS();
    void On24FPS();
    void On30FPS();
    void OnCurrentFPS();
    void OnSkipFrame();
    void OnTimeOut();
    void OnIdle();

    void OnUpdatePlay(GUT_CmdUI* cmdUI);
    void OnUpdateStop(GUT_CmdUI* cmdUI);
    void OnUpdatePlayStop(GUT_CmdUI* cmdUI);
    void OnUpdateAutoLoopingPlay(GUT_CmdUI* cmdUI);
    void OnUpdateLoop(GUT_CmdUI* cmdUI);
    void OnUpdateNextFrame(GUT_CmdUI* cmdUI);
    void OnUpdatePrevFrame(GUT_CmdUI* cmdUI);
    void OnUpdateGoToStart(GUT_CmdUI* cmdUI);
    void OnUpdateGoToEnd(GUT_CmdUI* cmdUI);
    void OnUpdate1FPS(GUT_CmdUI* cmdUI);
    void OnUpdate2FPS(GUT_CmdUI* cmdUI);
    void OnUpdate6FPS(GUT_CmdUI* cmdUI);
    void OnUpdate12FPS(GUT_CmdUI* cmdUI);
    void OnUpdate24FPS(GUT_CmdUI* cmdUI);
    void OnUpdate30FPS(GUT_CmdUI* cmdUI);
    void OnUpdateCurrentFPS(GUT_CmdUI* cmdUI);
    void OnUpdateSkipFrame(GUT_CmdUI* cmdUI);

private:
    // The loop's way back to the start, on the turn of the event loop after the end was shown.
    void RestartLoop();

    enum FrameState
    {
        eShowing = 0,
        eShown = 1,
        eReady = 2
    };

    int StartFrame() const;
    int EndFrame() const;
    bool HasRange() const { return StartFrame() < EndFrame(); }
    CAnimationSetObj* Project() const;
    // Starts playing from the given frame.
    void StartAt(int frame);
    void ChooseRate(int fps);
    void UpdateRate(GUT_CmdUI* cmdUI, int fps) const;
    void EnablePlay(GUT_CmdUI* cmdUI) const;
    void CollapseSelection();
    void Notify(AS_CellIteratorObserverData::State state);
    void AfterStep();

    CInteractivePlaybackHost* m_host;
    AS_CellIteratorObservable& m_current;
    bool m_loop = false;
    bool m_playing = false;
    QTimer m_playTimer;
    QTimer m_idleTimer;
    int m_frameState = eReady;
    int m_playbackFrame = 0;
    SPO_SettingsMgr* m_settings;
    bool m_skipFrames = false;
    float m_measuredRate = 0.0f;
    qint64 m_lastMeasurement = 0;
    QElapsedTimer m_clock;
    int m_currentRate = 24;
    int m_snapshotFrame = 0;
    bool m_useProjectRate = true;
    int m_chosenRate = 24;
    bool m_autoLooping = false;
    bool m_restarting = false;
};
