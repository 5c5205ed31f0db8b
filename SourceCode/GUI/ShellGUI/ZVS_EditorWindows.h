#pragma once
// The editors' side of the shell: the coalescing of redraw requests for all editors, and the workspace
// identifiers of the editor windows, which follow the environment each one shows.
#include "WUI_PanelTable.h"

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

// The panel table's rows of the four editor windows, by the environment each shows: "Drawing View" 2
// "DrawingViewWindow", "Camera View" 3 "CameraViewWindow", "Top View" 4 "TopViewWindow", "Side View" 5
// "SideViewWindow"; the title is the environment's name. The editors make the windows' widgets, so the rows
// have no maker.
void ZVS_AddEditorRows(WUI_PanelTable& table);

// After environments moved between the editor windows (the table's editor rows), each window whose widget
// shows an environment takes the identifier, internal name and title of that environment's row, and the
// layout manager's table is made to match. The windows are command targets again afterwards.
// `environmentName` gives the name of the environment a widget shows, empty when it shows none.
void ZVS_UpdateEditorWindowIDs(WUI_LayoutManagerInterface& layouts, WUI_PanelTable const& table,
                               std::function<QString(QWidget*)> const& environmentName);
// The same with the shell's editor rows.
void ZVS_UpdateEditorWindowIDs(WUI_LayoutManagerInterface& layouts,
                               std::function<QString(QWidget*)> const& environmentName);
