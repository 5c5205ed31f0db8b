#include "DB_MemFile.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "PersistentTestTypes.h"
#include "RecordingStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <climits>
#include <memory>
#include <vector>

namespace db_mem_file_test
{

using persist_test::Bytes;
using persist_test::Hex;

namespace
{

std::vector<unsigned char> Sequence(unsigned int n)
{
    std::vector<unsigned char> bytes(n);
    for (unsigned int i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return bytes;
}

// A stream that cannot tell how much it holds, as a pipe could not: readers must then grow their buffers only
// as bytes arrive.
class UnsizedStream : public DB_Stream
{
public:
    explicit UnsizedStream(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    void Read(void* dst, unsigned long n) override
    {
        if (n > m_bytes.size() - m_pos)
            throw DB_Exception("end of unsized stream");
        std::copy_n(m_bytes.begin() + static_cast<long>(m_pos), n, static_cast<unsigned char*>(dst));
        m_pos += n;
    }
    void Write(void const*, unsigned long) override {}
    UT_String GetStreamName() const override { return UT_String("<unsized>"); }
    void Reset() override { m_pos = 0; }

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

TEST(DB_MemFile, ReadsWhatWasWrittenAndStopsAtTheEnd)
{
    DB_MemFile memory;
    auto const data = Sequence(10);
    memory.Write(data.data(), data.size());

    unsigned char in[11] = {};
    memory.Read(in, 10);
    EXPECT_EQ(std::vector<unsigned char>(in, in + 10), data);
    EXPECT_EQ(memory.GetPos(), 10u);

    try
    {
        memory.Read(in, 1);
        FAIL() << "an 11th byte was read";
    }
    catch (DB_Exception const& e)
    {
        EXPECT_STREQ(e.what(), "End of file on mem file");
    }
    EXPECT_EQ(memory.GetPos(), 10u);

    // A length that would wrap round the 32-bit end position is refused the same way.
    memory.Reset();
    memory.Read(in, 3);
    EXPECT_THROW(memory.Read(in, ULONG_MAX), DB_Exception);
    EXPECT_THROW(memory.Read(in, 0xFFFFFFFFul), DB_Exception);
    EXPECT_EQ(memory.GetPos(), 3u);
}

TEST(DB_MemFile, ResetRereadsAndWritesAlwaysAppend)
{
    DB_MemFile memory;
    unsigned char const first[] = {1, 2, 3, 4};
    memory.Write(first, 4);
    unsigned char in[4] = {};
    memory.Read(in, 2);
    unsigned char const more[] = {5, 6};
    memory.Write(more, 2);
    EXPECT_EQ(memory.GetLength(), 6u);
    EXPECT_EQ(memory.GetPos(), 2u);
    memory.Read(in, 4);
    EXPECT_EQ(std::vector<unsigned char>(in, in + 4), Hex("03 04 05 06"));

    // Seek is not a memory stream's operation: the read position stays.
    memory.Reset();
    memory.Seek(3);
    EXPECT_EQ(memory.Pos(), 0u);
    memory.Read(in, 1);
    EXPECT_EQ(in[0], 1);
    EXPECT_EQ(memory.Size(), 6u);
    EXPECT_EQ(memory.GetStreamName(), UT_String("<memory file>"));
}

TEST(DB_MemFile, GrowsByDoublingFromOneBlockAndNeverByLessThanAWriteNeeds)
{
    struct Case
    {
        char const* what;
        std::vector<unsigned int> writes;
        unsigned int capacity;
    };
    std::vector<unsigned int> singles(4097, 1);
    std::vector<Case> const cases = {
        {"one byte", {1}, 4096},
        {"one write larger than the first block", {5000}, 5000},
        {"4097 single bytes", singles, 8192},
        {"full first block, then one more", {4096, 1}, 8192},
        {"a write larger than doubling gives", {4096, 10000}, 14096},
        {"doubling twice", {4096, 4096, 1}, 16384},
    };
    for (Case const& c : cases)
    {
        DB_MemFile memory;
        unsigned int total = 0;
        for (unsigned int n : c.writes)
        {
            auto const data = Sequence(n);
            memory.Write(data.data(), n);
            total += n;
        }
        EXPECT_EQ(memory.GetCapacity(), c.capacity) << c.what;
        EXPECT_EQ(memory.GetLength(), total) << c.what;
    }
    DB_MemFile empty;
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    empty.Write(nullptr, 0);
    EXPECT_EQ(empty.GetCapacity(), 0u);
}

TEST(DB_MemFile, StoresAsLengthAndBytesAndLoadsBackCompact)
{
    DB_MemFile source;
    unsigned char const data[] = {0xDE, 0xAD, 0xBE};
    source.Write(data, 3);
    unsigned char skip;
    source.Read(&skip, 1);

    DB_MemFile carrier;
    CPersistentStore out(&carrier, true);
    source.Store(out);
    DB_MemFile emptySource;
    emptySource.Store(out);
    EXPECT_EQ(Bytes(carrier), Hex("03 00 00 00 DE AD BE | 00 00 00 00"));

    CPersistentStore in(&carrier, true);
    DB_MemFile loaded;
    loaded.Write(data, 1); // previous content is replaced
    loaded.Load(in);
    EXPECT_EQ(Bytes(loaded), Hex("DE AD BE"));
    EXPECT_EQ(loaded.GetCapacity(), 3u);
    EXPECT_EQ(loaded.GetPos(), 0u);

    DB_MemFile loadedEmpty;
    loadedEmpty.Load(in);
    EXPECT_EQ(loadedEmpty.GetLength(), 0u);
    EXPECT_EQ(loadedEmpty.GetBuffer(), nullptr);
}

// Loaded from bytes a shared owner keeps, a memory file views them where they lie and keeps them alive,
// without copying; so does a memory file loaded from that one. Its first write takes a copy of its own and
// leaves the owner's bytes as they were. From any other stream it copies, as before.
TEST(DB_MemFile, LoadViewsBytesTheirOwnerKeepsAndCopiesThemBeforeWriting)
{
    // The form of a memory file holding the form of another: 0A 00 00 00 | 06 00 00 00 | 11 .. 66.
    auto contents = std::make_shared<std::vector<unsigned char>>(
        Hex("0A 00 00 00 | 06 00 00 00 | 11 22 33 44 55 66 | 99"));
    std::weak_ptr<std::vector<unsigned char>> const watch = contents;
    unsigned char const* const start = contents->data();
    DB_MemFile outer;
    DB_MemFile inner;
    {
        DB_BufferFile stream;
        stream.SetBuffer(contents->data(), static_cast<unsigned int>(contents->size()), false);
        stream.SetKeeper(contents);
        CPersistentStore store(&stream, true);
        outer.Load(store);
        EXPECT_EQ(stream.Pos(), 14u);
        unsigned char rest = 0;
        stream.Read(&rest, 1);
        EXPECT_EQ(rest, 0x99);
        CPersistentStore nested(&outer, true);
        inner.Load(nested);
        EXPECT_EQ(outer.GetPos(), 10u);
    }
    EXPECT_EQ(outer.GetBuffer(), start + 4);
    EXPECT_EQ(inner.GetBuffer(), start + 8);
    contents.reset();
    ASSERT_FALSE(watch.expired()) << "the views keep the bytes";
    EXPECT_EQ(Bytes(inner), Hex("11 22 33 44 55 66"));

    unsigned char const more = 0x77;
    inner.Write(&more, 1);
    EXPECT_NE(inner.GetBuffer(), start + 8);
    EXPECT_EQ(Bytes(inner), Hex("11 22 33 44 55 66 77"));
    EXPECT_EQ(Bytes(outer), Hex("06 00 00 00 11 22 33 44 55 66"));
    DB_MemFile swapped;
    swapped.Swap(outer);
    EXPECT_EQ(swapped.GetBuffer(), start + 4);
    EXPECT_EQ(outer.GetBuffer(), nullptr);
    swapped.Write(&more, 1);
    EXPECT_TRUE(watch.expired()) << "no view is left";
    EXPECT_EQ(Bytes(swapped), Hex("06 00 00 00 11 22 33 44 55 66 77"));

    // Without a keeper the bytes are copied.
    std::vector<unsigned char> plain = Hex("02 00 00 00 | AB CD");
    DB_BufferFile stream;
    stream.SetBuffer(plain.data(), static_cast<unsigned int>(plain.size()), false);
    CPersistentStore store(&stream, true);
    DB_MemFile copied;
    copied.Load(store);
    EXPECT_NE(copied.GetBuffer(), plain.data() + 4);
    EXPECT_EQ(Bytes(copied), Hex("AB CD"));
}

// Small values a store writes go straight into the memory file's block while it has room, and through the
// file's own write, which grows the block, when it has none: either way they append exactly as written, in
// a file that has just grown, been swapped with another, loaded as a view of bytes another owner keeps, or
// loaded as a copy; and a stream that keeps nothing in memory takes every value through its write.
TEST(DB_MemFile, ValuesStoredAppendAsWrittenThroughEveryChangeOfTheBlock)
{
    // Mirrors the values a store writes, little-endian as it writes them.
    auto const put = [](std::vector<unsigned char>& model, unsigned long long value, unsigned int bytes)
    {
        for (unsigned int i = 0; i < bytes; ++i)
            model.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    auto const values = [&put](DB_Stream& stream, std::vector<unsigned char>& model, int count)
    {
        CPersistentStore store(&stream, true);
        for (int i = 0; i < count; ++i)
        {
            store << static_cast<int>(0x01020304 + i) << static_cast<unsigned char>(i) << 1.5f
                  << static_cast<short>(-2 - i) << 0.25;
            put(model, static_cast<std::uint32_t>(0x01020304 + i), 4);
            put(model, static_cast<unsigned char>(i), 1);
            put(model, std::bit_cast<std::uint32_t>(1.5f), 4);
            put(model, static_cast<std::uint16_t>(-2 - i), 2);
            put(model, std::bit_cast<std::uint64_t>(0.25), 8);
        }
    };

    DB_MemFile memory;
    std::vector<unsigned char> model;
    values(memory, model, 1);
    EXPECT_EQ(Bytes(memory), model) << "into an empty file";
    values(memory, model, 400);
    EXPECT_EQ(Bytes(memory), model) << "past the end of the first block";
    std::vector<unsigned char> const large = Sequence(9000);
    memory.Write(large.data(), large.size());
    model.insert(model.end(), large.begin(), large.end());
    values(memory, model, 3);
    EXPECT_EQ(Bytes(memory), model) << "after a write that grew the block";

    unsigned char skip[5];
    memory.Read(skip, 5);
    values(memory, model, 2);
    EXPECT_EQ(Bytes(memory), model) << "with the read position moved";

    DB_MemFile other;
    std::vector<unsigned char> otherModel;
    values(other, otherModel, 2);
    memory.Swap(other);
    std::swap(model, otherModel);
    values(memory, model, 300);
    values(other, otherModel, 300);
    EXPECT_EQ(Bytes(memory), model) << "after a swap";
    EXPECT_EQ(Bytes(other), otherModel) << "the other side of the swap";

    auto const kept = std::make_shared<std::vector<unsigned char>>(Hex("03 00 00 00 | 0A 0B 0C"));
    {
        DB_BufferFile stream;
        stream.SetBuffer(kept->data(), static_cast<unsigned int>(kept->size()), false);
        stream.SetKeeper(kept);
        CPersistentStore store(&stream, true);
        memory.Load(store);
    }
    ASSERT_EQ(memory.GetBuffer(), kept->data() + 4) << "a view of the owner's bytes";
    model = Hex("0A 0B 0C");
    values(memory, model, 2);
    EXPECT_NE(memory.GetBuffer(), kept->data() + 4) << "the first write took a block of its own";
    EXPECT_EQ(Bytes(memory), model) << "after loading a view";
    EXPECT_EQ(*kept, Hex("03 00 00 00 | 0A 0B 0C")) << "the owner's bytes stay as they were";

    std::vector<unsigned char> plain = Hex("02 00 00 00 | AB CD");
    {
        DB_BufferFile stream;
        stream.SetBuffer(plain.data(), static_cast<unsigned int>(plain.size()), false);
        CPersistentStore store(&stream, true);
        memory.Load(store);
    }
    model = Hex("AB CD");
    values(memory, model, 2);
    EXPECT_EQ(Bytes(memory), model) << "after loading a copy";

    // A stream of its own kind, which keeps nothing in memory for the store to write into.
    RecordingStream recording;
    std::vector<unsigned char> recorded;
    values(recording, recorded, 300);
    EXPECT_EQ(recording.written, recorded);
}

// A store writes its small values into the room the block has left without going through the file's write:
// the write runs only when the block is full and grows, so that 4000 numbers into a new file take three
// (the first block of 4096 bytes, then 8192, then 16384).
TEST(DB_MemFile, ValuesStoredGoThroughTheFileWriteOnlyWhenTheBlockGrows)
{
    class Counting : public DB_MemFile
    {
    public:
        void Write(void const* src, unsigned long n) override
        {
            ++writes;
            DB_MemFile::Write(src, n);
        }
        int writes = 0;
    } memory;
    {
        CPersistentStore store(&memory, true);
        for (int i = 0; i < 4000; ++i)
            store << i;
    }
    EXPECT_EQ(memory.writes, 3);
    EXPECT_EQ(memory.GetLength(), 16000u);
    EXPECT_EQ(memory.GetCapacity(), 16384u);
    CPersistentStore in(&memory, true);
    bool same = true;
    for (int i = 0; i < 4000 && same; ++i)
    {
        int value = -1;
        in >> value;
        same = value == i;
    }
    EXPECT_TRUE(same);
}

// A stored length larger than what follows must fail as a read past the end, before a block of that size is
// allocated, and leave the previous content alone.
TEST(DB_MemFile, LoadRefusesALengthTheBytesCannotBack)
{
    for (char const* stored : {"FF FF FF FF 01 02", "05 00 00 00 01 02 03 04", "00 00 00 80"})
    {
        auto bytes = Hex(stored);
        DB_BufferFile buffer;
        buffer.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
        CPersistentStore in(&buffer, true);
        DB_MemFile loaded;
        unsigned char const before[] = {7, 8};
        loaded.Write(before, 2);
        try
        {
            loaded.Load(in);
            FAIL() << stored;
        }
        catch (DB_Exception const& e)
        {
            EXPECT_STREQ(e.what(), "Read paste end of file") << stored;
        }
        EXPECT_EQ(Bytes(loaded), Hex("07 08")) << stored;
    }
}

TEST(DB_MemFile, RoundTripsAsATypedObject)
{
    DB_MemFile source;
    unsigned char const data[] = {1, 2, 3};
    source.Write(data, 3);
    DB_MemFile carrier;
    CPersistentStore out(&carrier, true);
    out.StoreObject(&source);
    EXPECT_EQ(Bytes(carrier), Hex("58 02 | 03 00 00 00 01 02 03"));

    CPersistentStore in(&carrier, true);
    UT_SharedPtr<DB_MemFile> loaded(dynamic_cast<DB_MemFile*>(in.LoadDynamic()));
    ASSERT_TRUE(loaded.get());
    EXPECT_EQ(Bytes(*loaded), Hex("01 02 03"));
}

TEST(DB_MemFile, LoadsFromAStreamOfUnknownLengthInSlices)
{
    // Three and a half megabytes: several slices.
    auto const payload = Sequence(3u * 1024u * 1024u + 512u * 1024u);
    DB_MemFile source;
    source.Write(payload.data(), payload.size());
    DB_MemFile carrier;
    CPersistentStore out(&carrier, true);
    source.Store(out);
    out << UT_String("after");

    UnsizedStream unsized(Bytes(carrier));
    CPersistentStore in(&unsized, true);
    DB_MemFile loaded;
    loaded.Load(in);
    EXPECT_TRUE(Bytes(loaded) == payload);
    UT_String after;
    in >> after;
    EXPECT_EQ(after, UT_String("after"));

    // Huge counts backed by nothing fail with the stream's own end.
    for (char const* bytes : {"FF FF FF FF 01 02 03", "00 00 00 F0"})
    {
        UnsizedStream bogus(Hex(bytes));
        CPersistentStore bogusIn(&bogus, true);
        DB_MemFile target;
        try
        {
            target.Load(bogusIn);
            FAIL() << bytes;
        }
        catch (DB_Exception const& e)
        {
            EXPECT_STREQ(e.what(), "end of unsized stream") << bytes;
        }
    }
    UnsizedStream bogusText(Hex("FF FF FF 7F 41 00"));
    CPersistentStore textIn(&bogusText, true);
    UT_String text;
    EXPECT_THROW(textIn >> text, DB_Exception);
}

} // namespace db_mem_file_test
