// Our own SWF comes back as it was drawn: a scene of an ellipse outlined in red and painted blue, a rectangle
// painted with a gradient, a picture with transparent parts, a text and a peg turning with its keys is
// written by the Flash exporter (plain, and compressed with the palette information), imported into a new
// project, and the camera's frames of both projects are compared pixel by pixel. Undo takes the whole import
// away.

#include "EX_FlashExporter.h"

#include "EX_FlashSettingsDialogIntrf.h"
#include "ExportTestSupport.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "FL_FlashImportCommand.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Paint.h"
#include "GR_Segment2d.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_QuickTimeCanvas.h"
#include "PL_FileSpec.h"
#include "SR_BitMapRenderer.h"
#include "UT_Command.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace flash_round_trip_test
{
namespace
{
int const kFrames = 6;
int const kWidth = 320;
int const kHeight = 240;

// The settings window as a user leaves it: compression and the palette information as asked, the rest as
// the exporter offers it.
class SettingsWindow : public EX_FlashSettingsDialogIntrf
{
public:
    SettingsWindow(bool compress, bool palette) : m_compress(compress), m_palette(palette) {}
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
    bool GetExportPalette() const override { return m_palette; }
    bool GetKompress() const override { return m_compress; }
    bool GetIncludePreloader() const override { return false; }

private:
    bool m_compress;
    bool m_palette;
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

void AddCamera(CDopeSheetObj& scene)
{
    AS_CameraLevelObj* camera =
        AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene.GetNextLevelId(), kFrames, 640, 480);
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

// A drawing on a new vector level shown in every frame.
GR_VectorDrawingObj* NewDrawing(CDopeSheetObj& scene, char const* name)
{
    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(scene, name);
    DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(id, 0, kFrames);
    return static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
}

// The ellipse tool's outline of the box (x0, y0)-(x1, y1): four cubic quarters.
GR_BezierPath2d Ellipse(double x0, double y0, double x1, double y1)
{
    double const k = 0.5522847498;
    double const cx = (x0 + x1) / 2;
    double const cy = (y0 + y1) / 2;
    double const rx = (x1 - x0) / 2;
    double const ry = (y1 - y0) / 2;
    GR_BezierPath2d p;
    p.Append(GR_Point2d(cx, cy + ry), true);
    p.Append(GR_Point2d(cx - k * rx, cy + ry), false);
    p.Append(GR_Point2d(cx - rx, cy + k * ry), false);
    p.Append(GR_Point2d(cx - rx, cy), true);
    p.Append(GR_Point2d(cx - rx, cy - k * ry), false);
    p.Append(GR_Point2d(cx - k * rx, cy - ry), false);
    p.Append(GR_Point2d(cx, cy - ry), true);
    p.Append(GR_Point2d(cx + k * rx, cy - ry), false);
    p.Append(GR_Point2d(cx + rx, cy - k * ry), false);
    p.Append(GR_Point2d(cx + rx, cy), true);
    p.Append(GR_Point2d(cx + rx, cy + k * ry), false);
    p.Append(GR_Point2d(cx + k * rx, cy + ry), false);
    p.Append(GR_Point2d(cx, cy + ry), true);
    return p;
}

GR_BezierPath2d Rectangle(double x0, double y0, double x1, double y1)
{
    GR_BezierPath2d p;
    GR_Point2d const corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 1; i < 5; ++i)
        p.Append(GR_Segment2d(corners[i - 1], corners[i]));
    return p;
}

// An outline drawn in a new layer of the drawing, then its inside painted as the paint tool paints it: the
// region around the point becomes a contour of the outline's layer and takes the colour.
bool DrawAndPaint(GR_VectorDrawingObj* drawing, GR_BezierPath2d const& outline, GR_LineStyle const& line,
                  GR_Layer::LayerType type, GR_Point2d const& inside, UT_SharedPtr<GR_Color> const& fill)
{
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(type, nullptr);
    GR_StrokeData stroke;
    stroke.SetPath(outline);
    stroke.SetLineStyle(line);
    access.Insert(stroke, layer);
    access.EndOperations(true);
    GR_Contour* const region = GR_Paint(access, true, 0.0, 100.0).Paint(inside, layer);
    if (!region)
    {
        ADD_FAILURE() << "no region to paint at " << inside.x << " " << inside.y;
        return false;
    }
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.SetContourAndChildrenColor(region, fill);
    access.EndOperations(true);
    return true;
}

bool Failed(int step)
{
    ADD_FAILURE() << "the scene could not be made at step " << step;
    return false;
}

// What a user draws: the scene every comparison is made on.
bool MakeScene(CAnimationSetObj& project)
{
    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
    CM_ColorId_t const red = Colour(project, CM_Rgba(220, 30, 30, 255));
    CM_ColorId_t const blue = Colour(project, CM_Rgba(30, 60, 220, 255));
    CM_ColorId_t const ramp = Colour(project, CM_Rgba(250, 200, 0, 255));
    {
        CM_StylizedColor const found = project.GetMainPaletteList()->GetColor(scene.GetDopeSheetId(), ramp);
        auto* gradient = dynamic_cast<CM_Color*>(found.GetColor());
        if (!gradient)
            return Failed(1);
        gradient->ChangeColorType(CM_Color::eLinearGradient);
        gradient->AddColorMarker(found.GetStyle(), CM_GradientData(1.0, CM_Rgba(0, 160, 60, 255)));
    }

    // The picture at the bottom: an opaque orange square with a transparent hole and a half-transparent
    // band across it.
    auto* picture =
        static_cast<AS_BitmapLevelObj*>(AS_BitmapLevelObj::BuildLevel("Picture", scene.GetNextLevelId()));
    if (!scene.AddLevel(picture, false))
        return Failed(2);
    DopeSheetDrawingId const image = picture->CreateDrawing(UT_String("1"));
    picture->SetCellDrawingId(image, 0, kFrames);
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(160, 160);
    for (unsigned int y = 0; y < 160; ++y)
        for (unsigned int x = 0; x < 160; ++x)
        {
            bool const hole = (x - 80.0) * (x - 80.0) + (y - 80.0) * (y - 80.0) < 34.0 * 34.0;
            unsigned char const alpha = hole ? 0 : (y < 30 ? 128 : 255);
            pixels->SetPixelAt(x, y, BM_PixelRgba32{240, 140, 20, alpha});
        }
    picture->GetDrawing(image)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_ZVTBitmap(pixels)));

    // The ellipse and the gradient rectangle, each drawn and then painted.
    if (!DrawAndPaint(NewDrawing(scene, "Ellipse"), Ellipse(-1900, -300, -500, 900),
                      GR_LineStyle(GR_LineStyle::Thick, red, 14.0f, true), GR_Layer::eEllipseLayer,
                      GR_Point2d(-1200, 300), GR_Color::CreateWith(blue)))
        return Failed(3);
    if (!DrawAndPaint(NewDrawing(scene, "Ramp"), Rectangle(500, -1200, 1800, -300),
                      GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true),
                      GR_Layer::eRectangleLayer, GR_Point2d(1100, -700), GR_Color::CreateWith(ramp)))
        return Failed(4);

    // A text in red.
    {
        GR_VectorDrawingObj* drawing = NewDrawing(scene, "Title");
        auto* layer = new GR_TextLayer();
        layer->SetText(UT_String("Zorvane"));
        layer->selectAll();
        layer->setFillColor(red);
        layer->setSize(60);
        layer->setTransform(GR_Matrix2x3(1.0, 0, 0, 1.0, 300.0, 1100.0));
        UT_NodePosition position;
        position.Append(0);
        position.Append(0);
        if (!drawing->InsertTextNodeAt(position, *new GR_TextNode(layer)))
            return Failed(5);
    }

    // A square on a peg that turns a quarter over the frames.
    {
        GR_VectorDrawingObj* drawing = NewDrawing(scene, "Turning");
        if (!DrawAndPaint(drawing, Rectangle(-300, -1300, 300, -700),
                          GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true),
                          GR_Layer::eRectangleLayer, GR_Point2d(0, -1000), GR_Color::CreateWith(red)))
            return Failed(6);
        AS_PegLevelObj* const peg =
            AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), kFrames);
        scene.AddLevel(peg, false);
        AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
        if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
            order->AddLevel(peg->GetLevelId(), true);
        peg->GetPegRotationAngle()->MakeKeyPoint(0, 0.0, false, 0.0, true);
        peg->GetPegRotationAngle()->MakeKeyPoint(kFrames - 1, 90.0, false, 0.0, true);
        AS_DopeSheetLevelObj* turning = nullptr;
        for (int i = 0; i < order->GetSize(); ++i)
            if (order->GetLevelPtr(i) && order->GetLevelPtr(i)->GetLevelName().utf8() == "Turning")
                turning = order->GetLevelPtr(i);
        if (!turning)
            return Failed(7);
        order->ChangeParent(order->GetIdxFromLevelId(turning->GetLevelId()),
                            order->GetIdxFromLevelId(peg->GetLevelId()));
    }
    // A square painted with a texture of the palette.
    {
        CM_Palette* const main = project.GetMainPaletteList()->GetPalette(0u);
        auto* grass = new BM_PixelMap<BM_PixelRgba32>(8, 8);
        for (unsigned int y = 0; y < 8; ++y)
            for (unsigned int x = 0; x < 8; ++x)
                grass->SetPixelAt(x, y, BM_PixelRgba32{60, 180, 200, 255});
        auto* texture = new CM_Texture(main->GetCurrentStyleId(), UT_String("Water"), grass, true);
        main->AddColor(texture);
        if (!DrawAndPaint(NewDrawing(scene, "Water"), Rectangle(-2000, -1500, -1000, -500),
                          GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true),
                          GR_Layer::eRectangleLayer, GR_Point2d(-1500, -1000),
                          GR_Color::CreateWith(texture->GetColorId())))
            return Failed(7);
    }
    AddCamera(scene);
    return true;
}

