// The timeline's commands as a user meets them: the program's own actions, loaded from the resource folder,
// validated and triggered against the command handler of a timeline bound to a real project; the context
// menus the layer list fills, and the availability tests behind them.

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_SoundLevel.h"
#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "TL_LayerKinds.h"
#include "TL_LayersControl.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_TimelineRuler.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"

#include <QAction>
#include <algorithm>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using timeline_test::Scene;

// A timeline with its command handler, and the program's actions routed to it.
struct Commands
{
    explicit Commands(int levels) : scene(levels)
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), registry, &owner);
        UI_DialogController::SetActionRegistry(&registry);
    }
    ~Commands()
    {
        if (window)
            window->ConnectToDataSet(nullptr, nullptr);
        UI_DialogController::SetActionRegistry(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }
    void Open()
    {
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 200);
        window->ConnectToDataSet(scene.project.get(), nullptr);
        handler.SetTimeline(window.get());
    }
    TL_VelmarLayerList& List() { return window->GetLayerList(); }
    // A click on the layer's header, as the user selects it.
    void Select(AS_DopeSheetLevelObj* level)
    {
        int const row = List().GetRowOfInternalIndex(scene.IndexOf(level));
        ASSERT_GE(row, 0);
        TL_LayersControl& control = window->GetLayersView().GetControl();
        int const y = row * TL_Layer::GetLayerHeight() + TL_Layer::GetLayerHeight() / 2;
        TL_VisualControl* capture = control.OnLeftButtonDown(120, y, PL_Keyboard::Flags());
        control.OnLeftButtonUp(120, y, PL_Keyboard::Flags(), capture);
        ASSERT_EQ(List().GetInternalSelection().GetNumberOfLayers(), 1);
    }
    GUT_Action& Action(char const* id)
    {
        GUT_Action* action = registry.GetAction(QString::fromLatin1(id));
        EXPECT_NE(action, nullptr) << id;
        return *action;
    }
    // What a tool bar shows: the action validated without a menu.
    bool Enabled(char const* id)
    {
        GUT_Action& action = Action(id);
        action.validateAction();
        return action.isEnabled();
    }
    void Trigger(char const* id) { Action(id).GetQAction()->trigger(); }

    Scene scene;
    QObject owner;
    UI_Accelerators registry;
    TL_TimelineCommandHandlerQT handler;
    std::unique_ptr<TL_VelmarTimeline> window;
};

std::vector<std::string> Ids(TL_Menu const& menu)
{
    std::vector<std::string> ids;
    for (int i = 0; i < menu.GetNumberOfItems(); ++i)
    {
        TL_MenuItem const* item = menu.GetItem(i);
        if (auto const* simple = dynamic_cast<TL_SimpleMenuItem const*>(item))
            ids.push_back(simple->GetActionId().utf8());
        else if (auto const* sub = dynamic_cast<TL_Menu const*>(item))
            ids.push_back("[" + sub->GetItemName().utf8() + "]");
        else
            ids.push_back("-");
    }
    return ids;
}

} // namespace

// One table for the enable rules of the handler's update slots, over the selections that decide them: none,
// a parent with a child, the child, and the middle one of three top-level levels.
TEST(TL_TimelineCommandHandlerQT, EveryActionFollowsItsEnableRule)
{
    Commands commands(4);
    Scene& scene = commands.scene;
    // Level 2 under level 1; levels 1, 3 and 4 are the top level.
    scene.Order()->ChangeParent(scene.IndexOf(scene.levels[1]), scene.IndexOf(scene.levels[0]));
    for (AS_DrawingLevelObj* level : scene.levels)
        Scene::SetCells(*level, "A A B");
    commands.Open();
    commands.List().SetSelection(TL_Selection());

    struct Case
    {
        char const* id;
        bool none, parent, child, middle;
    };
    Case const cases[] = {
        // id                   none   parent child  middle
        {"editDeselect", false, true, true, true},
        {"selectchildren", false, true, false, false},
        {"tlSelectChilds", false, true, false, false},
        {"collapseexpand", false, true, true, true},
        {"tlSelectParent", false, false, true, false},
        {"tlSelectChild", false, true, false, false},
        {"tlSelectNextChild", false, true, false, true},
        {"tlSelectPreviousChild", false, false, false, true},
        {"tlCenterSelectedLevel", false, true, true, true},
        {"showsoundwaveforms", true, true, true, true},
        {"tlPlaybackRangeFree", true, true, true, true},
        {"tlPlaybackRangeAutomaticFit", true, true, true, true},
        // A whole row selected from its header has cells to clear.
        {"editDelete", false, true, true, true},
    };
    // "editDeselect" belongs to the edit menu; the handler's slot answers it through the dock's edit
    // commands, so the table asks the slot directly for that row.
    auto enabled = [&commands](char const* id)
    {
        if (std::string(id) == "editDeselect")
        {
            GUT_CmdUI ui;
            commands.handler.OnUpdateDeselectAll(&ui);
            return ui.m_enabled;
        }
        return commands.Enabled(id);
    };
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    AS_GlobalCellIteratorObservable.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, -1));
    for (Case const& row : cases)
        EXPECT_EQ(enabled(row.id), row.none) << "nothing selected: " << row.id;
    commands.Select(scene.levels[0]);
    for (Case const& row : cases)
        EXPECT_EQ(enabled(row.id), row.parent) << "parent selected: " << row.id;
    commands.Select(scene.levels[1]);
    for (Case const& row : cases)
        EXPECT_EQ(enabled(row.id), row.child) << "child selected: " << row.id;
    commands.Select(scene.levels[2]);
    for (Case const& row : cases)
        EXPECT_EQ(enabled(row.id), row.middle) << "middle selected: " << row.id;
}

