// The loader against an HTTPS server on 127.0.0.1 that only the test trusts: request paths and addresses,
// what each kind of reply gives, the size bounds, unreachable and untrusted servers, and closing.
#include "WM_MessageLoader.h"

#include "EventWait.h"
#include "HttpsTestServer.h"
#include "WM_Config.h"
#include "WM_MessageProvider.h"
#include "WM_WebMessageData.h"
#include "WebMessageWorld.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace WM_MessageLoaderTest
{

using HttpsTestServer::Reply;
using HttpsTestServer::Server;
using WebMessageWorld::World;

// Runs the event loop until the loader has handled every request it was given.
void Drain(WM_MessageLoader const& loader)
{
    ASSERT_TRUE(test_support::WaitUntil([&] { return !loader.HasPendingRequests(); }, 20000));
}

class WM_MessageLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Listen());
        Server::TrustCertificate();
        m_world = std::make_unique<World>(m_server.Host());
        WM_MessageProvider::init(&m_world->Context(), false);
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        m_printed = testing::internal::GetCapturedStdout();
        m_world.reset();
        Server::ForgetCertificate();
    }

    Server m_server;
    std::unique_ptr<World> m_world;
    std::string m_printed;
};

TEST(WM_MessageLoaderPathTest, TokensAreReplacedEverywhereAndCaseSensitively)
{
    QTemporaryDir root;
    WebMessageWorld::TestContext const context(root);
    WM_Config config;
    testing::internal::CaptureStdout();
    config.ReadDocument("<config><server><host>h</host><urlPath>/a/#PRODUCTID#/</urlPath><argFormat>"
                        "v#PRODUCTVERSION#?b=#BUILDNUMBER#&amp;c=#MSGCONTEXT#&amp;d=#MSGCONTEXT#&amp;"
                        "l=#LANGUAGE#&amp;x=#productid#</argFormat></server></config>");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(WM_MessageLoader::BuildRequestPath(config, context, QStringLiteral("start")),
              QStringLiteral("/a/14133/v60?b=15191&c=start&d=start&l=en&x=#productid#"));
}

TEST(WM_MessageLoaderPathTest, RequestsStayOnTheConfiguredHost)
{
    struct Case
    {
        char const* host;
        char const* path;
        char const* url;
    };
    Case const cases[] = {
        {"messages.example.org", "/wm/msg?c=1", "https://messages.example.org/wm/msg?c=1"},
        {"127.0.0.1:8443", "/wm/msg", "https://127.0.0.1:8443/wm/msg"},
        {"messages.example.org", "@evil.example.org/x", ""},
        {"messages.example.org", ":8080/x", ""},
        {"user@messages.example.org", "/x", ""},
        {"", "/x", ""},
        {"messages.example.org/path", "/x", ""},
    };
    for (Case const& c : cases)
    {
        QUrl const url =
            WM_MessageLoader::BuildRequestUrl(QString::fromLatin1(c.host), QString::fromLatin1(c.path));
        EXPECT_EQ(url.toString(), QString::fromLatin1(c.url)) << c.host << " " << c.path;
    }
}

TEST(WM_ErrorTest, TextsAndClientCodes)
{
    EXPECT_EQ(WM_Error(WM_Error::HostNotFound, 7).userFriendlyMessage(),
              QStringLiteral(
                  "An error occurred while receiving request (id = 7) because of the error: Host not found"));
    EXPECT_EQ(WM_Error(WM_Error::Aborted, 0).userFriendlyMessage(),
              QStringLiteral("An error occurred : Connection aborted"));
    struct Case
    {
        int clientCode;
        WM_Error::Type type;
        char const* text;
    };
    Case const cases[] = {{0, WM_Error::NoError, "Unknown error"},
                          {1, WM_Error::UnknownError, "Unknown error"},
                          {2, WM_Error::HostNotFound, "Host not found"},
                          {3, WM_Error::ConnectionRefused, "Connection to server refused"},
                          {4, WM_Error::UnexpectedClose, "Server has close connection unexpectly"},
                          {5, WM_Error::InvalidResponse, "Invalid response from server"},
                          {6, WM_Error::WrongContentLength, "Invalid response length from sereur"},
                          {7, WM_Error::Aborted, "Connection aborted"},
                          {8, WM_Error::UnknownError, "Unknown error"},
                          {-3, WM_Error::UnknownError, "Unknown error"}};
    for (Case const& c : cases)
    {
        WM_Error const err(c.clientCode, 4);
        EXPECT_EQ(err.type(), c.type) << c.clientCode;
        EXPECT_EQ(WM_Error::toString(err.type()), QString::fromLatin1(c.text)) << c.clientCode;
        EXPECT_EQ(err.relatedRequest(), 4);
    }
    EXPECT_EQ(WM_Error::toString(WM_Error::CorruptedFile), QStringLiteral("Received file corupted"));
}