// The camera's picture of every frame of the project's current scene.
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

// The box of the pixels that are not the white background.
QRect Content(QImage const& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The share of pixels whose colours differ by more than JPEG and anti-aliasing allow.
double Differing(QImage const& drawn, QImage const& imported, QImage* marks = nullptr)
{
    if (drawn.size() != imported.size())
        return 1.0;
    int differing = 0;
    if (marks)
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
            if (marks)
                marks->setPixel(x, y, off ? qRgb(255, 0, 255) : q);
        }
    return static_cast<double>(differing) / (imported.width() * imported.height());
}

// The share of the frame's pixels near a colour: what a fill, or a picture, covers.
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

int LiveLevels(CDopeSheetObj const& scene)
{
    int levels = 0;
    for (CDopeSheetObj::LevelListElem const& elem : scene.GetLevelList())
        levels += elem.IsDeleted() ? 0 : 1;
    return levels;
}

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
} // namespace

class FlashRoundTripTest : public testing::TestWithParam<bool>
{
protected:
    FlashRoundTripTest()
    {
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_project->SettingsChanged(24, 640, 480);
    }
    ~FlashRoundTripTest() override { CAnimationSetObj::s_pAS = m_previous; }

    export_test::ExportFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project = scene_test::NewProject();
    CAnimationSetObj* m_previous = nullptr;
};

