// Relabelling, lip-sync mapping and timing: which cells change, which drawings are made, and that undo gives
// back the cells and removes the drawings again.

#include "DC_LabelCommands.h"
#include "DC_TimingCommands.h"
#include "DopeSheetFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_PegLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "MediaTestSupport.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dc_label_and_timing_test
{

using dope_sheet_test::Cells;
using dope_sheet_test::FirstDifference;
using dope_sheet_test::Project;
using dope_sheet_test::SetCells;

TEST(DC_ReLabelCellCommand, NewNameMakesOneDrawingAndUndoTakesItAway)
{
    Project p;
    SetCells(*p.vectorA, "A A B C");
    std::size_t const drawings = p.vectorA->GetCommon()->GetDrawingCount();
    DC_ReLabelCellCommand command(p.project.get(), true, Project::Select(p.sceneA, {p.vectorA}, 1, 3),
                                  UT_String("Z"), p.sceneA->GetDopeSheetId(), false);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Change Label")));
    EXPECT_EQ(Cells(*p.vectorA), "A Z Z Z");
    EXPECT_EQ(p.vectorA->GetCommon()->GetDrawingCount(), drawings + 1);
    std::vector<unsigned char> const after = p.Bytes();

    // Undo and redo alternate two replace commands, each holding the cells the other replaces.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(p.Undo().Undo());
        EXPECT_EQ(Cells(*p.vectorA), "A A B C");
        EXPECT_FALSE(p.vectorA->FindDrawing(UT_String("Z")).IsValid());
        EXPECT_EQ(p.vectorA->GetCommon()->GetDrawingCount(), drawings);
        ASSERT_TRUE(p.Undo().Redo());
        EXPECT_EQ(Cells(*p.vectorA), "A Z Z Z");
        // The same drawing comes back: redo gives the stored project of the first run.
        EXPECT_EQ(FirstDifference(p.Bytes(), after), "same");
    }
}

TEST(DC_ReLabelCellCommand, EmptyNameBlanksAndAnExistingNameMakesNothing)
{
    struct Case
    {
        char const* name;
        char const* after;
    };
    for (Case const c : {Case{"", "A . . C"}, Case{"C", "A C C C"}})
    {
        Project p;
        SetCells(*p.vectorA, "A A B C");
        std::vector<unsigned char> const before = p.Bytes();
        std::size_t const drawings = p.vectorA->GetCommon()->GetDrawingCount();
        DC_ReLabelCellCommand command(p.project.get(), true, Project::Select(p.sceneA, {p.vectorA}, 1, 2),
                                      UT_String(c.name), p.sceneA->GetDopeSheetId(), false);
        ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Change Label")));
        EXPECT_EQ(Cells(*p.vectorA), c.after) << c.name;
        EXPECT_EQ(p.vectorA->GetCommon()->GetDrawingCount(), drawings) << c.name;
        ASSERT_TRUE(p.Undo().Undo());
        EXPECT_EQ(FirstDifference(p.Bytes(), before), "same") << c.name;
    }
}

TEST(DC_ReLabelCellCommand, ExposureFlagRelabelsTheRestOfTheExposureOnly)
{
    Project p;
    SetCells(*p.vectorA, "A A A A A A A A A A B B B B B B C");
    AS_CellIterator at = Project::Select(p.sceneA, {p.vectorA}, 12, 12);
    DC_ReLabelCellCommand command(p.project.get(), true, at, UT_String("X"), p.sceneA->GetDopeSheetId(),
                                  true);
    std::unique_ptr<UT_Command> inverse(command.Execute());
    EXPECT_EQ(Cells(*p.vectorA), "A A A A A A A A A A B B X X X X C");
    ASSERT_EQ(p.notices.m_timingIterators.size(), 1u);
    EXPECT_EQ(p.notices.m_timingIterators[0].GetTopFrame(), 12);
    EXPECT_EQ(p.notices.m_timingIterators[0].GetBottomFrame(), 15);
}

