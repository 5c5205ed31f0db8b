// Feeds arbitrary bytes to the readers of workspace layouts: one record as the preferences keep it, and a
// whole preset file. Damaged input must end in invalid (dropped) layouts, never in a crash, a hang or an
// allocation sized by a count the bytes cannot hold; every layout that reads as valid must write and read
// back unchanged.
//
// Links: WorkspaceGUI (and through it the GUI and model libraries below it). Needs no display.
#include "FuzzSupport.h"
#include "WUI_LayoutManagerInterface.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Init();
    QByteArray const bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    WUI_Layout const record = WUI_Layout::FromBytes(bytes);
    if (record.IsValid() && !(WUI_Layout::FromBytes(record.ToBytes()) == record))
        std::abort();

    std::string const path = fuzz_support::WriteFile(data, size, "zvs_mac_layouts.bin");
    WUI_LayoutManagerInterface::LayoutList presets;
    WUI_LayoutManagerInterface::LoadPresetLayoutFromFile(UT_String(path.c_str()), presets);
    for (WUI_Layout const& layout : presets)
        if (!layout.IsValid() || !(WUI_Layout::FromBytes(layout.ToBytes()) == layout))
            std::abort();
    return 0;
}
