// Reads untrusted bytes as the stored forms of element, page, media link, effect and parameter group levels,
// effects and media objects, or as a project's media list. The first byte chooses: bit 0 a self-contained
// stream (payloads, undo) or a project file's; bit 1 the media list instead of one typed object; the bits
// above pick the file version, so the older forms are read too. Every failure must be the storage layer's
// DB_Exception; nothing may crash, hang or leak.
//
// Links AnimationSetObjectLib.

#include "AS_MediaObj.h"
#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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
    static int const versions[] = {CPersistentStore::kCurrentVersion, 64, 56, 53, 40, 31, 30, 65};
    DB_MemFile memory;
    if (size > 1)
        memory.Write(data + 1, static_cast<unsigned long>(size - 1));
    memory.Reset();
    CPersistentStore store(&memory, (data[0] & 1) != 0);
    store.SetFileVersion(versions[(data[0] >> 2) & 7]);
    try
    {
        if (data[0] & 2)
        {
            AS_MediaManager manager;
            manager.Load(store);
        }
        else
            std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
