#include "UI_MultipleListView.h"

#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UtilitiesGUILogging.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <map>

namespace
{
constexpr auto kLargeIconWidth = GUT_ConfigGUI::LargeIconWidth;
constexpr auto kLargeIconHeight = GUT_ConfigGUI::LargeIconHeight;
constexpr auto kShowItemTexts = GUT_ConfigGUI::IconViewItemTexts;

bool ShowItemTexts()
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(kShowItemTexts);
}

bool IsReturn(QKeyEvent const* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

// ---- items ----

bool ListViewItem::operator<(QTreeWidgetItem const& other) const
{
    auto const* const peer = dynamic_cast<ListViewItem const*>(&other);
    if (peer && m_owner->m_parent && m_owner->m_parent->m_ranked)
        return m_owner->m_rank < peer->Owner()->m_rank;
    int const column = treeWidget() ? treeWidget()->sortColumn() : 0;
    bool const ascending =
        !treeWidget() || treeWidget()->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    return m_owner->compare(peer ? peer->Owner() : nullptr, column, ascending) < 0;
}

bool IconViewItem::operator<(QListWidgetItem const& other) const
{
    auto const* const peer = dynamic_cast<IconViewItem const*>(&other);
    if (peer && m_owner->m_parent && m_owner->m_parent->m_ranked)
        return m_owner->m_rank < peer->Owner()->m_rank;
    return QListWidgetItem::operator<(other);
}

UI_MultipleListViewItem::UI_MultipleListViewItem(UI_MultipleListView* parent)
    : m_iconEntry(new IconViewItem(this)), m_listEntry(new ListViewItem(this)), m_parent(parent)
{
    if (!parent)
        return;
    if (parent->m_batch > 0)
    {
        parent->m_pending.push_back(this);
        return;
    }
    parent->GetIconView()->addItem(m_iconEntry);
    parent->GetListView()->addTopLevelItem(m_listEntry);
}

UI_MultipleListViewItem::~UI_MultipleListViewItem()
{
    if (m_parent && m_parent->m_batch > 0)
        std::erase(m_parent->m_pending, this);
    if (m_parent && m_awaitingDetails)
        std::erase(m_parent->m_detailsPending, this);
    delete m_iconEntry;
    delete m_listEntry;
}

void UI_MultipleListViewItem::setText(int column, QString const& text)
{
    if (column == 0)
        m_iconEntry->setText(text);
    m_listEntry->setText(column, text);
}

void UI_MultipleListViewItem::EnsureDetails() const
{
    if (!m_detailsDeferred)
        return;
    auto* const self = const_cast<UI_MultipleListViewItem*>(this);
    self->m_detailsDeferred = false;
    self->writeDetails();
}

QString UI_MultipleListViewItem::text(int column) const
{
    if (column > 0)
        EnsureDetails();
    return m_listEntry->text(column);
}

namespace
{
// One icon for each picture that many items show (the placeholders): a new icon for every item would cost
// an icon engine each. Thumbnails are pictures of their own; the cache forgets everything past a bound.
QIcon IconOf(QPixmap const& picture)
{
    if (picture.isNull())
        return QIcon(picture);
    thread_local std::map<qint64, QIcon> icons;
    auto const found = icons.find(picture.cacheKey());
    if (found != icons.end())
        return found->second;
    if (icons.size() >= 64)
        icons.clear();
    return icons.emplace(picture.cacheKey(), QIcon(picture)).first->second;
}
} // namespace

void UI_MultipleListViewItem::setPixmaps(QPixmap const& small, QPixmap const& large)
{
    m_small = IconOf(small);
    m_large = IconOf(large);
    updateIconViewIcon();
    m_listEntry->setIcon(0, m_small);
}

void UI_MultipleListViewItem::updateIconViewIcon()
{
    bool const large = m_parent && m_parent->mode() == UI_MultipleListView::LargeIcons;
    m_iconEntry->setIcon(large ? m_large : m_small);
}

void UI_MultipleListViewItem::setSelected(bool selected)
{
    // An entry outside its view keeps no selection.
    if (m_parent)
        m_parent->FillDetails();
    m_iconEntry->setSelected(selected);
    m_listEntry->setSelected(selected);
}

bool UI_MultipleListViewItem::isSelected() const
{
    if (m_parent && m_parent->mode() == UI_MultipleListView::Details)
        return m_listEntry->isSelected();
    return m_iconEntry->isSelected();
}

void UI_MultipleListViewItem::setDragEnabled(bool enabled)
{
    m_iconEntry->setFlags(enabled ? m_iconEntry->flags() | Qt::ItemIsDragEnabled
                                  : m_iconEntry->flags() & ~Qt::ItemIsDragEnabled);
    m_listEntry->setFlags(enabled ? m_listEntry->flags() | Qt::ItemIsDragEnabled
                                  : m_listEntry->flags() & ~Qt::ItemIsDragEnabled);
}

void UI_MultipleListViewItem::setRenameEnabled(int column, bool enabled)
{
    if (column == 0)
        m_iconEntry->setFlags(enabled ? m_iconEntry->flags() | Qt::ItemIsEditable
                                      : m_iconEntry->flags() & ~Qt::ItemIsEditable);
    m_listEntry->setFlags(enabled ? m_listEntry->flags() | Qt::ItemIsEditable
                                  : m_listEntry->flags() & ~Qt::ItemIsEditable);
}

void UI_MultipleListViewItem::rename(int column)
{
    if (!m_parent)
        return;
    if (m_parent->mode() == UI_MultipleListView::Details)
    {
        m_parent->GetListView()->editItem(m_listEntry, column);
        return;
    }
    if (column != 0)
        return;
    m_parent->GetIconView()->SetRenaming(true);
    m_parent->GetIconView()->editItem(m_iconEntry);
}

int UI_MultipleListViewItem::compare(UI_MultipleListViewItem const* other, int column, bool) const
{
    if (!other)
        return 1;
    if (m_parent && m_parent->mode() == UI_MultipleListView::Details)
        return QString::localeAwareCompare(m_listEntry->text(column), other->m_listEntry->text(column));
    return QString::localeAwareCompare(m_iconEntry->text(), other->m_iconEntry->text());
}

// ---- delegate ----

QSize IconViewItemDelegate::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QVariant const hint = index.data(Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    QStyleOptionViewItem const opt = setOptions(index, option);
    QRect decoration = rect(opt, index, Qt::DecorationRole);
    QRect check = rect(opt, index, Qt::CheckStateRole);
    QRect display = ShowItemTexts() ? rect(opt, index, Qt::DisplayRole) : QRect();
    doLayout(opt, &check, &decoration, &display, true);
    return (decoration | check | display).size();
}

void IconViewItemDelegate::drawDisplay(QPainter* painter, QStyleOptionViewItem const& option,
                                       QRect const& rect, QString const& text) const
{
    if (ShowItemTexts())
        QItemDelegate::drawDisplay(painter, option, rect, text);
}

// ---- icon view ----

IconView::IconView(UI_MultipleListView* owner) : QListWidget(owner), m_owner(owner)
{
    connect(this, &QListWidget::itemChanged, this, &IconView::onItemChange);
    setStyleSheet(QString());
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
}

QListWidgetItem* IconView::SoleSelection() const
{
    QList<QListWidgetItem*> const selected = selectedItems();
    return selected.size() == 1 ? selected.front() : nullptr;
}

void IconView::selectAll()
{
    QAbstractItemView::SelectionMode const mode = selectionMode();
    if (mode == MultiSelection || mode == ExtendedSelection || mode == ContiguousSelection)
        QListWidget::selectAll();
}

void IconView::updateSelectAll(GUT_CmdUI* cmdUI)
{
    QAbstractItemView::SelectionMode const mode = selectionMode();
    cmdUI->SetEnabled(mode == MultiSelection || mode == ExtendedSelection || mode == ContiguousSelection);
}

void IconView::OnStartRename()
{
    if (QListWidgetItem* const item = SoleSelection())
    {
        m_renaming = true;
        editItem(item);
    }
}

void IconView::onItemChange(QListWidgetItem* item)
{
    emit itemRenamed(item, item ? item->text() : QString());
}

bool IconView::edit(QModelIndex const& index, EditTrigger trigger, QEvent* event)
{
    bool const started = QListWidget::edit(index, trigger, event);
    if (started && trigger == EditKeyPressed)
        m_renaming = true;
    return started;
}

void IconView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    m_renaming = false;
    QListWidget::closeEditor(editor, hint);
}

