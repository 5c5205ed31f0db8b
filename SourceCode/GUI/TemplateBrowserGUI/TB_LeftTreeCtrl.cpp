#include "TB_LeftTreeCtrl.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_SaveLog.h"
#include "DC_ClipBoardInfo.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DragUtilCmd.h"
#include "DD_QtDragSource.h"
#include "DD_TemplateUpdateDragAdapter.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_FileDialog.h"
#include "PL_Keyboard.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "RM_RenderResource.h"
#include "TB_CatalogRootNode.h"
#include "TB_Commands.h"
#include "TB_NodeRegistry.h"
#include "TB_PreviewCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "TemplateBrowserTr.h"
#include "UI_DialogController.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
// The icon pairs, selected first: writable global, locked global, local, catalog, project, level, scene.
char const* const kIconFiles[] = {
    "icons/TemplateBrowserLib/global_open.png",      "icons/TemplateBrowserLib/global_closed.png",
    "icons/TemplateBrowserLib/global_open_lock.png", "icons/TemplateBrowserLib/global_closed_lock.png",
    "icons/TemplateBrowserLib/local_open.png",       "icons/TemplateBrowserLib/local_closed.png",
    "icons/TemplateBrowserLib/catalog_open.png",     "icons/TemplateBrowserLib/catalog_closed.png",
    "icons/TemplateBrowserLib/animation_open.png",   "icons/TemplateBrowserLib/animation_closed.png",
    "icons/TemplateBrowserLib/element_open.png",     "icons/TemplateBrowserLib/element_closed.png",
    "icons/TemplateBrowserLib/scene_open.png",       "icons/TemplateBrowserLib/scene_closed.png",
};
enum IconPair
{
    kGlobal = 0,
    kGlobalLocked = 2,
    kLocal = 4,
    kCatalog = 6,
    kProject = 8,
    kLevel = 10,
    kScene = 12
};

void Message(UT_MessageHandler::MessageType type, QString const& text)
{
    UT_MessageBox(type, UT_String(), UT_String(text));
}

bool IsDescriptorList(DD_DragObjectDescriptor const& descriptor)
{
    return descriptor.IsKindOf(*DD_DragLevelDescriptorList::s_pObjectType);
}
} // namespace

TB_LeftTreeCtrlItem::TB_LeftTreeCtrlItem(TB_LeftTreeCtrl* tree, QTreeWidgetItem* parent,
                                         QTreeWidgetItem* after, TB_ItemId id)
    : TB_LeftTreeCtrlItem(tree, id)
{
    PlaceAfter(parent, after);
}

TB_LeftTreeCtrlItem::TB_LeftTreeCtrlItem(TB_LeftTreeCtrl* tree, TB_ItemId id)
    : QTreeWidgetItem(), m_tree(tree), m_id(id)
{
    setFlags(flags() | Qt::ItemIsDragEnabled);
}

void TB_LeftTreeCtrlItem::PlaceAfter(QTreeWidgetItem* parent, QTreeWidgetItem* after)
{
    if (parent)
        parent->insertChild(after ? parent->indexOfChild(after) + 1 : parent->childCount(), this);
    else
        m_tree->insertTopLevelItem(
            after ? m_tree->indexOfTopLevelItem(after) + 1 : m_tree->topLevelItemCount(), this);
}

TB_LeftTreeCtrlItemIntr* TB_LeftTreeCtrlItem::PreviousSibling() const
{
    QTreeWidgetItem* const up = QTreeWidgetItem::parent();
    int const index = up ? up->indexOfChild(const_cast<TB_LeftTreeCtrlItem*>(this))
                         : m_tree->indexOfTopLevelItem(const_cast<TB_LeftTreeCtrlItem*>(this));
    if (index <= 0)
        return nullptr;
    return static_cast<TB_LeftTreeCtrlItem*>(up ? up->child(index - 1) : m_tree->topLevelItem(index - 1));
}

QPixmap TB_LeftTreeCtrlItem::pixmap(int) const
{
    return m_tree->GetItemPixmap(m_id, isSelected());
}

void TB_LeftTreeCtrlItem::setup()
{
    Setup(m_tree->IsItemExpandable(m_id));
}

void TB_LeftTreeCtrlItem::Setup(bool expandable)
{
    setText(0, m_tree->GetItemText(m_id));
    setChildIndicatorPolicy(expandable ? QTreeWidgetItem::ShowIndicator
                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (m_tree->IsItemRenameEnabled(m_id))
        setFlags(flags() | Qt::ItemIsEditable);
    else
        setFlags(flags() & ~Qt::ItemIsEditable);
    bool const selected = isSelected();
    setIcon(0, m_tree->GetItemIcon(m_id, selected));
    m_tree->NoteIconShown(m_id, selected);
}

TB_LeftTreeCtrlItem* TB_LeftTreeCtrlItem::LastChild() const
{
    return childCount() ? static_cast<TB_LeftTreeCtrlItem*>(child(childCount() - 1)) : nullptr;
}

TB_LeftTreeCtrl::TB_LeftTreeCtrl(TB_ItemCol& items, TB_PreviewCtrl* preview, QWidget* parent)
    : QTreeWidget(parent), m_items(items), m_preview(preview)
{
    setObjectName(QStringLiteral("Template Browser Left Tree Ctrl"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    setColumnCount(1);
    setHeaderLabels({TemplateBrowserTr::TB_LeftTreeCtrl::tr("Category")});
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setHeaderHidden(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    for (char const* file : kIconFiles)
    {
        m_icons.push_back(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(file))));
        // One icon a picture, shared by every item that shows it.
        m_iconSets.push_back(m_icons.back().isNull() ? QIcon() : QIcon(m_icons.back()));
    }

    for (DD_DragObjectType const* type :
         {DD_DragVectorLevelDescriptor::s_pObjectType, DD_DragBitmapLevelDescriptor::s_pObjectType,
          DD_DragSoundLevelDescriptor::s_pObjectType, DD_DragPegLevelDescriptor::s_pObjectType,
          DD_DragSkeletonLevelDescriptor::s_pObjectType, DD_DragBoneLevelDescriptor::s_pObjectType,
          DD_DragEffectLevelDescriptor::s_pObjectType, DD_DragParamGroupLevelDescriptor::s_pObjectType,
          DD_DragCameraLevelDescriptor::s_pObjectType, DD_DragLevelDescriptorList::s_pObjectType,
          DD_DragTemplateFileDescriptor::s_pObjectType, DD_DragSoundFileDescriptor::s_pObjectType,
          DD_DragImageFileDescriptor::s_pObjectType, DD_DragMovieFileDescriptor::s_pObjectType,
          DD_DragCatalogFileDescriptor::s_pObjectType})
        AddSupportedObject(*type);
    ConnectTo(DD_QtComponent(viewport()));

    GUT_ActionTargetList::RegisterTarget(this);
    CreateMenus();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TB_LeftTreeCtrl::OnSelectionChanged);
    connect(this, &QTreeWidget::itemChanged, this, &TB_LeftTreeCtrl::OnItemRenamed);
    connect(this, &QWidget::customContextMenuRequested, this, &TB_LeftTreeCtrl::OnContextMenuRequested);
}

TB_LeftTreeCtrl::~TB_LeftTreeCtrl()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    // The records go with the items; the collection outlives the tree in its window.
    blockSignals(true);
    DeleteAllItems();
}

void TB_LeftTreeCtrl::CreateMenus()
{
    UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
    if (!registry)
        return;
    RM_GuiResource::MenuMap menus;
    try
    {
        RM_GuiResource::RM_LoadMenus(UT_String("template_browser_left_menus.xml"), *registry, this, &menus);
    }
    catch (std::exception const&)
    {
        return;
    }
    auto const found = menus.find(UT_String(QCoreApplication::translate("Menu", "context")));
    if (found != menus.end())
        m_contextMenu = found->second.menu;
}

