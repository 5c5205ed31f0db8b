#include "SE_SoundLevelEditorDlg.h"

#include "AS_CellIteratorObservable.h"
#include "AS_SoundLevel.h"
#include "RM_RenderResource.h"
#include "SE_MediaSoundServices.h"
#include "SE_ScrollerQt.h"
#include "SE_SingleWaveView.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundLevelView.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "UI_OKCancelButtons.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleValidator>
#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{

// Mouth letters in button order; the last is X.
constexpr char kMouthLetters[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'X'};
// Frames typed beyond this are taken as the last frame a field can hold.
constexpr long kLargestTypedFrame = 32767;
// Samples a clip must still have after the pointer for its playback to start there.
constexpr float kEndSamples = 6.0f;
// The volume control's steps per unit of gain above 1.
constexpr float kVolumeSteps = 50.0f;

QString Format(char const* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

} // namespace

SE_SoundLevelEditorDlg::SE_SoundLevelEditorDlg(QWidget* parent)
    : UI_DialogController(parent, "SE_SoundLevelEditorDlg"), m_data(std::make_unique<SE_SoundLevelDlgData>())
{
    LoadDialog(kForm, parent, true);
    if (QDialog* dialog = GetDialog())
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::CustomizeWindowHint);
}

SE_SoundLevelEditorDlg::~SE_SoundLevelEditorDlg()
{
    if (m_player)
        m_player->Stop();
    m_player.reset();
    // The views read the model until they go: the form and its hosts first.
    if (m_data && m_levelView)
        m_data->RemoveObserver(m_levelView);
    if (m_data)
        m_data->RemoveObserver(this);
    // The dialog's own teardown sends events (children leaving) that must not reach this half-gone filter.
    if (QDialog* const dialog = GetDialog())
    {
        dialog->removeEventFilter(this);
        delete dialog;
    }
}

void SE_SoundLevelEditorDlg::SetPars(std::vector<AS_DopeSheetSoundCell>* cells, bool& streamed,
                                     long frameRate, unsigned long barColour)
{
    if (m_parsSet)
        return;
    m_parsSet = true;
    m_data->SetPars(cells, &streamed, frameRate, barColour);
    Init();
}

