// Every picture made through the camera frames what the camera view frames. The scene's drawing is an ellipse
// touching the camera frame's four edges with a circle as high as the frame on top of it; for a 16:9 project,
// a 4:3 one and a 12-field camera at a wider field of view, the first frame of a movie, an image sequence, a
// snapshot, a print into a PDF file and an SWF movie (read by the independent reader, placements applied) all
// show the ellipse on the picture's four edges and the circle round, as high as the picture.

#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "EX_FlashExporter.h"
#include "EX_PrinterExporter.h"
#include "EX_QuickTimeExporter.h"
#include "EX_SnapshotExporter.h"
#include "ExportTestSupport.h"
#include "FL_FlashImport.h"
#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_Segment2d.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_Movie.h"
#include "MMX_QuickTimeCanvas.h"
#include "MMX_QuickTimeWnd.h"
#include "QT_GWorld.h"
#include "SP_CameraFrame.h"
#include "SR_BitMapRenderer.h"
#include "SceneTestSupport.h"
#include "SwfCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPrinter>
#include <QRect>
#include <QRectF>

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

namespace camera_framing_test
{
namespace
{
struct Framing
{
    char const* name;
    int width;
    int height;
    // The camera's field of view; it stays 12 fields back from the drawings.
    double fov;
};

Framing const kFramings[] = {{"1920x1080", 1920, 1080, 30.0},
                             {"640x480", 640, 480, 30.0},
                             {"640x480, 12 F at 50 degrees", 640, 480, 50.0}};

constexpr int kFrames = 2;

// A closed polygon of `sides` pieces round (cx, cy) with half axes rx, ry, counter-clockwise.
GR_BezierPath2d Oval(double cx, double cy, double rx, double ry, int sides = 180)
{
    GR_BezierPath2d path;
    GR_Point2d previous(cx + rx, cy);
    for (int i = 1; i <= sides; ++i)
    {
        double const a = 2.0 * std::numbers::pi * i / sides;
        GR_Point2d const next =
            i == sides ? GR_Point2d(cx + rx, cy) : GR_Point2d(cx + rx * std::cos(a), cy + ry * std::sin(a));
        path.Append(GR_Segment2d(previous, next));
        previous = next;
    }
    return path;
}

void AddFilled(GR_VectorDrawingObj& drawing, GR_BezierPath2d const& path, CM_ColorId_t colour)
{
    auto* const layer = new GR_Layer(&drawing, GR_Layer::ePaintLayer);
    drawing.AppendLayer(layer);
    GR_StrokeData stroke;
    stroke.SetPath(path);
    stroke.SetColor(GR_StrokeAttributes::SecondSide, GR_Color::CreateWith(colour));
    stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, colour, 1.0f, true));
    layer->InsertStroke(stroke);
}

// A project made as File > New makes it: the scene's cameras are built at the preferences' size and then
// take the project's; the drawing fills the camera's frame.
class FramedProject
{
public:
    explicit FramedProject(Framing const& framing, bool withDrawing = true)
        : m_project(scene_test::NewProject())
    {
        CDopeSheetObj& scene = Scene();
        scene.AddDefaultLevelsForNewScene(640, 480);
        m_project->SettingsChanged(24, framing.width, framing.height);
        m_camera = dynamic_cast<AS_CameraLevelObj*>(scene.GetCurrentCamera());
        if (!m_camera)
            return;
        m_camera->SetFixedFOV(framing.fov);
        m_frame = SP_CameraFrame::Of(m_camera, 0.0);
        if (!withDrawing)
        {
            m_ready = true;
            return;
        }

        CM_PaletteList* const palettes = m_project->GetMainPaletteList();
        std::list<CM_ColorId_t> const red =
            palettes->GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(220, 0, 0, 255));
        std::list<CM_ColorId_t> const green =
            palettes->GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(0, 200, 0, 255));
        if (red.empty() || green.empty())
            return;
        auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ball"), scene.GetNextLevelId()));
        scene.AddLevel(level, false);
        AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        if (!drawing)
            return;
        AddFilled(*drawing, Oval(m_frame.centreX, m_frame.centreY, m_frame.halfWidth, m_frame.HalfHeight()),
                  red.front());
        AddFilled(*drawing,
                  Oval(m_frame.centreX, m_frame.centreY, m_frame.HalfHeight(), m_frame.HalfHeight()),
                  green.front());
        for (int f = 0; f < kFrames; ++f)
            level->SetCellDrawingId(id, f);
        m_ready = true;
    }

    bool Ready() const { return m_ready; }
    CAnimationSetObj& Project() { return *m_project; }
    CDopeSheetObj& Scene() { return *m_project->GetCurrentDopeSheet(); }
    AS_CameraLevelObj* Camera() const { return m_camera; }
    // The scene as the camera sees it, every frame.
    AS_SceneExportIterator ThroughTheCamera()
    {
        AS_SceneExportIterator frames;
        frames.InitIterator(m_project.get(), true, -1, -1);
        return frames;
    }

