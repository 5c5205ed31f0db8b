// Vector drawings of a Flash export: the optimiser's simplifications, the size guard, and a drawing exposed
// in a real scene written once as a shape and placed in every frame, read back by the independent reader.

#include "FL_ExportDrawing.h"
#include "AS_BoneLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_EffectLevel.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CInterpolation.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "FL_DrawingOptimizer.h"
#include "FL_FlashExport.h"
#include "FX_Effects.h"
#include "GR_Bezier2d.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_Segment2d.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "GuiTestApplication.h"
#include "PL_FileSpec.h"
#include "SceneTestSupport.h"
#include "SwfCheck.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaPalette.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace
{
GR_BezierPath2d Polyline(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (std::size_t i = 1; i < points.size(); ++i)
        path.Append(GR_Segment2d(points[i - 1], points[i]));
    return path;
}

std::vector<GR_Point2d> OnCurve(GR_BezierPath2d const& path)
{
    std::vector<GR_Point2d> points;
    for (int k = 0; k < path.GetNumPieces(); ++k)
    {
        GR_Bezier2d piece;
        path.GetBezier(k, piece);
        if (k == 0)
            points.push_back(piece.GetPoint(0));
        points.push_back(piece.GetPoint(piece.GetDegree()));
    }
    return points;
}
} // namespace

TEST(FL_DrawingOptimizerTest, PointsOnAStraightRunReduceToItsEnds)
{
    GR_BezierPath2d const line = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    GR_BezierPath2d const reduced = FL_DrawingOptimizer::FilterColinear(line, 500, 500, 0.0002, 0.0002);
    std::vector<GR_Point2d> const points = OnCurve(reduced);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 0.0);
    EXPECT_EQ(points[1].x, 300.0);
    // A corner stays.
    GR_BezierPath2d const corner = Polyline({{0, 0}, {100, 0}, {200, 0}, {200, 100}});
    EXPECT_EQ(OnCurve(FL_DrawingOptimizer::FilterColinear(corner, 500, 500, 0.0002, 0.0002)).size(), 3u);
}

TEST(FL_DrawingOptimizerTest, NearlyStraightQuadraticsBecomeLines)
{
    GR_Bezier2d flat(2);
    flat.SetPoint(0, GR_Point2d(0, 0));
    // Mapped to pixels (x 0.1 at 500 px and 0.0002), the control lies 0.2 from the chord.
    flat.SetPoint(1, GR_Point2d(1000, 2));
    flat.SetPoint(2, GR_Point2d(2000, 0));
    GR_BezierPath2d path;
    path.Append(flat);
    GR_BezierPath2d const filtered = FL_DrawingOptimizer::FilterLinear(path, 500, 500, 0.0002, 0.0002, 1.0);
    ASSERT_EQ(filtered.GetNumPieces(), 1);
    GR_Bezier2d piece;
    filtered.GetBezier(0, piece);
    EXPECT_EQ(piece.GetDegree(), 1u);

    GR_Bezier2d bent(2);
    bent.SetPoint(0, GR_Point2d(0, 0));
    bent.SetPoint(1, GR_Point2d(1000, 1000));
    bent.SetPoint(2, GR_Point2d(2000, 0));
    GR_BezierPath2d curve;
    curve.Append(bent);
    GR_BezierPath2d const kept = FL_DrawingOptimizer::FilterLinear(curve, 500, 500, 0.0002, 0.0002, 1.0);
    ASSERT_EQ(kept.GetNumPieces(), 1);
    kept.GetBezier(0, piece);
    EXPECT_EQ(piece.GetDegree(), 2u);
    EXPECT_NEAR(FL_DrawingOptimizer::ReductionTolerance(100.0), 21.7147, 1e-3);
    EXPECT_EQ(FL_DrawingOptimizer::ReductionTolerance(10.0), 100.0);
}

