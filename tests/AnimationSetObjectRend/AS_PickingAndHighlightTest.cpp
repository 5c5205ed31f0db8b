// Picking and selection feedback of the scene renderer: in the picking pass every drawn level (and the
// camera and peg gizmos) is an object of its own that a pixel maps back to; a level selected in the exposure
// sheet is drawn highlighted when the renderer is asked to.

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "RendTestSupport.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "VL_View.h"
#include "VS_GraphicOpsRend.h"

#include <gtest/gtest.h>

namespace
{
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

// A pick names its level.
class LevelPick : public GR_PickableObj
{
public:
    explicit LevelPick(AS_DopeSheetLevelObj* level) : m_level(level) {}
    AS_DopeSheetLevelObj* m_level;
};

class LevelPickFactory : public SP_PickableLevelObjFactoryInterface
{
public:
    LevelPickFactory() { _instance = this; }
    GR_PickableObj* GetPickableDSLevelObj(AS_DopeSheetLevelObj* level, bool) override
    {
        return new LevelPick(level);
    }
    GR_PickableObj* GetPickableGhostSpline(AS_DopeSheetLevelObj* level, AS_BaseLevelElement*) override
    {
        return new LevelPick(level);
    }
    GR_PickableObj* GetPickableSplinePointObj(AS_DopeSheetLevelObj* level, int) override
    {
        return new LevelPick(level);
    }
    GR_PickableObj* GetPickableFramePointObj(AS_DopeSheetLevelObj* level, int) override
    {
        return new LevelPick(level);
    }
    GR_PickableObj* GetPickableHandle(int, double) override { return nullptr; }
};

AS_DopeSheetLevelObj* LevelOf(GR_PickableObj* object)
{
    auto* pick = dynamic_cast<LevelPick*>(object);
    return pick ? pick->m_level : nullptr;
}

class PickingTest : public ::testing::Test
{
protected:
    PickingTest() : m_context(&m_canvas), m_drawer(m_canvas)
    {
        m_renderer.m_drawingDrawer = &m_drawer;
        Ops().SetRenderMode(false);
        // Gizmos draw as the camera view shows them.
        VS_GetRendPart(Ops())->SetView(&m_view);
    }
    ~PickingTest() override { AS_GlobalCellIteratorObservable = AS_CellIterator(); }

    CGraphicOps& Ops() { return m_context.Ops(); }

    LevelInfo Entry(AS_DopeSheetLevelObj* level, int index)
    {
        LevelInfo entry;
        entry.m_level = level;
        entry.m_index = index;
        entry.m_nestedData = &m_data;
        return entry;
    }

    void StartPicking()
    {
        Ops().SetColorTransform(&m_picking);
        Ops().m_pickMode = CGraphicOps::eScenePicking;
    }
    void StopPicking()
    {
        Ops().m_pickMode = CGraphicOps::eNoPicking;
        Ops().SetColorTransform(nullptr);
    }

    rend_test::SceneFixture m_fixture;
    VL_CameraView m_view;
    rend_test::DepthTracingCanvas m_canvas;
    rend_test::CanvasContext m_context;
    rend_test::LoggingDrawer m_drawer;
    AS_DopeSheetRenderer m_renderer;
    AS_DopeSheetRenderData m_data;
    GR_PickingColorTransform m_picking;
    LevelPickFactory m_factory;
};
} // namespace

TEST_F(PickingTest, EveryDrawnLevelAndGizmoIsAPickOfItsOwn)
{
    AS_VectorGraphicLevelObj* back = m_fixture.AddDrawing("Back");
    AS_VectorGraphicLevelObj* front = m_fixture.AddDrawing("Front");
    auto* camera =
        m_fixture.Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), m_fixture.NextId(), 10, 640, 480));
    m_data.Insert(Entry(back, 3));
    m_data.Insert(Entry(front, 2));
    m_data.Insert(Entry(camera, 1));

    StartPicking();
    m_renderer.Draw(Ops(), m_data, nullptr);
    StopPicking();

    // Drawn in list order, each in the colour that numbers it.
    ASSERT_EQ(m_picking.GetPickableCount(), 3u);
    EXPECT_EQ(LevelOf(m_picking.At(std::size_t(1))), back);
    EXPECT_EQ(LevelOf(m_picking.At(std::size_t(2))), front);
    EXPECT_EQ(LevelOf(m_picking.At(std::size_t(3))), camera);
    // Every object is closed again: what is drawn next picks as nothing.
    EXPECT_EQ(m_picking.At(m_picking.GetColor()), nullptr);
}

TEST_F(PickingTest, LevelsLockedAgainstPickingAreLeftOut)
{
    AS_VectorGraphicLevelObj* open = m_fixture.AddDrawing("Open");
    AS_VectorGraphicLevelObj* locked = m_fixture.AddDrawing("Locked");
    locked->SetScenePlanningLock(true);
    m_data.Insert(Entry(open, 2));
    m_data.Insert(Entry(locked, 1));
    StartPicking();
    m_renderer.Draw(Ops(), m_data, nullptr);
    StopPicking();
    ASSERT_EQ(m_picking.GetPickableCount(), 1u);
    EXPECT_EQ(LevelOf(m_picking.At(std::size_t(1))), open);
}

TEST_F(PickingTest, ASelectedLevelIsHighlightedOnlyWhenAskedAndNeverWhilePicking)
{
    AS_VectorGraphicLevelObj* selected = m_fixture.AddDrawing("Selected");
    AS_VectorGraphicLevelObj* other = m_fixture.AddDrawing("Other");
    m_data.Insert(Entry(selected, 2));
    m_data.Insert(Entry(other, 1));
    AS_GlobalCellIteratorObservable =
        AS_CellIterator(m_fixture.m_scene, m_fixture.m_scene->GetSPCompositionOrder());
    AS_GlobalCellIteratorObservable.SetSelection(selected);

    m_renderer.Draw(Ops(), m_data, nullptr);
    ASSERT_EQ(m_drawer.m_seen.size(), 2u);
    EXPECT_EQ(m_drawer.m_seen[0].m_kind, "normal");
    EXPECT_EQ(m_drawer.m_seen[1].m_kind, "normal");

    m_drawer.m_seen.clear();
    m_renderer.m_noSelectionHighlight = false;
    m_renderer.Draw(Ops(), m_data, nullptr);
    ASSERT_EQ(m_drawer.m_seen.size(), 2u);
    EXPECT_EQ(m_drawer.m_seen[0].m_kind, "highlight");
    EXPECT_EQ(m_drawer.m_seen[1].m_kind, "normal");
    // The context's own transform is back after the highlighted draw.
    EXPECT_TRUE(Ops().IsDefaultColorTransform());

    m_drawer.m_seen.clear();
    StartPicking();
    m_renderer.Draw(Ops(), m_data, nullptr);
    StopPicking();
    ASSERT_EQ(m_drawer.m_seen.size(), 2u);
    EXPECT_EQ(m_drawer.m_seen[0].m_kind, "normal");
}
