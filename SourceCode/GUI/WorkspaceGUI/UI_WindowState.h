#pragma once
// One window's stored state (position, size, visibility and splitter sizes) and the operations that take it
// from a live window and give it back, keeping the window on screen. Positions are pixels, or percentages of
// a reference area: the primary screen's available area for a top-level window, the parent's rectangle for a
// child.
#include <QRect>
#include <vector>

class QDataStream;
class QWidget;

class UI_WindowState
{
public:
    enum Visibility_t : int
    {
        kHidden = 0,
        kMinimized = 1,
        kNormal = 2,
        kMaximized = 3
    };

    struct WindowInfo_t
    {
        int windowID = 0;
        // Left, top, right, bottom; right = left + width - 1. The null rectangle until filled.
        QRect rect;
        bool relative = false;
        int visibility = kNormal;
        // All splitters' pane sizes, flattened in the order the splitters are found; -1 is a placeholder for
        // "the rest of the splitter".
        std::vector<int> splitterSizes = std::vector<int>(4, 0);

        bool operator==(WindowInfo_t const& other) const = default;
    };

    static UI_WindowState* Get();

    void SaveState(WindowInfo_t& info, QWidget* widget, bool relative);
    // The defaults are percentages of the reference area.
    void LoadState(WindowInfo_t const& info, QWidget* widget, int defaultX, int defaultY, int defaultWidth,
                   int defaultHeight, Visibility_t given, bool useGiven);
    void LoadGeometry(WindowInfo_t const& info, QWidget* widget, int defaultX, int defaultY, int defaultWidth,
                      int defaultHeight, bool useGiven);
    void LoadVisibility(WindowInfo_t const& info, QWidget* widget, Visibility_t given, bool useGiven);
    void SaveSplitterSizes(WindowInfo_t& info, QWidget* widget);
    void LoadSplitterSizes(WindowInfo_t const& info, QWidget* widget, std::vector<int> const& defaults,
                           bool useDefaults);

    static void RelativePosFromAbsolutePos(int& x, int& y, int& width, int& height, QRect const& reference);
    static void AbsolutePosFromRelativePos(int& x, int& y, int& width, int& height, QRect const& reference);
    // Pixels throughout: an off-screen position or size is replaced by the defaults.
    void EnsureWidgetIsVisible(QWidget* target, int& x, int& y, int& width, int& height, int defaultX,
                               int defaultY, int defaultWidth, int defaultHeight);
    static bool IsMDIWindow(QWidget const* widget);

    // The area a widget's percentages refer to.
    static QRect ReferenceArea(QWidget const* widget);

private:
    UI_WindowState() = default;
};

QDataStream& operator<<(QDataStream& stream, UI_WindowState::WindowInfo_t const& info);
QDataStream& operator>>(QDataStream& stream, UI_WindowState::WindowInfo_t& info);
