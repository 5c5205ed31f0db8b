#include "BM_Tga.h"

#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace bm_tga_test
{

namespace
{

using Bytes = std::vector<unsigned char>;

// An 18-byte header.
Bytes Header(unsigned type, unsigned w, unsigned h, unsigned bits, unsigned descriptor, unsigned mapType = 0,
             unsigned mapFirst = 0, unsigned mapLength = 0, unsigned mapBits = 0)
{
    return Bytes{0,
                 static_cast<unsigned char>(mapType),
                 static_cast<unsigned char>(type),
                 static_cast<unsigned char>(mapFirst & 0xFF),
                 static_cast<unsigned char>(mapFirst >> 8),
                 static_cast<unsigned char>(mapLength & 0xFF),
                 static_cast<unsigned char>(mapLength >> 8),
                 static_cast<unsigned char>(mapBits),
                 0,
                 0,
                 0,
                 0,
                 static_cast<unsigned char>(w & 0xFF),
                 static_cast<unsigned char>(w >> 8),
                 static_cast<unsigned char>(h & 0xFF),
                 static_cast<unsigned char>(h >> 8),
                 static_cast<unsigned char>(bits),
                 static_cast<unsigned char>(descriptor)};
}

Bytes operator+(Bytes a, Bytes const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Decoded
{
    bool known = false;
    bool grey = false;
    bool alpha = false;
    // Rows by index from the top.
    std::map<unsigned, Bytes> rows;
};

Decoded Decode(Bytes bytes)
{
    DB_BufferFile stream;
    stream.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    BM_TgaReader reader(stream);
    Decoded result;
    result.known = reader.ReadHeader();
    if (!result.known)
        return result;
    result.grey = reader.IsGrey();
    result.alpha = reader.HasAlpha();
    unsigned const rowBytes = reader.Width() * (reader.IsGrey() ? 1 : 4);
    reader.ReadPixels([&](unsigned y, unsigned char const* p) { result.rows[y] = Bytes(p, p + rowBytes); });
    return result;
}

UT_String DecodeError(Bytes const& bytes, unsigned* rowsSeen = nullptr)
{
    Bytes copy = bytes;
    DB_BufferFile stream;
    stream.SetBuffer(copy.data(), static_cast<unsigned int>(copy.size()), false);
    BM_TgaReader reader(stream);
    try
    {
        if (reader.ReadHeader())
            reader.ReadPixels(
                [&](unsigned, unsigned char const*)
                {
                    if (rowsSeen)
                        ++*rowsSeen;
                });
    }
    catch (DB_Exception const& e)
    {
        return e.GetMessage();
    }
    return UT_String();
}

} // namespace

// Each kind of image the reader takes, as hex tables, and the blue, green, red, alpha rows it delivers.
TEST(BM_TgaTest, ReadsTheCommonKindsInEitherOrigin)
{
    // 24 bits, bottom row first.
    Decoded d = Decode(Header(2, 2, 2, 24, 0x00) + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(d.known);
    EXPECT_FALSE(d.alpha);
    EXPECT_EQ(d.rows[0], (Bytes{7, 8, 9, 255, 10, 11, 12, 255}));
    EXPECT_EQ(d.rows[1], (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));

    // 32 bits with 8 alpha bits, top row first, right to left.
    d = Decode(Header(2, 2, 1, 32, 0x38) + Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(d.alpha);
    EXPECT_EQ(d.rows[0], (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));

    // 32 bits that declare no alpha bits are opaque.
    d = Decode(Header(2, 1, 1, 32, 0x20) + Bytes{1, 2, 3, 0});
    EXPECT_FALSE(d.alpha);
    EXPECT_EQ(d.rows[0], (Bytes{1, 2, 3, 255}));

    // 16 bits: blue in the low five bits, alpha in the top bit when one alpha bit is declared.
    d = Decode(Header(2, 2, 1, 16, 0x21) + Bytes{0x00, 0x7C, 0x1F, 0x80});
    EXPECT_EQ(d.rows[0], (Bytes{0, 0, 248, 0, 248, 0, 0, 255}));

    // Colour-mapped: indexes 2 and 3 into a map that starts at entry 2.
    d = Decode(Header(1, 2, 1, 8, 0x20, 1, 2, 2, 24) + Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60} +
               Bytes{3, 2});
    EXPECT_EQ(d.rows[0], (Bytes{0x40, 0x50, 0x60, 255, 0x10, 0x20, 0x30, 255}));

    // Grey, with an image id to skip.
    Bytes grey = Header(3, 3, 1, 8, 0x20) + Bytes{7, 8, 9};
    grey[0] = 2;
    grey.insert(grey.begin() + 18, {0xEE, 0xEE});
    d = Decode(grey);
    EXPECT_TRUE(d.grey);
    EXPECT_EQ(d.rows[0], (Bytes{7, 8, 9}));
}

// Run-length packets may run on from one row into the next; one that goes past the image stops there.
TEST(BM_TgaTest, RunLengthPacketsCrossRowsAndStopAtTheImageEnd)
{
    Bytes const packets{0x83, 0xAA, 0xBB, 0xCC, 0x01, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23};
    Decoded d = Decode(Header(10, 3, 2, 24, 0x20) + packets);
    EXPECT_EQ(d.rows[0], (Bytes{0xAA, 0xBB, 0xCC, 255, 0xAA, 0xBB, 0xCC, 255, 0xAA, 0xBB, 0xCC, 255}));
    EXPECT_EQ(d.rows[1], (Bytes{0xAA, 0xBB, 0xCC, 255, 0x11, 0x12, 0x13, 255, 0x21, 0x22, 0x23, 255}));

    // A run of 128 over a 2 x 1 grey image.
    d = Decode(Header(11, 2, 1, 8, 0x20) + Bytes{0xFF, 0x42});
    EXPECT_EQ(d.rows[0], (Bytes{0x42, 0x42}));
}

TEST(BM_TgaTest, BytesOfUnknownKindsAreNotImages)
{
    struct Case
    {
        char const* what;
        Bytes header;
    };
    Case const cases[] = {
        {"no image data", Header(0, 1, 1, 8, 0)},
        {"compressed kind the reader lacks", Header(32, 1, 1, 8, 0)},
        {"12-bit colour", Header(2, 1, 1, 12, 0)},
        {"16-bit grey", Header(3, 1, 1, 16, 0)},
        {"zero width", Header(2, 0, 5, 24, 0)},
        {"zero height", Header(2, 5, 0, 24, 0)},
        {"mapped without a map", Header(1, 1, 1, 8, 0)},
        {"map of 12-bit entries", Header(1, 1, 1, 8, 0, 1, 0, 1, 12)},
        {"map type 2", Header(2, 1, 1, 24, 0, 2)},
    };
    for (Case const& c : cases)
        EXPECT_FALSE(Decode(c.header + Bytes(64, 0)).known) << c.what;
}

// Damaged files fail with a message before anything is decoded or allocated for what is not there.
TEST(BM_TgaTest, DamagedBytesFailWithoutReadingPastThem)
{
    UT_String const truncated("Error Reading - Truncated file.\n[E1017]");
    unsigned rows = 0;
    EXPECT_EQ(DecodeError(Header(2, 2, 2, 24, 0) + Bytes(11, 0), &rows), truncated);
    EXPECT_EQ(rows, 0u) << "the pixel bytes are counted before any row is handed over";
    // A header that claims 65535 x 65535 pixels over ten bytes.
    EXPECT_EQ(DecodeError(Header(2, 65535, 65535, 32, 0) + Bytes(10, 0)), truncated);
    // A run-length image whose packets end early.
    EXPECT_EQ(DecodeError(Header(10, 4, 4, 24, 0) + Bytes{0x83, 1, 2, 3}), truncated);
    // An index outside the colour map.
    EXPECT_EQ(DecodeError(Header(1, 1, 1, 8, 0x20, 1, 2, 1, 24) + Bytes{1, 2, 3} + Bytes{1}),
              UT_String("Error reading from file.\n[E1018]"));
    // A colour map longer than the file.
    EXPECT_EQ(DecodeError(Header(1, 1, 1, 8, 0x20, 1, 0, 60000, 32) + Bytes(8, 0)), truncated);
    // Too short for a header.
    EXPECT_FALSE(DecodeError(Bytes{0, 0, 2, 0}).empty());
}

// The writer's layout, byte for byte: header, rows bottom first, footer.
TEST(BM_TgaTest, WriterLayout)
{
    DB_MemFile out;
    BM_TgaWriter::Write(out, 2, 2, 32,
                        [](unsigned y, unsigned char* row)
                        {
                            for (unsigned i = 0; i < 8; ++i)
                                row[i] = static_cast<unsigned char>(y * 16 + i);
                        });
    BM_TgaWriter::WriteFooter(out);
    Bytes const written(out.GetBuffer(), out.GetBuffer() + out.GetLength());
    Bytes const golden = Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8} +
                         Bytes{16, 17, 18, 19, 20, 21, 22, 23, 0, 1, 2, 3, 4, 5, 6, 7} +
                         Bytes{0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                               'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    EXPECT_EQ(written, golden);

    DB_MemFile grey;
    BM_TgaWriter::Write(grey, 1, 1, 8, [](unsigned, unsigned char* row) { row[0] = 5; });
    Bytes const greyBytes(grey.GetBuffer(), grey.GetBuffer() + grey.GetLength());
    EXPECT_EQ(greyBytes, Header(3, 1, 1, 8, 0) + Bytes{5});

    // What the writer makes, the reader takes back.
    Decoded const d = Decode(written);
    EXPECT_TRUE(d.alpha);
    EXPECT_EQ(d.rows.at(0), (Bytes{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Straight into a picture's rows, true-colour images come out as the very colours ReadPixels delivers, for
// both origins and directions, with and without alpha, over images of one row, of one block and of several
// blocks; the bytes between the rows stay as they were. Damaged images fail as ReadPixels fails.
TEST(BM_TgaTest, ReadIntoGivesTheColoursOfReadPixels)
{
    struct Case
    {
        unsigned bits;
        unsigned descriptor;
        unsigned width;
        unsigned height;
    };
    Case const cases[] = {
        {24, 0x00, 7, 5}, {24, 0x20, 1, 1}, {24, 0x10, 13, 4},    {24, 0x30, 300, 500}, {32, 0x08, 9, 3},
        {32, 0x00, 5, 6}, {32, 0x28, 1, 9}, {32, 0x18, 211, 700}, {32, 0x38, 4, 2},     {24, 0x00, 1280, 90},
    };
    std::uint32_t state = 7u;
    auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<unsigned char>(state >> 24);
    };
    for (Case const& c : cases)
        for (BM_TgaReader::Layout const layout : {BM_TgaReader::Layout::eBgra, BM_TgaReader::Layout::eRgb})
        {
            bool const rgb = layout == BM_TgaReader::Layout::eRgb;
            SCOPED_TRACE(testing::Message() << c.bits << " bits, descriptor " << c.descriptor << ", "
                                            << c.width << " x " << c.height << (rgb ? ", rgb" : ", bgra"));
            Bytes pixels(static_cast<std::size_t>(c.width) * c.height * (c.bits / 8));
            for (unsigned char& b : pixels)
                b = next();
            Bytes const file = Header(2, c.width, c.height, c.bits, c.descriptor) + pixels;
            Decoded const expected = Decode(file);

            unsigned const outBytes = rgb ? 3 : 4;
            std::size_t const stride = static_cast<std::size_t>(c.width) * outBytes + 3;
            Bytes rows(stride * c.height, 0x5A);
            Bytes copy = file;
            DB_BufferFile stream;
            stream.SetBuffer(copy.data(), static_cast<unsigned int>(copy.size()), false);
            BM_TgaReader reader(stream);
            ASSERT_TRUE(reader.ReadHeader());
            ASSERT_TRUE(reader.CanReadInto());
            reader.ReadInto(rows.data(), stride, layout);
            for (unsigned y = 0; y < c.height; ++y)
            {
                Bytes const& want = expected.rows.at(y);
                Bytes got(rows.begin() + static_cast<long>(y * stride),
                          rows.begin() + static_cast<long>(y * stride + c.width * outBytes));
                Bytes arranged;
                for (unsigned x = 0; x < c.width; ++x)
                {
                    unsigned char const* p = want.data() + static_cast<std::size_t>(x) * 4;
                    if (rgb)
                        arranged.insert(arranged.end(), {p[2], p[1], p[0]});
                    else
                        arranged.insert(arranged.end(), p, p + 4);
                }
                ASSERT_EQ(got, arranged) << "row " << y;
                for (std::size_t i = c.width * outBytes; i < stride; ++i)
                    ASSERT_EQ(rows[y * stride + i], 0x5A) << "padding of row " << y;
            }
        }

    // Only uncompressed true colour of 24 or 32 bits is taken; the rest say so and read nothing.
    for (Bytes const& other :
         {Header(10, 2, 1, 24, 0) + Bytes{0x81, 1, 2, 3}, Header(3, 2, 1, 8, 0) + Bytes{1, 2},
          Header(2, 2, 1, 16, 0) + Bytes{1, 2, 3, 4}})
    {
        Bytes copy = other;
        DB_BufferFile stream;
        stream.SetBuffer(copy.data(), static_cast<unsigned int>(copy.size()), false);
        BM_TgaReader reader(stream);
        ASSERT_TRUE(reader.ReadHeader());
        EXPECT_FALSE(reader.CanReadInto());
    }

    // Too few pixel bytes: the file's message, before anything is written.
    Bytes short24 = Header(2, 4, 3, 24, 0) + Bytes(35, 9);
    DB_BufferFile stream;
    stream.SetBuffer(short24.data(), static_cast<unsigned int>(short24.size()), false);
    BM_TgaReader reader(stream);
    ASSERT_TRUE(reader.ReadHeader());
    Bytes rows(36, 0);
    UT_String message;
    try
    {
        reader.ReadInto(rows.data(), 12, BM_TgaReader::Layout::eRgb);
    }
    catch (DB_Exception const& e)
    {
        message = e.GetMessage();
    }
    EXPECT_EQ(message, UT_String("Error Reading - Truncated file.\n[E1017]"));
    EXPECT_EQ(rows, Bytes(36, 0));
}

// Thousands of damaged variants of each kind of image: every one either decodes within its bounds or fails
// with a message. Run under the address sanitizer this is the reader's safety net.
TEST(BM_TgaTest, MutatedImagesNeverReadOrWriteOutOfBounds)
{
    Bytes const seeds[] = {
        Header(2, 3, 2, 24, 0x00) + Bytes(18, 0x41),
        Header(10, 3, 2, 32, 0x28) + Bytes{0x85, 1, 2, 3, 4, 0x00, 5, 6, 7, 8},
        Header(1, 2, 2, 8, 0x20, 1, 0, 2, 24) + Bytes{1, 2, 3, 4, 5, 6} + Bytes{0, 1, 1, 0},
        Header(9, 4, 1, 8, 0x20, 1, 0, 1, 16) + Bytes{0xFF, 0x7F} + Bytes{0x83, 0},
        Header(11, 5, 2, 8, 0x00) + Bytes{0x84, 9, 0x04, 1, 2, 3, 4, 5},
    };
    std::uint32_t state = 20240601u;
    auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int decoded = 0;
    for (Bytes const& seed : seeds)
        for (int round = 0; round < 2000; ++round)
        {
            Bytes bytes = seed;
            int const changes = 1 + static_cast<int>(next() % 4);
            for (int k = 0; k < changes; ++k)
            {
                std::size_t const at = next() % bytes.size();
                switch (next() % 3)
                {
                case 0:
                    bytes[at] = static_cast<unsigned char>(next());
                    break;
                case 1:
                    bytes.resize(at + 1);
                    break;
                default:
                    bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<unsigned char>(next()));
                    break;
                }
            }
            DB_BufferFile stream;
            stream.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
            BM_TgaReader reader(stream);
            try
            {
                if (!reader.ReadHeader())
                    continue;
                // Keep the test quick: images that would be large are only checked for their header.
                if (static_cast<unsigned long long>(reader.Width()) * reader.Height() > 1u << 16)
                    continue;
                unsigned const rowBytes = reader.Width() * (reader.IsGrey() ? 1 : 4);
                std::vector<bool> seen(reader.Height(), false);
                reader.ReadPixels(
                    [&](unsigned y, unsigned char const* p)
                    {
                        ASSERT_LT(y, seen.size());
                        EXPECT_FALSE(seen[y]) << "each row once";
                        seen[y] = true;
                        volatile unsigned char sink = 0;
                        for (unsigned i = 0; i < rowBytes; ++i)
                            sink = static_cast<unsigned char>(sink ^ p[i]);
                    });
                ++decoded;
            }
            catch (DB_Exception const&)
            {
            }
        }
    EXPECT_GT(decoded, 0);
}

} // namespace bm_tga_test
