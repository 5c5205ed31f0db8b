#pragma once
// The command object of the application. A GUT_Action wraps a QAction and binds
// it to a handler slot on a command target; when triggered or revalidated it
// asks the chain of command for the first object with its slot, lets that
// object's update handler fill a GUT_CmdUI, copies the record onto the QAction
// and, when triggered and enabled, runs the handler. An action whose id (its
// object name) is in the command registry goes to the registered command
// instead, whatever its slot and target.
#include "GUT_ActionTarget.h"
#include "UT_String.h"

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <string>

class QAction;
class QCheckBox;
class QWidget;

class GUT_Action : public QObject
{
    Q_OBJECT
public:
    GUT_Action(QObject* parent, char const* name);
    GUT_Action(QString const& text, QKeySequence accel, QObject* parent, char const* name);

    void Connect(GUT_ActionTarget const& target, char const* slot);
    // Shows the action in a menu or binds it to a tool bar, tool button or check
    // box; the flag is not used.
    void addTo(QWidget* widget, bool unused = false);

    void SetIconName(UT_String const& icon, UT_String const& iconToggle);
    UT_String const& GetIconName() const { return m_iconName; }
    UT_String const& GetIconNameToggle() const { return m_iconNameToggle; }

    void setAccel(QKeySequence const& sequence);
    QKeySequence accel() const;
    virtual void setToggleAction(bool toggle);
    bool isToggleAction() const;
    bool isOn() const;
    bool isEnabled() const;
    QString text() const;
    QString menuText() const;
    void setStatusTip(QString const& text);
    QString statusTip() const;
    void setToolTip(QString const& text);
    QString toolTip() const;
    void setWhatsThis(QString const& text);
    QString whatsThis() const;
    QIcon iconSet() const;

    QAction* GetQAction() const { return m_action; }
    // True while an action runs because its keyboard shortcut was pressed (not a menu, tool bar or call):
    // a panel's key brings the panel forward where its menu item toggles it.
    static bool IsRunningFromShortcut();
    // Held while a key's action runs by another way than its QAction (the program's own key handling).
    class ShortcutScope
    {
    public:
        ShortcutScope();
        ~ShortcutScope();
        ShortcutScope(ShortcutScope const&) = delete;
        ShortcutScope& operator=(ShortcutScope const&) = delete;
    };
    std::string const& GetSlot() const { return m_slot; }
    std::string const& GetUpdateSlot() const { return m_updateSlot; }
    GUT_ActionTarget const& GetTarget() const { return m_target; }

signals:
    void activated();

public slots:
    void activateAction();
    void validateAction();
    void toolbarDestroyed(QObject* object);

private:
    // Validates the action for a sender and returns the object of the chain
    // that has its slot (null when none, or when the target does not resolve),
    // so that a trigger runs the command on the object the walk found.
    QObject* ValidateFor(QObject* sender);
    // For a view command: the view under the pointer, or (`underPointer` false) the view used last.
    QObject* ViewTarget(bool underPointer) const;
    // Validates and, when enabled, runs the command registered for the action's id.
    void RunRegistered();

    QAction* m_action = nullptr;
    QCheckBox* m_checkBox = nullptr;
    // Declared a switch: checkable in menus too, whatever its state.
    bool m_toggle = false;
    GUT_ActionTarget m_target;
    std::string m_slot;
    std::string m_updateSlot;
    UT_String m_iconName;
    UT_String m_iconNameToggle;
};
