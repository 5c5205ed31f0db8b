// The layout manager on a real main window: layout collections and identifiers, storage in the preset file
// and the preferences, the start layout, the first placement of the main window, and placing registered
// windows for docking and floating layouts.
#include "GUT_DockWidget.h"
#include "PR_Preferences.h"
#include "UI_Accelerators.h"
#include "UserSettings.h"
#include "WUI_LayoutManagerMacImpl.h"
#include "ZVS_Window.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
char const* const kSection = "UserPosition/";

WUI_Layout MadeLayout(int id, WUI_Layout::LayoutMode_t mode, char const* name, int overwritten = -1)
{
    WUI_Layout layout = WUI_Layout::DefaultLayout(mode);
    layout.SetID(id);
    layout.SetName(UT_String(name));
    layout.SetOverWritedLayout(overwritten);
    return layout;
}

void StorePreference(int index, QByteArray const& bytes)
{
    UserSettings::PL_WriteUserBinarySetting(UserSettings::kUserScope, UT_String(kSection),
                                            UT_String(QStringLiteral("userposition%1").arg(index)),
                                            std::string(bytes.constData(), bytes.size()));
}

void WriteFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::vector<int> Ids(std::list<WUI_Layout> const& list)
{
    std::vector<int> ids;
    for (WUI_Layout const& layout : list)
        ids.push_back(layout.GetID());
    return ids;
}

class LayoutManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserSettings::PL_DeleteUserSetting(UserSettings::kUserScope, UT_String(kSection), UT_String());
        PR_Preferences::GetInstance()->SetSartingLayoutID(0);
        PR_Preferences::GetInstance()->SetEditLayoutMode(false);
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        m_manager.reset();
        m_windows.clear();
        m_panels.clear();
        UserSettings::PL_DeleteUserSetting(UserSettings::kUserScope, UT_String(kSection), UT_String());
        PR_Preferences::GetInstance()->SetSartingLayoutID(0);
        PR_Preferences::GetInstance()->SetEditLayoutMode(false);
    }

    WUI_LayoutManagerMacImpl& Start(WUI_Layout::LayoutMode_t mode, QString const& presetFile = QString())
    {
        m_manager = std::make_unique<WUI_LayoutManagerMacImpl>(m_actions);
        m_manager->Init(&m_mainWindow, UT_String(presetFile), mode);
        return *m_manager;
    }

    ZVS_Window* Register(int id, char const* name)
    {
        m_panels.push_back(std::make_unique<QLabel>(QString::fromLatin1(name)));
        m_windows.push_back(std::make_unique<ZVS_Window>(UT_String(name), UT_String(name),
                                                         m_panels.back().get(), WUI_Window::kStandard, id));
        m_manager->AddWindows(m_windows.back().get());
        return m_windows.back().get();
    }

    QString PresetPath() const { return m_dir.filePath(QStringLiteral("zvs_mac_layouts.bin")); }

    // Gone in reverse order: the manager, then the windows (which give their panels back), then the panels,
    // then the main window.
    QTemporaryDir m_dir;
    UI_Accelerators m_actions;
    QMainWindow m_mainWindow;
    std::list<std::unique_ptr<QLabel>> m_panels;
    std::list<std::unique_ptr<ZVS_Window>> m_windows;
    std::unique_ptr<WUI_LayoutManagerMacImpl> m_manager;
};
} // namespace

TEST_F(LayoutManager, UniqueIdsAreTheSmallestFreeFromFive)
{
    WUI_LayoutManagerMacImpl& manager = Start(WUI_Layout::kDocking);
    EXPECT_EQ(manager.GetUniqueLayoutID(), 5);
    manager.SystemLayouts().push_back(MadeLayout(5, WUI_Layout::kDocking, "Preset"));
    manager.UserLayouts().push_back(MadeLayout(6, WUI_Layout::kDocking, "Mine"));
    manager.UserLayouts().push_back(MadeLayout(8, WUI_Layout::kFloating, "Mine too"));
    EXPECT_EQ(manager.GetUniqueLayoutID(), 7);
    EXPECT_TRUE(manager.IsSystemLayout(5));
    EXPECT_TRUE(manager.IsUserDefinedLayout(6));
    EXPECT_FALSE(manager.IsUserDefinedLayout(5));
}

