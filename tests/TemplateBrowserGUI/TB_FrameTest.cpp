// The browser window over real libraries: its form's panes, and when its drawing commands may run. The
// commands themselves run in the whole program (tests/ZVSApp/TemplateDrawingAppTest.cpp).

#include "TB_Frame.h"
#include "GUT_CmdUI.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_RightListCtrl.h"

#include <QAction>
#include <QToolButton>

#include <memory>

namespace tb_frame_test
{
using tb_gui_test::BrowserTest;

class FrameTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        m_root = NewLibrary(QStringLiteral("Props"));
        m_folder = AddCatalog(m_root, QStringLiteral("Folder"));
        m_walk = AddTemplate(m_root, QStringLiteral("Walk"));
        m_frame = std::make_unique<TB_Frame>(nullptr, false, UT_String(),
                                             QStringLiteral("forms/TemplateBrowser.ui"), false, true);
        m_frame->ConnectToAnimationSet(m_project.get());
        m_frame->show();
        TB_LeftTreeCtrl* const tree = m_frame->GetTree();
        tree->setCurrentItem(tree->GetItemFromGuid(m_root->GetId()));
    }
    void TearDown() override
    {
        m_frame.reset();
        BrowserTest::TearDown();
    }
    // The list's item showing the node.
    UI_MultipleListViewItem* ItemOf(TB_Node const* node) const
    {
        TB_RightListCtrl* const list = m_frame->GetRightList();
        for (int i = 0; i < list->count(); ++i)
            if (list->Items().At(list->GetItemId(list->itemAt(i))).GetNode() == node)
                return list->itemAt(i);
        return nullptr;
    }

    TB_CatalogRootNode* m_root = nullptr;
    TB_CatalogNode* m_folder = nullptr;
    TB_Node* m_walk = nullptr;
    std::unique_ptr<TB_Frame> m_frame;
};

TEST_F(FrameTest, TheFormGetsItsPanesAndTheDrawingCommandsTheirButtons)
{
    EXPECT_EQ(m_frame->objectName(), QStringLiteral("Library"));
    ASSERT_NE(m_frame->GetTree(), nullptr);
    ASSERT_NE(m_frame->GetRightList(), nullptr);
    EXPECT_NE(m_frame->GetPreview(), nullptr);
    EXPECT_EQ(m_frame->GetRightList()->count(), 1)
        << "the selected library's template; its catalog is in the tree";
    for (char const* name : {"importTemplate", "exportTemplate"})
    {
        auto* const button = m_frame->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->defaultAction(), nullptr) << name << " runs a command";
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
    }
}

TEST_F(FrameTest, ImportSelectsTheCurrentTemplateAndIsDisabledWithoutDrawingTools)
{
    TB_RightListCtrl* const list = m_frame->GetRightList();
    UI_MultipleListViewItem* const item = ItemOf(m_walk);
    ASSERT_NE(item, nullptr);
    list->setCurrentItem(item);
    list->setSelected(item, false);
    GUT_CmdUI update;
    update.m_enabled = true;
    m_frame->UpdateImportTemplate(&update);
    EXPECT_EQ(update.m_text, UT_String("Import Template"));
    EXPECT_TRUE(item->isSelected()) << "the current item is selected";
    // No drawing tools run in this test: there is no drawing to merge into.
    EXPECT_FALSE(update.m_enabled);
    // A vector template, and a missing node, count as vector templates.
    EXPECT_TRUE(m_frame->ItsVectorDrawingObjTemplate(list->GetItemId(item)));
    EXPECT_TRUE(m_frame->ItsVectorDrawingObjTemplate(0));
}

TEST_F(FrameTest, ExportIsDisabledWithoutDrawingToolsOrAWritableLibrary)
{
    // No drawing tools run in this test: nothing can be exported, whatever is selected.
    GUT_CmdUI update;
    update.m_enabled = true;
    m_frame->UpdateExportTemplate(&update);
    EXPECT_FALSE(update.m_enabled);
    m_frame->ExportTemplate();
    EXPECT_EQ(m_root->CountChildren(), 2u) << "nothing was made";
}

} // namespace tb_frame_test
