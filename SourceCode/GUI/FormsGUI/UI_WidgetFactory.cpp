#include "UI_WidgetFactory.h"

#include "FAN_AnimatedElement.h"
#include "FAN_WidgetBuilder.h"
#include "GUT_Action.h"
#include "GUT_ActionComboBox.h"
#include "GUT_IdleTimeValidator.h"
#include "GUT_LineEdit.h"
#include "UI_Accelerators.h"
#include "UI_ColorLabel.h"
#include "UI_DialogController.h"
#include "UI_DragListBox.h"
#include "UI_HotKeyButton.h"
#include "UI_OKCancelButtons.h"
#include "WUComboBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QIODevice>
#include <QListWidget>
#include <QStackedWidget>
#include <QTextEdit>
#include <map>

namespace
{
std::map<QString, UI_WidgetFactory::Creator>& ExtraCreators()
{
    static std::map<QString, UI_WidgetFactory::Creator> creators;
    return creators;
}

std::string Latin(QString const& name)
{
    return name.toStdString();
}

// The classes the program makes itself, by the exact class name a form gives. The Qt 3 classes of older
// forms become their Qt 6 counterparts.
using Builtin = QWidget* (*)(QWidget* parent, QString const& name);
std::map<QString, Builtin> const& Builtins()
{
    static std::map<QString, Builtin> const table = {
        {QStringLiteral("UI_OKCancelButtons"),
         [](QWidget* p, QString const& n) -> QWidget*
         { return new UI_OKCancelButtons(p, Latin(n).c_str()); }},
        {QStringLiteral("UI_ColorLabel"),
         [](QWidget* p, QString const& n) -> QWidget* { return new UI_ColorLabel(p, Latin(n).c_str()); }},
        {QStringLiteral("UI_DragListBox"),
         [](QWidget* p, QString const& n) -> QWidget* { return new UI_DragListBox(p, Latin(n).c_str()); }},
        {QStringLiteral("UI_HotKeyButton"),
         [](QWidget* p, QString const& n) -> QWidget* { return new UI_HotKeyButton(p, Latin(n).c_str()); }},
        {QStringLiteral("WUComboBox"),
         [](QWidget* p, QString const& n) -> QWidget* { return new WUComboBox(false, p, Latin(n).c_str()); }},
        {QStringLiteral("Q3ButtonGroup"),
         [](QWidget* p, QString const&) -> QWidget* { return new QGroupBox(p); }},
        {QStringLiteral("Q3GroupBox"),
         [](QWidget* p, QString const&) -> QWidget* { return new QGroupBox(p); }},
        {QStringLiteral("Q3Frame"), [](QWidget* p, QString const&) -> QWidget* { return new QFrame(p); }},
        {QStringLiteral("Q3TextEdit"),
         [](QWidget* p, QString const&) -> QWidget* { return new QTextEdit(p); }},
        {QStringLiteral("Q3ListBox"),
         [](QWidget* p, QString const&) -> QWidget* { return new QListWidget(p); }},
        {QStringLiteral("Q3WidgetStack"),
         [](QWidget* p, QString const&) -> QWidget* { return new QStackedWidget(p); }},
        {QStringLiteral("QLineEdit"),
         [](QWidget* p, QString const& n) -> QWidget* { return new GUT_LineEdit(p, n); }},
        {QStringLiteral("GUT_LineEdit"),
         [](QWidget* p, QString const& n) -> QWidget* { return new GUT_LineEdit(p, n); }},
        {QStringLiteral("GUT_SpinBox"),
         [](QWidget* p, QString const&) -> QWidget* { return new GUT_SpinBox(p); }},
        {QStringLiteral("GUT_ActionComboBox"),
         [](QWidget* p, QString const&) -> QWidget* { return new GUT_ActionComboBox(p); }},
        {QStringLiteral("QSpinBox"),
         [](QWidget* p, QString const& n) -> QWidget* { return new GUT_SpinBox(p, n); }},
        {QStringLiteral("FAN_InterativeAnimatedElement"),
         [](QWidget* p, QString const& n) -> QWidget*
         { return new FAN_InterativeAnimatedElement(p, Latin(n).c_str()); }},
    };
    return table;
}
} // namespace

