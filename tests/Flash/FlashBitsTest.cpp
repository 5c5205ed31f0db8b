// The bit writer, the bit reader and the value records (matrix, colour transform, rectangle).

#include "ByteTestSupport.h"
#include "DB_Exception.h"
#include "PL_FileSpec.h"
#include "TraceCapture.h"
#include "flaDump.h"
#include "flaMatrix.h"
#include "flaRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <utility>
#include <vector>

using test_support::Hex;

namespace FlashBitsTest
{
struct Recorder : flaDump::SizeCallback
{
    void ReportBits(unsigned int costCode, unsigned int bitCount) override
    {
        reports.emplace_back(costCode, bitCount);
    }
    std::vector<std::pair<unsigned int, unsigned int>> reports;
};

std::vector<unsigned char> Image(flaDump const& dump)
{
    return dump.GetImage();
}

// Lowers the largest file this process may write while it lives; writes beyond it fail (EFBIG) instead of
// raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

flaRead Reader(std::vector<unsigned char> const& bytes)
{
    return flaRead(static_cast<int>(bytes.size()), bytes.data());
}
} // namespace FlashBitsTest

using namespace FlashBitsTest;

TEST(FlashBits, BitFieldsThenBytes)
{
    flaDump dump(640, nullptr);
    dump.UBits(3, 5);
    dump.UBits(5, 3);
    dump.DataU16(0x1234);
    EXPECT_EQ(Image(dump), Hex("1D 34 12"));

    // A 4-bit -2 is 1110 in two's complement, read back signed and unsigned.
    flaDump negative(640, nullptr);
    negative.SBits(-2, 4);
    negative.PadLastByte();
    EXPECT_EQ(Image(negative), Hex("E0"));
    std::vector<unsigned char> const bytes = Image(negative);
    flaRead signedReader(static_cast<int>(bytes.size()), bytes.data());
    EXPECT_EQ(signedReader.GetSBits(4), -2);
    flaRead plainReader(static_cast<int>(bytes.size()), bytes.data());
    EXPECT_EQ(plainReader.GetBits(4), 14u);
}

TEST(FlashBits, PaddingIsReportedOnlyWhenBitsArePending)
{
    Recorder recorder;
    flaDump dump(640, &recorder);
    dump.m_currentCostCode = 9;
    dump.PadLastByte();
    EXPECT_TRUE(recorder.reports.empty());
    dump.UBits(5, 3);
    dump.PadLastByte();
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1], std::make_pair(9u, 5u));
    EXPECT_EQ(Image(dump), Hex("A0"));
}

TEST(FlashBits, FieldsWrittenAsOneAreTheFieldsWrittenOneByOne)
{
    // Fields of several widths (signed values among them, cut to their width), after 0 to 7 bits already
    // pending, up to the 56 bits a single write takes.
    struct Case
    {
        std::vector<std::pair<std::uint32_t, int>> fields;
    };
    Case const cases[] = {
        {{{1, 1}, {1, 1}, {5, 4}, {1, 1}, {0x1FFFFu, 17}, {static_cast<std::uint32_t>(-3), 17}}},
        {{{0, 1}, {1, 1}, {15, 4}, {0, 1}, {1, 1}, {static_cast<std::uint32_t>(-65535), 18}}},
        {{{0xABCDEF01u, 32}, {static_cast<std::uint32_t>(-1), 24}}},
        {{{3, 2}, {0, 4}, {0x12345u, 18}, {static_cast<std::uint32_t>(-70000), 18}}},
        {{{1, 5}, {0xFFFFFFFFu, 20}, {0x7u, 3}}},
    };
    for (int pending = 0; pending < 8; ++pending)
        for (Case const& c : cases)
        {
            Recorder oneByOne;
            Recorder together;
            flaDump a(640, &oneByOne);
            flaDump b(640, &together);
            a.m_currentCostCode = b.m_currentCostCode = 4;
            a.UBits(0x55u, pending);
            b.UBits(0x55u, pending);
            std::uint64_t value = 0;
            int bits = 0;
            std::vector<int> widths;
            for (auto [field, width] : c.fields)
            {
                a.UBits(field, width);
                value = (value << width) | (field & ((std::uint64_t{1} << width) - 1u));
                bits += width;
                widths.push_back(width);
            }
            ASSERT_LE(bits, 56);
            switch (widths.size())
            {
            case 2:
                b.UFields(value, bits, {widths[0], widths[1]});
                break;
            case 3:
                b.UFields(value, bits, {widths[0], widths[1], widths[2]});
                break;
            case 4:
                b.UFields(value, bits, {widths[0], widths[1], widths[2], widths[3]});
                break;
            case 6:
                b.UFields(value, bits, {widths[0], widths[1], widths[2], widths[3], widths[4], widths[5]});
                break;
            default:
                FAIL() << "no case of " << widths.size() << " fields";
            }
            a.UBits(1, 1);
            b.UBits(1, 1);
            a.PadLastByte();
            b.PadLastByte();
            EXPECT_EQ(Image(b), Image(a)) << "pending " << pending << ", " << widths.size() << " fields";
            EXPECT_EQ(together.reports, oneByOne.reports) << "pending " << pending;
        }
}

