// The timeline's commands as a user meets them: the program's own actions, loaded from the resource folder,
// validated and triggered against the command handler of a timeline bound to a real project; the context
// menus the layer list fills, and the availability tests behind them.

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_MediaSoundPlayback.h"
#include "AS_SceneSoundPlayback.h"
#include "AS_SoundLevel.h"
#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "MMX_SoundServices.h"
#include "MMX_SoundWriter.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "SE_MediaSoundServices.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundData.h"
#include "SE_SoundDataImplIntrf.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "SPO_SettingsMgr.h"
#include "TL_LayerKinds.h"
#include "TL_LayersControl.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_TimelineRuler.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_UndoRedoManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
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

namespace tracks_view_menu_test
{

// Types into the next number dialog and presses OK; `offered` gets what the field showed. A dialog that never
// comes fails the test instead of hanging it.
void AnswerNumberDialog(char const* typed, QString& offered)
{
    auto* const timer = new QTimer;
    auto* const clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, clock, typed, &offered]
                     {
                         auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         auto* edit = dialog != nullptr ? dialog->findChild<QLineEdit*>() : nullptr;
                         if (edit == nullptr && clock->elapsed() < 10000)
                             return;
                         timer->stop();
                         timer->deleteLater();
                         delete clock;
                         if (edit == nullptr)
                         {
                             ADD_FAILURE() << "no number dialog showed";
                             return;
                         }
                         offered = edit->text();
                         edit->setText(QString::fromLatin1(typed));
                         dialog->accept();
                     });
    timer->start();
}

} // namespace tracks_view_menu_test

// The playback range lives in the project's settings: a start moved in a view is written there and its other
// observers hear kind 6; another observer's change, told as kind 6, moves both views and is not echoed.
TEST(TL_VelmarTimeline, APlaybackStartMovedInAViewReachesTheSettingsAsKind6)
{
    Commands commands(1);
    Scene::SetCells(*commands.scene.levels[0], "A A B B C C D D E E");
    SPO_SettingsMgr settings(commands.scene.project.get());
    settings.SetPlaybackFreeRange(true);
    settings.SetPlaybackStartFrame(1);
    settings.SetPlaybackEndFrame(8);
    struct Observer : SPO_SettingsObserverInterface
    {
        void OnUpdateSPSettings(SPO_SettingsUpdateData const& change) override
        {
            kinds.push_back(change.m_kind);
        }
        std::vector<int> kinds;
    } other;
    settings.AddObserver(&other);
    commands.Open();
    commands.window->ConnectToDataSet(commands.scene.project.get(), &settings);
    TL_TracksView& view = commands.window->GetTracksView();
    TL_TracksView& extra = commands.window->GetExtraTracksView();
    // The views take the range the settings keep, and write nothing back.
    EXPECT_TRUE(view.IsPlaybackRangeFree());
    EXPECT_EQ(view.GetStartFrameRange(), 1);
    EXPECT_EQ(view.GetEndFrameRange(), 8);
    EXPECT_EQ(extra.GetStartFrameRange(), 1);
    EXPECT_TRUE(other.kinds.empty());

    QString offered;
    tracks_view_menu_test::AnswerNumberDialog("4", offered);
    commands.Trigger("changeplaybackstartframe");
    EXPECT_EQ(view.GetStartFrameRange(), 3);
    EXPECT_EQ(extra.GetStartFrameRange(), 3);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), 3);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), 8);
    EXPECT_EQ(other.kinds, std::vector<int>{SPO_SettingsUpdateData::ePlaybackStartFrame});

    other.kinds.clear();
    settings.SetPlaybackStartFrame(5);
    SPO_SettingsUpdateData const moved(SPO_SettingsUpdateData::ePlaybackStartFrame);
    settings.UpdateAllObserver(&other, moved);
    EXPECT_EQ(view.GetStartFrameRange(), 5);
    EXPECT_EQ(extra.GetStartFrameRange(), 5);
    EXPECT_TRUE(other.kinds.empty());

    // The end moved in a view is kind 7.
    tracks_view_menu_test::AnswerNumberDialog("7", offered);
    commands.Trigger("changeplaybackendframe");
    EXPECT_EQ(settings.GetPlaybackEndFrame(), 6);
    EXPECT_EQ(other.kinds, std::vector<int>{SPO_SettingsUpdateData::ePlaybackEndFrame});

    settings.RemoveObserver(&other);
    commands.window->ConnectToDataSet(commands.scene.project.get(), nullptr);
}