TEST_F(LayoutManager, PresetFilesGiveTheirValidLayoutsAndDamagedFilesOnlyTheDefaults)
{
    std::list<WUI_Layout> presets = {MadeLayout(5, WUI_Layout::kDocking, "Animation"),
                                     MadeLayout(6, WUI_Layout::kFloating, "Drawing")};
    WUI_Layout invalid = MadeLayout(7, WUI_Layout::kDocking, "Broken");
    invalid.SetValid(false);
    presets.push_back(invalid);
    ASSERT_TRUE(WUI_LayoutManagerInterface::SavePresetLayoutInFile(UT_String(PresetPath()), presets));
    EXPECT_EQ(Ids(Start(WUI_Layout::kDocking, PresetPath()).SystemLayouts()), (std::vector<int>{1, 2, 5, 6}));

    QFile file(PresetPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const good = file.readAll();
    file.close();
    struct Case
    {
        char const* what;
        QByteArray bytes;
    };
    QByteArray hostileCount = good;
    hostileCount.replace(0, 4, QByteArray::fromHex("7FFFFFFF"));
    QByteArray cutInSecond = good.left(good.size() - good.size() / 3);
    Case const cases[] = {{"missing", QByteArray()},
                          {"count 0", QByteArray::fromHex("00000000")},
                          {"negative count", QByteArray::fromHex("FFFFFFFF")},
                          {"hostile count", hostileCount},
                          {"three bytes", QByteArray::fromHex("000000")}};
    for (Case const& each : cases)
    {
        QFile::remove(PresetPath());
        if (!each.bytes.isNull())
            WriteFile(PresetPath(), each.bytes);
        EXPECT_EQ(Ids(Start(WUI_Layout::kDocking, PresetPath()).SystemLayouts()), (std::vector<int>{1, 2}))
            << each.what;
    }
    // A record cut short is dropped; those before it stay.
    WriteFile(PresetPath(), cutInSecond);
    std::vector<int> const ids = Ids(Start(WUI_Layout::kDocking, PresetPath()).SystemLayouts());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5}));
}

TEST_F(LayoutManager, UserLayoutsStopAtTheFirstEmptyEntryAndSkipDamagedOnes)
{
    UserSettings::PL_WriteUserSetting(UserSettings::kUserScope, UT_String(kSection), UT_String("layoutCount"),
                                      4);
    StorePreference(0, MadeLayout(6, WUI_Layout::kDocking, "Mine").ToBytes());
    StorePreference(1, QByteArray::fromHex("A0B0C0D000000044000000070100000004"
                                           "7FFFFFF0"));
    StorePreference(2, MadeLayout(8, WUI_Layout::kDocking, "Also mine").ToBytes());
    EXPECT_EQ(Ids(Start(WUI_Layout::kDocking).UserLayouts()), (std::vector<int>{6, 8}));

    StorePreference(1, QByteArray());
    EXPECT_EQ(Ids(Start(WUI_Layout::kDocking).UserLayouts()), (std::vector<int>{6}));
}

TEST_F(LayoutManager, AUserLayoutOverwritingASystemLayoutTakesItsPlaceInTheList)
{
    WUI_LayoutManagerMacImpl& manager = Start(WUI_Layout::kDocking);
    manager.SystemLayouts().push_back(MadeLayout(5, WUI_Layout::kDocking, "Preset"));
    manager.UserLayouts().push_back(MadeLayout(9, WUI_Layout::kDocking, "After", -1));
    manager.UserLayouts().push_back(MadeLayout(6, WUI_Layout::kDocking, "Default", 2));
    manager.UserLayouts().push_back(MadeLayout(7, WUI_Layout::kDocking, "Zero", 0));
    manager.UserLayouts().push_back(MadeLayout(8, WUI_Layout::kFloating, "Floating", 2));
    manager.BuildLayoutListForLayoutMode(WUI_Layout::kDocking);
    EXPECT_EQ(Ids(manager.DisplayList()), (std::vector<int>{6, 5, 9, 7}));
    manager.BuildLayoutListForLayoutMode(WUI_Layout::kFloating);
    EXPECT_EQ(Ids(manager.DisplayList()), (std::vector<int>{1}));
}

TEST_F(LayoutManager, TheStartLayoutMustFitTheModeAndLayoutEditingAlwaysStartsOnTheDefault)
{
    std::list<WUI_Layout> const presets = {MadeLayout(5, WUI_Layout::kDocking, "Animation"),
                                           MadeLayout(6, WUI_Layout::kFloating, "Drawing")};
    ASSERT_TRUE(WUI_LayoutManagerInterface::SavePresetLayoutInFile(UT_String(PresetPath()), presets));
    struct Case
    {
        int starting;
        WUI_Layout::LayoutMode_t mode;
        bool editing;
        int expected;
    };
    Case const cases[] = {{0, WUI_Layout::kDocking, false, 2},  {0, WUI_Layout::kFloating, false, 1},
                          {5, WUI_Layout::kDocking, false, 5},  {6, WUI_Layout::kDocking, false, 2},
                          {6, WUI_Layout::kFloating, false, 6}, {5, WUI_Layout::kDocking, true, 2}};
    for (Case const& each : cases)
    {
        PR_Preferences::GetInstance()->SetSartingLayoutID(each.starting);
        PR_Preferences::GetInstance()->SetEditLayoutMode(each.editing);
        EXPECT_EQ(Start(each.mode, PresetPath()).currentLayout().GetID(), each.expected)
            << each.starting << " in mode " << each.mode;
    }
}

