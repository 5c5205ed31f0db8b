#pragma once
// Records a sound for the current sound level while a silent preview of the animation plays, so that the user
// speaks in time with the pictures. It plays the take (or the level's current sound), removes the current
// sound, and on OK puts the take into the level in place of the current sound through a hidden reduced
// editor, whose edit command then commits "Record Sound".

#include "PL_FileSpec.h"
#include "UI_DialogController.h"

class QAbstractButton;
class SE_MoviePreview;
class SE_SimpleSoundLevelEditorDlg;
class SE_SoundRecorderIntrf;

class SE_SoundRecordDlg : public UI_DialogController
{
    Q_OBJECT
public:
    static constexpr char const* kForm = "forms/SoundRecordDlg.ui";

    SE_SoundRecordDlg(QWidget* parent, SE_SoundRecorderIntrf* manager, SE_SimpleSoundLevelEditorDlg* editor,
                      PL_FileSpec movie);
    ~SE_SoundRecordDlg() override;

    bool HasRecording() const { return m_hasRecording; }
    bool IsPlaying() const { return m_playing; }
    bool IsRecording() const { return m_recording; }
    bool SoundRemoved() const { return m_soundRemoved; }
    SE_MoviePreview* GetPreview() const { return m_preview; }

public slots:
    void onRecord();
    void onStop();
    void onPlay();
    void onOK();
    void OnDelete();
    void Delete();
    void onQuit();

protected:
    void customEvent(QEvent* event) override;

private:
    void Init();
    bool EditorHasSound() const;

    SE_SimpleSoundLevelEditorDlg* m_editor;
    SE_SoundRecorderIntrf* m_manager;
    QAbstractButton* m_recordButton = nullptr;
    QAbstractButton* m_playButton = nullptr;
    QAbstractButton* m_quitButton = nullptr;
    QAbstractButton* m_cancelButton = nullptr;
    SE_MoviePreview* m_preview = nullptr;
    bool m_hasRecording = false;
    bool m_playing = false;
    bool m_recording = false;
    bool m_soundRemoved = false;
    PL_FileSpec m_movie;
    bool m_quitting = false;
};
