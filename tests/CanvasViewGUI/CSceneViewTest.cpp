// The scene views: which tool manager gets the edit commands, their canvas objects and disabled grid items,
// picking priorities, the scroll limits and the notifications that do and do not redraw.

#include "CSceneView.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "SPO_SettingsMgr.h"
#include "SP_PickableObject.h"
#include "VL_View.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using view_test::ViewFixture;
using view_test::ViewKind;

namespace
{
class Pickable : public SP_PickableObject
{
public:
    explicit Pickable(int priority) : m_priority(priority) {}
    int GetPickingPriority() const override { return m_priority; }

private:
    int m_priority;
};

CSceneView& SceneView(ViewFixture& fixture)
{
    return static_cast<CSceneView&>(*fixture.m_view);
}
} // namespace

TEST(CSceneViewTest, AnExtendedPickPrefersAHigherPriorityNeighbour)
{
    Pickable element(1);
    Pickable peg(2);
    Pickable pathPoint(3);
    Pickable otherPathPoint(3);
    std::map<std::pair<int, int>, SP_PickableObject*> picture = {
        {{50, 50}, &element}, {{51, 50}, &pathPoint}, {{50, 49}, &peg}, {{50, 51}, &otherPathPoint}};
    auto const pickAt = [&picture](int x, int y) -> SP_PickableObject*
    {
        auto const found = picture.find({x, y});
        return found == picture.end() ? nullptr : found->second;
    };
    EXPECT_EQ(CSceneView::PickWithNeighbours(pickAt, UT_Point(50, 50), false), &element);
    // (0, -1) is probed before (1, 0) and (0, 1): the peg first, then the first of the two equal path points.
    EXPECT_EQ(CSceneView::PickWithNeighbours(pickAt, UT_Point(50, 50), true), &pathPoint);
    // Nothing under the point: the first best neighbour in the probe order, (-2, -1) before (-1, -2).
    EXPECT_EQ(CSceneView::PickWithNeighbours(pickAt, UT_Point(52, 52), true), &otherPathPoint);
    EXPECT_EQ(CSceneView::PickWithNeighbours(pickAt, UT_Point(10, 10), true), nullptr);
}

TEST(CSceneViewTest, TopAndSideViewsHoldFourCanvasObjectsAndNoGrid)
{
    for (ViewKind const kind : {ViewKind::Top, ViewKind::Side, ViewKind::Camera})
    {
        ViewFixture fixture(kind);
        bool const camera = kind == ViewKind::Camera;
        EXPECT_EQ(fixture.m_view->GetCanvas()->GetCanvasObjCount(), camera ? 7u : 4u);
        using Update = void (CCanvasView::*)(GUT_CmdUI*);
        for (Update update : {&CCanvasView::OnUpdateShowHideGrid, &CCanvasView::OnUpdateNormalGrid,
                              &CCanvasView::OnUpdate12FieldGrid, &CCanvasView::OnUpdateOverlayGridMenu,
                              &CCanvasView::OnUpdateTVSafety, &CCanvasView::OnUpdateRatioField})
        {
            GUT_CmdUI ui;
            ui.SetEnabled(true);
            (fixture.m_view->*update)(&ui);
            EXPECT_EQ(ui.m_enabled, camera);
        }
        // The grid commands change nothing without a grid, and do not fail.
        fixture.m_view->OnShowHideGrid();
        fixture.m_view->On16FieldGrid();
    }
}

TEST(CSceneViewTest, EditCommandsFollowTheToolManagerThatGetsTheInput)
{
    ViewFixture fixture(ViewKind::Camera);
    fixture.m_view->cut();
    EXPECT_EQ(fixture.m_drawingTools->m_record.calls, std::vector<std::string>{"cut"});
    fixture.m_drawingTools->SelectTool(0);
    fixture.m_view->cut();
    EXPECT_EQ(fixture.m_sceneTools->m_record.calls, std::vector<std::string>{"cut"});
    // The base scene manager disables what it does not do.
    GUT_CmdUI ui;
    ui.SetEnabled(true);
    fixture.m_view->updateCopy(&ui);
    EXPECT_FALSE(ui.m_enabled);

    ViewFixture top(ViewKind::Top);
    top.m_view->cut();
    EXPECT_TRUE(top.m_drawingTools->m_record.calls.empty());
    EXPECT_EQ(top.m_sceneTools->m_record.calls, std::vector<std::string>{"cut"});
}

