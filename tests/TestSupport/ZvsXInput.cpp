#include "ZvsXInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_support
{
namespace
{
unsigned ButtonNumber(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::RightButton:
        return 3;
    case Qt::MiddleButton:
        return 2;
    default:
        return 1;
    }
}

unsigned long KeySymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    switch (key)
    {
    case Qt::Key_Control:
        return XK_Control_L;
    case Qt::Key_Shift:
        return XK_Shift_L;
    case Qt::Key_Alt:
        return XK_Alt_L;
    case Qt::Key_Meta:
        return XK_Super_L;
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Enter:
        return XK_KP_Enter;
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Backspace:
        return XK_BackSpace;
    case Qt::Key_Delete:
        return XK_Delete;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_PageUp:
        return XK_Prior;
    case Qt::Key_PageDown:
        return XK_Next;
    case Qt::Key_Left:
        return XK_Left;
    case Qt::Key_Right:
        return XK_Right;
    case Qt::Key_Up:
        return XK_Up;
    case Qt::Key_Down:
        return XK_Down;
    case Qt::Key_Period:
        return XK_period;
    case Qt::Key_Comma:
        return XK_comma;
    case Qt::Key_BracketLeft:
        return XK_bracketleft;
    case Qt::Key_BracketRight:
        return XK_bracketright;
    default:
        return NoSymbol;
    }
}
} // namespace

ZvsXInput::ZvsXInput(std::string const& display)
{
    char const* const name = display.empty() ? std::getenv("DISPLAY") : display.c_str();
    if (!name || !*name)
        return;
    Display* const connection = XOpenDisplay(name);
    if (!connection)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay(connection);
        return;
    }
    m_display = connection;
}

ZvsXInput::~ZvsXInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void ZvsXInput::MoveTo(QPoint global)
{
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), global.x(), global.y(), CurrentTime);
    XFlush(m_display);
}

void ZvsXInput::Press(Qt::MouseButton button)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, ButtonNumber(button), True, CurrentTime);
    XFlush(m_display);
}

void ZvsXInput::Release(Qt::MouseButton button)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, ButtonNumber(button), False, CurrentTime);
    XFlush(m_display);
}

void ZvsXInput::Click(QPoint global, Qt::MouseButton button)
{
    MoveTo(global);
    Press(button);
    Release(button);
}

void ZvsXInput::DoubleClick(QPoint global)
{
    Click(global);
    Click(global);
}

void ZvsXInput::Drag(QPoint from, QPoint to, int steps, Qt::MouseButton button)
{
    MoveTo(from);
    Press(button);
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i)
    {
        double const t = static_cast<double>(i) / steps;
        MoveTo(QPoint(static_cast<int>(std::lround(from.x() + (to.x() - from.x()) * t)),
                      static_cast<int>(std::lround(from.y() + (to.y() - from.y()) * t))));
    }
    Release(button);
}

void ZvsXInput::Wheel(int notches)
{
    if (!m_display)
        return;
    // Buttons 4 and 5 are the wheel turned away from and towards the user.
    unsigned const button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i)
    {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    }
    XFlush(m_display);
}

unsigned ZvsXInput::KeyCode(unsigned long keysym) const
{
    return keysym == NoSymbol ? 0 : XKeysymToKeycode(m_display, keysym);
}

void ZvsXInput::Key(unsigned long keysym, bool down)
{
    if (!m_display)
        return;
    unsigned const code = KeyCode(keysym);
    if (code == 0)
        return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    XFlush(m_display);
}

void ZvsXInput::KeyDown(Qt::Key key)
{
    Key(KeySymOf(key), true);
}

void ZvsXInput::KeyUp(Qt::Key key)
{
    Key(KeySymOf(key), false);
}

