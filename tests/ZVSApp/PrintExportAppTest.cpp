// Printing and the PDF of a drawing in the whole program with the product's export services: File > Print...
// into a PDF file with several drawings a page (2 x 3) on a scene of 7 frames gives two pages; Export Drawing
// as PDF... on a cell writes the drawing with the camera frame as its page and trim box.
#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_ExportPrint.h"
#include "GR_VectorDrawingObj.h"
#include "RM_CoreResource.h"
#include "UI_OKCancelButtons.h"
#include "WUI_DocumentInterface.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace print_export_app_test
{
using namespace app_test;

namespace
{
QString g_pdfAnswer;

QString AnswerPdf(QWidget*, QString const&, QString const&, QString const&)
{
    return g_pdfAnswer;
}

QByteArray Info(QString const& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.readAllStandardOutput();
}

// The visible modal dialog of that object name.
QDialog* ModalNamed(char const* name)
{
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->objectName() == QLatin1String(name) ? dialog : nullptr;
}
} // namespace

TEST(PrintExportApp, PrintingIntoAPdfFileAndTheDrawingAsPdf)
{
    AppSandbox sandbox;
    // Start-up choice 4 makes a new default project.
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const printed = sandbox.Folder() + QStringLiteral("/frames.pdf");
    QString const drawingPdf = sandbox.Folder() + QStringLiteral("/drawing.pdf");
    for (auto const& [key, value] : std::initializer_list<std::pair<char const*, int>>{{"printToFile", 1},
                                                                                       {"asPdf", 1},
                                                                                       {"layout", 1},
                                                                                       {"layoutRowNum", 2},
                                                                                       {"layoutColNum", 3},
                                                                                       {"type", 2},
                                                                                       {"range", 0}})
        sandbox.SetPreference(QStringLiteral("ExportToPrinter"), QString::fromLatin1(key), value);
    sandbox.SetPreference(QStringLiteral("ExportToPrinter"), QStringLiteral("UserPath"), printed);
    g_pdfAnswer = drawingPdf;
    EX_ExportPrint::SetSaveDialog(&AnswerPdf);
    std::vector<QString> infos;
    std::string stage = "waiting for the project";
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(120000, &application, [] { QCoreApplication::exit(99); });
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
                     AS_CellIterator cells(scene, scene->GetSPCompositionOrder());
                     cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
                                                AS_COVisIdx::eAllGroup, level->GetLevelId()));
                     AS_GlobalCellIteratorObservable = cells;

                     stage = "waiting for the print dialog";
                     When([] { return ModalNamed("EX_ExportPrinterDlg") != nullptr; },
                          [&]
                          {
                              stage = "printing";
                              ModalNamed("EX_ExportPrinterDlg")
                                  ->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                                  ->getOKButton()
                                  ->click();
                          });
                     QTimer::singleShot(0, &application,
                                        [&]
                                        {
                                            application.OnPrinterExport();
                                            stage = "waiting for the drawing's message";
                                            When(
                                                [] {
                                                    return qobject_cast<QMessageBox*>(
                                                               QApplication::activeModalWidget()) != nullptr;
                                                },
                                                [&]
                                                {
                                                    auto* const box = qobject_cast<QMessageBox*>(
                                                        QApplication::activeModalWidget());
                                                    infos.push_back(box->text());
                                                    box->accept();
                                                });
                                            QTimer::singleShot(0, &application,
                                                               [&]
                                                               {
                                                                   application.OnPdfDrawingExport();
                                                                   stage = "quitting";
                                                                   PressQuit(application);
                                                               });
                                        });
                 });
        });
    EX_ExportPrint::SetSaveDialog(nullptr);
    RM_CoreResource::SetPrivateFrameworksFolder(UT_String());
    EXPECT_EQ(run.exitCode, 0) << stage << "\n" << run.err;

    QByteArray const frames = Info(printed);
    EXPECT_TRUE(QString::fromLatin1(frames).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << frames.toStdString();
    QByteArray const drawing = Info(drawingPdf);
    EXPECT_TRUE(drawing.contains("MediaBox:            0.00     0.00   864.00   648.00"))
        << drawing.toStdString();
    EXPECT_TRUE(drawing.contains("TrimBox:             0.00     0.00   864.00   648.00"))
        << drawing.toStdString();
    ASSERT_EQ(infos.size(), 1u) << run.out;
    EXPECT_EQ(infos[0], QStringLiteral("Drawing exported to: ") + drawingPdf);
}
} // namespace print_export_app_test
