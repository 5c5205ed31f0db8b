#include "BM_System.h"

#include "BM_PixelMap.h"
#include "BM_StoredBitmap.h"
#include "BM_SystemQt.h"
#include "BM_Util.h"
#include "BitmapTestSupport.h"
#include "CDatabaseManager.h"
#include "DB_ErrorLog.h"
#include "PL_FileSpec.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace bm_system_test
{

namespace
{

class BM_SystemTest : public testing::Test
{
protected:
    void SetUp() override { BM_System::InstallDefault(); }
    void TearDown() override { BM_System::SetMaximumSingleBitmapSize(m_limit); }

    QString Path(char const* name) const { return m_root.Outside() + QLatin1Char('/') + QLatin1String(name); }
    PL_FileSpec Spec(char const* name) const { return PL_FileSpec(UT_String(Path(name))); }

    // A 3 x 2 image with distinct colours and alpha values.
    static QImage Sample(bool alpha)
    {
        QImage image(3, 2, QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.setPixel(
                    x, y, qRgba(40 * x + 1, 100 * y + 2, 7 * (x + y) + 3, alpha ? 60 + 50 * x + y : 255));
        return image;
    }
    void Save(QImage const& image, char const* name, char const* format) const
    {
        ASSERT_TRUE(image.save(Path(name), format));
    }
    std::unique_ptr<BM_Bitmap> Load(char const* name, unsigned depth = 0) const
    {
        return std::unique_ptr<BM_Bitmap>(BM_System::GetInstance()->Load(Spec(name), depth, false));
    }

    ScopedTempRoot m_root;
    unsigned long long const m_limit = BM_System::GetMaximumSingleBitmapSize();
};

QImage ImageOf(BM_Bitmap const& bitmap)
{
    QImage image;
    EXPECT_TRUE(BM_Util::Convert(bitmap, image));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The CRC of a PNG chunk (type and data), so that a test can change a header and keep it valid.
std::uint32_t Crc32(QByteArray const& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes)
    {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

} // namespace

TEST_F(BM_SystemTest, WithoutAnImplementationEveryAnswerIsFalseOrNull)
{
    BM_System* const installed = BM_System::m_impl;
    BM_System::m_impl = nullptr;
    BM_System* const none = BM_System::GetInstance();
    EXPECT_FALSE(none->Initialize());
    Save(Sample(false), "a.png", "png");
    EXPECT_EQ(none->Load(Spec("a.png"), 0, false), nullptr);
    BM_StoredBitmap stored("png");
    EXPECT_EQ(none->Load(stored, 0), nullptr);
    EXPECT_FALSE(none->IsFormatSupported(UT_String("png")));
    UT_String extension, filter("unchanged");
    EXPECT_FALSE(none->GetExtensionAndFilterForImport(extension, filter));
    EXPECT_EQ(filter, UT_String("unchanged"));
    BM_PixelMap<BM_PixelGray8> map(2, 2);
    EXPECT_FALSE(none->Store(map, 80, stored));
    BM_System::m_impl = installed;
    EXPECT_NE(BM_System::GetInstance(), none);
}

TEST_F(BM_SystemTest, FormatsAreLookedUpInLowerCase)
{
    BM_System* system = BM_System::GetInstance();
    ASSERT_TRUE(system->Initialize());
    for (char const* yes : {"png", "PNG", "Png", "jpg", "JPEG", "tga", "TGA", "bmp"})
        EXPECT_TRUE(system->IsFormatSupported(UT_String(yes))) << yes;
    for (char const* no : {"", "xyz", "zvd", ".png"})
        EXPECT_FALSE(system->IsFormatSupported(UT_String(no))) << no;
    EXPECT_TRUE(system->IsFormatSupported(PL_FileSpec(UT_String("/some/where/Walk.PNG"))));
    EXPECT_FALSE(system->IsFormatSupported(PL_FileSpec(UT_String("/some/where/project.zvp"))));
    EXPECT_TRUE(BM_SystemSupportedFormatPredicate(true)(UT_String("/x/a.tga")));
    EXPECT_FALSE(BM_SystemSupportedFormatPredicate(false)(UT_String("/x/a.tga")));
    EXPECT_TRUE(BM_SystemSupportedFormatPredicate(false)(UT_String("/x/a.txt")));

    std::string mime;
    EXPECT_TRUE(system->GetMimeTypeFromExtension("PNG", mime));
    EXPECT_EQ(mime, "image/png");
    EXPECT_FALSE(system->GetMimeTypeFromExtension("", mime));
}

TEST_F(BM_SystemTest, TheImportFilterListsEveryFormatThenEachThenAllFiles)
{
    UT_String extension;
    UT_String filter;
    ASSERT_TRUE(BM_System::GetInstance()->GetExtensionAndFilterForImport(extension, filter));
    EXPECT_EQ(extension, UT_String("bmp"));
    QString const text = filter.ToQString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Supported Image Formats (*."))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(");;All Files (*)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("*.png")));
    EXPECT_TRUE(text.contains(QStringLiteral("*.tga")));
    EXPECT_FALSE(text.contains(QStringLiteral("*.pnt")));
    EXPECT_FALSE(text.contains(QStringLiteral("  ")));
    EXPECT_FALSE(text.contains(QStringLiteral(" )")));

    BM_System::FormatTable table{{"stale", {"x"}}};
    EXPECT_TRUE(BM_System::GetInstance()->GetExtensionAndFilterForImport(table));
    EXPECT_EQ(table, BM_System::GetInstance()->Sg_FindGraphicsImporterFormat());
    EXPECT_EQ(table.count("stale"), 0u);
}

// The depth rule: 0 the image's own (32 with alpha, else 24), 24 RGB, anything else RGBA; the pixels exact.
TEST_F(BM_SystemTest, LoadMakesTheDepthAskedForWithExactPixels)
{
    Save(Sample(true), "alpha.png", "png");
    Save(Sample(false).convertToFormat(QImage::Format_RGB32), "opaque.png", "png");
    struct Case
    {
        char const* file;
        unsigned depth;
        unsigned format;
    };
    Case const cases[] = {{"alpha.png", 0, eBM_FormatRgba32},
                          {"opaque.png", 0, eBM_FormatRgb24},
                          {"alpha.png", 24, eBM_FormatRgb24},
                          {"opaque.png", 32, eBM_FormatRgba32},
                          {"opaque.png", 16, eBM_FormatRgba32}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file << " at " << c.depth);
        std::unique_ptr<BM_Bitmap> bitmap = Load(c.file, c.depth);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetPixelFormat(), c.format);
        EXPECT_FALSE(bitmap->IsPersistent());
        QImage expected = Sample(std::string(c.file) == "alpha.png");
        if (c.format == eBM_FormatRgb24)
            expected = expected.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(ImageOf(*bitmap), expected);
    }

    std::unique_ptr<BM_Bitmap> persistent(BM_System::GetInstance()->Load(Spec("alpha.png"), 0, true));
    ASSERT_TRUE(persistent);
    EXPECT_TRUE(persistent->IsPersistent());
}