bool IconView::event(QEvent* event)
{
    if (m_renaming && event->type() == QEvent::ShortcutOverride && IsReturn(static_cast<QKeyEvent*>(event)))
    {
        event->accept();
        return true;
    }
    bool const handled = QListWidget::event(event);
    m_lastSoleSelection = SoleSelection();
    return handled;
}

void IconView::keyPressEvent(QKeyEvent* event)
{
    if (IsReturn(event))
        emit returnPressed(currentItem());
    bool const renaming = m_renaming;
    QListWidget::keyPressEvent(event);
    if (renaming && IsReturn(event))
        event->accept();
}

void IconView::mousePressEvent(QMouseEvent* event)
{
    QListWidgetItem* const before = m_lastSoleSelection;
    QPoint const global = event->globalPosition().toPoint();
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(currentItem(), global);
    emit mouseButtonPressed(static_cast<int>(event->button()), currentItem(), global);
    QListWidgetItem* const hit = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit && SoleSelection())
        m_secondClick = before == hit && SoleSelection() == hit;
}

void IconView::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) && SoleSelection() &&
        m_secondClick)
    {
        m_secondClick = false;
        QTimer::singleShot(kRenameDelayMs, this, &IconView::OnStartRename);
    }
}

void IconView::mouseMoveEvent(QMouseEvent* event)
{
    // No drag starts with the right button.
    if (event->buttons().testFlag(Qt::RightButton))
        return;
    QListWidget::mouseMoveEvent(event);
}

