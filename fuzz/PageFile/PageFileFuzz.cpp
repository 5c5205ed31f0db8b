// A page file, read as the project reads it: header, then the page with a palette list as the
// colour context.

#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_FileIO.h"
#include "FuzzSupport.h"
#include "GR_PageObj.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    CM_PaletteList palettes;
    GR_PageObj page;
    try
    {
        CPersistentStore store(&file, false);
        store.SetColorContext(&palettes, AS_DopeSheetId(1));
        DB_FileIO::ParseHeader(store, DB_FileIO::ePageFile);
        store.LoadObject(&page);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
