// The exposure-sheet window and its controller on a real scene: the sheet's frame count, the notifications it
// follows, the element list, the deferred selection update, the panels' preferences, the clipboard texts, the
// tool bar and the column colours.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CM_GradientData.h"
#include "CM_SingleVersionColor.h"
#include "CZVTListBox.h"
#include "DS_ButtonBar.h"
#include "DS_DopeSheetGrid.h"
#include "DS_SLTListBox.h"
#include "GUT_Action.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "PR_UserColorSettings.h"
#include "SheetFixture.h"
#include "UI_Accelerators.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace window_test
{

using sheet_test::GridRecorder;
using sheet_test::Sheet;

// A controller that counts the selection updates the window asks for.
class CountingController : public DS_DopeSheetViewImpl
{
public:
    void UpdateSelection(bool ensureVisible) override
    {
        m_calls.push_back(ensureVisible);
        DS_DopeSheetViewImpl::UpdateSelection(ensureVisible);
    }
    std::vector<bool> m_calls;
};

struct Window
{
    explicit Window(int levels) : sheet(levels), view(std::make_unique<CDopeSheetView>(nullptr)) {}
    DS_DopeSheetViewImpl& Controller() const { return *view->GetController(); }
    DS_DopeSheetGrid& Grid() const { return *Controller().GetGrid(); }
    CZVTListBox& List() const { return *Controller().GetElementList(); }
    Sheet sheet;
    std::unique_ptr<CDopeSheetView> view;
};

TEST(DopeSheetWindowTest, TheSheetGrowsWithTheSceneButNeverShrinks)
{
    Window w(1);
    // 40 used frames, 100 extra.
    QByteArray cells;
    for (int frame = 0; frame < 40; ++frame)
        cells += "a ";
    Sheet::SetCells(*w.sheet.levels[0], cells.constData());
    struct Case
    {
        int before;
        int after;
    };
    for (Case const c : {Case{200, 200}, Case{120, 140}, Case{40, 140}, Case{141, 141}, Case{140, 140}})
    {
        w.Grid().setNumFrames(c.before);
        w.Controller().UpdateGrid();
        EXPECT_EQ(c.after, w.Grid().numFrames()) << c.before;
    }
    EXPECT_EQ(1, w.Grid().numLevels());
}

TEST(DopeSheetWindowTest, AnEmptySceneShowsFrameOneOfOne)
{
    QMainWindow main;
    auto* const label = new QLabel(&main);
    label->setObjectName(QStringLiteral("pageNumbering"));
    main.show();
    Window w(0);
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    EXPECT_EQ(QStringLiteral("1 / 1"), label->text());
}

TEST(DopeSheetWindowTest, FollowsLevelsOfTheCurrentSceneOnly)
{
    Window w(2);
    EXPECT_EQ(2, w.Grid().numLevels());
    AS_DopeSheetNotifProxy* const proxy = w.sheet.project->GetDopeSheetNotifProxy();

    // A notice about another scene changes nothing.
    auto* const other = new CDopeSheetObj();
    other->Initialize(w.sheet.project->GetNextDopeSheetId(), UT_String("B"),
                      w.sheet.project->GetMainPaletteList());
    w.sheet.project->AddDopeSheet(other, -1);
    w.sheet.AddLevel("L2");
    proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *other, nullptr);
    EXPECT_EQ(2, w.Grid().numLevels());
    proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *w.sheet.scene, nullptr);
    EXPECT_EQ(3, w.Grid().numLevels());
    EXPECT_EQ(3, w.List().count());

    // Removing more levels than the grid shows leaves none, not fewer.
    w.Grid().setNumLevels(2);
    std::vector<DopeSheetLevelId> const removed{
        w.sheet.levels[0]->GetLevelId(), w.sheet.levels[1]->GetLevelId(), w.sheet.levels[2]->GetLevelId()};
    proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsRemoved, *w.sheet.scene, removed, {});
    EXPECT_EQ(0, w.Grid().numLevels());
    EXPECT_EQ(0, w.List().count());
}

TEST(DopeSheetWindowTest, ASceneChangeEmptiesTheThumbnailQueueAndItsNoticeChangesNothing)
{
    Window w(1);
    w.Controller().GetRefreshQueue().UpdateCurrent(w.sheet.levels[0]->GetLevelId(), 3, false, false);
    ASSERT_EQ(1u, w.Controller().GetRefreshQueue().Queue().size());
    w.Grid().setNumFrames(500);
    AS_DopeSheetUpdateData notice;
    notice.m_category = AS_DopeSheetUpdateData::eScene;
    notice.m_kind = AS_DopeSheetUpdateData::eCurrentSceneAboutToChange;
    notice.m_scene = w.sheet.scene;
    w.Controller().OnUpdateDopeSheetObj(notice);
    EXPECT_EQ(1u, w.Controller().GetRefreshQueue().Queue().size());
    EXPECT_EQ(500, w.Grid().numFrames());
    notice.m_kind = AS_DopeSheetUpdateData::eCurrentSceneChanged;
    w.Controller().OnUpdateDopeSheetObj(notice);
    EXPECT_TRUE(w.Controller().GetRefreshQueue().Queue().empty());
}

