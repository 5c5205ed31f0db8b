// User messages as Qt message boxes, and the small modal input dialogs.
#include "GUT_MessageHandler.h"
#include "GUT_ModalDialogs.h"
#include "ModalTestSupport.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "ZVSCoreConfig.h"

#include "ZvsXvfb.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace message_and_input_dialog_test
{

namespace
{
QStringList ButtonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* const button : box->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}
} // namespace

TEST(GUT_MessageHandler, ButtonTextsCountOnlyWhenEveryEarlierOneIsGiven)
{
    struct Case
    {
        char const* button1;
        char const* button2;
        char const* button3;
        QStringList shown; // sorted
        char const* press; // text of the button to press
        int answer;
    };
    Case const cases[] = {
        {"", "No", "Maybe", {QStringLiteral("OK")}, "OK", 1},
        {"Yes", "", "Maybe", {QStringLiteral("Yes")}, "Yes", 1},
        {"Yes", "No", "", {QStringLiteral("No"), QStringLiteral("Yes")}, "No", 0},
        {"Yes",
         "No",
         "Maybe",
         {QStringLiteral("Maybe"), QStringLiteral("No"), QStringLiteral("Yes")},
         "Maybe",
         2},
    };
    GUT_MessageHandler handler;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.button1 + std::string("/") + c.button2 + "/" + c.button3);
        QStringList shown;
        modal_test::WhenModal(
            [&](QWidget* modal)
            {
                auto* const box = qobject_cast<QMessageBox*>(modal);
                ASSERT_TRUE(box);
                shown = ButtonTexts(box);
                for (QAbstractButton* const button : box->buttons())
                    if (button->text() == QString::fromUtf8(c.press))
                        button->click();
            });
        int const answer =
            handler.HandleMessage(UT_MessageHandler::eWarning, UT_String(), UT_String("text"),
                                  UT_String(c.button1), UT_String(c.button2), UT_String(c.button3));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(GUT_MessageHandler, TitleIsTheMessageAndTextTheDetailOnlyWhenGiven)
{
    GUT_MessageHandler handler;
    struct Seen
    {
        QString text;
        QString informative;
        QMessageBox::Icon icon;
    } seen;
    auto look = [&seen](QWidget* modal)
    {
        auto* const box = qobject_cast<QMessageBox*>(modal);
        seen = {box->text(), box->informativeText(), box->icon()};
        // Closing other than by a button is the cancel answer.
        box->reject();
    };
    modal_test::WhenModal(look);
    EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::eError, UT_String(), UT_String("Body"), UT_String(),
                                    UT_String(), UT_String()),
              0);
    EXPECT_EQ(seen.text, QStringLiteral("Body"));
    EXPECT_TRUE(seen.informative.isEmpty());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);

    modal_test::WhenModal(look);
    handler.HandleMessage(UT_MessageHandler::eInfo, UT_String("Title"), UT_String("Body"), UT_String(),
                          UT_String(), UT_String());
    EXPECT_EQ(seen.text, QStringLiteral("Title"));
    EXPECT_EQ(seen.informative, QStringLiteral("Body"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST(GUT_MessageHandler, AnnoyingMessageReportsTheBoxWhateverButtonClosedIt)
{
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    GUT_MessageHandler handler;
    struct Case
    {
        bool tick;
        bool pressOK;
        int answer;
    };
    for (Case const c : {Case{true, false, 0}, Case{true, true, 1}, Case{false, true, 1}})
    {
        QString title;
        modal_test::WhenModal(
            [&](QWidget* modal)
            {
                auto* const box = qobject_cast<AnnoyingMessageBox*>(modal);
                ASSERT_TRUE(box);
                title = box->windowTitle();
                box->CheckBox()->setChecked(c.tick);
                box->button(c.pressOK ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            });
        bool dontShowAgain = !c.tick;
        int const answer = handler.HandleAnnoyingMessage(UT_MessageHandler::eWarning, UT_String("Careful"),
                                                         dontShowAgain, UT_String("Go"), UT_String("Stop"));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(dontShowAgain, c.tick);
        // Without a title of its own the box shows the product's name.
        EXPECT_FALSE(title.isEmpty());
        EXPECT_EQ(title, UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName).ToQString());
    }
}

char const* const kBoxOnTheDisplay = "ZVS_UTILITIES_TEST_ANNOYING_BOX";

TEST(GUT_MessageHandler, AnnoyingBoxLaysItsCheckBoxOutUnderItsTextAboveTheButtons)
{
    // A short text and the long two-line hint of the drawing import: the box never covers the text.
    for (QString const& text :
         {QStringLiteral("Text"),
          QStringLiteral(
              "It is possible to import an Illustrator file while preserving its layers by using "
              "\"Import and Vectorize from File...\" in the timeline's Import and Vectorize menu.\n"
              "A second line.")})
    {
        AnnoyingMessageBox box(QMessageBox::Information, QStringLiteral("T"), text,
                               QMessageBox::Ok | QMessageBox::Cancel, nullptr, Qt::Dialog);
        box.show();
        QApplication::processEvents();
        QRect const check = box.CheckBox()->geometry();
        EXPECT_TRUE(box.rect().contains(check));
        QLabel const* label = nullptr;
        for (QLabel const* candidate : box.findChildren<QLabel*>())
            if (candidate->text() == text)
                label = candidate;
        ASSERT_NE(label, nullptr);
        QRect const words(label->mapTo(&box, QPoint(0, 0)), label->size());
        EXPECT_FALSE(words.intersects(check)) << "the box is drawn over the text";
        EXPECT_GE(check.top(), words.bottom());
        for (QAbstractButton const* button : box.buttons())
        {
            QRect const at(button->mapTo(&box, QPoint(0, 0)), button->size());
            EXPECT_FALSE(at.intersects(check));
            EXPECT_LE(check.bottom(), at.top());
        }
        box.hide();
    }
}

// The same box on an X server with a window manager, as users see it: the manager places and sizes the
// window itself.
TEST(GUT_MessageHandler, AnnoyingBoxLaysItsCheckBoxOutUnderItsTextOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kBoxOnTheDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kBoxOnTheDisplay, "GUT_MessageHandler.AnnoyingBoxLaysItsCheckBoxOutUnderItsTextAbove*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(GUT_MessageHandler, SaveQuestionAnswersSaveDontSaveOrCancel)
{
    GUT_MessageHandler handler;
    struct Case
    {
        QMessageBox::StandardButton press;
        int answer;
    };
    for (Case const c :
         {Case{QMessageBox::Save, 1}, Case{QMessageBox::Discard, 2}, Case{QMessageBox::Cancel, 0}})
    {
        modal_test::WhenModal(
            [&](QWidget* modal)
            {
                auto* const box = qobject_cast<QMessageBox*>(modal);
                ASSERT_TRUE(box);
                box->button(c.press)->click();
            });
        EXPECT_EQ(handler.AskSaveChange(false, UT_String("scene.zvs"), UT_String()), c.answer);
    }
}

namespace
{
QLineEdit* ValueField(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("value"));
}
} // namespace

TEST(GUT_ModalDialogs, NumberBelowTheBottomGivesTheBottom)
{
    struct Case
    {
        char const* typed;
        int expected;
    };
    for (Case const c : {Case{"", 1}, Case{"0", 1}, Case{"7", 7}})
    {
        QIntValidator validator(1, 100);
        int value = 5;
        modal_test::WhenModal(
            [&](QWidget* dialog)
            {
                QLineEdit* const field = ValueField(dialog);
                ASSERT_TRUE(field);
                field->setText(QString::fromUtf8(c.typed));
                // Return in the field presses OK, the default button.
                QTest::keyClick(field, Qt::Key_Return);
            });
        EXPECT_TRUE(GUT_ModalDialogs::AskForOneNumber(nullptr, UT_String("T"), UT_String("Frames"), value,
                                                      &validator));
        EXPECT_EQ(value, c.expected) << c.typed;
    }
}

TEST(GUT_ModalDialogs, CancelOrEscapeLeavesTheValue)
{
    UT_String name("Walk");
    modal_test::WhenModal(
        [](QWidget* dialog)
        {
            ValueField(dialog)->setText(QStringLiteral("Run"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    EXPECT_FALSE(
        GUT_ModalDialogs::AskForOneString(nullptr, UT_String("T"), UT_String("Name"), name, nullptr));
    EXPECT_EQ(name, UT_String("Walk"));

    modal_test::WhenModal(
        [](QWidget* dialog)
        {
            ValueField(dialog)->setText(QStringLiteral("Run"));
            dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        });
    EXPECT_FALSE(
        GUT_ModalDialogs::AskForOneString(nullptr, UT_String("T"), UT_String("Name"), name, nullptr));
    EXPECT_EQ(name, UT_String("Walk"));

    modal_test::WhenModal(
        [](QWidget* dialog)
        {
            EXPECT_EQ(ValueField(dialog)->text(), QStringLiteral("Walk"));
            ValueField(dialog)->setText(QStringLiteral("Run"));
            dialog->findChild<QPushButton*>(QStringLiteral("default"))->click();
        });
    EXPECT_TRUE(GUT_ModalDialogs::AskForOneString(nullptr, UT_String("T"), UT_String("Name"), name, nullptr));
    EXPECT_EQ(name, UT_String("Run"));
}

} // namespace message_and_input_dialog_test