TEST(FL_DrawingOptimizerTest, StrokesAreWrittenWhereThePreviousOneEnds)
{
    scene_test::SceneFixture const fixture;
    CM_PaletteList palettes;
    GR_VectorDrawingObj drawing;
    auto* layer = new GR_Layer(&drawing, GR_Layer::eBrushLayer);
    drawing.AppendLayer(layer);
    GR_StrokeData data;
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 10.0f, true));
    data.SetPath(Polyline({{0, 0}, {100, 0}}));
    GR_VectorStroke* a = layer->InsertStroke(data);
    // Stored backwards: it is entered at its end.
    data.SetPath(Polyline({{300, 0}, {200, 0}}));
    GR_VectorStroke* b = layer->InsertStroke(data);
    data.SetPath(Polyline({{100, 0}, {200, 0}}));
    GR_VectorStroke* c = layer->InsertStroke(data);

    FL_DrawingOptimizer optimizer(palettes, AS_DopeSheetId());
    optimizer.SetCurrentDrawing(&drawing, 1.0);
    optimizer.ReduceDegreeAndCopyToSimplifiedMap(2, false);
    std::vector<GR_StrokeAccess> order;
    optimizer.FindOptimalTraversalOrder(layer, order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].GetStroke(), a);
    EXPECT_EQ(order[1].GetStroke(), c);
    EXPECT_EQ(order[2].GetStroke(), b);
    // b is written from (200, 0), its stored end: towards its start.
    EXPECT_EQ(static_cast<int>(order[2].GetExtremity()), 0);
    // Chaining c after a at their shared point costs nothing.
    EXPECT_EQ(optimizer.Cost(order[0], GR_StrokeAccess(c, static_cast<GR_StrokeAccess::StrokeExtremity>(0))),
              0);
}

TEST(FL_ExportDrawingTest, VeryLargeDrawingsAreShrunkAndPlacedLarger)
{
    // 3000 units in a 500-pixel movie: B = 2 x 3000, no scaling; in a 5000-pixel movie B = 60000.
    EXPECT_EQ(FL_ExportDrawing::ScaleBack(500, 3000, 1000), 1.0);
    EXPECT_DOUBLE_EQ(FL_ExportDrawing::ScaleBack(5000, 3000, 1000), 60000.0 / 32000.0);
}

class FL_ExportDrawingSceneTest : public testing::Test
{
protected:
    FL_ExportDrawingSceneTest() : m_project(scene_test::NewProject())
    {
        test_support::GuiTestApplication();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
    }
    ~FL_ExportDrawingSceneTest() override { CAnimationSetObj::s_pAS = m_previous; }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
};

TEST_F(FL_ExportDrawingSceneTest, ADrawingShownInFiftyFramesIsOneShapePlacedFiftyTimes)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Ink");
    DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(id, 0, 50);
    auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
    ASSERT_NE(drawing, nullptr);
    auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
    drawing->AppendLayer(layer);
    GR_StrokeData stroke;
    stroke.SetPath(Polyline({{-1000, -500}, {0, -500}, {1000, -500}, {1000, 500}}));
    stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
    layer->InsertStroke(stroke);

    FL_FlashExport exporter(false, 24, 640, 480, false, false, false, 80, false, false,
                            *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
    AS_CellIterator it(scene, scene->GetSPCompositionOrder());
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 49, scene->GetSPCompositionOrder()->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(50);
    exporter.ExportScene(it);
    flaMovie const& movie = *exporter.GetMovie();
    ASSERT_EQ(movie.GetFrameCount(), 50);
    ASSERT_EQ(movie.GetCharacters().size(), 1u);
    auto const* shape = dynamic_cast<flaGeometry const*>(movie.GetCharacters().front().get());
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetSubGeometries().size(), 1u);
    auto const& strokes = shape->GetSubGeometries().front()->GetStrokes();
    ASSERT_EQ(strokes.size(), 1u);
    // The straight run of three points lost its middle point: a corner of three points is left.
    EXPECT_EQ(strokes.front().stroke->points.size(), 3u);
    EXPECT_NE(strokes.front().style->line, nullptr);
    for (int f = 0; f < 50; ++f)
    {
        flaCharacterInfo const* placed = movie.GetFrame(f)->GetCharacterByDepth(1);
        ASSERT_NE(placed, nullptr) << f;
        EXPECT_EQ(placed->character, shape);
    }

    QTemporaryDir dir;
    QString const path = dir.filePath("ink.swf");
    ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
    QString why;
    std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
    if (answers.empty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
    int shapes = 0;
    int places = 0;
    int shows = 0;
    for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
    {
        QJsonObject const tag = value.toObject();
        shapes += tag["type"].toInt() == 22 ? 1 : 0; // the reader's DefineShape
        places += tag["type"].toInt() == 49 ? 1 : 0; // its PlaceObject
        shows += tag["type"].toInt() == 58 ? 1 : 0;
    }
    EXPECT_EQ(shapes, 1);
    // Placed once: the later frames show it unchanged.
    EXPECT_EQ(places, 1);
    EXPECT_EQ(shows, 50);
}

