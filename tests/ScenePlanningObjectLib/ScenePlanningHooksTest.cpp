// The scene-planning layer's hooks in a project: the selection starts over whenever the project's current
// scene is set, scene notifications reach the selection through the project, and element levels of the scene
// model pivot on the drawing below them.

#include "SP_ScenePlanningHooks.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GR_VectorDrawingObj.h"
#include "LevelTestSupport.h"
#include "SP_SelectionManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace scene_planning_hooks_test
{

namespace
{

AS_PegLevelObj* AddPeg(CDopeSheetObj& scene, char const* name)
{
    auto* peg = AS_PegLevelObj::BuildPeg(UT_String(name), scene.GetNextLevelId(), 10);
    level_test::AddLevel(scene, peg);
    return peg;
}

CDopeSheetObj* AddScene(CAnimationSetObj& project, char const* name)
{
    auto* scene = new CDopeSheetObj();
    scene->Initialize(project.GetNextDopeSheetId(), UT_String(name), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    return scene;
}

bool IsSelected(AS_DopeSheetLevelObj* level)
{
    return AS_GlobalCellIteratorObservable.IsLevelSelected(level->GetLevelId());
}

} // namespace

TEST(ScenePlanningHooks, EverySceneChangeOfTheProjectStartsTheSelectionOver)
{
    SP_SelectionManager selection;
    SP_ScenePlanningHooks hooks(selection);
    {
        auto project = level_test::NewProject();
        CDopeSheetObj* first = project->GetCurrentDopeSheet();
        CDopeSheetObj* second = AddScene(*project, "Second");
        AS_PegLevelObj* peg = AddPeg(*first, "A");
        AS_PegLevelObj* other = AddPeg(*first, "B");

        hooks.Connect(*project);
        EXPECT_EQ(project->GetScenePlanningHooks(), &hooks);
        EXPECT_EQ(first->GetScenePlanningHooks(), &hooks);
        EXPECT_EQ(second->GetScenePlanningHooks(), &hooks);
        ASSERT_TRUE(selection.IsConnected());
        EXPECT_EQ(selection.GetProject(), project.get());

        struct Case
        {
            char const* what;
            std::function<void()> change;
        } const cases[] = {
            {"the same scene set again",
             [&] { project->SetCurrentDopeSheet(first, CAnimationSetObj::eScene); }},
            {"another scene by id", [&] { project->SetCurrentDopeSheet(second->GetDopeSheetId()); }},
        };
        for (Case const& c : cases)
        {
            SCOPED_TRACE(c.what);
            project->SetCurrentDopeSheet(first, CAnimationSetObj::eScene);
            AS_GlobalCellIteratorObservable.SetSelection(peg);
            ASSERT_TRUE(IsSelected(peg));
            selection.Disconnect();
            c.change();
            EXPECT_FALSE(IsSelected(peg));
            EXPECT_TRUE(selection.IsConnected());
            EXPECT_EQ(selection.GetProject(), project.get());
        }

        // The project's notifications reach the selection: removing the selected level empties it, removing
        // another keeps it.
        project->SetCurrentDopeSheet(first, CAnimationSetObj::eScene);
        for (auto const& [removed, keeps] : {std::pair{other, true}, std::pair{peg, false}})
        {
            AS_GlobalCellIteratorObservable.SetSelection(peg);
            AS_DopeSheetUpdateData data;
            data.m_scene = first;
            data.m_category = AS_DopeSheetUpdateData::eLevel;
            data.m_kind = AS_DopeSheetUpdateData::eLevelsRemoved;
            data.m_levelIds = {removed->GetLevelId()};
            project->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
            EXPECT_EQ(IsSelected(peg), keeps);
        }

        // Deleting the current scene makes another one current, which starts the selection over too.
        AS_GlobalCellIteratorObservable.SetSelection(peg);
        ASSERT_TRUE(IsSelected(peg));
        selection.Disconnect();
        project->DeleteDopeSheet(first->GetDopeSheetId(), false);
        EXPECT_EQ(project->GetCurrentDopeSheet(), second);
        EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsEmptySelection());
        EXPECT_TRUE(selection.IsConnected());

        // A scene added later is given the hooks too.
        EXPECT_EQ(AddScene(*project, "Third")->GetScenePlanningHooks(), &hooks);
    }
    // A closed project leaves nothing pointing into it.
    EXPECT_FALSE(selection.IsConnected());
    EXPECT_EQ(selection.GetProject(), nullptr);
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
}

TEST(ScenePlanningHooks, ReplacedHooksLeaveTheProjectAlone)
{
    SP_SelectionManager selection;
    SP_ScenePlanningHooks hooks(selection);
    auto project = level_test::NewProject();
    std::size_t const observers = project->GetDopeSheetNotifProxy()->GetObserverCount();
    hooks.Connect(*project);
    EXPECT_EQ(project->GetDopeSheetNotifProxy()->GetObserverCount(), observers + 1);
    project->SetScenePlanningHooks(nullptr);
    EXPECT_EQ(project->GetDopeSheetNotifProxy()->GetObserverCount(), observers);
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetScenePlanningHooks(), nullptr);

    // Without hooks a scene change no longer reaches the selection.
    selection.Disconnect();
    project->SetCurrentDopeSheet(project->GetCurrentDopeSheet(), CAnimationSetObj::eScene);
    EXPECT_FALSE(selection.IsConnected());
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
}

TEST(ScenePlanningHooks, AnElementPivotsOnTheDrawingBelowIt)
{
    auto project = level_test::NewProject();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    auto* element = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("E"), scene->GetNextLevelId()));
    level_test::AddLevel(*scene, element);
    auto* below = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("D"), scene->GetNextLevelId()));
    level_test::AddLevel(*scene, below, element);
    below->SetCellDrawingId(below->CreateDrawing(), 0, 5);
    auto* drawing = new GR_VectorDrawingObj();
    drawing->SetPivot(GR_Point2d(30, 40));
    below->GetDrawing(2)->SetDrawingObj(drawing);
    below->SetOffsetEW(5);

    element->SetCompositionOrder(scene->GetSPCompositionOrder());
    element->SetUseDrawingPivot(true);

    // Without the scene-planning layer the element has no drawing pivot; with it, the drawing's pivot carried
    // by the drawing level's own placement is added to the element's own.
    EXPECT_EQ(element->GetPegPivotPointValueAt(2, false), C3DPoint());
    SP_SelectionManager selection;
    SP_ScenePlanningHooks hooks(selection);
    hooks.Connect(*project);
    C3DPoint const pivot = element->GetPegPivotPointValueAt(2, false);
    EXPECT_NEAR(pivot.x, 35, 1e-4);
    EXPECT_NEAR(pivot.y, 40, 1e-4);
    EXPECT_EQ(element->GetPegPivotPointValueAt(2, true), C3DPoint());
    // Past the drawing's cells the drawing level's own rotation pivot stands in.
    C3DPoint const fallback = element->GetPegPivotPointValueAt(7, false);
    EXPECT_NEAR(fallback.x, 5, 1e-4);
    EXPECT_NEAR(fallback.y, 0, 1e-4);

    // A drawing level alone below nothing reports no pivot.
    below->SetCompositionOrder(scene->GetSPCompositionOrder());
    C3DPoint none;
    EXPECT_FALSE(below->GetDrawingPivot(2, none));
    project->SetScenePlanningHooks(nullptr);
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
}

} // namespace scene_planning_hooks_test
