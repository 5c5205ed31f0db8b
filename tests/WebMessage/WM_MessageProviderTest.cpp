// The provider against an HTTPS server on 127.0.0.1 and a scratch cache: the refresh period, the download of
// a message and its picture into the cache, which message a context shows, default messages, listeners, what
// a failed request closes, and a cache info file that names files elsewhere.
#include "WM_MessageProvider.h"

#include "EventWait.h"
#include "HttpsTestServer.h"
#include "WebMessageWorld.h"

#include <QDomDocument>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace WM_MessageProviderTest
{

using HttpsTestServer::Reply;
using HttpsTestServer::Server;
using WebMessageWorld::World;

QByteArray ReadAll(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A cache written by an earlier run: messages by context, with their pictures, and the time of the last
// fetch.
struct CachedMessage
{
    int context;
    int id;
    QColor colour;
    QByteArray expiration;
};

void WriteCache(World const& world, QDateTime const& lastUpdate, std::vector<CachedMessage> const& messages)
{
    QDir const cache(world.CacheFolder());
    QDir().mkpath(cache.path());
    QByteArray info = "<!DOCTYPE WebMessages>\n<Messages lastUpdate=\"" +
                      lastUpdate.toString(Qt::ISODate).toUtf8() + "\">\n";
    int n = 0;
    for (CachedMessage const& message : messages)
    {
        QString const document = cache.absoluteFilePath(QStringLiteral("message%1.wmi").arg(n));
        QString const picture = cache.absoluteFilePath(QStringLiteral("image%1.png").arg(n));
        WebMessageWorld::WriteFile(
            document, WebMessageWorld::MessageDocument(message.id, QStringLiteral("https://a.example/p.png"),
                                                       message.expiration));
        WebMessageWorld::WriteFile(picture, WebMessageWorld::PngBytes(message.colour));
        info += "  <message context=\"" + QByteArray::number(message.context) + "\" file=\"" +
                document.toUtf8() + "\" imageFile=\"" + picture.toUtf8() + "\"/>\n";
        ++n;
    }
    info += "</Messages>\n";
    WebMessageWorld::WriteFile(cache.filePath(QStringLiteral("wmessagesinfo.xml")), info);
}

class WM_MessageProviderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Listen());
        Server::TrustCertificate();
        m_world = std::make_unique<World>(m_server.Host());
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        m_world.reset();
        testing::internal::GetCapturedStdout();
        Server::ForgetCertificate();
    }

    // Every request issued has ended, those dropped after a failure included: the server has seen them all.
    static void WaitForDownloads()
    {
        ASSERT_TRUE(test_support::WaitUntil(
            [] { return !WM_MessageProvider::instance()->hasPendingDownloads(); }, 20000));
    }

    void ServeMessage(QString const& reqArg, int id, QColor const& colour)
    {
        QString const picture = QStringLiteral("/p/%1.png").arg(id);
        m_server.Serve(World::Target(reqArg),
                       Reply{200, WebMessageWorld::MessageDocument(
                                      id, QStringLiteral("https://%1%2").arg(m_server.Host(), picture))});
        m_server.Serve(picture, Reply{200, WebMessageWorld::PngBytes(colour)});
    }

    Server m_server;
    std::unique_ptr<World> m_world;
};

TEST_F(WM_MessageProviderTest, ContextsWithoutADefaultMessageAreNotSupported)
{
    WM_MessageProvider::init(&m_world->Context(), false);
    EXPECT_TRUE(WM_MessageProvider::isSupportedContext(1));
    EXPECT_TRUE(WM_MessageProvider::isSupportedContext(2));
    EXPECT_FALSE(WM_MessageProvider::isSupportedContext(3));
    EXPECT_EQ(WM_MessageProvider::config()->contexts().size(), 2);
}

TEST_F(WM_MessageProviderTest, DefaultMessagesComeFromTheLanguageFolderFirst)
{
    WM_MessageProvider::init(&m_world->Context(), false);
    WM_WebMessage message;
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(2, message));
    EXPECT_EQ(message.info().uniqueID(), 1);
    EXPECT_EQ(message.image().toImage().pixelColor(1, 1), QColor(Qt::cyan));
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(1, message));
    EXPECT_EQ(message.image().toImage().pixelColor(1, 1), QColor(Qt::yellow));
    // An unknown context shows nothing.
    WM_WebMessage const unknown = WM_MessageProvider::instance()->loadDefaultMessage(7);
    EXPECT_TRUE(unknown.image().isNull());
    EXPECT_EQ(WM_MessageProvider::getResourceFilePath(QStringLiteral("../resources/start.xml")), QString());
}

