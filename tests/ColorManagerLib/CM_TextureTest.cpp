#include "CM_Texture.h"
#include "BM_Bitmap.h"
#include "BM_PixelMap.h"
#include "BM_System.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "ColorTestSupport.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_FileIO.h"
#include "GuiTestApplication.h"
#include "PL_FileSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace cm_texture_test
{

using namespace color_test;

namespace
{

CM_StyleId const kDay(11);
CM_StyleId const kNight(12);

PL_FileSpec Fixture(char const* name)
{
    return PL_FileSpec(UT_String(ZVS_TEST_DATA_DIR "/") + UT_String(name));
}

class CM_TextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BM_System::InstallDefault();
        ASSERT_TRUE(BM_System::GetInstance()->Initialize());
    }

    // The colour of a pixel of the style's image, (0, 0, 0, 0) and a failure when there is none.
    static QColor Pixel(CM_Texture const& texture, CM_StyleId const& style, int x, int y)
    {
        BM_Bitmap const* bitmap = texture.GetBitmap(style);
        QImage image;
        EXPECT_TRUE(bitmap && BM_Util::Convert(*bitmap, image));
        return image.isNull() ? QColor(0, 0, 0, 0) : image.pixelColor(x, y);
    }
};

} // namespace

TEST_F(CM_TextureTest, ATextureShowsAnImageFilePerStyle)
{
    CM_Texture texture(kDay, UT_String("Bricks"), Fixture("rgb-3x2.png"), true);
    EXPECT_EQ(texture.GetKindOfColor(), 1);
    EXPECT_FALSE(texture.IsCorrection());
    EXPECT_EQ(texture.GetName(), UT_String("Bricks"));
    ASSERT_NE(texture.GetBitmap(kDay), nullptr);
    EXPECT_EQ(texture.GetBitmap(kDay)->GetWidth(), 3u);
    EXPECT_EQ(texture.GetBitmap(kDay)->GetHeight(), 2u);
    EXPECT_EQ(Pixel(texture, kDay, 2, 0), QColor(0, 0, 255, 255));
    EXPECT_EQ(Pixel(texture, kDay, 2, 1).alpha(), 0);
    EXPECT_TRUE(texture.IsTile(kDay));

    // A copied style shares the image and keeps its own tiling.
    texture.DuplicateStyle(kDay, kNight);
    EXPECT_EQ(texture.GetZVTBitmap(kNight), texture.GetZVTBitmap(kDay));
    texture.SetTiling(kNight, false);
    EXPECT_FALSE(texture.IsTile(kNight));
    EXPECT_TRUE(texture.IsTile(kDay));

    // A file that cannot be read leaves the style without image; the others keep theirs.
    EXPECT_FALSE(texture.ChangeTexture(kNight, Fixture("missing.png")));
    EXPECT_EQ(texture.GetBitmap(kNight), nullptr);
    EXPECT_FALSE(texture.IsTile(kNight)) << "changing the image keeps the tiling";
    EXPECT_NE(texture.GetBitmap(kDay), nullptr);
    EXPECT_TRUE(texture.ChangeTexture(kNight, Fixture("rgb-3x2.png")));
    EXPECT_NE(texture.GetZVTBitmap(kNight), texture.GetZVTBitmap(kDay));

    // A style the texture lacks shows its first style.
    EXPECT_EQ(texture.GetZVTBitmap(CM_StyleId(99)), texture.GetZVTBitmap(kDay));
    EXPECT_TRUE(texture.RemoveStyle(kNight));
    EXPECT_FALSE(texture.HasVersion(kNight));

    CM_Texture bare;
    EXPECT_EQ(bare.GetBitmap(kDay), nullptr);
    EXPECT_FALSE(bare.IsTile(kDay));
    EXPECT_FALSE(bare.GetCanvasObjId(kDay).IsValid());
}

