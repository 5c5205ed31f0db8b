// The program's tests run Zorvane Studio from start-up to exit inside this process, each with an application
// object of its own; so this main makes none. Every test gets settings files and a home folder of its own.
#include "UserSettings.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A test that needs a display re-runs this program on its own X server and says so. A run on that server
    // must stay on it: the program's OpenGL editors on the offscreen platform crash Qt at their first flush.
    if (qEnvironmentVariableIsEmpty("ZVS_APP_TEST_ON_DISPLAY") &&
        qEnvironmentVariableIsEmpty("ZVS_TEST_ON_XVFB"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
