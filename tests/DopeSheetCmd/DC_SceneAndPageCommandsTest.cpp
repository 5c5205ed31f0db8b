// Scene list commands, level visibility, pages with their drawings, and notes.

#include "DC_PageCommands.h"
#include "DC_SceneCommands.h"
#include "DopeSheetFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PageLevelObj.h"
#include "AS_PegLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace dc_scene_and_page_commands_test
{

using dope_sheet_test::Cells;
using dope_sheet_test::FirstDifference;
using dope_sheet_test::Project;
using dope_sheet_test::SetCells;

std::string SceneNames(CAnimationSetObj const& project)
{
    std::string names;
    for (CDopeSheetObj const* scene : project.GetDopeSheetOrder())
        names += scene->GetName().utf8();
    return names;
}

void AddScene(Project& p, char const* name)
{
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = p.project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String(name), p.project->GetMainPaletteList());
    p.project->AddDopeSheet(scene, -1);
    p.project->GetMainPaletteList()->AddNewScene(id);
}

TEST(DC_DeleteSceneCommand, DeletingTheCurrentSceneAndUndoingPutsItBackWhole)
{
    Project p;
    SetCells(*p.vectorA, "A B C");
    AS_DopeSheetId const id = p.sceneA->GetDopeSheetId();
    // The scene object is replaced when it comes back: keep ids, not pointers.
    DopeSheetLevelId const levelId = p.vectorA->GetLevelId();
    DC_DeleteSceneCommand command(p.project.get(), id, true, nullptr);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Delete Scene")));
    EXPECT_EQ(SceneNames(*p.project), "B");
    EXPECT_EQ(p.project->GetCurrentDopeSheet(), p.sceneB);
    EXPECT_EQ(p.notices.Kinds(), (std::vector<int>{1, 2}));

    p.notices.m_notices.clear();
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(SceneNames(*p.project), "AB");
    EXPECT_EQ(p.notices.Kinds(), std::vector<int>{0});
    CDopeSheetObj* back = p.project->GetDopeSheet(id);
    ASSERT_NE(back, nullptr);
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(back->GetLevelPtr(levelId));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Cells(*level), "A B C");

    // Redo deletes it again; undo brings the same content back from the stored copy.
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(SceneNames(*p.project), "B");
    ASSERT_TRUE(p.Undo().Undo());
    level = dynamic_cast<AS_DrawingLevelObj*>(p.project->GetDopeSheet(id)->GetLevelPtr(levelId));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Cells(*level), "A B C");
}

TEST(DC_AddSceneCommand, AddUndoRedoKeepsTheScene)
{
    Project p;
    auto scene = std::make_unique<CDopeSheetObj>();
    AS_DopeSheetId const id = p.project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene-2"), p.project->GetMainPaletteList());
    p.project->GetMainPaletteList()->AddNewScene(id);
    dope_sheet_test::SetCells(*dope_sheet_test::AddVectorLevel(*scene, "N"), "X Y");
    DC_AddSceneCommand command(p.project.get(), 1000000, scene.get(), nullptr);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Add Scene")));
    EXPECT_EQ(SceneNames(*p.project), "ABScene-2");
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(SceneNames(*p.project), "AB");
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(SceneNames(*p.project), "ABScene-2");
    CDopeSheetObj* added = p.project->GetDopeSheet(id);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->GetNumberOfLevel(), 1);
    EXPECT_EQ(Cells(*dynamic_cast<AS_DrawingLevelObj*>(added->GetLevelList().front().GetLevel())), "X Y");
}

TEST(DC_ReorderScene, MovesAndItsInverseMovesBack)
{
    struct Case
    {
        unsigned int from;
        unsigned int to;
        char const* after;
    };
    for (Case const c : {Case{0, 3, "BCAD"}, Case{3, 0, "DABC"}, Case{1, 1, "ABCD"}, Case{1, 2, "ABCD"}})
    {
        Project p;
        AddScene(p, "C");
        AddScene(p, "D");
        DC_ReorderScene command(p.project.get(), c.from, c.to, nullptr);
        std::unique_ptr<UT_Command> inverse(command.Execute());
        EXPECT_EQ(SceneNames(*p.project), c.after) << c.from << " " << c.to;
        EXPECT_EQ(p.notices.Kinds(), std::vector<int>{4});
        std::unique_ptr<UT_Command> again(inverse->Execute());
        EXPECT_EQ(SceneNames(*p.project), "ABCD") << c.from << " " << c.to;
    }
}