void TB_LeftTreeCtrl::SetRightPane(TB_RightListCtrlIntr* list)
{
    m_rightIntr = list;
    m_rightList = dynamic_cast<TB_RightListCtrl*>(list);
}

void TB_LeftTreeCtrl::ConnectToAnimationSet(CAnimationSetObj* set)
{
    // The project's items name the project they were made for: they go with it.
    if (set != m_set && m_projectItem)
    {
        QSignalBlocker const quiet(this);
        DeleteItem(m_projectItem);
    }
    m_set = set;
}

AS_DopeSheetId TB_LeftTreeCtrl::CurrentSceneId() const
{
    CDopeSheetObj const* const scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

TB_LeftTreeCtrlItem* TB_LeftTreeCtrl::InsertRecord(TB_ItemElem const& record, QTreeWidgetItem* parent,
                                                   QTreeWidgetItem* after, bool projectItem)
{
    TB_ItemId const id = m_items.Add(record);
    // Without `after` the item goes last, which PlaceAfter does without looking for the last one's place.
    QSignalBlocker const quiet(this);
    // The item and its subtree are built aside and join the tree whole: the view then lays out and repaints
    // once for them, not once for every item and every text or icon set on it.
    auto* const item = new TB_LeftTreeCtrlItem(this, id);
    if (TB_ItemElem* const stored = m_items.Get(id))
        stored->SetTreeItem(item);
    if (projectItem)
        m_projectItem = item;
    // Populating a catalog goes through its children once, and learns on the way what IsItemExpandable
    // would go through them again for.
    int catalogChildren = -1;
    PopulateItem(item, &catalogChildren);
    item->Setup(catalogChildren >= 0 ? catalogChildren > 0 : IsItemExpandable(id));
    item->PlaceAfter(parent, after);
    return item;
}

void TB_LeftTreeCtrl::PopulateItem(TB_LeftTreeCtrlItem* item, int* catalogChildren)
{
    TB_ItemElem const record = m_items.At(item->GetItemId());
    if (record.GetNode())
    {
        if (TB_CatalogNode* const catalog = record.GetCatalogNode())
        {
            bool const any = AddCatalog(item, catalog);
            if (catalogChildren)
                *catalogChildren = any ? 1 : 0;
        }
    }
    else if (item == m_projectItem)
        AddAnimationScenes(item);
    else if (record.IsMedia())
    {
        AS_MediaObj* const media = record.GetMediaObj();
        if (!media || !media->Load())
            return;
        AddSceneLevels(item, record.GetSceneId());
    }
    else if (record.IsDopeSheet())
        AddSceneLevels(item, record.GetSceneId());
}

bool TB_LeftTreeCtrl::AddCatalog(TB_LeftTreeCtrlItem* item, TB_CatalogNode* catalog)
{
    ++m_populating;
    // The catalog knows its catalogs: its templates, thousands of them, are not gone through.
    for (TB_CatalogNode* const child : catalog->SubCatalogs())
        InsertRecord(TB_ItemElem(child), item, nullptr, false);
    --m_populating;
    return catalog->HasChildren();
}

void TB_LeftTreeCtrl::AddAnimationScenes(TB_LeftTreeCtrlItem* item)
{
    if (!m_set)
        return;
    ++m_populating;
    for (CDopeSheetObj* const scene : m_set->GetDopeSheetOrder())
        if (scene)
            InsertRecord(TB_ItemElem(m_set, scene->GetDopeSheetId(), AS_CommonLevelId()), item, nullptr,
                         false);
    if (AS_MediaManager* const media = m_set->GetMediaManager())
        for (auto it = media->Begin(); it != media->End(); ++it)
            if (AS_MediaObj const* const object = &**it)
                InsertRecord(TB_ItemElem(m_set, object->GetDopeSheetId(), object->GetGuid()), item, nullptr,
                             false);
    --m_populating;
}

void TB_LeftTreeCtrl::AddSceneLevels(TB_LeftTreeCtrlItem* item, AS_DopeSheetId const& sceneId)
{
    CDopeSheetObj* const scene = m_items.At(item->GetItemId()).GetDopeSheet();
    if (!scene)
        return;
    ++m_populating;
    std::set<int> seen;
    for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
    {
        AS_DopeSheetLevelObj* const level = elem.GetLevel();
        if (!level || elem.IsDeleted() || !dynamic_cast<AS_DrawingLevelObj*>(level) ||
            !seen.insert(level->GetLevelId().GetId()).second)
            continue;
        TB_ItemElem record(m_set, sceneId, level->GetLevelId());
        if (m_items.At(item->GetItemId()).IsMedia())
            record = TB_ItemElem(TB_ItemElem(m_set, sceneId, level->GetLevelId()), DopeSheetDrawingId());
        InsertRecord(record, item, nullptr, false);
    }
    --m_populating;
}

TB_LeftTreeCtrlItem* TB_LeftTreeCtrl::AddRootCatalog(TB_CatalogRootNode* root, QTreeWidgetItem* after)
{
    return InsertRecord(TB_ItemElem(root), nullptr, after, false);
}

void TB_LeftTreeCtrl::ForgetRecords(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetRecords(item->child(i));
    auto* const ours = static_cast<TB_LeftTreeCtrlItem*>(item);
    if (ours == m_remembered)
        m_remembered = nullptr;
    if (ours == m_projectItem)
        m_projectItem = nullptr;
    m_items.RemoveItem(ours->GetItemId());
}

void TB_LeftTreeCtrl::DeleteAllChildren(QTreeWidgetItem* item)
{
    QSignalBlocker const quiet(this);
    for (int i = 0; i < item->childCount(); ++i)
        ForgetRecords(item->child(i));
    qDeleteAll(item->takeChildren());
}

void TB_LeftTreeCtrl::DeleteItem(QTreeWidgetItem* item)
{
    QSignalBlocker const quiet(this);
    ForgetRecords(item);
    // Out of the tree first, so that the view lets go of the subtree at once rather than item by item.
    if (QTreeWidgetItem* const parent = item->parent())
        parent->removeChild(item);
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
    delete item;
}

void TB_LeftTreeCtrl::DeleteAllItems()
{
    QSignalBlocker const quiet(this);
    for (int i = 0; i < topLevelItemCount(); ++i)
        ForgetRecords(topLevelItem(i));
    clear();
}

void TB_LeftTreeCtrl::CreateCtrl()
{
    QSignalBlocker const quiet(this);
    DeleteAllItems();
    if (m_set)
        InsertRecord(TB_ItemElem(m_set, AS_DopeSheetId(), AS_CommonLevelId()), nullptr, nullptr, true);
    for (TB_CatalogRootNode* const root : TB_TemplateMgr::GetInstance()->GetRootNodes())
        AddRootCatalog(root, nullptr);
}

void TB_LeftTreeCtrl::CrtlSyncToRootNodes()
{
    CreateCtrl();
    if (topLevelItemCount())
        setCurrentItem(topLevelItem(0));
}

TB_LeftTreeCtrlItem* TB_LeftTreeCtrl::GetItemFromGuid(UT_Id const& guid) const
{
    for (auto it = m_items.Begin(); it != m_items.End(); ++it)
        if (it->second.GetNode() && it->second.GetNode()->GetId() == guid)
            return dynamic_cast<TB_LeftTreeCtrlItem*>(it->second.GetTreeItem());
    return nullptr;
}

TB_LeftTreeCtrlItem* TB_LeftTreeCtrl::GetItemFromId(TB_ItemId id) const
{
    return dynamic_cast<TB_LeftTreeCtrlItem*>(m_items.At(id).GetTreeItem());
}

bool TB_LeftTreeCtrl::InsertTBItem(TB_Node* node, UT_Id const& parentId)
{
    TB_LeftTreeCtrlItem* const parent = GetItemFromGuid(parentId);
    if (!parent || !node)
        return false;
    InsertRecord(TB_ItemElem(node), parent, nullptr, false);
    parent->setup();
    return true;
}

bool TB_LeftTreeCtrl::RemoveTBItem(TB_Node*, UT_Id const& nodeId)
{
    TB_LeftTreeCtrlItem* const item = GetItemFromGuid(nodeId);
    if (!item)
        return false;
    QTreeWidgetItem* const parent = item->QTreeWidgetItem::parent();
    TB_ItemId const selected = GetSelectedItemId();
    DeleteItem(item);
    if (parent)
        static_cast<TB_LeftTreeCtrlItem*>(parent)->setup();
    // When the selected catalog goes, the view selects another one while the tree is quiet: its icon and the
    // list follow it as they follow any selection, and the list lets go of the templates that went.
    if (GetSelectedItemId() != selected)
    {
        if (GetSelectedItemId())
            OnSelectionChanged();
        else if (m_rightList)
            m_rightList->ClearListCtrl();
    }
    return true;
}

bool TB_LeftTreeCtrl::SetParentNameAndSort(TB_Node* node, UT_Id const& nodeId)
{
    TB_LeftTreeCtrlItem* const item = GetItemFromGuid(nodeId);
    if (!item)
        return false;
    SetParentName(item->GetItemId());
    {
        QSignalBlocker const quiet(this);
        item->setup();
    }
    if (node && !node->IsLibraryRoot())
        if (QTreeWidgetItem* const parent = item->QTreeWidgetItem::parent())
            parent->sortChildren(0, Qt::AscendingOrder);
    return true;
}

void TB_LeftTreeCtrl::SelectNode(TB_Node* node, bool open)
{
    if (!node)
        return;
    if (node->GetParentNode())
        SelectNode(node->GetParentNode(), true);
    TB_LeftTreeCtrlItem* const item = GetItemFromGuid(node->GetId());
    if (!item)
        return;
    if (open)
        item->setExpanded(true);
    else
        setCurrentItem(item);
}

TB_ItemId TB_LeftTreeCtrl::GetItemId(QTreeWidgetItem const* item) const
{
    // Qt reports selection changes while an item is being destroyed, when it is no longer one of ours.
    auto const* const ours = dynamic_cast<TB_LeftTreeCtrlItem const*>(item);
    return ours ? ours->GetItemId() : 0;
}

TB_ItemId TB_LeftTreeCtrl::GetSelectedItemId() const
{
    QList<QTreeWidgetItem*> const selected = selectedItems();
    return selected.isEmpty() ? 0 : GetItemId(selected.front());
}

TB_ItemElem const& TB_LeftTreeCtrl::GetSelectedItemElem()
{
    QList<QTreeWidgetItem*> const selected = selectedItems();
    m_remembered = selected.isEmpty() ? nullptr : dynamic_cast<TB_LeftTreeCtrlItem*>(selected.front());
    return m_items.At(GetItemId(m_remembered));
}

TB_ItemElem const& TB_LeftTreeCtrl::RememberedElem() const
{
    return m_items.At(GetItemId(m_remembered));
}

QString TB_LeftTreeCtrl::GetItemText(TB_ItemId id) const
{
    TB_ItemElem const& record = m_items.At(id);
    if (TB_Node* const node = record.GetNode())
        return node->GetName().ToQString();
    if (!record.GetAnimationSet())
        return {};
    if (record.IsLevel() || record.IsDrawing())
    {
        AS_DopeSheetLevelObj* const level = record.GetLevel();
        return level ? level->GetLevelName().ToQString() : QString();
    }
    if (record.IsMedia())
    {
        AS_MediaObj* const media = record.GetMediaObj();
        return media ? media->GetName().ToQString() : QString();
    }
    if (record.IsDopeSheet())
    {
        CDopeSheetObj* const scene = record.GetDopeSheet();
        return scene ? scene->GetName().ToQString() : QString();
    }
    return TemplateBrowserTr::TB_LeftTreeCtrl::tr("Animation");
}

int TB_LeftTreeCtrl::IconPairOf(TB_ItemElem const& record)
{
    int pair = -1;
    if (!record.GetNode() && record.GetAnimationSet())
        pair = (record.IsLevel() || record.IsDrawing())     ? kLevel
               : (record.IsDopeSheet() || record.IsMedia()) ? kScene
                                                            : kProject;
    else if (TB_Node* const node = record.GetNode())
    {
        if (node->IsLibraryRoot())
        {
            auto* const root = static_cast<TB_CatalogRootNode*>(node);
            pair = !root->IsGlobal() ? kLocal : root->IsLocked() ? kGlobalLocked : kGlobal;
        }
        else if (node->AsCatalog())
            pair = kCatalog;
    }
    return pair;
}

QPixmap TB_LeftTreeCtrl::GetItemPixmap(TB_ItemId id, bool selected) const
{
    int const pair = IconPairOf(m_items.At(id));
    if (pair < 0 || m_icons.size() <= std::size_t(pair + 1))
        return {};
    return m_icons[std::size_t(pair + (selected ? 0 : 1))];
}

void TB_LeftTreeCtrl::NoteIconShown(TB_ItemId id, bool selected)
{
    if (selected && std::find(m_selectedIcons.begin(), m_selectedIcons.end(), id) == m_selectedIcons.end())
        m_selectedIcons.push_back(id);
}

QIcon TB_LeftTreeCtrl::GetItemIcon(TB_ItemId id, bool selected) const
{
    int const pair = IconPairOf(m_items.At(id));
    if (pair < 0 || m_iconSets.size() <= std::size_t(pair + 1))
        return {};
    return m_iconSets[std::size_t(pair + (selected ? 0 : 1))];
}

bool TB_LeftTreeCtrl::IsItemExpandable(TB_ItemId id) const
{
    TB_ItemElem const& record = m_items.At(id);
    if (TB_CatalogNode* const catalog = record.GetCatalogNode())
        return catalog->HasChildren();
    return record.GetAnimationSet() && !record.IsLevel() && !record.IsDrawing();
}

bool TB_LeftTreeCtrl::IsItemRenameEnabled(TB_ItemId id) const
{
    TB_ItemElem const& record = m_items.At(id);
    return record.GetCatalogNode() && !record.GetNode()->IsLocked();
}

QString TB_LeftTreeCtrl::CaptionOf(TB_ItemId id) const
{
    TB_ItemElem const& record = m_items.At(id);
    QString caption = TemplateBrowserTr::TB_LeftTreeCtrl::tr("Library - ");
    if (TB_Node* const node = record.GetNode())
    {
        QStringList names;
        for (TB_Node const* at = node; at; at = at->GetParentNode())
            names.prepend(at->GetName().ToQString());
        return caption + names.join(QLatin1Char('\\'));
    }
    if (!record.GetAnimationSet())
        return {};
    caption += TemplateBrowserTr::TB_LeftTreeCtrl::tr("Animation");
    if (CDopeSheetObj* const scene = record.GetDopeSheet();
        scene && (record.IsDopeSheet() || record.IsMedia() || record.IsLevel() || record.IsDrawing()))
    {
        caption += QStringLiteral(" : ") + scene->GetName().ToQString();
        if (AS_DopeSheetLevelObj* const level = record.GetLevel())
            caption += QStringLiteral(" : ") + level->GetLevelName().ToQString();
    }
    return caption;
}

void TB_LeftTreeCtrl::SetParentName(TB_ItemId id)
{
    if (m_preview)
        m_preview->SelectItem(id);
    QString const caption = CaptionOf(id);
    if (!caption.isEmpty())
        emit ChangeParentName(caption);
}

void TB_LeftTreeCtrl::OnSelectionChanged()
{
    TB_ItemId const id = GetSelectedItemId();
    TB_ItemElem const& record = m_items.At(id);
    if (!id || (!record.GetNode() && !record.GetAnimationSet()))
        return;
    std::vector<QTreeWidgetItem*> candidates;
    for (TB_ItemId const shown : m_selectedIcons)
        if (TB_LeftTreeCtrlItem* const item = GetItemFromId(shown))
            candidates.push_back(item);
    for (QTreeWidgetItem* const item : selectedItems())
        candidates.push_back(item);
    for (int i = 0; i < topLevelItemCount(); ++i)
        candidates.push_back(topLevelItem(i));
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    m_selectedIcons.clear();
    for (QTreeWidgetItem* const item : candidates)
    {
        bool const selected = item->isSelected();
        if (selected)
            m_selectedIcons.push_back(GetItemId(item));
        if (item->icon(0).isNull() && !selected)
            continue;
        // Only the items whose state changed get a new icon: the others keep the shared one.
        QIcon const icon = GetItemIcon(GetItemId(item), selected);
        if (icon.cacheKey() == item->icon(0).cacheKey())
            continue;
        QSignalBlocker const quiet(this);
        item->setIcon(0, icon);
    }
    if (m_populating <= 0)
        NotifyRight();
    SetParentName(id);
}

void TB_LeftTreeCtrl::NotifyRight()
{
    if (m_rightList)
        m_rightList->Update(GetSelectedItemId());
}

void TB_LeftTreeCtrl::triggerUpdate()
{
    viewport()->update();
}

void TB_LeftTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    bool const renaming = state() == QAbstractItemView::EditingState;
    QTreeWidget::keyPressEvent(event);
    if (renaming && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        event->accept();
}

bool TB_LeftTreeCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && state() == QAbstractItemView::EditingState)
        if (auto* const key = static_cast<QKeyEvent*>(event); key->key() == Qt::Key_Return)
        {
            event->accept();
            return true;
        }
    return QTreeWidget::event(event);
}