TEST_F(FL_ExportDrawingSceneTest, PaletteColoursBecomeSolidAndGradientFills)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    CM_PaletteList& palettes = *m_project->GetMainPaletteList();
    std::list<CM_ColorId_t> const solid =
        palettes.GetOrAddColor(scene->GetDopeSheetId(), CM_Rgba(200, 40, 10, 255));
    std::list<CM_ColorId_t> const ramp =
        palettes.GetOrAddColor(scene->GetDopeSheetId(), CM_Rgba(0, 0, 0, 255));
    ASSERT_FALSE(solid.empty());
    ASSERT_FALSE(ramp.empty());
    // The second colour becomes a linear gradient: its own black marker at 0, then ten more, eleven in all.
    CM_StylizedColor const found = palettes.GetColor(scene->GetDopeSheetId(), ramp.front());
    auto* gradient = dynamic_cast<CM_Color*>(found.GetColor());
    ASSERT_NE(gradient, nullptr);
    gradient->ChangeColorType(CM_Color::eLinearGradient);
    for (int i = 0; i < 10; ++i)
        gradient->AddColorMarker(
            found.GetStyle(),
            CM_GradientData(i / 9.0, CM_Rgba(static_cast<unsigned char>(i * 25), 0, 0, 255)));

    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Paint");
    DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(id, 0, 2);
    auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
    auto* layer = new GR_Layer(drawing, GR_Layer::ePaintLayer);
    drawing->AppendLayer(layer);
    GR_StrokeData stroke;
    stroke.SetPath(Polyline({{-1000, -500}, {1000, -500}, {1000, 500}, {-1000, 500}, {-1000, -500}}));
    stroke.SetColor(GR_StrokeAttributes::FirstSide, GR_Color::CreateWith(solid.front()));
    stroke.SetColor(GR_StrokeAttributes::SecondSide, GR_Color::CreateWith(ramp.front()));
    layer->InsertStroke(stroke);

    FL_FlashExport exporter(false, 24, 640, 480, false, false, true, 80, false, false, palettes,
                            scene->GetDopeSheetId(), nullptr, nullptr);
    AS_CellIterator it(scene, scene->GetSPCompositionOrder());
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 1, scene->GetSPCompositionOrder()->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(2);
    exporter.ExportScene(it);
    ASSERT_EQ(exporter.GetMovie()->GetCharacters().size(), 1u);
    auto const* shape = dynamic_cast<flaGeometry const*>(exporter.GetMovie()->GetCharacters().front().get());
    ASSERT_NE(shape, nullptr);
    flaSubGeometry const& sub = *shape->GetSubGeometries().front();
    ASSERT_EQ(sub.GetStrokes().size(), 1u);
    flaColor const* first = sub.GetStrokes().front().style->firstFill;
    flaColor const* second = sub.GetStrokes().front().style->secondFill;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->type, flaColor::kSolid);
    EXPECT_EQ(first->colour, (flaRGBA{200, 40, 10, 255}));
    EXPECT_EQ(second->type, flaColor::kLinearGradient);
    ASSERT_EQ(second->gradient.count, 8u);
    // The first eight steps are kept, in order, with their positions as ratios of 255.
    EXPECT_EQ(second->gradient.ratios[0], 0);
    EXPECT_EQ(second->gradient.ratios[1], 0);
    EXPECT_EQ(second->gradient.ratios[2], static_cast<unsigned char>(static_cast<int>(1.0 / 9.0 * 255.9999)));
    EXPECT_EQ(second->gradient.colours[7].r, 150);

    QTemporaryDir dir;
    QString const path = dir.filePath("paint.swf");
    ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
    // The palette tag names both fills' palette colours, as the reader finds them again.
    flaMovie read;
    ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
    flaPalette const* information = read.GetExistingPaletteInformation();
    ASSERT_NE(information, nullptr);
    std::set<long long> ids;
    for (auto const& [key, colour] : information->GetKeys())
    {
        ids.insert(colour->colourId);
        EXPECT_EQ(colour->GetPaletteName(), palettes.GetPalette(0u)->GetName());
    }
    EXPECT_EQ(ids, (std::set<long long>{solid.front().AsInt64(), ramp.front().AsInt64()}));
    QString why;
    std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
    if (answers.empty())
        GTEST_SKIP() << why.toStdString();
    EXPECT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
}

