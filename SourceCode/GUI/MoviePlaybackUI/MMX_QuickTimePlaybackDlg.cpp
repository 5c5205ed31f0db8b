#include "MMX_QuickTimePlaybackDlg.h"

#include "MMX_Movie.h"
#include "MMX_QuickTimeWnd.h"
#include "PL_FileSpec.h"
#include "QT_Exception.h"
#include "RM_GuiResource.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// The form's time slider runs over 0 … 1000, its volume slider in thousandths.
constexpr float kSliderRange = 1000.0f;
// The width of the size-report side panel.
constexpr int kSizeReportWidth = 250;

UT_String Tr(char const* text)
{
    return UT_Translate(UT_String(text));
}
} // namespace

void MMX_QuickTimePlaybackDlg::DoPlayBack(PL_FileSpec const& file, bool autoPlay, bool flag2,
                                          UT_String const* sizeReport, QWidget* parent)
{
    MMX_Movie movie(file);
    if (sizeReport && sizeReport->empty())
        sizeReport = nullptr;
    MMX_QuickTimePlaybackDlg dialog(&movie, autoPlay, flag2, sizeReport, parent);
    dialog.Exec();
}

MMX_QuickTimePlaybackDlg::MMX_QuickTimePlaybackDlg(MMX_Movie* movie, bool autoPlay, bool flag2,
                                                   UT_String const* sizeReport, QWidget* parent)
    : UI_DialogController(parent, "QuickTime Playback"), m_autoPlay(autoPlay), m_flag2(flag2), m_movie(movie),
      m_sizeReport(sizeReport && !sizeReport->empty() ? sizeReport : nullptr)
{
    LoadDialog("forms/MMX_QuickTimePlaybackDlg.ui", parent);
    QDialog* const dialog = GetDialog();
    if (!dialog)
        return;
    m_movieWnd = dialog->findChild<MMX_QuickTimeWnd*>(QStringLiteral("m_quickTimeView"));
    m_timeSlider = dialog->findChild<QSlider*>(QStringLiteral("m_sldTime"));
    m_playStop = dialog->findChild<QToolButton*>(QStringLiteral("m_btnPlayStop"));
    m_goToFirst = dialog->findChild<QToolButton*>(QStringLiteral("m_btnGoToFirst"));
    m_rew = dialog->findChild<QToolButton*>(QStringLiteral("m_btnRew"));
    m_for = dialog->findChild<QToolButton*>(QStringLiteral("m_btnFor"));
    m_goToLast = dialog->findChild<QToolButton*>(QStringLiteral("m_btnGoToLast"));
    m_loop = dialog->findChild<QToolButton*>(QStringLiteral("m_btnLoop"));
    m_volumeLabel = dialog->findChild<QLabel*>(QStringLiteral("m_lVolume"));
    m_volumeSlider = dialog->findChild<QSlider*>(QStringLiteral("m_sldVolume"));
    m_mute = dialog->findChild<QCheckBox*>(QStringLiteral("m_chMute"));
    m_showSizeReport = dialog->findChild<QPushButton*>(QStringLiteral("m_btnShowSizeReport"));
    m_statusBar = dialog->findChild<QStatusBar*>(QStringLiteral("m_statusBar"));
    if (!m_movieWnd || !m_timeSlider || !m_playStop || !m_goToFirst || !m_rew || !m_for || !m_goToLast ||
        !m_loop || !m_volumeLabel || !m_volumeSlider || !m_mute || !m_showSizeReport || !m_statusBar)
    {
        // A form without the window's parts is no playback window.
        SetDialog(nullptr);
        delete dialog;
        return;
    }
    m_movieWnd->SetMovie(m_movie);
    connect(m_timeSlider, &QSlider::valueChanged, this, &MMX_QuickTimePlaybackDlg::onSldTimeValueChanged);

    unsigned int const tint = dialog->palette().color(QPalette::Button).rgb();
    m_playStop->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(
        UT_String("tools/playback/play_on.png"), UT_String("tools/playback/stop_on.png"), tint));
    m_loop->setIcon(
        RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String("tools/playback/loop_on.png"), tint));
    m_goToFirst->setIcon(
        RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("tools/playback/goto_first_on.png"), tint));
    m_rew->setIcon(
        RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("tools/playback/prev_frame_on.png"), tint));
    m_for->setIcon(
        RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("tools/playback/next_frame_on.png"), tint));
    m_goToLast->setIcon(
        RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("tools/playback/goto_last_on.png"), tint));
    int const iconSide = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    for (QToolButton* button : {m_playStop, m_goToFirst, m_rew, m_for, m_goToLast, m_loop})
    {
        button->setIconSize(QSize(iconSide, iconSide));
        button->setEnabled(true);
    }
    m_playStop->setCheckable(true);
    m_loop->setCheckable(true);

    connect(m_playStop, &QToolButton::toggled, this, &MMX_QuickTimePlaybackDlg::onBtnPlayStop);
    connect(m_goToFirst, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnGoToFirst);
    connect(m_rew, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnRew);
    connect(m_for, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnFor);
    connect(m_goToLast, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnGoToLast);
    connect(m_loop, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnLoop);

    if (m_movieWnd->GetInnerWnd()->MovieContainSound())
    {
        {
            QSignalBlocker const blocker(m_volumeSlider);
            m_volumeSlider->setValue(
                static_cast<int>(kSliderRange * m_movieWnd->GetInnerWnd()->InitVolume()));
        }
        connect(m_volumeSlider, &QSlider::valueChanged, this,
                &MMX_QuickTimePlaybackDlg::onSldVolumeValueChanged);
        connect(m_mute, &QCheckBox::pressed, this, &MMX_QuickTimePlaybackDlg::onChMutePressed);
    }
    else
    {
        m_volumeLabel->hide();
        m_volumeSlider->hide();
        m_mute->hide();
    }

    if (m_sizeReport)
    {
        connect(m_showSizeReport, &QPushButton::clicked, this,
                &MMX_QuickTimePlaybackDlg::onBtnShowSizeReportClicked);
        updateBtnShowSizeReportText(true);
    }
    else
        m_showSizeReport->hide();

    m_statusBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_statusBar->setSizeGripEnabled(false);
    m_currentTime = new QLabel(m_statusBar);
    m_currentTime->setObjectName(QStringLiteral("m_currentTime"));
    m_totalTime = new QLabel(m_statusBar);
    m_totalTime->setObjectName(QStringLiteral("m_totalTime"));
    m_totalTime->setText(
        UT_FormatMessage(Tr("Total : %S"), FormatTime(m_movieWnd->GetInnerWnd()->GetPlayTime())).ToQString());
    m_statusBar->addWidget(m_currentTime, 1);
    m_statusBar->addPermanentWidget(m_totalTime);

    m_timer.setParent(this);
    connect(&m_timer, &QTimer::timeout, this, &MMX_QuickTimePlaybackDlg::onTimer);
    dialog->adjustSize();

    if (m_autoPlay)
    {
        m_movieWnd->GoToEnd();
        m_movieWnd->GoToBeginning();
        QPointer<QToolButton> const button(m_playStop);
        QTimer::singleShot(0, this,
                           [button]
                           {
                               if (button)
                                   button->animateClick();
                           });
    }
}

