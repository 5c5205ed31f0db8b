// A Photoshop document through the Photoshop reader: the look at its kind, the size and mode check, then the
// read with and without its layers. The first byte's lowest bit asks for the layers; the rest is the file.
// Every image the reader makes stays below the size limit of one bitmap.

#include "FuzzSupport.h"
#include "IM_FrameworkImpl.h"
#include "PR_Preferences.h"
#include "PSD_DrawingImporter.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 1)
        return 0;
    bool const keepLayers = (data[0] & 1) != 0;
    std::string const path = fuzz_support::WriteFile(data + 1, size - 1, "input.psd");
    SDK_FileSpec spec;
    if (!IM_MakeFileSpec(UT_String(path.c_str()), spec))
        return 0;
    // The importer's first look, which tells a Photoshop document from a file of another kind.
    PSD_DrawingImporter::ReadFileKind(spec);
    unsigned long const limit = PR_Preferences::GetMaximumSingleBitmapSize();
    PSD_DrawingImporter checker(limit);
    bool modeOk = true;
    checker.IsSizeOkAndSupportedMode(spec, modeOk);
    PSD_DrawingImporter reader(limit);
    reader.read(spec, keepLayers);
    for (auto const& entry : reader.GetImages())
        if (4ULL * static_cast<unsigned long long>(entry.first->GetWidth()) *
                static_cast<unsigned long long>(entry.first->GetHeight()) >=
            limit)
            __builtin_trap();
    return 0;
}
