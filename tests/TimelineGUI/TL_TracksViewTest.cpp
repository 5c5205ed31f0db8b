// The tracks view's own controls as the user meets them: the zoom bar at the bottom left beside the
// horizontal scroll bar, the vertical scroll bar the headers follow, and the split button at the top right
// (a raised corner in a view made without it).

#include "TL_Buttons.h"
#include "TL_Layer.h"
#include "TL_LayersControl.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QSplitter>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace tl_tracks_view_test
{

using timeline_test::Scene;

// A timeline over a scene of `levels` rows, its tracks view laid out at a known size.
struct Tracks
{
    explicit Tracks(int levels, int width = 400, int height = 160) : scene(levels)
    {
        Scene::SetCells(*scene.levels[0], "A A A B B B C C C D D D");
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 300);
        window->ConnectToDataSet(scene.project.get(), nullptr);
        window->UpdateViews();
        Resize(width, height);
    }
    ~Tracks() { window->ConnectToDataSet(nullptr, nullptr); }
    void Resize(int width, int height)
    {
        View().GetWidget()->resize(width, height);
        View().UpdateExtents();
    }
    TL_TracksView& View() { return window->GetTracksView(); }

    Scene scene;
    std::unique_ptr<TL_VelmarTimeline> window;
};

// Where a control sits in the view's window.
QPoint InWindow(TL_VisualControl const& control)
{
    int x = 0;
    int y = 0;
    for (TL_VisualControl const* c = &control; c != nullptr; c = c->GetParent())
    {
        x += c->GetPositionX();
        y += c->GetPositionY();
    }
    return {x, y};
}

TEST(TL_TracksView, LaysOutTheRulerTheScrolledGridTheZoomBarAndTheSplitButton)
{
    Tracks tracks(2, 400, 160);
    TL_TracksView& view = tracks.View();
    TL_ScrollVisualControl& scroll = view.GetScrollControl();
    int const h = scroll.GetHorizontalBar().GetOrientedWidth();
    int const v = scroll.GetVerticalBar().GetOrientedWidth();
    ASSERT_GT(h, 0);
    ASSERT_GT(v, 0);
    EXPECT_EQ(view.GetRulerPortion().GetWidth(), 400 - TL_TracksView::kSplitButtonWidth);
    EXPECT_EQ(view.GetRulerPortion().GetHeight(), TL_TimelineViewBase::kTop);
    ASSERT_NE(view.GetSplitButton(), nullptr);
    EXPECT_EQ(InWindow(*view.GetSplitButton()), QPoint(400 - TL_TracksView::kSplitButtonWidth, 0));
    EXPECT_EQ(view.GetSplitButton()->GetWidth(), TL_TracksView::kSplitButtonWidth);
    EXPECT_EQ(scroll.GetPositionY(), TL_TimelineViewBase::kTop);
    EXPECT_EQ(scroll.GetHeight(), 160 - TL_TimelineViewBase::kTop);
    EXPECT_EQ(scroll.GetPortion().GetWidth(), 400 - v);
    // The zoom bar fills the bottom strip's left end; the horizontal bar starts where it ends.
    TL_TimelineBar& bar = view.GetTimelineBar();
    EXPECT_EQ(InWindow(bar), QPoint(0, 160 - h));
    EXPECT_EQ(bar.GetHeight(), h);
    QList<QScrollBar*> const bars = view.GetWidget()->findChildren<QScrollBar*>();
    ASSERT_EQ(bars.size(), 2);
    for (QScrollBar const* native : bars)
        if (native->orientation() == Qt::Horizontal)
            EXPECT_EQ(native->geometry(), QRect(bar.GetWidth(), 160 - h, 400 - v - bar.GetWidth(), h));
        else
            EXPECT_EQ(native->geometry(), QRect(400 - v, TL_TimelineViewBase::kTop, v, 160 - h - 23));
    // Grid and ruler are exactly as wide as the widest content wants.
    EXPECT_EQ(view.GetControl().GetWidth(), view.GetMaximumControlsWidth());
    EXPECT_EQ(view.GetRuler().GetWidth(), view.GetMaximumControlsWidth());
}

