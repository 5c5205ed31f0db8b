// The rubber-band recorders: the rectangle and lasso paths they record from device points, the model path
// they give back, what they draw on the overlay, and the resize cursor a handle direction gets.

#include "DT_BezierPathRecorder.h"
#include "DT_OverlayWindow.h"
#include "DT_SelectionCursors.h"
#include "DrawToolFixture.h"
#include "GR_BezierPath2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace dt_selection_recorders_test
{

using Points = std::vector<UT_Point>;

// An overlay whose layer is only its picture, of a fixed size: what the recorders draw shows in the picture.
class ImageOverlay : public DT_OverlayWindow
{
public:
    explicit ImageOverlay(QSize size) : DT_OverlayWindow(true), m_size(size) { FollowCanvas(); }

protected:
    QSize PlaceOverCanvas() override { return m_size; }
    QColor Highlight() const override { return Qt::blue; }
    void ShowImage() override {}

private:
    QSize m_size;
};

std::vector<UT_Point> P(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<UT_Point> points;
    for (auto const& [x, y] : list)
        points.emplace_back(x, y);
    return points;
}

void ExpectPoints(Points const& actual, Points const& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i] == expected[i]) << i << ": " << actual[i].x << "," << actual[i].y << " not "
                                              << expected[i].x << "," << expected[i].y;
}

int Alpha(QImage const& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

TEST(DT_RectRecorderTest, ADragRecordsTheClosedRectangleFromThePressToTheLastPoint)
{
    DT_RectRecorder recorder;
    recorder.OnLButtonDown(UT_Point(10, 10));
    ExpectPoints(recorder.GetPoints(), P({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}}));
    Points const moves = P({{20, 20}, {25, 35}, {30, 40}});
    recorder.OnMouseMove(moves.data(), 3);
    recorder.OnMouseMove(nullptr, 0);
    recorder.OnLButtonUp(UT_Point(99, 99));
    ExpectPoints(recorder.GetPoints(), P({{10, 10}, {10, 40}, {30, 40}, {30, 10}, {10, 10}}));
    EXPECT_TRUE(recorder.GetStartPoint() == UT_Point(10, 10));
}

TEST(DT_LassoRecorderTest, RecordsEveryNewPointAndClosesOnTheStart)
{
    struct Case
    {
        char const* name;
        Points moves;
        Points expected;
        int undrawn;
    };
    Case const cases[] = {
        {"click without movement", {}, P({{5, 5}}), 0},
        {"repeats skipped, counted", P({{5, 5}, {8, 5}, {8, 5}, {8, 9}}), P({{5, 5}, {8, 5}, {8, 9}, {5, 5}}),
         4},
        {"ends on the start", P({{9, 5}, {5, 5}}), P({{5, 5}, {9, 5}, {5, 5}}), 2},
    };
    for (Case const& c : cases)
    {
        DT_LassoRecorder recorder;
        recorder.OnLButtonDown(UT_Point(5, 5));
        if (!c.moves.empty())
            recorder.OnMouseMove(c.moves.data(), unsigned(c.moves.size()));
        EXPECT_EQ(recorder.GetUndrawnCount(), c.undrawn) << c.name;
        recorder.OnLButtonUp(UT_Point(1, 1));
        SCOPED_TRACE(c.name);
        ExpectPoints(recorder.GetPoints(), c.expected);
    }
}