private:
    std::unique_ptr<CAnimationSetObj> m_project;
    AS_CameraLevelObj* m_camera = nullptr;
    SP_CameraFrame m_frame;
    bool m_ready = false;
};

// The frame renderer's picture of the scene's first frame through the camera, at the camera's size.
QImage Rendered(FramedProject& made, Framing const& framing)
{
    MMX_QuickTimeCanvas canvas;
    if (!canvas.Create(framing.width, framing.height, 32))
        return QImage();
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter render(&renderer, &canvas, made.ThroughTheCamera(), nullptr);
    if (render.RenderFrame(0, nullptr) != 0)
        return QImage();
    QT_GWorld* const world = canvas.GetGWorld();
    int bytes = 4, r = 0, g = 1, b = 2, a = 3;
    world->GetPixelFormat(bytes, r, g, b, a);
    QImage image(framing.width, framing.height, QImage::Format_RGB32);
    for (int y = 0; y < framing.height; ++y)
    {
        unsigned char const* line = world->GetPixelLine(y);
        for (int x = 0; x < framing.width; ++x)
        {
            unsigned char const* p = line + x * bytes;
            image.setPixel(x, y, qRgb(p[r], p[g], p[b]));
        }
    }
    return image;
}

// Where the drawing shows in a picture: all its ink, and the circle's green.
struct Seen
{
    QRect ink;
    QRect green;
};

Seen Look(QImage const& picture)
{
    QImage const image = picture.convertToFormat(QImage::Format_RGB32);
    int inkLeft = image.width(), inkTop = image.height(), inkRight = -1, inkBottom = -1;
    int greenLeft = image.width(), greenTop = image.height(), greenRight = -1, greenBottom = -1;
    for (int y = 0; y < image.height(); ++y)
    {
        auto const* line = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const p = line[x];
            bool const green = qGreen(p) > 120 && qRed(p) < 100 && qBlue(p) < 100;
            bool const red = qRed(p) > 120 && qGreen(p) < 100 && qBlue(p) < 100;
            if (green || red)
            {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
            if (green)
            {
                greenLeft = std::min(greenLeft, x);
                greenRight = std::max(greenRight, x);
                greenTop = std::min(greenTop, y);
                greenBottom = std::max(greenBottom, y);
            }
        }
    }
    return {QRect(QPoint(inkLeft, inkTop), QPoint(inkRight, inkBottom)),
            QRect(QPoint(greenLeft, greenTop), QPoint(greenRight, greenBottom))};
}

