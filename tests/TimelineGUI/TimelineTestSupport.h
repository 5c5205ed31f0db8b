#pragma once
// A basic window on the Qt back end for the timeline tests: it hosts one root control, routes the window's
// events to it as the views do, and records what reached it.

#include "TL_BasicWindowQT.h"
#include "TL_Menu.h"
#include "TL_VisualControl.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace timeline_test
{

class TestWindow : public TL_BasicWindow
{
public:
    // The widget is made inside a parent of the given size.
    explicit TestWindow(int width = 300, int height = 100);
    ~TestWindow() override;

    TL_BasicWindowQT* Qt() const;
    TL_QTWindowWidget* Widget() const { return Qt()->GetWidget(); }

    void OnPaint(TL_GraphicToolbox* toolbox, UT_Rect const& area) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags) override;
    void OnExternalDrop(unsigned long) override {}
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int id) override { m_commands.push_back(id); }

    // The control the window draws and routes to, at its own position; not owned.
    TL_VisualControl* m_root = nullptr;
    // What a left press answers when there is no root.
    TL_VisualControl* m_captureAnswer = nullptr;
    std::vector<std::string> m_log;
    std::vector<UT_Rect> m_paints;
    std::vector<int> m_commands;
    std::vector<TL_VisualControl*> m_seenCaptures;

    std::unique_ptr<QWidget> m_parent;
};

// Sends a mouse event to a widget at a point.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons);

// The share of pixels that differ by more than a few levels in any channel; 1 for images of other sizes.
double DifferingShare(QImage const& a, QImage const& b);
// Compares with the reference image of that name in the test data, writing it first when
// ZVS_UPDATE_REFERENCE_IMAGES is set; the share of differing pixels, or 1 without a reference.
double CompareWithReference(QImage const& shot, char const* name);

} // namespace timeline_test
