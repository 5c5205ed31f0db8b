#include "UI_HotKeyButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace
{
QPointer<QWidget>& PreviousFocus()
{
    static QPointer<QWidget> widget;
    return widget;
}
} // namespace

UI_HotKeyButton::UI_HotKeyButton(QWidget* parent, char const* name) : QPushButton(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setDefault(false);
    setAutoDefault(false);
    setCheckable(true);
    connect(this, &QPushButton::toggled, this, &UI_HotKeyButton::Toggled);
}

bool UI_HotKeyButton::IsShiftKey(int key)
{
    return key == Qt::Key_Backtab || (key >= 0x21 && key <= 0x40) || (key >= 0x5B && key <= 0x60) ||
           (key >= 0x7B && key <= 0x7E);
}

void UI_HotKeyButton::SetKeySequence(QKeySequence const& sequence)
{
    m_sequence = sequence;
    setText(sequence.isEmpty() ? tr("None") : sequence.toString(QKeySequence::NativeText));
}

void UI_HotKeyButton::Toggled(bool on)
{
    if (on)
    {
        PreviousFocus() = QApplication::focusWidget();
        setFocus(Qt::OtherFocusReason);
        grabKeyboard();
        return;
    }
    releaseKeyboard();
    if (PreviousFocus())
        PreviousFocus()->setFocus(Qt::OtherFocusReason);
}

void UI_HotKeyButton::focusOutEvent(QFocusEvent* event)
{
    if (isChecked())
    {
        setChecked(false);
        return;
    }
    QPushButton::focusOutEvent(event);
}

void UI_HotKeyButton::Record(int key, Qt::KeyboardModifiers modifiers)
{
    int code = key;
    if ((modifiers & Qt::ShiftModifier) && !IsShiftKey(key))
        code |= Qt::SHIFT;
    if (modifiers & Qt::ControlModifier)
        code |= Qt::CTRL;
    if (modifiers & Qt::AltModifier)
        code |= Qt::ALT;
    if (modifiers & Qt::MetaModifier)
        code |= Qt::META;
    m_sequence = QKeySequence(code);
    QString const text = m_sequence.toString(QKeySequence::NativeText);
    setText(text.isEmpty() ? QStringLiteral("None") : text);
    emit valueChanged(&m_sequence);
    m_swallowKeyPress = true;
    setChecked(false);
}

bool UI_HotKeyButton::event(QEvent* event)
{
    if (m_swallowKeyPress && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    {
        if (event->type() == QEvent::KeyRelease)
            m_swallowKeyPress = false;
        event->accept();
        return true;
    }
    if (isChecked() && (event->type() == QEvent::KeyPress || event->type() == QEvent::Shortcut ||
                        event->type() == QEvent::ShortcutOverride))
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        if (event->type() == QEvent::Shortcut)
        {
            QKeySequence const sequence = static_cast<QShortcutEvent*>(event)->key();
            if (!sequence.isEmpty())
            {
                key = sequence[0].key();
                modifiers = sequence[0].keyboardModifiers();
            }
        }
        else
        {
            auto* const keyEvent = static_cast<QKeyEvent*>(event);
            key = keyEvent->key();
            modifiers = keyEvent->modifiers();
        }
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta &&
            key != 0)
        {
            event->accept();
            Record(key, modifiers);
            return true;
        }
    }
    return QPushButton::event(event);
}