void ZvsXInput::Tap(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    struct Held
    {
        Qt::KeyboardModifier modifier;
        Qt::Key key;
    };
    Held const held[] = {{Qt::ControlModifier, Qt::Key_Control},
                         {Qt::ShiftModifier, Qt::Key_Shift},
                         {Qt::AltModifier, Qt::Key_Alt},
                         {Qt::MetaModifier, Qt::Key_Meta}};
    for (Held const& h : held)
        if (modifiers & h.modifier)
            KeyDown(h.key);
    KeyDown(key);
    KeyUp(key);
    for (auto h = std::rbegin(held); h != std::rend(held); ++h)
        if (modifiers & h->modifier)
            KeyUp(h->key);
}

void ZvsXInput::Type(QString const& text)
{
    if (!m_display)
        return;
    for (QChar const c : text)
    {
        ushort const u = c.unicode();
        if (u < 0x20 || u > 0x7e)
            continue;
        KeySym const symbol = u; // Latin-1 key symbols are their characters
        unsigned const code = KeyCode(symbol);
        if (code == 0)
            continue;
        // The character needs Shift when the key's unshifted symbol is another one.
        bool const shifted = XkbKeycodeToKeysym(m_display, static_cast<::KeyCode>(code), 0, 0) != symbol;
        if (shifted)
            Key(XK_Shift_L, true);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            Key(XK_Shift_L, false);
    }
    XFlush(m_display);
}

void ZvsXInput::Sync()
{
    if (m_display)
        XSync(m_display, False);
}

void ZvsXInput::BringToFront(unsigned long window)
{
    if (!m_display || !window)
        return;
    Window const root = DefaultRootWindow(m_display);
    auto const send = [&](char const* name, long first, long second, long third)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, name, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = first;
        event.xclient.data.l[1] = second;
        event.xclient.data.l[2] = third;
        XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    // The server may hold the focus on the window already while neither the window manager nor the program
    // counts it active (a dialog of the program closed and the server gave the focus back by itself): setting
    // the focus there again changes nothing and tells no one. The user's click on the desktop first takes it
    // away, so that the window manager's focus is news to both.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == window)
    {
        XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
    }
    // Source 2: the request comes from a pager or task bar, which the user works.
    send("_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
    send("_NET_RESTACK_WINDOW", 2, 0, Above);
    XFlush(m_display);
}

bool ZvsXInput::Viewable(unsigned long window)
{
    XWindowAttributes attributes{};
    return m_display && window && XGetWindowAttributes(m_display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

unsigned long ZvsXInput::FocusWindow()
{
    if (!m_display)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

std::vector<ZvsXInput::ShownWindow> ZvsXInput::ShownWindowsOf(long pid)
{
    std::vector<ShownWindow> shown;
    if (!m_display)
        return shown;
    Atom const pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom const nameAtom = XInternAtom(m_display, "_NET_WM_NAME", False);
    Atom const utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    auto const property = [this](Window window, Atom name, Atom type, std::string& into)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, name, 0, 1024, False, type, &actualType, &format, &count,
                               &after, &data) != Success ||
            !data)
            return false;
        bool const found = actualType == type && count > 0;
        if (found)
            into.assign(reinterpret_cast<char const*>(data), format == 32 ? count * sizeof(long) : count);
        XFree(data);
        return found;
    };
    // A window may go while it is looked at (the other program closing it): the errors of the walk say no
    // more than that, and Xlib's own handler would end this process on them.
    XSync(m_display, False);
    int (*const previous)(Display*, XErrorEvent*) =
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // The window manager puts each program's window inside a frame of its own: the whole tree is walked.
    std::vector<Window> pending{DefaultRootWindow(m_display)};
    while (!pending.empty())
    {
        Window const window = pending.back();
        pending.pop_back();
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count))
        {
            pending.insert(pending.end(), children, children + count);
            if (children)
                XFree(children);
        }
        std::string owner;
        if (!property(window, pidAtom, XA_CARDINAL, owner) || owner.size() < sizeof(long) ||
            *reinterpret_cast<long const*>(owner.data()) != pid || !Viewable(window))
            continue;
        ShownWindow entry;
        entry.id = window;
        property(window, nameAtom, utf8, entry.title);
        shown.push_back(entry);
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return shown;
}

