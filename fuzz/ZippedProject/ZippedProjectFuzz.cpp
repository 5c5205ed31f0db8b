// A zipped project unpacked into a fresh folder, with a small bound on what it may unpack to.

#include "FuzzSupport.h"
#include "PL_FileSpec.h"
#include "UT_ZipUnzipUtils.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::string const archive = fuzz_support::WriteFile(data, size, "input.kxp");
    std::string const folder = fuzz_support::PrivateFolder() + "/unpacked";
    PL_FileSpec const target{UT_String(folder.c_str())};
    target.Delete();
    ::mkdir(folder.c_str(), 0700);
    try
    {
        UT_ZipUnzipUtils::UnZip(UT_String(archive.c_str()), UT_String(folder.c_str()), 1 << 20);
    }
    catch (std::runtime_error const&)
    {
    }
    target.Delete();
    return 0;
}
