#pragma once
// The text and number fields of panels. Panels live in windows whose shortcuts include Return; while the user
// types in one of these fields Return and Enter stay with the field, except inside a modal dialog, where
// Return still presses the dialog's default button.
#include <QLineEdit>
#include <QSpinBox>

class GUT_LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    GUT_LineEdit(QWidget* parent, QString const& name);
    // A field holding `text`, all of it selected.
    GUT_LineEdit(QString const& text, QWidget* parent, char const* name);

    // Lets Return travel on to the window as a plain QLineEdit would.
    void SetKeepReturnPassing(bool keep) { m_keepReturnPassing = keep; }
    bool IsKeepReturnPassing() const { return m_keepReturnPassing; }

    // The one test of "is a modal widget active" every field asks.
    static bool IsModalWidgetActive();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_keepReturnPassing = false;
};

class GUT_SpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit GUT_SpinBox(QWidget* parent);
    GUT_SpinBox(QWidget* parent, QString const& name);

    // Every step of the arrows or keys commits its value at once.
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