TEST(DopeSheetWindowTest, AColumnsWidthGoesToTheLevelOfThatColumn)
{
    Window w(3);
    w.sheet.Select(0, 0, 0);
    PR_UserColorSettings* const settings = w.sheet.project->GetTimelineSettings();
    w.Grid().horizontalHeader()->resizeSection(2, 150);
    EXPECT_EQ(150,
              settings->GetColumnWidth({w.sheet.levels[2]->GetLevelId(), w.sheet.levels[2]->GetLevelType()}));
    EXPECT_NE(150,
              settings->GetColumnWidth({w.sheet.levels[0]->GetLevelId(), w.sheet.levels[0]->GetLevelType()}));
}

TEST(DopeSheetWindowTest, TheElementListKeepsCompositionOrder)
{
    Sheet sheet(0);
    CZVTListBox list(false, nullptr, nullptr);
    for (int level : {3, 2, 1, 0})
        list.AddLevel(level, UT_String(std::to_string(level).c_str()), true);
    ASSERT_EQ(4, list.count());
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(row, list.ElementAt(row)->LevelIndex());
}

TEST(DopeSheetWindowTest, TheLastVisibleLevelCannotBeHidden)
{
    Sheet sheet(0);
    CZVTListBox list(false, nullptr, nullptr);
    GridRecorder recorder;
    list.AddObserver(&recorder);
    list.AddLevel(1, UT_String("hidden"), false);
    list.AddLevel(0, UT_String("shown"), true);
    list.resize(200, 200);
    list.show();
    auto box = [&](int row)
    {
        QRect const rect = list.visualItemRect(list.item(row));
        return DS_ElementListItem::VisibilityRect(rect.height()).translated(rect.topLeft()).center();
    };
    auto name = [&](int row) { return list.visualItemRect(list.item(row)).center() + QPoint(40, 0); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, box(0));
    EXPECT_TRUE(recorder.m_records.empty()) << "the last visible level was hidden";
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, name(1));
    EXPECT_TRUE(recorder.m_records.empty()) << "a click beside a hidden level's box did something";
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, box(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, name(0));
    ASSERT_EQ(
        (std::vector<int>{DS_VelmarGridUpdateData::eLevelVisible, DS_VelmarGridUpdateData::eScrollToLevel}),
        recorder.Kinds());
    EXPECT_EQ(1, recorder.m_records[0].m_first);
    EXPECT_EQ(0, recorder.m_records[1].m_first);
    list.RemoveObserver(&recorder);
}

TEST(DopeSheetWindowTest, HidingAndShowingFromTheListIsOneUndoableCommand)
{
    Window w(2);
    w.Controller().OnUpdateVelmarGrid(
        []
        {
            DS_VelmarGridUpdateData hide;
            hide.m_kind = DS_VelmarGridUpdateData::eLevelHide;
            hide.m_first = 1;
            return hide;
        }());
    AS_SPCompositionOrder* const order = w.sheet.scene->GetSPCompositionOrder();
    EXPECT_FALSE(order->IsLevelVisible(1));
    EXPECT_EQ(1, w.Grid().numLevels());
    w.sheet.project->GetUndoRedoManager()->Undo();
    EXPECT_TRUE(order->IsLevelVisible(1));
    EXPECT_EQ(2, w.Grid().numLevels());
}

TEST(DopeSheetWindowTest, SelectionUpdatesAskedInOnePassRunOnce)
{
    Sheet sheet(1);
    auto controller = std::make_unique<CountingController>();
    CountingController* const counting = controller.get();
    CDopeSheetView view(nullptr, std::move(controller));
    QCoreApplication::processEvents();
    counting->m_calls.clear();
    view.UpdateSelection_deferred(false);
    view.UpdateSelection_deferred(true);
    view.UpdateSelection_deferred(false);
    EXPECT_TRUE(counting->m_calls.empty());
    // A loaded machine may run the pass late: wait for it, then give a second pass the chance to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !counting->m_calls.empty(); }, 10000));
    QTest::qWait(20);
    EXPECT_EQ(std::vector<bool>{true}, counting->m_calls);
    view.UpdateSelection_deferred(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counting->m_calls.size() > 1; }, 10000));
    QTest::qWait(20);
    EXPECT_EQ((std::vector<bool>{true, false}), counting->m_calls);
}

