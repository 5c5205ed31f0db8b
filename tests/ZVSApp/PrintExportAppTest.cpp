// Printing and the PDF of a drawing as a user does them, on the test's own X server: Ctrl+P opens the print
// dialog on a scene of 7 frames, printing into a PDF file with several drawings a page (2 x 3) is chosen with
// clicks and typing, OK prints two pages; File > Export Current > Snapshot... shows its dialog; File > Export
// Drawing as PDF... on a cell writes the drawing with the camera frame as its page and trim box. The files
// are read back with poppler's pdfinfo; the print and snapshot dialogs are compared with reference pictures
// (ZVS_WRITE_SCREENSHOT_REFERENCES=1 writes them anew).
#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GR_VectorDrawingObj.h"
#include "MainApplication.h"
#include "RM_CoreResource.h"
#include "UI_OKCancelButtons.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace print_export_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PRINT_EXPORT";
// A pixel differs when one of its channels moves by more than this; at most this share of pixels may differ.
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.005;

QByteArray Info(QString const& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.readAllStandardOutput();
}

// How far the run came, also in a file: the child's own output is lost when it stops early.
void Mark(std::string& stage, std::string const& text)
{
    stage = text;
    QFile marks(QDir::temp().filePath(QStringLiteral("zvs-print-export-marks.txt")));
    if (marks.open(QIODevice::Append))
        marks.write((text + "\n").c_str());
}

// The visible top-level dialog of that object name.
QDialog* DialogNamed(char const* name)
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(name))
            return dialog;
    return nullptr;
}

bool NoDialogNamed(char const* name)
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return false;
    return true;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// A check box or radio button reacts to its box and label only, not to the rest of a wide row: its box.
QPoint Box(QWidget const* button)
{
    return button->mapToGlobal(QPoint(8, button->height() / 2));
}

// A file Qt's PDF writer has finished: its trailer ends it.
bool PdfComplete(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    file.seek(file.size() - 16);
    return file.read(16).contains("%%EOF");
}

// Only the DejaVu fonts, whatever the machine has installed, and every family asked for resolved to
// DejaVu Sans, so that the dialogs look the same on every machine.
QString WriteDejaVuOnlyFontConfig(QString const& folder)
{
    QString const path = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" +
               QDir(folder).filePath(QStringLiteral("font-cache")).toUtf8() +
               "</cachedir>\n"
               "  <match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
               "<string>DejaVu Sans</string></edit></match>\n</fontconfig>\n");
    return path;
}

void ExpectLooksLike(QImage const& shot, std::string const& name)
{
    ASSERT_FALSE(shot.isNull()) << name;
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromStdString(name);
    QImage const actual = shot.convertToFormat(QImage::Format_RGB32);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(actual.save(reference));
    }
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    ASSERT_EQ(actual.size(), expected.size()) << name;
    long const differing = DifferingPixels(actual, expected, kChannelTolerance);
    auto const allowed = static_cast<long>(kMaxDifferingShare * actual.width() * actual.height());
    if (differing > allowed)
        actual.save(QDir::current().filePath(QString::fromStdString(name) + QStringLiteral("-actual.png")));
    EXPECT_LE(differing, allowed) << name << " differs; the picture is in the working folder";
}

// The enabled entry of a menu with that text (ampersands aside).
QAction* Entry(QMenu& menu, QString const& text)
{
    for (QAction* const action : menu.actions())
        if (QString(action->text()).remove(QLatin1Char('&')) == text && action->isEnabled())
            return action;
    return nullptr;
}

// Clicks the entries of `path` one after the other once each menu shows, as the user opens a submenu.
void ClickThrough(test_support::ZvsXInput& input, QMenu* menu, QStringList path, std::string& stage)
{
    When([menu] { return menu->isVisible(); },
         [&input, menu, path, &stage]
         {
             QAction* const action = Entry(*menu, path.first());
             if (!action)
             {
                 stage += " (no entry " + path.first().toStdString() + ")";
                 return;
             }
             input.Click(menu->mapToGlobal(menu->actionGeometry(action).center()));
             if (path.size() > 1 && action->menu())
                 ClickThrough(input, action->menu(), path.mid(1), stage);
         });
}

