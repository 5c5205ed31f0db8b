#include "DC_DrawingSelection.h"

#include "AS_CellIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace dc_drawing_selection_test
{

using namespace scene_test;

namespace
{
// The content carried with a drawing.
class TestPayload : public DC_DrawingPayload
{
public:
    void Load(CPersistentStore& store) override { store >> m_value; }
    void Store(CPersistentStore& store) const override { store << m_value; }
    int m_value = 0;
};

// Something that is not a drawing's content.
class NotAPayload : public CPersistentObjBase
{
public:
    void Load(CPersistentStore& store) override { store >> m_value; }
    void Store(CPersistentStore& store) const override { store << m_value; }
    int m_value = 0;
};
} // namespace

} // namespace dc_drawing_selection_test

template <> unsigned short const CPersistentType<dc_drawing_selection_test::TestPayload>::s_id = 31101;
template <> unsigned short const CPersistentType<dc_drawing_selection_test::NotAPayload>::s_id = 31102;

namespace dc_drawing_selection_test
{
static CPersistentType<TestPayload> s_payloadType("TestPayload");
static CPersistentType<NotAPayload> s_otherType("NotAPayload");

namespace
{
std::vector<DC_DrawingSelection::CellInfo> Cells(DC_DrawingSelection::DrawingInfo const& entry)
{
    return {entry.BeginCell(), entry.EndCell()};
}
} // namespace

TEST(DC_DrawingSelectionTest, SelectedCellsGiveEachDrawingOnceWithWhereItsLevelsExposeIt)
{
    auto project = NewProject();
    CDopeSheetObj& scene = *project->GetDopeSheet(AS_DopeSheetId(1));
    AS_VectorGraphicLevelObj* walk = AddVectorLevel(scene, "Walk");
    DopeSheetDrawingId const d1 = walk->CreateDrawing();
    DopeSheetDrawingId const d2 = walk->CreateDrawing();
    walk->SetCellDrawingId(d2, 0, 2);
    walk->SetCellDrawingId(d1, 3, 2);
    walk->SetCellDrawingId(d2, 6);
    DopeSheetLevelId const cloneId = scene.CloneLevel(walk->GetLevelId(), scene.GetNextLevelId(), false);
    ASSERT_TRUE(cloneId.IsValid());
    auto* clone = dynamic_cast<AS_DrawingLevelObj*>(scene.GetLevelPtr(cloneId));
    ASSERT_NE(clone, nullptr);
    clone->SetCellDrawingId(d1, 1);
    AS_VectorGraphicLevelObj* other = AddVectorLevel(scene, "Other");
    other->SetCellDrawingId(other->CreateDrawing(), 0, 3);

    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
    int const walkIndex = scene.GetSPCompositionOrder()->GetIdxFromLevelId(walk->GetLevelId());
    AS_COVisIdx const walkColumn(AS_COVisIdx::eAllGroup, walkIndex);

    struct Case
    {
        int first;
        int last;
        std::vector<DopeSheetDrawingId> drawings;
    };
    Case const cases[] = {
        {0, 1, {d2}},     // two cells of one drawing: one entry
        {2, 2, {}},       // an empty cell adds nothing
        {0, 6, {d2, d1}}, // order of first appearance, each once
        {3, 6, {d1, d2}},
    };
    for (Case const& c : cases)
    {
        it.SetSelection(c.first, walkColumn, c.last, walkColumn);
        DC_DrawingSelection selection;
        selection.BuildSelectionFromIterator(it, false);
        std::vector<DopeSheetDrawingId> got;
        for (auto entry = selection.BeginDrawing(); entry != selection.EndDrawing(); ++entry)
        {
            got.push_back(entry->m_key.m_drawing);
            EXPECT_EQ(entry->m_key.m_scene, AS_DopeSheetId(1));
            EXPECT_EQ(entry->m_key.m_level, walk->GetCommonLevelId());
            EXPECT_TRUE(entry->m_cells.empty());
        }
        EXPECT_EQ(got, c.drawings);
        EXPECT_EQ(selection.IsEmpty(), c.drawings.empty());
    }

    // With cells: d1 in the level and in its clone, level by level in scene order, frames increasing.
    it.SetSelection(3, walkColumn, 3, walkColumn);
    DC_DrawingSelection selection;
    selection.BuildSelectionFromIterator(it, true);
    using Cell = DC_DrawingSelection::CellInfo;
    std::vector<Cell> const expected = {Cell(walk->GetLevelId(), 3), Cell(walk->GetLevelId(), 4),
                                        Cell(cloneId, 1)};
    EXPECT_EQ(std::vector<Cell>(selection.BeginCell(), selection.EndCell()), expected);

    DC_DrawingSelection byKey;
    EXPECT_TRUE(byKey.BuildSelectionFromDrawing(
        project.get(), AS_DrawingKey(AS_DopeSheetId(1), walk->GetCommonLevelId(), d1)));
    EXPECT_EQ(Cells(*byKey.BeginDrawing()), expected);
    EXPECT_FALSE(byKey.BuildSelectionFromDrawing(
        project.get(), AS_DrawingKey(AS_DopeSheetId(9), walk->GetCommonLevelId(), d1)));
    // A level the scene lacks: an entry without cells; two entries: no cells of "the" entry.
    EXPECT_FALSE(byKey.BuildSelectionFromDrawing(
        project.get(), AS_DrawingKey(AS_DopeSheetId(1), DopeSheetLevelId(999), d1)));
    EXPECT_EQ(byKey.BeginCell(), byKey.EndCell());

    // A key from the current cell.
    it.SetCurrentPos(0, walkColumn);
    DC_DrawingSelection fromIterator;
    fromIterator.AddDrawing(it, d2);
    EXPECT_EQ(fromIterator.BeginDrawing()->m_key,
              AS_DrawingKey(AS_DopeSheetId(1), walk->GetCommonLevelId(), d2, UT_Id(-1)));
}

TEST(DC_DrawingSelectionTest, EntriesCellsAndPayloadsReadBackFromAStream)
{
    DC_DrawingSelection selection;
    auto* payload = new TestPayload;
    payload->m_value = 77;
    selection.AddDrawing(AS_DrawingKey(AS_DopeSheetId(2), DopeSheetLevelId(1001), DopeSheetDrawingId(1003)),
                         payload);
    selection.AddDrawing(AS_DrawingKey(AS_DopeSheetId(2), DopeSheetLevelId(1002), DopeSheetDrawingId(1004)));
    DC_DrawingSelection::DrawingInfo& second = *(selection.BeginDrawing() + 1);
    second.m_cells = {DC_DrawingSelection::CellInfo(DopeSheetLevelId(1002), 5),
                      DC_DrawingSelection::CellInfo(DopeSheetLevelId(1007), 0)};

    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store << selection;
        selection.StoreDrawings(store);
    }
    memory.Reset();
    DC_DrawingSelection read;
    read.AddDrawing(AS_DrawingKey());
    {
        CPersistentStore store(&memory, true);
        store >> read;
        read.LoadDrawings(store);
    }
    ASSERT_EQ(read.EndDrawing() - read.BeginDrawing(), 2);
    for (int i = 0; i < 2; ++i)
    {
        auto const& want = *(selection.BeginDrawing() + i);
        auto const& got = *(read.BeginDrawing() + i);
        EXPECT_EQ(got.m_key, want.m_key);
        EXPECT_EQ(Cells(got), Cells(want));
    }
    auto const* readPayload = dynamic_cast<TestPayload const*>(read.BeginDrawing()->GetPayload());
    ASSERT_NE(readPayload, nullptr);
    EXPECT_EQ(readPayload->m_value, 77);
    EXPECT_EQ((read.BeginDrawing() + 1)->GetPayload(), nullptr);

