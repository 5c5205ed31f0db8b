#include "AS_DrawingLevelObj.h"

#include "AS_DrawingKey.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "GR_VectorDrawingObj.h"

#include <gtest/gtest.h>

#include <memory>

namespace as_drawing_level_obj_test
{

namespace
{
std::unique_ptr<AS_VectorGraphicLevelObj> NewLevel(char const* name = "Walk")
{
    return std::unique_ptr<AS_VectorGraphicLevelObj>(static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), DopeSheetLevelId(2001))));
}

// Cells from a text: a letter per frame names a drawing (made on first use), "." an empty cell.
std::unique_ptr<AS_VectorGraphicLevelObj> LevelFrom(char const* cells)
{
    auto level = NewLevel();
    std::map<char, DopeSheetDrawingId> drawings;
    for (int frame = 0; cells[frame]; ++frame)
    {
        char const c = cells[frame];
        if (c == '.')
        {
            level->CreateCells(frame, false, 1);
            continue;
        }
        if (!drawings.count(c))
            drawings[c] = level->CreateDrawing(UT_String(std::string(1, c).c_str()));
        level->SetCellDrawingId(drawings[c], frame);
    }
    return level;
}

std::string CellsOf(AS_DrawingLevelObj const& level)
{
    std::string text;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
    {
        AS_DopeSheetDrawingObj const* drawing = level.GetDrawing(frame);
        text += drawing ? drawing->GetNameSuffix().utf8() : std::string(".");
    }
    return text;
}
} // namespace

TEST(AS_DrawingLevelObjTest, BankHandsOutIdsAndNames)
{
    auto level = NewLevel();
    AS_CommonDrawingLevel& bank = *level->GetCommon();
    EXPECT_EQ(bank.GetNextDrawingName(), UT_String("1"));
    DopeSheetDrawingId const first = level->CreateDrawing();
    EXPECT_EQ(first, DopeSheetDrawingId(1002));
    EXPECT_EQ(level->GetDrawing(first)->GetNameSuffix(), UT_String("1"));
    EXPECT_EQ(level->GetDrawing(first)->GetName(), UT_String("Walk-1"));
    level->CreateDrawing(UT_String("2"));
    level->CreateDrawing(UT_String("7b"));
    EXPECT_EQ(bank.GetNextDrawingName(), UT_String("8"));
    EXPECT_EQ(NewLevel()->GetCommon()->GetNextDrawingName(), UT_String("1"));
    auto letters = NewLevel();
    letters->CreateDrawing(UT_String("A"));
    EXPECT_EQ(letters->GetCommon()->GetNextDrawingName(), UT_String("1"));
    EXPECT_EQ(letters->FindDrawing(UT_String("a")), DopeSheetDrawingId(1002));

    // Inserting an existing id answers the existing record.
    AS_DopeSheetDrawingObj* existing = bank.GetDrawing(first);
    EXPECT_EQ(bank.InsertDrawing(first), existing);
    EXPECT_EQ(existing->GetNameSuffix(), UT_String("1"));

    struct Order
    {
        char const* a;
        char const* b;
        bool less;
    };
    for (Order const& o : {Order{"2", "10", true}, Order{"10", "2", false}, Order{"A", "B", true},
                           Order{"0", "1", true}, Order{"B", "10", false}})
        EXPECT_EQ(DrawingNameSortPred(UT_String(o.a), UT_String(o.b)), o.less) << o.a << " < " << o.b;
}

TEST(AS_DrawingLevelObjTest, FramesAndRanges)
{
    auto empty = LevelFrom("....");
    EXPECT_EQ(empty->Range(), 0);
    EXPECT_EQ(empty->FirstFrame(), 0);
    EXPECT_EQ(empty->LastFrame(), 0);
    EXPECT_EQ(empty->ComputeMaxRange(), 3);

    auto lone = LevelFrom(".....A..");
    EXPECT_EQ(lone->FirstFrame(), 5);
    EXPECT_EQ(lone->LastFrame(), 5);
    EXPECT_EQ(lone->Range(), 1);
    EXPECT_TRUE(lone->IsEmpty(0, 4));
    EXPECT_FALSE(lone->IsEmpty(4, 5));
    EXPECT_EQ(lone->GetCellName(5), UT_String("Walk-A"));
    EXPECT_EQ(lone->GetCellName(50), UT_String());
    EXPECT_EQ(lone->GetCellDrawingId(50), DopeSheetDrawingId());
}