TEST_F(CM_TextureTest, TexturesOfABitmapKeepTheirIdWhenAsked)
{
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(4, 4);
    CM_Texture const kept(kDay, UT_String("t"), pixels, false, 4711);
    EXPECT_EQ(kept.GetColorId(), CM_ColorId_t(4711));
    EXPECT_FALSE(kept.IsTile(kDay));
    ASSERT_NE(kept.GetBitmap(kDay), nullptr);
    EXPECT_EQ(kept.GetBitmap(kDay)->GetWidth(), 4u);
    CM_Texture const fresh(kDay, UT_String("t"), new BM_PixelMap<BM_PixelRgba32>(2, 2), true);
    EXPECT_NE(fresh.GetColorId(), CM_ColorId_t(-1));
    CM_Texture const none(kDay, UT_String("t"), static_cast<BM_Bitmap*>(nullptr), true);
    EXPECT_EQ(none.GetBitmap(kDay), nullptr);
}

TEST_F(CM_TextureTest, ImagesRegisterWithTheCanvasForTheirLifetime)
{
    RecordingCanvasRegistry registry;
    VS_CanvasObjId id;
    {
        CM_Texture texture(kDay, UT_String("t"), Fixture("rgb-3x2.png"), true);
        id = texture.GetCanvasObjId(kDay);
        ASSERT_TRUE(id.IsValid());
        ASSERT_GE(registry.calls.size(), 1u);
        EXPECT_EQ(registry.calls[0].kind, CanvasCall::eTexture);
        EXPECT_EQ(registry.calls[0].id, id);
        EXPECT_EQ(registry.calls[0].object, texture.GetZVTBitmap(kDay));
        registry.calls.clear();
        texture.SetTiling(kDay, false);
        ASSERT_EQ(registry.calls.size(), 1u);
        EXPECT_EQ(registry.calls[0].kind, CanvasCall::eTile);
        EXPECT_FALSE(registry.calls[0].tile);

        // Copies share the image, so its registration outlives the original texture.
        std::unique_ptr<CM_BaseColorObj> copy(texture.Clone());
        registry.calls.clear();
    }
    ASSERT_EQ(registry.calls.size(), 1u);
    EXPECT_EQ(registry.calls[0].kind, CanvasCall::eDestroy);
    EXPECT_EQ(registry.calls[0].id, id);
}

TEST_F(CM_TextureTest, AnImageOverAnotherOwnersCanvasObjectLeavesItAlone)
{
    RecordingCanvasRegistry registry;
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    {
        CM_ShareTextureData const share(id);
        EXPECT_EQ(share.GetCanvasObjId(), id);
        EXPECT_EQ(share.GetBitmap(), nullptr);
    }
    // It registered nothing, so its end destroys nothing: the canvas object is its registrar's.
    EXPECT_TRUE(registry.calls.empty());
}

TEST_F(CM_TextureTest, SelfContainedStreamsCarryTheImageAsItCame)
{
    CM_Texture texture(kDay, UT_String("t"), Fixture("rgb-3x2.png"), true);
    texture.DuplicateStyle(kDay, kNight);
    texture.SetTiling(kNight, false);
    texture.SetDeformable(false);
    std::vector<unsigned char> const bytes = StoreTyped(texture);
    std::vector<unsigned char> const original = FileBytes(ZVS_TEST_DATA_DIR "/rgb-3x2.png");
    // One image for the two styles that share it, written byte for byte.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), original.begin(), original.end()), bytes.end());
    EXPECT_LT(bytes.size(), 2 * original.size());

    auto const loaded = LoadTyped<CM_Texture>(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetColorId(), texture.GetColorId());
    EXPECT_FALSE(loaded->IsDeformable());
    EXPECT_TRUE(loaded->IsTile(kDay));
    EXPECT_FALSE(loaded->IsTile(kNight));
    EXPECT_EQ(loaded->GetZVTBitmap(kDay), loaded->GetZVTBitmap(kNight)) << "still shared after reading";
    EXPECT_EQ(Pixel(*loaded, kNight, 0, 0), QColor(255, 0, 0, 255));
    ASSERT_NE(loaded->GetTextureData(kDay), nullptr);
    EXPECT_EQ(loaded->GetTextureData(kDay)->GetShareData()->GetEncodedImage(), original);

    // A bitmap without file is encoded once, losslessly.
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(2, 1);
    QImage image(2, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(10, 20, 30, 40));
    image.setPixelColor(1, 0, QColor(250, 240, 230, 255));
    ASSERT_TRUE(BM_Util::Convert(image, *pixels));
    CM_Texture const painted(kDay, UT_String("p"), pixels, true);
    auto const reread = LoadTyped<CM_Texture>(StoreTyped(painted));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(Pixel(*reread, kDay, 0, 0), QColor(10, 20, 30, 40));
    EXPECT_EQ(Pixel(*reread, kDay, 1, 0), QColor(250, 240, 230, 255));
    EXPECT_EQ(reread->GetTextureData(kDay)->GetShareData()->GetImageFormat(), "png");
}

