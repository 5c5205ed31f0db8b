// The categories strip over real libraries: the selected book in the middle at full size, its neighbours
// smaller and fainter, the list following the selection, and the strip's look against its reference.

#include "TB_CategoriesSelector.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_QtDragSource.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "RM_CoreResource.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_ComplexCommand.h"
#include "UT_Config.h"
#include "UT_UndoRedoManager.h"
#include "ZVSCoreConfig.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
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
        m_list->ConnectToAnimationSet(m_project.get());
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

    // Its catalogs hold templates whose payloads read back, with their elements.
    std::map<QString, int> const elements = {{QStringLiteral("Ball and Shadow.zvt"), 2},
                                             {QStringLiteral("Waving Figure.zvt"), 3}};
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
                auto const several = elements.find(made->GetName().ToQString());
                ASSERT_TRUE(levels) << made->GetName().utf8();
                EXPECT_EQ(levels->CountLevel(), several == elements.end() ? 1 : several->second)
                    << made->GetName().utf8();
            }
    EXPECT_EQ(content[QStringLiteral("Shapes")],
              (QStringList{QStringLiteral("Square.zvt"), QStringLiteral("Triangle.zvt"),
                           QStringLiteral("Hexagon.zvt"), QStringLiteral("Star.zvt")}));
    EXPECT_EQ(
        content[QStringLiteral("Motion")],
        (QStringList{QStringLiteral("Bounce.zvt"), QStringLiteral("Spin.zvt"), QStringLiteral("Pulse.zvt"),
                     QStringLiteral("Ball and Shadow.zvt"), QStringLiteral("Waving Figure.zvt")}));
}

// Every template of the shipped library shows its shape in a colour of its own, not a bare background nor
// the black of a colour nobody found.
TEST_F(StripTest, TheShippedTemplatesThumbnailInTheirOwnColours)
{
    m_strip->OpenTemplateLibrary();
    TB_CatalogRootNode* const shipped = TB_TemplateMgr::GetInstance()->GetRootNodes().back();
    ASSERT_EQ(shipped->GetName(), UT_String("Zorvane Templates"));
    QRgb const background = m_list->palette().color(QPalette::Base).rgb();
    int templates = 0;
    for (auto it = shipped->Begin(); it != shipped->End(); ++it)
    {
        TB_CatalogNode* const catalog = (*it)->AsCatalog();
        if (!catalog)
            continue;
        for (auto child = catalog->Begin(); child != catalog->End(); ++child)
        {
            auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(*child);
            ASSERT_NE(made, nullptr);
            ++templates;
            QImage const thumbnail = m_list->GetItemPixmaps(made, false).toImage();
            ASSERT_FALSE(thumbnail.isNull()) << made->GetName().utf8();
            int painted = 0;
            int coloured = 0;
            for (int y = 0; y < thumbnail.height(); ++y)
                for (int x = 0; x < thumbnail.width(); ++x)
                {
                    QColor const pixel = thumbnail.pixelColor(x, y);
                    painted += pixel.rgb() != background ? 1 : 0;
                    int const spread = std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                                       std::min({pixel.red(), pixel.green(), pixel.blue()});
                    coloured += spread > 60 ? 1 : 0;
                }
            EXPECT_GT(painted, thumbnail.width() * thumbnail.height() / 50) << made->GetName().utf8();
            EXPECT_GT(coloured, painted / 2) << made->GetName().utf8();
        }
    }
    EXPECT_EQ(templates, 9);
}

// The book pictures. Templates get a thumbnail saved beside them, newer than they are, which the list shows
// in place of a rendering: so two templates of one library can be told apart in the book by one colour.
class BookTest : public StripTest
{
protected:
    // The program's own table keeps no thumbnail source in its libraries; these tests switch it on, as a
    // product that does would, and one test checks the program's answer with it off.
    class ThumbnailSourcesConfig : public ZVSCoreConfig
    {
    public:
        explicit ThumbnailSourcesConfig(bool kept) : m_kept(kept) {}
        void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>&,
                  std::map<StringConfig_t, UT_String>&) override
        {
            bools[TemplateThumbnails] = m_kept;
        }

