#pragma once
// The dispatcher of the chain of command. A command is an ordinary slot of some
// object; the chain runs from an explicit target, or from the widget that had
// the keyboard focus up through delegates and parents to the open document and
// the application, and the first object declaring the slot receives it. The
// same walk decides whether a command is enabled.
//
// Slot strings are in the form of Qt's slot macro: the code character "1"
// followed by the signature ("1OnFileNew()").
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

class GUT_CmdUI;

class GUT_NullTarget
{
public:
    GUT_NullTarget() = delete;

    // Creates the focus sniffer; once, at start-up.
    static void Init();
    static void SetActiveDocument(QObject* document);
    static QObject* GetActiveDocument();

    static bool RespondsToSlot(QObject const* object, char const* slot);
    // These throw std::invalid_argument when the slot cannot be invoked.
    static void PerformSlot(QObject* object, char const* slot);
    static void PerformSlotWithArg(QObject* object, char const* slot, void* argument);
    static void PerformSlotWithArg(QObject* object, char const* slot, bool argument);

    static void ValidateAction(QObject* target, std::string const& slot, std::string const& updateSlot,
                               GUT_CmdUI& state);
    static void PerformAction(QObject* target, std::string const& slot);
    // PerformAction for callers inside Qt event handlers: an invocation
    // failure is logged instead of escaping into the event loop. False when it
    // failed.
    static bool PerformActionLogged(QObject* target, std::string const& slot);

    // The two halves of ValidateAction, for a caller that goes on to perform
    // the command: the one walk of the chain finds the responder, which then
    // both validates and receives the command. FindResponder gives null when
    // no object of the chain has the slot.
    static QObject* FindResponder(QObject* target, std::string const& slot);
    // Enables the record and lets the responder's own update handler, when it
    // has one, adjust it.
    static void ValidateAt(QObject* responder, std::string const& updateSlot, GUT_CmdUI& state);
    // PerformSlot on a known responder, logging an invocation failure. False
    // when it failed.
    static bool PerformSlotLogged(QObject* responder, std::string const& slot);

    static std::string GenerateUpdateSlotName(std::string const& slot);
};

// Keeps the widget the chain of command starts from. Focus moving into a popup
// or a menu bar, or away to another window, is ignored, so a command chosen
// from a menu, or pressed after a menu, a dialog or a palette closed, still
// reaches the widget that had the focus before.
class FocusSniffer : public QObject
{
    Q_OBJECT
public:
    explicit FocusSniffer(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

    static QObject* s_focusWidget;

public slots:
    void focusWidgetDestroyed(QObject* object);

private:
    void Forget();
    // Once a modal dialog of `parent` has closed: the window worked in before is made active again when no
    // window of the program is, and the widget focused before the dialog opened gets the focus back.
    void AfterModal(QWidget* parent);

    QPointer<QWidget> m_beforeModal;
};

// Walks the chain of command: each candidate is an object, or the delegate an
// object named through its "GetDelegate(QObject**)" slot.
class ChainOfCommandIterator
{
public:
    explicit ChainOfCommandIterator(QObject* target);
    ChainOfCommandIterator& operator++();
    // The current candidate; null when the walk has ended.
    QObject* operator*() const { return m_delegate ? m_delegate : m_current; }

private:
    QObject* m_current = nullptr;
    QObject* m_delegate = nullptr;
    bool m_explicitTarget = false;
};
