#include "FAN_Containers.h"

#include "FAN_Layout.h"
#include "FAN_Localizer.h"
#include "FAN_Style.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

FAN_QFrame::FAN_QFrame(QWidget* parent, const char* name, Qt::WindowFlags flags) : QFrame(parent, flags)
{
    setObjectName(QString::fromUtf8(name));
}

FAN_QButtonGroup::FAN_QButtonGroup(QWidget* parent, const char* name)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(QString::fromUtf8(name));
}

void FAN_QButtonGroup::collectButtons()
{
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (!m_buttons->buttons().contains(button))
            m_buttons->addButton(button);
}

FAN_QListBox::FAN_QListBox(QWidget* parent, const char* name, Qt::WindowFlags flags) : QListWidget(parent)
{
    setWindowFlags(windowFlags() | flags);
    setObjectName(QString::fromUtf8(name));
}

namespace
{
// Lays the container's first child element out on a grid and applies the "margin" attribute.
void buildGrid(QWidget* container, const QDomElement& element, QWidget* owner, FAN_Style* style)
{
    QGridLayout* grid = nullptr;
    if (!element.firstChild().isNull())
    {
        FAN_Layout layout(owner, container);
        layout.parse(element.firstChild()); // a failing layout keeps the cells placed so far
        grid = layout.grid();
    }
    else
        grid = new QGridLayout(container);
    if (!grid)
        return;
    const int margin = FAN_IntAttribute(element, "margin", -1);
    int applied = grid->contentsMargins().left();
    if (margin >= 0)
        applied = margin;
    else if (style)
        applied = std::max(style->margin(), applied);
    grid->setContentsMargins(applied, applied, applied, applied);
}

template <typename Add>
void buildChildren(const QDomElement& element, QWidget* owner, QWidget* container, Add add)
{
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
    {
        if (child.isComment())
            continue;
        if (QWidget* widget = FAN_BuilderFactory::getWidget(child, owner, container))
            add(widget);
    }
}
} // namespace

QWidget* FAN_FrameBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                  QWidget* parent, const QString& name, Qt::WindowFlags,
                                  FAN_Style* style) const
{
    auto* frame = new FAN_QFrame(parent, name.toUtf8().constData());
    setCommonAttributes(frame, element);
    setStyleAttributes(frame, style);
    setFontAttributes(frame, element);
    buildGrid(frame, element, owner, style);
    return frame;
}

QWidget* FAN_ButtonGroupBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                        QWidget* parent, const QString& name, Qt::WindowFlags,
                                        FAN_Style* style) const
{
    auto* group = new FAN_QButtonGroup(parent, name.toUtf8().constData());
    setCommonAttributes(group, element);
    setStyleAttributes(group, style);
    buildGrid(group, element, owner, style);
    group->buttons()->setExclusive(FAN_Attribute(element, "exclusive") != QStringLiteral("false"));
    group->collectButtons();
    return group;
}

QWidget* FAN_ImageBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                  const QString& name, Qt::WindowFlags, FAN_Style* style) const
{
    const QString path = FAN_Localizer::Instance()->GetResourcePath(FAN_Attribute(element, "src"));
    if (path.isNull())
        return nullptr;
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    setCommonAttributes(label, element);
    setStyleAttributes(label, style);
    label->setPixmap(QPixmap(path));
    return label;
}

QWidget* FAN_TextBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                 const QString& name, Qt::WindowFlags, FAN_Style* style) const
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    setCommonAttributes(label, element);
    setStyleAttributes(label, style);
    setFontAttributes(label, element);
    label->setText(FAN_Localizer::Instance()->GetString(FAN_Attribute(element, "value")));
    return label;
}

QWidget* FAN_ListViewBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                     const QString& name, Qt::WindowFlags, FAN_Style* style) const
{
    auto* view = new QTreeWidget(parent);
    view->setObjectName(name);
    setCommonAttributes(view, element);
    setScrollViewAttributes(view, element);
    setStyleAttributes(view, style);
    return view;
}

QWidget* FAN_ListBoxBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                    const QString& name, Qt::WindowFlags, FAN_Style* style) const
{
    auto* box = new FAN_QListBox(parent, name.toUtf8().constData());
    setCommonAttributes(box, element);
    setScrollViewAttributes(box, element);
    setStyleAttributes(box, style);
    return box;
}

