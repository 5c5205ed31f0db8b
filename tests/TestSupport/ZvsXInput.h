#pragma once
// Real pointer and key input for the tests that run on the test's own X server (ZvsXvfb): events go through
// the server's XTEST extension, so the program receives them exactly as it receives a user's, with the
// window system's own grabs, focus and double-click timing. Positions are global screen pixels
// (QWidget::mapToGlobal). The events are queued on the server when a call returns; the program sees them as
// its event loop runs, so a test sends input from one step and checks the outcome in a later one.

#include <QPoint>
#include <QString>
#include <Qt>

#include <string>
#include <vector>

struct _XDisplay;

namespace test_support
{

class ZvsXInput
{
public:
    // Opens its own connection to `display` (the DISPLAY variable when empty).
    explicit ZvsXInput(std::string const& display = {});
    ~ZvsXInput();
    ZvsXInput(ZvsXInput const&) = delete;
    ZvsXInput& operator=(ZvsXInput const&) = delete;

    // False when there is no server or it lacks XTEST; every other call then does nothing.
    bool Connected() const { return m_display != nullptr; }

    void MoveTo(QPoint global);
    void Press(Qt::MouseButton button = Qt::LeftButton);
    void Release(Qt::MouseButton button = Qt::LeftButton);
    void Click(QPoint global, Qt::MouseButton button = Qt::LeftButton);
    void DoubleClick(QPoint global);
    // Press at `from`, `steps` moves along the line, release at `to`.
    void Drag(QPoint from, QPoint to, int steps = 10, Qt::MouseButton button = Qt::LeftButton);
    // Wheel turns: positive away from the user.
    void Wheel(int notches);

    // Keys by Qt code: letters, digits, the modifiers (Ctrl, Shift, Alt, Meta), Space, Return, Escape,
    // Tab, Backspace, Delete, Home, End, Page Up/Down, the arrows, `.`, `,`, `[` and `]`.
    void KeyDown(Qt::Key key);
    void KeyUp(Qt::Key key);
    // Down and up with the modifiers held around it, as a shortcut is typed.
    void Tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Printable ASCII, with Shift where the character needs it.
    void Type(QString const& text);

    // Waits until the server has handled everything sent so far.
    void Sync();

    // Asks the window manager to bring the top-level `window` (QWidget::winId) to the front and give it the
    // focus, as a click on its entry in a task bar does. A window manager keeps a program's own raise within
    // its focus-stealing rules and may leave the window under another; a task bar's request it obeys.
    void BringToFront(unsigned long window);
    // Whether the server shows `window` now. A window unmapped and mapped again in quick succession may be
    // left unmapped by a busy window manager, while the program believes it shown.
    bool Viewable(unsigned long window);

    // The window that has the keyboard's focus now (0 when none).
    unsigned long FocusWindow();
    // Lets go of every key and pointer button the server holds down (a run that ended in the middle of a
    // gesture leaves them held for the next run on the same server, whose clicks then carry them); answers
    // the key codes and buttons that were held, empty when none.
    std::string ReleaseEverything();
    // What the server and the window manager hold of `window` now (mapped, its window manager state and
    // _NET_WM_STATE atoms, the input focus, the active window, its transients): what a wait that never sees
    // the window become active reports.
    std::string DescribeFocus(unsigned long window);

    struct ShownWindow
    {
        unsigned long id = 0;
        std::string title;
    };
    // The windows the server shows now that the process `pid` made (by their _NET_WM_PID), with their titles:
    // how a test sees another program's windows.
    std::vector<ShownWindow> ShownWindowsOf(long pid);

private:
    unsigned KeyCode(unsigned long keysym) const;
    void Key(unsigned long keysym, bool down);

    _XDisplay* m_display = nullptr;
};

} // namespace test_support
