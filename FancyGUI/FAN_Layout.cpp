#include "FAN_Layout.h"

#include "FAN_WidgetBuilder.h"
#include "FancyGUILogging.h"

#include <QDebug>
#include <QDomElement>
#include <QFrame>
#include <QGridLayout>
#include <QPixmap>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <set>

namespace
{
// Spans beyond this are taken as this: a span from the file must not make the table of used cells huge.
constexpr int kMaxSpan = 256;

int getAlignment(const QString& horizontal, const QString& vertical)
{
    int result = 0;
    if (horizontal == FAN_Tr("left"))
        result |= Qt::AlignLeft;
    else if (horizontal == FAN_Tr("center"))
        result |= Qt::AlignHCenter;
    else if (horizontal == FAN_Tr("right"))
        result |= Qt::AlignRight;
    if (vertical == FAN_Tr("top"))
        result |= Qt::AlignTop;
    else if (vertical == FAN_Tr("middle"))
        result |= Qt::AlignVCenter;
    else if (vertical == FAN_Tr("bottom"))
        result |= Qt::AlignBottom;
    return result;
}

QSizePolicy::Policy policyFor(const QString& value)
{
    if (value == FAN_Tr("maximum"))
        return QSizePolicy::Maximum;
    if (value == FAN_Tr("minimum"))
        return QSizePolicy::Minimum;
    return QSizePolicy::Fixed;
}
} // namespace

FAN_Layout::FAN_Layout(QWidget* owner, QWidget* container)
    : m_owner(owner), m_container(container), m_grid(nullptr)
{
    if (!container)
        return;
    if (QLayout* existing = container->layout())
    {
        m_grid = new QGridLayout;
        if (auto* outerGrid = qobject_cast<QGridLayout*>(existing))
            outerGrid->addLayout(m_grid, 0, 0);
        else
            existing->addItem(m_grid);
    }
    else
        m_grid = new QGridLayout(container);
}

bool FAN_Layout::parse(const QDomNode& start)
{
    const QDomNode node = FAN_SkipComments(start);
    if (!m_owner || !m_container || node.isNull() || node.nodeName() != FAN_Tr("layout"))
        return false;
    const QDomElement layout = node.toElement();

    const QString image = FAN_Attribute(layout, "backgroundimage");
    const QString color = FAN_Attribute(layout, "backgroundcolor");
    if (!image.isNull())
    {
        const QPixmap pixmap(image);
        if (!pixmap.isNull())
        {
            QPalette palette = m_container->palette();
            palette.setBrush(QPalette::All, m_container->backgroundRole(), QBrush(pixmap));
            m_container->setPalette(palette);
            m_container->setAutoFillBackground(true);
        }
    }
    else if (!color.isNull())
    {
        QPalette palette = m_owner->palette();
        palette.setColor(m_owner->backgroundRole(), QColor::fromString(color));
        m_owner->setPalette(palette);
    }
    FAN_WidgetBuilder::setFontAttributes(m_owner, layout);
    const int margin = std::max(0, FAN_IntAttribute(layout, "margin", 0));
    m_grid->setContentsMargins(margin, margin, margin, margin);
    m_grid->setSpacing(std::max(0, FAN_IntAttribute(layout, "spacing", 0)));

    std::set<int> fixedRows, fixedColumns;
    int row = 0;
    for (QDomNode rowNode = FAN_SkipComments(layout.firstChild()); !rowNode.isNull();
         rowNode = FAN_SkipComments(rowNode.nextSibling()), ++row)
    {
        if (rowNode.nodeName() != FAN_Tr("row"))
            return false;
        const QDomElement rowElement = rowNode.toElement();
        if (FAN_Attribute(rowElement, "stretchable") == QStringLiteral("false"))
            fixedRows.insert(row);
        int column = 0;
        for (QDomNode colNode = FAN_SkipComments(rowElement.firstChild()); !colNode.isNull();
             colNode = FAN_SkipComments(colNode.nextSibling()), ++column)
        {
            if (colNode.nodeName() != FAN_Tr("col"))
                return false;
            const QDomElement col = colNode.toElement();
            getNextEmptyCel(row, column);
            if (FAN_Attribute(col, "stretchable") == QStringLiteral("false"))
                fixedColumns.insert(column);
            const int lastRow = row + std::clamp(FAN_IntAttribute(col, "rowspan", 1) - 1, 0, kMaxSpan - 1);
            const int lastColumn =
                column + std::clamp(FAN_IntAttribute(col, "colspan", 1) - 1, 0, kMaxSpan - 1);
            setUsedCels(row, lastRow, column, lastColumn);
            const int alignment = getAlignment(FAN_Attribute(col, "align"), FAN_Attribute(col, "valign"));
            if (!parse(col.firstChild(), row, lastRow, column, lastColumn, alignment))
                return false;
        }
    }

    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, fixedColumns.count(c) ? 0 : 1);
    const int rows = std::min(m_grid->rowCount(), int(m_used.size()));
    for (int r = 0; r < rows; ++r)
        m_grid->setRowStretch(r, fixedRows.count(r) ? 0 : 1);
    return true;
}

bool FAN_Layout::parse(const QDomNode& start, int fromRow, int toRow, int fromCol, int toCol, int alignment)
{
    const QDomNode node = FAN_SkipComments(start);
    if (node.isNull())
        return false;
    const int rowSpan = toRow - fromRow + 1;
    const int colSpan = toCol - fromCol + 1;
    const Qt::Alignment align(alignment);
    const QString name = node.nodeName();
    if (name == FAN_Tr("layout"))
    {
        auto* frame = new QFrame(m_container);
        QPalette palette = frame->palette();
        palette.setColor(frame->backgroundRole(),
                         m_container->palette().color(m_container->backgroundRole()));
        frame->setPalette(palette);
        FAN_Layout nested(m_owner, frame);
        if (!nested.parse(node))
            return false;
        m_grid->addWidget(frame, fromRow, fromCol, rowSpan, colSpan, align);
        return true;
    }
    if (name == FAN_Tr("spacer"))
    {
        const QDomElement spacer = node.toElement();
        auto* item = new QSpacerItem(
            FAN_IntAttribute(spacer, "width", 1), FAN_IntAttribute(spacer, "height", 1),
            policyFor(FAN_Attribute(spacer, "hpolicy")), policyFor(FAN_Attribute(spacer, "vpolicy")));
        m_grid->addItem(item, fromRow, fromCol, rowSpan, colSpan, align);
        return true;
    }
    QWidget* widget = FAN_BuilderFactory::getWidget(node, m_owner, m_container);
    if (!widget)
    {
        qCDebug(lcFancyGUI) << name << " failed";
        return false;
    }
    m_grid->addWidget(widget, fromRow, fromCol, rowSpan, colSpan, align);
    return true;
}

void FAN_Layout::getNextEmptyCel(int& row, int& col) const
{
    while (row < int(m_used.size()) && col < int(m_used[row].size()) && m_used[row][col])
        ++col;
}

void FAN_Layout::setUsedCels(int fromRow, int toRow, int fromCol, int toCol)
{
    if (int(m_used.size()) < toRow + 1)
        m_used.resize(toRow + 1);
    for (int r = fromRow; r <= toRow; ++r)
    {
        if (int(m_used[r].size()) < toCol + 1)
            m_used[r].resize(toCol + 1, 0);
        for (int c = fromCol; c <= toCol; ++c)
            m_used[r][c] = 1;
    }
}