std::string ZvsXInput::DescribeFocus(unsigned long window)
{
    if (!m_display || !window)
        return "no display";
    XSync(m_display, False);
    int (*const previous)(Display*, XErrorEvent*) =
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    auto const atomName = [this](Atom atom) -> std::string
    {
        if (!atom)
            return "none";
        char* const name = XGetAtomName(m_display, atom);
        std::string text = name ? name : "?";
        if (name)
            XFree(name);
        return text;
    };
    auto const longs = [this](Window of, char const* name, Atom type)
    {
        std::vector<long> values;
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, of, XInternAtom(m_display, name, False), 0, 256, False, type,
                               &actualType, &format, &count, &after, &data) == Success &&
            data)
        {
            if (format == 32)
                values.assign(reinterpret_cast<long const*>(data),
                              reinterpret_cast<long const*>(data) + count);
            XFree(data);
        }
        return values;
    };
    std::string text = "window " + std::to_string(window);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(m_display, window, &attributes))
        text += attributes.map_state == IsViewable     ? " viewable"
                : attributes.map_state == IsUnviewable ? " unviewable"
                                                       : " unmapped";
    Atom const wmState = XInternAtom(m_display, "WM_STATE", False);
    if (std::vector<long> const state = longs(window, "WM_STATE", wmState); !state.empty())
        text += ", WM_STATE " + std::to_string(state[0]);
    text += ", _NET_WM_STATE";
    for (long const atom : longs(window, "_NET_WM_STATE", XA_ATOM))
        text += " " + atomName(static_cast<Atom>(atom));
    if (XWMHints* const hints = XGetWMHints(m_display, window))
    {
        if (hints->flags & InputHint)
            text += std::string(", input hint ") + (hints->input ? "yes" : "no");
        XFree(hints);
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    text += "; focus " + std::to_string(focus);
    std::vector<long> const active = longs(DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    text += ", _NET_ACTIVE_WINDOW " + (active.empty() ? std::string("none") : std::to_string(active[0]));
    std::vector<long> const check =
        longs(DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    XWindowAttributes checkWindow{};
    text += check.empty() ? ", no window manager check"
            : XGetWindowAttributes(m_display, static_cast<Window>(check[0]), &checkWindow)
                ? ", the window manager's check window there"
                : ", the window manager's check window gone";
    // The managed windows that name `window` as the one they are transient for.
    for (long const client : longs(DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
    {
        Window owner = 0;
        auto const id = static_cast<Window>(client);
        bool const transient = XGetTransientForHint(m_display, id, &owner) && owner == window;
        XWindowAttributes shown{};
        std::string const mapped =
            XGetWindowAttributes(m_display, id, &shown) && shown.map_state == IsViewable ? "viewable"
                                                                                         : "not viewable";
        text += "; client " + std::to_string(id) + (transient ? " (transient)" : "") + " " + mapped;
        for (long const atom : longs(id, "_NET_WM_STATE", XA_ATOM))
            text += " " + atomName(static_cast<Atom>(atom));
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return text;
}

std::string ZvsXInput::ReleaseEverything()
{
    std::string held;
    if (!m_display)
        return held;
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    for (int code = 8; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8)))
        {
            held += (held.empty() ? "" : " ") + std::string("key ") + std::to_string(code);
            XTestFakeKeyEvent(m_display, static_cast<unsigned>(code), False, CurrentTime);
        }
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    unsigned const buttons[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    for (unsigned button = 1; button <= 5; ++button)
        if (mask & buttons[button - 1])
        {
            held += (held.empty() ? "" : " ") + std::string("button ") + std::to_string(button);
            XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        }
    XSync(m_display, False);
    return held;
}

} // namespace test_support
