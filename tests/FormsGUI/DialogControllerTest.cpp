// Designer forms loaded with the program's classes and run through their dialog controller.
#include "GUT_LineEdit.h"
#include "RM_CoreResource.h"
#include "UI_DialogController.h"
#include "UI_OKCancelButtons.h"
#include "UI_WidgetFactory.h"
#include "UT_MessageHandler.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace dialog_controller_test
{

namespace
{
// A resource folder holding the test forms under "forms/".
class FormFolder
{
public:
    FormFolder()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("forms"));
        QDir const data(QStringLiteral(ZVS_FORMS_TEST_DATA));
        for (QString const& name : data.entryList({QStringLiteral("*.ui")}, QDir::Files))
            QFile::copy(data.filePath(name), m_dir.filePath(QStringLiteral("forms/") + name));
        RM_CoreResource::SetResourceFolder(UT_String(m_dir.path()));
    }
    ~FormFolder() { RM_CoreResource::SetResourceFolder(UT_String("")); }

private:
    QTemporaryDir m_dir;
};

class Messages : public UT_MessageHandler
{
public:
    Messages() : m_setter(this) {}
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts.push_back(text);
        return 1;
    }
    std::vector<UT_String> texts;

private:
    UT_MsgHandlerSetter m_setter;
};

// Counts its decisions and may refuse the input a number of times.
class EntryController : public UI_DialogController
{
public:
    explicit EntryController(int refusals = 0)
        : UI_DialogController(nullptr, "Entry Dialog"), m_refusals(refusals)
    {
        LoadDialog("forms/entry_dialog.ui", nullptr, true);
        buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    }
    void Accept() override
    {
        ++accepts;
        if (m_refusals > 0)
        {
            --m_refusals;
            return;
        }
        UI_DialogController::Accept();
    }
    void Reject() override
    {
        ++rejects;
        UI_DialogController::Reject();
    }

    UI_OKCancelButtons* buttons = nullptr;
    int accepts = 0;
    int rejects = 0;

private:
    int m_refusals;
};

void WhenShown(QDialog* dialog, std::function<void()> act)
{
    QTimer::singleShot(0, dialog,
                       [dialog, act]
                       {
                           dialog->activateWindow();
                           QApplication::setActiveWindow(dialog);
                           act();
                       });
}
} // namespace

TEST(UI_WidgetFactory, StandardFieldsBecomeTheProgramsOwn)
{
    FormFolder folder;
    QFile file(QStringLiteral(ZVS_FORMS_TEST_DATA "/entry_dialog.ui"));
    UI_WidgetFactory factory;
    std::unique_ptr<QWidget> const top(factory.load(&file)); // not opened first: the factory opens it
    ASSERT_TRUE(top);
    EXPECT_TRUE(qobject_cast<GUT_LineEdit*>(top->findChild<QLineEdit*>(QStringLiteral("m_Name"))));
    EXPECT_TRUE(qobject_cast<GUT_SpinBox*>(top->findChild<QSpinBox*>(QStringLiteral("m_Count"))));
    auto* const combo = top->findChild<QComboBox*>(QStringLiteral("m_Kind"));
    ASSERT_TRUE(combo);
    EXPECT_STREQ(combo->metaObject()->className(), "QComboBox");
    EXPECT_TRUE(top->findChild<QGroupBox*>(QStringLiteral("m_Group")));
    EXPECT_TRUE(top->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons")));
    // A help id the table lacks stays as it is; a widget without one keeps none.
    EXPECT_EQ(top->findChild<QLineEdit*>(QStringLiteral("m_Name"))->toolTip(),
              QStringLiteral("NameFieldHelp"));
    EXPECT_TRUE(combo->toolTip().isEmpty());
}

TEST(UI_WidgetFactory, LoadsNoDesignerPlugInAndLeavesTheLibraryPaths)
{
    QStringList const before = QCoreApplication::libraryPaths();
    ASSERT_FALSE(before.isEmpty());
    UI_WidgetFactory factory;
    // Qt's loader would load each plug-in of the paths' "designer" folders (Qt Quick's among them); the forms
    // name none of their widgets.
    EXPECT_TRUE(factory.pluginPaths().isEmpty()) << factory.pluginPaths().join(u' ').toStdString();
    EXPECT_EQ(QCoreApplication::libraryPaths(), before);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/designer/"));
    // The standard widgets are still the loader's own to make.
    QFile file(QStringLiteral(ZVS_FORMS_TEST_DATA "/entry_dialog.ui"));
    std::unique_ptr<QWidget> const top(factory.load(&file));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->findChild<QGroupBox*>(QStringLiteral("m_Group")));
}