    private:
        bool m_kept;
    };
    static void KeepThumbnailSources(bool kept)
    {
        UT_Config<UT_ConfigCore>::Register(new ThumbnailSourcesConfig(kept));
    }

    void SetUp() override
    {
        StripTest::SetUp();
        KeepThumbnailSources(true);
        m_shelf = NewLibrary(QStringLiteral("Shelf"));
        m_first = AddTemplate(m_shelf, QStringLiteral("Hop"));
        m_second = AddTemplate(m_shelf, QStringLiteral("Skip"));
        ASSERT_TRUE(Save());
        StoreThumbnail(m_first, Qt::blue);
        StoreThumbnail(m_second, Qt::green);
        m_strip->CrtlSyncToRootNodes();
    }

    static void StoreThumbnail(TB_Node* node, QColor const& colour)
    {
        QImage image(TB_RightListCtrl::kThumbnailSize, TB_RightListCtrl::kThumbnailSize,
                     QImage::Format_ARGB32);
        image.fill(colour);
        QString const path = TB_RightListCtrl::ThumbnailFileOf(node).GetFilePath().ToQString();
        ASSERT_TRUE(image.save(path, "PNG"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    }
    void WriteLibraryPicture(char const* name, QSize const& size, QColor const& colour) const
    {
        PL_FileSpec folder;
        ASSERT_TRUE(m_shelf->GetTemplateFolder(folder));
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(folder.GetFilePath().ToQString()).filePath(QLatin1String(name)), "PNG"));
    }
    TB_CategoriesSelectorItem* Book(TB_CatalogRootNode* root) const
    {
        return m_strip->GetItemFromGuid(root->GetId());
    }
    // The middle of the frame the thumbnail is painted into.
    static QColor FrameMiddle(TB_CategoriesSelectorItem const* book)
    {
        return book->pixmap(0).toImage().pixelColor(48, 38);
    }

    struct Dragged
    {
        bool entered = false;
        bool dropped = false;
    };
    // A drag of the node as the list starts one, carrying the node's identifier, moved over the book and then
    // dropped on it or taken away.
    Dragged DragOnto(TB_CategoriesSelectorItem* book, TB_Node* node, bool drop)
    {
        Dragged result;
        DD_DropMode offered;
        std::unique_ptr<DD_DragObject> const object(m_list->GetDragObject(TB_ItemElem(node), offered));
        if (!object)
            return result;
        DD_DragSource source;
        DD_QtDragSource native(source, m_list.get());
        native.SetGUID(node->GetId());
        std::unique_ptr<QMimeData> const data(native.CreateMimeData(offered, *object));
        Qt::DropActions const actions = DD_QtDragSource::SupportedActions(offered);
        QPoint const at = book->rect().center();
        QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(book, &enter);
        QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(book, &move);
        result.entered = enter.isAccepted() && move.isAccepted();
        if (drop)
        {
            QDropEvent dropped(QPointF(at), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(book, &dropped);
            result.dropped = dropped.isAccepted();
        }
        else
        {
            QDragLeaveEvent leave;
            QApplication::sendEvent(book, &leave);
        }
        return result;
    }

    void TearDown() override
    {
        KeepThumbnailSources(false);
        StripTest::TearDown();
    }

    TB_CatalogRootNode* m_shelf = nullptr;
    TB_ZorvaneTemplate* m_first = nullptr;
    TB_ZorvaneTemplate* m_second = nullptr;
};

