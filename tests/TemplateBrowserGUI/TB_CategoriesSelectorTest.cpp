// The categories strip over real libraries: the selected book in the middle at full size, its neighbours
// smaller and fainter, the list following the selection, and the strip's look against its reference.

#include "TB_CategoriesSelector.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "GUT_CmdUI.h"
#include "RM_CoreResource.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>

namespace tb_categories_test
{
using tb_gui_test::BrowserTest;

class StripTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        for (char const* name : {"Characters", "Props", "Scenery"})
            m_roots.push_back(NewLibrary(QString::fromLatin1(name)));
        AddTemplate(m_roots[1], QStringLiteral("Walk"));
        m_list = std::make_unique<TB_RightListCtrl>(m_items, nullptr, nullptr, nullptr, false, false);
        m_strip = std::make_unique<TB_CategoriesSelector>(m_items, nullptr);
        m_strip->SetRightPane(m_list.get());
        m_list->SetLeftPane(m_strip.get());
        m_strip->resize(300, m_strip->height());
        m_strip->ConnectToAnimationSet(m_project.get());
        m_strip->CrtlSyncToRootNodes();
    }
    void TearDown() override
    {
        m_strip.reset();
        m_list.reset();
        BrowserTest::TearDown();
    }

    TB_CatalogRootNode* Selected() const
    {
        return dynamic_cast<TB_CatalogRootNode*>(m_items.At(m_strip->GetSelectedItemId()).GetNode());
    }
    QStringList BookNames() const
    {
        QStringList names;
        for (TB_CategoriesSelectorItem const* book : m_strip->Items())
            names << m_items.At(book->GetItemId()).GetNode()->GetName().ToQString();
        return names;
    }
    std::vector<QString> const& Messages() const { return m_handler.messages; }

    TB_ItemCol m_items;
    std::vector<TB_CatalogRootNode*> m_roots;
    std::unique_ptr<TB_RightListCtrl> m_list;
    std::unique_ptr<TB_CategoriesSelector> m_strip;
};

TEST_F(StripTest, TheSelectedBookIsWholeAndItsNeighboursShrinkAndFade)
{
    auto const& books = m_strip->Items();
    ASSERT_EQ(books.size(), 3u);
    EXPECT_EQ(m_strip->selectedItemNdx(), 0);
    books[1]->click();
    EXPECT_EQ(m_strip->selectedItemNdx(), 1);
    EXPECT_EQ(m_strip->SelectionLabel(), QStringLiteral("2 / 3"));
    EXPECT_DOUBLE_EQ(books[1]->Scale(), 1.0);
    EXPECT_DOUBLE_EQ(books[1]->Opacity(), 1.0);
    for (int const neighbour : {0, 2})
    {
        EXPECT_DOUBLE_EQ(books[std::size_t(neighbour)]->Scale(), 0.85) << neighbour;
        EXPECT_DOUBLE_EQ(books[std::size_t(neighbour)]->Opacity(), 0.55) << neighbour;
    }
    int const half = books[1]->width() / 2;
    EXPECT_EQ(books[1]->x(), m_strip->width() / 2 - half) << "the selected book sits in the middle";
    EXPECT_LT(books[0]->x(), books[1]->x());
    EXPECT_GT(books[2]->x(), books[1]->x());
    // The list shows the selected library.
    EXPECT_EQ(m_list->count(), 1);
    EXPECT_EQ(m_items.At(m_strip->GetSelectedItemId()).GetNode(), m_roots[1]);

    // A library closed under the strip leaves it; the book that takes its place is selected.
    EXPECT_TRUE(m_strip->RemoveTBItem(m_roots[1], m_roots[1]->GetId()));
    EXPECT_EQ(m_strip->Items().size(), 2u);
    EXPECT_EQ(m_strip->selectedItemNdx(), 1);
    EXPECT_EQ(m_items.At(m_strip->GetSelectedItemId()).GetNode(), m_roots[2]);
}

TEST_F(StripTest, ManyBooksWrapAroundTheSelectedOne)
{
    for (char const* name : {"D", "E", "F", "G"})
        NewLibrary(QString::fromLatin1(name));
    m_strip->CrtlSyncToRootNodes();
    auto const& books = m_strip->Items();
    ASSERT_EQ(books.size(), 7u);
    // Seven books around the first: four from it to the right, three before it wrapping to the left.
    EXPECT_DOUBLE_EQ(books[3]->Scale(), std::pow(0.85, 3));
    EXPECT_DOUBLE_EQ(books[6]->Scale(), 0.85);
    EXPECT_LT(books[6]->x(), books[0]->x()) << "the last book wraps to the left of the first";
    EXPECT_GT(books[3]->x(), books[0]->x());
}

TEST_F(StripTest, TheStripLooksAsItShould)
{
    m_strip->show();
    m_strip->Items()[1]->click();
    QTest::qWait(20);
    EXPECT_TRUE(tb_gui_test::MatchesReference(m_strip->grab().toImage(), "strip.png"));
}

