// Printing frames into real PDF files: the layouts, copies and page area checked with poppler's tools on the
// files Qt's printer writes, the fitting of images into cells, and the frame size derived from the paper.

#include "EX_PrinterExporter.h"

#include "AS_BitmapLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreation.h"
#include "EX_ComicPageExporter.h"
#include "ExportSrvTestSupport.h"
#include "GR_BitmapDrawingObj.h"
#include "GuiTestApplication.h"
#include "SceneTestSupport.h"
#include "UT_Progress.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace export_srv_test;

namespace
{
int PageCount(QString const& pdf)
{
    QRegularExpressionMatch const m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromLatin1(Tool(QStringLiteral("pdfinfo"), {pdf})));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 24;
}

class CancellingProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned upper, unsigned) override { m_upper = upper; }
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override { ++m_steps; }
    bool Cancelled() const override { return m_cancelAfter >= 0 && m_steps >= m_cancelAfter; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
    int m_cancelAfter = -1;
    int m_steps = 0;
    unsigned m_upper = 0;
};

class PrinterExporterTest : public ::testing::Test
{
protected:
    // Frames 1 to n as numbered 64 x 48 PNG files in the exporter's folder, each of its own colour; the
    // folder also holds a file that is no picture, which is skipped.
    void MakeFrames(int n)
    {
        QString const folder = m_exporter.GetTemporaryFolder().GetFilePath().ToQString();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int i = 1; i <= n; ++i)
        {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(FrameColour(i));
            ASSERT_TRUE(
                image.save(QStringLiteral("%1/output%2.png").arg(folder).arg(i, 4, 10, QLatin1Char('0'))));
        }
        QFile junk(folder + QStringLiteral("/output9999.txt"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
    }

    // The exporter's printer on an A4 PDF file, full page, with the layout.
    void SetUpPdf(EX_PrinterExporter::Layout layout, int rows = 1, int columns = 1,
                  EX_PrinterExporter::Decoration decoration = EX_PrinterExporter::NoDecoration,
                  QPageSize::PageSizeId paper = QPageSize::A4)
    {
        QPrinter* printer = m_exporter.GetPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_pdf);
        printer->setPageSize(QPageSize(paper));
        printer->setFullPage(true);
        m_exporter.InitLayout(layout, rows, columns, decoration, true,
                              printer->paperRect(QPrinter::DevicePixel),
                              printer->pageRect(QPrinter::DevicePixel), QPageLayout::Portrait);
    }

    // Page `page` rendered at 10 dots per inch.
    QImage Page(int page)
    {
        QString const base = QString::fromStdString(m_fixture.Folder("pages").utf8()) + QStringLiteral("/p");
        Tool(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-f"), QString::number(page),
              QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
              QStringLiteral("-png"), m_pdf, base});
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    QString Text(int page)
    {
        return QString::fromUtf8(Tool(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                       QString::number(page), m_pdf, QStringLiteral("-")}))
            .simplified();
    }

    scene_test::SceneFixture m_fixture;
    EX_PrinterExporter m_exporter;
    QString m_pdf = QString::fromStdString(m_fixture.Folder("out").utf8()) + QStringLiteral("/print.pdf");
};
} // namespace

TEST(EX_PrinterExporterSizeTest, FramesAreRenderedForThePaperAndNeverLongerThan4000)
{
    struct Case
    {
        float paper;
        int width, height;
        EX_PrinterExporter::Layout layout;
        int rows, columns;
        UT_Size expected;
    };
    Case const cases[] = {
        // 14033 / 640 / 3 gives 4677 x 3508 before the cap.
        {14033, 640, 480, EX_PrinterExporter::OneImagePerPage, 1, 1, UT_Size(4000, 3000)},
        {14033, 640, 480, EX_PrinterExporter::Grid, 2, 3, UT_Size(2338, 1754)},
        {14033, 640, 480, EX_PrinterExporter::FlipBook, 1, 1, UT_Size(1754, 1315)},
        {3000, 640, 480, EX_PrinterExporter::OneImagePerPage, 1, 1, UT_Size(1000, 750)},
        // A tall camera is capped by its height.
        {40000, 480, 640, EX_PrinterExporter::OneImagePerPage, 1, 1, UT_Size(3000, 4000)},
    };
    for (Case const& c : cases)
    {
        UT_Size const size =
            EX_PrinterExporter::FrameSize(c.paper, c.width, c.height, c.layout, c.rows, c.columns);
        EXPECT_EQ(size.width, c.expected.width) << c.paper << " " << int(c.layout);
        EXPECT_EQ(size.height, c.expected.height) << c.paper << " " << int(c.layout);
    }
}

