// The store reads values from streams that keep their bytes in memory without going through the stream's
// Read; everything it reads that way must be what the same bytes give through a file, and every failure must
// still be the stream's own.

#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_MemFile.h"
#include "PL_FileSpec.h"
#include "PersistentTestTypes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace c_persistent_store_streams_test
{

using namespace persist_test;

namespace
{

UT_String Units(std::initializer_list<unsigned short> units)
{
    return UT_String(units.begin(), units.end());
}

UT_String LongText(std::size_t n)
{
    UT_String text;
    for (std::size_t i = 0; i < n; ++i)
        text.push_back(static_cast<unsigned short>(i * 2654435761u >> 7));
    return text;
}

// One value of every kind the store reads, and strings of every length class: empty, within the string's own
// storage, just beyond it, beyond the stack buffer of a slice read, and beyond one slice.
struct Values
{
    bool flag = true;
    char c = '\x9C';
    unsigned char uc = 0xE1;
    short s = -2;
    unsigned short us = 0xBEEF;
    int i = -123456789;
    unsigned int ui = 0xDEADBEEF;
    long l = -7;
    unsigned long ul = 0xFFFFFFFEul;
    long long ll = -0x0123456789ABCDEFLL;
    float f = -1.5e-7f;
    double d = 6.02214076e23;
    std::vector<UT_String> texts = {UT_String(),
                                    UT_String("T1.zvt"),
                                    UT_String("T12.zvt"),
                                    UT_String("T123.zvt"),
                                    Units({0x20AC, 0xFFFF, 0x0100, 0x00FF, 0xD800}),
                                    LongText(300),
                                    LongText(40000)};

    void Write(CPersistentStore& out) const
    {
        out << flag << c << uc << s << us << i << ui << l << ul << ll << f << d;
        for (UT_String const& text : texts)
            out << text;
    }

    // Reads the values back and tells the first that differs.
    static std::string ReadAndCompare(CPersistentStore& in, Values const& expected)
    {
        Values got;
        got.flag = false;
        got.c = got.uc = got.s = got.us = got.i = got.ui = got.l = got.ul = got.ll = 0;
        got.f = got.d = 0;
        in >> got.flag >> got.c >> got.uc >> got.s >> got.us >> got.i >> got.ui >> got.l >> got.ul >>
            got.ll >> got.f >> got.d;
        if (got.flag != expected.flag || got.c != expected.c || got.uc != expected.uc ||
            got.s != expected.s || got.us != expected.us || got.i != expected.i || got.ui != expected.ui ||
            got.l != expected.l || got.ul != expected.ul || got.ll != expected.ll || got.f != expected.f ||
            got.d != expected.d)
            return "a number differs";
        for (std::size_t n = 0; n < expected.texts.size(); ++n)
        {
            UT_String text("stale");
            in >> text;
            if (text != expected.texts[n])
                return "text " + std::to_string(n) + " differs";
        }
        return "same";
    }
};

// The kinds of stream a store reads from, each over the same bytes: two in memory, one on a real file.
class Streams
{
public:
    explicit Streams(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes))
    {
        m_buffer.SetBuffer(m_bytes.data(), static_cast<unsigned int>(m_bytes.size()), false);
        if (!m_bytes.empty())
            m_memory.Write(m_bytes.data(), m_bytes.size());
        m_path = PL_FileSpec(UT_String(QDir(m_dir.path()).filePath(QStringLiteral("values.bin"))));
        DB_File out;
        if (out.CreateForOutput(m_path))
        {
            if (!m_bytes.empty())
                out.Write(m_bytes.data(), m_bytes.size());
            out.Finish();
        }
        m_fileOpen = m_file.OpenForInput(m_path);
    }

    struct Stream
    {
        char const* name;
        DB_Stream* stream;
        char const* endMessage;
    };

    std::vector<Stream> All()
    {
        return {{"buffer file", &m_buffer, "Read paste end of file"},
                {"memory file", &m_memory, "End of file on mem file"},
                {"disk file", &m_file, "Error Reading - Truncated file.\n[E1017]"}};
    }

    bool IsValid() const { return m_dir.isValid() && m_fileOpen; }

private:
    std::vector<unsigned char> m_bytes;
    QTemporaryDir m_dir;
    PL_FileSpec m_path;
    DB_BufferFile m_buffer;
    DB_MemFile m_memory;
    DB_File m_file;
    bool m_fileOpen = false;
};

std::vector<unsigned char> Written(std::function<void(CPersistentStore&)> const& write)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, false);
    write(out);
    return Bytes(memory);
}

} // namespace

TEST(CPersistentStoreStreams, ReadsTheSameValuesFromMemoryAsFromAFile)
{
    Values const values;
    Streams streams(Written([&](CPersistentStore& out) { values.Write(out); }));
    ASSERT_TRUE(streams.IsValid());
    for (Streams::Stream const& s : streams.All())
    {
        CPersistentStore in(s.stream, false);
        EXPECT_EQ(Values::ReadAndCompare(in, values), "same") << s.name;
        EXPECT_EQ(s.stream->BytesLeft(), 0u) << s.name;
    }
}

