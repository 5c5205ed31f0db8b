// Layers drawn through the cache of canvas objects, picking passes that recolour the cached object and the
// normal draw after them, bitmaps as rectangles of the world width, and the scoped canvas binding.

#include "GR_LayerRenderer.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_ImageRenderer.h"
#include "GR_PickableObj.h"
#include "GR_PickingCanvas.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"
#include "VS_CanvasObjManager.h"
#include "VS_PickingCanvas.h"
#include "VS_ZVTBitmapHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

namespace gr_layer_renderer_test
{

using namespace render_test;

namespace
{
// The cached recordings of a layer.
std::size_t CachedCount(GR_Layer const& layer)
{
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    int const id = VS_CanvasObjIdFriend::GetId(layer.GetCanvasObjId());
    std::size_t count = 0;
    for (auto it = manager->begin(); it != manager->end(); ++it)
        if (it->first.id == id)
            ++count;
    return count;
}

class LayerTest : public ::testing::Test
{
protected:
    LayerTest() : context(&canvas) { palettes.AttachTo(context.Ops()); }
    ~LayerTest() override
    {
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(drawing.Layer().GetCanvasObjId());
    }

    std::vector<VS_RGBA> DrawnColours()
    {
        canvas.Clear();
        renderer.DrawVector(context.Ops(), &drawing.Layer());
        std::vector<VS_RGBA> colours;
        for (auto const& draw : canvas.m_draws)
            colours.insert(colours.end(), draw.colours.begin(), draw.colours.end());
        return colours;
    }

    TracingCanvas canvas;
    RenderContext context;
    Palettes palettes;
    TestDrawing drawing;
    GR_LayerRenderer renderer;
};
} // namespace

TEST_F(LayerTest, ALayerBehindTheFarPlaneIsNotDrawn)
{
    drawing.AddSquare(10, 10, 60, 40);
    drawing.PaintAll(kRedId);
    struct Case
    {
        float z;
        bool drawn;
    } const cases[] = {{1.5f, false}, {-1.5f, false}, {1.0f, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.z);
        VS_Matrix model;
        model.IdentityMatrix();
        model.TranslateMatrix(0.0f, 0.0f, c.z);
        context.Ops().SetModelMatrix(model);
        EXPECT_EQ(!DrawnColours().empty(), c.drawn);
        EXPECT_EQ(CachedCount(drawing.Layer()), c.drawn ? 1u : 0u);
    }
}

TEST_F(LayerTest, TheCacheKeepsOneObjectPerZoomBand)
{
    drawing.AddSquare(10, 10, 60, 40);
    drawing.PaintAll(kRedId);
    struct Case
    {
        bool drawingView;
        std::size_t objects;
    } const cases[] = {{false, 1}, {true, 2}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.drawingView);
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(drawing.Layer().GetCanvasObjId());
        context.Ops().SetRenderMode(c.drawingView);
        context.Zoom(1.0f);
        DrawnColours();
        context.Zoom(2.5f);
        DrawnColours();
        EXPECT_EQ(CachedCount(drawing.Layer()), c.objects);
    }
}

TEST_F(LayerTest, ADirtyObjectIsRebuilt)
{
    drawing.AddSquare(10, 10, 60, 40);
    drawing.PaintAll(kRedId);
    DrawnColours();
    SmPtr<VS_Shader> const first = VS_CanvasObjManager::Instance()->GetCanvasObj(
        drawing.Layer().GetCanvasObjId(), static_cast<float>(renderer.getDiscretizationScale(context.Ops())),
        1.0f);
    ASSERT_TRUE(first);
    first->SetDirty(true);
    EXPECT_FALSE(DrawnColours().empty());
    SmPtr<VS_Shader> const second = VS_CanvasObjManager::Instance()->GetCanvasObj(
        drawing.Layer().GetCanvasObjId(), static_cast<float>(renderer.getDiscretizationScale(context.Ops())),
        1.0f);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(CachedCount(drawing.Layer()), 1u);
}

