// The library tree over real libraries and a real project: its content and captions, the drag rules
// between catalogs, drops through the program's own payload, renames, and the library commands on disk.

#include "TB_LeftTreeCtrl.h"
#include "AS_CompositionOrder.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DC_ClipBoardInfo.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DropMode.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_Commands.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace tb_left_tree_test
{
using tb_gui_test::BrowserTest;

namespace
{
// Answers the next file dialog the program opens: notes the folder it shows first, then chooses `choice`
// in it, or cancels it when `choice` is empty.
void AnswerNextFileDialog(QString& shownFolder, QString const& choice = QString())
{
    auto* const timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, &shownFolder, choice]
                     {
                         auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                         if (!dialog || !dialog->isVisible())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         shownFolder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
                         if (choice.isEmpty())
                         {
                             dialog->reject();
                             return;
                         }
                         dialog->selectFile(choice);
                         static_cast<QDialog*>(dialog)->accept();
                     });
    timer->start();
}

QString Canonical(PL_FileSpec const& folder)
{
    return QFileInfo(folder.GetFilePath().ToQString()).canonicalFilePath();
}
} // namespace

class TreeTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        m_root = NewLibrary(QStringLiteral("Root"));
        m_folder = AddCatalog(m_root, QStringLiteral("Folder"));
        m_sub = AddCatalog(m_folder, QStringLiteral("Sub"));
        m_other = NewLibrary(QStringLiteral("Other"));
        m_list = std::make_unique<TB_RightListCtrl>(m_items, nullptr, nullptr, nullptr, false, false);
        m_tree = std::make_unique<TB_LeftTreeCtrl>(m_items, nullptr, nullptr);
        m_tree->SetRightPane(m_list.get());
        m_list->SetLeftPane(m_tree.get());
        m_list->ConnectToAnimationSet(m_project.get());
    }
    void TearDown() override
    {
        m_tree.reset();
        m_list.reset();
        BrowserTest::TearDown();
    }
    void Sync()
    {
        m_tree->ConnectToAnimationSet(m_project.get());
        m_tree->CrtlSyncToRootNodes();
    }
    QStringList TopLevel() const
    {
        QStringList names;
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            names << m_tree->topLevelItem(i)->text(0);
        return names;
    }
    static QStringList Children(TB_CatalogNode const* catalog)
    {
        QStringList names;
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            names << (*it)->GetName().ToQString();
        return names;
    }
    TB_ItemElem const& Record(TB_Node* node) const
    {
        return m_items.At(m_tree->GetItemId(m_tree->GetItemFromGuid(node->GetId())));
    }
    std::vector<QString> const& Messages() const { return m_handler.messages; }

    TB_ItemCol m_items;
    TB_CatalogRootNode* m_root = nullptr;
    TB_CatalogNode* m_folder = nullptr;
    TB_CatalogNode* m_sub = nullptr;
    TB_CatalogRootNode* m_other = nullptr;
    std::unique_ptr<TB_RightListCtrl> m_list;
    std::unique_ptr<TB_LeftTreeCtrl> m_tree;
};

TEST_F(TreeTest, ShowsTheProjectFirstThenTheLibrariesAndCaptionsTheirPaths)
{
    CDopeSheetObj* const s1 = m_project->GetCurrentDopeSheet();
    auto* const a = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("A"), s1->GetNextLevelId()));
    s1->AddLevel(a, false);
    auto* s2 = new CDopeSheetObj();
    AS_DopeSheetId const id2 = m_project->GetNextDopeSheetId();
    s2->Initialize(id2, UT_String("S2"), m_project->GetMainPaletteList());
    m_project->AddDopeSheet(s2, -1);
    AddTemplate(m_root, QStringLiteral("Walk"));
    Sync();

    EXPECT_EQ(TopLevel(), (QStringList{"Animation", "Root", "Other"}));
    QTreeWidgetItem* const animation = m_tree->topLevelItem(0);
    ASSERT_EQ(animation->childCount(), 2);
    EXPECT_EQ(animation->child(0)->text(0), "S1");
    EXPECT_EQ(animation->child(1)->text(0), "S2");
    ASSERT_EQ(animation->child(0)->childCount(), 1);
    EXPECT_EQ(animation->child(0)->child(0)->text(0), "A");
    // Templates are not shown in the tree: the library holds its one catalog only.
    EXPECT_EQ(m_tree->topLevelItem(1)->childCount(), 1);

    QSignalSpy captions(m_tree.get(), &TB_LeftTreeCtrl::ChangeParentName);
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_sub->GetId()));
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.last().at(0).toString(), QStringLiteral("Library - Root\\Folder\\Sub"));
    m_tree->setCurrentItem(animation->child(0)->child(0));
    EXPECT_EQ(captions.last().at(0).toString(), QStringLiteral("Library - Animation : S1 : A"));

    // Selecting a library lists its templates; selecting a scene lists nothing.
    m_tree->setCurrentItem(m_tree->topLevelItem(1));
    EXPECT_EQ(m_list->count(), 1);
    m_tree->setCurrentItem(animation->child(1));
    EXPECT_EQ(m_list->count(), 0);
}

