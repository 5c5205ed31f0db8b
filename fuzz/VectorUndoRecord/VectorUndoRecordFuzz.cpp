// A recorded vector edit (an undo step with its node snapshots and the tool selection before it) read back
// from bytes, as a tool reads one that its saved selection holds, then written again. Every failure must be
// the storage layer's DB_Exception; nothing may crash, hang or take memory the bytes do not account for.
//
// Seeds: the command's own writer (DrawToolCmdTest writes them when ZVS_DRAWTOOL_SEEDS names a folder).

#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DT_VectorDrawingCommand.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    try
    {
        CPersistentStore store(&file, true);
        std::unique_ptr<UT_Command> const command(DT_Util::LoadCommand(store));
        if (command)
        {
            command->GetSize();
            DB_MemFile again;
            CPersistentStore out(&again, true);
            DT_Util::StoreCommand(out, command.get());
        }
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
