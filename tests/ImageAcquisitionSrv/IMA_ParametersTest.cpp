#include "IMA_DriverInterfaces.h"
#include "IMA_ParametersImpl.h"
#include "IMA_PixelData_QImage.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstring>
#include <memory>

namespace IMA_ParametersTest
{

TEST(IMA_ParametersTest, VectorsGrowByTheElementRule)
{
    IMA_ParametersImpl bag;
    bag.setInteger("n", 7, 2);
    EXPECT_EQ(bag.getVectorSize("n"), 1u);
    EXPECT_EQ(bag.getInteger("n", 0), 7);
    EXPECT_EQ(bag.getInteger("n", 2), 0);
    bag.setInteger("n", 8, 5);
    ASSERT_EQ(bag.getVectorSize("n"), 2u);
    EXPECT_EQ(bag.getInteger("n", 0), 7);
    EXPECT_EQ(bag.getInteger("n", 1), 8);
    bag.setInteger("n", 9, 0);
    EXPECT_EQ(bag.getInteger("n", 0), 9);

    bag.setString("s", "one");
    EXPECT_EQ(bag.getVectorSize("s"), 1u);
    EXPECT_EQ(bag.getVectorSize("missing"), 0u);
    // A null value never creates a key.
    bag.setString("none", nullptr);
    EXPECT_EQ(bag.getVectorSize("none"), 0u);
    EXPECT_EQ(bag.getString("none"), nullptr);
}

TEST(IMA_ParametersTest, TypeCodesAndConversions)
{
    IMA_ParametersImpl bag;
    bag.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}, 0);
    bag.setString("text", "x");
    bag.setDouble("d", 2.5);
    bag.setInteger("i", -3);
    bag.setUInteger("u", 3);
    EXPECT_EQ(bag.parameterType("list", 1), 1);
    EXPECT_EQ(bag.parameterType("list", 2), 0);
    EXPECT_EQ(bag.parameterType("text"), 0);
    EXPECT_EQ(bag.parameterType("d"), 4);
    EXPECT_EQ(bag.parameterType("i"), 2);
    EXPECT_EQ(bag.parameterType("u"), 3);
    EXPECT_EQ(bag.parameterType("missing"), 0);

    EXPECT_STREQ(bag.getString("i"), "-3");
    char const* first = bag.getString("list", 1);
    EXPECT_STREQ(first, "b");
    EXPECT_STREQ(bag.getString("d"), "2.5");
    ASSERT_NE(bag.getStringW("text"), nullptr);
    EXPECT_EQ(bag.getStringW("text")[0], u'x');
    EXPECT_EQ(bag.getStringW("missing"), nullptr);

    auto const none = bag.getUIntegerPair("i");
    EXPECT_EQ(none.first, 0u);
    EXPECT_EQ(none.second, 0u);
    bag.setUIntegerPair("p", {640, 480});
    auto const pair = bag.getUIntegerPair("p");
    EXPECT_EQ(pair.first, 640u);
    EXPECT_EQ(pair.second, 480u);
    EXPECT_EQ(bag.getNSString("text"), nullptr);
    EXPECT_EQ(bag.getNSObject("text"), nullptr);
}

