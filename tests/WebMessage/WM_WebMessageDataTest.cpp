// Message documents and image maps: what a document must hold to be read, which areas are kept, how the hit
// test bounds work, and when a message is empty, valid or out of date.
#include "WM_WebMessageData.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace WM_WebMessageDataTest
{

QByteArray Document(QByteArray const& item, QByteArray const& result = "1")
{
    return "<?xml version=\"1.0\"?><reply><result>" + result + "</result>" + item + "</reply>";
}

QByteArray Item(QByteArray const& map, QByteArray const& expiration = "",
                QByteArray const& source = "https://messages.example.org/p/1.png")
{
    return "<item><id>42</id>" + expiration + "<source>" + source + "</source><map>" + map + "</map></item>";
}

// Reads a document quietly: the check diagnostics go to standard output.
bool Load(WM_WebMessageData& data, QByteArray const& bytes)
{
    testing::internal::CaptureStdout();
    bool const loaded = data.loadFromXml(bytes);
    testing::internal::GetCapturedStdout();
    return loaded;
}

TEST(WM_WebMessageDataTest, ReadsAWholeMessage)
{
    QByteArray const bytes =
        Document(Item("<area shape=\"rect\" href=\"https://example.org/a\" alt=\"A\">"
                      "0,0,9,9</area><area shape=\"circle\" href=\"mailto:x@example.org\">"
                      "50,50,10</area>",
                      "<expiration>2999-01-31</expiration>"));
    WM_WebMessageData data;
    ASSERT_TRUE(Load(data, bytes));
    EXPECT_EQ(data.uniqueID(), 42);
    EXPECT_EQ(data.imageUrl(), QStringLiteral("https://messages.example.org/p/1.png"));
    EXPECT_EQ(data.expiration(), QDate(2999, 1, 31));
    EXPECT_FALSE(data.isEmpty());
    EXPECT_TRUE(data.isValid());
    EXPECT_FALSE(data.isOutOfDate());
    ASSERT_EQ(data.imageMap().areas().size(), 2);
    EXPECT_EQ(data.imageMap().areas()[1].shape, 1);
    EXPECT_TRUE(data.imageMap().areas()[1].alt.isNull());
    QByteArray stored;
    EXPECT_TRUE(data.storeToXml(stored));
    EXPECT_EQ(stored, bytes);
}

TEST(WM_WebMessageDataTest, DocumentsThatAreRefusedOrEmpty)
{
    struct Case
    {
        char const* what;
        QByteArray bytes;
        bool loaded;
        bool empty;
        bool valid;
    };
    // Rejected at the map, a cached or default document still names its message and picture: it is valid.
    Case const cases[] = {
        {"result 0", Document("", "0"), true, true, false},
        {"not xml", "<reply><result>1", false, true, false},
        {"no result", "<reply><item/></reply>", false, true, false},
        {"root named result", "<result>1</result>", false, true, false},
        {"result not a number", Document(Item(""), "one"), false, true, false},
        {"no item", Document(""), false, false, false},
        {"id not a number", Document("<item><id>x</id><source>https://a.b/c</source><map/></item>"), false,
         false, false},
        {"empty source", Document(Item("", "", "")), false, false, false},
        {"no map", Document("<item><id>3</id><source>https://a.b/c</source></item>"), false, false, true},
    };
    for (Case const& c : cases)
    {
        WM_WebMessageData data;
        EXPECT_EQ(Load(data, c.bytes), c.loaded) << c.what;
        EXPECT_EQ(data.isEmpty(), c.empty) << c.what;
        EXPECT_EQ(data.isValid(), c.valid) << c.what;
    }
}

TEST(WM_WebMessageDataTest, ExpirationDates)
{
    QDate const today(2026, 12, 18);
    struct Case
    {
        QByteArray element;
        bool outOfDate;
    };
    Case const cases[] = {{"", false},
                          {"<expiration>2026-12-17</expiration>", true},
                          {"<expiration>2026-12-18</expiration>", false},
                          {"<expiration>2026-13-01</expiration>", false},
                          {"<expiration>tomorrow</expiration>", false}};
    for (Case const& c : cases)
    {
        WM_WebMessageData data;
        EXPECT_TRUE(Load(data, Document(Item("", c.element)))) << c.element.constData();
        EXPECT_EQ(data.isOutOfDate(today), c.outOfDate) << c.element.constData();
    }
}

TEST(WM_WebMessageDataTest, AreasThatAreRefusedAreSkipped)
{
    QByteArray const map = "<area shape=\"poly\" href=\"https://a.b/1\">1,2,3,4</area>"
                           "<area shape=\"circle\" href=\"https://a.b/2\">1,2,3,4</area>"
                           "<area shape=\"rect\">1,2,3,4</area>"
                           "<area shape=\"rect\" href=\"https://a.b/3\">1,2,x,4</area>"
                           "<group><area shape=\"rect\" href=\"https://a.b/4\">1,2,3,4</area></group>"
                           "<area shape=\"rect\" href=\"https://a.b/5\">10,,20,30,40</area>";
    WM_WebMessageData data;
    ASSERT_TRUE(Load(data, Document(Item(map))));
    ASSERT_EQ(data.imageMap().areas().size(), 1);
    WM_ImageMap::AreaInfo const& area = data.imageMap().areas()[0];
    EXPECT_EQ(area.href, QStringLiteral("https://a.b/5"));
    EXPECT_EQ(area.coords[0], 10);
    EXPECT_EQ(area.coords[1], 20);
    EXPECT_EQ(area.coords[2], 30);
    EXPECT_EQ(area.coords[3], 40);
}

TEST(WM_WebMessageDataTest, HitTestBoundsAndOrder)
{
    WM_WebMessageData data;
    ASSERT_TRUE(Load(data, Document(Item("<area shape=\"rect\" href=\"r\" alt=\"R\">10,10,20,20</area>"
                                         "<area shape=\"rect\" href=\"under\" alt=\"U\">0,0,100,100</area>"
                                         "<area shape=\"circle\" href=\"c\" alt=\"C\">150,150,10</area>"
                                         "<area shape=\"rect\" href=\"never\">220,220,210,210</area>"))));
    struct Case
    {
        QPoint point;
        char const* href;
    };
    Case const cases[] = {{{10, 10}, "r"},  {{20, 20}, "r"},  {{21, 15}, "under"}, {{160, 150}, "c"},
                          {{158, 157}, ""}, {{215, 215}, ""}, {{-5, -5}, ""},      {{150, 140}, "c"}};
    for (Case const& c : cases)
    {
        QString href = QStringLiteral("stale");
        QString alt = QStringLiteral("stale");
        bool const hit = data.imageMap().test(c.point, href, alt);
        EXPECT_EQ(hit, *c.href != '\0') << c.point.x() << "," << c.point.y();
        EXPECT_EQ(href, QString::fromLatin1(c.href)) << c.point.x() << "," << c.point.y();
        if (!hit)
        {
            EXPECT_TRUE(alt.isEmpty());
        }
    }
    QString href;
    QString alt;
    data.imageMap().test(QPoint(15, 15), href, alt);
    EXPECT_EQ(alt, QStringLiteral("R"));
}

TEST(WM_WebMessageDataTest, CirclesAtTheEndsOfTheCoordinateRangeTestExactly)
{
    // Differences and squares beyond 64 signed bits: the test must stay exact, never wrap.
    WM_WebMessageData data;
    ASSERT_TRUE(Load(data, Document(Item("<area shape=\"circle\" href=\"low\">-2147483648,-2147483648,"
                                         "2147483647</area><area shape=\"circle\" href=\"neg\">0,0,"
                                         "-2147483648</area>"))));
    struct Case
    {
        QPoint point;
        char const* href;
    };
    Case const cases[] = {{{INT32_MAX, INT32_MIN}, ""},
                          {{INT32_MAX, INT32_MAX}, ""},
                          {{-1, INT32_MIN}, "low"},
                          {{0, INT32_MIN}, "neg"},
                          {{-1, -1}, "neg"},
                          {{INT32_MIN, INT32_MIN}, "low"}};
    for (Case const& c : cases)
    {
        QString href;
        QString alt;
        data.imageMap().test(c.point, href, alt);
        EXPECT_EQ(href, QString::fromLatin1(c.href)) << c.point.x() << "," << c.point.y();
    }
}

TEST(WM_WebMessageDataTest, EqualityIsTheIdAlone)
{
    WM_WebMessageData a;
    WM_WebMessageData b;
    Load(a, Document(Item("", "", "https://a.example/1.png")));
    Load(b, Document(Item("", "", "https://b.example/2.png")));
    EXPECT_TRUE(a == b);
    WM_WebMessageData fresh;
    EXPECT_FALSE(a == fresh);
    EXPECT_FALSE(fresh.isValid());
    EXPECT_TRUE(fresh.imageUrl().isEmpty());
    EXPECT_FALSE(fresh.imageUrl().isNull());
}

} // namespace WM_WebMessageDataTest