TEST(UI_WidgetFactory, UnreadableFormGivesNoWidget)
{
    for (QByteArray const& bytes :
         {QByteArray(), QByteArray("not xml"), QByteArray("<ui version=\"4.0\"></ui>")})
    {
        QBuffer buffer;
        buffer.setData(bytes);
        UI_WidgetFactory factory;
        EXPECT_EQ(factory.load(&buffer), nullptr) << bytes.toStdString();
    }
}

TEST(UI_DialogController, EveryWayOfClosingDecidesOnce)
{
    FormFolder folder;
    struct Case
    {
        char const* how;
        std::function<void(EntryController&)> close;
        int result;
        int accepts;
        int rejects;
    };
    Case const cases[] = {
        {"Escape", [](EntryController& c) { QTest::keyClick(c.GetDialog(), Qt::Key_Escape); }, 0, 0, 1},
        {"pair OK",
         [](EntryController& c) { c.buttons->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); }, 1,
         1, 0},
        {"pair Cancel",
         [](EntryController& c) { c.buttons->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); },
         0, 0, 1},
        {"own default button",
         [](EntryController& c)
         { c.GetDialog()->findChild<QPushButton*>(QStringLiteral("m_Default"))->click(); },
         1, 1, 0},
        {"window closed", [](EntryController& c) { c.GetDialog()->close(); }, 0, 0, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.how);
        EntryController controller;
        ASSERT_TRUE(controller.GetDialog());
        ASSERT_TRUE(controller.buttons);
        EXPECT_EQ(controller.Result(), 0);
        WhenShown(controller.GetDialog(), [&] { c.close(controller); });
        EXPECT_EQ(controller.Exec(), c.result);
        EXPECT_EQ(controller.accepts, c.accepts);
        EXPECT_EQ(controller.rejects, c.rejects);
        EXPECT_FALSE(controller.IsVisible());
    }
}

TEST(UI_DialogController, RefusedInputKeepsTheDialogOpen)
{
    FormFolder folder;
    for (bool ownButton : {false, true})
    {
        EntryController controller(1);
        QLineEdit* const name = controller.GetDialog()->findChild<QLineEdit*>(QStringLiteral("m_Name"));
        QPushButton* const ok =
            ownButton ? controller.GetDialog()->findChild<QPushButton*>(QStringLiteral("m_Default"))
                      : controller.buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
        bool stillOpen = false;
        WhenShown(controller.GetDialog(),
                  [&]
                  {
                      name->setText(QStringLiteral("typed"));
                      ok->click(); // refused
                      QTimer::singleShot(20, controller.GetDialog(),
                                         [&]
                                         {
                                             stillOpen = controller.IsVisible() &&
                                                         name->text() == QStringLiteral("typed");
                                             ok->click(); // accepted
                                         });
                  });
        EXPECT_EQ(controller.Exec(), 1) << ownButton;
        EXPECT_TRUE(stillOpen) << ownButton;
        EXPECT_EQ(controller.accepts, 2) << ownButton;
        EXPECT_EQ(controller.rejects, 0) << ownButton;
    }
}

