// The panel fields keep Return while the user types; the rename editor validates and renames.
#include "GUT_LineEdit.h"
#include "GUT_RenameLineEdit.h"
#include "ModalTestSupport.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace line_edit_test
{

namespace
{
struct ShortcutWindow
{
    ShortcutWindow()
    {
        window.setCentralWidget(&panel);
        returnAction.setShortcut(QKeySequence(Qt::Key_Return));
        returnAction.setShortcutContext(Qt::WindowShortcut);
        window.addAction(&returnAction);
        QObject::connect(&returnAction, &QAction::triggered, [this] { ++fired; });
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    QMainWindow window;
    QWidget panel;
    QAction returnAction{nullptr};
    int fired = 0;
};
} // namespace

TEST(GUT_LineEdit, ReturnInAPanelFieldFiresNoWindowShortcut)
{
    ShortcutWindow shell;
    // A plain line edit lets the shortcut fire: the window really has a Return shortcut.
    auto* const plain = new QLineEdit(&shell.panel);
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Return);
    int const plainFired = shell.fired;

    auto* const field = new GUT_LineEdit(&shell.panel, QStringLiteral("field"));
    auto* const spin = new GUT_SpinBox(&shell.panel, QStringLiteral("spin"));
    for (QWidget* const widget : {static_cast<QWidget*>(field), static_cast<QWidget*>(spin)})
    {
        widget->show();
        widget->setFocus();
        shell.fired = 0;
        QTest::keyClick(widget, Qt::Key_Return);
        EXPECT_EQ(shell.fired, 0) << widget->objectName().toStdString();
    }
    EXPECT_EQ(plainFired, 1);

    // Switched off, Return travels on as from a plain line edit.
    field->SetKeepReturnPassing(true);
    field->setFocus();
    shell.fired = 0;
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(shell.fired, 1);
}

TEST(GUT_LineEdit, ReturnInAModalDialogPressesItsDefaultButton)
{
    QDialog dialog;
    auto* const field = new GUT_LineEdit(&dialog, QStringLiteral("field"));
    auto* const ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    modal_test::WhenModal(
        [field](QWidget*)
        {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
        });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(GUT_SpinBox, EveryStepCommitsAtOnce)
{
    GUT_SpinBox spin(nullptr);
    spin.setRange(0, 10);
    QSignalSpy committed(&spin, &QAbstractSpinBox::editingFinished);
    spin.stepBy(2);
    spin.stepBy(0);
    EXPECT_EQ(spin.value(), 2);
    EXPECT_EQ(committed.count(), 1);
}

namespace
{
class SceneNames : public GUT_RenameTarget
{
public:
    bool NameExists(UT_String const& name) const override
    {
        for (UT_String const& existing : names)
            if (UT_CompareNoCase(existing, name) == 0)
                return true;
        return false;
    }
    void Rename(UT_String const& newName) override { renamedTo.push_back(newName); }

    std::vector<UT_String> names{UT_String("Walk"), UT_String("Run")};
    std::vector<UT_String> renamedTo;
};
} // namespace

TEST(GUT_RenameLineEdit, FinishingRenamesOrWarnsAndKeepsEditing)
{
    struct Case
    {
        char const* typed;
        char const* renamedTo; // null: nothing renamed
        char const* warning;   // null: no warning
    };
    Case const cases[] = {
        {"walk", "walk", nullptr}, // only the case differs: no existence check
        {"  Jump  ", "Jump", nullptr},
        {"Walk", nullptr, nullptr}, // unchanged: ends without a rename
        {"Run", nullptr, "The new element name already exists.\n[E1105]"},
        {"a:b", nullptr, "Invalid character : \\ / : * ? lt; > \" | .\n[E1106]"},
        {"   ", nullptr, "The name of the cell cannot be empty.\n[E1107]"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.typed);
        modal_test::RecordingHandler messages;
        SceneNames scene;
        QWidget panel;
        auto* const before = new QLineEdit(&panel);
        GUT_RenameLineEdit editor(&panel, QStringLiteral("rename"));
        editor.SetTarget(&scene);
        panel.show();
        before->setFocus();
        editor.Activate(UT_String("Walk"));
        EXPECT_TRUE(editor.IsActive());
        EXPECT_EQ(editor.selectedText(), QStringLiteral("Walk"));
        editor.setText(QString::fromUtf8(c.typed));
        editor.OnFinishedEdition();

        ASSERT_EQ(scene.renamedTo.size(), c.renamedTo ? 1u : 0u);
        if (c.renamedTo)
        {
            EXPECT_EQ(scene.renamedTo.front(), UT_String(c.renamedTo));
        }
        ASSERT_EQ(messages.messages.size(), c.warning ? 1u : 0u);
        if (c.warning)
        {
            EXPECT_EQ(messages.messages.front().text, UT_String(c.warning));
            EXPECT_EQ(messages.messages.front().type, UT_MessageHandler::eWarning);
            // Refused: still editing, the old name back and selected.
            EXPECT_TRUE(editor.IsActive());
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(editor.text(), QStringLiteral("Walk"));
            EXPECT_EQ(editor.selectedText(), QStringLiteral("Walk"));
        }
        else
            EXPECT_FALSE(editor.IsActive());
    }
}

TEST(GUT_RenameLineEdit, EscapeRenamesNothingAndGivesTheFocusBack)
{
    SceneNames scene;
    QWidget panel;
    auto* const before = new QLineEdit(&panel);
    GUT_RenameLineEdit editor(&panel, QStringLiteral("rename"));
    editor.SetTarget(&scene);
    panel.show();
    QApplication::setActiveWindow(&panel);
    before->setFocus();
    editor.Activate(UT_String("Walk"));
    editor.setText(QStringLiteral("Other"));
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.IsActive());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(scene.renamedTo.empty());
    EXPECT_TRUE(before->hasFocus());
    // A later finish (the editor losing the focus as it hid) renames nothing either.
    editor.OnFinishedEdition();
    EXPECT_TRUE(scene.renamedTo.empty());
}

TEST(GUT_RenameLineEdit, ValidatorRefusesForbiddenCharactersAndLongNames)
{
    GUT_RenameLineEdit editor(nullptr, QStringLiteral("rename"));
    QValidator const* const validator = editor.validator();
    ASSERT_NE(validator, nullptr);
    struct Case
    {
        QString text;
        bool acceptable;
    };
    Case const cases[] = {{QStringLiteral("Walk 2"), true},       {QString(20, QLatin1Char('a')), true},
                          {QString(21, QLatin1Char('a')), false}, {QStringLiteral("a.b"), false},
                          {QStringLiteral("a|b"), false},         {QStringLiteral("a\\b"), false}};
    for (Case const& c : cases)
    {
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(validator->validate(text, position) == QValidator::Acceptable, c.acceptable)
            << c.text.toStdString();
    }
}

} // namespace line_edit_test
