// Window state: measuring a live window into pixels or percentages, placing it back on screen, visibility,
// and splitter sizes.
#include "UI_WindowState.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
UI_WindowState& State()
{
    return *UI_WindowState::Get();
}

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QSplitter* AddSplitter(QWidget& owner, Qt::Orientation orientation, int panes)
{
    auto* const splitter = new QSplitter(orientation, &owner);
    for (int i = 0; i < panes; ++i)
        splitter->addWidget(new QLabel(QStringLiteral("pane")));
    owner.layout()->addWidget(splitter);
    return splitter;
}
} // namespace

TEST(UI_WindowState, PercentConversionTruncatesAgainstTheReferenceArea)
{
    QRect const reference(QPoint(0, 22), QPoint(1439, 899));
    int x = 100;
    int y = 50;
    int width = 640;
    int height = 480;
    UI_WindowState::RelativePosFromAbsolutePos(x, y, width, height, reference);
    EXPECT_EQ(std::make_tuple(x, y, width, height), std::make_tuple(6, 3, 44, 54));
    x = 10;
    y = 10;
    width = 80;
    height = 80;
    UI_WindowState::AbsolutePosFromRelativePos(x, y, width, height, reference);
    EXPECT_EQ(std::make_tuple(x, y, width, height), std::make_tuple(144, 109, 1152, 702));
}

TEST(UI_WindowState, SavesATopLevelWindowInPixelsOrPercent)
{
    QWidget window;
    window.resize(640, 480);
    window.move(Area().topLeft() + QPoint(100, 50));
    window.show();
    QApplication::processEvents();
    UI_WindowState::WindowInfo_t info;
    State().SaveState(info, &window, false);
    QPoint const at = window.frameGeometry().topLeft();
    EXPECT_EQ(info.rect, QRect(at, QSize(640, 480)));
    EXPECT_FALSE(info.relative);
    EXPECT_EQ(info.visibility, UI_WindowState::kNormal);

    State().SaveState(info, &window, true);
    int x = at.x();
    int y = at.y();
    int width = 640;
    int height = 480;
    UI_WindowState::RelativePosFromAbsolutePos(x, y, width, height, Area());
    EXPECT_TRUE(info.relative);
    EXPECT_EQ(info.rect, QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1)));

    window.hide();
    State().SaveState(info, &window, false);
    EXPECT_EQ(info.visibility, UI_WindowState::kHidden);
    State().SaveState(info, nullptr, false); // nothing to measure, nothing changes
    EXPECT_EQ(info.visibility, UI_WindowState::kHidden);
}

TEST(UI_WindowState, AMaximisedWindowIsMeasuredNormalAndMaximisedAgain)
{
    QWidget window;
    window.resize(300, 200);
    window.showMaximized();
    QApplication::processEvents();
    UI_WindowState::WindowInfo_t info;
    State().SaveState(info, &window, false);
    EXPECT_EQ(info.visibility, UI_WindowState::kMaximized);
    EXPECT_TRUE(window.isMaximized());
}

TEST(UI_WindowState, RestoresRelativePlacementAndKeepsWindowsOnScreen)
{
    QRect const area = Area();
    auto const pixels = [&](int x, int y, int width, int height)
    {
        UI_WindowState::AbsolutePosFromRelativePos(x, y, width, height, area);
        return QRect(x, y, width, height);
    };
    QRect const defaults = pixels(20, 30, 40, 50);
    struct Case
    {
        char const* what;
        QRect stored;
        bool relative;
        QRect expected;
    };
    Case const cases[] = {
        {"relative placement", QRect(QPoint(10, 10), QPoint(89, 89)), true, pixels(10, 10, 80, 80)},
        {"a corner on no screen takes the default place", QRect(-5000, -5000, 200, 100), false,
         QRect(defaults.topLeft(), QSize(200, 100))},
        {"sticking out takes the default size", QRect(area.topLeft(), area.size() * 3), false,
         QRect(area.topLeft(), defaults.size())},
    };
    for (Case const& each : cases)
    {
        QWidget window;
        UI_WindowState::WindowInfo_t info;
        info.rect = each.stored;
        info.relative = each.relative;
        State().LoadState(info, &window, 20, 30, 40, 50, UI_WindowState::kNormal, false);
        EXPECT_EQ(QRect(window.pos(), window.size()), each.expected) << each.what;
        EXPECT_TRUE(window.isVisible()) << each.what;
    }
}

