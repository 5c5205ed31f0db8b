// The command base: the scene a command works on comes back in front of the user before its inverse runs,
// silent commands stay silent, and the timing notification command repeats itself.

#include "DC_Command.h"
#include "DopeSheetFixture.h"

#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace dc_command_test
{

using dope_sheet_test::Cells;
using dope_sheet_test::Notice;
using dope_sheet_test::Project;
using dope_sheet_test::SetCells;

// A minimal command of the base: exposes a named drawing in the current cell of its iterator, notifying
// timing when asked, and returns the command that puts the old name back. It records the scene that was
// current each time it ran.
class ExposeCommand : public DC_Command
{
public:
    ExposeCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator, char const* name,
                  AS_DopeSheetId const& scene, std::vector<CDopeSheetObj*>* runs)
        : DC_Command(project, notify, scene), m_iterator(iterator), m_name(name), m_runs(runs)
    {
    }

    UT_Command* Execute() override
    {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_iterator.GetCurrentLevelPtr());
        if (!level)
            return nullptr;
        m_runs->push_back(GetProject()->GetCurrentDopeSheet());
        int const frame = m_iterator.GetCurrentFrame();
        std::string const old = dope_sheet_test::CellName(*level, frame);
        DopeSheetDrawingId id = level->FindDrawing(UT_String(m_name.c_str()));
        if (!id.IsValid())
            id = level->CreateDrawing(UT_String(m_name.c_str()));
        level->SetCellDrawingId(id, frame);
        NotifyTiming(m_iterator);
        return new ExposeCommand(GetProject(), IsNotify(), m_iterator, old.c_str(), GetSceneId(), m_runs);
    }

    void RestoreContext() override
    {
        DC_Command::RestoreContext();
        InitCellIterator(m_iterator);
    }

private:
    AS_CellIterator m_iterator;
    std::string m_name;
    std::vector<CDopeSheetObj*>* m_runs;
};

std::vector<int> SceneKinds(std::vector<Notice> const& notices)
{
    std::vector<int> kinds;
    for (Notice const& n : notices)
        if (n.category == AS_DopeSheetUpdateData::eScene)
            kinds.push_back(n.kind);
    return kinds;
}

TEST(DC_Command, UndoInAnotherSceneMakesTheCommandsSceneCurrentFirst)
{
    Project p;
    SetCells(*p.vectorA, "A A");
    std::vector<CDopeSheetObj*> runs;
    ExposeCommand command(p.project.get(), true, Project::Select(p.sceneA, {p.vectorA}, 1, 1), "B",
                          p.sceneA->GetDopeSheetId(), &runs);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Expose")));
    EXPECT_EQ(Cells(*p.vectorA), "A B");

    p.project->SetCurrentDopeSheet(p.sceneB, CAnimationSetObj::eScene);
    p.notices.m_notices.clear();
    ASSERT_TRUE(p.Undo().Undo());

    EXPECT_EQ(Cells(*p.vectorA), "A A");
    EXPECT_EQ(p.project->GetCurrentDopeSheet(), p.sceneA);
    // Kind 6, then 5, both about scene A, then the inverse's own timing record.
    std::vector<Notice> const expected = {{AS_DopeSheetUpdateData::eScene, 6, p.sceneA},
                                          {AS_DopeSheetUpdateData::eScene, 5, p.sceneA},
                                          {AS_DopeSheetUpdateData::eTimingCategory, 25, p.sceneA}};
    EXPECT_EQ(p.notices.m_notices, expected);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], p.sceneA) << "the inverse ran before its scene was current";

    // Redo with the scene already current: no scene record.
    p.notices.m_notices.clear();
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(Cells(*p.vectorA), "A B");
    EXPECT_TRUE(SceneKinds(p.notices.m_notices).empty());
}

TEST(DC_Command, SilentCommandAndItsInverseSendNothing)
{
    Project p;
    SetCells(*p.vectorA, "A A A");
    std::vector<CDopeSheetObj*> runs;
    ExposeCommand command(p.project.get(), false, Project::Select(p.sceneA, {p.vectorA}, 2, 2), "C",
                          p.sceneA->GetDopeSheetId(), &runs);
    ASSERT_TRUE(p.Undo().ExecuteCommand(&command, UT_String("Expose")));
    ASSERT_TRUE(p.Undo().Undo());
    ASSERT_TRUE(p.Undo().Redo());
    EXPECT_EQ(Cells(*p.vectorA), "A A C");
    EXPECT_TRUE(p.notices.m_notices.empty());
}