TEST(AS_DrawingLevelObjTest, CellEdits)
{
    auto level = LevelFrom("ABCD");
    level->CreateCells(10, true, 2);
    EXPECT_EQ(level->GetCellCount(), 13);
    EXPECT_EQ(CellsOf(*level), "ABCD.........");

    struct Case
    {
        char const* start;
        std::function<void(AS_DrawingLevelObj&)> edit;
        char const* expected;
    };
    std::vector<Case> const cases = {
        {"ABCD", [](AS_DrawingLevelObj& l) { l.CreateCells(1, true, 2); }, "A..BCD"},
        {"ABCD", [](AS_DrawingLevelObj& l) { l.CreateCells(1, false, 2); }, "A..D"},
        {"ABCD", [](AS_DrawingLevelObj& l) { l.CreateCells(3, false, 2); }, "ABC.."},
        {"ABCD", [](AS_DrawingLevelObj& l) { l.DeleteCells(1, 9, true); }, "A"},
        {"ABCD", [](AS_DrawingLevelObj& l) { l.DeleteCells(1, 2, false); }, "A..D"},
        {"ABCD", [](AS_DrawingLevelObj& l) { l.DeleteCells(7, 2, true); }, "ABCD"},
        {"AB", [](AS_DrawingLevelObj& l) { l.SetCellName(UT_String("a"), 3, 2); }, "AB.AA"},
        {"AB", [](AS_DrawingLevelObj& l) { l.SetCellName(UT_String("zz"), 0, 1); }, ".B"},
        {"AB", [](AS_DrawingLevelObj& l) { l.SetCellDrawingId(l.FindDrawing(UT_String("B")), 1, 3); },
         "ABBB"},
    };
    for (Case const& c : cases)
    {
        auto edited = LevelFrom(c.start);
        c.edit(*edited);
        EXPECT_EQ(CellsOf(*edited), c.expected) << c.start;
    }

    // Annotations outside the cells are neither written nor read.
    level->SetCellAnnotation(1, UT_String("keep"));
    level->SetCellAnnotation(40, UT_String("lost"));
    level->SetCellAnnotation(-1, UT_String("lost"));
    EXPECT_EQ(level->GetCellCount(), 13);
    EXPECT_EQ(level->GetCellAnnotation(1), UT_String("keep"));
    EXPECT_EQ(level->GetCellAnnotation(40), UT_String());
}

TEST(AS_DrawingLevelObjTest, TimingOfRuns)
{
    auto level = LevelFrom("ABBCCCC");
    int first = 0;
    int end = 0;
    level->SetTiming(0, 7, 2, first, end);
    EXPECT_EQ(CellsOf(*level), "AABBCC");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 6);

    // A span starting inside a run starts at the run; empty cells are left as they are.
    auto gaps = LevelFrom("AAA..B");
    gaps->SetTiming(1, 5, 1, first, end);
    EXPECT_EQ(CellsOf(*gaps), "A..B");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 4);
    gaps->SetTiming(9, 1, 2, first, end);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(end, -1);

    auto runs = LevelFrom("AAAABCCCCC..");
    int frame = 2;
    EXPECT_EQ(runs->GetCurrentExposure(frame), 4);
    EXPECT_EQ(frame, 0);
    frame = 11;
    EXPECT_EQ(runs->GetCurrentExposure(frame), 1);
    frame = 10;
    EXPECT_EQ(LevelFrom("A..B")->GetCurrentExposure(frame = 1), 2);
    EXPECT_EQ(frame, 1);
    frame = 30;
    EXPECT_EQ(runs->GetCurrentExposure(frame), 1);
    EXPECT_EQ(frame, 30);

    std::vector<int> lengths;
    EXPECT_EQ(runs->GetRangeTiming(2, 9, lengths), 10);
    EXPECT_EQ(lengths, (std::vector<int>{4, 1, 5}));
}

TEST(AS_DrawingLevelObjTest, NameColumnsAndCellNames)
{
    auto level = LevelFrom("B.A");
    level->CreateDrawing(UT_String("10"));
    level->CreateDrawing(UT_String("2"));
    std::list<AS_MediaName> names;
    level->GetNameCol(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.front().m_name, UT_String("Walk"));
    EXPECT_EQ(names.front().m_parts,
              (std::list<UT_String>{UT_String("2"), UT_String("10"), UT_String("A"), UT_String("B")}));
    AS_MediaName cell;
    level->GetCellName(1, cell);
    EXPECT_EQ(cell.m_parts, std::list<UT_String>{UT_String()});
    level->SetCellName(names.front(), 1, 1, 1);
    EXPECT_EQ(CellsOf(*level), "B10A");
    std::list<AS_MediaName> none;
    NewLevel()->GetNameCol(none);
    EXPECT_TRUE(none.empty());
}

TEST(AS_DrawingLevelObjTest, DrawingRecordsMoveTheirGraphicObject)
{
    auto level = NewLevel();
    AS_DopeSheetDrawingObj* record = level->GetDrawing(level->CreateDrawing());
    GR_DrawingObj* drawing = record->CreateDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(record->HasFile());
    AS_DopeSheetDrawingObj copy(*record);
    EXPECT_EQ(copy.GetLoadedDrawingObj(), drawing);
    EXPECT_EQ(record->GetLoadedDrawingObj(), nullptr);
    EXPECT_EQ(copy.GetNameSuffix(), UT_String("1"));

    // Released only by the last level that shows it.
    AS_DopeSheetDrawingObj* shown = level->GetDrawing(level->CreateDrawing());
    shown->SetDrawingObj(new GR_VectorDrawingObj());
    std::unique_ptr<AS_DopeSheetLevelObj> clone(level->Clone(DopeSheetLevelId(2002), true));
    level->PurgeForDelete();
    EXPECT_NE(shown->GetLoadedDrawingObj(), nullptr);
    clone.reset();
    level->PurgeForDelete();
    EXPECT_EQ(shown->GetLoadedDrawingObj(), nullptr);
}

