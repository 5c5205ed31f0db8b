// The template list over real libraries on disk and a real project: its columns and sorting, renames,
// imports, drags out and drops in through the program's own payload, thumbnails, and the icon view's look.

#include "TB_RightListCtrl.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "EventWait.h"
#include "GR_Layer.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "RM_CoreResource.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_PropertyDialog.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_UndoRedoManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace tb_right_list_test
{
using tb_gui_test::BrowserTest;

class ListTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        m_root = NewLibrary(QStringLiteral("Root"));
        m_list = std::make_unique<TB_RightListCtrl>(m_items, nullptr, nullptr, nullptr, false, true);
        m_tree = std::make_unique<TB_LeftTreeCtrl>(m_items, nullptr, nullptr);
        m_tree->SetRightPane(m_list.get());
        m_list->SetLeftPane(m_tree.get());
        m_list->ConnectToAnimationSet(m_project.get());
        m_list->resize(320, 240);
    }
    void TearDown() override
    {
        m_tree.reset();
        m_list.reset();
        BrowserTest::TearDown();
    }
    // The tree rebuilt for the libraries as they are, with `node` selected and listed.
    void Show(TB_Node* node)
    {
        m_tree->ConnectToAnimationSet(m_project.get());
        m_tree->CrtlSyncToRootNodes();
        m_tree->setCurrentItem(m_tree->GetItemFromGuid(node->GetId()));
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < m_list->count(); ++row)
            names << m_list->itemAt(row)->text(0);
        return names;
    }
    TB_RightListCtrlItem* Item(QString const& name) const
    {
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->itemAt(row)->text(0) == name)
                return static_cast<TB_RightListCtrlItem*>(m_list->itemAt(row));
        return nullptr;
    }
    static QStringList Children(TB_CatalogNode const* catalog)
    {
        QStringList names;
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            names << (*it)->GetName().ToQString();
        return names;
    }
    std::vector<QString> const& Messages() const { return m_handler.messages; }

    TB_ItemCol m_items;
    TB_CatalogRootNode* m_root = nullptr;
    std::unique_ptr<TB_RightListCtrl> m_list;
    std::unique_ptr<TB_LeftTreeCtrl> m_tree;
};

TEST_F(ListTest, ListsTheCatalogsFilesWithTheirColumnsAndSortsVersionsAfterOtherFiles)
{
    AddCatalog(m_root, QStringLiteral("Sub"));
    AddTemplate(m_root, QStringLiteral("Walk"));
    AddTemplate(m_root, QStringLiteral("Hop"));
    m_root->AddChild(
        new TB_ImageFileNode(m_root, UT_String("Tree.png"), TB_TemplateNode::Bytes{'p', 'n', 'g'}, false));
    Show(m_root);
    // Catalogs are the tree's; the list is sorted by name.
    EXPECT_EQ(Names(), (QStringList{"Hop.zvt", "Tree.png", "Walk.zvt"}));
    TB_RightListCtrlItem* const walk = Item(QStringLiteral("Walk.zvt"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->text(1), QStringLiteral("Template File"));
    EXPECT_EQ(walk->text(4), QString::fromLatin1(TB_Version::kVersionCurrent()));
    EXPECT_EQ(Item(QStringLiteral("Tree.png"))->text(1), QStringLiteral("Image File"));
    EXPECT_EQ(Item(QStringLiteral("Tree.png"))->text(2), QStringLiteral("3"));
    EXPECT_TRUE(Item(QStringLiteral("Tree.png"))->text(4).isEmpty());

    m_list->sort(4, true);
    QTreeWidget* const details = m_list->GetListView();
    ASSERT_EQ(details->topLevelItemCount(), 3);
    EXPECT_EQ(details->topLevelItem(0)->text(0), QStringLiteral("Tree.png"))
        << "files that are not templates first";
    EXPECT_EQ(m_list->Compare(walk, Item(QStringLiteral("Tree.png")), 4), 1);
    EXPECT_EQ(m_list->Compare(Item(QStringLiteral("Tree.png")), walk, 4), -1);
    EXPECT_EQ(m_list->Compare(walk, Item(QStringLiteral("Hop.zvt")), 4), 0);
    EXPECT_GT(m_list->Compare(walk, Item(QStringLiteral("Hop.zvt")), 0), 0);

    EXPECT_TRUE(TB_RightListCtrl::FormatModifTime(-1, QStringLiteral("dd/MM/yyyy")).isEmpty());
    EXPECT_EQ(TB_RightListCtrl::FormatModifTime(86400 * 365, QStringLiteral("yyyy")), QStringLiteral("1971"));
}

// The "Last Modified" cells are written without QDateTime's own conversion to local time: in a zone with
// summer time, on both sides of its changes, they must read as QDateTime writes them.
TEST(ListDates, ReadAsQDateTimeWritesTheLocalTimeAcrossSummerTimeChanges)
{
    QByteArray const zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    tzset();
    QDateTime const changes[] = {QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC),
                                 QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC),
                                 QDateTime(QDate(1999, 12, 31), QTime(22, 59, 59), Qt::UTC)};
    QString const patterns[] = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd hh:mm:ss"),
                                QStringLiteral("ddd d MMM yy, h:m:s AP"), QStringLiteral("hh:mm t")};
    for (QDateTime const& change : changes)
        for (int hours = -2; hours <= 2; ++hours)
            for (QString const& pattern : patterns)
            {
                long const seconds = static_cast<long>(change.toSecsSinceEpoch()) + hours * 3600 + 1799;
                EXPECT_EQ(TB_RightListCtrl::FormatModifTime(seconds, pattern),
                          QDateTime::fromSecsSinceEpoch(seconds).toString(pattern))
                    << seconds << " " << pattern.toStdString();
            }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST_F(ListTest, RenamingKeepsTheExtensionAndRefusesBadNames)
{
    AddTemplate(m_root, QStringLiteral("Walk"));
    AddTemplate(m_root, QStringLiteral("Hop"));
    Show(m_root);
    TB_ItemId const walk = Item(QStringLiteral("Walk.zvt"))->GetItemId();
    TB_Node* const node = m_items.At(walk).GetNode();
    auto rename = [&](QString const& text) { m_list->OnItemRenamed(m_list->ItemOf(walk), 0, text); };

    rename(QStringLiteral("Run"));
    EXPECT_EQ(node->GetName(), UT_String("Run.zvt"));
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename"));
    rename(QStringLiteral("Run.old"));
    EXPECT_EQ(node->GetName(), UT_String("Run.old"));
    struct Row
    {
        QString text;
        char const* message;
    } const rows[] = {
        {QString(), "Please specify a filename.\n[E1156]"},
        {QStringLiteral("Hop"), "This name is already in use.\n[E1157]"},
        {QStringLiteral("a/b"), "Invalid character : \\ / : * ? < > \" | .\n[E1158]"},
    };
    for (Row const& row : rows)
    {
        rename(row.text);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), QString::fromLatin1(row.message)) << row.text.toStdString();
        EXPECT_EQ(node->GetName(), UT_String("Run.old"));
        EXPECT_EQ(m_list->ItemOf(walk)->text(0), QStringLiteral("Run.old"));
    }
    m_project->GetUndoRedoManager()->Undo();
    m_project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(node->GetName(), UT_String("Walk.zvt"));
    EXPECT_EQ(m_list->ItemOf(walk)->text(0), QStringLiteral("Walk.zvt"));

    // The art library's list allows a name in use.
    m_list->SetDuplicateNamesAllowed(true);
    rename(QStringLiteral("Hop"));
    EXPECT_EQ(node->GetName(), UT_String("Hop.zvt"));
}

