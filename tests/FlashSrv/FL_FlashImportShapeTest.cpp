// The drawing side of the Flash import: the depth ranks, the straight colours of JPEG alpha, the stacking
// order that assigns objects to levels, the palette colours and strokes made from shapes, and a scene of
// solid, gradient and texture fills, a picture and a moving element exported by our own writer and imported
// back into levels, drawings, colours and pegs as one undo step that survives save and reopen. The shapes of
// a drawing as our export writes them, each fill a shape layer of its own under its outline along the same
// edges, keep their fills once the imported drawing is taken up and merged.

#include "AS_BitmapLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "FL_FlashExport.h"
#include "FL_FlashImport.h"
#include "FL_FlashImportCharacter.h"
#include "FL_FlashImportCommand.h"
#include "FL_FlashImportPalette.h"
#include "FL_ImportLevelDrawing.h"
#include "FL_ImportPeg.h"
#include "FX_Effects.h"
#include "GR_Bezier2d.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Segment2d.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "GuiTestApplication.h"
#include "PL_FileSpec.h"
#include "SP_Points.h"
#include "SceneTestSupport.h"
#include "ScopedTempRoot.h"
#include "UT_Progress.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace
{
GR_BezierPath2d ImportTestPolyline(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (std::size_t i = 1; i < points.size(); ++i)
        path.Append(GR_Segment2d(points[i - 1], points[i]));
    return path;
}

GR_BezierPath2d Square(double cx, double cy, double half)
{
    return ImportTestPolyline({{cx - half, cy - half},
                               {cx + half, cy - half},
                               {cx + half, cy + half},
                               {cx - half, cy + half},
                               {cx - half, cy - half}});
}

class ImportTestProgress : public UT_Progress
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

// Objects of frames given as lists of character ids in stacking order (step counts 0, 1, ...).
class ImportTestObjects : public FL_FrameDepthObjects
{
public:
    std::map<flaFrame const*, std::vector<unsigned int>> frames;
    void ListObjects(std::vector<ObjectDepthTag>& out, flaFrame const& frame) const override
    {
        auto const it = frames.find(&frame);
        if (it == frames.end())
            return;
        // Listed backwards: the depth order comes from the step counts, not from the listing.
        for (std::size_t i = it->second.size(); i-- > 0;)
            out.push_back(ObjectDepthTag{it->second[i], static_cast<std::int32_t>(i)});
    }
    unsigned int ObjectCount(flaFrame const& frame) const override
    {
        auto const it = frames.find(&frame);
        return it == frames.end() ? 0u : static_cast<unsigned int>(it->second.size());
    }
};
} // namespace

TEST(FL_ValueCompactorTest, StackingValuesBecomeRanksInStepsOf256ths)
{
    double values[4] = {7, 2, 9, 4};
    FL_ValueCompactor compactor;
    compactor.ReserveMore(4);
    for (double& v : values)
        compactor.AddValue(&v);
    compactor.Compact();
    EXPECT_EQ(values[0], 0.0078125);
    EXPECT_EQ(values[1], 0.0);
    EXPECT_EQ(values[2], 0.01171875);
    EXPECT_EQ(values[3], 0.00390625);
}

TEST(FL_FlashImportBitmapTest, PremultipliedAlphaPixelsBecomeStraightKeepingTheirHue)
{
    struct Case
    {
        unsigned char in[4];
        unsigned char out[4];
    };
    for (Case const& c :
         {Case{{200, 100, 50, 100}, {255, 127, 63, 100}}, Case{{10, 20, 30, 0}, {0, 0, 0, 0}},
          Case{{10, 20, 30, 255}, {10, 20, 30, 255}}, Case{{50, 25, 10, 101}, {125, 62, 25, 101}}})
    {
        unsigned char pixel[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        FL_FlashImportBitmap::Unpremultiply(pixel);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixel[i], c.out[i]) << int(c.in[0]) << " channel " << i;
    }
}

TEST(FL_FrameDepthTest, ObjectsMoveForwardToTheirPlaceInTheMasterDepthWhileLevelsAreSpare)
{
    // Five levels; the frames with five objects agree most on A B C D E (ids 1 to 5).
    flaFrame full1(640, 4.0 / 3.0), full2(640, 4.0 / 3.0), other(640, 4.0 / 3.0);
    flaFrame bd(640, 4.0 / 3.0), strangers(640, 4.0 / 3.0), de(640, 4.0 / 3.0);
    flaMovie movie;
    ImportTestObjects objects;
    objects.frames[&full1] = {1, 2, 3, 4, 5};
    objects.frames[&full2] = {1, 2, 3, 4, 5};
    objects.frames[&other] = {5, 4, 3, 2, 1};
    objects.frames[&bd] = {2, 4};
    objects.frames[&strangers] = {8, 9};
    objects.frames[&de] = {4, 5};
    std::vector<DopeSheetLevelId> const levels{DopeSheetLevelId(10), DopeSheetLevelId(11),
                                               DopeSheetLevelId(12), DopeSheetLevelId(13),
                                               DopeSheetLevelId(14)};
    // The master depth is built from the movie's frames: a movie of the three five-object frames.
    struct Movie : flaMovie
    {
        void Adopt(std::vector<flaFrame*> const& frames)
        {
            for (flaFrame* f : frames)
                m_frames.emplace_back(f);
        }
        void Release()
        {
            for (auto& f : m_frames)
                (void)f.release();
            m_frames.clear();
        }
    } scripted;
    scripted.Adopt({&other, &full1, &full2});
    FL_FrameDepth depth(levels);
    depth.BuildMasterDepth(scripted, &objects);
    scripted.Release();
    EXPECT_EQ(depth.GetMasterDepth(), (std::vector<unsigned int>{1, 2, 3, 4, 5}));

    depth.PrepareFrameDepth(bd, &objects);
    EXPECT_EQ(depth.FindLevelIndex(0), 1); // B
    EXPECT_EQ(depth.FindLevelIndex(1), 3); // D
    depth.PrepareFrameDepth(de, &objects);
    EXPECT_EQ(depth.FindLevelIndex(0), 3);
    EXPECT_EQ(depth.FindLevelIndex(1), 4);
    EXPECT_EQ(depth.FindDepthLevel(1), DopeSheetLevelId(14));
    depth.PrepareFrameDepth(strangers, &objects);
    EXPECT_EQ(depth.FindLevelIndex(0), 0);
    EXPECT_EQ(depth.FindLevelIndex(1), 1);
    EXPECT_EQ(depth.FindLevelIndex(7), -1);
}

