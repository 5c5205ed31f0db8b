#pragma once
// The tab bar of the main window's panels: the one-tab title bar of a docked panel, and the shared tab bar of
// a group of tabbed panels. Each tab carries the id of its panel as data and small title buttons (a close
// button) inside its right end; gestures on a tab are reported with that id.
#include <QAbstractButton>
#include <QIcon>
#include <QTabBar>
#include <list>
#include <map>

class GUT_DropDownButtonHandler;

// Recognises the program's own tab bars among the main window's.
class ZVS_MainWindowTabBarEx
{
public:
    virtual ~ZVS_MainWindowTabBarEx() = default;
};

class GUT_MainWindowTabBarButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum eBtnType
    {
        eClose = 0,
        eFloat = 1
    };
    Q_ENUM(eBtnType)

    GUT_MainWindowTabBarButton(QWidget* parent, unsigned id, eBtnType type);

    unsigned Id() const { return m_id; }
    eBtnType Type() const { return m_type; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked(quintptr id, GUT_MainWindowTabBarButton::eBtnType type);

public slots:
    void OnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    unsigned m_id;
    eBtnType m_type;
};

class GUT_MainWindowTabBar : public QTabBar, public ZVS_MainWindowTabBarEx
{
    Q_OBJECT
public:
    struct s_ButtonDef
    {
        GUT_MainWindowTabBarButton::eBtnType type = GUT_MainWindowTabBarButton::eClose;
        QIcon icon;
        QRect rect;
    };

    explicit GUT_MainWindowTabBar(QWidget* parent = nullptr);

    bool hasButton(GUT_MainWindowTabBarButton::eBtnType type) const;
    void addButton(GUT_MainWindowTabBarButton::eBtnType type, QIcon const& icon, QRect const& rect);
    int ButtonWidthTotal() const { return m_buttonWidthTotal; }
    // The buttons of a tab id by type; empty when the id has none.
    std::map<int, GUT_MainWindowTabBarButton*> ButtonsOf(unsigned id) const;
    // The id a tab carries (0 for none) and the id of the tab under a point (0 outside every tab).
    unsigned TabId(int index) const;
    unsigned IdAt(QPoint const& position) const;

    QSize tabSizeHint(int index) const override;

    // Who fills the window menu of the context menu: the application's workspace layout manager.
    static void SetWindowMenuHandler(GUT_DropDownButtonHandler* handler);

signals:
    void mousePressed(quintptr id, QPoint pos);
    void mouseMove(quintptr id, QPoint pos);
    void mouseDoubleClick(quintptr id, QPoint pos);
    void buttonActivated(quintptr id, GUT_MainWindowTabBarButton::eBtnType type);

public slots:
    void UpdateTabTitle(quintptr id, QString title);
    void UpdateButton();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabLayoutChange() override;

private:
    GUT_MainWindowTabBarButton* MakeButton(unsigned id, s_ButtonDef const& definition);

    int m_buttonWidthTotal = 0;
    std::list<s_ButtonDef> m_buttonDefs;
    std::map<unsigned, std::map<int, GUT_MainWindowTabBarButton*>> m_buttons;
};