void SE_SoundLevelEditorDlg::Init()
{
    m_levelScrollBar = Find<QScrollBar>("levelScrollBar");
    m_levelScroller = Find<SE_ScrollerQt>("levelScroller");
    m_bufferScrollBar = Find<QScrollBar>("bufferScrollBar");
    m_bufferScroller = Find<SE_ScrollerQt>("bufferScroller");
    m_startFrameEdit = Find<QLineEdit>("startFrameEdit");
    m_stopFrameEdit = Find<QLineEdit>("stopFrameEdit");
    m_startTimeEdit = Find<QLineEdit>("startTimeEdit");
    m_stopTimeEdit = Find<QLineEdit>("stopTimeEdit");
    m_loopCountEdit = Find<QLineEdit>("loopCountEdit");
    m_volume = Find<QAbstractSlider>("soundVolume");
    if (!m_volume)
        m_volume = Find<QAbstractSlider>("soundVolumeDial");
    m_zoomSlider = Find<QAbstractSlider>("zoomSlider");
    m_rewindLevel = Find<QAbstractButton>("rewindLevel");
    m_prevFrameLevel = Find<QAbstractButton>("prevFrameLevel");
    m_nextFrameLevel = Find<QAbstractButton>("nextFrameLevel");
    m_gotoendLevel = Find<QAbstractButton>("gotoendLevel");
    m_playStopLevel = Find<QAbstractButton>("playStopLevel");
    m_loopLevel = Find<QAbstractButton>("loopLevel");
    m_rewindWave = Find<QAbstractButton>("rewindWave");
    m_playStopWave = Find<QAbstractButton>("playStopWave");
    m_scrubbingCheckbox = Find<QAbstractButton>("scrubbingCheckbox");
    m_streamed = Find<QAbstractButton>("streamed");
    m_lipSyncButton = Find<QAbstractButton>("lipSyncButton");
    m_deleteButton = Find<QAbstractButton>("deleteButton");
    m_importButton = Find<QAbstractButton>("importButton");
    m_lipsyncPreview = Find<QLabel>("lipsyncPreview");
    m_lipsyncUserName = Find<QLabel>("lipsyncUserName");
    m_currentFrame = Find<QLabel>("currentFrame");
    m_soundName = Find<QLabel>("soundName");
    m_soundProperties = Find<QLabel>("soundProperties");
    // The reduced editor's own buttons have no use here.
    for (char const* reduced : {"fit_pushButton", "advancedOptions_pushButton"})
        if (QWidget* button = Find<QWidget>(reduced))
            button->hide();

    for (QLineEdit* frame : {m_startFrameEdit, m_stopFrameEdit, m_loopCountEdit})
        if (frame)
            frame->setValidator(new QIntValidator(frame));
    for (QLineEdit* time : {m_startTimeEdit, m_stopTimeEdit})
        if (time)
        {
            auto* validator = new QDoubleValidator(0.0, DBL_MAX, 3, time);
            validator->setNotation(QDoubleValidator::StandardNotation);
            time->setValidator(validator);
        }

    using Slot = void (SE_SoundLevelEditorDlg::*)();
    Slot const mouthSlots[] = {
        &SE_SoundLevelEditorDlg::OnLipsyncMouthA, &SE_SoundLevelEditorDlg::OnLipsyncMouthB,
        &SE_SoundLevelEditorDlg::OnLipsyncMouthC, &SE_SoundLevelEditorDlg::OnLipsyncMouthD,
        &SE_SoundLevelEditorDlg::OnLipsyncMouthE, &SE_SoundLevelEditorDlg::OnLipsyncMouthF,
        &SE_SoundLevelEditorDlg::OnLipsyncMouthG, &SE_SoundLevelEditorDlg::OnLipsyncMouthX};
    for (std::size_t i = 0; i < m_mouthButtons.size(); ++i)
    {
        QString const letter = QString(QLatin1Char(kMouthLetters[i]));
        m_mouths[i] = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(
            UT_String(QStringLiteral("icons/LipSyncLib/Mouth%1_big.png").arg(letter))));
        QByteArray const name = ("lipSync" + letter).toLatin1();
        m_mouthButtons[i] = Find<QAbstractButton>(name.constData());
        if (QAbstractButton* button = m_mouthButtons[i])
        {
            QPixmap const small = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(
                UT_String(QStringLiteral("icons/LipSyncLib/Mouth%1_small.png").arg(letter))));
            button->setIcon(QIcon(small));
            button->setIconSize(small.size());
            connect(button, &QAbstractButton::clicked, this, mouthSlots[i]);
        }
    }
    if (m_lipsyncPreview)
        m_lipsyncPreview->setPixmap(m_mouths[7]);
    if (m_rewindWave)
        connect(m_rewindWave, &QAbstractButton::clicked, this, &SE_SoundLevelEditorDlg::OnRewindwave);
    if (m_playStopWave)
        connect(m_playStopWave, &QAbstractButton::toggled, this, &SE_SoundLevelEditorDlg::OnPlayStopwave);
    if (m_loopCountEdit)
    {
        connect(m_loopCountEdit, &QLineEdit::returnPressed, this, &SE_SoundLevelEditorDlg::OnLoopingChange);
        connect(m_loopCountEdit, &QLineEdit::editingFinished, this, &SE_SoundLevelEditorDlg::OnLoopingChange);
    }
    if (UI_OKCancelButtons* buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons")))
        buttons->SetOKDefault(false);
    if (GetDialog())
        GetDialog()->installEventFilter(this);

    InitInterface();
    // The view opens at the zoom the slider shows, so that moving the slider right zooms in from there.
    if (m_zoomSlider)
        m_data->SetZoomFactor(static_cast<float>(m_zoomSlider->value()) / 100.0f);

    if (m_levelScrollBar && m_levelScroller)
        connect(m_levelScrollBar, &QScrollBar::valueChanged, m_levelScroller, &SE_ScrollerQt::OnHScroll);
    if (m_bufferScrollBar && m_bufferScroller)
        connect(m_bufferScrollBar, &QScrollBar::valueChanged, m_bufferScroller, &SE_ScrollerQt::OnHScroll);
    auto const field = [this](QLineEdit* edit, Slot slot)
    {
        if (!edit)
            return;
        connect(edit, &QLineEdit::returnPressed, this, slot);
        connect(edit, &QLineEdit::editingFinished, this, slot);
    };
    field(m_startFrameEdit, &SE_SoundLevelEditorDlg::OnStartFrameChange);
    field(m_stopFrameEdit, &SE_SoundLevelEditorDlg::OnStopFrameChange);
    field(m_startTimeEdit, &SE_SoundLevelEditorDlg::OnStartTimeChange);
    field(m_stopTimeEdit, &SE_SoundLevelEditorDlg::OnStopTimeChange);
    if (m_volume)
        connect(m_volume, &QAbstractSlider::valueChanged, this, &SE_SoundLevelEditorDlg::SetBufferVolume);
    if (m_zoomSlider)
        connect(m_zoomSlider, &QAbstractSlider::valueChanged, this, &SE_SoundLevelEditorDlg::zoomChanged);
    if (m_scrubbingCheckbox)
        connect(m_scrubbingCheckbox, &QAbstractButton::toggled, this,
                &SE_SoundLevelEditorDlg::OnEnableScrubbingClicked);
    if (m_streamed)
        connect(m_streamed, &QAbstractButton::toggled, this, &SE_SoundLevelEditorDlg::OnStreamLevel);
    auto const click = [this](QAbstractButton* button, Slot slot)
    {
        if (button)
            connect(button, &QAbstractButton::clicked, this, slot);
    };
    click(m_rewindLevel, &SE_SoundLevelEditorDlg::OnRewindlevel);
    click(m_prevFrameLevel, &SE_SoundLevelEditorDlg::OnPrevFramelevel);
    click(m_nextFrameLevel, &SE_SoundLevelEditorDlg::OnNextFramelevel);
    click(m_gotoendLevel, &SE_SoundLevelEditorDlg::OnGotoEndlevel);
    if (m_playStopLevel)
        connect(m_playStopLevel, &QAbstractButton::toggled, this, &SE_SoundLevelEditorDlg::OnPlayStoplevel);
    click(m_lipSyncButton, &SE_SoundLevelEditorDlg::OnLipSync);
    click(m_deleteButton, &SE_SoundLevelEditorDlg::OnDelete);
    click(m_importButton, &SE_SoundLevelEditorDlg::OnImport);
}