// Rebuilt many times over, the tree keeps exactly one record for each of its items, and each item shows what
// its record says: its expand marker, and the selected or the other icon of its kind.
TEST_F(TreeTest, EveryItemKeepsOneRecordAndTheLookOfItsRecordThroughRebuildsAndSelections)
{
    AddTemplate(m_sub, QStringLiteral("Walk"));
    TB_CatalogNode* const flat = AddCatalog(m_root, QStringLiteral("Flat"));
    AddTemplate(flat, QStringLiteral("Hop"));
    auto items = [this]
    {
        std::vector<QTreeWidgetItem*> all;
        for (QTreeWidgetItemIterator it(m_tree.get()); *it; ++it)
            all.push_back(*it);
        return all;
    };
    auto check = [&](char const* when)
    {
        std::vector<QTreeWidgetItem*> const all = items();
        EXPECT_EQ(m_items.Size(), all.size() + static_cast<std::size_t>(m_list->count())) << when;
        for (QTreeWidgetItem* const item : all)
        {
            TB_ItemId const id = m_tree->GetItemId(item);
            ASSERT_NE(id, 0u) << when;
            EXPECT_EQ(static_cast<QTreeWidgetItem*>(m_tree->GetItemFromId(id)), item) << when;
            EXPECT_EQ(item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator,
                      m_tree->IsItemExpandable(id))
                << when << " " << item->text(0).toStdString();
            EXPECT_EQ(item->icon(0).cacheKey(), m_tree->GetItemIcon(id, item->isSelected()).cacheKey())
                << when << " " << item->text(0).toStdString();
        }
    };
    Sync();
    check("first");
    QTreeWidgetItem* const root = m_tree->GetItemFromGuid(m_root->GetId());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount(), 2) << "Folder and Flat";
    EXPECT_EQ(m_tree->GetItemFromGuid(flat->GetId())->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicatorWhenChildless)
        << "a catalog of templates only has nothing to expand";
    EXPECT_EQ(m_tree->GetItemFromGuid(m_folder->GetId())->childIndicatorPolicy(),
              QTreeWidgetItem::ShowIndicator);
    Sync();
    Sync();
    check("rebuilt");
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_folder->GetId()));
    check("folder selected");
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_sub->GetId()));
    check("sub selected");
    // A library locked under the tree shows its lock once the selection moves on.
    ASSERT_TRUE(m_other->Lock(true));
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_folder->GetId()));
    check("other library locked");
    // The selected catalog deleted, as an undo deletes it: the view selects the next one, whose look and
    // templates the panes then show, and the list keeps nothing of what went.
    UT_Id const sub = m_sub->GetId();
    TB_DeleteNodeCommand remove(m_folder, m_list.get(), m_tree.get(), AS_DopeSheetId());
    std::unique_ptr<UT_Command> const inverse(remove.Execute());
    ASSERT_NE(inverse, nullptr);
    m_folder = m_sub = nullptr;
    EXPECT_EQ(m_tree->GetItemFromGuid(sub), nullptr) << "the subtree went with it";
    check("folder removed");
    ASSERT_EQ(m_tree->GetSelectedItemElem().GetNode(), flat);
    ASSERT_EQ(m_list->count(), 1);
    EXPECT_EQ(m_list->itemAt(0)->text(0), QStringLiteral("Hop.zvt"));
}

