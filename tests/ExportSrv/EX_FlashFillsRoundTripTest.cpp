// Our own SWF keeps its fills for good: a scene of shapes drawn as the ellipse and rectangle tools draw them
// and painted as the paint tool paints them, with five palette colours (a red ellipse, two circles, a
// rectangle, and a half-transparent rectangle over part of it), is written by the Flash exporter, whose shape
// records the independent reader checks: the ellipse and the circles carry their fill on one side of their
// outline only. The movie is imported into a new project. The imported drawings are drawn twice, as the views
// draw them again after each change, the project is saved and opened again, and the camera's picture of it
// is then compared with the picture of the drawn scene. The same shapes drawn all in one drawing, the
// translucent fill over the blue one there, come back the same way. The scene is made once with the model's
// operations, the fill in the outline's own layer, and once with the tools' gestures on a drawing view, the
// fill in a layer of its own under the outline, which the movie then holds as a shape layer apart from the
// outline's on the same path.

#include "EX_FlashExporter.h"

#include "EX_FlashSettingsDialogIntrf.h"
#include "ExportTestSupport.h"

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CDrawTool.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "FL_FlashImportCommand.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Paint.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_QuickTimeCanvas.h"
#include "PL_FileSpec.h"
#include "SR_BitMapRenderer.h"
#include "ScopedTempRoot.h"
#include "SwfCheck.h"
#include "UT_Command.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "VS_Matrix.h"
#include "VS_PickingCanvas.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace flash_fills_round_trip_test
{
namespace
{
int const kFrames = 2;
int const kWidth = 320;
int const kHeight = 180;

// The settings window as a user leaves it: compressed, with the palette information.
class SettingsWindow : public EX_FlashSettingsDialogIntrf
{
public:
    int Exec() override { return 1; }
    int Result() const override { return 1; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    void SetJpegQuality(int) override {}
    void SetProtectMovie(bool) override {}
    void SetExportClip(bool) override {}
    void SetExportPalette(bool) override {}
    void SetKompress(bool) override {}
    void SetIncludePreloader(bool) override {}
    int GetJpegQuality() const override { return 100; }
    bool GetProtectMovie() const override { return false; }
    bool GetExportClip() const override { return false; }
    bool GetExportPalette() const override { return true; }
    bool GetKompress() const override { return true; }
    bool GetIncludePreloader() const override { return false; }
};

class QuietProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 1000; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    bool Cancelled() const override { return false; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
};

// Records the import's warnings instead of showing them.
class Recorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        m_texts.push_back(text.utf8());
        return 1;
    }
    std::vector<std::string> m_texts;
};

void AddCamera(CDopeSheetObj& scene)
{
    AS_CameraLevelObj* camera =
        AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene.GetNextLevelId(), kFrames, 1920, 1080);
    scene.AddLevel(camera, false);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(camera->GetLevelId()) < 0)
        order->AddLevel(camera->GetLevelId(), true);
    scene.SetCurrentCamera(camera);
}

CM_ColorId_t Colour(CAnimationSetObj& project, CM_Rgba const& rgba)
{
    return project.GetMainPaletteList()
        ->GetOrAddColor(project.GetCurrentDopeSheet()->GetDopeSheetId(), rgba)
        .front();
}

GR_VectorDrawingObj* NewDrawing(CDopeSheetObj& scene, char const* name)
{
    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(scene, name);
    DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(id, 0, kFrames);
    return static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
}

// The ellipse tool's outline of the box (x0, y0)-(x1, y1), y up, as the tool builds it on release: from the
// top round by the right, four cubic arcs whose handles are the circle constant times the half diameters.
GR_BezierPath2d Ellipse(double x0, double y0, double x1, double y1)
{
    double const k = 0.2761423749154;
    double const cx = (x0 + x1) / 2;
    double const cy = (y0 + y1) / 2;
    double const h = (x1 - x0) * k;
    double const v = (y1 - y0) * k;
    GR_BezierPath2d p;
    p.Append(GR_Point2d(cx, y1), true);
    p.Append(GR_Point2d(cx + h, y1), false);
    p.Append(GR_Point2d(x1, cy + v), false);
    p.Append(GR_Point2d(x1, cy), true);
    p.Append(GR_Point2d(x1, cy - v), false);
    p.Append(GR_Point2d(cx + h, y0), false);
    p.Append(GR_Point2d(cx, y0), true);
    p.Append(GR_Point2d(cx - h, y0), false);
    p.Append(GR_Point2d(x0, cy - v), false);
    p.Append(GR_Point2d(x0, cy), true);
    p.Append(GR_Point2d(x0, cy + v), false);
    p.Append(GR_Point2d(cx - h, y1), false);
    p.Append(GR_Point2d(cx, y1), true);
    return p;
}

