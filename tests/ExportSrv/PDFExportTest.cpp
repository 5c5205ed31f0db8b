#include "PDFExport.h"
#include "PDF_Framework.h"

#include "AS_DopeSheetId.h"
#include "BM_PixelMap.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_LineStyle.h"
#include "GR_Matrix2x3.h"
#include "GR_VectorDrawingObj.h"
#include "RenderTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

using render_test::TestDrawing;

namespace
{
constexpr int kBlueId = 700;
constexpr int kGradientId = 701;
constexpr int kTextureId = 702;
constexpr int kLineId = 703;
constexpr int kSceneId = 7;

QString Recorder(char const* variant)
{
    return QStringLiteral(ZVS_PANDA_RECORDERS "/panda_") + QLatin1String(variant);
}

QString Writer()
{
    return QStringLiteral(ZVS_PDFWRITER_FOLDER "/vezuzida");
}

// Whether the library file is loaded in this process now (without loading it).
bool IsLoaded(QString const& path)
{
    QByteArray const name = QFile::encodeName(path + QStringLiteral(".so"));
    void* const handle = ::dlopen(name.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

bool Bind(QString const& path)
{
    PDF_Framework::releaseFrameworkForTesting();
    return PDF_Framework::initFramework(path.toLatin1().constData());
}

// A program's standard output; fails the test when it does not end well within the time.
QByteArray RunTool(QString const& program, QStringList const& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

// A plain blue, a linear gradient from red to green, a texture and a black line colour.
struct Palettes
{
    Palettes()
    {
        CM_Palette* const palette = list.CreateNewPalette(UT_String("Export"), UT_String("Day"));
        CM_StyleId const day = palette->GetStyleFromNdx(0);
        auto* blue = new CM_Color(day, UT_String("blue"), CM_Color::eSolidColor, kBlueId, true);
        blue->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 0, 255, 255)));
        palette->AddColor(blue);
        auto* gradient = new CM_Color(day, UT_String("sunset"), CM_Color::eLinearGradient, kGradientId, true);
        gradient->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
        gradient->AddColorMarker(day, CM_GradientData(1.0, CM_Rgba(0, 255, 0, 255)));
        palette->AddColor(gradient);
        auto* line = new CM_Color(day, UT_String("ink"), CM_Color::eSolidColor, kLineId, true);
        line->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 0, 0, 255)));
        palette->AddColor(line);
        palette->AddColor(
            new CM_Texture(day, UT_String("paper"), new BM_PixelMap<BM_PixelBgra32>(4, 4), true, kTextureId));
        palette->SetCurrentType(0);
        list.AddNewScene(AS_DopeSheetId(kSceneId));
    }
    CM_PaletteList list;
};

// Paints the innermost region containing the point.
void PaintAt(GR_Layer& layer, GR_Point2d const& p, UT_SharedPtr<GR_Color> const& colour)
{
    layer.UpdateTopology();
    GR_Contour* found = nullptr;
    for (GR_Contour* c = layer.GetContourBegin(); c; c = layer.GetNextContour(c, false))
        if (!c->IsOutlineContour() && c->IsContaining(p, GR_Constants::EvenOdd))
            found = c;
    ASSERT_NE(found, nullptr);
    found->SetInsideColor(colour);
}

// A 2000 x 2000 square of the colour round the origin with two holes.
void SquareWithTwoHoles(TestDrawing& d, UT_SharedPtr<GR_Color> const& colour)
{
    d.AddSquare(-1000, -1000, 1000, 1000);
    d.AddSquare(-800, -500, -200, 500);
    d.AddSquare(200, -500, 800, 500);
    PaintAt(d.Layer(), GR_Point2d(0, 900), colour);
}

class PDFExportTest : public ::testing::Test
{
protected:
    void TearDown() override { PDF_Framework::releaseFrameworkForTesting(); }

