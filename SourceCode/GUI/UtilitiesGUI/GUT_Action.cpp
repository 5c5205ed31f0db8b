#include "GUT_Action.h"

#include "GUT_CmdUI.h"
#include "GUT_CommandRegistry.h"
#include "GUT_IdleTimeValidator.h"
#include "GUT_NullTarget.h"
#include "GUT_ViewsInUse.h"
#include "RM_IconResource.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <exception>
#include <functional>

namespace
{
char const kValidateSlot[] = "1validateAction()";

QString WithoutAmpersands(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// How many shortcut events are being delivered to actions now (a shortcut's command may press another).
int g_shortcutDepth = 0;

// The action's own QAction, which tells when its trigger comes from the keyboard.
class ShortcutAwareAction : public QAction
{
public:
    using QAction::QAction;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return QAction::event(event);
        GUT_Action::ShortcutScope const fromKey;
        return QAction::event(event);
    }
};
} // namespace

bool GUT_Action::IsRunningFromShortcut()
{
    return g_shortcutDepth > 0;
}

GUT_Action::ShortcutScope::ShortcutScope()
{
    ++g_shortcutDepth;
}

GUT_Action::ShortcutScope::~ShortcutScope()
{
    --g_shortcutDepth;
}

GUT_Action::GUT_Action(QObject* parent, char const* name) : QObject(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    m_action = new ShortcutAwareAction(this);
    m_action->setObjectName(objectName());
    connect(m_action, &QAction::triggered, this, &GUT_Action::activateAction);
}

GUT_Action::GUT_Action(QString const& text, QKeySequence accel, QObject* parent, char const* name)
    : GUT_Action(parent, name)
{
    m_action->setText(text);
    setAccel(accel);
}

void GUT_Action::Connect(GUT_ActionTarget const& target, char const* slot)
{
    m_target = target;
    m_slot = slot ? slot : "";
    m_updateSlot = GUT_NullTarget::GenerateUpdateSlotName(m_slot);
}

void GUT_Action::addTo(QWidget* widget, bool)
{
    if (!widget)
        return;
    if (auto* const menu = qobject_cast<QMenu*>(widget))
    {
        menu->addAction(m_action);
        connect(menu, &QMenu::aboutToShow, this, &GUT_Action::validateAction, Qt::UniqueConnection);
    }
    else if (auto* const bar = qobject_cast<QToolBar*>(widget))
    {
        bar->addAction(m_action);
        GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, kValidateSlot);
        connect(bar, &QObject::destroyed, this, &GUT_Action::toolbarDestroyed, Qt::UniqueConnection);
    }
    else if (auto* const button = qobject_cast<QToolButton*>(widget))
    {
        button->setDefaultAction(m_action);
        GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, kValidateSlot);
        connect(button, &QObject::destroyed, this, &GUT_Action::toolbarDestroyed, Qt::UniqueConnection);
    }
    else if (auto* const box = qobject_cast<QCheckBox*>(widget))
    {
        m_checkBox = box;
        GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, kValidateSlot);
        connect(box, &QObject::destroyed, this, &GUT_Action::toolbarDestroyed, Qt::UniqueConnection);
        connect(box, &QCheckBox::clicked, this, &GUT_Action::activateAction, Qt::UniqueConnection);
    }
    else
        return;
    m_action->setEnabled(true);
    m_action->setChecked(false);
}

void GUT_Action::toolbarDestroyed(QObject* object)
{
    GUT_IdleTimeValidator::GetInstance()->DisconnectItem(this, kValidateSlot);
    if (object == m_checkBox)
        m_checkBox = nullptr;
}

void GUT_Action::setAccel(QKeySequence const& sequence)
{
    m_action->setShortcut(sequence);
    if (!sequence.isEmpty() && sequence[0].toCombined() != 0)
        GUT_KeyPressValidator::GetInstance()->ConnectItem(this, kValidateSlot);
    else
        GUT_KeyPressValidator::GetInstance()->DisconnectItem(this, kValidateSlot);
}

QKeySequence GUT_Action::accel() const
{
    return m_action->shortcut();
}

void GUT_Action::setToggleAction(bool toggle)
{
    m_toggle = toggle;
    m_action->setCheckable(toggle);
}

bool GUT_Action::isToggleAction() const
{
    return m_action->isCheckable();
}

bool GUT_Action::isOn() const
{
    return m_action->isChecked();
}

bool GUT_Action::isEnabled() const
{
    return m_action->isEnabled();
}

QString GUT_Action::text() const
{
    return m_action->text();
}

QString GUT_Action::menuText() const
{
    return m_action->text();
}

void GUT_Action::setStatusTip(QString const& text)
{
    m_action->setStatusTip(text);
}

QString GUT_Action::statusTip() const
{
    return m_action->statusTip();
}

void GUT_Action::setToolTip(QString const& text)
{
    m_action->setToolTip(text);
}

QString GUT_Action::toolTip() const
{
    return m_action->toolTip();
}

void GUT_Action::setWhatsThis(QString const& text)
{
    m_action->setWhatsThis(text);
}

