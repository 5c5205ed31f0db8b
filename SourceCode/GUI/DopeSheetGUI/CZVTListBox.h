#pragma once
// The element list beside the exposure-sheet grid: one entry per level of the sheet, in composition order,
// with a check box for the level's visibility. It changes nothing itself: clicks and moves go to the
// controller as grid notifications.
#include "DS_VelmarGridObservable.h"
#include "UI_DragListBox.h"

#include <QListWidgetItem>
#include <QStyledItemDelegate>

class DS_DopeSheetGrid;

class DS_ElementListItem : public QListWidgetItem
{
public:
    DS_ElementListItem(int levelIndex, QString const& name, bool visible);
    ~DS_ElementListItem() override;

    int LevelIndex() const { return m_levelIndex; }
    QString const& Name() const { return m_name; }
    bool IsVisible() const { return m_visible; }
    // Whether the point (in the list's viewport) lies on this item's check box.
    bool OnVisibilityPixmap(QPoint const& viewportPosition) const;
    // The check box's place within an item, shared by all items.
    static QRect VisibilityRect(int itemHeight);

private:
    int m_levelIndex;
    QString m_name;
    bool m_visible;
};

class CZVTListBox : public UI_DragListBox, public DS_VelmarGridObservable
{
    Q_OBJECT
public:
    CZVTListBox(bool insertAfterLast, DS_DopeSheetGrid* grid, QWidget* parent);

    void Clear();
    void AddLevel(int levelIndex, UT_String const& name, bool visible);
    int GetVisibleLevelCount() const;
    DS_ElementListItem* ElementAt(int row) const;
    // The item height all entries share.
    int ItemHeight() const;

public slots:
    void OnItemMoved(int from, int to);
    void OnClicked(QListWidgetItem* item, QPoint const& viewportPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_insertAfterLast;
    DS_DopeSheetGrid* m_grid;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