TEST(LayerRenderer, ASmallLayerAfterALargeOneIsBuiltAsByAFreshRenderer)
{
    // The renderer keeps its per-build tables' room from the largest layer it built: what it builds next
    // must not depend on it.
    TracingCanvas canvas;
    RenderContext context(&canvas);
    Palettes palettes;
    palettes.AttachTo(context.Ops());
    GR_LineStyle const line(GR_LineStyle::Thick, CM_ColorId_t(kRedId), 2.0f, true);
    TestDrawing large;
    for (int i = 0; i < 700; ++i)
        large.AddStroke({GR_Point2d(1.0 + (i % 90), 1.0 + i / 90), GR_Point2d(1.5 + (i % 90), 1.2 + i / 90)},
                        line);
    TestDrawing small;
    small.AddStroke({GR_Point2d(10, 10), GR_Point2d(60, 20), GR_Point2d(30, 70)}, line);
    small.AddSquare(20, 20, 50, 50, line);
    small.PaintAll(kGreenId);
    auto const draws = [&](GR_LayerRenderer& renderer, GR_Layer& layer)
    {
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(layer.GetCanvasObjId());
        canvas.Clear();
        renderer.DrawVector(context.Ops(), &layer);
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(layer.GetCanvasObjId());
        return canvas.m_draws;
    };
    GR_LayerRenderer used;
    ASSERT_FALSE(draws(used, large.Layer()).empty());
    std::vector<TracingCanvas::Draw> const after = draws(used, small.Layer());
    GR_LayerRenderer fresh;
    std::vector<TracingCanvas::Draw> const alone = draws(fresh, small.Layer());
    ASSERT_FALSE(alone.empty());
    ASSERT_EQ(after.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].kind, alone[i].kind);
        EXPECT_EQ(after[i].vertices, alone[i].vertices);
        EXPECT_EQ(after[i].colours, alone[i].colours);
    }
}

TEST_F(LayerTest, APickingPassFindsTheRegionAndTheNextDrawHasTheRealColoursAgain)
{
    drawing.AddSquare(10, 10, 60, 40, GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kGreenId), 2.0f, true));
    drawing.PaintAll(kRedId);
    std::vector<VS_RGBA> const normal = DrawnColours();
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(std::count(normal.begin(), normal.end(), VS_RGBA(255, 0, 0, 255)) > 0, true);
    EXPECT_EQ(std::count(normal.begin(), normal.end(), VS_RGBA(0, 255, 0, 255)) > 0, true);

    VS_PickingCanvas pickingCanvas(100, 100, false);
    GR_PickingCanvas picking;
    ASSERT_TRUE(picking.BeginDrawForPicking(&pickingCanvas, context.Ops()));
    context.Ops().SetPickMode(CGraphicOps::ePicking);
    renderer.DrawVector(context.Ops(), &drawing.Layer());
    context.Ops().SetPickMode(CGraphicOps::eNoPicking);
    picking.EndDraw();
    // World y 25 is row 75; the middle of the region.
    auto const* region = dynamic_cast<GR_SolidContourData const*>(picking.PickAt(35, 75, 0));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetLayer(), &drawing.Layer());
    ASSERT_NE(region->GetContour(), nullptr);
    EXPECT_FALSE(region->GetContour()->IsOutlineContour());
    // On the bottom edge (world y 10, row 90) lies a stroke.
    EXPECT_NE(dynamic_cast<GR_StyledStrokeData const*>(picking.PickAt(35, 90, 0)), nullptr);
    // Outside everything.
    EXPECT_EQ(picking.PickAt(90, 20, 0), nullptr);
    picking.EndPicking();
    EXPECT_EQ(context.Part()->GetVisualCanvas(), &canvas);

    EXPECT_EQ(DrawnColours(), normal);
}

