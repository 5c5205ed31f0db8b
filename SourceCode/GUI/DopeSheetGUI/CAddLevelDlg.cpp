#include "CAddLevelDlg.h"

#include "CDopeSheetObj.h"
#include "DS_DialogSupport.h"
#include "DS_SmallDialogs.h"
#include "PL_FileSpec.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

using ds_dialog::Find;

namespace
{

char const kContext[] = "CAddLevelDlg";

struct Kind
{
    char const* label;
    int code;
    int note;
};

// The list order is the one users know; bone comes before skeleton although its code is higher.
Kind const kKinds[] = {
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Drawing"), 0, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Image"), 1, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Sound"), 2, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Peg"), 3, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Camera"), 4, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Media"), 5, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Bone"), 11, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Skeleton Effect"), 10, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Colour Transform Effect"), 6, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Clipping Effect"), 7, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Drop Shadow Effect"), 8, 0},
};
Kind const kAnnotation = {QT_TRANSLATE_NOOP("CAddLevelDlg", "Annotation"), 0, 1};

UT_String Tr(char const* text)
{
    return UT_String(QCoreApplication::translate(kContext, text));
}

} // namespace

CAddLevelDlg::CAddLevelDlg(QWidget* parent) : UI_DialogController(parent, "Add Level Dialog")
{
    LoadDialog("forms/DS_AddLevelDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    m_typeComboBox = Find<QComboBox>(dialog, "m_typeComboBox");
    m_nameEdit = Find<QLineEdit>(dialog, "m_nameEdit");
    m_numberEdit = Find<QSpinBox>(dialog, "m_numberEdit");
    if (m_nameEdit)
        m_nameEdit->setValidator(DS_MakeNameValidator(m_nameEdit));
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (!m_typeComboBox)
        return;
    m_typeComboBox->clear();
    auto const add = [this](Kind const& kind)
    {
        m_typeComboBox->addItem(QCoreApplication::translate(kContext, kind.label),
                                QStringLiteral("%1 %2").arg(kind.code).arg(kind.note));
    };
    for (Kind const& kind : kKinds)
        add(kind);
    m_typeComboBox->insertSeparator(m_typeComboBox->count());
    add(kAnnotation);
}

void CAddLevelDlg::SetType(int index)
{
    if (m_typeComboBox)
        m_typeComboBox->setCurrentIndex(index);
}

void CAddLevelDlg::SetNumber(int number)
{
    if (m_numberEdit)
        m_numberEdit->setValue(number);
}

int CAddLevelDlg::GetNumber() const
{
    return m_numberEdit ? m_numberEdit->value() : 0;
}

void CAddLevelDlg::SetName(UT_String const& name)
{
    if (m_nameEdit)
        m_nameEdit->setText(name.ToQString());
}

UT_String CAddLevelDlg::GetName() const
{
    return m_nameEdit ? UT_String(m_nameEdit->text()) : UT_String();
}

CAddLevelDlg& CAddLevelDlg::Attach(CDopeSheetObj* scene)
{
    m_scene = scene;
    return *this;
}

int CAddLevelDlg::GetType() const
{
    if (!m_typeComboBox)
        return 0;
    QStringList const parts = m_typeComboBox->currentData().toString().split(QLatin1Char(' '));
    return parts.first().toInt();
}

bool CAddLevelDlg::GetIsNoteLevel() const
{
    if (!m_typeComboBox)
        return false;
    QStringList const parts = m_typeComboBox->currentData().toString().split(QLatin1Char(' '));
    return parts.last().toInt() == 1;
}

void CAddLevelDlg::Accept()
{
    UT_String name;
    if (m_nameEdit)
    {
        QString const trimmed = m_nameEdit->text().trimmed();
        m_nameEdit->setText(trimmed);
        name = UT_String(trimmed);
    }
    if (GetNumber() > 99)
    {
        ds_dialog::Refuse(kContext, Tr("Maximum amount is 99.\n[E1054]"));
        return;
    }
    if (name.empty())
    {
        ds_dialog::Refuse(kContext, Tr("The name of the element cannot be empty.\n[E1055]"));
        return;
    }
    if (!ValidateZVSName(name))
    {
        ds_dialog::Refuse(kContext, Tr("Invalid character : \\ / : * ? lt; > \" | .\n[E1056]"));
        return;
    }
    if (m_scene && m_scene->CheckLevelName(name))
    {
        ds_dialog::Refuse(kContext, Tr("The new element name already exists.\n[E1057]"));
        return;
    }
    UI_DialogController::Accept();
}
