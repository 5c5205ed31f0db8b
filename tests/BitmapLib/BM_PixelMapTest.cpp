#include "BM_PixelMap.h"

#include "BitmapTestSupport.h"
#include "DB_Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace bm_pixel_map_test
{

namespace
{

struct StrideCase
{
    unsigned int format;
    unsigned int depth;
    unsigned int width;
    unsigned int stride;
};

template <class P> std::unique_ptr<BM_Bitmap> Make(unsigned w, unsigned h)
{
    return std::make_unique<BM_PixelMap<P>>(w, h);
}

std::unique_ptr<BM_Bitmap> MakeOfFormat(unsigned format, unsigned w, unsigned h)
{
    switch (format)
    {
    case eBM_Format1:
        return Make<BM_Pixel1>(w, h);
    case eBM_Format2:
        return Make<BM_Pixel2>(w, h);
    case eBM_Format4:
        return Make<BM_Pixel4>(w, h);
    case eBM_FormatGray8:
        return Make<BM_PixelGray8>(w, h);
    case eBM_FormatArgb16:
        return Make<BM_PixelArgb16>(w, h);
    case eBM_FormatRgb24:
        return Make<BM_PixelRgb24>(w, h);
    case eBM_FormatBgra32:
        return Make<BM_PixelBgra32>(w, h);
    case eBM_FormatRgba64:
        return Make<BM_PixelRgba64>(w, h);
    default:
        return nullptr;
    }
}

} // namespace

// Rows are padded to whole 32-bit words whatever the depth, and the depth is the format's low byte.
TEST(BM_PixelMapTest, RowsArePaddedToFourBytesAtEveryDepth)
{
    StrideCase const cases[] = {
        {eBM_Format1, 1, 1, 4},       {eBM_Format1, 1, 32, 4},       {eBM_Format1, 1, 33, 8},
        {eBM_Format2, 2, 16, 4},      {eBM_Format2, 2, 17, 8},       {eBM_Format4, 4, 9, 8},
        {eBM_FormatGray8, 8, 5, 8},   {eBM_FormatArgb16, 16, 3, 8},  {eBM_FormatRgb24, 24, 1, 4},
        {eBM_FormatRgb24, 24, 5, 16}, {eBM_FormatBgra32, 32, 3, 12}, {eBM_FormatRgba64, 64, 3, 24},
    };
    for (StrideCase const& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "format " << std::hex << c.format << std::dec << " width " << c.width);
        std::unique_ptr<BM_Bitmap> map = MakeOfFormat(c.format, c.width, 3);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->GetPixelFormat(), c.format);
        EXPECT_EQ(map->GetDepth(), c.depth);
        EXPECT_EQ(map->GetStride(), c.stride);
        EXPECT_EQ(map->GetSize(), c.stride * 3);
        EXPECT_EQ(map->GetPixelDataSize(), c.stride * 3);
        std::vector<unsigned char> const bytes = BytesOf(*map);
        EXPECT_EQ(bytes, std::vector<unsigned char>(c.stride * 3, 0)) << "a new map is all zero";
    }
}

TEST(BM_PixelMapTest, PixelAddressIsStartPlusRowsPlusBitsAcross)
{
    BM_PixelMap<BM_PixelRgb24> rgb(5, 4);
    BM_Bitmap::PixelLock const lock(rgb);
    unsigned char* start = lock.Data();
    EXPECT_EQ(rgb.GetPixelAddressAt(0, 0), start);
    EXPECT_EQ(rgb.GetPixelAddressAt(3, 2), start + 2 * 16 + 9);
    EXPECT_EQ(rgb.GetPixelAddressAt(5, 0), nullptr) << "outside";
    EXPECT_EQ(rgb.GetPixelAddressAt(0, 4), nullptr) << "outside";

    BM_PixelMap<BM_Pixel4> nibbles(9, 2);
    BM_Bitmap::PixelLock const nibbleLock(nibbles);
    // Below 8 bits the address is the byte that holds the pixel.
    EXPECT_EQ(nibbles.GetPixelAddressAt(3, 1), nibbleLock.Data() + 8 + 1);
}

