// Reads untrusted bytes as the sound cells of a copy, drag or drop payload pasted into a sound level. The
// first byte chooses the write mode (bits 0 and 1) and the payload's version (bits 2 and 3), so the older
// forms are read too. Every failure must be the storage layer's DB_Exception, and a refused payload leaves
// the level unchanged; nothing may crash, hang or leak, whatever counts, frames or byte lengths the input
// claims.
//
// Links AnimationSetObjectLib.

#include "AS_SoundLevel.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "DD_DropMode.h"

#include <cstddef>
#include <cstdint>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    static int const versions[] = {CPersistentStore::kCurrentVersion, 40, 31, 56};
    static int const modes[] = {DD_DropMode::eInsert, DD_DropMode::eOverwrite, DD_DropMode::eDrawingsOnly,
                                DD_DropMode::eMerge};
    DB_MemFile memory;
    if (size > 1)
        memory.Write(data + 1, static_cast<unsigned long>(size - 1));
    memory.Reset();
    CPersistentStore store(&memory, false);
    store.SetFileVersion(versions[(data[0] >> 2) & 3]);
    DD_DropMode mode;
    mode.m_writeMode = modes[data[0] & 3];
    AS_SoundLevel level;
    DB_RegisterObjList sounds;
    std::map<UT_String, UT_String> names;
    try
    {
        level.ReadSequence(store, 3, 10, mode, names, sounds);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