namespace
{
// The stroke groups as the model's own connection search defines them: every not yet grouped line, in layer
// order, with the strokes of its style that the search reaches from it, ordered by address.
std::vector<std::vector<GR_VectorStroke*>> GroupsBySearch(GR_Layer const& layer)
{
    std::vector<std::vector<GR_VectorStroke*>> groups;
    std::unordered_set<GR_VectorStroke*> grouped;
    for (GR_VectorStroke* first : layer.GetStrokes())
    {
        if (!first->GetLineStyle().IsLine() || grouped.count(first))
            continue;
        std::set<GR_VectorStroke*> connected;
        GR_DrawingAccess::FindConnectedLineStyles(first, connected);
        std::vector<GR_VectorStroke*> group;
        for (GR_VectorStroke* stroke : connected)
            if (stroke->GetLineStyle() == first->GetLineStyle() && grouped.insert(stroke).second)
                group.push_back(stroke);
        groups.push_back(group);
    }
    return groups;
}

GR_LineStyle Line(int colourId, float halfWidth = 1.0f, GR_LineStyle::LineType type = GR_LineStyle::Thick)
{
    return GR_LineStyle(type, CM_ColorId_t(colourId), halfWidth, true);
}
} // namespace

TEST(StrokeGroups, AreTheConnectedStrokesOfOneStyleInLayerOrder)
{
    struct Case
    {
        std::string name;
        std::function<void(TestDrawing&)> draw;
        std::size_t groups;
    };
    Case const cases[] = {
        {"a ring of one style is one group",
         [](TestDrawing& d) { d.AddSquare(10, 10, 40, 40, Line(kGreenId)); }, 1},
        {"opposite sides of one style meet only other styles",
         [](TestDrawing& d)
         {
             d.AddStroke({GR_Point2d(0, 0), GR_Point2d(30, 0)}, Line(kGreenId));
             d.AddStroke({GR_Point2d(30, 0), GR_Point2d(30, 30)}, Line(kRedId));
             d.AddStroke({GR_Point2d(30, 30), GR_Point2d(0, 30)}, Line(kGreenId));
             d.AddStroke({GR_Point2d(0, 30), GR_Point2d(0, 0)}, Line(kRedId));
         },
         4},
        {"one style in two rings that do not touch",
         [](TestDrawing& d)
         {
             d.AddSquare(0, 0, 20, 20, Line(kGreenId));
             d.AddSquare(50, 50, 70, 70, Line(kGreenId));
         },
         2},
        {"the same colour at another width or line type is another style",
         [](TestDrawing& d)
         {
             d.AddStroke({GR_Point2d(0, 0), GR_Point2d(30, 0)}, Line(kGreenId));
             d.AddStroke({GR_Point2d(30, 0), GR_Point2d(60, 0)}, Line(kGreenId, 2.0f));
             d.AddStroke({GR_Point2d(60, 0), GR_Point2d(90, 0)},
                         Line(kGreenId, 2.0f, GR_LineStyle::Unpainted));
             d.AddStroke({GR_Point2d(90, 0), GR_Point2d(90, 30)},
                         Line(kGreenId, 2.0f, GR_LineStyle::Hairline));
         },
         4},
        {"a chain broken by one stroke of another style, invisible lines left out",
         [](TestDrawing& d)
         {
             d.AddStroke({GR_Point2d(0, 0), GR_Point2d(10, 0)}, Line(kRedId));
             d.AddStroke({GR_Point2d(10, 0), GR_Point2d(20, 0)}, Line(kRedId));
             d.AddStroke({GR_Point2d(20, 0), GR_Point2d(30, 0)}, Line(kGreenId));
             d.AddStroke({GR_Point2d(30, 0), GR_Point2d(40, 0)}, Line(kRedId));
             d.AddStroke({GR_Point2d(40, 0), GR_Point2d(50, 0)}, GR_LineStyle::Default());
             d.AddStroke({GR_Point2d(20, 0), GR_Point2d(20, 30)}, Line(kRedId));
         },
         3},
        {"two runs of one style joined by a stroke drawn after both",
         [](TestDrawing& d)
         {
             d.AddStroke({GR_Point2d(0, 0), GR_Point2d(10, 0)}, Line(kGreenId));
             d.AddStroke({GR_Point2d(30, 0), GR_Point2d(40, 0)}, Line(kGreenId));
             d.AddStroke({GR_Point2d(10, 0), GR_Point2d(20, 5)}, Line(kRedId));
             d.AddStroke({GR_Point2d(20, 5), GR_Point2d(30, 0)}, Line(kGreenId));
             d.AddStroke({GR_Point2d(10, 0), GR_Point2d(30, 0)}, Line(kGreenId));
         },
         2},
        {"a star of one style with a crossing of another through its centre",
         [](TestDrawing& d)
         {
             for (int i = 0; i < 6; ++i)
             {
                 double const angle = i * M_PI / 3.0;
                 d.AddStroke(
                     {GR_Point2d(50, 50), GR_Point2d(50 + 40 * std::cos(angle), 50 + 40 * std::sin(angle))},
                     Line(i % 3 == 0 ? kRedId : kGreenId));
             }
             d.AddSquare(20, 20, 80, 80, Line(kGreenId));
         },
         3},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestDrawing drawing;
        c.draw(drawing);
        std::vector<GR_Renderer::StrokeElem> groups;
        unsigned counter = 7;
        GR_CollectStrokeGroups(&drawing.Layer(), groups, counter);
        std::vector<std::vector<GR_VectorStroke*>> const expected = GroupsBySearch(drawing.Layer());
        EXPECT_EQ(groups.size(), c.groups);
        ASSERT_EQ(groups.size(), expected.size());
        EXPECT_EQ(counter, 7u + groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i)
        {
            EXPECT_EQ(groups[i].id, 8u + i);
            EXPECT_EQ(groups[i].strokes, expected[i]);
        }
    }
}

