// The main of the test programs of libraries without widgets that still need a GUI application for the whole
// binary (clipboard, style hints, timers, pictures): a QGuiApplication on the offscreen platform, and
// settings files of their own: every process of the run keeps the preferences it writes in a fresh temporary
// folder, never in the user's settings nor in another test's. Compiled into the test program, which links
// PrefsCore.
#include "UserSettings.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QGuiApplication application(argc, argv);
    UserSettings::SetStoreFiles(home.filePath(QStringLiteral("user.conf")),
                                home.filePath(QStringLiteral("system.conf")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