void TB_LeftTreeCtrl::EditName(QTreeWidgetItem* item)
{
    if (!item)
        return;
    setCurrentItem(item);
    // Deferred: an editor opened while the previous one closes would be closed with it.
    QTimer::singleShot(0, this,
                       [this, id = GetItemId(item)]
                       {
                           if (TB_LeftTreeCtrlItem* const again = GetItemFromId(id))
                               editItem(again, 0);
                       });
}

void TB_LeftTreeCtrl::OnItemRenamed(QTreeWidgetItem* item, int column)
{
    if (!item || column != 0)
        return;
    auto* const ours = static_cast<TB_LeftTreeCtrlItem*>(item);
    TB_ItemElem const record = m_items.At(ours->GetItemId());
    TB_Node* const node = record.GetNode();
    QString const text = item->text(0);
    if (!node || text == node->GetName().ToQString())
        return;
    auto restore = [this, ours]
    {
        QSignalBlocker const quiet(this);
        ours->setup();
    };
    if (text.isEmpty())
    {
        Message(UT_MessageHandler::eError,
                TemplateBrowserTr::TB_LeftTreeCtrl::tr("Please specify a filename.\n[E1142]"));
        restore();
        EditName(ours);
        return;
    }
    // A catalog's name becomes a folder-like component of its templates' display names: one plain name.
    if (!ValidateZVSName(UT_String(text)))
    {
        Message(UT_MessageHandler::eError,
                TemplateBrowserTr::TB_LeftTreeCtrl::tr("Invalid character : \\ / : * ? < > \" | .\n[E1158]"));
        restore();
        EditName(ours);
        return;
    }
    if (TB_CatalogNode* const parent = node->GetParentNode();
        parent && parent->IsDuplicateName(UT_String(text)))
    {
        Message(UT_MessageHandler::eError,
                TemplateBrowserTr::TB_LeftTreeCtrl::tr("This name is already in use.\n[E1143]"));
        restore();
        EditName(ours);
        return;
    }
    TB_RenameNodeCommand command(node->GetId(), UT_String(text), m_rightIntr, this, CurrentSceneId());
    UT_Command* const inverse = command.Execute();
    if (inverse && m_set)
        m_set->GetUndoRedoManager()->AddUndo(inverse,
                                             UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Rename")));
    else
        delete inverse;
    restore();
    m_remembered = nullptr;
}

void TB_LeftTreeCtrl::OnContextMenuRequested(QPoint const& position)
{
    setFocus(Qt::OtherFocusReason);
    if (m_contextMenu)
        m_contextMenu->exec(viewport()->mapToGlobal(position));
}

void TB_LeftTreeCtrl::OnUpdateTbLeftContextNewCatalog(GUT_CmdUI* cmdUI)
{
    TB_ItemElem const& record = GetSelectedItemElem();
    cmdUI->SetEnabled(record.GetCatalogNode() && !record.GetNode()->IsLocked());
}

void TB_LeftTreeCtrl::OnTbLeftContextNewCatalog()
{
    if (!m_remembered)
        GetSelectedItemElem();
    TB_ItemElem const record = RememberedElem();
    TB_CatalogNode* const catalog = record.GetCatalogNode();
    if (!catalog)
        return;
    if (catalog->IsLocked())
    {
        QApplication::beep();
        return;
    }
    QTreeWidgetItem* const target = m_remembered;
    UT_String const name =
        catalog->GetUniqName(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("NewCatalog")));
    auto model = std::make_unique<TB_CatalogNode>(catalog, name, true);
    UT_Id const modelId = model->GetId();
    {
        SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
        TB_NewNodeCommand command(model.get(), m_rightIntr, this, catalog->GetId(), name, CurrentSceneId());
        if (!errors->IsEmpty())
        {
            Message(UT_MessageHandler::eError,
                    TemplateBrowserTr::TB_LeftTreeCtrl::tr("Cannot create catalog.\n[E1147]"));
            m_remembered = nullptr;
            return;
        }
        if (m_set)
            m_set->GetUndoRedoManager()->ExecuteCommand(
                &command, UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("New Catalog")));
        else
            delete command.Execute();
    }
    if (TB_LeftTreeCtrlItem* const parentItem = GetItemFromGuid(catalog->GetId()); parentItem && target)
    {
        parentItem->setExpanded(true);
        for (int i = 0; i < parentItem->childCount(); ++i)
        {
            TB_ItemElem const& child = m_items.At(GetItemId(parentItem->child(i)));
            if (child.GetNode() &&
                (child.GetNode()->GetId() == modelId || child.GetNode()->GetName() == name))
            {
                EditName(parentItem->child(i));
                break;
            }
        }
    }
    m_remembered = nullptr;
}