TEST(FlashBits, PatchOverwritesWithoutMovingOrReporting)
{
    Recorder recorder;
    flaDump dump(640, &recorder);
    for (int i = 0; i < 10; ++i)
        dump.DataU8(static_cast<unsigned char>(i));
    std::size_t const reports = recorder.reports.size();
    unsigned long const length = 0xA1B2C3D4;
    dump.FixData(4, reinterpret_cast<char const*>(&length), 32, 32, false);
    EXPECT_EQ(Image(dump), Hex("00 01 02 03 D4 C3 B2 A1 08 09"));
    EXPECT_EQ(dump.GetCurrentPosition(), 10u);
    EXPECT_EQ(recorder.reports.size(), reports);
    // A patch asked for in bit mode changes nothing.
    {
        test_support::TraceCapture const traces(QStringLiteral("zvs.Flash.debug=true"));
        dump.FixData(0, reinterpret_cast<char const*>(&length), 32, 32, true);
        EXPECT_EQ(traces.Text(), QStringLiteral("zvs.Flash: Error: Can't fix a not align byte"));
    }
    EXPECT_EQ(Image(dump)[0], 0);
}

TEST(FlashBits, TheImageIsTheBytesWrittenWheneverItIsAskedFor)
{
    // Bit fields, bytes and blocks past several growths of the image, one writer asked for its image after
    // every write (which cuts it to its end), the other only at the end; then lengths patched in place, at
    // the last four bytes too, and a patch reaching past the end, which writes on from there.
    flaDump asked(640, nullptr);
    flaDump once(640, nullptr);
    unsigned char const block[5] = {9, 8, 7, 6, 5};
    std::size_t expectedSize = 0;
    for (int i = 0; i < 3000; ++i)
    {
        for (flaDump* dump : {&asked, &once})
        {
            dump->UBits(static_cast<std::uint32_t>(i), 5);
            dump->UFields(static_cast<std::uint64_t>(i) * 0x9E3779B9u, 43, {21, 22});
            dump->DataU16(static_cast<unsigned short>(i));
            if (i % 7 == 0)
                dump->ChunkDump(block, sizeof block);
        }
        expectedSize += 6 + 2 + (i % 7 == 0 ? sizeof block : 0);
        ASSERT_EQ(asked.GetImage().size(), expectedSize) << i;
    }
    EXPECT_EQ(Image(asked), Image(once));
    ASSERT_EQ(once.GetImage().size(), expectedSize);
    EXPECT_EQ(std::vector<unsigned char>(once.GetImage().end() - 7, once.GetImage().end()),
              Hex("3D 7B E2 F6 3F B7 0B"));

    std::uint32_t const length = 0xA1B2C3D4;
    for (flaDump* dump : {&asked, &once})
    {
        dump->FixU32(100, length);
        dump->FixU32(static_cast<unsigned int>(expectedSize - 4), length);
    }
    EXPECT_EQ(Image(asked), Image(once));
    EXPECT_EQ(std::vector<unsigned char>(once.GetImage().begin() + 100, once.GetImage().begin() + 104),
              Hex("D4 C3 B2 A1"));
    EXPECT_EQ(std::vector<unsigned char>(once.GetImage().end() - 4, once.GetImage().end()),
              Hex("D4 C3 B2 A1"));
    EXPECT_EQ(once.GetCurrentPosition(), expectedSize);

    once.FixU32(static_cast<unsigned int>(expectedSize - 2), length);
    ASSERT_EQ(once.GetImage().size(), expectedSize + 2);
    EXPECT_EQ(std::vector<unsigned char>(once.GetImage().end() - 4, once.GetImage().end()),
              Hex("D4 C3 B2 A1"));
    EXPECT_EQ(once.GetCurrentPosition(), expectedSize);
}

