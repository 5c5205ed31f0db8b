// A skin's description file ("info.xml" in a ".skin" folder).

#include "FuzzSupport.h"
#include "UT_SkinsManager.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::string const path = fuzz_support::WriteFile(data, size, "info.xml");
    UT_SkinsManager::LocaleSkinsInfo skin;
    UT_SkinsManager::GetInstance()->LoadSkinInfo(QString::fromStdString(path), skin);
    return 0;
}