void IconView::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuRequested(currentItem(), event->globalPos());
    QListWidget::contextMenuEvent(event);
}

void IconView::startDrag(Qt::DropActions actions)
{
    m_owner->startDrag(actions);
}

// ---- details view ----

ListView::ListView(UI_MultipleListView* owner) : QTreeWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("list view"));
    setRootIsDecorated(false);
    setHeaderLabels(QStringList());
    setColumnCount(0);
}

bool ListView::event(QEvent* event)
{
    if (state() == EditingState && event->type() == QEvent::ShortcutOverride &&
        IsReturn(static_cast<QKeyEvent*>(event)))
    {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    bool const editing = state() == EditingState;
    if (!editing && IsReturn(event))
        emit m_owner->returnPressed(UI_MultipleListView::OwnerOf(currentItem()));
    QTreeWidget::keyPressEvent(event);
    if (editing && IsReturn(event))
        event->accept();
}

void ListView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::RightButton))
        return;
    QTreeWidget::mouseMoveEvent(event);
}

void ListView::startDrag(Qt::DropActions actions)
{
    QMimeData* const payload = m_owner->dragObject();
    if (!payload)
        return;
    auto* const drag = new QDrag(this);
    drag->setMimeData(payload);
    drag->exec(actions);
}

// ---- the view ----

UI_MultipleListView::UI_MultipleListView(QWidget* parent, char const* name, Qt::WindowFlags flags)
    : QStackedWidget(parent), m_iconView(new IconView(this)), m_listView(new ListView(this))
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    if (flags != Qt::WindowFlags())
        setWindowFlags(flags);
    m_iconView->setFrameShape(QFrame::NoFrame);
    m_listView->setFrameShape(QFrame::NoFrame);
    addWidget(m_iconView);
    addWidget(m_listView);
    setMode(List);
    // However the details view comes to show, it shows every item's texts.
    connect(this, &QStackedWidget::currentChanged, this,
            [this](int index)
            {
                if (widget(index) == m_listView)
                    EnsureDetails();
            });
    m_iconView->setResizeMode(QListView::Adjust);
    m_iconView->setMovement(QListView::Static);
    m_iconView->setDragEnabled(true);
    m_iconView->setDropIndicatorShown(true);
    m_iconView->setTextElideMode(Qt::ElideRight);
    m_iconView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_iconView->setItemDelegate(new IconViewItemDelegate(m_iconView));
    ConnectViews();
}

