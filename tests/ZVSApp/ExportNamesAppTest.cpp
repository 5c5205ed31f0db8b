// Exports of a 1920 x 1080 scene as a user makes them, on the test's own X server, each through File > Export
// (Ctrl+E) with the file name typed into the Browse dialog: a Flash movie with its HTML page, then a
// QuickTime movie of the same name (the Flash page stays as it was), numbered images with the default
// settings, and a .m4v. What was written is read back with ffprobe and ImageMagick's identify: each is what
// its name and the dialog say, at the camera's size.

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "UI_OKCancelButtons.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

namespace export_names_app_test
{
using namespace app_test;

char const* const kOnDisplay = "ZVS_APP_TEST_EXPORT_NAMES";

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

QDialog* VisibleDialog(QString const& name)
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    return nullptr;
}

QDialog* ExportDialog()
{
    return VisibleDialog(QStringLiteral("EX_ExportDialog"));
}

// The window of the export's further operations: the one with the HTML page's box.
// The window whose own check box asks for the page: the export dialog holds the operations window among its
// children, so its children's search finds the box too, and activating it would take the keys from the window
// in front.
QDialog* OperationsDialog()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            if (auto* const box = dialog->findChild<QCheckBox*>(QStringLiteral("exportHTML"));
                box && box->window() == dialog)
                return dialog;
    return nullptr;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