// The rectangle tool's outline, y up: from the lower right corner up, round the other way from the ellipse.
GR_BezierPath2d Rectangle(double x0, double y0, double x1, double y1)
{
    GR_BezierPath2d p;
    for (GR_Point2d const& corner :
         {GR_Point2d(x1, y0), GR_Point2d(x1, y1), GR_Point2d(x0, y1), GR_Point2d(x0, y0), GR_Point2d(x1, y0)})
        p.Append(corner, true);
    return p;
}

// An outline added as the shape tools add theirs (one record, the pen's line style, a new layer at the top of
// the drawing), then its inside painted as the paint tool paints it.
bool DrawAndPaint(GR_VectorDrawingObj* drawing, GR_BezierPath2d const& outline, GR_LineStyle const& line,
                  GR_Layer::LayerType type, GR_Point2d const& inside, CM_ColorId_t fill)
{
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    auto* const stroke = new GR_StrokeData();
    stroke->SetPath(outline);
    stroke->SetLineStyle(line);
    std::vector<GR_StrokeData*> records{stroke};
    GR_Layer* const layer = access.CreateLayerAbove(records, type, nullptr);
    if (!layer)
    {
        ADD_FAILURE() << "no layer for the shape";
        return false;
    }
    // The paint tool's gap closing at its shipped setting, 8 pixels of a view showing 4 units a pixel.
    GR_Contour* const region = GR_Paint(access, true, 32.0, 100.0).Paint(inside, layer);
    if (!region)
    {
        ADD_FAILURE() << "no region to paint at " << inside.x << " " << inside.y;
        return false;
    }
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.SetContourAndChildrenColor(region, GR_Color::CreateWith(fill));
    access.EndOperations(true);
    return true;
}

GR_LineStyle NoLine()
{
    return GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
}

// The scene in drawings of their own (the two circles in one), or every shape in one drawing, each in a layer
// of its own as the tools add them.
bool MakeScene(CAnimationSetObj& project, bool oneDrawing)
{
    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
    CM_ColorId_t const red = Colour(project, CM_Rgba(230, 20, 20, 255));
    CM_ColorId_t const blue = Colour(project, CM_Rgba(30, 60, 220, 255));
    CM_ColorId_t const green = Colour(project, CM_Rgba(20, 170, 60, 255));
    CM_ColorId_t const yellow = Colour(project, CM_Rgba(240, 210, 20, 255));
    CM_ColorId_t const glass = Colour(project, CM_Rgba(120, 20, 160, 128));
    CM_ColorId_t const ink = Colour(project, CM_Rgba(10, 10, 10, 255));
    GR_LineStyle const outline(GR_LineStyle::Thick, ink, 10.0f, true);
    GR_VectorDrawingObj* const circles = NewDrawing(scene, oneDrawing ? "Shapes" : "Circles");
    auto const drawing = [&](char const* name) { return oneDrawing ? circles : NewDrawing(scene, name); };
    return DrawAndPaint(drawing("Rectangle"), Rectangle(300, -1500, 2100, 200), NoLine(),
                        GR_Layer::eRectangleLayer, GR_Point2d(1200, -650), blue) &&
           DrawAndPaint(drawing("Ellipse"), Ellipse(-2100, -600, -300, 1300), outline,
                        GR_Layer::eEllipseLayer, GR_Point2d(-1200, 350), red) &&
           DrawAndPaint(circles, Ellipse(400, 500, 1200, 1300), NoLine(), GR_Layer::eEllipseLayer,
                        GR_Point2d(800, 900), green) &&
           DrawAndPaint(circles, Ellipse(-1800, -1500, -1100, -800), outline, GR_Layer::eEllipseLayer,
                        GR_Point2d(-1450, -1150), yellow) &&
           DrawAndPaint(drawing("Glass"), Rectangle(1500, -900, 2300, 800), NoLine(),
                        GR_Layer::eRectangleLayer, GR_Point2d(1900, 0), glass);
}

