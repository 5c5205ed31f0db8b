#include "DB_BufferFile.h"
#include "DB_Exception.h"

#include <gtest/gtest.h>

#include <climits>

namespace db_buffer_file_test
{

TEST(DB_BufferFile, ReadsUpToItsSizeAndIgnoresWrites)
{
    unsigned char data[] = {10, 20, 30, 40};
    DB_BufferFile buffer;
    buffer.SetBuffer(data, 4, false);
    unsigned char const other[] = {99, 99};
    buffer.Write(other, 2);
    EXPECT_EQ(data[0], 10);

    unsigned char in[4] = {};
    buffer.Read(in, 4);
    EXPECT_EQ(in[3], 40);
    EXPECT_EQ(buffer.Pos(), 4u);
    EXPECT_EQ(buffer.Size(), 4u);
    try
    {
        buffer.Read(in, 1);
        FAIL();
    }
    catch (DB_Exception const& e)
    {
        EXPECT_STREQ(e.what(), "Read paste end of file");
    }
    EXPECT_EQ(buffer.Pos(), 4u);
    buffer.Reset();
    buffer.Read(in, 1);
    EXPECT_EQ(in[0], 10);
    EXPECT_EQ(buffer.GetStreamName(), UT_String("<buffer file>"));
}

// Seek moves without a check; the read after it must catch every way the position can leave the buffer.
TEST(DB_BufferFile, ReadsAfterAnUncheckedSeekStayInside)
{
    struct Case
    {
        char const* what;
        long seek;
        unsigned long read;
        bool ok;
    };
    Case const cases[] = {
        {"forward inside", 2, 2, true},
        {"forward to the end, nothing read", 4, 0, true},
        {"forward past the end", 5, 1, false},
        {"backward before the start", -1, 1, false},
        {"inside, but a length that wraps round", 1, ULONG_MAX, false},
        {"inside, a 32-bit length that wraps round", 1, 0xFFFFFFFFul, false},
    };
    for (Case const& c : cases)
    {
        unsigned char data[] = {1, 2, 3, 4};
        DB_BufferFile buffer;
        buffer.SetBuffer(data, 4, false);
        buffer.Seek(c.seek);
        unsigned char in[4] = {};
        if (c.ok)
            EXPECT_NO_THROW(buffer.Read(in, c.read)) << c.what;
        else
            EXPECT_THROW(buffer.Read(in, c.read), DB_Exception) << c.what;
    }
}

TEST(DB_BufferFile, ReleasesOnlyOwnedBuffers)
{
    DB_BufferFile buffer;
    buffer.SetBuffer(new unsigned char[3]{1, 2, 3}, 3, true);
    unsigned char in = 0;
    buffer.Read(&in, 1);
    // A new buffer keeps the position; the owned one is released.
    unsigned char local[] = {5, 6, 7};
    buffer.SetBuffer(local, 3, false);
    buffer.Read(&in, 1);
    EXPECT_EQ(in, 6);
}

} // namespace db_buffer_file_test
