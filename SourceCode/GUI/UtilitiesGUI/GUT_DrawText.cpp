#include "GUT_DrawText.h"

#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStyle>

namespace
{
QString const kEllipsis = QStringLiteral("...");
}

void GUT_DrawText::DrawCenteredTextWithElipsis(QPainter& painter, QRect const& rect, QString const& text)
{
    if (text.isEmpty())
        return;
    QRect const needed = painter.boundingRect(rect, Qt::AlignCenter, text);
    if (needed.width() <= rect.width())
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
