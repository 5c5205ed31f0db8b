#include "FAN_WidgetBuilder.h"

#include "FAN_Localizer.h"
#include "FAN_Style.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>

QString FAN_Tr(const char* name)
{
    return QCoreApplication::translate("QObject", name);
}

QString FAN_Attribute(const QDomElement& element, const char* name)
{
    const QString key = FAN_Tr(name);
    if (!element.hasAttribute(key))
        return QString();
    QString value = element.attribute(key);
    if (value.isNull())
        value = QLatin1String(""); // present but empty stays distinguishable from absent
    return value;
}

int FAN_IntAttribute(const QDomElement& element, const char* name, int defaultValue)
{
    const QString value = FAN_Attribute(element, name);
    if (value.isNull())
        return defaultValue;
    bool ok = false;
    const int result = value.toInt(&ok, 10);
    return ok ? result : 0;
}

bool FAN_IsTrue(const QString& value)
{
    static const QString trueText = QStringLiteral("true");
    return value == trueText;
}

QDomNode FAN_SkipComments(QDomNode node)
{
    while (!node.isNull() && node.isComment())
        node = node.nextSibling();
    return node;
}

QWidget* FAN_WidgetBuilder::build(const QDomNode& node, QWidget* owner, QWidget* parent) const
{
    const QDomElement element = node.toElement();
    const QString name = FAN_Attribute(element, "name");
    FAN_Style* style = FAN_StyleFactory::getStyle(FAN_Attribute(element, "style"));
    QWidget* widget = _build(node, element, owner, parent, name, Qt::WindowFlags(), style);
    if (style && !style->parent())
        style->setParent(widget); // styles nobody took die with their widget, or at once
    if (style && !widget)
        delete style;
    return widget;
}

void FAN_WidgetBuilder::polish(QWidget*) const {}

void FAN_WidgetBuilder::setCommonAttributes(QWidget* widget, const QDomElement& element) const
{
    FAN_Localizer* localizer = FAN_Localizer::Instance();
    const QString image = localizer->GetResourcePath(FAN_Attribute(element, "backgroundimage"));
    const QString r = FAN_Attribute(element, "r");
    const QString g = FAN_Attribute(element, "g");
    const QString b = FAN_Attribute(element, "b");
    const QString alpha = FAN_Attribute(element, "alpha");
    const QString colorName = FAN_Attribute(element, "backgroundcolor");
    QPalette palette = widget->palette();
    if (!image.isNull())
    {
        widget->setAutoFillBackground(true);
        palette.setBrush(widget->backgroundRole(), QBrush(QPixmap(image)));
        widget->setPalette(palette);
    }
    else if (!r.isNull() && !g.isNull() && !b.isNull() && !alpha.isNull())
    {
        widget->setAutoFillBackground(true);
        palette.setColor(widget->backgroundRole(), QColor(r.toInt(), g.toInt(), b.toInt(), alpha.toInt()));
        widget->setPalette(palette);
    }
    else if (!colorName.isNull())
    {
        widget->setAutoFillBackground(true);
        palette.setColor(widget->backgroundRole(), QColor::fromString(colorName));
        widget->setPalette(palette);
    }
    else if (QWidget* parent = widget->parentWidget())
    {
        const QColor color = parent->palette().color(parent->backgroundRole());
        if (color.isValid())
        {
            palette.setColor(widget->backgroundRole(), color);
            widget->setPalette(palette);
        }
    }

    const int minWidth = FAN_IntAttribute(element, "minwidth", 0);
    const int maxWidth = FAN_IntAttribute(element, "maxwidth", 0);
    const int minHeight = FAN_IntAttribute(element, "minheight", 0);
    const int maxHeight = FAN_IntAttribute(element, "maxheight", 0);
    if (minWidth > 0)
        widget->setMinimumWidth(minWidth);
    if (maxWidth > 0)
        widget->setMaximumWidth(maxWidth);
    if (minHeight > 0)
        widget->setMinimumHeight(minHeight);
    if (maxHeight > 0)
        widget->setMaximumHeight(maxHeight);
    const int fixedWidth = FAN_IntAttribute(element, "fixedwidth", 0);
    const int fixedHeight = FAN_IntAttribute(element, "fixedheight", 0);
    if (fixedWidth > 0)
        widget->setFixedWidth(fixedWidth);
    if (fixedHeight > 0)
        widget->setFixedHeight(fixedHeight);

    const QString tip = localizer->GetHelpString(FAN_Attribute(element, "tooltip"));
    if (!tip.isNull())
        widget->setToolTip(tip);
}