TEST(FlashBits, BitNumbers)
{
    struct Case
    {
        int value;
        int bits;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{255, 8}, Case{256, 9}, Case{-5, 0}, Case{0x7FFFFFFF, 31}})
        EXPECT_EQ(flaDump::GetBitNumber(c.value), c.bits) << c.value;
}

TEST(FlashBits, CompressionOnlyWhenSmaller)
{
    flaDump tiny(640, nullptr);
    for (char c : {'F', 'W', 'S', '\x06', '\x08', '\0', '\0', '\0'})
        tiny.DataU8(static_cast<unsigned char>(c));
    bool compress = true;
    EXPECT_EQ(tiny.FileBytes(compress), Image(tiny));
    EXPECT_FALSE(compress);

    // Random-looking bytes do not shrink: stored plain.
    flaDump noisy(640, nullptr);
    for (char c : {'F', 'W', 'S', '\x06', '\0', '\0', '\0', '\0'})
        noisy.DataU8(static_cast<unsigned char>(c));
    unsigned int seed = 12345;
    for (int i = 0; i < 200; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        noisy.DataU8(static_cast<unsigned char>(seed >> 16));
    }
    compress = true;
    EXPECT_EQ(noisy.FileBytes(compress)[0], 'F');
    EXPECT_FALSE(compress);

    flaDump zeros(640, nullptr);
    for (char c : {'F', 'W', 'S', '\x05', '\x08', '\x04', '\0', '\0'})
        zeros.DataU8(static_cast<unsigned char>(c));
    for (int i = 0; i < 1024; ++i)
        zeros.DataU8(0);
    compress = true;
    std::vector<unsigned char> const packed = zeros.FileBytes(compress);
    EXPECT_TRUE(compress);
    // "CWS", the version raised to 6, the uncompressed length unchanged.
    EXPECT_EQ(std::vector<unsigned char>(packed.begin(), packed.begin() + 8), Hex("43 57 53 06 08 04 00 00"));
    flaRead reader(static_cast<int>(packed.size()), packed.data());
    ASSERT_EQ(reader.GetLength(), zeros.GetImage().size());
    EXPECT_TRUE(std::equal(zeros.GetImage().begin() + 4, zeros.GetImage().end(), reader.GetData() + 4));
}

