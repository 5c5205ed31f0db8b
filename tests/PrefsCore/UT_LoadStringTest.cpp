#include "UT_LoadString.h"

#include "GuiTestApplication.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_StringTable.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>

namespace ut_load_string_test
{

namespace
{

// Collects the warnings written while it lives.
class WarningLog
{
public:
    WarningLog() : m_previous(qInstallMessageHandler(&Collect)) { Lines().clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }

    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Collect(QtMsgType type, QMessageLogContext const&, QString const& text)
    {
        if (type == QtWarningMsg)
            Lines() << text;
    }

    QtMessageHandler m_previous;
};

class UT_LoadStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        Use(QStringLiteral(ZVS_TEST_DATA_DIR "/string_tables"));
    }

    void TearDown() override
    {
        RM_CoreResource::SetResourceFolder(UT_String());
        RM_CoreResource::SetPreferredLanguages({});
        UT_StringTable::FlushCache();
    }

    static void Use(QString const& resources)
    {
        RM_CoreResource::SetResourceFolder(UT_String(resources));
        RM_CoreResource::SetPreferredLanguages({UT_String("en")});
        UT_StringTable::FlushCache();
    }

    static UT_String Load(char const* id, char const* table = nullptr)
    {
        return UT_LoadString(UT_String(id), table);
    }
};

