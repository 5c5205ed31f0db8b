// A TGA image through our own reader: header, image id, colour map, then every row of pixels.

#include "BM_Tga.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    try
    {
        BM_TgaReader reader(file);
        if (!reader.ReadHeader())
            return 0;
        // As the decoder does: nothing beyond what the bytes could hold is ever decoded.
        if (static_cast<unsigned long long>(reader.Width()) * reader.Height() > (1ull << 22))
            return 0;
        unsigned long long sum = 0;
        unsigned int const rowBytes = reader.Width() * (reader.IsGrey() ? 1 : 4);
        reader.ReadPixels(
            [&](unsigned int y, unsigned char const* pixels)
            {
                sum += y;
                for (unsigned int i = 0; i < rowBytes; ++i)
                    sum += pixels[i];
            });
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
