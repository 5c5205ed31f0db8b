// Opening web addresses, help documents and the web-message folders. The desktop's opener is a stub script
// first on PATH that records what it is asked to open, so the test sees exactly what reaches the desktop.
// The offscreen platform has no desktop services, so the opening tests run again in a child process of this
// binary on a private X server.
#include "MainApplication.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_LocaleManager.h"
#include "ZVSCoreConfig.h"
#include "ZVS_WebAddress.h"
#include "ZVS_WebMessageContext.h"
#include "ZvsXvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>

namespace web_and_help_test
{

namespace
{
// The desktop services remember the opener they found, so one stub serves the whole run. It appends each
// request to the file named by ZVS_TEST_OPENER_LOG.
QTemporaryDir& StubFolder()
{
    static QTemporaryDir folder;
    static bool const made = []
    {
        QString const script = folder.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$ZVS_TEST_OPENER_LOG\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", folder.path().toLocal8Bit() + ':' + qgetenv("PATH"));
        // Keep desktop-specific openers out of the way: the generic opener is the one on PATH.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("GNOME_DESKTOP_SESSION_ID");
        qunsetenv("BROWSER");
        return true;
    }();
    EXPECT_TRUE(made);
    return folder;
}

std::vector<QString> g_warnings;
void RecordWarnings(QtMsgType type, QMessageLogContext const&, QString const& text)
{
    if (type == QtWarningMsg)
        g_warnings.push_back(text);
}

// Set in the child process that runs the opening tests on the X server.
char const* const kChildVariable = "ZVS_DESKTOP_OPENER_CHILD";

class DesktopOpenerOnTheDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qgetenv(kChildVariable) != "1")
            GTEST_SKIP() << "runs in the child process of DesktopOpener.OnTheDesktop";
        StubFolder();
        ASSERT_TRUE(m_dir.isValid());
        m_log = m_dir.filePath(QStringLiteral("opened.txt"));
        qputenv("ZVS_TEST_OPENER_LOG", m_log.toLocal8Bit());
        g_warnings.clear();
        m_previousHandler = qInstallMessageHandler(RecordWarnings);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }

    // What the stub was asked to open, once `expected` requests arrived (or after five seconds), sorted:
    // the requests run as separate processes.
    std::vector<QString> Opened(size_t expected) const
    {
        std::vector<QString> lines;
        QElapsedTimer clock;
        clock.start();
        for (;;)
        {
            lines.clear();
            QFile file(m_log);
            if (file.open(QIODevice::ReadOnly))
                for (QByteArray const& line : file.readAll().split('\n'))
                    if (!line.isEmpty())
                        lines.push_back(QString::fromUtf8(line));
            if (lines.size() >= expected || clock.elapsed() > 20000)
                break;
            QThread::msleep(20);
        }
        // Anything wrongly opened would arrive at about the same time as the rest.
        QThread::msleep(200);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    QTemporaryDir m_dir;
    QString m_log;
    QtMessageHandler m_previousHandler = nullptr;
};
} // namespace

TEST_F(DesktopOpenerOnTheDisplay, OnlyWebAndMailAddressesReachTheDesktop)
{
    struct Case
    {
        char const* address;
        bool opened;
    };
    Case const cases[] = {
        {"https://www.zorvane.com/news", true},
        {"http://example.com/a?b=c", true},
        {"mailto:support@zorvane.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(2)", false},
        {"ftp://example.com/file", false},
        {"smb://host/share", false},
        {"/usr/bin/xterm", false},
        {"data:text/html,<b>x</b>", false},
        {"http:///no-host", false},
        {"", false},
    };
    std::vector<QString> expected;
    for (Case const& c : cases)
    {
        QString const address = QString::fromLatin1(c.address);
        EXPECT_EQ(ZVS_WebAddress::IsAllowed(QUrl(address)), c.opened) << c.address;
        size_t const warningsBefore = g_warnings.size();
        // The web-message context and the application's own address opener refuse alike.
        bool const viaMessages = ZVS_WebMessageContext().openWebSite(address);
        EXPECT_EQ(viaMessages, c.opened) << c.address;
        if (c.opened)
            expected.push_back(QUrl(address).toString());
        else
        {
            ASSERT_GT(g_warnings.size(), warningsBefore) << c.address;
            EXPECT_TRUE(g_warnings.back().startsWith(QStringLiteral("Refused to open"))) << c.address;
            EXPECT_FALSE(MainApplication::OpenURL(UT_String(address), false)) << c.address;
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Opened(expected.size()), expected);
}

TEST_F(DesktopOpenerOnTheDisplay, HelpDocumentsOpenOnlyWhenTheyExist)
{
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("English.lproj/help")));
    RM_CoreResource::SetResourceFolder(UT_String(resources.path()));
    EXPECT_FALSE(MainApplication::OpenResourceDocument(UT_String("English.lproj/help/Guide.pdf"),
                                                       QStringLiteral("the guide")));
    EXPECT_FALSE(MainApplication::OpenResourceDocument(UT_String(), QStringLiteral("the guide")));
    // A folder is not a document.
    EXPECT_FALSE(
        MainApplication::OpenResourceDocument(UT_String("English.lproj/help"), QStringLiteral("the guide")));

    QString const guide = resources.filePath(QStringLiteral("English.lproj/help/Guide.pdf"));
    QFile file(guide);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    EXPECT_TRUE(MainApplication::OpenResourceDocument(UT_String("English.lproj/help/Guide.pdf"),
                                                      QStringLiteral("the guide")));
    EXPECT_EQ(Opened(1), std::vector<QString>{QUrl::fromLocalFile(guide).toString()});
}

TEST(DesktopOpener, OnTheDesktop)
{
    if (qgetenv(kChildVariable) == "1")
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.Display()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DesktopOpenerOnTheDisplay.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    QString const output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
}

TEST(HelpResources, TheShippedHelpDocumentsExist)
{
    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_RESOURCES));
    for (UT_String const& name :
         {UT_String("English.lproj/help/Zorvane_Studio_Help_System.pdf"),
          MainApplication::GettingStartedGuide(), UT_String("MoreClipArt/more_clips.html")})
    {
        UT_String const path = RM_CoreResource::RM_GetResourcePath(name);
        EXPECT_FALSE(path.empty()) << name.utf8();
        QFile file(path.ToQString());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.utf8();
        EXPECT_GT(file.size(), 1000) << name.utf8();
    }
    EXPECT_TRUE(MainApplication::ProductHomePage().ToQString().startsWith(QStringLiteral("https://")));
    RM_CoreResource::SetResourceFolder(UT_String(""));
}

TEST(WebMessageContext, IdentityAndFoldersFollowTheLocale)
{
    UT_LocaleManager::LocaleFileInfo const previous = UT_LocaleManager::_currentLocale;
    UT_LocaleManager::_currentLocale.m_shortName = UT_String("fr");
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig);
    ZVS_WebMessageContext const context;
    EXPECT_EQ(context.getWebAppID(), QStringLiteral("14133"));
    EXPECT_EQ(context.getAppVersion(), QStringLiteral("60"));
    EXPECT_EQ(context.getAppBuildNumber(), QStringLiteral("15191"));
    EXPECT_EQ(context.getLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(context.getWMResourcesSubFolder(), QStringLiteral("zvs-fr"));
    QString const persistent = context.getPersistentPrefFolder();
    EXPECT_TRUE(persistent.endsWith(QDir::separator() + QStringLiteral("zvs-fr")))
        << persistent.toStdString();
    EXPECT_TRUE(persistent.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    UT_LocaleManager::_currentLocale = previous;
}

} // namespace web_and_help_test
