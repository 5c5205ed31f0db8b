#pragma once
// The views a user works in: each drawing surface of the program (a canvas widget) with the view object that
// answers its commands. The view commands (zoom, rotate, pan, centre, grid) go to the view under the pointer,
// whatever panel holds the keyboard focus; with no view under the pointer (the command came from a menu or a
// tool bar), the focus's chain of command answers, and when nothing in it does, the view used last.
#include <string>

class QObject;
class QWidget;

class GUT_ViewsInUse
{
public:
    GUT_ViewsInUse() = delete;

    // `surface` shows `view`: the pointer over it, or a press in it, makes `view` the view in use.
    static void Register(QWidget* surface, QObject* view);
    static void Unregister(QWidget* surface);
    // The user pressed in, or gave the focus to, the view's surface.
    static void MarkUsed(QObject* view);
    // The pointer entered or left the view's surface.
    static void PointerEntered(QObject* view);
    static void PointerLeft(QObject* view);

    // The view whose surface the pointer is over (the window system's enter and leave events tell), while
    // it is shown; null when there is none or a popup (a menu) is open.
    static QObject* UnderPointer();
    // The view used last while it is still shown; null when none.
    static QObject* LastUsed();
    // Whether `slot` (with the leading "1" of a slot signature) is one of the view commands.
    static bool IsViewCommand(std::string const& slot);
};
