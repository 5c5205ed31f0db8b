// A change of the library folder: the global libraries that lay directly in the previous folder are no longer
// stored among the global template paths; libraries elsewhere, deeper, or local keep theirs.
#include "PL_FileSpec.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"
#include "ZVS_LibraryFolderChange.h"

#include <gtest/gtest.h>

namespace
{
TB_CatalogRootNode* Library(char const* name, char const* folder, bool global)
{
    TB_CatalogRootNode* root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(
        PL_FileSpec(UT_String(folder) + UT_String("/lib.xml")), UT_String(name));
    root->SetTemplateFolder(PL_FileSpec(UT_String(folder)));
    root->SetGlobal(global);
    return root;
}
} // namespace

TEST(LibraryFolderChange, LibrariesDirectlyInThePreviousFolderStopBeingStored)
{
    TB_TemplateMgr::Clear();
    TB_CatalogRootNode* inside = Library("Inside", "/home/ann/Libraries/Characters", true);
    TB_CatalogRootNode* elsewhere = Library("Elsewhere", "/srv/shared/Props", true);
    TB_CatalogRootNode* deeper = Library("Deeper", "/home/ann/Libraries/Old/Sets", true);
    TB_CatalogRootNode* local = Library("Local", "/home/ann/Libraries/Project", false);

    // The same folder, written differently, is no change.
    ZVS_LibraryFolderChanged(PL_FileSpec(UT_String("/home/ann/Libraries/")),
                             PL_FileSpec(UT_String("/home/ann/Libraries")));
    EXPECT_FALSE(inside->IsMovedDefault());

    ZVS_LibraryFolderChanged(PL_FileSpec(UT_String("/home/ann/Libraries/")),
                             PL_FileSpec(UT_String("/home/ann/NewLibraries")));
    EXPECT_TRUE(inside->IsMovedDefault());
    EXPECT_FALSE(elsewhere->IsMovedDefault());
    EXPECT_FALSE(deeper->IsMovedDefault());
    EXPECT_FALSE(local->IsMovedDefault());
    TB_TemplateMgr::Clear();
}
