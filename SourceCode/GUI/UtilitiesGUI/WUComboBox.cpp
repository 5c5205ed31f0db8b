#include "WUComboBox.h"

#include <QLineEdit>

WUComboBox::WUComboBox(QWidget* parent, char const* name) : WUComboBox(false, parent, name) {}

WUComboBox::WUComboBox(bool editable, QWidget* parent, char const* name)
    : QComboBox(parent), m_editable(editable)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    QComboBox::setEditable(true);
    if (!m_editable && lineEdit())
        lineEdit()->setReadOnly(true);
}

void WUComboBox::setLineEdit(QLineEdit* edit)
{
    if (edit && !m_editable)
        edit->setReadOnly(true);
    QComboBox::setLineEdit(edit);
}
