#include "UI_DragListBox.h"

#include <QApplication>
#include <QByteArray>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

char const* const UI_DragListBox::MIME_TYPE = "application/zvs.ui.draglistbox";

UI_DragListBox::DragObject::DragObject(int index, QWidget* source, char const* name) : QDrag(source)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    auto* const data = new QMimeData;
    // The dragged item's index in the machine's byte order.
    std::int32_t const value = index;
    data->setData(QString::fromLatin1(MIME_TYPE),
                  QByteArray(reinterpret_cast<char const*>(&value), sizeof(value)));
    setMimeData(data);
}

bool UI_DragListBox::DragObject::canDecode(QMimeData const* data)
{
    return data && data->hasFormat(QString::fromLatin1(MIME_TYPE));
}

bool UI_DragListBox::DragObject::decode(QMimeData const* data, int& index)
{
    if (!canDecode(data))
        return false;
    QByteArray const bytes = data->data(QString::fromLatin1(MIME_TYPE));
    if (bytes.size() != static_cast<qsizetype>(sizeof(std::int32_t)))
        return false;
    std::int32_t value = 0;
    std::memcpy(&value, bytes.constData(), sizeof(value));
    index = value;
    return true;
}

UI_DragListBox::UI_DragListBox(QWidget* parent, char const* name, Qt::WindowFlags flags) : QListWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    if (flags)
        setWindowFlags(flags);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void UI_DragListBox::MoveItem(int source, int& destination)
{
    if (source < 0 || source >= count())
        return;
    QListWidgetItem* const item = takeItem(source);
    if (source < destination)
        --destination;
    destination = std::clamp(destination, 0, count());
    insertItem(destination, item);
    setCurrentItem(item);
}

void UI_DragListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    m_pressPosition = event->position().toPoint();
    m_pressed = true;
}

void UI_DragListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    m_pressed = false;
}

void UI_DragListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
    {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() <=
        QApplication::startDragDistance())
        return;
    QListWidgetItem* const item = itemAt(m_pressPosition);
    if (!item || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragging = true;
    auto* const drag = new DragObject(row(item), this);
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    m_pressed = false;
}

bool UI_DragListBox::FromHere(QDropEvent const* event) const
{
    return event->source() == this || event->source() == viewport();
}

void UI_DragListBox::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
    if (DragObject::canDecode(event->mimeData()) && FromHere(event))
    {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void UI_DragListBox::SetIndicator(int row, int column)
{
    if (row == m_indicatorRow && column == m_indicatorColumn)
        return;
    m_indicatorRow = row;
    m_indicatorColumn = column;
    viewport()->update();
}

void UI_DragListBox::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
    if (!DragObject::canDecode(event->mimeData()) || !FromHere(event))
        return;
    event->setDropAction(Qt::MoveAction);
    QListWidgetItem* const item = itemAt(event->position().toPoint());
    if (item)
    {
        event->accept(visualItemRect(item));
        // One column of rows: the indicator is the item's row.
        SetIndicator(row(item), 0);
    }
    else
    {
        event->accept();
        SetIndicator(-1, -1);
    }
}

void UI_DragListBox::dragLeaveEvent(QDragLeaveEvent*)
{
    SetIndicator(-1, -1);
}

bool UI_DragListBox::MoveForDrop(int source, int over, int count, int& destination)
{
    if (source < 0)
        return false;
    if (over >= 0)
    {
        // Onto itself or onto the item right after it: the order stays.
        if (over == source || over == source + 1)
            return false;
        destination = over;
        return true;
    }
    if (source == count - 1)
        return false;
    destination = count;
    return true;
}

void UI_DragListBox::dropEvent(QDropEvent* event)
{
    event->ignore();
    int source = -1;
    if (FromHere(event) && DragObject::decode(event->mimeData(), source) && source >= 0)
    {
        QListWidgetItem* const item = itemAt(event->position().toPoint());
        event->accept();
        int destination = -1;
        if (MoveForDrop(source, item ? row(item) : -1, count(), destination))
            emit ItemMoved(source, destination);
    }
    SetIndicator(-1, -1);
}

void UI_DragListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!m_dragging || count() == 0)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(painter.pen().color(), 2));
    int const width = viewport()->width();
    if (m_indicatorRow >= 0 && m_indicatorRow < count())
    {
        QRect const cell = visualItemRect(item(m_indicatorRow));
        painter.drawLine(0, cell.top(), width, cell.top());
    }
    else
    {
        QRect const last = visualItemRect(item(count() - 1));
        painter.drawLine(0, last.bottom(), width, last.bottom());
    }
}