TEST_F(ListTest, AnImportWithACorruptFileLeavesNothingOfItself)
{
    TB_CatalogRootNode* const source = NewLibrary(QStringLiteral("Source"));
    AddTemplate(source, QStringLiteral("One"));
    AddTemplate(source, QStringLiteral("Two"));
    ASSERT_TRUE(Save());
    PL_FileSpec sourceFolder;
    ASSERT_TRUE(source->GetTemplateFolder(sourceFolder));
    QDir const from(sourceFolder.GetFilePath().ToQString());
    QDir const picked(Folder(QStringLiteral("picked")).GetFilePath().ToQString());
    ASSERT_TRUE(
        QFile::copy(from.filePath(QStringLiteral("One.zvt")), picked.filePath(QStringLiteral("One.zvt"))));
    ASSERT_TRUE(
        QFile::copy(from.filePath(QStringLiteral("Two.zvt")), picked.filePath(QStringLiteral("Two.zvt"))));
    WriteFile(PL_FileSpec(UT_String(picked.filePath(QStringLiteral("Bad.zvt")))), QByteArray(64, '\x7f'));
    auto file = [&picked](char const* name)
    { return PL_FileSpec(UT_String(picked.filePath(QLatin1String(name)))); };
    Show(m_root);
    std::size_t const steps = m_project->GetUndoRedoManager()->GetUndoCount();

    EXPECT_FALSE(
        m_list->ImportFiles({file("One.zvt"), file("Bad.zvt"), file("Two.zvt")}, UT_String("Import")));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), QStringLiteral("Cannot import file Bad.zvt in library.\n[E1163]"));
    EXPECT_TRUE(Children(m_root).isEmpty()) << "the file imported before the corrupt one was taken back";
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), steps);
    EXPECT_FALSE(m_project->GetUndoRedoManager()->IsUndoMarkOpen());

    // Without the corrupt file both come in as one step.
    EXPECT_TRUE(m_list->ImportFiles({file("One.zvt"), file("Two.zvt")}, UT_String("Import")));
    EXPECT_EQ(Children(m_root), (QStringList{"One.zvt", "Two.zvt"}));
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), steps + 1);
    m_project->GetUndoRedoManager()->Undo();
    EXPECT_TRUE(Children(m_root).isEmpty());
}

// Stands in for the movie services' check: a file whose bytes begin "LOCKED" is a protected movie.
bool LockedMovie(PL_FileSpec const& file)
{
    QFile movie(file.GetFilePath().ToQString());
    return movie.open(QIODevice::ReadOnly) && movie.read(6) == QByteArray("LOCKED");
}

TEST_F(ListTest, ProtectedMoviesAreSkippedWithOneWarningAtTheEnd)
{
    TB_CatalogRootNode* const source = NewLibrary(QStringLiteral("Source"));
    AddTemplate(source, QStringLiteral("One"));
    ASSERT_TRUE(Save());
    PL_FileSpec sourceFolder;
    ASSERT_TRUE(source->GetTemplateFolder(sourceFolder));
    QDir const from(sourceFolder.GetFilePath().ToQString());
    QDir const picked(Folder(QStringLiteral("movies")).GetFilePath().ToQString());
    ASSERT_TRUE(
        QFile::copy(from.filePath(QStringLiteral("One.zvt")), picked.filePath(QStringLiteral("One.zvt"))));
    for (char const* name : {"first.swf", "second.swf"})
        WriteFile(PL_FileSpec(UT_String(picked.filePath(QLatin1String(name)))), QByteArray("LOCKED movie"));
    auto file = [&picked](char const* name)
    { return PL_FileSpec(UT_String(picked.filePath(QLatin1String(name)))); };
    TB_RightListCtrl::SetProtectedMovieCheck(&LockedMovie);
    struct Uninstall
    {
        ~Uninstall() { TB_RightListCtrl::SetProtectedMovieCheck(nullptr); }
    } const uninstall;
    Show(m_root);
    UT_UndoRedoManager* const undo = m_project->GetUndoRedoManager();
    std::size_t const steps = undo->GetUndoCount();
    QString const warning = QStringLiteral("Could not import some protected SWF files.\n[E1164]");

    // Only protected movies: nothing comes in, no step, one warning.
    std::size_t const before = Messages().size();
    EXPECT_FALSE(m_list->ImportFiles({file("first.swf"), file("second.swf")}, UT_String("Import")));
    ASSERT_EQ(Messages().size(), before + 1);
    EXPECT_EQ(Messages().back(), warning);
    EXPECT_TRUE(Children(m_root).isEmpty());
    EXPECT_EQ(undo->GetUndoCount(), steps);
    EXPECT_FALSE(undo->IsUndoMarkOpen());

    // Among other files: the others come in as one step, the warning comes once, after them.
    EXPECT_TRUE(
        m_list->ImportFiles({file("first.swf"), file("One.zvt"), file("second.swf")}, UT_String("Import")));
    EXPECT_EQ(Children(m_root), (QStringList{"One.zvt"}));
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    ASSERT_EQ(Messages().size(), before + 2);
    EXPECT_EQ(Messages().back(), warning);
}