// Translates two help texts, as a loaded translation file would.
class HelpTranslator : public QTranslator
{
public:
    QString translate(char const* context, char const* source, char const*, int) const override
    {
        if (std::strcmp(context, "Context Help") != 0)
            return QString();
        if (std::strcmp(source, "Hello") == 0)
            return QStringLiteral("Bonjour %#NAME#%");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(UT_LoadStringTest, LooksUpTablesWithOverridesFirst)
{
    struct Case
    {
        char const* id;
        char const* table;
        char const* expected;
    } const cases[] = {
        {"GREETING", nullptr, "Hello"},
        {"GREETING", "Localizable", "Hello"},
        {"NO_SUCH_ID", nullptr, "NO_SUCH_ID"},
        {"OVERRIDDEN", nullptr, "override text"},
        // an override differing from its id only in letter case counts as absent
        {"CASED", nullptr, "table text"},
        {"LOCAL", "Dialog", "patched dialog text"},
        {"GREETING", "Dialog", "GREETING"},
        {"GREETING", "NoSuchTable", "GREETING"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Load(c.id, c.table), UT_String(c.expected))
            << c.id << " in " << (c.table ? c.table : "default");
    EXPECT_EQ(UT_LoadString("GREETING"), UT_String("Hello"));
}

TEST_F(UT_LoadStringTest, ExpandsMacros)
{
    struct Case
    {
        char const* id;
        char const* table;
        char const* expected;
    } const cases[] = {
        {"TWICE", nullptr, "Ann and Ann"},
        {"UNCLOSED", nullptr, "50%# off"},
        {"REVERSED", nullptr, "a #% b %#NAME c"},
        {"PRODUCT", nullptr, "About Zorvane Studio"},
        {"NESTED", nullptr, "<[Ann]>"},
        {"UNKNOWN_MACRO", nullptr, "x NOWHERE y"},
        // NAME is not in Dialog, so the default table's text stands in
        {"TITLE", "Dialog", "patched dialog text for Ann"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Load(c.id, c.table), UT_String(c.expected)) << c.id;
}

TEST_F(UT_LoadStringTest, TranslateAndResolveMacrosExpandsOneNameEverywhere)
{
    UT_String text("%#NAME#%, %#GREETING#% %#NAME#%");
    EXPECT_TRUE(TranslateAndResolveMacros(text, nullptr));
    EXPECT_EQ(text, UT_String("Ann, %#GREETING#% Ann"));
    EXPECT_TRUE(TranslateAndResolveMacros(text, nullptr));
    EXPECT_EQ(text, UT_String("Ann, Hello Ann"));
    EXPECT_FALSE(TranslateAndResolveMacros(text, nullptr));

    struct Case
    {
        char const* text;
    } const untouched[] = {{""}, {"no macro"}, {"%#"}, {"%#NAME"}, {"#%NAME%#"}, {"%##"}};
    for (Case const& c : untouched)
    {
        UT_String same(c.text);
        EXPECT_FALSE(TranslateAndResolveMacros(same, nullptr)) << c.text;
        EXPECT_EQ(same, UT_String(c.text));
    }
    UT_String empty("[%##%]");
    EXPECT_TRUE(TranslateAndResolveMacros(empty, nullptr)) << "an empty name is a name";
    EXPECT_EQ(empty, UT_String("[]"));
}

TEST_F(UT_LoadStringTest, SelfReferringMacrosEndWithAWarningAndTheUnexpandedText)
{
    WarningLog log;
    EXPECT_EQ(Load("SELF"), UT_String("again %#SELF#%"));
    EXPECT_EQ(Load("PING"), UT_String("ping %#PONG#%"));
    ASSERT_EQ(WarningLog::Lines().size(), 2) << WarningLog::Lines().join("|").toStdString();
    EXPECT_EQ(WarningLog::Lines().at(0),
              QStringLiteral("RECUSRIVE STRING MACRO ( ID:SELF, String:again %#SELF#%"));
    // the next lookup starts with a fresh budget
    EXPECT_EQ(Load("NESTED"), UT_String("<[Ann]>"));
}

TEST_F(UT_LoadStringTest, AThousandExpansionsCountAsRunaway)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("English.lproj")));
    QByteArray many999 = "\"MANY999\" = \"";
    for (int i = 0; i < 999; ++i)
        many999 += "%#M" + QByteArray::number(i) + "#%";
    QByteArray const many1000 = "\"MANY1000\" = \"%#M999#%" + many999.mid(13);
    QFile file(dir.filePath("English.lproj/Localizable.strings"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(many999 + "\";\n" + many1000 + "\";\n");
    file.close();
    Use(dir.path());

    WarningLog log;
    UT_String const expanded = Load("MANY999");
    EXPECT_EQ(expanded.substr(0, 6), UT_String("M0M1M2"));
    EXPECT_EQ(expanded.find(UT_String("%#")), UT_String::npos);
    EXPECT_TRUE(WarningLog::Lines().isEmpty());

    UT_String const stopped = Load("MANY1000");
    EXPECT_EQ(stopped.substr(0, 9), UT_String("%#M999#%%"));
    EXPECT_EQ(WarningLog::Lines().size(), 1);
}

TEST_F(UT_LoadStringTest, TextsPassTheTranslatorsBeforeMacrosAndKeepEveryCharacter)
{
    QGuiApplication* application = test_support::GuiTestApplication();
    if (!application)
        GTEST_SKIP() << "another test made a console application first";
    HelpTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(Load("GREETING"), UT_String("Bonjour Ann"));
    EXPECT_EQ(Load("GREEK"), UT_String("Καλημέρα Ann"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(Load("GREETING"), UT_String("Hello"));
}

TEST_F(UT_LoadStringTest, ShippedHelpStringsExpandTheirMacros)
{
    Use(QStringLiteral(ZVS_SOURCE_DIR "/Resources"));
    UT_String const zoom = Load("IDS_WHATSTHIS_RESET_CANVAS_ZOOM", "UI_HelpStrings");
    EXPECT_EQ(zoom.substr(0, 12), UT_String("Reset Zoom\n\n"));
    UT_String const view = Load("IDS_WHATSTHIS_RESET_CANVAS_TRANSFORM", "UI_HelpStrings");
    EXPECT_NE(view.find(UT_String("Zorvane Studio")), UT_String::npos) << view.utf8();
    for (char const* id : {"IDS_WHATSTHIS_SCENE_SWITCHVIEWS", "IDS_WHATSTHIS_RESET_CANVAS_TRANSFORM",
                           "IDS_WHATSTHIS_RESET_CANVAS_CENTER", "IDS_WHATSTHIS_RESET_CANVAS_ROTATION",
                           "IDS_WHATSTHIS_RESET_CANVAS_ZOOM"})
    {
        UT_String const text = Load(id, "UI_HelpStrings");
        EXPECT_NE(text, UT_String(id));
        EXPECT_EQ(text.find(UT_String("%#")), UT_String::npos) << id;
    }
}

} // namespace ut_load_string_test