// One-bit maps keep the leftmost pixel in the most significant bit; two and four bits likewise.
TEST(BM_PixelMapTest, PackedPixelsFillBytesFromTheMostSignificantBit)
{
    BM_PixelMap<BM_Pixel1> bits(10, 2);
    BM_Pixel1 one{};
    one.value = 1;
    bits.SetPixelAt(0, 0, one);
    bits.SetPixelAt(9, 1, one);
    bits.SetPixelAt(10, 0, one); // outside: nothing
    std::vector<unsigned char> bytes = BytesOf(bits);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(bytes[4 + 1], 0x40);
    EXPECT_EQ(bits.GetPixelAt(9, 1).value, 1);
    EXPECT_EQ(bits.GetPixelAt(8, 1).value, 0);
    EXPECT_EQ(bits.GetPixelAt(10, 1).value, 0) << "outside reads 0";

    BM_PixelMap<BM_Pixel2> twos(5, 1);
    BM_Pixel2 three{};
    three.value = 3;
    BM_Pixel2 two{};
    two.value = 2;
    twos.SetPixelAt(1, 0, three);
    twos.SetPixelAt(4, 0, two);
    bytes = BytesOf(twos);
    EXPECT_EQ(bytes[0], 0x30);
    EXPECT_EQ(bytes[1], 0x80);
    EXPECT_EQ(twos.GetPixelAt(1, 0).value, 3);

    BM_PixelMap<BM_Pixel4> fours(3, 1);
    BM_Pixel4 nine{};
    nine.value = 9;
    fours.SetPixelAt(1, 0, nine);
    fours.SetPixelAt(2, 0, nine);
    bytes = BytesOf(fours);
    EXPECT_EQ(bytes[0], 0x09);
    EXPECT_EQ(bytes[1], 0x90);
}

TEST(BM_PixelMapTest, WholeBytePixelsAreReachedByAddress)
{
    BM_PixelMap<BM_PixelBgra32> map(2, 2);
    map.SetPixelAt(1, 1, BM_PixelBgra32{1, 2, 3, 4});
    BM_PixelBgra32* pixel = map.GetPixelAt(1, 1);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->b, 1);
    EXPECT_EQ(pixel->a, 4);
    pixel->g = 9;
    EXPECT_EQ(BytesOf(map)[8 + 4 + 1], 9);
    EXPECT_EQ(map.GetPixelAt(2, 0), nullptr);
    BM_PixelMap<BM_PixelBgra32> const& constant = map;
    EXPECT_EQ(constant.GetPixelAt(1, 1)->r, 3);
}

// A map over memory it does not own reads and writes that memory, is never cacheable and never frees it.
TEST(BM_PixelMapTest, WrappedMemoryIsUsedInPlaceAndLeftAlone)
{
    unsigned char memory[2 * 8] = {};
    memory[8 + 4] = 0x55;
    {
        BM_PixelMap<BM_PixelBgra32> map(memory, 2, 2, 8, false);
        EXPECT_FALSE(map.OwnsPixels());
        EXPECT_TRUE(map.IsPersistent());
        map.SetPersistent(false);
        EXPECT_TRUE(map.IsPersistent()) << "foreign memory stays persistent";
        EXPECT_EQ(map.GetPixelAt(1, 1)->b, 0x55);
        map.GetPixelAt(0, 0)->r = 7;
        EXPECT_EQ(map.GetSize(), 16u);
    }
    EXPECT_EQ(memory[2], 7);
    EXPECT_EQ(memory[8 + 4], 0x55);

    // Owned memory from new[] is the map's.
    auto* owned = new unsigned char[8]();
    BM_PixelMap<BM_PixelGray8> map(owned, 3, 2, 4, true);
    EXPECT_TRUE(map.OwnsPixels());
    map.SetPixelAt(2, 1, BM_PixelGray8{200});
    EXPECT_EQ(owned[6], 200);
}

