#pragma once
// A floating tool palette: a small tool window holding one column of 40-pixel
// icon buttons, each bound to one action or to a group of actions that share
// one button with a drop-down menu. The palette is a named command target, so
// actions can show and hide it by its name.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <list>

class GUT_Action;
class GUT_CmdUI;
class QMenu;
class QToolButton;
class QWidget;

class UI_BevelToolButton
{
public:
    UI_BevelToolButton(GUT_Action* action, QWidget* window, QRect const& bounds);
    UI_BevelToolButton(std::list<GUT_Action*> const& actions, QWidget* window, QRect const& bounds);
    ~UI_BevelToolButton();
    UI_BevelToolButton(UI_BevelToolButton const&) = delete;
    UI_BevelToolButton& operator=(UI_BevelToolButton const&) = delete;

    void validate();
    // The button itself was clicked (command -1), or a menu entry (1-based).
    void HandleCommand(int command);

    QToolButton* GetControl() const { return m_control.data(); }
    GUT_Action* GetCurrentAction() const { return m_current; }
    std::list<GUT_Action*> const& GroupActions() const { return m_group; }

private:
    void Run(GUT_Action* action);
    void SetHelpTag(GUT_Action* action);

    GUT_Action* m_current = nullptr;
    QPointer<QToolButton> m_control;
    std::list<GUT_Action*> m_group;
};

// "Carbon" is the Mac toolkit this palette was first written for; here it is a Qt tool window.
class UI_CarbonFloatingToolBar : public QObject
{
    Q_OBJECT
public:
    explicit UI_CarbonFloatingToolBar(char const* name);
    ~UI_CarbonFloatingToolBar() override;

    void AddAction(GUT_Action* action);
    void AddActions(std::list<GUT_Action*> const& actions);
    QRect UpdateForNextControlBounds();
    bool IsVisible() const;
    void GetState(int& x, int& y, bool& visible) const;
    void RestoreState(int x, int y, bool visible);
    // Makes the palette a tool window of `owner`: the window manager keeps it above that window, whatever
    // window of the program is raised, maximised or clicked, and hides it with it.
    void SetOwner(QWidget* owner);

    QWidget* GetWindow() const { return m_window.data(); }
    std::list<UI_BevelToolButton*> const& Buttons() const { return m_buttons; }

public slots:
    void OnShowToolBar();
    void OnUpdateShowToolBar(GUT_CmdUI* ui);

private slots:
    void validate();

private:
    QPointer<QWidget> m_window;
    std::list<UI_BevelToolButton*> m_buttons;
};
