// The side panels loaded from their shipped forms and attached to a real project, and the Window menu's
// show/hide toggle.
#include "CAnimationSetObj.h"
#include "CPenStyleEditorDlg.h"
#include "FUI_FontTabDlg.h"
#include "GR_PenStyleManager.h"
#include "GUT_ConfigGUI.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_PanelWindows.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace panel_windows_test
{

namespace
{
class ProjectDocument : public WUI_DocumentInterface
{
public:
    void InitDocument() override {}
    void InitDocument(PL_FileSpec const&) override {}
    CAnimationSetObj* GetAnimationSet() override { return &m_project; }
    CAnimationSetObj const* GetAnimationSet() const override { return &m_project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return true; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }

    CAnimationSetObj m_project;
};

class PanelWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_RESOURCES));
        GR_GlobalPenStyleManager::Instance().InitPenStyles();
    }
    void TearDown() override { RM_CoreResource::SetResourceFolder(UT_String("")); }

    ProjectDocument m_document;
};
} // namespace

TEST_F(PanelWindows, ThePenPanelIsAttachedToTheDocumentAndTheTextPanelIsNot)
{
    std::unique_ptr<GUT_BasePanelDlg> pen(
        ZVS_PanelWindows::LoadPanel("forms/DUI_PenStyleEditor.ui", &m_document, true));
    auto* const penPanel = qobject_cast<CPenStyleEditorDlg*>(pen.get());
    ASSERT_NE(penPanel, nullptr);
    EXPECT_TRUE(penPanel->isHidden());
    EXPECT_EQ(penPanel->GetWorkingDoc(), &m_document);
    EXPECT_EQ(penPanel->parentWidget(), nullptr);

    std::unique_ptr<GUT_BasePanelDlg> text(
        ZVS_PanelWindows::LoadPanel("forms/FUI_FontDlgForm.ui", &m_document, false));
    auto* const textPanel = qobject_cast<FUI_FontTabDlg*>(text.get());
    ASSERT_NE(textPanel, nullptr);
    EXPECT_TRUE(textPanel->isHidden());
    EXPECT_EQ(textPanel->GetWorkingDoc(), nullptr);

    // Deleting detaches first; a null panel is nothing.
    ZVS_PanelWindows::DeletePanel(pen.release());
    ZVS_PanelWindows::DeletePanel(nullptr);
}

TEST_F(PanelWindows, AMissingFormOrAFormWithoutAPanelGivesNoPanel)
{
    EXPECT_EQ(ZVS_PanelWindows::LoadPanel("forms/NoSuchPanel.ui", &m_document, true), nullptr);
    // The new-project form is a form of the shell, not a side panel.
    EXPECT_EQ(ZVS_PanelWindows::LoadPanel("forms/SU_NewProjectWidget.ui", &m_document, true), nullptr);
}

TEST_F(PanelWindows, ShowHideTogglesAndRestoresAMinimisedPanel)
{
    QWidget panel;
    panel.resize(120, 80);
    panel.show();
    ASSERT_TRUE(panel.isVisible());
    ZVS_PanelWindows::ShowHide(&panel);
    EXPECT_TRUE(panel.isHidden());
    ZVS_PanelWindows::ShowHide(&panel);
    EXPECT_TRUE(panel.isVisible());

    panel.showMinimized();
    QApplication::processEvents();
    ZVS_PanelWindows::ShowHide(&panel);
    QApplication::processEvents();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.isMinimized());

    ZVS_PanelWindows::ShowHide(nullptr);
}

} // namespace panel_windows_test
