#pragma once
// The timeline's context menus as toolkit objects, independent of the platform: items name an application
// action by id, or carry a numeric command that comes back to the window's ExecuteMenuCommand.

#include "UT_String.h"

#include <QObject>

#include <vector>

class TL_MenuItem
{
public:
    virtual ~TL_MenuItem();
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

private:
    bool m_disabled = false;
};

class TL_SimpleMenuItem : public TL_MenuItem
{
public:
    // An action item.
    explicit TL_SimpleMenuItem(UT_String const& actionId) : m_actionId(actionId) {}
    // A command item; its text is set afterwards.
    explicit TL_SimpleMenuItem(int commandId) : m_commandId(commandId) {}

    int GetCommandId() const { return m_commandId; }
    UT_String const& GetActionId() const { return m_actionId; }
    UT_String const& GetText() const { return m_text; }
    void SetText(UT_String const& text) { m_text = text; }
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

private:
    int m_commandId = -1;
    UT_String m_actionId;
    UT_String m_text;
    bool m_checked = false;
};

class TL_MenuSeparator : public TL_MenuItem
{
public:
    // One instance serves every menu.
    static TL_MenuSeparator const& GetGlobalInstance();
};

class TL_Menu : public TL_MenuItem
{
public:
    TL_Menu() = default;
    explicit TL_Menu(UT_String const& name) : m_name(name) {}

    // The item must outlive the menu.
    void AddItem(TL_MenuItem const& item) { m_items.push_back(&item); }
    TL_MenuItem const* GetItem(int index) const { return m_items[index]; }
    int GetNumberOfItems() const { return static_cast<int>(m_items.size()); }
    UT_String GetItemName() const { return m_name; }

private:
    std::vector<TL_MenuItem const*> m_items;
    UT_String m_name;
};

// The Qt object under which the timeline's actions are found by name: a named command target "TimeLine".
class TL_CommandHandlerQT : public QObject
{
    Q_OBJECT
public:
    TL_CommandHandlerQT();
    ~TL_CommandHandlerQT() override;
};
