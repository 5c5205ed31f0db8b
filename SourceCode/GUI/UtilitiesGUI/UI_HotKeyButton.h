#pragma once
// A toggle button that records one key combination while it is down
// (shortcut editing in the preferences).
#include <QKeySequence>
#include <QPushButton>

class UI_HotKeyButton : public QPushButton
{
    Q_OBJECT
public:
    UI_HotKeyButton(QWidget* parent = nullptr, char const* name = nullptr);

    QKeySequence KeySequence() const { return m_sequence; }
    void SetKeySequence(QKeySequence const& sequence);
    // Keys typed with Shift held on their own: digits and punctuation.
    static bool IsShiftKey(int key);

signals:
    void valueChanged(QKeySequence const* keySequence);

private slots:
    void Toggled(bool on);

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Record(int key, Qt::KeyboardModifiers modifiers);

    QKeySequence m_sequence;
    // The key press that follows a recorded shortcut override belongs to it.
    bool m_swallowKeyPress = false;
};
