// Reads untrusted bytes as a library's side file "addinf.cti", as a library does when its folder is set: the
// identifier of the template that stands for the library. A library folder may come from anyone. Nothing may
// crash, hang or leak; what was read is written back and read again as the next save and open would.

#include "FuzzSupport.h"
#include "PL_FileSpec.h"
#include "TB_CatalogRootNode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz_support::Init();
    PL_FileSpec const file(UT_String(fuzz_support::WriteFile(data, size, "addinf.cti").c_str()));
    TB_CatalogSuppInfo info;
    if (info.load(file))
    {
        PL_FileSpec const again(UT_String(fuzz_support::WriteFile(nullptr, 0, "again.cti").c_str()));
        if (info.store(again))
        {
            TB_CatalogSuppInfo reread;
            reread.load(again);
        }
    }
    return 0;
}
