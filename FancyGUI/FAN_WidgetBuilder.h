#pragma once
// The registry of XML element builders and the base class every builder derives from, with the attributes all
// elements share (background, size limits, tool tip, font, style, scroll bars).
#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <map>
#include <utility>

class FAN_Style;
class QAbstractScrollArea;
class QAction;
class QObject;
class QWidget;

// An element or attribute name as the translation catalogue gives it (used as written without catalogue).
QString FAN_Tr(const char* name);
// The attribute `name` of `element`, or a null string when it is absent.
QString FAN_Attribute(const QDomElement& element, const char* name);
// The attribute read as a decimal integer; absent gives `defaultValue`, unreadable text gives 0.
int FAN_IntAttribute(const QDomElement& element, const char* name, int defaultValue);
// True only for the exact text "true".
bool FAN_IsTrue(const QString& value);
// The first sibling from `node` on that is not a comment (null when none is left).
QDomNode FAN_SkipComments(QDomNode node);

class FAN_WidgetBuilder
{
public:
    virtual ~FAN_WidgetBuilder() = default;
    virtual QWidget* build(const QDomNode& node, QWidget* owner, QWidget* parent) const;
    virtual void polish(QWidget* widget) const;

    void setCommonAttributes(QWidget* widget, const QDomElement& element) const;
    static void setFontAttributes(QWidget* widget, const QDomElement& element);
    // The widget keeps the style for its whole life: the style becomes its child object.
    void setStyleAttributes(QWidget* widget, FAN_Style* style) const;
    void setScrollViewAttributes(QAbstractScrollArea* view, const QDomElement& element) const;

protected:
    virtual QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* owner, QWidget* parent,
                            const QString& name, Qt::WindowFlags flags, FAN_Style* style) const = 0;
    // Connects `signal` of `sender` to the slot named by a "slot" attribute value (a normalised signature).
    static void connectSlot(QObject* sender, const char* signal, QObject* receiver, const QString& slot);
};

class FAN_BuilderFactory
{
public:
    using UsedActions = std::map<QString, std::pair<const QAction*, QWidget*>>;

    // A name registered first keeps its builder; a later one is dropped (and not deleted).
    static void registerBuilder(const QString& name, FAN_WidgetBuilder* builder);
    static void registerBuilders();
    static QWidget* getWidget(const QDomNode& node, QWidget* owner, QWidget* parent);
    static void polishWidget(QWidget* widget, const QString& name);

    static void setActions(std::map<QString, const QAction*> actions);
    static QAction* getAction(const QString& id);
    static void setActionUsed(const QString& id, QWidget* widget);
    // Hands over the bindings recorded since the last call and forgets them.
    static void getActionUsed(UsedActions& out);
    static void clearActionUsed();

    static bool hasBuilder(const QString& name) { return _builders.count(name) != 0; }

private:
    static std::map<QString, FAN_WidgetBuilder*> _builders;
    static std::map<QString, const QAction*> _actions;
    static UsedActions _usedActions;
};