TEST_F(WM_MessageProviderTest, TheRefreshPeriodDecidesWhetherTheServerIsAsked)
{
    struct Case
    {
        int hoursAgo;
        int requests;
    };
    Case const cases[] = {{23, 0}, {24, 2}, {100, 2}, {-1, 2}};
    for (Case const& c : cases)
    {
        WM_MessageProvider::close();
        QDir(m_world->CacheFolder()).removeRecursively();
        if (c.hoursAgo >= 0)
            WriteCache(
                *m_world,
                QDateTime::currentDateTime().addSecs(-c.hoursAgo * 3600 - 60 * (c.hoursAgo == 23 ? -1 : 1)),
                {});
        qsizetype const before = m_server.Requests().size();
        WM_MessageProvider::init(&m_world->Context(), true);
        WaitForDownloads();
        EXPECT_EQ(m_server.Requests().size() - before, c.requests) << c.hoursAgo;
        if (c.requests > 0)
        {
            EXPECT_LE(WM_MessageProvider::instance()->lastUpdate().secsTo(QDateTime::currentDateTime()), 60);
        }
    }
}

TEST_F(WM_MessageProviderTest, ADownloadedMessageIsShownCachedAndReadBack)
{
    ServeMessage(QStringLiteral("start"), 23, Qt::magenta);
    m_server.Serve(World::Target(QStringLiteral("quit")), Reply{200, "<reply><result>0</result></reply>"});
    struct Listener : WM_MsgListener
    {
        void OnMessageReady(WM_WebMessage* message) override { ids.push_back(message->info().uniqueID()); }
        std::vector<int> ids;
    } listener, other;
    WM_MessageProvider::instance()->registerListener(1, &listener);
    WM_MessageProvider::instance()->registerListener(2, &other);
    WM_MessageProvider::init(&m_world->Context(), true);
    WaitForDownloads();
    EXPECT_EQ(listener.ids, std::vector<int>{23});
    EXPECT_TRUE(other.ids.empty());
    WM_WebMessage shown;
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(1, shown));
    EXPECT_EQ(shown.info().uniqueID(), 23);
    EXPECT_EQ(shown.image().toImage().pixelColor(2, 2), QColor(Qt::magenta));
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(2, shown));
    EXPECT_EQ(shown.info().uniqueID(), 1);
    WM_MessageProvider::instance()->unregisterListener(&listener);
    WM_MessageProvider::instance()->unregisterListener(&other);

    WM_MessageProvider::close();
    QDir const cache(m_world->CacheFolder());
    QDomDocument info;
    ASSERT_TRUE(info.setContent(ReadAll(cache.filePath(QStringLiteral("wmessagesinfo.xml")))));
    EXPECT_EQ(info.doctype().name(), QStringLiteral("WebMessages"));
    QDomElement const element = info.documentElement().firstChildElement(QStringLiteral("message"));
    EXPECT_EQ(element.attribute(QStringLiteral("context")), QStringLiteral("1"));
    EXPECT_EQ(element.attribute(QStringLiteral("file")),
              cache.absoluteFilePath(QStringLiteral("message0.wmi")));
    EXPECT_EQ(
        ReadAll(cache.filePath(QStringLiteral("message0.wmi"))),
        WebMessageWorld::MessageDocument(23, QStringLiteral("https://%1/p/23.png").arg(m_server.Host())));
    QImage const picture(cache.filePath(QStringLiteral("image0.png")));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::magenta));
    EXPECT_TRUE(
        QDateTime::fromString(info.documentElement().attribute(QStringLiteral("lastUpdate")), Qt::ISODate)
            .isValid());

    // The next start reads the cache and, within the period, asks nothing.
    qsizetype const asked = m_server.Requests().size();
    WM_MessageProvider::init(&m_world->Context(), true);
    WaitForDownloads();
    EXPECT_EQ(m_server.Requests().size(), asked);
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(1, shown));
    EXPECT_EQ(shown.info().uniqueID(), 23);
}

