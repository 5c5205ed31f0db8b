// Composed frames drawn through the drawing renderers: a scene renderer draws its levels' drawings with the
// drawing decorators unless it is handed another drawer, and the automatic light table draws the other
// levels at the current frame, washed unless in playback.

#include "AS_DecoratorDrawingDrawer.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_OnionSkinCellSource.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAutoLightTableControl.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "PR_Preferences.h"
#include "RendTestSupport.h"
#include "UT_Rect.h"
#include "VL_View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A context of the drawing renderers on a tracing canvas, one world unit a pixel.
class DrawingContext
{
public:
    explicit DrawingContext(TracingCanvas& canvas) : m_ops(std::make_unique<CGraphicOps>())
    {
        m_ops->SetWindowCoord(UT_Rect(0, 0, 100, 100));
        VS_Matrix projection;
        projection.ScaleMatrix(2.0f / 100.0f, 2.0f / 100.0f, 1.0f);
        projection.Translate(-1.0f, -1.0f, 0.0f);
        m_ops->SetProjectionMatrix(projection);
        GR_GetRendPart(*m_ops)->SetVisualCanvas(&canvas);
        m_ops->SetRenderMode(false);
    }
    CGraphicOps& Ops() { return *m_ops; }

private:
    // Installed for the contexts made while it lives.
    GraphicOpsRendFactory m_factory;
    std::unique_ptr<CGraphicOps> m_ops;
};

// Puts a painted square on the level's drawing at the frame.
void PaintSquare(AS_VectorGraphicLevelObj& level, double x0, double y0, double x1, double y1, int frame = 0)
{
    GR_TopologyEngine::Install();
    GR_VectorModel::Install();
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(level.GetDrawing(frame)->GetDrawingObj());
    ASSERT_NE(drawing, nullptr);
    auto* layer = new GR_Layer(drawing, GR_Layer::eGenericLayer);
    drawing->AppendLayer(layer);
    GR_Point2d const corners[] = {GR_Point2d(x0, y0), GR_Point2d(x1, y0), GR_Point2d(x1, y1),
                                  GR_Point2d(x0, y1)};
    for (int i = 0; i < 4; ++i)
    {
        GR_BezierPath2d path;
        path.Append(corners[i], true);
        path.Append(corners[(i + 1) % 4], true);
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
        layer->InsertStroke(data);
    }
    layer->UpdateTopology();
    for (GR_Contour* contour = layer->GetContourBegin(); contour;
         contour = layer->GetNextContour(contour, false))
        if (!contour->IsOutlineContour())
            contour->SetInsideColor(GR_Color::CreateWith(CM_ColorId_t(1)));
}

double Area(TracingCanvas const& canvas)
{
    double area = 0.0;
    for (auto const& draw : canvas.m_draws)
        for (std::size_t i = 0; i + 2 < draw.vertices.size(); i += 3)
        {
            VS_Vector const& a = draw.vertices[i];
            VS_Vector const& b = draw.vertices[i + 1];
            VS_Vector const& c = draw.vertices[i + 2];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
    return area;
}
} // namespace

TEST(DecoratorDrawerTest, AComposedFrameShowsItsDrawingThroughTheDecorators)
{
    rend_test::SceneFixture fixture;
    AS_VectorGraphicLevelObj* const level = fixture.AddDrawing("D");
    PaintSquare(*level, 10, 10, 60, 40);
    TracingCanvas canvas;
    DrawingContext context(canvas);

    AS_DopeSheetRenderData data;
    AS_DopeSheetCompositor compositor;
    compositor.Compose(&data, fixture.m_scene->GetSPCompositionOrder(), 0, DopeSheetLevelId(-1), nullptr,
                       true, false, false, true, VL_ViewType::eCameraView);
    AS_DopeSheetRenderer renderer;
    EXPECT_EQ(renderer.m_drawingDrawer, &AS_DecoratorDrawingDrawer::Instance());
    renderer.Draw(context.Ops(), data, nullptr);
    EXPECT_NEAR(Area(canvas), 50.0 * 30.0, 1e-3);

    // Without a drawer the drawing is not drawn.
    canvas.Clear();
    renderer.m_drawingDrawer = nullptr;
    renderer.Draw(context.Ops(), data, nullptr);
    EXPECT_EQ(Area(canvas), 0.0);
}

