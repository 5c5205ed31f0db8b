#pragma once
// A base for objects that fill menus on demand (workspaces, scenes, cameras,
// languages, page formats, skins, tutorials). Menus are connected under a kind
// of the handler's choosing; when one is about to show, PopulateDropDownMenu
// fills it, and choosing one of its items calls OnDropDownMenuActivated with
// the item's id.
#include <QObject>
#include <map>

class QMenu;
class QSignalMapper;
class QWidget;
class SignalCatcher;

class GUT_DropDownButtonHandler
{
public:
    using eDropDownType = int;

    GUT_DropDownButtonHandler() = default;
    GUT_DropDownButtonHandler(GUT_DropDownButtonHandler const&) = delete;
    GUT_DropDownButtonHandler& operator=(GUT_DropDownButtonHandler const&) = delete;
    virtual ~GUT_DropDownButtonHandler();

    virtual void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) = 0;
    virtual void OnDropDownMenuActivated(eDropDownType kind, int id) = 0;

    void ConnectToDropDownMenu(eDropDownType kind, QMenu* menu);
    // The catcher of a kind, or null before its first connection.
    SignalCatcher* Catcher(eDropDownType kind) const;

private:
    std::map<eDropDownType, std::pair<QSignalMapper*, SignalCatcher*>> m_kinds;
};

// Turns the parameter-less signals of a drop-down menu into calls of its
// handler that carry the menu's kind.
class SignalCatcher : public QObject
{
    Q_OBJECT
public:
    SignalCatcher(GUT_DropDownButtonHandler* handler, GUT_DropDownButtonHandler::eDropDownType kind);

public slots:
    void PopulateDropDownMenu(QWidget* menu);
    void OnDropDownMenuActivated(int index);

private:
    GUT_DropDownButtonHandler* m_handler;
    GUT_DropDownButtonHandler::eDropDownType m_kind;
};
