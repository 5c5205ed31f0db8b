#include "FAN_Button.h"

#include "FAN_Localizer.h"
#include "RM_CoreResource.h"

#include <QAction>
#include <QEnterEvent>
#include <QPainter>
#include <QSvgRenderer>

FAN_Button::FAN_Button(QWidget* parent, const char* name, Qt::WindowFlags) : QPushButton(parent)
{
    setObjectName(QString::fromUtf8(name));
}

void FAN_Button::toggled(bool on)
{
    if (on && !m_active.isNull())
        setIcon(m_active);
    else if (m_hovered && !m_over.isNull())
        setIcon(m_over);
    else
        setIcon(m_normal);
}

void FAN_Button::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    if (!m_over.isNull() && !isChecked())
        setIcon(m_over);
    QPushButton::enterEvent(event);
}

void FAN_Button::leaveEvent(QEvent* event)
{
    m_hovered = false;
    if (!m_over.isNull() && !isChecked())
        setIcon(m_normal);
    QPushButton::leaveEvent(event);
}

void FAN_Button::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit DoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

FAN_SVGButton::FAN_SVGButton(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : FAN_Button(parent, name, flags), m_renderer(new QSvgRenderer(this))
{
    // The drawing ships with the program's resources, wherever the process was started from.
    const QString path = RM_CoreResource::RM_GetResourcePath(UT_String("images/bubbles.svg")).ToQString();
    if (!path.isEmpty())
        m_renderer->load(path);
    connect(m_renderer, &QSvgRenderer::repaintNeeded, this, qOverload<>(&QWidget::update));
}

void FAN_SVGButton::toggled(bool on)
{
    FAN_Button::toggled(on);
}

void FAN_SVGButton::poluteImage()
{
    update();
}

void FAN_SVGButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setViewport(0, 0, width(), height());
    m_renderer->render(&painter);
    update(); // the drawing animates while the button is shown
}

FAN_ToolButton::FAN_ToolButton(QWidget* parent, const char* name, Qt::WindowFlags) : QToolButton(parent)
{
    setObjectName(QString::fromUtf8(name));
}

void FAN_ToolButton::setIcons(const QIcon& icons)
{
    m_icons = icons;
    setIcon(icons);
}

void FAN_ToolButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    if (!isChecked())
    {
        // Without an icon set of its own the button shows what its action gave it; remember that.
        if (m_icons.isNull())
            m_icons = icon();
        setIcon(icon().pixmap(size(), QIcon::Active, QIcon::Off));
    }
    QWidget::enterEvent(event);
}

void FAN_ToolButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    setIcon(m_icons);
    QWidget::leaveEvent(event);
}

QWidget* FAN_ButtonBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                   QWidget* parent, const QString& name, Qt::WindowFlags,
                                   FAN_Style* style) const
{
    FAN_Localizer* localizer = FAN_Localizer::Instance();
    const QString actionId = FAN_Attribute(element, "action");
    QAction* action = FAN_BuilderFactory::getAction(actionId);
    QString caption = localizer->GetString(FAN_Attribute(element, "text"));
    const QString image = localizer->GetResourcePath(FAN_Attribute(element, "image"));
    if (caption.isNull() && image.isNull() && !action)
        return nullptr;

    FAN_Button* button = FAN_Attribute(element, "svg") == QStringLiteral("1")
                             ? new FAN_SVGButton(parent, name.toUtf8().constData())
                             : new FAN_Button(parent, name.toUtf8().constData());
    setCommonAttributes(button, element);
    setStyleAttributes(button, style);
    button->setCheckable(FAN_IsTrue(FAN_Attribute(element, "toggle")) || (action && action->isCheckable()));
    button->setAutoRepeat(FAN_IsTrue(FAN_Attribute(element, "autorepeat")));

    if (action)
    {
        FAN_BuilderFactory::setActionUsed(actionId, button);
        const QIcon icon = action->icon();
        button->setIcon(icon);
        if (!icon.isNull())
        {
            button->m_normal = icon.pixmap(button->size(), QIcon::Normal, QIcon::Off);
            button->m_active = icon.pixmap(button->size(), QIcon::Active, QIcon::On);
            button->setIcon(button->m_normal);
            button->setIconSize(button->m_normal.size());
        }
        else
            button->setText(action->text().remove(QLatin1Char('&')));
        QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    }

    bool imageShown = false;
    if (!image.isNull())
    {
        const QPixmap pixmap(image);
        button->m_normal = pixmap;
        const QString active = FAN_Attribute(element, "active");
        if (button->isCheckable() && !active.isNull())
        {
            button->m_active = QPixmap(active);
            QObject::connect(button, &QAbstractButton::toggled, button, &FAN_Button::toggled);
        }
        const QString over = FAN_Attribute(element, "over");
        if (!over.isNull())
            button->m_over = QPixmap(over);
        if (!pixmap.isNull())
        {
            button->setIcon(pixmap);
            button->setIconSize(pixmap.size());
            button->setText(QString());
            imageShown = true;
        }
    }
    if (!imageShown && !caption.isNull())
    {
        setFontAttributes(button, element);
        button->setText(caption);
    }
    connectSlot(button, SIGNAL(clicked()), owner, FAN_Attribute(element, "slot"));
    return button;
}

QWidget* FAN_ToolButtonBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                       QWidget* parent, const QString& name, Qt::WindowFlags,
                                       FAN_Style* style) const
{
    FAN_Localizer* localizer = FAN_Localizer::Instance();
    const QString actionId = FAN_Attribute(element, "action");
    QAction* action = FAN_BuilderFactory::getAction(actionId);
    const QString caption = localizer->GetString(FAN_Attribute(element, "text"));
    const QString image = localizer->GetResourcePath(FAN_Attribute(element, "image"));
    const int fixedWidth = FAN_IntAttribute(element, "fixedWidth", 0);
    const int fixedHeight = FAN_IntAttribute(element, "fixedHeight", 0);
    if (caption.isNull() && image.isNull() && !action)
        return nullptr;

    auto* button = new FAN_ToolButton(parent, name.toUtf8().constData());
    setCommonAttributes(button, element);
    setStyleAttributes(button, style);
    button->setAutoRepeat(FAN_IsTrue(FAN_Attribute(element, "autorepeat")));

    QIcon icons;
    const QString active = FAN_Attribute(element, "active");
    const QString over = FAN_Attribute(element, "over");
    if (!image.isNull())
        icons.addPixmap(QPixmap(image), QIcon::Normal, QIcon::Off);
    if (!active.isNull())
        icons.addPixmap(QPixmap(active), QIcon::Normal, QIcon::On);
    if (!over.isNull())
    {
        icons.addPixmap(QPixmap(over), QIcon::Active, QIcon::Off);
        icons.addPixmap(QPixmap(over), QIcon::Active, QIcon::On);
    }
    button->setIcons(icons);
    if (action)
    {
        if (!image.isNull() || !active.isNull() || !over.isNull())
            action->setIcon(icons);
        button->setDefaultAction(action);
        FAN_BuilderFactory::setActionUsed(actionId, button);
    }
    if (fixedWidth != 0)
        button->setFixedWidth(fixedWidth);
    if (fixedHeight != 0)
        button->setFixedHeight(fixedHeight);
    button->setIconSize(button->size());
    connectSlot(button, SIGNAL(clicked()), owner, FAN_Attribute(element, "slot"));
    return button;
}
