#pragma once
// One list of items shown three ways: large icons, a list of small icons, or a details table with columns.
// An icon view (QListWidget) serves both icon modes and a details view (QTreeWidget) the details mode,
// stacked on each other; every UI_MultipleListViewItem owns one entry in each and keeps them in step, and the
// views' signals are folded into one set carrying the UI_MultipleListViewItem. Drags are left to subclasses.
#include <QIcon>
#include <QItemDelegate>
#include <QListWidget>
#include <QMetaType>
#include <QPixmap>
#include <QStackedWidget>
#include <QTreeWidget>

#include <optional>
#include <utility>
#include <vector>

class GUT_CmdUI;
class QDrag;
class QMimeData;
class UI_MultipleListView;
class UI_MultipleListViewItem;

class IconViewItem : public QListWidgetItem
{
public:
    explicit IconViewItem(UI_MultipleListViewItem* owner) : m_owner(owner) {}
    UI_MultipleListViewItem* Owner() const { return m_owner; }
    bool operator<(QListWidgetItem const& other) const override;

private:
    UI_MultipleListViewItem* m_owner;
};

class ListViewItem : public QTreeWidgetItem
{
public:
    explicit ListViewItem(UI_MultipleListViewItem* owner) : m_owner(owner) {}
    UI_MultipleListViewItem* Owner() const { return m_owner; }
    bool operator<(QTreeWidgetItem const& other) const override;

private:
    UI_MultipleListViewItem* m_owner;
};

class IconViewItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;
    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;

protected:
    void drawDisplay(QPainter* painter, QStyleOptionViewItem const& option, QRect const& rect,
                     QString const& text) const override;
};

class IconView : public QListWidget
{
    Q_OBJECT
public:
    explicit IconView(UI_MultipleListView* owner);
    bool IsRenaming() const { return m_renaming; }
    void SetRenaming(bool renaming) { m_renaming = renaming; }
    // How long after the second click on the sole selected entry its renaming starts.
    static constexpr int kRenameDelayMs = 850;

public slots:
    void selectAll() override;
    void updateSelectAll(GUT_CmdUI* cmdUI);
    void OnStartRename();
    void onItemChange(QListWidgetItem* item);

signals:
    void contextMenuRequested(QListWidgetItem* item, QPoint pos);
    void returnPressed(QListWidgetItem* item);
    void rightButtonPressed(QListWidgetItem* item, QPoint pos);
    void mouseButtonPressed(int button, QListWidgetItem* item, QPoint pos);
    void itemRenamed(QListWidgetItem* item, QString text);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(QModelIndex const& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QListWidgetItem* SoleSelection() const;

    UI_MultipleListView* m_owner;
    bool m_renaming = false;
    bool m_secondClick = false;
    QListWidgetItem* m_lastSoleSelection = nullptr;
};

class ListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListView(UI_MultipleListView* owner);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    UI_MultipleListView* m_owner;
};

class UI_MultipleListView : public QStackedWidget
{
    Q_OBJECT
public:
    enum Mode
    {
        LargeIcons = 0,
        List = 1,
        Details = 2
    };
    Q_ENUM(Mode)
    enum SelectionMode
    {
        Single = 0,
        Multi = 1,
        Extended = 2,
        NoSelection = 3
    };

    UI_MultipleListView(QWidget* parent = nullptr, char const* name = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());

    Mode mode() const { return static_cast<Mode>(m_mode); }
    void setMode(Mode mode);
    int count() const;
    QWidget* viewport() const;
    void clear();
    void ClearList();
    void clearSelection();
    UI_MultipleListViewItem* currentItem() const;
    UI_MultipleListViewItem* selectedItem() const;
    UI_MultipleListViewItem* findItem(QString const& text, int column, Qt::MatchFlags flags) const;
    int index(UI_MultipleListViewItem const* item) const;
    UI_MultipleListViewItem* itemAt(QPoint const& point) const;
    UI_MultipleListViewItem* itemAt(int row) const;
    void setCurrentItem(UI_MultipleListViewItem* item);
    void setSelected(UI_MultipleListViewItem* item, bool selected);
    void setSelectionMode(SelectionMode mode);
    void sort(int column, bool ascending);
    void triggerUpdate();
    void addColumn(QString const& label, int width = -1);
    void setColumnAlignment(int column, int alignment);
    void updateIconViewIcons();
    // Between the two calls new items join the views only at EndBatch, all together, with the texts, pictures
    // and flags they were given meanwhile: the views then take them in one go. The calls nest; count(),
    // itemAt() and the like see the new items only after the last EndBatch.
    void BeginBatch();
    void EndBatch();
    // Every item's texts past column 0, written now where they were put off.
    void EnsureDetails() const;

    IconView* GetIconView() const { return m_iconView; }
    // The details view, holding every item's entry.
    ListView* GetListView() const
    {
        FillDetails();
        return m_listView;
    }
    // The details view as it stands, perhaps still without the entries of the last batch: for what does
    // not look at its entries (blocking its signals, say).
    ListView* GetListViewAsItStands() const { return m_listView; }
    // The entries a batch left out of the details view while another view showed join it now, in their
    // order. Whatever looks at or changes the details view's entries does this first.
    void FillDetails() const;
    // The icon mode whose pixmaps the icon entries show.
    Mode IconModeOfIcons() const { return m_iconModeOfIcons; }