TEST(PaintedRegions, AreOrderedByTheColourComparisonAsOneSortOfTheCollectedRegions)
{
    // A grid of 9 x 9 cells in a few colours (ids with high words too), some left unpainted: enough regions
    // of each colour for the sort to partition, not only to insert.
    std::vector<CM_ColorId_t> const colours = {
        CM_ColorId_t(kRedId), CM_ColorId_t(kGreenId), CM_ColorId_t::FromWords(3u, 1),
        CM_ColorId_t::FromWords(3u, -2), CM_ColorId_t::FromWords(0xFFFFFFF0u, 0)};
    TestDrawing drawing;
    for (int i = 0; i <= 9; ++i)
        for (int j = 0; j < 9; ++j)
        {
            drawing.AddStroke({GR_Point2d(j * 10.0, i * 10.0), GR_Point2d((j + 1) * 10.0, i * 10.0)},
                              GR_LineStyle::Default());
            drawing.AddStroke({GR_Point2d(i * 10.0, j * 10.0), GR_Point2d(i * 10.0, (j + 1) * 10.0)},
                              GR_LineStyle::Default());
        }
    drawing.Layer().UpdateTopology();
    int cell = 0;
    for (GR_Contour* contour = drawing.Layer().GetContourBegin(); contour;
         contour = drawing.Layer().GetNextContour(contour, false))
        if (!contour->IsOutlineContour() && ++cell % 7 != 0)
            contour->SetInsideColor(GR_Color::CreateWith(colours[(cell * cell + 3 * cell) % colours.size()]));

    std::vector<GR_Renderer::ContourElem> expected;
    unsigned expectedCounter = 0;
    GR_CollectPaintedContours(&drawing.Layer(), expected, expectedCounter);
    ASSERT_GT(expected.size(), 60u);
    std::sort(expected.begin(), expected.end(), GR_Renderer::ContourPred());

    GR_LayerRenderer::LayerFunctor const functor(&drawing.Layer(), nullptr, nullptr, true, false);
    std::vector<GR_Renderer::ContourElem> sorted;
    unsigned counter = 0;
    functor.getSortedDrawableContours(sorted, counter);
    EXPECT_EQ(counter, expectedCounter);
    ASSERT_EQ(sorted.size(), expected.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
    {
        EXPECT_EQ(sorted[i].contour, expected[i].contour) << i;
        EXPECT_EQ(sorted[i].id, expected[i].id) << i;
    }
}

namespace
{
// A record's elements and the colour references a recolouring makes of them, as text to compare.
std::string Described(GR_Renderer& renderer, CGraphicOps& ops, GR_Renderer::LayerInfos const& records)
{
    std::string text;
    for (GR_Renderer::LayerInfoPtr const& record : records)
    {
        for (GR_Renderer::ContourElem const& element : record->contours)
            text += "region " + std::to_string(element.id) + " " +
                    std::to_string(reinterpret_cast<std::uintptr_t>(element.contour)) + "\n";
        for (GR_Renderer::StrokeElem const& group : record->strokes)
        {
            text += "group " + std::to_string(group.id);
            for (GR_VectorStroke const* stroke : group.strokes)
                text += " " + std::to_string(reinterpret_cast<std::uintptr_t>(stroke));
            text += "\n";
        }
    }
    VS_ArrayType<VS_ColorRef> refs;
    renderer.fillColorRefArray(refs, ops, records);
    for (VS_ColorRef const& ref : refs)
        text += "colour " + std::to_string(ref.m_colorId) + " " + std::to_string(ref.m_color.r) + "," +
                std::to_string(ref.m_color.g) + "," + std::to_string(ref.m_color.b) + "," +
                std::to_string(ref.m_color.a) + " " +
                std::to_string(VS_CanvasObjIdFriend::GetId(ref.m_canvasObjId)) + " " +
                std::to_string(ref.m_deformable) + "\n";
    return text;
}

void SetSolidColour(CGraphicOps& ops, int colourId, CM_Rgba const& rgba)
{
    CM_StylizedColor const stylized = ops.GetColor(CM_ColorId_t(colourId));
    auto* const colour = const_cast<CM_Color*>(dynamic_cast<CM_Color const*>(stylized.GetColor()));
    ASSERT_NE(colour, nullptr);
    colour->SetColorMarkers(stylized.GetStyle(), CM_GradientList{CM_GradientData(0.0, rgba)});
}
} // namespace

// The records a recolouring asks for are kept from the last read of an unchanged layer; every kind of edit
// between a build and the next recolouring must make it read the layer again and get what a fresh read
// gets, or the recolouring paints the previous state (or reaches a deleted stroke).
TEST(KeptRecords, AnEditBetweenTwoRecolouringsGivesWhatAFreshReadGives)
{
    struct Case
    {
        std::string name;
        std::function<void(TestDrawing&, CGraphicOps&)> edit;
        bool kept;
        // The geometry stays: the object built before, recoloured, equals a fresh build.
        bool sameGeometry;
    };
    auto ring = [](TestDrawing& d, int which)
    {
        std::vector<GR_VectorStroke*> strokes;
        for (GR_VectorStroke* stroke : d.Layer().GetStrokes())
            if ((stroke->Head().x < 40.0) == (which == 0))
                strokes.push_back(stroke);
        return strokes;
    };
    auto region = [](TestDrawing& d, int which) -> GR_Contour*
    {
        for (GR_Contour* contour = d.Layer().GetContourBegin(); contour;
             contour = d.Layer().GetNextContour(contour, false))
            if (!contour->IsOutlineContour() && (contour->GetBox().GetMin().x < 40.0) == (which == 0))
                return contour;
        return nullptr;
    };
    Case const cases[] = {
        {"nothing changed", [](TestDrawing&, CGraphicOps&) {}, true, true},
        {"a palette colour changed, the layer did not",
         [](TestDrawing&, CGraphicOps& ops)
         {
             SetSolidColour(ops, kRedId, CM_Rgba(90, 10, 10, 255));
             SetSolidColour(ops, kGreenId, CM_Rgba(10, 90, 10, 128));
         },
         true, true},
        {"the strokes of one ring take another colour",
         [&](TestDrawing& d, CGraphicOps&)
         {
             for (GR_VectorStroke* stroke : ring(d, 1))
                 stroke->SetLineStyle(Line(kRedId));
         },
         false, true},
        {"one ring takes another colour through the drawing access",
         [&](TestDrawing& d, CGraphicOps& ops)
         {
             GR_DrawingAccess access(&ops);
             access.SetCurrentDrawing(&d.Drawing());
             for (GR_VectorStroke* stroke : ring(d, 0))
                 access.SetLineStyle(stroke, Line(kRedId));
         },
         false, true},
        {"a stroke becomes an invisible line",
         [&](TestDrawing& d, CGraphicOps&)
         { ring(d, 0).front()->SetLineStyle(Line(kGreenId, 2.0f, GR_LineStyle::NoLine)); },
         false, false},
        {"a stroke erased", [&](TestDrawing& d, CGraphicOps&) { d.Layer().EraseStroke(ring(d, 1).back()); },
         false, false},
        {"a stroke added",
         [&](TestDrawing& d, CGraphicOps&) {
             d.AddStroke({GR_Point2d(0, 0), GR_Point2d(30, 30)}, Line(kRedId));
         },
         false, false},
        {"two strokes drawn in batches, the topology kept from the first updated in place",
         [&](TestDrawing& d, CGraphicOps& ops)
         {
             GR_DrawingAccess access(&ops);
             access.SetCurrentDrawing(&d.Drawing());
             for (double y : {20.0, 25.0})
             {
                 access.BeginOperations(GR_DrawingAccess::eNormalFill);
                 GR_BezierPath2d path;
                 path.Append(GR_Point2d(50, y), true);
                 path.Append(GR_Point2d(70, y), true);
                 GR_StrokeData data;
                 data.SetPath(path);
                 data.SetLineStyle(Line(kRedId));
                 access.Insert(data, &d.Layer());
                 access.EndOperations(true);
                 // The draw after each batch reads the layer.
                 GR_Renderer::LayerInfos between;
                 GR_LayerRenderer::LayerFunctor(&d.Layer(), nullptr, nullptr, true, true).populate(between);
             }
         },
         false, false},
        {"a region painted again",
         [&](TestDrawing& d, CGraphicOps&)
         { region(d, 1)->SetInsideColor(GR_Color::CreateWith(CM_ColorId_t(kGreenId))); },
         false, true},
        {"a region painted again through the drawing access",
         [&](TestDrawing& d, CGraphicOps& ops)
         {
             GR_DrawingAccess access(&ops);
             access.SetCurrentDrawing(&d.Drawing());
             access.SetContourAndChildrenColor(region(d, 0), GR_Color::CreateWith(CM_ColorId_t(kGreenId)));
         },
         false, false},
        {"the colour a region holds changes its id",
         [&](TestDrawing& d, CGraphicOps&)
         { region(d, 0)->GetInsideColor()->SetColorID(CM_ColorId_t(kGreenId)); },
         false, false},
        {"the strokes' paths change",
         [&](TestDrawing& d, CGraphicOps&)
         {
             GR_BezierPath2d path;
             path.Append(GR_Point2d(50, 10), true);
             path.Append(GR_Point2d(65, 10), true);
             ring(d, 1).front()->SetPath(path);
         },
         false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TracingCanvas canvas;
        RenderContext context(&canvas);
        Palettes palettes;
        palettes.AttachTo(context.Ops());
        TestDrawing drawing;
        // Two rings of one style that do not touch (two stroke groups), each round a painted region.
        drawing.AddSquare(10, 10, 30, 30, Line(kGreenId));
        drawing.AddSquare(50, 10, 70, 30, Line(kGreenId));
        drawing.PaintAll(kRedId);
        GR_LayerRenderer renderer;
        GR_LayerRenderer::LayerFunctor const functor(&drawing.Layer(), nullptr, nullptr, true, true);

        GR_Renderer::LayerInfos built;
        functor.populateAfresh(built);
        ASSERT_EQ(built.size(), 1u);
        ASSERT_EQ(built[0]->contours.size(), 2u);
        ASSERT_EQ(built[0]->strokes.size(), 2u);
        std::unique_ptr<VS_CanvasObj> const object(renderer.buildCanvasObj(context.Ops(), built, 2.0));
        ASSERT_NE(object, nullptr);

        c.edit(drawing, context.Ops());
        // What a draw asks for when the object's colours are to be computed again.
        GR_Renderer::LayerInfos asked;
        functor.populate(asked);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]->colourKeys.get() == built[0]->colourKeys.get(), c.kept);
        GR_Renderer::LayerInfos fresh;
        GR_LayerRenderer::LayerFunctor(&drawing.Layer(), nullptr, nullptr, true, true).populateAfresh(fresh);
        EXPECT_EQ(Described(renderer, context.Ops(), asked), Described(renderer, context.Ops(), fresh));

        if (!c.sameGeometry)
            continue;
        renderer.updateColors(context.Ops(), asked, object.get());
        std::unique_ptr<VS_CanvasObj> const rebuilt(renderer.buildCanvasObj(context.Ops(), fresh, 2.0));
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(object->m_colors, rebuilt->m_colors);
        EXPECT_EQ(object->GetStream(), rebuilt->GetStream());
    }
}