// The zoom bar's slider, dragged with the mouse, changes the cell width of grid and ruler; a wheel turn zooms
// only with Command held.
TEST(TL_TracksView, TheZoomBarsSliderAndTheCommandWheelZoom)
{
    Tracks tracks(1, 400, 160);
    TL_TracksView& view = tracks.View();
    ASSERT_EQ(view.GetCellWidth(), 10);
    TL_TimelineBar& bar = view.GetTimelineBar();
    TL_ScaleFactorSelector& slider = bar.GetSelector();
    QPoint const origin = InWindow(slider);
    int const y = origin.y() + slider.GetHeight() / 2;
    // A press at the slider's left end, dragged to its right end.
    TL_VisualControl* capture = view.OnLeftButtonDown(origin.x() + 2, y, {});
    ASSERT_NE(capture, nullptr);
    view.OnMouseMove(origin.x() + slider.GetWidth() - 2, y, {}, capture);
    view.OnLeftButtonUp(origin.x() + slider.GetWidth() - 2, y, {}, capture);
    int const zoomed = view.GetCellWidth();
    EXPECT_GT(zoomed, 20);
    EXPECT_EQ(view.GetRuler().GetCellWidth(), zoomed);
    EXPECT_EQ(bar.GetCellWidth(), zoomed);

    PL_Keyboard::Flags const command = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kCommand);
    view.OnMouseWheel(100, 60, -120, 2, {});
    EXPECT_EQ(view.GetCellWidth(), zoomed) << "a plain wheel turn is the scroll bars'";
    view.OnMouseWheel(100, 60, -120, 2, command);
    EXPECT_NE(view.GetCellWidth(), zoomed);
    EXPECT_EQ(view.GetRuler().GetCellWidth(), view.GetCellWidth());
}

// The native bars scroll the grid and the ruler's portion together, and the headers follow the rows.
TEST(TL_TracksView, TheScrollBarsMoveGridRulerAndHeadersTogether)
{
    Tracks tracks(12, 300, 120);
    TL_TracksView& view = tracks.View();
    QScrollBar* horizontal = nullptr;
    QScrollBar* vertical = nullptr;
    for (QScrollBar* native : view.GetWidget()->findChildren<QScrollBar*>())
        (native->orientation() == Qt::Horizontal ? horizontal : vertical) = native;
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    ASSERT_GT(vertical->maximum(), 2 * TL_Layer::GetLayerHeight()) << "twelve rows do not fit";

    vertical->setValue(2 * TL_Layer::GetLayerHeight());
    EXPECT_EQ(view.GetYScrollPosition(), 2 * TL_Layer::GetLayerHeight());
    EXPECT_EQ(tracks.window->GetLayersView().GetYScrollPosition(), 2 * TL_Layer::GetLayerHeight());
    // Asked beyond the last row, both views stop where the bar stops.
    view.SetYScrollPosition(100000, true);
    EXPECT_EQ(view.GetYScrollPosition(), vertical->maximum());
    EXPECT_EQ(tracks.window->GetLayersView().GetYScrollPosition(), vertical->maximum());

    // Frame 40 makes the ruler wider than the view: there is something to scroll to.
    tracks.window->SetCurrentFrame(40, false);
    ASSERT_GT(horizontal->maximum(), 30);
    horizontal->setValue(30);
    EXPECT_EQ(view.GetXScrollPosition(), 30);
    EXPECT_EQ(view.GetRulerPortion().GetXPortionPosition(), 30);
    EXPECT_EQ(view.GetScrollControl().GetPortion().GetXPortionPosition(), 30);

    // Made tall enough for every row, the grid shows from its top again.
    tracks.Resize(300, 12 * TL_Layer::GetLayerHeight() + 200);
    EXPECT_EQ(view.GetYScrollPosition(), 0);
}

TEST(TL_TracksView, TheSplitButtonTogglesAndShowsItsToolTip)
{
    Tracks tracks(1, 400, 160);
    TL_TracksView& view = tracks.View();
    std::vector<bool> told;
    view.m_onSplitButton = [&told](bool state) { told.push_back(state); };
    EXPECT_FALSE(view.GetExtraTracksViewButtonState());
    int const x = 400 - TL_TracksView::kSplitButtonWidth / 2;
    EXPECT_EQ(view.OnLeftButtonDown(x, 10, {}), nullptr);
    view.OnLeftButtonUp(x, 10, {}, nullptr);
    EXPECT_TRUE(view.GetExtraTracksViewButtonState());
    view.OnLeftButtonDown(x, 10, {});
    EXPECT_FALSE(view.GetExtraTracksViewButtonState());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // A press on the ruler left of the button leaves it alone.
    view.OnLeftButtonDown(400 - TL_TracksView::kSplitButtonWidth - 2, 10, {});
    EXPECT_FALSE(view.GetExtraTracksViewButtonState());
    view.OnMouseMove(x, 10, {}, nullptr);
    EXPECT_EQ(view.GetWidget()->toolTip(), QStringLiteral("Split"));
}

