// The web messages seen from the running program, against an HTTPS server on 127.0.0.1 that the run's
// settings name and only the test trusts: the start page shows the served message, the preferences dialog
// opened by its shortcut changes the start-up choice, quitting shows the served quit message, the cache the
// run leaves holds the served bytes, and the next start follows the new choice.
#include "AppTestSupport.h"
#include "HttpsTestServer.h"
#include "MainApplication.h"
#include "UI_OKCancelButtons.h"
#include "WM_MessageLoader.h"
#include "WM_MessageProvider.h"
#include "WM_WebMessageWidgets.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace web_messages_app_test
{

using namespace app_test;
using HttpsTestServer::Reply;
using HttpsTestServer::Server;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_ON_DISPLAY";

void Watchdog(ZVSApplication& application)
{
    QTimer::singleShot(90000, &application, [] { QCoreApplication::exit(99); });
}

QByteArray Png(QColor const& colour)
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Document(int id, QString const& host)
{
    return "<?xml version=\"1.0\"?>\n<reply><result>1</result><item><id>" + QByteArray::number(id) +
           "</id><source>https://" + host.toUtf8() + "/p/" + QByteArray::number(id) +
           ".png</source><map><area shape=\"rect\" href=\"https://example.org/\" "
           "alt=\"More\">0,0,47,31</area>"
           "</map></item></reply>\n";
}

// Serves a message and its picture for a context of the shipped configuration.
void ServeContext(Server& server, QString const& reqArg, int id, QByteArray const& document,
                  QByteArray const& png)
{
    QString const target = WM_MessageLoader::BuildRequestPath(*WM_MessageProvider::config(),
                                                              *WM_MessageProvider::appContext(), reqArg);
    server.Serve(target, Reply{200, document});
    server.Serve(QStringLiteral("/p/%1.png").arg(id), Reply{200, png});
}

WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

int CurrentMessage(int context)
{
    WM_MessageProvider* const provider = WM_MessageProvider::existingInstance();
    WM_WebMessage message;
    return provider && provider->getCurrentMessage(context, message) ? message.info().uniqueID() : 0;
}

QString FindFile(QString const& folder, QString const& name)
{
    QDirIterator files(folder, {name}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

int RunTool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void WriteFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(WebMessagesAppOnTheDisplay, TheServedMessagesAreShownCachedAndThePreferencesChoiceHoldsAtTheNextStart)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    HeldPort held;
    quint16 const port = held.Port();
    ASSERT_NE(port, 0);
    QString const host = QStringLiteral("127.0.0.1:%1").arg(port);
    sandbox.SetPreference(QStringLiteral("WebMessages"), QStringLiteral("server"), host);
    QByteArray const startPicture = Png(Qt::magenta);
    QByteArray const startDocument = Document(101, host);
    int shownOnStartPage = 0;
    int startupChoices = 0;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            Watchdog(application);
            auto* const server = new Server;
            server->setParent(&application);
            ASSERT_TRUE(server->Listen(port));
            held.Release();
            Server::TrustCertificate();
            ServeContext(*server, QStringLiteral("startpage"), 101, startDocument, startPicture);
            ServeContext(*server, QStringLiteral("quit"), 102, Document(102, host), Png(Qt::darkCyan));
            When(
                []
                {
                    return StartPage() && StartPage()->messageWidget()->message().info().uniqueID() == 101 &&
                           CurrentMessage(2) == 102;
                },
                [&]
                {
                    shownOnStartPage = StartPage()->messageWidget()->message().info().uniqueID();
                    When(
                        []
                        {
                            auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                            return dialog &&
                                   dialog->findChild<QComboBox*>(QStringLiteral("m_atStartupCombo"));
                        },
                        [&]
                        {
                            auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                            auto* const startup =
                                dialog->findChild<QComboBox*>(QStringLiteral("m_atStartupCombo"));
                            startupChoices = startup->count();
                            startup->setCurrentIndex(2);
                            dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                                ->getOKButton()
                                ->click();
                            When([] { return QApplication::activeModalWidget() == nullptr; },
                                 [&application] { PressQuit(application); });
                        });
                    QWidget* const window = application.GetMainWindow();
                    window->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
                });
        });
    Server::ForgetCertificate();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(shownOnStartPage, 101);
    EXPECT_EQ(startupChoices, 5);
    EXPECT_EQ(QuitMessagesShown(), std::vector<int>{102});

    // The cache the run left: a well-formed info file, the served document byte for byte, the served picture.
    QString const info = FindFile(sandbox.DataFolder(), QStringLiteral("wmessagesinfo.xml"));
    ASSERT_FALSE(info.isEmpty());
    QDir const cache = QFileInfo(info).dir();
    EXPECT_EQ(RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), info}), 0);
    QString const served = QDir(sandbox.Folder()).filePath(QStringLiteral("served.wmi"));
    WriteFile(served, startDocument);
    EXPECT_EQ(RunTool(QStringLiteral("cmp"), {cache.filePath(QStringLiteral("message0.wmi")), served}), 0);
    QString const servedPicture = QDir(sandbox.Folder()).filePath(QStringLiteral("served.png"));
    WriteFile(servedPicture, startPicture);
    EXPECT_EQ(RunTool(QStringLiteral("compare"),
                      {QStringLiteral("-metric"), QStringLiteral("AE"),
                       cache.filePath(QStringLiteral("image0.png")), servedPicture, QStringLiteral("null:")}),
              0);

    // The next start follows the choice made in the preferences: the open dialog.
    bool openDialogShown = false;
    RunResult const next = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            Watchdog(application);
            When([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
                 [&]
                 {
                     openDialogShown = true;
                     qobject_cast<QFileDialog*>(QApplication::activeModalWidget())->reject();
                     When([] { return QApplication::activeModalWidget() == nullptr; },
                          [&application] { PressQuit(application); });
                 });
        });
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(openDialogShown);
    // The cached quit message, without asking the server again within the refresh period.
    EXPECT_EQ(QuitMessagesShown(), std::vector<int>{102});
}

TEST(WebMessagesApp, OnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "WebMessagesAppOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace web_messages_app_test
