// Linked scenes: composed into nested render data, drawn, measured and lasso-tested at the media's frame.

#include "AS_MediaRendDecorators.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_LevelElementVisitors.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_TemplateNodeInterface.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "GR_BezierPath2d.h"
#include "RendTestSupport.h"
#include "SP_Cube.h"
#include "UT_Id.h"

#include <gtest/gtest.h>

namespace as_media_rend_decorators_test
{

namespace
{
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

// A template whose scene holds one vector level showing a drawing on media frame 2 only, over 6 frames.
class FrameTwoTemplate : public AS_TemplateNodeInterface
{
public:
    UT_Id GetId() const override { return UT_Id(77); }
    UT_String GetName() const override { return UT_String("Blink"); }
    UT_String GetFullDisplayName() const override { return UT_String("Local/Blink"); }
    bool IsTemplateNode() const override { return true; }
    void FailToLoad() override {}
    bool DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder& order, CAnimationSetObj*) const override
    {
        auto* level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Eye"), scene.GetNextLevelId()));
        scene.AddLevel(level, false);
        if (order.GetIdxFromLevelId(level->GetLevelId()) < 0)
            order.AddLevel(level->GetLevelId(), true);
        level->CreateCells(0, false, 6);
        DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(drawing, 2);
        if (AS_DopeSheetDrawingObj* record = level->GetDrawing(drawing))
            record->CreateDrawing();
        return true;
    }
};

class MediaTest : public ::testing::Test
{
protected:
    MediaTest() : m_context(&m_canvas), m_drawer(m_canvas)
    {
        m_link = m_fixture.Add(static_cast<AS_MediaLinkLevelObj*>(
            AS_MediaLinkLevelObj::BuildLevel(UT_String("Link"), m_fixture.NextId())));
        m_link->SetMediaManager(&m_manager);
        unsigned length = 0;
        EXPECT_TRUE(m_link->DropMedia(m_template, 10, 1, length));
        m_context.Ops().SetRenderMode(false);
    }

    std::size_t DrawsAt(int frame)
    {
        m_drawer.m_seen.clear();
        AS_MediaSequence const* sequence = m_link->GetMediaSequenceUnderSeq(frame, 1);
        if (!sequence)
            return 0;
        AS_MediaSequenceRendDecorator(sequence, &m_drawer)
            .Draw(m_context.Ops(), static_cast<unsigned>(frame));
        return m_drawer.m_seen.size();
    }

    rend_test::SceneFixture m_fixture;
    AS_MediaManager m_manager;
    FrameTwoTemplate m_template;
    AS_MediaLinkLevelObj* m_link = nullptr;
    rend_test::DepthTracingCanvas m_canvas;
    rend_test::CanvasContext m_context;
    rend_test::LoggingDrawer m_drawer;
};
} // namespace

TEST_F(MediaTest, ASequenceFromFrameTenShowsMediaFrameTwoAtTwelve)
{
    AS_MediaSequence const* sequence = m_link->GetMediaSequenceUnderSeq(12, 1);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetStartFrame(), 10u);
    EXPECT_EQ(sequence->GetLinkOffset(), 0u);
    EXPECT_EQ(DrawsAt(11), 0u);
    EXPECT_EQ(DrawsAt(12), 1u);
    EXPECT_EQ(DrawsAt(13), 0u);
}

TEST_F(MediaTest, BeforeItsFirstSequenceALinkHasNoBoxAndNoHit)
{
    EXPECT_EQ(m_link->GetMediaSequenceUnderSeq(5, 1), nullptr);
    AS_BaseLevelElementGetBBoxVisitor box(5);
    m_link->Accept(box);
    EXPECT_TRUE(box.m_box.IsEmpty());

    GR_BezierPath2d lasso;
    AS_BaseLevelElementIsIntersectingVisitor hit(5, lasso);
    m_link->Accept(hit);
    EXPECT_FALSE(hit.m_hit);
    SP_Cube cube;
    AS_MediaLinkLevelObjDecorator(m_link).GetBoundingCube(5, cube);
    EXPECT_TRUE(cube.IsEmpty());
}

TEST_F(MediaTest, TheCompositorNestsTheLinkedSceneWithItsPalettesAndDrawsIt)
{
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    compositor.Compose(&data, m_fixture.m_scene->GetSPCompositionOrder(), 12, DopeSheetLevelId(-1), nullptr,
                       true, false, false, true, VL_ViewType::eCameraView);
    ASSERT_EQ(data.GetRenderingList().size(), 1u);
    LevelInfo const& entry = *data.GetRenderingList().begin();
    EXPECT_EQ(entry.m_level, m_link);
    ASSERT_NE(entry.m_nestedData, nullptr);
    AS_MediaObj* media = m_link->GetMediaSequenceUnderSeq(12, 1)->GetMedia();
    EXPECT_EQ(entry.m_nestedData->m_paletteList, media->GetPaletteList());
    EXPECT_EQ(entry.m_nestedData->m_sceneId, media->GetDopeSheetId());
    EXPECT_EQ(entry.m_nestedData->m_frame, 2);
    ASSERT_EQ(entry.m_nestedData->GetRenderingList().size(), 1u);
    EXPECT_EQ(entry.m_nestedData->GetRenderingList().begin()->m_index, 0);

    AS_DopeSheetRenderer renderer;
    renderer.m_drawingDrawer = &m_drawer;
    renderer.Draw(m_context.Ops(), data, nullptr);
    EXPECT_EQ(m_drawer.m_seen.size(), 1u);
    EXPECT_FALSE(renderer.m_inMediaLink);
}

} // namespace as_media_rend_decorators_test
