// The PDF, snapshot and print commands and their dialogs on real projects and forms: the PDF of the current
// cell checked with poppler, the print dialog's file kinds, booklet, copies and remembered choices, the
// snapshot dialog's proposal and frame, and the commands that need a comic-page exporter the program lacks.

#include "ExportTestSupport.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "DC_LevelCreation.h"
#include "EX_ComicPageExporter.h"
#include "EX_Export.h"
#include "EX_ExportPrint.h"
#include "EX_ExportPrinterDlg.h"
#include "EX_ExportSnapshotDlg.h"
#include "EX_PrinterExporter.h"
#include "EX_SnapshotExporter.h"
#include "GR_VectorDrawingObj.h"
#include "GuiTestApplication.h"
#include "PDF_Framework.h"
#include "TraceCapture.h"
#include "UI_OKCancelButtons.h"
#include "UnprivilegedUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace export_test;

namespace
{
// The save dialog's answers, first to last; an exhausted queue cancels.
std::deque<QString> g_answers;
int g_asked = 0;

QString ScriptedSave(QWidget*, QString const&, QString const&, QString const&)
{
    ++g_asked;
    if (g_answers.empty())
        return QString();
    QString const answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

QString Frameworks()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../SourceCode/app/ZVS/Frameworks");
}

QByteArray PdfInfo(QString const& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.readAllStandardOutput();
}

// The current cell: the level at the frame of the current scene.
void SetCurrentCell(CAnimationSetObj& project, AS_DopeSheetLevelObj const* level, int frame)
{
    CDopeSheetObj* const scene = project.GetCurrentDopeSheet();
    AS_CellIterator cells(scene, scene->GetSPCompositionOrder());
    AS_COVisIdx const index = level ? scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
                                          AS_COVisIdx::eAllGroup, level->GetLevelId())
                                    : AS_COVisIdx(AS_COVisIdx::eAllGroup, -1);
    cells.SetCurrentPos(frame, index);
    AS_GlobalCellIteratorObservable = cells;
}

// A comic-page exporter that prints booklets and nothing else.
class BookletExporter : public EX_ComicPageExporter
{
public:
    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override
    {
        for (std::uint32_t id : {1029u, 1031u})
        {
            FormatInfo info;
            info.formatId = id;
            info.displayName = UT_String("Booklet");
            formats.push_back(info);
        }
    }
    int GetSpportedPostExportOperations() const override { return 0; }
    bool PrepareExport(unsigned long, PL_FileSpec const&, AS_SceneExportIterator const&, VL_DrawingView*,
                       Settings, UT_Dialog*, int, VideoType) override
    {
        return true;
    }
    bool DoExport(UT_Progress*, UT_String*, int const&, VideoType) override { return true; }
};

class PrintExportTest : public ::testing::Test
{
protected:
    PrintExportTest()
    {
        EX_ExportPrint::SetSaveDialog(&ScriptedSave);
        g_answers.clear();
        g_asked = 0;
        for (char const* section : {"ExportToPrinter", "ExportSnapshot", "UserFilePath"})
            PR_Preferences::DeleteUserPref(UT_String(section), UT_String());
        RM_CoreResource::SetPrivateFrameworksFolder(UT_String(Frameworks()));
    }
    ~PrintExportTest() override
    {
        EX_ExportPrint::SetSaveDialog(nullptr);
        AS_GlobalCellIteratorObservable.ResetCompOrder();
        RM_CoreResource::SetPrivateFrameworksFolder(UT_String());
        PDF_Framework::releaseFrameworkForTesting();
    }

    std::vector<QString> Texts() const { return m_fixture.m_messages.Texts(); }

    ExportFixture m_fixture;
};
} // namespace