TEST_F(BM_SystemTest, ContentDecidesWhenTheNameMisleads)
{
    Save(Sample(false).convertToFormat(QImage::Format_RGB32), "really-a-png.jpg", "png");
    std::unique_ptr<BM_Bitmap> bitmap = Load("really-a-png.jpg");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(ImageOf(*bitmap), Sample(false));
}

// Our TGA files, and Qt's reader agrees about them.
TEST_F(BM_SystemTest, TgaFilesWrittenHereReadBackHereAndInQt)
{
    BM_PixelMap<BM_PixelBgra32> map;
    ASSERT_TRUE(BM_Util::Convert(Sample(true), map));
    ASSERT_TRUE(BM_System::GetInstance()->SaveTGAForHarvel(Spec("harvel.tga"), map));
    QByteArray const bytes = ReadFileBytes(Path("harvel.tga"));
    ASSERT_EQ(bytes.size(), 18 + 3 * 2 * 4 + 26);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(bytes.right(18), QByteArray("TRUEVISION-XFILE.\0", 18));

    std::unique_ptr<BM_Bitmap> back = Load("harvel.tga");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixelFormat(), static_cast<unsigned>(eBM_FormatRgba32));
    EXPECT_EQ(ImageOf(*back), Sample(true));
    QImage const qt = QImageReader(Path("harvel.tga"), "tga").read().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qt, Sample(true));

    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForHarvel(Spec("no/such/folder/x.tga"), map));
    BM_PixelMap<BM_PixelBgra32> empty;
    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForHarvel(Spec("empty.tga"), empty));
}