MMX_QuickTimePlaybackDlg::~MMX_QuickTimePlaybackDlg()
{
    m_timer.stop();
    // The frame is the dialog's child: gone with it when something else closed the dialog for good.
    if (GetDialog() && m_movieWnd)
    {
        m_movieWnd->Stop();
        m_movieWnd->SetMovie(nullptr);
    }
}

UT_String MMX_QuickTimePlaybackDlg::FormatTime(float seconds)
{
    int const hours = static_cast<int>(seconds / 3600.0f);
    float rest = seconds - static_cast<float>(hours) * 3600.0f;
    int const minutes = static_cast<int>(rest / 60.0f);
    rest -= static_cast<float>(minutes) * 60.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%2d:%2d:%5.2f", hours, minutes, static_cast<double>(rest));
    for (char* c = text; *c; ++c)
        if (*c == ' ')
            *c = '0';
    return UT_String(text);
}

template <class Step> void MMX_QuickTimePlaybackDlg::Guarded(Step step)
{
    try
    {
        step();
    }
    catch (...)
    {
        // Nothing may leave a slot; the image shown stays.
    }
}

void MMX_QuickTimePlaybackDlg::SetStepButtonsEnabled(bool enabled)
{
    for (QToolButton* button : {m_rew, m_for, m_goToFirst, m_goToLast})
        if (button)
            button->setEnabled(enabled);
}

void MMX_QuickTimePlaybackDlg::onBtnPlayStop(bool play)
{
    if (play)
        onBtnPlay();
    else if (m_movieWnd)
        m_movieWnd->Stop();
}

void MMX_QuickTimePlaybackDlg::onBtnPlay()
{
    if (!m_movieWnd)
        return;
    SetStepButtonsEnabled(false);
    Guarded([this] { m_movieWnd->Play(); });
    m_timer.start(kTimerInterval);
}