// Opens the menu bar's menu of that title with a click, then clicks down the entries of `path`.
void ChooseFromMenu(test_support::ZvsXInput& input, QMenuBar& bar, QString const& title,
                    QStringList const& path, std::string& stage)
{
    QAction* top = nullptr;
    for (QAction* const action : bar.actions())
        if (action->menu() && QString(action->text()).remove(QLatin1Char('&')) == title)
            top = action;
    if (!top)
    {
        stage += " (no menu " + title.toStdString() + ")";
        return;
    }
    input.Click(bar.mapToGlobal(bar.actionGeometry(top).center()));
    ClickThrough(input, top->menu(), path, stage);
}

// Replaces the text of a line edit or spin box as the user does: a click into it, Ctrl+A, the new text.
void TypeInto(test_support::ZvsXInput& input, QWidget* field, QString const& text)
{
    input.Click(Centre(field));
    input.Tap(Qt::Key_A, Qt::ControlModifier);
    input.Type(text);
}
} // namespace

TEST(PrintExportOnTheDisplay, PrintingIntoAPdfFileTheSnapshotDialogAndTheDrawingAsPdf)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    // Start-up choice 4 makes a new default project.
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const printed = sandbox.Folder() + QStringLiteral("/frames.pdf");
    QString const drawingPdf = sandbox.Folder() + QStringLiteral("/drawing.pdf");
    // Paths that are the same on every machine, so that the dialogs' pictures are too.
    sandbox.SetPreference(QStringLiteral("ExportToPrinter"), QStringLiteral("UserPath"),
                          QStringLiteral("/tmp/Zorvane prints/frames.pdf"));
    sandbox.SetPreference(QStringLiteral("ExportSnapshot"), QStringLiteral("UserPath"),
                          QStringLiteral("/tmp/Zorvane prints/snapshot.png"));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    std::map<std::string, QImage> shots;
    QStringList messages;
    bool askedToSave = false;
    std::string stage = "waiting for the project";
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(240000, &application,
                               [&]
                               {
                                   stage += " (timed out)";
                                   if (QDialog* const dialog = DialogNamed("EX_ExportPrinterDlg"))
                                   {
                                       for (auto* const button : dialog->findChildren<QAbstractButton*>())
                                           stage += " " + button->objectName().toStdString() +
                                                    (button->isChecked() ? "+" : "-") +
                                                    (button->isEnabled() ? "" : "(off)");
                                       for (auto* const line : dialog->findChildren<QLineEdit*>())
                                           stage += " " + line->objectName().toStdString() + "=" +
                                                    line->text().toStdString();
                                   }
                                   if (QWidget* const modal = QApplication::activeModalWidget())
                                       stage += " modal " + std::string(modal->metaObject()->className()) +
                                                " " + modal->objectName().toStdString();
                                   Mark(stage, stage);
                                   QCoreApplication::exit(99);
                               });
            // No button under the pointer lights up in the pictures.
            QCursor::setPos(0, 0);
            // The PDF-writing library of the build, beside the program.
            RM_CoreResource::SetPrivateFrameworksFolder(
                UT_String(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/../../SourceCode/app/ZVS/Frameworks")));
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     // One drawing over seven frames in a column of the scene, the current cell on it.
                     CAnimationSetObj* const project = application.GetWorkingDoc()->GetAnimationSet();
                     CDopeSheetObj* const scene = project->GetCurrentDopeSheet();
                     auto* const level = static_cast<AS_VectorGraphicLevelObj*>(
                         AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ink"), scene->GetNextLevelId()));
                     scene->AddLevel(level, false);
                     DopeSheetDrawingId const id = level->CreateDrawing();
                     level->GetDrawing(id)->SetDrawingObj(new GR_VectorDrawingObj);
                     level->SetCellDrawingId(id, 0, 7);
                     project->GetDopeSheetNotifProxy()->NotifyLevel(
                         nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *scene, nullptr);
                     AS_CellIterator cells(scene, scene->GetSPCompositionOrder());
                     cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
                                                AS_COVisIdx::eAllGroup, level->GetLevelId()));
                     AS_GlobalCellIteratorObservable = cells;

                     QWidget* const window = application.GetMainWindow();
                     window->activateWindow();
                     Mark(stage, "waiting for the main window");
                     When([window] { return window->isActiveWindow(); },
                          [&]
                          {
                              Mark(stage, "Ctrl+P");
                              input.Tap(Qt::Key_P, Qt::ControlModifier);
                          });
                     When([] { return DialogNamed("EX_ExportPrinterDlg") != nullptr; },
                          [&]
                          {
                              Mark(stage, "the print dialog");
                              QDialog* const dialog = DialogNamed("EX_ExportPrinterDlg");
                              shots["printer_dialog_on_display.png"] = SettledGrab(dialog);
                              auto* const toFile =
                                  dialog->findChild<QCheckBox*>(QStringLiteral("printToFile"));
                              if (!toFile->isChecked())
                                  input.Click(Box(toFile));
                              When([toFile] { return toFile->isChecked(); },
                                   [&, dialog]
                                   {
                                       Mark(stage, "into a PDF file");
                                       auto* const asPdf =
                                           dialog->findChild<QCheckBox*>(QStringLiteral("asPdf"));
                                       if (!asPdf->isChecked())
                                           input.Click(Box(asPdf));
                                       auto* const name =
                                           dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                                       When([asPdf] { return asPdf->isChecked(); },
                                            [&, dialog]
                                            {
                                                Mark(stage, "browse");
                                                input.Click(Centre(dialog->findChild<QPushButton*>(
                                                    QStringLiteral("browse"))));
                                                AnswerFileDialog(printed);
                                            });
                                       auto* const several =
                                           dialog->findChild<QRadioButton*>(QStringLiteral("multiDrawings"));
                                       auto* const rows =
                                           dialog->findChild<QSpinBox*>(QStringLiteral("layoutRowNum"));
                                       auto* const columns =
                                           dialog->findChild<QSpinBox*>(QStringLiteral("layoutColNum"));
                                       When(
                                           [asPdf, name, &printed]
                                           {
                                               return asPdf->isChecked() && name->text() == printed &&
                                                      QApplication::activeModalWidget() &&
                                                      QApplication::activeModalWidget()->objectName() ==
                                                          QLatin1String("EX_ExportPrinterDlg");
                                           },
                                           [&input, several] { input.Click(Box(several)); });
                                       When([several, rows]
                                            { return several->isChecked() && rows->isEnabled(); },
                                            [&, dialog, rows, columns]
                                            {
                                                Mark(stage, "2 x 3");
                                                TypeInto(input, rows, QStringLiteral("2"));
                                                TypeInto(input, columns, QStringLiteral("3"));
                                                When([rows, columns]
                                                     { return rows->value() == 2 && columns->value() == 3; },
                                                     [&, dialog]
                                                     {
                                                         Mark(stage, "OK");
                                                         auto* const buttons =
                                                             dialog->findChild<UI_OKCancelButtons*>(
                                                                 QStringLiteral("m_OKCancelButtons"));
                                                         input.Click(Centre(buttons->getOKButton()));
                                                     });
                                            });
                                   });
                          });
                     When(
                         [&] {
                             return stage == "OK" && NoDialogNamed("EX_ExportPrinterDlg") &&
                                    PdfComplete(printed);
                         },
                         [&]
                         {
                             Mark(stage, "File > Export Current > Snapshot...");
                             ChooseFromMenu(input, *application.GetMenuBar(), QStringLiteral("File"),
                                            {QStringLiteral("Export Current"), QStringLiteral("Snapshot...")},
                                            stage);
                             When([] { return DialogNamed("EX_ExportSnapshotDlg") != nullptr; },
                                  [&]
                                  {
                                      Mark(stage, "the snapshot dialog");
                                      QDialog* const dialog = DialogNamed("EX_ExportSnapshotDlg");
                                      shots["snapshot_dialog_on_display.png"] = SettledGrab(dialog);
                                      auto* const buttons = dialog->findChild<UI_OKCancelButtons*>(
                                          QStringLiteral("m_OKCancelButtons"));
                                      input.Click(Centre(buttons->getCancelButton()));
                                      When([] { return NoDialogNamed("EX_ExportSnapshotDlg"); },
                                           [&]
                                           {
                                               Mark(stage,
                                                    "File > Export Current > Export Drawing as PDF...");
                                               ChooseFromMenu(input, *application.GetMenuBar(),
                                                              QStringLiteral("File"),
                                                              {QStringLiteral("Export Current"),
                                                               QStringLiteral("Export Drawing as PDF...")},
                                                              stage);
                                               AnswerFileDialog(drawingPdf);
                                               When(
                                                   []
                                                   {
                                                       auto* const box = qobject_cast<QMessageBox*>(
                                                           QApplication::activeModalWidget());
                                                       return box && box->isVisible();
                                                   },
                                                   [&]
                                                   {
                                                       Mark(stage, "the drawing's message");
                                                       auto* const box = qobject_cast<QMessageBox*>(
                                                           QApplication::activeModalWidget());
                                                       messages << box->text();
                                                       input.Click(Centre(box->buttons().first()));
                                                       When(
                                                           [] {
                                                               return QApplication::activeModalWidget() ==
                                                                      nullptr;
                                                           },
                                                           [&]
                                                           {
                                                               Mark(stage, "quitting");
                                                               AnswerSaveQuestion(askedToSave);
                                                               PressQuit(application);
                                                           });
                                                   });
                                           });
                                  });
                         });
                 });
        });
    RM_CoreResource::SetPrivateFrameworksFolder(UT_String());
    ASSERT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    EXPECT_EQ(stage, "quitting");

    // Seven frames two rows by three columns a page: two pages, the first full.
    QByteArray const frames = Info(printed);
    EXPECT_TRUE(QString::fromLatin1(frames).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << frames.toStdString();

    QByteArray const drawing = Info(drawingPdf);
    EXPECT_TRUE(drawing.contains("MediaBox:            0.00     0.00   864.00   648.00"))
        << drawing.toStdString();
    EXPECT_TRUE(drawing.contains("TrimBox:             0.00     0.00   864.00   648.00"))
        << drawing.toStdString();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Drawing exported to: ") + drawingPdf});

    ASSERT_EQ(shots.size(), 2u);
    for (auto const& [name, shot] : shots)
        ExpectLooksLike(shot, name);
}

TEST(PrintExportApp, PrintingAndTheDrawingAsPdfOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    QTemporaryDir fonts;
    ASSERT_TRUE(fonts.isValid());
    QString const config = WriteDejaVuOnlyFontConfig(fonts.path());
    ASSERT_FALSE(config.isEmpty());
    QByteArray const previous = qgetenv("FONTCONFIG_FILE");
    bool const had = qEnvironmentVariableIsSet("FONTCONFIG_FILE");
    qputenv("FONTCONFIG_FILE", config.toLocal8Bit());
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "PrintExportOnTheDisplay.*", 300000);
    if (had)
        qputenv("FONTCONFIG_FILE", previous);
    else
        qunsetenv("FONTCONFIG_FILE");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
} // namespace print_export_app_test