TEST(AS_DrawingLevelObjTest, DuplicatesOwnCopiesOfTheDrawings)
{
    auto level = NewLevel();
    AS_DopeSheetDrawingObj* record = level->GetDrawing(level->CreateDrawing());
    record->SetDrawingObj(new GR_VectorDrawingObj());
    level->SetCellDrawingId(record->GetDrawingId(), 0, 2);
    std::unique_ptr<AS_DopeSheetLevelObj> duplicate(
        level->Duplicate(UT_String("Copy"), DopeSheetLevelId(2005), true));
    auto* copy = static_cast<AS_DrawingLevelObj*>(duplicate.get());
    EXPECT_EQ(copy->GetLevelName(), UT_String("Copy"));
    EXPECT_EQ(copy->GetCommonLevelId(), DopeSheetLevelId(2005));
    EXPECT_EQ(copy->GetCellCount(), 2);
    AS_DopeSheetDrawingObj* copied = copy->GetDrawing(0);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetLoadedDrawingObj(), nullptr);
    EXPECT_NE(copied->GetLoadedDrawingObj(), record->GetLoadedDrawingObj());
    EXPECT_EQ(copied->GetName(), UT_String("Copy-1"));
}

TEST(AS_DrawingLevelObjTest, DrawingKeysOrderWithoutTheirIdAndReadByVersion)
{
    AS_DrawingKey const a(AS_DopeSheetId(1), DopeSheetLevelId(2), DopeSheetDrawingId(3), UT_Id(5));
    AS_DrawingKey const b(AS_DopeSheetId(1), DopeSheetLevelId(2), DopeSheetDrawingId(3), UT_Id(6));
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(AS_DrawingKey(AS_DopeSheetId(1), DopeSheetLevelId(2), DopeSheetDrawingId(2)) < a);

    for (int version : {58, 63, 64})
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            store << a.m_scene << a.m_level << a.m_drawing;
            if (version > 58)
                store << a.m_id;
            if (version >= 64)
                store << 0;
        }
        memory.Reset();
        CPersistentStore store(&memory, true);
        store.SetFileVersion(version);
        AS_DrawingKey read;
        store >> read;
        EXPECT_EQ(read.m_id == a.m_id, version > 58) << version;
        EXPECT_EQ(read.m_drawing, a.m_drawing);
        EXPECT_EQ(memory.BytesLeft(), 0u) << version;
    }
}

TEST(AS_DrawingLevelObjTest, AnnotationsTravelWithTheirCells)
{
    auto level = LevelFrom("ABCDE");
    UT_String const longText(5000, u'n');
    level->SetCellAnnotation(0, UT_String("first"));
    level->SetCellAnnotation(2, longText);
    level->SetCellAnnotation(4, UT_String("last"));

    // Stored and read back, the long text taking more than the cells' minimum.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.StoreObject(level.get());
        store << 77;
    }
    memory.Reset();
    CPersistentStore store(&memory, true);
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* read = dynamic_cast<AS_DrawingLevelObj*>(object.get());
    ASSERT_NE(read, nullptr);
    int after = 0;
    store >> after;
    EXPECT_EQ(after, 77);
    EXPECT_EQ(CellsOf(*read), "ABCDE");
    EXPECT_EQ(read->GetCellAnnotation(0), UT_String("first"));
    EXPECT_EQ(read->GetCellAnnotation(2), longText);
    EXPECT_EQ(read->GetCellAnnotation(4), UT_String("last"));

    // Edits move annotations with their cells and drop those of removed cells.
    read->CreateCells(1, true, 2);
    EXPECT_EQ(read->GetCellAnnotation(4), longText);
    read->DeleteCells(0, 1, true);
    EXPECT_EQ(read->GetCellAnnotation(0), UT_String());
    EXPECT_EQ(read->GetCellAnnotation(3), longText);
    EXPECT_EQ(read->GetCellAnnotation(5), UT_String("last"));
    read->EmptyCells(3, 1);
    EXPECT_EQ(read->GetCellAnnotation(3), UT_String());
    int first = 0;
    int end = 0;
    read->SetTiming(5, 1, 3, first, end);
    EXPECT_EQ(read->GetCellAnnotation(5), UT_String("last"));
    EXPECT_EQ(read->GetCellAnnotation(6), UT_String());
    EXPECT_EQ(read->GetCellCount(), 8);
}

} // namespace as_drawing_level_obj_test
