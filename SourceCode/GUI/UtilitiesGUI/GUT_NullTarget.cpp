#include "GUT_NullTarget.h"

#include "GUT_CmdUI.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QGenericArgument>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cctype>
#include <stdexcept>
#include <unordered_map>

namespace
{
QObject* s_activeDocument = nullptr;
// Owned by the application it watches, so it goes with it; a later application gets its own.
QPointer<FocusSniffer> s_sniffer;

char const kDelegateSlot[] = "1GetDelegate(QObject**)";

std::string NameBeforeParenthesis(char const* slot)
{
    std::string const text(slot);
    return text.substr(0, text.find('('));
}

// The slot index of a signature in a class, found once per class and
// signature: validation asks the same few classes for the same signatures at
// every idle pass.
int CachedSlotIndex(QMetaObject const* meta, std::string const& signature)
{
    static std::unordered_map<QMetaObject const*, std::unordered_map<std::string, int>> s_indices;
    std::unordered_map<std::string, int>& ofClass = s_indices[meta];
    auto const found = ofClass.find(signature);
    if (found != ofClass.end())
        return found->second;
    int const index = meta->indexOfSlot(signature.c_str());
    ofClass.emplace(signature, index);
    return index;
}

// Whether the object answers the slot in the chain of command. A text field's own undo and redo (the Qt
// slots of QLineEdit, QTextEdit and their kin) are its typing history, not the project's undo stack: the
// Undo and Redo commands pass them by, so that they undo the project's steps and show their labels while a
// field of a panel has the focus.
bool Answers(QObject* object, std::string const& signature)
{
    QMetaObject const* const meta = object->metaObject();
    int const index = CachedSlotIndex(meta, signature);
    if (index < 0)
        return false;
    if (signature != "undo()" && signature != "redo()")
        return true;
    QMetaObject const* const owner = meta->method(index).enclosingMetaObject();
    QByteArray const name = owner ? QByteArray(owner->className()) : QByteArray();
    return !(name == "QLineEdit" || name == "QTextEdit" || name == "QPlainTextEdit");
}

[[noreturn]] void ThrowNotInvokable(QObject* object, std::string const& what)
{
    throw std::invalid_argument(std::string(object->metaObject()->className()) + "::" + what +
                                " slot not reconized");
}
} // namespace

QObject* FocusSniffer::s_focusWidget = nullptr;

void GUT_NullTarget::Init()
{
    if (!s_sniffer && QCoreApplication::instance())
    {
        // A widget an earlier application had in focus went with that application's sniffer.
        FocusSniffer::s_focusWidget = nullptr;
        s_sniffer = new FocusSniffer(QCoreApplication::instance());
    }
}

void GUT_NullTarget::SetActiveDocument(QObject* document)
{
    s_activeDocument = document;
}

QObject* GUT_NullTarget::GetActiveDocument()
{
    return s_activeDocument;
}

bool GUT_NullTarget::RespondsToSlot(QObject const* object, char const* slot)
{
    if (!object || !slot || slot[0] != '1')
        return false;
    return object->metaObject()->indexOfSlot(slot + 1) != -1;
}

void GUT_NullTarget::PerformSlot(QObject* object, char const* slot)
{
    if (!object || !slot)
        return;
    std::string const name = NameBeforeParenthesis(slot);
    QByteArray const method = QMetaObject::normalizedSignature(name.c_str() + (name.empty() ? 0 : 1));
    if (!QMetaObject::invokeMethod(object, method.constData(), Qt::AutoConnection))
        ThrowNotInvokable(object, name.empty() ? name : name.substr(1));
}

void GUT_NullTarget::PerformSlotWithArg(QObject* object, char const* slot, void* argument)
{
    if (!object || !slot)
        return;
    std::string const text(slot);
    std::size_t const open = text.find('(');
    std::string const name = text.substr(0, open);
    std::string type;
    if (open != std::string::npos)
        type = text.substr(open + 1, text.find(')', open) - open - 1);
    QByteArray const method = QMetaObject::normalizedSignature(name.c_str() + (name.empty() ? 0 : 1));
    // The generic argument hands the slot the address it reads its parameter
    // from: the address of the pointer variable, so the slot receives the
    // pointer itself.
    if (!QMetaObject::invokeMethod(object, method.constData(), Qt::AutoConnection,
                                   QGenericArgument(type.c_str(), &argument)))
        ThrowNotInvokable(object, name.empty() ? name : name.substr(1));
}

