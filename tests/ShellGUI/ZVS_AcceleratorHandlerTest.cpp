// The shortcut key filter: key presses anywhere turn into the user's shortcuts, unless shortcuts are held
// back while text is typed.
#include "ZVS_AcceleratorHandler.h"
#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_IdleTimeValidator.h"
#include "GUT_NullTarget.h"
#include "MainApplication.h"
#include "UI_Accelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zvs_accelerator_handler_test
{

class ShortcutTarget : public QObject
{
    Q_OBJECT
public:
    int runs = 0;
    bool enable = true;
public slots:
    void OnShortcut() { ++runs; }
    void OnUpdateShortcut(GUT_CmdUI* ui) { ui->SetEnabled(enable); }
};

// A widget that counts the key presses delivered to it.
class KeyRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses;
        QWidget::keyPressEvent(event);
    }
};

class ShortcutFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        edit = new QLineEdit(&window);
        plain = new KeyRecorder(&window);
        plain->setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        GUT_NullTarget::SetActiveDocument(&target);
    }
    void TearDown() override { GUT_NullTarget::SetActiveDocument(nullptr); }

    // Binds a new action to the sequence; the registry owns its entry, the fixture the action. The action is
    // in no window, so only the filter can trigger it.
    void Bind(QString const& id, QKeySequence const& sequence)
    {
        auto* const action = new GUT_Action(id, sequence, &actions, id.toLatin1().constData());
        action->Connect(GUT_ActionTarget(&target), "1OnShortcut()");
        registry.Add(id, UI_Accelerators::GlobalMode, QStringLiteral("Test"), id, action);
    }

    // Sends a key press to the recorder as the toolkit would deliver it; true when something swallowed it
    // before the widget saw it.
    bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString const& text = QString())
    {
        int const before = plain->presses;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(plain, &press);
        return plain->presses == before;
    }

    ShortcutTarget target;
    QObject actions;
    UI_Accelerators registry;
    QWidget window;
    QLineEdit* edit = nullptr;
    KeyRecorder* plain = nullptr;
};

