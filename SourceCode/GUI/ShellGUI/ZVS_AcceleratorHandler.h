#pragma once
// Turns key presses anywhere in the application into the user's shortcuts: a key bound to an action in the
// action registry triggers that action and is swallowed, also in windows without a menu bar of their own.
#include <QObject>

class QApplication;
class QKeySequence;
class QWidget;
class UI_Accelerators;

class ZVS_AcceleratorHandler : public QObject
{
    Q_OBJECT
public:
    // Installs itself as an event filter on the application. `registry` is the action registry the keys are
    // looked up in; it must outlive the handler (null: every key passes).
    ZVS_AcceleratorHandler(QWidget* widget, QApplication* application, UI_Accelerators const* registry);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The sequence a key press with these modifiers is registered under: Shift counts only for keys that are
    // not themselves typed with Shift.
    static QKeySequence SequenceFor(int key, Qt::KeyboardModifiers modifiers);

private:
    QWidget* m_widget;
    UI_Accelerators const* m_registry;
    // The key now asked about (its override travels from the focus widget up through its parents) has had
    // the actions' states brought up to date.
    bool m_keyValidated = false;
};
