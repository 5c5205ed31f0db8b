// Catalog naming, renaming, finding, copying and the stored form of catalogs and nodes.

#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_NodeRegistry.h"
#include "TB_TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace tb_catalog_test
{

using tb_test::LibraryTest;

namespace
{
TB_ImageFileNode* AddImage(TB_CatalogNode& catalog, char const* name)
{
    auto* node = new TB_ImageFileNode(&catalog, UT_String(name), TB_TemplateNode::Bytes{1, 2, 3}, false);
    catalog.AddChild(node);
    return node;
}

std::string S(UT_String const& text)
{
    return text.utf8();
}
} // namespace

TEST(TB_CatalogNaming, NewNamesCountInBracketsAndKeepTheExtension)
{
    struct Case
    {
        char const* name;
        char const* next;
    } const cases[] = {{"Tree.zvt", "Tree(2).zvt"},  {"Tree(2).zvt", "Tree(3).zvt"},
                       {"Walk", "Walk(2)"},          {"plain", "plain(2)"},
                       {"Run(a).zvt", "Run(1).zvt"}, {"A(7)b.zvt", "A(8).zvt"},
                       {"x( 12)", "x(13)"},          {"y(-3)", "y(-2)"}};
    for (Case const& c : cases)
        EXPECT_EQ(S(TB_CatalogNode::GetNewName(UT_String(c.name))), c.next) << c.name;
}

TEST_F(LibraryTest, UniqueNamesIgnoreCase)
{
    TB_CatalogRootNode root(UT_String("Global"));
    AddImage(root, "tree.zvt");
    AddImage(root, "Tree(2).zvt");
    EXPECT_EQ(S(root.GetUniqName(UT_String("Tree.zvt"))), "Tree(3).zvt");
    EXPECT_EQ(S(root.GetUniqName(UT_String("Bush.zvt"))), "Bush.zvt");
    // A name that never grows its number still ends.
    AddImage(root, "(");
    EXPECT_FALSE(root.GetUniqName(UT_String("(")).empty());
}

TEST_F(LibraryTest, RenameKeepsTheExtensionAndTheFirstPreviousName)
{
    TB_CatalogRootNode root(UT_String("Global"));
    TB_ImageFileNode* tree = AddImage(root, "Tree.zvt");
    tree->SaveWasSuccessfull();
    EXPECT_TRUE(tree->Rename(UT_String("Bush")));
    EXPECT_EQ(S(tree->GetName()), "Bush.zvt");
    EXPECT_TRUE(tree->IsRename());
    EXPECT_FALSE(tree->Rename(UT_String("BUSH.ZVT")));
    EXPECT_TRUE(tree->Rename(UT_String("Oak")));
    EXPECT_EQ(S(tree->GetPreviousName()), "Tree.zvt");
    tree->SaveWasSuccessfull();
    EXPECT_FALSE(tree->IsRename());

    auto* catalog = new TB_CatalogNode(&root, UT_String("Cat"), false);
    root.AddChild(catalog);
    EXPECT_TRUE(catalog->Rename(UT_String("A.B")));
    EXPECT_EQ(S(catalog->GetName()), "A.B");
}

TEST_F(LibraryTest, FindComparesWholePathComponents)
{
    TB_CatalogRootNode root(UT_String("Global"));
    auto* trees = new TB_CatalogNode(&root, UT_String("Trees"), false);
    root.AddChild(trees);
    auto* tree = new TB_CatalogNode(&root, UT_String("Tree"), false);
    root.AddChild(tree);
    TB_ImageFileNode* oak = AddImage(*tree, "Oak.png");
    TB_ImageFileNode* elm = AddImage(*trees, "Elm.png");

    EXPECT_EQ(root.Find(UT_String("Global")), &root);
    EXPECT_EQ(root.Find(UT_String("Global/Tree/Oak.png")), oak);
    EXPECT_EQ(root.Find(UT_String("Global/Trees/Elm.png")), elm);
    EXPECT_EQ(root.Find(UT_String("Global/Tree")), tree);
    // "Global/Tree" occurs in this path but is not one of its components.
    EXPECT_EQ(root.Find(UT_String("Global/Treesx/Elm.png")), nullptr);
    EXPECT_EQ(root.Find(UT_String("Global/Bush/Oak.png")), nullptr);
}

TEST_F(LibraryTest, AddChildRegistersOnceAndCopyChildrenReverses)
{
    TB_CatalogRootNode root(UT_String("Global"));
    auto* catalog = new TB_CatalogNode(&root, UT_String("Cat"), false);
    root.AddChild(catalog);
    TB_ImageFileNode* a = AddImage(*catalog, "A.png");
    AddImage(*catalog, "B.png");
    AddImage(*catalog, "C.png");
    EXPECT_EQ(TB_NodeRegistry::GetCurrent()->FindTemplateNode(a->GetId()), a);

    catalog->SetModif(false);
    catalog->AddChild(a);
    EXPECT_EQ(catalog->CountChildren(), 3u);
    EXPECT_TRUE(catalog->IsModified());

    auto* copy = new TB_CatalogNode(&root, UT_String("Copy"), false);
    root.AddChild(copy);
    catalog->CopyChildren(copy);
    ASSERT_EQ(copy->CountChildren(), 3u);
    char const* const expected[] = {"C.png", "B.png", "A.png"};
    int i = 0;
    for (auto it = copy->Begin(); it != copy->End(); ++it, ++i)
    {
        EXPECT_EQ(S((*it)->GetName()), expected[i]);
        EXPECT_FALSE((*it)->GetId() == (*std::prev(catalog->End(), i + 1))->GetId());
        EXPECT_TRUE((*it)->GetLinkSrcId() == (*std::prev(catalog->End(), i + 1))->GetId());
    }
}

namespace
{
// The stored bytes of a node written under the version, read back under it as a new object.
std::unique_ptr<CPersistentObjBase> RoundTrip(TB_Node const& node, int version, bool snapshot)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, snapshot);
    out.SetFileVersion(version);
    out.StoreObject(&node);
    DB_BufferFile bytes;
    bytes.SetBuffer(const_cast<unsigned char*>(memory.GetBuffer()), memory.GetLength(), false);
    CPersistentStore in(&bytes, snapshot);
    in.SetFileVersion(version);
    return std::unique_ptr<CPersistentObjBase>(in.LoadDynamic());
}
} // namespace

