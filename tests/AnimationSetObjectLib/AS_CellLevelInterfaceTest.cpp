#include "AS_CellLevelInterface.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace as_cell_level_interface_test
{

namespace
{

// The options a deletion reads; the drop modes of the drag payloads answer them the same way.
class CellMode : public AS_CellDropMode
{
public:
    CellMode(int readMode, bool drawingTiming) : m_readMode(readMode), m_drawingTiming(drawingTiming) {}
    int GetReadMode() const override { return m_readMode; }
    bool IsAnyPegFunction() const override { return false; }
    bool IsDrawingTiming() const override { return m_drawingTiming; }

private:
    int m_readMode;
    bool m_drawingTiming;
};

std::vector<int> Cells(AS_DrawingLevelObj const& level)
{
    std::vector<int> ids;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
        ids.push_back(level.GetCellDrawingId(frame).GetId());
    return ids;
}

} // namespace

TEST(AS_CellLevelInterfaceTest, TheIteratorSeesTheCurrentLevelThroughItsCellInterfaces)
{
    scene_test::SceneFixture const fixture;
    auto const project = scene_test::NewProject();
    CDopeSheetObj* scene = scene_test::AddScene(*project, "S");
    AS_VectorGraphicLevelObj* drawings = scene_test::AddVectorLevel(*scene, "A");
    auto* sound = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(sound, false);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_CellIterator iterator(scene, order);
    struct Case
    {
        AS_DopeSheetLevelObj* level;
        bool cells;
        bool named;
    };
    for (Case const c : {Case{drawings, true, true}, Case{sound, true, false}})
    {
        iterator.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, c.level->GetLevelId()));
        ASSERT_EQ(iterator.GetCurrentLevelPtr(), c.level);
        EXPECT_EQ(iterator.GetCellLevel() != nullptr, c.cells);
        EXPECT_EQ(iterator.GetNamedCellLevel() != nullptr, c.named);
    }
    iterator.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, -1));
    EXPECT_EQ(iterator.GetCellLevel(), nullptr);
    EXPECT_EQ(iterator.GetNamedCellLevel(), nullptr);
}

TEST(AS_CellLevelInterfaceTest, DeletingCellsFollowsTheReadMode)
{
    scene_test::SceneFixture const fixture;
    auto const project = scene_test::NewProject();
    CDopeSheetObj* scene = scene_test::AddScene(*project, "S");
    struct Case
    {
        char const* what;
        CellMode mode;
        int limit;
        std::vector<int> cells;
    };
    // Drawings 1002, 1003, 1004 on frames 0 to 2; frames 0 and 1 are deleted.
    Case const cases[] = {
        {"read mode 0 closes the gap", CellMode(0, true), -1, {1004}},
        {"read mode 1 empties", CellMode(1, true), -1, {-1, -1, 1004}},
        {"read mode 2 with a limit does nothing", CellMode(2, true), 5, {1002, 1003, 1004}},
        {"without drawing timing nothing", CellMode(0, false), -1, {1002, 1003, 1004}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "L");
        for (int frame = 0; frame < 3; ++frame)
        {
            level->CreateCells(frame, false, 1);
            level->SetCellDrawingId(level->CreateDrawing(), frame);
        }
        AS_NamedCellLevelInterface& cells = *level;
        cells.DeleteCells(0, 2, c.mode, c.limit);
        EXPECT_EQ(Cells(*level), c.cells);
        EXPECT_EQ(cells.ComputeDeleteCellsRange(0, 2, c.mode, c.limit), 2);
    }
}

} // namespace as_cell_level_interface_test
