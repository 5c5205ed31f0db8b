// The timeline window as the workspace docks it: the edit and zoom actions reach it through the chain of
// command from a focused view, and the tracks view zooms around the current frame.

#include "AS_DrawingLevelObj.h"
#include "GUT_Action.h"
#include "GUT_NullTarget.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tl_dock_zoom_test
{

using timeline_test::Scene;

struct Docked
{
    Docked() : scene(1)
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), registry, &owner);
        UI_DialogController::SetActionRegistry(&registry);
        // Twelve frames of content.
        Scene::SetCells(*scene.levels[0], "A A A B B B C C C D D D");
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 300);
        window->ConnectToDataSet(scene.project.get(), nullptr);
        handler.SetTimeline(window.get());
        window->UpdateViews();
    }
    ~Docked()
    {
        window->ConnectToDataSet(nullptr, nullptr);
        UI_DialogController::SetActionRegistry(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }
    TL_TracksView& Tracks() { return window->GetTracksView(); }
    // The tracks view's visible part, the grid's portion beside the vertical scroll bar, exactly that wide.
    void TracksWidth(int width)
    {
        int const bar = Tracks().GetScrollControl().GetVerticalBar().GetOrientedWidth();
        window->GetSplitter()->setSizes(
            {800 - width - bar - window->GetSplitter()->handleWidth(), width + bar});
        Tracks().GetWidget()->resize(width + bar, 200);
        QApplication::processEvents();
        Tracks().UpdateExtents();
        ASSERT_EQ(Tracks().GetScrollControl().GetPortionWidth(), width);
    }

    Scene scene;
    QObject owner;
    UI_Accelerators registry;
    TL_TimelineCommandHandlerQT handler;
    std::unique_ptr<TL_VelmarTimeline> window;
};

TEST(TL_TracksZoom, TheWidestContentIsRoundedUpToOneCellMore)
{
    Docked d;
    d.TracksWidth(300);
    ASSERT_EQ(d.Tracks().GetCellWidth(), 10);
    EXPECT_LE(d.Tracks().GetRuler().GetMinimalWidth(), 300);
    EXPECT_EQ(d.Tracks().GetControl().GetMinimalWidth(), 120);
    // The portion, 300, is the widest: one cell more.
    EXPECT_EQ(d.Tracks().GetMaximumControlsWidth(), 310);
    d.TracksWidth(295);
    EXPECT_EQ(d.Tracks().GetMaximumControlsWidth(), 300);
}

TEST(TL_TracksZoom, ZoomingKeepsTheCurrentFrameInItsPlaceOnScreen)
{
    Docked d;
    d.TracksWidth(300);
    d.window->SetCurrentFrame(50, false);
    d.Tracks().SetXScrollPosition(200);
    // Frame 50 stood 300 pixels from the left edge; at twice the width it still does.
    d.Tracks().SetZoomCellWidth(20);
    EXPECT_EQ(d.Tracks().GetCellWidth(), 20);
    EXPECT_EQ(d.Tracks().GetRuler().GetCellWidth(), 20);
    EXPECT_EQ(d.Tracks().GetXScrollPosition(), 700);
    // Back out: never scrolled before the first frame.
    d.Tracks().SetXScrollPosition(0);
    d.Tracks().SetZoomCellWidth(10);
    EXPECT_EQ(d.Tracks().GetXScrollPosition(), 0);
}

TEST(TL_DockFrame, TheZoomAndSpecialPasteActionsReachTheTimelineFromAFocusedView)
{
    Docked d;
    // The program's own watcher of the focus, from which the chain of command starts.
    FocusSniffer const sniffer(qApp);
    d.window->show();
    QApplication::setActiveWindow(d.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.window.get()));
    d.Tracks().GetWidget()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), d.Tracks().GetWidget());

    GUT_Action* zoomIn = d.registry.GetAction(QStringLiteral("canvasZoomIn"));
    GUT_Action* zoomOut = d.registry.GetAction(QStringLiteral("canvasZoomOut"));
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_NE(zoomOut, nullptr);
    zoomIn->validateAction();
    ASSERT_TRUE(zoomIn->isEnabled());
    zoomIn->GetQAction()->trigger();
    int const zoomed = d.Tracks().GetCellWidth();
    EXPECT_GT(zoomed, 10);
    // The extra tracks view zooms with the main one.
    EXPECT_EQ(d.window->GetExtraTracksView().GetCellWidth(), zoomed);
    zoomOut->validateAction();
    ASSERT_TRUE(zoomOut->isEnabled());
    zoomOut->GetQAction()->trigger();
    EXPECT_EQ(d.Tracks().GetCellWidth(), 10);
    EXPECT_EQ(d.window->GetExtraTracksView().GetCellWidth(), 10);

    // A special paste hands the keyboard focus to the timeline's frame afterwards.
    d.window->OnEditPasteSpecial();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), d.window.get());
    d.window->hide();
    FocusSniffer::s_focusWidget = nullptr;
}

} // namespace tl_dock_zoom_test