// The ellipse touches the four edges of the camera's frame, fitted whole and centred into a picture of `size`
// (the whole picture when it has the camera's aspect); the circle is round and as high as the frame; all
// within `slack` pixels (a few more for pictures scaled for paper).
void ExpectFramed(QImage const& picture, QSize const& size, double aspect, std::string const& what,
                  int slack = 2)
{
    ASSERT_FALSE(picture.isNull()) << what;
    EXPECT_EQ(picture.size(), size) << what;
    Seen const seen = Look(picture);
    int const w = picture.width();
    int const h = picture.height();
    double const fw = double(w) / h > aspect ? h * aspect : w;
    double const fh = fw / aspect;
    double const left = (w - fw) / 2.0;
    double const top = (h - fh) / 2.0;
    EXPECT_NEAR(seen.ink.left(), left, slack) << what;
    EXPECT_NEAR(seen.ink.top(), top, slack) << what;
    EXPECT_NEAR(seen.ink.right(), left + fw - 1, slack) << what;
    EXPECT_NEAR(seen.ink.bottom(), top + fh - 1, slack) << what;
    // Touching, not spilling over: the frame's corners stay clear of the ellipse.
    Seen const corner = Look(picture.copy(int(left), int(top), int(fw / 10), int(fh / 10)));
    EXPECT_TRUE(corner.ink.isEmpty()) << what;
    EXPECT_NEAR(seen.green.height(), fh, 2 * slack + 1) << what;
    EXPECT_NEAR(seen.green.width(), seen.green.height(), 2 * slack + 1)
        << what << ": the circle is not round";
    EXPECT_NEAR(seen.green.center().x(), w / 2, slack + 1) << what;
}

class CameraFramingTest : public testing::Test
{
protected:
    CameraFramingTest() { m_previous = CAnimationSetObj::s_pAS; }
    ~CameraFramingTest() override { CAnimationSetObj::s_pAS = m_previous; }

    QString Path(Framing const& framing, char const* name) const
    {
        QString folder =
            m_fixture.Path(QString::fromLatin1(framing.name).replace(' ', '_').replace(',', '_'));
        QDir().mkpath(folder);
        return folder + "/" + name;
    }

    export_test::ExportFixture m_fixture;
    CAnimationSetObj* m_previous = nullptr;
};
} // namespace

