#pragma once
// The window that plays an exported movie: the movie at its aspect ratio, a time slider (0 … 1000 over the
// movie's length), transport buttons (play/stop, first, previous image, next image, last, loop), a volume
// slider in thousandths with mute when the movie has sound, the current and total time, and a side panel
// with the export's size report when there is one.

#include "UI_DialogController.h"
#include "UT_String.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

class MMX_Movie;
class MMX_QuickTimeWnd;
class PL_FileSpec;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QStatusBar;
class QToolButton;

class MMX_QuickTimePlaybackDlg : public UI_DialogController
{
    Q_OBJECT
public:
    static constexpr int kTimerInterval = 40;

    // Opens the movie file, plays it in the window run modally and closes it. Throws QT_Exception when the
    // file cannot be read (-43) or is not a movie this program plays. The shell passes both flags true.
    static void DoPlayBack(PL_FileSpec const& file, bool autoPlay, bool flag2, UT_String const* sizeReport,
                           QWidget* parent);

    // The movie is borrowed for the window's life; an empty size report counts as none.
    MMX_QuickTimePlaybackDlg(MMX_Movie* movie, bool autoPlay, bool flag2, UT_String const* sizeReport,
                             QWidget* parent);
    ~MMX_QuickTimePlaybackDlg() override;

    // "HH:MM:SS.ss".
    static UT_String FormatTime(float seconds);

    MMX_QuickTimeWnd* GetMovieWnd() const { return m_movieWnd; }
    QSlider* GetTimeSlider() const { return m_timeSlider; }
    QToolButton* GetPlayStopButton() const { return m_playStop; }
    QToolButton* GetGoToFirstButton() const { return m_goToFirst; }
    QToolButton* GetRewButton() const { return m_rew; }
    QToolButton* GetForButton() const { return m_for; }
    QToolButton* GetGoToLastButton() const { return m_goToLast; }
    QToolButton* GetLoopButton() const { return m_loop; }
    QLabel* GetVolumeLabel() const { return m_volumeLabel; }
    QSlider* GetVolumeSlider() const { return m_volumeSlider; }
    QCheckBox* GetMuteCheckBox() const { return m_mute; }
    QPushButton* GetSizeReportButton() const { return m_showSizeReport; }
    QLabel* GetCurrentTimeLabel() const { return m_currentTime; }
    QLabel* GetTotalTimeLabel() const { return m_totalTime; }
    QPlainTextEdit* GetSizeReportPanel() const { return m_drawer; }
    QTimer& GetTimer() { return m_timer; }

public slots:
    void onBtnPlayStop(bool play);
    void onBtnPlay();
    void onBtnStop();
    void onTimer();
    void onSldTimeValueChanged(int value);
    void onBtnGoToFirst();
    void onBtnRew();
    void onBtnFor();
    void onBtnGoToLast();
    void onBtnLoop();
    void onSldVolumeValueChanged(int value);
    void onChMutePressed();
    void onBtnShowSizeReportClicked();

private:
    void updateCurrentTime(float seconds);
    void updateBtnShowSizeReportText(bool show);
    void SetStepButtonsEnabled(bool enabled);
    // Runs one transport step; what fails leaves the movie where it was.
    template <class Step> void Guarded(Step step);

    bool m_autoPlay;
    MMX_QuickTimeWnd* m_movieWnd = nullptr;
    QSlider* m_timeSlider = nullptr;
    QToolButton* m_playStop = nullptr;
    QToolButton* m_goToFirst = nullptr;
    QToolButton* m_rew = nullptr;
    QToolButton* m_for = nullptr;
    QToolButton* m_goToLast = nullptr;
    QToolButton* m_loop = nullptr;
    QLabel* m_volumeLabel = nullptr;
    QSlider* m_volumeSlider = nullptr;
    QCheckBox* m_mute = nullptr;
    QPushButton* m_showSizeReport = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_currentTime = nullptr;
    QLabel* m_totalTime = nullptr;
    QTimer m_timer;
    // Kept for the callers that pass it; it changes nothing.
    bool m_flag2;
    MMX_Movie* m_movie;
    QPointer<QPlainTextEdit> m_drawer;
    UT_String const* m_sizeReport;
};