TEST_F(WM_MessageLoaderTest, AMessageAndItsPictureArrive)
{
    QString const picture = QStringLiteral("https://%1/p/5.png").arg(m_server.Host());
    QByteArray const document =
        WebMessageWorld::MessageDocument(5, picture + QStringLiteral("?size=big#top"));
    m_server.Serve(World::Target(QStringLiteral("start")), Reply{200, document});
    m_server.Serve(QStringLiteral("/p/5.png"), Reply{200, WebMessageWorld::PngBytes(Qt::red)});

    WM_MessageLoader loader;
    QSignalSpy messages(&loader, &WM_MessageLoader::messageReady);
    QSignalSpy images(&loader, &WM_MessageLoader::imageReady);
    QSignalSpy errors(&loader, &WM_MessageLoader::error);
    WM_WebMessageData data;
    int const messageId = loader.DoMessageDataRequest(QStringLiteral("start"), &data);
    Drain(loader);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toInt(), messageId);
    EXPECT_EQ(data.uniqueID(), 5);

    QPixmap pixmap;
    int const imageId = loader.DoMessageImageRequest(QUrl(data.imageUrl()), &pixmap);
    EXPECT_NE(imageId, messageId);
    Drain(loader);
    ASSERT_EQ(images.count(), 1);
    EXPECT_EQ(images[0][0].toInt(), imageId);
    EXPECT_EQ(pixmap.size(), QSize(40, 30));
    EXPECT_EQ(pixmap.toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(errors.count(), 0);
    // The query and fragment of a picture address are not sent.
    EXPECT_EQ(m_server.Requests(),
              (QStringList{World::Target(QStringLiteral("start")), QStringLiteral("/p/5.png")}));
}

TEST(WM_MessageLoaderServerTest, TheApplicationsServerSettingWinsOverTheConfiguration)
{
    Server server;
    ASSERT_TRUE(server.Listen());
    Server::TrustCertificate();
    {
        // The configuration names a host nobody answers for.
        World world(QStringLiteral("messages.invalid"));
        world.Context().m_server = server.Host();
        WM_MessageProvider::init(&world.Context(), false);
        testing::internal::CaptureStdout();
        server.Serve(World::Target(QStringLiteral("start")), Reply{200, "<reply><result>0</result></reply>"});
        WM_MessageLoader loader;
        QSignalSpy errors(&loader, &WM_MessageLoader::error);
        WM_WebMessageData data;
        loader.DoMessageDataRequest(QStringLiteral("start"), &data);
        Drain(loader);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(errors.count(), 0);
        EXPECT_EQ(server.Requests(), QStringList{World::Target(QStringLiteral("start"))});
        EXPECT_TRUE(data.isEmpty());
    }
    Server::ForgetCertificate();
}

TEST_F(WM_MessageLoaderTest, RepliesThatAreNotMessages)
{
    struct Case
    {
        char const* reqArg;
        Reply reply;
        bool error;
    };
    Case const cases[] = {
        {"empty", Reply{200, "<reply><result>0</result></reply>"}, false},
        {"notxml", Reply{200, "hello"}, true},
        {"noitem", Reply{200, "<reply><result>1</result></reply>"}, true},
        {"missing", Reply{404, {}}, true},
        {"big",
         Reply{200, WebMessageWorld::MessageDocument(8, QStringLiteral("https://a.b/c.png")) +
                        QByteArray(WM_MessageLoader::kMaxDocumentBytes, ' ')},
         true},
    };
    for (Case const& c : cases)
    {
        QString const reqArg = QString::fromLatin1(c.reqArg);
        if (reqArg != QLatin1String("missing"))
            m_server.Serve(World::Target(reqArg), c.reply);
        WM_MessageLoader loader;
        QSignalSpy messages(&loader, &WM_MessageLoader::messageReady);
        QSignalSpy errors(&loader, &WM_MessageLoader::error);
        WM_WebMessageData data;
        int const id = loader.DoMessageDataRequest(reqArg, &data);
        Drain(loader);
        EXPECT_EQ(messages.count(), 0) << c.reqArg;
        ASSERT_EQ(errors.count(), c.error ? 1 : 0) << c.reqArg;
        if (c.error)
        {
            WM_Error const err = errors[0][0].value<WM_Error>();
            EXPECT_EQ(err.type(), WM_Error::InvalidResponse) << c.reqArg;
            EXPECT_EQ(err.relatedRequest(), id) << c.reqArg;
        }
    }
}

