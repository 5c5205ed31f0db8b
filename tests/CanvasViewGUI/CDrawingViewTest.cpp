// The drawing view: its scroll interface, its canvas objects, the wash of the current drawing while strokes
// are shown, its notifications and its scene-background toggle.

#include "CDrawingView.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CGridControl.h"
#include "CM_GlobalColorEditorObservable.h"
#include "GR_Point2d.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "UT_Id.h"
#include "UT_String.h"
#include "VL_View.h"
#include "ViewTestSupport.h"
#include "ZVSAppRenderInterface.h"

#include <QCursor>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using view_test::ViewFixture;

namespace
{
CDrawingView& DrawingView(ViewFixture& fixture)
{
    return static_cast<CDrawingView&>(*fixture.m_view);
}

// The application's onion-skin and light-table switches, set by the test; the program's instance while it
// lives.
class Switches : public ZVSAppRenderInterface
{
public:
    Switches() : m_before(_instance) { _instance = this; }
    ~Switches() override { _instance = m_before; }
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return m_playback; }
    int GetOnionSkinPreviousDrawing() override { return m_previous; }
    int GetOnionSkinNextDrawing() override { return m_next; }
    bool AutoLightTableEnabled() override { return m_lightTable; }
    void RefreshAllViewsFromRenderer() override {}

    bool m_playback = false;
    int m_previous = 0;
    int m_next = 0;
    bool m_lightTable = false;

private:
    ZVSAppRenderInterface* m_before;
};
} // namespace

TEST(CDrawingViewTest, ScrollUnitsFollowTheScaleAndNeverDropBelowOne)
{
    ViewFixture fixture;
    CDrawingView& view = DrawingView(fixture);
    EXPECT_EQ(view.GetHorizontalUnitIncrement(), static_cast<int>(200.0 / view.GetScale()));
    for (int i = 0; i < 30; ++i)
        view.OnCanvasZoomIn();
    ASSERT_GT(view.GetScale(), 100.0);
    EXPECT_EQ(view.GetHorizontalUnitIncrement(), 1);
    EXPECT_EQ(view.GetVerticalUnitIncrement(), 1);
}

TEST(CDrawingViewTest, CanvasDimensionFollowsTheWindowShape)
{
    struct Case
    {
        int width, height;
    };
    for (Case const c : {Case{400, 200}, Case{200, 400}, Case{300, 300}})
    {
        ViewFixture fixture(view_test::ViewKind::Drawing, c.width, c.height);
        fixture.Paint();
        CDrawingView& view = DrawingView(fixture);
        int width = 0;
        int height = 0;
        view.GetCanvasDimension(width, height);
        int const d = static_cast<int>(static_cast<float>(5000.0 / view.GetScale()));
        EXPECT_EQ(std::max(width, height), d);
        EXPECT_EQ(width, c.width >= c.height ? d : d * c.width / c.height);
        EXPECT_EQ(height, c.height >= c.width ? d : d * c.height / c.width);
    }
}

TEST(CDrawingViewTest, APositionSetIsReadBackAtAnyRotation)
{
    ViewFixture fixture;
    CDrawingView& view = DrawingView(fixture);
    for (double const angle : {0.0, 30.0, -90.0})
    {
        view.GetViewParameters()->SetRotation(angle);
        view.SetCanvasPosition(1234, -567);
        int x = 0;
        int y = 0;
        view.GetCanvasPosition(x, y);
        EXPECT_NEAR(x, 1234, 1) << angle;
        EXPECT_NEAR(y, -567, 1) << angle;
        view.SetHorizontalCanvasPosition(-40);
        view.GetCanvasPosition(x, y);
        EXPECT_NEAR(x, -40, 1);
        EXPECT_NEAR(y, -567, 1);
    }
    int min = 0;
    int max = 0;
    view.GetWorldHorizontalMinMaxRange(min, max);
    EXPECT_EQ(min, -5000);
    EXPECT_EQ(max, 5000);
}

TEST(CDrawingViewTest, TheCurrentDrawingIsWashedWhileStrokesAreShown)
{
    ViewFixture fixture;
    fixture.Paint();
    EXPECT_EQ(fixture.m_drawingTools->m_drawnWith, 1);
    fixture.m_drawingTools->GrabToolSettings().SetShowStroke(true);
    fixture.Paint();
    EXPECT_EQ(fixture.m_drawingTools->m_drawnWith, 2);
    // The wash does not outlive the drawing.
    EXPECT_TRUE(fixture.m_view->GetGrOps().IsDefaultColorTransform());
}