    // The recorder's lines for one export.
    QStringList Record(GR_VectorDrawingObj* drawing, bool withPalettes = true,
                       QString const& fileName = QStringLiteral("/tmp/drawing.pdf"))
    {
        EXPECT_TRUE(Bind(Recorder("complete")));
        QString const log = dir.filePath(QStringLiteral("calls.log"));
        QFile::remove(log);
        qputenv("PANDA_RECORDER_LOG", QFile::encodeName(log));
        PDFExport exporter;
        if (withPalettes)
            exporter.setPaletteList(&palettes.list);
        exporter.setSceneId(AS_DopeSheetId(kSceneId));
        EXPECT_TRUE(exporter.ExportZVG(drawing, fileName, 12.0));
        qunsetenv("PANDA_RECORDER_LOG");
        QFile file(log);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Writes the drawing with the real library; the file's path.
    QString Write(GR_VectorDrawingObj* drawing, QString const& name = QStringLiteral("drawing.pdf"))
    {
        EXPECT_TRUE(Bind(Writer()));
        QString const path = dir.filePath(name);
        PDFExport exporter;
        exporter.setPaletteList(&palettes.list);
        exporter.setSceneId(AS_DopeSheetId(kSceneId));
        EXPECT_TRUE(exporter.ExportZVG(drawing, path, 12.0));
        return path;
    }

    // pdftoppm's picture of the page at 72 dots per inch: one pixel a point.
    QImage Render(QString const& pdf)
    {
        QString const base = dir.filePath(QStringLiteral("poppler"));
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, base});
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // The page's content operators, uncompressed.
    QString Content(QString const& pdf)
    {
        QString const plain = dir.filePath(QStringLiteral("plain.pdf"));
        RunTool(QStringLiteral("qpdf"),
                {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, plain});
        QFile file(plain);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll());
    }

    QTemporaryDir dir;
    Palettes palettes;
};

int Count(QStringList const& lines, QString const& prefix)
{
    int n = 0;
    for (QString const& line : lines)
        if (line.startsWith(prefix))
            ++n;
    return n;
}

// The "MediaBox" and "TrimBox" lines of pdfinfo -box, as their four numbers.
QString Box(QByteArray const& info, char const* name)
{
    QRegularExpression const re(QStringLiteral("%1:\\s+([-0-9. ]+)\\n").arg(QLatin1String(name)));
    QRegularExpressionMatch const m = re.match(QString::fromLatin1(info));
    return m.hasMatch() ? m.captured(1).simplified() : QString();
}

} // namespace

TEST(PDF_FrameworkTest, BindsOnlyACompleteLibraryAndItOnlyOnce)
{
    PDF_Framework::releaseFrameworkForTesting();
    // One name missing, the last one: refused, and the library closed again.
    EXPECT_FALSE(PDF_Framework::initFramework(Recorder("incomplete").toLatin1().constData()));
    EXPECT_FALSE(PDF_Framework::frameworkIsValid());
    EXPECT_FALSE(IsLoaded(Recorder("incomplete")));
    // No library at all.
    EXPECT_FALSE(PDF_Framework::initFramework("/nonexistent/vezuzida"));
    EXPECT_FALSE(PDF_Framework::frameworkIsValid());

    EXPECT_TRUE(PDF_Framework::initFramework(Recorder("complete").toLatin1().constData()));
    EXPECT_TRUE(PDF_Framework::frameworkIsValid());
    // A second call keeps the first binding, even when it names another library.
    EXPECT_TRUE(PDF_Framework::initFramework(Writer().toLatin1().constData()));
    EXPECT_FALSE(IsLoaded(Writer()));
    EXPECT_NE(PDF_Framework::panda_imageboxrawmemoryfile, nullptr);
    // One close unloads it: it was opened once.
    PDF_Framework::releaseFrameworkForTesting();
    EXPECT_FALSE(IsLoaded(Recorder("complete")));
    EXPECT_FALSE(PDF_Framework::frameworkIsValid());

    // Without a binding nothing is written.
    TestDrawing d;
    PDFExport exporter;
    QTemporaryDir dir;
    EXPECT_FALSE(exporter.ExportZVG(&d.Drawing(), dir.filePath(QStringLiteral("x.pdf")), 12.0));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

TEST_F(PDFExportTest, PageAndFrameBoxesFollowTheDrawing)
{
    TestDrawing empty;
    QStringList calls = Record(&empty.Drawing());
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("open /tmp/drawing.pdf w"));
    EXPECT_EQ(calls[1], QStringLiteral("newpage [0 0 864 648] [0 0 864 648] 0"));
    EXPECT_EQ(calls.last(), QStringLiteral("closedocument"));

    // 500 units left of the frame: the page grows by trunc(500 x 0.1728) = 86 points to the left.
    TestDrawing wide;
    wide.AddStroke({GR_Point2d(-3000, 0), GR_Point2d(0, 0)},
                   GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(kLineId), 1.0f, true));
    calls = Record(&wide.Drawing());
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[1], QStringLiteral("newpage [0 0 950 648] [86 0 950 648] 0"));

    // A null drawing writes nothing.
    ASSERT_TRUE(Bind(Recorder("complete")));
    PDFExport exporter;
    EXPECT_FALSE(exporter.ExportZVG(nullptr, dir.filePath(QStringLiteral("none.pdf")), 12.0));
}