TEST_F(TreeTest, PasteIsOfferedOnlyWhereItLands)
{
    TB_CatalogRootNode* const locked = NewLibrary(QStringLiteral("Locked"));
    Sync();
    ASSERT_TRUE(locked->Lock(true));
    ASSERT_TRUE(m_tree->CopyToClipboard(Record(m_sub)));
    QTreeWidgetItem* const animation = m_tree->topLevelItem(0);
    ASSERT_GT(animation->childCount(), 0);
    struct Row
    {
        char const* what;
        QTreeWidgetItem* item;
        bool enabled;
    } const rows[] = {
        {"a catalog", m_tree->GetItemFromGuid(m_folder->GetId()), true},
        {"a library", m_tree->GetItemFromGuid(m_other->GetId()), true},
        {"a locked library", m_tree->GetItemFromGuid(locked->GetId()), false},
        {"a scene of the project", animation->child(0), true},
        {"the project itself", animation, false},
    };
    for (Row const& row : rows)
    {
        ASSERT_NE(row.item, nullptr) << row.what;
        m_tree->setCurrentItem(row.item);
        GUT_CmdUI update;
        update.m_enabled = !row.enabled;
        m_tree->updatePaste(&update);
        EXPECT_EQ(update.m_enabled, row.enabled) << row.what;
    }
    // Pasted into a catalog, the copied catalog comes in.
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_other->GetId()));
    std::size_t const before = m_other->CountChildren();
    m_tree->Paste();
    EXPECT_EQ(m_other->CountChildren(), before + 1);
}

TEST_F(TreeTest, CellsCopiedFromTheSheetPasteIntoACatalogAsOneTemplate)
{
    Sync();
    std::unique_ptr<DD_DragObject> const cells = LevelDrag(QStringLiteral("Walk"), 3);
    ASSERT_TRUE(DC_ClipBoardInfo::SetDragObjectToClipboard(*cells, DD_DropMode()));
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_folder->GetId()));
    GUT_CmdUI update;
    m_list->updatePaste(&update);
    EXPECT_TRUE(update.m_enabled);
    std::size_t const before = m_folder->CountChildren();
    std::size_t const steps = m_project->GetUndoRedoManager()->GetUndoCount();
    m_list->paste();
    ASSERT_EQ(m_folder->CountChildren(), before + 1);
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), steps + 1) << "one undo step";
    TB_Node* pasted = nullptr;
    for (auto it = m_folder->Begin(); it != m_folder->End(); ++it)
        if (!(*it)->AsCatalog())
            pasted = *it;
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(dynamic_cast<TB_ZorvaneTemplate*>(pasted), nullptr) << pasted->GetName().utf8();
}

