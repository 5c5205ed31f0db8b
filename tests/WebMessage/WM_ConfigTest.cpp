// The web-message configuration read from real files: what a broken or partial file leaves, how the refresh
// period converts, which context elements count and which of two contexts with one id stays.
#include "WM_Config.h"

#include "TraceCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace WM_ConfigTest
{

// What the service traces from StartTraces to StopTraces, its category turned on.
std::unique_ptr<test_support::TraceCapture>& Traces()
{
    static std::unique_ptr<test_support::TraceCapture> traces;
    return traces;
}

void StartTraces()
{
    Traces() = std::make_unique<test_support::TraceCapture>(QStringLiteral("zvs.WebMessage.debug=true"));
}

std::string StopTraces()
{
    std::string const text = Traces()->Text().toStdString();
    Traces().reset();
    return text;
}

QString WriteFile(QTemporaryDir const& dir, QByteArray const& bytes)
{
    QString const path = dir.filePath(QStringLiteral("wmessageconfig.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

QByteArray Config(QByteArray const& server, QByteArray const& contexts)
{
    return "<?xml version=\"1.0\"?>\n<config>" + server + contexts + "</config>\n";
}

QByteArray const kServer = "<server><host>messages.example.org</host><urlPath>/wm/</urlPath>"
                           "<argFormat>?p=#PRODUCTID#&amp;c=#MSGCONTEXT#</argFormat>"
                           "<refreshrate>24</refreshrate></server>";
QByteArray const kContexts = "<contexts><context id=\"1\" sdesc=\"start\" reqArg=\"startpage\" "
                             "fileName=\"start.xml\"/><context id=\"2\" sdesc=\"quit\" reqArg=\"quit\" "
                             "fileName=\"quit.xml\"/></contexts>";

TEST(WM_ConfigTest, ReadsAWholeFile)
{
    QTemporaryDir dir;
    WM_Config const config(WriteFile(dir, Config(kServer, kContexts)));
    EXPECT_EQ(config.host(), QStringLiteral("messages.example.org"));
    EXPECT_EQ(config.urlPath(), QStringLiteral("/wm/"));
    EXPECT_EQ(config.argFormat(), QStringLiteral("?p=#PRODUCTID#&c=#MSGCONTEXT#"));
    EXPECT_EQ(config.refreshRate(), 24);
    ASSERT_EQ(config.contexts().size(), 2);
    EXPECT_EQ(config.contexts()[0].id, 1);
    EXPECT_EQ(config.contexts()[0].sdesc, QStringLiteral("start"));
    EXPECT_EQ(config.contexts()[0].reqArg, QStringLiteral("startpage"));
    EXPECT_EQ(config.contexts()[0].fileName, QStringLiteral("start.xml"));
    EXPECT_EQ(config.contexts()[1].id, 2);
}

TEST(WM_ConfigTest, MissingOrBrokenFilesKeepTheDefaults)
{
    QTemporaryDir dir;
    StartTraces();
    WM_Config const missing(dir.filePath(QStringLiteral("none.xml")));
    WM_Config const broken(WriteFile(dir, "<config><server>"));
    std::string const printed = StopTraces();
    for (WM_Config const* config : {&missing, &broken})
    {
        EXPECT_TRUE(config->host().isNull());
        EXPECT_TRUE(config->urlPath().isNull());
        EXPECT_TRUE(config->argFormat().isNull());
        EXPECT_EQ(config->refreshRate(), 0);
        EXPECT_TRUE(config->contexts().isEmpty());
    }
    EXPECT_NE(printed.find("WM_ASSERT: "), std::string::npos);
    EXPECT_NE(printed.find("Config file is missing or invalid"), std::string::npos);
}

TEST(WM_ConfigTest, RefreshRatesConvertOrCountAsZero)
{
    struct Case
    {
        QByteArray element;
        int hours;
    };
    Case const cases[] = {{"<refreshrate>24</refreshrate>", 24},
                          {"<refreshrate>24h</refreshrate>", 0},
                          {"<refreshrate></refreshrate>", 0},
                          {"<refreshrate>0x10</refreshrate>", 0},
                          {"", 0}};
    QTemporaryDir dir;
    for (Case const& c : cases)
    {
        StartTraces();
        WM_Config const config(
            WriteFile(dir, Config("<server><host>h</host>" + c.element + "</server>", "")));
        std::string const printed = StopTraces();
        EXPECT_EQ(config.refreshRate(), c.hours) << c.element.constData();
        EXPECT_EQ(config.host(), QStringLiteral("h"));
        if (c.element.isEmpty())
        {
            EXPECT_NE(printed.find("Missing Server _refreshrate in config file"), std::string::npos);
        }
    }
}

TEST(WM_ConfigTest, ContextsWithoutServerAndTwoServers)
{
    QTemporaryDir dir;
    StartTraces();
    WM_Config const noServer(WriteFile(dir, Config("", kContexts)));
    std::string const printed = StopTraces();
    EXPECT_NE(printed.find("Missing Server node in config file"), std::string::npos);
    EXPECT_TRUE(noServer.host().isNull());
    EXPECT_EQ(noServer.contexts().size(), 2);

    StartTraces();
    WM_Config const twoServers(WriteFile(dir, Config(kServer + "<server><host>second</host></server>", "")));
    std::string const printedTwo = StopTraces();
    EXPECT_EQ(twoServers.host(), QStringLiteral("messages.example.org"));
    EXPECT_NE(printedTwo.find("WM_ASSERT: "), std::string::npos);
    EXPECT_NE(printedTwo.find("Missing Contexts node in config file"), std::string::npos);
}

TEST(WM_ConfigTest, OnlyDirectContextChildrenWithUniqueIdsCount)
{
    QTemporaryDir dir;
    QByteArray const contexts = "<contexts><context id=\"1\" fileName=\"first.xml\"/>"
                                "<group><context id=\"3\" fileName=\"nested.xml\"/></group>"
                                "<!-- a comment --> text "
                                "<context id=\"1\" fileName=\"second.xml\"/>"
                                "<context id=\"seven\"/></contexts>";
    StartTraces();
    WM_Config const config(WriteFile(dir, Config(kServer, contexts)));
    std::string const printed = StopTraces();
    ASSERT_EQ(config.contexts().size(), 2);
    EXPECT_EQ(config.contexts()[0].fileName, QStringLiteral("first.xml"));
    EXPECT_EQ(config.contexts()[1].id, 0);
    EXPECT_TRUE(config.contexts()[1].fileName.isNull());
    EXPECT_TRUE(config.contexts()[1].reqArg.isNull());
    EXPECT_NE(printed.find("a existing context have the same ID"), std::string::npos);
}

TEST(WM_ConfigTest, AddAndRemoveContexts)
{
    WM_Config config;
    EXPECT_TRUE(config.addContext({4, {}, {}, QStringLiteral("a")}));
    EXPECT_TRUE(config.addContext({5, {}, {}, QStringLiteral("b")}));
    StartTraces();
    EXPECT_FALSE(config.addContext({4, {}, {}, QStringLiteral("c")}));
    StopTraces();
    EXPECT_TRUE(config.removeContext(4));
    EXPECT_FALSE(config.removeContext(4));
    ASSERT_EQ(config.contexts().size(), 1);
    EXPECT_EQ(config.contexts()[0].id, 5);
}

TEST(WM_ConfigTest, AnOversizedFileCountsAsBroken)
{
    QTemporaryDir dir;
    QByteArray big = Config(kServer, kContexts);
    big.append(QByteArray(WM_Config::kMaxFileBytes, ' '));
    StartTraces();
    WM_Config const config(WriteFile(dir, big));
    StopTraces();
    EXPECT_TRUE(config.host().isNull());
    EXPECT_TRUE(config.contexts().isEmpty());
}

} // namespace WM_ConfigTest