TEST_F(PDFExportTest, ARegionWithHolesIsOnePathOfThreeSubPathsAndOneFill)
{
    TestDrawing d;
    SquareWithTwoHoles(d, GR_Color::CreateWith(CM_ColorId_t(kBlueId)));
    QStringList const calls = Record(&d.Drawing());
    int const first = calls.indexOf(QStringLiteral("width 0"));
    ASSERT_GE(first, 0);
    int const end = calls.indexOf(QStringLiteral("end"), first);
    ASSERT_GT(end, first);
    QStringList const path = calls.mid(first, end - first + 1);
    EXPECT_EQ(Count(path, QStringLiteral("start")), 3);
    EXPECT_EQ(Count(path, QStringLiteral("close")), 3);
    EXPECT_EQ(path.count(QStringLiteral("fill")), 1);
    EXPECT_EQ(path[path.size() - 2], QStringLiteral("fill"));
    EXPECT_EQ(path[1], QStringLiteral("fillcolor 0 0 255 255"));
    // Only one region is painted.
    EXPECT_EQ(calls.count(QStringLiteral("fill")), 1);

    // On paper: the colour round the holes, white inside them and outside the square.
    QString const pdf = Write(&d.Drawing());
    QImage const page = Render(pdf);
    ASSERT_EQ(page.size(), QSize(864, 648));
    auto at = [&](double x, double y)
    { return page.pixel(int((x + 2500) * 0.1728), int((1875 - y) * 0.1728)); };
    EXPECT_EQ(at(0, 900), qRgb(0, 0, 255));
    EXPECT_EQ(at(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(at(-500, 0), qRgb(255, 255, 255));
    EXPECT_EQ(at(500, 0), qRgb(255, 255, 255));
    EXPECT_EQ(at(2000, 1500), qRgb(255, 255, 255));
    // One fill operator for the three sub-paths.
    QString const content = Content(pdf);
    // (cairo moves back to the last sub-path's start after closing it; that move draws nothing.)
    EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("\\sh\\s"))), 3) << content.toStdString();
    EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("\\sf\\n"))), 1);
}

