#include "TL_GraphicToolbox.h"

#include "TL_Bitmap.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace
{

QColor ToQColor(unsigned long colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

unsigned long FromQColor(QColor const& colour)
{
    return TL_GraphicToolbox::Pack(colour.red(), colour.green(), colour.blue());
}

QFont MakeFont(QFont font, int pointSize, unsigned long flags)
{
    font.setPointSize(std::max(1, pointSize));
    font.setWeight((flags & 1) != 0 ? QFont::Bold : QFont::Normal);
    font.setItalic((flags & 2) != 0);
    return font;
}

QString Measured(UT_String const& text, unsigned long flags)
{
    QString s = text.ToQString();
    // Room for the slant of italic text.
    if ((flags & 2) != 0)
        s += QLatin1Char(' ');
    return s;
}

} // namespace

int QSafeRect::ClipCoordinate(int value)
{
    if (value >= 32767)
        return 32766;
    if (value <= -32768)
        return -32768;
    return value;
}

QSafeRect::QSafeRect(int x, int y, int width, int height)
{
    // In 64 bits: x + width of two clamped-range values may pass the int range.
    auto clip = [](long long v)
    { return ClipCoordinate(static_cast<int>(std::clamp<long long>(v, -40000, 40000))); };
    int const left = clip(x);
    int const top = clip(y);
    int const right = clip(static_cast<long long>(x) + width);
    int const bottom = clip(static_cast<long long>(y) + height);
    setCoords(left, top, right - 1, bottom - 1);
}

unsigned long TL_GraphicToolbox::Pack(int red, int green, int blue)
{
    return static_cast<unsigned long>(std::clamp(red, 0, 255)) |
           (static_cast<unsigned long>(std::clamp(green, 0, 255)) << 8) |
           (static_cast<unsigned long>(std::clamp(blue, 0, 255)) << 16);
}

unsigned long TL_GraphicToolbox::ShiftColor(unsigned long colour, int delta)
{
    return Pack(static_cast<int>(colour & 0xFF) + delta, static_cast<int>((colour >> 8) & 0xFF) + delta,
                static_cast<int>((colour >> 16) & 0xFF) + delta);
}

unsigned long TL_GraphicToolbox::CreateDarkerColor(unsigned long colour)
{
    return ShiftColor(colour, -64);
}

unsigned long TL_GraphicToolbox::CreateLighterColor(unsigned long colour)
{
    return ShiftColor(colour, 64);
}

void TL_GraphicToolbox::DrawLine(int x1, int y1, int x2, int y2, unsigned long colour, int)
{
    QPen pen(ToQColor(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    m_painter->setPen(pen);
    m_painter->drawLine(QSafeRect::ClipCoordinate(x1), QSafeRect::ClipCoordinate(y1),
                        QSafeRect::ClipCoordinate(x2), QSafeRect::ClipCoordinate(y2));
}

void TL_GraphicToolbox::DrawSolidRectangle(int x, int y, int width, int height, unsigned long colour)
{
    m_painter->fillRect(QSafeRect(x, y, width, height), ToQColor(colour));
}

void TL_GraphicToolbox::DrawSolidPolygon(int points[][2], int count, unsigned long colour)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i)
    {
        QPointF const p(QSafeRect::ClipCoordinate(points[i][0]), QSafeRect::ClipCoordinate(points[i][1]));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    m_painter->setPen(QPen(ToQColor(colour), 1, Qt::SolidLine));
    m_painter->setBrush(QBrush(ToQColor(colour)));
    m_painter->drawPath(path);
    m_painter->setBrush(Qt::NoBrush);
}

void TL_GraphicToolbox::DrawBox(int x, int y, int width, int height, unsigned long light, unsigned long face,
                                unsigned long shadow, bool leftEdge, bool rightEdge, bool solidTop,
                                bool solidBottom, int tickStep)
{
    QSafeRect const r(x, y, width, height);
    if (r.width() <= 2 || r.height() <= 2)
        return;
    m_painter->fillRect(r, ToQColor(face));
    QPen const lightPen(ToQColor(light));
    QPen const shadowPen(ToQColor(shadow));
    if (leftEdge)
    {
        m_painter->setPen(lightPen);
        m_painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    }
    if (rightEdge)
    {
        m_painter->setPen(shadowPen);
        m_painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
    QPen top(lightPen);
    top.setStyle(solidTop ? Qt::SolidLine : Qt::DashLine);
    m_painter->setPen(top);
    m_painter->drawLine(r.left(), r.top(), r.right(), r.top());
    QPen bottom(shadowPen);
    bottom.setStyle(solidBottom ? Qt::SolidLine : Qt::DashLine);
    m_painter->setPen(bottom);
    m_painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (tickStep != 0)
    {
        // Only the ticks of the columns that can show: the box may stand for thousands of cells off screen.
        int const count = width / tickStep;
        int k = leftEdge ? 1 : 0;
        if (r.left() > x)
            k = std::max(k, static_cast<int>((static_cast<long long>(r.left()) - x) / tickStep));
        for (; k < count; ++k)
        {
            long long const t = static_cast<long long>(r.left()) + static_cast<long long>(k) * tickStep;
            if (t > r.right() + 1)
                break;
            if (t <= 0)
                continue;
            m_painter->drawLine(static_cast<int>(t), r.bottom(), static_cast<int>(t), r.bottom() - 2);
        }
    }
}

void TL_GraphicToolbox::DrawInvertTracker(int x, int y, int width, int height)
{
    m_painter->fillRect(QSafeRect(x, y, width, height), QBrush(Qt::black, Qt::Dense4Pattern));
}

void TL_GraphicToolbox::DrawCheckBox(int x, int y, int width, int height, bool enabled, bool checked)
{
    QStyleOptionButton option;
    option.rect = QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1));
    option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                   (checked ? QStyle::State_On : QStyle::State_Off);
    QStyle* style = m_widget != nullptr ? m_widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_CheckBox, &option, m_painter, nullptr);
}