TEST(TL_TimelineCommandHandlerQT, TriggeredActionsMoveTheSelectionAlongTheTree)
{
    Commands commands(3);
    Scene& scene = commands.scene;
    scene.Order()->ChangeParent(scene.IndexOf(scene.levels[1]), scene.IndexOf(scene.levels[0]));
    commands.Open();
    commands.Select(scene.levels[0]);

    // The selected parent and its child, in one selection.
    commands.Trigger("tlSelectChilds");
    EXPECT_EQ(commands.List().GetInternalSelection().GetNumberOfLayers(), 2);

    commands.Select(scene.levels[0]);
    commands.Trigger("tlSelectChild");
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), scene.levels[1]);
    commands.Trigger("tlSelectParent");
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), scene.levels[0]);
    commands.Trigger("tlSelectNextChild");
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), scene.levels[2]);
    commands.Trigger("tlSelectPreviousChild");
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), scene.levels[0]);

    // The scene-planning tools reach the same selection through the handler's interface.
    TL_TimelineCommHandlerQTIntr& tools = commands.handler;
    tools.OnSelectAll();
    EXPECT_EQ(commands.List().GetInternalSelection().GetNumberOfLayers(), 3);
    tools.OnDeselectAll();
    EXPECT_EQ(commands.List().GetInternalSelection().GetNumberOfLayers(), 0);
    EXPECT_FALSE(tools.IsDeletePossible());
}

TEST(TL_TimelineCommandHandlerQT, ToggleActionsShowTheirStateAndText)
{
    Commands commands(1);
    commands.Open();
    GUT_Action& waveforms = commands.Action("showsoundwaveforms");
    waveforms.validateAction();
    EXPECT_TRUE(waveforms.isOn());
    EXPECT_EQ(waveforms.text(), QStringLiteral("Hide Sound Waveforms"));
    commands.Trigger("showsoundwaveforms");
    EXPECT_FALSE(commands.List().MustDrawSoundWaveforms());
    waveforms.validateAction();
    EXPECT_FALSE(waveforms.isOn());
    EXPECT_EQ(waveforms.text(), QStringLiteral("Show Sound Waveforms"));

    // The playback range's two modes behave as radio items, in menus too.
    GUT_Action& free = commands.Action("tlPlaybackRangeFree");
    GUT_Action& fit = commands.Action("tlPlaybackRangeAutomaticFit");
    for (bool const toFree : {true, false, true})
    {
        commands.Trigger(toFree ? "tlPlaybackRangeFree" : "tlPlaybackRangeAutomaticFit");
        EXPECT_EQ(commands.window->GetTracksView().GetRuler().IsPlaybackRangeFree(), toFree);
        GUT_CmdUI freeUi, fitUi;
        commands.handler.OnUpdatePlaybackRangeFree(&freeUi);
        commands.handler.OnUpdatePlaybackRangeAutomaticFit(&fitUi);
        EXPECT_EQ(freeUi.m_menuCheck, toFree);
        EXPECT_EQ(fitUi.m_menuCheck, !toFree);
        free.validateAction();
        fit.validateAction();
        EXPECT_NE(free.isOn(), fit.isOn());
    }
}