TEST_F(PrintExportTest, ThePdfCommandNeedsADrawingInAVectorColumn)
{
    CDopeSheetObj* const scene = m_fixture.m_project->GetCurrentDopeSheet();
    // No column.
    SetCurrentCell(*m_fixture.m_project, nullptr, 0);
    PL_FileSpec file;
    bool preview = true;
    UT_String title;
    EX_ExportPrint::DoPdfExport(m_fixture.m_project.get(), nullptr, file, preview, title, nullptr);
    // A bitmap column.
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    AS_DopeSheetLevelObj* const bitmap =
        DC_CreateLevel(scene, 1, UT_String("Paper"),
                       AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), 1, ids, shared);
    ASSERT_NE(bitmap, nullptr);
    SetCurrentCell(*m_fixture.m_project, bitmap, 0);
    EX_ExportPrint::DoPdfExport(m_fixture.m_project.get(), nullptr, file, preview, title, nullptr);
    // An empty vector cell.
    AS_VectorGraphicLevelObj* const vector = scene_test::AddVectorLevel(*scene, "Ink");
    SetCurrentCell(*m_fixture.m_project, vector, 0);
    EX_ExportPrint::DoPdfExport(m_fixture.m_project.get(), nullptr, file, preview, title, nullptr);
    EXPECT_EQ(Texts(), (std::vector<QString>{
                           QStringLiteral("You must first select a drawing column in the timeline or the "
                                          "XSheet.\n[E1089]"),
                           QStringLiteral("The selected column must be a vector drawing column.\n[E1090]"),
                           QStringLiteral("Cell is empty, nothing to export.\n[E1091]")}));
    EXPECT_EQ(g_asked, 0);
    EXPECT_FALSE(preview);
}

TEST_F(PrintExportTest, ThePdfCommandWritesTheCellsDrawingUnderANameEndingInPdf)
{
    CDopeSheetObj* const scene = m_fixture.m_project->GetCurrentDopeSheet();
    AS_VectorGraphicLevelObj* const vector = scene_test::AddVectorLevel(*scene, "Ink");
    DopeSheetDrawingId const id = vector->CreateDrawing();
    vector->GetDrawing(id)->SetDrawingObj(new GR_VectorDrawingObj);
    vector->SetCellDrawingId(id, 0, 3);
    SetCurrentCell(*m_fixture.m_project, vector, 1);

    // An existing file: "No" asks again, the second name gets ".pdf".
    QString const existing = m_fixture.Path(QStringLiteral("taken.pdf"));
    QFile taken(existing);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    g_answers = {existing, m_fixture.Path(QStringLiteral("Zeichnung \u00fc"))};
    m_fixture.m_messages.m_answers = {0};
    PL_FileSpec file;
    bool preview = true;
    UT_String title;
    EX_ExportPrint::DoPdfExport(m_fixture.m_project.get(), nullptr, file, preview, title, nullptr);
    EXPECT_EQ(g_asked, 2);
    QString const written = m_fixture.Path(QStringLiteral("Zeichnung \u00fc.pdf"));
    EXPECT_EQ(file.GetFilePath().ToQString(), written);
    std::vector<QString> const texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], QStringLiteral("taken.pdf already exists.  Do you want to replace it?"));
    EXPECT_EQ(texts[1], QStringLiteral("Drawing exported to: ") + written);
    QByteArray const info = PdfInfo(written);
    EXPECT_TRUE(info.contains("MediaBox:            0.00     0.00   864.00   648.00")) << info.toStdString();
    EXPECT_TRUE(info.contains("TrimBox:             0.00     0.00   864.00   648.00")) << info.toStdString();
}