TEST_F(PDFExportTest, AGradientIsDefinedOncePerDocument)
{
    TestDrawing d;
    // The gradient runs from x -1000 (red) to 1000 (green) over both squares.
    GR_Matrix2x3 const placement(2000, 0, 0, 2000, -1000, 0);
    d.AddSquare(-1000, -500, -100, 500);
    d.AddSquare(100, -500, 1000, 500);
    PaintAt(d.Layer(), GR_Point2d(-500, 0), GR_Color::CreateWith(CM_ColorId_t(kGradientId), placement));
    PaintAt(d.Layer(), GR_Point2d(500, 0), GR_Color::CreateWith(CM_ColorId_t(kGradientId), placement));
    QStringList const calls = Record(&d.Drawing());
    EXPECT_EQ(Count(calls, QStringLiteral("gradient ")), 1);
    EXPECT_EQ(Count(calls, QStringLiteral("gradientfill ")), 2);
    EXPECT_EQ(Count(calls, QStringLiteral("fillcolor")), 0);
    QString const name = QString::fromLatin1(CM_ColorId_t(kGradientId).AsString().ToQString().toLatin1());
    EXPECT_TRUE(calls.contains(QStringLiteral("gradient %1 0 2 first 0 255 0 0 255").arg(name)))
        << calls.join(QLatin1Char('\n')).toStdString();
    // The placement through the page transform: x scaled by 0.1728 and moved by 2500 units, y flipped.
    EXPECT_TRUE(calls.contains(QStringLiteral("gradientfill %1 345.6 0 0 -345.6 259.2 324").arg(name)))
        << calls.join(QLatin1Char('\n')).toStdString();

    // On paper: red at the left end, green at the right end.
    QImage const page = Render(Write(&d.Drawing()));
    auto at = [&](double x, double y)
    { return QColor(page.pixel(int((x + 2500) * 0.1728), int((1875 - y) * 0.1728))); };
    EXPECT_GT(at(-980, 0).red(), 230);
    EXPECT_LT(at(-980, 0).green(), 30);
    EXPECT_GT(at(980, 0).green(), 230);
    EXPECT_LT(at(980, 0).red(), 30);
}

TEST_F(PDFExportTest, LineWidthsColoursAndFallbacks)
{
    struct Case
    {
        char const* name;
        GR_LineStyle::LineType type;
        float thickness;
        int colour;
        bool palettes;
        char const* width; // null: the line is not drawn
        char const* lineColour;
    };
    Case const cases[] = {
        // A thickness is a half-width: the whole width on the page is 2 x thickness x 0.1728 points.
        {"thick 10 at size 12", GR_LineStyle::Thick, 10.0f, kLineId, true, "width 3.456",
         "linecolor 0 0 0 255"},
        {"thick 100", GR_LineStyle::Thick, 100.0f, kLineId, true, "width 34.56", "linecolor 0 0 0 255"},
        {"hairline", GR_LineStyle::Hairline, 100.0f, kLineId, true, "width 1", "linecolor 0 0 0 255"},
        {"no palettes", GR_LineStyle::Hairline, 1.0f, kLineId, false, "width 1", "linecolor 255 0 0 255"},
        {"gradient colour of a line", GR_LineStyle::Hairline, 1.0f, kGradientId, true, "width 1", nullptr},
        {"unpainted line", GR_LineStyle::Unpainted, 1.0f, kLineId, true, nullptr, nullptr},
        {"no line", GR_LineStyle::NoLine, 1.0f, kLineId, true, nullptr, nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestDrawing d;
        d.AddStroke({GR_Point2d(0, 0), GR_Point2d(100, 0)},
                    GR_LineStyle(c.type, CM_ColorId_t(c.colour), c.thickness, true));
        QStringList const calls = Record(&d.Drawing(), c.palettes);
        if (!c.width)
        {
            EXPECT_EQ(Count(calls, QStringLiteral("stroke")), 0);
            continue;
        }
        QStringList expected;
        if (c.lineColour)
            expected << QString::fromLatin1(c.lineColour);
        expected << QString::fromLatin1(c.width) << QStringLiteral("cap 1") << QStringLiteral("join 1")
                 << QStringLiteral("start 432 324") << QStringLiteral("line 449.28 324")
                 << QStringLiteral("stroke") << QStringLiteral("end");
        // A gradient colour of a line defines the gradient and sets no colour.
        int const from = c.lineColour ? 2 : 3;
        EXPECT_EQ(calls.mid(from, expected.size()), expected) << calls.join(QLatin1Char('\n')).toStdString();
    }

    // On paper a thick line is as wide as the views draw it, and its ends lie where the drawing puts them, to
    // a fraction of a point: 2 x 50 units wide, from x -1000.5 to 1000.5 (round caps add 50 at each end).
    TestDrawing d;
    d.AddStroke({GR_Point2d(-1000.5, 0), GR_Point2d(1000.5, 0)},
                GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kLineId), 50.0f, true));
    QString const pdf = Write(&d.Drawing());
    QString const content = Content(pdf);
    EXPECT_TRUE(content.contains(QStringLiteral("17.28 w\n"))) << content.toStdString();
    // (-1000.5 + 2500) x 0.1728 = 259.1136: no longer truncated to 259.
    EXPECT_TRUE(content.contains(QRegularExpression(QStringLiteral("\\s259\\.11\\d* 324 m"))))
        << content.toStdString();
    QImage const page = Render(pdf);
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        dark += qGray(page.pixel(432, y)) < 128 ? 1 : 0;
    EXPECT_NEAR(dark, 2 * 50 * 0.1728, 1.0);
}