TEST_F(FL_ExportDrawingSceneTest, ADrawingInAColourEffectGroupIsExportedWithTheEffectsColours)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    auto* transform = new FX_ColorTransform();
    transform->UpdateRedMultiplicative(new CInterpolation(0.0f, 0, 0.5, 19, 0.5));
    // Flattened: the group is one entry whose drawings are merged into one.
    transform->SetFlag(true);
    auto* effect = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Tint"), scene->GetNextLevelId(), transform));
    ASSERT_TRUE(scene->AddLevel(effect, false));
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(effect->GetLevelId()) < 0)
        order->AddLevel(effect->GetLevelId(), true);
    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Inked");
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                        order->GetIdxFromLevelId(effect->GetLevelId()));
    DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(id, 0, 3);
    auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
    auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
    drawing->AppendLayer(layer);
    GR_StrokeData stroke;
    stroke.SetPath(Polyline({{-500, 0}, {500, 0}, {500, 400}}));
    stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
    layer->InsertStroke(stroke);

    // Through the scene's staging, where effects apply.
    FL_FlashExport exporter(true, 24, 640, 480, false, false, false, 80, false, false,
                            *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
    AS_CellIterator it(scene, order);
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 2, order->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(3);
    exporter.ExportScene(it);
    flaMovie const& movie = *exporter.GetMovie();
    ASSERT_EQ(movie.GetFrameCount(), 3);
    for (int f = 0; f < 3; ++f)
    {
        flaCharacterInfo const* placed = movie.GetFrame(f)->GetCharacterByDepth(1);
        ASSERT_NE(placed, nullptr) << f;
        auto const* shape = dynamic_cast<flaGeometry const*>(placed->character);
        ASSERT_NE(shape, nullptr);
        ASSERT_FALSE(shape->GetSubGeometries().empty());
        // Half the red, as the effect asks.
        EXPECT_EQ(placed->colorTransform.mul[0], 128) << f;
        EXPECT_EQ(placed->colorTransform.mul[1], 256) << f;
    }
    // The group was flattened into drawings of its own, charged to the effect's item.
    bool tint = false;
    for (auto item = exporter.GetSizeReporter().BeginItems(); item != exporter.GetSizeReporter().EndItems();
         ++item)
        tint = tint || item->GetName().utf8() == "Tint";
    EXPECT_TRUE(tint);
}

TEST_F(FL_ExportDrawingSceneTest, AVectorMaskClipsTheDepthsOfTheLevelsItMasks)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    auto add = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
    {
        if (!scene->GetLevelPtr(level->GetLevelId()))
        {
            EXPECT_TRUE(scene->AddLevel(level, false));
        }
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
    };
    auto drawn = [&](char const* name, AS_DopeSheetLevelObj* parent, double y)
    {
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, name);
        add(level, parent);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, 2);
        auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
        drawing->AppendLayer(layer);
        GR_StrokeData stroke;
        stroke.SetPath(Polyline({{-500, y}, {500, y}, {500, y + 300}}));
        stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
        layer->InsertStroke(stroke);
        return level;
    };
    auto* clip = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Clip"), scene->GetNextLevelId(), new FX_ClipEffect()));
    add(clip, nullptr);
    for (char const* name : {"A", "B", "C"})
        drawn(name, clip, 0.0);
    auto* maskGroup = AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), scene->GetNextLevelId(),
                                                     AS_ParamGroupLevel::eEffectParameter);
    add(maskGroup, clip);
    drawn("MaskDrawing", maskGroup, -200.0);

    FL_FlashExport exporter(true, 24, 640, 480, false, false, false, 80, false, false,
                            *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
    AS_CellIterator it(scene, order);
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 1, order->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(2);
    exporter.ExportScene(it);
    flaFrame const& frame = *exporter.GetMovie()->GetFrame(0);
    ASSERT_EQ(frame.GetCharacterCount(), 4);
    // The mask at depth 1 clips the three levels it masks, at depths 2 to 4.
    flaCharacterInfo const* mask = frame.GetCharacterByDepth(1);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->clipDepth, 4);
    for (int depth = 2; depth <= 4; ++depth)
    {
        ASSERT_NE(frame.GetCharacterByDepth(depth), nullptr) << depth;
        EXPECT_EQ(frame.GetCharacterByDepth(depth)->clipDepth, 0);
    }
}