TEST_F(PrintExportTest, WithoutTheLibraryThePdfCommandPrintsWhyAndWritesNothing)
{
    CDopeSheetObj* const scene = m_fixture.m_project->GetCurrentDopeSheet();
    AS_VectorGraphicLevelObj* const vector = scene_test::AddVectorLevel(*scene, "Ink");
    DopeSheetDrawingId const id = vector->CreateDrawing();
    vector->GetDrawing(id)->SetDrawingObj(new GR_VectorDrawingObj);
    vector->SetCellDrawingId(id, 0, 1);
    SetCurrentCell(*m_fixture.m_project, vector, 0);
    PDF_Framework::releaseFrameworkForTesting();
    RM_CoreResource::SetPrivateFrameworksFolder(UT_String(m_fixture.Path(QStringLiteral("none"))));
    g_answers = {m_fixture.Path(QStringLiteral("out.pdf"))};
    PL_FileSpec file;
    bool preview = false;
    UT_String title;
    test_support::TraceCapture const traces{QString()};
    EX_ExportPrint::DoPdfExport(m_fixture.m_project.get(), nullptr, file, preview, title, nullptr);
    EXPECT_TRUE(traces.Text().startsWith(
        QStringLiteral("zvs.ExportDialogsUI: PDF export failed.... could not initialize pdf exporter (")))
        << traces.Text().toStdString();
    EXPECT_FALSE(QFile::exists(m_fixture.Path(QStringLiteral("out.pdf"))));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PrintExportTest, CommandsThatNeedAComicPageExporterEndWithoutOne)
{
    m_fixture.Expose(3);
    // The JPEG pages: no exporter, so no save dialog.
    PL_FileSpec file;
    EX_ExportPrint::ExporterList list{UT_SharedPtr<EX_ExporterBase>(new EX_PrinterExporter)};
    EXPECT_FALSE(EX_ExportPrint::DoExportToJpg(list, file, nullptr));
    EXPECT_EQ(g_asked, 0);
    // Printing the current page: the question, then the error.
    UT_String report;
    EX_ExportPrint::DoDefaultPrinterExport(m_fixture.m_project.get(), nullptr, report, nullptr);
    ASSERT_EQ(m_fixture.m_messages.m_messages.size(), 2u);
    EXPECT_EQ(m_fixture.m_messages.m_messages[0].text,
              QStringLiteral("Do you want to print the current page?"));
    EXPECT_EQ(m_fixture.m_messages.m_messages[1].title, QStringLiteral("Error"));
    EXPECT_EQ(m_fixture.m_messages.m_messages[1].text, QStringLiteral("Cannot print the current frame."));
    EXPECT_EQ(m_fixture.m_messages.m_messages[1].type, UT_MessageHandler::eError);
}

