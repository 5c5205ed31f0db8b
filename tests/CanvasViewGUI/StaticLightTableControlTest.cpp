// The static light table on a real scene, drawn into a tracing canvas: one element per drawing key, drawing
// in key order whatever the order of adding, under- and overlays, the shade preference, and elements whose
// drawing went away without a notification.
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_PaletteList.h"
#include "CM_Rgba.h"
#include "DS_StaticLightTableControl.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "PR_Preferences.h"
#include "TracingCanvas.h"
#include "UT_Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace static_light_table_control_test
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
    GraphicOpsRendFactory m_factory;
    std::unique_ptr<CGraphicOps> m_ops;
};

// A painted square of that side on the drawing.
void PaintSquare(AS_DopeSheetDrawingObj& record, double side, CM_ColorId_t const& colour)
{
    GR_TopologyEngine::Install();
    GR_VectorModel::Install();
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(record.GetDrawingObj());
    ASSERT_NE(drawing, nullptr);
    auto* layer = new GR_Layer(drawing, GR_Layer::eGenericLayer);
    drawing->AppendLayer(layer);
    GR_Point2d const corners[] = {GR_Point2d(0, 0), GR_Point2d(side, 0), GR_Point2d(side, side),
                                  GR_Point2d(0, side)};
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
            contour->SetInsideColor(GR_Color::CreateWith(colour));
}

// The area of each draw call's triangles, in call order.
std::vector<double> Areas(TracingCanvas const& canvas)
{
    std::vector<double> areas;
    for (auto const& draw : canvas.m_draws)
    {
        double area = 0.0;
        for (std::size_t i = 0; i + 2 < draw.vertices.size(); i += 3)
        {
            VS_Vector const& a = draw.vertices[i];
            VS_Vector const& b = draw.vertices[i + 1];
            VS_Vector const& c = draw.vertices[i + 2];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        if (area > 0.0)
            areas.push_back(std::round(area));
    }
    return areas;
}

// One scene with one vector element holding four drawings, squares of sides 10, 20, 30 and 40.
class LightTableTest : public ::testing::Test
{
protected:
    LightTableTest() : project(std::make_unique<CAnimationSetObj>()), context(canvas)
    {
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        CAnimationSetObj::s_pAS = project.get();
        level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        red = project->GetMainPaletteList()->GetOrAddColor(id, CM_Rgba(255, 0, 0, 255)).front();
        // The drawing view's context draws for the current scene.
        context.Ops().AttachPalettes(nullptr, id);
        double side = 10;
        for (char const* name : {"a", "b", "c", "d"})
        {
            DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String(name));
            level->SetCellDrawingId(drawing, static_cast<int>(ids.size()));
            ids.push_back(drawing);
            AS_DopeSheetDrawingObj* const record = level->GetDrawing(drawing);
            record->CreateDrawing();
            PaintSquare(*record, side, red);
            side += 10;
        }
        shade = PR_Preferences::GetInstance()->m_enableSLTShade;
    }
    ~LightTableTest() override
    {
        PR_Preferences::GetInstance()->m_enableSLTShade = shade;
        CAnimationSetObj::s_pAS = nullptr;
    }

    AS_DrawingKey Key(int index) const
    {
        return AS_DrawingKey(scene->GetDopeSheetId(), level->GetLevelId(),
                             ids[static_cast<std::size_t>(index)]);
    }
    std::vector<double> Draw(bool overlay)
    {
        canvas.Clear();
        if (overlay)
            control.DrawOverlay(context.Ops());
        else
            control.DrawUnderlay(context.Ops());
        return Areas(canvas);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_VectorGraphicLevelObj* level = nullptr;
    std::vector<DopeSheetDrawingId> ids;
    CM_ColorId_t red = CM_ColorId_t(0);
    TracingCanvas canvas;
    DrawingContext context;
    DS_StaticLightTableControl control;
    bool shade = true;
};

TEST_F(LightTableTest, TheSameKeyTwiceKeepsOneElement)
{
    DS_StaticLightTableElement* const first = control.Add_Element(Key(1), 0xffffff);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), level->GetDrawing(ids[1])->GetName());
    EXPECT_FALSE(first->GetThumbnail().isNull());
    EXPECT_EQ(first->GetThumbnail().width(), 64);
    EXPECT_EQ(first->GetThumbnail().height(), 61);
    EXPECT_EQ(control.Add_Element(Key(1), 0xffffff), nullptr);
    EXPECT_EQ(control.GetElements().size(), 1u);
    EXPECT_EQ(
        control.Add_Element(
            AS_DrawingKey(scene->GetDopeSheetId(), level->GetLevelId(), DopeSheetDrawingId(99)), 0xffffff),
        nullptr);
}

