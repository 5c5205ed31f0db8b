#pragma once
// The user-customisable window tool bar of the main window and the editor
// windows: a QToolBar in the window's top area, filled with allowed items (one
// action each, or a group of actions behind one button with a drop-down list)
// and a default item list. At idle time it keeps every item's enabled state,
// checked look, icon and label in step with its actions; it shows, hides and
// customises itself on command and remembers its visibility and arrangement in
// the preferences.
#include "UT_String.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <list>
#include <string>
#include <vector>

class GUT_Action;
class GUT_CmdUI;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;
class UI_CarbonToolBar;

// One item shown in the tool bar.
class TToolbarItem : public QObject
{
    Q_OBJECT
public:
    TToolbarItem(UI_CarbonToolBar* owner, std::string const& name, std::list<GUT_Action*> const& actions,
                 std::vector<QIcon> const& icons);
    ~TToolbarItem() override;

    void validate();
    // The QAction that stands for the item in the tool bar.
    QAction* GetItemAction() const { return m_itemAction; }
    std::string const& GetName() const { return m_name; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    QToolButton* GetButton() const { return m_button; }

public slots:
    // Perform action of a single-action item; the command of a menu entry
    // (1-based) of a group item.
    void OnPerform();
    void OnMenuCommand(int command);

private:
    void Run(GUT_Action* action);

    UI_CarbonToolBar* m_owner;
    std::string m_name;
    std::list<GUT_Action*> m_actions;
    std::vector<QIcon> m_icons;
    bool m_lastChecked = false;
    int m_selectedIndex = -1;
    QAction* m_itemAction = nullptr;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
};

// "Carbon" is the Mac toolkit this tool bar was first written for; here it is a QToolBar.
class UI_CarbonToolBar : public QObject
{
    Q_OBJECT
public:
    struct CarbonToolBarElement
    {
        std::string name;
        UT_String label;
        std::list<GUT_Action*> actions;
        std::list<UT_String> iconNames;
    };

    UI_CarbonToolBar(QObject* parent, char const* name);
    ~UI_CarbonToolBar() override;

    void AddAllowedAction(GUT_Action* action, UT_String const& label);
    void AddAllowedActionPopup(std::string const& name, UT_String const& label,
                               std::list<GUT_Action*> const& actions);
    void SetDefaultAction(std::list<std::string> const& names);
    void Create(UT_String const& name);
    void AddToWindow(QWidget* window);
    void ResetQWindow(QWidget* window);
    void SaveState();
    void EnterFullScreen();
    void ExitFullScreen();

    // Identifiers: the tool bar's, and the item identifiers of its elements.
    QString GetIdentifier() const { return m_identifier; }
    QStringList DefaultIdentifiers() const;
    QStringList AllowedIdentifiers() const;
    // The identifiers of the items shown now, in order.
    QStringList CurrentIdentifiers() const;
    // Shows exactly these items, in order, and stores the arrangement.
    void SetItems(QStringList const& identifiers);
    CarbonToolBarElement const* FindItemByIdetifier(QString const& identifier) const;
    CarbonToolBarElement const* FindItemByName(std::string const& name) const;
    // A new item for an identifier, or null when it names no usable element.
    TToolbarItem* CreateToolbarItemForIdentifier(QString const& identifier);

    QToolBar* GetToolBar() const { return m_toolBar; }
    std::list<TToolbarItem*> const& Items() const { return m_items; }
    bool IsShown() const;

    static void HidePopupWidgets();
    // Icons of items and palettes by resource name, in the normal or the
    // toggled (checked) look; each converted once and kept for the run.
    static QIcon LoadIconRef(UT_String const& name, bool toggled);
    // The toggled look: the icon painted over the toggle background, or the
    // icon darkened when there is no background.
    static QImage ToggledImage(QImage const& icon, QImage const& background);
    // The 32 x 32 member of an icon: null gives a transparent image, larger in
    // both directions is scaled, anything else is cut at (0, 0).
    static QImage LargeIconImage(QImage const& image);
    static QImage SmallIconImage(QImage const& image);

    static std::list<UI_CarbonToolBar*> s_carbonToolBarList;
    // Standard item names of the default list.
    static char const* const kSeparator;
    static char const* const kSpace;
    static char const* const kFlexibleSpace;
    static char const* const kCustomize;

public slots:
    void OnShowHideToolbar();
    void OnUpdateShowHideToolbar(GUT_CmdUI* ui);
    void OnCustomizeToolbar();
    void OnUpdateCustomizeToolbar(GUT_CmdUI* ui);

private slots:
    void validate();

private:
    void ApplyStoredVisibility();
    void ClearItems();
    void AddStandardItem(QString const& identifier);
    QString ItemIdentifier(std::string const& name) const;

    QPointer<QToolBar> m_toolBar;
    QPointer<QWidget> m_window;
    QString m_identifier;
    bool m_fullScreen = false;
    std::list<CarbonToolBarElement> m_elements;
    std::list<std::string> m_defaultNames;
    std::list<TToolbarItem*> m_items;
    QStringList m_shown;
};

// The 32-bit data, 8-bit mask and 1-bit mask of an icon image, rows top to
// bottom: ARGB bytes per pixel; alpha per pixel; one bit per pixel (most
// significant first, set where blue is not zero) followed by an equal-sized
// mask half.
std::vector<unsigned char> Get32BitDataFromImage(QImage const& image, int size);
std::vector<unsigned char> Get8BitMaskFromImage(QImage const& image, int size);
std::vector<unsigned char> Get1BitMaskFromImage(QImage const& image, int size);