TEST_F(TreeTest, TheProjectsScenesTakeDropsAsNewColumnsAndItsLevelsTakeDroppedDrawings)
{
    CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
    auto* const a = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("A"), scene->GetNextLevelId()));
    scene->AddLevel(a, false);
    scene->GetSPCompositionOrder()->AddLevel(a->GetLevelId(), true);
    Sync();
    QTreeWidgetItem* const animation = m_tree->topLevelItem(0);
    ASSERT_EQ(animation->childCount(), 1);
    QTreeWidgetItem* const sceneItem = animation->child(0);
    ASSERT_EQ(sceneItem->childCount(), 1);
    QTreeWidgetItem* const levelItem = sceneItem->child(0);
    auto record = [this](QTreeWidgetItem* item) -> TB_ItemElem const&
    { return m_items.At(m_tree->GetItemId(item)); };
    std::unique_ptr<DD_DragObject> const levels = LevelDrag(QStringLiteral("Run"), 3);
    std::unique_ptr<DD_DragFileDescriptor> const catalog(m_folder->CreateDragFileDescriptor());

    struct Row
    {
        char const* what;
        QTreeWidgetItem* target;
        DD_DragObjectDescriptor const* descriptor;
        bool linkKey;
        bool copy, link;
    } const rows[] = {
        {"levels onto a level", levelItem, levels->GetDragObjectDescriptor(), false, true, false},
        {"a catalog onto a level", levelItem, catalog.get(), false, false, false},
        {"levels onto a scene", sceneItem, levels->GetDragObjectDescriptor(), false, true, false},
        {"levels onto a scene, link key", sceneItem, levels->GetDragObjectDescriptor(), true, false, true},
        {"a catalog onto a scene", sceneItem, catalog.get(), false, false, false},
        {"levels onto the project", animation, levels->GetDragObjectDescriptor(), false, false, false},
    };
    for (Row const& row : rows)
    {
        DD_DropMode const mode =
            m_tree->DropModeFor(record(row.target), TB_ItemElem(), false, row.linkKey, *row.descriptor);
        EXPECT_EQ(mode.m_copy, row.copy) << row.what;
        EXPECT_EQ(mode.m_link, row.link) << row.what;
        EXPECT_FALSE(mode.m_move) << row.what;
    }

    UT_UndoRedoManager* const undo = m_project->GetUndoRedoManager();
    DD_DropMode copy;
    copy.m_copy = true;
    // Onto the scene: a new column after the last, one step.
    int const columns = scene->GetSPCompositionOrder()->GetSize();
    std::size_t const steps = undo->GetUndoCount();
    EXPECT_TRUE(m_tree->DropOnto(record(sceneItem), TB_ItemElem(), copy, *levels));
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), columns + 1);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("internal drop to dopesheet from library"));
    undo->Undo();
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), columns);

    // Onto the level: the dropped drawings join its bank, no cell changes.
    Sync();
    QTreeWidgetItem* const levelAgain = m_tree->topLevelItem(0)->child(0)->child(0);
    ASSERT_NE(levelAgain, nullptr);
    EXPECT_TRUE(m_tree->DropOnto(record(levelAgain), TB_ItemElem(), copy, *levels));
    EXPECT_NE(a->GetDrawing(UT_String("2")), nullptr);
    EXPECT_EQ(a->GetCellCount(), 0);
}

TEST_F(TreeTest, CatalogDragRulesFollowTheTargetTheSourceAndTheCopyKey)
{
    TB_CatalogRootNode* const locked = NewLibrary(QStringLiteral("Locked"));
    TB_CatalogNode* const frozen = AddCatalog(locked, QStringLiteral("Frozen"));
    Sync();
    ASSERT_TRUE(locked->Lock(true));
    std::unique_ptr<DD_DragFileDescriptor> const descriptor(m_folder->CreateDragFileDescriptor());
    struct Row
    {
        char const* what;
        TB_Node* source;
        TB_Node* target;
        bool copyKey;
        bool copy, move;
    } const rows[] = {
        {"onto its own child", m_folder, m_sub, false, false, false},
        {"onto its own child, copy key", m_folder, m_sub, true, false, false},
        {"onto itself", m_folder, m_folder, true, false, false},
        {"onto its parent", m_folder, m_root, false, false, false},
        {"onto its parent, copy key", m_folder, m_root, true, true, false},
        {"onto another library", m_folder, m_other, false, false, true},
        {"onto another library, copy key", m_folder, m_other, true, true, false},
        {"onto a locked library", m_folder, locked, true, false, false},
        {"out of a locked library", frozen, m_other, false, true, false},
        {"a library root", m_root, m_other, true, false, false},
    };
    for (Row const& row : rows)
    {
        DD_DropMode const mode =
            m_tree->DropModeFor(Record(row.target), Record(row.source), row.copyKey, false, *descriptor);
        EXPECT_EQ(mode.m_copy, row.copy) << row.what;
        EXPECT_EQ(mode.m_move, row.move) << row.what;
        EXPECT_FALSE(mode.m_link) << row.what;
    }
}