// For each shape of the movie, by the colours of its first fill styles (as "r,g,b;", in the order of their
// names): whether some of its edges carry a fill on one side only, and whether some carry fills on both.
struct Sides
{
    bool oneSided = false;
    bool bothSides = false;
};

std::map<std::string, Sides> ShapeSides(QJsonObject const& movie)
{
    std::map<std::string, Sides> sides;
    for (QJsonValue const& value : movie["tags"].toArray())
    {
        QJsonObject const shape = value.toObject()["shape"].toObject();
        if (shape.isEmpty())
            continue;
        std::set<std::string> names;
        for (QJsonValue const& fill : shape["initialStyles"].toObject()["fill"].toArray())
        {
            QJsonObject const c = fill.toObject()["color"].toObject();
            char name[32];
            std::snprintf(name, sizeof name, "%d,%d,%d;", c["r"].toInt(), c["g"].toInt(), c["b"].toInt());
            names.insert(name);
        }
        std::string colours;
        for (std::string const& name : names)
            colours += name;
        Sides& found = sides[colours];
        int left = 0;
        int right = 0;
        for (QJsonValue const& r : shape["records"].toArray())
        {
            QJsonObject const record = r.toObject();
            if (record["type"].toInt() == 1)
            {
                left = record.contains("leftFill") ? record["leftFill"].toInt() : left;
                right = record.contains("rightFill") ? record["rightFill"].toInt() : right;
                continue;
            }
            found.oneSided = found.oneSided || ((left != 0) != (right != 0));
            found.bothSides = found.bothSides || (left != 0 && right != 0);
        }
    }
    return sides;
}