void GUT_NullTarget::PerformSlotWithArg(QObject* object, char const* slot, bool argument)
{
    if (!object || !slot)
        return;
    std::string const name = NameBeforeParenthesis(slot);
    QByteArray const method = QMetaObject::normalizedSignature(name.c_str() + (name.empty() ? 0 : 1));
    if (!QMetaObject::invokeMethod(object, method.constData(), Qt::AutoConnection,
                                   QGenericArgument("bool", &argument)))
        ThrowNotInvokable(object, std::string(slot + 1));
}

void GUT_NullTarget::ValidateAction(QObject* target, std::string const& slot, std::string const& updateSlot,
                                    GUT_CmdUI& state)
{
    if (QObject* const responder = FindResponder(target, slot))
        ValidateAt(responder, updateSlot, state);
}

QObject* GUT_NullTarget::FindResponder(QObject* target, std::string const& slot)
{
    if (slot.empty() || slot[0] != '1')
        return nullptr;
    std::string const signature = slot.substr(1);
    for (ChainOfCommandIterator it(target); *it; ++it)
        if (Answers(*it, signature))
            return *it;
    return nullptr;
}

void GUT_NullTarget::ValidateAt(QObject* responder, std::string const& updateSlot, GUT_CmdUI& state)
{
    if (!responder)
        return;
    state.SetEnabled(true);
    if (updateSlot.size() < 2 || updateSlot[0] != '1')
        return;
    QMetaObject const* const meta = responder->metaObject();
    int const update = CachedSlotIndex(meta, updateSlot.substr(1));
    if (update < 0)
        return;
    // The responder declares exactly this handler: call it through its index
    // rather than looking its name up again. The record travels as the
    // handler's one pointer parameter.
    QMetaMethod const method = meta->method(update);
    void* argument = &state;
    if (method.parameterCount() != 1 ||
        !method.invoke(responder, Qt::AutoConnection,
                       QGenericArgument(method.parameterTypes().constFirst().constData(), &argument)))
        PerformSlotWithArg(responder, updateSlot.c_str(), static_cast<void*>(&state));
}

void GUT_NullTarget::PerformAction(QObject* target, std::string const& slot)
{
    for (ChainOfCommandIterator it(target); *it; ++it)
    {
        if (slot.size() > 1 && slot[0] == '1' && Answers(*it, slot.substr(1)))
        {
            PerformSlot(*it, slot.c_str());
            return;
        }
    }
}

bool GUT_NullTarget::PerformActionLogged(QObject* target, std::string const& slot)
{
    try
    {
        PerformAction(target, slot);
        return true;
    }
    catch (std::invalid_argument const& error)
    {
        qWarning("Command %s not performed: %s", slot.c_str(), error.what());
        return false;
    }
}

bool GUT_NullTarget::PerformSlotLogged(QObject* responder, std::string const& slot)
{
    try
    {
        PerformSlot(responder, slot.c_str());
        return true;
    }
    catch (std::invalid_argument const& error)
    {
        qWarning("Command %s not performed: %s", slot.c_str(), error.what());
        return false;
    }
}

std::string GUT_NullTarget::GenerateUpdateSlotName(std::string const& slot)
{
    if (slot.empty())
        return slot;
    std::string result = slot;
    result.insert(result.size() - 1, "GUT_CmdUI*");
    auto const lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    bool const prefixed = slot.size() > 4 && !std::islower(static_cast<unsigned char>(slot[3])) &&
                          ((lower(slot[1]) == 'o' && lower(slot[2]) == 'n') ||
                           (lower(slot[1]) == 'd' && lower(slot[2]) == 'o'));
    if (prefixed)
        result.insert(3, "Update");
    else if (std::isupper(static_cast<unsigned char>(slot[1])))
        result.insert(1, "Update");
    else
    {
        result[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[1])));
        result.insert(1, "update");
    }
    return result;
}

FocusSniffer::FocusSniffer(QObject* parent) : QObject(parent)
{
    if (parent)
        parent->installEventFilter(this);
}

void FocusSniffer::Forget()
{
    if (s_focusWidget)
        disconnect(s_focusWidget, &QObject::destroyed, this, &FocusSniffer::focusWidgetDestroyed);
    s_focusWidget = nullptr;
}