TEST_F(CameraFramingTest, MoviesImageFilesSnapshotsPrintsAndSwfMoviesShowTheCamerasFrame)
{
    for (Framing const& framing : kFramings)
    {
        FramedProject made(framing);
        ASSERT_TRUE(made.Ready()) << framing.name;
        CAnimationSetObj::s_pAS = &made.Project();
        QSize const size(framing.width, framing.height);
        std::string const name = framing.name;
        double const aspect = double(framing.width) / framing.height;

        // The cameras took the project's size: the camera view's frame has its aspect.
        EXPECT_EQ(made.Camera()->GetWidth(), framing.width) << name;
        EXPECT_EQ(made.Camera()->GetHeight(), framing.height) << name;
        EXPECT_DOUBLE_EQ(SP_CameraFrame::AspectOf(made.Camera()), double(framing.width) / framing.height);

        // A movie, read back by ffmpeg: its first frame.
        {
            EX_QuickTimeExporter movie;
            QString const file = Path(framing, "walk.mov");
            ASSERT_TRUE(movie.PrepareExport(
                EX_FourCC("MooV"), PL_FileSpec(UT_String(file)), made.ThroughTheCamera(), nullptr,
                EX_ExporterBase::DefaultSettings, nullptr, 0, EX_ExporterBase::OrdinaryVideo))
                << name;
            ASSERT_TRUE(movie.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo)) << name;
            QString const first = Path(framing, "first.png");
            EXPECT_EQ(export_test::Run(QStringLiteral("ffmpeg"),
                                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                        QStringLiteral("-i"), file, QStringLiteral("-frames:v"),
                                        QStringLiteral("1"), first}),
                      QString());
            ExpectFramed(QImage(first), size, aspect, name + ": movie");

            // The movie playback window keeps the movie's aspect in a frame of another shape: the circle
            // stays round.
            MMX_Movie played{PL_FileSpec(UT_String(file))};
            MMX_QuickTimeWnd window;
            window.SetMovie(&played);
            for (QSize const shape : {QSize(300, 300), QSize(600, 200)})
            {
                window.resize(shape);
                window.show();
                QApplication::processEvents();
                QImage const shown = window.GetInnerWnd()->grab().toImage();
                std::string const where = name + ": playback window " + std::to_string(shape.width()) + "x" +
                                          std::to_string(shape.height());
                ExpectFramed(shown, shown.size(), aspect, where, 2);
            }
        }
        // An image sequence.
        {
            EX_QuickTimeExporter images;
            ASSERT_TRUE(
                images.PrepareExport(EX_FourCC("grex"), PL_FileSpec(UT_String(Path(framing, "frames.png"))),
                                     made.ThroughTheCamera(), nullptr, EX_ExporterBase::DefaultSettings,
                                     nullptr, 0, EX_ExporterBase::OrdinaryVideo))
                << name;
            ASSERT_TRUE(images.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo)) << name;
            // At the image-sequence component's own size unless the user sets one: the frame fitted into it.
            QImage const image(Path(framing, "frames0001.png"));
            ExpectFramed(image, image.size(), aspect, name + ": image sequence");
        }
        // A snapshot of the first frame.
        {
            EX_SnapshotExporter snapshot;
            AS_SceneExportIterator frame;
            frame.InitIterator(&made.Project(), true, 1, 1);
            QString const file = Path(framing, "snapshot.png");
            ASSERT_TRUE(snapshot.PrepareExport(EX_FourCC("grex"), PL_FileSpec(UT_String(file)), frame,
                                               nullptr, EX_ExporterBase::DefaultSettings, nullptr, 0,
                                               EX_ExporterBase::OrdinaryVideo))
                << name;
            ASSERT_TRUE(snapshot.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo)) << name;
            ExpectFramed(QImage(file, "png"), size, aspect, name + ": snapshot");
        }
        // A print of the first frame into a PDF file: the picture on the page, as pdfimages takes it out.
        {
            EX_PrinterExporter printer;
            QString const pdf = Path(framing, "print.pdf");
            QPrinter* const device = printer.GetPrinter();
            device->setOutputFormat(QPrinter::PdfFormat);
            device->setOutputFileName(pdf);
            device->setPageSize(QPageSize(QPageSize::A6));
            device->setFullPage(true);
            printer.InitLayout(EX_PrinterExporter::OneImagePerPage, 1, 1, EX_PrinterExporter::NoDecoration,
                               true, device->paperRect(QPrinter::DevicePixel),
                               device->pageRect(QPrinter::DevicePixel), QPageLayout::Landscape);
            AS_SceneExportIterator frame;
            frame.InitIterator(&made.Project(), true, 1, 1);
            ASSERT_TRUE(printer.PrepareExport(EX_ExporterBase::PrinterFormat, PL_FileSpec(), frame, nullptr,
                                              EX_ExporterBase::DefaultSettings, nullptr, 0,
                                              EX_ExporterBase::OrdinaryVideo))
                << name;
            ASSERT_TRUE(printer.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo)) << name;
            QString const root = Path(framing, "printed");
            EXPECT_EQ(export_test::Run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, root}),
                      QString());
            QImage const printed(root + "-000.png");
            ASSERT_FALSE(printed.isNull()) << name;
            // Rendered for the paper: the camera's aspect at another size.
            EXPECT_NEAR(double(printed.width()) / printed.height(), double(framing.width) / framing.height,
                        0.01)
                << name;
            ExpectFramed(printed, printed.size(), aspect, name + ": print", 2 + printed.height() / 400);
        }
        // An SWF movie, read by the independent reader: the ellipse's shape placed on the stage.
        {
            EX_FlashExporter flash;
            QString const file = Path(framing, "walk.swf");
            ASSERT_TRUE(flash.PrepareExport(0, PL_FileSpec(UT_String(file)), made.ThroughTheCamera(), nullptr,
                                            EX_ExporterBase::DefaultSettings, nullptr, 0,
                                            EX_ExporterBase::OrdinaryVideo))
                << name;
            ASSERT_TRUE(flash.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo)) << name;
            QString why;
            std::vector<QJsonObject> const answers = test_support::SwfCheck({file}, why);
            if (answers.empty())
            {
                std::printf("SWF reader not run: %s\n", why.toStdString().c_str());
                continue;
            }
            ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
            QJsonObject const movie = answers[0]["movie"].toObject();
            QJsonObject const stage = movie["header"].toObject()["frameSize"].toObject();
            EXPECT_EQ(stage["xMax"].toInt(), framing.width * 20) << name;
            EXPECT_EQ(stage["yMax"].toInt(), framing.height * 20) << name;
            // Shape bounds by character, then the first placement of the drawing's shape.
            std::map<int, QJsonObject> bounds;
            std::optional<QRectF> placed;
            double scaleX = 0.0, scaleY = 0.0, skew = 1.0;
            for (QJsonValue const& value : movie["tags"].toArray())
            {
                QJsonObject const tag = value.toObject();
                if (tag.contains("shape") && tag.contains("bounds"))
                    bounds[tag["id"].toInt()] = tag["bounds"].toObject();
                if (placed || !tag.contains("matrix") || !bounds.count(tag["characterId"].toInt()))
                    continue;
                QJsonObject const m = tag["matrix"].toObject();
                auto const fixed = [&m](char const* key)
                { return m[key].toObject()["epsilons"].toDouble() / 65536.0; };
                scaleX = fixed("scaleX");
                scaleY = fixed("scaleY");
                skew = std::abs(fixed("rotateSkew0")) + std::abs(fixed("rotateSkew1"));
                QJsonObject const b = bounds[tag["characterId"].toInt()];
                double const tx = m["translateX"].toDouble();
                double const ty = m["translateY"].toDouble();
                placed =
                    QRectF(QPointF(b["xMin"].toDouble() * scaleX + tx, b["yMin"].toDouble() * scaleY + ty),
                           QPointF(b["xMax"].toDouble() * scaleX + tx, b["yMax"].toDouble() * scaleY + ty));
            }
            ASSERT_TRUE(placed) << name;
            // On the stage's four edges within two pixels (40 twips), and scaled alike both ways: round.
            EXPECT_NEAR(placed->left(), 0.0, 40.0) << name << ": SWF";
            EXPECT_NEAR(placed->top(), 0.0, 40.0) << name << ": SWF";
            EXPECT_NEAR(placed->right(), framing.width * 20.0, 40.0) << name << ": SWF";
            EXPECT_NEAR(placed->bottom(), framing.height * 20.0, 40.0) << name << ": SWF";
            EXPECT_DOUBLE_EQ(scaleX, scaleY) << name << ": SWF";
            EXPECT_EQ(skew, 0.0) << name << ": SWF";
        }
    }
}

