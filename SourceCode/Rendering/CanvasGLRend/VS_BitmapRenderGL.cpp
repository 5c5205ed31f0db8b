#include "VS_BitmapRenderGL.h"

#include "BM_Bitmap.h"
#include "BM_Quadtree.h"
#include "BM_RLECompressedGray8Bitmap.h"
#include "BM_ReducedBitmap.h"
#include "BM_Util.h"
#include "VS_CanvasGL.h"
#include "VS_FrameworkGL.h"
#include "VS_GLFunctions.h"

#include <QOpenGLFunctions_2_1>

#include <algorithm>
#include <typeinfo>

namespace
{
// Tiles need room for a pixel of border on each side and something between.
constexpr unsigned kSmallestTile = 4;

// 0x803B: four bits of alpha, how grey bitmaps are kept on the GPU.
constexpr GLint kAlpha4 = 0x803B;

template <class P> struct UploadFormat;
template <> struct UploadFormat<BM_PixelRgb24>
{
    static constexpr GLint kInternal = GL_RGB;
    static constexpr GLenum kFormat = GL_RGB;
};
template <> struct UploadFormat<BM_PixelRgba32>
{
    static constexpr GLint kInternal = GL_RGBA;
    static constexpr GLenum kFormat = GL_RGBA;
};
template <> struct UploadFormat<BM_PixelGray8>
{
    static constexpr GLint kInternal = kAlpha4;
    static constexpr GLenum kFormat = GL_ALPHA;
};

// The pixel type the GPU takes a pixel type as: BGR(A) is converted to RGB(A) first.
template <class P> struct UploadPixel
{
    using Type = P;
};
template <> struct UploadPixel<BM_PixelBgr24>
{
    using Type = BM_PixelRgb24;
};
template <> struct UploadPixel<BM_PixelBgra32>
{
    using Type = BM_PixelRgba32;
};

template <class P> VS_CanvasTextureObjGL* Upload(BM_PixelMap<P> const& map, VS_CanvasGL& canvas)
{
    QOpenGLFunctions_2_1* const gl = VS_GL();
    if (!gl || !canvas.BeginTexture())
        return nullptr;
    {
        BM_Bitmap::PixelLock lock(map);
        if (unsigned char const* const pixels = lock.ReadData())
        {
            // Pixel-map rows are padded to multiples of 4 bytes.
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, UploadFormat<P>::kInternal,
                             static_cast<GLsizei>(map.GetWidth()), static_cast<GLsizei>(map.GetHeight()), 0,
                             UploadFormat<P>::kFormat, GL_UNSIGNED_BYTE, pixels);
        }
    }
    return static_cast<VS_CanvasTextureObjGL*>(canvas.EndTexture());
}

// The value byte of the last grey-level annotation of a kind, or the default.
unsigned char GreyLevel(BM_Bitmap const& bitmap, std::uint32_t kind, unsigned char fallback)
{
    BM_Bitmap::BufferRef ref;
    bitmap.GetRef(ref, false);
    if (ref.IsNull())
        return fallback;
    unsigned char value = fallback;
    for (auto* record = bitmap.AnnotationBegin(ref); record != bitmap.AnnotationEnd(ref);
         record = bitmap.AnnotationNext(record, ref))
    {
        if (record->getType() == kind && record->getSize() > sizeof(BM_Bitmap::AnnotationDataHeader_t))
            value = record->data()[0];
    }
    return value;
}

void RenderGrey(VS_CanvasGL& canvas, BM_Bitmap const& source, BM_Bitmap const& annotated,
                VS_TilingRecords* records)
{
    BM_PixelMap<BM_PixelGray8> copy;
    if (!BM_Util::Convert(copy, source))
        return;
    unsigned char const low = GreyLevel(annotated, BM_Bitmap::eAnnotationBlackLevel, 0);
    unsigned char const high = GreyLevel(annotated, BM_Bitmap::eAnnotationWhiteLevel, 255);
    if (low != 0 || high != 255)
        BM_Util::AdjustMinMaxScale(&copy, low, high, 0, 255);
    VS_BitmapRenderGLGrey(copy).RenderWithTileInfo(canvas, annotated, records);
}
} // namespace