    // A copied entry takes the payload with it.
    DC_DrawingSelection::DrawingInfo const copy(*read.BeginDrawing());
    EXPECT_EQ(copy.GetPayload(), readPayload);
    EXPECT_EQ(read.BeginDrawing()->GetPayload(), nullptr);

    // Objects that are not a drawing's content, and a second reference to a payload already taken, give
    // entries without payload.
    DB_MemFile mixed;
    {
        CPersistentStore store(&mixed, true);
        NotAPayload foreign;
        TestPayload shared;
        store.StoreRegisteredObj(&foreign);
        store.StoreRegisteredObj(&shared);
        store.StoreRegisteredObj(&shared);
    }
    mixed.Reset();
    DC_DrawingSelection three;
    for (int i = 0; i < 3; ++i)
        three.AddDrawing(AS_DrawingKey());
    {
        CPersistentStore store(&mixed, true);
        three.LoadDrawings(store);
    }
    EXPECT_EQ(three.BeginDrawing()->GetPayload(), nullptr);
    EXPECT_NE((three.BeginDrawing() + 1)->GetPayload(), nullptr);
    EXPECT_EQ((three.BeginDrawing() + 2)->GetPayload(), nullptr);

    // A count beyond the bytes fails before anything is made, and keeps the entries.
    DB_MemFile damaged;
    {
        CPersistentStore store(&damaged, true);
        store << 0x7FFFFFFFu;
    }
    damaged.Reset();
    CPersistentStore store(&damaged, true);
    EXPECT_THROW(store >> read, DB_Exception);
    EXPECT_EQ(read.EndDrawing() - read.BeginDrawing(), 2);
}

} // namespace dc_drawing_selection_test
