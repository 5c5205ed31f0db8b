// Reads untrusted bytes as a project folder's light-table file, as opening a project does: a project folder
// may come from anyone. Nothing may crash, hang or leak; what was read writes back to the same drawings.
//
// Links: CanvasViewGUI.
#include "DS_LightTableFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    QByteArray const bytes(reinterpret_cast<char const*>(data), static_cast<qsizetype>(size));
    std::vector<DS_LightTableEntry> entries;
    if (!DS_LightTableFile::Decode(bytes, entries))
        return 0;
    std::vector<DS_LightTableEntry> again;
    if (!DS_LightTableFile::Decode(DS_LightTableFile::Encode(entries), again) || again != entries)
        std::abort();
    return 0;
}