TEST_F(WM_MessageProviderTest, TheGreatestCachedIdIsShownAndOutOfDateOnesAreDropped)
{
    WriteCache(*m_world, QDateTime::currentDateTime(),
               {{1, 3, Qt::red, ""},
                {1, 5, Qt::green, ""},
                {1, 4, Qt::blue, ""},
                {2, 9, Qt::black, "<expiration>2001-01-01</expiration>"}});
    WM_MessageProvider::init(&m_world->Context(), false);
    WM_WebMessage shown;
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(1, shown));
    EXPECT_EQ(shown.info().uniqueID(), 5);
    EXPECT_EQ(shown.image().toImage().pixelColor(1, 1), QColor(Qt::green));
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(2, shown));
    EXPECT_EQ(shown.info().uniqueID(), 1); // the default message
}

TEST_F(WM_MessageProviderTest, OnlyFilesOfTheCacheFolderAreRead)
{
    QTemporaryDir elsewhere;
    QString const outside = elsewhere.filePath(QStringLiteral("message0.wmi"));
    WebMessageWorld::WriteFile(outside,
                               WebMessageWorld::MessageDocument(77, QStringLiteral("https://a.b/c.png")));
    WebMessageWorld::WriteFile(elsewhere.filePath(QStringLiteral("image0.png")),
                               WebMessageWorld::PngBytes(Qt::red));
    QDir const cache(m_world->CacheFolder());
    WebMessageWorld::WriteFile(cache.filePath(QStringLiteral("plain.wmi")),
                               WebMessageWorld::MessageDocument(6, QStringLiteral("https://a.b/c.png")));
    WebMessageWorld::WriteFile(cache.filePath(QStringLiteral("plain.png")),
                               WebMessageWorld::PngBytes(Qt::blue));
    WebMessageWorld::WriteFile(
        cache.filePath(QStringLiteral("wmessagesinfo.xml")),
        "<Messages lastUpdate=\"\"><message context=\"1\" file=\"" + outside.toUtf8() + "\" imageFile=\"" +
            elsewhere.filePath(QStringLiteral("image0.png")).toUtf8() +
            "\"/><message context=\"1\" file=\"../wmessage/plain.wmi\" imageFile=\"plain.png\"/>"
            "<message context=\"x\" file=\"plain.wmi\" imageFile=\"plain.png\"/>"
            "<message context=\"2\" file=\"plain.wmi\" imageFile=\"plain.png\"/></Messages>");
    WM_MessageProvider::init(&m_world->Context(), false);
    WM_WebMessage shown;
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(1, shown));
    EXPECT_EQ(shown.info().uniqueID(), 1); // neither the outside file nor the relative path was read
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(2, shown));
    EXPECT_EQ(shown.info().uniqueID(), 6);
    EXPECT_EQ(shown.image().toImage().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_FALSE(WM_MessageProvider::instance()->lastUpdate().isValid());
}

TEST_F(WM_MessageProviderTest, AFailedRequestClosesTheConnectionForTheRun)
{
    // The first context's reply is no message: the second context's answer is then dropped.
    m_server.Serve(World::Target(QStringLiteral("start")), Reply{200, "garbage"});
    ServeMessage(QStringLiteral("quit"), 40, Qt::red);
    WM_MessageProvider::init(&m_world->Context(), true);
    WaitForDownloads();
    EXPECT_TRUE(WM_MessageProvider::instance()->isConnectionClosed());
    // The second context's request was still asked; what it answered was dropped.
    EXPECT_TRUE(m_server.Requests().contains(World::Target(QStringLiteral("quit"))));
    WM_WebMessage shown;
    ASSERT_TRUE(WM_MessageProvider::instance()->getCurrentMessage(2, shown));
    EXPECT_EQ(shown.info().uniqueID(), 1);
    EXPECT_FALSE(m_server.Requests().contains(QStringLiteral("/p/40.png")));
    // The attempt counts as a fetch: the next start within the period asks nothing.
    EXPECT_TRUE(WM_MessageProvider::instance()->lastUpdate().isValid());
}

TEST_F(WM_MessageProviderTest, StoringEmptiesTheCacheFolderFirst)
{
    QDir const cache(m_world->CacheFolder());
    WebMessageWorld::WriteFile(cache.filePath(QStringLiteral("stale.txt")), "old");
    WM_MessageProvider::init(&m_world->Context(), false);
    WM_MessageProvider::close();
    EXPECT_FALSE(QFileInfo::exists(cache.filePath(QStringLiteral("stale.txt"))));
    EXPECT_TRUE(cache.exists());
}

} // namespace WM_MessageProviderTest