QWidget* FAN_StackBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                  QWidget* parent, const QString& name, Qt::WindowFlags, FAN_Style*) const
{
    auto* stack = new QStackedWidget(parent);
    stack->setObjectName(name);
    setCommonAttributes(stack, element);
    buildChildren(element, owner, stack, [stack](QWidget* page) { stack->addWidget(page); });
    return stack;
}

QWidget* FAN_TabbarBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                   QWidget* parent, const QString&, Qt::WindowFlags, FAN_Style* style) const
{
    auto* bar = new QTabBar(parent);
    setCommonAttributes(bar, element);
    setStyleAttributes(bar, style);
    connectSlot(bar, SIGNAL(currentChanged(int)), owner, FAN_Attribute(element, "slot"));
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isElement() && child.nodeName() == FAN_Tr("tab"))
            bar->addTab(FAN_Localizer::Instance()->GetString(FAN_Attribute(child.toElement(), "text")));
    return bar;
}

QWidget* FAN_SliderBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                   const QString& name, Qt::WindowFlags, FAN_Style* style) const
{
    auto* slider = new QSlider(parent);
    slider->setObjectName(name);
    setCommonAttributes(slider, element);
    setStyleAttributes(slider, style);
    slider->setOrientation(FAN_Attribute(element, "orientation") == FAN_Tr("hor") ? Qt::Horizontal
                                                                                  : Qt::Vertical);
    auto given = [&element](const char* key) { return !FAN_Attribute(element, key).isEmpty(); };
    auto number = [&element](const char* key) { return FAN_IntAttribute(element, key, 0); };
    if (given("min"))
        slider->setMinimum(number("min"));
    slider->setMaximum(given("max") ? number("max") : slider->minimum());
    slider->setValue(given("pos") ? number("pos") : slider->minimum());
    if (given("step"))
        slider->setSingleStep(number("step"));
    slider->setTickInterval(given("tickInterval") ? number("tickInterval") : slider->singleStep());
    slider->setPageStep(given("pageStep") ? number("pageStep") : slider->singleStep());
    return slider;
}

QWidget* FAN_ComboBoxBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                     const QString& name, Qt::WindowFlags, FAN_Style* style) const
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    setCommonAttributes(box, element);
    setStyleAttributes(box, style);
    return box;
}

QWidget* FAN_LineEditBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                     const QString& name, Qt::WindowFlags, FAN_Style*) const
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    FAN_Localizer* localizer = FAN_Localizer::Instance();
    const QString align = FAN_Attribute(element, "align");
    if (!localizer->GetString(align).isNull())
    {
        if (align == FAN_Tr("left"))
            edit->setAlignment(Qt::AlignLeft);
        else if (align == FAN_Tr("center"))
            edit->setAlignment(Qt::AlignCenter);
        else
            edit->setAlignment(Qt::AlignRight);
    }
    const QString maxLength = FAN_Attribute(element, "maxlength");
    if (!localizer->GetString(maxLength).isNull())
        edit->setMaxLength(maxLength.toInt());
    return edit;
}

QWidget* FAN_TabWidgetBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                      QWidget* parent, const QString& name, Qt::WindowFlags, FAN_Style*) const
{
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(name);
    setCommonAttributes(tabs, element);
    const QStringList labels =
        FAN_Localizer::Instance()->GetString(FAN_Attribute(element, "tabs")).split(QLatin1Char(','));
    // Pages beyond the last label get an empty title.
    buildChildren(element, owner, tabs,
                  [tabs, &labels](QWidget* page)
                  {
                      const int index = tabs->count();
                      tabs->addTab(page, index < labels.size() ? labels[index] : QString());
                  });
    return tabs;
}

QWidget* FAN_ToolBarBuilder::_build(const QDomNode&, const QDomElement& element, QWidget* owner,
                                    QWidget* parent, const QString& name, Qt::WindowFlags,
                                    FAN_Style* style) const
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    setCommonAttributes(bar, element);
    setStyleAttributes(bar, style);
    if (auto* window = qobject_cast<QMainWindow*>(owner))
        window->addToolBar(bar);
    buildChildren(element, owner, bar, [bar](QWidget* widget) { bar->addWidget(widget); });
    return bar;
}