// What the independent reader finds of a clip effect and of a drop shadow. The mask drawing at depth 1 clips
// the three levels it masks (clip depth 4), which follow it unclipped; a drop shadow is the drawing again,
// under it, painted in the shadow's colour (multipliers 0, offsets the colour and 255 x its opacity) and
// moved by the shadow's offset, and then the drawing itself as the scene shows it.
TEST_F(FL_ExportDrawingSceneTest, TheReaderFindsClipDepthsAndDropShadows)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    auto add = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
    {
        if (!scene->GetLevelPtr(level->GetLevelId()))
        {
            EXPECT_TRUE(scene->AddLevel(level, false));
        }
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
    };
    auto drawn = [&](char const* name, AS_DopeSheetLevelObj* parent, double y)
    {
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, name);
        add(level, parent);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, 2);
        auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
        drawing->AppendLayer(layer);
        GR_StrokeData stroke;
        stroke.SetPath(Polyline({{-500, y}, {500, y}, {500, y + 300}}));
        stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
        layer->InsertStroke(stroke);
        return level;
    };
    struct Placed
    {
        int depth = 0;
        int clipDepth = 0;
        QJsonObject colours;
        QJsonObject bounds; // of the shape placed
    };
    // The first frame's placements, as the reader gives them.
    auto exported = [&](char const* name, std::vector<Placed>& placed, QString& why)
    {
        FL_FlashExport exporter(true, 24, 640, 480, false, false, false, 80, false, false,
                                *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
        AS_CellIterator it(scene, order);
        it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 1, order->GetSize() - 1);
        exporter.PrepareScene(it);
        exporter.BeginExport(2);
        exporter.ExportScene(it);
        QTemporaryDir dir;
        QString const path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
        std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
        if (answers.empty())
            return;
        EXPECT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
        std::map<int, QJsonObject> bounds;
        for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
        {
            QJsonObject const tag = value.toObject();
            if (tag["type"].toInt() == 58) // the first ShowFrame ends the first frame
                break;
            if (tag["type"].toInt() == 22)
                bounds[tag["id"].toInt()] = tag["bounds"].toObject();
            if (tag["type"].toInt() == 49 && tag.contains("characterId"))
                placed.push_back(Placed{tag["depth"].toInt(), tag["clipDepth"].toInt(),
                                        tag["colorTransform"].toObject(),
                                        bounds[tag["characterId"].toInt()]});
        }
    };

    auto* clip = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Clip"), scene->GetNextLevelId(), new FX_ClipEffect()));
    add(clip, nullptr);
    for (char const* name : {"A", "B", "C"})
        drawn(name, clip, 0.0);
    auto* maskGroup = AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), scene->GetNextLevelId(),
                                                     AS_ParamGroupLevel::eEffectParameter);
    add(maskGroup, clip);
    drawn("MaskDrawing", maskGroup, -200.0);
    std::vector<Placed> masked;
    QString why;
    exported("masked.swf", masked, why);
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_EQ(masked.size(), 4u);
    EXPECT_EQ(masked[0].depth, 1);
    EXPECT_EQ(masked[0].clipDepth, 4);
    for (std::size_t k = 1; k < 4; ++k)
    {
        EXPECT_EQ(masked[k].depth, static_cast<int>(k) + 1);
        EXPECT_EQ(masked[k].clipDepth, 0) << k;
    }

    // A drop shadow over one drawing, in a scene of its own.
    scene = scene_test::AddScene(*m_project, "Shadowed");
    m_project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    order = scene->GetSPCompositionOrder();
    auto* shadow = new FX_DropShadow();
    shadow->m_colour = 0x00204080u; // red 0x80, green 0x40, blue 0x20 in memory order
    shadow->m_alpha = 0.5f;
    shadow->m_v = FX_DropShadow::Vector2{0.0, 1.0};
    shadow->m_p = FX_DropShadow::Vector2{300.0, -300.0};
    auto* shadowed = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), shadow));
    add(shadowed, nullptr);
    drawn("Shadowed", shadowed, 600.0);
    std::vector<Placed> placed;
    exported("shadow.swf", placed, why);
    ASSERT_EQ(placed.size(), 2u);
    QJsonObject const& painted = placed[0].colours;
    EXPECT_EQ(painted["redMult"].toObject()["epsilons"].toInt(), 0);
    EXPECT_EQ(painted["alphaMult"].toObject()["epsilons"].toInt(), 0);
    EXPECT_EQ(painted["redAdd"].toInt(), 0x80);
    EXPECT_EQ(painted["greenAdd"].toInt(), 0x40);
    EXPECT_EQ(painted["blueAdd"].toInt(), 0x20);
    EXPECT_NEAR(painted["alphaAdd"].toInt(), 128, 1);
    // The drawing itself is placed as it is; the shadow, a shape of its own, right of it and lower (y grows
    // downwards) by the same amount, the shadow's offset being as long along x as along y.
    EXPECT_TRUE(placed[1].colours.isEmpty() ||
                placed[1].colours["redMult"].toObject()["epsilons"].toInt() == 256);
    int const right = placed[0].bounds["xMin"].toInt() - placed[1].bounds["xMin"].toInt();
    int const down = placed[0].bounds["yMin"].toInt() - placed[1].bounds["yMin"].toInt();
    EXPECT_GT(right, 0);
    EXPECT_NEAR(down, right, 2);
    EXPECT_EQ(placed[0].bounds["xMax"].toInt() - placed[0].bounds["xMin"].toInt(),
              placed[1].bounds["xMax"].toInt() - placed[1].bounds["xMin"].toInt());
    EXPECT_LT(placed[0].depth, placed[1].depth);
}

