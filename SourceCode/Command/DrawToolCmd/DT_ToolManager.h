#pragma once
// The base of the program's tool managers. Two managers (drawing tools and scene-planning tools) are twins:
// exactly one of them is the current tool manager, the one whose tools the canvases feed.

#include "PL_Keyboard.h"

#include <QObject>

class CCanvasViewInterface;
class GUT_CmdUI;
class PL_Window;
class UT_Dialog;
class UT_Point;
class UT_String;

class DT_ToolManager : public QObject
{
    Q_OBJECT

public:
    // What a canvas tells the tool manager about the pointer.
    enum DrawingViewToolMessage
    {
        eButtonDown = 0,
        eButtonUp = 1,
        eMove = 2,
        eDoubleClick = 3,
        eRightButtonUp = 4
    };
    enum ProximityMessage
    {
        eInProximity = 0,
        eOutOfProximity = 1
    };
    enum PointerTypeMessage
    {
        ePen = 0,
        eEraser = 1
    };

    // The manager starts current, without twin.
    explicit DT_ToolManager(char const* name);
    ~DT_ToolManager() override;

    DT_ToolManager* GetTwinToolManager() const { return m_twin; }
    // Only records the twin; the flags are left as they are.
    void SetTwinToolManager(DT_ToolManager* twin) { m_twin = twin; }
    bool IsCurrentToolManager() const { return m_current; }
    void SetCurrentToolManager(bool current);
    // Gives the twins the flag opposite to the manager they were reached from, until one already differs.
    void NotifyTwin();
    // The canvas view with the keyboard focus, as the application reports it; null without one.
    CCanvasViewInterface* GetCanvasViewWithFocus() const;

    virtual void OnKeyUp(PL_Keyboard::Key key) = 0;
    virtual void OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) = 0;
    // True when a tool used the message. Points are canvas-widget pixels, pressures 0..1, one per point.
    virtual bool HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags,
                                   UT_Point const* points, float* pressures, int count,
                                   PL_Window const& window) = 0;
    virtual void HandlerProximity(ProximityMessage proximity, PointerTypeMessage pointer);
    virtual void OnCursorMove(UT_Point const& point, PL_Window& window);
    virtual void OnCursorLeave(PL_Window& window);
    virtual void ResetCurrentTool() = 0;
    virtual void SetCurrentCursor(UT_Point const& point) = 0;
    virtual void OnInteractivePlaybackStart() = 0;
    virtual void OnInteractivePlaybackStop() = 0;

public slots:
    // The edit commands; the base does nothing and disables them.
    virtual void cut();
    virtual void updateCut(GUT_CmdUI* ui);
    virtual void copy();
    virtual void updateCopy(GUT_CmdUI* ui);
    virtual void paste();
    virtual void updatePaste(GUT_CmdUI* ui);
    virtual void OnEditPasteSpecial(UT_Dialog* dialog);
    virtual void OnUpdateEditPasteSpecial(GUT_CmdUI* ui);
    virtual void OnClear();
    virtual void OnUpdateClear(GUT_CmdUI* ui);
    virtual void selectAll();
    virtual void updateSelectAll(GUT_CmdUI* ui);
    virtual void deselect();
    virtual void updateDeselect(GUT_CmdUI* ui);

signals:
    // Emitted at the end of every tool selection.
    void ToolSelected();

private:
    DT_ToolManager* m_twin = nullptr;
    bool m_current = true;
};
