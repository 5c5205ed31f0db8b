// Two shows on the test's own X server, as a pipeline engineer works them: project A is exported to a movie
// through File > Export (Ctrl+E), then project B, a scene of one frame, is opened and exported. The dialog
// offers B a file in B's own folder, never A's movie; a range of 1 to 9 typed into B's one-frame scene reads
// 1 to 1 once the field is left with Tab, the movie written after OK holds that one frame, and the next
// export dialog offers 1 to 1 again.

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "MainApplication.h"
#include "UI_OKCancelButtons.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace export_proposal_app_test
{
using namespace app_test;

char const* const kOnDisplay = "ZVS_APP_TEST_EXPORT_PROPOSAL";

QDialog* ExportDialog()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("EX_ExportDialog"))
            return dialog;
    return nullptr;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

template <class W> W* Child(char const* name)
{
    QDialog* const dialog = ExportDialog();
    return dialog ? dialog->findChild<W*>(QLatin1String(name)) : nullptr;
}

// The current scene shows one drawing over `frames` frames.
void Expose(ZVSApplication& application, int frames)
{
    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene.GetNextLevelId()));
    if (!level)
        return;
    scene.AddLevel(level, false);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
    level->GetDrawing(drawing)->CreateDrawing();
    for (int frame = 0; frame < frames; ++frame)
        level->SetCellDrawingId(drawing, frame);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

QStringList Movies(QString const& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.mov")}, QDir::Files);
}