// A memory file is written to while it is read (a payload built and consumed in turns): its bytes move when
// it grows, and every read must take them from where they are now.
TEST(CPersistentStoreStreams, ReadsAMemoryFileThatGrowsBetweenReads)
{
    Values const values;
    std::vector<unsigned char> const bytes = Written([&](CPersistentStore& out) { values.Write(out); });
    DB_MemFile memory;
    CPersistentStore in(&memory, false);
    // The first value is read as soon as it arrives; the rest is written after it, which moves the bytes, and
    // everything is read again from the start.
    memory.Write(bytes.data(), 1);
    bool flag = false;
    in >> flag;
    EXPECT_TRUE(flag);
    unsigned int const firstCapacity = memory.GetCapacity();
    memory.Write(bytes.data() + 1, bytes.size() - 1);
    EXPECT_GT(memory.GetCapacity(), firstCapacity);
    memory.Reset();
    EXPECT_EQ(Values::ReadAndCompare(in, values), "same");
    EXPECT_EQ(memory.BytesLeft(), 0u);
}

// Every prefix of a payload fails at the value it cuts, with the stream's own end-of-data message, after the
// values before it were read right; a fixed-size value that does not fit moves nothing.
TEST(CPersistentStoreStreams, FailsAtTheCutWithTheStreamsOwnMessage)
{
    std::vector<unsigned char> const whole = Written(
        [](CPersistentStore& out) {
            out << static_cast<short>(0x1234) << 0x55667788 << 0x0102030405060708LL << UT_String("abc")
                << 2.5;
        });
    auto readAll = [](CPersistentStore& in)
    {
        short s = 0;
        int i = 0;
        long long ll = 0;
        UT_String text;
        double d = 0;
        in >> s;
        EXPECT_EQ(s, 0x1234);
        in >> i;
        EXPECT_EQ(i, 0x55667788);
        in >> ll;
        EXPECT_EQ(ll, 0x0102030405060708LL);
        in >> text;
        EXPECT_EQ(text, UT_String("abc"));
        in >> d;
        EXPECT_EQ(d, 2.5);
    };
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        Streams streams(std::vector<unsigned char>(whole.begin(), whole.begin() + length));
        ASSERT_TRUE(streams.IsValid());
        for (Streams::Stream const& s : streams.All())
        {
            CPersistentStore in(s.stream, false);
            EXPECT_EQ(FailureOf([&] { readAll(in); }), s.endMessage) << s.name << ", " << length << " bytes";
        }
    }
    // A cut in the middle of a fixed-size value (eight bytes read where fewer are left) leaves the position
    // where it was.
    for (std::size_t length : {1u, 4u, 7u})
    {
        Streams streams(std::vector<unsigned char>(whole.begin(), whole.begin() + length));
        for (Streams::Stream const& s : streams.All())
        {
            // A file's position after a short read is the C library's business.
            if (s.stream == streams.All().back().stream)
                continue;
            CPersistentStore in(s.stream, false);
            unsigned int const before = s.stream->Pos();
            long long ll = 0;
            EXPECT_THROW(in >> ll, DB_Exception) << s.name;
            EXPECT_EQ(s.stream->Pos(), before) << s.name << ", " << length << " bytes";
        }
    }
}

// A buffer file's Seek moves without any check; whatever the store reads afterwards stays inside the bytes.
TEST(CPersistentStoreStreams, NeverReadsOutsideABufferMovedPastItsEnd)
{
    std::vector<unsigned char> bytes = Written([](CPersistentStore& out) { out << 42 << UT_String("xy"); });
    DB_BufferFile buffer;
    buffer.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    CPersistentStore in(&buffer, false);
    struct Case
    {
        long seek;
        std::function<void()> read;
    };
    int value = 0;
    UT_String text;
    unsigned char byte = 0;
    Case const cases[] = {
        {static_cast<long>(bytes.size()) + 1, [&] { in >> byte; }},
        {64, [&] { in >> value; }},
        {std::numeric_limits<int>::max(), [&] { in >> text; }},
        {static_cast<long>(bytes.size()), [&] { in >> value; }},
    };
    for (Case const& c : cases)
    {
        buffer.Reset();
        buffer.Seek(c.seek);
        EXPECT_EQ(FailureOf(c.read), "Read paste end of file") << c.seek;
    }
    // Moved back by as much, it reads from the start again.
    buffer.Reset();
    buffer.Seek(64);
    buffer.Seek(-64);
    in >> value >> text;
    EXPECT_EQ(value, 42);
    EXPECT_EQ(text, UT_String("xy"));
}

} // namespace c_persistent_store_streams_test