namespace
{
class LightTableState : public CAutoLightTableState
{
public:
    bool InPlayback() const override { return m_playback; }
    bool AutoLightTableEnabled() const override { return m_enabled; }
    bool m_playback = false;
    bool m_enabled = true;
};

class LightTableTest : public ::testing::Test
{
protected:
    LightTableTest() : m_context(m_canvas)
    {
        // Three levels with squares of areas 100, 400 and 900; the second is the one edited.
        int side = 10;
        for (char const* name : {"A", "B", "C"})
        {
            m_levels.push_back(m_fixture.AddDrawing(name));
            PaintSquare(*m_levels.back(), 0, 0, side, side);
            side += 10;
        }
        AS_SPCompositionOrder* const order = m_fixture.m_scene->GetSPCompositionOrder();
        m_saved = AS_GlobalCellIteratorObservable;
        auto const at = [&](int level)
        { return CSelection(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, m_fixture.IndexOf(m_levels[level]))); };
        // All three selected (playback walks the selection), B current.
        AS_GlobalCellIteratorObservable.Initialize(m_fixture.m_scene, order, at(0), at(2), at(1));
    }
    ~LightTableTest() override { AS_GlobalCellIteratorObservable = m_saved; }

    rend_test::SceneFixture m_fixture;
    TracingCanvas m_canvas;
    DrawingContext m_context;
    std::vector<AS_VectorGraphicLevelObj*> m_levels;
    AS_CellIterator m_saved;
    LightTableState m_state;
    CAutoLightTableControl m_control;
};
} // namespace

TEST_F(LightTableTest, OtherLevelsAreDrawnWashedAndNothingWhenOffOutsidePlayback)
{
    GR_GraphicOpsColorTransform* const before = m_context.Ops().GetColorTransform();
    m_control.Draw(m_context.Ops(), m_state);
    // A and C, not the edited B.
    EXPECT_NEAR(Area(m_canvas), 100.0 + 900.0, 1e-3);
    EXPECT_EQ(m_context.Ops().GetColorTransform(), before);
    ASSERT_FALSE(m_canvas.m_draws.empty());
    VS_RGBA const washed = m_canvas.m_draws.front().colours.front();

    struct Case
    {
        bool enabled;
        bool playback;
        double area;
    } const cases[] = {{false, false, 0.0}, {false, true, 1000.0}, {true, true, 1000.0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.enabled << c.playback);
        m_canvas.Clear();
        m_state.m_enabled = c.enabled;
        m_state.m_playback = c.playback;
        m_control.Draw(m_context.Ops(), m_state);
        EXPECT_NEAR(Area(m_canvas), c.area, 1e-3);
        // Unwashed in playback.
        if (c.playback && !m_canvas.m_draws.empty())
        {
            EXPECT_NE(m_canvas.m_draws.front().colours.front(), washed);
        }
    }
}

TEST_F(LightTableTest, OnionSkinGhostsAreTheLevelsNeighbouringDrawingsUpToItsEnds)
{
    // The edited level shows drawing 1 on frames 0 to 9, 2 on 10 to 19 and 3 on 20 to 29, squares of areas
    // 100, 400 and 900; the current cell is frame 12.
    AS_VectorGraphicLevelObj* const level = m_levels[1];
    DopeSheetDrawingId const first = level->GetCellDrawingId(0);
    DopeSheetDrawingId const second = level->CreateDrawing(UT_String("2"));
    DopeSheetDrawingId const third = level->CreateDrawing(UT_String("3"));
    level->SetCellDrawingId(first, 0, 10);
    level->SetCellDrawingId(second, 10, 10);
    level->SetCellDrawingId(third, 20, 10);
    for (int frame : {10, 20})
        level->GetDrawing(frame)->CreateDrawing();
    // Drawing 1 keeps the square of area 400 made with the level; 2 and 3 get theirs.
    PaintSquare(*level, 0, 0, 10, 10, 10);
    PaintSquare(*level, 0, 0, 30, 30, 20);
    AS_GlobalCellIteratorObservable.SetCurrentFrame(12);
    PR_Preferences& prefs = *PR_Preferences::GetInstance();
    bool const outline = prefs.m_outlineOnOnionSkin;
    prefs.m_outlineOnOnionSkin = false;

    struct Case
    {
        int previous;
        int next;
        double area;
    } const cases[] = {{3, 0, 400.0}, {0, 5, 900.0}, {1, 1, 1300.0}, {0, 0, 0.0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previous << " " << c.next);
        m_canvas.Clear();
        AS_OnionSkinCellSource source;
        source.m_previous = c.previous;
        source.m_next = c.next;
        COnionSkinControl control;
        GR_GraphicOpsColorTransform* const before = m_context.Ops().GetColorTransform();
        control.Draw(m_context.Ops(), source);
        EXPECT_NEAR(Area(m_canvas), c.area, 1e-3);
        EXPECT_EQ(m_context.Ops().GetColorTransform(), before);
    }

    // As outlines: the ghost's four strokes as lines, nothing filled.
    prefs.m_outlineOnOnionSkin = true;
    m_canvas.Clear();
    AS_OnionSkinCellSource source;
    source.m_previous = 1;
    COnionSkinControl().Draw(m_context.Ops(), source);
    EXPECT_EQ(Area(m_canvas), 0.0);
    EXPECT_EQ(m_canvas.m_draws.size(), 4u);
    prefs.m_outlineOnOnionSkin = outline;
}