TEST(UI_WindowState, AChildNeedsRoomForItsTitleAboveIt)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* const child = new QWidget(&parent);
    struct Case
    {
        int x;
        int y;
        int width;
        int height;
        QRect expected;
    };
    // Defaults 10 %, 50 %, 25 %, 20 % of 400 x 300: (40, 150) and 100 x 60.
    Case const cases[] = {
        {30, 40, 100, 50, QRect(30, 40, 100, 50)},  // inside
        {30, 15, 100, 50, QRect(40, 150, 100, 50)}, // too close to the top: default place
        {30, 40, 500, 50, QRect(30, 40, 100, 60)},  // too wide: default size
        {350, 280, 500, 500, QRect(40, 150, 100, 60)},
    };
    for (Case const& each : cases)
    {
        UI_WindowState::WindowInfo_t info;
        info.rect = QRect(each.x, each.y, each.width, each.height);
        State().LoadGeometry(info, child, 10, 50, 25, 20, false);
        EXPECT_EQ(child->geometry(), each.expected) << each.x << "," << each.y;
    }
}

TEST(UI_WindowState, VisibilityFollowsTheStoredOrGivenValue)
{
    QWidget window;
    UI_WindowState::WindowInfo_t info;
    info.visibility = UI_WindowState::kNormal;
    State().LoadVisibility(info, &window, UI_WindowState::kHidden, false);
    EXPECT_TRUE(window.isVisible());
    State().LoadVisibility(info, &window, UI_WindowState::kHidden, true);
    EXPECT_FALSE(window.isVisible());
    info.visibility = 9; // unknown: unchanged
    State().LoadVisibility(info, &window, UI_WindowState::kNormal, false);
    EXPECT_FALSE(window.isVisible());
}

TEST(UI_WindowState, SplitterSizesFillTheVectorInSplitterOrderWithoutGrowingIt)
{
    QWidget window;
    new QVBoxLayout(&window);
    QSplitter* const first = AddSplitter(window, Qt::Horizontal, 2);
    QSplitter* const second = AddSplitter(window, Qt::Horizontal, 2);
    QSplitter* const third = AddSplitter(window, Qt::Horizontal, 2);
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    first->setSizes({100, 300});
    second->setSizes({250, 150});
    third->setSizes({50, 350});
    UI_WindowState::WindowInfo_t info;
    info.splitterSizes = {0, 0, 0, 0};
    State().SaveSplitterSizes(info, &window);
    EXPECT_EQ(info.splitterSizes, (std::vector<int>{first->sizes()[0], first->sizes()[1], second->sizes()[0],
                                                    second->sizes()[1]}));
    EXPECT_EQ(info.splitterSizes.size(), 4u);
}

TEST(UI_WindowState, ADefaultEndingInPlaceholderGivesTheFirstPlaceholderTheWholeExtent)
{
    QWidget window;
    new QVBoxLayout(&window);
    QSplitter* const splitter = AddSplitter(window, Qt::Vertical, 2);
    window.resize(300, 520);
    window.show();
    QApplication::processEvents();
    int const extent = splitter->height();
    UI_WindowState::WindowInfo_t info;
    State().LoadSplitterSizes(info, &window, {200, -1}, true);
    QList<int> const sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // [200, extent] shared out in that ratio.
    EXPECT_NEAR(double(sizes[0]) / sizes[1], 200.0 / extent, 0.05);

    State().LoadSplitterSizes(info, &window, {-1, 114}, true);
    // Applied unchanged: a negative size counts as 0 and the rest goes to the second pane.
    EXPECT_EQ(splitter->sizes()[0], 0);

    info.splitterSizes = {120, 300, 0, 0};
    State().LoadSplitterSizes(info, &window, {200, -1}, false);
    EXPECT_NEAR(double(splitter->sizes()[0]) / splitter->sizes()[1], 120.0 / 300.0, 0.05);
}
