// A bitmap's cache file read back into its pixel buffer. The first byte picks the buffer's form (raw bytes
// or a TGA image) and its pixel format; the rest is the file.

#include "BM_Bitmap.h"
#include "BM_CacheableBitmapBuffer.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "DB_Exception.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <memory>

namespace
{

std::unique_ptr<BM_Bitmap> Make(unsigned int kind)
{
    switch (kind % 4)
    {
    case 0:
        return std::make_unique<BM_PixelMap<BM_PixelRgba32>>(5, 3, BM_Bitmap::OwnerPersData(1));
    case 1:
        return std::make_unique<BM_PixelMap<BM_PixelRgb24>>(3, 4, BM_Bitmap::OwnerPersData(1));
    case 2:
        return std::make_unique<BM_PixelMap<BM_PixelGray8>>(7, 2, BM_Bitmap::OwnerPersData(1));
    default:
        return std::make_unique<BM_PixelMap<BM_PixelRgba64>>(2, 2, BM_Bitmap::OwnerPersData(1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 1)
        return 0;
    bool const image = data[0] & 0x10;
    std::string const path = fuzz_support::WriteFile(data + 1, size - 1, image ? "input.tga" : "input.rdc");
    std::unique_ptr<BM_Bitmap> bitmap = Make(data[0]);
    BM_Bitmap::PixelLock const lock(*bitmap);
    BM_CacheableBitmapBuffer* buffer = bitmap->GetPixelBuffer().p();
    if (image)
        buffer->SetImageLayout(BM_CacheableBitmapBuffer::ImageLayout{
            bitmap->GetPixelFormat(), bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetStride()});
    buffer->FreeMemory();
    try
    {
        buffer->Load(UT_String(path.c_str()), 0);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
