// The undo list and the Edit menu's labels after typing into Properties, in the whole program on the test's
// own X server with a window manager and real pointer and key input, on a peg shown in the peg page:
// - a value typed into the north-south scale and committed with Tab is one step, "Scale Peg", and Undo
//   names it while Redo, with nothing to redo, names nothing;
// - the same value typed again and committed changes nothing and records nothing: the labels stay;
// - Edit > Undo takes the step back: Redo names it, Undo names what lies below it (nothing here);
// - Edit > Redo does it again, and the labels are as after the edit.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPegTabDlg.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "GUT_Action.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "UI_Accelerators.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace properties_undo_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PROPERTIES_UNDO";

// The peg page the program shows, in whichever properties window the workspace has.
CPegTabDlg* ShownPegPage()
{
    for (QWidget* const widget : QApplication::allWidgets())
        if (auto* const page = qobject_cast<CPegTabDlg*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}

QLineEdit* ScaleField()
{
    CPegTabDlg* const page = ShownPegPage();
    return page ? page->findChild<QLineEdit*>(QStringLiteral("scaleNS")) : nullptr;
}

void ShowFromWindowMenu(MainApplication& application, QString const& title)
{
    for (QAction* const item : application.GetMenuBar()->actions())
        if (item->menu() && item->text() == QStringLiteral("&Window"))
        {
            emit item->menu()->aboutToShow();
            for (QAction* const entry : item->menu()->actions())
                if (entry->text() == title)
                    entry->trigger();
        }
}

void RaiseDock(QWidget* widget)
{
    for (QWidget* parent = widget; parent; parent = parent->parentWidget())
        if (auto* const dock = qobject_cast<QDockWidget*>(parent))
        {
            dock->show();
            dock->raise();
            return;
        }
}

QRect GlobalRect(QWidget const* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// What the undo list and the Edit menu show at one moment.
struct Labels
{
    std::size_t steps = 0;
    QString undo; // the Edit menu's Undo entry, "[...]" when disabled
    QString redo;
    double scale = 0;
};

} // namespace

TEST(PropertiesUndoOnTheDisplay, AFieldEditIsOneNamedStepAndTheSameValueIsNone)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    Journey journey;
    int const console = ::dup(STDOUT_FILENO);
    ZVSApplication* app = nullptr;
    AS_PegLevelObj* peg = nullptr;
    Labels before;
    Labels afterEdit;
    Labels afterSameValue;
    Labels afterUndo;
    Labels afterRedo;
    bool askedToSave = false;
    auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
    auto undo = [&app]() -> UT_UndoRedoManager&
    { return *app->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto read = [&](Labels& into)
    {
        into.steps = undo().GetUndoCount();
        into.scale = peg->GetPegStaticScaleNS();
        for (auto [id, text] : {std::pair{"editUndo", &into.undo}, std::pair{"editRedo", &into.redo}})
            if (GUT_Action* const action = app->GetAccelerators().GetAction(QString::fromLatin1(id)))
            {
                action->validateAction();
                QString const shown = action->GetQAction()->text().remove(QLatin1Char('&'));
                *text = action->GetQAction()->isEnabled() ? shown : "[" + shown + "]";
            }
    };
    // Types `value` into the field and leaves it with Tab; then waits for the field to lose the focus and,
    // when `changes`, for the step.
    auto typeInto = [&](std::string name, QString value, bool changes, Labels& into)
    {
        journey.Then(
            name + ": the field", [] { return ScaleField() != nullptr; },
            [&input]
            {
                QLineEdit* const field = ScaleField();
                field->window()->raise();
                field->window()->activateWindow();
                input.Click(field->mapToGlobal(field->rect().center()));
            });
        journey.Then(
            name + ": typing", [] { return ScaleField() && ScaleField()->hasFocus(); },
            [&input, value]
            {
                input.Tap(Qt::Key_A, Qt::ControlModifier);
                input.Type(value);
                input.Tap(Qt::Key_Tab);
            });
        journey.Then(
            name + ": committed",
            [&, changes]
            {
                // The field commits as the focus leaves it, within the Tab's handling: a commit that changes
                // nothing is done once the field has lost the focus.
                if ((ScaleField() && ScaleField()->hasFocus()) || GUT_ProgressWnd::AnyAtWork())
                    return false;
                return !changes || undo().GetUndoCount() != before.steps;
            },
            [&read, &into] { read(into); });
    };
    // Chooses Edit > Undo or Edit > Redo (`entry`) with the pointer, then waits for the list to have
    // `steps()` steps.
    auto fromEditMenu = [&](std::string name, QString entry, std::function<std::size_t()> steps, Labels& into)
    {
        auto const edit = std::make_shared<QMenu*>(nullptr);
        journey.Then(
            name, [] { return QApplication::activePopupWidget() == nullptr; },
            [&]
            {
                QMenuBar* const bar = app->GetMenuBar();
                for (QAction* const item : bar->actions())
                    if (item->text() == QStringLiteral("&Edit"))
                        input.Click(bar->mapToGlobal(bar->actionGeometry(item).center()));
            });
        journey.Then(
            name + ": the Edit menu",
            [edit, placed = std::make_shared<std::pair<QRect, QElapsedTimer>>()]
            {
                auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu || !menu->isVisible())
                    return false;
                if (menu->geometry() != placed->first || !placed->second.isValid())
                {
                    placed->first = menu->geometry();
                    placed->second.start();
                    return false;
                }
                *edit = menu;
                return placed->second.elapsed() > 200;
            },
            [&input, edit, entry]
            {
                QMenu* const menu = *edit;
                for (QAction* const action : menu->actions())
                    if (action->text().remove(QLatin1Char('&')).startsWith(entry) && action->isEnabled())
                    {
                        input.Click(menu->mapToGlobal(menu->actionGeometry(action).center()));
                        return;
                    }
                menu->close();
            });
        journey.Then(
            name + ": done", [&, steps] { return undo().GetUndoCount() == steps(); },
            [&read, &into] { read(into); });
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            app = &application;
            QTimer::singleShot(90000, &application,
                               [&journey, &before, &afterEdit, &afterSameValue, console]
                               {
                                   std::string const text = "stopped while " + journey.Stage() + " (steps " +
                                                            std::to_string(before.steps) + " before, " +
                                                            std::to_string(afterEdit.steps) +
                                                            " after the edit, " +
                                                            std::to_string(afterSameValue.steps) +
                                                            " after the same value; undo now " +
                                                            afterSameValue.undo.toStdString() + ")\n";
                                   if (::write(console, text.data(), text.size()) < 0)
                                       std::_Exit(97);
                                   std::_Exit(98);
                               });
            journey.Then(
                "waiting for the project",
                [&application]
                {
                    return application.GetWorkingDoc() &&
                           application.GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet();
                },
                [&]
                {
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                    // A peg, as an earlier session would have left it, made the current level.
                    peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), 24);
                    scene.AddLevel(peg, false);
                    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                    if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
                        order->AddLevel(peg->GetLevelId(), true);
                    order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
                    project.GetDopeSheetNotifProxy()->NotifyLevel(
                        nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
                    QWidget* const properties = application.GetPropertiesWnd()
                                                    ? static_cast<QWidget*>(application.GetPropertiesWnd())
                                                    : application.GetPropertyTabsWindow();
                    if (!properties || !properties->isVisible())
                        ShowFromWindowMenu(application, QStringLiteral("Properties"));
                    AS_GlobalCellIteratorObservable.SetSelection(peg);
                    AS_GlobalCellIteratorObservable.SetCurrentPos(
                        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                                       peg->GetLevelId()));
                    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
                    RaiseDock(application.GetPropertiesWnd()
                                  ? static_cast<QWidget*>(application.GetPropertiesWnd())
                                  : application.GetPropertyTabsWindow());
                });
            journey.Then(
                "waiting for the peg page",
                [settled]
                {
                    QLineEdit* const field = ScaleField();
                    if (!field || !field->isVisible() ||
                        !QGuiApplication::primaryScreen()->geometry().contains(GlobalRect(field)))
                        return false;
                    if (GlobalRect(field) != settled->first || !settled->second.isValid())
                    {
                        settled->first = GlobalRect(field);
                        settled->second.start();
                        return false;
                    }
                    return settled->second.elapsed() > 500;
                },
                [&] { read(before); });
            typeInto("the first edit", QStringLiteral("250"), true, afterEdit);
            typeInto("the same value again", QStringLiteral("250"), false, afterSameValue);
            fromEditMenu(
                "Edit > Undo", QStringLiteral("Undo"), [&] { return before.steps; }, afterUndo);
            fromEditMenu(
                "Edit > Redo", QStringLiteral("Redo"), [&] { return before.steps + 1; }, afterRedo);
            journey.Then(
                "quitting", [] { return true; },
                [&]
                {
                    AnswerSaveQuestion(askedToSave);
                    PressQuit(application);
                });
            journey.Start();
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << "stopped while " << journey.Stage();

    // The edit: one step, named by Undo; nothing to redo.
    EXPECT_EQ(afterEdit.steps, before.steps + 1);
    EXPECT_DOUBLE_EQ(afterEdit.scale, 250.0);
    EXPECT_EQ(afterEdit.undo, QStringLiteral("Undo Scale Peg"));
    EXPECT_EQ(afterEdit.redo, before.redo);
    EXPECT_TRUE(afterEdit.redo.startsWith(QLatin1Char('['))) << afterEdit.redo.toStdString();
    // The same value again: no step, the labels as they were.
    EXPECT_EQ(afterSameValue.steps, afterEdit.steps);
    EXPECT_EQ(afterSameValue.undo, afterEdit.undo);
    EXPECT_EQ(afterSameValue.redo, afterEdit.redo);
    // Undo: the old scale back, Redo names the step, Undo what was there before the edit.
    EXPECT_DOUBLE_EQ(afterUndo.scale, before.scale);
    EXPECT_EQ(afterUndo.redo, QStringLiteral("Redo Scale Peg"));
    EXPECT_EQ(afterUndo.undo, before.undo);
    // Redo: as after the edit.
    EXPECT_DOUBLE_EQ(afterRedo.scale, 250.0);
    EXPECT_EQ(afterRedo.undo, afterEdit.undo);
    EXPECT_EQ(afterRedo.redo, afterEdit.redo);
}

TEST(PropertiesUndoApp, AFieldEditIsOneNamedStepAndTheSameValueIsNoneOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "PropertiesUndoOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace properties_undo_app_test
