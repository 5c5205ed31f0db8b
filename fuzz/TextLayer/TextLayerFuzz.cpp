// The stored form of a text layer (its text runs, fonts and placement), as a drawing file holds it.

#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "FuzzSupport.h"
#include "GR_TextLayer.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    GR_TextLayer layer;
    try
    {
        CPersistentStore store(&file, false);
        layer.Load(store);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
