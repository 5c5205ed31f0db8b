// The timeline tests draw and measure text: they pin the Fusion style, DejaVu Sans at a fixed size and a
// device pixel ratio of 1, on the offscreen platform, with settings files of their own.
#include "PL_WidgetWindowSystem.h"
#include "RM_CursorManager.h"
#include "UserSettings.h"

#include <QApplication>
#include <QFont>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The images the controls draw come from the source tree's resource folder.
    if (qgetenv("ZVS_RESOURCES_DIR").isEmpty())
        qputenv("ZVS_RESOURCES_DIR", ZVS_SOURCE_DIR "/Resources");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    UserSettings::SetStoreFiles(home.filePath(QStringLiteral("user.conf")),
                                home.filePath(QStringLiteral("system.conf")));
    RM_CursorManager cursors;
    PL_WidgetWindowSystem::Install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
