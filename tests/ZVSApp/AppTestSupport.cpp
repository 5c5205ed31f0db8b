#include "AppTestSupport.h"

#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "PR_PrefsRend.h"
#include "RM_CoreResource.h"
#include "UserSettings.h"
#include "ZVSMain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace app_test
{

AppSandbox::AppSandbox()
{
    // Each run reads its preferences afresh, as a new process would.
    PR_Preferences::m_pInstance.reset();
    PR_PrefsRend::m_pInstance.reset();
    UserSettings::SetStoreFiles(m_dir.filePath(QStringLiteral("user.conf")),
                                m_dir.filePath(QStringLiteral("system.conf")));
    RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
}

AppSandbox::~AppSandbox()
{
    RM_CoreResource::SetResourceFolder(UT_String());
    UserSettings::SetStoreFiles(QString(), QString());
}

QString AppSandbox::UserSettingsFile() const
{
    return m_dir.filePath(QStringLiteral("user.conf"));
}

void AppSandbox::UseResources(QString const& folder)
{
    RM_CoreResource::SetResourceFolder(UT_String(folder));
}

void AppSandbox::SetPreference(QString const& section, QString const& key, int value)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(UserSettings::kUserScope, UT_String(section),
                                                  UT_String(key), value));
}

QString AppSandbox::ReadPathPreference(QString const& section, QString const& key) const
{
    return UserSettings::PL_ReadUserPathSetting(UserSettings::kUserScope, UT_String(section), UT_String(key),
                                                PL_FileSpec())
        .GetFilePath()
        .ToQString();
}

QString AppSandbox::ReadUserSettings() const
{
    QFile file(UserSettingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

RunResult RunProgram(std::vector<std::string> const& arguments,
                     std::function<void(ZVSApplication&)> const& script)
{
    std::vector<std::string> storage{"Zorvane Studio"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    RunResult result;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    result.exitCode = ZVSMain(argc, argv.data(), script);
    result.err = ::testing::internal::GetCapturedStderr();
    result.out = ::testing::internal::GetCapturedStdout();
    return result;
}

void When(std::function<bool()> ready, std::function<void()> step)
{
    auto* const poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, ready = std::move(ready), step = std::move(step)]
                     {
                         if (!ready())
                             return;
                         poll->stop();
                         poll->deleteLater();
                         step();
                     });
    poll->start();
}

void PressQuit(ZVSApplication& application)
{
    QWidget* const window = application.GetMainWindow();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
}

} // namespace app_test