TEST_F(FL_ExportDrawingSceneTest, LayersThatDoNotMeetBecomeOnePartOfTheShape)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Two");
    DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(id, 0, 1);
    auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
    for (double x : {-1500.0, 1000.0})
    {
        auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
        drawing->AppendLayer(layer);
        GR_StrokeData stroke;
        stroke.SetPath(Polyline({{x, 0}, {x + 400, 0}, {x + 400, 300}}));
        stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
        layer->InsertStroke(stroke);
    }
    ASSERT_EQ(drawing->GetLayerCount(), 2);

    FL_FlashExport exporter(false, 24, 640, 480, false, false, false, 80, false, false,
                            *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
    AS_CellIterator it(scene, scene->GetSPCompositionOrder());
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 0, scene->GetSPCompositionOrder()->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(1);
    exporter.ExportScene(it);
    ASSERT_EQ(exporter.GetMovie()->GetCharacters().size(), 1u);
    auto const* shape = dynamic_cast<flaGeometry const*>(exporter.GetMovie()->GetCharacters().front().get());
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetSubGeometries().size(), 1u);
    EXPECT_EQ(shape->GetSubGeometries().front()->GetStrokes().size(), 2u);
    // The scene's own drawing is left as it was.
    EXPECT_EQ(drawing->GetLayerCount(), 2);
}