// Damaged or foreign files give no bitmap, never a crash.
TEST_F(BM_SystemTest, DamagedFilesGiveNoBitmap)
{
    QImage big(64, 64, QImage::Format_ARGB32);
    big.fill(qRgba(1, 2, 3, 4));
    Save(big, "good.png", "png");
    QByteArray const png = ReadFileBytes(Path("good.png"));
    BM_PixelMap<BM_PixelBgra32> map;
    ASSERT_TRUE(BM_Util::Convert(big, map));
    ASSERT_TRUE(BM_System::GetInstance()->SaveTGAForHarvel(Spec("good.tga"), map));
    QByteArray const tga = ReadFileBytes(Path("good.tga"));

    QByteArray corrupt = png;
    for (int i = png.size() / 2; i < png.size() / 2 + 16; ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    struct Case
    {
        char const* name;
        QByteArray bytes;
    };
    Case const cases[] = {
        {"half.png", png.left(png.size() / 2)}, {"corrupt.png", corrupt},
        {"signature-only.png", png.left(8)},    {"empty.png", QByteArray()},
        {"noise.png", QByteArray(300, '\x7F')}, {"half.tga", tga.left(tga.size() / 2)},
        {"header-only.tga", tga.left(18)},      {"short.tga", tga.left(7)},
    };
    for (Case const& c : cases)
    {
        WriteFileBytes(Path(c.name), c.bytes);
        EXPECT_EQ(Load(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(Load("missing.png"), nullptr);
}

// Sizes are checked before pixels are allocated: an image at or above the limit is refused with a message in
// the storage manager's error log, also when its header claims far more than the file holds.
TEST_F(BM_SystemTest, ImagesOverTheSizeLimitAreRefusedWithTheirName)
{
    QImage four(4, 4, QImage::Format_ARGB32);
    four.fill(qRgba(9, 9, 9, 9));
    QImage five(5, 5, QImage::Format_ARGB32);
    five.fill(qRgba(9, 9, 9, 9));
    Save(four, "four.png", "png");
    Save(five, "five.png", "png");
    BM_System::SetMaximumSingleBitmapSize(100);

    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    EXPECT_TRUE(Load("four.png")) << "64 bytes";
    EXPECT_TRUE(log->IsEmpty());
    EXPECT_FALSE(Load("five.png")) << "100 bytes reach the limit";
    ASSERT_EQ(log->GetMessageList().size(), 1u);
    EXPECT_EQ(
        log->GetMessageList().front(),
        UT_String("Maximum file size limit reached.\nfive.png is too big and cannot be imported.\n[E1186]"));
    EXPECT_TRUE(Load("five.png", 24)) << "75 bytes at 24 bits";
    log->Clear();

    // A PNG whose valid header claims 30000 x 30000 pixels over a few bytes of data.
    BM_System::SetMaximumSingleBitmapSize(81000001ull);
    QByteArray bomb = ReadFileBytes(Path("four.png"));
    ASSERT_EQ(bomb.mid(12, 4), QByteArray("IHDR"));
    PutBigEndian(bomb, 16, 30000);
    PutBigEndian(bomb, 20, 30000);
    PutBigEndian(bomb, 29, Crc32(bomb.mid(12, 17)));
    WriteFileBytes(Path("bomb.png"), bomb);
    EXPECT_FALSE(Load("bomb.png"));
    // A TGA header that claims 60000 x 60000.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = static_cast<char>(0x60);
    tga[13] = static_cast<char>(0xEA);
    tga[14] = static_cast<char>(0x60);
    tga[15] = static_cast<char>(0xEA);
    tga[16] = 32;
    WriteFileBytes(Path("bomb.tga"), tga + QByteArray(64, '\1'));
    EXPECT_FALSE(Load("bomb.tga"));
    std::list<UT_String> const messages = log->GetMessageList();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages.front().ToQString().contains(QStringLiteral("bomb.png is too big")));
    EXPECT_TRUE(messages.back().ToQString().contains(QStringLiteral("bomb.tga is too big")));
    log->Clear();
}

TEST_F(BM_SystemTest, StoredImagesEncodeAndDecodeInMemory)
{
    BM_PixelMap<BM_PixelRgba32> map;
    ASSERT_TRUE(BM_Util::Convert(Sample(true), map));
    BM_System* system = BM_System::GetInstance();
    for (char const* format : {"png", "PNG", "tga", "bmp", "tif"})
    {
        SCOPED_TRACE(format);
        BM_StoredBitmap stored(format);
        ASSERT_TRUE(system->Store(map, 80, stored));
        EXPECT_GT(stored.GetBufferSize(), 0u);
        std::unique_ptr<BM_Bitmap> back(system->Load(stored, 32));
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->IsPersistent());
        // Bitmaps drop alpha, and TIFF keeps it premultiplied.
        if (std::string(format) != "bmp" && std::string(format) != "tif")
        {
            EXPECT_EQ(ImageOf(*back), Sample(true));
        }
        else
        {
            EXPECT_EQ(back->GetWidth(), 3u);
        }
    }
    BM_StoredBitmap jpeg("walk.jpg");
    ASSERT_TRUE(system->Store(map, 10, jpeg));
    std::unique_ptr<BM_Bitmap> fromJpeg(system->Load(jpeg, 0));
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->GetWidth(), 3u);

    // Writers are known by extensions of at most three letters.
    BM_StoredBitmap tiff("tiff");
    EXPECT_FALSE(system->Store(map, 80, tiff));
    BM_StoredBitmap unknown("xyz");
    EXPECT_FALSE(system->Store(map, 80, unknown));

    BM_StoredBitmap garbage("png");
    ASSERT_TRUE(garbage.Allocate(40));
    EXPECT_EQ(system->Load(garbage, 0), nullptr);
    BM_StoredBitmap empty("png");
    EXPECT_EQ(system->Load(empty, 0), nullptr);
}

TEST_F(BM_SystemTest, SaveWritesTheEncodedFile)
{
    BM_PixelMap<BM_PixelRgb24> map;
    ASSERT_TRUE(BM_Util::Convert(Sample(false), map));
    ASSERT_TRUE(BM_System::GetInstance()->Save(Spec("saved.png"), map, "png", 0));
    EXPECT_EQ(QImage(Path("saved.png")).convertToFormat(QImage::Format_ARGB32), Sample(false));
    EXPECT_FALSE(BM_System::GetInstance()->Save(Spec("nowhere/saved.png"), map, "png", 0));
    EXPECT_FALSE(BM_System::GetInstance()->Save(Spec("saved.xyz"), map, "xyz", 0));
}

} // namespace bm_system_test
