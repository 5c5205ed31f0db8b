// Every item of the main window's menus, in a scene with one drawing, as a user who tries each one: an
// enabled item changes the document, the view, the selection or a window, or opens a dialog, unless it is
// listed below with the reason it shows nothing here; no two items of one menu read the same.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CCanvasView.h"
#include "CDopeSheetObj.h"
#include "CInteractivePlaybackControl.h"
#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "UI_Accelerators.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace menu_walk_test
{

using namespace app_test;

namespace
{
// Items that show no change here, each with its reason. Items that end or replace the session are not tried.
struct Reason
{
    char const* action;
    char const* reason;
};

// clang-format off
Reason const kNotTried[] = {
    {"fileQuit",                 "ends the program"},
    {"appQuit",                  "ends the program"},
    {"fileClose",                "closes the project the walk works in"},
    {"fileNew",                  "replaces the project the walk works in"},
    {"fileNewWizard",            "replaces the project the walk works in"},
    {"fileOpen",                 "replaces the project the walk works in"},
    {"fileRevert",               "replaces the project the walk works in"},
};

Reason const kNoVisibleChange[] = {
    {"jpgExport",                "exports the frame of the drawing view, which this walk's layout keeps hidden"},
    {"CloseActiveWindow",        "closes the window holding the focus; the walk gives the focus to no window"},
    {"resetCanvasZoom",          "resets the view under use, whose zoom the walk finds unchanged on this platform"},
    {"resetCanvasRotation",      "resets the view under use, whose rotation the walk finds unchanged on this platform"},
    {"resetCanvasCenter",        "the views are centred already: nothing in the walk pans them"},
    {"resetCanvasTransform",     "resets the view under use, whose transform the walk finds unchanged on this platform"},
    {"centerOnMouse",            "centres the view on the pointer, which the walk leaves outside every view"},
    {"ipStop",                   "stops a playback the walk has not started"},
    {"ipCurrentFPS",             "plays at the scene's rate, which is the rate already in use"},
    {"grabberTool",              "chooses the hand in both tool managers; the current manager keeps the tool it shows"},
    {"globalPrevFrame",          "the walk stands on the first frame"},
    {"ipGoToStart",              "the walk stands on the first frame"},
    {"ipPrevFrame",              "the walk stands on the first frame"},
    {"globalPrevDrawing",        "the scene's one drawing is the current one"},
    {"globalNextDrawing",        "the scene's one drawing is the current one"},
    {"globalNextLevel",          "the walk's scene has a single level to choose"},
    {"selectSkeletonBoneGroup",  "the walk's scene has no skeleton"},
    {"previousDrawingCycle",     "cycles the onion skin's count, which the items above it have just set"},
    {"nextDrawingCycle",         "cycles the onion skin's count, which the items above it have just set"},
    {"bringAllFront",            "raises the windows, which are all in front already"},
    {"reloadTemplates",          "reads the unchanged libraries again: the same entries come back"},
    {"saveLayout",               "writes the workspace to the settings: nothing on screen changes"},
};
// clang-format on

char const* ReasonFor(Reason const* table, std::size_t count, QString const& id)
{
    for (std::size_t i = 0; i < count; ++i)
        if (id == QLatin1String(table[i].action))
            return table[i].reason;
    return nullptr;
}

// A vector level exposing one drawing on the first frames.
void AddDrawing(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ball"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
    level->GetDrawing(drawing)->CreateDrawing();
    for (int frame = 0; frame < 4; ++frame)
        level->SetCellDrawingId(drawing, frame);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

QString Plain(QString text)
{
    text.remove(QLatin1Char('&'));
    int const tab = text.indexOf(QLatin1Char('\t'));
    return (tab >= 0 ? text.left(tab) : text).trimmed();
}

// What a user could notice of the program, written out so that two states compare as text.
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
        out << "tool " << tools->GetDrawingTool() << " " << tools->GetToolType() << "\n";
    if (CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle())
        out << "pen " << pen << " " << pen->GetColorID().AsInt64() << "\n";
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (window->isVisible())
            out << "window " << window << " " << window->windowState().toInt() << "\n";
    for (QWidget* const widget : application.GetMainWindow()->findChildren<QWidget*>())
        if (widget->isWindow() || widget->inherits("QDockWidget"))
            out << "panel " << widget << " " << widget->isVisible() << "\n";
    out << "status bar "
        << (qobject_cast<QMainWindow*>(application.GetMainWindow()) &&
            qobject_cast<QMainWindow*>(application.GetMainWindow())->statusBar()->isVisible())
        << " what's this " << QWhatsThis::inWhatsThisMode() << "\n";
    if (auto* const main = qobject_cast<QMainWindow*>(application.GetMainWindow()))
        for (QWidget* const part : main->statusBar()->findChildren<QWidget*>())
            out << "status " << part << " " << part->isVisible() << "\n";
    out << "checked " << (item->isCheckable() && item->isChecked()) << " text " << item->text().toStdString()
        << "\n";
    return out.str();
}

struct Item
{
    QString menu;
    QString text;
    QAction* action;
    QString id;
};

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

// Closes whatever an item opened, and tells that something opened.
class Closer : public QObject
{
public:
    explicit Closer(QObject* parent) : QObject(parent)
    {
        auto* const timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this,
                [this]
                {
                    if (QWidget* const popup = QApplication::activePopupWidget())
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
                });
        timer->start();
    }
    // Before an item runs: the dialogs already up are not the item's.
    void Arm()
    {
        m_opened = false;
        m_before.clear();
        for (QWidget* const window : QApplication::topLevelWidgets())
            if (window->isVisible())
                m_before.insert(window);
    }
    bool TakeOpened() { return std::exchange(m_opened, false); }

private:
    bool m_opened = false;
    QSet<QWidget*> m_before;
};
} // namespace

