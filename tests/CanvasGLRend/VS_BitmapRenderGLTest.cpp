#include "GLTestSupport.h"

#include "BM_Bitmap.h"
#include "BM_PixelMap.h"
#include "BM_Quadtree.h"
#include "BM_ReducedBitmap.h"
#include "VS_BitmapRenderGL.h"
#include "VS_CanvasObj.h"

#include <QOpenGLFunctions_2_1>

namespace vs_bitmap_render_gl_test
{

using namespace gl_test;

namespace
{
// A texture's level 0 as it lies on the GPU.
struct Texels
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> bytes;

    unsigned char const* At(int x, int y) const
    {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
    std::vector<unsigned char> Pixel(int x, int y) const { return {At(x, y), At(x, y) + channels}; }
};

Texels Download(VS_TexturePtr const& texture, GLenum format, int channels)
{
    auto const* gl = dynamic_cast<VS_CanvasTextureObjGL const*>(texture.get());
    Texels t;
    if (!gl)
        return t;
    Gl()->glBindTexture(GL_TEXTURE_2D, gl->GetName());
    Gl()->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    Gl()->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.channels = channels;
    t.bytes.assign(static_cast<std::size_t>(t.width) * t.height * channels, 0);
    Gl()->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!t.bytes.empty())
        Gl()->glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, t.bytes.data());
    Gl()->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    Gl()->glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// Distinct colours, so that every copied pixel can be traced to its source.
template <class P> P ColourAt(unsigned x, unsigned y);
template <> BM_PixelRgb24 ColourAt(unsigned x, unsigned y)
{
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y), static_cast<unsigned char>(x >> 8)};
}
template <> BM_PixelBgr24 ColourAt(unsigned x, unsigned y)
{
    BM_PixelRgb24 const c = ColourAt<BM_PixelRgb24>(x, y);
    return {c.b, c.g, c.r};
}
template <> BM_PixelRgba32 ColourAt(unsigned x, unsigned y)
{
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y), static_cast<unsigned char>(x >> 8),
            static_cast<unsigned char>(255 - y)};
}
template <> BM_PixelBgra32 ColourAt(unsigned x, unsigned y)
{
    BM_PixelRgba32 const c = ColourAt<BM_PixelRgba32>(x, y);
    return {c.b, c.g, c.r, c.a};
}

template <class P> std::unique_ptr<BM_PixelMap<P>> Pattern(unsigned width, unsigned height)
{
    auto map = std::make_unique<BM_PixelMap<P>>(width, height);
    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
            map->SetPixelAt(x, y, ColourAt<P>(x, y));
    }
    return map;
}

std::vector<unsigned char> Rgb(unsigned x, unsigned y)
{
    BM_PixelRgb24 const c = ColourAt<BM_PixelRgb24>(x, y);
    return {c.r, c.g, c.b};
}

class VS_BitmapRenderGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_framework = std::make_unique<FixedTileFramework>(1024);
    }
    void TearDown() override
    {
        m_object.reset();
        m_framework.reset();
        GLTest::TearDown();
    }

    // Records a bitmap into a canvas object, as a bitmap drawing does.
    VS_CanvasObj& Record(BM_Bitmap const& bitmap, VS_TilingRecords* records = nullptr)
    {
        m_canvas->Begin(false);
        m_canvas->AddBitmap(bitmap, records);
        m_object.reset(m_canvas->End());
        return *m_object;
    }
    // The textures of the recorded object (entry 0 is the empty entry).
    std::vector<VS_TexturePtr> Textures() const
    {
        std::vector<VS_TexturePtr> textures = m_object->m_textures;
        if (!textures.empty())
            textures.erase(textures.begin());
        return textures;
    }
    // The texture rectangle (s0, t0, s1, t1) of tile i, from its recorded coordinates.
    std::vector<float> TextureRect(std::size_t tile) const
    {
        auto const& c = m_object->m_texCoords;
        return {c[6 * tile].s, c[6 * tile].t, c[6 * tile + 2].s, c[6 * tile + 2].t};
    }
    // The tile's left and right edges in the bitmap's unit square.
    std::pair<float, float> TileColumns(std::size_t tile) const
    {
        auto const& v = m_object->m_vertices;
        return {v[6 * tile].x + 0.5f, v[6 * tile + 1].x + 0.5f};
    }

    std::unique_ptr<FixedTileFramework> m_framework;
    std::unique_ptr<VS_CanvasObj> m_object;
};
} // namespace

TEST_F(VS_BitmapRenderGLTest, ASmallBitmapIsPaddedToPowersOfTwoRepeatingItsEdges)
{
    auto const bitmap = Pattern<BM_PixelRgb24>(100, 60);
    Record(*bitmap);
    auto const textures = Textures();
    ASSERT_EQ(1u, textures.size());
    Texels const t = Download(textures[0], GL_RGB, 3);
    ASSERT_EQ(128, t.width);
    ASSERT_EQ(64, t.height);
    EXPECT_EQ(Rgb(0, 0), t.Pixel(0, 0));
    EXPECT_EQ(Rgb(99, 59), t.Pixel(99, 59));
    for (int y = 0; y < 60; y += 7)
        EXPECT_EQ(Rgb(99, y), t.Pixel(100, y)) << y;
    for (int x = 0; x < 100; x += 9)
        EXPECT_EQ(Rgb(x, 59), t.Pixel(x, 60)) << x;
    EXPECT_EQ(Rgb(99, 59), t.Pixel(100, 60));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 100.0f / 128, 60.0f / 64}), TextureRect(0));
    EXPECT_EQ((std::pair<float, float>{0.0f, 1.0f}), TileColumns(0));
}

