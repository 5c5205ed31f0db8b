// An image file through the image codec service (Qt's readers and our TGA reader). The first byte picks the
// file's extension, the second the depth asked for; the rest is the file.

#include "BM_Bitmap.h"
#include "BM_SystemQt.h"
#include "DB_Exception.h"
#include "FuzzSupport.h"
#include "PL_FileSpec.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 2)
        return 0;
    static char const* const extensions[] = {"png", "jpg", "bmp", "gif", "tga",  "tif", "ppm", "xpm",
                                             "pbm", "pgm", "ico", "svg", "webp", "xbm", "pic", "pnt"};
    static BM_SystemQt* codecs = []
    {
        auto* system = new BM_SystemQt();
        system->Initialize();
        return system;
    }();
    std::string const extension = extensions[data[0] % (sizeof extensions / sizeof extensions[0])];
    static unsigned int const depths[] = {8, 24, 32, 64};
    unsigned int const depth = depths[data[1] % 4];
    std::string const path = fuzz_support::WriteFile(data + 2, size - 2, "input." + extension);
    try
    {
        std::unique_ptr<BM_Bitmap> bitmap(codecs->Load(PL_FileSpec(UT_String(path.c_str())), depth));
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
