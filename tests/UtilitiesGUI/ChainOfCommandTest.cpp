// The chain of command: who receives a command, when it is enabled, and what
// its update handler shows.
#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_CommandRegistry.h"
#include "GUT_NullTarget.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

// A command handler that counts its calls and lets its update handler say
// what the command looks like.
class Responder : public QObject
{
    Q_OBJECT
public:
    explicit Responder(char const* name, QObject* parent = nullptr) : QObject(parent)
    {
        setObjectName(QString::fromLatin1(name));
    }
    int runs = 0;
    bool enable = true;
    bool check = false;
    bool checkInMenu = false;
    QString text;
    QObject* delegate = nullptr;
    std::vector<bool> fromKey;

public slots:
    void OnFileNew() { ++runs; }
    void OnUpdateFileNew(GUT_CmdUI* ui)
    {
        ui->SetEnabled(enable);
        ui->SetCheck(check, checkInMenu);
        if (!text.isEmpty())
            ui->SetText(UT_String(text));
    }
    void OnTakesInt(int) { ++runs; }
    void OnFromKey()
    {
        ++runs;
        fromKey.push_back(GUT_Action::IsRunningFromShortcut());
    }
    void selectAll() { ++runs; }
    void undo() { ++runs; }
    void updateUndo(GUT_CmdUI* ui) { ui->SetText(UT_String(text)); }
};

// A widget that hands its commands on to a delegate, counting how often the chain asks for it.
class DelegatingWidget : public QWidget
{
    Q_OBJECT
public:
    QObject* delegate = nullptr;
    int asked = 0;
public slots:
    void GetDelegate(QObject** out)
    {
        ++asked;
        *out = delegate;
    }
};

// A handler whose update handler moves the focus elsewhere, as a handler that opens or closes a window may.
class FocusMovingResponder : public Responder
{
    Q_OBJECT
public:
    using Responder::Responder;
    QObject* moveFocusTo = nullptr;
public slots:
    void OnUpdateFileNew(GUT_CmdUI* ui)
    {
        ui->SetEnabled(true);
        if (moveFocusTo)
            FocusSniffer::s_focusWidget = moveFocusTo;
    }
};

namespace
{
struct FocusReset
{
    FocusReset()
    {
        FocusSniffer::s_focusWidget = nullptr;
        GUT_NullTarget::SetActiveDocument(nullptr);
    }
    ~FocusReset()
    {
        FocusSniffer::s_focusWidget = nullptr;
        GUT_NullTarget::SetActiveDocument(nullptr);
    }
};

std::vector<QObject*> Walk(QObject* target)
{
    std::vector<QObject*> order;
    for (ChainOfCommandIterator it(target); *it && order.size() < 20; ++it)
        order.push_back(*it);
    return order;
}
} // namespace

