// The library commands against real libraries on disk: each change, its undo, and saves in between.

#include "TB_Commands.h"
#include "TB_BrowserInterfaces.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_NodeRegistry.h"
#include "TB_TemplateMgr.h"
#include "TB_TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace tb_commands_test
{

using tb_test::LibraryTest;

namespace
{
// The browser's two views, reduced to the calls they receive.
class RecordingViews : public TB_LeftTreeCtrlIntr, public TB_RightListCtrlIntr
{
public:
    void SetRightPane(TB_RightListCtrlIntr*) override {}
    void ConnectToAnimationSet(CAnimationSetObj*) override {}
    void CrtlSyncToRootNodes() override {}
    bool RemoveTBItem(TB_Node*, UT_Id const&) override { return Log("tree remove item"); }
    bool InsertTBItem(TB_Node*, UT_Id const&) override { return Log("tree insert item"); }
    bool SetParentNameAndSort(TB_Node*, UT_Id const&) override { return Log("tree sort"); }
    void OpenTemplateLibrary() override {}
    TB_ItemId GetSelectedItemId() const override { return 0; }
    void RefreshForRemove(UT_Id const&, UT_Id const&) override { Log("tree remove"); }
    void RefreshForAdd(UT_Id const&, TB_Node*) override { Log("tree add"); }
    TB_CatalogRootNode* ReloadRoot() override { return nullptr; }
    void triggerUpdate() override { Log("update"); }
    void RefreshForRemove(UT_Id const&, UT_Id const&, TB_Node*) override { Log("list remove"); }
    void RefreshForRename(UT_Id const&, UT_Id const&) override { Log("list rename"); }

    std::vector<std::string> calls;

private:
    bool Log(char const* call)
    {
        calls.emplace_back(call);
        return true;
    }
};

// RefreshForAdd is declared by both interfaces with the same arguments: one override serves both.
class Views : public RecordingViews
{
public:
    void RefreshForAdd(UT_Id const&, TB_Node*) override { calls.emplace_back("add"); }
};

PL_FileSpec Child(PL_FileSpec folder, char const* name)
{
    folder.Add(UT_String(name));
    return folder;
}

TB_Node* Find(UT_Id const& id)
{
    return TB_NodeRegistry::GetCurrent()->FindTemplateNode(id);
}

// Runs a command and its inverses as the undo manager does.
std::unique_ptr<UT_Command> Execute(UT_Command& command)
{
    return std::unique_ptr<UT_Command>(command.Execute());
}
} // namespace

class TB_CommandsTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        TB_TemplateMgr::SetRootNode(UT_String("Local"), true);
        m_root = TB_TemplateMgr::GetInstance()->GetRootNodes().front();
        m_root->GetTemplateFolder(m_folder);
    }

    TB_CatalogRootNode* m_root = nullptr;
    PL_FileSpec m_folder;
    Views m_views;
};

TEST_F(TB_CommandsTest, DeleteSaveUndoSaveWritesTheFileAgain)
{
    auto* image = new TB_ImageFileNode(m_root, UT_String("Tree.png"),
                                       TB_TemplateNode::Bytes{'t', 'r', 'e', 'e'}, false);
    m_root->AddChild(image);
    UT_Id const id = image->GetId();
    ASSERT_TRUE(Save());
    QByteArray const before = ReadFile(Child(m_folder, "Tree.png"));
    ASSERT_EQ(before, QByteArray("tree"));

    TB_DeleteNodeCommand remove(image, &m_views, &m_views, AS_DopeSheetId(1));
    std::unique_ptr<UT_Command> undo = Execute(remove);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(m_views.calls, (std::vector<std::string>{"list remove", "tree remove"}));
    ASSERT_TRUE(Save());
    EXPECT_FALSE(Child(m_folder, "Tree.png").IsFile());

    m_views.calls.clear();
    std::unique_ptr<UT_Command> redo = Execute(*undo);
    ASSERT_NE(redo, nullptr);
    TB_Node* back = Find(id);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsModified());
    EXPECT_EQ(m_views.calls, (std::vector<std::string>{"add", "add"}));
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFile(Child(m_folder, "Tree.png")), before);

    // The redo deletes it again; a command whose node is gone changes nothing.
    EXPECT_NE(Execute(*redo), nullptr);
    EXPECT_EQ(Execute(*redo), nullptr);
}

