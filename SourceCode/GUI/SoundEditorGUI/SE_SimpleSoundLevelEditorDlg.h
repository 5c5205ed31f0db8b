#pragma once
// The reduced sound element editor: no level strip, the first clip only, the wave scaled so that the whole
// sound fits, a Fit button that makes the clip start at frame 0 and last as long as its sound, and advanced
// fields the user shows or hides. The recorder drives a hidden one to play the current sound and to put a
// take in its place.

#include "SE_SoundLevelEditorDlg.h"

class QAbstractButton;
class QFrame;

class SE_SimpleSoundLevelEditorDlg : public SE_SoundLevelEditorDlg
{
    Q_OBJECT
public:
    // The form's heights without and with the advanced options.
    static constexpr int kPlainHeight = 320;
    static constexpr int kAdvancedHeight = 388;

    explicit SE_SimpleSoundLevelEditorDlg(QWidget* parent);

    bool HasSelection() const;
    void SelectSoundUpdateView();
    // Replaces the current clip by the file at the level pointer and accepts the dialog.
    void ImportRecordedFile(QString const& path);

public slots:
    void OnImport() override;
    void OnStopTimeChange() override;
    void OnAdvancedClicked();
    void OnFitClicked();

protected:
    void InitInterface() override;
    void Init() override;
    void SetStartAndStopTime(float start, float stop) override;
    void EnableDisableButtons() override;

private:
    QFrame* m_advancedFrame = nullptr;
    QAbstractButton* m_advancedButton = nullptr;
    QWidget* m_fitButton = nullptr;
};
