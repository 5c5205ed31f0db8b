// Reads untrusted bytes as a template library's catalog file, as the template manager does when it opens a
// library: the stored-file header, then the root with its whole tree of catalogs and file nodes. A library
// folder may come from anyone. Every failure must be the storage layer's DB_Exception; nothing may crash,
// hang or leak, and no name read may lead outside the library folder.
//
// Seeds: the catalog writer's own output (TB_CatalogTest writes them when ZVS_TEMPLATE_SEEDS names a
// folder).

#include "CDatabaseManager.h"
#include "DB_Exception.h"
#include "FuzzSupport.h"
#include "PL_FileSpec.h"
#include "TB_CatalogRootNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz_support::Init();
    PL_FileSpec const file(UT_String(fuzz_support::WriteFile(data, size, "Global.zvc").c_str()));
    try
    {
        std::unique_ptr<TB_CatalogRootNode> const root(
            CDatabaseManager::LoadTemplateRoot<TB_CatalogRootNode>(file));
        if (root)
        {
            std::set<UT_String> paths;
            root->GetAllSavePath(paths);
            root->Find(root->GetFullDisplayName() + UT_String("/x"));
            for (UT_String const& path : paths)
                if (!path.empty() && !TB_Names::IsPlainName(path))
                    __builtin_trap();
        }
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
