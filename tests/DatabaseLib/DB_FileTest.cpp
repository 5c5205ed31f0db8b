#include "DB_File.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "PL_FileSpec.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace db_file_test
{

namespace
{

class DB_FileTest : public ::testing::Test
{
protected:
    PL_FileSpec PathOf(char const* name) const
    {
        return PL_FileSpec(UT_String(QDir(m_dir.path()).filePath(QString::fromUtf8(name))));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DB_FileTest, WritesAndReadsBackThroughARealFile)
{
    PL_FileSpec const path = PathOf("scene.zvp");
    {
        DB_File out;
        ASSERT_TRUE(out.CreateForOutput(path));
        out.Write("abcdef", 6);
        EXPECT_EQ(out.GetPos(), 6u);
        EXPECT_EQ(out.GetStreamName(), UT_String("scene.zvp"));
        EXPECT_EQ(out.GetStreamSpec().GetFilePath(), path.GetFilePath());
    }
    DB_File in;
    ASSERT_TRUE(in.OpenForInput(path));
    EXPECT_EQ(in.Size(), 6u);
    char buffer[6] = {};
    in.Read(buffer, 2);
    long long mark = -1;
    in.GetStreamPos(mark);
    EXPECT_EQ(mark, 2);
    in.Seek(2);
    in.Read(buffer, 1);
    EXPECT_EQ(buffer[0], 'e');
    in.SetStreamPos(mark);
    in.Read(buffer, 1);
    EXPECT_EQ(buffer[0], 'c');
    in.Reset();
    in.Read(buffer, 1);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(in.BytesLeft(), 5u);
    in.EndOfFile();
    EXPECT_EQ(in.Pos(), 6u);
    EXPECT_EQ(in.BytesLeft(), 0u);

    // Appending keeps what is there.
    DB_File more;
    ASSERT_TRUE(more.OpenForAppend(path));
    more.Write("g", 1);
    more.Close();
    EXPECT_FALSE(more.IsOpen());
    EXPECT_EQ(path.GetFileLength(), 7u);
}

TEST_F(DB_FileTest, ShortReadsTellTheEndOfTheFileFromOtherFailures)
{
    PL_FileSpec const path = PathOf("short.zvd");
    {
        DB_File out;
        ASSERT_TRUE(out.CreateForOutput(path));
        out.Write("xyz", 3);
    }
    DB_File in;
    ASSERT_TRUE(in.OpenForInput(path));
    char buffer[8];
    try
    {
        in.Read(buffer, 4);
        FAIL();
    }
    catch (DB_Exception const& e)
    {
        EXPECT_STREQ(e.what(), "Error Reading - Truncated file.\n[E1017]");
    }

    // A folder opens for reading on Linux, but reading it fails without reaching an end.
    DB_File folder;
    ASSERT_TRUE(folder.OpenForInput(PL_FileSpec(UT_String(m_dir.path()))));
    try
    {
        folder.Read(buffer, 1);
        FAIL();
    }
    catch (DB_Exception const& e)
    {
        EXPECT_STREQ(e.what(), "Error reading from file.\n[E1018]");
    }

    DB_File closed;
    EXPECT_THROW(closed.Read(buffer, 1), DB_Exception);
    EXPECT_THROW(closed.Write(buffer, 1), DB_Exception);
}

TEST_F(DB_FileTest, SizeIsTheLengthOnDiskNotTheBytesWritten)
{
    PL_FileSpec const path = PathOf("growing.zvd");
    DB_File out;
    ASSERT_TRUE(out.CreateForOutput(path));
    out.Write("0123456789", 10);
    EXPECT_EQ(out.Size(), 0u);
    out.Flush();
    EXPECT_EQ(out.Size(), 10u);
}

TEST_F(DB_FileTest, FailedOpensKeepNoHandle)
{
    DB_File file;
    EXPECT_FALSE(file.OpenForInput(PathOf("missing.zvp")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Pos(), 0u);
    EXPECT_FALSE(file.CreateForOutput(PathOf("no-such-folder/new.zvp")));
    EXPECT_FALSE(file.OpenForInput(PL_FileSpec()));
    // Operations on a closed file do nothing.
    file.Seek(3);
    file.Reset();
    file.EndOfFile();
    long long pos = 17;
    file.GetStreamPos(pos);
    EXPECT_EQ(pos, 17);
    file.Close();
}

// A stored count larger than the rest of the file fails as the file's end, before anything is allocated.
TEST_F(DB_FileTest, CountsBeyondTheFileFailAtItsEnd)
{
    PL_FileSpec const path = PathOf("count.zvd");
    {
        DB_File out;
        ASSERT_TRUE(out.CreateForOutput(path));
        unsigned char const bytes[] = {0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00};
        out.Write(bytes, sizeof bytes);
    }
    DB_File in;
    ASSERT_TRUE(in.OpenForInput(path));
    CPersistentStore store(&in, false);
    UT_String text;
    try
    {
        store >> text;
        FAIL();
    }
    catch (DB_Exception const& e)
    {
        EXPECT_STREQ(e.what(), "Error Reading - Truncated file.\n[E1017]");
    }
}

} // namespace db_file_test
