#include "CUI_ColorPreview.h"

#include "CUI_DrawHelperQt.h"
#include "UT_SkinsManager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <memory>

QTransform CUI_ColorPreview::paintTrans;
double CUI_ColorPreview::opacity = 1.0;

void CUI_ColorPreviewBase::SetBackgroundImage(QPixmap const& image)
{
    m_backgroundImage = image;
    Update();
}

void CUI_ColorPreviewBase::SetColorMask(QBitmap const& mask)
{
    m_colorMask = mask;
    SetColor(m_color);
}

void CUI_ColorPreviewBase::SetColor(QColor const& colour)
{
    m_color = colour;
    // A pot never given a colour shows opaque black.
    QColor const shown = colour.isValid() ? colour : QColor(0, 0, 0, 255);
    if (m_backgroundImage.isNull())
        m_colorImage = QPixmap();
    else
    {
        m_colorImage = QPixmap(m_backgroundImage.size());
        m_colorImage.fill(Qt::transparent);
        if (!m_colorMask.isNull())
            m_colorImage.setMask(m_colorMask);
        QPainter painter(&m_colorImage);
        if (!m_colorMask.isNull())
            painter.setClipRegion(QRegion(m_colorMask));
        CUI_DrawHelperQt::DrawSolidColorRect(
            m_backgroundImage.rect(), painter,
            CM_Rgba(static_cast<unsigned char>(shown.red()), static_cast<unsigned char>(shown.green()),
                    static_cast<unsigned char>(shown.blue()), static_cast<unsigned char>(shown.alpha())));
    }
    Update();
}

// ------------------------------------------------------------------------------------------ preview

CUI_ColorPreview::CUI_ColorPreview(QWidget* parent, char const* name) : QWidget(parent)
{
    setObjectName(QLatin1String(name));
}

void CUI_ColorPreview::Update()
{
    resize(m_backgroundImage.size());
    setMinimumSize(m_backgroundImage.size());
    update();
}

QSize CUI_ColorPreview::sizeHint() const
{
    return QSize(std::max(m_backgroundImage.width(), m_colorImage.width()),
                 std::max(m_backgroundImage.height(), m_colorImage.height()));
}

void CUI_ColorPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setWorldTransform(paintTrans);
    painter.setOpacity(opacity);
    painter.drawPixmap(0, 0, m_colorImage);
    painter.drawPixmap(0, 0, m_backgroundImage);
}

// ------------------------------------------------------------------------------------------ favourite pot

CUI_FavoriteColor::CUI_FavoriteColor(QWidget* parent, char const* name)
    : QAbstractButton(parent), m_colorPos(-1, -1)
{
    setObjectName(QLatin1String(name));
}

void CUI_FavoriteColor::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Update();
}

void CUI_FavoriteColor::SetSelectedBackgroundImage(QPixmap const& image)
{
    m_selectedBackgroundImage = image;
    Update();
}

void CUI_FavoriteColor::Update()
{
    resize(m_backgroundImage.size());
    setMinimumSize(m_backgroundImage.size());
    update();
}

QSize CUI_FavoriteColor::sizeHint() const
{
    return QSize(std::max(m_backgroundImage.width(), m_colorImage.width()),
                 std::max(m_backgroundImage.height(), m_colorImage.height()));
}

double CUI_FavoriteColor::Scale() const
{
    double scale = m_hover ? 0.95 : 1.0;
    if (m_pressed)
        scale -= 0.05;
    return scale;
}

void CUI_FavoriteColor::InitColor(CM_Rgba const& colour)
{
    SetColor(QColor(colour.r, colour.g, colour.b, colour.a));
}

CM_Rgba CUI_FavoriteColor::GetColor() const
{
    QColor const c = m_color.isValid() ? m_color : QColor(0, 0, 0, 255);
    return CM_Rgba(static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
                   static_cast<unsigned char>(c.blue()), static_cast<unsigned char>(c.alpha()));
}