TEST(FL_FrameDepthTest, OnEqualScoresTheEarliestCandidateWins)
{
    flaFrame first(640, 4.0 / 3.0), second(640, 4.0 / 3.0);
    ImportTestObjects objects;
    objects.frames[&first] = {1, 2};
    objects.frames[&second] = {2, 1};
    struct Movie : flaMovie
    {
        void Adopt(std::vector<flaFrame*> const& frames)
        {
            for (flaFrame* f : frames)
                m_frames.emplace_back(f);
        }
        void Release()
        {
            for (auto& f : m_frames)
                (void)f.release();
            m_frames.clear();
        }
    } scripted;
    scripted.Adopt({&first, &second});
    std::vector<DopeSheetLevelId> const levels{DopeSheetLevelId(1), DopeSheetLevelId(2)};
    FL_FrameDepth depth(levels);
    depth.BuildMasterDepth(scripted, &objects);
    scripted.Release();
    EXPECT_EQ(depth.GetMasterDepth(), (std::vector<unsigned int>{1, 2}));
}

class FL_FlashImportShapeTest : public testing::Test
{
protected:
    FL_FlashImportShapeTest() : m_project(scene_test::NewProject())
    {
        test_support::GuiTestApplication();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_project->SettingsChanged(24, 640, 480);
    }
    ~FL_FlashImportShapeTest() override { CAnimationSetObj::s_pAS = m_previous; }

    // A movie in memory of 550 x 400 pixels with the given frames.
    static std::unique_ptr<flaMovie> Movie(int frames)
    {
        auto movie = std::make_unique<flaMovie>();
        movie->SetFrameSize(550, 400);
        movie->CreateFrames(frames);
        return movie;
    }

    // A shape of one sub-shape: a closed square path filled with the colour on its first side.
    static flaGeometry* Filled(flaMovie& movie, flaRGBA const& colour)
    {
        auto* shape = new flaGeometry(movie.GetNewCharacterId());
        flaSubGeometry* sub = shape->AddChildGeometry();
        flaColor* fill = sub->CreateSolidColour(colour, 0);
        auto* stroke = new flaStroke();
        for (auto [x, y] :
             {std::pair{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}, {-0.1f, -0.1f}})
            stroke->AddPoint(x, y);
        auto* style = new flaStyle();
        style->firstFill = fill;
        sub->AddStroke(stroke, style);
        movie.AddNewCharacter(shape);
        return shape;
    }

    std::vector<AS_VectorGraphicLevelObj*> VectorLevels(CDopeSheetObj& scene) const
    {
        std::vector<AS_VectorGraphicLevelObj*> levels;
        AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
        for (int i = 0; order && i < order->GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_VectorGraphicLevelObj*>(order->GetLevelPtr(i)))
                levels.push_back(level);
        return levels;
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(FL_FlashImportShapeTest, AtMostThreeObjectsAtOnceMakeOneElementAndTwoClonesSharingOneBank)
{
    std::unique_ptr<flaMovie> movie = Movie(10);
    flaGeometry* a = Filled(*movie, flaRGBA{0, 0, 255, 255});
    flaGeometry* b = Filled(*movie, flaRGBA{0, 0, 255, 255});
    flaGeometry* c = Filled(*movie, flaRGBA{255, 0, 0, 255});
    for (int f = 0; f < 10; ++f)
    {
        movie->GetFrame(f)->PlaceNewCharacterInFrame(flaCharacterInfo(a, 1, flaMatrix(), -1));
        if (f >= 5)
        {
            movie->GetFrame(f)->PlaceNewCharacterInFrame(flaCharacterInfo(b, 2, flaMatrix(), -1));
            movie->GetFrame(f)->PlaceNewCharacterInFrame(flaCharacterInfo(c, 3, flaMatrix(), -1));
        }
    }
    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    CM_PaletteList& palettes = *m_project->GetMainPaletteList();
    int const palettesBefore = palettes.GetNumberOfPalettes();
    FL_FlashImport import(UT_String("Shapes.swf"), scene, nullptr);
    std::vector<DopeSheetLevelId> levels;
    std::vector<CM_ColorId_t> created;
    std::vector<CM_ColorId_t> added;
    UT_String message;
    ASSERT_TRUE(import.BuildLevels(*movie, levels, created, added, message));
    EXPECT_EQ(message.utf8(), "");

    std::vector<AS_VectorGraphicLevelObj*> const vector = VectorLevels(scene);
    ASSERT_EQ(vector.size(), 3u);
    // One drawing per character in the shared bank, whatever the number of cells showing it.
    std::set<AS_DopeSheetDrawingObj*> drawings;
    for (AS_VectorGraphicLevelObj* level : vector)
        for (int f = 0; f < 10; ++f)
            if (AS_DopeSheetDrawingObj* d = level->GetDrawing(f))
                drawings.insert(d);
    EXPECT_EQ(drawings.size(), 3u);

    // The two blue fills share one colour "0" of the import's palette "Shapes"; red is "1".
    ASSERT_EQ(palettes.GetNumberOfPalettes(), palettesBefore + 1);
    ASSERT_EQ(created.size(), 1u);
    CM_Palette const* own = palettes.GetPalette(created.front());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetName().utf8(), "Shapes");
    ASSERT_EQ(own->GetNumberOfColors(), 2);
    EXPECT_EQ((*own->Begin())->GetName().utf8(), "0");
    auto const* blue = dynamic_cast<CM_Color const*>(own->Begin()->get());
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetColor(blue->GetFirstStyle()), CM_Rgba(0, 0, 255, 255));
    EXPECT_TRUE(added.empty());
    // The object shown from the first frame to the last stays still and takes a fixed placement; the two
    // levels whose objects appear at frame 5 change scale there and get a peg each.
    int pegs = 0;
    for (DopeSheetLevelId const& id : levels)
        pegs += dynamic_cast<AS_PegLevelObj*>(scene.GetLevelPtr(id)) ? 1 : 0;
    EXPECT_EQ(pegs, 2);
}