TEST(DC_ReLabelCellCommand, ColumnWithoutNamedCellsRefuses)
{
    Project p;
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("P"), p.sceneA->GetNextLevelId(), 10);
    dope_sheet_test::AddLevel(*p.sceneA, peg);
    std::vector<unsigned char> const before = p.Bytes();
    DC_ReLabelCellCommand command(p.project.get(), true, Project::Select(p.sceneA, {peg}, 0, 2),
                                  UT_String("X"), p.sceneA->GetDopeSheetId(), false);
    EXPECT_EQ(command.Execute(), nullptr);
    DC_ApplyLipsync mapping(p.project.get(), true, Project::Select(p.sceneA, {peg}, 0, 0),
                            {{true, UT_String("O")}}, p.sceneA->GetDopeSheetId());
    EXPECT_EQ(mapping.Execute(), nullptr);
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

// The media frames (from 1) a media link level shows from frame 0 to its last cell; "." for a gap.
std::string MediaCells(AS_MediaLinkLevelObj const& level)
{
    std::string text;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
    {
        AS_MediaName name;
        level.GetCellName(frame, name);
        text += (text.empty() ? "" : " ") +
                (name.m_parts.empty() ? std::string(".") : name.m_parts.front().utf8());
    }
    return text;
}

TEST(DC_ReLabelCellCommand, AMediaLinkColumnTakesAMediaNameAndMakesNoDrawing)
{
    struct Case
    {
        char const* name;
        // The relabel names the clip's media (its first frame), by its record or its typed name, or nothing.
        bool withMedia;
        char const* text;
        char const* after;
    } const cases[] = {
        {"the clip's media", true, "Walk", "1 2 1 1 5 6"},
        {"an empty name", false, "", "1 2 . . 5 6"},
        // Typed text naming the column's media (letter case aside) shows its first frame; typed text that
        // names no media of the column leaves the cells as they are.
        {"the typed name of the clip's media", false, "wALK", "1 2 1 1 5 6"},
        {"a typed name", false, "X", "1 2 3 4 5 6"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Project p;
        // The media of a template is built, and read back on undo, as part of the current project.
        CAnimationSetObj* const previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = p.project.get();
        struct Restore
        {
            CAnimationSetObj* project;
            ~Restore() { CAnimationSetObj::s_pAS = project; }
        } const restore{previous};
        auto* level = static_cast<AS_MediaLinkLevelObj*>(
            AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), p.sceneA->GetNextLevelId()));
        dope_sheet_test::AddLevel(*p.sceneA, level);
        level->SetMediaManager(p.project->GetMediaManager());
        TestTemplateNode walk(UT_Id(31), "Local/Walk", 6);
        unsigned int length = 0;
        ASSERT_TRUE(level->DropMedia(walk, 0, 1, length));
        ASSERT_EQ(MediaCells(*level), "1 2 3 4 5 6");
        std::vector<unsigned char> const before = p.Bytes();

        AS_MediaName name;
        name.m_parts.push_back(UT_String(c.text));
        if (c.withMedia)
        {
            std::list<AS_MediaName> column;
            level->GetNameCol(column);
            ASSERT_EQ(column.size(), 1u);
            name = column.front();
            ASSERT_NE(name.m_media, nullptr);
        }
        DC_ReLabelCellCommand command(p.project.get(), true, Project::Select(p.sceneA, {level}, 2, 3), name,
                                      p.sceneA->GetDopeSheetId());
        ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Change Label")));
        EXPECT_EQ(MediaCells(*level), c.after);
        std::vector<unsigned char> const after = p.Bytes();
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE(p.Undo().Undo());
            EXPECT_EQ(MediaCells(*level), "1 2 3 4 5 6");
            EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
            ASSERT_TRUE(p.Undo().Redo());
            EXPECT_EQ(MediaCells(*level), c.after);
            EXPECT_EQ(FirstDifference(p.Bytes(), after), "same");
        }
    }
}

