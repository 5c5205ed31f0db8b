#pragma once
// The template browser's library tree: the open project ("Animation", its scenes and drawing levels), then
// every open library with its catalogs. Selecting an item fills the template list; the library commands
// keep the tree in step through the left-pane interface.

// The meta-object compiler cannot read the model's C++20 headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "DD_DropReceiver.h"
#include "PL_FileSpec.h"
#include "TB_BrowserInterfaces.h"
#endif

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <vector>

class AS_DopeSheetLevelObj;
class CDopeSheetObj;
class DD_DragObject;
class GUT_CmdUI;
class QMenu;
class TB_LeftTreeCtrl;
class TB_PreviewCtrl;
class TB_RightListCtrl;

class TB_LeftTreeCtrlItem : public QTreeWidgetItem, public TB_LeftTreeCtrlItemIntr
{
public:
    TB_LeftTreeCtrlItem(TB_LeftTreeCtrl* tree, QTreeWidgetItem* parent, QTreeWidgetItem* after, TB_ItemId id);
    // An item not in the tree yet; PlaceAfter puts it there.
    TB_LeftTreeCtrlItem(TB_LeftTreeCtrl* tree, TB_ItemId id);
    // Under the parent (the top level when null), after the sibling (at the end when null).
    void PlaceAfter(QTreeWidgetItem* parent, QTreeWidgetItem* after);

    TB_ItemId GetItemId() const { return m_id; }
    TB_LeftTreeCtrlItemIntr* PreviousSibling() const override;
    QPixmap pixmap(int column) const override;
    void setup() override;
    // setup() with the expandable flag already known.
    void Setup(bool expandable);
    void setOpen(bool open) override { setExpanded(open); }
    TB_LeftTreeCtrlItem* LastChild() const;

private:
    TB_LeftTreeCtrl* m_tree;
    TB_ItemId m_id;
};

class TB_LeftTreeCtrl : public QTreeWidget, public TB_LeftTreeCtrlIntr, public DD_DropReceiver
{
    Q_OBJECT
public:
    TB_LeftTreeCtrl(TB_ItemCol& items, TB_PreviewCtrl* preview, QWidget* parent);
    ~TB_LeftTreeCtrl() override;

    // Left-pane interface.
    void SetRightPane(TB_RightListCtrlIntr* list) override;
    void ConnectToAnimationSet(CAnimationSetObj* set) override;
    void CrtlSyncToRootNodes() override;
    bool RemoveTBItem(TB_Node* node, UT_Id const& nodeId) override;
    bool InsertTBItem(TB_Node* node, UT_Id const& parentId) override;
    bool SetParentNameAndSort(TB_Node* node, UT_Id const& nodeId) override;
    void OpenTemplateLibrary() override;
    TB_ItemId GetSelectedItemId() const override;
    bool CopyToClipboard(TB_ItemElem const& record) override;
    void Paste() override;
    TB_CatalogRootNode* ReloadRoot() override;

    // Drop side.
    int CanRenderWith(DD_DragObjectDescriptor const& descriptor) const override;
    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override;
    // What a drag of source over target may do: at most one flag set, none for a refusal.
    DD_DropMode DropModeFor(TB_ItemElem const& target, TB_ItemElem const& source, bool copyKey, bool linkKey,
                            DD_DragObjectDescriptor const& descriptor) const;
    // `label` names the undo step of what the drop makes; empty, each kind of drop names its own.
    bool DropOnto(TB_ItemElem const& target, TB_ItemElem const& source, DD_DropMode const& mode,
                  DD_DragObject& object, UT_String const& label = UT_String());
    // A drop onto a level of the project updates that level's drawings from the dropped levels; a drop onto
    // a scene adds the dropped content to it after its last column. Both are one undo step; false when the
    // drop made nothing.
    bool DropToLevel(AS_DopeSheetLevelObj& level, CDopeSheetObj& scene, DD_DragObject& object,
                     DD_DropMode const& mode, UT_String const& label = UT_String());
    bool DropToDopeSheet(CDopeSheetObj& scene, DD_DragObject& object, DD_DropMode const& mode,
                         UT_String const& label = UT_String());