TEST_F(FL_FlashImportShapeTest, StrokesTakeCurvesLinesAndWidthsFromTheirStyles)
{
    std::unique_ptr<flaMovie> movie = Movie(1);
    auto* shape = new flaGeometry(movie->GetNewCharacterId());
    flaSubGeometry* sub = shape->AddChildGeometry();
    flaGradientSteps steps;
    steps.count = 3;
    steps.ratios[0] = 0;
    steps.ratios[1] = 128;
    steps.ratios[2] = 255;
    steps.colours[1] = flaRGBA{10, 20, 30, 255};
    flaColor* gradient = sub->CreateGradientColour(flaColor::kLinearGradient, flaMatrix(), steps, 0);
    flaColor* line = sub->CreateLineColour(0.01f, flaRGBA{1, 2, 3, 255}, 0);
    flaColor* hair = sub->CreateLineColour(0.0f, flaRGBA{4, 5, 6, 255}, 0);
    auto* curve = new flaStroke();
    for (int i = 0; i < 7; ++i)
        curve->AddPoint(0.01f * i, 0.0f);
    auto* curveStyle = new flaStyle();
    curveStyle->kind = 0;
    curveStyle->secondFill = gradient;
    curveStyle->line = line;
    sub->AddStroke(curve, curveStyle);
    auto* straight = new flaStroke();
    straight->AddPoint(0.0f, 0.0f);
    straight->AddPoint(0.1f, 0.1f);
    auto* straightStyle = new flaStyle();
    straightStyle->line = hair;
    sub->AddStroke(straight, straightStyle);
    movie->AddNewCharacter(shape);

    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    CM_PaletteList& palettes = *m_project->GetMainPaletteList();
    FL_FlashImportPalette palette(*movie, palettes, UT_String("Lines"), scene.GetDopeSheetId());
    VS_Matrix matrix = VS_Matrix::CreateIdentity();
    matrix.m[0] = 5000.0f;
    matrix.m[5] = -5000.0f;
    std::unique_ptr<GR_DrawingObj> made(FL_FlashImportCharacter::CreateDrawing(*shape, palette, matrix));
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(made.get());
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Layer const* layer = drawing->GetLayers().front();
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eSwfImportLayer);
    ASSERT_EQ(layer->GetStrokes().size(), 2u);
    GR_StrokeData first;
    layer->GetStrokes().front()->GetStrokeData(first);
    // Seven points: two quadratic pieces, the seventh dropped.
    EXPECT_EQ(first.GetPath().GetNumPieces(), 2);
    EXPECT_EQ(first.GetLineStyle().GetLineType(), GR_LineStyle::Thick);
    EXPECT_FLOAT_EQ(first.GetLineStyle().GetThickness(), 25.0f);
    ASSERT_TRUE(first.GetColor(GR_StrokeAttributes::SecondSide));
    EXPECT_FALSE(first.GetColor(GR_StrokeAttributes::FirstSide));
    GR_StrokeData second;
    layer->GetStrokes().back()->GetStrokeData(second);
    EXPECT_EQ(second.GetLineStyle().GetLineType(), GR_LineStyle::Hairline);
    EXPECT_FLOAT_EQ(second.GetLineStyle().GetThickness(), 1.0f);

    // The gradient's markers sit at ratio / 255; its placement starts from the SWF gradient square.
    CM_StylizedColor const found = palettes.GetColor(
        scene.GetDopeSheetId(), first.GetColor(GR_StrokeAttributes::SecondSide)->GetColorID());
    auto const* colour = dynamic_cast<CM_Color const*>(found.GetColor());
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetColorType(), CM_Color::eLinearGradient);
    std::vector<double> positions;
    for (auto it = colour->Begin(colour->GetFirstStyle()); it != colour->End(colour->GetFirstStyle()); ++it)
        positions.push_back(it->m_pos);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_DOUBLE_EQ(positions[1], 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(positions[2], 1.0);
    GR_Matrix2x3 const& placed = first.GetColor(GR_StrokeAttributes::SecondSide)->GetMatrix();
    EXPECT_NEAR(placed.m00, 1638.4 / 550.0 * 5000.0, 1e-3);
    EXPECT_NEAR(placed.m11, 1638.4 / 550.0 * 5000.0, 1e-3);
}