TEST(ImageRenderer, ABitmapSpansTheWorldWidthWithItsAspect)
{
    struct Case
    {
        unsigned width;
        unsigned height;
        float halfWidth;
        float halfHeight;
    } const cases[] = {{200, 100, 2500.0f, 1250.0f}, {0, 2, 2500.0f, 5000.0f}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.width);
        BM_ZVTBitmap bitmap(new BM_PixelMap<BM_PixelRgba32>(c.width, c.height));
        TracingCanvas canvas;
        RenderContext context(&canvas);
        GR_ImageRenderer renderer;
        renderer.DrawBoundingDox(context.Ops(), &bitmap, VS_RGBA(1, 2, 3, 255));
        ASSERT_EQ(canvas.m_draws.size(), 1u);
        std::vector<VS_Vector> const expected = {
            VS_Vector(-c.halfWidth, -c.halfHeight, 0), VS_Vector(c.halfWidth, -c.halfHeight, 0),
            VS_Vector(c.halfWidth, c.halfHeight, 0), VS_Vector(-c.halfWidth, c.halfHeight, 0),
            VS_Vector(-c.halfWidth, -c.halfHeight, 0)};
        EXPECT_EQ(canvas.m_draws[0].vertices, expected);

        // Picking draws the rectangle as a strip in the current colour.
        canvas.Clear();
        context.Ops().SetPickMode(CGraphicOps::ePicking);
        renderer.Draw(context.Ops(), &bitmap);
        ASSERT_EQ(canvas.m_draws.size(), 1u);
        EXPECT_EQ(canvas.m_draws[0].vertices.size(), 4u);
        EXPECT_EQ(canvas.m_draws[0].vertices[3], VS_Vector(c.halfWidth, c.halfHeight, 0));
    }
}