TEST_F(VS_BitmapRenderGLTest, APowerOfTwoBitmapIsOneTextureAsItIs)
{
    auto const bitmap = Pattern<BM_PixelRgb24>(64, 64);
    Record(*bitmap);
    auto const textures = Textures();
    ASSERT_EQ(1u, textures.size());
    Texels const t = Download(textures[0], GL_RGB, 3);
    EXPECT_EQ(64, t.width);
    EXPECT_EQ(64, t.height);
    EXPECT_EQ(Rgb(63, 63), t.Pixel(63, 63));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}), TextureRect(0));
}

TEST_F(VS_BitmapRenderGLTest, AWideBitmapIsCutIntoBorderedTiles)
{
    auto const bitmap = Pattern<BM_PixelRgb24>(3000, 100);
    Record(*bitmap);
    auto const textures = Textures();
    ASSERT_EQ(3u, textures.size());
    // Cut at 0, 1022 and 2044: tiles 1022, 1022 and 956 pixels wide.
    float const cuts[4] = {0, 1022, 2044, 3000};
    for (std::size_t i = 0; i < 3; ++i)
    {
        auto const [left, right] = TileColumns(i);
        EXPECT_FLOAT_EQ(cuts[i] / 3000, left) << i;
        EXPECT_FLOAT_EQ(cuts[i + 1] / 3000, right) << i;
    }
    Texels const first = Download(textures[0], GL_RGB, 3);
    EXPECT_EQ(1024, first.width);
    EXPECT_EQ(128, first.height);
    // No left border on the first tile; its right border is its neighbour's first column.
    EXPECT_EQ(Rgb(0, 5), first.Pixel(0, 5));
    EXPECT_EQ(Rgb(1022, 5), first.Pixel(1022, 5));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 1022.0f / 1024, 100.0f / 128}), TextureRect(0));

    Texels const middle = Download(textures[1], GL_RGB, 3);
    EXPECT_EQ(Rgb(1021, 5), middle.Pixel(0, 5));
    EXPECT_EQ(Rgb(1022, 5), middle.Pixel(1, 5));
    EXPECT_EQ(Rgb(2044, 5), middle.Pixel(1023, 5));
    EXPECT_EQ((std::vector<float>{1.0f / 1024, 0.0f, 1023.0f / 1024, 100.0f / 128}), TextureRect(1));

    Texels const last = Download(textures[2], GL_RGB, 3);
    EXPECT_EQ(Rgb(2043, 5), last.Pixel(0, 5));
    EXPECT_EQ(Rgb(2999, 5), last.Pixel(956, 5));
    EXPECT_EQ(Rgb(2999, 5), last.Pixel(957, 5));
    EXPECT_EQ(Rgb(2999, 99), last.Pixel(957, 100));
}

TEST_F(VS_BitmapRenderGLTest, BlueFirstBitmapsUploadTheTexelsOfRedFirstOnes)
{
    auto const rgb = Pattern<BM_PixelRgb24>(40, 30);
    auto const bgr = Pattern<BM_PixelBgr24>(40, 30);
    Record(*rgb);
    Texels const expectedRgb = Download(Textures().at(0), GL_RGB, 3);
    Record(*bgr);
    EXPECT_EQ(expectedRgb.bytes, Download(Textures().at(0), GL_RGB, 3).bytes);

    auto const rgba = Pattern<BM_PixelRgba32>(40, 30);
    auto const bgra = Pattern<BM_PixelBgra32>(40, 30);
    Record(*rgba);
    Texels const expectedRgba = Download(Textures().at(0), GL_RGBA, 4);
    EXPECT_EQ(255 - 7, expectedRgba.At(3, 7)[3]);
    Record(*bgra);
    EXPECT_EQ(expectedRgba.bytes, Download(Textures().at(0), GL_RGBA, 4).bytes);
}