void SE_SoundLevelEditorDlg::InitInterface()
{
    if (m_levelScroller)
    {
        m_levelView = new SE_SoundLevelView(m_data.get(), m_levelScroller->height() + 1);
        m_levelView->CreateInit();
    }
    if (m_bufferScroller)
    {
        m_waveView = new SE_SingleWaveView(m_bufferScroller->height() + 1);
        m_waveView->CreateInit();
    }
    SE_View::BoolRect const all{true, true, true, true};
    if (m_levelView)
    {
        m_levelView->SetBinding(all);
        m_levelScroller->Init(this, m_levelScrollBar);
        m_levelScroller->InstallView(m_levelView);
    }
    if (m_waveView)
    {
        m_waveView->SetBinding(all);
        m_bufferScroller->Init(this, m_bufferScrollBar);
        m_bufferScroller->InstallView(m_waveView);
    }
    m_data->AddObserver(this);
    if (m_levelView)
        m_levelView->SetController(this);
    SetFramePointer();
    SelectOpeningClip();
    if (m_zoomSlider)
        m_zoomSlider->setValue(33);
    if (m_scrubbingCheckbox)
    {
        QSignalBlocker const blocker(m_scrubbingCheckbox);
        m_scrubbingCheckbox->setChecked(m_data->ScrubbingEnabled());
    }
    else
        m_data->SetScrubbing(true);
    if (m_streamed)
    {
        QSignalBlocker const blocker(m_streamed);
        m_streamed->setChecked(m_data->Streamed());
    }
    UpdateInfo();
}

void SE_SoundLevelEditorDlg::SelectOpeningClip()
{
    // The editor opens on the clip it was opened from: the one at the current frame, else the level's first,
    // so that its fields and buttons can be used at once.
    long const count = m_data->GetNbOfBuffer();
    // The reduced editor chooses its clip itself once it has fitted its view to the clip; chosen before
    // that, the clip would be drawn across a span not yet known.
    if (count <= 0 || m_data->GetSelection() >= 0 || m_data->SimpleEditorMode())
        return;
    long const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    long chosen = -1;
    for (long i = 0; i < count && chosen < 0; ++i)
        if (m_data->GetSoundBuffer(i) && m_data->GetStartFrame(i) <= frame && frame < m_data->GetStopFrame(i))
            chosen = i;
    for (long i = 0; i < count && chosen < 0; ++i)
        if (m_data->GetSoundBuffer(i))
            chosen = i;
    if (chosen >= 0)
        m_data->SetSelection(static_cast<int>(chosen));
}