// The camera's picture of each frame of the project's current scene, by the software renderer.
std::vector<QImage> CameraFrames(CAnimationSetObj& project)
{
    AS_SceneExportIterator scenes;
    scenes.InitIterator(&project, AS_SceneExportIterator::eAllFrames);
    MMX_QuickTimeCanvas canvas;
    canvas.Create(kWidth, kHeight, 32);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter exporter(&renderer, &canvas, scenes, nullptr);
    std::vector<QImage> frames;
    for (int f = 0; f < kFrames; ++f)
    {
        if (exporter.RenderFrame(f, nullptr) != 0)
            return {};
        frames.push_back(canvas.GetPixMap()->convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

// The share of pixels whose colours differ by more than anti-aliasing allows.
double Differing(QImage const& drawn, QImage const& imported, QImage* marks)
{
    if (drawn.size() != imported.size())
        return 1.0;
    int differing = 0;
    *marks = QImage(imported.size(), QImage::Format_RGB32);
    for (int y = 0; y < imported.height(); ++y)
        for (int x = 0; x < imported.width(); ++x)
        {
            QRgb const p = drawn.pixel(x, y);
            QRgb const q = imported.pixel(x, y);
            int const d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            bool const off = d > 48;
            differing += off ? 1 : 0;
            marks->setPixel(x, y, off ? qRgb(255, 0, 255) : q);
        }
    return static_cast<double>(differing) / (imported.width() * imported.height());
}

// The share of the frame's pixels near a colour.
double Share(QImage const& image, QRgb colour)
{
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const p = image.pixel(x, y);
            near += std::max({std::abs(qRed(p) - qRed(colour)), std::abs(qGreen(p) - qGreen(colour)),
                              std::abs(qBlue(p) - qBlue(colour))}) < 24
                        ? 1
                        : 0;
        }
    return static_cast<double>(near) / (image.width() * image.height());
}

// Every drawing of the scene's vector levels taken up by an editor with the scene's palettes, as a view takes
// up the drawing it shows (an imported drawing is merged with itself then), and its layers' regions drawn.
void Redraw(CDopeSheetObj& scene, CM_PaletteList const* palettes)
{
    for (CDopeSheetObj::LevelListElem const& element : scene.GetLevelList())
    {
        auto* const level =
            element.IsDeleted() ? nullptr : dynamic_cast<AS_VectorGraphicLevelObj*>(element.GetLevel());
        if (!level)
            continue;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            AS_DopeSheetDrawingObj* const cell = level->GetDrawing(frame);
            auto* const drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
            if (!drawing)
                continue;
            CGraphicOps ops;
            ops.AttachPalettes(palettes, scene.GetDopeSheetId());
            GR_DrawingAccess access(&ops);
            access.SetCurrentDrawing(drawing);
            for (GR_Layer* const layer : drawing->GetLayers())
                layer->UpdateTopology();
        }
    }
}

// The project's current scene (its camera added) written by the Flash exporter, its shapes' sides checked by
// the independent reader when checkSides is set (the red ellipse's shape and the circles' carry their fills
// on one side of their outlines only), imported into a new project, drawn twice, saved, opened again and
// compared with the picture of the scene as drawn.
void RoundTrip(CAnimationSetObj& project, export_test::ExportFixture& fixture, bool checkSides,
               QRgb glassShown = qRgb(75, 40, 190))
{
    AddCamera(*project.GetCurrentDopeSheet());
    std::vector<QImage> const drawn = CameraFrames(project);
    ASSERT_EQ(drawn.size(), std::size_t{kFrames});

    QString const path = fixture.Path("fills.swf");
    {
        EX_FlashExporter exporter;
        SettingsWindow window;
        AS_SceneExportIterator scenes;
        scenes.InitIterator(&project, true, -1, -1);
        ASSERT_TRUE(exporter.PrepareExport(0, PL_FileSpec(UT_String(path)), scenes, nullptr,
                                           EX_ExporterBase::CustomSettings, &window, 0,
                                           EX_ExporterBase::OrdinaryVideo));
        UT_String report;
        ASSERT_TRUE(exporter.DoExport(nullptr, &report, 0, EX_ExporterBase::OrdinaryVideo));
    }
    QString why;
    std::vector<QJsonObject> const answers =
        checkSides ? test_support::SwfCheck({path}, why) : std::vector<QJsonObject>();
    if (checkSides && answers.empty())
        std::printf("SWF reader not run: %s\n", why.toStdString().c_str());
    else if (checkSides)
    {
        ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
        std::map<std::string, Sides> const sides = ShapeSides(answers[0]["movie"].toObject());
        for (std::string const shape : {"230,20,20;", "20,170,60;240,210,20;"})
        {
            auto const found = sides.find(shape);
            ASSERT_NE(found, sides.end()) << "no shape of the fills " << shape;
            EXPECT_TRUE(found->second.oneSided && !found->second.bothSides) << shape;
        }
    }

    // Into a new project of the same camera.
    auto other = scene_test::NewProject();
    CAnimationSetObj::s_pAS = other.get();
    other->SettingsChanged(24, 1920, 1080);
    CDopeSheetObj& target = *other->GetCurrentDopeSheet();
    AddCamera(target);
    QuietProgress progress;
    Recorder recorder;
    {
        UT_MsgHandlerSetter const setter(&recorder);
        std::unique_ptr<UT_Command> undo(
            FL_FlashImportCommand(PL_FileSpec(UT_String(path)), "fills.swf", target, *other, progress, true)
                .Execute());
        ASSERT_NE(undo, nullptr) << (recorder.m_texts.empty() ? std::string() : recorder.m_texts.front());
    }

    // Drawn twice, saved, closed and opened again.
    for (int pass = 0; pass < 2; ++pass)
    {
        Redraw(target, other->GetMainPaletteList());
        ASSERT_EQ(CameraFrames(*other).size(), std::size_t{kFrames});
    }
    test_support::ScopedTempRoot temp;
    QString const folder = temp.Outside() + "/Imported";
    ASSERT_TRUE(QDir().mkpath(folder));
    other->SetRootDirectory(PL_FileSpec(UT_String(folder)));
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(UT_String(folder)), other.get()));
    other->SaveWasSuccessfull();
    CAnimationSetObj::s_pAS = nullptr;
    other.reset();
    auto reopened = std::make_unique<CAnimationSetObj>();
    CAnimationSetObj::s_pAS = reopened.get();
    reopened->SetRootDirectory(PL_FileSpec(UT_String(folder)));
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(
        CDatabaseManager::GetProjectFilePath(PL_FileSpec(UT_String(folder)), reopened.get()),
        reopened.get()));

    std::vector<QImage> const imported = CameraFrames(*reopened);
    ASSERT_EQ(imported.size(), std::size_t{kFrames});
    for (int f = 0; f < kFrames; ++f)
    {
        struct Fill
        {
            char const* what;
            QRgb rgb;
        };
        for (Fill const& c :
             {Fill{"the red ellipse", qRgb(230, 20, 20)}, Fill{"the blue rectangle", qRgb(30, 60, 220)},
              Fill{"the green circle", qRgb(20, 170, 60)}, Fill{"the yellow circle", qRgb(240, 210, 20)},
              Fill{"the glass", glassShown}})
        {
            double const was = Share(drawn[f], c.rgb);
            EXPECT_GT(was, 0.002) << c.what << " is in the drawn frame " << f;
            EXPECT_NEAR(Share(imported[f], c.rgb), was, 0.1 * was + 0.001) << c.what << ", frame " << f;
        }
        QImage marks;
        EXPECT_LT(Differing(drawn[f], imported[f], &marks), 0.01) << "frame " << f;
        if (testing::Test::HasFailure())
        {
            drawn[f].save(fixture.Path(QString("drawn%1.png").arg(f)));
            marks.save(fixture.Path(QString("differences%1.png").arg(f)));
        }
    }
    CAnimationSetObj::s_pAS = &project;
}
} // namespace

