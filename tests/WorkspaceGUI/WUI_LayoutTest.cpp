// The layout record: its exact bytes, reading it back, damaged and hostile records, the lazy completion of a
// layout from its default, and the four default layouts with their dock arrangements.
#include "WUI_Layout.h"
#include "DockArrangement.h"
#include "PR_Preferences.h"

#include <QBuffer>
#include <QDataStream>
#include <gtest/gtest.h>

namespace
{
QByteArray Hex(char const* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Reads one record from bytes into `layout` and answers how many bytes it consumed.
qint64 ReadInto(QByteArray bytes, WUI_Layout& layout)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_4_5);
    stream >> layout;
    return buffer.pos();
}

WUI_Layout FilledLayout()
{
    WUI_Layout layout(9);
    layout.SetValid(true);
    layout.SetName(UT_String("Storyboard"));
    layout.SetLayoutMode(WUI_Layout::kFullScreenDocking);
    UI_WindowState::WindowInfo_t info;
    info.windowID = 7;
    info.rect = QRect(QPoint(1, 2), QPoint(300, 400));
    info.relative = true;
    info.visibility = UI_WindowState::kMaximized;
    info.splitterSizes = {200, -1, 150};
    layout.SetWindowInfo(info);
    layout.setCentralWindow(3);
    layout.SetMainWindowState(QByteArray("\x00\x01state", 7));
    layout.SetOverWritedLayout(2);
    layout.SetFloatingBarState(QStringLiteral("bone_toolbar"), -20, 600, false);
    return layout;
}
} // namespace

TEST(WUI_Layout, AnEmptyLayoutWritesExactlyItsFortyOneBytes)
{
    QByteArray const expected =
        Hex("A0B0C0D0 00000044 FFFFFFFF 00 00000002 FFFFFFFF 00000000 00000002 FFFFFFFF "
            "FFFFFFFF 00000000");
    EXPECT_EQ(WUI_Layout(-1).ToBytes(), expected);
    EXPECT_EQ(expected.size(), 41);
}

TEST(WUI_Layout, RecordsReadBackEqualKeepingNullAndEmptyApart)
{
    WUI_Layout const filled = FilledLayout();
    WUI_Layout empty(-1);
    empty.SetName(UT_String(""));
    empty.SetMainWindowState(QByteArray(""));
    for (WUI_Layout const* original : {&filled, static_cast<WUI_Layout const*>(&empty)})
    {
        WUI_Layout read(-1);
        QByteArray const bytes = original->ToBytes();
        EXPECT_EQ(ReadInto(bytes, read), bytes.size());
        EXPECT_EQ(read, *original);
    }
    WUI_Layout read(-1);
    ReadInto(empty.ToBytes(), read);
    EXPECT_FALSE(read.Name().isNull());
    EXPECT_TRUE(read.Name().isEmpty());
    WUI_Layout nullName(-1);
    ReadInto(WUI_Layout(-1).ToBytes(), nullName);
    EXPECT_TRUE(nullName.Name().isNull());
    EXPECT_TRUE(nullName.GetMainWindowState().isNull());
}

TEST(WUI_Layout, AWrongMagicLeavesTheTargetInvalidAndConsumesFourBytes)
{
    WUI_Layout target = FilledLayout();
    QByteArray bytes = FilledLayout().ToBytes();
    bytes[0] = '\x00';
    EXPECT_EQ(ReadInto(bytes, target), 4);
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.GetID(), 9);
    EXPECT_EQ(target.WindowInfos().size(), 1u);
}

TEST(WUI_Layout, EveryVersionReadsTheSame)
{
    QByteArray const bytes = FilledLayout().ToBytes();
    for (char const version : {'\x0C', '\x63', '\x44'})
    {
        QByteArray changed = bytes;
        changed[7] = version;
        WUI_Layout read(-1);
        ReadInto(changed, read);
        EXPECT_EQ(read, FilledLayout()) << int(version);
    }
}

TEST(WUI_Layout, DamagedAndHostileRecordsReadAsInvalidWithoutLargeAllocations)
{
    QByteArray const good = FilledLayout().ToBytes();
    // Offsets of the counts and lengths in FilledLayout's record: name length at 17, window count at 41,
    // splitter count at 70, state length at 90, bar count at 105, bar name length at 118.
    struct Case
    {
        char const* what;
        int offset;
        char const* value;
    };
    Case const cases[] = {
        {"huge window count", 41, "7FFFFFFF"},     {"window count one too many", 41, "00000002"},
        {"huge splitter count", 70, "7FFFFFFF"},   {"splitter count past the end", 70, "00010000"},
        {"huge name length", 17, "7FFFFFF0"},      {"odd name length", 17, "00000013"},
        {"huge state length", 90, "7FFFFFFF"},     {"huge bar count", 105, "7FFFFFFF"},
        {"huge bar name length", 118, "7FFFFFFE"}, {"record says invalid", 12, "00"},
    };
    for (Case const& each : cases)
    {
        QByteArray bytes = good;
        QByteArray const value = Hex(each.value);
        bytes.replace(each.offset, value.size(), value);
        WUI_Layout read(-1);
        ReadInto(bytes, read);
        EXPECT_FALSE(read.IsValid()) << each.what;
    }
    // A negative count reads as no entries; the rest of the record then no longer lines up.
    // Every truncation is invalid, never a crash.
    for (int length = 0; length < good.size(); ++length)
    {
        WUI_Layout read(-1);
        ReadInto(good.left(length), read);
        EXPECT_FALSE(read.IsValid()) << "cut at " << length;
    }
}