TEST_F(TB_CommandsTest, DeletedCatalogsComeBackWholeAndRegistered)
{
    auto* catalog = new TB_CatalogNode(m_root, UT_String("Trees"), false);
    m_root->AddChild(catalog);
    auto* a = new TB_ImageFileNode(catalog, UT_String("A.png"), TB_TemplateNode::Bytes{'a'}, false);
    auto* b = new TB_ImageFileNode(catalog, UT_String("B.png"), TB_TemplateNode::Bytes{'b'}, false);
    catalog->AddChild(a);
    catalog->AddChild(b);
    ASSERT_TRUE(Save());
    UT_Id const ids[] = {catalog->GetId(), a->GetId(), b->GetId()};

    TB_DeleteNodeCommand remove(catalog, &m_views, &m_views, AS_DopeSheetId(1));
    std::unique_ptr<UT_Command> undo = Execute(remove);
    ASSERT_NE(undo, nullptr);
    for (UT_Id const& id : ids)
        EXPECT_EQ(Find(id), nullptr);
    ASSERT_NE(Execute(*undo), nullptr);
    for (UT_Id const& id : ids)
        ASSERT_NE(Find(id), nullptr);
    auto* back = dynamic_cast<TB_CatalogNode*>(Find(ids[0]));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->CountChildren(), 2u);
    EXPECT_EQ(Find(ids[1])->GetParentNode(), back);
    EXPECT_EQ(Find(ids[1])->GetSavePath().utf8(), "A.png");
    EXPECT_TRUE(back->IsSomethingModified());
}

TEST_F(TB_CommandsTest, RenameAndMoveUndo)
{
    auto* image = new TB_ImageFileNode(m_root, UT_String("Tree.png"), TB_TemplateNode::Bytes{'x'}, false);
    m_root->AddChild(image);
    UT_Id const id = image->GetId();
    TB_RenameNodeCommand rename(id, UT_String("Oak"), &m_views, &m_views, AS_DopeSheetId(1));
    std::unique_ptr<UT_Command> undoRename = Execute(rename);
    ASSERT_NE(undoRename, nullptr);
    EXPECT_EQ(Find(id)->GetName().utf8(), "Oak.png");
    Execute(*undoRename);
    EXPECT_EQ(Find(id)->GetName().utf8(), "Tree.png");

    ASSERT_TRUE(Save());
    TB_CatalogRootNode* global =
        TB_TemplateMgr::GetInstance()->NewGlobalRootNode(Child(Folder("g"), "G.zvc"), UT_String("G"));
    ASSERT_TRUE(global->Lock(false));
    TB_MoveNodeCommand move(Find(id), global->GetId(), &m_views, &m_views, AS_DopeSheetId(1));
    std::unique_ptr<UT_Command> undoMove = Execute(move);
    ASSERT_NE(undoMove, nullptr);
    EXPECT_EQ(Find(id)->GetParentNode(), global);
    ASSERT_NE(Execute(*undoMove), nullptr);
    TB_Node* back = Find(id);
    EXPECT_EQ(back->GetParentNode(), m_root);
    EXPECT_TRUE(back->IsModified());
    EXPECT_TRUE(back->GetSavePath().empty());
    // The next save writes it anew and removes nothing it still needs.
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadFile(Child(m_folder, back->GetSavePath().utf8().c_str())), QByteArray("x"));
    // A catalog never moves below itself.
    auto* outer = new TB_CatalogNode(m_root, UT_String("Outer"), false);
    m_root->AddChild(outer);
    auto* inner = new TB_CatalogNode(outer, UT_String("Inner"), false);
    outer->AddChild(inner);
    TB_MoveNodeCommand loop(outer, inner->GetId(), &m_views, &m_views, AS_DopeSheetId(1));
    std::unique_ptr<UT_Command> none = Execute(loop);
    EXPECT_EQ(outer->GetParentNode(), m_root);
}

} // namespace tb_commands_test