TEST_F(TreeTest, ACatalogDroppedWithTheCopyKeyIsCopiedAsOneStep)
{
    AddTemplate(m_folder, QStringLiteral("Walk"));
    Sync();
    std::unique_ptr<DD_DragObject> const drag(m_folder->ConvertToDragObject());
    ASSERT_NE(drag, nullptr);
    QTreeWidgetItem* const target = m_tree->GetItemFromGuid(m_other->GetId());
    m_tree->resize(300, 300);
    QPoint const at = m_tree->visualItemRect(target).center();
    DD_DropMode offered;
    offered.m_copy = true;
    offered.m_move = true;
    tb_gui_test::HeldKeys keys;
    keys.modifiers = Qt::ControlModifier;
    std::size_t const before = m_project->GetUndoRedoManager()->GetUndoCount();
    tb_gui_test::DropOutcome const outcome = tb_gui_test::SendDrop(m_tree->viewport(), at, *drag, offered);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.action, Qt::CopyAction);
    EXPECT_EQ(Children(m_other), QStringList{"Folder"});
    ASSERT_FALSE(Children(m_other).isEmpty());
    QStringList held = Children(m_other->Begin()[0]->AsCatalog());
    held.sort();
    EXPECT_EQ(held, (QStringList{"Sub", "Walk.zvt"})) << "the copy holds copies of the catalog's children";
    EXPECT_EQ(Children(m_root), QStringList{"Folder"}) << "a copy leaves the source where it was";
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), before + 1);
    EXPECT_NE(m_tree->GetItemFromGuid(m_other->Begin()[0]->GetId()), nullptr) << "the tree shows the copy";
    m_project->GetUndoRedoManager()->Undo();
    EXPECT_TRUE(Children(m_other).isEmpty());

    // Without the copy key a drag from elsewhere that carries no levels is refused.
    keys.modifiers = Qt::NoModifier;
    tb_gui_test::DropOutcome const refused = tb_gui_test::SendDrop(m_tree->viewport(), at, *drag, offered);
    EXPECT_FALSE(refused.accepted);
    EXPECT_TRUE(Children(m_other).isEmpty());
}

TEST_F(TreeTest, AMoveOntoANameInUseIsRefusedWithItsMessage)
{
    AddCatalog(m_other, QStringLiteral("Folder"));
    Sync();
    std::unique_ptr<DD_DragObject> const drag(m_folder->ConvertToDragObject());
    DD_DropMode move;
    move.m_move = true;
    EXPECT_TRUE(m_tree->DropOnto(Record(m_other), Record(m_folder), move, *drag));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), QStringLiteral("A template with this name already exist.\n[E1144]"));
    EXPECT_EQ(Children(m_root), QStringList{"Folder"});
    EXPECT_EQ(Children(m_other), QStringList{"Folder"});

    // Moving where the name is free moves, and the tree follows.
    TB_CatalogNode* const free = AddCatalog(m_other, QStringLiteral("Free"));
    Sync();
    EXPECT_TRUE(m_tree->DropOnto(Record(free), Record(m_folder), move, *drag));
    EXPECT_TRUE(Children(m_root).isEmpty());
    EXPECT_EQ(Children(free), QStringList{"Folder"});
    QTreeWidgetItem* const moved = m_tree->GetItemFromGuid(m_folder->GetId());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent(), m_tree->GetItemFromGuid(free->GetId()));
}

TEST_F(TreeTest, RenamingRefusesEmptyAndSiblingNamesAndIsUndoable)
{
    AddCatalog(m_root, QStringLiteral("Props"));
    Sync();
    QTreeWidgetItem* const item = m_tree->GetItemFromGuid(m_folder->GetId());
    ASSERT_NE(item, nullptr);
    struct Row
    {
        QString text;
        char const* message;
    } const rows[] = {
        {QString(), "Please specify a filename.\n[E1142]"},
        {QStringLiteral("Props"), "This name is already in use.\n[E1143]"},
    };
    for (Row const& row : rows)
    {
        item->setText(0, row.text);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), QString::fromLatin1(row.message));
        EXPECT_EQ(item->text(0), QStringLiteral("Folder")) << "the old name comes back";
        EXPECT_EQ(m_folder->GetName(), UT_String("Folder"));
    }
    item->setText(0, QStringLiteral("Scenery"));
    EXPECT_EQ(m_folder->GetName(), UT_String("Scenery"));
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename"));
    m_project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(m_folder->GetName(), UT_String("Folder"));
    EXPECT_EQ(m_tree->GetItemFromGuid(m_folder->GetId())->text(0), QStringLiteral("Folder"));
}

