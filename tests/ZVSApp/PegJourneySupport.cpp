#include "PegJourneySupport.h"

#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "MainApplication.h"
#include "SU_FileListWidget.h"
#include "TL_FrameSymbols.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_Window.h"
#include "ZVS_Window.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QRect>

#include <cmath>

namespace peg_journey_support
{
CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

CDopeSheetObj* Scene(MainApplication const& application)
{
    CAnimationSetObj* const project = Project(application);
    return project ? project->GetCurrentDopeSheet() : nullptr;
}

WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

SU_FileLabelWidget* RecentEntry()
{
    QWidget* const frame =
        StartPage() ? StartPage()->findChild<QWidget*>(QStringLiteral("m_RecentFileFrame")) : nullptr;
    auto* const list = frame ? frame->findChild<SU_FileListWidget*>() : nullptr;
    if (!list)
        return nullptr;
    for (SU_FileLabelWidget* const label : list->labels())
        if (label && label->isVisible())
            return label;
    return nullptr;
}

TL_VelmarTimeline* Timeline(MainApplication const& application)
{
    return qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow));
}

QWidget* Outer(MainApplication const& application, int id)
{
    WUI_LayoutManagerInterface* const layouts = application.GetLayoutManager();
    WUI_Window* const window = layouts ? layouts->GetWindow(id) : nullptr;
    return window ? window->window() : nullptr;
}

bool Seen(MainApplication const& application, int id)
{
    QWidget* const outer = Outer(application, id);
    return outer && outer->isVisible() && !outer->visibleRegion().isEmpty();
}

AS_PegLevelObj* ThePeg(MainApplication const& application)
{
    if (CDopeSheetObj* const scene = Scene(application))
        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
            if (auto* const peg = dynamic_cast<AS_PegLevelObj*>(entry.GetLevel()))
                return peg;
    return nullptr;
}

AS_DopeSheetLevelObj* TheFigure(MainApplication const& application)
{
    if (CDopeSheetObj* const scene = Scene(application))
        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
            if (auto* const drawing = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
                return drawing;
    return nullptr;
}

// The middle of a level's row in the timeline's layers view, on the screen.
QPoint RowOnScreen(MainApplication const& application, AS_DopeSheetLevelObj const* level)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    int const row = timeline->GetLayerList().GetRowOfInternalIndex(
        Scene(application)->GetSPCompositionOrder()->GetIdxFromLevelId(level->GetLevelId()));
    QWidget* const layers = timeline->GetLayersView().GetWidget();
    return layers->mapToGlobal(QPoint(layers->width() / 2, TL_TimelineViewBase::kTop +
                                                               row * TL_Layer::GetLayerHeight() +
                                                               TL_Layer::GetLayerHeight() / 2));
}

QPoint CellOnScreen(MainApplication const& application, AS_DopeSheetLevelObj const* level, int frame)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    int const row = timeline->GetLayerList().GetRowOfInternalIndex(
        Scene(application)->GetSPCompositionOrder()->GetIdxFromLevelId(level->GetLevelId()));
    TL_TracksView& tracks = timeline->GetTracksView();
    int const cell = tracks.GetControl().GetCellWidth();
    return tracks.GetWidget()->mapToGlobal(QPoint(
        tracks.GetControl().GetPositionX() + frame * cell + cell / 2,
        TL_TimelineViewBase::kTop + row * TL_Layer::GetLayerHeight() + TL_Layer::GetLayerHeight() / 2));
}

// The open popup menu's item of that text, once the menu is up.
QAction* PopupItem(QString const& text)
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible())
        return nullptr;
    for (QAction* const action : menu->actions())
        if (action->text().remove(QLatin1Char('&')) == text)
            return action;
    return nullptr;
}

QPoint PopupItemAt(QAction* item)
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu->mapToGlobal(menu->actionGeometry(item).center());
}

QPoint MenuTitleAt(MainApplication const& application, QString const& title)
{
    QMenuBar* const bar = application.GetMenuBar();
    if (!bar || !bar->isVisible())
        return QPoint();
    for (QAction* const action : bar->actions())
        if (action->text().remove(QLatin1Char('&')) == title)
            return bar->mapToGlobal(bar->actionGeometry(action).center());
    return QPoint();
}

// The frames of the peg's motion-path keys, counted from frame 1 as 0, as "0 23".
std::string PathKeys(AS_PegLevelObj* peg)
{
    std::string out;
    if (C3DFunction* const path = peg ? peg->GetPegMotionPath() : nullptr)
        for (C3DFunctionPoint const* point : path->GetPointList())
            out += (out.empty() ? "" : " ") +
                   std::to_string(peg->GetFirstKeyframe() + static_cast<int>(std::lround(point->m_frame)));
    return out;
}

// The frames whose symbol in the peg's timeline row shows a key, as "0 23".
std::string ShownKeys(MainApplication const& application, AS_PegLevelObj* peg)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    CDopeSheetObj* const scene = Scene(application);
    if (!timeline || !scene || !peg)
        return "no row";
    TL_Layer* const layer = timeline->GetLayerList().GetInternalLayer(
        scene->GetSPCompositionOrder()->GetIdxFromLevelId(peg->GetLevelId()));
    if (!layer)
        return "no row";
    std::string out;
    TL_Track const& track = layer->GetTrack();
    for (int f = 0; f < track.GetNumberOfFrames(); ++f)
        if (auto const* symbol = dynamic_cast<TL_PegSymbol const*>(track.GetFrameSymbol(f)))
            if (symbol->GetCentreType() == TL_PegSymbol::eKey)
                out += (out.empty() ? "" : " ") + std::to_string(track.GetStartFrame() + f);
    return out;
}

std::string RowMarks(MainApplication const& application, AS_PegLevelObj* peg, bool top)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    CDopeSheetObj* const scene = Scene(application);
    if (!timeline || !scene || !peg)
        return "no row";
    TL_Layer* const layer = timeline->GetLayerList().GetInternalLayer(
        scene->GetSPCompositionOrder()->GetIdxFromLevelId(peg->GetLevelId()));
    if (!layer)
        return "no row";
    std::string out;
    TL_Track const& track = layer->GetTrack();
    for (int f = 0; f < track.GetNumberOfFrames(); ++f)
    {
        auto const* symbol = dynamic_cast<TL_PegSymbol const*>(track.GetFrameSymbol(f));
        int const type = symbol ? (top ? symbol->GetTopType() : symbol->GetCentreType()) : 0;
        out += "._KH"[type & 3];
    }
    return out;
}

// The figure's dark outline and the dark handles drawn on it; not the camera frame's dark red, the grey link
// to the pivot or the peg's bright blue marker.
bool Figure(QRgb p)
{
    return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 160 && qBlue(p) + 10 >= qRed(p);
}

// The middle of the box around the figure's pixels: the drawing, its handles and its peg move as one, and the
// box is not moved by the few edge pixels whose shade changes from frame to frame.
Centre FigureCentre(QImage const& shot)
{
    Centre centre;
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (Figure(shot.pixel(x, y)))
            {
                box |= QRect(x, y, 1, 1);
                ++centre.pixels;
            }
    if (centre.pixels > 0)
    {
        centre.x = box.left() + (box.width() - 1) / 2.0;
        centre.y = box.top() + (box.height() - 1) / 2.0;
    }
    return centre;
}
} // namespace peg_journey_support