unsigned Sg_GetOpenGLMaxTextureSize()
{
    VS_Framework* framework = VS_Framework::m_pInst;
    if (!framework)
        framework = VS_FrameworkGL::GetInstance();
    return std::max(framework->MaximumTileSize(), kSmallestTile);
}

unsigned Sg_GetBestPower2Size(unsigned n, bool clamp)
{
    if (n == 0)
        return 0;
    unsigned long long power = 1;
    while (power < n)
        power <<= 1;
    if (clamp)
    {
        unsigned const maximum = Sg_GetOpenGLMaxTextureSize();
        if (maximum < power)
            return maximum;
    }
    return static_cast<unsigned>(std::min<unsigned long long>(power, 0x80000000ull));
}

// --- Pixel maps. ---

template <class Map, bool Grey>
VS_CanvasTextureObjGL* VS_BitmapRenderGL<Map, Grey>::MakeTexture(Map& map, VS_CanvasGL& canvas)
{
    using P = typename Map::Pixel;
    using U = typename UploadPixel<P>::Type;
    if constexpr (std::is_same_v<P, U>)
    {
        return Upload(map, canvas);
    }
    else
    {
        BM_PixelMap<U> converted;
        if (!BM_Util::Convert(converted, map))
            return nullptr;
        return Upload(converted, canvas);
    }
}

template <class Map, bool Grey>
void VS_BitmapRenderGL<Map, Grey>::Cut(VS_CanvasGL& canvas, unsigned x, unsigned y, unsigned w, unsigned h,
                                       VS_TilingRecords* records)
{
    unsigned const step = Sg_GetOpenGLMaxTextureSize() - 2;
    for (unsigned long long px = x; px < static_cast<unsigned long long>(x) + w; px += step)
    {
        for (unsigned long long py = y; py < static_cast<unsigned long long>(y) + h; py += step)
        {
            unsigned const pw = static_cast<unsigned>(std::min<unsigned long long>(x + w - px, step));
            unsigned const ph = static_cast<unsigned>(std::min<unsigned long long>(y + h - py, step));
            RenderAreaWithOverlap(canvas, static_cast<unsigned>(px), static_cast<unsigned>(py), pw, ph,
                                  records);
        }
    }
}

template <class Map, bool Grey>
void VS_BitmapRenderGL<Map, Grey>::RenderArea(VS_CanvasGL& canvas, VS_TilingRecords* records)
{
    unsigned const width = m_map.GetWidth();
    unsigned const height = m_map.GetHeight();
    if (width == 0 || height == 0)
        return;
    unsigned const maximum = Sg_GetOpenGLMaxTextureSize();
    if (width > maximum || height > maximum)
    {
        Cut(canvas, 0, 0, width, height, records);
        return;
    }
    unsigned const pw = Sg_GetBestPower2Size(width, true);
    unsigned const ph = Sg_GetBestPower2Size(height, true);
    Map padded(pw, ph);
    BM_Util::BitBlt(padded, 0, 0, static_cast<int>(width), static_cast<int>(height), m_map, 0, 0);
    int const w = static_cast<int>(width);
    int const h = static_cast<int>(height);
    // The padding repeats the last column and row, so that filtering at the edge finds no black.
    if (width < pw)
        BM_Util::BitBlt(padded, w, 0, 1, h, padded, w - 1, 0);
    if (height < ph)
        BM_Util::BitBlt(padded, 0, h, w, 1, padded, 0, h - 1);
    if (width < pw && height < ph)
        BM_Util::BitBlt(padded, w, h, 1, 1, padded, w - 1, h - 1);
    VS_CanvasTextureObjGL* const texture = MakeTexture(padded, canvas);
    canvas.RenderOneTile(texture, 0.0f, 0.0f, static_cast<float>(width) / static_cast<float>(pw),
                         static_cast<float>(height) / static_cast<float>(ph), 0.0f, 0.0f, 1.0f, 1.0f);
}

