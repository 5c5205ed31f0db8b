#include "PR_AnimationSettingsUI.h"

#include "PR_Preferences.h"
#include "PR_RangeValidator.h"
#include "UI_OKCancelButtons.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{
// The field as a decimal whole number; text that is not one reads as 0.
int ReadNumber(QLineEdit const* edit)
{
    if (!edit)
        return 0;
    bool converted = false;
    int const value = edit->text().toInt(&converted, 10);
    return converted ? value : 0;
}

int AtLeastOne(int value)
{
    return value > 0 ? value : 1;
}
} // namespace

PR_AnimationSettingsUI::PR_AnimationSettingsUI(PR_Preferences* preferences, QWidget* parent)
    : UI_DialogController(parent, "Animation Settings"), m_preferences(preferences)
{
    LoadDialog("forms/PR_AnimationSettingsDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    if (!dialog)
        return;
    m_frameRateEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_frameRateEdit"));
    m_cameraWidthEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_cameraWidthEdit"));
    m_cameraHeightEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_cameraHeightEdit"));
    m_setAsDefaultButton = dialog->findChild<QPushButton*>(QStringLiteral("m_setAsDefaultButton"));

    if (m_frameRateEdit)
        m_frameRateEdit->setValidator(new PR_RangeValidator(1, 100, m_frameRateEdit));
    for (QLineEdit* const edit : {m_cameraWidthEdit, m_cameraHeightEdit})
        if (edit)
            edit->setValidator(new PR_RangeValidator(1, 2048, edit));
    if (m_setAsDefaultButton)
        connect(m_setAsDefaultButton, &QPushButton::clicked, this, &PR_AnimationSettingsUI::OnSetAsDefault);
    m_buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    for (QLineEdit* const edit : {m_frameRateEdit, m_cameraWidthEdit, m_cameraHeightEdit})
        if (edit)
            connect(edit, &QLineEdit::textEdited, this, &PR_AnimationSettingsUI::UpdateOKButton);
}

PR_AnimationSettingsUI::~PR_AnimationSettingsUI() = default;

void PR_AnimationSettingsUI::SetFrameRate(int frameRate)
{
    if (m_frameRateEdit)
        m_frameRateEdit->setText(QString::number(frameRate));
}

void PR_AnimationSettingsUI::SetCameraWidth(int width)
{
    if (m_cameraWidthEdit)
        m_cameraWidthEdit->setText(QString::number(width));
}

void PR_AnimationSettingsUI::SetCameraHeight(int height)
{
    if (m_cameraHeightEdit)
        m_cameraHeightEdit->setText(QString::number(height));
}

int PR_AnimationSettingsUI::GetFrameRate() const
{
    return AtLeastOne(ReadNumber(m_frameRateEdit));
}

int PR_AnimationSettingsUI::GetCameraWidth() const
{
    return AtLeastOne(ReadNumber(m_cameraWidthEdit));
}

int PR_AnimationSettingsUI::GetCameraHeight() const
{
    return AtLeastOne(ReadNumber(m_cameraHeightEdit));
}

bool PR_AnimationSettingsUI::CheckValidity() const
{
    return ReadNumber(m_cameraWidthEdit) > 0 && ReadNumber(m_frameRateEdit) > 0 &&
           ReadNumber(m_cameraHeightEdit) > 0;
}

void PR_AnimationSettingsUI::UpdateOKButton(QString const&)
{
    bool const valid = CheckValidity();
    if (m_buttons)
        m_buttons->EnableBtnOK(valid);
    if (m_setAsDefaultButton)
        m_setAsDefaultButton->setEnabled(valid);
}

void PR_AnimationSettingsUI::OnSetAsDefault()
{
    if (!CheckValidity() || !m_preferences)
        return;
    m_preferences->SetAnimFrameRate(static_cast<unsigned>(ReadNumber(m_frameRateEdit)));
    m_preferences->m_cameraWidth = ReadNumber(m_cameraWidthEdit);
    m_preferences->m_cameraHeight = ReadNumber(m_cameraHeightEdit);
}