TEST(CDrawingViewTest, OnlySceneAndPreferenceChangesRedraw)
{
    ViewFixture fixture;
    CAnimationSetObj& project = *fixture.m_project;
    AS_DopeSheetNotifProxy& proxy = *project.GetDopeSheetNotifProxy();
    struct Case
    {
        int category;
        int kind;
        int redraws;
    };
    Case const cases[] = {
        {AS_DopeSheetUpdateData::eScene, AS_DopeSheetUpdateData::eCurrentSceneAboutToChange, 0},
        {AS_DopeSheetUpdateData::eScene, AS_DopeSheetUpdateData::eCurrentSceneChanged, 1},
        {AS_DopeSheetUpdateData::eScene, AS_DopeSheetUpdateData::eSceneProperties, 1},
        {AS_DopeSheetUpdateData::eScene, AS_DopeSheetUpdateData::eSceneAdded, 0},
        {AS_DopeSheetUpdateData::eLevel, AS_DopeSheetUpdateData::eLevelName, 0},
        {AS_DopeSheetUpdateData::ePreferences, AS_DopeSheetUpdateData::eNone, 1}};
    for (Case const& c : cases)
    {
        AS_DopeSheetUpdateData data;
        data.m_category = c.category;
        data.m_kind = c.kind;
        int const before = fixture.m_window->m_updates;
        proxy.UpdateAllObserver(nullptr, data);
        EXPECT_EQ(fixture.m_window->m_updates - before, c.redraws) << c.category << "/" << c.kind;
    }
}

TEST(CDrawingViewTest, TheSceneBackgroundToggleShowsWhatChoosingItDoes)
{
    ViewFixture fixture;
    CDrawingView& view = DrawingView(fixture);
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    bool const initial = prefs->m_useSceneBGColor;
    prefs->m_useSceneBGColor = true;
    GUT_CmdUI ui;
    view.OnUpdateShowSceneBGColor(&ui);
    EXPECT_FALSE(ui.m_check);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Hide &Scene Background Colour"));
    int const before = fixture.m_window->m_updates;
    view.OnShowSceneBGColor();
    EXPECT_FALSE(prefs->m_useSceneBGColor);
    EXPECT_GT(fixture.m_window->m_updates, before);
    view.OnUpdateShowSceneBGColor(&ui);
    EXPECT_TRUE(ui.m_check);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Show &Scene Background Colour"));
    view.OnShowSceneBGColor();
    EXPECT_TRUE(prefs->m_useSceneBGColor);
    prefs->m_useSceneBGColor = initial;
}

TEST(CDrawingViewTest, CentreOnMouseWaitsWhileAToolIsInUse)
{
    ViewFixture fixture;
    fixture.Paint();
    fixture.m_drawingTools->SetToolInUse(true);
    QCursor::setPos(fixture.m_widget->mapToGlobal(QPoint(300, 50)));
    fixture.m_view->OnCenterOnMouse();
    EXPECT_DOUBLE_EQ(fixture.m_view->GetViewParameters()->GetViewOffset().x, 0.0);
}

TEST(CDrawingViewTest, TheDrawingViewStacksItsCanvasObjectsOnce)
{
    ViewFixture fixture;
    std::size_t const count = fixture.m_view->GetCanvas()->GetCanvasObjCount();
    EXPECT_GE(count, 5u);
    fixture.m_view->OnDisconnect();
    fixture.m_view->OnInitialUpdate();
    EXPECT_EQ(fixture.m_view->GetCanvas()->GetCanvasObjCount(), count);
}

TEST(CDrawingViewTest, AColourEditReachesTheToolsAndRedraws)
{
    ViewFixture fixture;
    fixture.Paint();
    int const before = fixture.m_window->m_updates;
    CM_GlobalColorEditorObservable::GetInstance().UpdateAllObserver(nullptr, CM_ColorUpdateData(UT_Id(42)));
    EXPECT_EQ(fixture.m_drawingTools->m_record.calls, std::vector<std::string>{"colour 42"});
    EXPECT_EQ(fixture.m_window->m_updates - before, 1);
    // A view that is not shown is not told.
    fixture.m_window->SetEditorEnvironment(nullptr);
    fixture.m_view->OnDisconnect();
    CM_GlobalColorEditorObservable::GetInstance().UpdateAllObserver(nullptr, CM_ColorUpdateData(UT_Id(43)));
    EXPECT_EQ(fixture.m_drawingTools->m_record.calls.size(), 1u);
}

TEST(CDrawingViewTest, WithoutCurrentLevelNothingIsDrawnForTheDrawing)
{
    ViewFixture fixture;
    fixture.m_drawingTools->m_drawsCurrentDrawing = false;
    fixture.m_visual.Clear();
    fixture.Paint();
    EXPECT_EQ(fixture.m_drawingTools->m_drawnWith, 1);
    EXPECT_TRUE(fixture.m_view->IsPainted());
}