namespace
{
// Qt's form loader loads every Designer plug-in of the library paths when it is made (one of them brings the
// whole of Qt Quick into the process, at every start); the program's forms name no plug-in's widget. The
// paths are hidden from it while it is made (on the GUI thread) and given back at once.
struct HiddenLibraryPaths
{
    QStringList paths;
    bool hidden = false;
};

HiddenLibraryPaths& Hidden()
{
    static HiddenLibraryPaths hidden;
    return hidden;
}

// The form loader's parent, none; hides the library paths first.
QObject* HideLibraryPaths()
{
    HiddenLibraryPaths& hidden = Hidden();
    if (QCoreApplication::instance() && !hidden.hidden)
    {
        hidden.paths = QCoreApplication::libraryPaths();
        hidden.hidden = true;
        QCoreApplication::setLibraryPaths(QStringList());
    }
    return nullptr;
}

void GiveBackLibraryPaths()
{
    HiddenLibraryPaths& hidden = Hidden();
    if (!hidden.hidden)
        return;
    hidden.hidden = false;
    QCoreApplication::setLibraryPaths(hidden.paths);
    hidden.paths.clear();
}
} // namespace

UI_WidgetFactory::UI_WidgetFactory(UI_Accelerators const* registry)
    : QUiLoader(HideLibraryPaths()), m_registry(registry)
{
    GiveBackLibraryPaths();
}

UI_WidgetFactory::~UI_WidgetFactory() = default;

void UI_WidgetFactory::RegisterCreator(QString const& className, Creator creator)
{
    if (Builtins().count(className) == 0 && creator)
        ExtraCreators().emplace(className, std::move(creator));
}

QWidget* UI_WidgetFactory::createWidget(QString const& className, QWidget* parent, QString const& name)
{
    // A form's top dialog closes through its controller.
    if (className == QLatin1String("QDialog") && !parent)
    {
        auto* const dialog = new UI_FormDialog(parent);
        dialog->setObjectName(name);
        return dialog;
    }
    auto const builtin = Builtins().find(className);
    if (builtin != Builtins().end())
    {
        QWidget* const widget = builtin->second(parent, name);
        widget->setObjectName(name);
        return widget;
    }
    auto const extra = ExtraCreators().find(className);
    if (extra != ExtraCreators().end())
        if (QWidget* const widget = extra->second(parent, name))
        {
            widget->setObjectName(name);
            return widget;
        }
    return QUiLoader::createWidget(className, parent, name);
}

QWidget* UI_WidgetFactory::load(QIODevice* device, QWidget* parent)
{
    if (!device)
        return nullptr;
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        return nullptr;
    QWidget* const top = QUiLoader::load(device, parent);
    if (!top)
        return nullptr;
    UI_DialogController::LoadToolTips(top);
    FAN_BuilderFactory::clearActionUsed();
    for (auto* const element : top->findChildren<FAN_InterativeAnimatedElement*>())
        FAN_BuilderFactory::polishWidget(element, QStringLiteral("animatedElement"));
    for (QWidget* const swatch : top->findChildren<QWidget*>())
        if (swatch->inherits("CUI_FavoriteColor"))
            FAN_BuilderFactory::polishWidget(swatch, QStringLiteral("favoriteColor"));
    HookUsedActions();
    return top;
}

void UI_WidgetFactory::HookUsedActions()
{
    FAN_BuilderFactory::UsedActions used;
    FAN_BuilderFactory::getActionUsed(used);
    if (!m_registry)
        return;
    for (auto const& [id, binding] : used)
    {
        GUT_Action* const action = m_registry->GetAction(id);
        if (!action)
            continue;
        GUT_IdleTimeValidator::GetInstance()->ConnectItem(action, SLOT(validateAction()));
        if (QWidget* const widget = binding.second)
            connect(widget, SIGNAL(destroyed(QObject*)), action, SLOT(toolbarDestroyed(QObject*)),
                    Qt::UniqueConnection);
    }
}