void CUI_FavoriteColor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    double const s = Scale();
    painter.scale(s, s);
    QPoint const at(static_cast<int>((width() - width() * s) * 0.5),
                    static_cast<int>((height() - height() * s) * 0.5));
    painter.drawPixmap(at, m_colorImage);
    painter.drawPixmap(at, m_selected ? m_selectedBackgroundImage : m_backgroundImage);
}

void CUI_FavoriteColor::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QAbstractButton::mousePressEvent(event);
    update();
}

void CUI_FavoriteColor::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
    update();
}

void CUI_FavoriteColor::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractButton::mouseDoubleClickEvent(event);
    emit doubleclicked();
}

void CUI_FavoriteColor::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    QAbstractButton::enterEvent(event);
    update();
}

void CUI_FavoriteColor::leaveEvent(QEvent* event)
{
    m_hover = false;
    QAbstractButton::leaveEvent(event);
    update();
}

// ------------------------------------------------------------------------------------------ builders

namespace
{
QPixmap Skin(QString const& name)
{
    return UT_SkinsManager::GetInstance()->LoadPixmap(name);
}
} // namespace

void CUI_ColorPreviewBuilder::registerBuilder()
{
    static CUI_ColorPreviewBuilder builder;
    FAN_BuilderFactory::registerBuilder(QStringLiteral("colorPreview"), &builder);
}

QWidget* CUI_ColorPreviewBuilder::_build(QDomNode const&, QDomElement const& element, QWidget*,
                                         QWidget* parent, QString const& name, Qt::WindowFlags,
                                         FAN_Style* style) const
{
    QString const image = FAN_Attribute(element, "image");
    QString const mask = FAN_Attribute(element, "colorMask");
    if (image.isEmpty() || mask.isEmpty())
        return nullptr;
    auto* preview = new CUI_ColorPreview(parent, name.toUtf8().constData());
    setCommonAttributes(preview, element);
    setStyleAttributes(preview, style);
    preview->SetBackgroundImage(Skin(image));
    preview->SetColorMask(Skin(mask).mask());
    return preview;
}

void CUI_FavoriteColorBuilder::registerBuilder()
{
    static CUI_FavoriteColorBuilder builder;
    FAN_BuilderFactory::registerBuilder(QStringLiteral("favoriteColor"), &builder);
}

QWidget* CUI_FavoriteColorBuilder::_build(QDomNode const&, QDomElement const& element, QWidget*,
                                          QWidget* parent, QString const& name, Qt::WindowFlags,
                                          FAN_Style* style) const
{
    QString const image = FAN_Attribute(element, "image");
    QString const selected = FAN_Attribute(element, "imageSelected");
    QString const mask = FAN_Attribute(element, "colorMask");
    if (image.isEmpty() || selected.isEmpty() || mask.isEmpty())
        return nullptr;
    auto* pot = new CUI_FavoriteColor(parent, name.toUtf8().constData());
    setCommonAttributes(pot, element);
    setStyleAttributes(pot, style);
    pot->setProperty("image", image);
    pot->setProperty("imageSelected", selected);
    pot->setProperty("colorMask", mask);
    for (char const* key : {"r", "g", "b"})
        pot->setProperty(key, FAN_IntAttribute(element, key, -1));
    for (char const* key : {"posX", "posY"})
        pot->setProperty(key, FAN_IntAttribute(element, key, 0));
    polish(pot);
    return pot;
}

void CUI_FavoriteColorBuilder::polish(QWidget* widget) const
{
    auto* pot = qobject_cast<CUI_FavoriteColor*>(widget);
    if (!pot)
        return;
    QString const image = pot->property("image").toString();
    QString const selected = pot->property("imageSelected").toString();
    QString const mask = pot->property("colorMask").toString();
    if (image.isEmpty() || selected.isEmpty() || mask.isEmpty())
        return;
    pot->SetBackgroundImage(Skin(image));
    pot->SetSelectedBackgroundImage(Skin(selected));
    pot->SetColorMask(Skin(mask).mask());
    QVariant const rgb = pot->property("rgb");
    pot->SetColor(rgb.canConvert<QColor>() && rgb.value<QColor>().isValid() ? rgb.value<QColor>()
                                                                            : QColor(0, 0, 0, 255));
}