// What a catalog knows of its catalogs follows every change to its children.
TEST_F(LibraryTest, ACatalogsListOfCatalogsFollowsEveryChangeToItsChildren)
{
    TB_CatalogRootNode root(UT_String("Global"));
    auto* const shelf = new TB_CatalogNode(&root, UT_String("Shelf"), false);
    root.AddChild(shelf);
    auto* const box = new TB_CatalogNode(&root, UT_String("Box"), false);
    root.AddChild(box);
    AddImage(root, "A.png");
    auto expect = [](TB_CatalogNode const& catalog, std::vector<std::string> const& names, char const* when)
    {
        std::vector<std::string> found;
        for (TB_CatalogNode const* const child : catalog.SubCatalogs())
            found.push_back(S(child->GetName()));
        EXPECT_EQ(found, names) << S(catalog.GetName()) << ", " << when;
        EXPECT_EQ(catalog.HasChildren(), !names.empty()) << S(catalog.GetName()) << ", " << when;
    };
    expect(root, {"Shelf", "Box"}, "made");
    expect(*shelf, {}, "made");
    auto* const drawer = new TB_CatalogNode(shelf, UT_String("Drawer"), false);
    shelf->AddChild(drawer);
    AddImage(*shelf, "B.png");
    expect(*shelf, {"Drawer"}, "a catalog and a file added");
    root.Move(box->GetId(), shelf->GetId());
    expect(root, {"Shelf"}, "box moved out");
    expect(*shelf, {"Drawer", "Box"}, "box moved in");
    auto* const copy = new TB_CatalogNode(&root, UT_String("Copy"), false);
    root.AddChild(copy);
    shelf->CopyChildren(copy);
    expect(*copy, {"Box", "Drawer"}, "children copied, last first");
    ASSERT_TRUE(shelf->DetachChild(drawer));
    expect(*shelf, {"Box"}, "drawer detached");
    delete drawer;
    shelf->DeleteChild(box);
    expect(*shelf, {}, "box deleted");
    std::unique_ptr<CPersistentObjBase> const loaded = RoundTrip(*copy, 61, false);
    auto const* const again = dynamic_cast<TB_CatalogNode const*>(loaded.get());
    ASSERT_NE(again, nullptr);
    expect(*again, {"Box", "Drawer"}, "loaded");
}

TEST_F(LibraryTest, ThumbnailPathIsStoredFromVersion61)
{
    TB_CatalogRootNode root(UT_String("Global"));
    TB_ImageFileNode* image = AddImage(root, "A.zvt");
    image->SetSavePath(UT_String("A.zvt"));
    image->SetThumbnailSavePath(UT_String("A.png"));
    for (int version : {60, 61})
    {
        auto copy = RoundTrip(*image, version, false);
        auto* node = dynamic_cast<TB_ImageFileNode*>(copy.get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(S(node->GetThumbnailSavePath()), version == 61 ? "A.png" : "") << version;
        EXPECT_TRUE(node->GetId() == image->GetId());
        EXPECT_FALSE(node->IsModified());
    }
    // A snapshot carries the previous name and the bytes, and comes back modified.
    auto copy = RoundTrip(*image, 68, true);
    auto* node = dynamic_cast<TB_ImageFileNode*>(copy.get());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsModified());
    ASSERT_TRUE(node->HasContents());
    EXPECT_EQ(*node->GetContents(), (TB_TemplateNode::Bytes{1, 2, 3}));
}

TEST_F(LibraryTest, FileNamesFromLibraryBytesArePlainNamesOnly)
{
    // Stored names that would lead out of the library folder leave the node without a file of its own.
    for (char const* bad : {"../escape.zvt", "/etc/passwd", "..", "a/b.zvt"})
    {
        TB_CatalogRootNode root(UT_String("Global"));
        TB_ImageFileNode* image = AddImage(root, "A.png");
        image->SetSavePath(UT_String(bad));
        image->SetThumbnailSavePath(UT_String(bad));
        auto copy = RoundTrip(root, 68, false);
        auto* loaded = dynamic_cast<TB_CatalogRootNode*>(copy.get());
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->CountChildren(), 1u);
        EXPECT_TRUE((*loaded->Begin())->GetSavePath().empty()) << bad;
        EXPECT_TRUE((*loaded->Begin())->GetThumbnailSavePath().empty()) << bad;
        EXPECT_EQ((*loaded->Begin())->GetParentNode(), loaded);
    }
}

TEST_F(LibraryTest, DeeplyNestedCatalogBytesAreRefused)
{
    // Each level: type id 101 and a count of one child.
    DB_MemFile memory;
    CPersistentStore out(&memory, false);
    for (int i = 0; i < 5000; ++i)
        out << static_cast<unsigned short>(101) << 1u;
    DB_BufferFile bytes;
    bytes.SetBuffer(const_cast<unsigned char*>(memory.GetBuffer()), memory.GetLength(), false);
    CPersistentStore in(&bytes, false);
    EXPECT_THROW(std::unique_ptr<CPersistentObjBase>(in.LoadDynamic()), DB_Exception);
}

} // namespace tb_catalog_test