TEST(BM_PixelMapTest, EmptyMapsHaveNoPixelsAndReconstructZeroes)
{
    BM_PixelMap<BM_PixelGray8> map(BM_Bitmap::OwnerPersData(0x101));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetSize(), 0u);
    EXPECT_EQ(map.GetPixelAt(0, 0), nullptr);

    map.Reconstruct(3, 3);
    EXPECT_EQ(map.GetStride(), 4u);
    map.SetPixelAt(1, 1, BM_PixelGray8{9});
    map.Reconstruct(2, 1);
    EXPECT_EQ(map.GetWidth(), 2u);
    EXPECT_EQ(BytesOf(map), std::vector<unsigned char>(4, 0));
    EXPECT_TRUE(map.IsPersistent());

    BM_PixelMap<BM_Pixel2> marks(5, 3, BM_Bitmap::OwnerPersData(0x001));
    EXPECT_FALSE(marks.IsPersistent()) << "0x001: owned and cacheable";
    marks.Reconstruct(40, 2);
    EXPECT_FALSE(marks.IsPersistent());
    EXPECT_EQ(marks.GetStride(), 12u);
}

// Sizes are checked in 64 bits: a map whose buffer would not fit 31 bits is refused, not wrapped around.
TEST(BM_PixelMapTest, ImpossibleSizesAreRefusedBeforeAllocating)
{
    auto tooBig = [](auto make)
    {
        try
        {
            make();
        }
        catch (DB_Exception const& e)
        {
            return e.GetMessage() == UT_String("Too big");
        }
        return false;
    };
    EXPECT_TRUE(tooBig([] { BM_PixelMap<BM_PixelRgba64> map(0x10000, 0x10000); }));
    EXPECT_TRUE(tooBig([] { BM_PixelMap<BM_PixelBgra32> map(0xFFFFFFFFu, 1); }));
    EXPECT_TRUE(tooBig([] { BM_PixelMap<BM_Pixel1> map(0xFFFFFFFFu, 0xFFFFFFFFu); }));
    BM_PixelMap<BM_PixelGray8> map(4, 4);
    EXPECT_TRUE(tooBig([&] { map.Reconstruct(0x80000000u, 2); }));
    EXPECT_EQ(map.GetWidth(), 4u) << "a refused reconstruction leaves the map as it was";
}

TEST(BM_PixelMapTest, DuplicateIsAnIndependentCopyWithItsAnnotations)
{
    BM_PixelMap<BM_PixelRgb24> map(3, 2, BM_Bitmap::OwnerPersData(0x001));
    FillPattern(map);
    unsigned char const level = 40;
    ASSERT_TRUE(map.AddAnnotation(BM_Bitmap::eAnnotationBlackLevel, &level, 1));
    std::unique_ptr<BM_PixelMap<BM_PixelRgb24>> copy(map.Duplicate());
    EXPECT_EQ(BytesOf(*copy), BytesOf(map));
    EXPECT_EQ(copy->GetPixelDataSize(), map.GetPixelDataSize());
    EXPECT_FALSE(copy->IsPersistent());
    copy->GetPixelAt(0, 0)->r ^= 0xFF;
    EXPECT_NE(BytesOf(*copy), BytesOf(map));

    // A copy of foreign memory owns its own.
    unsigned char memory[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BM_PixelMap<BM_PixelGray8> wrapped(memory, 4, 2, 4, false);
    std::unique_ptr<BM_PixelMap<BM_PixelGray8>> owned(wrapped.Duplicate());
    EXPECT_TRUE(owned->OwnsPixels());
    owned->GetPixelAt(0, 0)->value = 99;
    EXPECT_EQ(memory[0], 1);
}

} // namespace bm_pixel_map_test