TEST(ImageRenderer, TheTextureIsMadeOncePerBitmap)
{
    BM_ZVTBitmap bitmap(new BM_PixelMap<BM_PixelRgba32>(4, 2));
    TracingCanvas canvas;
    RenderContext context(&canvas);
    GR_ImageRenderer renderer;
    std::size_t const before = VS_CanvasObjManager::Instance()->Count();
    renderer.Draw(context.Ops(), &bitmap);
    auto const* hook = dynamic_cast<VS_ZVTBitmapHook*>(bitmap.GetHook());
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(VS_CanvasObjManager::Instance()->Count(), before + 1);
    context.Zoom(3.0f);
    renderer.Draw(context.Ops(), &bitmap);
    EXPECT_EQ(bitmap.GetHook(), hook);
    EXPECT_EQ(VS_CanvasObjManager::Instance()->Count(), before + 1);
    // The builder's model matrix is given back.
    VS_Matrix identity;
    identity.IdentityMatrix();
    EXPECT_EQ(canvas.m_model, identity);
}

TEST(GraphicOpsCanvas, AttachesForAScopeAndGivesThePreviousCanvasBack)
{
    TracingCanvas first;
    TracingCanvas second;
    TracingCanvas third;
    RenderContext context(&first);
    {
        GR_GraphicOpsCanvas binding(context.Ops(), &second);
        EXPECT_EQ(context.Part()->GetVisualCanvas(), &second);
        // Attaching again through the same binding changes nothing.
        binding.Attach(context.Ops(), &third);
        EXPECT_EQ(context.Part()->GetVisualCanvas(), &second);
    }
    EXPECT_EQ(context.Part()->GetVisualCanvas(), &first);
    GR_GraphicOpsCanvas idle;
    idle.Detach();
    EXPECT_EQ(context.Part()->GetVisualCanvas(), &first);
}

} // namespace gr_layer_renderer_test
