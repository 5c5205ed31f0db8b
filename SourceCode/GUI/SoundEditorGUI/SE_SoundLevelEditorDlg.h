#pragma once
// The modal editor of one sound element: its clips on the frame axis (level strip), the selected clip's
// played stretch, loops, volume and envelope (wave strip), the level's streamed flag and the lip-sync mouth
// of each frame; it plays the level within the playback range or the selected clip. It edits only the copied
// cells the edit command hands it; the command commits them on OK as one undo step.

#include "SE_SoundLevelDlgData.h"
#include "SE_SoundLevelEditorDlgIntr.h"
#include "UI_DialogController.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <memory>

class QAbstractButton;
class QAbstractSlider;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;
class SE_MediaSoundPlayerIntrf;
class SE_ScrollerQt;
class SE_SingleWaveView;
class SE_SoundLevelView;

class SE_SoundLevelEditorDlg : public UI_DialogController,
                               public SE_SoundLevelEditorDlgIntr,
                               public SE_DataObserverInterface
{
    Q_OBJECT
public:
    // The event posted to the object to notify when the clip playback next stops.
    static constexpr int kPlaybackEndedEvent = 1000;
    // Poll period of the playback, in milliseconds.
    static constexpr int kPlaybackPollMilliseconds = 50;
    static constexpr char const* kForm = "forms/SoundLevelEditorDlg.ui";

    explicit SE_SoundLevelEditorDlg(QWidget* parent);
    ~SE_SoundLevelEditorDlg() override;

    void SetPars(std::vector<AS_DopeSheetSoundCell>* cells, bool& streamed, long frameRate,
                 unsigned long barColour) override;
    void OnUpdateSoundData(SE_UpdateData const& data) override;
    int Exec() override { return UI_DialogController::Exec(); }
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }

    void SetObjectToNotify(QObject* object) { m_objectToNotify = object; }
    // The level strip's pointer moved.
    void SetFramePointer();

    SE_SoundLevelDlgData& GetData() { return *m_data; }
    SE_SoundLevelView* GetLevelView() const { return m_levelView; }
    SE_SingleWaveView* GetWaveView() const { return m_waveView; }
    bool IsPlaying() const { return m_player != nullptr; }
    bool IsLevelPlayback() const { return m_levelPlayback; }

public slots:
    void OnPlayStopwave(bool on);
    void OnRewindwave();
    void OnDelete();
    void zoomChanged(int value);
    void OnStartFrameChange();
    void OnStopFrameChange();
    void OnRewindlevel();
    void OnPrevFramelevel();
    void OnPlayStoplevel(bool on);
    void OnStoplevel();
    void OnPlaylevel();
    void OnNextFramelevel();
    void OnGotoEndlevel();
    void OnStopwave();
    void OnPlaywave();
    void OnLipsyncMouthA();
    void OnLipsyncMouthB();
    void OnLipsyncMouthC();
    void OnLipsyncMouthD();
    void OnLipsyncMouthE();
    void OnLipsyncMouthF();
    void OnLipsyncMouthG();
    void OnLipsyncMouthX();
    void OnStreamLevel(bool on);
    void OnLoopingChange();
    void OnStartTimeChange();
    virtual void OnStopTimeChange();
    void OnEnableScrubbingClicked(bool on);
    void SetBufferVolume(int value);
    void OnPlaybackTimer();
    void OnLipSync();
    virtual void OnImport();

protected:
    virtual void InitInterface();
    virtual void Init();
    virtual void SetStartAndStopTime(float start, float stop);
    virtual void EnableDisableButtons();
    bool eventFilter(QObject* watched, QEvent* event) override;

    void SetStartAndStopFrame(long start, long stop);
    void SelectOpeningClip();
    void UpdateInfo();
    void SetWaveForWaveView();
    void SetSoundPlaying(bool playing, bool level);
    void SetMouth(int mouth);
    template <class T> T* Find(char const* name) const
    {
        return GetDialog() ? GetDialog()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    QLineEdit* TimeField(bool start) const { return start ? m_startTimeEdit : m_stopTimeEdit; }
    // The pointer of the level strip as a 1-based frame.
    int PointerFrame() const;

    std::unique_ptr<SE_SoundLevelDlgData> m_data;
    SE_ScrollerQt* m_levelScroller = nullptr;
    SE_ScrollerQt* m_bufferScroller = nullptr;
    SE_SoundLevelView* m_levelView = nullptr;
    SE_SingleWaveView* m_waveView = nullptr;

    QScrollBar* m_levelScrollBar = nullptr;
    QScrollBar* m_bufferScrollBar = nullptr;
    QLineEdit* m_startFrameEdit = nullptr;
    QLineEdit* m_stopFrameEdit = nullptr;
    QLineEdit* m_startTimeEdit = nullptr;
    QLineEdit* m_stopTimeEdit = nullptr;
    QLineEdit* m_loopCountEdit = nullptr;
    QAbstractSlider* m_volume = nullptr;
    QAbstractSlider* m_zoomSlider = nullptr;
    QAbstractButton* m_rewindLevel = nullptr;
    QAbstractButton* m_prevFrameLevel = nullptr;
    QAbstractButton* m_nextFrameLevel = nullptr;
    QAbstractButton* m_gotoendLevel = nullptr;
    QAbstractButton* m_playStopLevel = nullptr;
    QAbstractButton* m_loopLevel = nullptr;
    QAbstractButton* m_rewindWave = nullptr;
    QAbstractButton* m_playStopWave = nullptr;
    QAbstractButton* m_scrubbingCheckbox = nullptr;
    QAbstractButton* m_streamed = nullptr;
    QAbstractButton* m_lipSyncButton = nullptr;
    QAbstractButton* m_deleteButton = nullptr;
    QAbstractButton* m_importButton = nullptr;
    std::array<QAbstractButton*, 8> m_mouthButtons{};
    QLabel* m_lipsyncPreview = nullptr;
    QLabel* m_lipsyncUserName = nullptr;
    QLabel* m_currentFrame = nullptr;
    QLabel* m_soundName = nullptr;
    QLabel* m_soundProperties = nullptr;

private:
    QPointer<QObject> m_objectToNotify;
    std::array<QPixmap, 8> m_mouths;
    std::unique_ptr<SE_MediaSoundPlayerIntrf> m_player;
    bool m_levelPlayback = false;
    bool m_stoppedByUser = false;
    QTimer* m_playbackTimer = nullptr;
    bool m_parsSet = false;
};