TEST_F(ListTest, DragsOfferWhatTheRecordAllows)
{
    TB_ZorvaneTemplate* const walk = AddTemplate(m_root, QStringLiteral("Walk"));
    TB_CatalogRootNode* const locked = NewLibrary(QStringLiteral("Locked"));
    TB_ZorvaneTemplate* const frozen = AddTemplate(locked, QStringLiteral("Frozen"));
    ASSERT_TRUE(locked->Lock(true));
    CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
    auto* const level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("A"), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    AS_DopeSheetDrawingObj* const drawing = level->CreateDopeSheetDrawingObj(UT_String("1"));
    TB_ItemElem const levelRecord(m_project.get(), scene->GetDopeSheetId(), level->GetLevelId());

    struct Row
    {
        char const* what;
        TB_ItemElem record;
        bool copy, move, link;
    } const rows[] = {
        {"a writable template", TB_ItemElem(walk), true, true, true},
        {"a locked template", TB_ItemElem(frozen), true, false, true},
        {"a drawing", TB_ItemElem(levelRecord, drawing->GetDrawingId()), true, false, false},
    };
    for (Row const& row : rows)
    {
        DD_DropMode mode;
        std::unique_ptr<DD_DragObject> const object(m_list->GetDragObject(row.record, mode));
        ASSERT_NE(object, nullptr) << row.what;
        EXPECT_EQ(mode.m_copy, row.copy) << row.what;
        EXPECT_EQ(mode.m_move, row.move) << row.what;
        EXPECT_EQ(mode.m_link, row.link) << row.what;
    }
    DD_DropMode none;
    EXPECT_EQ(m_list->GetDragObject(TB_ItemElem(m_project.get(), scene->GetDopeSheetId(), AS_CommonLevelId()),
                                    none),
              nullptr)
        << "a scene is not dragged from the list";
}

TEST_F(ListTest, LevelsDroppedInBecomeATemplateUnlessTheLibraryIsLocked)
{
    TB_CatalogRootNode* const locked = NewLibrary(QStringLiteral("Locked"));
    ASSERT_TRUE(locked->Lock(true));
    std::unique_ptr<DD_DragObject> const drag = LevelDrag(QStringLiteral("Jump"), 2);
    DD_DropMode offered;
    offered.m_copy = true;
    QPoint const empty(300, 220);

    Show(locked);
    tb_gui_test::DropOutcome const refused = tb_gui_test::SendDrop(m_list->viewport(), empty, *drag, offered);
    EXPECT_FALSE(refused.accepted);
    EXPECT_TRUE(Children(locked).isEmpty());

    Show(m_root);
    std::size_t const steps = m_project->GetUndoRedoManager()->GetUndoCount();
    tb_gui_test::DropOutcome const taken = tb_gui_test::SendDrop(m_list->viewport(), empty, *drag, offered);
    EXPECT_TRUE(taken.accepted);
    EXPECT_EQ(taken.action, Qt::CopyAction);
    EXPECT_EQ(Children(m_root), QStringList{"Jump.zvt"});
    EXPECT_EQ(Names(), QStringList{"Jump.zvt"}) << "the list shows the new template";
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), steps + 1);
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add to catalog"));
    m_project->GetUndoRedoManager()->Undo();
    EXPECT_TRUE(Children(m_root).isEmpty());
    EXPECT_EQ(m_list->count(), 0);
}

// Each drop is one gesture and makes one template, also when the same level comes in again (under a name of
// its own) or another follows: the catalog and the list hold each template once, one undo step a drop.
TEST_F(ListTest, EachDropMakesOneTemplateAndTheListShowsEachOnce)
{
    std::unique_ptr<DD_DragObject> const jump = LevelDrag(QStringLiteral("Jump"), 2);
    std::unique_ptr<DD_DragObject> const run = LevelDrag(QStringLiteral("Run"), 1);
    DD_DropMode offered;
    offered.m_copy = true;
    QPoint const empty(300, 220);
    Show(m_root);
    UT_UndoRedoManager* const undo = m_project->GetUndoRedoManager();
    std::size_t const steps = undo->GetUndoCount();

    struct Drop
    {
        DD_DragObject* drag;
        QStringList templates;
    };
    Drop const drops[] = {
        {jump.get(), {"Jump.zvt"}},
        {jump.get(), {"Jump(2).zvt", "Jump.zvt"}},
        {run.get(), {"Jump(2).zvt", "Jump.zvt", "Run.zvt"}},
    };
    std::size_t made = 0;
    for (Drop const& drop : drops)
    {
        ++made;
        EXPECT_TRUE(tb_gui_test::SendDrop(m_list->viewport(), empty, *drop.drag, offered).accepted);
        // Let the list's deferred work (a rename offered for a changed name, thumbnails) run as it would.
        QTest::qWait(20);
        QStringList children = Children(m_root);
        children.sort(Qt::CaseInsensitive);
        EXPECT_EQ(children, drop.templates) << "drop " << made;
        QStringList listed = Names();
        listed.sort(Qt::CaseInsensitive);
        EXPECT_EQ(listed, drop.templates) << "drop " << made;
        EXPECT_EQ(undo->GetUndoCount(), steps + made) << "drop " << made;
    }

    // The same onto the library's name in the tree, which the list shows.
    m_tree->resize(300, 300);
    QPoint const onRoot = m_tree->visualItemRect(m_tree->GetItemFromGuid(m_root->GetId())).center();
    EXPECT_TRUE(tb_gui_test::SendDrop(m_tree->viewport(), onRoot, *run, offered).accepted);
    QTest::qWait(20);
    QStringList children = Children(m_root);
    children.sort(Qt::CaseInsensitive);
    EXPECT_EQ(children, (QStringList{"Jump(2).zvt", "Jump.zvt", "Run(2).zvt", "Run.zvt"}));
    QStringList listed = Names();
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, children) << "the tree's drop is listed once";
    EXPECT_EQ(undo->GetUndoCount(), steps + made + 1);

    // Each template made by a drop has its thumbnail.
    for (auto it = m_root->Begin(); it != m_root->End(); ++it)
        EXPECT_TRUE(m_list->RenderTemplateThumbnail(*it, true)) << (*it)->GetName().utf8();
}