void FAN_WidgetBuilder::setFontAttributes(QWidget* widget, const QDomElement& element)
{
    const QFont current = widget->font();
    const bool currentBold = current.weight() > QFont::Normal;
    const bool currentItalic = current.style() != QFont::StyleNormal;
    QString family = FAN_Attribute(element, "font");
    if (family.isNull())
        family = current.family();
    const int size = FAN_IntAttribute(element, "size", current.pointSize());
    const bool bold = FAN_IsTrue(FAN_Attribute(element, "bold"));
    const bool italic = FAN_IsTrue(FAN_Attribute(element, "italic"));
    if (family != current.family() || size != current.pointSize() || bold != currentBold ||
        italic != currentItalic)
    {
        QFont font(family, size, bold ? QFont::Bold : QFont::Normal, italic);
        widget->setFont(font);
    }
}

void FAN_WidgetBuilder::setStyleAttributes(QWidget* widget, FAN_Style* style) const
{
    if (!widget || !style)
        return;
    style->setParent(widget);
    widget->setStyle(style);
    if (auto* view = qobject_cast<QAbstractScrollArea*>(widget))
    {
        const int margin = style->margin();
        view->setContentsMargins(margin, margin, margin, margin);
    }
    if (auto* frame = qobject_cast<QFrame*>(widget))
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
}

void FAN_WidgetBuilder::setScrollViewAttributes(QAbstractScrollArea* view, const QDomElement& element) const
{
    const QString horizontal = element.attribute(QStringLiteral("hscrollbar"), QString());
    const QString vertical = element.attribute(QStringLiteral("vscrollbar"), QString());
    auto apply = [view](const QString& value, bool isHorizontal)
    {
        if (value == QStringLiteral("false"))
        {
            if (isHorizontal)
                view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            else
                view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return;
        }
        QScrollBar* bar = isHorizontal ? view->horizontalScrollBar() : view->verticalScrollBar();
        if (!bar)
            return;
        if (FAN_Style* style = FAN_StyleFactory::getStyle(value))
        {
            style->setParent(bar);
            bar->setStyle(style);
        }
    };
    if (element.hasAttribute(QStringLiteral("hscrollbar")))
        apply(horizontal, true);
    if (element.hasAttribute(QStringLiteral("vscrollbar")))
        apply(vertical, false);
    const QColor color = view->palette().color(view->backgroundRole());
    if (color.isValid())
    {
        for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        {
            if (!bar)
                continue;
            QPalette palette = bar->palette();
            palette.setColor(bar->backgroundRole(), color);
            bar->setPalette(palette);
        }
    }
}

void FAN_WidgetBuilder::connectSlot(QObject* sender, const char* signal, QObject* receiver,
                                    const QString& slot)
{
    if (!sender || !receiver || slot.isNull())
        return;
    const QByteArray method = QStringLiteral("%1%2").arg(1).arg(slot).toLatin1();
    QObject::connect(sender, signal, receiver, method.constData());
}

std::map<QString, FAN_WidgetBuilder*> FAN_BuilderFactory::_builders;
std::map<QString, const QAction*> FAN_BuilderFactory::_actions;
FAN_BuilderFactory::UsedActions FAN_BuilderFactory::_usedActions;

void FAN_BuilderFactory::registerBuilder(const QString& name, FAN_WidgetBuilder* builder)
{
    if (!_builders.count(name))
        _builders[name] = builder;
}

QWidget* FAN_BuilderFactory::getWidget(const QDomNode& node, QWidget* owner, QWidget* parent)
{
    const QDomNode content = FAN_SkipComments(node);
    if (content.isNull())
        return nullptr;
    if (_builders.empty())
        registerBuilders();
    const auto found = _builders.find(content.nodeName());
    if (found == _builders.end())
        return nullptr;
    return found->second->build(content, owner, parent);
}

void FAN_BuilderFactory::polishWidget(QWidget* widget, const QString& name)
{
    if (_builders.empty())
        registerBuilders();
    const auto found = _builders.find(name);
    if (found != _builders.end())
        found->second->polish(widget);
}

void FAN_BuilderFactory::setActions(std::map<QString, const QAction*> actions)
{
    _actions = std::move(actions);
}

QAction* FAN_BuilderFactory::getAction(const QString& id)
{
    if (id.isNull())
        return nullptr;
    const auto found = _actions.find(id);
    return found == _actions.end() ? nullptr : const_cast<QAction*>(found->second);
}

void FAN_BuilderFactory::setActionUsed(const QString& id, QWidget* widget)
{
    QAction* action = getAction(id);
    if (!action)
        return;
    if (widget)
        _usedActions[id] = std::make_pair(action, widget);
    else
        _usedActions.erase(id);
}

void FAN_BuilderFactory::getActionUsed(UsedActions& out)
{
    out = _usedActions;
    _usedActions.clear();
}

void FAN_BuilderFactory::clearActionUsed()
{
    _usedActions.clear();
}