void TB_LeftTreeCtrl::OnUpdateTbLeftContextRename(GUT_CmdUI* cmdUI)
{
    TB_ItemElem const& record = GetSelectedItemElem();
    TB_Node* const node = record.GetNode();
    cmdUI->SetEnabled(node && !node->IsLocked());
    cmdUI->SetText(UT_String(node && node->IsLibraryRoot()
                                 ? TemplateBrowserTr::TB_LeftTreeCtrl::tr("&Rename Library...")
                                 : TemplateBrowserTr::TB_LeftTreeCtrl::tr("&Rename Catalog...")));
}

void TB_LeftTreeCtrl::OnTbLeftContextRename()
{
    if (!m_remembered)
        GetSelectedItemElem();
    TB_Node* const node = RememberedElem().GetNode();
    if (!node)
        return;
    if (node->IsLocked())
    {
        QApplication::beep();
        return;
    }
    EditName(m_remembered);
}

void TB_LeftTreeCtrl::OnUpdateTbLeftContextDelete(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    cmdUI->SetEnabled(node && !node->IsLocked() && !node->IsLibraryRoot());
    cmdUI->SetText(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("&Delete")));
}

void TB_LeftTreeCtrl::LeaveEditedTemplate()
{
    if (!m_set || !m_set->IsCurrDSaTemplate() || m_set->GetDopeSheetOrder().empty())
        return;
    CDopeSheetObj* const first = m_set->GetDopeSheetOrder().front();
    m_set->SetCurrentDopeSheet(first, CAnimationSetObj::eScene);
    m_set->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                     *first);
}

