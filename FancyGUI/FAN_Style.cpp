#include "FAN_Style.h"

#include "FAN_Localizer.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{
QColor colorFrom(const QString& name)
{
    return name.isNull() ? QColor() : QColor::fromString(name);
}
} // namespace

FAN_Style::FAN_Style(const QString& topLeft, const QString& top, const QString& topRight, const QString& left,
                     const QString& right, const QString& bottomLeft, const QString& bottom,
                     const QString& bottomRight, const QString& up, const QString& down, const QString& mask,
                     const QString& fillColor, const QString& fillColorAlt, const QString& textColor,
                     const QString& textColorAlt)
    : m_fillColor(colorFrom(fillColor)), m_fillColorAlt(colorFrom(fillColorAlt)),
      m_textColor(colorFrom(textColor)), m_textColorAlt(colorFrom(textColorAlt))
{
    const QString paths[ImageCount] = {topLeft, top,         topRight, left, right, bottomLeft,
                                       bottom,  bottomRight, up,       down, mask};
    for (int i = 0; i < ImageCount; ++i)
        if (!paths[i].isEmpty())
            m_images[i] = QPixmap(paths[i]);
}

FAN_Style::FAN_Style(FAN_Style* other)
    : m_fillColor(other->m_fillColor), m_fillColorAlt(other->m_fillColorAlt), m_textColor(other->m_textColor),
      m_textColorAlt(other->m_textColorAlt), m_attributes(other->m_attributes)
{
    for (int i = 0; i < ImageCount; ++i)
        m_images[i] = other->m_images[i];
    for (const auto& [name, image] : other->m_imageAttributes)
        m_imageAttributes[name] = std::make_unique<QPixmap>(*image);
}

FAN_Style::~FAN_Style() = default;

void FAN_Style::addAttribute(const QString& name, const QString& value)
{
    m_attributes.erase(name);
    if (!value.isNull())
        m_attributes[name] = value;
}

void FAN_Style::addImageAttribute(const QString& name, QPixmap* image)
{
    std::unique_ptr<QPixmap> owned(image);
    if (image && !m_imageAttributes.count(name))
        m_imageAttributes[name] = std::move(owned);
}

QString FAN_Style::attribute(const QString& name, const QString& defaultValue) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? defaultValue : found->second;
}

const QPixmap* FAN_Style::imageAttribute(const QString& name) const
{
    const auto found = m_imageAttributes.find(name);
    return found == m_imageAttributes.end() ? nullptr : found->second.get();
}

QColor FAN_Style::fillColor(bool alt) const
{
    return alt && m_fillColorAlt.isValid() ? m_fillColorAlt : m_fillColor;
}

QColor FAN_Style::textColor(bool alt) const
{
    if (alt && m_textColorAlt.isValid())
        return m_textColorAlt;
    return m_textColor.isValid() ? m_textColor : QColor(Qt::black);
}

int FAN_Style::leftMargin() const
{
    return std::max(0, m_images[Left].width() - 1);
}

int FAN_Style::topMargin() const
{
    return std::max(0, m_images[Top].height() - 1);
}

int FAN_Style::margin() const
{
    return std::max(leftMargin(), topMargin());
}

int FAN_Style::minWidth(bool withSides) const
{
    auto w = [this](Image i) { return m_images[i].width(); };
    int result = std::max({0, w(TopLeft) + w(Top) + w(TopRight), w(BottomLeft) + w(Bottom) + w(BottomRight)});
    if (withSides)
        result = std::max(result, w(Left) + w(Right));
    return result;
}

int FAN_Style::minHeight(bool withSides) const
{
    auto h = [this](Image i) { return m_images[i].height(); };
    int result = std::max({0, h(TopLeft) + h(Left) + h(BottomLeft), h(TopRight) + h(Right) + h(BottomRight)});
    if (withSides)
        result = std::max(result, h(Top) + h(Bottom));
    return result;
}

int FAN_Style::offset() const
{
    return attribute(QStringLiteral("offset"), QStringLiteral("0")).toInt();
}

