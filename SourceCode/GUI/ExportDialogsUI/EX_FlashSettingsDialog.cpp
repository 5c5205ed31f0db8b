#include "EX_FlashSettingsDialog.h"

#include "UT_String.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace
{
void SetBox(QCheckBox* box, bool on)
{
    if (box)
        box->setChecked(on);
}

bool IsOn(QCheckBox const* box)
{
    return box && box->isChecked();
}
} // namespace

EX_FlashSettingsDialog::EX_FlashSettingsDialog(QWidget* parent)
    : UI_DialogController(parent, "EX_FlashSettingsDialog")
{
    LoadDialog("forms/FlashSettings.ui", parent);
    if (QDialog* const dialog = GetDialog())
    {
        dialog->setWindowTitle(QCoreApplication::translate("EX_FlashSettingsDialog", "Flash Settings"));
        m_chProtect = dialog->findChild<QCheckBox*>(QStringLiteral("m_chProtect"));
        m_chExportClip = dialog->findChild<QCheckBox*>(QStringLiteral("m_chExportClip"));
        m_chExportPalette = dialog->findChild<QCheckBox*>(QStringLiteral("m_chExportPalette"));
        m_chCompress = dialog->findChild<QCheckBox*>(QStringLiteral("m_chCompress"));
        m_chIncludePreloader = dialog->findChild<QCheckBox*>(QStringLiteral("m_chIncludePreloader"));
        m_slJpegQuality = dialog->findChild<QSlider*>(QStringLiteral("m_slJpegQuality"));
        m_leJpegQuality = dialog->findChild<QLineEdit*>(QStringLiteral("m_leJpegQuality"));
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_leJpegQuality)
    {
        m_leJpegQuality->setValidator(new QIntValidator(0, 100, m_leJpegQuality));
        connect(m_leJpegQuality, &QLineEdit::textEdited, this,
                &EX_FlashSettingsDialog::onLEJpegQualityKillFocus);
    }
    if (m_slJpegQuality)
    {
        connect(m_slJpegQuality, &QSlider::valueChanged, this,
                &EX_FlashSettingsDialog::onSLJpegQualitySliderMoved);
        onSLJpegQualitySliderMoved(m_slJpegQuality->value());
    }
}

EX_FlashSettingsDialog::~EX_FlashSettingsDialog() = default;

void EX_FlashSettingsDialog::onSLJpegQualitySliderMoved(int value)
{
    if (m_leJpegQuality)
        m_leJpegQuality->setText(QString::number(value));
}

void EX_FlashSettingsDialog::onLEJpegQualityKillFocus()
{
    if (!m_slJpegQuality || !m_leJpegQuality)
        return;
    bool ok = false;
    int value = m_leJpegQuality->text().trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    // The field is not rewritten while the user types in it unless the slider had to clamp the number.
    {
        QSignalBlocker const quiet(m_slJpegQuality);
        m_slJpegQuality->setValue(value);
    }
    if (m_slJpegQuality->value() != value)
        m_leJpegQuality->setText(QString::number(m_slJpegQuality->value()));
}

void EX_FlashSettingsDialog::SetJpegQuality(int quality)
{
    if (m_slJpegQuality)
        m_slJpegQuality->setValue(quality);
}

void EX_FlashSettingsDialog::SetProtectMovie(bool protect)
{
    SetBox(m_chProtect, protect);
}

void EX_FlashSettingsDialog::SetExportClip(bool clip)
{
    SetBox(m_chExportClip, clip);
}

void EX_FlashSettingsDialog::SetExportPalette(bool palette)
{
    SetBox(m_chExportPalette, palette);
}

void EX_FlashSettingsDialog::SetKompress(bool compress)
{
    SetBox(m_chCompress, compress);
}

void EX_FlashSettingsDialog::SetIncludePreloader(bool preloader)
{
    SetBox(m_chIncludePreloader, preloader);
}

int EX_FlashSettingsDialog::GetJpegQuality() const
{
    return m_slJpegQuality ? m_slJpegQuality->value() : 0;
}

bool EX_FlashSettingsDialog::GetProtectMovie() const
{
    return IsOn(m_chProtect);
}

bool EX_FlashSettingsDialog::GetExportClip() const
{
    return IsOn(m_chExportClip);
}

bool EX_FlashSettingsDialog::GetExportPalette() const
{
    return IsOn(m_chExportPalette);
}

bool EX_FlashSettingsDialog::GetKompress() const
{
    return IsOn(m_chCompress);
}

bool EX_FlashSettingsDialog::GetIncludePreloader() const
{
    return IsOn(m_chIncludePreloader);
}
