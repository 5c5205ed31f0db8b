#pragma once
// What the menu walks read of the running program: the items of a menu and its submenus, and what a user
// could notice of the program, written out so that the states before and after an item compare as text.
#include <QObject>
#include <QSet>
#include <QString>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class ZVSApplication;

namespace menu_walk
{
// An item's text as the user reads it: no mnemonic marks, no shortcut.
QString Plain(QString text);

// The command id of each of the program's actions, by the action the menus show.
std::map<QAction*, QString> ActionIds(ZVSApplication& application);

struct Item
{
    QString menu;
    QString text;
    QAction* action;
    QString id;
};

// The visible items of `menu` and its submenus, as the menu shows them after its aboutToShow; the texts
// that two items of one menu share are added to `repeated`.
void Collect(QMenu* menu, QString const& path, std::vector<Item>& items, std::vector<std::string>& repeated,
             std::map<QAction*, QString> const& ids);

// The document, the undo stack, the scene, the playback, the current cell and level, the views, the tools,
// the timeline's rows, the clipboard, the pen, the windows and panels, the lists and trees shown, the status
// bar and `item`'s own check mark and text (when there is an item).
std::string State(ZVSApplication& application, QAction* item);

// Clears the message an item left in the status bar. It would clear on its own a moment later, perhaps while
// the next item is judged; cleared first, what the status bar says after an item is that item's.
void ClearStatusMessage(ZVSApplication& application);

// Closes whatever an item opened (a popup, a dialog of its own, modal or not), and tells that something
// opened.
class Closer : public QObject
{
public:
    explicit Closer(QObject* parent);
    // Before an item runs: the windows already up are not the item's.
    void Arm();
    bool TakeOpened();
    // Whether something opened since Arm, left to TakeOpened to take.
    bool Opened() const { return m_opened; }
    // While a walk has a context menu of its own open, popups are left alone.
    void KeepPopups(bool keep) { m_keepPopups = keep; }

private:
    void Look();
    bool m_keepPopups = false;
    bool m_opened = false;
    QSet<QWidget*> m_before;
};
} // namespace menu_walk