TEST_F(BookTest, TheThumbnailIsFramedInTheBookAndShrunkWithoutBooks)
{
    QPixmap const book = m_strip->EmptyBook();
    ASSERT_EQ(book.size(), QSize(84, 90)) << "the skin's empty book";
    // A real rendering of a template with no thumbnail beside it.
    QPixmap const rendered = m_list->GetItemPixmaps(*m_roots[1]->Begin(), false);
    ASSERT_EQ(rendered.size(), QSize(80, 80));
    QImage const thumbnail = rendered.toImage();
    QImage const merged = TB_CategoriesSelector::MergeThumbnail(book, rendered).toImage();
    QImage const plain = book.toImage();
    ASSERT_EQ(merged.size(), book.size());
    for (QPoint const outside :
         {QPoint(3, 3), QPoint(10, 80), QPoint(80, 70), QPoint(21, 15), QPoint(76, 61)})
        EXPECT_EQ(merged.pixel(outside), plain.pixel(outside)) << outside.x() << "," << outside.y();
    for (QPoint const outline :
         {QPoint(22, 38), QPoint(75, 38), QPoint(48, 16), QPoint(48, 60), QPoint(22, 16)})
        EXPECT_EQ(merged.pixel(outline), qRgb(0, 0, 0)) << outline.x() << "," << outline.y();
    // The frame's middle shows the thumbnail's middle.
    QColor const expected = thumbnail.pixelColor(40, 40);
    QColor const middle = merged.pixelColor(48, 38);
    EXPECT_NEAR(middle.red(), expected.red(), 12);
    EXPECT_NEAR(middle.green(), expected.green(), 12);
    EXPECT_NEAR(middle.blue(), expected.blue(), 12);
    EXPECT_NE(merged.pixel(48, 38), plain.pixel(48, 38));

    // Only the thumbnail's middle band, rows 7 to 72, fills the frame: marked rows above and below stay out.
    QImage marked(80, 80, QImage::Format_ARGB32);
    marked.fill(Qt::green);
    {
        QPainter painter(&marked);
        painter.fillRect(0, 0, 80, 7, Qt::red);
        painter.fillRect(0, 73, 80, 7, Qt::red);
    }
    QImage const band = TB_CategoriesSelector::MergeThumbnail(book, QPixmap::fromImage(marked)).toImage();
    int reddish = 0;
    for (int y = 18; y <= 58; ++y)
        for (int x = 23; x <= 74; ++x)
            if (band.pixelColor(x, y).red() > 40)
                ++reddish;
    EXPECT_EQ(reddish, 0);
    EXPECT_GT(band.pixelColor(48, 17).green(), 200) << "the band starts at the frame's top";

    // Without book pictures the thumbnail is shrunk to the strip's height, picking pixels rather than
    // blending.
    QImage const shrunk = TB_CategoriesSelector::ScaleThumbnail(rendered).toImage();
    EXPECT_EQ(shrunk.size(), QSize(50, 50));
    QSet<QRgb> colours;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x)
            colours.insert(thumbnail.pixel(x, y));
    int foreign = 0;
    for (int y = 0; y < shrunk.height(); ++y)
        for (int x = 0; x < shrunk.width(); ++x)
            foreign += colours.contains(shrunk.pixel(x, y)) ? 0 : 1;
    EXPECT_EQ(foreign, 0);
    QImage const sharp = TB_CategoriesSelector::ScaleThumbnail(QPixmap::fromImage(marked)).toImage();
    int blended = 0;
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x)
            blended +=
                sharp.pixel(x, y) == marked.pixel(0, 0) || sharp.pixel(x, y) == marked.pixel(0, 40) ? 0 : 1;
    EXPECT_EQ(blended, 0) << "no colour between the band's and the marks'";
    EXPECT_TRUE(TB_CategoriesSelector::ScaleThumbnail(QPixmap()).isNull());
}