void MMX_QuickTimePlaybackDlg::onBtnStop()
{
    if (m_movieWnd)
        m_movieWnd->Stop();
}

void MMX_QuickTimePlaybackDlg::onTimer()
{
    if (!m_movieWnd)
        return;
    MMX_QuickTimeInnerWnd* const inner = m_movieWnd->GetInnerWnd();
    float const time = inner->GetTimePointer();
    updateCurrentTime(time);
    if (inner->MovieIsPlaying())
        return;
    m_timer.stop();
    inner->SetTimePointer(time);
    {
        QSignalBlocker const blocker(m_playStop);
        m_playStop->setChecked(false);
    }
    SetStepButtonsEnabled(true);
}

void MMX_QuickTimePlaybackDlg::onSldTimeValueChanged(int value)
{
    if (!m_movieWnd)
        return;
    MMX_QuickTimeInnerWnd* const inner = m_movieWnd->GetInnerWnd();
    inner->Stop();
    float const time = static_cast<float>(value) * inner->GetPlayTime() / kSliderRange;
    updateCurrentTime(time);
    inner->SetTimePointer(time);
}

void MMX_QuickTimePlaybackDlg::onBtnGoToFirst()
{
    if (!m_movieWnd)
        return;
    m_movieWnd->GoToBeginning();
    updateCurrentTime(m_movieWnd->GetInnerWnd()->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnRew()
{
    if (!m_movieWnd)
        return;
    Guarded([this] { m_movieWnd->Step(-1); });
    updateCurrentTime(m_movieWnd->GetInnerWnd()->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnFor()
{
    if (!m_movieWnd)
        return;
    Guarded([this] { m_movieWnd->Step(1); });
    updateCurrentTime(m_movieWnd->GetInnerWnd()->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnGoToLast()
{
    if (!m_movieWnd)
        return;
    m_movieWnd->GoToEnd();
    updateCurrentTime(m_movieWnd->GetInnerWnd()->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnLoop()
{
    if (m_movieWnd)
        m_movieWnd->ToggleLooping();
}

void MMX_QuickTimePlaybackDlg::onSldVolumeValueChanged(int value)
{
    if (m_movieWnd)
        m_movieWnd->SetVolume(static_cast<float>(value) / kSliderRange);
}

void MMX_QuickTimePlaybackDlg::onChMutePressed()
{
    // The press comes before the box toggles.
    if (m_movieWnd && m_mute)
        m_movieWnd->Mute(!m_mute->isChecked());
}

void MMX_QuickTimePlaybackDlg::updateCurrentTime(float seconds)
{
    if (!m_movieWnd || !m_timeSlider)
        return;
    float const duration = m_movieWnd->GetInnerWnd()->GetPlayTime();
    {
        QSignalBlocker const blocker(m_timeSlider);
        m_timeSlider->setValue(duration > 0.0f ? static_cast<int>(seconds / duration * kSliderRange) : 0);
    }
    if (m_currentTime)
        m_currentTime->setText(UT_FormatMessage(Tr("Time : %S"), FormatTime(seconds)).ToQString());
}

void MMX_QuickTimePlaybackDlg::updateBtnShowSizeReportText(bool show)
{
    if (!m_sizeReport || !m_showSizeReport)
        return;
    UT_String const text = UT_FormatMessage(show ? Tr("Show %S") : Tr("Hide %S"), Tr("Size Report"));
    m_showSizeReport->setText(text.ToQString());
}

void MMX_QuickTimePlaybackDlg::onBtnShowSizeReportClicked()
{
    if (!m_sizeReport || !GetDialog())
        return;
    if (m_drawer)
    {
        bool const visible = m_drawer->isVisible();
        updateBtnShowSizeReportText(visible);
        m_drawer->setVisible(!visible);
        GetDialog()->adjustSize();
        return;
    }
    // The report opens in a read-only panel on the window's right edge.
    m_drawer = new QPlainTextEdit(GetDialog());
    m_drawer->setObjectName(QStringLiteral("m_sizeReportPanel"));
    m_drawer->setReadOnly(true);
    m_drawer->setPlainText(m_sizeReport->ToQString());
    m_drawer->setMinimumWidth(kSizeReportWidth);
    if (auto* layout = qobject_cast<QBoxLayout*>(GetDialog()->layout()))
        layout->addWidget(m_drawer);
    updateBtnShowSizeReportText(false);
    m_drawer->show();
    GetDialog()->adjustSize();
}