void SE_SoundLevelEditorDlg::OnUpdateSoundData(SE_UpdateData const& data)
{
    using U = SE_UpdateData;
    if (m_levelView && data.Has(U::eBuffers | U::eFrames))
        m_levelView->ReInitDisplay();
    if (m_levelView && data.Has(U::eLooping | U::eZoom))
        m_levelView->UpdateDisplay();
    if (m_levelView && data.Has(U::eLooping | U::eBuffers))
        m_levelView->ExtendPlaybackRange();
    if (m_waveView && data.Has(U::eTime | U::eLooping | U::eZoom))
        m_waveView->UpdateDisplay();
    if (m_waveView && data.Has(U::eTime))
        m_waveView->ResetPlayBackPointer();
    if (m_levelView && data.Has(U::eSelection | U::eTime | U::eBuffers | U::eFrames | U::eLooping | U::eZoom))
        m_levelView->Refresh(true);
    if (m_waveView &&
        data.Has(U::eSelection | U::eTime | U::eBuffers | U::eFrames | U::eLooping | U::eEnvelope | U::eZoom))
        m_waveView->Refresh(true);
    if (data.Has(U::eTime | U::eFrames | U::eLooping))
        UpdateInfo();
    if (data.Has(U::eTime | U::eBuffers | U::eFrames | U::eLooping))
        SetFramePointer();
    if (data.Has(U::eSelection))
        SetWaveForWaveView();
    if (data.Has(U::eSelection | U::eTime | U::eBuffers | U::eFrames | U::eLooping))
        EnableDisableButtons();
}

void SE_SoundLevelEditorDlg::SetWaveForWaveView()
{
    int const selection = m_data->GetSelection();
    bool const valid = selection >= 0 && selection < m_data->GetNbOfBuffer();
    if (m_waveView)
    {
        m_waveView->SetDisplayData(valid ? m_data.get() : nullptr);
        if (valid)
            m_waveView->SetPlaybackPointer(0.0f, SE_SingleWaveView::eShowAtRight);
        m_waveView->UpdateDisplay();
    }
    if (m_levelView)
        m_levelView->UpdateDisplay();
    UpdateInfo();
}

void SE_SoundLevelEditorDlg::SetStartAndStopTime(float start, float stop)
{
    for (bool first : {true, false})
        if (QLineEdit* edit = TimeField(first))
        {
            QSignalBlocker const blocker(edit);
            edit->setText(Format("%.3f", static_cast<double>(first ? start : stop)));
        }
}

void SE_SoundLevelEditorDlg::SetStartAndStopFrame(long start, long stop)
{
    for (auto [edit, value] : {std::pair{m_startFrameEdit, start}, std::pair{m_stopFrameEdit, stop}})
        if (edit)
        {
            QSignalBlocker const blocker(edit);
            edit->setText(QString::number(value + 1));
        }
}