TEST(DopeSheetWindowTest, ThePanelsStartHiddenAndTheirTogglesAreStored)
{
    PR_Preferences::DeleteUserPref(UT_String("ShowElementList"), UT_String());
    Window w(1);
    EXPECT_FALSE(w.Controller().m_showElementList);
    EXPECT_FALSE(w.Controller().m_showLightTable);
    EXPECT_TRUE(w.List().isHidden());
    w.view->OnHideZVTListBox();
    EXPECT_EQ(1, PR_Preferences::LoadUserPref(UT_String("ShowElementList"), UT_String(), -1));
    EXPECT_FALSE(w.List().isHidden());
    w.view->OnHideZVTListBox();
    EXPECT_EQ(0, PR_Preferences::LoadUserPref(UT_String("ShowElementList"), UT_String(), -1));
    ASSERT_NE(w.Controller().GetLightTable(), nullptr);
    EXPECT_TRUE(w.Controller().GetLightTable()->isHidden());
    w.view->OnHideStaticLigthTable();
    EXPECT_EQ(1, PR_Preferences::LoadUserPref(UT_String("ShowSLT"), UT_String(), -1));
    EXPECT_FALSE(w.Controller().GetLightTable()->isHidden());
    w.view->OnHideStaticLigthTable();
    EXPECT_EQ(0, PR_Preferences::LoadUserPref(UT_String("ShowSLT"), UT_String(), -1));
    EXPECT_TRUE(w.Controller().GetLightTable()->isHidden());
}

TEST(DopeSheetWindowTest, CopyNamesCellsOverExposedCellsOnly)
{
    Window w(1);
    Sheet::SetCells(*w.sheet.levels[0], "a a . .");
    w.sheet.Select(0, 0, 1);
    GUT_CmdUI exposed;
    w.view->updateCopy(&exposed);
    EXPECT_TRUE(exposed.m_enabled);
    EXPECT_EQ(UT_String("&Copy Cell"), exposed.m_text);
    w.sheet.Select(0, 2, 3);
    GUT_CmdUI empty;
    w.view->updateCopy(&empty);
    EXPECT_FALSE(empty.m_enabled);
    EXPECT_EQ(UT_String("&Copy"), empty.m_text);
    GUT_CmdUI paste;
    EXPECT_FALSE(w.view->updatePasteStrategy(&paste)) << "the sheet pastes nothing yet";
}

TEST(DopeSheetWindowTest, TheToolBarKeepsItsOrderWithoutAnAction)
{
    Sheet sheet(0);
    UI_Accelerators registry;
    for (char const* name : {"addVectorElement", "addImageElement", "addSoundElement", "addNoteVectorElement",
                             "dopesheetShowBmp", "toggleSLT", "toggleElementList"})
    {
        auto* const action = new GUT_Action(QString::fromLatin1(name), QKeySequence(), nullptr, name);
        registry.Add(QString::fromLatin1(name), UI_Accelerators::GlobalMode, QString(), QString(), action);
    }
    QMainWindow window;
    DS_ButtonBar bar(&window, &registry);
    EXPECT_EQ(QStringLiteral("xsheet_toolbar"), bar.objectName());
    QStringList shown;
    for (QAction* const action : bar.actions())
        shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ((QStringList{"addVectorElement", "addImageElement", "addSoundElement", "addNoteVectorElement",
                           "|", "dopesheetShowBmp", "toggleSLT", "toggleElementList", "Scene List",
                           "Show Contextual Menu"}),
              shown);
}

TEST(DopeSheetWindowTest, ColumnColoursKeepOrResetTheWidth)
{
    Window w(1);
    w.sheet.Select(0, 0, 0);
    PR_UserColorSettings* const settings = w.sheet.project->GetTimelineSettings();
    PR_UserColorSettings::LevelColumn const column{w.sheet.levels[0]->GetLevelId(),
                                                   w.sheet.levels[0]->GetLevelType()};
    settings->SetColumnWidth(column, 130);
    CM_SingleVersionColor picked(UT_String(), static_cast<CM_Color::enColorType>(0), -1, false);
    picked.GetColor().AddColorMarker(picked.GetStyle(), CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
    w.Controller().OnColorPickerChange(picked);
    PR_UserColorSettings::ColumnSettings const after = settings->GetSettingForLevelObj(column);
    EXPECT_EQ(130u, after.width);
    EXPECT_EQ((std::vector<int>{10, 20, 30}), (std::vector<int>{after.red, after.green, after.blue}));
    w.Controller().DefaultElementColor();
    EXPECT_EQ(100u, settings->GetSettingForLevelObj(column).width);
}

} // namespace window_test