void FAN_Style::drawFrame(QPainter* painter, const QRect& r, const QColor& fill) const
{
    const QPixmap* m = m_images;
    const int wL = m[Left].width(), wR = m[Right].width();
    const int hT = m[Top].height(), hB = m[Bottom].height();
    if (fill.isValid())
        painter->fillRect(QRect(r.left() + wL, r.top() + hT, r.width() - wL - wR, r.height() - hT - hB),
                          fill);
    if (!m[TopLeft].isNull())
        painter->drawPixmap(r.topLeft(), m[TopLeft]);
    if (!m[TopRight].isNull())
        painter->drawPixmap(r.right() - m[TopRight].width() + 1, r.top(), m[TopRight]);
    if (!m[BottomLeft].isNull())
        painter->drawPixmap(r.left(), r.bottom() - m[BottomLeft].height() + 1, m[BottomLeft]);
    if (!m[BottomRight].isNull())
        painter->drawPixmap(r.right() - m[BottomRight].width() + 1, r.bottom() - m[BottomRight].height() + 1,
                            m[BottomRight]);
    // Edges stretch between the corners, inclusive of both ends; where the corners meet or overlap there is
    // no room for an edge (a reversed rectangle would draw it mirrored).
    const auto edge = [painter](const QRect& target, const QPixmap& image)
    {
        if (!image.isNull() && target.isValid())
            painter->drawPixmap(target, image);
    };
    edge(QRect(QPoint(r.left() + m[TopLeft].width(), r.top()),
               QPoint(r.right() - m[TopRight].width(), r.top() + hT - 1)),
         m[Top]);
    edge(QRect(QPoint(r.left(), r.top() + m[TopLeft].height()),
               QPoint(r.left() + wL - 1, r.bottom() - m[BottomLeft].height())),
         m[Left]);
    edge(QRect(QPoint(r.right() - wR + 1, r.top() + m[TopRight].height()),
               QPoint(r.right(), r.bottom() - m[BottomRight].height())),
         m[Right]);
    edge(QRect(QPoint(r.left() + m[BottomLeft].width(), r.bottom() - hB + 1),
               QPoint(r.right() - m[BottomRight].width(), r.bottom())),
         m[Bottom]);
}

void FAN_Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    switch (element)
    {
    case PE_Frame:
    case PE_FrameFocusRect:
    case PE_FrameGroupBox:
        drawFrame(painter, option->rect, fillColor(false));
        return;
    case PE_PanelButtonCommand:
    case PE_PanelButtonTool:
        return;
    default:
        QCommonStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FAN_Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    if (element == CE_PushButton)
    {
        QRect r = option->rect;
        const bool down = option->state & (State_Sunken | State_On);
        if (down)
            r.translate(pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                        pixelMetric(PM_ButtonShiftVertical, option, widget));
        if (!m_images[Mask].isNull() && widget)
            painter->fillRect(r, widget->palette().color(widget->backgroundRole()));
        drawFrame(painter, r, fillColor(false));
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button)
        {
            const QIcon::Mode mode = (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
            const QPixmap icon = button->icon.pixmap(button->iconSize, mode, down ? QIcon::On : QIcon::Off);
            if (!icon.isNull())
                painter->drawPixmap(r.topLeft(), icon);
            QPalette palette = option->palette;
            palette.setBrush(QPalette::ButtonText, textColor(false));
            drawItemText(painter, r, Qt::AlignCenter, palette, option->state & State_Enabled, button->text,
                         QPalette::ButtonText);
        }
        return;
    }
    if (element == CE_TabBarTabShape)
    {
        drawFrame(painter, option->rect, fillColor(option->state & State_Selected));
        return;
    }
    QCommonStyle::drawControl(element, option, painter, widget);
}

QRect FAN_Style::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                const QWidget* widget) const
{
    if (control != CC_ScrollBar)
        return QCommonStyle::subControlRect(control, option, sub, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const bool horizontal = bar ? bar->orientation == Qt::Horizontal : true;
    const int extent = pixelMetric(PM_ScrollBarExtent, option, widget);
    const QRect area = widget ? widget->rect() : option->rect;
    const int length = horizontal ? area.width() : area.height();
    const int barLength = std::min(horizontal ? minWidth(true) : minHeight(true), length);
    const int start = (length - barLength) / 2;
    const QSize upSize = m_images[Up].size().expandedTo(QSize(0, 0));
    const QSize downSize = m_images[Down].size().expandedTo(QSize(0, 0));
    switch (sub)
    {
    case SC_ScrollBarGroove:
        return horizontal ? QRect(start, 0, barLength, extent) : QRect(0, start, extent, barLength);
    case SC_ScrollBarSubLine:
        return horizontal ? QRect(QPoint(start + offset(), (extent - upSize.height()) / 2), upSize)
                          : QRect(QPoint((extent - upSize.width()) / 2, start + offset()), upSize);
    case SC_ScrollBarAddLine:
        return horizontal ? QRect(QPoint(start + barLength - offset() - downSize.width(),
                                         (extent - downSize.height()) / 2),
                                  downSize)
                          : QRect(QPoint((extent - downSize.width()) / 2,
                                         start + barLength - offset() - downSize.height()),
                                  downSize);
    default:
        return QRect();
    }
}

void FAN_Style::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar)
    {
        const QSize size = widget ? widget->size() : option->rect.size();
        if (size.isEmpty())
            return;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            if (widget)
            {
                const QColor background = widget->palette().color(widget->backgroundRole());
                if (background.isValid())
                    p.fillRect(image.rect(), background);
            }
            drawFrame(&p, subControlRect(control, option, SC_ScrollBarGroove, widget), fillColor(false));
            const auto drawArrow = [&](Image which, SubControl sub)
            {
                if (m_images[which].isNull())
                    return;
                QRect r = subControlRect(control, option, sub, widget);
                if ((option->activeSubControls & sub) && (option->state & State_Sunken))
                    r.translate(2, 2);
                p.drawPixmap(r.topLeft(), m_images[which]);
            };
            drawArrow(Up, SC_ScrollBarSubLine);
            drawArrow(Down, SC_ScrollBarAddLine);
        }
        painter->drawImage(widget ? widget->rect() : option->rect, image);
        return;
    }
    if (control == CC_Slider)
    {
        const QPixmap* handle = imageAttribute(QStringLiteral("handle"));
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!handle || !slider)
            return;
        const int range = slider->maximum - slider->minimum;
        // An empty range shows the handle at the start.
        const double f = range == 0 ? 0.0 : double(slider->sliderValue - slider->minimum) / range;
        const QRect r = option->rect;
        const double W = r.width(), H = r.height(), hw = handle->width(), hh = handle->height();
        if (!m_images[Mask].isNull())
            painter->drawPixmap(r, m_images[Mask]);
        if (slider->orientation == Qt::Horizontal)
        {
            const int x0 = int(r.left() + hw / 2);
            const int cx = int(x0 + (W - hw) * f);
            painter->drawPixmap(int(cx - hw / 2), int(H / 2 - std::floor(hh / 2)), *handle);
        }
        else
        {
            const int y0 = int(r.top() + hh / 2);
            const int cy = int(y0 + (H - hh) * (1 - f));
            painter->drawPixmap(int(W / 2 - std::floor(hw / 2)), int(cy - hh / 2), *handle);
        }
        return;
    }
    QCommonStyle::drawComplexControl(control, option, painter, widget);
}