TEST_F(BookTest, TheBookShowsTheChosenTemplateThenThumbnailPngThenTheFirstTemplate)
{
    struct Step
    {
        char const* what;
        std::function<void()> change;
        QColor expected;
    };
    Step const steps[] = {
        {"the first template", [] {}, Qt::blue},
        {"thumbnail.png before the first template",
         [this] { WriteLibraryPicture("thumbnail.png", QSize(80, 80), Qt::magenta); }, Qt::magenta},
        {"the chosen template before thumbnail.png", [this] { m_shelf->SetThumbnailSource(m_second); },
         Qt::green},
    };
    for (Step const& step : steps)
    {
        step.change();
        m_strip->CrtlSyncToRootNodes();
        TB_CategoriesSelectorItem* const book = Book(m_shelf);
        ASSERT_NE(book, nullptr);
        EXPECT_TRUE(book->HasThumbnail()) << step.what;
        EXPECT_EQ(FrameMiddle(book), step.expected) << step.what;
        EXPECT_EQ(book->size(), QSize(84, 90)) << step.what;
    }

    // The library's own book picture takes the empty book's place.
    WriteLibraryPicture("book.png", QSize(96, 100), Qt::yellow);
    m_strip->CrtlSyncToRootNodes();
    TB_CategoriesSelectorItem* const own = Book(m_shelf);
    EXPECT_EQ(own->size(), QSize(96, 100));
    EXPECT_EQ(own->pixmap(0).toImage().pixelColor(3, 3), QColor(Qt::yellow));
    EXPECT_EQ(FrameMiddle(own), QColor(Qt::green));

    // A library whose first item is a sound, with nothing else to show, keeps the empty book.
    TB_CatalogRootNode* const sounds = NewLibrary(QStringLiteral("Sounds"));
    sounds->AddChild(
        new TB_SoundFileNode(sounds, UT_String("Bell.wav"), TB_TemplateNode::Bytes{'R', 'I'}, true));
    AddTemplate(sounds, QStringLiteral("Later"));
    m_strip->CrtlSyncToRootNodes();
    TB_CategoriesSelectorItem* const empty = Book(sounds);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HasThumbnail());
    EXPECT_EQ(empty->pixmap(0).toImage(), m_strip->EmptyBook().toImage());
}

TEST_F(BookTest, ATemplateDraggedOverItsBookIsPreviewedUntilTheDragLeaves)
{
    TB_CategoriesSelectorItem* const book = Book(m_shelf);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(FrameMiddle(book), QColor(Qt::blue));
    QImage const before = book->pixmap(0).toImage();

    // Seen while the drag is over the book.
    DD_DragMessage message;
    message.m_guid = m_second->GetId();
    DD_DropMode const answer = book->DragEnter(message, DD_DragTemplateFileDescriptor());
    EXPECT_TRUE(answer.m_copy);
    EXPECT_FALSE(answer.m_move || answer.m_link);
    EXPECT_EQ(FrameMiddle(book), QColor(Qt::green));
    EXPECT_TRUE(book->DragOver(message, DD_DragTemplateFileDescriptor()).m_copy);
    book->DragLeave();
    EXPECT_EQ(book->pixmap(0).toImage(), before);
    EXPECT_EQ(book->DragState().id, UT_Id(0));

    // The same through the drag the list starts.
    EXPECT_TRUE(DragOnto(book, m_second, false).entered);
    EXPECT_EQ(book->pixmap(0).toImage(), before);
    EXPECT_FALSE(m_shelf->IsModified()) << "a preview changes nothing";

    // Refused: a template of another library, a sound of the library, any template over a read-only library.
    auto* const sound =
        new TB_SoundFileNode(m_shelf, UT_String("Bell.wav"), TB_TemplateNode::Bytes{'R'}, true);
    m_shelf->AddChild(sound);
    TB_Node* const elsewhere = *m_roots[1]->Begin();
    struct Refusal
    {
        char const* what;
        TB_CategoriesSelectorItem* book;
        TB_Node* node;
    };
    Refusal const refusals[] = {
        {"another library's template", book, elsewhere},
        {"a sound", book, sound},
        {"its template over another book", Book(m_roots[0]), m_second},
    };
    for (Refusal const& refusal : refusals)
    {
        QImage const shown = refusal.book->pixmap(0).toImage();
        Dragged const dragged = DragOnto(refusal.book, refusal.node, true);
        EXPECT_FALSE(dragged.entered) << refusal.what;
        EXPECT_FALSE(dragged.dropped) << refusal.what;
        EXPECT_EQ(refusal.book->pixmap(0).toImage(), shown) << refusal.what;
    }
    m_shelf->Lock(true);
    EXPECT_FALSE(DragOnto(book, m_second, true).entered) << "a read-only library";
    EXPECT_EQ(book->pixmap(0).toImage(), before);
    EXPECT_EQ(m_shelf->GetThumbnailSource(), nullptr);
}

TEST_F(BookTest, WhereLibrariesKeepNoThumbnailSourceTheBookRefusesTheDropAndKeepsItsPicture)
{
    KeepThumbnailSources(false);
    TB_CategoriesSelectorItem* const book = Book(m_shelf);
    ASSERT_NE(book, nullptr);
    QImage const before = book->pixmap(0).toImage();
    Dragged const dragged = DragOnto(book, m_second, true);
    EXPECT_FALSE(dragged.entered);
    EXPECT_FALSE(dragged.dropped) << "a choice the library cannot keep is not taken";
    EXPECT_EQ(book->pixmap(0).toImage(), before);
    EXPECT_FALSE(m_shelf->IsSomethingModified());
}