TEST_F(ListTest, TheIconViewRewritesAStaleThumbnailAndTheOtherViewsRenderNothing)
{
    TB_ZorvaneTemplate* const walk = AddTemplate(m_root, QStringLiteral("Walk"), 2);
    ASSERT_TRUE(Save());
    PL_FileSpec const png = TB_RightListCtrl::ThumbnailFileOf(walk);
    ASSERT_TRUE(png.IsValid());
    QString const path = png.GetFilePath().ToQString();
    QImage stale(10, 10, QImage::Format_ARGB32);
    stale.fill(Qt::red);
    ASSERT_TRUE(stale.save(path, "PNG"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(86400), QFileDevice::FileModificationTime));
    }

    for (auto mode : {UI_MultipleListView::List, UI_MultipleListView::Details})
    {
        m_list->setMode(mode);
        Show(m_root);
        QTest::qWait(250);
        EXPECT_EQ(m_list->RenderCount(), 0) << mode;
        EXPECT_EQ(QImage(path).size(), QSize(10, 10)) << mode;
    }
    m_list->setMode(UI_MultipleListView::LargeIcons);
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return !m_list->IsGeneratingThumbnails() && m_list->RenderCount() > 0; }))
        << "renders: " << m_list->RenderCount() << ", generating: " << m_list->IsGeneratingThumbnails();
    QImage const rewritten(path);
    EXPECT_EQ(rewritten.size(), QSize(TB_RightListCtrl::kThumbnailSize, TB_RightListCtrl::kThumbnailSize));
    EXPECT_NE(rewritten.pixelColor(40, 40), QColor(Qt::red));
    EXPECT_EQ(walk->GetThumbnailSavePath(), UT_String("Walk.png"));
}

// Templates the library saved, read back from their files, draw in the colours they were made with: each
// brings its own palette colours into its content, whatever the project or another template holds.
TEST_F(ListTest, ThumbnailsOfSavedTemplatesShowTheirOwnColours)
{
    struct Fixture
    {
        char const* name;
        QColor fill;
    } const fixtures[] = {{"Leaf", QColor(40, 150, 60)}, {"Ember", QColor(210, 70, 30)}};
    std::vector<TB_ZorvaneTemplate*> made;
    for (Fixture const& fixture : fixtures)
        made.push_back(AddTemplate(m_root, QString::fromLatin1(fixture.name), 1, fixture.fill));
    ASSERT_TRUE(Save());
    int const projectPalettes = m_project->GetMainPaletteList()->GetNumberOfPalettes();
    TB_CatalogNode* const read = AddCatalog(m_root, QStringLiteral("Read"));
    QColor const background = m_list->palette().color(QPalette::Base);
    for (std::size_t i = 0; i < std::size(fixtures); ++i)
    {
        TB_ZorvaneTemplate* const node = ReadBack(read, *made[i]);
        ASSERT_NE(node, nullptr) << fixtures[i].name;
        QImage const thumbnail = m_list->GetItemPixmaps(node, false).toImage();
        ASSERT_EQ(thumbnail.size(),
                  QSize(TB_RightListCtrl::kThumbnailSize, TB_RightListCtrl::kThumbnailSize));
        EXPECT_TRUE(tb_gui_test::NearColour(thumbnail.pixelColor(40, 40), fixtures[i].fill))
            << fixtures[i].name;
        EXPECT_EQ(thumbnail.pixelColor(2, 2), background) << fixtures[i].name;
    }
    EXPECT_EQ(m_project->GetMainPaletteList()->GetNumberOfPalettes(), projectPalettes);
}

// The thumbnail of a template whose drawing has many regions, holes among them, rendered from the template's
// stored form (its regions found again from its strokes): the same picture, pixel for pixel, as the one
// checked in, so that no change to how regions are found or drawn alters a thumbnail unnoticed.
TEST_F(ListTest, AThumbnailOfManyRegionsWithHolesIsThePictureItWas)
{
    TB_ZorvaneTemplate* const node = AddShapesTemplate(m_root, QStringLiteral("Shapes"));
    m_list->setMode(UI_MultipleListView::LargeIcons);
    ASSERT_TRUE(m_list->RenderTemplateThumbnail(node, true));
    QImage const thumbnail = m_list->CanvasImage();
    ASSERT_EQ(thumbnail.size(), QSize(TB_RightListCtrl::kThumbnailSize, TB_RightListCtrl::kThumbnailSize));
    EXPECT_TRUE(tb_gui_test::MatchesReference(thumbnail, "thumbnail-shapes.png", 0, 0.0));
    // Rendered again, from the same stored bytes, it does not change.
    ASSERT_TRUE(m_list->RenderTemplateThumbnail(node, true));
    EXPECT_EQ(m_list->CanvasImage(), thumbnail);
}

// A thumbnail draws a temporary copy of the template, which nothing edits: its layers keep nothing of what
// they build for an edit, and find their regions without what such an edit needs. The picture is the one
// the template's own content gives, which the project keeps and may edit, byte for byte: dense crossings,
// holes and islands in two layers, a gap closed by the paint's gap setting, and the fifty shapes.
TEST_F(ListTest, AThumbnailDrawnOnceIsThePictureOfTheTemplatesKeptContent)
{
    // The project whose media manager keeps the templates' own content.
    CAnimationSetObj* const previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = m_project.get();
    struct Case
    {
        char const* name;
        Content content;
    } const cases[] = {{"Dense", Content::Dense},
                       {"Holes", Content::Holes},
                       {"Gap", Content::GapClosed},
                       {"Shapes", Content::Shapes}};
    m_list->setMode(UI_MultipleListView::LargeIcons);
    QColor const background = m_list->palette().color(QPalette::Base);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TB_ZorvaneTemplate* const node = AddDrawnTemplate(m_root, QString::fromLatin1(c.name), c.content);
        ASSERT_EQ(node->GetMediaObj(false, false), nullptr);
        ASSERT_TRUE(m_list->RenderTemplateThumbnail(node, true));
        QImage const once = m_list->CanvasImage();
        ASSERT_EQ(once.size(), QSize(TB_RightListCtrl::kThumbnailSize, TB_RightListCtrl::kThumbnailSize));
        int drawn = 0;
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x)
                drawn += once.pixelColor(x, y) != background ? 1 : 0;
        EXPECT_GT(drawn, 200);

        AS_MediaObj* const media = node->GetMediaObj(true, false);
        ASSERT_NE(media, nullptr);
        ASSERT_TRUE(m_list->RenderTemplateThumbnail(node, true));
        EXPECT_EQ(m_list->CanvasImage(), once);
        // That content's layers kept what they built, as a drawing that may be edited does.
        AS_CellIterator iterator;
        ASSERT_TRUE(media->GetCellIterator(iterator) && iterator.GetCompOrder());
        auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
            iterator.GetCompOrder()->GetLevelVisiblePtr(AS_COVisIdx::eAllGroup, 0));
        ASSERT_NE(level, nullptr);
        auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(0)->GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        for (int i = 0; i < drawing->GetLayerCount(); ++i)
            EXPECT_NE(drawing->GetLayerAt(i)->GetKeptTopology(), nullptr) << "layer " << i;
    }
    CAnimationSetObj::s_pAS = previous;
}

