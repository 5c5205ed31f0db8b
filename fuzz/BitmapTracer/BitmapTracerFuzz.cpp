// A one-bit image of any content traced into strokes: the walks must stay inside the bitmap and every path
// must close, whatever the pixels and the region.
//
// Input: width byte, height byte (each 1 + value % 96), a flags byte (bit 0: trace a region, bit 1: outline),
// four signed region bytes (left, top, right, bottom), then the pixel rows (missing bytes are clear).

#include "BM_PixelMap.h"
#include "CColorList.h"
#include "FuzzSupport.h"
#include "GR_Bitmap2Vector.h"
#include "GR_StrokeData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 7)
        return 0;
    unsigned const width = 1u + data[0] % 96u;
    unsigned const height = 1u + data[1] % 96u;
    bool const useRegion = (data[2] & 1) != 0;
    bool const outline = (data[2] & 2) != 0;
    auto const coordinate = [&](int i) { return int(static_cast<std::int8_t>(data[3 + i])); };
    UT_Rect const region(coordinate(0), coordinate(1), coordinate(2), coordinate(3));

    BM_PixelMap<BM_Pixel1> bitmap(width, height);
    std::size_t offset = 7;
    for (unsigned y = 0; y < height && offset < size; ++y)
    {
        unsigned char* row = bitmap.GetRowAddress(y);
        std::size_t const n = std::min<std::size_t>((width + 7u) / 8u, size - offset);
        std::memcpy(row, data + offset, n);
        offset += n;
    }

    CColorList colours;
    colours.ApplyColorTransform(VS_RGBA(), CM_ColorId_t(1));
    std::vector<GR_StrokeData*> strokes;
    if (useRegion)
    {
        BM_PixelMap<BM_Pixel2> marks(1, 1);
        GR_Bitmap2Vector<BM_Pixel1> tracer(bitmap, marks, region);
        tracer.Vectorize(strokes, colours, outline);
    }
    else
    {
        GR_Bitmap2Vector<BM_Pixel1> tracer(bitmap);
        tracer.Vectorize(strokes, colours, outline);
    }
    for (GR_StrokeData* stroke : strokes)
    {
        GR_BezierPath2d const& path = stroke->GetPath();
        if (path.GetNumPoints() < 2 || !(path.GetPoint(0) == path.GetPoint(path.GetNumPoints() - 1)))
            std::abort();
        delete stroke;
    }
    return 0;
}
