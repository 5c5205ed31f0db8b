#include "MenuWalkSupport.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CCanvasView.h"
#include "CDopeSheetObj.h"
#include "CInteractivePlaybackControl.h"
#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "SP_ScenePlanningToolManager.h"
#include "TL_Selection.h"
#include "TL_VelmarTimeline.h"
#include "UI_Accelerators.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "WUI_DocumentInterface.h"
#include "ZVSApplication.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWhatsThis>
#include <QWidget>

#include <map>
#include <sstream>
#include <utility>

namespace menu_walk
{

QString Plain(QString text)
{
    text.remove(QLatin1Char('&'));
    int const tab = text.indexOf(QLatin1Char('\t'));
    return (tab >= 0 ? text.left(tab) : text).trimmed();
}

std::map<QAction*, QString> ActionIds(ZVSApplication& application)
{
    std::map<QAction*, QString> ids;
    for (auto const& [id, action] : application.GetAccelerators().GetSimpleActionMap())
        if (GUT_Action* const command = application.GetAccelerators().GetAction(id))
            ids[command->GetQAction()] = id;
    return ids;
}

void Collect(QMenu* menu, QString const& path, std::vector<Item>& items, std::vector<std::string>& repeated,
             std::map<QAction*, QString> const& ids)
{
    emit menu->aboutToShow();
    std::map<QString, int> texts;
    for (QAction* const action : menu->actions())
    {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QString const text = Plain(action->text());
        if (++texts[text] == 2)
            repeated.push_back((path + QStringLiteral(" > ") + text).toStdString());
        if (QMenu* const sub = action->menu())
        {
            Collect(sub, path + QStringLiteral(" > ") + text, items, repeated, ids);
            continue;
        }
        auto const found = ids.find(action);
        items.push_back({path, text, action, found == ids.end() ? QString() : found->second});
    }
    emit menu->aboutToHide();
}

namespace
{
int TreeItems(QTreeWidgetItem* item)
{
    int count = 1;
    for (int i = 0; i < item->childCount(); ++i)
        count += TreeItems(item->child(i));
    return count;
}
} // namespace

std::string State(ZVSApplication& application, QAction* item)
{
    std::ostringstream out;
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    CAnimationSetObj* const project = document ? document->GetAnimationSet() : nullptr;
    out << "doc " << document << "\n";
    if (project)
    {
        UT_UndoRedoManager* const undo = project->GetUndoRedoManager();
        out << "undo " << undo->GetUndoCount() << " " << undo->GetUndoLabel().ToQString().toStdString()
            << " redo " << undo->GetRedoCount() << " modified " << project->IsSomethingModified() << "\n";
        CDopeSheetObj* const scene = project->GetCurrentDopeSheet();
        out << "scene " << scene << " levels " << (scene ? scene->GetNumberOfLevel() : 0) << "\n";
    }
    if (CInteractivePlaybackControl* const playback = application.GetInteractivePlaybackControl())
        out << "playing " << (playback->IsPlaying() || playback->IsRestarting()) << " looping "
            << playback->IsLooping() << " skipping " << playback->IsSkippingFrames() << "\n";
    out << "cell " << AS_GlobalCellIteratorObservable.GetCurrentFrame() << " "
        << AS_GlobalCellIteratorObservable.GetTopFrame() << "-"
        << AS_GlobalCellIteratorObservable.GetBottomFrame() << "\n";
    for (ZVSEditorEnvironment* const environment :
         {application.GetDrawingEnvironment(), application.GetCameraEnvironment()})
    {
        CCanvasView* const view = environment ? environment->GetCanvasView() : nullptr;
        VL_View* const parameters = view ? view->GetViewParameters() : nullptr;
        if (parameters)
            out << "view " << parameters->GetCurrentZoomFactor() << " " << parameters->GetViewOffset().x
                << "," << parameters->GetViewOffset().y << " " << parameters->GetRotation() << "\n";
    }
    if (DT_DrawingToolManager* const tools = application.GetDrawingToolManager())
        out << "tool " << tools->GetDrawingTool() << " " << tools->GetToolType() << " selection "
            << !tools->GetSelection().Empty() << "\n";
    if (auto* const staging =
            dynamic_cast<SP_ScenePlanningToolManager*>(application.GetScenePlanningToolManager()))
        out << "staging tool " << staging->GetCurrentToolID() << " current "
            << staging->IsCurrentToolManager() << "\n";
    // The rows the timeline shows selected.
    if (auto* const timeline =
            qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow)))
    {
        TL_Selection const rows = timeline->GetLayerList().GetSelection();
        out << "timeline rows";
        for (int i = 0; i < rows.GetNumberOfLayers(); ++i)
            out << " " << rows.GetLayerAt(i);
        out << "\n";
    }
    if (AS_DopeSheetLevelObj const* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
        out << "level " << level->GetLevelName().utf8() << "\n";
    if (QMimeData const* const clipboard = QApplication::clipboard()->mimeData())
        out << "clipboard " << clipboard->formats().join(QLatin1Char(' ')).toStdString() << "\n";
    if (CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle())
        out << "pen " << pen << " " << pen->GetColorID().AsInt64() << "\n";
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (window->isVisible())
            out << "window " << window << " " << window->windowState().toInt() << "\n";
    for (QWidget* const widget : application.GetMainWindow()->findChildren<QWidget*>())
        if (widget->isWindow() || widget->inherits("QDockWidget"))
            out << "panel " << widget << " " << widget->isVisible() << "\n";
    // What the lists and trees of the shown panels hold and show chosen (the library's catalogs and
    // templates among them).
    for (QWidget* const window : QApplication::topLevelWidgets())
    {
        if (!window->isVisible())
            continue;
        for (QTreeWidget* const tree : window->findChildren<QTreeWidget*>())
            if (tree->isVisible())
            {
                int count = 0;
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    count += TreeItems(tree->topLevelItem(i));
                out << "tree " << tree << " " << count << " "
                    << (tree->currentItem() ? tree->currentItem()->text(0).toStdString() : std::string("-"))
                    << "\n";
            }
        for (QListWidget* const list : window->findChildren<QListWidget*>())
            if (list->isVisible())
                out << "list " << list << " " << list->count() << " " << list->currentRow() << " "
                    << list->selectedItems().size() << " " << list->viewMode() << "\n";
    }
    out << "status bar "
        << (qobject_cast<QMainWindow*>(application.GetMainWindow()) &&
            qobject_cast<QMainWindow*>(application.GetMainWindow())->statusBar()->isVisible())
        << " what's this " << QWhatsThis::inWhatsThisMode() << "\n";
    if (auto* const main = qobject_cast<QMainWindow*>(application.GetMainWindow()))
    {
        // A message the command left in the status bar is what the user reads of it.
        out << "status message " << main->statusBar()->currentMessage().toStdString() << "\n";
        for (QWidget* const part : main->statusBar()->findChildren<QWidget*>())
        {
            out << "status " << part << " " << part->isVisible();
            if (auto* const label = qobject_cast<QLabel*>(part))
                out << " " << label->text().toStdString();
            out << "\n";
        }
    }
    if (item)
    {
        out << "checked " << (item->isCheckable() && item->isChecked()) << " text "
            << item->text().toStdString() << "\n";
        // The check marks and texts of the items beside it: a choice among several (the onion skin's
        // counts, say) shows in the item it moves to.
        std::map<QAction*, GUT_Action*> commands;
        for (auto const& [id, action] : application.GetAccelerators().GetSimpleActionMap())
            if (GUT_Action* const command = application.GetAccelerators().GetAction(id))
                commands[command->GetQAction()] = command;
        for (QObject* const owner : item->associatedObjects())
            if (auto* const menu = qobject_cast<QMenu*>(owner))
                for (QAction* const sibling : menu->actions())
                    if (sibling != item && !sibling->isSeparator() && !sibling->menu())
                    {
                        if (auto const found = commands.find(sibling); found != commands.end())
                            found->second->validateAction();
                        out << "beside " << sibling->isChecked() << " " << sibling->text().toStdString()
                            << "\n";
                    }
    }
    return out.str();
}

void ClearStatusMessage(ZVSApplication& application)
{
    if (auto* const main = qobject_cast<QMainWindow*>(application.GetMainWindow()))
        main->statusBar()->clearMessage();
}

Closer::Closer(QObject* parent) : QObject(parent)
{
    auto* const timer = new QTimer(this);
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, this, &Closer::Look);
    timer->start();
}

void Closer::Look()
{
    if (QWidget* const popup = m_keepPopups ? nullptr : QApplication::activePopupWidget())
    {
        popup->close();
        m_opened = true;
    }
    if (auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
    {
        dialog->reject();
        m_opened = true;
    }
    // A dialog of its own, modal or not, that the item opened.
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(window);
            dialog && dialog->isVisible() && !m_before.contains(dialog))
        {
            dialog->reject();
            m_opened = true;
        }
}

void Closer::Arm()
{
    m_opened = false;
    m_before.clear();
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (window->isVisible())
            m_before.insert(window);
}

bool Closer::TakeOpened()
{
    return std::exchange(m_opened, false);
}

} // namespace menu_walk
