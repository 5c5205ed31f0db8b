#pragma once
// A combo box with a text field that is read-only unless the combo box is made
// editable.
#include <QComboBox>

class WUComboBox : public QComboBox
{
    Q_OBJECT
public:
    WUComboBox(QWidget* parent = nullptr, char const* name = nullptr);
    WUComboBox(bool editable, QWidget* parent = nullptr, char const* name = nullptr);

    virtual void setLineEdit(QLineEdit* edit);
    bool IsEditable() const { return m_editable; }

private:
    bool m_editable = false;
};