TEST(TL_VelmarLayerList, HeaderMenusFollowTheSelectionAndEveryItemIsAnAction)
{
    Commands commands(2);
    Scene& scene = commands.scene;
    AS_SoundLevel* sound = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.scene->GetNextLevelId());
    scene.scene->AddLevel(sound, false);
    scene.Order()->ChangeParent(scene.IndexOf(sound), -1);
    commands.Open();
    TL_VelmarLayerList& list = commands.List();

    for (UT_String const& id : list.GetMenuActionIds())
        EXPECT_NE(commands.registry.GetAction(id.ToQString()), nullptr) << id.utf8();

    list.SetSelection(TL_Selection());
    TL_Menu none;
    list.FillMenuForLayerSelection(none);
    ASSERT_EQ(Ids(none), (std::vector<std::string>{"[New]", "-", "[Displa&y]"}));
    auto const* display = dynamic_cast<TL_Menu const*>(none.GetItem(2));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(Ids(*display),
              (std::vector<std::string>{"showalleffectsparameters", "hidealleffectsparameters"}));

    commands.Select(sound);
    TL_Menu soundMenu;
    list.FillMenuForLayerSelection(soundMenu);
    std::vector<std::string> const soundIds = Ids(soundMenu);
    ASSERT_GE(soundIds.size(), 3U);
    EXPECT_EQ(std::vector<std::string>(soundIds.end() - 3, soundIds.end()),
              (std::vector<std::string>{"-", "editSound", "modifyLipsync"}));
    EXPECT_EQ(soundIds.front(), "[Annotation Elements]");

    commands.Select(scene.levels[0]);
    TL_Menu drawingMenu;
    list.FillMenuForLayerSelection(drawingMenu);
    EXPECT_EQ(Ids(drawingMenu).back(), "insertElementAnnotation");

    // A vector element's frames offer Import and Vectorize, never the bitmap imports; a sound's end with
    // its edit commands.
    TL_Menu frames;
    list.FillMenuForTrackSelection(frames);
    std::vector<std::string> const frameIds = Ids(frames);
    EXPECT_NE(std::find(frameIds.begin(), frameIds.end(), "[Import and &Vectorize]"), frameIds.end());
    EXPECT_EQ(std::find(frameIds.begin(), frameIds.end(), "dopesheet_importMovie"), frameIds.end());
    EXPECT_EQ(frameIds.back(), "editDelete");
    commands.Select(sound);
    TL_Menu soundFrames;
    list.FillMenuForTrackSelection(soundFrames);
    EXPECT_EQ(Ids(soundFrames).front(), "dopesheet_ImportSound");
    EXPECT_EQ(Ids(soundFrames).back(), "modifyLipsync");
    list.SetSelection(TL_Selection());
    TL_Menu nothing;
    list.FillMenuForTrackSelection(nothing);
    EXPECT_EQ(nothing.GetNumberOfItems(), 0);
}

TEST(TL_VelmarLayerList, TheCurrentCamerasRowCannotBeDeleted)
{
    Commands commands(2);
    Scene& scene = commands.scene;
    auto* camera =
        AS_CameraLevelObj::BuildCamera(UT_String("Cam"), scene.scene->GetNextLevelId(), 10, 640, 480);
    scene.scene->AddLevel(camera, false);
    scene.Order()->ChangeParent(scene.IndexOf(camera), -1);
    scene.scene->SetCurrentCamera(camera);
    commands.Open();
    TL_VelmarLayerList& list = commands.List();

    commands.Select(camera);
    EXPECT_FALSE(list.IsSelectionCanBeDeleted());
    commands.Select(scene.levels[0]);
    EXPECT_TRUE(list.IsSelectionCanBeDeleted());
    // Through a selected parent too: the camera hangs under the first level.
    scene.Order()->ChangeParent(scene.IndexOf(camera), scene.IndexOf(scene.levels[0]));
    commands.window->GetLayerList().MarkForUpdate(true);
    commands.window->UpdateViews();
    commands.Select(scene.levels[0]);
    EXPECT_FALSE(list.IsSelectionCanBeDeleted());
    // Nothing selected deletes nothing.
    list.SetSelection(TL_Selection());
    EXPECT_FALSE(list.IsSelectionCanBeDeleted());
}

TEST(TL_VelmarLayerList, ExposureTestsReadTheCellUnderTheIterator)
{
    Commands commands(1);
    Scene& scene = commands.scene;
    Scene::SetCells(*scene.levels[0], "A . B B");
    commands.Open();
    TL_VelmarLayerList& list = commands.List();
    int const index = scene.IndexOf(scene.levels[0]);

    struct Case
    {
        int frame;
        bool editExposure, removeBlank, oneFilledCell;
    };
    Case const cases[] = {{0, true, false, true}, {1, false, true, false}, {3, true, false, true}};
    for (Case const& row : cases)
    {
        commands.Select(scene.levels[0]);
        AS_COVisIdx const at(AS_COVisIdx::eAllGroup, index);
        AS_GlobalCellIteratorObservable.SetSelection(row.frame, at, row.frame, at);
        AS_GlobalCellIteratorObservable.SetByLevel(false);
        AS_GlobalCellIteratorObservable.SetCurrentPos(row.frame, at);
        EXPECT_EQ(list.IsEditExposurePossible(), row.editExposure) << row.frame;
        EXPECT_EQ(list.IsRemoveBlankFramePossible(), row.removeBlank) << row.frame;
        bool first = true;
        bool filled = false;
        EXPECT_TRUE(list.IsExtendPossible(first, filled));
        EXPECT_FALSE(first);
        EXPECT_EQ(filled, row.oneFilledCell) << row.frame;
    }
    // No cell data on the clipboard: nothing to paste, whatever the cells.
    EXPECT_FALSE(list.IsPasteCellsPossible());
    list.SetSelection(TL_Selection());
    bool filled = true;
    EXPECT_FALSE(list.IsExtendExposurePossible(filled));
    EXPECT_FALSE(filled);
}
