#pragma once
// Bitmaps on the OpenGL canvas: a bitmap is cut into textures no larger than the framework's maximum tile
// size M, each padded to power-of-two sides and surrounded by a one-pixel border taken from its neighbours
// (so that filtered tiles meet without seams), uploaded once, and recorded as one textured rectangle per
// tile into the canvas object being built. Reduced bitmaps arrive already cut into tiles.
//
// Tiling records (VS_CanvasObjBuilder::TextureTilingInfo): x0, y0, x1, y1 the tile's rectangle in the
// bitmap's unit square (top-left origin, y down), then s0, t0, s1, t1 its texture rectangle. Only reduced
// bitmaps add records.

#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "VS_CanvasObjBuilder.h"

#include <vector>

class BM_Bitmap;
class BM_ReducedBitmap;
class VS_CanvasGL;
class VS_CanvasTextureObjGL;

using VS_TilingRecords = std::vector<VS_CanvasObjBuilder::TextureTilingInfo>;

// The maximum tile size M of the current rendering framework (square tiles): the limit of both texture sides.
unsigned Sg_GetOpenGLMaxTextureSize();
// 0 for 0; otherwise the smallest power of two not below n, or M when clamp is set and M is smaller.
unsigned Sg_GetBestPower2Size(unsigned n, bool clamp);

// Uploads a pixel map: Map is BM_PixelMap<P>; Grey is true only for the grey instance, whose textures are
// four-bit alpha textures.
template <class Map, bool Grey> class VS_BitmapRenderGL
{
public:
    explicit VS_BitmapRenderGL(Map const& map) : m_map(map) {}

    void Render(VS_CanvasGL& canvas, VS_TilingRecords* records) { RenderArea(canvas, records); }
    void RenderArea(VS_CanvasGL& canvas, VS_TilingRecords* records);
    // The area with a one-pixel border from each neighbour that exists; larger areas are cut first.
    void RenderAreaWithOverlap(VS_CanvasGL& canvas, unsigned x, unsigned y, unsigned w, unsigned h,
                               VS_TilingRecords* records);
    // Uploads the map as level 0 of a new texture (owned by the caller).
    VS_CanvasTextureObjGL* MakeTexture(Map& map, VS_CanvasGL& canvas);
    // Grey maps: only the tiles of the annotated bitmap's tile list (annotation kind 4) get textures; without
    // a list the whole map does.
    void RenderWithTileInfo(VS_CanvasGL& canvas, BM_Bitmap const& annotated, VS_TilingRecords* records);

private:
    void Cut(VS_CanvasGL& canvas, unsigned x, unsigned y, unsigned w, unsigned h, VS_TilingRecords* records);

    Map const& m_map;
};

using VS_BitmapRenderGLRgb = VS_BitmapRenderGL<BM_PixelMap<BM_PixelRgb24>, false>;
using VS_BitmapRenderGLBgr = VS_BitmapRenderGL<BM_PixelMap<BM_PixelBgr24>, false>;
using VS_BitmapRenderGLRgba = VS_BitmapRenderGL<BM_PixelMap<BM_PixelRgba32>, false>;
using VS_BitmapRenderGLBgra = VS_BitmapRenderGL<BM_PixelMap<BM_PixelBgra32>, false>;
using VS_BitmapRenderGLGrey = VS_BitmapRenderGL<BM_PixelMap<BM_PixelGray8>, true>;

extern template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelRgb24>, false>;
extern template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelBgr24>, false>;
extern template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelRgba32>, false>;
extern template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelBgra32>, false>;
extern template class VS_BitmapRenderGL<BM_PixelMap<BM_PixelGray8>, true>;

// Uploads a reduced bitmap, one texture per tile of its tiling.
class VS_ReducedBitmapRenderGL
{
public:
    explicit VS_ReducedBitmapRenderGL(BM_ReducedBitmap const& bitmap) : m_bitmap(bitmap) {}

    void Render(VS_CanvasGL& canvas, VS_TilingRecords* records) { RenderArea(canvas, records); }
    void RenderArea(VS_CanvasGL& canvas, VS_TilingRecords* records);
    // RGB for depth 24, RGBA for 32; any other depth uploads nothing and the texture stays empty.
    static VS_CanvasTextureObjGL* MakeTexture(VS_CanvasGL& canvas, unsigned char const* pixels, float width,
                                              float height, unsigned depth);

private:
    BM_ReducedBitmap const& m_bitmap;
};

// Chooses the uploader by the bitmap's exact type; any other type adds nothing.
void VS_AddBitmapGL(VS_CanvasGL& canvas, BM_Bitmap const& bitmap, VS_TilingRecords* records);