bool FocusSniffer::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* const widget = static_cast<QWidget*>(watched);
    switch (event->type())
    {
    case QEvent::FocusIn:
    {
        auto* const focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() == Qt::PopupFocusReason || qobject_cast<QMenuBar*>(widget) ||
            qobject_cast<QMenu*>(widget) || widget == s_focusWidget)
            break;
        if (widget->testAttribute(Qt::WA_WState_Hidden))
        {
            Forget();
            break;
        }
        Forget();
        s_focusWidget = widget;
        connect(widget, &QObject::destroyed, this, &FocusSniffer::focusWidgetDestroyed);
        break;
    }
    case QEvent::FocusOut:
    {
        // The focus lent to a popup, to the menu bar (a menu closed with Escape leaves the bar holding the
        // keys) or to another window (a dialog, a palette) comes back to this widget: commands still start
        // from it until the focus lands in a widget of the program's own choosing.
        Qt::FocusReason const reason = static_cast<QFocusEvent*>(event)->reason();
        bool const lent = reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
                          reason == Qt::ActiveWindowFocusReason;
        if (!lent && widget == s_focusWidget)
            Forget();
        break;
    }
    case QEvent::Hide:
        if (widget == s_focusWidget)
            Forget();
        if (widget->isWindow() && widget->isModal())
            AfterModal(widget->parentWidget());
        break;
    case QEvent::Show:
        // The first of a row of modal dialogs notes where the focus was.
        if (widget->isWindow() && widget->isModal() && !m_beforeModal)
            if (auto* const focused = qobject_cast<QWidget*>(s_focusWidget);
                focused && !focused->window()->isModal())
                m_beforeModal = focused;
        break;
    default:
        break;
    }
    return false;
}

void FocusSniffer::AfterModal(QWidget* parent)
{
    // A window manager may leave no window active once a modal dialog closes (openbox does after a message
    // box), and the window's focus may have moved meanwhile (to a tab bar, say): the keys would then reach
    // no view until the user clicks into one. The window the user worked in takes them back, with the widget
    // that had the focus before the dialog opened; while another dialog follows, that waits for its close.
    QPointer<QWidget> const window = parent ? parent->window() : nullptr;
    QTimer::singleShot(0, this,
                       [this, window]
                       {
                           if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
                               return;
                           QPointer<QWidget> const before = m_beforeModal;
                           m_beforeModal = nullptr;
                           QWidget* const target =
                               before && before->isVisible() ? before->window() : window.data();
                           if (!target || !target->isVisible())
                               return;
                           QWidget* const active = QApplication::activeWindow();
                           if (!active || !active->isVisible())
                               target->activateWindow();
                           if (before && before->isVisible() && QApplication::focusWidget() != before)
                               before->setFocus(Qt::ActiveWindowFocusReason);
                       });
}

void FocusSniffer::focusWidgetDestroyed(QObject*)
{
    s_focusWidget = nullptr;
}

ChainOfCommandIterator::ChainOfCommandIterator(QObject* target)
{
    if (target)
    {
        m_explicitTarget = true;
        m_current = target;
        return;
    }
    m_current = FocusSniffer::s_focusWidget;
    if (!m_current)
        m_current = s_activeDocument;
    if (!m_current)
        m_current = QCoreApplication::instance();
}

ChainOfCommandIterator& ChainOfCommandIterator::operator++()
{
    if (!m_current)
        return *this;
    if (m_explicitTarget)
    {
        m_current = nullptr;
        m_delegate = nullptr;
        return *this;
    }
    if (!m_delegate && GUT_NullTarget::RespondsToSlot(m_current, kDelegateSlot))
    {
        QObject* delegate = nullptr;
        GUT_NullTarget::PerformSlotWithArg(m_current, kDelegateSlot, static_cast<void*>(&delegate));
        if (delegate)
        {
            m_delegate = delegate;
            return *this;
        }
    }
    m_delegate = nullptr;
    QObject* const application = QCoreApplication::instance();
    if (m_current == application)
        m_current = nullptr;
    else if (m_current == s_activeDocument)
        m_current = application;
    else if (m_current->parent())
        m_current = m_current->parent();
    else
        m_current = s_activeDocument ? s_activeDocument : application;
    return *this;
}
