// What start-up hands to the framework below the shell, seen from the running program: a dialog loaded from
// a form closes on the close-window shortcut, the scene drop-down ends with the new-scene command, and no
// style-sheet image is missing when a document is set up.
#include "AppTestSupport.h"
#include "MainApplication.h"
#include "RM_CoreResource.h"
#include "UI_DropDownMenu.h"
#include "UI_WidgetFactory.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace startup_wiring_test
{

using namespace app_test;

TEST(StartupWiring, AFormDialogClosesOnTheCloseWindowShortcut)
{
    // Start-up choice 3 opens the new-project dialog, a dialog of the forms folder, before any document.
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 3);
    bool dialogShown = false;
    bool closedByKey = false;
    bool documentMade = true;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            When([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; },
                 [&]
                 {
                     QPointer<QDialog> const dialog =
                         qobject_cast<QDialog*>(QApplication::activeModalWidget());
                     dialogShown = dialog->isVisible();
                     // The user's key, not the shortcut object: Ctrl+Shift+W is the close-window action's.
                     QApplication::setActiveWindow(dialog);
                     if (QTest::qWaitForWindowActive(dialog))
                         QTest::keyClick(dialog, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
                     closedByKey = !dialog || !dialog->isVisible();
                     // A dialog the key left open is cancelled here, so that the program goes on.
                     if (dialog && dialog->isVisible())
                         dialog->reject();
                     When([] { return QApplication::activeModalWidget() == nullptr; },
                          [&]
                          {
                              // Closing is cancelling: the dialog's loop ended without a project.
                              QTimer::singleShot(0, &application,
                                                 [&]
                                                 {
                                                     documentMade = application.GetWorkingDoc() != nullptr;
                                                     PressQuit(application);
                                                 });
                          });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(closedByKey);
    EXPECT_FALSE(documentMade);
}

TEST(StartupWiring, TheSceneDropDownOffersANewSceneAndNoSheetImageIsMissing)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QStringList items;
    bool found = false;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       When([&application] { return application.GetWorkingDoc() != nullptr; },
                            [&]
                            {
                                for (UI_DropDownMenu* const menu : application.GetDropDownMenus())
                                {
                                    if (menu->objectName() != QStringLiteral("sceneDropDown"))
                                        continue;
                                    found = true;
                                    emit menu->aboutToShow();
                                    for (QAction* const item : menu->actions())
                                        items << item->text().remove(QLatin1Char('&'));
                                }
                                PressQuit(application);
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(found);
    // The new project's one scene, a separator, then the command that adds a scene.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.back(), QStringLiteral("New Scene"));
    EXPECT_EQ(run.err.find("Could not create pixmap"), std::string::npos) << run.err;
}

// Forms built on the panel libraries' own widgets load once the program has registered them.
TEST(StartupWiring, EveryFormOfTheResourceFolderLoadsWithTheProgramsWidgets)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QStringList failed;
    int loaded = 0;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     QDir const forms(RM_CoreResource::RM_GetResourcePath(UT_String("forms")).ToQString());
                     for (QString const& name : forms.entryList({QStringLiteral("*.ui")}, QDir::Files))
                     {
                         QFile file(forms.filePath(name));
                         UI_WidgetFactory factory;
                         std::unique_ptr<QWidget> const top(factory.load(&file));
                         if (top)
                             ++loaded;
                         else
                             failed << name;
                     }
                     PressQuit(application);
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(loaded, 0);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char(' ')).toStdString();
}

} // namespace startup_wiring_test