TEST_F(CameraFramingTest, AnSwfMovieReadBackPlacesTheDrawingWhereItWasAtItsSize)
{
    for (Framing const& framing : kFramings)
    {
        std::string const name = framing.name;
        FramedProject made(framing);
        ASSERT_TRUE(made.Ready()) << name;
        CAnimationSetObj::s_pAS = &made.Project();
        QImage const before = Rendered(made, framing);
        double const aspect = double(framing.width) / framing.height;
        ExpectFramed(before, QSize(framing.width, framing.height), aspect, name + ": the scene");

        EX_FlashExporter flash;
        QString const file = Path(framing, "round.swf");
        ASSERT_TRUE(flash.PrepareExport(0, PL_FileSpec(UT_String(file)), made.ThroughTheCamera(), nullptr,
                                        EX_ExporterBase::DefaultSettings, nullptr, 0,
                                        EX_ExporterBase::OrdinaryVideo))
            << name;
        ASSERT_TRUE(flash.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo)) << name;
        QFile movie(file);
        ASSERT_TRUE(movie.open(QIODevice::ReadOnly)) << name;
        QByteArray const bytes = movie.readAll();

        // Into a new project of the same size and camera.
        FramedProject other(framing, false);
        ASSERT_TRUE(other.Ready()) << name;
        CAnimationSetObj::s_pAS = &other.Project();
        FL_FlashImport import(UT_String("round"), other.Scene(), nullptr);
        ASSERT_TRUE(import.ImportFromBuffer(bytes.constData(), static_cast<unsigned>(bytes.size()))) << name;
        QImage const after = Rendered(other, framing);
        ExpectFramed(after, QSize(framing.width, framing.height), aspect, name + ": read back");
        Seen const was = Look(before);
        Seen const is = Look(after);
        EXPECT_LE((was.ink.topLeft() - is.ink.topLeft()).manhattanLength(), 3) << name;
        EXPECT_LE((was.green.bottomRight() - is.green.bottomRight()).manhattanLength(), 3) << name;
    }
}

} // namespace camera_framing_test
