#include "DS_SmallDialogs.h"

#include "BM_System.h"
#include "CDopeSheetObj.h"
#include "DS_DialogSupport.h"
#include "GUT_FileDialog.h"
#include "PL_FileSpec.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>

using ds_dialog::Find;

namespace
{

// The sheet's last frame.
constexpr int kMaxFrames = 16000;

UT_String Tr(char const* context, char const* text)
{
    return UT_String(QCoreApplication::translate(context, text));
}

void SetSpinValue(QSpinBox* box, int value)
{
    if (!box)
        return;
    box->setValue(value);
    box->selectAll();
}

void SetRange(QSpinBox* box, int lowest, int highest)
{
    if (!box)
        return;
    box->setRange(lowest, highest);
    box->selectAll();
}

// Trims the edit's text at both ends and leaves the trimmed text in the edit, where the user sees what was
// checked.
UT_String TrimEdit(QLineEdit* edit)
{
    if (!edit)
        return UT_String();
    QString const trimmed = edit->text().trimmed();
    edit->setText(trimmed);
    return UT_String(trimmed);
}

} // namespace

namespace ds_dialog
{

void Refuse(char const* context, UT_String const& text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, Tr(context, "Error"), text, UT_String(), UT_String(),
                  UT_String());
}

std::optional<std::vector<PL_FileSpec>> ChooseImagesToImport(QWidget* parent)
{
    BM_System* const bitmaps = BM_System::GetInstance();
    if (!bitmaps || !bitmaps->Initialize())
        return std::nullopt;
    UT_String extension;
    UT_String filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    PL_FileSpec start;
    start.IFileSpec(PL_FileSpec::kUserPicturesFolder);
    return GUT_FileDialog::GetOpenFileName(true, start, filter, parent, "ImageImport", UT_String());
}

} // namespace ds_dialog

QValidator* DS_MakeNameValidator(QObject* parent)
{
    // Written {0,18}: PCRE2 reads "{,18}" as plain text, which would refuse every name.
    static QString const pattern =
        QStringLiteral(R"(^[^\s.*/\\<>:?"|][^.*/\\<>:?"|]{0,18}[^\s.*/\\<>:?"|]$)");
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

