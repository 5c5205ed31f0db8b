// Reads untrusted bytes as a stored sound level, as a project file or a self-contained stream (the first
// byte chooses: odd embeds sound bytes). Every failure must be the storage layer's DB_Exception; nothing may
// crash, hang or leak, whatever counts or byte lengths the input claims.
//
// Links AnimationSetObjectLib (with SoundLib, DatabaseLib, PrefsCore, GraphicLib, BitmapLib,
// ColorManagerLib).

#include "../AnimationSetObjectLib/StoredStreamInput.h"
#include "AS_SoundLevel.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "UT_MessageHandler.h"

#include <cstddef>
#include <cstdint>

namespace
{
// The warning for a sound that cannot be loaded is expected input here, not something to show.
class QuietMessages : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const&, UT_String const&, UT_String const&,
                      UT_String const&) override
    {
        return 1;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static QuietMessages quiet;
    static UT_MsgHandlerSetter const handler(&quiet);
    if (size == 0)
        return 0;
    DB_MemFile memory;
    bool const selfContained = LoadStoredStreamInput(data, size, memory);
    CPersistentStore store(&memory, selfContained);
    AS_SoundLevel level;
    try
    {
        level.Load(store);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