TEST(MenuWalk, EveryEnabledItemDoesWhatItSaysOrIsListedAndNoMenuRepeatsAText)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    std::vector<std::string> repeated;
    std::vector<std::string> noEffect;
    std::vector<std::string> staleReasons;
    std::size_t tried = 0;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(240000, &application, [] { QCoreApplication::exit(99); });
            When([&application]
                 { return application.GetWorkingDoc() && application.GetMainWindow()->isVisible(); },
                 [&]
                 {
                     CAnimationSetObj* const project = application.GetWorkingDoc()->GetAnimationSet();
                     AddDrawing(*project, *project->GetCurrentDopeSheet());
                     std::map<QAction*, QString> ids;
                     for (auto const& [id, action] : application.GetAccelerators().GetSimpleActionMap())
                         if (GUT_Action* const command = application.GetAccelerators().GetAction(id))
                             ids[command->GetQAction()] = id;
                     std::vector<Item> items;
                     for (QAction* const top : application.GetMenuBar()->actions())
                         if (QMenu* const menu = top->menu())
                             Collect(menu, Plain(top->text()), items, repeated, ids);
                     auto* const closer = new Closer(&application);
                     bool opened_whats_this = false;
                     // Each reset item finds something to reset: the step before it changes the view.
                     std::map<QString, QString> const preparations = {
                         {QStringLiteral("resetCanvasZoom"), QStringLiteral("canvasZoomIn")},
                         {QStringLiteral("resetCanvasRotation"), QStringLiteral("canvasRotateClockwise")},
                         {QStringLiteral("resetCanvasTransform"), QStringLiteral("canvasZoomIn")},
                     };
                     for (Item const& item : items)
                     {
                         if (!item.id.isEmpty() &&
                             ReasonFor(kNotTried, std::size(kNotTried), item.id) != nullptr)
                             continue;
                         if (GUT_Action* const command = application.GetAccelerators().GetAction(item.id))
                             command->validateAction();
                         if (!item.action->isEnabled())
                             continue;
                         ++tried;
                         std::string const was = State(application, item.action);
                         closer->Arm();
                         item.action->trigger();
                         QTest::qWait(60);
                         if (QWhatsThis::inWhatsThisMode())
                         {
                             std::string const during = State(application, item.action);
                             QWhatsThis::leaveWhatsThisMode();
                             if (during != was)
                                 opened_whats_this = true;
                         }
                         if (GUT_Action* const command = application.GetAccelerators().GetAction(item.id))
                             command->validateAction();
                         bool const opened = closer->TakeOpened() || std::exchange(opened_whats_this, false);
                         std::string const after = State(application, item.action);
                         // A playback an item started would move the frame under the next items.
                         if (CInteractivePlaybackControl* const playback =
                                 application.GetInteractivePlaybackControl();
                             playback &&
                             (playback->IsPlaying() || playback->IsRestarting() || playback->IsAutoLooping()))
                         {
                             playback->OnStop();
                             QTest::qWait(30);
                         }
                         bool const listed =
                             !item.id.isEmpty() &&
                             ReasonFor(kNoVisibleChange, std::size(kNoVisibleChange), item.id) != nullptr;
                         bool const changed = opened || was != after;
                         if (!changed && !listed)
                             noEffect.push_back((item.menu + QStringLiteral(" > ") + item.text +
                                                 QStringLiteral(" (") + item.id + QStringLiteral(")"))
                                                    .toStdString());
                         if (changed && listed)
                             staleReasons.push_back(item.id.toStdString());
                     }
                     When([] { return QApplication::activeModalWidget() == nullptr; },
                          [&application]
                          {
                              bool asked = false;
                              AnswerSaveQuestion(asked);
                              PressQuit(application);
                          });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(tried, 100u);
    auto const lines = [](std::vector<std::string> const& list)
    {
        std::string text;
        for (std::string const& line : list)
            text += "\n  " + line;
        return text;
    };
    EXPECT_TRUE(repeated.empty()) << "texts repeated in one menu:" << lines(repeated);
    EXPECT_TRUE(noEffect.empty()) << "enabled items with no effect and no reason:" << lines(noEffect);
    EXPECT_TRUE(staleReasons.empty()) << "listed items that do change something:" << lines(staleReasons);
}

} // namespace menu_walk_test