TEST(FlashBits, AFailedStoreKeepsTheOldFile)
{
    QTemporaryDir dir;
    QString const path = dir.filePath("movie.swf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    flaDump dump(640, nullptr);
    for (char c : {'F', 'W', 'S', '\x06', '\x10', '\0', '\0', '\0'})
        dump.DataU8(static_cast<unsigned char>(c));
    for (int i = 0; i < 8; ++i)
        dump.DataU8(0x40);
    bool compress = false;
    {
        // Files may not grow beyond 8 bytes for a moment: the write fails as on a full disk, for root too.
        FileSizeLimit limit(8);
        EXPECT_FALSE(dump.WriteFileOnDisk(PL_FileSpec(UT_String(path)), compress));
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old movie"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"movie.swf"});

    // Written in full once it can be; no temporary file is left beside it.
    EXPECT_TRUE(dump.WriteFileOnDisk(PL_FileSpec(UT_String(path)), compress));
    EXPECT_EQ(test_support::FileBytes(path), Image(dump));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"movie.swf"});

    // A folder that does not exist: nothing written, false.
    test_support::TraceCapture const traces(QStringLiteral("zvs.Flash.debug=true"));
    EXPECT_FALSE(dump.WriteFileOnDisk(PL_FileSpec(UT_String(dir.filePath("none/movie.swf"))), compress));
    EXPECT_TRUE(traces.Text().startsWith(QStringLiteral("zvs.Flash: Cannot open file for write: ")));
}

TEST(FlashBits, TagHeadersAndStrictReads)
{
    // A short header of length 62, then a long one of length 1.
    std::vector<unsigned char> bytes = Hex("3E 00");
    bytes.resize(2 + 62, 0xAA);
    for (unsigned char b : Hex("7F 00 01 00 00 00 55"))
        bytes.push_back(b);
    flaRead reader(static_cast<int>(bytes.size()), bytes.data());
    EXPECT_EQ(reader.GetTag(), 0);
    EXPECT_EQ(reader.GetTagLength(), 62u);
    reader.SetPosition(reader.GetTagEnd());
    EXPECT_EQ(reader.GetTag(), 1);
    EXPECT_EQ(reader.GetTagLength(), 1u);
    EXPECT_EQ(reader.GetByte(), 0x55);
    // Every getter stops at the tag end.
    EXPECT_EQ(test_support::FailureOf([&] { reader.GetByte(); }), "Read paste end of file");
    EXPECT_THROW(reader.GetBits(1), DB_Exception);
    EXPECT_THROW(reader.Require(1), DB_Exception);

    // A string without its 0 byte inside the tag.
    std::vector<unsigned char> const unterminated = Hex("43 00 41 42 43");
    flaRead text(static_cast<int>(unterminated.size()), unterminated.data());
    text.GetTag();
    EXPECT_THROW(text.GetString(), DB_Exception);
}

TEST(FlashBits, DecompressionIsBoundedAndExact)
{
    flaDump dump(640, nullptr);
    for (char c : {'F', 'W', 'S', '\x06'})
        dump.DataU8(static_cast<unsigned char>(c));
    dump.DataU32(8 + 4000);
    for (int i = 0; i < 4000; ++i)
        dump.DataU8(static_cast<unsigned char>(i % 7));
    bool compress = true;
    std::vector<unsigned char> packed = dump.FileBytes(compress);
    ASSERT_TRUE(compress);
    flaRead plain = Reader(packed);
    ASSERT_EQ(plain.GetLength(), 4008u);
    EXPECT_TRUE(std::equal(dump.GetImage().begin(), dump.GetImage().end(), plain.GetData()));

    // Announcing one byte more or less than the data inflates to.
    for (unsigned int announced : {4009u, 4007u})
    {
        std::vector<unsigned char> wrong = packed;
        wrong[4] = static_cast<unsigned char>(announced);
        wrong[5] = static_cast<unsigned char>(announced >> 8);
        EXPECT_THROW(Reader(wrong), flaRead::dekompressError) << announced;
    }
    // 4 GiB announced by a few bytes is refused before anything is allocated for it.
    std::vector<unsigned char> const huge = Hex("43 57 53 06 FF FF FF FF 78 9C 03 00 00 00 00 01");
    EXPECT_THROW(Reader(huge), flaRead::dekompressError);
    // Short images and plain ones are kept as given.
    std::vector<unsigned char> const shortOne = Hex("43 57 53 06 09 00 00 00");
    EXPECT_EQ(Reader(shortOne).GetData()[0], 'C');
}