TEST(FL_DrawingOptimizerTest, ADirectMergePutsEveryStrokeInOneNewTopLayerWithItsSimplifiedPath)
{
    GR_VectorDrawingObj drawing;
    for (double x : {0.0, 200.0})
    {
        auto* layer = new GR_Layer(&drawing, GR_Layer::eBrushLayer);
        drawing.AppendLayer(layer);
        GR_StrokeData stroke;
        // Points on a straight run, which the optimiser drops.
        stroke.SetPath(Polyline({{x, 0}, {x + 100, 0}, {x + 200, 0}, {x + 300, 0}, {x + 300, 300}}));
        stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
        layer->InsertStroke(stroke);
    }
    CM_PaletteList palettes;
    FL_DrawingOptimizer optimizer(palettes, AS_DopeSheetId(-1));
    optimizer.SetCurrentDrawing(&drawing, 1.0);
    optimizer.ReduceDegreeAndCopyToSimplifiedMap(2, false);
    optimizer.FilterLinearBeziers();
    optimizer.FilterColinearities();
    optimizer.Merge(true);

    // The emptied layers went at the batch's end: one layer holds every stroke.
    ASSERT_EQ(drawing.GetLayerCount(), 1);
    GR_Layer const* top = drawing.GetLayers().front();
    ASSERT_GE(top->GetStrokeCount(), 2u);
    // The map follows the strokes of the drawing, and the straight runs stay simplified.
    EXPECT_EQ(optimizer.GetSimplifiedMap().size(), top->GetStrokeCount());
    std::size_t points = 0;
    for (GR_VectorStroke const* stroke : top->GetStrokes())
    {
        ASSERT_TRUE(optimizer.GetSimplifiedMap().count(stroke));
        points += OnCurve(stroke->GetBezierPath()).size();
    }
    EXPECT_LT(points, 10u);
}

TEST_F(FL_ExportDrawingSceneTest, AMaskOfSeveralLayersIsWrittenAsOnePartClippingWhatItMasks)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    auto add = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
    {
        if (!scene->GetLevelPtr(level->GetLevelId()))
        {
            EXPECT_TRUE(scene->AddLevel(level, false));
        }
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
    };
    // Overlapping squares, one per layer: a stacking the ordinary merge keeps apart.
    auto drawn = [&](char const* name, AS_DopeSheetLevelObj* parent, std::vector<double> const& xs)
    {
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, name);
        add(level, parent);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, 2);
        auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        for (double x : xs)
        {
            auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
            drawing->AppendLayer(layer);
            GR_StrokeData stroke;
            stroke.SetPath(Polyline({{x, -300}, {x + 600, -300}, {x + 600, 300}, {x, 300}, {x, -300}}));
            stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
            layer->InsertStroke(stroke);
        }
        return drawing;
    };
    auto* clip = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Clip"), scene->GetNextLevelId(), new FX_ClipEffect()));
    add(clip, nullptr);
    drawn("Masked", clip, {-1200.0});
    auto* maskGroup = AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), scene->GetNextLevelId(),
                                                     AS_ParamGroupLevel::eEffectParameter);
    add(maskGroup, clip);
    GR_VectorDrawingObj const* maskDrawing = drawn("MaskDrawing", maskGroup, {-300.0, 0.0, 300.0});

    FL_FlashExport exporter(true, 24, 640, 480, false, false, false, 80, false, false,
                            *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
    AS_CellIterator it(scene, order);
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 1, order->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(2);
    exporter.ExportScene(it);
    flaFrame const& frame = *exporter.GetMovie()->GetFrame(0);
    flaCharacterInfo const* mask = frame.GetCharacterByDepth(1);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->clipDepth, 2);
    auto const* shape = dynamic_cast<flaGeometry const*>(mask->character);
    ASSERT_NE(shape, nullptr);
    int const maskId = shape->GetId();
    // The three layers' outlines went into one part: no style change between layers.
    ASSERT_EQ(shape->GetSubGeometries().size(), 1u);
    EXPECT_GE(shape->GetSubGeometries().front()->GetStrokes().size(), 1u);
    // The scene's drawing keeps its layers.
    EXPECT_EQ(maskDrawing->GetLayerCount(), 3);

    QTemporaryDir dir;
    QString const path = dir.filePath("mask.swf");
    ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
    flaMovie read;
    ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
    flaGeometry* written = nullptr;
    for (auto const& character : read.GetCharacters())
        if (character->GetId() == maskId)
            written = dynamic_cast<flaGeometry*>(character.get());
    ASSERT_NE(written, nullptr);
    written->BuildBloated();
    EXPECT_EQ(written->GetSubGeometries().size(), 1u);
    ASSERT_GE(read.GetFrameCount(), 1);
    ASSERT_NE(read.GetFrame(0)->GetCharacterByDepth(1), nullptr);
    EXPECT_EQ(read.GetFrame(0)->GetCharacterByDepth(1)->clipDepth, 2);
    QString why;
    std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
    if (answers.empty())
        GTEST_SKIP() << why.toStdString();
    EXPECT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
}