// A template drawn again while its bytes are the ones it was drawn from is not read again, nor are its
// regions found again, whatever was drawn in between: the picture is the one it was. New bytes, in the node
// or in its file on disk, are read and show what the template holds now.
TEST_F(ListTest, ATemplateDrawnAgainUnchangedIsNotReadAgainAndAChangedOneIs)
{
    m_list->setMode(UI_MultipleListView::LargeIcons);
    QColor const red(200, 60, 40);
    QColor const blue(50, 80, 190);
    TB_ZorvaneTemplate* const walk = AddTemplate(m_root, QStringLiteral("Walk"), 1, red);
    TB_ZorvaneTemplate* const hop = AddTemplate(m_root, QStringLiteral("Hop"), 1, blue);
    std::unique_ptr<TB_TemplateNode::Bytes> const redBytes = walk->CloneFileBuffer();
    std::unique_ptr<TB_TemplateNode::Bytes> const blueBytes = hop->CloneFileBuffer();
    ASSERT_TRUE(redBytes && blueBytes);
    auto draw = [&](TB_ZorvaneTemplate* node)
    {
        EXPECT_TRUE(m_list->RenderTemplateThumbnail(node, true)) << node->GetName().utf8();
        return m_list->CanvasImage();
    };
    auto centre = [](QImage const& image) { return image.pixelColor(40, 40); };

    // Bytes held by the node, as a template not saved yet holds them.
    QImage const first = draw(walk);
    EXPECT_TRUE(tb_gui_test::NearColour(centre(first), red));
    int reads = m_list->TemplateReadCount();
    std::uint64_t builds = GR_TopologyEngine::GetBuildCount();
    std::uint64_t flattened = m_list->FlattenedStrokeCount();
    std::uint64_t outlined = m_list->OutlinedRegionCount();
    EXPECT_GT(outlined, 0u);
    EXPECT_EQ(draw(walk), first);
    EXPECT_EQ(GR_TopologyEngine::GetBuildCount(), builds) << "walk's regions are not found again";
    EXPECT_EQ(m_list->FlattenedStrokeCount(), flattened) << "nor its strokes flattened again";
    EXPECT_EQ(m_list->OutlinedRegionCount(), outlined) << "nor its regions outlined again";
    QImage const hopped = draw(hop);
    EXPECT_TRUE(tb_gui_test::NearColour(centre(hopped), blue));
    builds = GR_TopologyEngine::GetBuildCount();
    flattened = m_list->FlattenedStrokeCount();
    outlined = m_list->OutlinedRegionCount();
    EXPECT_EQ(draw(walk), first);
    EXPECT_EQ(draw(hop), hopped);
    EXPECT_EQ(GR_TopologyEngine::GetBuildCount(), builds);
    EXPECT_EQ(m_list->FlattenedStrokeCount(), flattened);
    EXPECT_EQ(m_list->OutlinedRegionCount(), outlined);
    EXPECT_EQ(m_list->TemplateReadCount(), reads + 1) << "hop is read once, walk not again";

    walk->UpdateDataStore(*blueBytes);
    EXPECT_TRUE(tb_gui_test::NearColour(centre(draw(walk)), blue));
    EXPECT_EQ(m_list->TemplateReadCount(), reads + 2);

    // Saved, the templates hold no bytes: they are read from their files, once while a file stays as it is.
    ASSERT_TRUE(Save());
    ASSERT_FALSE(walk->HasContents());
    reads = m_list->TemplateReadCount();
    QImage const saved = draw(walk);
    EXPECT_TRUE(tb_gui_test::NearColour(centre(saved), blue));
    EXPECT_EQ(draw(walk), saved);
    EXPECT_EQ(m_list->TemplateReadCount(), reads + 1);

    // The file written anew on disk, as another program may write it.
    QString const path = walk->GetFileName().GetFilePath().ToQString();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(reinterpret_cast<char const*>(redBytes->data()), qint64(redBytes->size())),
                  qint64(redBytes->size()));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    }
    QImage const rewritten = draw(walk);
    EXPECT_TRUE(tb_gui_test::NearColour(centre(rewritten), red));
    EXPECT_EQ(rewritten, first);
    EXPECT_EQ(m_list->TemplateReadCount(), reads + 2);
    EXPECT_EQ(draw(walk), first);
    EXPECT_EQ(m_list->TemplateReadCount(), reads + 2);
}

// A library read again from disk, as the Refresh of a locked library reads it, lists new nodes of the same
// templates and renders their thumbnails again: from the contents read before, since their files did not
// change, and to the same pictures.
TEST_F(ListTest, ALibraryReadAgainDrawsItsUnchangedTemplatesWithoutReadingThem)
{
    QColor const colours[] = {QColor(200, 60, 40), QColor(40, 140, 60), QColor(50, 80, 190)};
    QStringList const names = {QStringLiteral("Bounce"), QStringLiteral("Run"), QStringLiteral("Walk")};
    for (int i = 0; i < 3; ++i)
        AddTemplate(m_root, names[i], 1, colours[i]);
    ASSERT_TRUE(Save());
    m_list->setMode(UI_MultipleListView::LargeIcons);
    m_list->show();
    auto pictures = [&](TB_CatalogNode* catalog)
    {
        std::vector<QImage> images;
        for (QString const& name : names)
        {
            TB_Node* const node = catalog->Find(UT_String("Root/") + UT_String(name) + UT_String(".zvt"));
            images.push_back(node ? m_list->GetItemPixmaps(node, true).toImage() : QImage());
        }
        return images;
    };
    Show(m_root);
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return !m_list->IsGeneratingThumbnails() && m_list->RenderCount() >= 3; }));
    std::vector<QImage> const before = pictures(m_root);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_FALSE(before[std::size_t(i)].isNull()) << names[i].toStdString();
        EXPECT_TRUE(tb_gui_test::NearColour(before[std::size_t(i)].pixelColor(40, 40), colours[i]));
    }
    int const reads = m_list->TemplateReadCount();
    int const renders = m_list->RenderCount();

    TB_CatalogRootNode* const again = m_tree->ReloadRoot();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return !m_list->IsGeneratingThumbnails() && m_list->RenderCount() >= renders + 3; }));
    EXPECT_EQ(pictures(again), before);
    EXPECT_EQ(m_list->TemplateReadCount(), reads);
}

