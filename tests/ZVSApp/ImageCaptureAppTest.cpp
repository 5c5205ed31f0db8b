// Capturing a scanned drawing, end to end, in the whole program on the test's own X server: the driver
// plug-ins load from the program's folder, and the scanner is SANE's test backend. File > Import from Scanner
// or Camera... opens the capture dialog; choosing "Noname frontend-tester" at 50 dpi and capturing makes a
// new bitmap level "Image Capture" in two undo steps; undo takes both away and redo brings them back; after
// Save As, Close and Open, the project's bitmap file equals the picture `scanimage` scans of the same device
// (ImageMagick's `compare`).
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "IA_ImageAcquisitionWindow.h"
#include "IMA_DeviceManager.h"
#include "IMA_Session.h"
#include "MainApplication.h"
#include "SaneTestConfig.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace image_capture_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_IMAGE_CAPTURE";
QString const kTester = QStringLiteral("Noname frontend-tester");

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

// The names of the scene's levels.
QStringList Levels(CDopeSheetObj const* scene)
{
    QStringList names;
    if (!scene)
        return names;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eAllGroup); ++i)
        if (AS_DopeSheetLevelObj const* const level = order->GetLevelVisiblePtr(AS_COVisIdx::eAllGroup, i))
            names << level->GetLevelName().ToQString();
    return names;
}

bool HasCaptureLevel(MainApplication const& application)
{
    for (QString const& name : Levels(CurrentScene(application)))
        if (name.startsWith(QStringLiteral("Image Capture")))
            return true;
    return false;
}

void TriggerMenuItem(MainApplication& application, QString const& menu, QString const& item)
{
    for (QAction* const top : application.GetMenuBar()->actions())
        if (top->menu() && top->text().remove(QLatin1Char('&')) == menu)
        {
            emit top->menu()->aboutToShow();
            for (QAction* const entry : top->menu()->actions())
                if (entry->text().remove(QLatin1Char('&')) == item)
                {
                    entry->trigger();
                    return;
                }
        }
}