TEST_F(FL_FlashImportShapeTest, AnExportedSceneImportsBackIntoLevelsDrawingsAndColoursThatSurviveReopening)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    CM_PaletteList& palettes = *m_project->GetMainPaletteList();
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    CM_ColorId_t const solid = palettes.GetOrAddColor(sceneId, CM_Rgba(200, 40, 10, 255)).front();
    CM_ColorId_t const ramp = palettes.GetOrAddColor(sceneId, CM_Rgba(0, 0, 0, 255)).front();
    {
        CM_StylizedColor const found = palettes.GetColor(sceneId, ramp);
        auto* gradient = dynamic_cast<CM_Color*>(found.GetColor());
        ASSERT_NE(gradient, nullptr);
        gradient->ChangeColorType(CM_Color::eLinearGradient);
        gradient->AddColorMarker(found.GetStyle(), CM_GradientData(1.0, CM_Rgba(0, 0, 250, 255)));
    }
    CM_Palette* main = palettes.GetPalette(0u);
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(8, 8);
    for (unsigned int y = 0; y < 8; ++y)
        for (unsigned int x = 0; x < 8; ++x)
            pixels->SetPixelAt(x, y, BM_PixelRgba32{30, 160, 60, 255});
    auto* texture = new CM_Texture(main->GetCurrentStyleId(), UT_String("Grass"), pixels, true);
    main->AddColor(texture);
    CM_ColorId_t const grass = texture->GetColorId();

    // Three vector levels at three depths, and a picture below them, over 12 frames.
    auto* picture =
        static_cast<AS_BitmapLevelObj*>(AS_BitmapLevelObj::BuildLevel("Back", scene->GetNextLevelId()));
    ASSERT_TRUE(scene->AddLevel(picture, false));
    DopeSheetDrawingId const back = picture->CreateDrawing(UT_String("1"));
    picture->SetCellDrawingId(back, 0, 12);
    picture->GetDrawing(back)->SetDrawingObj(
        new GR_BitmapDrawingObj(new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(16, 12))));
    struct Made
    {
        char const* name;
        CM_ColorId_t colour;
        double x;
    };
    std::vector<AS_VectorGraphicLevelObj*> sources;
    for (Made const& m : {Made{"Solid", solid, -1200}, Made{"Ramp", ramp, 0}, Made{"Grass", grass, 1200}})
    {
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, m.name);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, 12);
        auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        auto* layer = new GR_Layer(drawing, GR_Layer::ePaintLayer);
        drawing->AppendLayer(layer);
        GR_StrokeData stroke;
        stroke.SetPath(Square(m.x, 0, 400));
        // The square's inside is painted, its outside is not.
        stroke.SetColor(GR_StrokeAttributes::FirstSide, GR_Color::CreateWith(m.colour));
        layer->InsertStroke(stroke);
        sources.push_back(level);
    }

    FL_FlashExport exporter(false, 24, 640, 480, false, false, true, 80, false, false, palettes, sceneId,
                            nullptr, nullptr);
    AS_CellIterator it(scene, scene->GetSPCompositionOrder());
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 11, scene->GetSPCompositionOrder()->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(12);
    exporter.ExportScene(it);
    QString const path = m_dir.filePath("Round.swf");
    ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));

    int const palettesBefore = palettes.GetNumberOfPalettes();
    std::size_t coloursBefore = 0;
    for (int p = 0; p < palettesBefore; ++p)
        coloursBefore +=
            static_cast<std::size_t>(palettes.GetPalette(static_cast<unsigned>(p))->GetNumberOfColors());
    CDopeSheetObj* target = scene_test::AddScene(*m_project, "Imported");
    ImportTestProgress progress;
    std::unique_ptr<UT_Command> undo(
        FL_FlashImportCommand(PL_FileSpec(UT_String(path)), "Round.swf", *target, *m_project, progress, true)
            .Execute());
    ASSERT_NE(undo, nullptr);

    // Four objects at once: the element and three clones.
    std::vector<AS_VectorGraphicLevelObj*> const imported = VectorLevels(*target);
    ASSERT_EQ(imported.size(), 4u);
    // The project's own colours are found again by id; only the picture, which names no palette colour,
    // makes one texture in the import's palette.
    std::set<CM_ColorId_t> used;
    std::vector<std::pair<double, double>> centres;
    std::vector<double> widths;
    for (AS_VectorGraphicLevelObj* level : imported)
    {
        AS_DopeSheetDrawingObj* cell = level->GetDrawing(0);
        ASSERT_NE(cell, nullptr);
        auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (GR_Layer const* layer : drawing->GetLayers())
            for (GR_VectorStroke const* stroke : layer->GetStrokes())
            {
                GR_StrokeData data;
                stroke->GetStrokeData(data);
                for (int side : {0, 1})
                    if (auto const& c = data.GetColor(static_cast<GR_StrokeAttributes::StrokeSide>(side)))
                        used.insert(c->GetColorID());
                for (int k = 0; k < data.GetPath().GetNumPieces(); ++k)
                {
                    GR_Bezier2d piece;
                    data.GetPath().GetBezier(k, piece);
                    for (unsigned int i = 0; i <= piece.GetDegree(); ++i)
                    {
                        minX = std::min(minX, piece.GetPoint(i).x);
                        maxX = std::max(maxX, piece.GetPoint(i).x);
                        minY = std::min(minY, piece.GetPoint(i).y);
                        maxY = std::max(maxY, piece.GetPoint(i).y);
                    }
                }
            }
        centres.emplace_back((minX + maxX) / 2, (maxX - minX) - (maxY - minY));
        widths.push_back(maxX - minX);
    }
    EXPECT_TRUE(used.count(solid));
    EXPECT_TRUE(used.count(ramp));
    EXPECT_TRUE(used.count(grass));
    std::size_t coloursAfter = 0;
    for (int p = 0; p < palettes.GetNumberOfPalettes(); ++p)
        coloursAfter +=
            static_cast<std::size_t>(palettes.GetPalette(static_cast<unsigned>(p))->GetNumberOfColors());
    EXPECT_LE(coloursAfter, coloursBefore + 1);
    EXPECT_LE(palettes.GetNumberOfPalettes(), palettesBefore + 1);
    // The squares come back square, one size, at their places, on the scale the camera gave the movie
    // (the import spans the movie's width over 5000 units); the picture is the widest drawing.
    std::vector<double> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    double const k = sorted[0] / 800.0;
    EXPECT_GT(k, 0.3);
    std::multiset<long> places;
    for (auto const& [centre, skew] : centres)
        if (std::fabs(skew) < 2.0 && std::fabs(centre) < 1200.0 * k + 10.0)
            places.insert(std::lround(centre / k / 100.0));
    EXPECT_EQ(places, (std::multiset<long>{-12, 0, 12}));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sorted[static_cast<std::size_t>(i)], 800.0 * k, 2.0);

    // Into another project: the palette is found by its recorded name and receives the three colours with
    // their ids and names, listed as added.
    {
        UT_String const paletteName = main->GetName();
        std::unique_ptr<CAnimationSetObj> other = scene_test::NewProject();
        CAnimationSetObj::s_pAS = other.get();
        CM_PaletteList& otherPalettes = *other->GetMainPaletteList();
        CDopeSheetObj& otherScene = *other->GetCurrentDopeSheet();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        FL_FlashImport elsewhere(UT_String("Round.swf"), otherScene, nullptr);
        std::unique_ptr<flaMovie> read(
            elsewhere.ReadMovie(PL_FileSpec(), bytes.constData(), static_cast<unsigned int>(bytes.size())));
        ASSERT_NE(read, nullptr);
        std::vector<DopeSheetLevelId> levels;
        std::vector<CM_ColorId_t> created;
        std::vector<CM_ColorId_t> added;
        UT_String message;
        ASSERT_TRUE(elsewhere.BuildLevels(*read, levels, created, added, message));
        CM_Palette const* recreated = otherPalettes.GetPaletteByName(paletteName);
        ASSERT_NE(recreated, nullptr);
        bool const existed = std::find(created.begin(), created.end(), recreated->GetId()) == created.end();
        for (auto const& [id, name] :
             {std::pair{solid, "solid"}, std::pair{ramp, "ramp"}, std::pair{grass, "Grass"}})
        {
            CM_BaseColorObj const* colour =
                otherPalettes.GetColor(otherScene.GetDopeSheetId(), id).GetColor();
            ASSERT_NE(colour, nullptr) << name;
            EXPECT_EQ(colour->GetColorId(), id) << name;
            EXPECT_EQ(colour->GetName(), palettes.GetColor(sceneId, id).GetColor()->GetName()) << name;
            EXPECT_EQ(otherPalettes.GetPaletteForColor(id), recreated) << name;
            EXPECT_EQ(std::count(added.begin(), added.end(), id), existed ? 1 : 0) << name;
        }
        CAnimationSetObj::s_pAS = m_project.get();
    }

    // One undo removes every level the import made; redo brings them back.
    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(VectorLevels(*target).empty());
    std::unique_ptr<UT_Command> again(redo->Execute());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(VectorLevels(*target).size(), 4u);

    // Saved, closed and opened again: the four imported levels keep their drawings.
    test_support::ScopedTempRoot temp;
    QString const folder = temp.Outside() + "/Project";
    ASSERT_TRUE(QDir().mkpath(folder));
    m_project->SetRootDirectory(PL_FileSpec(UT_String(folder)));
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(UT_String(folder)), m_project.get()));
    m_project->SaveWasSuccessfull();
    again.reset();
    redo.reset();
    undo.reset();
    CAnimationSetObj::s_pAS = nullptr;
    m_project.reset();

    auto reopened = std::make_unique<CAnimationSetObj>();
    CAnimationSetObj::s_pAS = reopened.get();
    reopened->SetRootDirectory(PL_FileSpec(UT_String(folder)));
    PL_FileSpec const file =
        CDatabaseManager::GetProjectFilePath(PL_FileSpec(UT_String(folder)), reopened.get());
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(file, reopened.get()));
    CDopeSheetObj* kept = nullptr;
    for (CDopeSheetObj* candidate : reopened->GetDopeSheetOrder())
        if (candidate->GetName().utf8() == "Imported")
            kept = candidate;
    ASSERT_NE(kept, nullptr);
    std::vector<AS_VectorGraphicLevelObj*> const keptLevels = VectorLevels(*kept);
    ASSERT_EQ(keptLevels.size(), 4u);
    for (AS_VectorGraphicLevelObj* level : keptLevels)
    {
        AS_DopeSheetDrawingObj* cell = level->GetDrawing(11);
        ASSERT_NE(cell, nullptr) << level->GetLevelName().utf8();
        auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        EXPECT_GE(drawing->GetLayerCount(), 1);
    }
    CAnimationSetObj::s_pAS = nullptr;
}

