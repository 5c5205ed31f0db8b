// A stored file of any kind: the header, then one object of whatever registered class its type id names.
// The first byte picks the kind of file expected; the rest is the file.

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_FileIO.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 1)
        return 0;
    static DB_FileIO::FileType const kinds[] = {DB_FileIO::eProjectFile, DB_FileIO::eDrawingFile,
                                                DB_FileIO::eTemplateLibraryFile, DB_FileIO::ePageFile};
    DB_FileIO::FileType const kind = kinds[data[0] % 4];
    std::vector<unsigned char> bytes(data + 1, data + size);
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    try
    {
        CPersistentStore store(&file, false);
        DB_FileIO::ParseHeader(store, kind);
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