TEST(DC_Command, StepsOfAGroupUndoInReverseOrderEachInItsScene)
{
    // One step in each scene, grouped: undo runs B's inverse first, then A's, each after its scene came back.
    Project p;
    SetCells(*p.vectorA, "A");
    SetCells(*p.vectorB, "A");
    std::vector<CDopeSheetObj*> runs;
    auto group = std::make_unique<UT_ComplexCommand>();
    ExposeCommand inA(p.project.get(), false, Project::Select(p.sceneA, {p.vectorA}, 0, 0), "X",
                      p.sceneA->GetDopeSheetId(), &runs);
    ExposeCommand inB(p.project.get(), false, Project::Select(p.sceneB, {p.vectorB}, 0, 0), "Y",
                      p.sceneB->GetDopeSheetId(), &runs);
    group->AddCommand(inA.Execute());
    group->AddCommand(inB.Execute());
    group->SetUpdateCommand(
        new DC_DopeSheetNotifyTiming(p.project.get(), nullptr, Project::Select(p.sceneA, {p.vectorA}, 0, 0)));
    runs.clear();
    p.notices.m_notices.clear();

    std::unique_ptr<UT_Command> redo(group->Execute());
    EXPECT_EQ(Cells(*p.vectorA), "A");
    EXPECT_EQ(Cells(*p.vectorB), "A");
    EXPECT_EQ(runs, (std::vector<CDopeSheetObj*>{p.sceneB, p.sceneA}));
    EXPECT_EQ(SceneKinds(p.notices.m_notices), (std::vector<int>{6, 5, 6, 5}));
    ASSERT_FALSE(p.notices.m_notices.empty());
    EXPECT_EQ(p.notices.m_notices.back(), (Notice{AS_DopeSheetUpdateData::eTimingCategory, 25, p.sceneA}));
}

TEST(DC_DopeSheetNotifyTiming, RepeatsTheSameRecordAndLeavesTheModelAlone)
{
    Project p;
    SetCells(*p.vectorA, "A B C D");
    dope_sheet_test::NoticeRecorder excluded;
    p.project->GetDopeSheetNotifProxy()->AddObserver(&excluded);
    std::vector<unsigned char> const before = p.Bytes();

    DC_DopeSheetNotifyTiming command(p.project.get(), &excluded,
                                     Project::Select(p.sceneA, {p.vectorA}, 1, 2));
    EXPECT_EQ(command.GetKind(), AS_DopeSheetUpdateData::eTiming);
    std::unique_ptr<UT_Command> undo(command.Execute());
    std::unique_ptr<UT_Command> redo(undo->Execute());

    std::vector<Notice> const once = {{AS_DopeSheetUpdateData::eTimingCategory, 25, p.sceneA}};
    std::vector<Notice> twice = once;
    twice.push_back(once.front());
    EXPECT_EQ(p.notices.m_notices, twice);
    for (AS_CellIterator const& sent : p.notices.m_timingIterators)
    {
        EXPECT_EQ(sent.GetTopFrame(), 1);
        EXPECT_EQ(sent.GetBottomFrame(), 2);
    }
    EXPECT_TRUE(excluded.m_notices.empty()) << "the originator heard its own notification";
    EXPECT_EQ(dope_sheet_test::FirstDifference(p.Bytes(), before), "same");
    p.project->GetDopeSheetNotifProxy()->RemoveObserver(&excluded);
}

TEST(DC_Command, InitCellIteratorRebindsToTheLiveSceneKeepingTheSelection)
{
    Project p;
    SetCells(*p.vectorA, "A B C D E");
    std::vector<CDopeSheetObj*> runs;
    ExposeCommand command(p.project.get(), true, AS_CellIterator(), "X", p.sceneA->GetDopeSheetId(), &runs);
    AS_CellIterator iterator = Project::Select(p.sceneA, {p.vectorA}, 2, 4);
    iterator.InitializeOnlyCompOrder(nullptr, nullptr);

    command.InitCellIterator(iterator);
    EXPECT_EQ(iterator.GetDopeSheet(), p.sceneA);
    EXPECT_EQ(iterator.GetCompOrder(), p.sceneA->GetSPCompositionOrder());
    EXPECT_EQ(command.GetCompOrder(), p.sceneA->GetSPCompositionOrder());
    EXPECT_EQ(iterator.GetTopFrame(), 2);
    EXPECT_EQ(iterator.GetBottomFrame(), 4);
    EXPECT_EQ(iterator.GetCurrentLevelPtr(), p.vectorA);

    // A command whose scene is gone binds to nothing and restores nothing.
    ExposeCommand orphan(p.project.get(), true, AS_CellIterator(), "X", AS_DopeSheetId(), &runs);
    orphan.InitCellIterator(iterator);
    EXPECT_EQ(iterator.GetDopeSheet(), nullptr);
    EXPECT_EQ(orphan.GetCompOrder(), nullptr);
    p.notices.m_notices.clear();
    orphan.RestoreContext();
    EXPECT_EQ(p.project->GetCurrentDopeSheet(), p.sceneA);
    EXPECT_TRUE(p.notices.m_notices.empty());
}

} // namespace dc_command_test
