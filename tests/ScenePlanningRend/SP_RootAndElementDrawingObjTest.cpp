// The skeleton's root marker and the element outlines of the staging views.

#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CGraphicOps.h"
#include "SP_BoneRootDrawingObj.h"
#include "SP_ElementDrawingObj.h"
#include "TracingCanvas.h"
#include "UT_Rect.h"
#include "VS_GraphicOpsRend.h"

#include <gtest/gtest.h>

#include <memory>

namespace sp_root_and_element_drawing_obj_test
{

namespace
{
class GizmoTest : public ::testing::Test
{
protected:
    GizmoTest() : m_ops(std::make_unique<CGraphicOps>())
    {
        VS_GetRendPart(*m_ops)->SetCanvas(&m_canvas);
        m_ops->SetWindowCoord(UT_Rect(0, 0, 100, 100));
        m_ops->SetProjectionMatrix(VS_Matrix::CreateIdentity());
        m_ops->SetViewMatrix(VS_Matrix::CreateIdentity());
        m_ops->SetModelMatrix(VS_Matrix::CreateIdentity());
    }

    VS_GraphicOpsRendFactory m_factory;
    TracingCanvas m_canvas;
    std::unique_ptr<CGraphicOps> m_ops;
};
} // namespace

TEST_F(GizmoTest, TheRootIsARingOfFifteenPixelsWithACrossReachingBeyondIt)
{
    std::unique_ptr<AS_SkeletonLevelObj> skeleton(
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), DopeSheetLevelId(1), 10));
    VS_Matrix moved;
    moved.TranslateMatrix(0.2f, 0.1f, 0.0f);
    m_ops->SetModelMatrix(moved);
    SP_BoneRootDrawingObj(skeleton.get()).DrawRoot(*m_ops, false, 0);

    ASSERT_EQ(m_canvas.m_draws.size(), 2u);
    // 64 segments, closed; 15 pixels of a 100-pixel window over 2 units are 0.3.
    TracingCanvas::Draw const& ring = m_canvas.m_draws[0];
    ASSERT_EQ(ring.vertices.size(), 65u);
    EXPECT_NEAR(ring.vertices[0].x - 0.2f, 0.3f, 1e-4f);
    EXPECT_NEAR(ring.vertices[0].y, 0.1f, 1e-4f);
    TracingCanvas::Draw const& cross = m_canvas.m_draws[1];
    ASSERT_EQ(cross.vertices.size(), 4u);
    EXPECT_NEAR(cross.vertices[0].y - 0.1f, 1.3f * 0.3f, 1e-4f);
    EXPECT_NEAR(cross.vertices[3].x - 0.2f, -1.3f * 0.3f, 1e-4f);
    EXPECT_EQ(ring.colours.at(0), VS_RGBA(255, 0, 0, 255));
    // The marker is placed in world space: the model matrix is left at the identity.
    EXPECT_EQ(m_ops->GetModelMatrix(), VS_Matrix::CreateIdentity());
    EXPECT_EQ(m_canvas.m_lineWidth, 1.0f);
}

TEST_F(GizmoTest, ElementsAreOutlinedOnlyOnTheirFrames)
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level(static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("D"), DopeSheetLevelId(2))));
    level->SetCellDrawingId(level->CreateDrawing(UT_String("1")), 2, 3);
    SP_ElementDrawingObj outline(level.get(), GR_Rect2d(GR_Point2d(-1.0, -2.0), GR_Point2d(3.0, 4.0)));

    struct Case
    {
        int frame;
        bool alternate;
        std::size_t draws;
        VS_RGBA colour;
    };
    for (Case const& c : {Case{1, false, 0u, VS_RGBA()}, Case{2, false, 1u, VS_RGBA(64, 64, 220, 255)},
                          Case{4, true, 1u, VS_RGBA(200, 200, 200, 255)}, Case{5, false, 0u, VS_RGBA()}})
    {
        m_canvas.Clear();
        outline.DrawSelectionBox(*m_ops, c.frame, c.alternate);
        ASSERT_EQ(m_canvas.m_draws.size(), c.draws) << c.frame;
        if (c.draws == 0)
            continue;
        TracingCanvas::Draw const& box = m_canvas.m_draws[0];
        ASSERT_EQ(box.vertices.size(), 5u);
        EXPECT_EQ(box.colours.at(0), c.colour) << c.frame;
        EXPECT_EQ(box.vertices[1].x, 3.0f);
        EXPECT_EQ(box.vertices[1].y, -2.0f);
        EXPECT_EQ(box.vertices[4].x, box.vertices[0].x);
    }

    // Seen from the side, an element parallel to the drawing plane is a vertical line.
    SP_ElementDrawingObj flat(level.get(), GR_Rect2d(GR_Point2d(0.5, -2.0), GR_Point2d(0.5, 4.0)));
    m_canvas.Clear();
    flat.DrawOnSideView(nullptr, *m_ops, 3);
    ASSERT_EQ(m_canvas.m_draws.size(), 1u);
    for (VS_Vector const& p : m_canvas.m_draws[0].vertices)
        EXPECT_EQ(p.x, 0.5f);
    EXPECT_EQ(m_canvas.m_draws[0].vertices[1].y, 4.0f);
    m_canvas.Clear();
    flat.DrawOnTopView(nullptr, *m_ops, 6);
    EXPECT_TRUE(m_canvas.m_draws.empty());
}

} // namespace sp_root_and_element_drawing_obj_test