// The main view's split button shows the extra tracks view beside it; both follow the current frame, the
// zoom actions and the rows' scrolling.
TEST(TL_TracksView, TheSplitButtonShowsTheExtraViewKeptInStep)
{
    Tracks tracks(12, 300, 120);
    TL_TracksView& extra = tracks.window->GetExtraTracksView();
    extra.GetWidget()->resize(300, 120);
    extra.UpdateExtents();
    ASSERT_TRUE(extra.GetWidget()->isHidden());
    EXPECT_EQ(extra.GetSplitButton(), nullptr);
    int const x = 300 - TL_TracksView::kSplitButtonWidth / 2;
    tracks.View().OnLeftButtonDown(x, 10, {});
    EXPECT_FALSE(extra.GetWidget()->isHidden());
    EXPECT_TRUE(tracks.View().GetExtraTracksViewButtonState());

    tracks.window->SetCurrentFrame(7, true);
    EXPECT_EQ(extra.GetCurrentFrame(), 7);
    // A current frame set in the extra view reaches the scene and the main view.
    TL_VisualControl* capture = extra.OnLeftButtonDown(3 * 10 + 5, 12, {});
    extra.OnLeftButtonUp(3 * 10 + 5, 12, {}, capture);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 3);
    EXPECT_EQ(tracks.View().GetCurrentFrame(), 3);

    extra.SetYScrollPosition(TL_Layer::GetLayerHeight(), true);
    EXPECT_EQ(tracks.View().GetYScrollPosition(), TL_Layer::GetLayerHeight());
    EXPECT_EQ(tracks.window->GetLayersView().GetYScrollPosition(), TL_Layer::GetLayerHeight());
    tracks.View().SetYScrollPosition(2 * TL_Layer::GetLayerHeight(), true);
    EXPECT_EQ(extra.GetYScrollPosition(), 2 * TL_Layer::GetLayerHeight());

    tracks.View().OnLeftButtonDown(x, 10, {});
    EXPECT_TRUE(extra.GetWidget()->isHidden());
}

// A view made without the button paints a raised box in its corner and still names the place "Split";
// the main view's button shows the separate-view image there.
TEST(TL_TracksView, WithoutTheSplitButtonTheCornerIsARaisedBox)
{
    QWidget host;
    host.resize(400, 160);
    TL_VelmarLayerList list;
    auto extra = std::make_unique<TL_TracksView>(&host, false);
    auto main = std::make_unique<TL_TracksView>(&host, true);
    for (TL_TracksView* view : {extra.get(), main.get()})
    {
        view->SetLayerList(&list);
        view->GetWidget()->resize(400, 160);
        view->UpdateExtents();
    }
    EXPECT_EQ(extra->GetSplitButton(), nullptr);
    EXPECT_FALSE(extra->GetExtraTracksViewButtonState());
    int const corner = 400 - TL_TracksView::kSplitButtonWidth;
    QImage const plain = extra->GetWidget()->grab().toImage();
    QImage const button = main->GetWidget()->grab().toImage();
    ASSERT_EQ(plain.width(), 400);
    QColor const face = extra->GetWidget()->palette().color(QPalette::Button);
    QColor const light = extra->GetWidget()->palette().color(QPalette::Light);
    // Lit along its top and left, the face inside.
    EXPECT_EQ(plain.pixelColor(corner + 5, 0).rgb(), light.rgb());
    EXPECT_EQ(plain.pixelColor(corner, 10).rgb(), light.rgb());
    for (int y = 3; y < TL_TimelineViewBase::kTop - 3; ++y)
        EXPECT_EQ(plain.pixelColor(corner + 8, y).rgb(), face.rgb()) << y;
    // The button's image breaks the face somewhere in the corner.
    bool imaged = false;
    for (int y = 3; y < TL_TimelineViewBase::kTop - 3 && !imaged; ++y)
        for (int x = corner + 2; x < 398 && !imaged; ++x)
            imaged = button.pixelColor(x, y).rgb() != face.rgb();
    EXPECT_TRUE(imaged);
    extra->OnMouseMove(corner + 4, 8, {}, nullptr);
    EXPECT_EQ(extra->GetWidget()->toolTip(), QStringLiteral("Split"));
    extra.reset();
    main.reset();
}

} // namespace tl_tracks_view_test