TEST_F(PrintExportTest, ThePrintDialogChoosesTheFileKindCopiesAndBooklet)
{
    m_fixture.Expose(7);
    EX_ExportPrinterDlg dialog(m_fixture.m_project.get(), {}, nullptr, m_fixture.m_playback.get());
    QDialog* const window = dialog.GetDialog();
    ASSERT_NE(window, nullptr);
    auto* const printToFile = window->findChild<QCheckBox*>(QStringLiteral("printToFile"));
    auto* const asPdf = window->findChild<QCheckBox*>(QStringLiteral("asPdf"));
    auto* const filename = window->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* const numCopies = window->findChild<QSpinBox*>(QStringLiteral("numCopies"));
    auto* const collate = window->findChild<QCheckBox*>(QStringLiteral("collate"));
    auto* const booklet = window->findChild<QRadioButton*>(QStringLiteral("booklet"));
    ASSERT_TRUE(printToFile && asPdf && filename && numCopies && collate && booklet);

    printToFile->setChecked(true);
    asPdf->setChecked(true);
    EXPECT_TRUE(filename->text().endsWith(QStringLiteral(".pdf"))) << filename->text().toStdString();
    asPdf->setChecked(false);
    EXPECT_TRUE(filename->text().endsWith(QStringLiteral(".ps"))) << filename->text().toStdString();

    printToFile->setChecked(false);
    numCopies->setValue(1);
    EXPECT_FALSE(collate->isEnabled());
    numCopies->setValue(2);
    EXPECT_TRUE(collate->isEnabled());

    // The program has no comic-page exporter: no booklet.
    EXPECT_FALSE(booklet->isEnabled());

    // With one, the booklet disables printing to a file and picks the format by the page orientation.
    EX_ExportPrinterDlg::ExporterList const comics{UT_SharedPtr<EX_ExporterBase>(new BookletExporter)};
    for (int orientation : {0, 1})
    {
        PR_Preferences::GetInstance()->m_pageOrientation = orientation;
        EX_ExportPrinterDlg again(m_fixture.m_project.get(), comics, nullptr, m_fixture.m_playback.get());
        QDialog* const window2 = again.GetDialog();
        auto* const booklet2 = window2->findChild<QRadioButton*>(QStringLiteral("booklet"));
        ASSERT_TRUE(booklet2->isEnabled());
        booklet2->click();
        EXPECT_FALSE(window2->findChild<QCheckBox*>(QStringLiteral("printToFile"))->isEnabled());
        EXPECT_FALSE(window2->findChild<QCheckBox*>(QStringLiteral("asPdf"))->isEnabled());
        QMetaObject::invokeMethod(&again, "Accept");
        EXPECT_TRUE(again.IsBookletExport());
        EXPECT_EQ(again.GetComicStripExportFormatInfo(), orientation == 0 ? 1029u : 1031u);
        EXPECT_EQ(again.GetExporter().get(), comics[0].get());
        auto* const comic = static_cast<BookletExporter*>(comics[0].get());
        EXPECT_EQ(comic->GetPrinter().pageLayout().orientation(),
                  orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    PR_Preferences::GetInstance()->m_pageOrientation = 0;
}

TEST_F(PrintExportTest, ThePrintDialogRemembersEveryChoice)
{
    m_fixture.Expose(7);
    {
        EX_ExportPrinterDlg dialog(m_fixture.m_project.get(), {}, nullptr, m_fixture.m_playback.get());
        QDialog* const window = dialog.GetDialog();
        window->findChild<QCheckBox*>(QStringLiteral("printToFile"))->setChecked(true);
        window->findChild<QCheckBox*>(QStringLiteral("asPdf"))->setChecked(true);
        window->findChild<QRadioButton*>(QStringLiteral("multiDrawings"))->click();
        window->findChild<QSpinBox*>(QStringLiteral("layoutRowNum"))->setValue(2);
        window->findChild<QSpinBox*>(QStringLiteral("layoutColNum"))->setValue(3);
        window->findChild<QCheckBox*>(QStringLiteral("isSceneBorder"))->setChecked(true);
        window->findChild<QCheckBox*>(QStringLiteral("keyFramesOnly"))->setChecked(true);
        dialog.SavePreferences();
    }
    auto stored = [](char const* key)
    { return PR_Preferences::LoadUserPref(UT_String("ExportToPrinter"), UT_String(key), -99); };
    std::map<std::string, int> first;
    for (char const* key : {"printToFile",
                            "asPdf",
                            "collateCopies",
                            "numberOfCopies",
                            "colorMode",
                            "doubleSidePrinting",
                            "orientation",
                            "printerPageOrder",
                            "printerPaperSource",
                            "printerPrintRange",
                            "printerResolution",
                            "printerFromPage",
                            "printerToPage",
                            "type",
                            "range",
                            "start",
                            "end",
                            "individDrawingsOnly",
                            "keyFramesOnly",
                            "layout",
                            "layoutRowNum",
                            "layoutColNum",
                            "isSceneBorder",
                            "printerPageSize"})
        first[key] = stored(key);
    EXPECT_EQ(first["layout"], 1);
    EXPECT_EQ(first["layoutColNum"], 3);
    QString const path =
        PR_Preferences::LoadUserPref(UT_String("ExportToPrinter"), UT_String("UserPath"), UT_String())
            .ToQString();
    // A second dialog reads them back and writes the same.
    EX_ExportPrinterDlg second(m_fixture.m_project.get(), {}, nullptr, m_fixture.m_playback.get());
    EXPECT_TRUE(second.GetDialog()->findChild<QRadioButton*>(QStringLiteral("multiDrawings"))->isChecked());
    EXPECT_TRUE(second.GetDialog()->findChild<QCheckBox*>(QStringLiteral("isSceneBorder"))->isChecked());
    for (auto& [key, value] : first)
        PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String(key.c_str()), -7);
    second.SavePreferences();
    for (auto const& [key, value] : first)
        EXPECT_EQ(stored(key.c_str()), value) << key;
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("ExportToPrinter"), UT_String("UserPath"), UT_String())
                  .ToQString(),
              path);
}