class FlashFillsRoundTripTest : public testing::Test
{
protected:
    FlashFillsRoundTripTest()
    {
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_project->SettingsChanged(24, 1920, 1080);
    }
    ~FlashFillsRoundTripTest() override { CAnimationSetObj::s_pAS = m_previous; }

    export_test::ExportFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project = scene_test::NewProject();
    CAnimationSetObj* m_previous = nullptr;
};

TEST_F(FlashFillsRoundTripTest, FillsComeBackAndStayThroughRedrawsASaveAndAReopen)
{
    ASSERT_TRUE(MakeScene(*m_project, false));
    RoundTrip(*m_project, m_fixture, true);
}

// A translucent fill over another in the same drawing, and shapes beside them.
TEST_F(FlashFillsRoundTripTest, FillsOfOneDrawingComeBackAndStay)
{
    ASSERT_TRUE(MakeScene(*m_project, true));
    RoundTrip(*m_project, m_fixture, false);
}

// The same scene drawn as a user draws it, through the tools' own gestures on a drawing view showing the
// camera's field: the ellipse and rectangle tools with the pen's outline (none for a pen of no thickness),
// and the paint tool clicked inside each shape, which puts the fill in a layer of its own under the
// outlines.
class FlashFillsDrawnWithToolsTest : public draw_tool_fixture::DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = project.get();
        project->SettingsChanged(24, 1920, 1080);
        view.picking = &picking;
        tools->SetDrawingView(&view);
        CM_PaletteList* const palettes = project->GetMainPaletteList();
        palettes->CreateDefaultPalette();
        view.ops.AttachPalettes(palettes, scene->GetDopeSheetId());
        // The view's 800 by 600 pixels show 5000 by 3750 units about the field's centre, y up.
        VS_Matrix projection;
        projection.OrthoMatrix(-2500.0f, 2500.0f, 1875.0f, -1875.0f, -1.0f, 1.0f);
        view.ops.SetProjectionMatrix(projection);
    }

    void TearDown() override
    {
        view.picking = nullptr;
        CAnimationSetObj::s_pAS = m_previous;
        DrawToolTest::TearDown();
    }

    // The view's pixel showing a point of the field.
    static UT_Point Pixel(double x, double y)
    {
        return UT_Point(static_cast<int>(std::lround((x + 2500.0) / 6.25)),
                        static_cast<int>(std::lround((1875.0 - y) / 6.25)));
    }

    // A new level of the scene with a drawing exposed on every frame, its cell the tools' current one.
    void NewLevel(char const* name)
    {
        AS_VectorGraphicLevelObj* const level = scene_test::AddVectorLevel(*scene, name);
        AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, kFrames);
        level->GetDrawing(id)->CreateDrawing();
        Select(level, 0);
        AS_GlobalCellIteratorObservable.UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }

    void UsePen(CM_ColorId_t const& colour, unsigned thickness)
    {
        CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
        pen.SetColorID(colour);
        pen.SetMaxThickness(thickness);
        pen.SetMinThickness(0);
        tools->GetVectorToolContext()->SetPenStyle(pen);
        if (CDrawTool* const tool = tools->GetDrawingTool())
            tool->SetToolContext();
    }

    // A shape dragged over the box (x0, y0)-(x1, y1) of the field with the ink (no outline for a thickness of
    // 0), then painted with the fill by a click at its middle.
    void Shape(bool ellipse, double x0, double y0, double x1, double y1, unsigned thickness,
               CM_ColorId_t fill)
    {
        if (ellipse)
            tools->OnEllipseTool();
        else
            tools->OnRectangleTool();
        UsePen(m_ink, thickness);
        Drag(Pixel(x0, y1), Pixel(x1, y0));
        tools->OnPaintTool();
        UsePen(fill, 1);
        UT_Point const middle = Pixel((x0 + x1) / 2, (y0 + y1) / 2);
        Down(middle.x, middle.y);
        Up(middle.x, middle.y);
    }

    CM_ColorId_t Colour(CM_Rgba const& rgba)
    {
        return project->GetMainPaletteList()->GetOrAddColor(scene->GetDopeSheetId(), rgba).front();
    }

    // The scene of the model-built cases drawn with the tools, each shape in a drawing of its own (the two
    // circles in one) or all of them in one drawing.
    void DrawScene(bool oneDrawing)
    {
        CM_ColorId_t const red = Colour(CM_Rgba(230, 20, 20, 255));
        CM_ColorId_t const blue = Colour(CM_Rgba(30, 60, 220, 255));
        CM_ColorId_t const green = Colour(CM_Rgba(20, 170, 60, 255));
        CM_ColorId_t const yellow = Colour(CM_Rgba(240, 210, 20, 255));
        CM_ColorId_t const glass = Colour(CM_Rgba(120, 20, 160, 128));
        m_ink = Colour(CM_Rgba(10, 10, 10, 255));
        NewLevel(oneDrawing ? "Shapes" : "Rectangle");
        Shape(false, 300, -1500, 2100, 200, 0, blue);
        if (!oneDrawing)
            NewLevel("Ellipse");
        Shape(true, -2100, -600, -300, 1300, 10, red);
        if (!oneDrawing)
            NewLevel("Circles");
        Shape(true, 400, 500, 1200, 1300, 0, green);
        Shape(true, -1800, -1500, -1100, -800, 10, yellow);
        if (!oneDrawing)
            NewLevel("Glass");
        Shape(false, 1500, -900, 2300, 800, 0, glass);
    }

    export_test::ExportFixture m_fixture;
    VS_PickingCanvas picking{800, 600, false};
    CM_ColorId_t m_ink;
    CAnimationSetObj* m_previous = nullptr;
};

TEST_F(FlashFillsDrawnWithToolsTest, FillsComeBackAndStayThroughRedrawsASaveAndAReopen)
{
    DrawScene(false);
    RoundTrip(*project, m_fixture, true);
}

TEST_F(FlashFillsDrawnWithToolsTest, FillsOfOneDrawingComeBackAndStay)
{
    // The paint tool clicked where the blue fill of the same drawing is gives the translucent colour to that
    // part of the blue region, which then shows the paper through it.
    DrawScene(true);
    RoundTrip(*project, m_fixture, false, qRgb(187, 137, 207));
}

} // namespace flash_fills_round_trip_test
