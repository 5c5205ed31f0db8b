// The system's request to open a document (a file-open event, as a file manager or the desktop sends it)
// reaches the application's document opening path.
#include "AppTestSupport.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "WUI_DocumentInterface.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <optional>

using namespace app_test;

TEST(FileOpenEvent, OpensTheNamedProjectAndIgnoresAnEmptyOne)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/walk");
    QString const projectFile = base + QStringLiteral(".zvpd/walk.zvp");
    std::optional<test_support::ScopedTempRoot> temp;

    bool saved = false;
    bool stillClosedAfterEmptyEvent = false;
    QString title;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     // Save the new project as "walk", answering the file dialog.
                     When(
                         []
                         {
                             QWidget* const modal = QApplication::activeModalWidget();
                             return qobject_cast<QFileDialog*>(modal) && modal->isVisible();
                         },
                         [base]
                         {
                             auto* const dialog =
                                 qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                             if (auto* const field =
                                     dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                                 field->setText(base);
                             else
                                 dialog->selectFile(base);
                             static_cast<QDialog*>(dialog)->accept();
                         });
                     saved = application.GetWorkingDoc()->saveAs();
                     application.OnFileClose();
                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                          [&]
                          {
                              QFileOpenEvent empty{QString()};
                              QCoreApplication::sendEvent(&application, &empty);
                              QCoreApplication::processEvents();
                              stillClosedAfterEmptyEvent = application.GetWorkingDoc() == nullptr;

                              QFileOpenEvent open(projectFile);
                              QCoreApplication::sendEvent(&application, &open);
                              When([&application] { return application.GetWorkingDoc() != nullptr; },
                                   [&]
                                   {
                                       title = application.GetMainWindow()->windowTitle();
                                       PressQuit(application);
                                   });
                          });
                 });
        });
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(saved);
    EXPECT_TRUE(stillClosedAfterEmptyEvent);
    EXPECT_EQ(title, UT_Config<UT_ConfigCore>::GetInstance()->BuildProductNameTextForDisplay().ToQString() +
                         QStringLiteral(" - walk"));
}