TEST(EX_PrinterExporterSizeTest, ImagesAreFittedIntoTheirCells)
{
    struct Case
    {
        char const* name;
        QRectF cell, image;
        float inset;
        QSizeF expected;
    };
    Case const cases[] = {
        {"wide image in a tall cell: by width", QRectF(0, 0, 100, 200), QRectF(0, 0, 400, 200), 0,
         QSizeF(99, 49.5)},
        {"tall image in a wide cell: by height", QRectF(0, 0, 200, 100), QRectF(0, 0, 100, 200), 0,
         QSizeF(49.5, 99)},
        {"wide image in a wider cell", QRectF(0, 0, 400, 100), QRectF(0, 0, 200, 100), 0, QSizeF(198, 99)},
        {"with the guide pen's inset", QRectF(0, 0, 100, 200), QRectF(0, 0, 400, 200), 2, QSizeF(97, 47.5)},
        {"square image in a square cell", QRectF(0, 0, 100, 100), QRectF(0, 0, 50, 50), 0, QSizeF(99, 99)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        QRectF target(0, 0, c.cell.width(), c.cell.height());
        target.moveCenter(QPointF(500, 300));
        EX_PrinterExporter::AdjustCellRect(target, c.cell, c.image, c.inset);
        EXPECT_NEAR(target.width(), c.expected.width(), 1e-3);
        EXPECT_NEAR(target.height(), c.expected.height(), 1e-3);
        EXPECT_NEAR(target.center().x(), 500, 1e-6);
        EXPECT_NEAR(target.center().y(), 300, 1e-6);
    }
}

TEST_F(PrinterExporterTest, AGridFillsRowsLeftToRightAndStartsAPageOnlyForAnotherImage)
{
    MakeFrames(7);
    SetUpPdf(EX_PrinterExporter::Grid, 2, 3);
    CancellingProgress progress;
    ASSERT_TRUE(m_exporter.PrintFile(&progress));
    EXPECT_EQ(PageCount(m_pdf), 2);

    // Cell centres on a page of 82.7 x 116.9 pixels, the area 95 % of it into a file.
    double const w = 8.27 * 10 * 0.95, h = 11.69 * 10 * 0.95;
    auto centre = [&](QImage const& page, int row, int column)
    { return page.pixel(int(w / 3 * (column + 0.5)), int(h / 2 * (row + 0.5))); };
    QImage const first = Page(1);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(centre(first, i / 3, i % 3), FrameColour(i + 1))) << "frame " << i + 1;
    QImage const second = Page(2);
    EXPECT_TRUE(Near(centre(second, 0, 0), FrameColour(7)));
    EXPECT_EQ(centre(second, 0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(centre(second, 1, 0), qRgb(255, 255, 255));
    // Nothing is drawn in the last 5 % of the page.
    EXPECT_EQ(first.pixel(first.width() - 2, first.height() / 2), qRgb(255, 255, 255));
}

TEST_F(PrinterExporterTest, AFlipBookPutsEightNumberedFramesOnAPage)
{
    MakeFrames(9);
    SetUpPdf(EX_PrinterExporter::FlipBook);
    ASSERT_TRUE(m_exporter.PrintFile(nullptr));
    EXPECT_EQ(PageCount(m_pdf), 2);
    EXPECT_EQ(Text(1), QStringLiteral("1 2 3 4 5 6 7 8"));
    EXPECT_EQ(Text(2), QStringLiteral("9"));
    // Two images a row, in the right part of each half page.
    QImage const page = Page(1);
    double const w = 8.27 * 10 * 0.95, h = 11.69 * 10 * 0.95;
    double const cw = w * 0.95 * 0.25;
    EXPECT_TRUE(Near(page.pixel(int(cw * 1.5), int(h * 0.125)), FrameColour(1)));
    EXPECT_TRUE(Near(page.pixel(int(cw * 1.5 + w * 0.5), int(h * 0.125)), FrameColour(2)));
    EXPECT_TRUE(Near(page.pixel(int(cw * 1.5 + w * 0.5), int(h * 0.875)), FrameColour(8)));
}

TEST_F(PrinterExporterTest, CollatedCopiesLayTheSetOutAgainAndThePrinterPrintsOne)
{
    MakeFrames(3);
    SetUpPdf(EX_PrinterExporter::FlipBook);
    m_exporter.SetCopies(3, true);
    ASSERT_TRUE(m_exporter.PrintFile(nullptr));
    EXPECT_EQ(PageCount(m_pdf), 3);
    for (int page = 1; page <= 3; ++page)
    {
        // (pdftotext reads the numbers column by column.)
        QStringList numbers = Text(page).split(QLatin1Char(' '));
        numbers.sort();
        EXPECT_EQ(numbers.join(QLatin1Char(' ')), QStringLiteral("1 2 3")) << page;
    }

    // Without collation the printer is asked for the copies and the set is laid out once.
    QFile::remove(m_pdf);
    SetUpPdf(EX_PrinterExporter::OneImagePerPage, 1, 1, EX_PrinterExporter::SceneBorder);
    m_exporter.SetCopies(3, false);
    QPrinter target(QPrinter::HighResolution);
    m_exporter.GetExportPrinter(target);
    EXPECT_EQ(target.copyCount(), 3);
    EXPECT_EQ(target.outputFileName(), m_pdf);
    EXPECT_EQ(target.outputFormat(), QPrinter::PdfFormat);
    ASSERT_TRUE(m_exporter.PrintFile(nullptr));
    EXPECT_EQ(PageCount(m_pdf), 3);
    // One image a page, centred.
    QImage const page = Page(2);
    EXPECT_TRUE(Near(page.pixel(int(8.27 * 10 * 0.95 / 2), int(11.69 * 10 * 0.95 / 2)), FrameColour(2)));
}

TEST_F(PrinterExporterTest, APrinterThatCannotBeginAndACancelledJobReportFailure)
{
    MakeFrames(3);
    m_pdf = QString::fromStdString(m_fixture.Folder("out").utf8()) + QStringLiteral("/missing/print.pdf");
    SetUpPdf(EX_PrinterExporter::OneImagePerPage);
    EXPECT_FALSE(m_exporter.PrintFile(nullptr));
    ASSERT_EQ(m_fixture.m_recorder.m_messages.size(), 1u);
    EXPECT_EQ(
        m_fixture.m_recorder.m_messages[0].ToQString(),
        QStringLiteral("Printing aborted! \nThere was an error. \nThe selected printing device () may be "
                       "invalid or unsupported.\n[E1235]"));

    m_pdf = QString::fromStdString(m_fixture.Folder("out").utf8()) + QStringLiteral("/cancelled.pdf");
    SetUpPdf(EX_PrinterExporter::OneImagePerPage);
    CancellingProgress progress;
    progress.m_cancelAfter = 1;
    EXPECT_FALSE(m_exporter.PrintFile(&progress));
    // The image that was cancelled after, and the closing step.
    EXPECT_EQ(progress.m_steps, 2);
}

namespace
{
// The sizes of the page images pdfimages lists, as "width x height".
QStringList ImageSizes(QString const& pdf)
{
    QStringList sizes;
    QStringList const lines =
        QString::fromLatin1(Tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString const& line : lines.mid(2))
    {
        QStringList const fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 4 && fields[2] == QStringLiteral("image"))
            sizes << fields[3] + QStringLiteral(" x ") + fields[4];
    }
    return sizes;
}
} // namespace

TEST_F(PrinterExporterTest, TheScenesFramesAreRenderedAndPrintedAndTheFolderCleared)
{
    std::unique_ptr<CAnimationSetObj> project = scene_test::NewProject();
    project->SettingsChanged(24, 640, 480);
    ASSERT_TRUE(AddColourFrames(*project->GetCurrentDopeSheet(), 7, 640, 480));
    AS_SceneExportIterator frames;
    frames.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames, false, -1, -1);
    ASSERT_EQ(frames.GetTotalNbOfFrames(), 7);

    // A 2 x 3 grid of 7 frames on A6 paper: two pages, frame 7 at the top left of the second.
    SetUpPdf(EX_PrinterExporter::Grid, 2, 3, EX_PrinterExporter::NoDecoration, QPageSize::A6);
    ASSERT_TRUE(m_exporter.PrepareExport(EX_ExporterBase::PrinterFormat, PL_FileSpec(), frames, nullptr,
                                         EX_ExporterBase::DefaultSettings, nullptr, 0,
                                         EX_ExporterBase::OrdinaryVideo));
    CancellingProgress progress;
    ASSERT_TRUE(m_exporter.DoExport(&progress, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_EQ(PageCount(m_pdf), 2);
    QImage const second = Page(2);
    double const w = 4.13 * 10 * 0.95, h = 5.83 * 10 * 0.95;
    EXPECT_TRUE(Near(second.pixel(int(w / 6), int(h / 4)), FrameColour(7)));
    EXPECT_EQ(second.pixel(int(w / 2), int(h / 4)), qRgb(255, 255, 255));
    // A6 is 7000 pixels high: 7000 / 640 / 6 of the camera, 1166 x 875 pixels a frame.
    QStringList const sizes = ImageSizes(m_pdf);
    ASSERT_EQ(sizes.size(), 7);
    EXPECT_EQ(sizes[0], QStringLiteral("1166 x 875"));
    EXPECT_FALSE(QFileInfo::exists(m_exporter.GetTemporaryFolder().GetFilePath().ToQString()));

    // One frame a page on A4 (14033 pixels high): 4677 x 3508, capped at 4000 x 3000.
    frames.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames, false, 1, 1);
    QFile::remove(m_pdf);
    SetUpPdf(EX_PrinterExporter::OneImagePerPage);
    ASSERT_TRUE(m_exporter.PrepareExport(EX_ExporterBase::PrinterFormat, PL_FileSpec(), frames, nullptr,
                                         EX_ExporterBase::DefaultSettings, nullptr, 0,
                                         EX_ExporterBase::OrdinaryVideo));
    // The frames go to a folder only the user can enter.
    EXPECT_EQ(QFileInfo(m_exporter.GetTemporaryFolder().GetFilePath().ToQString()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(m_exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_EQ(PageCount(m_pdf), 1);
    EXPECT_EQ(ImageSizes(m_pdf), QStringList{QStringLiteral("4000 x 3000")});
}

TEST(EX_PrinterExporterFormatTest, TheFormatRecordIsFixed)
{
    test_support::GuiTestApplication();
    EX_PrinterExporter exporter;
    std::vector<EX_ExporterBase::FormatInfo> formats;
    exporter.GetFormatsInfo(formats);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].formatId, 123456u);
    EXPECT_EQ(formats[0].displayName.ToQString(), QStringLiteral("Print..."));
    EXPECT_TRUE(formats[0].fileExtension.empty());
    EXPECT_FALSE(formats[0].listed || formats[0].hasSettingsWindow || formats[0].launchable);
    EXPECT_EQ(exporter.GetSpportedPostExportOperations(), 0);
}

TEST(PrinterExporterFolderTest, TwoPrintsAtOnceEachKeepTheirOwnFramesAndTheSecondFolderGoesWithItsExporter)
{
    scene_test::SceneFixture fixture;
    std::unique_ptr<CAnimationSetObj> project = scene_test::NewProject();
    project->SettingsChanged(24, 640, 480);
    ASSERT_TRUE(AddColourFrames(*project->GetCurrentDopeSheet(), 7, 640, 480));
    AS_SceneExportIterator frames;
    frames.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames, false, -1, -1);

    // Two prints under way at the same time, as two copies of the program may be: each renders its frames
    // before either prints. Sharing one folder, the second's preparation removed the first's frames.
    auto first = std::make_unique<EX_PrinterExporter>();
    auto second = std::make_unique<EX_PrinterExporter>();
    QString const pdfs[2] = {QString::fromStdString(fixture.Folder("out").utf8()) + QStringLiteral("/a.pdf"),
                             QString::fromStdString(fixture.Folder("out").utf8()) + QStringLiteral("/b.pdf")};
    EX_PrinterExporter* const both[2] = {first.get(), second.get()};
    for (int i = 0; i < 2; ++i)
    {
        QPrinter* const printer = both[i]->GetPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfs[i]);
        printer->setPageSize(QPageSize(QPageSize::A6));
        printer->setFullPage(true);
        both[i]->InitLayout(EX_PrinterExporter::Grid, 2, 3, EX_PrinterExporter::NoDecoration, true,
                            printer->paperRect(QPrinter::DevicePixel), printer->pageRect(QPrinter::DevicePixel),
                            QPageLayout::Portrait);
        ASSERT_TRUE(both[i]->PrepareExport(EX_ExporterBase::PrinterFormat, PL_FileSpec(), frames, nullptr,
                                           EX_ExporterBase::DefaultSettings, nullptr, 0,
                                           EX_ExporterBase::OrdinaryVideo));
    }
    QString const usual = first->GetTemporaryFolder().GetFilePath().ToQString();
    QString const own = second->GetTemporaryFolder().GetFilePath().ToQString();
    EXPECT_TRUE(usual.endsWith(QStringLiteral("/TempPrintingWorkingFolder/printOutput"))) << usual.toStdString();
    EXPECT_NE(own, usual);
    EXPECT_EQ(QFileInfo(QFileInfo(own).path()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(both[i]->DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
        EXPECT_EQ(PageCount(pdfs[i]), 2) << i;
        EXPECT_EQ(ImageSizes(pdfs[i]).size(), 7) << i;
    }
    QString const ownParent = QFileInfo(own).path();
    EXPECT_TRUE(QFileInfo::exists(ownParent));
    // The exporter that held the usual folder gone, the next one takes it again.
    first.reset();
    EX_PrinterExporter third;
    EXPECT_TRUE(third.PostScriptWorkFile().endsWith(QStringLiteral("/TempPrintingWorkingFolder/postscript.pdf")));
    // The second's own folder goes with it.
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(ownParent));
}
