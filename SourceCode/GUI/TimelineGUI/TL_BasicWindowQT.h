#pragma once
// The Qt back end of a basic window: one TL_QTWindowWidget that paints through the graphic toolbox, turns
// Qt's mouse, wheel, timer and drag events into the toolkit's calls with a capture control, runs context
// menus and drags, and accepts the program's drops.

#include "DD_DropMode.h"
#include "DD_DropReceiver.h"
#include "PL_Keyboard.h"
#include "TL_DDDragObject.h"
#include "TL_Window.h"
#include "UT_Rect.h"

#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class TL_BasicWindowQT;
class TL_Menu;

class TL_QTWindowWidget : public QWidget, public DD_DropReceiver
{
    Q_OBJECT
public:
    TL_QTWindowWidget(QWidget* parent, TL_BasicWindowQT* implementation);
    ~TL_QTWindowWidget() override;

    void SetImplementation(TL_BasicWindowQT* implementation) { m_implementation = implementation; }
    void SetDragObjectTypes(TL_DDDragObjectTypes* types);
    void AddExcludeWindow(TL_BasicWindow* window) { m_exclude.push_back(window); }

    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    void DragLeave() override;
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override;

    void StartTimer();
    void StopTimer();
    bool IsTimerRunning() const { return m_timerId != 0; }
    int GetTimerInterval() const { return m_timerInterval; }
    // The interval after a tick of the given one.
    static int NextTimerInterval(int interval);
    void Invalidate(UT_Rect const& rect);
    UT_Rect GetPendingInvalidRect() const { return m_pending; }
    void StartDrag(TL_DragObject* dragObject);

    TL_VisualControl* m_capture = nullptr;
    unsigned long m_dragSupport = 0;
    TL_DragObject* m_dragObject = nullptr;
    DD_DropMode m_dropMode;

public slots:
    void menuCommand(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    TL_BasicWindow* Window() const;
    bool SiblingIsDragging() const;
    DD_DropMode OfferedMode() const;
    void RemoveToolTip();

    TL_BasicWindowQT* m_implementation;
    UT_Rect m_pending;
    int m_lastX = 0;
    int m_lastY = 0;
    PL_Keyboard::Flags m_flags;
    std::vector<TL_BasicWindow*> m_exclude;
    int m_timerId = 0;
    int m_timerInterval = 0;
    bool m_inTick = false;
    bool m_droppedHere = false;
};

class TL_BasicWindowQT : public TL_BasicWindowImplementation
{
public:
    TL_BasicWindowQT() = default;
    ~TL_BasicWindowQT() override;

    int GetWidth() const override;
    int GetHeight() const override;
    void SetRectangleMask(UT_Rect const& rect) override { m_mask = rect; }
    UT_Rect GetRectangleMask() const override { return m_mask; }
    void StartTimer() override;
    void StopTimer() override;
    TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined id) override;
    TL_VisualControlImplementation* CreateScrollBarImplementation() override;
    TL_VisualControlImplementation* CreateButtonImplementation() override;
    void Invalidate(UT_Rect const& rect) override;
    void Update() override;
    void ChangeCursor(Cursor cursor) override;
    TL_VisualControl* GetCaptureControl() override;
    void StartMouseCapture() override {}
    void StartDrag(TL_DragObject* dragObject) override;
    void SetDragObjectTypes(TL_DragObjectTypes& types) override;
    void SetDragSupport(unsigned long support) override;
    TL_DragObject* GetDragObject() override;
    DD_DropMode* GetDropMode() override;
    void AddDragExcludeWindow(TL_BasicWindow* window) override;
    bool ShowIntegerInputDialog(UT_String const& caption, UT_String const& prompt, int minimum, int maximum,
                                int& value) override;
    void ShowToolTip(UT_String const* text) override;
    void ShowContextualMenu(int x, int y) override;
    void* GetNativeWindow() override { return m_widget; }

    void CreateQTWindow(QWidget* parent, int index);
    // Fills a popup with the menu's items; an action id the registry lacks is skipped and logged.
    void CreateQTMenu(TL_Menu const& menu, QMenu* popup);
    void OnMenuCommand(int id);
    void SetHiddenAtCreation(bool hidden) { m_hiddenAtCreation = hidden; }
    TL_QTWindowWidget* GetWidget() const { return m_widget; }
    // The widget is being deleted by its Qt parent.
    void ForgetWidget() { m_widget = nullptr; }
    std::vector<TL_VisualControlImplementation*> const& GetControlImplementations() const
    {
        return m_controls;
    }
    // The popups of the menu being shown: the root one first.
    std::vector<QMenu*> const& GetPopups() const { return m_popups; }

private:
    TL_QTWindowWidget* m_widget = nullptr;
    std::vector<TL_VisualControlImplementation*> m_controls;
    std::vector<TL_BasicWindow*> m_pendingExclude;
    std::unique_ptr<TL_DDDragObjectTypes> m_pendingTypes;
    UT_Rect m_mask;
    bool m_hiddenAtCreation = false;
    std::vector<QMenu*> m_popups;
};