TEST_F(CM_TextureTest, ProjectFilesKeepImagesInTheTexturesFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CM_PaletteList list;
    CM_Palette* palette = list.CreateNewPalette(UT_String("P"), UT_String("Day"));
    auto* texture =
        new CM_Texture(palette->GetCurrentStyleId(), UT_String("t"), Fixture("rgb-3x2.png"), true);
    palette->AddColor(texture);
    PL_FileSpec const path(UT_String(folder.filePath("project.zvp")));
    DB_FileIO::StoreFile(path, &list, DB_FileIO::eProjectFile, nullptr);

    QDir const textures(folder.filePath("Textures"));
    QStringList const files = textures.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << "the image beside the project, not in it";
    EXPECT_EQ(FileBytes(textures.filePath(files[0])), FileBytes(ZVS_TEST_DATA_DIR "/rgb-3x2.png"));
    std::vector<unsigned char> const project = FileBytes(folder.filePath("project.zvp"));
    std::vector<unsigned char> const image = FileBytes(ZVS_TEST_DATA_DIR "/rgb-3x2.png");
    EXPECT_EQ(std::search(project.begin(), project.end(), image.begin(), image.end()), project.end());

    CM_PaletteList loaded;
    DB_FileIO::LoadFile(path, &loaded, DB_FileIO::eProjectFile, nullptr);
    ASSERT_EQ(loaded.GetNumberOfPalettes(), 1);
    auto const* reread = dynamic_cast<CM_Texture const*>(loaded.GetPalette(0u)->GetColorAt(0));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(Pixel(*reread, palette->GetCurrentStyleId(), 1, 0), QColor(0, 255, 0, 255));

    // Saving again keeps the image's name; the folder holds one file still.
    DB_FileIO::StoreFile(path, &loaded, DB_FileIO::eProjectFile, nullptr);
    EXPECT_EQ(textures.entryList(QDir::Files), files);

    // Without its image file the project still opens, with a message and a texture without image.
    ASSERT_TRUE(QFile::remove(textures.filePath(files[0])));
    DB_File file;
    ASSERT_TRUE(file.OpenForInput(path));
    CPersistentStore in(&file, false);
    DB_FileIO::ParseHeader(in, DB_FileIO::eProjectFile);
    CM_PaletteList missing;
    missing.Load(in);
    EXPECT_EQ(in.GetLoadMessages(),
              (std::set<UT_String>{UT_String("Bitmap image file was not found.\n[E1009]")}));
    auto const* empty = dynamic_cast<CM_Texture const*>(missing.GetPalette(0u)->GetColorAt(0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetBitmap(palette->GetCurrentStyleId()), nullptr);
}

TEST_F(CM_TextureTest, ImageNamesFromAFileStayInsideTheTexturesFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An image outside the textures folder, which a crafted name would reach.
    QFile::copy(ZVS_TEST_DATA_DIR "/rgb-3x2.png", folder.filePath("secret.png"));
    QDir().mkpath(folder.filePath("Textures"));
    for (char const* name : {"../secret.png", "..", ".", "", "a/b.png"})
    {
        // Type id, format "png", placement 2 and the name.
        DB_MemFile memory;
        {
            CPersistentStore out(&memory, true);
            out << static_cast<unsigned short>(125) << UT_String("png") << static_cast<unsigned char>(2)
                << UT_String(name);
        }
        PL_FileSpec const path(UT_String(folder.filePath("crafted.bin")));
        {
            QFile file(path.GetFilePath().ToQString());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<char const*>(memory.GetBuffer()), memory.GetLength());
        }
        DB_File file;
        ASSERT_TRUE(file.OpenForInput(path));
        CPersistentStore in(&file, false);
        std::unique_ptr<CPersistentObjBase> object(in.LoadDynamic());
        auto const* share = dynamic_cast<CM_ShareTextureData const*>(object.get());
        ASSERT_NE(share, nullptr) << name;
        EXPECT_EQ(share->GetBitmap(), nullptr) << name;
        EXPECT_TRUE(share->GetEncodedImage().empty()) << name;
        EXPECT_EQ(in.GetLoadMessages().size(), 1u) << name;
    }
}