TEST_F(TreeTest, OpeningAnOpenLibraryIsRefused)
{
    ASSERT_TRUE(Save());
    Sync();
    PL_FileSpec const file = m_root->GetFileName();
    ASSERT_TRUE(file.IsFile());
    EXPECT_FALSE(m_tree->OpenLibraryFiles({file}));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(),
              QStringLiteral("A template library in this folder is already opened. Choose a "
                             "different template library.\n[E1152]"));
    EXPECT_EQ(TB_TemplateMgr::GetInstance()->GetRootNodes().size(), 2u);
    EXPECT_TRUE(m_tree->OpenLibraryFiles({}));
}

TEST_F(TreeTest, DeletingALibraryKeepsForeignFilesAndTheirFolder)
{
    AddTemplate(m_folder, QStringLiteral("Walk"));
    ASSERT_TRUE(Save());
    PL_FileSpec folder;
    ASSERT_TRUE(m_root->GetTemplateFolder(folder));
    QDir const dir(folder.GetFilePath().ToQString());
    QStringList const libraryFiles = dir.entryList(QDir::Files);
    ASSERT_TRUE(libraryFiles.contains(QStringLiteral("Root.zvc")));
    ASSERT_TRUE(libraryFiles.contains(QStringLiteral("Walk.zvt")));
    WriteFile(PL_FileSpec(UT_String(dir.filePath(QStringLiteral("notes.txt")))), "mine");
    Sync();
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_root->GetId()));
    m_handler.answer = 1;
    m_tree->OnDeleteLibrary();
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"notes.txt"});
    EXPECT_TRUE(dir.exists());
    EXPECT_EQ(TopLevel(), (QStringList{"Animation", "Other"}));
    EXPECT_EQ(TB_TemplateMgr::GetInstance()->GetRootNodes().size(), 1u);
}

TEST_F(TreeTest, DeletingALibraryAloneInItsFolderRemovesTheFolder)
{
    AddTemplate(m_folder, QStringLiteral("Walk"));
    ASSERT_TRUE(Save());
    PL_FileSpec folder;
    ASSERT_TRUE(m_root->GetTemplateFolder(folder));
    Sync();
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_root->GetId()));
    m_handler.answer = 1;
    m_tree->OnDeleteLibrary();
    EXPECT_FALSE(QDir(folder.GetFilePath().ToQString()).exists());
}

TEST_F(TreeTest, ReleasingWriteAccessOnAnUnchangedLibraryLeavesItReadOnly)
{
    ASSERT_TRUE(Save());
    Sync();
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_root->GetId()));
    m_tree->OnLock();
    TB_CatalogRootNode* const reloaded = TB_TemplateMgr::GetInstance()->GetRootNodes().back();
    EXPECT_EQ(reloaded->GetName(), UT_String("Root"));
    EXPECT_TRUE(reloaded->IsLocked());
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(reloaded->GetId()));
    m_tree->OnLock();
    EXPECT_FALSE(TB_TemplateMgr::GetInstance()->GetRootNodes().back()->IsLocked());
}

TEST_F(TreeTest, TheDefaultLibraryOpensReadOnlyAndOnce)
{
    // A resource folder of the test's own holding the default library.
    TB_CatalogRootNode* const shipped = NewLibrary(QStringLiteral("Zorvane Templates"));
    AddTemplate(shipped, QStringLiteral("Hop"));
    ASSERT_TRUE(Save());
    PL_FileSpec folder;
    ASSERT_TRUE(shipped->GetTemplateFolder(folder));
    QString const resources = Folder(QStringLiteral("resources")).GetFilePath().ToQString();
    QDir().mkpath(resources + QStringLiteral("/Templates"));
    ASSERT_TRUE(QFile::copy(folder.GetFilePath().ToQString() + QStringLiteral("/Zorvane Templates.zvc"),
                            resources + QStringLiteral("/Templates/Zorvane Templates.zvc")));
    ASSERT_TRUE(QFile::copy(folder.GetFilePath().ToQString() + QStringLiteral("/Hop.zvt"),
                            resources + QStringLiteral("/Templates/Hop.zvt")));
    TB_TemplateMgr::GetInstance()->DeleteRootNode(shipped);
    RM_CoreResource::SetResourceFolder(UT_String(resources));
    Sync();
    std::size_t const before = TB_TemplateMgr::GetInstance()->GetRootNodes().size();
    m_tree->OpenTemplateLibrary();
    m_tree->OpenTemplateLibrary();
    auto const& roots = TB_TemplateMgr::GetInstance()->GetRootNodes();
    ASSERT_EQ(roots.size(), before + 1);
    EXPECT_EQ(roots.back()->GetName(), UT_String("Zorvane Templates"));
    EXPECT_TRUE(roots.back()->IsLocked());
    EXPECT_EQ(TopLevel().count(QStringLiteral("Zorvane Templates")), 1);
}