template <class Map, bool Grey>
void VS_BitmapRenderGL<Map, Grey>::RenderAreaWithOverlap(VS_CanvasGL& canvas, unsigned x, unsigned y,
                                                         unsigned w, unsigned h, VS_TilingRecords* records)
{
    unsigned const width = m_map.GetWidth();
    unsigned const height = m_map.GetHeight();
    // Areas come from tile lists stored with the bitmap: only what lies inside it is drawn.
    if (w == 0 || h == 0 || x >= width || y >= height)
        return;
    w = std::min(w, width - x);
    h = std::min(h, height - y);
    unsigned const maximum = Sg_GetOpenGLMaxTextureSize();
    if (w > maximum - 2 || h > maximum - 2)
    {
        Cut(canvas, x, y, w, h, records);
        return;
    }
    unsigned const pw = Sg_GetBestPower2Size(w + 2, true);
    unsigned const ph = Sg_GetBestPower2Size(h + 2, true);
    Map padded(pw, ph);
    unsigned const left = x > 0 ? 1 : 0;
    unsigned const top = y > 0 ? 1 : 0;
    bool const rightEdge = x + w == width;
    bool const bottomEdge = y + h == height;
    int const cw = static_cast<int>(w + left + (rightEdge ? 0 : 1));
    int const ch = static_cast<int>(h + top + (bottomEdge ? 0 : 1));
    BM_Util::BitBlt(padded, 0, 0, cw, ch, m_map, static_cast<int>(x - left), static_cast<int>(y - top));
    if (rightEdge)
        BM_Util::BitBlt(padded, cw, 0, 1, ch, padded, cw - 1, 0);
    if (bottomEdge)
        BM_Util::BitBlt(padded, 0, ch, cw, 1, padded, 0, ch - 1);
    if (rightEdge && bottomEdge)
        BM_Util::BitBlt(padded, cw, ch, 1, 1, padded, cw - 1, ch - 1);
    VS_CanvasTextureObjGL* const texture = MakeTexture(padded, canvas);
    float const fpw = static_cast<float>(pw);
    float const fph = static_cast<float>(ph);
    float const fw = static_cast<float>(width);
    float const fh = static_cast<float>(height);
    canvas.RenderOneTile(texture, static_cast<float>(left) / fpw, static_cast<float>(top) / fph,
                         static_cast<float>(w + left) / fpw, static_cast<float>(h + top) / fph,
                         static_cast<float>(x) / fw, static_cast<float>(y) / fh,
                         static_cast<float>(x + w) / fw, static_cast<float>(y + h) / fh);
}

template <class Map, bool Grey>
void VS_BitmapRenderGL<Map, Grey>::RenderWithTileInfo(VS_CanvasGL& canvas, BM_Bitmap const& annotated,
                                                      VS_TilingRecords* records)
{
    BM_Quadtree::TileInfo tiles;
    bool found = false;
    {
        BM_Bitmap::BufferRef ref;
        annotated.GetRef(ref, false);
        if (!ref.IsNull())
        {
            for (auto* record = annotated.AnnotationBegin(ref); record != annotated.AnnotationEnd(ref);
                 record = annotated.AnnotationNext(record, ref))
            {
                if (record->getType() != BM_Bitmap::eAnnotationQuadtree)
                    continue;
                std::uint32_t const size = record->getSize();
                std::uint32_t const header = sizeof(BM_Bitmap::AnnotationDataHeader_t);
                tiles.InitWithBuffer(record->data(), static_cast<int>(size > header ? size - header : 0));
                found = true;
                break;
            }
        }
    }
    if (!found)
    {
        RenderArea(canvas, records);
        return;
    }
    unsigned const width = m_map.GetWidth();
    unsigned const height = m_map.GetHeight();
    for (BM_Quadtree::Tile const& tile : tiles.GetTiles())
    {
        if (tile.x >= width || tile.y >= height)
            continue;
        RenderAreaWithOverlap(canvas, tile.x, tile.y, std::min(tile.size, width - tile.x),
                              std::min(tile.size, height - tile.y), records);
    }
}

template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelRgb24>, false>;
template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelBgr24>, false>;
template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelRgba32>, false>;
template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelBgra32>, false>;
template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelGray8>, true>;

// --- Reduced bitmaps. ---

VS_CanvasTextureObjGL* VS_ReducedBitmapRenderGL::MakeTexture(VS_CanvasGL& canvas, unsigned char const* pixels,
                                                             float width, float height, unsigned depth)
{
    QOpenGLFunctions_2_1* const gl = VS_GL();
    if (!gl || !canvas.BeginTexture())
        return nullptr;
    GLenum const format = depth == 24 ? GL_RGB : GL_RGBA;
    if (pixels && (depth == 24 || depth == 32))
    {
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width),
                         static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, pixels);
    }
    return static_cast<VS_CanvasTextureObjGL*>(canvas.EndTexture());
}

