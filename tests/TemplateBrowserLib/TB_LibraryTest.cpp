// Library roots on disk, the template manager's opening, saving, listing and recovering of libraries.

#include "CDatabaseManager.h"
#include "DB_FileIO.h"
#include "PR_Preferences.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_NodeRegistry.h"
#include "TB_TemplateMgr.h"
#include "TB_TestSupport.h"

#include <QDir>
#include <QFile>

#include <set>
#include <vector>

namespace tb_library_test
{

using tb_test::LibraryTest;

namespace
{
std::string S(UT_String const& text)
{
    return text.utf8();
}

PL_FileSpec Child(PL_FileSpec folder, char const* name)
{
    folder.Add(UT_String(name));
    return folder;
}

int ListedCount()
{
    return PR_Preferences::LoadUserPref(UT_String("Template"), UT_String("GlobalTemplateCount"), -1);
}
} // namespace

TEST_F(LibraryTest, SavePathsAvoidEveryNameOfTheLibrary)
{
    PL_FileSpec const folder = Folder("lib");
    TB_CatalogRootNode root(UT_String("Global"));
    root.SetTemplateFolder(folder);
    for (char const* name : {"Tree.zvt", "tree1.zvt"})
    {
        auto* node = new TB_ImageFileNode(&root, UT_String(name), false);
        node->SetSavePath(UT_String(name));
        root.AddChild(node);
    }
    EXPECT_EQ(S(root.GetSavePath(UT_String("Tree.zvt")).GetName(true)), "Tree11.zvt");
    EXPECT_EQ(S(root.GetSavePath(UT_String("Bush")).GetName(true)), "Bush");
    // A name with a folder in it never leaves the library folder.
    PL_FileSpec const odd = root.GetSavePath(UT_String("../x.zvt"));
    EXPECT_EQ(S(odd.GetFilePath()), S(folder.GetFilePath()) + "/.._x.zvt");
}

TEST_F(LibraryTest, LockFileKeepsASecondCopyOut)
{
    PL_FileSpec const folder = Folder("lib");
    TB_CatalogRootNode first(UT_String("Shared"));
    TB_CatalogRootNode second(UT_String("Shared"));
    first.SetTemplateFolder(folder);
    second.SetTemplateFolder(folder);
    ASSERT_TRUE(first.Lock(true));
    ASSERT_TRUE(second.Lock(true));
    EXPECT_TRUE(first.Lock(false));
    EXPECT_TRUE(Child(folder, "Shared.lock").IsFile());
    EXPECT_FALSE(second.Lock(false));
    EXPECT_TRUE(second.IsLocked());
    EXPECT_TRUE(first.Lock(true));
    EXPECT_FALSE(Child(folder, "Shared.lock").IsFile());
    EXPECT_TRUE(second.Lock(false));

    // A library whose name cannot name a file stays read-only.
    TB_CatalogRootNode odd(UT_String("../x"));
    odd.SetTemplateFolder(folder);
    odd.Lock(true);
    EXPECT_FALSE(odd.Lock(false));
    // Local libraries need no lock file.
    TB_CatalogRootNode local(UT_String("Local"));
    local.SetGlobal(false);
    local.Lock(true);
    EXPECT_TRUE(local.Lock(false));
}

TEST_F(LibraryTest, OlderLibrariesNeedTheQuestionBeforeSaving)
{
    TB_CatalogRootNode root(UT_String("Global"));
    root.SetStoredVersion(67);
    EXPECT_FALSE(root.UpgradeWantedOrNotNeeded(false));
    m_handler.answer = 1;
    EXPECT_TRUE(root.UpgradeWantedOrNotNeeded(true));
    m_handler.answer = 0;
    EXPECT_FALSE(root.UpgradeWantedOrNotNeeded(true));
    root.SetStoredVersion(68);
    std::size_t const asked = m_handler.messages.size();
    EXPECT_TRUE(root.UpgradeWantedOrNotNeeded(true));
    EXPECT_EQ(m_handler.messages.size(), asked);
    EXPECT_EQ(asked, 2u);
}

TEST_F(LibraryTest, SideFileHoldsTheThumbnailSourceAndAnEmptyOneIsDeleted)
{
    PL_FileSpec const file = Child(Folder("lib"), "addinf.cti");
    TB_CatalogSuppInfo info;
    info.m_thumbnailSource = UT_String("00000000000000ab");
    ASSERT_TRUE(info.store(file));
    QByteArray const text = ReadFile(file);
    EXPECT_TRUE(text.contains("<!DOCTYPE catalogExtraInfo>"));
    EXPECT_TRUE(text.contains("    <thumbnail templateid=\"00000000000000ab\"/>"));
    TB_CatalogSuppInfo read;
    EXPECT_TRUE(read.load(file));
    EXPECT_EQ(S(read.m_thumbnailSource), "00000000000000ab");
    TB_CatalogSuppInfo empty;
    EXPECT_TRUE(empty.store(file));
    EXPECT_FALSE(file.IsFile());
    EXPECT_FALSE(read.load(file));
    EXPECT_EQ(S(read.m_thumbnailSource), "00000000000000ab");
}

TEST_F(LibraryTest, ASavedLibraryReopensWithTheSameIdentifiers)
{
    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    TB_TemplateMgr::SetRootNode(UT_String("Global"), false);
    ASSERT_EQ(manager->GetRootNodes().size(), 1u);
    TB_CatalogRootNode* root = manager->GetRootNodes().front();
    ASSERT_TRUE(root->Lock(false));
    auto* catalog = new TB_CatalogNode(root, UT_String("Characters"), false);
    root->AddChild(catalog);
    auto* image =
        new TB_ImageFileNode(catalog, UT_String("Tree.png"), TB_TemplateNode::Bytes{'p', 'n', 'g'}, false);
    catalog->AddChild(image);
    UT_Id const catalogId = catalog->GetId();
    UT_Id const imageId = image->GetId();
    EXPECT_TRUE(manager->IsSomethingModified());
    ASSERT_TRUE(Save());
    EXPECT_FALSE(manager->IsSomethingModified());

    PL_FileSpec folder;
    ASSERT_TRUE(root->GetTemplateFolder(folder));
    EXPECT_TRUE(Child(folder, "Global.zvc").IsFile());
    EXPECT_EQ(ReadFile(Child(folder, "Tree.png")), QByteArray("png"));
    EXPECT_FALSE(image->HasContents());
    // The default global library is not listed.
    EXPECT_EQ(ListedCount(), 0);

    TB_TemplateMgr::Clear();
    EXPECT_EQ(TB_NodeRegistry::GetCurrent()->FindTemplateNode(imageId), nullptr);
    TB_TemplateMgr::SetRootNode(UT_String("Global"), false);
    ASSERT_EQ(manager->GetRootNodes().size(), 1u);
    TB_Node* found = TB_NodeRegistry::GetCurrent()->FindTemplateNode(imageId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(S(found->GetFullDisplayName()), "Global/Characters/Tree.png");
    EXPECT_TRUE(found->GetParentNode()->GetId() == catalogId);
    EXPECT_EQ(found->GetSize(), 3);
    EXPECT_FALSE(static_cast<TB_TemplateNode*>(found)->HasContents());
    EXPECT_EQ(manager->GetRootNodes().front()->GetStoredVersion(), 68);
}

TEST_F(LibraryTest, RenamedAndDeletedFilesGoWithTheSave)
{
    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    TB_TemplateMgr::SetRootNode(UT_String("Local"), true);
    TB_CatalogRootNode* root = manager->GetRootNodes().front();
    auto* a = new TB_ImageFileNode(root, UT_String("A.png"), TB_TemplateNode::Bytes{'a'}, false);
    auto* b = new TB_ImageFileNode(root, UT_String("B.png"), TB_TemplateNode::Bytes{'b'}, false);
    root->AddChild(a);
    root->AddChild(b);
    ASSERT_TRUE(Save());
    PL_FileSpec folder;
    root->GetTemplateFolder(folder);
    ASSERT_TRUE(Child(folder, "A.png").IsFile());

    a->Rename(UT_String("C"));
    root->DeleteChild(b);
    ASSERT_TRUE(Save());
    EXPECT_FALSE(Child(folder, "A.png").IsFile());
    EXPECT_FALSE(Child(folder, "B.png").IsFile());
    EXPECT_EQ(ReadFile(Child(folder, "C.png")), QByteArray("a"));
    EXPECT_EQ(S(a->GetSavePath()), "C.png");
}

// A first save of a large library, with names that clash in any case and across catalogs, and a renamed node
// giving its file name up to a node written after it: each node gets a file of its own, named as the library
// held them at the moment it was written.
TEST_F(LibraryTest, ALargeLibraryWithClashingNamesSavesEachNodeToItsOwnFile)
{
    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    TB_TemplateMgr::SetRootNode(UT_String("Local"), true);
    TB_CatalogRootNode* root = manager->GetRootNodes().front();
    auto* renamed = new TB_ImageFileNode(root, UT_String("Walk.png"), TB_TemplateNode::Bytes{'w'}, false);
    root->AddChild(renamed);
    ASSERT_TRUE(Save());
    renamed->Rename(UT_String("Run"));

    constexpr int kCatalogs = 40;
    constexpr int kPerCatalog = 100;
    std::vector<TB_ImageFileNode*> nodes;
    for (int c = 0; c < kCatalogs; ++c)
    {
        auto* catalog = new TB_CatalogNode(root, UT_String(QStringLiteral("Set %1").arg(c)), false);
        root->AddChild(catalog);
        for (int i = 0; i < kPerCatalog; ++i)
        {
            // Every catalog holds "Walk.png" in its own case, and the rest of its names are its own.
            QString const name = i == 0 ? (c % 2 ? QStringLiteral("WALK.png") : QStringLiteral("walk.png"))
                                        : QStringLiteral("Pose %1-%2.png").arg(c).arg(i);
            auto* node =
                new TB_ImageFileNode(catalog, UT_String(name),
                                     TB_TemplateNode::Bytes{static_cast<unsigned char>('a' + c % 26)}, false);
            catalog->AddChild(node);
            nodes.push_back(node);
        }
    }
    ASSERT_TRUE(Save());

    PL_FileSpec folder;
    root->GetTemplateFolder(folder);
    // The renamed node was written first, so the first "walk" found the name free.
    EXPECT_EQ(S(renamed->GetSavePath()), "Run.png");
    EXPECT_EQ(ReadFile(Child(folder, "Run.png")), QByteArray("w"));
    EXPECT_EQ(S(nodes[0]->GetSavePath()), "walk.png");
    EXPECT_EQ(S(nodes[kPerCatalog]->GetSavePath()), "WALK1.png");
    EXPECT_EQ(S(nodes[2 * kPerCatalog]->GetSavePath()), "walk11.png");
    std::set<QString> taken;
    for (TB_ImageFileNode* node : nodes)
    {
        QString const name = node->GetSavePath().ToQString();
        EXPECT_TRUE(taken.insert(name.toCaseFolded()).second) << name.toStdString() << " is used twice";
        EXPECT_EQ(ReadFile(Child(folder, name.toUtf8().constData())).size(), 1) << name.toStdString();
    }
    EXPECT_EQ(taken.size(), nodes.size());
}

TEST_F(LibraryTest, ListedLibrariesStayListedWhenNotWritten)
{
    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    EXPECT_EQ(manager->LoadPreferedGlobals(), 0);
    TB_TemplateMgr::SetRootNode(UT_String("Local"), true);
    PL_FileSpec const extraFile = Child(Folder("extra"), "Extra.zvc");
    TB_CatalogRootNode* extra = manager->NewGlobalRootNode(extraFile, UT_String("Extra"));
    ASSERT_TRUE(extra->Lock(false));
    EXPECT_TRUE(manager->IsGlobalTemplateListModified());
    ASSERT_TRUE(Save());
    EXPECT_EQ(ListedCount(), 1);
    EXPECT_EQ(S(PR_Preferences::LoadUserPathPref(UT_String("Template"), UT_String("GlobalTemplatePath1"),
                                                 PL_FileSpec())
                    .GetFilePath()),
              S(extraFile.GetFilePath()));
    EXPECT_FALSE(manager->IsGlobalTemplateListModified());

    // Saving only the project's library keeps the user's extra library listed.
    ASSERT_TRUE(Save(false, true));
    EXPECT_EQ(ListedCount(), 1);
    ASSERT_TRUE(Save(true, true));
    EXPECT_EQ(ListedCount(), 1);

    TB_TemplateMgr::Clear();
    EXPECT_EQ(manager->LoadPreferedGlobals(), 1);
    ASSERT_EQ(manager->GetRootNodes().size(), 1u);
    EXPECT_EQ(S(manager->GetRootNodes().front()->GetName()), "Extra");
    EXPECT_TRUE(manager->IsTemplateLoaded(extraFile));
    EXPECT_TRUE(manager->IsRootNodeLoaded(extraFile));

    // A listed library that is gone gives the message and the next one is tried.
    QFile::remove(extraFile.GetFilePath().ToQString());
    TB_TemplateMgr::Clear();
    EXPECT_EQ(manager->LoadPreferedGlobals(), 1);
    EXPECT_TRUE(manager->GetRootNodes().empty());
    ASSERT_FALSE(m_handler.messages.empty());
    EXPECT_EQ(m_handler.messages.back(), QStringLiteral("Cannot open library.\n[E1038]"));
}

TEST_F(LibraryTest, HiddenLibrariesAreFoundButNeverListed)
{
    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    PL_FileSpec const file = Child(Folder("hidden"), "Hidden.zvc");
    UT_Id id(0);
    {
        TB_CatalogRootNode root(UT_String("Hidden"));
        auto* image = new TB_ImageFileNode(&root, UT_String("A.png"), false);
        root.AddChild(image);
        id = image->GetId();
        CDatabaseManager::StoreTemplateRoot(file, &root);
    }
    EXPECT_EQ(TB_NodeRegistry::GetCurrent()->FindTemplateNode(id), nullptr);
    TB_CatalogRootNode* hidden = manager->OpenGlobalRootNode(file, true, true, true);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->IsLocked());
    EXPECT_NE(TB_NodeRegistry::GetCurrent()->FindTemplateNode(id), nullptr);
    EXPECT_TRUE(manager->GetRootNodes().empty());
    EXPECT_TRUE(manager->DeleteRootNode(hidden));
    EXPECT_TRUE(manager->GetRootNodes().empty());
    EXPECT_EQ(TB_NodeRegistry::GetCurrent()->FindTemplateNode(id), nullptr);
}

TEST_F(LibraryTest, CatalogNamesCountFromOne)
{
    // The counter is per run; this binary asks for no other catalog name.
    EXPECT_EQ(S(TB_TemplateMgr::GetNextCatalogName()), "Catalog 1");
    EXPECT_EQ(S(TB_TemplateMgr::GetNextCatalogName()), "Catalog 2");
}

TEST_F(LibraryTest, OldLibraryPathsAreRecoveredFromTheFolder)
{
    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    TB_TemplateMgr::SetRootNode(UT_String("Global"), false);
    QDir().mkpath(m_temp->Outside() + "/prefs-global/Old/Sub");
    WriteFile(PL_FileSpec(UT_String(m_temp->Outside() + "/prefs-global/Old/Sub/Pic.png")),
              QByteArray("png!"));
    TB_Node* node = manager->TryRecover(UT_String("Global/Old/Sub/Pic.png"), false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(S(node->GetFullDisplayName()), "Global/Old/Sub/Pic.png");
    EXPECT_EQ(node->GetFileType(), TB_Node::eImageFile);
    EXPECT_TRUE(node->GetParentNode()->IsModified());
    // A second recovery reuses the catalogs.
    TB_Node* again = manager->TryRecover(UT_String("Global/Old/Sub/Pic.png"), false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetParentNode(), node->GetParentNode());
    // Components from a project are plain names only.
    EXPECT_EQ(manager->TryRecover(UT_String("Global/../prefs-global/Old/Sub/Pic.png"), false), nullptr);
    EXPECT_EQ(manager->TryRecover(UT_String("Global/Old/Sub/Missing.png"), false), nullptr);
}

} // namespace tb_library_test
