#pragma once
// A label centred in a rectangle that falls back to a left-aligned, clipped
// text with a trailing "..." when it does not fit.
class QPainter;
class QPalette;
class QRect;
class QString;
class QStyle;

class GUT_DrawText
{
public:
    static void DrawCenteredTextWithElipsis(QPainter& painter, QRect const& rect, QString const& text);
    static void DrawCenteredTextWithElipsis(QStyle const& style, QPainter& painter, QRect const& rect,
                                            QPalette const& palette, bool enabled, QString const& text);
};
