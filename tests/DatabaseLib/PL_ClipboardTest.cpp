#include "PL_Clipboard.h"
#include "DB_MemFile.h"
#include "GuiTestApplication.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>

namespace pl_clipboard_test
{

namespace
{

UT_String const kFormat("application/zvs.test-cells");

QByteArray ClipboardBytes(UT_String const& format)
{
    QMimeData const* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QString::fromLatin1(format.utf8())) : QByteArray();
}

std::string Contents(DB_MemFile& stream)
{
    std::string bytes(stream.Size(), '\0');
    stream.Reset();
    if (!bytes.empty())
        stream.Read(bytes.data(), bytes.size());
    return bytes;
}

class PL_ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test_support::GuiTestApplication())
            GTEST_SKIP() << "another test made a console application first";
        QGuiApplication::clipboard()->clear();
    }
};

} // namespace

TEST_F(PL_ClipboardTest, PayloadIsMarkerThenUnreadBytes)
{
    DB_MemFile out;
    out.Write("xyzabc", 6);
    char skipped[3];
    out.Read(skipped, 3);
    ASSERT_TRUE(PL_Clipboard::SetData(out, kFormat));
    EXPECT_EQ(ClipboardBytes(kFormat), QByteArray("\x01"
                                                  "abc",
                                                  4));
    EXPECT_EQ(out.Pos(), 6u);
    EXPECT_TRUE(PL_Clipboard::IsDataAvailable(kFormat));
    EXPECT_FALSE(PL_Clipboard::IsDataAvailable(UT_String("application/zvs.other")));

    // The stream is now read to its end: a second copy holds the marker alone.
    ASSERT_TRUE(PL_Clipboard::SetData(out, kFormat));
    EXPECT_EQ(ClipboardBytes(kFormat), QByteArray("\x01", 1));

    DB_MemFile in;
    EXPECT_TRUE(PL_Clipboard::GetData(in, kFormat));
    EXPECT_EQ(in.Size(), 0u);
}

TEST_F(PL_ClipboardTest, GetDataAppendsAfterExistingBytes)
{
    DB_MemFile out;
    out.Write("\x00\x02payload", 9);
    ASSERT_TRUE(PL_Clipboard::SetData(out, kFormat));

    DB_MemFile in;
    in.Write("head", 4);
    ASSERT_TRUE(PL_Clipboard::GetData(in, kFormat));
    EXPECT_EQ(Contents(in), std::string("head\x00\x02payload", 13));
}

TEST_F(PL_ClipboardTest, ForeignOrMalformedContentAppendsNothing)
{
    // Text copied by another program is not a program format.
    QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
    EXPECT_FALSE(PL_Clipboard::IsDataAvailable(kFormat));
    DB_MemFile in;
    EXPECT_FALSE(PL_Clipboard::GetData(in, kFormat));

    // Under our name but without the marker, or empty: present, nothing taken.
    struct Case
    {
        char const* label;
        QByteArray bytes;
    } const cases[] = {{"empty", QByteArray()},
                       {"wrong marker", QByteArray("\x02"
                                                   "abc",
                                                   4)}};
    for (Case const& c : cases)
    {
        auto* data = new QMimeData();
        data->setData(QString::fromLatin1(kFormat.utf8()), c.bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        DB_MemFile stream;
        EXPECT_TRUE(PL_Clipboard::GetData(stream, kFormat)) << c.label;
        EXPECT_EQ(stream.Size(), 0u) << c.label;
    }
}

} // namespace pl_clipboard_test