TEST_F(ShortcutFixture, ABoundKeyTriggersItsActionFromAnyWidgetAndIsSwallowed)
{
    Bind(QStringLiteral("frameNext"), QKeySequence(Qt::Key_Period));
    Bind(QStringLiteral("sceneNew"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    ZVS_AcceleratorHandler handler(&window, qApp, &registry);
    plain->setFocus();

    EXPECT_TRUE(Press(Qt::Key_Period));
    EXPECT_EQ(target.runs, 1);
    EXPECT_TRUE(Press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(target.runs, 2);
    // An unbound key passes on.
    EXPECT_FALSE(Press(Qt::Key_Q));
    EXPECT_EQ(target.runs, 2);
}

TEST_F(ShortcutFixture, AnAltKeyBoundToACommandIsTheCommandsRatherThanAMenuMnemonic)
{
    // A menu bar whose title has the same underlined letter: the toolkit would open the menu with Alt+L.
    QMenuBar bar(&window);
    QMenu* const element = bar.addMenu(QStringLiteral("E&lement"));
    element->addAction(QStringLiteral("New Scene"));
    Bind(QStringLiteral("lightTable"), QKeySequence(Qt::ALT | Qt::Key_L));
    ZVS_AcceleratorHandler handler(&window, qApp, &registry);
    plain->setFocus();

    // Asked first whether the widget takes the key itself, the filter says yes for the bound one, so that
    // the key arrives as a press and finds its command; an unbound Alt key is left to the menus.
    QKeyEvent bound(QEvent::ShortcutOverride, Qt::Key_L, Qt::AltModifier);
    bound.ignore();
    QApplication::sendEvent(plain, &bound);
    EXPECT_TRUE(bound.isAccepted());
    QKeyEvent unbound(QEvent::ShortcutOverride, Qt::Key_E, Qt::AltModifier);
    unbound.ignore();
    QApplication::sendEvent(plain, &unbound);
    EXPECT_FALSE(unbound.isAccepted());

    QTest::keyClick(plain, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(target.runs, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ShortcutFixture, ShiftCountsOnlyForKeysNotTypedWithIt)
{
    Bind(QStringLiteral("bang"), QKeySequence(Qt::Key_Exclam));
    Bind(QStringLiteral("shiftA"), QKeySequence(Qt::SHIFT | Qt::Key_A));
    ZVS_AcceleratorHandler handler(&window, qApp, &registry);
    plain->setFocus();

    EXPECT_EQ(ZVS_AcceleratorHandler::SequenceFor(Qt::Key_Exclam, Qt::ShiftModifier),
              QKeySequence(Qt::Key_Exclam));
    EXPECT_EQ(ZVS_AcceleratorHandler::SequenceFor(Qt::Key_A, Qt::ShiftModifier),
              QKeySequence(Qt::SHIFT | Qt::Key_A));
    EXPECT_TRUE(Press(Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!")));
    EXPECT_TRUE(Press(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A")));
    EXPECT_EQ(target.runs, 2);
    // A plain "a" is not Shift+A.
    EXPECT_FALSE(Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    EXPECT_EQ(target.runs, 2);
}

TEST_F(ShortcutFixture, ModifierKeysAloneNeverReachTheRegistry)
{
    // Even a registry entry for the bare modifier key is not triggered by pressing it.
    Bind(QStringLiteral("shiftAlone"), QKeySequence(Qt::Key_Shift));
    ZVS_AcceleratorHandler handler(&window, qApp, &registry);
    plain->setFocus();
    for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt})
        EXPECT_FALSE(Press(key, Qt::ShiftModifier)) << key;
    EXPECT_EQ(target.runs, 0);
}

TEST_F(ShortcutFixture, AKeyOfADisabledActionIsSwallowedAndDoesNothing)
{
    Bind(QStringLiteral("frameNext"), QKeySequence(Qt::Key_Period));
    ZVS_AcceleratorHandler handler(&window, qApp, &registry);
    plain->setFocus();
    target.enable = false;
    EXPECT_TRUE(Press(Qt::Key_Period));
    EXPECT_EQ(target.runs, 0);
}

TEST_F(ShortcutFixture, AKeyFindsItsActionEnabledByAChangeNobodyValidated)
{
    // The window's own shortcut, as a menu command's; its key is typed with Shift, so the registry holds
    // it as the toolkit writes it and the press alone would not find it.
    Bind(QStringLiteral("previousColumn"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma));
    auto* const action = actions.findChild<GUT_Action*>(QStringLiteral("previousColumn"));
    ASSERT_NE(action, nullptr);
    window.addAction(action->GetQAction());
    ZVS_AcceleratorHandler handler(&window, qApp, &registry);
    plain->setFocus();
    target.enable = false;
    GUT_KeyPressValidator::GetInstance()->OnValidate();
    ASSERT_FALSE(action->GetQAction()->isEnabled());

    // Another command made it possible; nothing asked the action again before the key.
    target.enable = true;
    QTest::keyClick(plain, Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(target.runs, 1);
}

TEST_F(ShortcutFixture, WhileTextIsTypedBoundKeysReachTheField)
{
    Bind(QStringLiteral("frameNext"), QKeySequence(Qt::Key_Period));
    ZVS_AcceleratorHandler handler(&window, qApp, &registry);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(MainApplication::GetPreventShortcuts());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(target.runs, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("."));
}

TEST_F(ShortcutFixture, TheHandlerIsNamedAndGoesWithTheApplicationFilters)
{
    auto* const handler = new ZVS_AcceleratorHandler(&window, qApp, &registry);
    EXPECT_EQ(handler->objectName(), QStringLiteral("Accelerator Handler"));
    EXPECT_EQ(handler->parent(), qApp);
    Bind(QStringLiteral("frameNext"), QKeySequence(Qt::Key_Period));
    plain->setFocus();
    EXPECT_TRUE(Press(Qt::Key_Period));
    delete handler;
    EXPECT_FALSE(Press(Qt::Key_Period));
    EXPECT_EQ(target.runs, 1);
}

} // namespace zvs_accelerator_handler_test

#include "ZVS_AcceleratorHandlerTest.moc"