TEST_F(LayoutManager, ClosingStoresTheUserLayoutsAndInLayoutEditingExportsThePresetFile)
{
    WUI_LayoutManagerMacImpl& manager = Start(WUI_Layout::kDocking);
    manager.UserLayouts().push_back(MadeLayout(6, WUI_Layout::kDocking, "Mine"));
    manager.ClosingApplication();
    EXPECT_EQ(Ids(Start(WUI_Layout::kDocking).UserLayouts()), (std::vector<int>{6}));
    EXPECT_EQ(PR_Preferences::GetInstance()->GetSartingLayoutID(), 2);

    QString const previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    PR_Preferences::GetInstance()->SetEditLayoutMode(true);
    Start(WUI_Layout::kDocking).ClosingApplication();
    QDir::setCurrent(previous);
    std::list<WUI_Layout> exported;
    WUI_LayoutManagerInterface::LoadPresetLayoutFromFile(UT_String(PresetPath()), exported);
    EXPECT_EQ(Ids(exported), (std::vector<int>{6}));
}

TEST_F(LayoutManager, FirstStartPlacesTheMainWindowAtTenPercentWithEightyPercentOfTheArea)
{
    QRect const area = QGuiApplication::primaryScreen()->availableGeometry();
    Start(WUI_Layout::kDocking);
    EXPECT_TRUE(m_mainWindow.isVisible());
    EXPECT_EQ(m_mainWindow.pos(), area.topLeft() + QPoint(area.width() / 10, area.height() / 10));
    EXPECT_EQ(m_mainWindow.size(), QSize(area.width() * 80 / 100, area.height() * 80 / 100));

    // The position stored at exit wins at the next start.
    m_mainWindow.setGeometry(area.left() + 30, area.top() + 40, 500, 400);
    m_manager->SaveMainWindowState();
    m_mainWindow.setGeometry(area.left() + 5, area.top() + 5, 200, 200);
    Start(WUI_Layout::kFloating);
    EXPECT_EQ(m_mainWindow.geometry(), QRect(area.left() + 30, area.top() + 40, 500, 400));
    // Linux keeps the menus in the main window: floating layouts show it too.
    EXPECT_TRUE(m_mainWindow.isVisible());
}