TEST(DC_SceneProperties, ToggleRenameAndSettingsUndo)
{
    Project p;
    AS_DopeSheetId const id = p.sceneB->GetDopeSheetId();
    DC_ToggleSceneVisibility toggle(p.project.get(), id);
    std::unique_ptr<UT_Command> back(toggle.Execute());
    EXPECT_FALSE(p.sceneB->IsVisible());
    std::unique_ptr<UT_Command> forth(back->Execute());
    EXPECT_TRUE(p.sceneB->IsVisible());

    DC_ChangeSceneProperties change(p.project.get(), id, UT_String("Night"), 0x102030);
    std::unique_ptr<UT_Command> restore(change.Execute());
    EXPECT_EQ(p.sceneB->GetName().utf8(), "Night");
    EXPECT_EQ(p.sceneB->GetBackgroundColor().r, 0x10);
    EXPECT_EQ(p.sceneB->GetBackgroundColor().b, 0x30);
    std::unique_ptr<UT_Command> again(restore->Execute());
    EXPECT_EQ(p.sceneB->GetName().utf8(), "B");
    EXPECT_EQ(p.sceneB->GetBackgroundColor().r, 255);

    int const rate = p.project->GetFrameRate();
    DC_ChangeASPropertiesCommand settings(p.project.get(), 12, 320, 240);
    std::unique_ptr<UT_Command> old(settings.Execute());
    EXPECT_EQ(p.project->GetFrameRate(), 12);
    std::unique_ptr<UT_Command> redo(old->Execute());
    EXPECT_EQ(p.project->GetFrameRate(), rate);
    EXPECT_EQ(p.notices.Kinds(),
              (std::vector<int>{7, 7, 8, 8, AS_DopeSheetUpdateData::eNone, AS_DopeSheetUpdateData::eNone}));
}

TEST(DC_SetSceneVisibleCommand, UndoRestoresEachLevelsOwnVisibility)
{
    Project p;
    AS_DrawingLevelObj* second = dope_sheet_test::AddVectorLevel(*p.sceneA, "U");
    AS_DrawingLevelObj* third = dope_sheet_test::AddVectorLevel(*p.sceneA, "T");
    AS_SPCompositionOrder* order = p.sceneA->GetSPCompositionOrder();
    std::vector<int> indices;
    for (AS_DopeSheetLevelObj* level :
         {static_cast<AS_DopeSheetLevelObj*>(p.vectorA), static_cast<AS_DopeSheetLevelObj*>(second),
          static_cast<AS_DopeSheetLevelObj*>(third)})
        indices.push_back(order->GetIdxFromLevelId(level->GetLevelId()));
    order->SetSceneVisible(indices[1], false);
    DC_SetSceneVisibleCommand command(p.project.get(), true, &AS_GlobalCellIteratorObservable, indices, false,
                                      p.sceneA->GetDopeSheetId());
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Hide")));
    for (int const index : indices)
        EXPECT_FALSE(order->IsSceneVisible(index));
    EXPECT_EQ(p.notices.Kinds(), std::vector<int>{10});
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_TRUE(order->IsSceneVisible(indices[0]));
    EXPECT_FALSE(order->IsSceneVisible(indices[1]));
    EXPECT_TRUE(order->IsSceneVisible(indices[2]));
}

