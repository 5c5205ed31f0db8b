// The categories strip over real libraries: the selected book in the middle at full size, its neighbours
// smaller and fainter, the list following the selection, and the strip's look against its reference.

#include "TB_CategoriesSelector.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_RightListCtrl.h"

#include <QTest>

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

    // A library closed under the strip leaves it; the strip selects the first book when that was selected.
    EXPECT_TRUE(m_strip->RemoveTBItem(m_roots[1], m_roots[1]->GetId()));
    EXPECT_EQ(m_strip->Items().size(), 2u);
    EXPECT_EQ(m_strip->selectedItemNdx(), 0);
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

} // namespace tb_categories_test
