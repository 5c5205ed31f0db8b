#include "GR_BitmapDrawingObj.h"

#include "BM_PixelMap.h"
#include "BM_System.h"
#include "BM_ZVTBitmap.h"
#include "DB_StoreTemplates.h"
#include "DrawingTestSupport.h"
#include "ScopedTempRoot.h"

#include <gtest/gtest.h>

#include <memory>

namespace gr_bitmap_drawing_obj_test
{

using namespace drawing_test;

namespace
{

BM_ZVTBitmap* Pixels(unsigned int width, unsigned int height)
{
    return new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgba32>(width, height));
}

std::vector<unsigned char> PixelBytes(BM_Bitmap const& bitmap)
{
    BM_Bitmap::PixelLock const lock(bitmap);
    unsigned char const* data = lock.ReadData();
    return data ? std::vector<unsigned char>(data, data + bitmap.GetSize()) : std::vector<unsigned char>();
}

} // namespace

// Drawn 5000 units wide, centred, with the bitmap's proportions.
TEST(GR_BitmapDrawingObjTest, WorldBoxIs5000WideWithTheBitmapsProportions)
{
    struct Case
    {
        char const* what;
        BM_ZVTBitmap* bitmap;
        double height;
    };
    Case const cases[] = {
        {"200 by 100", Pixels(200, 100), 2500.0},
        {"100 by 300", Pixels(100, 300), 15000.0},
        {"no pixels yet", nullptr, 0.0},
    };
    for (Case const& c : cases)
    {
        GR_BitmapDrawingObj const drawing(c.bitmap);
        ASSERT_NE(drawing.GetBitmap(), nullptr) << c.what;
        GR_Box2d const box = drawing.GetWorldBBox();
        EXPECT_EQ(box.GetMin(), GR_Point2d(-2500.0, -c.height / 2)) << c.what;
        EXPECT_EQ(box.GetMax(), GR_Point2d(2500.0, c.height / 2)) << c.what;
    }
    GR_BitmapDrawingObj drawing;
    EXPECT_NE(drawing.GetBitmap(), nullptr) << "a drawing is never without its bitmap";
    drawing.SetBitmap(nullptr);
    EXPECT_NE(drawing.GetBitmap(), nullptr);
    EXPECT_TRUE(drawing.IsIntersecting(Polyline({{-3000, 0}, {3000, 0}})));
    EXPECT_FALSE(drawing.IsIntersecting(Polyline({{-3000, 10}, {3000, 10}})));
}

// Type 203 carries its bitmap as a typed object (401).
TEST(GR_BitmapDrawingObjTest, StoredFormCarriesTheBitmapAsATypedObject)
{
    GR_BitmapDrawingObj const drawing;
    std::vector<unsigned char> const bytes = Written([&](CPersistentStore& s) { s.StoreObject(&drawing); });
    std::vector<unsigned char> const bitmap =
        Written([&](CPersistentStore& s) { s.StoreObject(drawing.GetBitmap()); });
    std::vector<unsigned char> expected = Hex("CB 00");
    expected.insert(expected.end(), bitmap.begin(), bitmap.end());
    EXPECT_EQ(ToHex(bytes), ToHex(expected));
    EXPECT_EQ(ToHex(std::vector<unsigned char>(bitmap.begin(), bitmap.begin() + 2)), "91 01");

    GR_DrawingObj* copy = nullptr;
    DB_CopyObject<GR_DrawingObj>(&drawing, copy, nullptr, AS_DopeSheetId());
    std::unique_ptr<GR_DrawingObj> const owned(copy);
    auto* bitmapCopy = dynamic_cast<GR_BitmapDrawingObj*>(copy);
    ASSERT_TRUE(bitmapCopy);
    EXPECT_NE(bitmapCopy->GetBitmap(), nullptr);
    EXPECT_NE(bitmapCopy->GetBitmap(), drawing.GetBitmap());

    // Truncations and objects of another class fail and keep the bitmap the drawing had.
    GR_BitmapDrawingObj target;
    BM_ZVTBitmap const* kept = target.GetBitmap();
    std::vector<unsigned char> const colour = Hex("CD 00 05 00 00 00 00 00 00 00 00");
    for (std::size_t n = 0; n < bitmap.size(); ++n)
    {
        DB_MemFile memory;
        Fill(memory,
             std::vector<unsigned char>(bitmap.begin(), bitmap.begin() + static_cast<std::ptrdiff_t>(n)));
        CPersistentStore store(&memory, true);
        EXPECT_NE(FailureOf([&] { target.Load(store); }), "(no exception)") << n;
    }
    DB_MemFile memory;
    Fill(memory, colour);
    CPersistentStore store(&memory, true);
    EXPECT_EQ(FailureOf([&] { target.Load(store); }),
              "Unexpected data found while reading " + memory.GetStreamName().utf8() + ".\n[E1026]");
    EXPECT_EQ(target.GetBitmap(), kept);
}

// A copy of a drawing with pixels carries them: the copy has its own bitmap with the same size and bytes.
TEST(GR_BitmapDrawingObjTest, DeepCopiesCarryThePixels)
{
    test_support::ScopedTempRoot folder;
    BM_System::InstallDefault();
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(5, 3);
    {
        BM_Bitmap::PixelLock const lock(*pixels);
        unsigned char* data = lock.Data();
        ASSERT_NE(data, nullptr);
        for (unsigned int i = 0; i < pixels->GetSize(); ++i)
            data[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    GR_BitmapDrawingObj const drawing(new BM_ZVTBitmap(pixels));
    ASSERT_NE(drawing.GetBitmap()->GetBitmap(), nullptr);
    std::vector<unsigned char> const before = PixelBytes(*drawing.GetBitmap()->GetBitmap());

    GR_DrawingObj* copy = nullptr;
    DB_CopyObject<GR_DrawingObj>(&drawing, copy, nullptr, AS_DopeSheetId());
    std::unique_ptr<GR_DrawingObj> const owned(copy);
    auto* bitmapCopy = dynamic_cast<GR_BitmapDrawingObj*>(copy);
    ASSERT_TRUE(bitmapCopy);
    ASSERT_NE(bitmapCopy->GetBitmap(), drawing.GetBitmap());
    BM_Bitmap const* copied = bitmapCopy->GetBitmap()->GetBitmap();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, drawing.GetBitmap()->GetBitmap());
    EXPECT_EQ(copied->GetWidth(), 5u);
    EXPECT_EQ(copied->GetHeight(), 3u);
    EXPECT_EQ(PixelBytes(*copied), before);
    EXPECT_EQ(bitmapCopy->GetWorldBBox().GetMax(), GR_Point2d(2500.0, 1500.0));
}

} // namespace gr_bitmap_drawing_obj_test
