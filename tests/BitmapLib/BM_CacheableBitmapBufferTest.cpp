#include "BM_CacheableBitmapBuffer.h"
#include "BM_PixelMap.h"
#include "BM_Util.h"

#include "BitmapTestSupport.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "PL_FileSpec.h"
#include "UT_Cache.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace bm_cacheable_bitmap_buffer_test
{

namespace
{

class BM_CacheableBitmapBufferTest : public testing::Test
{
protected:
    ScopedTempRoot m_root;
};

// Lets the last reference go, which hands a cacheable buffer to the disk cache: written out and freed.
void Evict(BM_Bitmap& bitmap)
{
    BM_Bitmap::BufferRef ref;
    bitmap.GetRef(ref, false);
}

bool InMemory(BM_Bitmap const& bitmap)
{
    // Looked at without reloading: a persistent pointer never reloads.
    auto& ptr = const_cast<BM_Bitmap::BufferPtr&>(bitmap.GetPixelBuffer());
    bool const was = ptr.IsPersistent();
    ptr.SetPersistent(true);
    bool const loaded =
        ptr.HasObject() && static_cast<BM_Bitmap::BufferPtr const&>(ptr).p()->GetData() != nullptr;
    ptr.SetPersistent(was);
    return loaded;
}

void UseImageForm(BM_Bitmap& bitmap)
{
    BM_Bitmap::PixelLock const lock(bitmap);
    ASSERT_TRUE(bitmap.GetPixelBuffer().p()->SetImageLayout(BM_CacheableBitmapBuffer::ImageLayout{
        bitmap.GetPixelFormat(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetStride()}));
}

UT_String MessageOf(std::function<void()> const& action)
{
    try
    {
        action();
    }
    catch (DB_Exception const& e)
    {
        return e.GetMessage();
    }
    return UT_String();
}

template <class P> std::unique_ptr<BM_Bitmap> Cacheable(unsigned w, unsigned h)
{
    return std::make_unique<BM_PixelMap<P>>(w, h, BM_Bitmap::OwnerPersData(0x001));
}

} // namespace

// The raw form: out to an "rdc" file holding exactly the bytes, back with exactly the bytes.
TEST_F(BM_CacheableBitmapBufferTest, RawBuffersComeBackWithExactlyTheirBytes)
{
    std::unique_ptr<BM_Bitmap> map = Cacheable<BM_PixelRgba64>(5, 3);
    FillPattern(*map);
    unsigned char const tiles[6] = {9, 8, 7, 6, 5, 4};
    ASSERT_TRUE(map->AddAnnotation(BM_Bitmap::eAnnotationQuadtree, tiles, sizeof(tiles)));
    std::vector<unsigned char> const before = BytesOf(*map);

    Evict(*map);
    EXPECT_FALSE(InMemory(*map));
    UT_String const file = map->GetPixelBuffer().GetCachedFilePath();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(file.ToQString().endsWith(QStringLiteral(".rdc")));
    EXPECT_TRUE(file.ToQString().startsWith(m_root.Root().ToQString()));
    QByteArray const onDisk = ReadFileBytes(file.ToQString());
    EXPECT_EQ(std::vector<unsigned char>(onDisk.begin(), onDisk.end()), before);

    EXPECT_EQ(BytesOf(*map), before);
    EXPECT_TRUE(InMemory(*map));
}

// The image form, for every format it carries: the file is a TGA image that Qt's own reader shows with the
// bitmap's colours, and what comes back is the bitmap's bytes, annotations included.
TEST_F(BM_CacheableBitmapBufferTest, ImageFormBuffersAreTgaFilesAndComeBackExactly)
{
    struct Case
    {
        char const* name;
        std::function<std::unique_ptr<BM_Bitmap>()> make;
        bool qtReadsIt;
    };
    Case const cases[] = {
        {"Rgb24", [] { return Cacheable<BM_PixelRgb24>(5, 3); }, true},
        {"Bgr24", [] { return Cacheable<BM_PixelBgr24>(3, 4); }, true},
        {"Rgba32", [] { return Cacheable<BM_PixelRgba32>(3, 2); }, true},
        {"Bgra32", [] { return Cacheable<BM_PixelBgra32>(4, 3); }, true},
        {"Argb32", [] { return Cacheable<BM_PixelArgb32>(2, 5); }, true},
        {"Gbar32", [] { return Cacheable<BM_PixelGbar32>(3, 3); }, true},
        {"Gray8", [] { return Cacheable<BM_PixelGray8>(7, 2); }, false},
        {"Pixel8", [] { return Cacheable<BM_Pixel8>(1, 3); }, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BM_Bitmap> map = c.make();
        FillPattern(*map, 7);
        unsigned char const level = 200;
        ASSERT_TRUE(map->AddAnnotation(BM_Bitmap::eAnnotationWhiteLevel, &level, 1));
        UseImageForm(*map);
        std::vector<unsigned char> const before = BytesOf(*map);
        QImage expected;
        ASSERT_TRUE(BM_Util::Convert(*map, expected));

        Evict(*map);
        ASSERT_FALSE(InMemory(*map));
        UT_String const file = map->GetPixelBuffer().GetCachedFilePath();
        ASSERT_TRUE(file.ToQString().endsWith(QStringLiteral(".tga")));
        if (c.qtReadsIt)
        {
            QImageReader reader(file.ToQString(), "tga");
            QImage const read = reader.read().convertToFormat(QImage::Format_RGBA8888);
            ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(read, expected.convertToFormat(QImage::Format_RGBA8888));
        }
        EXPECT_EQ(BytesOf(*map), before);
    }
}

TEST_F(BM_CacheableBitmapBufferTest, SingleFileBuffersComeBackFromTheirPlace)
{
    std::unique_ptr<BM_Bitmap> first = Cacheable<BM_PixelGray8>(9, 3);
    std::unique_ptr<BM_Bitmap> second = Cacheable<BM_PixelBgra32>(2, 2);
    FillPattern(*first, 1);
    FillPattern(*second, 2);
    std::vector<unsigned char> const a = BytesOf(*first);
    std::vector<unsigned char> const b = BytesOf(*second);
    UT_Cache::Instance()->WriteUsingSingleFileInCacheWithoutFreeing(&first->GetPixelBuffer());
    UT_Cache::Instance()->WriteUsingSingleFileInCacheWithoutFreeing(&second->GetPixelBuffer());
    ASSERT_TRUE(first->GetPixelBuffer().IsUsingSingleFile());
    first->GetPixelBuffer().FreeUpRAM();
    second->GetPixelBuffer().FreeUpRAM();
    EXPECT_FALSE(InMemory(*first));
    EXPECT_EQ(BytesOf(*second), b);
    EXPECT_EQ(BytesOf(*first), a);
}

// A cache file damaged behind the buffer's back: the file messages, never a crash, and the buffer stays
// without bytes rather than with wrong ones.
TEST_F(BM_CacheableBitmapBufferTest, DamagedCacheFilesRaiseTheFileMessages)
{
    UT_String const truncated("Error Reading - Truncated file.\n[E1017]");
    UT_String const unreadable("Error reading from file.\n[E1018]");
    struct Case
    {
        char const* what;
        bool imageForm;
        std::function<void(QString const&)> damage;
        UT_String message;
    };
    auto chop = [](QString const& path)
    {
        QByteArray bytes = ReadFileBytes(path);
        bytes.chop(5);
        WriteFileBytes(path, bytes);
    };
    // Past the 26-byte footer into the annotation bytes.
    auto chopAnnotations = [](QString const& path)
    {
        QByteArray bytes = ReadFileBytes(path);
        bytes.chop(26 + 4);
        WriteFileBytes(path, bytes);
    };
    auto grow = [](QString const& path) { WriteFileBytes(path, ReadFileBytes(path) + QByteArray("extra")); };
    auto remove = [](QString const& path) { QFile::remove(path); };
    auto otherSize = [](QString const& path)
    {
        QByteArray bytes = ReadFileBytes(path);
        bytes[12] = static_cast<char>(bytes[12] + 1); // the width
        WriteFileBytes(path, bytes);
    };
    auto notAnImage = [](QString const& path)
    {
        QByteArray bytes = ReadFileBytes(path);
        bytes[2] = 42; // no image type
        WriteFileBytes(path, bytes);
    };
    auto onlyHeader = [](QString const& path) { WriteFileBytes(path, ReadFileBytes(path).left(18)); };
    Case const cases[] = {
        {"raw, short", false, chop, truncated},
        {"raw, longer", false, grow, unreadable},
        {"raw, gone", false, remove, unreadable},
        {"image, short annotations", true, chopAnnotations, truncated},
        {"image, pixels missing", true, onlyHeader, truncated},
        {"image, other size", true, otherSize, unreadable},
        {"image, not an image", true, notAnImage, unreadable},
        {"image, gone", true, remove, unreadable},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BM_Bitmap> map = Cacheable<BM_PixelRgb24>(6, 4);
        FillPattern(*map);
        unsigned char const level = 3;
        ASSERT_TRUE(map->AddAnnotation(BM_Bitmap::eAnnotationBlackLevel, &level, 1));
        if (c.imageForm)
            UseImageForm(*map);
        Evict(*map);
        c.damage(map->GetPixelBuffer().GetCachedFilePath().ToQString());
        EXPECT_EQ(MessageOf([&] { BytesOf(*map); }), c.message);
        EXPECT_FALSE(InMemory(*map));
    }
}

TEST_F(BM_CacheableBitmapBufferTest, AFileThatCannotBeWrittenRaisesE1008WithItsName)
{
    BM_CacheableBitmapBuffer buffer(16);
    UT_String path(m_root.Outside() + QStringLiteral("/missing/folder/pixels.cc"));
    EXPECT_EQ(MessageOf([&] { buffer.WriteFile(path); }),
              UT_String("Unable to save reduced bitmap file pixels.rdc.\n[E1008]"));
    EXPECT_NE(buffer.GetData(), nullptr) << "the bytes stay";

    UT_String good(m_root.Outside() + QStringLiteral("/pixels.cc"));
    EXPECT_EQ(buffer.WriteFile(good), 16u);
    EXPECT_EQ(good, UT_String(m_root.Outside() + QStringLiteral("/pixels.rdc")));
    EXPECT_EQ(QFileInfo(good.ToQString()).size(), 16);
}

TEST_F(BM_CacheableBitmapBufferTest, FileNamesAndFlags)
{
    BM_CacheableBitmapBuffer buffer(4);
    EXPECT_EQ(buffer.GetFilePath(UT_String("/tmp/x/{a-b}.cc")), UT_String("/tmp/x/{a-b}.tga"));
    EXPECT_EQ(buffer.GetFilePath(UT_String()), UT_String());
    EXPECT_FALSE(buffer.NeedsRestore());
    buffer.FreeMemory();
    EXPECT_TRUE(buffer.NeedsRestore());

    BM_CacheableBitmapBuffer none(0u);
    none.FreeMemory();
    EXPECT_FALSE(none.NeedsRestore()) << "no bytes, nothing to restore";

    unsigned char memory[4] = {1, 2, 3, 4};
    BM_CacheableBitmapBuffer foreign(memory, 4, false);
    foreign.FreeMemory();
    EXPECT_EQ(foreign.GetData(), memory) << "memory it does not own is never freed";

    // Layouts the image form cannot carry exactly leave the raw form.
    BM_CacheableBitmapBuffer rows(64);
    EXPECT_FALSE(rows.SetImageLayout({eBM_FormatRgba64, 2, 2, 16}));
    EXPECT_FALSE(rows.SetImageLayout({eBM_FormatRgb24, 5, 4, 15})) << "a stride below the row";
    EXPECT_FALSE(rows.SetImageLayout({eBM_FormatRgb24, 5, 5, 16})) << "more rows than bytes";
    EXPECT_FALSE(rows.SetImageLayout({eBM_FormatGray8, 70000, 1, 70000}));
    EXPECT_FALSE(rows.IsImageMode());
    EXPECT_TRUE(rows.SetImageLayout({eBM_FormatRgb24, 5, 4, 16}));
    EXPECT_TRUE(rows.IsImageMode());
}

} // namespace bm_cacheable_bitmap_buffer_test
