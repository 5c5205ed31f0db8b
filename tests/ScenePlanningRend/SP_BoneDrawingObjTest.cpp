// The bone gizmo: the diamond's size and place, the parent link and the selected colour.

#include "SP_BoneDrawingObj.h"
#include "CGraphicOps.h"
#include "TracingCanvas.h"
#include "VS_GraphicOpsRend.h"

#include <gtest/gtest.h>

#include <memory>

namespace sp_bone_drawing_obj_test
{

namespace
{
class BoneTest : public ::testing::Test
{
protected:
    BoneTest() : m_ops(std::make_unique<CGraphicOps>()) { VS_GetRendPart(*m_ops)->SetCanvas(&m_canvas); }

    // Draws a bone along x from (5, 0) with the given length; returns the diamond's line list.
    TracingCanvas::Draw DrawAlongX(double length, GR_Point2d const& parent, bool selected = false,
                                   bool link = true)
    {
        m_canvas.Clear();
        SP_BoneDrawingObj gizmo(nullptr);
        SP_BoneDrawingObj::DrawBoneData data(GR_Deform::Bone(GR_Point2d(5.0, 0.0), GR_Vector2d(length, 0.0)),
                                             parent, *m_ops, selected, false, link);
        gizmo.DrawBone(data);
        return m_canvas.m_draws.empty() ? TracingCanvas::Draw() : m_canvas.m_draws.front();
    }

    VS_GraphicOpsRendFactory m_factory;
    TracingCanvas m_canvas;
    std::unique_ptr<CGraphicOps> m_ops;
};
} // namespace

TEST_F(BoneTest, TheDiamondIsAFifthOfTheBoneAtMostOneHundred)
{
    struct Case
    {
        double length;
        double size;
    };
    for (Case const c : {Case{50.0, 10.0}, Case{250.0, 50.0}, Case{500.0, 100.0}, Case{2000.0, 100.0}})
    {
        TracingCanvas::Draw const diamond = DrawAlongX(c.length, GR_Point2d(5.0, 0.0));
        ASSERT_EQ(diamond.vertices.size(), 10u) << c.length;
        // s-b, b-e, s-c, c-e, b-c: b and c lie size along the bone, size to either side.
        VS_Vector const b = diamond.vertices[1];
        VS_Vector const c2 = diamond.vertices[5];
        EXPECT_NEAR(b.x, 5.0 + c.size, 1e-3) << c.length;
        EXPECT_NEAR(b.y, c.size, 1e-3) << c.length;
        EXPECT_NEAR(c2.x, 5.0 + c.size, 1e-3) << c.length;
        EXPECT_NEAR(c2.y, -c.size, 1e-3) << c.length;
        EXPECT_NEAR(diamond.vertices[3].x, 5.0 + c.length, 1e-3) << c.length;
    }
}

TEST_F(BoneTest, ALinkJoinsTheParentPointOnlyWhenItDiffersAndIsAsked)
{
    EXPECT_EQ(DrawAlongX(50.0, GR_Point2d(5.0, 0.0)).vertices.size(), 10u);
    TracingCanvas::Draw const linked = DrawAlongX(50.0, GR_Point2d(-20.0, 0.0));
    ASSERT_EQ(linked.vertices.size(), 12u);
    EXPECT_EQ(linked.vertices[10].x, -20.0f);
    EXPECT_EQ(DrawAlongX(50.0, GR_Point2d(-20.0, 0.0), false, false).vertices.size(), 10u);
    // A bone of no length has no direction and draws no lines.
    DrawAlongX(0.0, GR_Point2d(5.0, 0.0));
    EXPECT_TRUE(m_canvas.m_draws.empty());
}

TEST_F(BoneTest, ASelectedBoneIsDrawnInTheComplementOfItsColour)
{
    EXPECT_EQ(DrawAlongX(50.0, GR_Point2d(5.0, 0.0), false).colours.at(0), VS_RGBA(255, 0, 0, 255));
    EXPECT_EQ(DrawAlongX(50.0, GR_Point2d(5.0, 0.0), true).colours.at(0), VS_RGBA(0, 255, 255, 255));
    EXPECT_EQ(m_canvas.m_lineWidth, 1.0f);
}

} // namespace sp_bone_drawing_obj_test
