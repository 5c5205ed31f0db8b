#include "UT_StringTable.h"

#include "RM_CoreResource.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ut_string_table_test
{

namespace
{

UT_String Text(UT_StringTable const& table, char const* key)
{
    UT_String text;
    return table.Lookup(UT_String(key), text) ? text : UT_String("<absent>");
}

QByteArray Utf16LE(QString const& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
    {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

TEST(UT_StringTable, ReadsEntriesCommentsAndEscapes)
{
    UT_StringTable table;
    QString error;
    ASSERT_TRUE(table.Parse(R"(/* block
                                  comment */
        "PLAIN" = "Plain text";   // line comment
        BARE_KEY.v2 = "bare key";
        "ESCAPES" = "q\" b\\ n\n t\t e\U00e9 o\101 u\u2014";
        "KEY_ONLY";
        "EMPTY" = "";
        "PLAIN" = "later entries win";
        "MULTI
LINE" = "keys may hold anything quoted";)",
                            &error))
        << error.toStdString();
    EXPECT_EQ(table.Size(), 6u);
    EXPECT_EQ(Text(table, "PLAIN"), UT_String("later entries win"));
    EXPECT_EQ(Text(table, "BARE_KEY.v2"), UT_String("bare key"));
    EXPECT_EQ(Text(table, "ESCAPES"), UT_String("q\" b\\ n\n t\t e\u00e9 oA u\u2014"));
    EXPECT_EQ(Text(table, "KEY_ONLY"), UT_String("KEY_ONLY"));
    EXPECT_EQ(Text(table, "EMPTY"), UT_String());
    EXPECT_EQ(Text(table, "MULTI\nLINE"), UT_String("keys may hold anything quoted"));
    EXPECT_EQ(Text(table, "MISSING"), UT_String("<absent>"));
}

TEST(UT_StringTable, DecodesByByteOrderMark)
{
    QString const source = QString::fromUtf8("\"GREEK\" = \"Καλημέρα\";");
    struct Case
    {
        char const* what;
        QByteArray bytes;
    } const cases[] = {
        {"UTF-8", source.toUtf8()},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + source.toUtf8()},
        {"UTF-16 little-endian", Utf16LE(source)},
    };
    for (Case const& c : cases)
    {
        UT_StringTable table;
        ASSERT_TRUE(table.Parse(c.bytes)) << c.what;
        EXPECT_EQ(Text(table, "GREEK"), UT_String("Καλημέρα")) << c.what;
    }
    QByteArray bigEndian("\xFE\xFF", 2);
    for (QChar c : source)
    {
        bigEndian.append(static_cast<char>(c.unicode() >> 8));
        bigEndian.append(static_cast<char>(c.unicode() & 0xFF));
    }
    UT_StringTable table;
    ASSERT_TRUE(table.Parse(bigEndian));
    EXPECT_EQ(Text(table, "GREEK"), UT_String("Καλημέρα"));
}

TEST(UT_StringTable, MalformedTablesAreRefusedWhole)
{
    char const* const cases[] = {
        "\"A\" = \"fine\"; \"B\" = \"unterminated;",
        "\"A\" = \"no semicolon\"",
        "\"A\" = \"x\"; /* unterminated comment",
        "\"A\" = \"bad \\U12\";",
        "\"A\" = ;",
        "= \"no key\";",
        "\"A\" \"B\";",
        "\"A\" = \"x\" \"y\";",
        "\"A\" = \"trailing backslash\\",
        "\"A\" = \"\xC3\x28\";", // not UTF-8
    };
    for (char const* text : cases)
    {
        UT_StringTable table;
        QString error;
        EXPECT_FALSE(table.Parse(QByteArray(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        EXPECT_EQ(table.Size(), 0u) << text;
    }

    UT_StringTable table;
    ASSERT_TRUE(table.Parse(QByteArray("\"A\" = \"1\";")));
    EXPECT_FALSE(table.Parse(QByteArray("\"B\" = ")));
    EXPECT_EQ(table.Size(), 0u) << "a failed read leaves no old entries behind";
    EXPECT_TRUE(table.Parse(QByteArray())) << "an empty table is a table";
}

TEST(UT_StringTable, LoadsFilesAndRefusesMissingOnes)
{
    QTemporaryDir dir;
    QString const path = dir.filePath("Localizable.strings");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"A\" = \"from a file\";");
    file.close();

    UT_StringTable table;
    ASSERT_TRUE(table.Load(UT_String(path)));
    EXPECT_EQ(Text(table, "A"), UT_String("from a file"));
    QString error;
    EXPECT_FALSE(table.Load(UT_String(dir.filePath("missing.strings")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(table.Size(), 0u);
}

TEST(UT_StringTable, FindRemembersWhereATableIsUntilTheCacheIsFlushedOrTheFolderChanges)
{
    QTemporaryDir first;
    QTemporaryDir second;
    auto write = [](QString const& path, QByteArray const& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    RM_CoreResource::SetResourceFolder(UT_String(first.path()));
    UT_StringTable::FlushCache();
    EXPECT_EQ(UT_StringTable::Find(UT_String("Late")), nullptr);
    // Every command's texts are looked up at start-up, most in tables that are not there: where a name is
    // not found is remembered as well as where it is.
    write(first.filePath("Late.strings"), "\"A\" = \"late\";");
    EXPECT_EQ(UT_StringTable::Find(UT_String("Late")), nullptr);
    UT_StringTable::FlushCache();
    std::shared_ptr<UT_StringTable const> const found = UT_StringTable::Find(UT_String("Late"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Text(*found, "A"), UT_String("late"));

    // Another resource folder is another place.
    write(second.filePath("Late.strings"), "\"A\" = \"second\";");
    RM_CoreResource::SetResourceFolder(UT_String(second.path()));
    std::shared_ptr<UT_StringTable const> const other = UT_StringTable::Find(UT_String("Late"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Text(*other, "A"), UT_String("second"));
    RM_CoreResource::SetResourceFolder(UT_String(first.path()));
    EXPECT_EQ(UT_StringTable::Find(UT_String("Late")), found);

    RM_CoreResource::SetResourceFolder(UT_String());
    UT_StringTable::FlushCache();
}

} // namespace ut_string_table_test