TEST_F(PrintExportTest, ThePrintDialogRefusesBadAndLockedFiles)
{
    m_fixture.Expose(7);
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("UserPath"),
                                  UT_String(m_fixture.Path(QStringLiteral("missing/print.pdf"))));
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("printToFile"), 1);
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("asPdf"), 1);
    {
        EX_ExportPrinterDlg dialog(m_fixture.m_project.get(), {}, nullptr, m_fixture.m_playback.get());
        QMetaObject::invokeMethod(&dialog, "Accept");
        EXPECT_NE(dialog.Result(), 1);
    }
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], QStringLiteral("Invalid File Name parameter.\n[E1100]"));
    // A file in a folder the user may not change cannot be replaced. The super-user changes any folder: the
    // folder is made, and the dialog tries to replace its file, as a user whom its write bits bind.
    test_support::UnprivilegedUser user;
    ASSERT_TRUE(user.IsValid()) << user.Error().toStdString();
    QString const folder = user.Folder() + QStringLiteral("/locked");
    bool ran = user.Run(
        [&]
        {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile locked(folder + QStringLiteral("/print.pdf"));
            ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
            locked.close();
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
        });
    ASSERT_TRUE(ran) << user.Error().toStdString();
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("UserPath"),
                                  UT_String(folder + QStringLiteral("/print.pdf")));
    m_fixture.m_messages.m_answers = {1, 1};
    {
        EX_ExportPrinterDlg dialog(m_fixture.m_project.get(), {}, nullptr, m_fixture.m_playback.get());
        ran = user.Run([&] { QMetaObject::invokeMethod(&dialog, "Accept"); });
        EXPECT_TRUE(ran) << user.Error().toStdString();
        EXPECT_NE(dialog.Result(), 1);
    }
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/print.pdf")));
    user.Run([&] { ::chmod(QFile::encodeName(folder).constData(), 0700); });
    std::vector<QString> const texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], QStringLiteral("Invalid File Name parameter.\n[E1100]"));
    EXPECT_EQ(texts[1], QStringLiteral("print.pdf already exists.  Do you want to replace it?"));
    EXPECT_EQ(texts[2], QStringLiteral("Cannot replace print.pdf. The file is read-only or opened in another "
                                       "application.\n[E1101]"));
}