void TB_LeftTreeCtrl::OnTbLeftContextDelete()
{
    TB_ItemElem const record = GetSelectedItemElem();
    TB_Node* const node = record.GetNode();
    if (!node || node->IsLibraryRoot())
        return;
    if (node->IsLocked())
    {
        QApplication::beep();
        return;
    }
    LeaveEditedTemplate();
    TB_DeleteNodeCommand command(node, m_rightIntr, this, CurrentSceneId());
    UT_Command* const inverse = command.Execute();
    if (inverse && m_set)
        m_set->GetUndoRedoManager()->AddUndo(inverse,
                                             UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("&Delete")));
    else
        delete inverse;
    NotifyRight();
    m_remembered = nullptr;
}

// Drag and drop.

DD_DragObject* TB_LeftTreeCtrl::GetDragObject(TB_ItemElem const& record, DD_DropMode& mode) const
{
    mode = DD_DropMode();
    TB_Node* const node = record.GetNode();
    if (!node || node->IsLibraryRoot())
        return nullptr;
    mode.m_copy = true;
    mode.m_move = !node->IsLocked();
    try
    {
        return node->ConvertToDragObject();
    }
    catch (DB_Exception const&)
    {
        Message(UT_MessageHandler::eError,
                TemplateBrowserTr::TB_LeftTreeCtrl::tr("The library file is corrupted.\n[E1148]"));
        return nullptr;
    }
}