TEST_F(FL_FlashImportShapeTest, AMovingObjectGetsAPegFollowingItAndItsColourTransformAnEffectLevel)
{
    // Written by our SWF writer: a red square moving right and down over 12 frames with its red halved
    // from frame 6, and a still blue one.
    std::unique_ptr<flaMovie> movie = Movie(12);
    flaGeometry* moving = Filled(*movie, flaRGBA{255, 0, 0, 255});
    flaGeometry* still = Filled(*movie, flaRGBA{0, 0, 255, 255});
    for (int f = 0; f < 12; ++f)
    {
        flaCharacterInfo info(moving, 2, flaMatrix(1, 0, 0, 1, 0.3f + 0.01f * f, 0.2f + 0.005f * f), -1);
        if (f >= 6)
        {
            flaColorXForm half;
            half.hasMultiply = true;
            half.mul[0] = 128;
            info.SetColorTransform(half);
        }
        movie->GetFrame(f)->PlaceNewCharacterInFrame(info);
        movie->GetFrame(f)->PlaceNewCharacterInFrame(
            flaCharacterInfo(still, 1, flaMatrix(1, 0, 0, 1, 0.5f, 0.3f), -1));
    }
    QString const path = m_dir.filePath("Moving.swf");
    flaDump dump(550, nullptr);
    bool compress = false;
    ASSERT_TRUE(movie->DumpMovieToFile(PL_FileSpec(UT_String(path)), dump, compress));

    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    CM_PaletteList& palettes = *m_project->GetMainPaletteList();
    int const palettesBefore = palettes.GetNumberOfPalettes();
    ImportTestProgress progress;
    std::unique_ptr<UT_Command> undo(
        FL_FlashImportCommand(PL_FileSpec(UT_String(path)), "Moving.swf", scene, *m_project, progress, true)
            .Execute());
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(VectorLevels(scene).size(), 2u);
    // The red and the blue fill in the import's own palette.
    ASSERT_EQ(palettes.GetNumberOfPalettes(), palettesBefore + 1);
    ASSERT_NE(palettes.GetPaletteByName(UT_String("Moving")), nullptr);
    EXPECT_EQ(palettes.GetPaletteByName(UT_String("Moving"))->GetNumberOfColors(), 2);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    std::vector<AS_PegLevelObj*> pegs;
    AS_EffectLevel* effect = nullptr;
    for (int i = 0; i < order->GetSize(); ++i)
    {
        if (auto* peg = dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(i)))
            pegs.push_back(peg);
        if (auto* e = dynamic_cast<AS_EffectLevel*>(order->GetLevelPtr(i)))
            effect = e;
    }
    // Only the moving square needs a peg; its path has a key per frame, 50 units right and 25 down each
    // (5000 units across the 550-pixel movie).
    ASSERT_EQ(pegs.size(), 1u);
    C3DFunction* path3d = pegs[0]->GetPegMotionPath();
    ASSERT_NE(path3d, nullptr);
    C3DPoint const start = path3d->ValueAt(0);
    for (int f = 1; f < 12; ++f)
    {
        C3DPoint const at = path3d->ValueAt(f);
        EXPECT_NEAR(at.x - start.x, 50.0 * f, 0.5) << f;
        EXPECT_NEAR(at.y - start.y, -25.0 * f, 0.5) << f;
    }
    // The colour effect sits between the drawing level and its peg.
    ASSERT_NE(effect, nullptr);
    int const effectIndex = order->GetIdxFromLevelId(effect->GetLevelId());
    EXPECT_EQ(order->GetParentIdx(effectIndex), order->GetIdxFromLevelId(pegs[0]->GetLevelId()));
    auto* transform = dynamic_cast<FX_ColorTransform*>(effect->GetEffect());
    ASSERT_NE(transform, nullptr);
    float multipliers[4];
    float offsets[4];
    transform->GetColorTransform(multipliers, offsets, 2);
    EXPECT_FLOAT_EQ(multipliers[0], 1.0f);
    transform->GetColorTransform(multipliers, offsets, 8);
    EXPECT_FLOAT_EQ(multipliers[0], 0.5f);
    EXPECT_FLOAT_EQ(multipliers[1], 1.0f);
    EXPECT_FLOAT_EQ(offsets[0], 0.0f);

    // One undo takes the levels, the peg, the effect and the palette away.
    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(VectorLevels(scene).empty());
    EXPECT_EQ(palettes.GetNumberOfPalettes(), palettesBefore);
    for (int i = 0; i < order->GetSize(); ++i)
    {
        EXPECT_EQ(dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(i)), nullptr);
        EXPECT_EQ(dynamic_cast<AS_EffectLevel*>(order->GetLevelPtr(i)), nullptr);
    }
    // Redo brings them back.
    std::unique_ptr<UT_Command> again(redo->Execute());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(VectorLevels(scene).size(), 2u);
    EXPECT_EQ(palettes.GetNumberOfPalettes(), palettesBefore + 1);
}

