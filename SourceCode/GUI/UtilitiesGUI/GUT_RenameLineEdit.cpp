#include "GUT_RenameLineEdit.h"

#include "PL_FileSpec.h"
#include "UT_MessageHandler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace
{
void Warn(char const* text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(QCoreApplication::translate("QObject", "Error")),
                  UT_String(QCoreApplication::translate("QObject", text)));
}
} // namespace

GUT_RenameLineEdit::GUT_RenameLineEdit(QWidget* parent, QString const& name) : GUT_LineEdit(parent, name)
{
    // Up to 20 characters, none of those a file or element name may not hold.
    static QRegularExpression const allowed(QStringLiteral("[^.*/\\\\<>:?\"|]{0,20}"));
    setValidator(new QRegularExpressionValidator(allowed, this));
    hide();
}

void GUT_RenameLineEdit::ConnectEditingFinished(bool connectIt)
{
    if (connectIt)
        connect(this, &QLineEdit::editingFinished, this, &GUT_RenameLineEdit::OnLineEditLostFocus,
                Qt::UniqueConnection);
    else
        disconnect(this, &QLineEdit::editingFinished, this, &GUT_RenameLineEdit::OnLineEditLostFocus);
}

void GUT_RenameLineEdit::Activate(UT_String const& name)
{
    m_previousFocus = QApplication::focusWidget();
    m_nameBefore = name;
    setWindowFlags(Qt::WindowFlags());
    setText(name.ToQString());
    selectAll();
    ConnectEditingFinished(true);
    show();
    setFocus(Qt::ActiveWindowFocusReason);
    m_active = true;
}

void GUT_RenameLineEdit::Desactivate()
{
    m_active = false;
    ConnectEditingFinished(false);
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus();
}

void GUT_RenameLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_active && event->key() == Qt::Key_Escape)
    {
        Desactivate();
        event->accept();
        return;
    }
    GUT_LineEdit::keyPressEvent(event);
}

void GUT_RenameLineEdit::focusOutEvent(QFocusEvent*)
{
    // Losing the focus is a finish like any other; the line edit's own handling would emit editingFinished
    // a second time.
    OnFinishedEdition();
}

void GUT_RenameLineEdit::OnLineEditLostFocus()
{
    OnFinishedEdition();
}

void GUT_RenameLineEdit::KeepEditing()
{
    setText(m_nameBefore.ToQString());
    setFocus(Qt::OtherFocusReason);
    selectAll();
    ConnectEditingFinished(true);
}

void GUT_RenameLineEdit::OnFinishedEdition()
{
    if (m_finishing)
        return;
    m_finishing = true;
    UT_String const newName(text().trimmed());
    if (m_active)
    {
        ConnectEditingFinished(false);
        bool const differsIgnoringCase = UT_CompareNoCase(newName, m_nameBefore) != 0;
        if (differsIgnoringCase && m_target && m_target->NameExists(newName))
        {
            Warn("The new element name already exists.\n[E1105]");
            KeepEditing();
        }
        else if (!newName.empty() && !ValidateZVSName(newName))
        {
            Warn("Invalid character : \\ / : * ? lt; > \" | .\n[E1106]");
            KeepEditing();
        }
        else if (newName.empty())
        {
            Warn("The name of the cell cannot be empty.\n[E1107]");
            KeepEditing();
        }
        else
        {
            Desactivate();
            if (newName != m_nameBefore && m_target)
                m_target->Rename(newName);
        }
    }
    m_finishing = false;
}