TEST(CSceneViewTest, NotificationsThatRedraw)
{
    ViewFixture fixture(ViewKind::Camera);
    AS_DopeSheetNotifProxy& proxy = *fixture.m_project->GetDopeSheetNotifProxy();
    struct Case
    {
        int category;
        int kind;
        int redraws;
    };
    Case const cases[] = {
        {AS_DopeSheetUpdateData::eScene, AS_DopeSheetUpdateData::eCurrentSceneAboutToChange, 0},
        {AS_DopeSheetUpdateData::eLevel, AS_DopeSheetUpdateData::eCurrentSceneAboutToChange, 0},
        {AS_DopeSheetUpdateData::eScene, AS_DopeSheetUpdateData::eCurrentSceneChanged, 1},
        {AS_DopeSheetUpdateData::eLevel, AS_DopeSheetUpdateData::eLevelName, 1},
        {AS_DopeSheetUpdateData::eScenePlanning, AS_DopeSheetUpdateData::eSplinePoint, 1}};
    for (Case const& c : cases)
    {
        AS_DopeSheetUpdateData data;
        data.m_category = c.category;
        data.m_kind = c.kind;
        int const before = fixture.m_window->m_updates;
        proxy.UpdateAllObserver(nullptr, data);
        EXPECT_EQ(fixture.m_window->m_updates - before, c.redraws) << c.category << "/" << c.kind;
    }

    struct SettingsCase
    {
        int kind;
        int redraws;
    };
    for (SettingsCase const c :
         {SettingsCase{6, 0}, SettingsCase{7, 0}, SettingsCase{8, 0}, SettingsCase{1, 1}})
    {
        int const before = fixture.m_window->m_updates;
        fixture.m_settings->UpdateAllObserver(nullptr, SPO_SettingsUpdateData(c.kind));
        EXPECT_EQ(fixture.m_window->m_updates - before, c.redraws) << c.kind;
    }
}

TEST(CSceneViewTest, TheScrolledPositionStaysInsideTheSceneWorld)
{
    ViewFixture fixture(ViewKind::Top);
    fixture.Paint();
    CSceneView& view = SceneView(fixture);
    int min = 0;
    int max = 0;
    view.GetWorldHorizontalMinMaxRange(min, max);
    EXPECT_EQ(max, 56100);
    EXPECT_EQ(min, -56100);
    view.SetCanvasPosition(80000, -90000);
    view.ValidatePosition();
    int width = 0;
    int height = 0;
    view.GetCanvasDimension(width, height);
    int x = 0;
    int y = 0;
    view.GetCanvasPosition(x, y);
    EXPECT_NEAR(x, max - width, 1);
    EXPECT_NEAR(y, min, 1);
}

TEST(CSceneViewTest, TheCameraViewSceneBackgroundToggle)
{
    ViewFixture fixture(ViewKind::Camera);
    auto& view = static_cast<CMainSceneView&>(*fixture.m_view);
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    bool const initial = prefs->m_useSceneBGColorInSV;
    prefs->m_useSceneBGColorInSV = false;
    GUT_CmdUI ui;
    view.OnUpdateShowSceneBGColor(&ui);
    EXPECT_FALSE(ui.m_check);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Hide &Scene Background Colour"));
    view.OnShowSceneBGColor();
    view.OnUpdateShowSceneBGColor(&ui);
    EXPECT_TRUE(ui.m_check);
    EXPECT_EQ(ui.m_text.ToQString(), QStringLiteral("Show &Scene Background Colour"));
    prefs->m_useSceneBGColorInSV = initial;

    // The option starts from the product's switch and the command turns it over.
    bool const onTop = fixture.m_drawingTools->GrabToolSettings().GetDrawOnTop();
    view.OnShowCurrentDrawingOnTop();
    view.OnUpdateShowCurrentDrawingOnTop(&ui);
    EXPECT_EQ(ui.m_check, !onTop);
    EXPECT_EQ(fixture.m_drawingTools->GrabToolSettings().GetDrawOnTop(), !onTop);
}
