#include "GTL_BrushShapeWidgets.h"

#include "GR_BrushShape.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_PenStyleRender.h"
#include "PL_DeviceContext.h"
#include "PropertyPanelsGUILogging.h"
#include "UT_Rect.h"

#include <QDebug>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionViewItem>

namespace
{
// The two greys of every shape preview: the maximum's figure and the minimum's.
constexpr unsigned long kPreviewOuter = 0x969696;
constexpr unsigned long kPreviewInner = 0x000000;
constexpr int kShapeSize = 25;

void DrawShape(QPainter& painter, CPenStyle::PenStyleEnum shape, UT_Rect rect)
{
    CPenStyle pen;
    pen.SetMinThickness(100);
    pen.SetMaxThickness(100);
    pen.SetShape(shape);
    PL_DeviceContext dc(&painter);
    GUT_PenStyleRender(pen).DrawInEditor(dc, rect, kPreviewOuter, kPreviewInner);
}
} // namespace

GTL_BrushShapePreview::GTL_BrushShapePreview(CPenStyle::PenStyleEnum shape, QWidget* parent)
    : QWidget(parent), m_shape(shape)
{
    setFixedSize(kShapeSize, kShapeSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void GTL_BrushShapePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawShape(painter, m_shape, UT_Rect(3, 3, width() - 3, height() - 3));
}

PenShapeListWidget::PenShapeListWidget(QWidget* parent) : QListWidget(parent) {}

void PenShapeListWidget::initViewItemOption(QStyleOptionViewItem* option) const
{
    QListWidget::initViewItemOption(option);
    option->showDecorationSelected = true;
}

GTL_ShapeComboBox::GTL_ShapeComboBox(QWidget* parent, char const* name) : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setFixedSize(50, 50);
    m_list = new PenShapeListWidget(this);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    int count = 0;
    QSize previewSize(kShapeSize, kShapeSize);
    GR_ShapeBuilderList const& shapes = GR_ShapeBuilderList::Instance();
    for (auto it = shapes.BeginShape(); it != shapes.EndShape(); ++it)
    {
        auto* preview = new GTL_BrushShapePreview(it->first, m_list);
        previewSize = preview->size();
        auto* item = new QListWidgetItem;
        item->setSizeHint(preview->size());
        m_list->addItem(item);
        m_list->setItemWidget(item, preview);
        ++count;
    }
    m_list->setSpacing(0);
    int const spacing = m_list->spacing();
    // Two rows of previews, with room for the pop-up's frame.
    m_list->setFixedSize((count / 2) * (previewSize.width() + spacing) + 2 * spacing + 10,
                         2 * (previewSize.height() + spacing) + 10);
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setModel(m_list->model());
    setView(m_list);
    QWidget* container = view()->parentWidget();
    qCDebug(lcPropertyPanelsGUI) << "GTL_ShapeComboBox parent" << container;
    if (container)
        container->setFixedSize(m_list->size());
}

void GTL_ShapeComboBox::setLinStyleMode(bool on)
{
    m_lineStyle = on;
    setEnabled(!on);
}

void GTL_ShapeComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen const oldPen = painter.pen();
    QBrush const oldBrush = painter.brush();
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(1, 1, width() - 2, height() - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Dark));
    QPolygon const mark{QPoint(width() - 10, height() - 2), QPoint(width() - 2, height() - 2),
                        QPoint(width() - 2, height() - 10)};
    painter.drawPolygon(mark);
    painter.setPen(oldPen);
    painter.setBrush(oldBrush);

    CPenStyle const* current = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
    CPenStyle pen = current ? *current : CPenStyle();
    if (m_lineStyle)
    {
        pen.SetMinThickness(0);
        pen.SetShape(CPenStyle::eRound);
    }
    PL_DeviceContext dc(&painter);
    UT_Rect rect(3, 3, height() - 3, height() - 3);
    GUT_PenStyleRender(pen).DrawInEditor(dc, rect, kPreviewOuter, kPreviewInner);
}

GTL_ShapeTableWidget::GTL_ShapeTableWidget(QWidget* parent) : QTableWidget(2, 5, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The cells are exactly one icon wide and high, below the headers' usual minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    int k = 0;
    GR_ShapeBuilderList const& shapes = GR_ShapeBuilderList::Instance();
    for (auto it = shapes.BeginShape(); it != shapes.EndShape(); ++it, ++k)
    {
        auto* item = new QTableWidgetItem;
        item->setData(Qt::DisplayRole, k);
        item->setSizeHint(QSize(kShapeSize, kShapeSize));
        item->setIcon(GetIconForItem(it->first));
        setColumnWidth(k % 5, kShapeSize);
        setRowHeight(k / 5, kShapeSize);
        setItem(k / 5, k % 5, item);
    }
}

QIcon GTL_ShapeTableWidget::GetIconForItem(CPenStyle::PenStyleEnum shape)
{
    QPixmap pixmap(kShapeSize, kShapeSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawShape(painter, shape, UT_Rect(0, 0, kShapeSize, kShapeSize));
    painter.end();
    return QIcon(pixmap);
}