CExposureDialog::CExposureDialog(QWidget* parent) : UI_DialogController(parent, "Set Exposure Dialog")
{
    LoadDialog("forms/DS_ExposureDlg.ui", parent, true);
    m_framesEdit = Find<QSpinBox>(GetDialog(), "m_framesEdit");
    SetRange(m_framesEdit, 1, 999);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void CExposureDialog::SetFrames(int frames)
{
    SetSpinValue(m_framesEdit, frames);
}

int CExposureDialog::GetFrames() const
{
    return m_framesEdit ? m_framesEdit->value() : 0;
}

void CExposureDialog::Accept()
{
    UI_DialogController::Accept();
}

CCreateCellDialog::CCreateCellDialog(bool namedAllowed, QWidget* parent)
    : UI_DialogController(parent, "Create Cell Dialog"), m_namedAllowed(namedAllowed),
      m_rememberedNamed(namedAllowed)
{
    LoadDialog("forms/DS_CreateCellDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    m_numberEdit = Find<QSpinBox>(dialog, "m_numberEdit");
    m_namedCheckBox = Find<QCheckBox>(dialog, "m_namedCheckBox");
    m_inAllElementsCheckBox = Find<QCheckBox>(dialog, "m_inAllElementsCheckBox");
    m_beforeButton = Find<QRadioButton>(dialog, "m_beforeButton");
    m_afterButton = Find<QRadioButton>(dialog, "m_afterButton");
    m_buttonGroup1 = Find<QGroupBox>(dialog, "m_buttonGroup1");
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_numberEdit)
    {
        m_numberEdit->setRange(1, 999);
        m_numberEdit->setValue(1);
        m_numberEdit->selectAll();
    }
    if (m_namedCheckBox)
    {
        m_namedCheckBox->setChecked(namedAllowed);
        m_namedCheckBox->setEnabled(namedAllowed);
    }
    if (m_inAllElementsCheckBox)
        m_inAllElementsCheckBox->setChecked(false);
    if (m_buttonGroup1)
    {
        m_beforeAfter = new QButtonGroup(m_buttonGroup1);
        if (m_beforeButton)
            m_beforeAfter->addButton(m_beforeButton, 0);
        if (m_afterButton)
            m_beforeAfter->addButton(m_afterButton, 1);
        m_beforeAfter->setExclusive(true);
    }
    SetBefore(true);
    if (m_inAllElementsCheckBox)
        connect(m_inAllElementsCheckBox, &QCheckBox::toggled, this,
                &CCreateCellDialog::OnInAllElementsToggled);
}

void CCreateCellDialog::SetBefore(bool before)
{
    if (before && m_beforeButton)
        m_beforeButton->setChecked(true);
    else if (!before && m_afterButton)
        m_afterButton->setChecked(true);
}

bool CCreateCellDialog::GetBefore() const
{
    return m_beforeButton && m_beforeButton->isChecked();
}

void CCreateCellDialog::SetNumber(int number)
{
    SetSpinValue(m_numberEdit, number);
}

int CCreateCellDialog::GetNumber() const
{
    return m_numberEdit ? m_numberEdit->value() : 0;
}

void CCreateCellDialog::SetNamed(bool named)
{
    if (m_namedCheckBox)
        m_namedCheckBox->setChecked(named);
}

bool CCreateCellDialog::GetNamed() const
{
    return m_namedCheckBox && m_namedCheckBox->isChecked();
}

bool CCreateCellDialog::GetInAllElements() const
{
    return m_inAllElementsCheckBox && m_inAllElementsCheckBox->isChecked();
}

void CCreateCellDialog::OnInAllElementsToggled()
{
    if (!m_namedCheckBox)
        return;
    if (!m_allElementsMode)
        m_rememberedNamed = m_namedCheckBox->isChecked();
    if (!m_namedAllowed)
    {
        m_namedCheckBox->setChecked(false);
        return;
    }
    // Blank frames inserted in every element are never named; the user's choice comes back afterwards.
    if (m_allElementsMode)
    {
        m_namedCheckBox->setChecked(m_rememberedNamed);
        m_allElementsMode = false;
        m_namedCheckBox->setEnabled(true);
    }
    else
    {
        m_namedCheckBox->setChecked(false);
        m_allElementsMode = true;
        m_namedCheckBox->setEnabled(false);
    }
}

void CCreateCellDialog::Accept()
{
    UI_DialogController::Accept();
}

DS_CreateCycleDlg::DS_CreateCycleDlg(QWidget* parent) : UI_DialogController(parent, "Create Cycle Dialog")
{
    LoadDialog("forms/DS_CreateCycleDlg.ui", parent, true);
    m_cycleEdit = Find<QSpinBox>(GetDialog(), "m_cycleEdit");
    SetRange(m_cycleEdit, 2, 100);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

int DS_CreateCycleDlg::GetCycle() const
{
    return m_cycleEdit ? m_cycleEdit->value() : 0;
}

void DS_CreateCycleDlg::Accept()
{
    UI_DialogController::Accept();
}

DS_ExtendExposureDlg::DS_ExtendExposureDlg(int firstFrame, QWidget* parent)
    : UI_DialogController(parent, "Extend Exposure Dialog"), m_lowestFrame(firstFrame + 1)
{
    LoadDialog("forms/DS_ExtendExposureDlg.ui", parent, true);
    m_frameEdit = Find<QSpinBox>(GetDialog(), "m_frameEdit");
    SetRange(m_frameEdit, 1, kMaxFrames);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

int DS_ExtendExposureDlg::GetFrame() const
{
    return m_frameEdit ? m_frameEdit->value() : 0;
}

void DS_ExtendExposureDlg::SetFrame(int frame)
{
    SetSpinValue(m_frameEdit, frame);
}

void DS_ExtendExposureDlg::setFirstFrame(int frame)
{
    m_lowestFrame = frame + 1;
}

void DS_ExtendExposureDlg::setMaxValue(unsigned int max)
{
    int const limited = static_cast<int>(std::clamp(max, 1u, static_cast<unsigned int>(kMaxFrames)));
    if (m_frameEdit)
        m_frameEdit->setMaximum(limited);
}

void DS_ExtendExposureDlg::Accept()
{
    if (GetFrame() >= m_lowestFrame)
    {
        UI_DialogController::Accept();
        return;
    }
    ds_dialog::Refuse("DS_ExtendExposureDlg",
                      UT_FormatMessage(Tr("DS_ExtendExposureDlg",
                                          "Frame number must be greater or equal to %1$d.\n[E1070]"),
                                       m_lowestFrame));
}

DS_AnnotationDlg::DS_AnnotationDlg(QWidget* parent) : UI_DialogController(parent, "Annotation Dialog")
{
    LoadDialog("forms/DS_AnnotationDlg.ui", parent, true);
    m_annotationEdit = Find<QTextEdit>(GetDialog(), "m_annotationEdit");
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void DS_AnnotationDlg::SetAnnotation(UT_String const& text)
{
    if (m_annotationEdit)
        m_annotationEdit->setPlainText(text.ToQString());
}

UT_String DS_AnnotationDlg::GetAnnotation() const
{
    return m_annotationEdit ? UT_String(m_annotationEdit->toPlainText().simplified()) : UT_String();
}

CRenameCellDlg::CRenameCellDlg(bool drawingNames, QWidget* parent)
    : UI_DialogController(parent, "Rename Cell Dialog")
{
    LoadDialog("forms/DS_RenameCellDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    m_nameLabel = Find<QLabel>(dialog, "m_nameLabel");
    m_nameEdit = Find<QLineEdit>(dialog, "m_nameEdit");
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_nameEdit)
        m_nameEdit->setValidator(DS_MakeNameValidator(m_nameEdit));
    if (!drawingNames && dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("CRenameCellDlg", "Rename Image"));
        if (m_nameLabel)
            m_nameLabel->setText(QCoreApplication::translate("CRenameCellDlg", "Image Name:"));
    }
}

void CRenameCellDlg::SetName(UT_String const& name)
{
    if (!m_nameEdit)
        return;
    m_nameEdit->setText(name.ToQString());
    m_nameEdit->selectAll();
}

UT_String CRenameCellDlg::GetName() const
{
    return m_nameEdit ? UT_String(m_nameEdit->text()) : UT_String();
}

void CRenameCellDlg::Accept()
{
    UT_String const name = TrimEdit(m_nameEdit);
    if (!ValidateZVSName(name))
    {
        ds_dialog::Refuse("CRenameCellDlg",
                          Tr("CRenameCellDlg", "Invalid character : \\ / : * ? lt; > \" | .\n[E1073]"));
        return;
    }
    if (name.empty())
    {
        ds_dialog::Refuse("CRenameCellDlg",
                          Tr("CRenameCellDlg", "The name of the cell cannot be empty.\n[E1074]"));
        return;
    }
    UI_DialogController::Accept();
}

CRenameDlg::CRenameDlg(UT_String const& title, QWidget* parent) : UI_DialogController(parent, "Rename Dialog")
{
    LoadDialog("forms/DS_RenameDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    m_nameEdit = Find<QLineEdit>(dialog, "m_nameEdit");
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_nameEdit)
        m_nameEdit->setValidator(DS_MakeNameValidator(m_nameEdit));
    if (dialog)
        dialog->setWindowTitle(title.ToQString());
}

void CRenameDlg::SetName(UT_String const& name)
{
    m_currentName = name;
    if (!m_nameEdit)
        return;
    m_nameEdit->setText(name.ToQString());
    m_nameEdit->selectAll();
}

UT_String CRenameDlg::GetName() const
{
    return m_nameEdit ? UT_String(m_nameEdit->text()) : UT_String();
}

CRenameDlg& CRenameDlg::Attach(CDopeSheetObj* scene)
{
    m_scene = scene;
    return *this;
}

void CRenameDlg::Accept()
{
    UT_String const name = TrimEdit(m_nameEdit);
    // A change of letter case only is the element's own name, not another's.
    bool const otherName = name.ToQString().compare(m_currentName.ToQString(), Qt::CaseInsensitive) != 0;
    if (otherName && m_scene && m_scene->CheckLevelName(name))
    {
        ds_dialog::Refuse("CRenameDlg", Tr("CRenameDlg", "The new element name already exists.\n[E1075]"));
        return;
    }
    if (!ValidateZVSName(name))
    {
        ds_dialog::Refuse("CRenameDlg",
                          Tr("CRenameDlg", "Invalid character : \\ / : * ? lt; > \" | .\n[E1076]"));
        return;
    }
    if (name.empty())
    {
        ds_dialog::Refuse("CRenameDlg", Tr("CRenameDlg", "The name of the cell cannot be empty.\n[E1077]"));
        return;
    }
    UI_DialogController::Accept();
}