TEST_F(BookTest, ADroppedTemplateStandsForTheLibraryWhenItIsOpenedAgain)
{
    TB_CategoriesSelectorItem* const book = Book(m_shelf);
    ASSERT_NE(book, nullptr);
    Dragged const dragged = DragOnto(book, m_second, true);
    EXPECT_TRUE(dragged.entered);
    EXPECT_TRUE(dragged.dropped);
    EXPECT_EQ(FrameMiddle(book), QColor(Qt::green));
    EXPECT_EQ(m_shelf->GetThumbnailSource(), m_second);
    EXPECT_TRUE(m_shelf->IsSomethingModified()) << "the choice waits for the library's next save";
    ASSERT_TRUE(Save());
    PL_FileSpec folder;
    ASSERT_TRUE(m_shelf->GetTemplateFolder(folder));
    EXPECT_TRUE(QFile::exists(QDir(folder.GetFilePath().ToQString()).filePath(QStringLiteral("addinf.cti"))));

    // Closed and opened again, the library still shows the dropped template.
    PL_FileSpec const file = m_shelf->GetFileName();
    UT_Id const closed = m_shelf->GetId();
    m_strip->setSelected(book);
    m_strip->OnCloseLibrary();
    m_shelf = nullptr; // closing the library deleted it
    ASSERT_EQ(m_strip->GetItemFromGuid(closed), nullptr);
    ASSERT_TRUE(m_strip->OpenLibraryFile(file));
    TB_CategoriesSelectorItem* const again = m_strip->Items().back();
    auto* const reopened = dynamic_cast<TB_CatalogRootNode*>(m_items.At(again->GetItemId()).GetNode());
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetThumbnailSource(), nullptr);
    EXPECT_EQ(reopened->GetThumbnailSource()->GetName(), UT_String("Skip.zvt"));
    EXPECT_EQ(FrameMiddle(again), QColor(Qt::green));

    // The side file is the library's own: deleting the library takes it along.
    m_strip->setSelected(again);
    m_handler.answer = 1;
    m_strip->OnDeleteLibrary();
    EXPECT_FALSE(
        QDir(folder.GetFilePath().ToQString()).entryList(QDir::Files).contains(QStringLiteral("addinf.cti")));
}

// A product without book pictures shows the bare thumbnails at the strip's height.
class PlainThumbnailsConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        GUT_ConfigGUI::Init(bools, ints, strings);
        bools[BookPictures] = false;
    }
};

TEST_F(BookTest, WithoutBookPicturesTheStripShowsBareThumbnailsAtItsHeight)
{
    UT_Config<GUT_ConfigGUI>::Register(new PlainThumbnailsConfig());
    TB_CategoriesSelector strip(m_items, nullptr);
    strip.SetRightPane(m_list.get());
    m_list->SetLeftPane(&strip);
    strip.CrtlSyncToRootNodes();
    EXPECT_TRUE(strip.EmptyBook().isNull());
    EXPECT_EQ(strip.height(), 50);
    TB_CategoriesSelectorItem* const book = strip.GetItemFromGuid(m_shelf->GetId());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->size(), QSize(50, 50));
    EXPECT_EQ(book->pixmap(0).toImage().pixelColor(25, 25), QColor(Qt::blue));
    // A preview shows the dragged template bare as well, and leaving gives the first one back.
    DD_DragMessage message;
    message.m_guid = m_second->GetId();
    EXPECT_TRUE(book->DragEnter(message, DD_DragTemplateFileDescriptor()).m_copy);
    EXPECT_EQ(book->pixmap(0).toImage().pixelColor(25, 25), QColor(Qt::green));
    book->DragLeave();
    EXPECT_EQ(book->pixmap(0).toImage().pixelColor(25, 25), QColor(Qt::blue));
    m_list->SetLeftPane(m_strip.get());
}

} // namespace tb_categories_test