// Open Library starts in the user's documents the first time and then in the folder a library was last
// opened from, also when that library has been closed since.
TEST_F(TreeTest, OpenLibraryStartsInTheDocumentsAndThenWhereALibraryWasLastOpenedFrom)
{
    TB_CatalogRootNode* const saved = NewLibrary(QStringLiteral("Saved"));
    ASSERT_TRUE(Save());
    PL_FileSpec const file = saved->GetFileName();
    PL_FileSpec folder;
    ASSERT_TRUE(saved->GetTemplateFolder(folder));
    TB_TemplateMgr::GetInstance()->DeleteRootNode(saved);
    Sync();
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
    QDir().mkpath(documents.GetFilePath().ToQString());

    QString shown;
    AnswerNextFileDialog(shown, file.GetFilePath().ToQString());
    m_tree->OnOpenLibrary();
    EXPECT_EQ(shown, Canonical(documents));
    ASSERT_EQ(TopLevel().count(QStringLiteral("Saved")), 1) << "the library chosen is open";

    m_tree->setCurrentItem(
        m_tree->GetItemFromGuid(TB_TemplateMgr::GetInstance()->GetRootNodes().back()->GetId()));
    m_handler.answer = 1;
    m_tree->OnCloseLibrary();
    ASSERT_EQ(TopLevel().count(QStringLiteral("Saved")), 0);
    shown.clear();
    AnswerNextFileDialog(shown);
    m_tree->OnOpenLibrary();
    EXPECT_EQ(shown, Canonical(folder)) << "where the last library came from";
}

// New Library starts in the folder the preferences keep for exported templates, or beside the writable
// library selected, where the user keeps libraries; a read-only library selected does not count.
TEST_F(TreeTest, NewLibraryStartsInTheTemplateExportFolderOrBesideTheWritableLibrarySelected)
{
    TB_CatalogRootNode* const locked = NewLibrary(QStringLiteral("Locked"));
    ASSERT_TRUE(locked->Lock(true));
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    PL_FileSpec const kept = preferences->GetTemplateExportDir();
    PL_FileSpec const exports = Folder(QStringLiteral("exports"));
    preferences->SetTemplateExportDir(exports);
    Sync();
    PL_FileSpec besideRoot;
    ASSERT_TRUE(m_root->GetTemplateFolder(besideRoot));
    ASSERT_EQ(besideRoot.Up(), 0);
    struct Row
    {
        char const* what;
        QTreeWidgetItem* item;
        PL_FileSpec folder;
    } const rows[] = {
        {"the project", m_tree->topLevelItem(0), exports},
        {"a writable library", m_tree->GetItemFromGuid(m_root->GetId()), besideRoot},
        {"a folder of it", m_tree->GetItemFromGuid(m_folder->GetId()), exports},
        {"a read-only library", m_tree->GetItemFromGuid(locked->GetId()), exports},
    };
    std::size_t const libraries = TB_TemplateMgr::GetInstance()->GetRootNodes().size();
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.item, nullptr);
        m_tree->setCurrentItem(row.item);
        QString shown;
        AnswerNextFileDialog(shown);
        m_tree->OnNewLibrary();
        EXPECT_EQ(shown, Canonical(row.folder));
        EXPECT_EQ(TB_TemplateMgr::GetInstance()->GetRootNodes().size(), libraries)
            << "cancelled: nothing made";
    }
    preferences->SetTemplateExportDir(kept);
}