QString Output(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QByteArray Bytes(QString const& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(ExportNamesOnTheDisplay, EachExportIsWhatItsNameSaysAtTheCamerasSize)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const folder = sandbox.Folder();
    QString const swf = folder + QStringLiteral("/walk.swf");
    QString const page = folder + QStringLiteral("/walk.html");
    QString const mov = folder + QStringLiteral("/walk.mov");
    QString const images = folder + QStringLiteral("/frames.png");
    QString const m4v = folder + QStringLiteral("/walk.m4v");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    Journey journey;
    int const console = ::dup(STDOUT_FILENO);
    std::string marks;
    QStringList chosenFormats;
    QByteArray flashPage;
    QByteArray pageAfterMov;
    bool askedToSave = false;

    // One export through the dialog: Ctrl+E, the name typed into Browse's dialog, the HTML page asked for or
    // not, the player off, OK; done once `written` exists and no window is left open.
    auto exportAs = [&](ZVSApplication& application, QString const& name, QString const& format,
                        bool withPage, QString const& written)
    {
        journey.Then(
            "activating the window for " + name.toStdString(),
            [&application] { return QApplication::activeModalWidget() == nullptr; },
            [&application] { application.GetMainWindow()->activateWindow(); });
        journey.Then(
            "opening the export dialog for " + name.toStdString(),
            [&application] { return application.GetMainWindow()->isActiveWindow(); },
            [&input] { input.Tap(Qt::Key_E, Qt::ControlModifier); });
        journey.Then(
            "choosing " + format.toStdString(), [] { return ExportDialog() != nullptr; },
            [&input, name, format]
            {
                QDialog* const dialog = ExportDialog();
                auto* const list = dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"));
                int const index = list->findText(format);
                list->setCurrentIndex(index);
                emit list->activated(index);
                AnswerFileDialog(name);
                input.Click(Centre(dialog->findChild<QPushButton*>(QStringLiteral("browse"))));
            });
        journey.Then(
            "naming " + name.toStdString(),
            [name]
            {
                QDialog* const dialog = ExportDialog();
                auto* const field =
                    dialog ? dialog->findChild<QWidget*>(QStringLiteral("filename")) : nullptr;
                return dialog && dialog->isActiveWindow() && field &&
                       field->property("text").toString().endsWith(QFileInfo(name).fileName());
            },
            [&input, &chosenFormats, withPage]
            {
                QDialog* const dialog = ExportDialog();
                chosenFormats << dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"))->currentText();
                auto* const player = dialog->findChild<QCheckBox*>(QStringLiteral("_launchPlayer"));
                if (player && player->isEnabled() && player->isChecked())
                    input.Click(Centre(player));
                if (withPage)
                    input.Click(Centre(dialog->findChild<QPushButton*>(QStringLiteral("postExportOps"))));
            });
        if (withPage)
        {
            journey.Then(
                "asking for the page",
                [] { return OperationsDialog() && OperationsDialog()->isActiveWindow(); },
                [&input]
                {
                    auto* const box = OperationsDialog()->findChild<QCheckBox*>(QStringLiteral("exportHTML"));
                    if (!box->isChecked())
                        input.Click(Centre(box));
                });
            // Return is pressed again each second while the window stays: a key that came before the window
            // had the focus is lost.
            auto const clicked = std::make_shared<QElapsedTimer>();
            journey.Then(
                "closing the operations",
                [] {
                    return OperationsDialog()
                        ->findChild<QCheckBox*>(QStringLiteral("exportHTML"))
                        ->isChecked();
                },
                [clicked] { clicked->invalidate(); });
            journey.Then(
                "waiting for the operations to close",
                [&input, clicked]
                {
                    QDialog* const operations = OperationsDialog();
                    if (!operations)
                        return true;
                    if (!clicked->isValid() || clicked->elapsed() > 1000)
                    {
                        // Return presses its default button, OK. (The window manager may show the small
                        // window at another place than the one the toolkit believes, which a click would
                        // miss.)
                        operations->activateWindow();
                        input.Tap(Qt::Key_Return);
                        clicked->start();
                    }
                    return false;
                },
                [] {});
        }
        journey.Then(
            "accepting the export of " + name.toStdString(),
            []
            {
                QDialog* const dialog = ExportDialog();
                auto* const player =
                    dialog ? dialog->findChild<QCheckBox*>(QStringLiteral("_launchPlayer")) : nullptr;
                return dialog && OperationsDialog() == nullptr &&
                       !(player && player->isEnabled() && player->isChecked());
            },
            [&input]
            {
                auto* const buttons =
                    ExportDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
                input.Click(Centre(buttons->getOKButton()));
            });
        // A report of what was written (the Flash export's sizes) is read and closed with its button.
        journey.Then(
            "writing " + written.toStdString(),
            [written]
            {
                QWidget* const modal = QApplication::activeModalWidget();
                // The export's progress window comes up only after a second: the export has ended once no
                // work is left with one asked for.
                return QFileInfo::exists(written) && !ExportDialog() && !GUT_ProgressWnd::AnyAtWork() &&
                       (modal == nullptr || qobject_cast<QMessageBox*>(modal) != nullptr);
            },
            [&input]
            {
                if (auto* const report = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    if (QAbstractButton* const button =
                            report->defaultButton() ? report->defaultButton() : report->buttons().value(0))
                        input.Click(Centre(button));
            });
        journey.Then(
            "closing the report of " + name.toStdString(),
            [] { return QApplication::activeModalWidget() == nullptr; },
            [&marks, name] { marks += QFileInfo(name).fileName().toStdString() + "; "; });
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(
                120000, &application,
                [&journey, console]
                {
                    QWidget* const modal = QApplication::activeModalWidget();
                    std::string const text =
                        "stopped while " + journey.Stage() + " (" +
                        (modal ? std::string(modal->metaObject()->className()) + " " +
                                     modal->objectName().toStdString() + " " +
                                     (qobject_cast<QMessageBox*>(modal)
                                          ? qobject_cast<QMessageBox*>(modal)->text().toStdString()
                                          : std::string())
                               : std::string("no dialog")) +
                        ")\n";
                    if (::write(console, text.data(), text.size()) < 0)
                        std::_Exit(97);
                    std::_Exit(98);
                });
            journey.Then(
                "waiting for the project", [&application] { return CurrentScene(application) != nullptr; },
                [&application]
                {
                    // Half a second of a drawing at 24 frames a second, framed by a full HD camera.
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    CDopeSheetObj& scene = *CurrentScene(application);
                    project.SettingsChanged(24, 1920, 1080);
                    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
                        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene.GetNextLevelId()));
                    scene.AddLevel(level, false);
                    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
                    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
                    level->GetDrawing(drawing)->CreateDrawing();
                    for (int frame = 0; frame < 12; ++frame)
                        level->SetCellDrawingId(drawing, frame);
                    project.GetDopeSheetNotifProxy()->NotifyLevel(
                        nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
                });
            exportAs(application, swf, QStringLiteral("Flash Movie"), true, page);
            journey.Then(
                "reading the page", [] { return true; }, [&flashPage, &page] { flashPage = Bytes(page); });
            exportAs(application, mov, QStringLiteral("QuickTime Movie"), false, mov);
            journey.Then(
                "reading the page again", [] { return true; },
                [&pageAfterMov, &page] { pageAfterMov = Bytes(page); });
            // Typed names choose their format: the list is left on the QuickTime movie.
            exportAs(application, images, QStringLiteral("QuickTime Movie"), false,
                     folder + QStringLiteral("/frames0001.png"));
            exportAs(application, m4v, QStringLiteral("QuickTime Movie"), false, m4v);
            journey.Then(
                "quitting", [] { return true; },
                [&application, &askedToSave]
                {
                    AnswerSaveQuestion(askedToSave);
                    PressQuit(application);
                });
            journey.Start();
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_EQ(marks, "walk.swf; walk.mov; frames.png; walk.m4v; ") << journey.Stage();
    EXPECT_EQ(chosenFormats, (QStringList{QStringLiteral("Flash Movie"), QStringLiteral("QuickTime Movie"),
                                          QStringLiteral("Image Sequence"), QStringLiteral("MPEG-4 Movie")}));

    // The Flash movie's page shows it at its size, and the QuickTime export left it alone.
    QString const text = QString::fromLatin1(flashPage);
    EXPECT_TRUE(text.contains(QStringLiteral("walk.swf"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("width=\"1920\" height=\"1080\"")), 2) << text.toStdString();
    EXPECT_EQ(pageAfterMov, flashPage);

    QStringList const stream = {"-v",  "error",         "-select_streams",
                                "v:0", "-show_entries", "stream=codec_name,width,height",
                                "-of", "csv=p=0"};
    EXPECT_EQ(Output("ffprobe", stream + QStringList{mov}), QStringLiteral("qtrle,1920,1080"));
    EXPECT_EQ(Output("ffprobe", stream + QStringList{m4v}), QStringLiteral("h264,1920,1080"));
    EXPECT_EQ(
        Output("ffprobe", {"-v", "error", "-show_entries", "format_tags=major_brand", "-of", "csv=p=0", m4v}),
        QStringLiteral("isom"));
    if (!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
    {
        EXPECT_EQ(Output("identify", {"-format", "%m %wx%h", folder + QStringLiteral("/frames0001.png")}),
                  QStringLiteral("PNG 1920x1080"));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/frames0012.png")));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/frames0013.png")));
    }
}

TEST(ExportNamesApp, EachExportIsWhatItsNameSaysOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ExportNamesOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace export_names_app_test
