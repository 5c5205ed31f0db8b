// Cycles, frame duplication, level extension and the advanced columnate fill.

#include "DC_CycleCommands.h"
#include "DopeSheetFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dc_cycle_commands_test
{

using dope_sheet_test::Cells;
using dope_sheet_test::FirstDifference;
using dope_sheet_test::Project;
using dope_sheet_test::SetCells;

AS_COVisIdx Column(CDopeSheetObj* scene, AS_DopeSheetLevelObj* level)
{
    return scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId());
}

TEST(DC_CycleCommand, ThreeCyclesFillTheFramesBelowAndUndoRemovesThem)
{
    Project p;
    SetCells(*p.vectorA, "A B C D E");
    std::vector<unsigned char> const before = p.Bytes();
    DC_CycleCommand command(p.project.get(), Project::Select(p.sceneA, {p.vectorA}, 0, 3),
                            p.sceneA->GetDopeSheetId(), 3);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Create Cycle")));
    EXPECT_EQ(Cells(*p.vectorA), "A B C D A B C D A B C D E");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B C D E");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(Cells(*p.vectorA), "A B C D A B C D A B C D E");
}

TEST(DC_CycleCommand, EveryColumnOfASelectionCyclesInItselfAndUndoCoversThemAll)
{
    // A cycle over two columns pastes each column below itself, and its undo removes the frames of both.
    Project p;
    AS_DrawingLevelObj* second = dope_sheet_test::AddVectorLevel(*p.sceneA, "U");
    SetCells(*p.vectorA, "A B Z");
    SetCells(*second, "P Q Y");
    std::vector<unsigned char> const before = p.Bytes();
    DC_CycleCommand command(p.project.get(), Project::Select(p.sceneA, {p.vectorA, second}, 0, 1),
                            p.sceneA->GetDopeSheetId(), 2);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Create Cycle")));
    EXPECT_EQ(Cells(*p.vectorA), "A B A B Z");
    EXPECT_EQ(Cells(*second), "P Q P Q Y");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B Z");
    EXPECT_EQ(Cells(*second), "P Q Y");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

TEST(DC_CycleCommand, OneCyclePastesNothingAndItsInverseRemovesNothing)
{
    Project p;
    SetCells(*p.vectorA, "A B C");
    std::vector<unsigned char> const before = p.Bytes();
    DC_CycleCommand command(p.project.get(), Project::Select(p.sceneA, {p.vectorA}, 0, 1),
                            p.sceneA->GetDopeSheetId(), 1);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Create Cycle")));
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B C");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

TEST(DC_DuplicateFrames, CopiesWithNewDrawingsBelowTheSelection)
{
    Project p;
    SetCells(*p.vectorA, "X Y A B Z");
    std::size_t const drawings = p.vectorA->GetCommon()->GetDrawingCount();
    AS_CellIterator selection = Project::Select(p.sceneA, {p.vectorA}, 2, 3);
    DC_DuplicateFrames command(p.project.get(), true, p.sceneA->GetDopeSheetId(), selection,
                               {Column(p.sceneA, p.vectorA)}, 2);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Duplicate Frame")));
    EXPECT_EQ(p.vectorA->GetCommon()->GetDrawingCount(), drawings + 4);
    std::string const cells = Cells(*p.vectorA);
    EXPECT_EQ(cells.substr(0, 8), "X Y A B ");
    EXPECT_EQ(cells.substr(cells.size() - 2), " Z");
    for (int frame = 4; frame < 8; ++frame)
        EXPECT_NE(p.vectorA->GetDrawing(frame), nullptr) << frame;
    EXPECT_NE(p.vectorA->GetCellDrawingId(4), p.vectorA->GetCellDrawingId(6));

    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "X Y A B Z");
    // The copies stay in the level, no longer exposed.
    EXPECT_EQ(p.vectorA->GetCommon()->GetDrawingCount(), drawings + 4);
}

// A dialog that answers as told and remembers what it was asked.
class FakeExtendDialog : public DS_ExtendExposureDlgInterface
{
public:
    int Exec() override
    {
        ++m_runs;
        return m_accept ? 1 : 0;
    }
    int Result() const override { return m_accept ? 1 : 0; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    void setFirstFrame(int frame) override { m_first = frame; }
    void SetFrame(int frame) override { m_proposed = frame; }
    int GetFrame() const override { return m_answer; }

    bool m_accept = false;
    int m_answer = 0;
    int m_runs = 0;
    int m_first = -1;
    int m_proposed = -1;
};

TEST(DC_ExtendLevels, LastExposuresReachTheCurrentFrameWithoutAsking)
{
    Project p;
    AS_DrawingLevelObj* second = dope_sheet_test::AddVectorLevel(*p.sceneA, "U");
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("P"), p.sceneA->GetNextLevelId(), 3);
    dope_sheet_test::AddLevel(*p.sceneA, peg);
    SetCells(*p.vectorA, "A B");
    SetCells(*second, "P P Q");
    int const pegRange = peg->Range();
    AS_GlobalCellIteratorObservable.SetCurrentPos(5, Column(p.sceneA, p.vectorA));
    FakeExtendDialog dialog;
    DC_ExtendLevels command(p.project.get(),
                            {Column(p.sceneA, p.vectorA), Column(p.sceneA, second), Column(p.sceneA, peg)},
                            AS_GlobalCellIteratorObservable);
    command.setDialog(&dialog);
    UT_Command* inverse = command.Execute();
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(dialog.m_runs, 0);
    EXPECT_EQ(Cells(*p.vectorA), "A B B B B B");
    EXPECT_EQ(Cells(*second), "P P Q Q Q Q");
    EXPECT_EQ(peg->Range(), pegRange);
    p.Undo().AddUndo(inverse, UT_String("Change Exposure"));
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B");
    EXPECT_EQ(Cells(*second), "P P Q");
}

TEST(DC_ExtendLevels, ADrawingAtTheCurrentFrameAsksAndCancellingChangesNothing)
{
    Project p;
    SetCells(*p.vectorA, "A B C");
    std::vector<unsigned char> const before = p.Bytes();
    AS_GlobalCellIteratorObservable.SetCurrentPos(1, Column(p.sceneA, p.vectorA));
    FakeExtendDialog dialog;
    DC_ExtendLevels command(p.project.get(), {Column(p.sceneA, p.vectorA)}, AS_GlobalCellIteratorObservable);
    command.setDialog(&dialog);
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_EQ(dialog.m_runs, 1);
    EXPECT_EQ(dialog.m_first, 1);
    EXPECT_EQ(dialog.m_proposed, 2);
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");

    // Accepted with frame 5 (counted from 1): the exposure at the current frame reaches frame 4.
    dialog.m_accept = true;
    dialog.m_answer = 5;
    std::unique_ptr<UT_Command> inverse(command.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(Cells(*p.vectorA), "A B B B B C");
}

struct ColumnateCase
{
    char const* name;
    int hold;
    int lastHold;
    bool backAndForth;
    // Positions among the level's drawing names (one item holding every name).
    int startString;
    int endString;
    char const* after;
};

// Named, not dumped byte by byte (the padding is never written).
void PrintTo(ColumnateCase const& c, std::ostream* os)
{
    *os << c.name;
}

class DC_AdvancedColumnateCases : public ::testing::TestWithParam<ColumnateCase>
{
};

TEST_P(DC_AdvancedColumnateCases, FillsTwelveNewFramesAndUndoRemovesThem)
{
    ColumnateCase const c = GetParam();
    Project p;
    SetCells(*p.vectorA, "A B C");
    std::vector<unsigned char> const before = p.Bytes();
    std::list<AS_MediaName> names;
    p.vectorA->GetNameCol(names);
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(names.front().m_parts.size(), 3u);
    AS_CellIterator at = Project::Select(p.sceneA, {p.vectorA}, 3, 3);
    UT_Command* inverse =
        DC_AdvancedColumnate(p.project.get(), at, names, 0, c.startString, 0, c.endString, c.hold, c.lastHold,
                             12, c.backAndForth, true, GUT_CommandContext(p.sceneA->GetDopeSheetId()));
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(Cells(*p.vectorA), std::string("A B C ") + c.after);
    p.Undo().AddUndo(inverse, UT_String("Advanced Cycle"));
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B C");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

INSTANTIATE_TEST_SUITE_P(
    Fills, DC_AdvancedColumnateCases,
    ::testing::Values(ColumnateCase{"Loop", 2, 2, false, 0, 2, "A A B B C C A A B B C C"},
                      ColumnateCase{"BackAndForth", 2, 2, true, 0, 2, "A A B B C C B B A A B B"},
                      ColumnateCase{"LongLastHold", 1, 4, false, 0, 2, "A B C C C C A B C C C C"},
                      ColumnateCase{"OnePosition", 1, 5, false, 1, 1, "B B B B B B B B B B B B"}),
    [](::testing::TestParamInfo<ColumnateCase> const& param) { return std::string(param.param.name); });

TEST(DC_AdvancedColumnate, OverwriteUndoPutsTheOldCellsBack)
{
    Project p;
    SetCells(*p.vectorA, "A B C X X X X");
    std::vector<unsigned char> const before = p.Bytes();
    std::list<AS_MediaName> names;
    p.vectorA->GetNameCol(names);
    UT_Command* inverse =
        DC_AdvancedColumnate(p.project.get(), Project::Select(p.sceneA, {p.vectorA}, 3, 3), names, 0, 0, 0, 1,
                             1, 1, 4, false, false, GUT_CommandContext(p.sceneA->GetDopeSheetId()));
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(Cells(*p.vectorA), "A B C A B A B");
    p.Undo().AddUndo(inverse, UT_String("Advanced Cycle"));
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B C X X X X");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

TEST(DC_AdvancedColumnate, RefusesWhatCouldNeverEndAndColumnsWithoutNames)
{
    Project p;
    SetCells(*p.vectorA, "A B C");
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("P"), p.sceneA->GetNextLevelId(), 3);
    dope_sheet_test::AddLevel(*p.sceneA, peg);
    std::vector<unsigned char> const before = p.Bytes();
    std::list<AS_MediaName> names;
    p.vectorA->GetNameCol(names);
    GUT_CommandContext const context(p.sceneA->GetDopeSheetId());
    // One position held 0 frames would loop for ever.
    EXPECT_EQ(DC_AdvancedColumnate(p.project.get(), Project::Select(p.sceneA, {p.vectorA}, 3, 3), names, 0, 1,
                                   0, 1, 2, 0, 6, false, true, context),
              nullptr);
    EXPECT_EQ(DC_AdvancedColumnate(p.project.get(), Project::Select(p.sceneA, {peg}, 0, 0), names, 0, 0, 0, 2,
                                   1, 1, 6, false, true, context),
              nullptr);
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

} // namespace dc_cycle_commands_test