UI_MultipleListViewItem* UI_MultipleListView::OwnerOf(QListWidgetItem* item)
{
    auto* const entry = dynamic_cast<IconViewItem*>(item);
    return entry ? entry->Owner() : nullptr;
}

UI_MultipleListViewItem* UI_MultipleListView::OwnerOf(QTreeWidgetItem* item)
{
    auto* const entry = dynamic_cast<ListViewItem*>(item);
    return entry ? entry->Owner() : nullptr;
}

void UI_MultipleListView::ConnectViews()
{
    for (QAbstractItemView* const view :
         {static_cast<QAbstractItemView*>(m_iconView), static_cast<QAbstractItemView*>(m_listView)})
    {
        connect(view->horizontalScrollBar(), &QScrollBar::sliderPressed, this,
                &UI_MultipleListView::horizontalSliderPressed);
        connect(view->horizontalScrollBar(), &QScrollBar::sliderReleased, this,
                &UI_MultipleListView::horizontalSliderReleased);
        connect(view->verticalScrollBar(), &QScrollBar::sliderPressed, this,
                &UI_MultipleListView::verticalSliderPressed);
        connect(view->verticalScrollBar(), &QScrollBar::sliderReleased, this,
                &UI_MultipleListView::verticalSliderReleased);
        connect(view, &QAbstractItemView::viewportEntered, this, &UI_MultipleListView::onViewport);
    }
    connect(m_iconView, &QListWidget::itemSelectionChanged, this,
            qOverload<>(&UI_MultipleListView::selectionChanged));
    connect(m_listView, &QTreeWidget::itemSelectionChanged, this,
            [this]
            {
                emit selectionChanged();
                emit selectionChanged(OwnerOf(m_listView->currentItem()));
            });
    connect(m_iconView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item)
            {
                emit selectionChanged(OwnerOf(item));
                emit clicked(OwnerOf(item));
            });
    connect(m_listView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { emit clicked(OwnerOf(item)); });
    connect(m_iconView, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item, QListWidgetItem*) { emit currentChanged(OwnerOf(item)); });
    connect(m_listView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { emit currentChanged(OwnerOf(item)); });
    connect(m_iconView, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* item) { emit pressed(OwnerOf(item)); });
    connect(m_listView, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item, int) { emit pressed(OwnerOf(item)); });
    connect(m_iconView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit doubleClicked(OwnerOf(item), QCursor::pos(), 0); });
    connect(m_listView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int column)
            { emit doubleClicked(OwnerOf(item), QCursor::pos(), column); });
    connect(m_iconView, &IconView::returnPressed, this,
            [this](QListWidgetItem* item) { emit returnPressed(OwnerOf(item)); });
    connect(m_iconView, &IconView::rightButtonPressed, this,
            [this](QListWidgetItem* item, QPoint pos) { emit rightButtonPressed(OwnerOf(item), pos, 0); });
    connect(m_iconView, &IconView::mouseButtonPressed, this,
            [this](int button, QListWidgetItem* item, QPoint pos)
            { emit mouseButtonPressed(button, OwnerOf(item), pos, 0); });
    connect(m_iconView, &IconView::contextMenuRequested, this,
            [this](QListWidgetItem* item, QPoint pos)
            {
                UI_MultipleListViewItem* const owner = OwnerOf(item);
                if (item && !owner)
                    qCDebug(lcUtilitiesGUI) << "context menu asked for an item of no list entry";
                emit contextMenuRequested(owner, pos, 0);
            });
    connect(m_iconView, &IconView::itemRenamed, this,
            [this](QListWidgetItem* item, QString text) { emit itemRenamed(OwnerOf(item), 0, text); });
    connect(m_listView, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column)
            { emit itemRenamed(OwnerOf(item), column, item->text(column)); });
}

