// Inserting and removing cells: the commands undo one another, drawings made for new cells go again on
// undo, and removed cells come back whole in every cut mode.

#include "DC_CellCommands.h"
#include "DopeSheetFixture.h"

#include "AS_CommonDrawingLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_DrawingSelection.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dc_cell_commands_test
{

using dope_sheet_test::Cells;
using dope_sheet_test::FirstDifference;
using dope_sheet_test::Project;
using dope_sheet_test::SetCells;

std::size_t DrawingCount(AS_DrawingLevelObj const& level)
{
    return level.GetCommon()->GetDrawingCount();
}

int CountKind(dope_sheet_test::NoticeRecorder const& notices, int kind)
{
    int n = 0;
    for (dope_sheet_test::Notice const& notice : notices.m_notices)
        n += notice.kind == kind ? 1 : 0;
    return n;
}

TEST(DC_CreateCellsCommand, NewDrawingsInTwoColumnsGoWithOneUndo)
{
    Project p;
    AS_DrawingLevelObj* second = dope_sheet_test::AddVectorLevel(*p.sceneA, "U");
    SetCells(*p.vectorA, "A A B");
    SetCells(*second, "X");
    std::size_t const drawingsBefore = DrawingCount(*p.vectorA) + DrawingCount(*second);

    DC_CreateCellsCommand command(p.project.get(), true, 3, true,
                                  Project::Select(p.sceneA, {p.vectorA, second}, 10, 10), DD_DropMode(),
                                  p.sceneA->GetDopeSheetId(), true);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Insert Cells")));
    EXPECT_EQ(DrawingCount(*p.vectorA) + DrawingCount(*second), drawingsBefore + 6);
    EXPECT_EQ(Cells(*p.vectorA), "A A B . . . . . . . 1 2 3 .");
    EXPECT_EQ(Cells(*second), "X . . . . . . . . . 1 2 3 .");
    EXPECT_EQ(p.notices.Kinds(), std::vector<int>{25});
    std::vector<unsigned char> const after = p.Bytes();

    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(p.Undo().GetUndoCount(), 0u);
    EXPECT_EQ(DrawingCount(*p.vectorA) + DrawingCount(*second), drawingsBefore);
    // Inserting past the end first made the levels reach frame 10: those blank cells go as well.
    EXPECT_EQ(Cells(*p.vectorA), "A A B");
    EXPECT_EQ(Cells(*second), "X");

    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(Cells(*p.vectorA), "A A B . . . . . . . 1 2 3 .");
    EXPECT_EQ(Cells(*second), "X . . . . . . . . . 1 2 3 .");
    EXPECT_EQ(FirstDifference(p.Bytes(), after), "same");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A A B") << "a second undo gives the lengths back again";
    EXPECT_EQ(Cells(*second), "X");
}

TEST(DC_CreateCellsCommand, UndoKeepsBlankCellsTheLevelHadBeforeAndCellsAfterTheInsertion)
{
    struct Case
    {
        char const* cells;
        int blankAtEnd;
        int frame;
    };
    // Blank cells the level already had at its end, cells below the insertion, an insertion right at the end.
    for (Case const& c :
         {Case{"A", 2, 6}, Case{"A", 2, 2}, Case{"A B C D", 0, 1}, Case{"A B", 0, 2}, Case{"", 0, 3}})
    {
        SCOPED_TRACE(::testing::Message() << "\"" << c.cells << "\" + " << c.blankAtEnd << " at " << c.frame);
        Project p;
        SetCells(*p.vectorA, c.cells);
        p.vectorA->CreateCells(p.vectorA->GetCellCount(), true, c.blankAtEnd);
        std::string const cells = Cells(*p.vectorA);
        int const length = p.vectorA->GetCellCount();
        DC_CreateCellsCommand command(p.project.get(), true, 2, true,
                                      Project::Select(p.sceneA, {p.vectorA}, c.frame, c.frame), DD_DropMode(),
                                      p.sceneA->GetDopeSheetId(), true);
        ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Insert Cells")));
        ASSERT_TRUE(p.Undo().Undo());
        EXPECT_EQ(Cells(*p.vectorA), cells);
        EXPECT_EQ(p.vectorA->GetCellCount(), length);
    }
}

TEST(DC_CreateCellsCommand, WithoutDrawingsIsUndoneByAPlainRemoval)
{
    Project p;
    SetCells(*p.vectorA, "A B C");
    std::vector<unsigned char> const before = p.Bytes();
    DC_CreateCellsCommand command(p.project.get(), true, 2, false,
                                  Project::Select(p.sceneA, {p.vectorA}, 1, 1), DD_DropMode(),
                                  p.sceneA->GetDopeSheetId(), true);
    std::unique_ptr<UT_Command> inverse(command.Execute());
    EXPECT_EQ(Cells(*p.vectorA), "A . . B C");
    ASSERT_NE(dynamic_cast<DC_RemoveCellsCommand*>(inverse.get()), nullptr);
    inverse->RestoreContext();
    std::unique_ptr<UT_Command> redo(inverse->Execute());
    EXPECT_EQ(Cells(*p.vectorA), "A B C");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

TEST(DC_CreateCellsCommand, SilentStepWhoseUndoNotifies)
{
    Project p;
    SetCells(*p.vectorA, "A");
    DC_CreateCellsCommand command(p.project.get(), false, 1, false,
                                  Project::Select(p.sceneA, {p.vectorA}, 0, 0), DD_DropMode(),
                                  p.sceneA->GetDopeSheetId(), false);
    std::unique_ptr<UT_Command> inverse(command.Execute());
    EXPECT_TRUE(p.notices.m_notices.empty());
    auto* removal = dynamic_cast<DC_RemoveCellsCommand*>(inverse.get());
    ASSERT_NE(removal, nullptr);
    EXPECT_TRUE(removal->IsNotify());
    std::unique_ptr<UT_Command> redo(inverse->Execute());
    EXPECT_EQ(p.notices.Kinds(), std::vector<int>{26});
}

TEST(DC_CellCommands, SelectionWithoutColumnsChangesNothingButStillAnswers)
{
    Project p;
    SetCells(*p.vectorA, "A B");
    std::vector<unsigned char> const before = p.Bytes();
    AS_CellIterator none(p.sceneA, p.sceneA->GetSPCompositionOrder());
    none.SetEmptySelection();

    DC_CreateCellsCommand create(p.project.get(), true, 3, true, none, DD_DropMode(),
                                 p.sceneA->GetDopeSheetId(), true);
    std::unique_ptr<UT_Command> undoCreate(create.Execute());
    ASSERT_NE(undoCreate, nullptr);
    DC_RemoveCellsCommand remove(p.project.get(), true, none, DD_DropMode(), p.sceneA->GetDopeSheetId(), -1);
    std::unique_ptr<UT_Command> undoRemove(remove.Execute());
    ASSERT_NE(undoRemove, nullptr);
    std::unique_ptr<UT_Command> again(undoCreate->Execute());
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
    EXPECT_EQ(CountKind(p.notices, 25), 1);
    EXPECT_EQ(CountKind(p.notices, 26), 2);
}

TEST(DC_CreateCellsCommand, InsertedCellsGoOnUndoWhateverTheWriteMode)
{
    for (int writeMode : {1, 2, 3, 4})
    {
        Project p;
        SetCells(*p.vectorA, "A B C");
        std::vector<unsigned char> const before = p.Bytes();
        DD_DropMode mode;
        mode.m_writeMode = writeMode;
        DC_CreateCellsCommand command(p.project.get(), true, 2, false,
                                      Project::Select(p.sceneA, {p.vectorA}, 1, 1), mode,
                                      p.sceneA->GetDopeSheetId(), true);
        ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Insert Cells")));
        EXPECT_EQ(Cells(*p.vectorA), "A . . B C") << writeMode;
        ASSERT_TRUE(p.Undo().Undo());
        EXPECT_EQ(FirstDifference(p.Bytes(), before), "same") << writeMode;
    }
}

TEST(DC_CreateCellsCommand, ZeroCellsInsertNothingAndTheInverseRemovesNothing)
{
    Project p;
    SetCells(*p.vectorA, "A B C");
    std::vector<unsigned char> const before = p.Bytes();
    DC_CreateCellsCommand command(p.project.get(), true, 0, true,
                                  Project::Select(p.sceneA, {p.vectorA}, 1, 1), DD_DropMode(),
                                  p.sceneA->GetDopeSheetId(), true);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Insert Cells")));
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B C");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

struct RemoveCase
{
    int cutMode;
    char const* afterRemove;
    int inverseWriteMode;
};

// Named, not dumped byte by byte (the padding is never written).
void PrintTo(RemoveCase const& c, std::ostream* os)
{
    *os << "cut mode " << c.cutMode;
}

class DC_RemoveCellsModes : public ::testing::TestWithParam<RemoveCase>
{
};

TEST_P(DC_RemoveCellsModes, RemovesAfterTheCutModeAndUndoPutsTheCellsBack)
{
    RemoveCase const c = GetParam();
    Project p;
    AS_DrawingLevelObj* second = dope_sheet_test::AddVectorLevel(*p.sceneA, "U");
    SetCells(*p.vectorA, "A A B C D");
    SetCells(*second, "P Q R S T");
    std::vector<unsigned char> const before = p.Bytes();

    DD_DropMode mode;
    mode.m_reverseMode = c.cutMode;
    DC_RemoveCellsCommand command(p.project.get(), true, Project::Select(p.sceneA, {p.vectorA, second}, 1, 2),
                                  mode, p.sceneA->GetDopeSheetId(), -1);
    std::unique_ptr<DC_AddCellsCommand> reverse(
        dynamic_cast<DC_AddCellsCommand*>(command.GetReverseCommand()));
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->GetDropMode().m_writeMode, c.inverseWriteMode);

    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Remove Cells")));
    EXPECT_EQ(Cells(*p.vectorA), c.afterRemove);
    std::vector<unsigned char> const removed = p.Bytes();
    if (c.cutMode == 2)
        EXPECT_TRUE(p.notices.m_notices.empty());
    else
        EXPECT_EQ(p.notices.Kinds(), std::vector<int>{26});

    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A A B C D");
    EXPECT_EQ(Cells(*second), "P Q R S T");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(FirstDifference(p.Bytes(), removed), "same");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

INSTANTIATE_TEST_SUITE_P(CutModes, DC_RemoveCellsModes,
                         ::testing::Values(RemoveCase{0, "A C D", 1}, RemoveCase{1, "A . . C D", 2},
                                           RemoveCase{2, "A A B C D", 3},
                                           // Blanked like cut mode 1, so put back by overwriting too.
                                           RemoveCase{3, "A . . C D", 2}));

TEST(DC_RemoveCellsCommand, ClonesSharingOnePegLoseTheirCellsOnce)
{
    Project p;
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("P"), p.sceneA->GetNextLevelId(), 10);
    dope_sheet_test::AddLevel(*p.sceneA, peg);
    DopeSheetLevelId const cloneId = p.sceneA->CloneLevel(peg->GetLevelId(), DopeSheetLevelId(), true);
    AS_DopeSheetLevelObj* clone = p.sceneA->GetLevelPtr(cloneId);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(dynamic_cast<AS_PegLevelObj*>(clone)->GetCommonPegLevel(), peg->GetCommonPegLevel());
    int const range = peg->Range();

    DD_DropMode mode;
    mode.m_reverseMode = 0;
    DC_RemoveCellsCommand command(p.project.get(), true, Project::Select(p.sceneA, {peg, clone}, 2, 3), mode,
                                  p.sceneA->GetDopeSheetId(), -1);
    std::unique_ptr<UT_Command> inverse(command.Execute());
    EXPECT_EQ(peg->Range(), range - 2);
    EXPECT_EQ(clone->Range(), range - 2);
}

TEST(DC_AddFramesCommand, BlankFramesAtTheTopMoveEveryColumnDown)
{
    Project p;
    AS_DrawingLevelObj* second = dope_sheet_test::AddVectorLevel(*p.sceneA, "U");
    SetCells(*p.vectorA, "A B");
    SetCells(*second, "P");
    std::vector<unsigned char> const before = p.Bytes();
    DC_AddFramesCommand command(p.project.get(), true, 2, 0,
                                Project::Select(p.sceneA, {p.vectorA, second}, 0, 0), false, DD_DropMode(),
                                p.sceneA->GetDopeSheetId());
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Insert Frames")));
    EXPECT_EQ(Cells(*p.vectorA), ". . A B");
    EXPECT_EQ(Cells(*second), ". . P");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B");
    EXPECT_EQ(Cells(*second), "P");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

TEST(DC_CreateRemoveCellsAndDrawingsCommand, RemovesCellsBeforeDrawingsAndBringsBothBack)
{
    Project p;
    SetCells(*p.vectorA, "A B C");
    std::vector<unsigned char> const before = p.Bytes();
    AS_CellIterator cell = Project::Select(p.sceneA, {p.vectorA}, 1, 1);
    DC_DrawingSelection drawings;
    drawings.AddDrawing(cell, p.vectorA->FindDrawing(UT_String("B")));
    DD_DropMode mode;
    mode.m_reverseMode = 0;
    std::unique_ptr<UT_Command> removal(DC_CreateRemoveCellsAndDrawingsCommand(
        p.project.get(), true, cell, mode, drawings, p.sceneA->GetDopeSheetId()));
    ASSERT_NE(dynamic_cast<UT_ComplexCommand*>(removal.get()), nullptr);
    std::unique_ptr<UT_Command> undo(removal->Execute());
    EXPECT_EQ(Cells(*p.vectorA), "A C");
    EXPECT_FALSE(p.vectorA->FindDrawing(UT_String("B")).IsValid());
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(Cells(*p.vectorA), "A B C");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

} // namespace dc_cell_commands_test
