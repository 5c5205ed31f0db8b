#pragma once
// The editors' side of the shell: the coalescing of redraw requests for all editors, and the workspace
// identifiers of the editor windows, which follow the environment each one shows.
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class WUI_LayoutManagerInterface;
class QWidget;

// Redraw requests for every editor canvas, optionally but one, are gathered on a single-shot timer so that a
// burst of requests costs one redraw, one second after the last request. Two requests that except different
// canvases redraw them all.
template <class Canvas> class ZVS_EditorRefresh
{
public:
    // Milliseconds from the last request to the redraw.
    static constexpr int kDelay = 1000;

    explicit ZVS_EditorRefresh(QTimer* timer) : m_timer(timer) {}

    void Request(Canvas* except)
    {
        if (!m_timer->isActive())
            m_excluded = except;
        else if (except != m_excluded)
            m_excluded = nullptr;
        m_timer->start(kDelay);
    }

    // The pending redraw: every canvas shown by an editor window but the excluded one, in order.
    template <class Invalidate> void Run(std::vector<Canvas*> const& shown, Invalidate&& invalidate)
    {
        for (Canvas* canvas : shown)
            if (canvas && canvas != m_excluded)
                invalidate(canvas);
        m_excluded = nullptr;
        m_timer->stop();
    }

    Canvas* GetExcluded() const { return m_excluded; }

private:
    QTimer* m_timer;
    Canvas* m_excluded = nullptr;
};

// After environments moved between the editor windows (workspace windows 2 to 5), each window whose widget
// shows an environment takes the identifier, internal name and title of that environment ("Drawing View" 2,
// "Camera View" 3, "Top View" 4, "Side View" 5), and the layout manager's table is made to match. The
// windows are command targets again afterwards. `environmentName` gives the name of the environment a
// widget shows, empty when it shows none.
void ZVS_UpdateEditorWindowIDs(WUI_LayoutManagerInterface& layouts,
                               std::function<QString(QWidget*)> const& environmentName);
