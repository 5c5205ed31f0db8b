#include "ZVS_AcceleratorHandler.h"

#include "GUT_Action.h"
#include "GUT_IdleTimeValidator.h"
#include "MainApplication.h"
#include "ShellGUILogging.h"
#include "UI_Accelerators.h"
#include "UI_HotKeyButton.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QKeySequence>

#include <exception>
#include <utility>

ZVS_AcceleratorHandler::ZVS_AcceleratorHandler(QWidget* widget, QApplication* application,
                                               UI_Accelerators const* registry)
    : QObject(application), m_widget(widget), m_registry(registry)
{
    setObjectName(QStringLiteral("Accelerator Handler"));
    if (application)
        application->installEventFilter(this);
}

QKeySequence ZVS_AcceleratorHandler::SequenceFor(int key, Qt::KeyboardModifiers modifiers)
{
    int combined = key;
    if ((modifiers & Qt::ShiftModifier) && !UI_HotKeyButton::IsShiftKey(key))
        combined |= Qt::SHIFT;
    if (modifiers & Qt::ControlModifier)
        combined |= Qt::CTRL;
    if (modifiers & Qt::AltModifier)
        combined |= Qt::ALT;
    if (modifiers & Qt::MetaModifier)
        combined |= Qt::META;
    return QKeySequence(combined);
}

namespace
{
bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
           key == 0 || key == Qt::Key_unknown;
}
} // namespace

bool ZVS_AcceleratorHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::Shortcut)
        m_keyValidated = false;
    if (event->type() == QEvent::ShortcutOverride)
    {
        // The toolkit's shortcuts pass over a disabled action, and an action's state is brought up to date
        // only after a key or a change of the view: a command run by the key before (the timeline's next
        // level, say) may have made another one possible without anyone asking it again. So the states are
        // made current now, before the toolkit looks the key up; otherwise the key would be lost whenever
        // the press below cannot find the action either (Ctrl+Shift+, arrives as Ctrl+Shift+<).
        auto const* const key = static_cast<QKeyEvent*>(event);
        if (!m_keyValidated && !IsModifierKey(key->key()) && !MainApplication::GetPreventShortcuts())
        {
            m_keyValidated = true;
            try
            {
                GUT_KeyPressValidator::GetInstance()->OnValidate();
            }
            catch (std::exception const& error)
            {
                qCWarning(lcShellGUI) << "commands not validated:" << error.what();
            }
        }
        // A key the user bound to a command is that command's, not a menu title's mnemonic (Alt+L, say, is
        // the light table's, whatever menu has an underlined L): it comes as a key press, which finds the
        // command below.
        auto* const keyEvent = static_cast<QKeyEvent*>(event);
        if (m_registry && (keyEvent->modifiers() & Qt::AltModifier) &&
            !MainApplication::GetPreventShortcuts())
            if (UI_Accelerators::ActionInfo const* const info =
                    m_registry->GetActionInfo(SequenceFor(keyEvent->key(), keyEvent->modifiers()));
                info && info->action)
            {
                event->accept();
                return true;
            }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* const keyEvent = static_cast<QKeyEvent*>(event);
    int const key = keyEvent->key();
    if (IsModifierKey(key))
        return false;
    QKeySequence const sequence = SequenceFor(key, keyEvent->modifiers());
    if (MainApplication::GetPreventShortcuts())
        return false;
    try
    {
        // Once a key: its override has usually brought the states up to date already.
        if (!std::exchange(m_keyValidated, false))
            GUT_KeyPressValidator::GetInstance()->OnValidate();
        if (!m_registry)
            return false;
        UI_Accelerators::ActionInfo const* const info = m_registry->GetActionInfo(sequence);
        if (!info || !info->action)
            return false;
        GUT_Action::ShortcutScope const fromKey;
        info->action->activateAction();
    }
    catch (std::exception const& error)
    {
        // Nothing may leave an event handler; the key is still the shortcut's.
        qCWarning(lcShellGUI) << "shortcut" << sequence.toString() << "failed:" << error.what();
    }
    return true;
}
