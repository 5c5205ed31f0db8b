// The four layouts that exist without any stored data: floating (1), docking (2) and their full-screen
// variants (3, 4). They are the fallback of every window lookup and the layouts of a first start.
#include "PR_Preferences.h"
#include "UserSettings.h"
#include "WUI_Layout.h"

#include <QCoreApplication>

namespace
{
// The main window's dock arrangement (QMainWindow::saveState, version 0) as upper-case hexadecimal text.
// State A (docking): left area of hidden canvas docks with the drawing view first; on the right the hidden
// scene manager, then the tab groups colour / properties / library and pen / text / cells; at the bottom the
// tab group timeline / exposure sheet / function editor; the side areas own the corners.
// State B (floating and full screen): the same with the camera view first on the left and a narrower centre.
char const* const kStateAHex =
    "000000FF00000000FD00000003000000000000007E000002D4FC0200000003FB0000002200440072006100770069006E0067"
    "005600690065007700570069006E0064006F007700000000000000025C0000002100FFFFFFFB0000001A0054006F00700056"
    "00690065007700570069006E0064006F00770000000262000000360000002100FFFFFFFB0000001C00530069006400650056"
    "00690065007700570069006E0064006F0077000000029E000000360000002100FFFFFF0000000100000148000002D4FC0200"
    "000003FB0000001E005300630065006E0065004C00690073007400570069006E0064006F0077000000000000000045000000"
    "2100FFFFFFFC00000000000001630000007900FFFFFFFA000000000200000003FB000000160043006F006C006F0072005700"
    "69006E0064006F00770100000000FFFFFFFF0000002100FFFFFFFB0000002E0045006C0065006D0065006E00740050007200"
    "6F007000650072007400690065007300570069006E0064006F00770100000000FFFFFFFF0000002100FFFFFFFB0000002A00"
    "540065006D0070006C00610074006500420072006F007700730065007200570069006E0064006F00770100000000FFFFFFFF"
    "0000002100FFFFFFFC000001690000016B0000007900FFFFFFFA000000000200000003FB0000001200500065006E00570069"
    "006E0064006F00770100000000FFFFFFFF0000002100FFFFFFFB000000140046006F006E007400570069006E0064006F0077"
    "0100000000FFFFFFFF0000002100FFFFFFFB0000001600430065006C006C007300570069006E0064006F00770100000000FF"
    "FFFFFF0000002100FFFFFF0000000300000418000000B9FC0100000001FC00000000000004180000008600FFFFFFFA000000"
    "000100000003FB0000001C00540069006D0065004C0069006E006500570069006E0064006F00770100000000FFFFFFFF0000"
    "006600FFFFFFFB0000001E0044006F007000650053006800650065007400570069006E0064006F00770100000000FFFFFFFF"
    "0000007200FFFFFFFB000000280046006F006E006300740069006F006E0045006400690074006F007200570069006E006400"
    "6F00770100000000FFFFFFFF0000008600FFFFFF000004180000021500000001000000020000000100000002FC00000000";
char const* const kStateBHex =
    "000000FF00000000FD00000003000000000000007B000002D4FC0200000003FB0000002000430061006D0065007200610056"
    "00690065007700570069006E0064006F007700000000000000025C0000002100FFFFFFFB0000001A0054006F007000560069"
    "0065007700570069006E0064006F00770000000262000000360000002100FFFFFFFB0000001C005300690064006500560069"
    "0065007700570069006E0064006F0077000000029E000000360000002100FFFFFF0000000100000148000002D4FC02000000"
    "03FB0000001E005300630065006E0065004C00690073007400570069006E0064006F00770000000000000000450000002100"
    "FFFFFFFC00000000000001630000007900FFFFFFFA000000000200000003FB000000160043006F006C006F00720057006900"
    "6E0064006F00770100000000FFFFFFFF0000002100FFFFFFFB0000002E0045006C0065006D0065006E007400500072006F00"
    "7000650072007400690065007300570069006E0064006F00770100000000FFFFFFFF0000002100FFFFFFFB0000002A005400"
    "65006D0070006C00610074006500420072006F007700730065007200570069006E0064006F00770100000000FFFFFFFF0000"
    "002100FFFFFFFC000001690000016B0000007900FFFFFFFA000000000200000003FB0000001200500065006E00570069006E"
    "0064006F00770100000000FFFFFFFF0000002100FFFFFFFB000000140046006F006E007400570069006E0064006F00770100"
    "000000FFFFFFFF0000002100FFFFFFFB0000001600430065006C006C007300570069006E0064006F00770100000000FFFFFF"
    "FF0000002100FFFFFF0000000300000395000000B9FC0100000001FC00000000000003950000008600FFFFFFFA0000000001"
    "00000003FB0000001C00540069006D0065004C0069006E006500570069006E0064006F00770100000000FFFFFFFF00000066"
    "00FFFFFFFB0000001E0044006F007000650053006800650065007400570069006E0064006F00770100000000FFFFFFFF0000"
    "007200FFFFFFFB000000280046006F006E006300740069006F006E0045006400690074006F007200570069006E0064006F00"
    "770100000000FFFFFFFF0000008600FFFFFF000003950000021500000001000000020000000100000002FC00000000";

struct DefaultEntry
{
    int id;
    QRect dockingRect;
    QRect floatingRect;
    std::vector<int> splitterSizes;
    // Visibility in the docking layouts (2, 4), the floating layout (1) and the full-screen floating one (3);
    // -1: the layout has no entry for the window.
    int visibilityDocking;
    int visibilityFloating;
    int visibilityFullScreenFloating;
};

QRect Percent(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::vector<DefaultEntry> const& Entries()
{
    static std::vector<DefaultEntry> const s_entries = {
        {6, Percent(62, 41, 98, 98), Percent(62, 41, 98, 98), {-1, 114, -1, 110}, 2, 2, 0},
        {2, Percent(6, 10, 65, 73), Percent(1, 5, 60, 68), {0, 0, 0, 0}, 0, 2, 0},
        {3, Percent(1, 5, 60, 68), Percent(6, 10, 65, 73), {0, 0, 0, 0}, 2, 0, 3},
        {4, Percent(11, 15, 70, 78), Percent(11, 15, 70, 78), {0, 0, 0, 0}, 0, 0, 0},
        {5, Percent(16, 20, 75, 83), Percent(16, 20, 75, 83), {0, 0, 0, 0}, 0, 0, 0},
        {9, Percent(29, 19, 77, 81), Percent(29, 19, 77, 81), {0, 0, 0, 0}, 0, 0, 0},
        {16, Percent(62, 1, 82, 34), Percent(62, 1, 82, 34), {0, 0, 0, 0}, 2, 2, 2},
        {8, Percent(84, 1, 98, 34), Percent(84, 1, 98, 34), {0, 0, 0, 0}, 0, 0, 0},
        {7, Percent(1, 70, 60, 97), Percent(1, 70, 60, 97), {200, -1, 150, -1}, 0, 0, 0},
        {10, Percent(1, 66, 60, 98), Percent(1, 66, 60, 98), {250, -1, -1, 0}, 2, 2, 0},
        {15, Percent(62, 1, 82, 34), Percent(62, 1, 82, 34), {0, 0, 0, 0}, 2, 2, 2},
        {12, Percent(62, 1, 82, 34), Percent(62, 1, 82, 34), {0, 0, 0, 0}, 2, 2, 2},
        {14, Percent(62, 1, 82, 34), Percent(62, 1, 82, 34), {0, 0, 0, 0}, 2, 2, 2},
        {11, Percent(62, 1, 82, 34), Percent(62, 1, 82, 34), {0, 0, 0, 0}, 2, 2, 2},
        {13, Percent(62, 1, 82, 34), Percent(62, 1, 82, 34), {0, 0, 0, 0}, 2, 2, 2},
        {0, Percent(10, 10, 89, 89), Percent(10, 10, 89, 89), {0, 0, 0, 0}, 2, 0, -1},
    };
    return s_entries;
}

bool EditingLayouts()
{
    return PR_Preferences::GetInstance()->EditSystemLayoutMode();
}

WUI_Layout Build(int id, WUI_Layout::LayoutMode_t mode, QByteArray const& state)
{
    WUI_Layout layout(-1);
    layout.SetName(UT_String(QCoreApplication::translate("QObject", "Default")));
    layout.SetID(id);
    layout.SetOverWritedLayout(-1);
    layout.SetLayoutMode(mode);
    layout.SetMainWindowState(state);
    bool const docking = (mode & WUI_Layout::kDockingBit) != 0;
    for (DefaultEntry const& entry : Entries())
    {
        int const visibility = docking                         ? entry.visibilityDocking
                               : mode == WUI_Layout::kFloating ? entry.visibilityFloating
                                                               : entry.visibilityFullScreenFloating;
        if (visibility < 0)
            continue;
        UI_WindowState::WindowInfo_t info;
        info.windowID = entry.id;
        info.rect = docking ? entry.dockingRect : entry.floatingRect;
        info.relative = true;
        info.visibility = visibility;
        info.splitterSizes = entry.splitterSizes;
        layout.AppendWindowInfo(info);
    }
    layout.ClearFloatingBars();
    layout.SetFloatingBarState(QStringLiteral("drawing_toolbar"), 5, 124, true);
    layout.SetFloatingBarState(QStringLiteral("scene-operation_toolbar"), 5, 384, true);
    layout.SetFloatingBarState(QStringLiteral("bone_toolbar"), 5, docking ? 600 : 500, true);
    layout.setCentralWindow(docking ? 3 : 2);
    layout.SetValid(true);
    return layout;
}
} // namespace

QByteArray WUI_Layout::DefaultDockingMainWindowState()
{
    std::string const bytes = FromHex(UT_String(kStateAHex));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray WUI_Layout::DefaultFloatingMainWindowState()
{
    std::string const bytes = FromHex(UT_String(kStateBHex));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

WUI_Layout WUI_Layout::DefaultFloatingLayout()
{
    return Build(1, kFloating, DefaultFloatingMainWindowState());
}

WUI_Layout WUI_Layout::DefaultDockingLayout()
{
    // While the presets are edited the docks stay where the editor leaves them.
    return Build(2, kDocking, EditingLayouts() ? QByteArray() : DefaultDockingMainWindowState());
}

WUI_Layout WUI_Layout::DefaultFullScreenFloatingLayout()
{
    return Build(3, kFullScreenFloating, DefaultFloatingMainWindowState());
}

WUI_Layout WUI_Layout::DefaultFullScreenDockingLayout()
{
    WUI_Layout layout = DefaultDockingLayout();
    layout.SetID(4);
    layout.SetLayoutMode(kFullScreenDocking);
    layout.SetMainWindowState(EditingLayouts() ? QByteArray() : DefaultFloatingMainWindowState());
    return layout;
}
