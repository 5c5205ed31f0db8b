// The light table's file in a project folder: what is written reads back as it was, on a real folder; every
// damaged form (each truncation, a wrong magic or version, a count past the end, a flag out of range, bytes
// left over) reads as no file at all and leaves what the caller held untouched.
#include "DS_LightTableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace light_table_file_test
{
namespace
{
std::vector<DS_LightTableEntry> TwoDrawings()
{
    return {{AS_DrawingKey(AS_DopeSheetId(1), DopeSheetLevelId(2004), DopeSheetDrawingId(1002)), true, 1},
            {AS_DrawingKey(AS_DopeSheetId(1), DopeSheetLevelId(2004), DopeSheetDrawingId(1004), UT_Id(7)),
             false, 0}};
}

// A copy of the bytes with one 32-bit word or one byte replaced.
QByteArray WithWord(QByteArray bytes, int at, quint32 value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}
} // namespace

TEST(LightTableFile, WhatIsWrittenIntoAFolderReadsBackAndAnEmptyTableRemovesTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<DS_LightTableEntry> const written = TwoDrawings();
    ASSERT_TRUE(DS_LightTableFile::Write(folder.path(), written));
    QString const path = QDir(folder.path()).filePath(DS_LightTableFile::FileName());
    ASSERT_TRUE(QFile::exists(path));
    // The header and two entries of a key, a visibility byte and a side byte.
    EXPECT_EQ(QFileInfo(path).size(), 12 + 2 * 26);
    std::vector<DS_LightTableEntry> read;
    ASSERT_TRUE(DS_LightTableFile::Read(folder.path(), read));
    EXPECT_EQ(read, written);

    ASSERT_TRUE(DS_LightTableFile::Write(folder.path(), {}));
    EXPECT_FALSE(QFile::exists(path));
    // No file is an empty table, not a damaged one.
    read = written;
    EXPECT_TRUE(DS_LightTableFile::Read(folder.path(), read));
    EXPECT_TRUE(read.empty());
}

TEST(LightTableFile, EveryDamagedFormReadsAsNoneAndLeavesTheCallersDrawings)
{
    QByteArray const good = DS_LightTableFile::Encode(TwoDrawings());
    ASSERT_EQ(good.size(), 12 + 2 * 26);
    struct Case
    {
        std::string what;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"wrong magic", WithWord(good, 0, 0x12345678u)},
        {"another form version", WithWord(good, 4, 2u)},
        {"count past the end", WithWord(good, 8, 3u)},
        {"a huge count", WithWord(good, 8, 0xFFFFFFF0u)},
        {"bytes left over", good + QByteArray(1, '\0')},
        {"visibility 2",
         [&]
         {
             QByteArray b = good;
             b[12 + 24] = 2;
             return b;
         }()},
        {"side 5",
         [&]
         {
             QByteArray b = good;
             b[12 + 25] = 5;
             return b;
         }()},
    };
    for (int size = 0; size < good.size(); ++size)
        cases.push_back({"truncated to " + std::to_string(size), good.left(size)});
    std::vector<DS_LightTableEntry> const held = {TwoDrawings().front()};
    for (Case const& c : cases)
    {
        std::vector<DS_LightTableEntry> entries = held;
        EXPECT_FALSE(DS_LightTableFile::Decode(c.bytes, entries)) << c.what;
        EXPECT_EQ(entries, held) << c.what;
    }

    // On disk a damaged file says so, and the caller has no drawings.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(QDir(folder.path()).filePath(DS_LightTableFile::FileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good.left(20));
    file.close();
    std::vector<DS_LightTableEntry> entries = held;
    EXPECT_FALSE(DS_LightTableFile::Read(folder.path(), entries));
    EXPECT_TRUE(entries.empty());
}

} // namespace light_table_file_test
