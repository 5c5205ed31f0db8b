// A palette file as the palette import reads it: from a file, into the palettes of a list.

#include "CM_Palette.h"
#include "CM_PaletteFileReader.h"
#include "CM_PaletteList.h"
#include "DB_Exception.h"
#include "FuzzSupport.h"
#include "PL_FileSpec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::string const path = fuzz_support::WriteFile(data, size, "input.zvl");
    CM_PaletteList palettes;
    try
    {
        CM_PaletteFileReader reader{PL_FileSpec(UT_String(path.c_str()))};
        reader.ReadPalettes(&palettes);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