int FAN_Style::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric)
    {
    case PM_ButtonDefaultIndicator:
    case PM_DefaultFrameWidth:
        return 0;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 1;
    case PM_ScrollBarExtent:
        if (const auto* bar = qobject_cast<const QScrollBar*>(widget))
            return bar->orientation() == Qt::Horizontal ? minHeight(true) : minWidth(true);
        return QCommonStyle::pixelMetric(metric, option, widget);
    case PM_SliderLength:
        if (const QPixmap* handle = imageAttribute(QStringLiteral("handle")))
            return handle->width();
        return QCommonStyle::pixelMetric(metric, option, widget);
    default:
        return QCommonStyle::pixelMetric(metric, option, widget);
    }
}

QSize FAN_Style::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                  const QWidget* widget) const
{
    if (type != CT_TabBarTab)
        return QCommonStyle::sizeFromContents(type, option, contents, widget);
    return QSize(
        std::max(minWidth(false), m_images[Left].width() + contents.width() + m_images[Right].width()),
        std::max(minHeight(false), m_images[Top].height() + contents.height() + m_images[Bottom].height()));
}

std::map<QString, std::unique_ptr<FAN_Style>> FAN_StyleFactory::_styles;
bool FAN_StyleFactory::_init = false;

FAN_Style* FAN_StyleFactory::getStyle(const QString& name)
{
    if (name.isNull())
        return nullptr;
    if (!_init)
        loadStyles(FAN_Localizer::Instance()->GetResourcePath(QStringLiteral("styles.xml")));
    const auto found = _styles.find(name.toLower());
    return found == _styles.end() ? nullptr : new FAN_Style(found->second.get());
}

bool FAN_StyleFactory::loadStyles(const QString& path)
{
    _init = true;
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    if (!document.setContent(&file))
        return false;
    // Image names are relative to the styles file: resolved against its folder, never by changing the
    // process's current directory.
    const QDir folder = QFileInfo(path).absoluteDir();
    FAN_Localizer* localizer = FAN_Localizer::Instance();
    auto resolve = [&](const QString& value)
    {
        const QString resolved = localizer->GetResourcePath(value);
        return resolved.isNull() ? resolved : folder.filePath(resolved);
    };
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling())
    {
        const QDomElement element = node.toElement();
        if (element.isNull() || element.tagName() != QStringLiteral("style") ||
            !element.hasAttribute(QStringLiteral("name")))
            continue;
        auto image = [&](const char* key)
        {
            const QString k = QString::fromLatin1(key);
            return element.hasAttribute(k) ? resolve(element.attribute(k)) : QString();
        };
        auto color = [&](const char* key)
        {
            const QString k = QString::fromLatin1(key);
            return element.hasAttribute(k) ? element.attribute(k) : QString();
        };
        auto style = std::make_unique<FAN_Style>(
            image("top_left"), image("top"), image("top_right"), image("left"), image("right"),
            image("bottom_left"), image("bottom"), image("bottom_right"), image("up"), image("down"),
            image("mask"), color("fill_color"), color("fill_color_alt"), color("text_color"),
            color("text_color_alt"));
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i)
        {
            const QDomAttr attribute = attributes.item(i).toAttr();
            const QString value = attribute.value();
            const QString imagePath = resolve(value);
            if (!value.isEmpty() && QFileInfo(imagePath).isFile() &&
                !QImageReader(imagePath).format().isEmpty())
                style->addImageAttribute(attribute.name(), new QPixmap(imagePath));
            else
                style->addAttribute(attribute.name(), value);
        }
        const QString key = element.attribute(QStringLiteral("name")).toLower();
        if (!_styles.count(key))
            _styles[key] = std::move(style);
    }
    return true;
}

void FAN_StyleFactory::Reset()
{
    _init = false;
    _styles.clear();
}
