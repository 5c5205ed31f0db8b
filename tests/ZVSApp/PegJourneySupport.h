#pragma once
// What the peg journeys read of the running program: the project, the scene, the start page, the timeline's
// rows and popup items, the peg's keys in the model and in the timeline, and the figure in a picture of the
// camera view.
#include <QPoint>
#include <QRgb>
#include <QString>
#include <string>

class AS_DopeSheetLevelObj;
class AS_PegLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class MainApplication;
class QAction;
class QImage;
class QWidget;
class SU_FileLabelWidget;
class TL_VelmarTimeline;
class WM_SideWebMessageDlg;

namespace peg_journey_support
{
CAnimationSetObj* Project(MainApplication const& application);
CDopeSheetObj* Scene(MainApplication const& application);
WM_SideWebMessageDlg* StartPage();
// The first entry of the start page's recent files, once the page lists one.
SU_FileLabelWidget* RecentEntry();
// The scene's first drawing level: the figure the peg journeys draw.
AS_DopeSheetLevelObj* TheFigure(MainApplication const& application);
TL_VelmarTimeline* Timeline(MainApplication const& application);
// The window that holds a panel: its dock, or its own window when it floats.
QWidget* Outer(MainApplication const& application, int id);
// Shown and not behind another tab of its dock: the user sees it.
bool Seen(MainApplication const& application, int id);
AS_PegLevelObj* ThePeg(MainApplication const& application);
// The middle of a level's row in the timeline's layers view, on the screen.
QPoint RowOnScreen(MainApplication const& application, AS_DopeSheetLevelObj const* level);
// The middle of a frame's cell (frame 1 is 0) in a level's row of the timeline's tracks view, on the screen.
QPoint CellOnScreen(MainApplication const& application, AS_DopeSheetLevelObj const* level, int frame);
// The open popup menu's item of that text, once the menu is up.
QAction* PopupItem(QString const& text);
QPoint PopupItemAt(QAction* item);
// The middle of the menu bar's title of that text (without its '&'), on the screen; a null point without it.
QPoint MenuTitleAt(MainApplication const& application, QString const& title);
// The frames of the peg's motion-path keys, counted from frame 1 as 0, as "0 23".
std::string PathKeys(AS_PegLevelObj* peg);
// The frames whose symbol in the peg's timeline row shows a key, as "0 23".
std::string ShownKeys(MainApplication const& application, AS_PegLevelObj* peg);
// What the peg's timeline row marks on each frame, centre (the motion path) or top (rotation and skew): K a
// key, _ a change between keys, H a key's value held, . nothing; as "K__K".
std::string RowMarks(MainApplication const& application, AS_PegLevelObj* peg, bool top);
// The figure's dark outline and the dark handles drawn on it; not the camera frame's dark red, the grey link
// to the pivot or the peg's bright blue marker.
bool Figure(QRgb p);

struct Centre
{
    double x = -1;
    double y = -1;
    long pixels = 0;
};

// The middle of the box around the figure's pixels: the drawing, its handles and its peg move as one, and the
// box is not moved by the few edge pixels whose shade changes from frame to frame.
Centre FigureCentre(QImage const& shot);
} // namespace peg_journey_support