// A template shown as a scene (here one of two levels) is drawn through a camera that drawing it adds to
// the scene: it is read for each thumbnail, and each is the picture the first one was.
TEST_F(ListTest, ATemplateOfTwoLevelsIsReadForEachThumbnail)
{
    m_list->setMode(UI_MultipleListView::LargeIcons);
    QColor const fill(200, 60, 40);
    TB_ZorvaneTemplate* const pair = AddTwoLevelTemplate(m_root, QStringLiteral("Pair"), fill);
    ASSERT_TRUE(m_list->RenderTemplateThumbnail(pair, true));
    QImage const first = m_list->CanvasImage();
    int filled = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            filled += tb_gui_test::NearColour(first.pixelColor(x, y), fill) ? 1 : 0;
    EXPECT_GT(filled, 0);
    int const reads = m_list->TemplateReadCount();
    ASSERT_TRUE(m_list->RenderTemplateThumbnail(pair, true));
    EXPECT_EQ(m_list->CanvasImage(), first);
    EXPECT_EQ(m_list->TemplateReadCount(), reads + 1);
}

// What the list keeps to draw templates again is bounded: after many other templates, the first one drawn
// is read again, and the one drawn last is not.
TEST_F(ListTest, OnlyTheTemplatesDrawnLastAreDrawnAgainWithoutBeingRead)
{
    m_list->setMode(UI_MultipleListView::LargeIcons);
    std::vector<TB_ZorvaneTemplate*> made;
    for (int n = 0; n < 80; ++n)
        made.push_back(AddTemplate(m_root, QStringLiteral("Pose %1").arg(n), 1));
    for (TB_ZorvaneTemplate* const node : made)
        ASSERT_TRUE(m_list->RenderTemplateThumbnail(node, true));
    int const reads = m_list->TemplateReadCount();
    ASSERT_TRUE(m_list->RenderTemplateThumbnail(made.back(), true));
    EXPECT_EQ(m_list->TemplateReadCount(), reads);
    ASSERT_TRUE(m_list->RenderTemplateThumbnail(made.front(), true));
    EXPECT_EQ(m_list->TemplateReadCount(), reads + 1);
}

TEST_F(ListTest, TheIconViewOfThreeTemplatesShowsTheirStoredThumbnails)
{
    struct Fixture
    {
        char const* name;
        QColor colour;
    } const fixtures[] = {
        {"Bounce", QColor(200, 60, 40)}, {"Run", QColor(40, 140, 60)}, {"Walk", QColor(50, 80, 190)}};
    for (Fixture const& fixture : fixtures)
        AddTemplate(m_root, QString::fromLatin1(fixture.name), 1);
    ASSERT_TRUE(Save());
    // The thumbnails stored beside the templates, newer than them: a disc of each template's colour.
    for (Fixture const& fixture : fixtures)
    {
        TB_Node* const node = m_root->Find(UT_String("Root/") + UT_String(fixture.name) + UT_String(".zvt"));
        ASSERT_NE(node, nullptr) << fixture.name;
        QImage picture(TB_RightListCtrl::kThumbnailSize, TB_RightListCtrl::kThumbnailSize,
                       QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(fixture.colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(10, 10, 60, 60));
        painter.end();
        ASSERT_TRUE(picture.save(TB_RightListCtrl::ThumbnailFileOf(node).GetFilePath().ToQString(), "PNG"));
    }
    m_list->setMode(UI_MultipleListView::LargeIcons);
    m_list->show();
    Show(m_root);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !m_list->IsGeneratingThumbnails(); }));
    QTest::qWait(50);
    EXPECT_EQ(m_list->RenderCount(), 0)
        << "stored thumbnails newer than their templates are not rendered again";
    EXPECT_TRUE(tb_gui_test::MatchesReference(m_list->grab().toImage(), "icon-view.png"));
}