    // Subclasses supply what dragging carries: the payload of a details-view drag, and the start of an
    // icon-view drag.
    virtual QMimeData* dragObject() { return nullptr; }
    virtual void startDrag(Qt::DropActions) {}

protected:
    // Puts the items in the order sort(column, ascending) shows them: by the items' compare, ties kept in
    // their order. A subclass that can compare faster (sort keys taken once per item) gives the same order.
    virtual void SortOrder(std::vector<UI_MultipleListViewItem*>& items, int column, bool ascending) const;
    // Runs whenever the large-icon mode comes, before any icon entry shows a large picture: a subclass
    // that puts off finding its items' large pictures while another mode shows finds them here.
    virtual void PrepareLargeIcons() {}

signals:
    void horizontalSliderPressed();
    void horizontalSliderReleased();
    void verticalSliderPressed();
    void verticalSliderReleased();
    void selectionChanged();
    void selectionChanged(UI_MultipleListViewItem* io_item);
    void currentChanged(UI_MultipleListViewItem* io_item);
    void clicked(UI_MultipleListViewItem* io_item);
    void pressed(UI_MultipleListViewItem* io_item);
    void doubleClicked(UI_MultipleListViewItem* io_item, QPoint i_point, int i_column);
    void returnPressed(UI_MultipleListViewItem* io_item);
    void rightButtonPressed(UI_MultipleListViewItem* io_item, QPoint i_point, int i_column);
    void mouseButtonPressed(int i_button, UI_MultipleListViewItem* io_item, QPoint i_point, int i_column);
    void contextMenuRequested(UI_MultipleListViewItem* io_item, QPoint i_point, int i_column);
    void onItem(UI_MultipleListViewItem* io_item);
    void itemRenamed(UI_MultipleListViewItem* io_item, int i_column, QString i_text);
    void modeChanged(UI_MultipleListView::Mode i_newMode);
    void onViewport();

private:
    friend class IconView;
    friend class ListView;
    friend class UI_MultipleListViewItem;
    friend class IconViewItem;
    friend class ListViewItem;
    void ConnectViews();
    static UI_MultipleListViewItem* OwnerOf(QListWidgetItem* item);
    static UI_MultipleListViewItem* OwnerOf(QTreeWidgetItem* item);

    IconView* m_iconView;
    ListView* m_listView;
    // No mode until the constructor sets the first one, so that first setMode does its work; an int, because
    // -1 is no value of Mode.
    int m_mode = -1;
    Mode m_iconModeOfIcons = LargeIcons;
    int m_batch = 0;
    std::vector<UI_MultipleListViewItem*> m_pending;
    // A sort asked for within a batch, done as the batch ends: (column, ascending).
    std::optional<std::pair<int, bool>> m_batchSort;
    // While the views sort: their entries compare by the rank sort() gave their owners.
    bool m_ranked = false;
    // The entries of the last batch, in the details view's order, that the details view has yet to take:
    // until it is needed, the hidden view is spared taking in and letting go of every entry.
    mutable std::vector<UI_MultipleListViewItem*> m_detailsPending;
};

class UI_MultipleListViewItem
{
public:
    explicit UI_MultipleListViewItem(UI_MultipleListView* parent);
    virtual ~UI_MultipleListViewItem();
    UI_MultipleListViewItem(UI_MultipleListViewItem const&) = delete;
    UI_MultipleListViewItem& operator=(UI_MultipleListViewItem const&) = delete;

    UI_MultipleListView* parent() const { return m_parent; }
    void setText(int column, QString const& text);
    // Past column 0 the texts show only in the details view: an item may leave them to writeDetails(), which
    // runs once, when the details view is first shown or a text past column 0 is first asked for.
    void deferDetails() { m_detailsDeferred = true; }
    void EnsureDetails() const;
    QString text(int column) const;
    void setPixmaps(QPixmap const& small, QPixmap const& large);
    void updateIconViewIcon();
    void setSelected(bool selected);
    bool isSelected() const;
    void setDragEnabled(bool enabled);
    void setRenameEnabled(int column, bool enabled);
    void rename(int column);
    // Negative, 0 or positive as this item sorts before, with or after the other in that column.
    virtual int compare(UI_MultipleListViewItem const* other, int column, bool ascending) const;

    IconViewItem* GetIconEntry() const { return m_iconEntry; }
    ListViewItem* GetListEntry() const { return m_listEntry; }

protected:
    // Writes the texts past column 0 that deferDetails() put off.
    virtual void writeDetails() {}

private:
    friend class UI_MultipleListView;
    friend class IconViewItem;
    friend class ListViewItem;
    // The icons of the two pictures, made once as they are given: a mode switch only hands them out.
    QIcon m_small;
    QIcon m_large;
    IconViewItem* m_iconEntry;
    ListViewItem* m_listEntry;
    UI_MultipleListView* m_parent;
    int m_rank = 0;
    bool m_detailsDeferred = false;
    // Whether the entry waits in the list's m_detailsPending.
    bool m_awaitingDetails = false;
};
Q_DECLARE_METATYPE(UI_MultipleListViewItem*)