TEST_F(FL_FlashImportShapeTest, ABitmapFillWithoutAPictureIsSaidNotDroppedSilently)
{
    // A shape filled with a bitmap the movie does not hold: red takes its place, and the import says so.
    std::unique_ptr<flaMovie> movie = Movie(1);
    auto* shape = new flaGeometry(movie->GetNewCharacterId());
    flaSubGeometry* sub = shape->AddChildGeometry();
    flaColor* fill = sub->CreateBitmapColour(false, 99, flaMatrix(), 0);
    auto* stroke = new flaStroke();
    for (auto [x, y] : {std::pair{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}, {-0.1f, -0.1f}})
        stroke->AddPoint(x, y);
    auto* style = new flaStyle();
    style->secondFill = fill;
    sub->AddStroke(stroke, style);
    movie->AddNewCharacter(shape);
    movie->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1, flaMatrix(), -1));
    QString const path = m_dir.filePath("Missing.swf");
    flaDump dump(550, nullptr);
    bool compress = false;
    ASSERT_TRUE(movie->DumpMovieToFile(PL_FileSpec(UT_String(path)), dump, compress));

    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    ImportTestProgress progress;
    m_fixture.m_recorder.m_messages.clear();
    std::unique_ptr<UT_Command> undo(
        FL_FlashImportCommand(PL_FileSpec(UT_String(path)), "Missing.swf", scene, *m_project, progress, true)
            .Execute());
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(m_fixture.m_recorder.m_messages.size(), 1u);
    EXPECT_EQ(m_fixture.m_recorder.m_messages[0].utf8(),
              "A bitmap of the movie could not be read: red fills its place.\n");
}