// Listed while the list or details show, the templates' stored thumbnails are found as the large icons
// come, before anything is painted: the view then looks as if it had been filled in the large icons, and
// nothing is rendered. The second path comes back to the large icons without their icons being swapped.
TEST_F(ListTest, ThumbnailsListedInAnotherModeShowOnceTheLargeIconsCome)
{
    struct Fixture
    {
        char const* name;
        QColor colour;
    } const fixtures[] = {
        {"Bounce", QColor(200, 60, 40)}, {"Run", QColor(40, 140, 60)}, {"Walk", QColor(50, 80, 190)}};
    for (Fixture const& fixture : fixtures)
        AddTemplate(m_root, QString::fromLatin1(fixture.name), 1);
    ASSERT_TRUE(Save());
    for (Fixture const& fixture : fixtures)
    {
        TB_Node* const node = m_root->Find(UT_String("Root/") + UT_String(fixture.name) + UT_String(".zvt"));
        ASSERT_NE(node, nullptr) << fixture.name;
        QImage picture(TB_RightListCtrl::kThumbnailSize, TB_RightListCtrl::kThumbnailSize,
                       QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(fixture.colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(10, 10, 60, 60));
        painter.end();
        ASSERT_TRUE(picture.save(TB_RightListCtrl::ThumbnailFileOf(node).GetFilePath().ToQString(), "PNG"));
    }
    using Mode = UI_MultipleListView::Mode;
    struct Path
    {
        char const* name;
        std::vector<Mode> modes; // the last one lists the catalog
    } const paths[] = {
        {"from the list", {Mode::List}},
        {"from the details after the large icons", {Mode::LargeIcons, Mode::Details}},
    };
    m_list->show();
    for (Path const& path : paths)
    {
        SCOPED_TRACE(path.name);
        for (Mode const mode : path.modes)
            m_list->setMode(mode);
        Show(m_root);
        ASSERT_EQ(m_list->count(), 3);
        // Meanwhile every entry shows the template's small icon, one picture for all.
        qint64 const small = m_list->itemAt(0)->GetIconEntry()->icon().cacheKey();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(m_list->itemAt(row)->GetIconEntry()->icon().cacheKey(), small) << row;

        m_list->setMode(Mode::LargeIcons);
        for (int row = 0; row < 3; ++row)
        {
            QImage const shown = m_list->itemAt(row)->GetIconEntry()->icon().pixmap(QSize(80, 80)).toImage();
            ASSERT_EQ(shown.size(), QSize(80, 80)) << row;
            EXPECT_TRUE(tb_gui_test::NearColour(shown.pixelColor(40, 40), fixtures[row].colour)) << row;
        }
        ASSERT_TRUE(test_support::WaitUntil([&] { return !m_list->IsGeneratingThumbnails(); }));
        QTest::qWait(50);
        EXPECT_EQ(m_list->RenderCount(), 0) << "stored thumbnails newer than their templates are used";
        EXPECT_TRUE(tb_gui_test::MatchesReference(m_list->grab().toImage(), "icon-view.png"));
    }
}

// Names in mixed case and with accents: every view lists them as Compare orders them (the user's collation,
// case ignored; code points in the C locale), not by their character codes as they stand, whether the
// list was refilled or sorted again.
TEST_F(ListTest, BothViewsListNamesInCollationOrderIgnoringCase)
{
    QString const apple = QStringLiteral("apple.zvt"), banana = QStringLiteral("Banana.zvt"),
                  emile = QString::fromUtf8("Émile.zvt"), eve = QStringLiteral("eve.zvt"),
                  zoe = QStringLiteral("Zoe.zvt");
    for (QString const& name : {eve, zoe, apple, emile, banana})
        m_root->AddChild(
            new TB_ImageFileNode(m_root, UT_String(name), TB_TemplateNode::Bytes{'p', 'n', 'g'}, false));
    auto detailsNames = [this]
    {
        QStringList names;
        for (int row = 0; row < m_list->GetListView()->topLevelItemCount(); ++row)
            names << m_list->GetListView()->topLevelItem(row)->text(0);
        return names;
    };
    struct Case
    {
        QLocale locale;
        QStringList expected;
    } const cases[] = {
        {QLocale(QLocale::French, QLocale::France), {apple, banana, emile, eve, zoe}},
        {QLocale(QLocale::English, QLocale::UnitedStates), {apple, banana, emile, eve, zoe}},
        {QLocale::c(), {apple, banana, eve, zoe, emile}},
    };
    QLocale const before;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        Show(m_root);
        EXPECT_EQ(Names(), c.expected);
        EXPECT_EQ(detailsNames(), c.expected);
        for (int row = 0; row + 1 < m_list->count(); ++row)
            EXPECT_LT(m_list->Compare(static_cast<TB_RightListCtrlItem*>(m_list->itemAt(row)),
                                      static_cast<TB_RightListCtrlItem*>(m_list->itemAt(row + 1)), 0),
                      0)
                << Names()[row].toStdString();

        QStringList reversed = c.expected;
        std::reverse(reversed.begin(), reversed.end());
        m_list->sort(0, false);
        EXPECT_EQ(Names(), reversed);
        EXPECT_EQ(detailsNames(), reversed);
        m_list->sort(0, true);
        EXPECT_EQ(Names(), c.expected);
        EXPECT_EQ(detailsNames(), c.expected);
    }
    QLocale::setDefault(before);
}

// Names that differ in case only, in punctuation between the upper and lower case letters, in digits, or
// in accents beside plain ASCII: the listed order is a stable sort by the names' own comparison
// (UT_CompareNoCase), in each locale, in both views.
TEST_F(ListTest, ListedOrderIsAStableSortByTheNamesComparison)
{
    QStringList const names{
        QStringLiteral("run.zvt"),          QStringLiteral("A_b.zvt"), QStringLiteral("RUN.zvt"),
        QStringLiteral("a-b.zvt"),          QStringLiteral("ab.zvt"),  QStringLiteral("[x].zvt"),
        QStringLiteral("~z.zvt"),           QStringLiteral("10.zvt"),  QStringLiteral("9.zvt"),
        QString::fromUtf8("Ärger.zvt"),     QStringLiteral("arg.zvt"), QStringLiteral("Run.zvt"),
        QString::fromUtf8("run\u00e9.zvt"), QStringLiteral("a^b.zvt")};
    for (QString const& name : names)
        m_root->AddChild(
            new TB_ImageFileNode(m_root, UT_String(name), TB_TemplateNode::Bytes{'p', 'n', 'g'}, false));
    auto joined = [](QStringList const& list) { return list.join(QStringLiteral(", ")).toStdString(); };
    QLocale const before;
    for (QLocale const& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()})
    {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(),
                         [](QString const& a, QString const& b)
                         { return UT_CompareNoCase(UT_String(a), UT_String(b)) < 0; });
        for (auto mode : {UI_MultipleListView::List, UI_MultipleListView::Details})
        {
            m_list->setMode(mode);
            Show(m_root);
            EXPECT_EQ(joined(Names()), joined(expected)) << mode;
            QStringList details;
            for (int row = 0; row < m_list->GetListView()->topLevelItemCount(); ++row)
                details << m_list->GetListView()->topLevelItem(row)->text(0);
            EXPECT_EQ(joined(details), joined(expected)) << mode;
        }
        QStringList reversed = names;
        std::stable_sort(reversed.begin(), reversed.end(),
                         [](QString const& a, QString const& b)
                         { return UT_CompareNoCase(UT_String(b), UT_String(a)) < 0; });
        m_list->sort(0, false);
        EXPECT_EQ(joined(Names()), joined(reversed));
    }
    QLocale::setDefault(before);
}