TEST(GenerateUpdateSlotName, DerivesTheUpdateHandlerByRule)
{
    struct Case
    {
        char const* slot;
        char const* update;
    };
    Case const cases[] = {
        {"1OnInsertCells()", "1OnUpdateInsertCells(GUT_CmdUI*)"},
        {"1DoExport()", "1DoUpdateExport(GUT_CmdUI*)"},
        {"1Open()", "1UpdateOpen(GUT_CmdUI*)"},
        {"1Online()", "1UpdateOnline(GUT_CmdUI*)"},
        {"1On()", "1OnUpdate(GUT_CmdUI*)"},
        {"1doIt()", "1doUpdateIt(GUT_CmdUI*)"},
        {"1dot()", "1updateDot(GUT_CmdUI*)"},
        {"1selectAll()", "1updateSelectAll(GUT_CmdUI*)"},
        {"1Foo()", "1UpdateFoo(GUT_CmdUI*)"},
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(GUT_NullTarget::GenerateUpdateSlotName(c.slot), c.update) << c.slot;
}

TEST(ChainOfCommand, RespondsOnlyToPrefixedDeclaredSlots)
{
    Responder responder("r");
    EXPECT_TRUE(GUT_NullTarget::RespondsToSlot(&responder, "1OnFileNew()"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(&responder, "OnFileNew()"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(&responder, "1OnFileOpen()"));
    EXPECT_FALSE(GUT_NullTarget::RespondsToSlot(nullptr, "1OnFileNew()"));
    // Declared with a parameter: it responds, but cannot be performed.
    EXPECT_TRUE(GUT_NullTarget::RespondsToSlot(&responder, "1OnTakesInt(int)"));
    try
    {
        GUT_NullTarget::PerformSlot(&responder, "1OnTakesInt(int)");
        FAIL() << "no exception";
    }
    catch (std::invalid_argument const& error)
    {
        EXPECT_STREQ(error.what(), "Responder::OnTakesInt slot not reconized");
    }
}

TEST(ChainOfCommand, WalksFocusDelegatesParentsDocumentApplication)
{
    FocusReset reset;
    EXPECT_EQ(Walk(nullptr), std::vector<QObject*>{qApp});

    QWidget window;
    DelegatingWidget child;
    child.setParent(&window);
    Responder view("view");
    child.delegate = &view;
    Responder document("document", &window); // its own parent is never followed
    GUT_NullTarget::SetActiveDocument(&document);
    FocusSniffer::s_focusWidget = &child;
    EXPECT_EQ(Walk(nullptr), (std::vector<QObject*>{&child, &view, &window, &document, qApp}));

    // A parentless widget is followed by the document, then the application.
    QWidget lone;
    FocusSniffer::s_focusWidget = &lone;
    EXPECT_EQ(Walk(nullptr), (std::vector<QObject*>{&lone, &document, qApp}));

    // An explicit target is the whole chain.
    EXPECT_EQ(Walk(&child), std::vector<QObject*>{&child});
}

TEST(ChainOfCommand, ValidationAsksOnlyTheResponder)
{
    FocusReset reset;
    QWidget window;
    Responder first("first", &window);
    first.enable = false;
    GUT_NullTarget::SetActiveDocument(&first);
    GUT_CmdUI state;
    GUT_NullTarget::ValidateAction(nullptr, "1OnFileNew()", "1OnUpdateFileNew(GUT_CmdUI*)", state);
    EXPECT_FALSE(state.m_enabled);

    // No responder at all: the record stays as made.
    GUT_CmdUI untouched;
    GUT_NullTarget::ValidateAction(nullptr, "1OnFileOpen()", "1OnUpdateFileOpen(GUT_CmdUI*)", untouched);
    EXPECT_FALSE(untouched.m_enabled);
}

// Undo and Redo with a panel's text field focused: the field's own typing history (Qt's undo slot of the
// line edit) is passed by, so that the command reaches the document, runs its undo and shows its label; the
// other commands a field declares (select all) still reach the field.
TEST(ChainOfCommand, UndoPassesTextFieldsByToTheDocument)
{
    FocusReset reset;
    QWidget panel;
    auto* const field = new QLineEdit(&panel);
    Responder document("document");
    document.text = QStringLiteral("&Undo Rotate Peg");
    GUT_NullTarget::SetActiveDocument(&document);
    FocusSniffer::s_focusWidget = field;
    EXPECT_EQ(GUT_NullTarget::FindResponder(nullptr, "1undo()"), &document);
    GUT_CmdUI state;
    GUT_NullTarget::ValidateAction(nullptr, "1undo()", "1updateUndo(GUT_CmdUI*)", state);
    EXPECT_TRUE(state.m_enabled);
    EXPECT_EQ(state.m_text.ToQString(), QStringLiteral("&Undo Rotate Peg"));
    GUT_NullTarget::PerformAction(nullptr, "1undo()");
    EXPECT_EQ(document.runs, 1);
    EXPECT_EQ(GUT_NullTarget::FindResponder(nullptr, "1selectAll()"), field);
    for (QWidget* const other :
         std::initializer_list<QWidget*>{new QTextEdit(&panel), new QPlainTextEdit(&panel)})
    {
        FocusSniffer::s_focusWidget = other;
        EXPECT_EQ(GUT_NullTarget::FindResponder(nullptr, "1undo()"), &document)
            << other->metaObject()->className();
        EXPECT_NE(GUT_NullTarget::FindResponder(nullptr, "1redo()"), other)
            << other->metaObject()->className();
    }
}

TEST(GUT_CmdUI, CheckInMenusNeedsBothFlags)
{
    struct Case
    {
        bool check, inMenu, tools, menus;
    };
    for (Case c :
         {Case{true, false, true, false}, Case{false, true, false, false}, Case{true, true, true, true}})
    {
        GUT_CmdUI ui;
        ui.SetCheck(c.check, c.inMenu);
        EXPECT_EQ(ui.m_check, c.tools);
        EXPECT_EQ(ui.m_menuCheck, c.menus);
    }
}

TEST(GUT_Action, ExplicitTargetWithoutTheSlotStaysDisabled)
{
    FocusReset reset;
    Responder application("app");
    GUT_NullTarget::SetActiveDocument(&application); // has the slot, but is not the target
    QObject stranger;
    GUT_Action action(QStringLiteral("New"), QKeySequence(), nullptr, "newAction");
    action.Connect(GUT_ActionTarget(&stranger), "1OnFileNew()");
    action.validateAction();
    EXPECT_FALSE(action.isEnabled());
    action.activateAction();
    EXPECT_EQ(application.runs, 0);
}

// A command knows whether its key was pressed (a panel's key then brings the panel forward) or it came
// from a menu or a call: the shortcut's event, and the program's own key handling, say so while it runs.
TEST(GUT_Action, KnowsWhenItsKeyRunsIt)
{
    FocusReset reset;
    Responder handler("handler");
    GUT_Action action(QStringLiteral("Panel"), QKeySequence(QStringLiteral("Ctrl+6")), nullptr,
                      "panelAction");
    action.Connect(GUT_ActionTarget(&handler), "1OnFromKey()");
    action.validateAction();
    ASSERT_TRUE(action.isEnabled());
    QShortcutEvent key(QKeySequence(QStringLiteral("Ctrl+6")), 0, false);
    QApplication::sendEvent(action.GetQAction(), &key);
    action.GetQAction()->trigger();
    {
        GUT_Action::ShortcutScope const fromKey;
        action.activateAction();
    }
    action.activateAction();
    EXPECT_EQ(handler.fromKey, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(GUT_Action::IsRunningFromShortcut());
}

TEST(GUT_Action, FollowsItsUpdateHandler)
{
    FocusReset reset;
    Responder handler("handler");
    GUT_NullTarget::SetActiveDocument(&handler);
    GUT_Action action(QStringLiteral("New"), QKeySequence(), nullptr, "newAction");
    action.Connect(GUT_ActionTarget(), "1OnFileNew()");

    handler.check = true;
    handler.text = QStringLiteral("New &Scene");
    action.validateAction();
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isToggleAction()); // a handler that checks makes it checkable
    EXPECT_TRUE(action.isOn());
    EXPECT_EQ(action.text(), QStringLiteral("New Scene"));

    handler.enable = false;
    action.validateAction();
    EXPECT_FALSE(action.isEnabled());
    action.activateAction();
    EXPECT_EQ(handler.runs, 0);

    handler.enable = true;
    action.activateAction();
    EXPECT_EQ(handler.runs, 1);
}

TEST(GUT_Action, MenusShowTheMenuCheckToolButtonsThePlainOne)
{
    FocusReset reset;
    Responder handler("handler");
    handler.check = true; // SetCheck(true, false)
    GUT_NullTarget::SetActiveDocument(&handler);
    GUT_Action action(QStringLiteral("Grid"), QKeySequence(), nullptr, "grid");
    action.Connect(GUT_ActionTarget(), "1OnFileNew()");

    QMenu menu;
    action.addTo(&menu);
    emit menu.aboutToShow();
    EXPECT_FALSE(action.isOn());

    QToolButton button;
    action.addTo(&button);
    action.validateAction();
    EXPECT_TRUE(action.isOn());
}

TEST(GUT_Action, TriggerDuringAModalDialogRunsNothing)
{
    FocusReset reset;
    Responder handler("handler");
    GUT_NullTarget::SetActiveDocument(&handler);
    GUT_Action action(QStringLiteral("New"), QKeySequence(), nullptr, "newAction");
    action.Connect(GUT_ActionTarget(), "1OnFileNew()");
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    action.GetQAction()->trigger();
    EXPECT_EQ(handler.runs, 0);
    // Idle validation (not a trigger) keeps what the handler says.
    action.validateAction();
    EXPECT_TRUE(action.isEnabled());
    dialog.hide();
    action.GetQAction()->trigger();
    EXPECT_EQ(handler.runs, 1);
}

TEST(GUT_Action, UninvokableHandlerIsLoggedNotThrownFromTheTrigger)
{
    FocusReset reset;
    Responder handler("handler");
    GUT_Action action(QStringLiteral("Odd"), QKeySequence(), nullptr, "odd");
    action.Connect(GUT_ActionTarget(&handler), "1OnTakesInt(int)");
    int activated = 0;
    QObject::connect(&action, &GUT_Action::activated, [&activated] { ++activated; });
    EXPECT_NO_THROW(action.GetQAction()->trigger());
    EXPECT_EQ(handler.runs, 0);
    EXPECT_EQ(activated, 0);
}

TEST(GUT_Action, OneWalkFindsTheObjectThatValidatesAndRuns)
{
    FocusReset reset;
    // The focus is on a widget inside another; neither has the command, the document does.
    FocusMovingResponder handler("handler");
    GUT_NullTarget::SetActiveDocument(&handler);
    auto* const outer = new DelegatingWidget;
    auto* const focus = new DelegatingWidget;
    focus->setParent(outer);
    FocusSniffer::s_focusWidget = focus;
    GUT_Action action(QStringLiteral("New"), QKeySequence(), nullptr, "newAction");
    action.Connect(GUT_ActionTarget(), "1OnFileNew()");

    // Validating and running share one walk: each widget is asked for its delegate once.
    action.activateAction();
    EXPECT_EQ(focus->asked, 1);
    EXPECT_EQ(outer->asked, 1);
    EXPECT_EQ(handler.runs, 1);

    // The command goes to the object whose update handler enabled it, though that handler moved the
    // focus to another object with the same command.
    Responder elsewhere("elsewhere");
    handler.moveFocusTo = &elsewhere;
    action.activateAction();
    EXPECT_EQ(handler.runs, 2);
    EXPECT_EQ(elsewhere.runs, 0);
    delete outer;
}

// A command registered by its action's id is what the action runs and shows, before the chain is asked and
// whatever slot the action names; without its entry the chain answers again.
TEST(GUT_Action, ARegisteredCommandAnswersItsActionBeforeTheChain)
{
    FocusReset reset;
    Responder handler("handler");
    GUT_NullTarget::SetActiveDocument(&handler);
    int runs = 0;
    bool enabled = false;
    bool fail = false;
    GUT_CommandRegistry::Add({"registeredNew", "OnFileNew()",
                              [&]
                              {
                                  if (fail)
                                      throw std::runtime_error("no drawing");
                                  ++runs;
                              },
                              [&](GUT_CmdUI& ui)
                              {
                                  ui.SetEnabled(enabled);
                                  ui.SetCheck(true, true);
                                  ui.SetText(UT_String("Registered"));
                              },
                              "New"});
    GUT_Action action(QStringLiteral("New"), QKeySequence(), nullptr, "registeredNew");
    action.Connect(GUT_ActionTarget(), "1OnFileNew()");
    int activated = 0;
    QObject::connect(&action, &GUT_Action::activated, [&activated] { ++activated; });

    QMenu menu;
    action.addTo(&menu);
    emit menu.aboutToShow();
    EXPECT_FALSE(action.isEnabled());
    action.activateAction();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(handler.runs, 0);

    enabled = true;
    emit menu.aboutToShow();
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isOn());
    EXPECT_EQ(action.text(), QStringLiteral("Registered"));
    action.GetQAction()->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(handler.runs, 0);
    EXPECT_EQ(activated, 1);

    // A command that fails is logged, not thrown out of the trigger.
    fail = true;
    EXPECT_NO_THROW(action.GetQAction()->trigger());
    EXPECT_EQ(activated, 1);

    GUT_CommandRegistry::Remove("registeredNew");
    EXPECT_EQ(GUT_CommandRegistry::Find("registeredNew"), nullptr);
    action.activateAction();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(handler.runs, 1);
}

#include "ChainOfCommandTest.moc"