// With no row selected the tracks view offers the current frame and the playback range before the sound
// switches; every entry is a program action. A selected row brings only the track selection's items.
TEST(TL_TracksView, ContextMenuWithoutSelectionOffersFramesAndPlaybackRange)
{
    Commands commands(1);
    Scene::SetCells(*commands.scene.levels[0], "A A B");
    commands.Open();
    commands.List().SetSelection(TL_Selection());
    TL_TracksView& view = commands.window->GetTracksView();
    TL_Menu none;
    view.FillMenu(none, 50, 40);
    ASSERT_EQ(Ids(none),
              (std::vector<std::string>{"interactiveplaybackChangecurrentframe", "-", "[Playback Range]",
                                        "changeplaybackstartframe", "changeplaybackendframe", "-",
                                        "showsoundwaveforms", "SoundPlaybackSP", "SoundScrubbingSP"}));
    auto const* range = dynamic_cast<TL_Menu const*>(none.GetItem(2));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(Ids(*range), (std::vector<std::string>{"playbackrangeAutomaticfit", "playbackrangeFree"}));
    for (std::string const& id : Ids(none))
    {
        bool const isAction = id != "-" && id.front() != '[';
        EXPECT_TRUE(!isAction || commands.registry.GetAction(QString::fromStdString(id)) != nullptr) << id;
    }
    for (std::string const& id : Ids(*range))
        EXPECT_NE(commands.registry.GetAction(QString::fromStdString(id)), nullptr) << id;

    // The sub-menu's two modes are radio items: the mark follows the mode, whichever way it was chosen.
    auto marks = [range]
    {
        return std::pair{static_cast<TL_SimpleMenuItem const*>(range->GetItem(0))->IsChecked(),
                         static_cast<TL_SimpleMenuItem const*>(range->GetItem(1))->IsChecked()};
    };
    commands.Trigger("playbackrangeAutomaticfit");
    EXPECT_FALSE(view.IsPlaybackRangeFree());
    EXPECT_EQ(marks(), std::pair(true, false));
    // A fitted range spans the scene's frames.
    EXPECT_EQ(view.GetStartFrameRange(), 0);
    EXPECT_EQ(view.GetEndFrameRange(), 2);
    EXPECT_FALSE(commands.Enabled("changeplaybackstartframe"));
    EXPECT_FALSE(commands.Enabled("changeplaybackendframe"));
    EXPECT_TRUE(commands.Enabled("interactiveplaybackChangecurrentframe"));
    commands.Trigger("playbackrangeFree");
    EXPECT_TRUE(view.IsPlaybackRangeFree());
    EXPECT_EQ(marks(), std::pair(false, true));
    EXPECT_TRUE(commands.Enabled("changeplaybackstartframe"));
    EXPECT_TRUE(commands.Enabled("changeplaybackendframe"));

    commands.Select(commands.scene.levels[0]);
    TL_Menu selected;
    view.FillMenu(selected, 50, 40);
    std::vector<std::string> const ids = Ids(selected);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "interactiveplaybackChangecurrentframe"), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "showsoundwaveforms"), ids.end());
}