TEST(WUI_Layout, ModePredicates)
{
    struct Case
    {
        int mode;
        bool docking;
        bool fullScreen;
    };
    for (Case const& each :
         {Case{1, false, false}, Case{2, false, false}, Case{3, false, true}, Case{4, true, false},
          Case{5, true, true}, Case{6, true, false}, Case{7, true, false}})
    {
        WUI_Layout layout(-1);
        layout.SetLayoutMode(static_cast<WUI_Layout::LayoutMode_t>(each.mode));
        EXPECT_EQ(layout.IsDockingMode(), each.docking) << each.mode;
        EXPECT_EQ(layout.IsFullScreenMode(), each.fullScreen) << each.mode;
    }
}

TEST(WUI_Layout, MissingWindowsComeFromTheDefaultOfTheModeExceptOnTheDefaultItself)
{
    WUI_Layout user = FilledLayout();
    user.SetLayoutMode(WUI_Layout::kDocking);
    UI_WindowState::WindowInfo_t info;
    ASSERT_TRUE(user.GetWindowInfo(6, info));
    EXPECT_EQ(info.windowID, 6);
    EXPECT_EQ(info.rect, QRect(QPoint(62, 41), QPoint(98, 98)));
    EXPECT_EQ(info.splitterSizes, (std::vector<int>{-1, 114, -1, 110}));
    EXPECT_EQ(user.WindowInfos().size(), 2u) << "the entry is kept";

    WUI_Layout defaultLayout = WUI_Layout::DefaultLayout(WUI_Layout::kDocking);
    UI_WindowState::WindowInfo_t untouched;
    untouched.windowID = 77;
    EXPECT_FALSE(defaultLayout.GetWindowInfo(1, untouched));
    EXPECT_EQ(untouched.windowID, 77);
    EXPECT_FALSE(WUI_Layout(-1).IsValid());
    EXPECT_EQ(WUI_Layout::DefaultLayout(static_cast<WUI_Layout::LayoutMode_t>(7)).GetID(), -1);
}

TEST(WUI_Layout, FloatingBarsAreKeyedByExactName)
{
    WUI_Layout layout(-1);
    layout.SetFloatingBarState(QStringLiteral("bone_toolbar"), 1, 2, true);
    layout.SetFloatingBarState(QStringLiteral("bone_toolbar"), 3, 4, false);
    ASSERT_EQ(layout.FloatingBars().size(), 1u);
    int x = -9;
    int y = -9;
    bool visible = true;
    layout.GetFloatingBarState(QStringLiteral("Bone_toolbar"), x, y, visible);
    EXPECT_EQ(x, -9) << "names are case-sensitive";
    layout.GetFloatingBarState(QStringLiteral("bone_toolbar"), x, y, visible);
    EXPECT_EQ(std::make_tuple(x, y, visible), std::make_tuple(3, 4, false));
}

TEST(WUI_Layout, CopyLayoutInfoKeepsTheId)
{
    WUI_Layout target(42);
    target.CopyLayoutInfo(FilledLayout());
    WUI_Layout expected = FilledLayout();
    expected.SetID(42);
    EXPECT_EQ(target, expected);
}