IA_ImageAcquisitionDialog* CaptureDialog()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<IA_ImageAcquisitionDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The bitmap files a saved project folder holds.
QStringList BitmapFiles(QString const& folder)
{
    QStringList files;
    QDirIterator it(folder,
                    {QStringLiteral("*.png"), QStringLiteral("*.tga"), QStringLiteral("*.tif"),
                     QStringLiteral("*.tiff"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}
} // namespace

TEST(ImageCaptureOnTheDisplay, ScannedCaptureEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    sane_test::SaneTestConfig sane;
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    // The plug-ins of the program's own folder, where the build puts them beside the executable.
    IMA_DeviceManager::SetPlugInFolder(QStringLiteral(ZVS_PROGRAM_DIR));
    QString const base = sandbox.Folder() + QStringLiteral("/scan");
    QString const projectFolder = base + QStringLiteral(".zvpd");
    std::optional<test_support::ScopedTempRoot> temp;

    std::string progress;
    QStringList devicesOffered;
    QStringList undoLabels;
    bool undoneAway = false, redoneBack = false, savedAs = false, reopenedWithLevel = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(120000, &application, [&application] { PressQuit(application); });
            When([&application] { return CurrentScene(application) != nullptr; },
                 [&]
                 {
                     progress += "project; ";
                     When([] { return CaptureDialog() != nullptr; },
                          [&]
                          {
                              progress += "dialog; ";
                              IA_ImageAcquisitionDialog* const dialog = CaptureDialog();
                              auto* devices = dialog->findChild<QComboBox*>(QStringLiteral("_deviceList"));
                              When([devices] { return devices->findText(kTester) >= 0; },
                                   [&, dialog, devices]
                                   {
                                       for (int i = 0; i < devices->count(); ++i)
                                           devicesOffered << devices->itemText(i);
                                       devices->setCurrentIndex(devices->findText(kTester));
                                       emit devices->textActivated(kTester);
                                       progress += "device; ";
                                       IA_ImageAcquisitionWindow* const window = dialog->acquisitionWindow();
                                       // A scanner's controls wait a moment after the session opens.
                                       When(
                                           [window]
                                           {
                                               auto* scan = window->findChild<QPushButton*>(
                                                   QStringLiteral("_scanButton"));
                                               return window->session() && scan && scan->isEnabled();
                                           },
                                           [&, dialog, window]
                                           {
                                               progress += "capture; ";
                                               window->session()->setResolution(50);
                                               window->findChild<QPushButton*>(QStringLiteral("_scanButton"))
                                                   ->click();
                                               When([&application] { return HasCaptureLevel(application); },
                                                    [&, dialog] { dialog->accept(); });
                                           });
                                   });
                          });
                     TriggerMenuItem(application, QStringLiteral("File"),
                                     QStringLiteral("Import from Scanner or Camera..."));
                     // The dialog runs modally inside the menu command; this runs once it is closed.
                     When([] { return CaptureDialog() == nullptr; },
                          [&]
                          {
                              progress += "closed; ";
                              UT_UndoRedoManager& undo =
                                  *application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
                              if (!HasCaptureLevel(application))
                              {
                                  PressQuit(application);
                                  return;
                              }
                              undoLabels << undo.GetUndoLabel().ToQString();
                              undo.Undo();
                              undoLabels << undo.GetUndoLabel().ToQString();
                              undo.Undo();
                              undoneAway = !HasCaptureLevel(application);
                              undo.Redo();
                              undo.Redo();
                              redoneBack = HasCaptureLevel(application);
                              AnswerFileDialog(base);
                              savedAs = application.GetWorkingDoc()->saveAs();
                              application.OnFileClose();
                              When([&application] { return application.GetWorkingDoc() == nullptr; },
                                   [&]
                                   {
                                       AnswerFileDialog(projectFolder + QStringLiteral("/scan.zvp"));
                                       application.OnFileOpen();
                                       When([&application] { return CurrentScene(application) != nullptr; },
                                            [&]
                                            {
                                                reopenedWithLevel = HasCaptureLevel(application);
                                                PressQuit(application);
                                            });
                                   });
                          });
                 });
        });
    temp.reset();
    IMA_DeviceManager::SetPlugInFolder(QString());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(devicesOffered.contains(kTester))
        << progress << devicesOffered.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(undoLabels,
              (QStringList{QStringLiteral("Camera Capture Import"), QStringLiteral("Capture Image Import")}))
        << progress;
    EXPECT_TRUE(undoneAway);
    EXPECT_TRUE(redoneBack);
    ASSERT_TRUE(savedAs) << progress;
    EXPECT_TRUE(reopenedWithLevel) << progress;

    // The stored bitmap is the scanner's picture, pixel for pixel.
    QStringList const files = BitmapFiles(projectFolder);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();
    QImage const scanned =
        sane.scanimage(QStringLiteral("test:0"), {QStringLiteral("--mode"), QStringLiteral("Color"),
                                                  QStringLiteral("--resolution"), QStringLiteral("50")});
    ASSERT_FALSE(scanned.isNull());
    QString const reference = sandbox.Folder() + QStringLiteral("/scanimage.png");
    ASSERT_TRUE(scanned.save(reference));
    // ImageMagick keeps the rows in the order a file stores them and only notes the file's origin
    // ("BottomLeft"); the picture the format means is the one turned to that origin.
    QString const upright = sandbox.Folder() + QStringLiteral("/stored-upright.png");
    QProcess convert;
    convert.start(QStringLiteral("convert"), {files.front(), QStringLiteral("-auto-orient"), upright});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    QProcess compare;
    compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), upright,
                                              reference, QStringLiteral("null:")});
    ASSERT_TRUE(compare.waitForFinished(60000));
    EXPECT_EQ(compare.readAllStandardError().trimmed().toStdString(), "0");
}

TEST(ImageCapture, ScannedCaptureEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ImageCaptureOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace image_capture_app_test