TEST_F(LightTableTest, DrawingsOfOneColumnAreDrawnInIdOrderWhateverTheOrderOfAdding)
{
    ASSERT_NE(control.Add_Element(Key(3), 0xffffff), nullptr);
    ASSERT_NE(control.Add_Element(Key(1), 0xffffff), nullptr);
    ASSERT_LT(ids[1], ids[3]);
    EXPECT_EQ(Draw(false), (std::vector<double>{400, 1600}));
    EXPECT_TRUE(Draw(true).empty());

    control.OverUnderLayAll(true);
    EXPECT_TRUE(Draw(false).empty());
    EXPECT_EQ(Draw(true), (std::vector<double>{400, 1600}));

    control.HideAllOthers(Key(3));
    EXPECT_EQ(Draw(true), (std::vector<double>{1600}));
    control.ShowHideCurrent(Key(3));
    EXPECT_TRUE(Draw(true).empty());
    control.ShowHideAll(true);
    EXPECT_EQ(Draw(true).size(), 2u);
}

TEST_F(LightTableTest, TheShadePreferenceWashesTheDrawings)
{
    ASSERT_NE(control.Add_Element(Key(0), 0xffffff), nullptr);
    PR_Preferences::GetInstance()->m_enableSLTShade = false;
    Draw(false);
    ASSERT_FALSE(canvas.m_draws.empty());
    VS_RGBA const own = canvas.m_draws.front().colours.front();
    PR_Preferences::GetInstance()->m_enableSLTShade = true;
    GR_GraphicOpsColorTransform* const before = context.Ops().GetColorTransform();
    Draw(false);
    ASSERT_FALSE(canvas.m_draws.empty());
    EXPECT_NE(canvas.m_draws.front().colours.front(), own);
    EXPECT_EQ(context.Ops().GetColorTransform(), before);
}

TEST_F(LightTableTest, ADrawingGoneWithoutNoticeIsDroppedNotDrawn)
{
    ASSERT_NE(control.Add_Element(Key(0), 0xffffff), nullptr);
    ASSERT_NE(control.Add_Element(Key(2), 0xffffff), nullptr);
    std::vector<AS_DrawingKey> dropped;
    control.SetRemovalListener([&dropped](AS_DrawingKey const& key) { dropped.push_back(key); });
    // Taken out of the scene the way a command does when it does not notify.
    std::unique_ptr<AS_DopeSheetLevelObj> const taken = scene->TakeLevel(level->GetLevelId());
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(Draw(false).empty());
    EXPECT_TRUE(control.GetElements().empty());
    EXPECT_EQ(dropped.size(), 2u);
}

TEST_F(LightTableTest, AnEditedDrawingGetsANewThumbnailAtTheNextCheck)
{
    DS_StaticLightTableElement* const element = control.Add_Element(Key(0), 0xffffff);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(control.CheckDrawingUpdate());
    PaintSquare(*level->GetDrawing(ids[0]), 90, red);
    EXPECT_TRUE(control.CheckDrawingUpdate());
    EXPECT_FALSE(element->GetThumbnail().isNull());
    EXPECT_FALSE(control.CheckDrawingUpdate());
    EXPECT_TRUE(control.CheckColorUpdate(red));
    EXPECT_TRUE(control.Remove_Element(Key(0)));
    EXPECT_FALSE(control.Remove_Element(Key(0)));
}

} // namespace static_light_table_control_test