TEST(DT_BezierPathRecorderTest, GivesTheRecordedPointsInModelCoordinates)
{
    draw_tool_fixture::TestView view; // pixel (x, y) is model (x, 600 - y)
    DT_RectRecorder recorder;
    recorder.SetRectPath(UT_Point(10, 10), UT_Point(30, 40));
    GR_BezierPath2d path;
    path.Append(GR_Point2d(-1, -1), true);
    recorder.GetPath(view.ops, path);
    ASSERT_EQ(path.GetNumPoints(), 5u);
    GR_Point2d const expected[] = {{10, 590}, {10, 560}, {30, 560}, {30, 590}, {10, 590}};
    for (unsigned i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(path.GetPoint(i).x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(path.GetPoint(i).y, expected[i].y, 1e-6) << i;
        EXPECT_TRUE(path.IsOnCurve(i)) << i;
    }

    // A lasso traced along a square with many points fits to far fewer points through the same corners.
    DT_LassoRecorder lasso;
    lasso.OnLButtonDown(UT_Point(100, 100));
    Points moves;
    for (int i = 1; i <= 50; ++i)
        moves.emplace_back(100 + 2 * i, 100);
    for (int i = 1; i <= 50; ++i)
        moves.emplace_back(200, 100 + 2 * i);
    lasso.OnMouseMove(moves.data(), unsigned(moves.size()));
    lasso.OnLButtonUp(UT_Point(200, 200));
    GR_BezierPath2d fitted;
    lasso.GetFittedPath(view.ops, 1.0, fitted);
    ASSERT_GT(fitted.GetNumPoints(), 0u);
    EXPECT_LT(fitted.GetNumPoints(), 20u);
    GR_Point2d const first = fitted.GetPoint(0);
    GR_Point2d const last = fitted.GetPoint(fitted.GetNumPoints() - 1);
    EXPECT_NEAR(first.x, 100, 1e-6);
    EXPECT_NEAR(first.y, 500, 1e-6);
    EXPECT_NEAR(last.x, 100, 1e-6);
    EXPECT_NEAR(last.y, 500, 1e-6);
}

TEST(DT_BezierPathRecorderTest, DrawsTheBandOnTheOverlayAndErasesTheOldOne)
{
    draw_tool_fixture::TestView view;
    ImageOverlay overlay(QSize(200, 200));
    QImage const& image = overlay.GetImage();
    ASSERT_EQ(image.size(), QSize(200, 200));

    DT_RectRecorder rect;
    rect.OnLButtonDown(UT_Point(10, 10));
    Points const first = P({{50, 60}});
    rect.OnMouseMove(first.data(), 1);
    rect.Draw(view.ops, overlay);
    EXPECT_GT(Alpha(image, 10, 10), 100); // outline
    EXPECT_GT(Alpha(image, 30, 30), 20);  // wash inside
    EXPECT_GT(Alpha(image, 50, 60), 100); // opposite corner
    EXPECT_EQ(Alpha(image, 70, 70), 0);
    Points const second = P({{30, 20}});
    rect.OnMouseMove(second.data(), 1);
    rect.Draw(view.ops, overlay);
    EXPECT_EQ(Alpha(image, 50, 60), 0); // the old band is gone
    EXPECT_EQ(Alpha(image, 40, 40), 0);
    EXPECT_GT(Alpha(image, 30, 20), 100);

    // The lasso adds only its newest segments: erasing the picture first shows which ones.
    overlay.Clear();
    DT_LassoRecorder lasso;
    lasso.OnLButtonDown(UT_Point(100, 100));
    Points const a = P({{150, 100}});
    lasso.OnMouseMove(a.data(), 1);
    lasso.Draw(view.ops, overlay);
    EXPECT_GT(Alpha(image, 125, 100), 100);
    overlay.Clear();
    Points const b = P({{150, 150}});
    lasso.OnMouseMove(b.data(), 1);
    lasso.Draw(view.ops, overlay);
    EXPECT_EQ(Alpha(image, 125, 100), 0);
    EXPECT_GT(Alpha(image, 150, 125), 100);
    EXPECT_EQ(lasso.GetUndrawnCount(), 0);
}

TEST(DT_SelectionCursorsTest, AHandleDirectionGivesTheNearestFifteenDegreeResizeCursor)
{
    using C = RM_CursorManagerInterface;
    struct Case
    {
        double degrees;
        C::Cursor cursor;
    };
    Case const cases[] = {
        {90, C::eResize90},     {-90, C::eResize90},  {-7.5, C::eResize0},  {7.5, C::eResize15},
        {0, C::eResize0},       {7.4, C::eResize0},   {22.5, C::eResize30}, {45, C::eResize45},
        {60, C::eResize60},     {82.4, C::eResize75}, {82.5, C::eResize90}, {-7.6, C::eResizeM15},
        {-22.5, C::eResizeM30}, {-45, C::eResizeM45}, {-60, C::eResizeM60}, {-82.5, C::eResizeM75},
        {-82.6, C::eResize90},  {180, C::eResize0},   {135, C::eResizeM45}, {-135, C::eResize45},
        {405, C::eResize45},    {270, C::eResize90}};
    for (Case const& c : cases)
        EXPECT_EQ(DT_SelectionCursors::FromAngle(c.degrees), c.cursor) << c.degrees;
    EXPECT_EQ(DT_SelectionCursors::FromAngle(std::numeric_limits<double>::quiet_NaN()), C::eArrow);
}

} // namespace dt_selection_recorders_test
