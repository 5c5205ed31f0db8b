#pragma once
// The brush-shape pickers of the pen panel: a small preview of one tip, a compact combo box whose pop-up is a
// grid of those previews and whose face shows the current pen, and a 2 x 5 table of tip icons.
#include "CPenStyle.h"

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QTableWidget>
#include <QWidget>

class GTL_BrushShapePreview : public QWidget
{
    Q_OBJECT
public:
    GTL_BrushShapePreview(CPenStyle::PenStyleEnum shape, QWidget* parent);
    CPenStyle::PenStyleEnum GetShape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPenStyle::PenStyleEnum m_shape;
};

// The pop-up list of the shape combo box: a selected preview is highlighted as a whole.
class PenShapeListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit PenShapeListWidget(QWidget* parent);

protected:
    void initViewItemOption(QStyleOptionViewItem* option) const override;
};

// Its items are indexed by shape number, so currentIndexChanged reports a shape.
class GTL_ShapeComboBox : public QComboBox
{
    Q_OBJECT
public:
    GTL_ShapeComboBox(QWidget* parent, char const* name);
    // Line-style mode: the pen is a line width, not a pen of the list; the combo box is disabled.
    void setLinStyleMode(bool on);
    bool IsLineStyleMode() const { return m_lineStyle; }
    PenShapeListWidget* GetShapeList() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PenShapeListWidget* m_list = nullptr;
    bool m_lineStyle = false;
};

// Each item's display value is its shape number.
class GTL_ShapeTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit GTL_ShapeTableWidget(QWidget* parent);
    static QIcon GetIconForItem(CPenStyle::PenStyleEnum shape);
};

// Blocks a widget's signals while the program sets its value, then restores the former blocking state.
template <class Widget> class signalBlockerHelper
{
public:
    explicit signalBlockerHelper(Widget* widget) : m_widget(widget)
    {
        if (m_widget)
            m_wasBlocked = m_widget->blockSignals(true);
    }
    ~signalBlockerHelper()
    {
        if (m_widget)
            m_widget->blockSignals(m_wasBlocked);
    }
    signalBlockerHelper(signalBlockerHelper const&) = delete;
    signalBlockerHelper& operator=(signalBlockerHelper const&) = delete;

private:
    Widget* m_widget;
    bool m_wasBlocked = false;
};