// The details view's columns are right once it shows, after the list was filled in another view, and the
// selected item stays selected across the switches.
TEST_F(ListTest, TheDetailsViewShowsEveryColumnAndKeepsTheSelectionAcrossViews)
{
    AddTemplate(m_root, QStringLiteral("Walk"));
    m_root->AddChild(
        new TB_ImageFileNode(m_root, UT_String("Tree.png"), TB_TemplateNode::Bytes{'p', 'n', 'g'}, false));
    m_list->setMode(UI_MultipleListView::LargeIcons);
    Show(m_root);
    ASSERT_EQ(Names(), (QStringList{"Tree.png", "Walk.zvt"}));
    TB_RightListCtrlItem* const tree = Item(QStringLiteral("Tree.png"));
    m_list->setCurrentItem(tree);
    m_list->setSelected(tree, true);

    m_list->OnViewDetails();
    ASSERT_EQ(m_list->mode(), UI_MultipleListView::Details);
    EXPECT_EQ(m_list->currentWidget(), m_list->GetListView());
    EXPECT_EQ(m_list->selectedItem(), tree);
    EXPECT_TRUE(tree->isSelected());
    QTreeWidget const* const details = m_list->GetListView();
    ASSERT_EQ(details->topLevelItemCount(), 2);
    struct Row
    {
        QString name, type, size, version;
    } const rows[] = {
        {"Tree.png", "Image File", "3", ""},
        {"Walk.zvt", "Template File", "", QString::fromLatin1(TB_Version::kVersionCurrent())},
    };
    for (int row = 0; row < 2; ++row)
    {
        QTreeWidgetItem const* const entry = details->topLevelItem(row);
        EXPECT_EQ(entry->text(0), rows[row].name);
        EXPECT_EQ(entry->text(1), rows[row].type);
        if (!rows[row].size.isEmpty())
            EXPECT_EQ(entry->text(2), rows[row].size);
        else
            EXPECT_FALSE(entry->text(2).isEmpty());
        EXPECT_EQ(entry->text(4), rows[row].version);
        EXPECT_EQ(entry->text(3).isEmpty(), false) << "a file's date";
    }

    // A rename while the details show writes the new name's row at once.
    Item(QStringLiteral("Walk.zvt"))->setText(0, QStringLiteral("Stroll"));
    m_list->OnItemRenamed(Item(QStringLiteral("Walk.zvt")), 0, QStringLiteral("Stroll"));
    TB_RightListCtrlItem* const stroll = Item(QStringLiteral("Stroll.zvt"));
    ASSERT_NE(stroll, nullptr);
    EXPECT_EQ(stroll->GetListEntry()->text(1), QStringLiteral("Template File"));

    m_list->OnViewList();
    EXPECT_EQ(m_list->mode(), UI_MultipleListView::List);
    EXPECT_EQ(m_list->selectedItem(), tree);
    EXPECT_TRUE(tree->isSelected());
}

TEST_F(ListTest, ThePropertiesWindowListsEveryElementOfATemplateWithItsFrames)
{
    m_list.reset();
    m_list = std::make_unique<TB_RightListCtrl>(m_items, nullptr, nullptr, nullptr, false, true);
    m_tree->SetRightPane(m_list.get());
    m_list->SetLeftPane(m_tree.get());
    m_list->ConnectToAnimationSet(m_project.get());
    TB_PropertyDialog* const dialog = m_list->GetPropertyDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Details(), nullptr);
    // Two columns, the element's type and its frames, under their headers; no row numbers.
    QTableWidget const* const table = dialog->Details();
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Element Type"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Frames"));
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);

    AddTemplate(m_root, QStringLiteral("Walk"), 5);
    AddTwoLevelTemplate(m_root, QStringLiteral("Pair"), QColor(200, 30, 30));
    // The shipped templates, read from their files as the library reads them.
    QDir const shipped(RM_CoreResource::RM_TemplatePath().ToQString());
    QStringList const files = shipped.entryList({QStringLiteral("*.zvt")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << shipped.path().toStdString();
    for (QString const& file : files)
        m_root->AddChild(
            new TB_ZorvaneTemplate(m_root, UT_String(file), PL_FileSpec(UT_String(shipped.filePath(file)))));
    Show(m_root);

    auto rowsOf = [&](QString const& name)
    {
        std::vector<std::pair<QString, int>> rows;
        TB_RightListCtrlItem* const item = Item(name);
        if (!item)
        {
            ADD_FAILURE() << "no item " << name.toStdString();
            return rows;
        }
        m_list->setCurrentItem(item);
        m_list->OnTbContextProperties();
        QTableWidget const* const shown = dialog->Details();
        for (int row = 0; row < shown->rowCount(); ++row)
        {
            rows.emplace_back(shown->item(row, 0)->text(), shown->item(row, 1)->text().toInt());
            // Each row half as high as the table's rows are made.
            EXPECT_EQ(shown->rowHeight(row), shown->verticalHeader()->defaultSectionSize() / 2) << row;
        }
        return rows;
    };
    using Rows = std::vector<std::pair<QString, int>>;
    EXPECT_EQ(rowsOf(QStringLiteral("Walk.zvt")), (Rows{{QStringLiteral("Drawing"), 5}}));
    EXPECT_EQ(rowsOf(QStringLiteral("Pair.zvt")),
              (Rows{{QStringLiteral("Drawing"), 1}, {QStringLiteral("Drawing"), 1}}));
    // The shipped templates, each element with its frames: most of one element, two of several.
    auto drawings = [](std::vector<int> const& frames)
    {
        Rows rows;
        for (int const count : frames)
            rows.emplace_back(QStringLiteral("Drawing"), count);
        return rows;
    };
    std::map<QString, Rows> const shippedRows = {{QStringLiteral("Ball and Shadow.zvt"), drawings({12, 12})},
                                                 {QStringLiteral("Bounce.zvt"), drawings({12})},
                                                 {QStringLiteral("Hexagon.zvt"), drawings({1})},
                                                 {QStringLiteral("Pulse.zvt"), drawings({8})},
                                                 {QStringLiteral("Spin.zvt"), drawings({8})},
                                                 {QStringLiteral("Square.zvt"), drawings({1})},
                                                 {QStringLiteral("Star.zvt"), drawings({1})},
                                                 {QStringLiteral("Triangle.zvt"), drawings({1})},
                                                 {QStringLiteral("Waving Figure.zvt"), drawings({8, 8, 8})}};
    for (auto const& [file, rows] : shippedRows)
        EXPECT_TRUE(files.contains(file)) << "not shipped: " << file.toStdString();
    for (QString const& file : files)
    {
        auto const known = shippedRows.find(file);
        EXPECT_EQ(rowsOf(file), known == shippedRows.end() ? Rows{} : known->second) << file.toStdString();
    }
    // Another item's window shows that item's rows only.
    EXPECT_EQ(rowsOf(QStringLiteral("Walk.zvt")), (Rows{{QStringLiteral("Drawing"), 5}}));
}

} // namespace tb_right_list_test
