#include "AddControlPointDlg.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>

AddControlPointDlg::AddControlPointDlg(QWidget* parent, double frame)
    : UI_DialogController(parent, "AddControlPointDlg")
{
    LoadDialog("forms/AddControlPointDlg.ui", parent, true);
    if (QDialog* dialog = GetDialog())
    {
        m_frame = dialog->findChild<QLineEdit*>(QStringLiteral("frame"));
        m_type = dialog->findChild<QComboBox*>(QStringLiteral("type"));
        InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    }
    if (m_frame)
    {
        auto* validator = new QDoubleValidator(1.0, 10000000.0, 2, m_frame);
        validator->setNotation(QDoubleValidator::StandardNotation);
        m_frame->setValidator(validator);
    }
    SetFrame(frame);
    if (m_type)
        m_type->setCurrentIndex(0);
}

void AddControlPointDlg::SetFrame(double frame)
{
    if (m_frame)
        m_frame->setText(QString::number(frame, 'f', frame == static_cast<long long>(frame) ? 0 : 2));
}

double AddControlPointDlg::GetFrame() const
{
    return m_frame ? m_frame->text().toDouble() : 0.0;
}

int AddControlPointDlg::GetType() const
{
    return m_type ? m_type->currentIndex() : 0;
}