TEST_F(CM_TextureTest, DamagedStreamsFailCleanly)
{
    CM_Texture texture(kDay, UT_String("t"), Fixture("rgb-3x2.png"), true);
    std::vector<unsigned char> const good = StoreTyped(texture);
    for (std::size_t length = 2; length < good.size(); ++length)
        EXPECT_THROW(
            LoadTyped<CM_Texture>(std::vector<unsigned char>(good.begin(), good.begin() + long(length))),
            DB_Exception)
            << length;

    // Base fields: type id, id, name "t", deformable flag; then the image count and the image's type id,
    // format "png" and placement.
    std::size_t const imageCount = 2 + 8 + 6 + 1;
    std::size_t const placement = imageCount + 4 + 2 + 10;
    std::size_t const byteCount = placement + 1;
    struct Case
    {
        std::size_t offset;
        std::vector<unsigned char> patch;
        char const* what;
    };
    for (Case const& c : {Case{imageCount, {0xff, 0xff, 0xff, 0x0f}, "image count beyond the stream"},
                          Case{placement, {7}, "unknown placement"},
                          Case{byteCount, {0xff, 0xff, 0xff, 0x7f}, "image size beyond the stream"},
                          Case{good.size() - 4, {1, 0, 0, 0}, "image index out of range"},
                          Case{good.size() - 4, {0xfe, 0xff, 0xff, 0xff}, "image index -2"}})
    {
        std::vector<unsigned char> bytes = good;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<long>(c.offset));
        EXPECT_THROW(LoadTyped<CM_Texture>(bytes), DB_Exception) << c.what;
    }
}

TEST_F(CM_TextureTest, ThumbnailsFitTheImageIntoASquare)
{
    CM_Texture texture(kDay, UT_String("t"), Fixture("rgb-3x2.png"), true);
    if (!test_support::GuiTestApplication())
        GTEST_SKIP() << "no GUI application";
    for (int side : {64, 16})
    {
        PL_Bitmap const thumbnail =
            side == 64 ? texture.GetDisplayBmp64x64(kDay) : texture.GetDisplayBmp16x16(kDay);
        ASSERT_TRUE(thumbnail.IsValid()) << side;
        QImage const image = thumbnail.GetQPixmap()->toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        // Three by two fills the width and leaves transparent bands above and below.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << side;
        EXPECT_EQ(image.pixelColor(side - 1, side - 1).alpha(), 0) << side;
        bool red = false;
        for (int y = 0; y < side; ++y)
            red = red || image.pixelColor(1, y) == QColor(255, 0, 0, 255);
        EXPECT_TRUE(red) << side;
    }
    CM_Texture bare;
    EXPECT_FALSE(bare.GetDisplayBmp64x64(kDay).IsValid());
}

} // namespace cm_texture_test
