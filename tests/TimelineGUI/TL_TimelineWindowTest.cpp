// The timeline window bound to a real project on the offscreen platform: its views in the splitter, the
// frame grid's geometry, presses that select cells and whole layers, the rubber band that sets the global
// cell iterator, and the drop zones of the layers view.

#include "AS_CellIteratorObservable.h"
#include "TL_LayerKinds.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"

#include <QSplitter>
#include <gtest/gtest.h>

namespace
{

using timeline_test::Scene;

// The y of a row's middle in the frame grid.
int RowMiddle(int row)
{
    return row * TL_Layer::GetLayerHeight() + TL_Layer::GetLayerHeight() / 2;
}

struct Timeline
{
    explicit Timeline(int levels) : scene(levels) {}
    void Open()
    {
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 200);
        window->ConnectToDataSet(scene.project.get(), nullptr);
    }
    ~Timeline()
    {
        if (window)
            window->ConnectToDataSet(nullptr, nullptr);
    }
    TL_TracksControl& Tracks() { return window->GetTracksView().GetControl(); }
    TL_LayersControl& Layers() { return window->GetLayersView().GetControl(); }

    Scene scene;
    std::unique_ptr<TL_VelmarTimeline> window;
};

} // namespace

TEST(TL_VelmarTimeline, TheWindowShowsBothViewsOfTheScenesLevels)
{
    Timeline timeline(2);
    Scene::SetCells(*timeline.scene.levels[0], "A A B");
    timeline.Open();
    EXPECT_EQ(timeline.window->objectName(), QStringLiteral("timeline"));
    // The middle pane, the extra tracks view between the layers and the tracks, waits hidden for the split
    // button.
    ASSERT_EQ(timeline.window->GetSplitter()->count(), 3);
    EXPECT_EQ(timeline.window->GetSplitter()->widget(0), timeline.window->GetLayersView().GetWidget());
    EXPECT_EQ(timeline.window->GetSplitter()->widget(1), timeline.window->GetExtraTracksView().GetWidget());
    EXPECT_EQ(timeline.window->GetSplitter()->widget(2), timeline.window->GetTracksView().GetWidget());
    EXPECT_TRUE(timeline.window->GetExtraTracksView().GetWidget()->isHidden());
    EXPECT_EQ(timeline.window->GetLayerList().GetNumberOfLayers(), 2);
    EXPECT_EQ(timeline.window->GetLayerList().GetLayersView(), &timeline.window->GetLayersView());
    EXPECT_EQ(timeline.Tracks().GetMinimalHeight(), 2 * TL_Layer::GetLayerHeight());

    // A new level reaches the rows at the next turn of the event loop.
    timeline.scene.Add("Level 3");
    timeline.scene.project->GetDopeSheetNotifProxy()->NotifyLevel(
        nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *timeline.scene.scene, nullptr);
    timeline.window->UpdateViews();
    EXPECT_EQ(timeline.window->GetLayerList().GetNumberOfLayers(), 3);
}

TEST(TL_TracksControl, ColumnsOfTwoFramesMapPressesAndTheCurrentFrame)
{
    Timeline timeline(1);
    Scene::SetCells(*timeline.scene.levels[0], "A A A A A A A A A A A A");
    timeline.Open();
    TL_TracksControl& tracks = timeline.Tracks();
    timeline.window->GetTracksView().GetMapper().SetFramesPerCell(2);
    ASSERT_EQ(tracks.GetCellWidth(), 10);
    tracks.SetSize(400, tracks.GetMinimalHeight());
    // x = 45 is column 4, whose first frame is 8: a plain click selects that one cell.
    TL_VisualControl* capture = tracks.OnLeftButtonDown(45, RowMiddle(0), PL_Keyboard::Flags());
    tracks.OnLeftButtonUp(45, RowMiddle(0), PL_Keyboard::Flags(), capture);
    TL_Selection const selection = timeline.window->GetLayerList().GetSelection();
    ASSERT_EQ(selection.GetNumberOfLayers(), 1);
    EXPECT_EQ(selection.GetCellsAt(0).GetStartCell(), 8);
    EXPECT_EQ(selection.GetCellsAt(0).GetNumberOfCells(), 1);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 8);
    EXPECT_EQ(tracks.ColumnOfFrame(9), 4) << "frame 9 shares column 4, its red line at x = 4 * 10 + 4";
}