TEST(FlashValues, MatrixRecords)
{
    struct Case
    {
        flaMatrix matrix;
        char const* bytes;
    };
    // Identity: HasScale 0, HasRotate 0, NTranslateBits 2, two 2-bit zeros.
    // tx 0.5 at 640 pixels: 6400 twips in 14 bits: 0 0 01110 01100100000000 00000000000000.
    // a = 1.00001 is 65536.65 before truncation: unscaled.
    // a = 2, d = 0.5: HasScale 1, NScaleBits 19 (131072 needs 18 + sign), 131072, 32768; then HasRotate 0 and
    // NTranslateBits 2 with two zeros.
    Case const cases[] = {
        {flaMatrix(), "04 00"},
        {flaMatrix(1, 0, 0, 1, 0.5f, 0), "1C C8 00 00 00"},
        {flaMatrix(1.00001f, 0, 0, 1, 0, 0), "04 00"},
        {flaMatrix(2, 0, 0, 0.5f, 0, 0), "CD 00 00 08 00 00 80"},
    };
    for (Case const& c : cases)
    {
        flaDump dump(640, nullptr);
        c.matrix.DumpInFile(dump);
        EXPECT_EQ(Image(dump), Hex(c.bytes)) << c.bytes;
        std::vector<unsigned char> const bytes = Image(dump);
        flaRead reader = Reader(bytes);
        reader.translationScale = 1.0f / (20.0f * 640.0f);
        flaMatrix back;
        back.ReadFromFile(reader);
        EXPECT_FLOAT_EQ(back.tx, c.matrix.tx);
        EXPECT_FLOAT_EQ(back.d, c.matrix.d == 1.00001f ? 1.0f : c.matrix.d);
    }
}

TEST(FlashValues, ColourTransforms)
{
    // Add terms only (10, 20, 30, 0): HasAdd 1, HasMult 0, Nbits 6 (30 needs 5 + sign).
    flaColorXForm const add(256, 256, 256, 256, 10, 20, 30, 0);
    EXPECT_FALSE(add.hasMultiply);
    flaDump dump(640, nullptr);
    add.DumpInFile(dump);
    dump.PadLastByte();
    // 1 0 0110 001010 010100 011110 000000, padded.
    EXPECT_EQ(Image(dump), Hex("98 A5 1E 00"));
    std::vector<unsigned char> const bytes = Image(dump);
    flaRead reader = Reader(bytes);
    flaColorXForm back;
    back.ReadFromFile(reader, true);
    EXPECT_TRUE(back.Equal(add));

    flaColorXForm half(256, 256, 256, 128, 0, 0, 0, 0);
    half.Compose(flaColorXForm(256, 256, 256, 128, 0, 0, 0, 0));
    EXPECT_EQ(half.mul[3], 64);
    flaColorXForm outer(128, 256, 256, 256, 0, 0, 0, 0);
    outer.Compose(flaColorXForm(256, 256, 256, 256, 100, 0, 0, 0));
    EXPECT_TRUE(outer.hasAdd);
    EXPECT_EQ(outer.add[0], 50);
    flaColorXForm identity;
    identity.Compose(add);
    EXPECT_TRUE(identity.Equal(add));

    // Stale add values of transforms without add terms do not count.
    flaColorXForm a;
    flaColorXForm b;
    b.add[0] = 99;
    EXPECT_TRUE(a.Equal(b));
}

TEST(FlashValues, StaticPlacements)
{
    flaMatrix one(1, 0, 0, 1, 0.1f, 0.2f);
    flaMatrix same = one;
    flaMatrix other(1, 0, 0, 1, 0.1f, 0.3f);
    flaMatrices list;
    EXPECT_TRUE(list.Static());
    EXPECT_EQ(list.GetStaticMatrix(), flaMatrix());
    list.push_back({&one, 0});
    EXPECT_TRUE(list.Static());
    list.push_back({&same, 0});
    EXPECT_TRUE(list.Static());
    list.push_back({&other, 0});
    EXPECT_FALSE(list.Static());
    EXPECT_NE(flaMatrix(0, 0, 0, 0, 0, 0), flaMatrix(-0.0f, 0, 0, 0, 0, 0));
}