TEST(IMA_ParametersTest, ClonesShareOrLeaveBinaryBlocks)
{
    IMA_ParametersImpl bag;
    char const bytes[] = "abc";
    bag.setBinaryData("blob", bytes, 3);
    std::unique_ptr<IMA_ParametersImpl> with(static_cast<IMA_ParametersImpl*>(bag.clone(false)));
    std::unique_ptr<IMA_ParametersImpl> without(static_cast<IMA_ParametersImpl*>(bag.clone(true)));
    unsigned long long size = 0;
    EXPECT_EQ(with->getBinaryData("blob", &size), bag.getBinaryData("blob"));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(without->getBinaryData("blob", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(without->getVectorSize("blob"), 1u);

    // A new block for the key leaves the clone's bytes alone.
    bag.setBinaryData("blob", "xyz", 3);
    EXPECT_EQ(std::memcmp(with->getBinaryData("blob"), "abc", 3), 0);
    std::unique_ptr<IMA_ParametersImpl> detached(bag.cloneDetached());
    EXPECT_NE(detached->getBinaryData("blob"), bag.getBinaryData("blob"));
    EXPECT_EQ(std::memcmp(detached->getBinaryData("blob"), "xyz", 3), 0);
}

TEST(IMA_ParametersTest, SaveWritesTheBigEndianLayout)
{
    IMA_ParametersImpl bag;
    bag.setString("a", "x");
    bag.setInteger("b", 7);
    unsigned long long size = 0;
    auto const* bytes = static_cast<unsigned char const*>(bag.save(size));
    // Length, then a map variant with its entries in descending key order.
    unsigned char const expected[] = {
        0, 0, 0, 0, 0, 0,   0, 53,                                     // length of the whole buffer
        0, 0, 0, 8, 0, 0,   0, 0,  2,                                  // map, not null, two entries
        0, 0, 0, 2, 0, 'b', 0, 0,  0, 4,  0, 0, 0, 0, 0, 0, 0,   0, 7, // "b": 64-bit integer 7
        0, 0, 0, 2, 0, 'a', 0, 0,  0, 10, 0, 0, 0, 0, 2, 0, 'x',       // "a": string "x"
    };
    ASSERT_EQ(size, sizeof expected);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);

    IMA_ParametersImpl loaded;
    loaded.load(bytes, size);
    EXPECT_EQ(loaded.values(), bag.values());
}

TEST(IMA_ParametersTest, LoadGivesTheMapBackOrAnEmptyOne)
{
    IMA_ParametersImpl bag;
    bag.setUIntegerPair("size_px", {3, 4});
    bag.setDouble("d", 1.25);
    bag.setValue(QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariant()}, 0);
    bag.setValue(QStringLiteral("names"), QStringList{QStringLiteral("a"), QString()}, 0);
    bag.setValue(QStringLiteral("flag"), true, 0);
    bag.setBinaryData("blob", "b", 1);
    unsigned long long size = 0;
    auto const* bytes = static_cast<char const*>(bag.save(size));
    QByteArray const saved(bytes, qsizetype(size));

    IMA_ParametersImpl loaded;
    loaded.load(saved.constData(), saved.size());
    EXPECT_EQ(loaded.values(), bag.values());

    struct Case
    {
        char const* what;
        QByteArray bytes;
    };
    QByteArray wrongLength = saved;
    wrongLength[7] = char(wrongLength[7] + 1);
    QByteArray hugeCount = saved;
    hugeCount[13] = char(0x7F);
    Case const cases[] = {
        {"empty", QByteArray()},
        {"length only", saved.left(8)},
        {"length differs from the buffer", wrongLength},
        {"truncated", saved.left(saved.size() - 1)},
        {"count beyond the bytes", hugeCount},
    };
    for (Case const& c : cases)
    {
        IMA_ParametersImpl target;
        target.setInteger("old", 1);
        target.load(c.bytes.constData(), c.bytes.size());
        EXPECT_TRUE(target.values().isEmpty()) << c.what;
    }
}

TEST(IMA_ParametersTest, SinkFormatsAndSizes)
{
    struct Session : IMA_SessionInterface
    {
        unsigned long long const* formats;
        bool queryPropertyList(IMA_Parameters*) const override { return false; }
        bool queryProperties(IMA_Parameters const*, IMA_Parameters*) const override { return false; }
        void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
        unsigned long long const* supportedPixelFormats() const override { return formats; }
        void preview(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
        void capture(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
        bool cancelCapture(IMA_Parameters const*, IMA_Parameters*) override { return false; }
        void startPreviewing(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
        void stopPreviewing(IMA_Parameters const*, IMA_Parameters*) override {}
        void close(IMA_Parameters*) override {}
        void showProperties(void*) override {}
        eMediaStatus mediaStarded() override { return eMediaUnknown; }
        void setMediaStarted(eMediaStatus) override {}
    };
    unsigned long long const list[] = {1, 0x200103, 0x200102, 0x200203, 0x200202, 0};
    Session session;
    session.formats = list;
    IMA_PixelData_QImage sink(&session);
    EXPECT_EQ(sink.pixelFormat(), 0x200103u);
    sink.setSize(0, 0);
    ASSERT_NE(sink.getObject(), nullptr);
    EXPECT_EQ(sink.image().size(), QSize(1, 1));
    EXPECT_EQ(sink.image().format(), QImage::Format_RGB32);

    sink.setSize(4, 2);
    std::memset(sink.pixels(1), 0x5A, 16);
    QImage const before = sink.image();
    sink.setSize(4, 2);
    EXPECT_EQ(sink.image().pixel(0, 1), before.pixel(0, 1));
    // A copy taken earlier keeps the old pixels when the driver writes again.
    std::memset(sink.pixels(1), 0x11, 16);
    EXPECT_NE(sink.image().pixel(0, 1), before.pixel(0, 1));
    EXPECT_EQ(sink.bytesPerPixel(), 4u);
    EXPECT_EQ(sink.pixels(2), nullptr);

    IMA_PixelData_QImage bytesOrder(0x200202);
    bytesOrder.setSize(3, 3);
    EXPECT_EQ(bytesOrder.getObject(), nullptr);
    EXPECT_EQ(bytesOrder.pixels(0), nullptr);
    EXPECT_EQ(bytesOrder.width(), 0u);

    unsigned long long const none[] = {0x200202, 0};
    session.formats = none;
    EXPECT_EQ(IMA_PixelData_QImage(&session).pixelFormat(), 0u);

    // The last reference deletes the sink; a holder keeps one of its own.
    auto* counted = new IMA_PixelData_QImage(0x200102);
    counted->incRef();
    {
        IMA_PixelDataPtr holder(counted);
        EXPECT_EQ(counted->refCount(), 2);
        std::unique_ptr<IMA_PixelData> copy(counted->clone());
        EXPECT_EQ(copy->pixelFormat(), 0x200102u);
    }
    EXPECT_EQ(counted->refCount(), 1);
    counted->decRef();
}

} // namespace IMA_ParametersTest