QString Output(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(ExportProposalOnTheDisplay, AnotherShowsFileIsNeverOfferedAndTheRangeStaysInTheScene)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const folder = sandbox.Folder();
    QString const folderA = folder + QStringLiteral("/ShowA.zvpd");
    QString const folderB = folder + QStringLiteral("/ShowB.zvpd");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    Journey journey;
    int const console = ::dup(STDOUT_FILENO);
    bool savedB = false;
    bool savedA = false;
    bool askedToSave = false;
    QString offeredA;
    QString offeredB;
    QString afterTab;
    QString nextFrom;
    QString nextTo;

    // Ctrl+E with the main window active, once no window is open.
    auto openExport = [&](ZVSApplication& application, std::string const& what)
    {
        journey.ThenMarked(
            "activating the window for " + what,
            [] { return QApplication::activeModalWidget() == nullptr && !ExportDialog(); },
            [&application] { application.GetMainWindow()->activateWindow(); });
        auto const asked = std::make_shared<QElapsedTimer>();
        journey.ThenMarked(
            "opening the export dialog for " + what,
            [&application, asked] { return ActiveAsked(application.GetMainWindow(), *asked); },
            [&input] { input.Tap(Qt::Key_E, Qt::ControlModifier); });
        journey.ThenMarked(
            "the export dialog of " + what, [] { return ExportDialog() && Child<QLineEdit>("filename"); },
            [&input]
            {
                auto* const list = Child<QComboBox>("exportFormat");
                int const index = list->findText(QStringLiteral("QuickTime Movie"));
                list->setCurrentIndex(index);
                emit list->activated(index);
                auto* const player = Child<QCheckBox>("_launchPlayer");
                if (player && player->isEnabled() && player->isChecked())
                    input.Click(Centre(player));
            });
    };
    auto acceptAndWait = [&](std::string const& what, QString const& into)
    {
        journey.ThenMarked(
            "accepting the export of " + what,
            []
            {
                auto* const player = Child<QCheckBox>("_launchPlayer");
                return ExportDialog() && !(player && player->isEnabled() && player->isChecked());
            },
            [&input]
            {
                auto* const buttons = Child<UI_OKCancelButtons>("m_OKCancelButtons");
                input.Click(Centre(buttons->getOKButton()));
            });
        journey.ThenMarked(
            "writing the movie of " + what,
            [into]
            { return !Movies(into).isEmpty() && !ExportDialog() && !QApplication::activeModalWidget(); },
            [] {});
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(150000, &application,
                               [&journey, console]
                               {
                                   std::string const text = "stopped while " + journey.Stage() + "\n";
                                   if (::write(console, text.data(), text.size()) < 0)
                                       std::_Exit(97);
                                   std::_Exit(98);
                               });
            // Project B, a scene of one frame, is saved first; the same scene, made twelve frames long, is
            // then saved as project A.
            journey.ThenMarked(
                "waiting for the project",
                [&application]
                { return application.GetWorkingDoc() && application.GetWorkingDoc()->GetAnimationSet(); },
                [&]
                {
                    Expose(application, 1);
                    AnswerFileDialog(folder + QStringLiteral("/ShowB"));
                    savedB = application.GetWorkingDoc()->saveAs();
                    Expose(application, 12);
                    AnswerFileDialog(folder + QStringLiteral("/ShowA"));
                    savedA = application.GetWorkingDoc()->saveAs();
                });
            openExport(application, "A");
            journey.ThenMarked(
                "reading what A is offered", [] { return Child<QLineEdit>("filename") != nullptr; },
                [&offeredA] { offeredA = Child<QLineEdit>("filename")->text(); });
            acceptAndWait("A", folderA);
            journey.ThenMarked(
                "closing A", [] { return true; },
                [&application, &askedToSave]
                {
                    AnswerSaveQuestion(askedToSave);
                    application.OnFileClose();
                });
            journey.ThenMarked(
                "opening B", [&application] { return application.GetWorkingDoc() == nullptr; },
                [&application, &folderB]
                {
                    AnswerFileDialog(folderB + QStringLiteral("/ShowB.zvp"));
                    application.OnFileOpen();
                });
            journey.ThenMarked(
                "waiting for B", [&application] { return application.GetWorkingDoc() != nullptr; }, [] {});
            openExport(application, "B");
            journey.ThenMarked(
                "asking for frames 1 to 9", [] { return Child<QLineEdit>("filename") != nullptr; },
                [&input, &offeredB]
                {
                    offeredB = Child<QLineEdit>("filename")->text();
                    input.Click(Centre(Child<QRadioButton>("spCurrentScene")));
                });
            journey.ThenMarked(
                "choosing the frame range", [] { return Child<QRadioButton>("spCurrentScene")->isChecked(); },
                [&input] { input.Click(Centre(Child<QRadioButton>("frameRange"))); });
            journey.ThenMarked(
                "typing the end",
                [] { return Child<QLineEdit>("to") && Child<QLineEdit>("to")->isEnabled(); },
                [&input]
                {
                    input.Click(Centre(Child<QLineEdit>("to")));
                    input.Tap(Qt::Key_A, Qt::ControlModifier);
                    input.Type(QStringLiteral("9"));
                });
            journey.ThenMarked(
                "leaving the end with Tab",
                [] { return Child<QLineEdit>("to")->text() == QStringLiteral("9"); },
                [&input] { input.Tap(Qt::Key_Tab); });
            journey.ThenMarked(
                "typing the end again", [] { return !Child<QLineEdit>("to")->hasFocus(); },
                [&input, &afterTab]
                {
                    afterTab = Child<QLineEdit>("from")->text() + " to " + Child<QLineEdit>("to")->text();
                    input.Click(Centre(Child<QLineEdit>("to")));
                    input.Tap(Qt::Key_A, Qt::ControlModifier);
                    input.Type(QStringLiteral("9"));
                });
            journey.ThenMarked(
                "the end typed again", [] { return Child<QLineEdit>("to")->text() == QStringLiteral("9"); },
                [] {});
            acceptAndWait("B", folderB);
            openExport(application, "B again");
            journey.ThenMarked(
                "reading the range offered", [] { return Child<QLineEdit>("from") != nullptr; },
                [&nextFrom, &nextTo, &input]
                {
                    nextFrom = Child<QLineEdit>("from")->text();
                    nextTo = Child<QLineEdit>("to")->text();
                    input.Click(Centre(Child<UI_OKCancelButtons>("m_OKCancelButtons")->getCancelButton()));
                });
            journey.ThenMarked(
                "quitting", [] { return !ExportDialog(); },
                [&application, &askedToSave]
                {
                    AnswerSaveQuestion(askedToSave);
                    PressQuit(application);
                });
            journey.Start();
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_TRUE(journey.Done()) << journey.Stage();
    EXPECT_TRUE(savedB);
    EXPECT_TRUE(savedA);

    // Each project is offered a file in its own folder: B nothing of A's.
    EXPECT_TRUE(offeredA.contains(QStringLiteral("ShowA.zvpd"))) << offeredA.toStdString();
    EXPECT_TRUE(offeredB.contains(QStringLiteral("ShowB.zvpd"))) << offeredB.toStdString();
    EXPECT_FALSE(offeredB.contains(QStringLiteral("ShowA"))) << offeredB.toStdString();
    ASSERT_EQ(Movies(folderA).size(), 1);
    ASSERT_EQ(Movies(folderB).size(), 1);

    // The range stays within B's one frame: after Tab, in the movie OK wrote, and in the next dialog.
    EXPECT_EQ(afterTab, QStringLiteral("1 to 1"));
    // The movie of B's one frame holds a twelfth of the pictures of A's twelve frames.
    auto pictures = [](QString const& movieFolder)
    {
        return Output("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                  "stream=nb_read_frames", "-of", "csv=p=0",
                                  QDir(movieFolder).filePath(Movies(movieFolder).front())})
            .toInt();
    };
    int const picturesOfA = pictures(folderA);
    EXPECT_GE(picturesOfA, 12);
    EXPECT_EQ(pictures(folderB) * 12, picturesOfA);
    EXPECT_EQ(nextFrom, QStringLiteral("1"));
    EXPECT_EQ(nextTo, QStringLiteral("1"));
}

TEST(ExportProposalApp, AnotherShowsFileIsNeverOfferedAndTheRangeStaysInTheSceneOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ExportProposalOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace export_proposal_app_test