TEST_F(LayoutManager, DockingLayoutsDockThePanelsAndPutTheCentralWindowInTheMiddle)
{
    WUI_LayoutManagerMacImpl& manager = Start(WUI_Layout::kDocking);
    QWidget* const placeholder = m_mainWindow.centralWidget();
    ASSERT_TRUE(placeholder);
    ZVS_Window* const camera = Register(3, "CameraViewWindow");
    ZVS_Window* const scenes = Register(8, "SceneListWindow");
    EXPECT_EQ(camera->windowMode(), WUI_Window::kPlain);
    EXPECT_FALSE(camera->internalWidget()->isVisible());

    // A second window under a registered id is ignored.
    QLabel other;
    ZVS_Window duplicate(UT_String("CameraViewWindow"), UT_String("dup"), &other, WUI_Window::kStandard, 3);
    manager.AddWindows(&duplicate);
    EXPECT_EQ(manager.GetWindow(3), camera);
    EXPECT_EQ(duplicate.window(), nullptr);

    manager.UpdateLayout();
    QApplication::processEvents();
    EXPECT_EQ(m_mainWindow.centralWidget(), camera->internalWidget());
    EXPECT_TRUE(camera->internalWidget()->isVisible());
    EXPECT_TRUE(manager.IsCentralWidget(3));
    auto* const dock = qobject_cast<GUT_DockWidget*>(scenes->window());
    ASSERT_TRUE(dock);
    EXPECT_EQ(m_mainWindow.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_EQ(dock->SizeHint(), QSize(80, 300));
    EXPECT_EQ(dock->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);

    // In a floating layout the scene manager floats above the others.
    WUI_Layout floating = WUI_Layout::DefaultFloatingLayout();
    manager.SetCurrentLayout(floating, true);
    EXPECT_EQ(scenes->windowMode(), WUI_Window::kSeparate);
    EXPECT_EQ(scenes->window(), scenes->internalWidget());
    EXPECT_TRUE(scenes->window()->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(scenes->window()->focusPolicy(), Qt::ClickFocus);
    EXPECT_NE(m_mainWindow.centralWidget(), camera->internalWidget());
}

TEST_F(LayoutManager, SwitchingModesKeepsWhatTheUserLeftInTheModeAndInvalidLayoutsChangeNothing)
{
    WUI_LayoutManagerMacImpl& manager = Start(WUI_Layout::kDocking);
    Register(6, "DopeSheetWindow");
    manager.UpdateLayout();
    WUI_Layout docking = MadeLayout(9, WUI_Layout::kDocking, "Mine");
    manager.SetCurrentLayout(docking, true);
    EXPECT_EQ(manager.PerModeLayout(WUI_Layout::kDocking).GetID(), 2) << "same mode: nothing stored";

    WUI_Layout fullScreen = WUI_Layout::DefaultFullScreenDockingLayout();
    manager.SetCurrentLayout(fullScreen, true);
    WUI_Layout const stored = manager.PerModeLayout(WUI_Layout::kDocking);
    EXPECT_EQ(stored.GetID(), 9);
    EXPECT_FALSE(stored.GetMainWindowState().isEmpty());
    EXPECT_EQ(manager.currentLayout().GetID(), 4);

    WUI_Layout invalid(-1);
    manager.SetCurrentLayout(invalid, true);
    EXPECT_EQ(manager.currentLayout().GetID(), 4);
}

TEST_F(LayoutManager, SavingAFloatingWorkspaceStoresPixels)
{
    WUI_LayoutManagerMacImpl& manager = Start(WUI_Layout::kFloating);
    ZVS_Window* const library = Register(7, "TemplateBrowserWindow");
    manager.UpdateLayout();
    QApplication::processEvents();
    QWidget* const outer = library->window();
    ASSERT_TRUE(outer);
    outer->setGeometry(outer->geometry().translated(3, 4));
    WUI_Layout saved(-1);
    manager.SaveActualWindowsState(saved);
    UI_WindowState::WindowInfo_t info;
    ASSERT_TRUE(saved.GetWindowInfo(7, info));
    EXPECT_FALSE(info.relative);
    EXPECT_EQ(info.rect, QRect(outer->frameGeometry().topLeft(), outer->size()));
    EXPECT_EQ(saved.FloatingBars().size(), 3u);
}

TEST_F(LayoutManager, TheArrangementLeftAtCloseIsTheStartLayoutOfTheNextRunAndADamagedOneFallsBack)
{
    WUI_LayoutManagerMacImpl& manager = Start(WUI_Layout::kDocking);
    Register(3, "CameraViewWindow");
    Register(8, "SceneListWindow");
    manager.UpdateLayout();
    m_mainWindow.show();
    QApplication::processEvents();
    // The user shows the scene manager, which the default layout hides.
    manager.GetWindow(8)->Show();
    QApplication::processEvents();
    QByteArray const shown = m_mainWindow.saveState(0);
    manager.KeepActualArrangement();
    manager.ClosingApplication();
    EXPECT_EQ(manager.currentLayout().GetMainWindowState(), shown);

    // The next run starts on the default docking layout as it was left, the stored user layouts untouched.
    WUI_Layout const next = Start(WUI_Layout::kDocking).currentLayout();
    EXPECT_EQ(next.GetID(), 2);
    EXPECT_EQ(next.GetMainWindowState(), shown);
    EXPECT_TRUE(m_manager->UserLayouts().empty());
    // Load Default still gives the layout as it ships.
    EXPECT_EQ(WUI_Layout::DefaultDockingLayout().GetMainWindowState(),
              WUI_Layout::DefaultLayout(WUI_Layout::kDocking).GetMainWindowState());
    EXPECT_NE(WUI_Layout::DefaultDockingLayout().GetMainWindowState(), shown);

    // A kept arrangement of another layout or mode, or a damaged record, is not used.
    auto const keep = [](QByteArray const& bytes)
    {
        UserSettings::PL_WriteUserBinarySetting(UserSettings::kUserScope, UT_String(kSection),
                                                UT_String(WUI_LayoutManagerInterface::kKeptArrangementKey),
                                                std::string(bytes.constData(), bytes.size()));
    };
    QByteArray const record = next.ToBytes();
    struct Case
    {
        char const* what;
        QByteArray bytes;
        WUI_Layout::LayoutMode_t mode;
    };
    Case const cases[] = {
        {"another layout", MadeLayout(7, WUI_Layout::kDocking, "Mine").ToBytes(), WUI_Layout::kDocking},
        {"another mode", record, WUI_Layout::kFloating},
        {"truncated", record.left(record.size() / 2), WUI_Layout::kDocking},
        {"wrong magic", QByteArray(record).replace(0, 4, "XXXX"), WUI_Layout::kDocking}};
    for (Case const& c : cases)
    {
        keep(c.bytes);
        WUI_Layout const started = Start(c.mode).currentLayout();
        EXPECT_EQ(started.GetID(), WUI_Layout::DefaultLayout(c.mode).GetID()) << c.what;
        EXPECT_EQ(started.GetMainWindowState(), WUI_Layout::DefaultLayout(c.mode).GetMainWindowState())
            << c.what;
    }
}