TEST_F(StripTest, SelectionCommandsWrapAndClampToTheBooks)
{
    struct Case
    {
        char const* what;
        void (TB_CategoriesSelector::*command)();
        int from;
        int expected;
    };
    Case const cases[] = {
        {"next", &TB_CategoriesSelector::OnSelectNext, 1, 2},
        {"next after the last", &TB_CategoriesSelector::OnSelectNext, 2, 0},
        {"previous", &TB_CategoriesSelector::OnSelectPrev, 1, 0},
        {"previous before the first", &TB_CategoriesSelector::OnSelectPrev, 0, 2},
        {"first panel", &TB_CategoriesSelector::OnShowTemplatesFirstPanel, 2, 0},
        {"sixth panel of three", &TB_CategoriesSelector::OnShowTemplatesSixthPanel, 0, 2},
    };
    for (Case const& c : cases)
    {
        m_strip->setSelectedItemNdx(c.from);
        (m_strip.get()->*c.command)();
        EXPECT_EQ(m_strip->selectedItemNdx(), c.expected) << c.what;
    }
    m_strip->setSelectedItemNdx(-4);
    EXPECT_EQ(m_strip->selectedItemNdx(), 0);
    EXPECT_EQ(Selected(), m_roots[0]);
}

TEST_F(StripTest, DeletingALibraryKeepsForeignFilesAndRefreshesTheListLater)
{
    AddTemplate(m_roots[2], QStringLiteral("Run"));
    ASSERT_TRUE(Save());
    PL_FileSpec folder;
    ASSERT_TRUE(m_roots[2]->GetTemplateFolder(folder));
    QDir const dir(folder.GetFilePath().ToQString());
    ASSERT_TRUE(dir.entryList(QDir::Files).contains(QStringLiteral("Run.zvt")));
    WriteFile(PL_FileSpec(UT_String(dir.filePath(QStringLiteral("notes.txt")))), "mine");
    m_strip->setSelectedItemNdx(2);
    GUT_CmdUI update;
    m_strip->show();
    m_strip->OnUpdateDeleteLibrary(&update);
    EXPECT_TRUE(update.m_enabled);

    m_handler.answer = 2; // "No" keeps everything
    m_strip->OnDeleteLibrary();
    EXPECT_EQ(BookNames(), (QStringList{"Characters", "Props", "Scenery"}));
    EXPECT_EQ(Messages().back(), QStringLiteral("Are you sure you want to remove the collection?"));

    m_handler.answer = 1;
    m_strip->OnDeleteLibrary();
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"notes.txt"}) << "only the library's own files go";
    EXPECT_EQ(BookNames(), (QStringList{"Characters", "Props"}));
    EXPECT_EQ(TB_TemplateMgr::GetInstance()->GetRootNodes().size(), 2u);
    EXPECT_EQ(m_strip->selectedItemNdx(), 1) << "the new last library";
    EXPECT_EQ(m_list->count(), 0);
    QTest::qWait(20);
    EXPECT_EQ(m_list->count(), 1) << "the list shows the selected library once the event loop ran";

    // A read-only library cannot be deleted.
    m_roots[1]->Lock(true);
    m_strip->OnUpdateDeleteLibrary(&update);
    EXPECT_FALSE(update.m_enabled);
}

TEST_F(StripTest, ClosingAModifiedLibraryAsksAndLeavesTheListEmpty)
{
    ASSERT_TRUE(Save());
    m_strip->setSelectedItemNdx(1);
    ASSERT_GT(m_list->count(), 0);
    AddCatalog(m_roots[1], QStringLiteral("New"));
    m_roots[1]->SetModif(true);
    m_handler.answer = 1;
    m_strip->OnCloseLibrary();
    EXPECT_EQ(Messages().back(),
              QStringLiteral("Closing a modified library. Changes done to this library will "
                             "not be saved.\nDo you want to close this library?"));
    EXPECT_EQ(BookNames(), (QStringList{"Characters", "Scenery"}));
    EXPECT_EQ(Selected(), m_roots[2]);
    EXPECT_EQ(m_list->count(), 0);
    PL_FileSpec file = m_roots[2]->GetFileName();
    EXPECT_TRUE(file.IsFile()) << "closing deletes nothing";
}

TEST_F(StripTest, OpeningRefusesAnOpenFolderAndNamesAFileItCannotRead)
{
    ASSERT_TRUE(Save());
    EXPECT_FALSE(m_strip->OpenLibraryFile(m_roots[0]->GetFileName()));
    EXPECT_EQ(Messages().back(),
              QStringLiteral("A template library in this folder is already opened. Choose a "
                             "different template library.\n[E1139]"));
    PL_FileSpec broken = Folder(QStringLiteral("broken"));
    broken.Add(UT_String("Broken.zvc"));
    WriteFile(broken, "not a library");
    EXPECT_FALSE(m_strip->OpenLibraryFile(broken));
    EXPECT_EQ(Messages().back(), QStringLiteral("Cannot open following library:\nPath:\"") +
                                     broken.GetFilePath().ToQString() + QStringLiteral("\".\n[E1140]"));
    EXPECT_EQ(m_strip->Items().size(), 3u);

    // A library closed before opens again as the last book.
    PL_FileSpec const file = m_roots[1]->GetFileName();
    m_strip->setSelectedItemNdx(1);
    m_strip->OnCloseLibrary();
    EXPECT_TRUE(m_strip->OpenLibraryFile(file));
    EXPECT_EQ(BookNames(), (QStringList{"Characters", "Scenery", "Props"}));
}

