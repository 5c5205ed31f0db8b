#pragma once
// Toolkit windows with a platform implementation behind each. A basic window hosts visual controls, receives
// the mouse, wheel, timer, paint, size, menu and drag events, and forwards every service request to its
// implementation (the Qt back end, TL_BasicWindowQT).

#include "PL_Keyboard.h"
#include "TL_Bitmap.h"
#include "UT_Rect.h"
#include "UT_String.h"

class DD_DropMode;
class TL_BasicWindow;
class TL_DragObject;
class TL_DragObjectTypes;
class TL_GraphicToolbox;
class TL_Menu;
class TL_VisualControl;
class TL_VisualControlImplementation;

class TL_WindowImplementation
{
public:
    virtual ~TL_WindowImplementation();
    virtual void CreateNativeWindow() {}
    virtual void* GetNativeWindow() { return nullptr; }
    virtual void SetParentNativeWindow(void*) {}
};

class TL_Window
{
public:
    explicit TL_Window(TL_WindowImplementation* implementation = nullptr) : m_implementation(implementation)
    {
    }
    TL_Window(TL_Window const&) = delete;
    TL_Window& operator=(TL_Window const&) = delete;
    virtual ~TL_Window();

    // Owns it; the previous one is deleted.
    virtual void SetImplementation(TL_WindowImplementation* implementation);
    TL_WindowImplementation* GetImplementation() const { return m_implementation; }
    void Create();

private:
    TL_WindowImplementation* m_implementation;
};

class TL_BasicWindowImplementation : public TL_WindowImplementation
{
public:
    // The toolkit's cursors: 0, the horizontal resize cursor, is the only one the controls use.
    enum Cursor : int
    {
        eLeftRight = 0
    };

    ~TL_BasicWindowImplementation() override;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetRectangleMask(UT_Rect const& rect) = 0;
    virtual UT_Rect GetRectangleMask() const = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined id) = 0;
    virtual TL_VisualControlImplementation* CreateScrollBarImplementation() = 0;
    virtual TL_VisualControlImplementation* CreateButtonImplementation() = 0;
    virtual void Invalidate(UT_Rect const& rect) = 0;
    virtual void Update() = 0;
    virtual void ChangeCursor(Cursor cursor) = 0;
    virtual TL_VisualControl* GetCaptureControl() = 0;
    virtual void StartMouseCapture() = 0;
    virtual void StartDrag(TL_DragObject* dragObject) = 0;
    virtual void SetDragObjectTypes(TL_DragObjectTypes& types) = 0;
    virtual void SetDragSupport(unsigned long support) = 0;
    virtual TL_DragObject* GetDragObject() = 0;
    virtual DD_DropMode* GetDropMode() = 0;
    virtual void AddDragExcludeWindow(TL_BasicWindow* window) = 0;
    virtual bool ShowIntegerInputDialog(UT_String const& caption, UT_String const& prompt, int minimum,
                                        int maximum, int& value) = 0;
    virtual void ShowToolTip(UT_String const* text) = 0;
    virtual void ShowContextualMenu(int x, int y) = 0;

    void SetBasicWindow(TL_BasicWindow* window) { m_window = window; }
    TL_BasicWindow* GetBasicWindow() const { return m_window; }

private:
    TL_BasicWindow* m_window = nullptr;
};

class TL_BasicWindow : public TL_Window
{
public:
    TL_BasicWindow() = default;
    ~TL_BasicWindow() override;

    void SetImplementation(TL_WindowImplementation* implementation) override;
    virtual void OnSizeChanged() {}
    virtual void OnPaint(TL_GraphicToolbox*, UT_Rect const&) {}
    virtual TL_VisualControl* OnLeftButtonDown(int, int, PL_Keyboard::Flags) { return nullptr; }
    virtual void OnRightButtonDown(int, int, PL_Keyboard::Flags) {}
    virtual void OnLeftButtonUp(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
    virtual void OnLeftDoubleClick(int, int, PL_Keyboard::Flags) {}
    virtual void OnMouseMove(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
    virtual void OnMouseTimer(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
    virtual void OnMouseWheel(int, int, int, int, PL_Keyboard::Flags) {}
    virtual void OnContinueMouseOperation(int, int, PL_Keyboard::Flags, TL_VisualControl*) {}
    virtual void OnPauseMouseOperation(TL_VisualControl*) {}
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual void OnExternalDrop(unsigned long flags) = 0;
    virtual void FillMenu(TL_Menu&, int, int) {}
    virtual void ExecuteMenuCommand(int) {}
    virtual void CloseMenu() {}

    void SetRectangleMask(UT_Rect const& rect);
    UT_Rect GetRectangleMask() const;
    void StartTimer();
    void StopTimer();
    void Invalidate(UT_Rect const& rect);
    // The whole window.
    void Invalidate();
    void Update();
    void ChangeCursor(TL_BasicWindowImplementation::Cursor cursor);
    TL_VisualControl* GetCaptureControl();
    void StartMouseCapture();
    void StartDrag(TL_DragObject* dragObject);
    void SetDragObjectTypes(TL_DragObjectTypes& types);
    void SetDragSupport(unsigned long support);
    TL_DragObject* GetDragObject();
    DD_DropMode* GetDropMode();
    void AddDragExcludeWindow(TL_BasicWindow* window);
    bool ShowIntegerInputDialog(UT_String const& caption, UT_String const& prompt, int minimum, int maximum,
                                int& value);
    void ShowToolTip(UT_String const* text);
    void ShowContextualMenu(int x, int y);
    // A platform bitmap of a predefined image; null without an implementation.
    TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined id);

    TL_BasicWindowImplementation* GetBasicImplementation() const;
};