TEST_F(FL_ExportDrawingSceneTest, ABoneDeformedDrawingIsWrittenBentOncePerPose)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    auto add = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
    {
        if (!scene->GetLevelPtr(level->GetLevelId()))
        {
            EXPECT_TRUE(scene->AddLevel(level, false));
        }
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
    };
    auto* skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Skeleton"), scene->GetNextLevelId(), 4);
    add(skeleton, nullptr);
    auto* bones = AS_ParamGroupLevel::BuildLevel(UT_String("Bones"), scene->GetNextLevelId(),
                                                 AS_ParamGroupLevel::eBoneGroup);
    add(bones, skeleton);
    auto* bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 4);
    add(bone, bones);
    bone->SetRestingLenght(1000.0);
    bone->SetRestingInfluenceType(GR_Deform::eInfinite);
    // Frames 0 and 1 at rest; 2 and 3 turned a quarter.
    for (int key = 0; key < 4; ++key)
        bone->GetRotationAngle()->MakeKeyPoint(key, key < 2 ? 0.0 : 90.0, false, 0.0, true);
    auto* skin = AS_ParamGroupLevel::BuildLevel(UT_String("Skin"), scene->GetNextLevelId(),
                                                AS_ParamGroupLevel::eSkinGroup);
    add(skin, skeleton);
    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Limb");
    add(level, skin);
    DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(id, 0, 4);
    auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
    auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
    drawing->AppendLayer(layer);
    GR_StrokeData stroke;
    stroke.SetPath(Polyline({{100, 0}, {900, 0}}));
    stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 20.0f, true));
    layer->InsertStroke(stroke);

    FL_FlashExport exporter(true, 24, 640, 480, false, false, false, 80, false, false,
                            *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
    AS_CellIterator it(scene, order);
    it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 3, order->GetSize() - 1);
    exporter.PrepareScene(it);
    exporter.BeginExport(4);
    exporter.ExportScene(it);
    flaMovie const& movie = *exporter.GetMovie();
    ASSERT_EQ(movie.GetFrameCount(), 4);
    // The extent of a placed shape's points along x and y.
    auto extent = [](flaGeometry const& shape)
    {
        float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
        for (auto const& sub : shape.GetSubGeometries())
            for (auto const& part : sub->GetStrokes())
                for (flaPoint const& p : part.stroke->points)
                {
                    lowX = std::min(lowX, p.x);
                    highX = std::max(highX, p.x);
                    lowY = std::min(lowY, p.y);
                    highY = std::max(highY, p.y);
                }
        return std::pair<float, float>(highX - lowX, highY - lowY);
    };
    std::vector<flaGeometry const*> shapes;
    for (int f = 0; f < 4; ++f)
    {
        flaCharacterInfo const* placed = movie.GetFrame(f)->GetCharacterByDepth(1);
        ASSERT_NE(placed, nullptr) << f;
        auto const* shape = dynamic_cast<flaGeometry const*>(placed->character);
        ASSERT_NE(shape, nullptr) << f;
        shapes.push_back(shape);
    }
    // One shape per pose, each exposure of a pose placing the same one.
    EXPECT_EQ(shapes[0], shapes[1]);
    EXPECT_EQ(shapes[2], shapes[3]);
    ASSERT_NE(shapes[1], shapes[2]);
    // At rest the limb lies along x; turned, along y.
    auto const rest = extent(*shapes[0]);
    auto const turned = extent(*shapes[2]);
    EXPECT_GT(rest.first, 5.0f * rest.second);
    EXPECT_GT(turned.second, 5.0f * turned.first);
    EXPECT_NEAR(turned.second, rest.first, 0.05f * rest.first);

    QTemporaryDir dir;
    QString const path = dir.filePath("bent.swf");
    ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
    flaMovie read;
    ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
    EXPECT_EQ(read.GetFrameCount(), 4);
}