TEST(CDrawingViewTest,
     ItsBackdropIsTheGridLightTablesOnionSkinAndDrawingKeyedByTheWashAndNotKeptWhileAToolDrawsIt)
{
    ViewFixture fixture;
    CDrawingView& view = DrawingView(fixture);
    CCanvas& canvas = *view.GetCanvas();
    EXPECT_EQ(canvas.GetBackdropObjectCount(), 5u);
    auto* const adapter = view.GetCellIteratorCanvasAdapter();
    ASSERT_NE(adapter, nullptr);

    // The drawing's key follows the wash; while a tool draws the drawing in its own way it may not be kept.
    fixture.m_drawingTools->m_drawsCurrentDrawing = false;
    fixture.Paint();
    std::uint64_t plain = 0;
    ASSERT_TRUE(adapter->GetBackdropKey(plain));
    fixture.m_drawingTools->GrabToolSettings().SetShowStroke(true);
    std::uint64_t washed = 0;
    ASSERT_TRUE(adapter->GetBackdropKey(washed));
    EXPECT_NE(plain, washed);
    fixture.m_drawingTools->GrabToolSettings().SetShowStroke(false);
    fixture.m_drawingTools->m_drawsCurrentDrawing = true;
    fixture.Paint();
    std::uint64_t key = 0;
    EXPECT_FALSE(adapter->GetBackdropKey(key));
    fixture.m_drawingTools->m_drawsCurrentDrawing = false;
    fixture.Paint();
    EXPECT_TRUE(adapter->GetBackdropKey(key));
    EXPECT_EQ(key, plain);
}

TEST(CDrawingViewTest, WhatTheViewIsToldOfDrawsTheWholePictureAgain)
{
    ViewFixture fixture;
    fixture.m_visual.m_keepsBackdrop = true;
    fixture.m_drawingTools->m_drawsCurrentDrawing = false;
    CCanvas& canvas = *fixture.m_view->GetCanvas();
    fixture.Paint();
    fixture.Paint();
    // Nothing changed: the second picture starts from the backdrop.
    ASSERT_EQ(canvas.GetLastDrawKind(), 2);
    struct Case
    {
        char const* what;
        std::function<void()> tell;
    };
    std::vector<Case> const cases = {
        {"a colour edit",
         [] {
             CM_GlobalColorEditorObservable::GetInstance().UpdateAllObserver(nullptr,
                                                                             CM_ColorUpdateData(UT_Id(42)));
         }},
        {"the cell",
         [&fixture]
         {
             fixture.m_view->OnUpdateCellIterator(
                 AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
         }},
        {"a zoom", [&fixture] { fixture.m_view->OnCanvasZoomIn(); }},
        {"a level change",
         [&fixture]
         {
             AS_DopeSheetUpdateData data;
             data.m_category = AS_DopeSheetUpdateData::eLevel;
             data.m_kind = AS_DopeSheetUpdateData::eLevelNoteOrVisibility;
             fixture.m_view->OnUpdateDopeSheetObj(data);
         }},
        {"the grid", [&fixture] { fixture.m_view->GetGridControl()->OnShowHideGrid(); }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture.Paint();
        c.tell();
        fixture.Paint();
        EXPECT_EQ(canvas.GetLastDrawKind(), 1);
        fixture.Paint();
        EXPECT_EQ(canvas.GetLastDrawKind(), 2);
    }
}

TEST(CDrawingViewTest, EveryOnionSkinAndLightTableSwitchDrawsTheWholePictureAgainUntoldAsTold)
{
    ViewFixture fixture;
    Switches switches;
    fixture.m_visual.m_keepsBackdrop = true;
    fixture.m_drawingTools->m_drawsCurrentDrawing = false;
    CCanvas& canvas = *fixture.m_view->GetCanvas();
    fixture.Paint();
    fixture.Paint();
    ASSERT_EQ(canvas.GetLastDrawKind(), 2);
    // Each change reaches the picture by itself, whether or not anything invalidates the view: the kept
    // backdrop shows the ghosts and the light table of the switches it was made under.
    struct Case
    {
        char const* what;
        std::function<void()> change;
    };
    std::vector<Case> const cases = {
        {"onion skin on", [&] { switches.m_previous = 1; }},
        {"two previous", [&] { switches.m_previous = 2; }},
        {"one following", [&] { switches.m_next = 1; }},
        {"light table on", [&] { switches.m_lightTable = true; }},
        {"playback", [&] { switches.m_playback = true; }},
        {"playback over", [&] { switches.m_playback = false; }},
        {"light table off", [&] { switches.m_lightTable = false; }},
        {"onion skin off", [&] { switches.m_previous = switches.m_next = 0; }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        fixture.Paint();
        EXPECT_EQ(canvas.GetLastDrawKind(), 1);
        fixture.Paint();
        EXPECT_EQ(canvas.GetLastDrawKind(), 2);
    }
    // The colours of the ghosts too, while there are ghosts.
    switches.m_previous = 1;
    fixture.Paint();
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    auto const before = prefs->m_onionSkinColorBefore;
    prefs->m_onionSkinColorBefore = before ^ 0xFFu;
    fixture.Paint();
    EXPECT_EQ(canvas.GetLastDrawKind(), 1);
    prefs->m_onionSkinColorBefore = before;
}
