// A TGA image through our own reader: header, image id, colour map, then every row of pixels; true-colour
// images once more straight into a picture's rows, as the bitmap cache loads them.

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
    try
    {
        DB_BufferFile again;
        again.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
        BM_TgaReader reader(again);
        if (!reader.ReadHeader() || !reader.CanReadInto() ||
            static_cast<unsigned long long>(reader.Width()) * reader.Height() > (1ull << 22))
            return 0;
        bool const rgb = size % 2 == 0;
        std::size_t const stride = static_cast<std::size_t>(reader.Width()) * (rgb ? 3 : 4) + 1;
        std::vector<unsigned char> rows(stride * reader.Height());
        reader.ReadInto(rows.data(), stride, rgb ? BM_TgaReader::Layout::eRgb : BM_TgaReader::Layout::eBgra);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
