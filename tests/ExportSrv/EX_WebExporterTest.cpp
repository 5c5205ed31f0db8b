#include "EX_WebExporter.h"
#include "EX_WebSiteSettings.h"

#include "RM_CoreResource.h"
#include "UploadTestWorld.h"

#include <gtest/gtest.h>

namespace web_exporter_test
{
namespace
{

TEST(WebSiteSettings, HostsAreHostsOnly)
{
    struct Case
    {
        char const* host;
        bool kept;
    };
    for (Case const& c :
         {Case{"gdata.youtube.com", true}, Case{"127.0.0.1:4430", true}, Case{"localhost", true},
          Case{"https://evil.example", false}, Case{"host/path", false}, Case{"user@host.example", false},
          Case{"host:0", false}, Case{"host:70000", false}, Case{"", false}, Case{"host name", false},
          Case{"-host.example", false}})
    {
        SCOPED_TRACE(c.host);
        QString const host = QString::fromLatin1(c.host);
        EXPECT_EQ(EX_WebSiteSettings::CheckedHost(host), c.kept ? host : QString());
    }
}

TEST(WebSiteSettings, ShippedFileNamesEveryHostAndKey)
{
    RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
    EX_WebSiteSettings const settings = EX_WebSiteSettings::Load();
    RM_CoreResource::SetResourceFolder(UT_String());
    for (QString const& value :
         {settings.youTubeDataHost, settings.youTubeLoginHost, settings.youTubeUploadHost,
          settings.facebookRestHost, settings.facebookVideoHost, settings.facebookWebHost})
        EXPECT_FALSE(value.isEmpty());
    EXPECT_EQ(settings.youTubeDeveloperKey.size(), 98);
    EXPECT_EQ(settings.facebookApiKey.size(), 32);
    EXPECT_EQ(settings.facebookSecret.size(), 32);
}

TEST(WebSiteSettings, DamagedDocumentGivesNoHost)
{
    for (QByteArray const& document :
         {QByteArray(), QByteArray("<other/>"), QByteArray("<videoSites><youTube dataHost='a.example'"),
          QByteArray("<videoSites><youTube dataHost='a.example/x' developerKey='k&lt;'/></videoSites>")})
    {
        SCOPED_TRACE(document.toStdString());
        EX_WebSiteSettings const settings = EX_WebSiteSettings::Read(document);
        EXPECT_TRUE(settings.youTubeDataHost.isEmpty());
        EXPECT_TRUE(settings.youTubeDeveloperKey.isEmpty());
    }
}

TEST(WebExporter, NetworkErrorsHaveTheirMessages)
{
    struct Case
    {
        QNetworkReply::NetworkError code;
        char const* tag;
    };
    for (Case const& c :
         {Case{QNetworkReply::HostNotFoundError, "[E1238]"}, Case{QNetworkReply::TimeoutError, "[E1237]"},
          Case{QNetworkReply::OperationCanceledError, "[E1241]"},
          Case{QNetworkReply::SslHandshakeFailedError, "[E1239]"},
          Case{QNetworkReply::ContentNotFoundError, "[E1240]"},
          Case{QNetworkReply::ConnectionRefusedError, "[E1242]"},
          Case{QNetworkReply::ContentOperationNotPermittedError, ""}})
    {
        SCOPED_TRACE(c.tag);
        QString const message = EX_WebExporter::NetworkErrorMessage(c.code);
        if (*c.tag)
            EXPECT_TRUE(message.endsWith(QString::fromLatin1(c.tag))) << message.toStdString();
        else
            EXPECT_TRUE(message.isEmpty());
    }
    EXPECT_EQ(EX_WebExporter::NetworkErrorMessage(QNetworkReply::ProtocolFailure),
              "An unknown network error has occured. Check your internet connection and try again.\n[E1242]");
}

} // namespace
} // namespace web_exporter_test
