// A grey bitmap's stored grey levels and tile list (annotations of a bitmap file) through the OpenGL
// canvas's bitmap upload: the tiles are clipped to the bitmap, stretched, cut and bordered. Without a display
// no texture is made, but every rectangle is computed and recorded.
//
// Input: width, height (one byte each, 0 taken as 1), black level, white level, then the stored tile list.

#include "BM_Bitmap.h"
#include "BM_PixelMap.h"
#include "FuzzSupport.h"
#include "VS_CanvasGLQt.h"
#include "VS_CanvasObj.h"
#include "VS_FrameworkGL.h"

#include <cstdint>
#include <memory>

namespace
{
// Small tiles, so that cutting and borders are exercised on small bitmaps.
class SmallTileFramework : public VS_FrameworkGL
{
public:
    unsigned MaximumTileSize() override { return 16; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 4)
        return 0;
    static SmallTileFramework framework;
    VS_Framework::m_pInst = &framework;
    unsigned const width = data[0] ? data[0] : 1;
    unsigned const height = data[1] ? data[1] : 1;
    BM_PixelMap<BM_PixelGray8> grey(width, height);
    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
            grey.SetPixelAt(x, y, BM_PixelGray8{static_cast<unsigned char>(x * 7 + y * 13)});
    }
    grey.AddAnnotation(BM_Bitmap::eAnnotationBlackLevel, data + 2, 1);
    grey.AddAnnotation(BM_Bitmap::eAnnotationWhiteLevel, data + 3, 1);
    grey.AddAnnotation(BM_Bitmap::eAnnotationQuadtree, data + 4, static_cast<std::uint32_t>(size - 4));
    VS_CanvasGLQt canvas;
    canvas.Begin(false);
    canvas.AddBitmap(grey, nullptr);
    std::unique_ptr<VS_CanvasObj> const object(canvas.End());
    // Every recorded vertex lies in the bitmap's unit square, centred on the origin.
    for (VS_Vector const& v : object->m_vertices)
    {
        if (v.x < -0.5f || v.x > 0.5f || v.y < -0.5f || v.y > 0.5f)
            __builtin_trap();
    }
    return 0;
}