namespace
{
// A path of a shape as the movie's records give it, in twips of a 640-pixel-wide movie: a polyline, or
// quadratic pieces listed as (control, anchor) pairs after the start. The reader gives the shape of a
// character always placed at one place centred on the frame, in movie widths.
struct TwipsPath
{
    bool curves;
    std::vector<std::pair<int, int>> points;
};

// One path of a shape with the fill on its first or second style, or with an outline.
struct ShapePath
{
    TwipsPath path;
    int fill;       // 0: none; 1: the fill on the first style (FillStyle0); 2: on the second
    flaRGBA colour; // the fill's or the outline's colour
    bool outline = false;
};

struct ImportedFillCase
{
    char const* what;
    // Shape layers from the bottom: each a list of paths.
    std::vector<std::vector<ShapePath>> layers;
    // Points inside the shapes, in twips, with the colours the regions there show, bottom layer first, and
    // the areas of those regions in square twips: the whole of each fill, not a sliver along its outline.
    std::vector<std::pair<std::pair<int, int>, std::vector<std::pair<flaRGBA, double>>>> probes;
};

// In movie widths, the frame's centre at (0, 0): the frame is `height` widths high.
flaStroke* ToStroke(TwipsPath const& path, float height, int& kind)
{
    auto* stroke = new flaStroke();
    auto const add = [stroke, height](std::pair<int, int> const& p)
    {
        stroke->AddPoint(static_cast<float>(p.first) / 12800.0f - 0.5f,
                         static_cast<float>(p.second) / 12800.0f - height / 2.0f);
    };
    kind = path.curves ? 0 : 1;
    if (!path.curves)
    {
        for (auto const& p : path.points)
            add(p);
        return stroke;
    }
    for (std::size_t i = 1; i + 1 < path.points.size(); i += 2)
    {
        add(path.points[i - 1]);
        add(path.points[i]);
        add(path.points[i + 1]);
    }
    return stroke;
}

flaGeometry* ShapeOf(flaMovie& movie, ImportedFillCase const& c, float height)
{
    auto* shape = new flaGeometry(movie.GetNewCharacterId());
    for (std::vector<ShapePath> const& layer : c.layers)
    {
        flaSubGeometry* sub = shape->AddChildGeometry();
        for (ShapePath const& p : layer)
        {
            auto* style = new flaStyle();
            flaStroke* stroke = ToStroke(p.path, height, style->kind);
            if (p.outline)
                style->line = sub->CreateLineColour(102.0f / 12800.0f, p.colour, 0);
            else
                (p.fill == 1 ? style->firstFill : style->secondFill) = sub->CreateSolidColour(p.colour, 0);
            sub->AddStroke(stroke, style);
        }
    }
    movie.AddNewCharacter(shape);
    return shape;
}

std::string Rgba(flaRGBA const& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}
} // namespace