TEST(UI_DialogController, MissingOrNonDialogFormIsReportedAndCancels)
{
    FormFolder folder;
    struct Case
    {
        char const* path;
        char const* message;
    };
    Case const cases[] = {
        {"forms/missing.ui",
         "forms/missing.ui could not be found.\nThis file may have been moved, renamed or deleted.\n[E1111]"},
        {"forms/panel.ui", "Error Could Not Read File: forms/panel.ui.\n[E1221]"},
        {"forms/broken.ui", "Error Could Not Read File: forms/broken.ui.\n[E1221]"},
    };
    for (Case const& c : cases)
    {
        Messages messages;
        UI_DialogController controller(nullptr, "Broken");
        controller.LoadDialog(c.path, nullptr, true);
        EXPECT_EQ(controller.GetDialog(), nullptr);
        ASSERT_EQ(messages.texts.size(), 1u) << c.path;
        EXPECT_EQ(messages.texts[0], UT_String(c.message));
        EXPECT_EQ(controller.InstallOKCancelButtons(UT_String("m_OKCancelButtons")), nullptr);
        EXPECT_EQ(controller.Exec(), 0);
    }
}

TEST(UI_DialogController, OKCancelPairNeedsItsName)
{
    FormFolder folder;
    UI_DialogController controller(nullptr, "Pair");
    controller.LoadDialog("forms/entry_dialog.ui", nullptr, true);
    ASSERT_TRUE(controller.GetDialog());
    EXPECT_EQ(controller.InstallOKCancelButtons(UT_String()), nullptr);
    EXPECT_EQ(controller.InstallOKCancelButtons(UT_String("nothing")), nullptr);
    EXPECT_NE(controller.InstallOKCancelButtons(UT_String("m_OKCancelButtons")), nullptr);
    Qt::WindowFlags const flags = controller.GetDialog()->windowFlags();
    EXPECT_EQ(flags, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    controller.Show();
    EXPECT_TRUE(controller.IsVisible());
    controller.Hide();
    EXPECT_FALSE(controller.IsVisible());
}

// True when the form declares a custom widget class that no creator of this layer makes.
bool UsesWidgetsOfAHigherLibrary(UI_WidgetFactory& factory, QString const& path)
{
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return false;
    QStringList classes;
    QDomNodeList const customs = document.elementsByTagName(QStringLiteral("customwidget"));
    for (int i = 0; i < customs.size(); ++i)
        classes << customs.at(i).firstChildElement(QStringLiteral("class")).text();
    // A page whose top widget is a panel's own class names it only there.
    classes << document.documentElement()
                   .firstChildElement(QStringLiteral("widget"))
                   .attribute(QStringLiteral("class"));
    for (QString const& cls : classes)
    {
        std::unique_ptr<QWidget> const probe(factory.createWidget(cls, nullptr, QStringLiteral("probe")));
        if (!probe)
            return true;
    }
    return false;
}

TEST(UI_DialogController, EveryFormOfTheResourceFolderLoads)
{
    QDir const forms(QStringLiteral(ZVS_SOURCE_RESOURCES "/forms"));
    QStringList const names = forms.entryList({QStringLiteral("*.ui")}, QDir::Files);
    if (names.isEmpty())
        GTEST_SKIP() << "no forms in the resource folder yet";
    for (QString const& name : names)
    {
        QFile file(forms.filePath(name));
        UI_WidgetFactory factory;
        // A form built on a panel library's own widgets loads in the program's test, where that library has
        // registered them; this layer cannot make them.
        if (UsesWidgetsOfAHigherLibrary(factory, forms.filePath(name)))
            continue;
        std::unique_ptr<QWidget> const top(factory.load(&file));
        ASSERT_TRUE(top) << name.toStdString();
        for (QLineEdit* const edit : top->findChildren<QLineEdit*>())
            if (!edit->parent()->inherits("QAbstractSpinBox") && !edit->parent()->inherits("QComboBox"))
            {
                EXPECT_TRUE(qobject_cast<GUT_LineEdit*>(edit)) << name.toStdString();
            }
        for (QSpinBox* const spin : top->findChildren<QSpinBox*>())
            EXPECT_TRUE(qobject_cast<GUT_SpinBox*>(spin)) << name.toStdString();
    }
}

} // namespace dialog_controller_test