TEST_F(StripTest, WriteAccessReloadsTheLibraryFromDisk)
{
    ASSERT_TRUE(Save());
    m_project->GetUndoRedoManager()->AddUndo(std::make_unique<UT_ComplexCommand>(), UT_String("Something"));
    ASSERT_FALSE(m_project->GetUndoRedoManager()->IsUndoListEmpty());
    // Releasing write access without changes asks nothing, forgets the undo history and reloads.
    m_strip->setSelectedItemNdx(0);
    GUT_CmdUI update;
    m_strip->OnUpdateLock(&update);
    EXPECT_TRUE(update.m_enabled);
    EXPECT_TRUE(update.m_check) << "write access is held";
    std::size_t const asked = Messages().size();
    m_strip->OnLock();
    EXPECT_EQ(Messages().size(), asked);
    EXPECT_TRUE(m_project->GetUndoRedoManager()->IsUndoListEmpty());
    EXPECT_EQ(BookNames(), (QStringList{"Props", "Scenery", "Characters"})) << "the reloaded book goes last";
    TB_CatalogRootNode* const reloaded = Selected();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetName(), UT_String("Characters"));
    EXPECT_TRUE(reloaded->IsLocked());
    m_strip->OnUpdateLock(&update);
    EXPECT_FALSE(update.m_check);

    // Taking it again reloads and unlocks the reloaded copy.
    m_strip->OnLock();
    ASSERT_NE(Selected(), nullptr);
    EXPECT_FALSE(Selected()->IsLocked());
    EXPECT_EQ(Selected()->GetName(), UT_String("Characters"));
    EXPECT_EQ(m_strip->Items().size(), 3u);
}

TEST_F(StripTest, ANewLibraryIsAWritableFolderOfItsOwnInTheTemplatesFolder)
{
    PL_FileSpec templates;
    ASSERT_TRUE(TB_TemplateMgr::GetTemplateFolder(templates, false));
    m_strip->OnNewLibrary();
    ASSERT_EQ(m_strip->Items().size(), 4u);
    TB_CatalogRootNode* const made = Selected();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_strip->selectedItemNdx(), 3);
    EXPECT_FALSE(made->IsLocked());
    EXPECT_TRUE(made->IsSomethingModified());
    QString const name = made->GetName().ToQString();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Catalog "))) << name.toStdString();
    QDir const folder(templates.GetFilePath().ToQString() + QLatin1Char('/') + name);
    EXPECT_TRUE(folder.exists());
    EXPECT_EQ(made->GetFileName().GetFilePath().ToQString(), folder.filePath(name + QStringLiteral(".zvc")));
    ASSERT_TRUE(Save());
    EXPECT_TRUE(QFile::exists(folder.filePath(name + QStringLiteral(".zvc"))));

    // The next one takes the next free name.
    m_strip->OnNewLibrary();
    ASSERT_EQ(m_strip->Items().size(), 5u);
    EXPECT_NE(Selected()->GetName(), made->GetName());
}

TEST_F(StripTest, TheShippedLibraryOpensReadOnlyOnce)
{
    std::size_t const before = TB_TemplateMgr::GetInstance()->GetRootNodes().size();
    m_strip->OpenTemplateLibrary();
    m_strip->OpenTemplateLibrary();
    auto const& roots = TB_TemplateMgr::GetInstance()->GetRootNodes();
    ASSERT_EQ(roots.size(), before + 1);
    EXPECT_EQ(roots.back()->GetName(), UT_String("Zorvane Templates"));
    EXPECT_TRUE(roots.back()->IsLocked());
    EXPECT_EQ(BookNames().count(QStringLiteral("Zorvane Templates")), 1);

    // Its catalogs hold templates whose payloads read back.
    std::map<QString, QStringList> content;
    for (auto it = roots.back()->Begin(); it != roots.back()->End(); ++it)
        if (TB_CatalogNode* const catalog = (*it)->AsCatalog())
            for (auto child = catalog->Begin(); child != catalog->End(); ++child)
            {
                content[catalog->GetName().ToQString()] << (*child)->GetName().ToQString();
                auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(*child);
                ASSERT_NE(made, nullptr) << (*child)->GetName().utf8();
                std::unique_ptr<DD_DragLevelList> levels;
                std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
                std::unique_ptr<DD_DragBmpList> bitmaps;
                int version = 0;
                made->GetDragLevelList(levels, descriptors, bitmaps, version);
                EXPECT_TRUE(levels && levels->CountLevel() == 1) << made->GetName().utf8();
            }
    EXPECT_EQ(content[QStringLiteral("Shapes")].size(), 4);
    EXPECT_EQ(content[QStringLiteral("Motion")].size(), 3);
}

} // namespace tb_categories_test