void SE_SoundLevelEditorDlg::UpdateInfo()
{
    int const selection = m_data->GetSelection();
    bool const valid = selection >= 0 && selection < m_data->GetNbOfBuffer();
    for (QLineEdit* edit :
         {m_startTimeEdit, m_stopTimeEdit, m_startFrameEdit, m_stopFrameEdit, m_loopCountEdit})
        if (edit)
            edit->setEnabled(valid);
    SE_SoundData::SoundFormat format;
    auto const setLabel = [](QLabel* label, QString const& text)
    {
        if (label)
            label->setText(text);
    };
    auto const setVolume = [this](int value)
    {
        if (!m_volume)
            return;
        QSignalBlocker const blocker(m_volume);
        m_volume->setValue(value);
    };
    auto const setLoops = [this](long loops)
    {
        if (!m_loopCountEdit)
            return;
        QSignalBlocker const blocker(m_loopCountEdit);
        m_loopCountEdit->setText(QString::number(loops == 1 ? 0 : loops));
    };
    if (valid && m_data->GetSoundFormat(selection, format))
    {
        SetStartAndStopTime(m_data->GetStartTime(selection), m_data->GetStopTime(selection));
        SetStartAndStopFrame(m_data->GetStartFrame(selection), m_data->GetStopFrame(selection));
        setLoops(m_data->GetLooping(selection));
        UT_String name;
        m_data->GetFileName(selection, name);
        setLabel(m_soundName, name.ToQString());
        setLabel(m_soundProperties,
                 QStringList{Format("%.3f Sec", static_cast<double>(format.playTime)),
                             Format("%.3f Khz", static_cast<double>(format.sampleRate) / 1000.0),
                             Format("%.0f Bits", static_cast<double>(format.bitsPerSample)),
                             format.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo")}
                     .join(QLatin1Char(' ')));
        setVolume(static_cast<int>((m_data->GetVolume(selection) - 1.0f) * kVolumeSteps));
        return;
    }
    SetStartAndStopTime(0.0f, 0.0f);
    SetStartAndStopFrame(0, 0);
    setLoops(0);
    setLabel(m_soundName, QString());
    setLabel(m_soundProperties, QString());
    setVolume(0);
}

namespace
{
bool HasClip(SE_SoundLevelDlgData const& data)
{
    return data.GetSelection() >= 0 && data.GetSelection() < data.GetNbOfBuffer();
}

long TypedInteger(QLineEdit const* edit)
{
    return edit ? edit->text().toLong() : 0;
}

float TypedSeconds(QLineEdit const* edit)
{
    return edit ? std::max(edit->text().toFloat(), 0.0f) : 0.0f;
}
} // namespace

void SE_SoundLevelEditorDlg::OnStartFrameChange()
{
    if (!HasClip(*m_data))
        return;
    long const v = TypedInteger(m_startFrameEdit);
    m_data->SetStartFrame(m_data->GetSelection(), v <= kLargestTypedFrame ? v - 1 : kLargestTypedFrame - 1);
}

void SE_SoundLevelEditorDlg::OnStopFrameChange()
{
    if (!HasClip(*m_data))
        return;
    long const v = TypedInteger(m_stopFrameEdit);
    long const frame = v <= 0 ? 0 : v <= kLargestTypedFrame ? v - 1 : kLargestTypedFrame - 1;
    m_data->SetStopFrame(m_data->GetSelection(), frame);
}

void SE_SoundLevelEditorDlg::OnStartTimeChange()
{
    if (HasClip(*m_data))
        m_data->SetStartTime(m_data->GetSelection(), TypedSeconds(m_startTimeEdit));
}

void SE_SoundLevelEditorDlg::OnStopTimeChange()
{
    if (HasClip(*m_data))
        m_data->SetStopTime(m_data->GetSelection(), TypedSeconds(m_stopTimeEdit));
}

void SE_SoundLevelEditorDlg::OnLoopingChange()
{
    if (HasClip(*m_data))
        m_data->SetLooping(m_data->GetSelection(), std::max(TypedInteger(m_loopCountEdit), 0L));
}

void SE_SoundLevelEditorDlg::SetBufferVolume(int value)
{
    m_data->SetVolume(m_data->GetSelection(), static_cast<float>(value) / kVolumeSteps + 1.0f);
}

void SE_SoundLevelEditorDlg::zoomChanged(int value)
{
    m_data->SetZoomFactor(static_cast<float>(value) / 100.0f);
}

void SE_SoundLevelEditorDlg::OnStreamLevel(bool on)
{
    m_data->SetStreamed(on);
}

void SE_SoundLevelEditorDlg::OnEnableScrubbingClicked(bool on)
{
    m_data->SetScrubbing(on);
}

int SE_SoundLevelEditorDlg::PointerFrame() const
{
    return m_levelView ? m_levelView->GetPlaybackPointer() : 1;
}

void SE_SoundLevelEditorDlg::SetFramePointer()
{
    int const p = PointerFrame();
    if (m_currentFrame)
        m_currentFrame->setText(QString::number(p));
    UT_String name;
    int mouth = 0;
    bool const mouths = m_data->LipSyncExistAtFrame(p - 1) && m_data->GetLipSyncInfo(p - 1, name, mouth);
    int const index = std::clamp(mouth - 1, 0, 7);
    if (m_lipsyncUserName)
        m_lipsyncUserName->setText(mouths ? name.ToQString() + "(" + QLatin1Char(kMouthLetters[index]) + ")"
                                          : QString());
    if (m_lipsyncPreview)
        m_lipsyncPreview->setPixmap(m_mouths[mouths ? static_cast<std::size_t>(index) : 7]);
    for (QAbstractButton* button : m_mouthButtons)
        if (button)
            button->setEnabled(mouths);
    EnableDisableButtons();
}

void SE_SoundLevelEditorDlg::SetMouth(int mouth)
{
    int const p = PointerFrame();
    if (m_data->LipSyncExistAtFrame(p - 1))
        m_data->SetLipSyncInfo(p - 1, mouth);
    SetFramePointer();
}

void SE_SoundLevelEditorDlg::OnLipsyncMouthA()
{
    SetMouth(SE_SoundLevelDlgData::eMouthA);
}
void SE_SoundLevelEditorDlg::OnLipsyncMouthB()
{
    SetMouth(SE_SoundLevelDlgData::eMouthB);
}
void SE_SoundLevelEditorDlg::OnLipsyncMouthC()
{
    SetMouth(SE_SoundLevelDlgData::eMouthC);
}
void SE_SoundLevelEditorDlg::OnLipsyncMouthD()
{
    SetMouth(SE_SoundLevelDlgData::eMouthD);
}
void SE_SoundLevelEditorDlg::OnLipsyncMouthE()
{
    SetMouth(SE_SoundLevelDlgData::eMouthE);
}
void SE_SoundLevelEditorDlg::OnLipsyncMouthF()
{
    SetMouth(SE_SoundLevelDlgData::eMouthF);
}
void SE_SoundLevelEditorDlg::OnLipsyncMouthG()
{
    SetMouth(SE_SoundLevelDlgData::eMouthG);
}
void SE_SoundLevelEditorDlg::OnLipsyncMouthX()
{
    SetMouth(SE_SoundLevelDlgData::eMouthX);
}

void SE_SoundLevelEditorDlg::OnLipSync()
{
    if (!HasClip(*m_data))
        return;
    m_data->ComputeLipSync(m_data->GetSelection(), GetDialog());
    SetFramePointer();
}

void SE_SoundLevelEditorDlg::EnableDisableButtons()
{
    bool const selected = HasClip(*m_data);
    if (m_lipSyncButton)
        m_lipSyncButton->setEnabled(selected);
    if (m_deleteButton)
        m_deleteButton->setEnabled(selected);
    if (m_importButton)
        m_importButton->setEnabled(m_data->InsertIsOK(PointerFrame() - 1));
}

void SE_SoundLevelEditorDlg::OnImport()
{
    m_data->ImportSoundBuffer(PointerFrame() - 1, GetDialog(), UT_String());
    SetFramePointer();
    if (m_levelView)
        m_levelView->UpdateDisplay();
}

void SE_SoundLevelEditorDlg::OnDelete()
{
    if (HasClip(*m_data))
    {
        OnStopwave();
        m_data->EraseSoundBuffer(m_data->GetSelection());
    }
    SetFramePointer();
    if (m_levelView)
        m_levelView->UpdateDisplay();
}

void SE_SoundLevelEditorDlg::OnRewindlevel()
{
    if (m_player || !m_levelView)
        return;
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    m_levelView->SetPlaybackPointer(static_cast<int>(start), SE_SoundLevelView::eShowAtRight);
}

void SE_SoundLevelEditorDlg::OnGotoEndlevel()
{
    if (m_player || !m_levelView)
        return;
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    m_levelView->SetPlaybackPointer(static_cast<int>(end) - 1, SE_SoundLevelView::eShowAtRight);
}

void SE_SoundLevelEditorDlg::OnNextFramelevel()
{
    if (m_player || !m_levelView)
        return;
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    m_levelView->SetPlaybackPointer(std::min(static_cast<int>(end), PointerFrame() + 1),
                                    SE_SoundLevelView::eShowAtRight);
}

void SE_SoundLevelEditorDlg::OnPrevFramelevel()
{
    if (m_player || !m_levelView)
        return;
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    m_levelView->SetPlaybackPointer(std::max(static_cast<int>(start), PointerFrame() - 1),
                                    SE_SoundLevelView::eShowAtRight);
}

void SE_SoundLevelEditorDlg::OnRewindwave()
{
    if (m_waveView)
        m_waveView->SetPlaybackPointer(0.0f, SE_SingleWaveView::eShowAtRight);
}

void SE_SoundLevelEditorDlg::OnPlaywave()
{
    if (m_player || !HasClip(*m_data) || !SE_MediaSoundServices::m_impl)
        return;
    long const clip = m_data->GetSelection();
    m_player = SE_MediaSoundServices::m_impl->CreateBufferPlayer(m_data->GetSoundBuffer(clip));
    if (!m_player)
    {
        SetSoundPlaying(false, false);
        return;
    }
    float offset = (m_waveView ? m_waveView->GetPointerTime() : 0.0f) - m_data->GetStartTime(clip);
    SE_SoundData::SoundFormat format;
    float const rate = m_data->GetSoundFormat(clip, format) ? static_cast<float>(format.sampleRate) : 0.0f;
    if (offset < 0.0f || rate * offset + kEndSamples > static_cast<float>(m_player->GetSampleCount()))
    {
        if (m_waveView)
            m_waveView->ResetPlayBackPointer();
        offset = 0.0f;
    }
    m_player->Seek(offset);
    m_player->Play();
    m_levelPlayback = false;
    for (SE_ScrollerQt* scroller : {m_levelScroller, m_bufferScroller})
        if (scroller)
            scroller->EnableScroller(false);
    if (!m_playbackTimer)
    {
        m_playbackTimer = new QTimer(this);
        connect(m_playbackTimer, &QTimer::timeout, this, &SE_SoundLevelEditorDlg::OnPlaybackTimer);
    }
    m_playbackTimer->start(kPlaybackPollMilliseconds);
    SetSoundPlaying(true, false);
}

void SE_SoundLevelEditorDlg::OnPlaylevel()
{
    if (m_player || !SE_MediaSoundServices::m_impl || !m_levelView)
        return;
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    std::vector<SE_MediaSoundClip> clips;
    for (AS_SoundColElem const& element : m_data->InitLevelPlayBack())
        if (element.m_buffer)
        {
            SE_SoundBufferDesc const& desc = element.m_buffer->GetProperties();
            clips.push_back(
                {element.m_buffer, static_cast<int>(desc.m_startFrame), static_cast<int>(desc.m_stopFrame)});
        }
    m_player = SE_MediaSoundServices::m_impl->CreateTrackPlayer(
        clips, static_cast<int>(m_data->GetFrameRate()), static_cast<int>(end));
    if (!m_player)
    {
        SetSoundPlaying(false, true);
        return;
    }
    int p = PointerFrame();
    if (p < 1 || static_cast<float>(p) >= end)
    {
        m_levelView->SetPlaybackPointer(0, SE_SoundLevelView::eShowAtRight);
        p = static_cast<int>(start);
    }
    m_player->Seek(static_cast<float>(p - 1) / static_cast<float>(m_data->GetFrameRate()));
    m_player->Play();
    m_stoppedByUser = false;
    m_levelPlayback = true;
    for (SE_ScrollerQt* scroller : {m_levelScroller, m_bufferScroller})
        if (scroller)
            scroller->EnableScroller(false);
    if (!m_playbackTimer)
    {
        m_playbackTimer = new QTimer(this);
        connect(m_playbackTimer, &QTimer::timeout, this, &SE_SoundLevelEditorDlg::OnPlaybackTimer);
    }
    m_playbackTimer->start(kPlaybackPollMilliseconds);
    SetSoundPlaying(true, true);
}

void SE_SoundLevelEditorDlg::OnPlaybackTimer()
{
    if (!m_player)
        return;
    float const t = m_player->GetCurrentPlayTime();
    auto const endPlayback = [this]
    {
        for (SE_ScrollerQt* scroller : {m_levelScroller, m_bufferScroller})
            if (scroller)
                scroller->EnableScroller(true);
        if (m_playbackTimer)
            m_playbackTimer->stop();
    };
    if (m_levelPlayback)
    {
        float start = 0.0f;
        float end = 0.0f;
        m_data->GetRange(start, end);
        auto const rate = static_cast<float>(m_data->GetFrameRate());
        if (t >= 0.0f)
        {
            m_levelView->SetPlaybackPointer(
                std::min(static_cast<int>(end), static_cast<int>(rate * t + 1.0f)),
                SE_SoundLevelView::eShowAtLeft);
            return;
        }
        if (m_loopLevel && m_loopLevel->isChecked() && !m_stoppedByUser)
        {
            m_levelView->SetPlaybackPointer(0, SE_SoundLevelView::eShowAtRight);
            m_player->Seek((start - 1.0f) / rate);
            m_player->Play();
            return;
        }
        endPlayback();
        if (!m_stoppedByUser)
            m_levelView->SetPlaybackPointer(static_cast<int>(end), SE_SoundLevelView::eShowAtLeft);
        m_player.reset();
        SetSoundPlaying(false, true);
        return;
    }
    long const clip = m_data->GetSelection();
    float const s = m_data->GetStartTime(clip);
    float const e = m_data->GetStopTime(clip);
    auto const n = static_cast<float>(m_data->GetLooping(clip));
    float const last = s + (e - s) * n;
    if (t >= 0.0f)
    {
        if (m_waveView)
            m_waveView->SetPlaybackPointer(std::min(last, s + t), SE_SingleWaveView::eShowAtLeft);
        return;
    }
    endPlayback();
    if (m_waveView)
        m_waveView->SetPlaybackPointer(last, SE_SingleWaveView::eShowAtLeft);
    m_player.reset();
    SetSoundPlaying(false, false);
}

void SE_SoundLevelEditorDlg::OnStoplevel()
{
    m_stoppedByUser = true;
    if (m_player)
        m_player->Stop();
    m_player.reset();
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    for (SE_ScrollerQt* scroller : {m_levelScroller, m_bufferScroller})
        if (scroller)
            scroller->EnableScroller(true);
    if (m_playbackTimer)
        m_playbackTimer->stop();
    SetSoundPlaying(false, true);
}

void SE_SoundLevelEditorDlg::OnStopwave()
{
    if (m_player)
        m_player->Stop();
    m_player.reset();
    for (SE_ScrollerQt* scroller : {m_levelScroller, m_bufferScroller})
        if (scroller)
            scroller->EnableScroller(true);
    if (m_playbackTimer)
        m_playbackTimer->stop();
    SetSoundPlaying(false, false);
    if (QObject* target = m_objectToNotify)
    {
        m_objectToNotify = nullptr;
        QCoreApplication::postEvent(target, new QEvent(static_cast<QEvent::Type>(kPlaybackEndedEvent)));
    }
}

void SE_SoundLevelEditorDlg::OnPlayStoplevel(bool on)
{
    if (on)
        OnPlaylevel();
    else
        OnStoplevel();
}

void SE_SoundLevelEditorDlg::OnPlayStopwave(bool on)
{
    if (!HasClip(*m_data) && m_playStopWave)
    {
        QSignalBlocker const blocker(m_playStopWave);
        m_playStopWave->setChecked(false);
    }
    if (on)
        OnPlaywave();
    else
        OnStopwave();
}

void SE_SoundLevelEditorDlg::SetSoundPlaying(bool playing, bool level)
{
    if (playing)
    {
        for (QAbstractButton* button : m_mouthButtons)
            if (button)
                button->setEnabled(false);
    }
    else
        SetFramePointer();
    for (QAbstractButton* button : {m_playStopWave, m_rewindWave, m_rewindLevel, m_prevFrameLevel,
                                    m_playStopLevel, m_nextFrameLevel, m_gotoendLevel, m_loopLevel})
        if (button)
            button->setEnabled(!playing);
    for (QAbstractButton* button : {m_playStopLevel, m_playStopWave})
        if (button)
        {
            QSignalBlocker const blocker(button);
            bool const running = playing && (button == m_playStopLevel) == level;
            button->setChecked(running);
            if (running)
                button->setEnabled(true);
        }
    if (m_volume)
        m_volume->setEnabled(!playing);
}

bool SE_SoundLevelEditorDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GetDialog() && event->type() == QEvent::Hide)
    {
        OnStoplevel();
        OnStopwave();
        return true;
    }
    return UI_DialogController::eventFilter(watched, event);
}
