#include "SE_SimpleSoundLevelEditorDlg.h"

#include "AS_CellIteratorObservable.h"
#include "PR_Preferences.h"
#include "SE_ScrollerQt.h"
#include "SE_SingleWaveView.h"
#include "SE_SoundLevelView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>

SE_SimpleSoundLevelEditorDlg::SE_SimpleSoundLevelEditorDlg(QWidget* parent) : SE_SoundLevelEditorDlg(parent)
{
}

bool SE_SimpleSoundLevelEditorDlg::HasSelection() const
{
    int const selection = m_data->GetSelection();
    return selection >= 0 && selection < m_data->GetNbOfBuffer();
}

void SE_SimpleSoundLevelEditorDlg::Init()
{
    m_advancedFrame = Find<QFrame>("advancedFrame");
    m_advancedButton = Find<QAbstractButton>("advancedOptions_pushButton");
    m_fitButton = Find<QWidget>("fit_pushButton");
    SE_SoundLevelEditorDlg::Init();
    for (QWidget* reduced : {static_cast<QWidget*>(m_advancedButton), m_fitButton})
        if (reduced)
            reduced->show();
    if (QDialog* form = GetDialog())
    {
        QFont font = form->font();
        font.setFamily(QStringLiteral("LCD Normal"));
        for (QLabel* label : form->findChildren<QLabel*>())
            label->setFont(font);
        for (QGroupBox* group : form->findChildren<QGroupBox*>())
            group->setFont(font);
    }
    OnAdvancedClicked();
    if (auto* fit = qobject_cast<QAbstractButton*>(m_fitButton))
        connect(fit, &QAbstractButton::clicked, this, &SE_SimpleSoundLevelEditorDlg::OnFitClicked);
    if (m_advancedButton)
        connect(m_advancedButton, &QAbstractButton::clicked, this,
                &SE_SimpleSoundLevelEditorDlg::OnAdvancedClicked);
    if (m_levelScroller)
        m_levelScroller->hide();
    if (m_levelScrollBar)
        m_levelScrollBar->hide();
    m_data->SetZoomFactor(0.0f);
    if (m_data->GetNbOfBuffer() > 0)
        SelectSoundUpdateView();
}

void SE_SimpleSoundLevelEditorDlg::InitInterface()
{
    SE_SoundLevelEditorDlg::InitInterface();
    if (m_zoomSlider)
        m_zoomSlider->setValue(0);
}

void SE_SimpleSoundLevelEditorDlg::SelectSoundUpdateView()
{
    if (m_levelView)
        m_levelView->SetSelection(0);
    if (m_waveView)
    {
        m_data->SetSecondsAcross(m_waveView->GetWaveView()->GetNbOfSecondWidth());
        m_waveView->UpdateDisplay();
    }
}

void SE_SimpleSoundLevelEditorDlg::ImportRecordedFile(QString const& path)
{
    OnDelete();
    m_data->ImportSoundBuffer(PointerFrame() - 1, GetDialog(), UT_String(path));
    SetFramePointer();
    if (m_levelView)
        m_levelView->UpdateDisplay();
    if (m_data->GetNbOfBuffer() > 0)
        SelectSoundUpdateView();
    Accept();
}

void SE_SimpleSoundLevelEditorDlg::OnFitClicked()
{
    if (!HasSelection() || !m_waveView)
        return;
    float const seconds = m_waveView->GetWaveView()->GetNbOfSecondWidth();
    unsigned const rate =
        PR_Preferences::GetInstance() ? PR_Preferences::GetInstance()->GetAnimFrameRate() : 24;
    long frames = std::max(static_cast<long>(static_cast<float>(rate) * seconds), 0L);
    frames = std::min(frames, static_cast<long>(AS_GlobalCellIteratorObservable.GetMaxVisibleRange()));
    m_data->SetStopFrame(m_data->GetSelection(), frames);
    m_data->SetStartFrame(m_data->GetSelection(), 0);
}

void SE_SimpleSoundLevelEditorDlg::OnImport()
{
    SE_SoundLevelEditorDlg::OnImport();
    if (m_data->GetNbOfBuffer() > 0)
    {
        SelectSoundUpdateView();
        OnStopFrameChange();
    }
}

void SE_SimpleSoundLevelEditorDlg::OnStopTimeChange()
{
    if (!HasSelection() || !m_stopTimeEdit)
        return;
    SE_SoundData::SoundFormat format;
    float const duration = m_data->GetSoundFormat(m_data->GetSelection(), format) ? format.playTime : 0.0f;
    float const typed = std::max(m_stopTimeEdit->text().toFloat(), 0.0f);
    m_data->SetStopTime(m_data->GetSelection(), std::min(typed, duration));
}

void SE_SimpleSoundLevelEditorDlg::SetStartAndStopTime(float start, float stop)
{
    for (auto [edit, value] : {std::pair{m_startTimeEdit, start}, std::pair{m_stopTimeEdit, stop}})
        if (edit)
        {
            QSignalBlocker const blocker(edit);
            char text[64];
            std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
            edit->setText(QString::fromLatin1(text));
        }
}

void SE_SimpleSoundLevelEditorDlg::EnableDisableButtons()
{
    bool const selected = HasSelection();
    if (m_deleteButton)
        m_deleteButton->setEnabled(selected);
    // A sound is imported only while there is none.
    if (m_importButton)
        m_importButton->setEnabled(!selected);
    if (m_fitButton)
        m_fitButton->setEnabled(selected);
}

void SE_SimpleSoundLevelEditorDlg::OnAdvancedClicked()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    bool const advanced = !(preferences && preferences->GetAdvancedMode());
    if (preferences)
    {
        preferences->SetAdvancedMode(advanced);
        PR_Preferences::StoreUserPref(UT_String("General"), UT_String("AdvancedMode"), advanced ? 1 : 0);
    }
    if (m_advancedFrame)
        m_advancedFrame->setVisible(advanced);
    int const height = advanced ? kAdvancedHeight : kPlainHeight;
    if (QDialog* form = GetDialog())
    {
        form->setMinimumHeight(height);
        form->setMaximumHeight(height);
        // A form without a width limit keeps its width.
        int const width = form->maximumWidth() < QWIDGETSIZE_MAX ? form->maximumWidth() : form->width();
        form->resize(width, height);
    }
    if (m_advancedButton)
        m_advancedButton->setText(advanced ? tr("Hide advanced options") : tr("Show advanced options"));
}
