#pragma once
// The smallest pieces of the timeline's toolkit: rectangles inside a window that draw themselves through the
// graphic toolbox and receive the window's mouse, timer, menu and drop events. Generic controls keep their
// own geometry; native controls wrap a platform widget through an implementation they own.

#include "PL_Keyboard.h"
#include "TL_Notifier.h"
#include "UT_Rect.h"

class TL_BasicWindow;
class TL_GraphicToolbox;
class TL_Menu;
class TL_VisualControlImplementation;

// Left x, top y, exclusive right x + width and bottom y + height.
UT_Rect UT_RectWithSize(int x, int y, int width, int height);

class TL_VisualControl : public TL_Notifier
{
public:
    explicit TL_VisualControl(TL_VisualControl* parent = nullptr) : m_parent(parent) {}
    TL_VisualControl(TL_VisualControl const&) = default;
    TL_VisualControl& operator=(TL_VisualControl const&) = default;
    ~TL_VisualControl() override;

    virtual void SetBasicWindow(TL_BasicWindow* window) { m_window = window; }
    virtual void SetSize(int width, int height) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual int GetWidth() const { return 0; }
    virtual int GetHeight() const { return 0; }
    virtual int GetPositionX() const { return 0; }
    virtual int GetPositionY() const { return 0; }
    // The part of rect (in this control's coordinates) that shows.
    virtual UT_Rect GetVisibleRectangle(UT_Rect const& rect) const { return rect; }
    // (originX, originY): the window position of the parent's origin; (left, top, width, height): the part of
    // this control to draw, in its own coordinates.
    virtual void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
                      int height) = 0;
    // Mouse coordinates are relative to the receiving control; the answer is the control that starts a mouse
    // operation with this press (the capture), or null.
    virtual TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags);
    virtual void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags);
    virtual void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture);
    virtual void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags);
    virtual void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture);
    virtual void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture);
    // delta: the Qt wheel rotation (positive away from the user); orientation: 1 horizontal, 2 vertical.
    virtual void OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags);
    virtual void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture);
    virtual void OnPauseMouseOperation(TL_VisualControl* capture);
    virtual void FillMenu(TL_Menu& menu, int x, int y);
    virtual void ExecuteMenuCommand(int id);
    // A drag started in this control's window ended elsewhere: bit 0 moved, bit 1 copied, bit 2 linked.
    virtual void OnExternalDrop(unsigned long flags);

    void SetParent(TL_VisualControl* parent) { m_parent = parent; }
    TL_VisualControl* GetParent() const { return m_parent; }
    TL_BasicWindow* GetBasicWindow() const { return m_window; }
    // rect, in this control's coordinates, in window coordinates.
    UT_Rect GetBaseVisibleRectangle(UT_Rect const& rect) const;
    // A control is not its own ancestor.
    bool IsAncestorOf(TL_VisualControl const& other) const;
    bool IsAncestorOf(TL_VisualControl const* other) const
    {
        return other != nullptr && IsAncestorOf(*other);
    }
    void Refresh();

private:
    TL_VisualControl* m_parent = nullptr;
    TL_BasicWindow* m_window = nullptr;
};

class TL_GenericVisualControl : public TL_VisualControl
{
public:
    explicit TL_GenericVisualControl(TL_VisualControl* parent = nullptr) : TL_VisualControl(parent) {}
    TL_GenericVisualControl(TL_GenericVisualControl const&) = default;
    TL_GenericVisualControl& operator=(TL_GenericVisualControl const&) = default;

    void SetSize(int width, int height) override
    {
        m_width = width;
        m_height = height;
    }
    void SetPosition(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    int GetPositionX() const override { return m_x; }
    int GetPositionY() const override { return m_y; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

class TL_VisualControlImplementation
{
public:
    virtual ~TL_VisualControlImplementation();
    virtual void SetSize(int width, int height) = 0;
    virtual void SetPosition(int x, int y) = 0;
    // "Button" or "ScrollBar": the window back end makes the platform widget by this name.
    virtual char const* GetType() const = 0;

    void SetVisualControl(TL_VisualControl* control) { m_control = control; }
    TL_VisualControl* GetVisualControl() const { return m_control; }

private:
    TL_VisualControl* m_control = nullptr;
};

class TL_NativeVisualControl : public TL_VisualControl
{
public:
    explicit TL_NativeVisualControl(TL_VisualControl* parent = nullptr) : TL_VisualControl(parent) {}
    TL_NativeVisualControl(TL_NativeVisualControl const&) = delete;
    TL_NativeVisualControl& operator=(TL_NativeVisualControl const&) = delete;
    ~TL_NativeVisualControl() override;

    // A native control records no window: the platform widget belongs to it.
    void SetBasicWindow(TL_BasicWindow*) override {}
    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
    // Owns the implementation; the previous one is deleted.
    virtual void SetImplementation(TL_VisualControlImplementation* implementation);
    TL_VisualControlImplementation* GetImplementation() const { return m_implementation; }

private:
    TL_VisualControlImplementation* m_implementation = nullptr;
};
