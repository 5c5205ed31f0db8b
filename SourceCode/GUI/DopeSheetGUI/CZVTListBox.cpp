#include "CZVTListBox.h"

#include "DS_DopeSheetGrid.h"
#include "GUT_DrawText.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace
{

QSize CheckBoxSize()
{
    QStyleOptionButton option;
    QCheckBox box;
    return QApplication::style()
        ->sizeFromContents(QStyle::CT_CheckBox, &option, QSize(0, 0), &box)
        .boundedTo(QSize(20, 20));
}

class ElementListDelegate : public QStyledItemDelegate
{
public:
    explicit ElementListDelegate(CZVTListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        auto const* const item = m_list->ElementAt(index.row());
        int const lineSpacing = option.fontMetrics.lineSpacing();
        QSize const box = CheckBoxSize();
        int const height = std::max(2 * lineSpacing, box.height());
        int width = box.width() + 7;
        if (item && !item->Name().isEmpty())
            width += option.fontMetrics.horizontalAdvance(item->Name());
        return QSize(width, height);
    }

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        auto const* const item = m_list->ElementAt(index.row());
        if (!item)
            return;
        QStyleOptionButton box;
        box.initFrom(m_list);
        box.state = QStyle::State_Enabled | (item->IsVisible() ? QStyle::State_On : QStyle::State_Off);
        box.rect = DS_ElementListItem::VisibilityRect(option.rect.height()).translated(option.rect.topLeft());
        box.palette = m_list->palette();
        m_list->style()->drawControl(QStyle::CE_CheckBox, &box, painter, m_list);
        if (!item->Name().isEmpty())
        {
            QRect const text(QPoint(option.rect.left() + CheckBoxSize().width() + 7, option.rect.top()),
                             QPoint(m_list->viewport()->width(), option.rect.bottom()));
            painter->setPen(m_list->palette().color(QPalette::Text));
            GUT_DrawText::DrawCenteredTextWithElipsis(*painter, text, item->Name());
        }
    }

private:
    CZVTListBox* m_list;
};

} // namespace

DS_ElementListItem::DS_ElementListItem(int levelIndex, QString const& name, bool visible)
    : m_levelIndex(levelIndex), m_name(name), m_visible(visible)
{
    setText(name);
}

DS_ElementListItem::~DS_ElementListItem() = default;

QRect DS_ElementListItem::VisibilityRect(int itemHeight)
{
    QSize const box = CheckBoxSize();
    return QRect(3, (itemHeight - box.height()) / 2, box.width(), box.height());
}

bool DS_ElementListItem::OnVisibilityPixmap(QPoint const& viewportPosition) const
{
    QListWidget* const list = listWidget();
    if (!list)
        return false;
    QRect const rect = list->visualItemRect(this);
    return VisibilityRect(rect.height()).contains(viewportPosition - rect.topLeft());
}

CZVTListBox::CZVTListBox(bool insertAfterLast, DS_DopeSheetGrid* grid, QWidget* parent)
    : UI_DragListBox(parent, "ZVT List Box"), m_insertAfterLast(insertAfterLast), m_grid(grid)
{
    setObjectName(QStringLiteral("ZVT List Box"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setItemDelegate(new ElementListDelegate(this));
    connect(this, &UI_DragListBox::ItemMoved, this, &CZVTListBox::OnItemMoved);
}

void CZVTListBox::Clear()
{
    clear();
}

void CZVTListBox::AddLevel(int levelIndex, UT_String const& name, bool visible)
{
    auto* const item = new DS_ElementListItem(levelIndex, name.ToQString(), visible);
    // Added before the front unless asked for the end: the controller adds the levels from the last.
    if (m_insertAfterLast)
        addItem(item);
    else
        insertItem(0, item);
}

int CZVTListBox::GetVisibleLevelCount() const
{
    int visible = 0;
    for (int row = 0; row < count(); ++row)
        if (ElementAt(row) && ElementAt(row)->IsVisible())
            ++visible;
    return visible;
}

DS_ElementListItem* CZVTListBox::ElementAt(int row) const
{
    return static_cast<DS_ElementListItem*>(item(row));
}

int CZVTListBox::ItemHeight() const
{
    return count() > 0 ? visualItemRect(item(0)).height() : 0;
}

void CZVTListBox::OnItemMoved(int from, int to)
{
    int absoluteFrom = from;
    int absoluteTo = to;
    if (m_grid)
        m_grid->GetAbsoluteColumnIndexForMove(absoluteFrom, absoluteTo);
    if (absoluteTo == -1)
        return;
    int destination = to;
    MoveItem(from, destination);
    VMListReOrder(nullptr, absoluteFrom, absoluteTo);
}

void CZVTListBox::OnClicked(QListWidgetItem* clicked, QPoint const& viewportPosition)
{
    auto* const element = static_cast<DS_ElementListItem*>(clicked);
    if (!element)
        return;
    if (element->OnVisibilityPixmap(viewportPosition))
    {
        if (!element->IsVisible())
            VMLevelVisible(nullptr, element->LevelIndex());
        else if (GetVisibleLevelCount() > 1)
            VMLevelHide(nullptr, element->LevelIndex());
    }
    else if (element->IsVisible())
        VMScrollToLevel(nullptr, element->LevelIndex());
}

void CZVTListBox::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    m_pressed = event->button() == Qt::LeftButton;
    UI_DragListBox::mousePressEvent(event);
}

void CZVTListBox::mouseReleaseEvent(QMouseEvent* event)
{
    UI_DragListBox::mouseReleaseEvent(event);
    QPoint const position = event->position().toPoint();
    bool const click =
        m_pressed && (position - m_pressPosition).manhattanLength() < QApplication::startDragDistance();
    m_pressed = false;
    if (click)
        OnClicked(itemAt(position), position);
}

void CZVTListBox::resizeEvent(QResizeEvent* event)
{
    UI_DragListBox::resizeEvent(event);
    viewport()->update();
}

void CZVTListBox::paintEvent(QPaintEvent* event)
{
    UI_DragListBox::paintEvent(event);
}
