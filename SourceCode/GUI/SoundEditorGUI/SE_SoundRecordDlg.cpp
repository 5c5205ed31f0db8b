#include "SE_SoundRecordDlg.h"

#include "AS_CellIteratorObservable.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "SE_MediaSoundServices.h"
#include "SE_MoviePreview.h"
#include "SE_RemoveSound.h"
#include "SE_SimpleSoundLevelEditorDlg.h"
#include "UT_AnnoyingMessage.h"
#include "UT_Id.h"
#include "UT_MessageHandler.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QVBoxLayout>

SE_SoundRecordDlg::SE_SoundRecordDlg(QWidget* parent, SE_SoundRecorderIntrf* manager,
                                     SE_SimpleSoundLevelEditorDlg* editor, PL_FileSpec movie)
    : UI_DialogController(parent, "SE_SoundRecordDlg"), m_editor(editor), m_manager(manager),
      m_movie(std::move(movie))
{
    LoadDialog(kForm, parent, true);
    if (QDialog* dialog = GetDialog())
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::CustomizeWindowHint);
    Init();
}

SE_SoundRecordDlg::~SE_SoundRecordDlg()
{
    if (m_manager && (m_recording || m_playing))
        m_manager->closeStream();
}

bool SE_SoundRecordDlg::EditorHasSound() const
{
    return m_editor && m_editor->HasSelection();
}

void SE_SoundRecordDlg::Init()
{
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    if (auto* frame = dialog->findChild<QFrame*>(QStringLiteral("videoPlayer")))
    {
        m_preview = new SE_MoviePreview(frame);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_preview);
    }
    QString const path = m_movie.GetFilePath().ToQString();
    bool const loaded = m_preview && m_movie.IsValid() && m_preview->Load(path);
    if (!loaded)
        UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                      UT_String(tr("There was an error loading the preview. Please try again.\n[E1261]")));

    m_hasRecording = false;
    m_recordButton = dialog->findChild<QAbstractButton*>(QStringLiteral("recordButton"));
    m_playButton = dialog->findChild<QAbstractButton*>(QStringLiteral("playButton"));
    m_quitButton = dialog->findChild<QAbstractButton*>(QStringLiteral("quitButton"));
    m_cancelButton = dialog->findChild<QAbstractButton*>(QStringLiteral("cancelButton"));
    bool const sound = EditorHasSound();
    if (m_playButton)
        m_playButton->setEnabled(sound);
    if (m_cancelButton)
        m_cancelButton->setEnabled(sound);
    if (m_recordButton)
        connect(m_recordButton, &QAbstractButton::clicked, this, &SE_SoundRecordDlg::onRecord);
    if (m_playButton)
        connect(m_playButton, &QAbstractButton::clicked, this, &SE_SoundRecordDlg::onPlay);
    if (m_quitButton)
        connect(m_quitButton, &QAbstractButton::clicked, this, &SE_SoundRecordDlg::onOK);
    if (m_cancelButton)
        connect(m_cancelButton, &QAbstractButton::clicked, this, &SE_SoundRecordDlg::OnDelete);
    // Closing the window keeps the take, as OK does.
    connect(dialog, &QDialog::rejected, this, &SE_SoundRecordDlg::onOK);
}

void SE_SoundRecordDlg::onRecord()
{
    if (m_playing || m_recording)
    {
        onStop();
        return;
    }
    if (!m_soundRemoved && (EditorHasSound() || m_hasRecording) &&
        !UT_AnnoyingQuestionMessage(
            UT_String(tr("This will overwrite the current sound. Do you want to continue?")),
            UT_String(tr("Yes")), UT_String(tr("Cancel"))))
    {
        if (m_recordButton)
            m_recordButton->setChecked(false);
        return;
    }
    if (m_quitButton)
        m_quitButton->setEnabled(false);
    if (m_preview)
    {
        m_preview->Rewind();
        m_preview->Play();
    }
    if (m_manager && m_manager->startRecording())
    {
        if (m_playButton)
            m_playButton->setEnabled(false);
        if (m_cancelButton)
            m_cancelButton->setEnabled(false);
        m_recording = true;
    }
}

void SE_SoundRecordDlg::onStop()
{
    if (m_manager)
        m_manager->closeStream();
    if (m_preview)
        m_preview->Stop();
    m_hasRecording = m_manager && m_manager->GetRecordingSize() > 0;
    if (!m_hasRecording && m_editor)
        m_editor->OnPlayStopwave(false);
    if (m_playButton)
        m_playButton->setEnabled(m_hasRecording || EditorHasSound());
    for (QAbstractButton* button : {m_quitButton, m_cancelButton, m_recordButton})
        if (button)
            button->setEnabled(true);
    m_playing = false;
    m_recording = false;
    for (QAbstractButton* button : {m_recordButton, m_playButton})
        if (button)
            button->setChecked(false);
}

void SE_SoundRecordDlg::onPlay()
{
    if (m_playing || m_recording)
    {
        onStop();
        return;
    }
    if (m_preview)
    {
        m_preview->Rewind();
        m_preview->Play();
    }
    if (!m_hasRecording)
    {
        if (!m_editor)
            return;
        m_editor->SetObjectToNotify(this);
        m_editor->OnRewindwave();
        m_editor->OnPlayStopwave(true);
    }
    else if (!m_manager || !m_manager->startPlaying(this))
        return;
    for (QAbstractButton* button : {m_quitButton, m_recordButton, m_cancelButton})
        if (button)
            button->setEnabled(false);
    m_playing = true;
}

void SE_SoundRecordDlg::customEvent(QEvent*)
{
    // The end of the clip's or the take's playback, while the dialog runs.
    if (Result() != 0)
        onStop();
}

void SE_SoundRecordDlg::Delete()
{
    AS_SoundLevel const* level =
        dynamic_cast<AS_SoundLevel*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!level || !EditorHasSound() || m_soundRemoved)
        return;
    SE_RemoveSoundAt(CAnimationSetObj::s_pAS, AS_GlobalCellIteratorObservable, 0);
    m_soundRemoved = true;
}

void SE_SoundRecordDlg::OnDelete()
{
    if (UT_MessageBox(UT_MessageHandler::eInfo, UT_String(),
                      UT_String(tr("This will delete the current sound. Do you want to continue?")),
                      UT_String(tr("Yes")), UT_String(tr("No"))) != 1)
        return;
    if (m_manager)
        m_manager->Init();
    Delete();
    m_hasRecording = false;
    for (QAbstractButton* button : {m_cancelButton, m_playButton})
        if (button)
            button->setEnabled(false);
}

void SE_SoundRecordDlg::onOK()
{
    // Closing the form rejects it, which lands here again.
    if (m_quitting)
        return;
    m_quitting = true;
    onStop();
    if (m_hasRecording && m_manager && m_editor)
    {
        // The take is written first: a take that cannot be kept removes nothing and ends as a cancel.
        QString const path = m_manager->saveRecordingToFile(static_cast<int>(UT_Id().AsInt64() & 0x7FFFFFFF));
        if (path.isEmpty())
            m_hasRecording = false;
        else
        {
            Delete();
            m_editor->ImportRecordedFile(path);
            QFile::remove(path);
            m_manager->Init();
        }
    }
    onQuit();
}

void SE_SoundRecordDlg::onQuit()
{
    if (m_movie.IsValid())
        QFile::remove(m_movie.GetFilePath().ToQString());
    if (m_hasRecording)
        Accept();
    else
        Reject();
}