// The number dialogs show frames counted from 1, from the current frame, and take nothing outside 1 to the
// list's maximum; the playback range never ends before it starts.
TEST(TL_TracksView, NumberDialogsSetTheCurrentFrameAndThePlaybackRange)
{
    Commands commands(1);
    Scene::SetCells(*commands.scene.levels[0], "A A B B C C D D E E");
    commands.Open();
    TL_TracksView& view = commands.window->GetTracksView();
    commands.Trigger("playbackrangeFree");
    int const maximum = commands.List().GetMaxNumberOfFrames();
    std::string const tooFar = std::to_string(maximum + 1);
    std::string const last = std::to_string(maximum);

    struct Case
    {
        char const* action;
        std::string typed;
        int startBefore, endBefore;
        int current, start, end;
    };
    // Frames in the table count from 0, as the program does; the typed numbers count from 1.
    Case const cases[] = {
        {"interactiveplaybackChangecurrentframe", "1", 2, 6, 0, 2, 6},
        {"interactiveplaybackChangecurrentframe", "8", 2, 6, 7, 2, 6},
        // Below 1 is raised to 1; above the maximum is refused and changes nothing.
        {"interactiveplaybackChangecurrentframe", "0", 2, 6, 0, 2, 6},
        {"interactiveplaybackChangecurrentframe", tooFar, 2, 6, 4, 2, 6},
        {"interactiveplaybackChangecurrentframe", last, 2, 6, maximum - 1, 2, 6},
        {"changeplaybackstartframe", "4", 2, 6, 4, 3, 6},
        // A start beyond the end takes the end with it, an end before the start the start.
        {"changeplaybackstartframe", "9", 2, 6, 4, 8, 8},
        {"changeplaybackendframe", "2", 4, 6, 4, 1, 1},
        {"changeplaybackendframe", "9", 2, 6, 4, 2, 8},
        {"changeplaybackendframe", tooFar, 2, 6, 4, 2, 6},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(std::string(row.action) + " " + row.typed);
        commands.window->SetCurrentFrame(4, true);
        view.SetStartFrameRange(row.startBefore, false);
        view.SetEndFrameRange(row.endBefore, false);
        QString offered;
        tracks_view_menu_test::AnswerNumberDialog(row.typed.c_str(), offered);
        commands.Trigger(row.action);
        EXPECT_EQ(offered, QStringLiteral("5"));
        EXPECT_EQ(view.GetCurrentFrame(), row.current);
        EXPECT_EQ(view.GetControl().GetCurrentFrame(), row.current);
        // The scene follows the view's current frame.
        EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), row.current);
        EXPECT_EQ(view.GetStartFrameRange(), row.start);
        EXPECT_EQ(view.GetEndFrameRange(), row.end);
    }

    // A cancelled dialog changes nothing.
    commands.window->SetCurrentFrame(4, true);
    QTimer::singleShot(0,
                       []
                       {
                           if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                               dialog->reject();
                       });
    commands.Trigger("interactiveplaybackChangecurrentframe");
    EXPECT_EQ(view.GetCurrentFrame(), 4);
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
    // Ease In/Out sits beside the segment commands it is one of.
    auto const segment = std::find(frameIds.begin(), frameIds.end(), "pegSetNonConstantInterval");
    ASSERT_NE(segment, frameIds.end());
    ASSERT_NE(segment + 1, frameIds.end());
    EXPECT_EQ(*(segment + 1), "pegEaseInOut");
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
    // A test run before this one in the same program may have left cells on the clipboard.
    QGuiApplication::clipboard()->clear();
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

namespace
{

// The media services as the program installs them, for one test only.
class InstalledSoundServices
{
public:
    InstalledSoundServices()
        : m_data(SE_SoundDataAbstrFactory::m_impl), m_buffers(SE_SoundBufferFactoryAbstract::m_impl),
          m_players(SE_SoundPlayerManagerAbstract::m_impl), m_media(SE_MediaSoundServices::m_impl),
          m_mediaPlayback(AS_MediaSoundPlaybackFactory::m_impl), m_sceneSound(AS_SceneSoundFactory::m_impl)
    {
        MMX_InstallSoundServices();
    }
    ~InstalledSoundServices()
    {
        SE_SoundDataAbstrFactory::m_impl = m_data;
        SE_SoundBufferFactoryAbstract::m_impl = m_buffers;
        SE_SoundPlayerManagerAbstract::m_impl = m_players;
        SE_MediaSoundServices::m_impl = m_media;
        AS_MediaSoundPlaybackFactory::m_impl = m_mediaPlayback;
        AS_SceneSoundFactory::m_impl = m_sceneSound;
    }
    InstalledSoundServices(InstalledSoundServices const&) = delete;
    InstalledSoundServices& operator=(InstalledSoundServices const&) = delete;

private:
    decltype(SE_SoundDataAbstrFactory::m_impl) m_data;
    decltype(SE_SoundBufferFactoryAbstract::m_impl) m_buffers;
    decltype(SE_SoundPlayerManagerAbstract::m_impl) m_players;
    decltype(SE_MediaSoundServices::m_impl) m_media;
    decltype(AS_MediaSoundPlaybackFactory::m_impl) m_mediaPlayback;
    decltype(AS_SceneSoundFactory::m_impl) m_sceneSound;
};

// A top-level sound level with one second of a written tone over frames 0 to 5.
AS_SoundLevel* AddVoice(Scene& scene)
{
    AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.scene->GetNextLevelId());
    std::vector<short> samples(2 * 22050, 1000);
    MMX_SoundWriter writer(false, 22050, 16, 2);
    writer.AddSamples(samples.data(), 22050);
    unsigned long size = 0;
    char const* bytes = writer.GetData(size);
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
    EXPECT_TRUE(data->ImportFile_priv(bytes, size, UT_String("voice.wav")));
    SE_SoundBufferDesc desc;
    desc.m_startFrame = 0;
    desc.m_stopFrame = 6;
    desc.m_stopTime = 0.25f;
    level->AddSoundCell(AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(data, desc)));
    level->SetStreamed(true);
    scene.scene->AddLevel(level, false);
    scene.Order()->ChangeParent(scene.IndexOf(level), -1);
    return level;
}

