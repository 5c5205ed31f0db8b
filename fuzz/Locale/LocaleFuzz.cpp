// A localisation's description file ("localeInfo.xml").

#include "FuzzSupport.h"
#include "UT_LocaleManager.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::string const path = fuzz_support::WriteFile(data, size, "localeInfo.xml");
    UT_LocaleManager::LocaleFileInfo info;
    UT_LocaleManager::LoadLocaleInfo(UT_String(path.c_str()), info);
    return 0;
}