TEST_F(VS_BitmapRenderGLTest, GreyLevelsAreStretchedIntoTheAlphaTexture)
{
    BM_PixelMap<BM_PixelGray8> grey(16, 16);
    for (unsigned x = 0; x < 16; ++x)
    {
        grey.SetPixelAt(x, 0, BM_PixelGray8{30});
        grey.SetPixelAt(x, 1, BM_PixelGray8{200});
        grey.SetPixelAt(x, 2, BM_PixelGray8{10});
    }
    unsigned char const low = 30;
    unsigned char const high = 200;
    ASSERT_TRUE(grey.AddAnnotation(BM_Bitmap::eAnnotationBlackLevel, &low, 1));
    ASSERT_TRUE(grey.AddAnnotation(BM_Bitmap::eAnnotationWhiteLevel, &high, 1));
    Record(grey);
    auto const textures = Textures();
    ASSERT_EQ(1u, textures.size());
    Texels const t = Download(textures[0], GL_ALPHA, 1);
    EXPECT_EQ(0, t.At(3, 0)[0]);
    EXPECT_EQ(255, t.At(3, 1)[0]);
    EXPECT_EQ(0, t.At(3, 2)[0]);
    auto const* gl = static_cast<VS_CanvasTextureObjGL const*>(textures[0].get());
    Gl()->glBindTexture(GL_TEXTURE_2D, gl->GetName());
    GLint alphaBits = 0;
    Gl()->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    Gl()->glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_LE(alphaBits, 8);
}

TEST_F(VS_BitmapRenderGLTest, AGreyTileListGivesOneTexturePerTile)
{
    BM_PixelMap<BM_PixelGray8> grey(300, 200);
    BM_Quadtree::TileInfo tiles;
    tiles.AddTile(0, 0, 64);
    tiles.AddTile(256, 128, 128);
    // A tile outside the bitmap, as a damaged file may list, gets nothing.
    tiles.AddTile(5000, 0, 64);
    std::vector<unsigned char> const stored = tiles.ToBuffer();
    ASSERT_TRUE(grey.AddAnnotation(BM_Bitmap::eAnnotationQuadtree, stored.data(),
                                   static_cast<std::uint32_t>(stored.size())));
    Record(grey);
    EXPECT_EQ(2u, Textures().size());
    // The second tile is cut at the bitmap's edges: 44 x 72 pixels.
    auto const [left, right] = TileColumns(1);
    EXPECT_FLOAT_EQ(256.0f / 300, left);
    EXPECT_FLOAT_EQ(1.0f, right);
}

TEST_F(VS_BitmapRenderGLTest, AReducedBitmapRecordsItsTiles)
{
    auto const source = Pattern<BM_PixelRgb24>(600, 300);
    std::unique_ptr<BM_ReducedBitmap> const reduced(BM_ReducedBitmap::Make(*source));
    ASSERT_TRUE(reduced);
    BM_Tiling const& tiling = reduced->GetTiling();
    ASSERT_TRUE(tiling.tiled);
    VS_TilingRecords records;
    Record(*reduced, &records);
    ASSERT_EQ(tiling.tiles.size(), records.size());
    EXPECT_EQ(tiling.tiles.size(), Textures().size());
    BM_Tiling::Tile const& tile = tiling.tiles[1];
    float const w = static_cast<float>(reduced->GetWidth());
    float const tw = static_cast<float>(tiling.tileWidth);
    EXPECT_FLOAT_EQ(tile.x / w, records[1].m_values[0]);
    EXPECT_FLOAT_EQ((tile.x + tile.width) / w, records[1].m_values[2]);
    EXPECT_FLOAT_EQ(1.0f / tw, records[1].m_values[4]);
    EXPECT_FLOAT_EQ((1.0f + tile.width) / tw, records[1].m_values[6]);
    Texels const t = Download(Textures()[1], GL_RGB, 3);
    EXPECT_EQ(int(tiling.tileWidth), t.width);

    // Pixel maps add no records.
    VS_TilingRecords none;
    Record(*source, &none);
    EXPECT_TRUE(none.empty());
}

TEST_F(VS_BitmapRenderGLTest, ReducedPixelsOfAnUnknownDepthLeaveTheTextureEmpty)
{
    std::vector<unsigned char> const pixels(16 * 16 * 4, 77);
    std::unique_ptr<VS_CanvasTextureObj> empty(
        VS_ReducedBitmapRenderGL::MakeTexture(*m_canvas, pixels.data(), 16, 16, 8));
    std::unique_ptr<VS_CanvasTextureObj> full(
        VS_ReducedBitmapRenderGL::MakeTexture(*m_canvas, pixels.data(), 16, 16, 32));
    ASSERT_TRUE(empty && full);
    EXPECT_EQ(0, empty->size());
    EXPECT_EQ(16 * 16 * 4, full->size());
}

TEST_F(VS_BitmapRenderGLTest, OtherBitmapTypesAddNothing)
{
    BM_PixelMap<BM_Pixel1> mask(32, 32);
    Record(mask);
    EXPECT_TRUE(Textures().empty());
    EXPECT_TRUE(m_object->m_vertices.empty());
}

TEST_F(VS_BitmapRenderGLTest, PowerOfTwoSizesAreClampedToTheTile)
{
    struct Case
    {
        unsigned n;
        bool clamp;
        unsigned expected;
    };
    Case const cases[] = {{0, true, 0},       {1, true, 1},        {100, true, 128},   {1024, true, 1024},
                          {1025, true, 1024}, {1025, false, 2048}, {5000, false, 8192}};
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, Sg_GetBestPower2Size(c.n, c.clamp)) << c.n << " " << c.clamp;
}

} // namespace vs_bitmap_render_gl_test