void UI_MultipleListView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (mode == Details)
    {
        EnsureDetails();
        setCurrentWidget(m_listView);
        emit modeChanged(mode);
        return;
    }
    setCurrentWidget(m_iconView);
    if (mode == LargeIcons)
    {
        PrepareLargeIcons();
        int const width = UT_Config<GUT_ConfigGUI>::GetConfig(kLargeIconWidth);
        int const height = UT_Config<GUT_ConfigGUI>::GetConfig(kLargeIconHeight);
        bool const texts = ShowItemTexts();
        // A cell is the icon grown by 5 %, plus room for the text below it when texts show.
        m_iconView->setViewMode(QListView::IconMode);
        m_iconView->setResizeMode(QListView::Adjust);
        m_iconView->setDragEnabled(true);
        m_iconView->setAcceptDrops(true);
        m_iconView->setSpacing(0);
        m_iconView->setUniformItemSizes(true);
        m_iconView->setGridSize(QSize(static_cast<int>(width * 1.05) + (texts ? 10 : -1),
                                      static_cast<int>(height * 1.05) + (texts ? 30 : -1)));
        m_iconView->setIconSize(QSize(width, height));
        m_iconView->setLayoutMode(QListView::Batched);
    }
    else
    {
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setDragEnabled(true);
        m_iconView->setAcceptDrops(true);
        m_iconView->setSpacing(1);
        m_iconView->setUniformItemSizes(false);
        m_iconView->setGridSize(QSize());
        m_iconView->setIconSize(QSize(20, 20));
        m_iconView->setLayoutMode(QListView::SinglePass);
    }
    if (mode != m_iconModeOfIcons)
    {
        updateIconViewIcons();
        m_iconModeOfIcons = mode;
    }
    emit modeChanged(mode);
}

int UI_MultipleListView::count() const
{
    return m_iconView->count();
}

QWidget* UI_MultipleListView::viewport() const
{
    return m_mode == Details ? m_listView->viewport() : m_iconView->viewport();
}

void UI_MultipleListView::clear()
{
    FillDetails();
    m_iconView->clear();
    m_listView->clear();
}

void UI_MultipleListView::ClearList()
{
    // Both views let go of all their entries at once, and only then do the owners go: item by item, each
    // view would move its current item and lay itself out again for every row removed.
    std::vector<UI_MultipleListViewItem*> owners;
    owners.reserve(static_cast<std::size_t>(m_iconView->count()));
    for (int row = 0; row < m_iconView->count(); ++row)
        if (UI_MultipleListViewItem* const owner = OwnerOf(m_iconView->item(row)))
            owners.push_back(owner);
    int listed = 0;
    for (UI_MultipleListViewItem* const owner : owners)
        if (owner->m_listEntry && owner->m_listEntry->treeWidget() == m_listView &&
            !owner->m_listEntry->parent())
            ++listed;
    // The views delete the entries they hold (the icon view's entries without owner too); the owners
    // delete those the details view was spared, which then wait for it no more.
    for (UI_MultipleListViewItem* const owner : owners)
    {
        owner->m_iconEntry = nullptr;
        owner->m_awaitingDetails = false;
    }
    std::erase_if(m_detailsPending,
                  [](UI_MultipleListViewItem const* item) { return !item->m_awaitingDetails; });
    m_iconView->clear();
    if (listed == m_listView->topLevelItemCount())
    {
        for (UI_MultipleListViewItem* const owner : owners)
            if (owner->m_listEntry && owner->m_listEntry->treeWidget() == m_listView)
                owner->m_listEntry = nullptr;
        m_listView->clear();
    }
    for (UI_MultipleListViewItem* const owner : owners)
        delete owner;
}

void UI_MultipleListView::BeginBatch()
{
    ++m_batch;
}

