// The preset workspaces shipped in the resource folder ("zvs_mac_layouts.bin"): they are made here, from the
// default layouts and dock arrangements rebuilt on a real main window, and written by the program's own
// writer. Regenerate the file (and the layout fuzz seeds) with
//   ZVS_WRITE_LAYOUT_PRESETS=1 QT_QPA_PLATFORM=offscreen build/tests/WorkspaceGUI/WorkspaceGUITest
//       --gtest_filter=PresetLayouts.*
#include "DockArrangement.h"
#include "WUI_LayoutManagerInterface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{
QString ResourceFile()
{
    return QStringLiteral(ZVS_SOURCE_DIR "/Resources/zvs_mac_layouts.bin");
}

struct Preset
{
    int id;
    char const* name;
    WUI_Layout::LayoutMode_t mode;
    int central;
};

Preset const kPresets[] = {
    {5, "Animation", WUI_Layout::kDocking, 3},
    {6, "Drawing", WUI_Layout::kDocking, 2},
    {7, "Staging", WUI_Layout::kDocking, 3},
    {8, "Drawing and Exposure Sheet", WUI_Layout::kFloating, 2},
};

void SetVisibility(WUI_Layout& layout, int id, int visibility, QRect const& rect = QRect())
{
    UI_WindowState::WindowInfo_t info;
    layout.GetWindowInfo(id, info);
    info.visibility = visibility;
    if (rect.isValid())
        info.rect = rect;
    layout.SetWindowInfo(info);
}

// The dock arrangement of a docking preset: the default one, changed as the preset wants.
QByteArray DockState(int id)
{
    workspace_test::DockArrangement arrangement;
    QMainWindow& window = *arrangement.window;
    window.resize(1374, 724);
    window.show();
    window.restoreState(WUI_Layout::DefaultDockingMainWindowState(), 0);
    QApplication::processEvents();
    auto const dock = [&](char const* name) { return arrangement.Dock(QString::fromLatin1(name)); };
    switch (id)
    {
    case 5: // the exposure sheet in front at the bottom, the library beside the colours
        dock("DopeSheetWindow")->raise();
        break;
    case 6: // the drawing view in the middle: the camera view docked hidden on the left, the timeline gone
        window.removeDockWidget(dock("DrawingViewWindow"));
        window.addDockWidget(Qt::LeftDockWidgetArea, dock("CameraViewWindow"));
        dock("CameraViewWindow")->hide();
        for (char const* hidden : {"TimeLineWindow", "DopeSheetWindow", "FonctionEditorWindow"})
            dock(hidden)->hide();
        break;
    case 7: // staging: top and side views and the scene manager shown
        for (char const* shown : {"TopViewWindow", "SideViewWindow", "SceneListWindow"})
            dock(shown)->show();
        dock("FonctionEditorWindow")->raise();
        break;
    default:
        break;
    }
    QApplication::processEvents();
    return window.saveState(0);
}

std::list<WUI_Layout> BuildPresets()
{
    std::list<WUI_Layout> presets;
    for (Preset const& preset : kPresets)
    {
        WUI_Layout layout = WUI_Layout::DefaultLayout(preset.mode);
        layout.SetID(preset.id);
        layout.SetName(UT_String(preset.name));
        layout.setCentralWindow(preset.central);
        if (preset.mode == WUI_Layout::kFloating)
        {
            // A large drawing view on the left, the exposure sheet tall on the right.
            SetVisibility(layout, 2, UI_WindowState::kNormal, QRect(QPoint(1, 5), QPoint(60, 96)));
            SetVisibility(layout, 6, UI_WindowState::kNormal, QRect(QPoint(62, 5), QPoint(98, 96)));
            SetVisibility(layout, 10, UI_WindowState::kHidden);
            SetVisibility(layout, 16, UI_WindowState::kHidden);
        }
        else
        {
            layout.SetMainWindowState(DockState(preset.id));
            if (preset.id == 7)
                for (int const shown : {4, 5, 8})
                    SetVisibility(layout, shown, UI_WindowState::kNormal);
        }
        presets.push_back(layout);
    }
    return presets;
}

void WriteSeed(QString const& folder, QString const& name, QByteArray const& bytes)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(PresetLayouts, TheShippedFileHoldsTheWorkspacesAUserExpects)
{
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_LAYOUT_PRESETS"))
    {
        std::list<WUI_Layout> const presets = BuildPresets();
        ASSERT_TRUE(WUI_LayoutManagerInterface::SavePresetLayoutInFile(UT_String(ResourceFile()), presets));
        QString const seeds = QStringLiteral(ZVS_SOURCE_DIR "/fuzz/LayoutRecord/corpus");
        QDir().mkpath(seeds);
        QFile preset(ResourceFile());
        ASSERT_TRUE(preset.open(QIODevice::ReadOnly));
        WriteSeed(seeds, QStringLiteral("preset_file.bin"), preset.readAll());
        WriteSeed(seeds, QStringLiteral("empty_layout.bin"), WUI_Layout(-1).ToBytes());
        WriteSeed(seeds, QStringLiteral("default_docking.bin"), WUI_Layout::DefaultDockingLayout().ToBytes());
        WriteSeed(seeds, QStringLiteral("default_fullscreen_floating.bin"),
                  WUI_Layout::DefaultFullScreenFloatingLayout().ToBytes());
    }

    std::list<WUI_Layout> shipped;
    WUI_LayoutManagerInterface::LoadPresetLayoutFromFile(UT_String(ResourceFile()), shipped);
    ASSERT_EQ(shipped.size(), std::size(kPresets));
    auto layout = shipped.begin();
    for (Preset const& preset : kPresets)
    {
        SCOPED_TRACE(preset.name);
        EXPECT_TRUE(layout->IsValid());
        EXPECT_EQ(layout->GetID(), preset.id);
        EXPECT_EQ(layout->Name(), QString::fromLatin1(preset.name));
        EXPECT_EQ(layout->GetLayoutMode(), preset.mode);
        EXPECT_EQ(layout->centralWindow(), preset.central);
        EXPECT_EQ(layout->GetOverWritedLayout(), -1);
        for (int id = 2; id <= 16; ++id)
        {
            UI_WindowState::WindowInfo_t info;
            WUI_Layout copy = *layout;
            EXPECT_TRUE(copy.GetWindowInfo(id, info));
            EXPECT_EQ(copy.WindowInfos().size(), layout->WindowInfos().size())
                << "window " << id << " stored";
        }
        if (layout->IsDockingMode())
        {
            workspace_test::DockArrangement arrangement;
            EXPECT_TRUE(arrangement.window->restoreState(layout->GetMainWindowState(), 0));
        }
        ++layout;
    }
}