    // Queries of the other panes.
    TB_ItemElem const& GetSelectedItemElem();
    TB_ItemId GetItemId(QTreeWidgetItem const* item) const;
    TB_LeftTreeCtrlItem* GetItemFromGuid(UT_Id const& guid) const;
    TB_LeftTreeCtrlItem* GetItemFromId(TB_ItemId id) const;
    void SelectNode(TB_Node* node, bool open);
    void NotifyRight();
    TB_RightListCtrl* GetRightList() const { return m_rightList; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    TB_ItemCol& Items() const { return m_items; }
    TB_LeftTreeCtrlItem* GetProjectItem() const { return m_projectItem; }

    // Item look, used by the items.
    QString GetItemText(TB_ItemId id) const;
    QPixmap GetItemPixmap(TB_ItemId id, bool selected) const;
    QIcon GetItemIcon(TB_ItemId id, bool selected) const;
    // Notes that an item's icon was just set for its selection state.
    void NoteIconShown(TB_ItemId id, bool selected);
    bool IsItemExpandable(TB_ItemId id) const;
    bool IsItemRenameEnabled(TB_ItemId id) const;
    QString CaptionOf(TB_ItemId id) const;

    // Library management.
    bool OpenLibraryFiles(std::vector<PL_FileSpec> const& files);
    // The library's own files, then its folder when nothing else is left in it.
    static void DeleteLibraryFiles(TB_ItemElem const& record, PL_FileSpec const& folder);
    // The default library, relative to the resource folder.
    static UT_String DefaultLibraryPath();
    // The folder the new-library dialog opens in.
    PL_FileSpec NewLibraryStartFolder();

signals:
    void ChangeParentName(QString caption);

public slots:
    void triggerUpdate() override;
    void copy();
    void updateCopy(GUT_CmdUI* cmdUI);
    void paste();
    void updatePaste(GUT_CmdUI* cmdUI);
    void OnSelectionChanged();
    void OnItemRenamed(QTreeWidgetItem* item, int column);
    void OnContextMenuRequested(QPoint const& position);
    void OnTbLeftContextRename();
    void OnUpdateTbLeftContextRename(GUT_CmdUI* cmdUI);
    void OnTbLeftContextDelete();
    void OnUpdateTbLeftContextDelete(GUT_CmdUI* cmdUI);
    void OnTbLeftContextNewCatalog();
    void OnUpdateTbLeftContextNewCatalog(GUT_CmdUI* cmdUI);
    void OnLock();
    void OnUpdateLock(GUT_CmdUI* cmdUI);
    void OnNewLibrary();
    void OnOpenLibrary();
    void OnCloseLibrary();
    void OnUpdateCloseLibrary(GUT_CmdUI* cmdUI);
    void OnDeleteLibrary();
    void OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI);
    void OnProperty();
    void OnUpdateProperty(GUT_CmdUI* cmdUI);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    TB_LeftTreeCtrlItem* InsertRecord(TB_ItemElem const& record, QTreeWidgetItem* parent,
                                      QTreeWidgetItem* after, bool projectItem);
    // For a catalog record, catalogChildren (when given) learns whether the catalog has catalogs among its
    // children (1) or not (0); it is left alone for other records.
    void PopulateItem(TB_LeftTreeCtrlItem* item, int* catalogChildren = nullptr);
    // Whether the catalog has catalogs among its children.
    bool AddCatalog(TB_LeftTreeCtrlItem* item, TB_CatalogNode* catalog);
    void AddAnimationScenes(TB_LeftTreeCtrlItem* item);
    void AddSceneLevels(TB_LeftTreeCtrlItem* item, AS_DopeSheetId const& scene);
    TB_LeftTreeCtrlItem* AddRootCatalog(TB_CatalogRootNode* root, QTreeWidgetItem* after);
    void DeleteItem(QTreeWidgetItem* item);
    void DeleteAllChildren(QTreeWidgetItem* item);
    void DeleteAllItems();
    // Drops the records of the item and of its subtree, and the tree's pointers to them.
    void ForgetRecords(QTreeWidgetItem* item);
    // The first of the record's pair of icons (selected, other), -1 for none.
    static int IconPairOf(TB_ItemElem const& record);
    void CreateCtrl();
    void SetParentName(TB_ItemId id);
    void EditName(QTreeWidgetItem* item);
    TB_ItemElem const& RememberedElem() const;
    TB_ItemElem const& SourceOfDrag() const;
    QTreeWidgetItem* ItemAtMessage() const;
    DD_DragObject* GetDragObject(TB_ItemElem const& record, DD_DropMode& mode) const;
    void LeaveEditedTemplate();
    AS_DopeSheetId CurrentSceneId() const;
    void ClearUndo();
    void CreateMenus();

    CAnimationSetObj* m_set = nullptr; // not owned
    int m_populating = 0;
    TB_RightListCtrl* m_rightList = nullptr;     // not owned
    TB_RightListCtrlIntr* m_rightIntr = nullptr; // not owned
    DD_DragMessage m_lastMessage;
    TB_ItemId m_dragItem = 0;
    TB_LeftTreeCtrlItem* m_remembered = nullptr;
    TB_LeftTreeCtrlItem* m_projectItem = nullptr;
    TB_ItemCol& m_items;
    TB_PreviewCtrl* m_preview; // not owned
    std::vector<QPixmap> m_icons;
    std::vector<QIcon> m_iconSets;
    // The items whose icons show them selected. A change of selection can change only their icons, those of
    // the newly selected and those of the libraries (whose icons follow their locks): every other icon was
    // set for an item not selected, and its record keeps its kind.
    std::vector<TB_ItemId> m_selectedIcons;
    QMenu* m_contextMenu = nullptr;
};
