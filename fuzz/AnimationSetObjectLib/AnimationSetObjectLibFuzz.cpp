// Reads untrusted bytes as a project. The first byte chooses the form: even, a project file (header and body,
// as the document opens it); odd, a self-contained project stream (as undo snapshots and payloads carry it).
// Every failure must be the storage layer's DB_Exception; nothing may crash, hang or leak.
//
// Links AnimationSetObjectLib (with DatabaseLib, PrefsCore, GraphicLib, BitmapLib, ColorManagerLib).

#include "CAnimationSetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_FileIO.h"
#include "DB_MemFile.h"
#include "StoredStreamInput.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool const configured = []
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        return true;
    }();
    (void)configured;
    if (size == 0)
        return 0;
    DB_MemFile memory;
    bool const selfContained = LoadStoredStreamInput(data, size, memory);
    CPersistentStore store(&memory, selfContained);
    CAnimationSetObj project;
    try
    {
        if (!selfContained)
            DB_FileIO::ParseHeader(store, DB_FileIO::eProjectFile);
        project.Load(store);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