TEST_P(FlashRoundTripTest, AnExportedSceneImportsBackLookingAsItWasDrawn)
{
    bool const compressed = GetParam();
    ASSERT_TRUE(MakeScene(*m_project));
    std::vector<QImage> const drawn = CameraFrames(*m_project);
    ASSERT_EQ(drawn.size(), std::size_t{kFrames});

    QString const path = m_fixture.Path(compressed ? "packed.swf" : "plain.swf");
    {
        EX_FlashExporter exporter;
        SettingsWindow window(compressed, compressed);
        // The whole scene as the camera sees it, as the export dialog asks for it.
        AS_SceneExportIterator scenes;
        scenes.InitIterator(m_project.get(), true, -1, -1);
        ASSERT_TRUE(exporter.PrepareExport(0, PL_FileSpec(UT_String(path)), scenes, nullptr,
                                           EX_ExporterBase::CustomSettings, &window, 0,
                                           EX_ExporterBase::OrdinaryVideo));
        UT_String report;
        ASSERT_TRUE(exporter.DoExport(nullptr, &report, 0, EX_ExporterBase::OrdinaryVideo));
    }
    {
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.read(3), QByteArray(compressed ? "CWS" : "FWS"));
    }

    // Into a new project of the same camera.
    std::unique_ptr<CAnimationSetObj> other = scene_test::NewProject();
    CAnimationSetObj::s_pAS = other.get();
    other->SettingsChanged(24, 640, 480);
    CDopeSheetObj& target = *other->GetCurrentDopeSheet();
    AddCamera(target);
    int const before = LiveLevels(target);
    QuietProgress progress;
    Recorder recorder;
    std::unique_ptr<UT_Command> undo;
    {
        UT_MsgHandlerSetter const setter(&recorder);
        undo.reset(
            FL_FlashImportCommand(PL_FileSpec(UT_String(path)), "round.swf", target, *other, progress, true)
                .Execute());
    }
    ASSERT_NE(undo, nullptr) << (recorder.m_texts.empty() ? std::string() : recorder.m_texts.front());
    // Nothing the exporter wrote is left out.
    EXPECT_TRUE(recorder.m_texts.empty()) << recorder.m_texts.front();

    std::vector<QImage> const imported = CameraFrames(*other);
    ASSERT_EQ(imported.size(), std::size_t{kFrames});
    for (int f = 0; f < kFrames; ++f)
    {
        // Every fill and the picture cover as much of the frame as they did, and the frames look alike pixel
        // for pixel; the content spans the same box.
        struct Colour
        {
            char const* what;
            QRgb rgb;
        };
        for (Colour const& c : {Colour{"the ellipse's blue fill", qRgb(30, 60, 220)},
                                Colour{"the picture's opaque orange", qRgb(240, 140, 20)},
                                Colour{"the picture's half-transparent band", qRgb(247, 198, 137)},
                                Colour{"the red square and text", qRgb(220, 30, 30)},
                                Colour{"the square painted with a texture", qRgb(60, 180, 200)}})
        {
            double const was = Share(drawn[f], c.rgb);
            EXPECT_GT(was, 0.002) << c.what << " is in the drawn frame " << f;
            EXPECT_NEAR(Share(imported[f], c.rgb), was, 0.15 * was + 0.001) << c.what << ", frame " << f;
        }
        QRect const was = Content(drawn[f]);
        QRect const now = Content(imported[f]);
        EXPECT_LE(std::abs(was.left() - now.left()) + std::abs(was.right() - now.right()), 2)
            << "frame " << f;
        EXPECT_LE(std::abs(was.top() - now.top()) + std::abs(was.bottom() - now.bottom()), 2)
            << "frame " << f;
        QImage marks;
        EXPECT_LT(Differing(drawn[f], imported[f], &marks), 0.02) << "frame " << f;
        if (HasFailure())
            marks.save(m_fixture.Path(QString("differences%1.png").arg(f)));
    }

    // One undo takes every level the import made away.
    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(LiveLevels(target), before);
    CAnimationSetObj::s_pAS = m_project.get();
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, FlashRoundTripTest, testing::Bool());

} // namespace flash_round_trip_test