void TB_LeftTreeCtrl::startDrag(Qt::DropActions)
{
    TB_ItemId const id = GetSelectedItemId();
    DD_DropMode mode;
    std::unique_ptr<DD_DragObject> object(GetDragObject(m_items.At(id), mode));
    if (!object)
        return;
    m_dragItem = id;
    UT_UndoRedoManager* const undo = m_set ? m_set->GetUndoRedoManager() : nullptr;
    if (undo)
        undo->OpenUndoMark();
    DD_DragSource source;
    auto* const native = new DD_QtDragSource(source, this);
    source.SetNativeDragSource(native);
    DD_DropMode const result = source.DoDragAndDrop(mode, *object);
    if (undo)
    {
        if (result.m_copy)
            undo->CloseUndoMark(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Copy")));
        else if (result.m_move)
            undo->CloseUndoMark(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Move")));
        else if (result.m_link)
            undo->CloseUndoMark(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Link")));
        else
            undo->CancelUndoMark();
    }
    m_dragItem = 0;
}

int TB_LeftTreeCtrl::CanRenderWith(DD_DragObjectDescriptor const& descriptor) const
{
    DD_DragLevelDescriptorList* levels = nullptr;
    DD_DragExternalFileDescriptor* external = nullptr;
    DD_DragFileDescriptor* file = nullptr;
    DD_DragUtil::GetDragDescriptorInfo(const_cast<DD_DragObjectDescriptor*>(&descriptor), levels, external,
                                       file);
    int const answer =
        DD_DropReceiver::CanRenderWith(levels ? static_cast<DD_DragObjectDescriptor const&>(*levels)
                                       : file ? static_cast<DD_DragObjectDescriptor const&>(*file)
                                              : descriptor);
    return answer == 1 ? 1 : 0;
}

QTreeWidgetItem* TB_LeftTreeCtrl::ItemAtMessage() const
{
    return itemAt(QPoint(m_lastMessage.m_x, m_lastMessage.m_y));
}

TB_ItemElem const& TB_LeftTreeCtrl::SourceOfDrag() const
{
    if (m_dragItem)
        return m_items.At(m_dragItem);
    if (m_rightList && m_rightList->GetDragItemId())
        return m_items.At(m_rightList->GetDragItemId());
    return TB_ItemCol::Empty();
}

DD_DropMode TB_LeftTreeCtrl::DragEnter(DD_DragMessage const& message,
                                       DD_DragObjectDescriptor const& descriptor)
{
    return DragOver(message, descriptor);
}

DD_DropMode TB_LeftTreeCtrl::DragOver(DD_DragMessage const& message,
                                      DD_DragObjectDescriptor const& descriptor)
{
    m_lastMessage = message;
    QTreeWidgetItem* const item = ItemAtMessage();
    if (!item)
        return DD_DropMode();
    bool const fromHere = m_dragItem || (m_rightList && m_rightList->GetDragItemId());
    TB_ItemElem const source = fromHere ? SourceOfDrag() : TB_ItemElem();
    TB_ItemElem const& target = m_items.At(GetItemId(item));
    DD_DropMode mode = DropModeFor(target, source, message.m_copyKey, message.m_linkKey, descriptor);
    // A drag from here without a record (nothing of ours) counts as coming from elsewhere.
    if (fromHere && !source.GetNode() && !source.GetAnimationSet())
        mode = DropModeFor(target, TB_ItemElem(), message.m_copyKey, message.m_linkKey, descriptor);
    return mode;
}

DD_DropMode TB_LeftTreeCtrl::DropModeFor(TB_ItemElem const& target, TB_ItemElem const& source, bool copyKey,
                                         bool linkKey, DD_DragObjectDescriptor const& descriptor) const
{
    DD_DropMode mode;
    if (TB_Node* const targetNode = target.GetNode())
    {
        TB_CatalogNode* const catalog = target.GetCatalogNode();
        if (!catalog || targetNode->IsLocked())
            return mode;
        if (TB_Node* const sourceNode = source.GetNode())
        {
            if (catalog->IsAParent(sourceNode) || sourceNode == targetNode || !sourceNode->GetParentNode())
                return mode;
            if (sourceNode->GetParentNode() == targetNode && !copyKey)
                return mode;
            if (copyKey || sourceNode->IsLocked())
                mode.m_copy = true;
            else
                mode.m_move = true;
            return mode;
        }
        if (source.GetAnimationSet())
        {
            mode.m_copy = true;
            return mode;
        }
        mode.m_copy = copyKey || IsDescriptorList(descriptor);
        return mode;
    }
    // The project's items: a level takes dropped levels, a scene or movie clip takes anything but a catalog.
    if (!target.GetAnimationSet() || target.IsProjectRoot() ||
        descriptor.IsKindOf(*DD_DragCatalogFileDescriptor::s_pObjectType))
        return mode;
    if (target.IsLevel())
        mode.m_copy = IsDescriptorList(descriptor);
    else if (target.IsDopeSheet() || target.IsMedia())
    {
        mode.m_link = linkKey;
        mode.m_copy = !linkKey;
    }
    return mode;
}

bool TB_LeftTreeCtrl::DropObject(DD_DropMode const& mode, DD_DragObject& object)
{
    QTreeWidgetItem* const item = ItemAtMessage();
    if (!item)
        return false;
    TB_ItemElem const target = m_items.At(GetItemId(item));
    TB_ItemElem const source = SourceOfDrag();
    return DropOnto(target, source, mode, object);
}

bool TB_LeftTreeCtrl::DropOnto(TB_ItemElem const& target, TB_ItemElem const& source, DD_DropMode const& mode,
                               DD_DragObject& object, UT_String const& label)
{
    auto const labelOr = [&label](QString const& own) { return label.empty() ? UT_String(own) : label; };
    if (!target.GetNode() && target.GetAnimationSet())
    {
        CDopeSheetObj* const scene = target.GetDopeSheet();
        if (!scene)
            return false;
        if (target.IsLevel())
        {
            AS_DopeSheetLevelObj* const level = target.GetLevel();
            return level && DropToLevel(*level, *scene, object, mode, label);
        }
        if (target.IsDopeSheet() || target.IsMedia())
            return DropToDopeSheet(*scene, object, mode, label);
        return false;
    }
    TB_CatalogNode* const catalog = target.GetCatalogNode();
    if (!catalog)
        return false;
    if (catalog->IsLocked())
        return false;
    TB_Node* sourceNode = source.GetNode();
    // A catalog copied from the clipboard or from another pane comes without its record: the library node
    // its payload names is the source, so that the copy holds copies of its children.
    if (!sourceNode)
    {
        DD_DragLevelDescriptorList* levelDescriptors = nullptr;
        DD_DragLevelList* levels = nullptr;
        DD_DragExternalFileDescriptor* external = nullptr;
        DD_DragFileDescriptor* fileDescriptor = nullptr;
        DD_DragFile* file = nullptr;
        DD_DragObjectDescriptorList* descriptors = nullptr;
        DD_DragObjectDataList* dataList = nullptr;
        DD_DragBmpList* bitmaps = nullptr;
        DD_DragUtil::GetDragInfo(object, levelDescriptors, levels, external, fileDescriptor, file,
                                 descriptors, dataList, bitmaps);
        if (file && dynamic_cast<DD_DragCatalogFileDescriptor*>(fileDescriptor))
            if (TB_Node* const named = TB_NodeRegistry::GetCurrent()->FindTemplateNode(file->GetGuid());
                named && named->AsCatalog())
                sourceNode = named;
    }
    UT_String base;
    bool changed = false;
    UT_String const extension = catalog->DetermineFileName(base, object, mode, sourceNode, changed);
    UT_String full = base;
    if (!extension.empty())
        full = base + UT_String(".") + extension;
    UT_String const unique = catalog->GetUniqName(full);
    changed = changed || unique != full;
    UT_UndoRedoManager* const undo = m_set ? m_set->GetUndoRedoManager() : nullptr;
    if (mode.m_move)
    {
        if (changed || !sourceNode)
        {
            Message(UT_MessageHandler::eError, TemplateBrowserTr::TB_LeftTreeCtrl::tr(
                                                   "A template with this name already exist.\n[E1144]"));
            return true;
        }
        TB_MoveNodeCommand command(sourceNode, catalog->GetId(), m_rightIntr, this, CurrentSceneId());
        if (undo)
            undo->ExecuteCommand(&command, UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Move")));
        else
            delete command.Execute();
    }
    else
    {
        try
        {
            SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
            SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
            TB_NewNodeCommand command(object, m_rightIntr, this, catalog->GetId(), unique, CurrentSceneId(),
                                      sourceNode);
            if (!errors->IsEmpty())
                Message(UT_MessageHandler::eError,
                        TemplateBrowserTr::TB_LeftTreeCtrl::tr("Cannot move to Catalog.\n[E1145]"));
            else if (undo)
                undo->ExecuteCommand(&command,
                                     labelOr(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Move to Catalog")));
            else
                delete command.Execute();
        }
        catch (std::exception const&)
        {
            Message(UT_MessageHandler::eError,
                    TemplateBrowserTr::TB_LeftTreeCtrl::tr("Paste now allowed here.\n[E1146]"));
        }
    }
    if (changed && sourceNode)
        if (TB_LeftTreeCtrlItem* const targetItem = GetItemFromGuid(catalog->GetId()))
        {
            targetItem->setExpanded(true);
            for (int i = 0; i < targetItem->childCount(); ++i)
                if (m_items.At(GetItemId(targetItem->child(i))).GetNode() &&
                    m_items.At(GetItemId(targetItem->child(i))).GetNode()->GetName() == unique)
                {
                    EditName(targetItem->child(i));
                    break;
                }
        }
    return true;
}

bool TB_LeftTreeCtrl::DropToLevel(AS_DopeSheetLevelObj& level, CDopeSheetObj& scene, DD_DragObject& object,
                                  DD_DropMode const& mode, UT_String const& label)
{
    DD_DropMode working(mode);
    if (working.m_copy)
    {
        working.m_writeMode = 3;
        working.m_reverseMode = 2;
    }
    DD_DragLevelDescriptorList* levelDescriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragExternalFileDescriptor* external = nullptr;
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* file = nullptr;
    DD_DragObjectDescriptorList* descriptors = nullptr;
    DD_DragObjectDataList* dataList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
    DD_DragUtil::GetDragInfo(object, levelDescriptors, levels, external, fileDescriptor, file, descriptors,
                             dataList, bitmaps);
    if (file)
        if (auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(
                TB_NodeRegistry::GetCurrent()->FindTemplateNode(file->GetGuid())))
            working.SetTemplateSource(made->GetId(), made->GetVersionId());
    if (!levels || !levelDescriptors)
        return false;
    // The adapter borrows the drag object's parts for the drop; the drag object keeps them.
    DD_TemplateUpdateDragAdapter adapter(levels, levelDescriptors, bitmaps);
    UT_Command* inverse = nullptr;
    try
    {
        inverse = adapter.DropToLevel(m_set, scene, AS_CellIterator(AS_GlobalCellIteratorObservable), working,
                                      level);
    }
    catch (std::exception const&)
    {
        inverse = nullptr;
    }
    adapter.ReleaseDragDataObject();
    adapter.ReleaseDragObjectDescriptor();
    adapter.ReleaseDragBmpList();
    if (inverse)
    {
        if (m_set)
            m_set->GetUndoRedoManager()->AddUndo(
                inverse,
                label.empty() ? UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("internal")) : label);
        else
            delete inverse;
    }
    return true;
}

bool TB_LeftTreeCtrl::DropToDopeSheet(CDopeSheetObj& scene, DD_DragObject& object, DD_DropMode const& mode,
                                      UT_String const& label)
{
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (!m_set || !order)
        return false;
    DD_DropMode working(mode);
    if (working.m_copy && (PL_Keyboard::GetKeyboardState().CurrentModifiers() & Qt::ShiftModifier))
    {
        working.m_writeMode = 3;
        working.m_reverseMode = 2;
    }
    unsigned int columns = 0;
    unsigned int frames = 0;
    bool accepted = false;
    bool noCommand = true;
    UT_Command* inverse = nullptr;
    try
    {
        inverse = DD_DragUtilCmd::DropObjectToDopeSheet(
            object, nullptr, nullptr, working, m_set, scene, *order,
            AS_COVisIdx(AS_COVisIdx::eExposureGroup, order->GetVisibleSize(AS_COVisIdx::eExposureGroup)), 0,
            true, false, false, true, columns, frames, accepted, noCommand);
    }
    catch (std::exception const&)
    {
        inverse = nullptr;
    }
    if (!inverse)
        return false;
    m_set->GetUndoRedoManager()->AddUndo(inverse, label.empty()
                                                      ? UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr(
                                                            "internal drop to dopesheet from library"))
                                                      : label);
    return true;
}

// Clipboard.

void TB_LeftTreeCtrl::updateCopy(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(true);
}

void TB_LeftTreeCtrl::copy()
{
    CopyToClipboard(m_items.At(GetSelectedItemId()));
}

bool TB_LeftTreeCtrl::CopyToClipboard(TB_ItemElem const& record)
{
    DD_DropMode mode;
    std::unique_ptr<DD_DragObject> object(GetDragObject(record, mode));
    if (!object)
        return false;
    return DC_ClipBoardInfo::SetDragObjectToClipboard(*object, mode);
}

void TB_LeftTreeCtrl::updatePaste(GUT_CmdUI* cmdUI)
{
    if (!DC_ClipBoardInfo::IsClipboardDataAvailable())
    {
        cmdUI->SetEnabled(false);
        return;
    }
    cmdUI->SetText(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Paste Template")));
    TB_ItemElem const& record = m_items.At(GetSelectedItemId());
    TB_CatalogNode const* const catalog = record.GetCatalogNode();
    cmdUI->SetEnabled((catalog && !catalog->IsLocked()) || (!record.GetNode() && record.GetAnimationSet() &&
                                                            (record.IsLevel() || record.IsDopeSheet())));
}

void TB_LeftTreeCtrl::paste()
{
    Paste();
}

void TB_LeftTreeCtrl::Paste()
{
    DD_DropMode ignored;
    std::unique_ptr<DD_DragObject> const object(DC_ClipBoardInfo::GetDragObjectFromClipboard(ignored, false));
    if (!object)
        return;
    DD_DropMode mode;
    mode.m_copy = true;
    // The step is the paste's, whatever the pasted content makes where it lands.
    DropOnto(m_items.At(GetSelectedItemId()), TB_ItemElem(), mode, *object,
             UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Paste Template")));
}

// Library management.

UT_String TB_LeftTreeCtrl::DefaultLibraryPath()
{
    return RM_CoreResource::RM_GetResourcePath(UT_String("Templates/Zorvane Templates.zvc"));
}

void TB_LeftTreeCtrl::OpenTemplateLibrary()
{
    PL_FileSpec const file(DefaultLibraryPath());
    TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
    if (!manager->IsRootNodeLoaded(file))
        if (TB_CatalogRootNode* const root = manager->OpenGlobalRootNode(file, true, false, false))
        {
            root->Lock(true);
            AddRootCatalog(root, nullptr);
        }
    TB_TemplateMgr::SaveTemplates(true, false, true);
}

bool TB_LeftTreeCtrl::OpenLibraryFiles(std::vector<PL_FileSpec> const& files)
{
    if (files.empty())
        return true;
    PL_FileSpec const& file = files.front();
    TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
    if (manager->IsTemplateLoaded(file))
    {
        UT_WarningMessage(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr(
            "A template library in this folder is already opened. Choose a "
            "different template library.\n[E1152]")));
        return false;
    }
    TB_CatalogRootNode* const root = manager->OpenGlobalRootNode(file, true, false, false);
    if (!root)
    {
        UT_WarningMessage(
            UT_String(file.GetFilePath().ToQString() + TemplateBrowserTr::TB_LeftTreeCtrl::tr(".\n[E1153]")));
        return false;
    }
    AddRootCatalog(root, nullptr);
    // Remembered for the next start at once: opening a library is not a change the quit asks to save.
    manager->StoreGlobalTemplateList();
    return true;
}

void TB_LeftTreeCtrl::OnOpenLibrary()
{
    // The dialog starts where a library was last opened from, the user's documents the first time.
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
    for (;;)
    {
        std::vector<PL_FileSpec> const files = GUT_FileDialog::GetOpenFileName(
            false, documents, UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Template Library(*.zvc)")),
            window(), "OpenLibrary", UT_String());
        if (OpenLibraryFiles(files))
            return;
    }
}

namespace
{
// The folder dialog of a new library. A name typed for a folder that does not exist yet makes that folder,
// as the dialog's own New Folder button would, instead of refusing it as not found.
class NewLibraryFolderDialog : public QFileDialog
{
public:
    NewLibraryFolderDialog(QWidget* parent, QString const& caption, QString const& start)
        : QFileDialog(parent, caption, start)
    {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
    }

    void accept() override
    {
        QStringList const chosen = selectedFiles();
        if (chosen.size() == 1 && !chosen.front().isEmpty())
        {
            QFileInfo const folder(chosen.front());
            // The typed folder itself, inside its existing parent (absolutePath() would name the parent).
            if (!folder.exists() && folder.dir().exists() && !QDir().mkpath(folder.absoluteFilePath()))
            {
                UT_WarningMessage(
                    UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("The folder %1 could not be created.")
                                  .arg(folder.absoluteFilePath())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString ChooseLibraryFolder(QWidget* parent, QString const& caption, QString const& start)
{
    NewLibraryFolderDialog dialog(parent, caption, start);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    QStringList const chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}
} // namespace

PL_FileSpec TB_LeftTreeCtrl::NewLibraryStartFolder()
{
    PL_FileSpec start = PR_Preferences::GetInstance()->GetTemplateExportDir();
    // Beside the writable library selected, where the user keeps libraries.
    if (TB_Node* const node = GetSelectedItemElem().GetNode();
        node && node->IsLibraryRoot() && !node->IsLocked())
    {
        PL_FileSpec parent;
        if (static_cast<TB_CatalogRootNode*>(node)->GetTemplateFolder(parent) && parent.Up() == 0 &&
            parent.TestAccess(false) == 0)
            start = parent;
    }
    return start;
}

void TB_LeftTreeCtrl::OnNewLibrary()
{
    QString const start = NewLibraryStartFolder().GetFilePath().ToQString();
    for (;;)
    {
        QString const chosen =
            ChooseLibraryFolder(window(), TemplateBrowserTr::TB_LeftTreeCtrl::tr("Create Library"), start);
        PL_FileSpec const folder{UT_String(chosen)};
        if (chosen.isEmpty() || !folder.IsFolder())
            break;
        UT_String const name = folder.GetName(true);
        if (name.empty())
            continue;
        PL_FileSpec file(folder);
        file.Add(name + UT_String(".zvc"));
        TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
        if (manager->IsTemplateLoaded(file))
        {
            UT_WarningMessage(UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr(
                "A template library was already found in the specified folder. Choose "
                "a different folder for your new template library.\n[E1151]")));
            continue;
        }
        if (file.TestAccess(false) == 0)
        {
            OpenLibraryFiles({file});
            break;
        }
        TB_CatalogRootNode* const root = manager->NewGlobalRootNode(file, name);
        if (!root)
            continue;
        AddRootCatalog(root, nullptr);
        root->Lock(false);
        root->SetModif(true);
        SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
        try
        {
            CDatabaseManager::StoreTemplateRoot(file, root);
            root->SetStoredVersion(TB_CatalogRootNode::kNewVersion);
        }
        catch (DB_Exception const& error)
        {
            saveLog->SetFailed(true);
            errors->AddErrorMessage(error);
        }
        break;
    }
    if (topLevelItemCount())
        setCurrentItem(topLevelItem(topLevelItemCount() - 1));
}

void TB_LeftTreeCtrl::OnUpdateCloseLibrary(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    cmdUI->SetEnabled(node && node->IsLibraryRoot() && static_cast<TB_CatalogRootNode*>(node)->IsGlobal());
}

void TB_LeftTreeCtrl::ClearUndo()
{
    if (m_set)
        m_set->GetUndoRedoManager()->ClearAll();
}

void TB_LeftTreeCtrl::OnCloseLibrary()
{
    TB_ItemId const id = GetSelectedItemId();
    TB_Node* const node = m_items.At(id).GetNode();
    if (!node || !node->IsLibraryRoot() || !static_cast<TB_CatalogRootNode*>(node)->IsGlobal())
        return;
    auto* const root = static_cast<TB_CatalogRootNode*>(node);
    if (root->IsSomethingModified() &&
        UT_MessageBox(2, UT_String(),
                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr(
                          "The library has changes that are not saved. Close it and lose them?")),
                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Yes")),
                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("No"))) != 1)
        return;
    LeaveEditedTemplate();
    if (m_rightList)
        m_rightList->CleanCatalogPixmapCache();
    ClearUndo();
    if (TB_LeftTreeCtrlItem* const item = GetItemFromId(id))
        DeleteItem(item);
    if (m_rightList)
        m_rightList->ClearListCtrl();
    TB_TemplateMgr::GetInstance()->DeleteRootNode(root);
    TB_TemplateMgr::GetInstance()->StoreGlobalTemplateList();
}

void TB_LeftTreeCtrl::OnUpdateDeleteLibrary(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    cmdUI->SetEnabled(node && node->IsLibraryRoot() && !node->IsLocked() && isVisible());
}

void TB_LeftTreeCtrl::OnDeleteLibrary()
{
    TB_ItemId const id = GetSelectedItemId();
    TB_ItemElem const record = m_items.At(id);
    TB_Node* const node = record.GetNode();
    if (!node || !node->IsLibraryRoot() || !static_cast<TB_CatalogRootNode*>(node)->IsGlobal() ||
        node->IsLocked())
        return;
    auto* const root = static_cast<TB_CatalogRootNode*>(node);
    if (UT_MessageBox(2, UT_String(),
                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr(
                                    "Do you really want to delete the library %1 and its files?")
                                    .arg(root->GetName().ToQString())),
                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Yes")),
                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("No"))) != 1)
        return;
    LeaveEditedTemplate();
    PL_FileSpec folder;
    root->GetTemplateFolder(folder);
    ClearUndo();
    DeleteLibraryFiles(record, folder);
    if (TB_LeftTreeCtrlItem* const item = GetItemFromId(id))
        DeleteItem(item);
    TB_TemplateMgr::GetInstance()->DeleteRootNode(root);
    TB_TemplateMgr::GetInstance()->StoreGlobalTemplateList();
    if (m_rightList)
        m_rightList->ClearListCtrl();
    QTimer::singleShot(0, this, &TB_LeftTreeCtrl::NotifyRight);
}

void TB_LeftTreeCtrl::DeleteLibraryFiles(TB_ItemElem const& record, PL_FileSpec const& folder)
{
    auto* const root = dynamic_cast<TB_CatalogRootNode*>(record.GetNode());
    if (!root || !folder.IsValid())
        return;
    std::set<UT_String> paths;
    root->GetAllSavePath(paths);
    // The library file names its own files: a name that leaves the folder is someone else's file.
    auto remove = [&folder](UT_String const& name)
    {
        PL_FileSpec file;
        if (!TB_Names::JoinInFolder(folder, name, file))
        {
            qWarning("Template library: refused to delete \"%s\", which is not a file of the library folder",
                     name.utf8().c_str());
            return;
        }
        if (file.IsFile())
            file.Delete();
    };
    for (UT_String const& path : paths)
        if (!path.empty())
            remove(path);
    PL_FileSpec const libraryFile = root->GetFileName();
    if (libraryFile.IsValid())
        remove(libraryFile.GetName(true));
    // The side file naming the library's thumbnail template belongs to the library too.
    remove(UT_String("addinf.cti"));
    QDir const dir(folder.GetFilePath().ToQString());
    if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        folder.Delete();
}

void TB_LeftTreeCtrl::OnUpdateLock(GUT_CmdUI* cmdUI)
{
    TB_Node* const node = GetSelectedItemElem().GetNode();
    bool const enabled = node && node->IsLibraryRoot() && static_cast<TB_CatalogRootNode*>(node)->IsGlobal();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetCheck(enabled && !node->IsLocked(), true);
}

void TB_LeftTreeCtrl::OnLock()
{
    TB_Node* const node = m_items.At(GetSelectedItemId()).GetNode();
    TB_CatalogRootNode* const root = node ? node->GetRoot() : nullptr;
    if (!root)
        return;
    bool const locked = root->IsLocked();
    bool const modified = root->IsSomethingModified();
    if (!locked)
    {
        if (modified && UT_MessageBox(2, UT_String(),
                                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr(
                                          "Releasing write access discards the library's unsaved "
                                          "changes. Continue?")),
                                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Yes")),
                                      UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("No"))) != 1)
            return;
        ClearUndo();
    }
    if (!root->Lock(!locked))
    {
        UT_WarningMessage(UT_String(
            TemplateBrowserTr::TB_LeftTreeCtrl::tr("Cannot obtain write access on this library.\n[E1149]")));
        return;
    }
    // The reloaded copy gets the new state too: read back from disk it holds no write access and has given
    // none up, so releasing an unchanged library would otherwise leave it writable.
    TB_CatalogRootNode* const reloaded = ReloadRoot();
    if (!reloaded || !reloaded->Lock(!locked))
        UT_WarningMessage(UT_String(
            TemplateBrowserTr::TB_LeftTreeCtrl::tr("Cannot obtain write access on this library.\n[E1150]")));
}

void TB_LeftTreeCtrl::OnUpdateProperty(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(GetSelectedItemElem().GetNode() != nullptr);
}

void TB_LeftTreeCtrl::OnProperty()
{
    TB_Node* const node = m_items.At(GetSelectedItemId()).GetNode();
    TB_CatalogRootNode* const root = node ? node->GetRoot() : nullptr;
    if (!root)
        return;
    PL_FileSpec const file = root->GetFileName();
    QString const path =
        file.IsValid() ? file.GetFilePath().ToQString() : TemplateBrowserTr::TB_LeftTreeCtrl::tr("Unknown ");
    UT_MessageBox(2, UT_String(),
                  UT_String(TemplateBrowserTr::TB_LeftTreeCtrl::tr("Library: %1\nFile: %2")
                                .arg(root->GetName().ToQString(), path)));
}

TB_CatalogRootNode* TB_LeftTreeCtrl::ReloadRoot()
{
    TB_Node* const node = m_items.At(GetSelectedItemId()).GetNode();
    if (!node)
        return nullptr;
    UT_String const fullName = node->GetFullDisplayName();
    TB_CatalogRootNode* root = node->GetRoot();
    if (!root || !root->IsGlobal())
        return nullptr;
    LeaveEditedTemplate();
    if (root->IsSomethingModified())
        ClearUndo();
    TB_LeftTreeCtrlItem* const rootItem = GetItemFromGuid(root->GetId());
    QTreeWidgetItem* const previous =
        rootItem ? dynamic_cast<TB_LeftTreeCtrlItem*>(rootItem->PreviousSibling()) : nullptr;
    if (m_rightList)
    {
        m_rightList->CleanCatalogPixmapCache();
        m_rightList->ClearListCtrl();
    }
    if (rootItem)
        DeleteItem(rootItem);
    if (TB_CatalogRootNode* const reloaded = TB_TemplateMgr::GetInstance()->ReloadRootNode(root))
        root = reloaded;
    TB_LeftTreeCtrlItem* const added = AddRootCatalog(root, previous);
    TB_Node* const again = root->Find(fullName);
    if (again && again != root)
        SelectNode(again, false);
    else
        setCurrentItem(added);
    return root;
}
