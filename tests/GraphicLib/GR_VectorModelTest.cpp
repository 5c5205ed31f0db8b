#include "GR_VectorModel.h"

#include "DrawingTestSupport.h"
#include "GR_CenterLineExtractor.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "LayerTopologyFixture.h"

#include <gtest/gtest.h>

namespace gr_vector_model_test
{

using namespace drawing_test;

namespace
{

CM_ColorId_t const kInk(31);

// A long bar, counter-clockwise (y up), its colour on side 1 (the inside).
GR_Layer* AddBar(GR_VectorDrawingObj& drawing, GR_DrawingAccess& access)
{
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    GR_Point2d const corners[] = {{0, 0}, {200, 0}, {200, 20}, {0, 20}};
    for (int i = 0; i < 4; ++i)
        layer->InsertStroke(Stroke(Polyline({corners[i], corners[(i + 1) % 4]}),
                                   GR_LineStyle(GR_LineStyle::Unpainted, kInk, 1.0f, true), nullptr,
                                   GR_Color::CreateWith(kInk)));
    (void)drawing;
    return layer;
}

class VectorModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = GR_VectorModelInterface::GetInstance();
        GR_VectorModel::Install();
    }
    void TearDown() override { GR_VectorModelInterface::SetInstance(m_previous); }

    GR_VectorModelInterface* m_previous = nullptr;
};

} // namespace

TEST_F(VectorModelTest, ReadsLayersContoursAndTurnsOfTheRealModel)
{
    ScopedSimpleTopology topology;
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(&drawing);
    GR_Layer* layer = AddBar(drawing, access);
    GR_VectorModelInterface const& model = *GR_VectorModelInterface::GetInstance();

    GR_Contour* region = model.FindContainingContour(layer, {100, 10});
    ASSERT_NE(region, nullptr);
    CM_ColorId_t colour;
    EXPECT_TRUE(model.GetInsideColor(region, colour));
    EXPECT_EQ(colour, kInk);
    EXPECT_EQ(model.GetContourBegin(layer), layer->GetContourBegin());
    std::vector<GR_VectorStroke*> strokes;
    model.GetStrokes(layer, strokes);
    EXPECT_EQ(strokes.size(), 4u);

    // Walking right turns from a contour's first access comes back to it after its four sides.
    GR_StrokeEnd const first = model.GetStrokeAccess(region);
    ASSERT_NE(first.stroke, nullptr);
    GR_StrokeEnd end = first;
    int sides = 0;
    do
    {
        end = model.GetRightTurn(end).GetOtherExtremity();
        ++sides;
    } while (end != first && sides < 10);
    EXPECT_EQ(sides, 4);
    EXPECT_EQ(model.GetJointDegree(first), 2);
    EXPECT_EQ(model.FindContour(first), region);
}

TEST_F(VectorModelTest, CentreLineExtractionRunsThroughTheFacade)
{
    ScopedSimpleTopology topology;
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(&drawing);
    GR_Layer* bar = AddBar(drawing, access);
    GR_DrawingAccess::GR_ChangeListener changes;
    access.AddListener(&changes);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* destination = access.CreateLayerAbove(GR_Layer::eCenterLineLayer, bar->GetNode());
    GR_LineStyle style(GR_LineStyle::Thick, kInk, 1.0f, true);
    GR_CenterLineExtractor extractor;
    extractor.ExtractCenterLine(bar, bar, destination, style, access, 1.0, 2, nullptr);
    access.EndOperations(true);

    // The working layer is emptied into a result layer of its own: one centre line along the bar.
    std::vector<GR_Layer*> made;
    changes.GetAllNewLayers(&drawing, made);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_GE(made[0]->GetStrokeCount(), 1u);
    GR_Box2d const box = made[0]->GetBox();
    EXPECT_GT(box.GetMax().x - box.GetMin().x, 150.0);
    EXPECT_NEAR((box.GetMin().y + box.GetMax().y) / 2, 10.0, 2.0);
    (void)destination;
}

} // namespace gr_vector_model_test

namespace gr_vector_model_test
{
// A program that never installs a model still triangulates its regions: the drawing model is the default.
TEST(VectorModelDefault, WithoutAnInstalledModelTheDrawingModelAnswers)
{
    EXPECT_NE(dynamic_cast<GR_VectorModel*>(GR_VectorModelInterface::GetInstance()), nullptr);
}
} // namespace gr_vector_model_test
