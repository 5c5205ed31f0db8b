#include "GUT_DrawText.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QTransform>

#include <cstddef>
#include <unordered_map>

namespace
{
QString const kEllipsis = QStringLiteral("...");

// The width a text takes in the painter's font, as QPainter::boundingRect gives it. Laying the text out
// costs as much as drawing it, and the same short labels (an exposure sheet's drawing names) come back in
// cell after cell: widths are kept by font, device resolution and text. A text's width without a wrapping
// flag does not depend on the rectangle it is centred in; under a transform other than a translation the
// painter is asked every time.
int TextWidth(QPainter& painter, QRect const& rect, QString const& text)
{
    if (painter.transform().type() > QTransform::TxTranslate || !painter.device())
        return painter.boundingRect(rect, Qt::AlignCenter, text).width();
    struct Key
    {
        QFont font;
        int dpiX;
        int dpiY;
        QString text;
        bool operator==(Key const& other) const
        {
            return dpiX == other.dpiX && dpiY == other.dpiY && text == other.text && font == other.font &&
                   font.resolveMask() == other.font.resolveMask();
        }
    };
    struct KeyHash
    {
        std::size_t operator()(Key const& key) const
        {
            return qHashMulti(0, key.font, key.dpiX, key.dpiY, key.text);
        }
    };
    // Bounded, so that a long session's names do not pile up; one table a thread, as painters are.
    constexpr std::size_t kMostWidths = 4096;
    thread_local std::unordered_map<Key, int, KeyHash> widths;
    Key key{painter.font(), painter.device()->logicalDpiX(), painter.device()->logicalDpiY(), text};
    auto const found = widths.find(key);
    if (found != widths.end())
        return found->second;
    int const width = painter.boundingRect(rect, Qt::AlignCenter, text).width();
    if (widths.size() >= kMostWidths)
        widths.clear();
    widths.emplace(std::move(key), width);
    return width;
}
} // namespace

void GUT_DrawText::DrawCenteredTextWithElipsis(QPainter& painter, QRect const& rect, QString const& text)
{
    if (text.isEmpty())
        return;
    if (TextWidth(painter, rect, text) <= rect.width())
    {
        painter.drawText(rect, Qt::AlignCenter, text);
        return;
    }
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, kEllipsis);
    QRect narrowed = rect;
    narrowed.setRight(rect.right() -
                      painter.boundingRect(rect, Qt::AlignRight | Qt::AlignVCenter, kEllipsis).width());
    painter.save();
    painter.setClipRect(narrowed);
    painter.drawText(narrowed, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void GUT_DrawText::DrawCenteredTextWithElipsis(QStyle const& style, QPainter& painter, QRect const& rect,
                                               QPalette const& palette, bool enabled, QString const& text)
{
    if (text.isEmpty())
        return;
    QRect const needed = style.itemTextRect(painter.fontMetrics(), rect, Qt::AlignCenter, enabled, text);
    if (needed.width() <= rect.width())
    {
        style.drawItemText(&painter, rect, Qt::AlignCenter, palette, enabled, text);
        return;
    }
    style.drawItemText(&painter, rect, Qt::AlignRight | Qt::AlignVCenter, palette, enabled, kEllipsis);
    QRect narrowed = rect;
    narrowed.setRight(
        rect.right() -
        style.itemTextRect(painter.fontMetrics(), rect, Qt::AlignRight | Qt::AlignVCenter, enabled, kEllipsis)
            .width());
    painter.save();
    painter.setClipRect(narrowed);
    style.drawItemText(&painter, narrowed, Qt::AlignLeft | Qt::AlignVCenter, palette, enabled, text);
    painter.restore();
}