void UI_MultipleListView::EndBatch()
{
    if (m_batch <= 0 || --m_batch > 0)
        return;
    FillDetails();
    std::vector<UI_MultipleListViewItem*> pending;
    pending.swap(m_pending);
    std::optional<std::pair<int, bool>> sortAfter;
    sortAfter.swap(m_batchSort);
    // Into empty views the items go in the order the sort gives, and the views need not sort at all.
    bool const sortNow = sortAfter && m_iconView->count() == 0 && m_listView->topLevelItemCount() == 0;
    std::vector<UI_MultipleListViewItem*> sorted;
    if (sortNow)
    {
        sorted = pending;
        SortOrder(sorted, std::max(sortAfter->first, 0), sortAfter->second);
        m_listView->header()->setSortIndicator(std::max(sortAfter->first, 0),
                                               sortAfter->second ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // sort(-1) leaves the icon order as it is.
    std::vector<UI_MultipleListViewItem*> const& icons = sortNow && sortAfter->first != -1 ? sorted : pending;
    std::vector<UI_MultipleListViewItem*> const& entries = sortNow ? sorted : pending;
    for (UI_MultipleListViewItem* const item : icons)
        m_iconView->addItem(item->m_iconEntry);
    // The hidden details view, empty, takes the entries only when it is needed; refilled in another view,
    // the list then costs the details view nothing.
    if (m_mode != Details && currentWidget() != m_listView && m_listView->topLevelItemCount() == 0)
    {
        m_detailsPending = entries;
        for (UI_MultipleListViewItem* const item : entries)
            item->m_awaitingDetails = true;
    }
    else
    {
        QList<QTreeWidgetItem*> listEntries;
        listEntries.reserve(static_cast<qsizetype>(entries.size()));
        for (UI_MultipleListViewItem* const item : entries)
            listEntries.push_back(item->m_listEntry);
        m_listView->addTopLevelItems(listEntries);
    }
    if (currentWidget() == m_listView)
        for (UI_MultipleListViewItem* const item : entries)
            item->EnsureDetails();
    if (sortAfter && !sortNow)
        sort(sortAfter->first, sortAfter->second);
}

void UI_MultipleListView::FillDetails() const
{
    if (m_detailsPending.empty())
        return;
    std::vector<UI_MultipleListViewItem*> pending;
    pending.swap(m_detailsPending);
    QList<QTreeWidgetItem*> entries;
    entries.reserve(static_cast<qsizetype>(pending.size()));
    for (UI_MultipleListViewItem* const item : pending)
    {
        item->m_awaitingDetails = false;
        entries.push_back(item->m_listEntry);
    }
    m_listView->addTopLevelItems(entries);
}

void UI_MultipleListView::EnsureDetails() const
{
    FillDetails();
    for (int row = 0; row < m_listView->topLevelItemCount(); ++row)
        if (UI_MultipleListViewItem* const owner = OwnerOf(m_listView->topLevelItem(row)))
            owner->EnsureDetails();
}

void UI_MultipleListView::clearSelection()
{
    m_iconView->clearSelection();
    m_listView->clearSelection();
}

UI_MultipleListViewItem* UI_MultipleListView::currentItem() const
{
    return m_mode == Details ? OwnerOf(m_listView->currentItem()) : OwnerOf(m_iconView->currentItem());
}

UI_MultipleListViewItem* UI_MultipleListView::selectedItem() const
{
    if (m_mode != Details && m_iconView->currentItem())
        return OwnerOf(m_iconView->currentItem());
    return OwnerOf(m_listView->currentItem());
}

UI_MultipleListViewItem* UI_MultipleListView::findItem(QString const& text, int column,
                                                       Qt::MatchFlags flags) const
{
    if (column > 0)
        EnsureDetails();
    FillDetails();
    QList<QTreeWidgetItem*> const found = m_listView->findItems(text, flags, column);
    return found.isEmpty() ? nullptr : OwnerOf(found.front());
}

int UI_MultipleListView::index(UI_MultipleListViewItem const* item) const
{
    return item ? m_iconView->row(item->GetIconEntry()) : -1;
}

UI_MultipleListViewItem* UI_MultipleListView::itemAt(QPoint const& point) const
{
    return m_mode == Details ? OwnerOf(m_listView->itemAt(point)) : OwnerOf(m_iconView->itemAt(point));
}

UI_MultipleListViewItem* UI_MultipleListView::itemAt(int row) const
{
    return row < 0 || row >= count() ? nullptr : OwnerOf(m_iconView->item(row));
}

void UI_MultipleListView::setCurrentItem(UI_MultipleListViewItem* item)
{
    FillDetails();
    m_iconView->setCurrentItem(item ? item->GetIconEntry() : nullptr);
    m_listView->setCurrentItem(item ? item->GetListEntry() : nullptr);
}

void UI_MultipleListView::setSelected(UI_MultipleListViewItem* item, bool selected)
{
    if (item)
        item->setSelected(selected);
}

void UI_MultipleListView::setSelectionMode(SelectionMode mode)
{
    QAbstractItemView::SelectionMode qtMode;
    switch (mode)
    {
    case Single:
        qtMode = QAbstractItemView::SingleSelection;
        break;
    case Multi:
        qtMode = QAbstractItemView::MultiSelection;
        break;
    case Extended:
        qtMode = QAbstractItemView::ExtendedSelection;
        break;
    case NoSelection:
        qtMode = QAbstractItemView::NoSelection;
        break;
    default:
        return;
    }
    m_iconView->setSelectionMode(qtMode);
    m_listView->setSelectionMode(qtMode);
}

void UI_MultipleListView::SortOrder(std::vector<UI_MultipleListViewItem*>& items, int column,
                                    bool ascending) const
{
    // As the views sort: ascending, a before b when a < b; descending, when b < a.
    if (ascending)
        std::stable_sort(items.begin(), items.end(),
                         [column](UI_MultipleListViewItem const* a, UI_MultipleListViewItem const* b)
                         { return a->compare(b, column, true) < 0; });
    else
        std::stable_sort(items.begin(), items.end(),
                         [column](UI_MultipleListViewItem const* a, UI_MultipleListViewItem const* b)
                         { return b->compare(a, column, false) < 0; });
}

void UI_MultipleListView::sort(int column, bool ascending)
{
    if (m_batch > 0)
    {
        m_batchSort = std::pair(column, ascending);
        return;
    }
    if (column > 0)
        EnsureDetails();
    FillDetails();
    // The order is found once, by the items' own compare for both views; the views then sort by the rank
    // each item got, which costs them no text comparison.
    std::vector<UI_MultipleListViewItem*> items;
    items.reserve(static_cast<std::size_t>(m_listView->topLevelItemCount()));
    for (int row = 0; row < m_listView->topLevelItemCount(); ++row)
        if (UI_MultipleListViewItem* const owner = OwnerOf(m_listView->topLevelItem(row)))
            items.push_back(owner);
    SortOrder(items, std::max(column, 0), ascending);
    int const last = static_cast<int>(items.size()) - 1;
    for (int at = 0; at <= last; ++at)
        items[std::size_t(at)]->m_rank = ascending ? at : last - at;
    Qt::SortOrder const order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_ranked = true;
    if (column != -1)
        m_iconView->sortItems(order);
    m_listView->sortItems(std::max(column, 0), order);
    m_ranked = false;
}

void UI_MultipleListView::triggerUpdate()
{
    if (m_mode == Details)
        m_listView->viewport()->update();
    else
        m_iconView->viewport()->update();
}

void UI_MultipleListView::addColumn(QString const& label, int width)
{
    int const column = m_listView->columnCount();
    m_listView->setColumnCount(column + 1);
    m_listView->headerItem()->setText(column, label);
    if (width >= 0)
        m_listView->setColumnWidth(column, width);
}

void UI_MultipleListView::setColumnAlignment(int column, int alignment)
{
    FillDetails();
    m_listView->headerItem()->setTextAlignment(column, Qt::Alignment(alignment));
    for (int i = 0; i < m_listView->topLevelItemCount(); ++i)
        m_listView->topLevelItem(i)->setTextAlignment(column, Qt::Alignment(alignment));
}

void UI_MultipleListView::updateIconViewIcons()
{
    for (int i = 0; i < m_iconView->count(); ++i)
        if (UI_MultipleListViewItem* const owner = OwnerOf(m_iconView->item(i)))
            owner->updateIconViewIcon();
}