TEST_F(WM_MessageLoaderTest, PicturesOnlyOverHttpsAndBounded)
{
    m_server.Serve(QStringLiteral("/p/big.png"),
                   Reply{200, QByteArray(WM_MessageLoader::kMaxImageBytes + 10, 'x')});
    m_server.Serve(QStringLiteral("/p/bad.png"), Reply{200, "not a picture"});
    QStringList const addresses = {QStringLiteral("http://%1/p/5.png").arg(m_server.Host()),
                                   QStringLiteral("https://%1/p/big.png").arg(m_server.Host()),
                                   QStringLiteral("https://%1/p/bad.png").arg(m_server.Host())};
    for (QString const& address : addresses)
    {
        WM_MessageLoader loader;
        QSignalSpy images(&loader, &WM_MessageLoader::imageReady);
        QSignalSpy errors(&loader, &WM_MessageLoader::error);
        QPixmap pixmap;
        int const id = loader.DoMessageImageRequest(QUrl(address), &pixmap);
        Drain(loader);
        EXPECT_EQ(images.count(), 0) << address.toStdString();
        ASSERT_EQ(errors.count(), 1) << address.toStdString();
        EXPECT_EQ(errors[0][0].value<WM_Error>().type(), WM_Error::InvalidResponse);
        EXPECT_EQ(errors[0][0].value<WM_Error>().relatedRequest(), id);
        EXPECT_TRUE(pixmap.isNull());
    }
    // The plain-HTTP address was never asked.
    EXPECT_EQ(m_server.Requests(), (QStringList{QStringLiteral("/p/big.png"), QStringLiteral("/p/bad.png")}));
    WM_MessageLoader loader;
    EXPECT_EQ(loader.DoMessageImageRequest(QUrl(addresses[1]), nullptr), 0);
}

TEST_F(WM_MessageLoaderTest, UnknownHostsAndUntrustedServersFail)
{
    {
        World const unknown(QStringLiteral("no-such-host.invalid"));
        WM_MessageProvider::close();
        WM_MessageProvider::init(&const_cast<World&>(unknown).Context(), false);
        WM_MessageLoader loader;
        QSignalSpy errors(&loader, &WM_MessageLoader::error);
        WM_WebMessageData data;
        int const id = loader.DoMessageDataRequest(QStringLiteral("start"), &data);
        Drain(loader);
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][0].value<WM_Error>().type(), WM_Error::HostNotFound);
        EXPECT_EQ(errors[0][0].value<WM_Error>().relatedRequest(), id);
    }
    WM_MessageProvider::init(&m_world->Context(), false);
    Server::ForgetCertificate();
    m_server.Serve(World::Target(QStringLiteral("start")),
                   Reply{200, WebMessageWorld::MessageDocument(5, QStringLiteral("https://a.b/c.png"))});
    WM_MessageLoader loader;
    QSignalSpy messages(&loader, &WM_MessageLoader::messageReady);
    QSignalSpy errors(&loader, &WM_MessageLoader::error);
    WM_WebMessageData data;
    loader.DoMessageDataRequest(QStringLiteral("start"), &data);
    Drain(loader);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(data.uniqueID(), 0);
}

TEST_F(WM_MessageLoaderTest, AfterClosingNothingIsReported)
{
    m_server.Serve(World::Target(QStringLiteral("start")),
                   Reply{200, WebMessageWorld::MessageDocument(5, QStringLiteral("https://a.b/c.png"))});
    WM_MessageLoader loader;
    QSignalSpy messages(&loader, &WM_MessageLoader::messageReady);
    QSignalSpy errors(&loader, &WM_MessageLoader::error);
    WM_WebMessageData data;
    loader.DoMessageDataRequest(QStringLiteral("start"), &data);
    loader.DoMessageDataRequest(QStringLiteral("gone"), &data);
    loader.SetClosing();
    Drain(loader);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(WM_MessageLoaderTest, RequestsRunOneAfterAnotherInIssueOrder)
{
    WM_MessageLoader loader;
    QSignalSpy errors(&loader, &WM_MessageLoader::error);
    WM_WebMessageData data[3];
    int ids[3];
    for (int i = 0; i < 3; ++i)
        ids[i] = loader.DoMessageDataRequest(QStringLiteral("r%1").arg(i), &data[i]);
    Drain(loader);
    ASSERT_EQ(errors.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(errors[i][0].value<WM_Error>().relatedRequest(), ids[i]);
    EXPECT_EQ(m_server.Requests(),
              (QStringList{World::Target("r0"), World::Target("r1"), World::Target("r2")}));
}

} // namespace WM_MessageLoaderTest
