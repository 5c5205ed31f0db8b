#pragma once
// The modal dialog in which the user edits the open project's frame rate and camera size, and may make the
// three values the defaults of new scenes. It never changes the project: its caller reads the values back
// after an accepted run.
#include "UI_DialogController.h"

#include <QString>

class PR_Preferences;
class QLineEdit;
class QPushButton;
class UI_OKCancelButtons;

class PR_AnimationSettingsUI : public UI_DialogController
{
    Q_OBJECT
public:
    PR_AnimationSettingsUI(PR_Preferences* preferences, QWidget* parent);
    ~PR_AnimationSettingsUI() override;

    void SetFrameRate(int frameRate);
    void SetCameraWidth(int width);
    void SetCameraHeight(int height);
    // The field's number when above 0, otherwise 1.
    int GetFrameRate() const;
    int GetCameraWidth() const;
    int GetCameraHeight() const;

    // Every field reads as a whole number above 0.
    bool CheckValidity() const;

public slots:
    void UpdateOKButton(QString const& text);
    void OnSetAsDefault();

private:
    PR_Preferences* m_preferences;
    QLineEdit* m_frameRateEdit = nullptr;
    QLineEdit* m_cameraWidthEdit = nullptr;
    QLineEdit* m_cameraHeightEdit = nullptr;
    QPushButton* m_setAsDefaultButton = nullptr;
    UI_OKCancelButtons* m_buttons = nullptr;
};