TEST(DC_CreatePageCommand, NewPageComesAndGoesWithItsDrawing)
{
    Project p;
    auto* pages = dynamic_cast<AS_DrawingLevelObj*>(
        AS_PageLevelObj::BuildLevel(UT_String("Pages"), p.sceneA->GetNextLevelId()));
    dope_sheet_test::AddLevel(*p.sceneA, pages);
    DC_CreatePageCommand command(p.project.get(), true, 1, true, Project::Select(p.sceneA, {pages}, 0, 0),
                                 DD_DropMode(), p.sceneA->GetDopeSheetId());
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Create Page")));
    ASSERT_NE(pages->GetDrawing(0), nullptr);
    EXPECT_NE(pages->GetDrawing(0)->GetLoadedDrawingObj(), nullptr);
    std::vector<unsigned char> const created = p.Bytes();
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(pages->GetCommon()->GetDrawingCount(), 0u);
    // Only the empty cell that made the level reach frame 0 stays.
    EXPECT_EQ(Cells(*pages), ".");
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(FirstDifference(p.Bytes(), created), "same");

    // Removing the page and undoing, twice in a row.
    for (int round = 0; round < 2; ++round)
    {
        DC_DeletePageCommand remove(p.project.get(), true, Project::Select(p.sceneA, {pages}, 0, 0),
                                    DD_DropMode(), p.sceneA->GetDopeSheetId());
        ASSERT_TRUE(p.Undo().ExecuteCommand(&remove, UT_String("Remove Page")));
        EXPECT_EQ(pages->GetCommon()->GetDrawingCount(), 0u);
        ASSERT_TRUE(p.Undo().Undo());
        EXPECT_EQ(FirstDifference(p.Bytes(), created), "same") << round;
    }
}

TEST(DC_DeletePageCommand, EmptyCellRefuses)
{
    Project p;
    auto* pages = dynamic_cast<AS_DrawingLevelObj*>(
        AS_PageLevelObj::BuildLevel(UT_String("Pages"), p.sceneA->GetNextLevelId()));
    dope_sheet_test::AddLevel(*p.sceneA, pages);
    DC_DeletePageCommand remove(p.project.get(), true, Project::Select(p.sceneA, {pages}, 0, 0),
                                DD_DropMode(), p.sceneA->GetDopeSheetId());
    EXPECT_EQ(remove.Execute(), nullptr);
}

TEST(DC_ModifyCellNoteCommand, NoteAndUndoAndNothingOnAPeg)
{
    Project p;
    SetCells(*p.vectorA, "A B");
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("P"), p.sceneA->GetNextLevelId(), 3);
    dope_sheet_test::AddLevel(*p.sceneA, peg);
    std::vector<unsigned char> const before = p.Bytes();

    DC_ModifyCellNoteCommand note(p.project.get(), UT_String("look left"),
                                  Project::Select(p.sceneA, {p.vectorA}, 1, 1), p.sceneA->GetDopeSheetId());
    ASSERT_TRUE(p.Undo().ExecuteCommand(&note, UT_String("Modify Cell Note...")));
    EXPECT_EQ(p.vectorA->GetCellAnnotation(1).utf8(), "look left");
    EXPECT_EQ(p.notices.Kinds(), std::vector<int>{27});
    ASSERT_TRUE(p.Undo().Undo());
    EXPECT_EQ(p.vectorA->GetCellAnnotation(1).utf8(), "");
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");

    p.notices.m_notices.clear();
    DC_ModifyCellNoteCommand onPeg(p.project.get(), UT_String("x"), Project::Select(p.sceneA, {peg}, 0, 0),
                                   p.sceneA->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(onPeg.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_TRUE(p.notices.m_notices.empty());
    EXPECT_EQ(FirstDifference(p.Bytes(), before), "same");

    DC_ModifyElementNoteCommand element(p.project.get(), UT_String("hero"), p.vectorA->GetLevelId(),
                                        p.sceneA->GetDopeSheetId());
    std::unique_ptr<UT_Command> back(element.Execute());
    EXPECT_EQ(p.vectorA->GetAnnotation().utf8(), "hero");
    std::unique_ptr<UT_Command> forth(back->Execute());
    EXPECT_EQ(p.vectorA->GetAnnotation().utf8(), "");
    EXPECT_EQ(p.notices.Kinds(), (std::vector<int>{12, 12}));
}

} // namespace dc_scene_and_page_commands_test
