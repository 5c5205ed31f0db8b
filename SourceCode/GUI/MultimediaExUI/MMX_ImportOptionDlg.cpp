#include "MMX_ImportOptionDlg.h"

#include "PR_Preferences.h"
#include "UT_String.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>

#include <algorithm>

namespace
{
char const* const kSection = "Import";
char const* const kCheckedKey = "checkedItems";
char const* const kAlphaKey = "alphaScale";
// Only the image scaling box is checked at first, and movie frames get half opacity when asked for.
constexpr int kDefaultChecked = UT_ImportOptionDlg::eImageOptions;
constexpr int kDefaultAlpha = 50;

// By bit: the group box and its check box.
struct Group
{
    int bit;
    char const* box;
    char const* check;
};
constexpr Group kGroups[] = {
    {UT_ImportOptionDlg::eMovieOptions, "movieOptions", "m_enableAlphaOverrideCheckBox"},
    {UT_ImportOptionDlg::eIllustratorOptions, "groupBox", "preserveIllustratorLayers"},
    {UT_ImportOptionDlg::eLayeredOptions, "gbPSDOptions", "preservePSDLayers"},
    {UT_ImportOptionDlg::eImageOptions, "gbImageOptions", "scaleImageToPrgRes"},
};
} // namespace

MMX_ImportOptionDlg::MMX_ImportOptionDlg(int mask, QWidget* parent)
    : UI_DialogController(parent, "Import Options")
{
    LoadDialog("forms/MMX_ImportOptionDlg.ui", parent);
    if (QDialog* dialog = GetDialog())
    {
        dialog->setWindowTitle(QCoreApplication::translate("QObject", "Import Options"));
        m_alphaCheck = dialog->findChild<QCheckBox*>(QStringLiteral("m_enableAlphaOverrideCheckBox"));
        m_alphaEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_alphaLineEdit"));
        m_illustratorCheck = dialog->findChild<QCheckBox*>(QStringLiteral("preserveIllustratorLayers"));
        m_psdCheck = dialog->findChild<QCheckBox*>(QStringLiteral("preservePSDLayers"));
        m_scaleCheck = dialog->findChild<QCheckBox*>(QStringLiteral("scaleImageToPrgRes"));
    }
    if (m_alphaEdit)
        m_alphaEdit->setValidator(new QIntValidator(1, 100, m_alphaEdit));
    if (m_alphaCheck && m_alphaEdit)
        connect(m_alphaCheck, &QCheckBox::toggled, m_alphaEdit, &QLineEdit::setEnabled);
    m_checked = PR_Preferences::LoadUserPref(UT_String(kSection), UT_String(kCheckedKey), kDefaultChecked);
    int const alpha = PR_Preferences::LoadUserPref(UT_String(kSection), UT_String(kAlphaKey), kDefaultAlpha);
    if (m_alphaEdit)
        m_alphaEdit->setText(QString::number(alpha));
    SetEnabled(mask);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

MMX_ImportOptionDlg::~MMX_ImportOptionDlg() = default;

QCheckBox* MMX_ImportOptionDlg::GetCheckBox(int bit) const
{
    switch (bit)
    {
    case eMovieOptions:
        return m_alphaCheck;
    case eIllustratorOptions:
        return m_illustratorCheck;
    case eLayeredOptions:
        return m_psdCheck;
    case eImageOptions:
        return m_scaleCheck;
    default:
        return nullptr;
    }
}

bool MMX_ImportOptionDlg::ExecOverriden()
{
    return Exec() != 0;
}

void MMX_ImportOptionDlg::SetEnabled(int mask)
{
    m_enabled = mask;
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    for (Group const& group : kGroups)
    {
        if (auto* box = dialog->findChild<QGroupBox*>(QLatin1String(group.box)))
            box->setVisible((mask & group.bit) != 0);
        if (QCheckBox* check = GetCheckBox(group.bit))
        {
            bool const enabled = (mask & group.bit) != 0;
            check->setEnabled(enabled);
            check->setChecked(enabled && (m_checked & group.bit) != 0);
        }
    }
    if (m_alphaEdit)
        m_alphaEdit->setEnabled(m_alphaCheck && m_alphaCheck->isChecked());
    // Hidden groups leave no room behind.
    dialog->adjustSize();
    dialog->resize(dialog->minimumSizeHint().expandedTo(QSize(0, 0)));
}

void MMX_ImportOptionDlg::Accept()
{
    int checked = 0;
    for (Group const& group : kGroups)
    {
        QCheckBox* check = GetCheckBox(group.bit);
        if (check && check->isEnabled())
            checked |= check->isChecked() ? group.bit : 0;
        else
            checked |= m_checked & group.bit;
    }
    m_checked = checked;
    PR_Preferences::StoreUserPref(UT_String(kSection), UT_String(kCheckedKey), m_checked);
    if (m_alphaEdit)
        PR_Preferences::StoreUserPref(UT_String(kSection), UT_String(kAlphaKey), m_alphaEdit->text().toInt());
    UI_DialogController::Accept();
}

float MMX_ImportOptionDlg::GetAlphaScale()
{
    if (!m_alphaCheck || !m_alphaCheck->isChecked() || !m_alphaEdit)
        return 100.0f;
    bool number = false;
    float const value = m_alphaEdit->text().toFloat(&number);
    if (!number || !(value > 0.0f))
        return 0.0f;
    return std::min(value, 100.0f);
}

bool MMX_ImportOptionDlg::GetIllustratorLayerPreserve()
{
    return m_illustratorCheck && m_illustratorCheck->isEnabled() && m_illustratorCheck->isChecked();
}

bool MMX_ImportOptionDlg::GetPsdLayerPreserve()
{
    return m_psdCheck && m_psdCheck->isEnabled() && m_psdCheck->isChecked();
}

bool MMX_ImportOptionDlg::GetIfImageScaled()
{
    return m_scaleCheck && m_scaleCheck->isEnabled() && !m_scaleCheck->isChecked();
}

void MMX_ImportOptionDlg::Remembered(QCheckBox* box, int bit, bool on)
{
    if (on && box)
        box->setChecked((m_checked & bit) != 0);
}

void MMX_ImportOptionDlg::setAlphaEnabled(bool on)
{
    Remembered(m_alphaCheck, eMovieOptions, on);
}

void MMX_ImportOptionDlg::setIllustrLayersEnabled(bool on)
{
    Remembered(m_illustratorCheck, eIllustratorOptions, on);
}

void MMX_ImportOptionDlg::setPsdLayersEnabled(bool on)
{
    Remembered(m_psdCheck, eLayeredOptions, on);
}

void MMX_ImportOptionDlg::setScaleImageToPrgResEnabled(bool on)
{
    Remembered(m_scaleCheck, eImageOptions, on);
}