// What a read-only library lets the user do: close it, switch it writable, read its properties and copy its
// templates; nothing that changes it.
TEST_F(TreeTest, AReadOnlyLibraryIsClosedCopiedAndUnlockedButNotChanged)
{
    TB_ZorvaneTemplate* const walk = AddTemplate(m_folder, QStringLiteral("Walk"));
    ASSERT_NE(walk, nullptr);
    ASSERT_TRUE(Save());
    Sync();
    ASSERT_TRUE(m_tree->CopyToClipboard(Record(m_sub)));
    ASSERT_TRUE(m_root->Lock(true));
    m_tree->expandAll();
    using Update = void (TB_LeftTreeCtrl::*)(GUT_CmdUI*);
    struct Row
    {
        char const* what;
        TB_Node* node;
        Update update;
        bool enabled;
    } const rows[] = {
        {"close the library", m_root, &TB_LeftTreeCtrl::OnUpdateCloseLibrary, true},
        {"switch it writable", m_root, &TB_LeftTreeCtrl::OnUpdateLock, true},
        {"its properties", m_root, &TB_LeftTreeCtrl::OnUpdateProperty, true},
        {"delete the library", m_root, &TB_LeftTreeCtrl::OnUpdateDeleteLibrary, false},
        {"rename the library", m_root, &TB_LeftTreeCtrl::OnUpdateTbLeftContextRename, false},
        {"a new folder in it", m_root, &TB_LeftTreeCtrl::OnUpdateTbLeftContextNewCatalog, false},
        {"paste into it", m_root, &TB_LeftTreeCtrl::updatePaste, false},
        {"rename a folder", m_folder, &TB_LeftTreeCtrl::OnUpdateTbLeftContextRename, false},
        {"delete a folder", m_folder, &TB_LeftTreeCtrl::OnUpdateTbLeftContextDelete, false},
        {"paste into a folder", m_folder, &TB_LeftTreeCtrl::updatePaste, false},
        {"copy a folder", m_folder, &TB_LeftTreeCtrl::updateCopy, true},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_tree->setCurrentItem(m_tree->GetItemFromGuid(row.node->GetId()));
        GUT_CmdUI update;
        update.m_enabled = !row.enabled;
        (m_tree.get()->*row.update)(&update);
        EXPECT_EQ(update.m_enabled, row.enabled);
    }
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_root->GetId()));
    GUT_CmdUI lock;
    lock.m_check = true;
    m_tree->OnUpdateLock(&lock);
    EXPECT_FALSE(lock.m_check) << "no check mark while the library is read-only";

    // The list of a read-only folder: its templates are copied, not renamed, deleted, edited or added to.
    m_tree->setCurrentItem(m_tree->GetItemFromGuid(m_folder->GetId()));
    ASSERT_GT(m_list->count(), 0);
    m_list->setCurrentItem(m_list->itemAt(0));
    m_list->setSelected(m_list->itemAt(0), true);
    using ListUpdate = void (TB_RightListCtrl::*)(GUT_CmdUI*);
    struct ListRow
    {
        char const* what;
        ListUpdate update;
        bool enabled;
    } const listRows[] = {
        {"copy the template", &TB_RightListCtrl::updateCopy, true},
        {"rename it", &TB_RightListCtrl::OnUpdateContextRename, false},
        {"delete it", &TB_RightListCtrl::OnUpdateClear, false},
        {"edit it", &TB_RightListCtrl::OnUpdateContextEdit, false},
        {"import into the folder", &TB_RightListCtrl::OnUpdateImport, false},
        {"paste into the folder", &TB_RightListCtrl::updatePaste, false},
    };
    for (ListRow const& row : listRows)
    {
        SCOPED_TRACE(row.what);
        GUT_CmdUI update;
        update.m_enabled = !row.enabled;
        (m_list.get()->*row.update)(&update);
        EXPECT_EQ(update.m_enabled, row.enabled);
    }
    // A paste or a drop into it changes nothing.
    std::size_t const before = m_folder->CountChildren();
    m_tree->Paste();
    EXPECT_EQ(m_folder->CountChildren(), before);
}

} // namespace tb_left_tree_test