void VS_ReducedBitmapRenderGL::RenderArea(VS_CanvasGL& canvas, VS_TilingRecords* records)
{
    BM_Bitmap::PixelLock lock(m_bitmap);
    unsigned char const* const buffer = lock.ReadData();
    BM_Tiling const& tiling = m_bitmap.GetTiling();
    float const w = static_cast<float>(m_bitmap.GetWidth());
    float const h = static_cast<float>(m_bitmap.GetHeight());
    float const tw = static_cast<float>(tiling.tileWidth);
    float const th = static_cast<float>(tiling.tileHeight);
    unsigned const depth = m_bitmap.GetDepth();
    if (!buffer || w == 0.0f || h == 0.0f || tw == 0.0f || th == 0.0f)
        return;
    auto record = [records](float const(&values)[8])
    {
        if (!records)
            return;
        VS_CanvasObjBuilder::TextureTilingInfo info;
        std::copy(values, values + 8, info.m_values);
        records->push_back(info);
    };
    if (!tiling.tiled)
    {
        VS_CanvasTextureObjGL* const texture = MakeTexture(canvas, buffer, tw, th, depth);
        record({0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, w / tw, h / th});
        canvas.RenderOneTile(texture, 0.0f, 0.0f, w / tw, h / th, 0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    std::size_t const bufferSize = lock.Size();
    std::size_t offset = 0;
    for (BM_Tiling::Tile const& tile : tiling.tiles)
    {
        // A tile beyond the buffer is drawn without pixels.
        bool const inside = offset + tiling.bytesPerTile <= bufferSize;
        VS_CanvasTextureObjGL* const texture =
            MakeTexture(canvas, inside ? buffer + offset : nullptr, tw, th, depth);
        offset += tiling.bytesPerTile;
        float const values[8] = {tile.x / w,
                                 tile.y / h,
                                 (tile.x + static_cast<float>(tile.width)) / w,
                                 (tile.y + static_cast<float>(tile.height)) / h,
                                 1.0f / tw,
                                 1.0f / th,
                                 (1.0f + static_cast<float>(tile.width)) / tw,
                                 (1.0f + static_cast<float>(tile.height)) / th};
        record(values);
        canvas.RenderOneTile(texture, values[4], values[5], values[6], values[7], values[0], values[1],
                             values[2], values[3]);
    }
}

// --- Choosing the uploader. ---

void VS_AddBitmapGL(VS_CanvasGL& canvas, BM_Bitmap const& bitmap, VS_TilingRecords* records)
{
    std::type_info const& type = typeid(bitmap);
    if (type == typeid(BM_PixelMap<BM_PixelGray8>) || type == typeid(BM_RLECompressedGray8Bitmap))
        RenderGrey(canvas, bitmap, bitmap, records);
    else if (type == typeid(BM_PixelMap<BM_PixelRgb24>))
        VS_BitmapRenderGLRgb(static_cast<BM_PixelMap<BM_PixelRgb24> const&>(bitmap)).Render(canvas, records);
    else if (type == typeid(BM_PixelMap<BM_PixelBgr24>))
        VS_BitmapRenderGLBgr(static_cast<BM_PixelMap<BM_PixelBgr24> const&>(bitmap)).Render(canvas, records);
    else if (type == typeid(BM_PixelMap<BM_PixelRgba32>))
        VS_BitmapRenderGLRgba(static_cast<BM_PixelMap<BM_PixelRgba32> const&>(bitmap))
            .Render(canvas, records);
    else if (type == typeid(BM_PixelMap<BM_PixelBgra32>))
        VS_BitmapRenderGLBgra(static_cast<BM_PixelMap<BM_PixelBgra32> const&>(bitmap))
            .Render(canvas, records);
    else if (type == typeid(BM_ReducedBitmap))
        VS_ReducedBitmapRenderGL(static_cast<BM_ReducedBitmap const&>(bitmap)).Render(canvas, records);
}