QString GUT_Action::whatsThis() const
{
    return m_action->whatsThis();
}

QIcon GUT_Action::iconSet() const
{
    return m_action->icon();
}

void GUT_Action::SetIconName(UT_String const& icon, UT_String const& iconToggle)
{
    m_iconName = icon;
    m_iconNameToggle = iconToggle;
    if (icon.empty())
        return;
    if (!m_action->isCheckable())
        m_action->setIcon(RM_IconResource::RM_LoadIconSet(icon));
    else if (!iconToggle.empty())
        m_action->setIcon(RM_IconResource::RM_LoadToggleIconSet(icon, iconToggle));
    else
        m_action->setIcon(RM_IconResource::RM_LoadToggleIconSet(icon));
}

void GUT_Action::validateAction()
{
    ValidateFor(sender());
}

QObject* GUT_Action::ViewTarget(bool underPointer) const
{
    // A view command without a target of its own goes to the view the user works in.
    if (m_target.m_target || !GUT_ViewsInUse::IsViewCommand(m_slot))
        return nullptr;
    return underPointer ? GUT_ViewsInUse::UnderPointer() : GUT_ViewsInUse::LastUsed();
}

QObject* GUT_Action::ValidateFor(QObject* origin)
{
    GUT_Command const* const registered = GUT_CommandRegistry::Find(objectName().toStdString());
    if (m_slot.empty() && !registered)
        return nullptr;
    GUT_CmdUI state;
    QPointer<QObject> responder;
    if (registered)
    {
        try
        {
            state = GUT_CommandRegistry::Validate(*registered);
        }
        catch (std::exception const& error)
        {
            state = GUT_CmdUI();
            qWarning("Command %s not validated: %s", registered->action.c_str(), error.what());
        }
    }
    else if (GUT_ActionTargetList::ResolveTarget(m_target))
    {
        try
        {
            if (QObject* const view = ViewTarget(true))
                responder = GUT_NullTarget::FindResponder(view, m_slot);
            if (!responder)
                responder = GUT_NullTarget::FindResponder(m_target.m_target, m_slot);
            if (QObject* const view = responder ? nullptr : ViewTarget(false))
                responder = GUT_NullTarget::FindResponder(view, m_slot);
            GUT_NullTarget::ValidateAt(responder, m_updateSlot, state);
        }
        catch (std::exception const& error)
        {
            // An update handler that cannot be invoked leaves the command as
            // the walk found it; nothing may leave the event handler we run in.
            qWarning("Command %s not validated: %s", m_slot.c_str(), error.what());
        }
    }
    if (QApplication::activeModalWidget() && origin && origin->inherits("QAction"))
        state.SetEnabled(false);
    if (state.m_enabled != m_action->isEnabled())
        m_action->setEnabled(state.m_enabled);
    bool const fromMenu = origin && (origin->inherits("QMenu") || origin->inherits("Q3PopupMenu"));
    bool const checked = fromMenu ? state.m_menuCheck : state.m_check;
    if (checked != m_action->isChecked())
    {
        m_action->setCheckable(true);
        m_action->setChecked(checked);
    }
    // A command whose check shows on tool buttons only (one that starts and stops, say) is a plain item in a
    // menu: no empty check box that would make it look like a switch.
    if (fromMenu && !m_toggle && !checked && m_action->isCheckable())
        m_action->setCheckable(false);
    if (!state.m_text.empty())
    {
        QString const text = state.m_text.ToQString();
        if (text != m_action->text())
            m_action->setText(WithoutAmpersands(text));
    }
    if (m_checkBox)
    {
        m_checkBox->setChecked(state.m_check);
        m_checkBox->setEnabled(m_action->isEnabled());
    }
    return responder;
}

void GUT_Action::activateAction()
{
    if (GUT_CommandRegistry::Find(objectName().toStdString()))
    {
        RunRegistered();
        return;
    }
    if (m_slot.empty() || !GUT_ActionTargetList::ResolveTarget(m_target))
        return;
    // Triggering keeps the sender, so a trigger during a modal dialog is seen
    // as one. The walk that validates also finds the object the command goes
    // to; an update handler that destroys it leaves nothing to run.
    QPointer<QObject> const responder = ValidateFor(sender());
    if (!m_action->isEnabled() || !responder)
        return;
    // Runs inside Qt's event handling: a handler that cannot be invoked is
    // reported in the log and the action ends there.
    if (GUT_NullTarget::PerformSlotLogged(responder, m_slot))
        emit activated();
}

void GUT_Action::RunRegistered()
{
    ValidateFor(sender());
    GUT_Command const* const registered = GUT_CommandRegistry::Find(objectName().toStdString());
    if (!m_action->isEnabled() || !registered || !registered->run)
        return;
    // A copy: the command may change the registry while it runs.
    std::function<void()> const run = registered->run;
    try
    {
        run();
    }
    catch (std::exception const& error)
    {
        // Inside Qt's event handling: the failure goes to the log and the action ends there.
        qWarning("Command %s not performed: %s", objectName().toUtf8().constData(), error.what());
        return;
    }
    emit activated();
}