TEST_F(PrintExportTest, PrintingIntoPdfAndPostScriptFiles)
{
    m_fixture.Expose(7);
    for (bool pdf : {true, false})
    {
        SCOPED_TRACE(pdf ? "pdf" : "ps");
        QString const path = m_fixture.Path(pdf ? QStringLiteral("grid.pdf") : QStringLiteral("grid.ps"));
        PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("UserPath"), UT_String(path));
        PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("printToFile"), 1);
        PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("asPdf"), pdf ? 1 : 0);
        PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("layout"), 1);
        PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("layoutRowNum"), 2);
        PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("layoutColNum"), 3);
        EX_ExportPrinterDlg dialog(m_fixture.m_project.get(), {}, nullptr, m_fixture.m_playback.get());
        dialog.GetPrinterExporter()->GetPrinter()->setPageSize(QPageSize(QPageSize::A6));
        QMetaObject::invokeMethod(&dialog, "ChangePrinter", Q_ARG(QString, QString()));
        QMetaObject::invokeMethod(&dialog, "Accept");
        ASSERT_EQ(dialog.Result(), 1);
        AS_SceneExportIterator frames;
        dialog.GetIterator(frames);
        ASSERT_EQ(frames.GetTotalNbOfFrames(), 7);
        UT_SharedPtr<EX_ExporterBase> const exporter = dialog.GetExporter();
        ASSERT_TRUE(exporter);
        ASSERT_TRUE(exporter->PrepareExport(EX_ExporterBase::PrinterFormat, PL_FileSpec(), frames, nullptr,
                                            EX_ExporterBase::DefaultSettings, nullptr, 0,
                                            EX_ExporterBase::OrdinaryVideo));
        ASSERT_TRUE(exporter->DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const head = file.read(8);
        if (pdf)
        {
            EXPECT_TRUE(head.startsWith("%PDF"));
            QByteArray const info = PdfInfo(path);
            EXPECT_TRUE(
                QString::fromLatin1(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
                << info.toStdString();
        }
        else
        {
            EXPECT_TRUE(head.startsWith("%!PS")) << head.toStdString();
        }
    }
}

TEST_F(PrintExportTest, TheSnapshotDialogProposesOutputAndSnapsTheCurrentFrame)
{
    m_fixture.Expose(12);
    EX_SnapshotExporter exporter;
    EX_ExportSnapshotDlg dialog(&exporter, m_fixture.m_project.get(), nullptr);
    PL_FileSpec file;
    dialog.GetFileSpec(file);
    PL_FileSpec movies;
    movies.IFileSpec(PL_FileSpec::kUserMoviesFolder);
    movies.Add(UT_String("output"));
    EXPECT_EQ(file.GetFilePath().ToQString(), movies.GetFilePath().ToQString());
    EXPECT_EQ(dialog.GetExporterSettings(), EX_ExporterBase::StoredSettings);

    // The current cell at index 9 of another order: frame 10 of the scene's timeline order.
    CDopeSheetObj* const scene = m_fixture.m_project->GetCurrentDopeSheet();
    AS_CellIterator cells(scene, nullptr);
    cells.SetCurrentFrame(9);
    AS_GlobalCellIteratorObservable = cells;
    AS_SceneExportIterator frames;
    dialog.GetIterator(frames);
    EXPECT_EQ(frames.GetTotalNbOfFrames(), 1);
    EXPECT_TRUE(frames.InScenePlanning());
    AS_CellIterator first;
    AS_SceneExportIterator walk(frames);
    ASSERT_TRUE(walk.GetNextIterator(first));
    std::vector<int> const range = walk.GetExportRange(first);
    if (!range.empty())
    {
        EXPECT_EQ(range.front(), 9);
    }

    // A folder that does not exist.
    PR_Preferences::StoreUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"),
                                  UT_String(m_fixture.Path(QStringLiteral("missing/snap.png"))));
    EX_ExportSnapshotDlg missing(&exporter, m_fixture.m_project.get(), nullptr);
    QMetaObject::invokeMethod(&missing, "Accept");
    EXPECT_NE(missing.Result(), 1);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), QStringLiteral("Invalid File Name parameter.\n[E1102]"));

    // A name of a format no snapshot is written in, in a folder that exists: refused the same way; a JPEG
    // name is taken.
    std::size_t const shown = Texts().size();
    PR_Preferences::StoreUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"),
                                  UT_String(m_fixture.Path(QStringLiteral("snap.mov"))));
    EX_ExportSnapshotDlg movie(&exporter, m_fixture.m_project.get(), nullptr);
    QMetaObject::invokeMethod(&movie, "Accept");
    EXPECT_NE(movie.Result(), 1);
    ASSERT_EQ(Texts().size(), shown + 1);
    EXPECT_EQ(Texts().back(), QStringLiteral("Invalid File Name parameter.\n[E1102]"));
    PR_Preferences::StoreUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"),
                                  UT_String(m_fixture.Path(QStringLiteral("snap.jpg"))));
    EX_ExportSnapshotDlg photo(&exporter, m_fixture.m_project.get(), nullptr);
    QMetaObject::invokeMethod(&photo, "Accept");
    EXPECT_EQ(photo.Result(), 1);
    EXPECT_EQ(Texts().size(), shown + 1);
}

TEST_F(PrintExportTest, TheSnapshotCommandWritesTheCurrentFrameWhereTheDialogSays)
{
    m_fixture.Expose(12);
    QString const path = m_fixture.Path(QStringLiteral("snap.png"));
    PR_Preferences::StoreUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"), UT_String(path));
    CDopeSheetObj* const scene = m_fixture.m_project->GetCurrentDopeSheet();
    AS_CellIterator cells(scene, scene->GetSPCompositionOrder());
    cells.SetCurrentFrame(3);
    AS_GlobalCellIteratorObservable = cells;
    // The user presses OK in the dialog the command shows.
    bool accepted = false;
    test_support::RepeatOnTheEventLoop(
        20, 500,
        [&accepted]
        {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget);
                    dialog && dialog->isVisible() &&
                    dialog->objectName() == QStringLiteral("EX_ExportSnapshotDlg"))
                {
                    auto* const buttons = dialog->findChild<UI_OKCancelButtons*>();
                    if (!buttons || !buttons->getOKButton())
                        return true;
                    buttons->getOKButton()->click();
                    accepted = true;
                    return false;
                }
            return true;
        });
    PL_FileSpec file;
    UT_String report;
    EX_ExportPrint::DoSnapshotExport(m_fixture.m_project.get(), nullptr, file, report, nullptr);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(file.GetFilePath().ToQString(), path);
    QImage const image(path, "png");
    EXPECT_EQ(image.size(), QSize(640, 480));
}

