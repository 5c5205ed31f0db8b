#pragma once
// A list box whose items the user reorders by dragging them inside the list.
// The list reports the move (ItemMoved) and leaves moving to its owner, who
// may call MoveItem.
#include <QDrag>
#include <QListWidget>

class QMimeData;

class UI_DragListBox : public QListWidget
{
    Q_OBJECT
public:
    static char const* const MIME_TYPE;

    class DragObject : public QDrag
    {
    public:
        DragObject(int index, QWidget* source, char const* name = nullptr);
        static bool canDecode(QMimeData const* data);
        static bool decode(QMimeData const* data, int& index);
    };

    UI_DragListBox(QWidget* parent = nullptr, char const* name = nullptr, Qt::WindowFlags flags = {});

    void MoveItem(int source, int& destination);
    // What a drop of item `source` over item `over` (-1: below every item) of
    // a list of `count` items reports: true with the destination when the move
    // changes the order.
    static bool MoveForDrop(int source, int over, int count, int& destination);
    // The row and column of the drop indicator; (-1, -1) for none.
    QPoint DropIndicator() const { return QPoint(m_indicatorRow, m_indicatorColumn); }

signals:
    void ItemMoved(int i_src, int i_dest);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetIndicator(int row, int column);
    bool FromHere(QDropEvent const* event) const;

    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_indicatorRow = -1;
    int m_indicatorColumn = -1;
};