TEST(DC_ApplyLipsync, ClearFlagsLeaveFramesAndEmptyNamesBlankThem)
{
    Project p;
    SetCells(*p.vectorA, "A A A A A A");
    DC_ApplyLipsync::Mapping const mapping = {{true, UT_String("O")},  {true, UT_String("E")},
                                              {true, UT_String("")},   {true, UT_String("O")},
                                              {false, UT_String("E")}, {true, UT_String("A")}};
    DC_ApplyLipsync command(p.project.get(), true, Project::Select(p.sceneA, {p.vectorA}, 0, 0), mapping,
                            p.sceneA->GetDopeSheetId());
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Modify Lip-Sync Mapping...")));
    EXPECT_EQ(Cells(*p.vectorA), "O E . O A A");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A A A A A A");
    EXPECT_FALSE(p.vectorA->FindDrawing(UT_String("O")).IsValid());
    EXPECT_FALSE(p.vectorA->FindDrawing(UT_String("E")).IsValid());
}

TEST(DC_RestoreTimingCommand, OneLengthForTwoExposuresAndUndoGivesTheOldLengthsBack)
{
    // The selection holds the top frame only: undo must still give back both exposures it changed.
    Project p;
    SetCells(*p.vectorA, "A B B B C");
    DC_RestoreTimingCommand command(p.project.get(), true, false, 4, {}, 2,
                                    Project::Select(p.sceneA, {p.vectorA}, 0, 0), p.sceneA->GetDopeSheetId());
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Change Exposure")));
    EXPECT_EQ(Cells(*p.vectorA), "A A A A B B B B C");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), "A B B B C");
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(Cells(*p.vectorA), "A A A A B B B B C");
}

TEST(DC_RestoreTimingCommand, PastTheLastCellChangesNothingAndSendsNothing)
{
    Project p;
    SetCells(*p.vectorA, "A B");
    AS_CellIterator at = Project::Select(p.sceneA, {p.vectorA}, 7, 7);
    DC_RestoreTimingCommand command(p.project.get(), true, false, 3, {}, 1, at, p.sceneA->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(command.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(Cells(*p.vectorA), "A B");
    EXPECT_TRUE(p.notices.m_notices.empty());
}

struct ExposureCase
{
    char const* name;
    char const* cells;
    int frame;
    int amount;
    char const* after;
};

// Named, not dumped byte by byte (the padding is never written).
void PrintTo(ExposureCase const& c, std::ostream* os)
{
    *os << c.name;
}

class DC_AddRemoveExposureCases : public ::testing::TestWithParam<ExposureCase>
{
};

TEST_P(DC_AddRemoveExposureCases, ChangesTheExposureAndUndoRestoresIt)
{
    ExposureCase const c = GetParam();
    Project p;
    SetCells(*p.vectorA, c.cells);
    std::vector<unsigned char> const before = p.Bytes();
    std::unique_ptr<UT_Command> inverse(DC_AddRemoveExposure(
        p.project.get(), true, c.amount, Project::Select(p.sceneA, {p.vectorA}, c.frame, c.frame),
        p.sceneA->GetDopeSheetId()));
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(Cells(*p.vectorA), c.after);
    p.Undo().AddUndo(inverse.release(), UT_String("Change Exposure"));
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(Cells(*p.vectorA), c.cells);
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");
}

INSTANTIATE_TEST_SUITE_P(
    Exposures, DC_AddRemoveExposureCases,
    ::testing::Values(ExposureCase{"DrawingGrows", "1 2 2 2 3 3 4", 4, 1, "1 2 2 2 3 3 3 4"},
                      ExposureCase{"BlankCellInsertsOneBlank", "1 . 2", 1, 2, "1 . . 2"},
                      ExposureCase{"RemoveTwoFrames", "1 2 3 4 5 6 7 8 9 10", 7, -2, "1 2 3 4 5 6 7 10"}),
    [](::testing::TestParamInfo<ExposureCase> const& param) { return std::string(param.param.name); });

} // namespace dc_label_and_timing_test