namespace
{
// Presses OK in the first visible dialog of that object name, once the command shows it.
void PressOkOnceShown(char const* name, bool& pressed)
{
    test_support::RepeatOnTheEventLoop(
        20, 500,
        [name, &pressed]
        {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget);
                    dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(name))
                {
                    auto* const buttons = dialog->findChild<UI_OKCancelButtons*>();
                    if (!buttons || !buttons->getOKButton())
                        return true;
                    buttons->getOKButton()->click();
                    pressed = true;
                    return false;
                }
            return true;
        });
}
} // namespace

TEST_F(PrintExportTest, EachCommandWithNoFrameToExportSaysSo)
{
    // The new project's scene exposes nothing yet: every command ends with its own message and writes
    // nothing.
    PR_Preferences::StoreUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"),
                                  UT_String(m_fixture.Path(QStringLiteral("snap.png"))));
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("UserPath"),
                                  UT_String(m_fixture.Path(QStringLiteral("frames.pdf"))));
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("printToFile"), 1);
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("asPdf"), 1);
    struct Case
    {
        char const* command;
        char const* dialog; // the dialog the user accepts before the frames are counted, if any
        std::function<void()> run;
        char const* message;
    };
    CAnimationSetObj* const project = m_fixture.m_project.get();
    std::vector<Case> const cases{
        {"snapshot", "EX_ExportSnapshotDlg",
         [project]
         {
             PL_FileSpec file;
             UT_String report;
             EX_ExportPrint::DoSnapshotExport(project, nullptr, file, report, nullptr);
         },
         "No frame to export.\n[E1093]"},
        {"print", "EX_ExportPrinterDlg",
         [project]
         {
             UT_String report;
             EX_ExportPrint::DoPrinterExport(project, nullptr, report, nullptr);
         },
         "No frame to export.\n[E1094]"},
        {"JPEG pages", nullptr,
         [project]
         {
             PL_FileSpec file;
             EX_ExportPrint::DoJpgExport(project, nullptr, file, nullptr);
         },
         "No frame to export.\n[E1096]"},
        // The exposure sheet of an empty scene still holds its first, empty frame; only a project without a
        // scene has no current page.
        {"print the current page", nullptr,
         []
         {
             CAnimationSetObj sceneless;
             UT_String report;
             EX_ExportPrint::DoDefaultPrinterExport(&sceneless, nullptr, report, nullptr);
         },
         "No frame to export.\n[E1098]"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.command);
        m_fixture.m_messages.m_messages.clear();
        // Nothing selected in the scene, as after opening it.
        CDopeSheetObj* const scene = project->GetCurrentDopeSheet();
        AS_GlobalCellIteratorObservable = AS_CellIterator(scene, scene->GetSPCompositionOrder());
        bool pressed = false;
        if (c.dialog)
            PressOkOnceShown(c.dialog, pressed);
        c.run();
        EXPECT_EQ(pressed, c.dialog != nullptr);
        ASSERT_EQ(m_fixture.m_messages.m_messages.size(), 1u) << Texts().back().toStdString();
        EXPECT_EQ(m_fixture.m_messages.m_messages[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(m_fixture.m_messages.m_messages[0].type, UT_MessageHandler::eInfo);
    }
    EXPECT_EQ(g_asked, 0);
    EXPECT_FALSE(QFile::exists(m_fixture.Path(QStringLiteral("snap.png"))));
    EXPECT_FALSE(QFile::exists(m_fixture.Path(QStringLiteral("frames.pdf"))));
}