TEST(TL_TracksControl, ARubberBandSelectsTheFramesOnTheCellIterator)
{
    Timeline timeline(2);
    Scene::SetCells(*timeline.scene.levels[0], "A A A A A A A A A A A A");
    Scene::SetCells(*timeline.scene.levels[1], "B B B B B B B B B B B B");
    timeline.Open();
    TL_TracksControl& tracks = timeline.Tracks();
    tracks.SetSize(400, tracks.GetMinimalHeight());
    TL_VisualControl* capture = tracks.OnLeftButtonDown(55, RowMiddle(0), PL_Keyboard::Flags());
    ASSERT_EQ(capture, &tracks) << "a press on cells starts a rubber band";
    tracks.OnMouseMove(75, RowMiddle(1), PL_Keyboard::Flags(), capture);
    tracks.OnMouseMove(95, RowMiddle(1), PL_Keyboard::Flags(), capture);
    tracks.OnLeftButtonUp(95, RowMiddle(1), PL_Keyboard::Flags(), capture);
    TL_Selection const selection = timeline.window->GetLayerList().GetSelection();
    ASSERT_EQ(selection.GetNumberOfLayers(), 2);
    EXPECT_EQ(selection.GetCellsAt(0).GetStartCell(), 5);
    EXPECT_EQ(selection.GetCellsAt(0).GetNumberOfCells(), 5);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetTopFrame(), 5);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetBottomFrame(), 9);
}

TEST(TL_TracksControl, APressOutsideTheRowsClearsTheSelectionAndOneOnASelectedLayersBarArmsADrag)
{
    Timeline timeline(1);
    Scene::SetCells(*timeline.scene.levels[0], "A A A A");
    timeline.Open();
    TL_TracksControl& tracks = timeline.Tracks();
    tracks.SetSize(400, tracks.GetMinimalHeight());
    timeline.window->GetLayerList().SetSelection(TL_Selection(0));
    // Whole layer selected: a press on its bar captures the mouse for a drag of the bar.
    EXPECT_EQ(tracks.OnLeftButtonDown(15, RowMiddle(0), PL_Keyboard::Flags()), &tracks);
    EXPECT_EQ(tracks.OnLeftButtonDown(15, RowMiddle(3), PL_Keyboard::Flags()), nullptr);
    EXPECT_EQ(timeline.window->GetLayerList().GetSelection().GetNumberOfLayers(), 0);
}

TEST(TL_LayersControl, DropZonesOfARow)
{
    Timeline timeline(3);
    timeline.Open();
    TL_LayersControl& layers = timeline.Layers();
    struct Case
    {
        int y;
        int row;
        bool onto;
        bool below;
        int zone;
    };
    int const h = TL_Layer::GetLayerHeight();
    ASSERT_EQ(h, 19);
    // clang-format off
    Case const cases[] = {
        {h + 3,  1, false, false, 0},   // the top edge of the second row
        {h + 4,  1, true,  false, 1},   // onto it
        {h + 14, 1, true,  false, 1},
        {h + 15, 1, false, true,  2},   // its bottom edge, the next row at the same depth
        {2 * h + 16, -1, true, true, 2}, // the bottom edge of the last row: the end of the list
        {500,    -1, true, true,  2},   // held on the last row
    };
    // clang-format on
    for (Case const& c : cases)
    {
        TL_LayersControl::DropTarget const target = layers.TargetAt(c.y);
        EXPECT_EQ(target.row, c.row) << c.y;
        EXPECT_EQ(target.onto, c.onto) << c.y;
        EXPECT_EQ(target.below, c.below) << c.y;
        EXPECT_EQ(target.zone, c.zone) << c.y;
    }
}

TEST(TL_LayersControl, APressSelectsALayerAndAClickInAMultipleSelectionKeepsItAlone)
{
    Timeline timeline(3);
    timeline.Open();
    TL_LayersControl& layers = timeline.Layers();
    layers.SetSize(200, layers.GetMinimalHeight());
    TL_VisualControl* capture = layers.OnLeftButtonDown(120, RowMiddle(0), PL_Keyboard::Flags());
    layers.OnLeftButtonUp(120, RowMiddle(0), PL_Keyboard::Flags(), capture);
    capture =
        layers.OnLeftButtonDown(120, RowMiddle(2), PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift));
    layers.OnLeftButtonUp(120, RowMiddle(2), PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift),
                          capture);
    EXPECT_EQ(timeline.window->GetLayerList().GetSelection().GetNumberOfLayers(), 3);
    capture = layers.OnLeftButtonDown(120, RowMiddle(1), PL_Keyboard::Flags());
    layers.OnLeftButtonUp(120, RowMiddle(1), PL_Keyboard::Flags(), capture);
    TL_Selection const selection = timeline.window->GetLayerList().GetSelection();
    ASSERT_EQ(selection.GetNumberOfLayers(), 1);
    EXPECT_EQ(selection.GetLayerAt(0), 1);
}
