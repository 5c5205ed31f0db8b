// File > Export... as a user does it, on the test's own X server: Ctrl+E opens the export dialog over the
// product's exporters, the movie format is chosen, the player is switched off with a click and OK is clicked;
// the movie the program wrote is read back with ffprobe: the default codec, the camera's size, the project's
// rate and every frame of the scene.
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_ExportDialog.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UI_OKCancelButtons.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace export_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_EXPORT";

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

// A vector level exposing one drawing on the first frames, as an earlier session would have left it.
void AddWalk(CAnimationSetObj& project, CDopeSheetObj& scene, int frames)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
    level->GetDrawing(drawing)->CreateDrawing();
    for (int frame = 0; frame < frames; ++frame)
        level->SetCellDrawingId(drawing, frame);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

QDialog* ExportDialog()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("EX_ExportDialog"))
            return dialog;
    return nullptr;
}

bool ExportDialogGone()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("EX_ExportDialog"))
            return false;
    return true;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// One value of ffprobe's answer for the first video stream, as "key=value" lines.
QString Probe(QString const& file, QString const& entries, bool countFrames = false)
{
    QStringList arguments{QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-select_streams"),
                          QStringLiteral("v:0"),
                          QStringLiteral("-show_entries"),
                          QStringLiteral("stream=") + entries,
                          QStringLiteral("-of"),
                          QStringLiteral("default=noprint_wrappers=1")};
    if (countFrames)
        arguments.prepend(QStringLiteral("-count_frames"));
    arguments << file;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), arguments);
    if (!probe.waitForFinished(60000))
        return QStringLiteral("ffprobe did not finish");
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}
} // namespace

TEST(ExportOnTheDisplay, TheExportCommandWritesTheMovieChosenInItsDialog)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const movie = sandbox.Folder() + QStringLiteral("/walk.mov");
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("UserPath"), movie);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;

    std::string progress;
    int width = 0;
    int height = 0;
    QStringList formats;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(150000, &application, [&application] { PressQuit(application); });
            When([&application] { return CurrentScene(application) != nullptr; },
                 [&]
                 {
                     progress += "project; ";
                     CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                     AddWalk(project, *CurrentScene(application), 48);
                     // A small camera keeps the software rendering of the frames quick.
                     project.SettingsChanged(24, 320, 240);
                     width = project.GetCameraWidth();
                     height = project.GetCameraHeight();
                     QWidget* const window = application.GetMainWindow();
                     window->activateWindow();
                     When([window] { return window->isActiveWindow(); },
                          [&]
                          {
                              progress += "Ctrl+E; ";
                              input.Tap(Qt::Key_E, Qt::ControlModifier);
                          });
                     When([] { return ExportDialog() != nullptr; },
                          [&]
                          {
                              progress += "dialog; ";
                              QDialog* const dialog = ExportDialog();
                              auto* const list =
                                  dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"));
                              for (int i = 0; i < list->count(); ++i)
                                  formats << list->itemText(i);
                              int const index = list->findText(QStringLiteral("QuickTime Movie"));
                              list->setCurrentIndex(index);
                              emit list->activated(index);
                              auto* const player =
                                  dialog->findChild<QCheckBox*>(QStringLiteral("_launchPlayer"));
                              if (player->isChecked())
                                  input.Click(Centre(player));
                              When([player] { return !player->isChecked(); },
                                   [&, dialog]
                                   {
                                       progress += "OK; ";
                                       auto* const buttons = dialog->findChild<UI_OKCancelButtons*>(
                                           QStringLiteral("m_OKCancelButtons"));
                                       input.Click(Centre(buttons->getOKButton()));
                                       When([&] { return ExportDialogGone() && QFileInfo::exists(movie); },
                                            [&]
                                            {
                                                progress += "written; ";
                                                PressQuit(application);
                                            });
                                   });
                          });
                 });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(progress, "project; Ctrl+E; dialog; OK; written; ") << run.err;
    EXPECT_EQ(formats.first(), QStringLiteral("Flash Movie"));
    EXPECT_TRUE(formats.contains(QStringLiteral("QuickTime Movie")));
    EXPECT_EQ(formats.mid(formats.size() - 2),
              (QStringList{QStringLiteral("YouTube"), QStringLiteral("Facebook")}));

    EXPECT_EQ(Probe(movie, QStringLiteral("codec_name,width,height,r_frame_rate,nb_read_frames"), true),
              QStringLiteral("codec_name=qtrle\nwidth=%1\nheight=%2\nr_frame_rate=24/1\nnb_read_frames=48")
                  .arg(width)
                  .arg(height));
}

TEST(ExportApp, TheExportCommandOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ExportOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
} // namespace export_app_test