void TL_GraphicToolbox::DrawBitmap(int x, int y, TL_Bitmap const& bitmap)
{
    auto* qt = dynamic_cast<TL_BitmapQT*>(bitmap.GetImplementation());
    if (qt == nullptr)
        return;
    QPixmap const pixmap = qt->GetPixmap();
    if (!pixmap.isNull())
        m_painter->drawPixmap(QSafeRect::ClipCoordinate(x), QSafeRect::ClipCoordinate(y), pixmap);
}

void TL_GraphicToolbox::ComputeTextDimensions(int pointSize, UT_String const& text, int& width, int& height,
                                              unsigned long fontFlags)
{
    QFontMetrics const metrics(MakeFont(QApplication::font(), pointSize, fontFlags));
    QRect const bounds = metrics.boundingRect(Measured(text, fontFlags));
    width = bounds.width();
    height = bounds.height();
}

void TL_GraphicToolbox::DrawText(int x, int y, int pointSize, UT_String const& text, unsigned long colour,
                                 unsigned long fontFlags)
{
    int width = 0;
    int height = 0;
    ComputeTextDimensions(pointSize, text, width, height, fontFlags);
    QFont const kept = m_painter->font();
    m_painter->setFont(MakeFont(kept, pointSize, fontFlags));
    m_painter->setPen(QPen(ToQColor(colour)));
    m_painter->drawText(QRect(QSafeRect::ClipCoordinate(x), QSafeRect::ClipCoordinate(y), width, height),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.ToQString());
    m_painter->setFont(kept);
}

namespace
{
QPalette PaletteOf(QWidget* widget)
{
    return widget != nullptr ? widget->palette() : QApplication::palette();
}
} // namespace

unsigned long TL_GraphicToolbox::GetHilightColor() const
{
    return FromQColor(PaletteOf(m_widget).color(QPalette::Light));
}
unsigned long TL_GraphicToolbox::GetFaceColor() const
{
    return FromQColor(PaletteOf(m_widget).color(QPalette::Button));
}
unsigned long TL_GraphicToolbox::GetShadowColor() const
{
    return FromQColor(PaletteOf(m_widget).color(QPalette::Dark));
}
unsigned long TL_GraphicToolbox::GetDarkShadowColor() const
{
    return FromQColor(PaletteOf(m_widget).color(QPalette::Shadow));
}
unsigned long TL_GraphicToolbox::GetSelectionColor() const
{
    return FromQColor(PaletteOf(m_widget).color(QPalette::Highlight));
}
unsigned long TL_GraphicToolbox::GetSelectedTextColor() const
{
    return FromQColor(PaletteOf(m_widget).color(QPalette::HighlightedText));
}
unsigned long TL_GraphicToolbox::GetTextColor() const
{
    return FromQColor(PaletteOf(m_widget).color(QPalette::Text));
}
