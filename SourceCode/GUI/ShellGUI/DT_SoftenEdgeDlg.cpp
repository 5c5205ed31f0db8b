#include "DT_SoftenEdgeDlg.h"

#include "ShellTr.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

namespace
{
constexpr int kMinimum = 1;
constexpr int kMaximum = 100;
constexpr int kRecommendedMaximum = 30;

} // namespace

DT_SoftenEdgeDlg::DT_SoftenEdgeDlg(QWidget* parent) : UI_DialogController(parent, "Soften Edge Dialog")
{
    LoadDialog("forms/DT_SoftenEdgeDlg.ui", parent);
    if (QDialog* const dialog = GetDialog())
    {
        dialog->setWindowTitle(ShellTr::DT_SoftenEdgeDlg::tr("Feather Edges"));
        m_widthEdit = dialog->findChild<QSpinBox*>(QStringLiteral("_widthEdit"));
        m_numEdit = dialog->findChild<QSpinBox*>(QStringLiteral("_numEdit"));
    }
    for (QSpinBox* const box : {m_widthEdit, m_numEdit})
        if (box)
            box->setRange(kMinimum, kMaximum);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

DT_SoftenEdgeDlg::~DT_SoftenEdgeDlg() = default;

void DT_SoftenEdgeDlg::SetWidth(int value)
{
    if (!m_widthEdit)
        return;
    m_widthEdit->setValue(value);
    m_widthEdit->selectAll();
}

void DT_SoftenEdgeDlg::SetNum(int value)
{
    if (m_numEdit)
        m_numEdit->setValue(value);
}

int DT_SoftenEdgeDlg::GetWidth() const
{
    return m_widthEdit ? m_widthEdit->value() : kMinimum;
}

int DT_SoftenEdgeDlg::GetNum() const
{
    return m_numEdit ? m_numEdit->value() : kMinimum;
}

void DT_SoftenEdgeDlg::Accept()
{
    if (GetNum() > kRecommendedMaximum)
    {
        int const answer = UT_MessageBox(
            UT_MessageHandler::eWarning, UT_String(ShellTr::DT_SoftenEdgeDlg::tr("Feather Edges")),
            UT_String(ShellTr::DT_SoftenEdgeDlg::tr(
                "The selected number of steps is higher than the recommended values.  For optimal "
                "performance, choose a value between 5 and 30.\nDo you want to continue?")),
            UT_String(ShellTr::DT_SoftenEdgeDlg::tr("Yes")), UT_String(ShellTr::DT_SoftenEdgeDlg::tr("No")));
        if (answer != 1)
        {
            if (m_numEdit)
            {
                m_numEdit->setFocus();
                m_numEdit->selectAll();
            }
            return;
        }
    }
    UI_DialogController::Accept();
}
