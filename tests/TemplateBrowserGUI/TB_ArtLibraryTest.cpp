// The art-library panel over real libraries on disk: the strip and the list paired, and its save on
// closing, which counts as saved only what was written.

#include "TB_ArtLibrary.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_CategoriesSelector.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace tb_art_library_test
{
using tb_gui_test::BrowserTest;

class ArtLibraryTest : public BrowserTest
{
};

TEST_F(ArtLibraryTest, ShowsTheFirstLibraryAsIconsAndListsNothingWithoutAProject)
{
    TB_CatalogRootNode* const root = NewLibrary(QStringLiteral("Props"));
    AddTemplate(root, QStringLiteral("Walk"));
    AddTemplate(root, QStringLiteral("Hop"));
    TB_ArtLibrary panel(nullptr, nullptr);
    EXPECT_EQ(panel.objectName(), QStringLiteral("TB_ArtLibrary"));
    EXPECT_EQ(panel.GetRightList()->count(), 0);
    panel.ConnectToAnimationSet(m_project.get());
    EXPECT_EQ(panel.GetRightList()->mode(), UI_MultipleListView::LargeIcons);
    EXPECT_EQ(panel.GetSelector()->Items().size(), 1u);
    EXPECT_EQ(panel.GetRightList()->count(), 2);
}

TEST_F(ArtLibraryTest, AFailedSaveLeavesTheLibrariesModifiedAndSaysSoAndTheNextWritesTheirTemplates)
{
    TB_CatalogRootNode* const root = NewLibrary(QStringLiteral("Props"));
    AddTemplate(root, QStringLiteral("Walk"));
    PL_FileSpec folder;
    ASSERT_TRUE(root->GetTemplateFolder(folder));
    QString const path = folder.GetFilePath().ToQString();
    // A file where the library's folder should be: nothing can be written into it.
    ASSERT_TRUE(QDir(path).removeRecursively());
    WriteFile(folder, "not a folder");
    {
        TB_ArtLibrary panel(nullptr, nullptr);
        panel.ConnectToAnimationSet(m_project.get());
        EXPECT_FALSE(panel.SaveTemplates());
        EXPECT_TRUE(TB_TemplateMgr::GetInstance()->IsSomethingModified()) << "nothing was marked saved";
        ASSERT_FALSE(m_handler.messages.empty());
        m_handler.messages.clear();

        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(panel.SaveTemplates());
        EXPECT_FALSE(TB_TemplateMgr::GetInstance()->IsSomethingModified());
        EXPECT_TRUE(QFile::exists(path + QStringLiteral("/Props.zvc")));
        // The template's own file too: the failed save kept its bytes for this one.
        QStringList const templates = QDir(path).entryList({QStringLiteral("*.zvt")}, QDir::Files);
        ASSERT_EQ(templates.size(), 1) << templates.join(QStringLiteral(", ")).toStdString();
        EXPECT_GT(QFileInfo(path + QStringLiteral("/") + templates.front()).size(), 0);
        EXPECT_TRUE(m_handler.messages.empty());
    }
}

} // namespace tb_art_library_test