TEST(DefaultLayouts, FourValidDefaultsWithEveryPanelOnceReadBack)
{
    struct Case
    {
        WUI_Layout layout;
        int id;
        int mode;
        int central;
        std::size_t entries;
    };
    Case const cases[] = {{WUI_Layout::DefaultFloatingLayout(), 1, 2, 2, 16},
                          {WUI_Layout::DefaultDockingLayout(), 2, 4, 3, 16},
                          {WUI_Layout::DefaultFullScreenFloatingLayout(), 3, 3, 2, 15},
                          {WUI_Layout::DefaultFullScreenDockingLayout(), 4, 5, 3, 16}};
    for (Case const& each : cases)
    {
        WUI_Layout const read = WUI_Layout::FromBytes(each.layout.ToBytes());
        EXPECT_TRUE(read.IsValid());
        EXPECT_EQ(read, each.layout);
        EXPECT_EQ(read.GetID(), each.id);
        EXPECT_EQ(read.GetLayoutMode(), each.mode);
        EXPECT_EQ(read.centralWindow(), each.central);
        EXPECT_EQ(read.WindowInfos().size(), each.entries);
        for (int id = 2; id <= 16; ++id)
        {
            int count = 0;
            for (UI_WindowState::WindowInfo_t const& info : read.WindowInfos())
                count += info.windowID == id ? 1 : 0;
            EXPECT_EQ(count, 1) << "layout " << each.id << " window " << id;
        }
        for (UI_WindowState::WindowInfo_t const& info : read.WindowInfos())
            EXPECT_TRUE(info.relative);
        ASSERT_EQ(read.FloatingBars().size(), 3u);
        EXPECT_EQ(read.FloatingBars()[2].y, (each.mode & 4) ? 600 : 500);
        EXPECT_FALSE(read.GetMainWindowState().isEmpty());
    }
    // Which canvas view shows where.
    UI_WindowState::WindowInfo_t info;
    WUI_Layout floating = WUI_Layout::DefaultFloatingLayout();
    floating.GetWindowInfo(2, info);
    EXPECT_EQ(info.visibility, UI_WindowState::kNormal);
    WUI_Layout fullScreen = WUI_Layout::DefaultFullScreenFloatingLayout();
    fullScreen.GetWindowInfo(3, info);
    EXPECT_EQ(info.visibility, UI_WindowState::kMaximized);
}

TEST(DefaultLayouts, LayoutEditingStartsTheDockingDefaultsWithoutADockArrangement)
{
    PR_Preferences::GetInstance()->SetEditLayoutMode(true);
    WUI_Layout const docking = WUI_Layout::DefaultDockingLayout();
    WUI_Layout const fullScreenDocking = WUI_Layout::DefaultFullScreenDockingLayout();
    WUI_Layout const floating = WUI_Layout::DefaultFloatingLayout();
    PR_Preferences::GetInstance()->SetEditLayoutMode(false);
    EXPECT_TRUE(docking.GetMainWindowState().isEmpty());
    EXPECT_TRUE(fullScreenDocking.GetMainWindowState().isEmpty());
    EXPECT_EQ(floating.GetMainWindowState(), WUI_Layout::DefaultFloatingMainWindowState());
}

TEST(DefaultLayouts, DockStatesRestoreTheirArrangement)
{
    for (bool const stateA : {true, false})
    {
        workspace_test::DockArrangement arrangement;
        QMainWindow& window = *arrangement.window;
        window.resize(1200, 800);
        window.show();
        QByteArray const state = stateA ? WUI_Layout::DefaultDockingMainWindowState()
                                        : WUI_Layout::DefaultFloatingMainWindowState();
        ASSERT_TRUE(window.restoreState(state, 0));
        auto const area = [&](char const* name) { return window.dockWidgetArea(arrangement.Dock(name)); };
        auto const shown = [&](char const* name) { return !arrangement.Dock(name)->isHidden(); };
        char const* const firstCanvas = stateA ? "DrawingViewWindow" : "CameraViewWindow";
        for (char const* left : {firstCanvas, "TopViewWindow", "SideViewWindow"})
        {
            EXPECT_EQ(area(left), Qt::LeftDockWidgetArea) << left;
            EXPECT_FALSE(shown(left)) << left;
        }
        EXPECT_EQ(area("SceneListWindow"), Qt::RightDockWidgetArea);
        EXPECT_FALSE(shown("SceneListWindow"));
        using Group = std::vector<QString>;
        EXPECT_EQ(arrangement.TabGroup(QStringLiteral("ColorWindow")),
                  (Group{"ColorWindow", "ElementPropertiesWindow", "TemplateBrowserWindow"}));
        EXPECT_EQ(arrangement.TabGroup(QStringLiteral("PenWindow")),
                  (Group{"PenWindow", "FontWindow", "CellsWindow"}));
        EXPECT_EQ(arrangement.TabGroup(QStringLiteral("TimeLineWindow")),
                  (Group{"TimeLineWindow", "DopeSheetWindow", "FonctionEditorWindow"}));
        for (char const* right : {"ColorWindow", "ElementPropertiesWindow", "TemplateBrowserWindow",
                                  "PenWindow", "FontWindow", "CellsWindow"})
        {
            EXPECT_EQ(area(right), Qt::RightDockWidgetArea) << right;
            EXPECT_TRUE(shown(right)) << right;
        }
        for (char const* bottom : {"TimeLineWindow", "DopeSheetWindow", "FonctionEditorWindow"})
            EXPECT_EQ(area(bottom), Qt::BottomDockWidgetArea) << bottom;
        EXPECT_EQ(window.corner(Qt::TopLeftCorner), Qt::LeftDockWidgetArea);
        EXPECT_EQ(window.corner(Qt::BottomRightCorner), Qt::RightDockWidgetArea);
    }
}