TEST_F(PDFExportTest, ATextureFillsYellowAndWarnsOnce)
{
    TestDrawing d;
    d.AddSquare(-1000, -1000, 1000, 1000);
    PaintAt(d.Layer(), GR_Point2d(0, 0), GR_Color::CreateWith(CM_ColorId_t(kTextureId)));
    testing::internal::CaptureStderr();
    QStringList const calls = Record(&d.Drawing());
    QString const pdf = Write(&d.Drawing());
    std::string const warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings, "Textures and gradients are not supported yet\n");
    EXPECT_TRUE(calls.contains(QStringLiteral("fillcolor 255 255 0 255")));
    QImage const page = Render(pdf);
    EXPECT_EQ(page.pixel(432, 324), qRgb(255, 255, 0));
}

TEST_F(PDFExportTest, RealFilesPassTheCheckersUnderAnyName)
{
    TestDrawing d;
    SquareWithTwoHoles(d, GR_Color::CreateWith(CM_ColorId_t(kBlueId)));
    d.AddStroke({GR_Point2d(-3000, -1500), GR_Point2d(2000, 1500)},
                GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kLineId), 10.0f, true));
    // A name beyond ASCII reaches the file system as its UTF-8 bytes.
    QString const pdf = Write(&d.Drawing(), QStringLiteral("Zeichnung \u00fcber \u65e5\u672c.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    QByteArray const info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
    EXPECT_EQ(Box(info, "MediaBox"), QStringLiteral("0.00 0.00 950.00 648.00"));
    EXPECT_EQ(Box(info, "TrimBox"), QStringLiteral("86.00 0.00 950.00 648.00"));
    EXPECT_TRUE(QString::fromLatin1(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << info.toStdString();
    int code = -1;
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Content(pdf).contains(QStringLiteral("3.456 w\n")));
    // The written file takes the usual mode, not a private temporary file's.
    EXPECT_TRUE(QFileInfo(pdf).permissions() & QFileDevice::ReadGroup);

    // Ghostscript renders the page as poppler does.
    QImage const poppler = Render(pdf);
    QString const gsOut = dir.filePath(QStringLiteral("gs.png"));
    RunTool(QStringLiteral("gs"),
            {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
             QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r72"),
             QStringLiteral("-sOutputFile=") + gsOut, pdf});
    QImage const ghost = QImage(gsOut).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ghost.size(), poppler.size());
    int differing = 0;
    for (int y = 0; y < ghost.height(); ++y)
        for (int x = 0; x < ghost.width(); ++x)
        {
            QColor const a(ghost.pixel(x, y)), b(poppler.pixel(x, y));
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                96)
                ++differing;
        }
    // Only anti-aliased edge pixels may differ.
    EXPECT_LT(differing, ghost.width() * ghost.height() / 100);

    // A folder that does not exist: nothing written, false.
    ASSERT_TRUE(Bind(Writer()));
    PDFExport exporter;
    EXPECT_FALSE(exporter.ExportZVG(&d.Drawing(), dir.filePath(QStringLiteral("missing/x.pdf")), 12.0));
}