// The drawing of the rectangle tool's outline painted by the paint tool comes back from our SWF as two shape
// layers: the fill, whose path cuts the corners and starts on the left edge, where the outline passes without
// a break, and above it the outline. Taken up by an editor, the imported drawing merges them into one layer;
// the pieces of the two along each edge must be taken for one path, the fill's ending where it was drawn and
// the outline's where its cut was put on the grid, or the fill stays only between them. The circle's fill and
// outline follow the same path from the same start; the half-transparent square's fill is written as a corner
// piece and the rest of the way round, both starting where the outline passes, over an opaque fill.
TEST_F(FL_FlashImportShapeTest, FillsUnderTheirOutlinesOnOnePathKeepTheirInsideWhenTheDrawingIsTakenUp)
{
    flaRGBA const cyan{127, 255, 255, 255};
    flaRGBA const rose{255, 127, 127, 255};
    flaRGBA const glass{0, 0, 255, 128};
    flaRGBA const ink{0, 0, 0, 255};
    TwipsPath const circle{true, {{6380, -5},    {8163, 11},    {9604, 650},   {11046, 1289}, {11899, 2370},
                                  {12753, 3451}, {12773, 4790}, {12753, 6129}, {11899, 7210}, {11046, 8291},
                                  {9604, 8930},  {8163, 9570},  {6380, 9585},  {4598, 9570},  {3161, 8930},
                                  {1725, 8291},  {876, 7210},   {27, 6129},    {7, 4790},     {27, 3451},
                                  {876, 2370},   {1725, 1289},  {3161, 650},   {4598, 11},    {6380, -5}}};
    TwipsPath const rectangleFill{false,
                                  {{599, 9124},
                                   {624, 9129},
                                   {629, 9151},
                                   {3532, 9151},
                                   {3537, 9126},
                                   {3559, 9121},
                                   {3559, 6218},
                                   {3534, 6213},
                                   {3529, 6191},
                                   {626, 6191},
                                   {621, 6216},
                                   {599, 6221},
                                   {599, 9124}}};
    TwipsPath const rectangleOutline{false,
                                     {{3559, 9151},
                                      {3559, 9121},
                                      {3559, 6218},
                                      {3559, 6191},
                                      {3529, 6191},
                                      {626, 6191},
                                      {599, 6191},
                                      {599, 6221},
                                      {599, 9124},
                                      {599, 9151},
                                      {629, 9151},
                                      {3532, 9151},
                                      {3559, 9151}}};
    TwipsPath const squareCorner{false, {{8324, 5007}, {8319, 4985}, {8294, 4980}}};
    TwipsPath const squareRest{false,
                               {{8324, 5007},
                                {11424, 5007},
                                {11429, 4983},
                                {11451, 4977},
                                {11451, 1285},
                                {11427, 1280},
                                {11421, 1258},
                                {8321, 1258},
                                {8316, 1283},
                                {8294, 1288},
                                {8294, 4980}}};
    TwipsPath const squareOutline{false,
                                  {{11451, 5007},
                                   {11424, 5007},
                                   {8324, 5007},
                                   {8294, 5007},
                                   {8294, 4980},
                                   {8294, 1288},
                                   {8294, 1258},
                                   {8321, 1258},
                                   {11421, 1258},
                                   {11451, 1258},
                                   {11451, 1285},
                                   {11451, 4977},
                                   {11451, 5007}}};
    TwipsPath const underneath{false, {{6000, 6000}, {10000, 6000}, {10000, 500}, {6000, 500}, {6000, 6000}}};
    // The areas of the fills, in square twips.
    double const round = 96.16e6;
    double const rectangle = 8.759e6;
    double const square = 11.833e6;
    double const under = 22.0e6;
    ImportedFillCase const cases[] = {
        {"circle",
         {{{circle, 1, cyan}}, {{circle, 0, ink, true}}},
         {{{6390, 4790}, {{cyan, round}}}, {{1000, 4790}, {{cyan, round}}}, {{6390, 600}, {{cyan, round}}}}},
        {"rectangle",
         {{{rectangleFill, 2, rose}}, {{rectangleOutline, 0, rose, true}}},
         {{{2079, 7671}, {{rose, rectangle}}},
          {{700, 6300}, {{rose, rectangle}}},
          {{3450, 9050}, {{rose, rectangle}}}}},
        {"half-transparent square over a fill",
         {{{underneath, 2, cyan}},
          {{squareCorner, 1, glass}, {squareRest, 2, glass}},
          {{squareOutline, 0, glass, true}}},
         {{{9872, 3132}, {{cyan, under}, {glass, square}}},
          {{11000, 1400}, {{glass, square}}},
          {{7000, 3132}, {{cyan, under}}}}},
        {"rectangle and half-transparent square in one drawing",
         {{{rectangleFill, 2, rose}, {squareCorner, 1, glass}, {squareRest, 2, glass}},
          {{rectangleOutline, 0, rose, true}, {squareOutline, 0, glass, true}}},
         {{{2079, 7671}, {{rose, rectangle}}},
          {{9872, 3132}, {{glass, square}}},
          {{11000, 1400}, {{glass, square}}},
          {{8400, 4900}, {{glass, square}}}}},
    };

    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    CM_PaletteList& palettes = *m_project->GetMainPaletteList();
    VS_Matrix matrix = VS_Matrix::CreateIdentity();
    matrix.m[0] = 5000.0f;
    matrix.m[5] = -5000.0f;
    // The shapes in the frame of a 640 x 480 movie, and shown as high in the frame of a 1920 x 1080 one.
    for (auto const& [frame, height] : {std::pair{"640 x 480", 0.75f}, std::pair{"1920 x 1080", 0.5625f}})
        for (ImportedFillCase const& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + " in a movie of " + frame);
            std::unique_ptr<flaMovie> movie = Movie(1);
            flaGeometry* shape = ShapeOf(*movie, c, height);
            FL_FlashImportPalette palette(*movie, palettes, UT_String(c.what), scene.GetDopeSheetId());
            std::unique_ptr<GR_DrawingObj> made(
                FL_FlashImportCharacter::CreateDrawing(*shape, palette, matrix));
            auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(made.get());
            ASSERT_NE(drawing, nullptr);
            // Taken up by an editor with the scene's palettes, as a view takes up the drawing it shows.
            CGraphicOps ops;
            ops.AttachPalettes(&palettes, scene.GetDopeSheetId());
            GR_DrawingAccess access(&ops);
            access.SetCurrentDrawing(drawing);
            EXPECT_FALSE(drawing->IsImportedFileMergePending());
            for (auto const& [at, expected] : c.probes)
            {
                GR_Point2d const point((at.first / 12800.0 - 0.5) * 5000.0,
                                       -(at.second / 12800.0 - height / 2.0) * 5000.0);
                std::vector<std::string> shown;
                for (GR_Layer* layer : drawing->GetLayers())
                {
                    layer->UpdateTopology();
                    GR_Contour const* region = layer->FindContainingContour(point);
                    if (!region || !region->GetInsideColor())
                        continue;
                    CM_StylizedColor const found =
                        palettes.GetColor(scene.GetDopeSheetId(), region->GetInsideColor()->GetColorID());
                    auto const* colour = dynamic_cast<CM_Color const*>(found.GetColor());
                    ASSERT_NE(colour, nullptr);
                    CM_Rgba const rgba = colour->GetColor(found.GetStyle());
                    // Its area, from the outline's points (the circle's controls included, which the areas
                    // given count the same way).
                    GR_BezierPath2d outline;
                    region->GetBezierPath(outline);
                    double twice = 0.0;
                    for (unsigned int i = 0; i + 1 < outline.GetNumPoints(); ++i)
                        twice += outline.GetPoint(i).x * outline.GetPoint(i + 1).y -
                                 outline.GetPoint(i + 1).x * outline.GetPoint(i).y;
                    double const area = std::fabs(twice) / 2.0 * (12800.0 / 5000.0) * (12800.0 / 5000.0);
                    shown.push_back(Rgba(flaRGBA{rgba.r, rgba.g, rgba.b, rgba.a}) + " over " +
                                    std::to_string(std::lround(area / 1e5)));
                }
                std::vector<std::string> wanted;
                for (auto const& [colour, area] : expected)
                    wanted.push_back(Rgba(colour) + " over " + std::to_string(std::lround(area / 1e5)));
                EXPECT_EQ(shown, wanted) << "at " << at.first << " " << at.second << " twips";
            }
        }
}
