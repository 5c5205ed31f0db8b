#include "GUT_LineEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace
{
bool IsReturnKey(QKeyEvent const* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Shared by the line edit and the spin box: a shortcut override for Return is taken by the field, so no
// window shortcut on Return fires while the user types. Returns true when the event was handled here.
bool TakeReturnShortcut(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || GUT_LineEdit::IsModalWidgetActive())
        return false;
    auto* const key = static_cast<QKeyEvent*>(event);
    if (IsReturnKey(key))
        key->accept();
    return true;
}
} // namespace

GUT_LineEdit::GUT_LineEdit(QWidget* parent, QString const& name) : QLineEdit(parent)
{
    setObjectName(name);
}

GUT_LineEdit::GUT_LineEdit(QString const& text, QWidget* parent, char const* name) : QLineEdit(text, parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    selectAll();
}

bool GUT_LineEdit::IsModalWidgetActive()
{
    return QApplication::activeModalWidget() != nullptr;
}

void GUT_LineEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (!m_keepReturnPassing && IsReturnKey(event) && !IsModalWidgetActive())
        event->accept();
}

bool GUT_LineEdit::event(QEvent* event)
{
    if (!m_keepReturnPassing && event->type() == QEvent::ShortcutOverride && !IsModalWidgetActive())
    {
        QLineEdit::event(event);
        return TakeReturnShortcut(event);
    }
    return QLineEdit::event(event);
}

GUT_SpinBox::GUT_SpinBox(QWidget* parent) : QSpinBox(parent) {}

GUT_SpinBox::GUT_SpinBox(QWidget* parent, QString const& name) : QSpinBox(parent)
{
    setObjectName(name);
}

void GUT_SpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    if (steps != 0)
        emit editingFinished();
}

void GUT_SpinBox::keyPressEvent(QKeyEvent* event)
{
    QSpinBox::keyPressEvent(event);
    if (IsReturnKey(event) && !GUT_LineEdit::IsModalWidgetActive())
        event->accept();
}

bool GUT_SpinBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !GUT_LineEdit::IsModalWidgetActive())
    {
        QSpinBox::event(event);
        return TakeReturnShortcut(event);
    }
    return QSpinBox::event(event);
}

void GUT_SpinBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (QLineEdit* const edit = lineEdit())
        QCoreApplication::sendEvent(edit, event);
}