// The level's drawing names from frame 0 up to a count, "." for an empty cell.
std::string Mouths(AS_DrawingLevelObj const& level, int count)
{
    std::string out;
    for (int frame = 0; frame < count; ++frame)
    {
        AS_DopeSheetDrawingObj const* drawing = level.GetDrawing(frame);
        out += (out.empty() ? "" : " ") +
               (drawing != nullptr ? drawing->GetNameSuffix().utf8() : std::string("."));
    }
    return out;
}

} // namespace

TEST(TL_TimelineCommandHandlerQT, ModifyLipSyncMapsTheSelectedSoundOntoADrawingInOneStep)
{
    InstalledSoundServices services;
    Commands commands(1);
    Scene& scene = commands.scene;
    AS_DrawingLevelObj& mouth = *scene.levels[0];
    AS_SoundLevel* voice = AddVoice(scene);
    commands.Open();

    // Without lip-sync data, or on a drawing, there is nothing to map.
    commands.Select(voice);
    EXPECT_FALSE(commands.Enabled("modifyLipsync"));
    // Mouths A, B, A, then rest (X), over the sound's six frames.
    voice->SetLipSyncInfo(0, 1);
    voice->SetLipSyncInfo(1, 2);
    voice->SetLipSyncInfo(2, 1);
    for (int frame = 3; frame < 6; ++frame)
        voice->SetLipSyncInfo(frame, 8);
    commands.Select(&mouth);
    EXPECT_FALSE(commands.Enabled("modifyLipsync"));
    commands.Select(voice);
    ASSERT_TRUE(commands.Enabled("modifyLipsync"));

    std::string const before = Mouths(mouth, 7);
    UT_UndoRedoManager& undo = *scene.project->GetUndoRedoManager();
    std::size_t const steps = undo.GetUndoCount();
    QString offeredSound;
    QString offeredDrawing;
    bool answered = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                           if (dialog == nullptr)
                               return;
                           auto* sound = dialog->findChild<QLineEdit*>(QStringLiteral("m_soundEdit"));
                           auto* a = dialog->findChild<QLineEdit*>(QStringLiteral("m_aEdit"));
                           auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
                           auto* destination =
                               dialog->findChild<QComboBox*>(QStringLiteral("m_destinationComboBox"));
                           if (sound == nullptr || a == nullptr || ok == nullptr || destination == nullptr)
                           {
                               dialog->reject();
                               return;
                           }
                           offeredSound = sound->text();
                           offeredDrawing = destination->currentText();
                           // Mouth A is drawn as "open" in this element.
                           a->setText(QStringLiteral("open"));
                           answered = true;
                           ok->click();
                       });
    commands.Trigger("modifyLipsync");
    ASSERT_TRUE(answered);
    EXPECT_EQ(offeredSound, QStringLiteral("Voice"));
    EXPECT_EQ(offeredDrawing, QStringLiteral("Level 1"));
    std::string const after = Mouths(mouth, 7);
    EXPECT_EQ(after, "open B open X X X .");
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Modify Lip-Sync Mapping...");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Mouths(mouth, 7), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Mouths(mouth, 7), after);
}
