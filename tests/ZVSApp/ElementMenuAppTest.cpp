// The Element menu of the running program, as a first-time user meets it, on the test's own X server with a
// window manager: it holds every element the program makes, each with its key where it has one, and its Add
// Element... dialog makes one element of each kind of its list, each as one undo step; asked for a bone with
// no skeleton to hold it, it says why it makes none. The project is saved, and opened again in a new run from
// the start page, with every element it made.
//
// Pointer and keys are real X input (XTEST).
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "SU_FileListWidget.h"
#include "ScopedTempRoot.h"
#include "TL_VelmarTimeline.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace element_menu_app_test
{

using namespace app_test;
using namespace peg_journey_support;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_ELEMENT_MENU";

// The levels of the current scene of each level type.
std::map<int, int> LevelsByType(MainApplication const& application)
{
    std::map<int, int> counts;
    CDopeSheetObj* const scene = Scene(application);
    AS_SPCompositionOrder* const order = scene ? scene->GetSPCompositionOrder() : nullptr;
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned>(i)))
            ++counts[level->GetLevelType().GetType()];
    return counts;
}

int Total(std::map<int, int> const& counts)
{
    int total = 0;
    for (auto const& [type, count] : counts)
        total += count;
    return total;
}

QDialog* AddElementDialog()
{
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->findChild<QComboBox*>(QStringLiteral("m_typeComboBox"))
               ? dialog
               : nullptr;
}

QComboBox* KindList()
{
    return AddElementDialog() ? AddElementDialog()->findChild<QComboBox*>(QStringLiteral("m_typeComboBox"))
                              : nullptr;
}

QMessageBox* Message()
{
    auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

// One kind of the dialog's list: its label, and the level type the element it makes has.
struct Kind
{
    char const* label;
    int type;
};

// What one choice in the dialog did.
struct Made
{
    std::string label;
    int ofItsType = -1;
    int others = -1;
    int steps = -1;
    std::string message;
};

} // namespace

TEST(ElementMenuOnTheDisplay, TheElementMenuMakesEveryElementEachInOneStep)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    ZVSApplication* program = nullptr;
    std::vector<std::string> failures;
    auto const undoCount = [&]
    {
        CAnimationSetObj* const project = Project(*program);
        return project ? static_cast<int>(project->GetUndoRedoManager()->GetUndoCount()) : -1;
    };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const active = [&]
    { return program->GetMainWindow()->isActiveWindow() && idle() && !QApplication::activePopupWidget(); };
    std::vector<std::string> menuItems;
    std::map<std::string, std::string> keys;
    std::vector<Made> made;
    bool asked = false;

    Journey journey;
    // Opens Element > the item, by clicks.
    auto const fromElementMenu = [&](std::string const& name, QString const& item)
    {
        journey.ThenMarked(name + ": Element", Held(active, 200),
                           [&] { input.Click(MenuTitleAt(*program, QStringLiteral("Element"))); });
        journey.ThenMarked(
            name + ": item", [item] { return PopupItem(item) != nullptr && PopupItem(item)->isEnabled(); },
            [&, item] { input.Click(PopupItemAt(PopupItem(item))); });
    };
    journey.ThenMarked("start page", Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 500),
                       [&] { input.Tap(Qt::Key_Return); });
    journey.ThenMarked("document",
                       Held(
                           [&]
                           {
                               return program->GetWorkingDoc() && Timeline(*program) &&
                                      Timeline(*program)->isVisible() && !StartPage() &&
                                      AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && active();
                           },
                           500),
                       [&] { input.Click(MenuTitleAt(*program, QStringLiteral("Element"))); });
    // What the menu offers, read once it is open.
    journey.ThenMarked(
        "menu open", [] { return PopupItem(QStringLiteral("New Parent Peg")) != nullptr; },
        [&]
        {
            auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (QAction* const action : menu->actions())
                if (!action->isSeparator())
                {
                    std::string const text = action->text().remove(QLatin1Char('&')).toStdString();
                    menuItems.push_back(text);
                    keys[text] = action->shortcut().toString().toStdString();
                }
            input.Tap(Qt::Key_Escape);
        });
    journey.ThenMarked("menu closed", Held(active, 200), [] {});

    // Kinds in the dialog's order, but the skeleton before the bone that goes into it; a bone asked for
    // first, with no skeleton in the scene.
    std::vector<Kind> const kinds = {
        {"Bone", -1},
        {"Drawing", AS_DopeSheetLevelType::eVectorDrawing},
        {"Image", AS_DopeSheetLevelType::eBitmapDrawing},
        {"Sound", AS_DopeSheetLevelType::eSound},
        {"Peg", AS_DopeSheetLevelType::ePeg},
        {"Camera", AS_DopeSheetLevelType::eCamera},
        {"Media", AS_DopeSheetLevelType::eMedia},
        {"Skeleton Effect", AS_DopeSheetLevelType::eSkeleton},
        {"Bone", AS_DopeSheetLevelType::eBone},
        {"Colour Transform Effect", AS_DopeSheetLevelType::eEffect},
        {"Clipping Effect", AS_DopeSheetLevelType::eEffect},
        {"Drop Shadow Effect", AS_DopeSheetLevelType::eEffect},
        {"Annotation", AS_DopeSheetLevelType::eVectorDrawing},
    };
    auto before = std::make_shared<std::map<int, int>>();
    auto stepsBefore = std::make_shared<int>(0);
    // How deep the event loops are nested while the dialog is up: its OK has been handled to the end, the
    // element made or refused, once the steps run from a shallower loop again with no work under way (work
    // that reports its progress processes events as it goes).
    auto dialogLoop = std::make_shared<int>(0);
    for (std::size_t n = 0; n < kinds.size(); ++n)
    {
        Kind const kind = kinds[n];
        std::string const name = std::to_string(n) + " " + kind.label;
        fromElementMenu(name, QStringLiteral("Add Element..."));
        journey.ThenMarked(name + ": dialog", Held([] { return KindList() != nullptr; }, 300),
                           [&, before, stepsBefore, dialogLoop]
                           {
                               *dialogLoop = QThread::currentThread()->loopLevel();
                               *before = LevelsByType(*program);
                               *stepsBefore = undoCount();
                               QComboBox* const list = KindList();
                               input.Click(list->mapToGlobal(list->rect().center()));
                           });
        journey.ThenMarked(name + ": list open",
                           Held(
                               [kind]
                               {
                                   QComboBox* const list = KindList();
                                   return list && list->view() && list->view()->isVisible() &&
                                          list->findText(QString::fromUtf8(kind.label)) >= 0;
                               },
                               200),
                           [&, kind]
                           {
                               QComboBox* const list = KindList();
                               QAbstractItemView* const view = list->view();
                               QModelIndex const index =
                                   list->model()->index(list->findText(QString::fromUtf8(kind.label)), 0);
                               view->scrollTo(index);
                               input.Click(view->viewport()->mapToGlobal(view->visualRect(index).center()));
                           });
        journey.ThenMarked(
            name + ": chosen",
            Held(
                [kind]
                {
                    QComboBox* const list = KindList();
                    return list && !list->view()->isVisible() &&
                           list->currentText() == QString::fromUtf8(kind.label);
                },
                200),
            [&]
            {
                auto* const buttons =
                    AddElementDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
                input.Click(buttons->getOKButton()->mapToGlobal(buttons->getOKButton()->rect().center()));
            });
        journey.ThenMarked(
            name + ": done",
            [&, dialogLoop]
            {
                // A message the add shows is up in a loop of its own, within the OK's handling.
                return !AddElementDialog() && idle() &&
                       (Message() || (QThread::currentThread()->loopLevel() < *dialogLoop &&
                                      !GUT_ProgressWnd::AnyAtWork()));
            },
            [&, kind, before, stepsBefore]
            {
                Made one;
                one.label = kind.label;
                if (QMessageBox* const box = Message())
                {
                    one.message = box->text().toStdString();
                    box->accept();
                }
                std::map<int, int> after = LevelsByType(*program);
                one.ofItsType = kind.type < 0 ? 0 : after[kind.type] - (*before)[kind.type];
                // A skeleton comes with its bone and skin groups, a clipping effect with the group of its
                // mattes: groups are not elements of their own.
                int const groups =
                    after[AS_DopeSheetLevelType::eParamGroup] - (*before)[AS_DopeSheetLevelType::eParamGroup];
                one.others = Total(after) - Total(*before) - one.ofItsType - groups;
                one.steps = undoCount() - *stepsBefore;
                made.push_back(one);
            });
        if (kind.type == AS_DopeSheetLevelType::eSkeleton)
            journey.ThenMarked(
                name + ": skeleton current", Held(active, 200),
                [&]
                {
                    // The skeleton's row clicked in the timeline, so that the bone goes into it.
                    CDopeSheetObj* const scene = Scene(*program);
                    AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
                    for (int i = 0; i < order->GetSize(); ++i)
                        if (AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned>(i));
                            level && level->GetLevelType().GetType() == AS_DopeSheetLevelType::eSkeleton)
                            input.Click(RowOnScreen(*program, level));
                });
    }
    journey.ThenMarked("all made", Held(active, 300),
                       [&]
                       {
                           program->GetMainWindow()->activateWindow();
                           AnswerFileDialog(sandbox.Folder() + QStringLiteral("/elements"));
                           input.Tap(Qt::Key_S, Qt::ControlModifier);
                       });
    std::map<int, int> saved;
    journey.ThenMarked(
        "saved",
        Held([&]
             { return !program->GetWorkingDoc()->IsDocumentDirty() && !QApplication::activeModalWidget(); }),
        [&]
        {
            saved = LevelsByType(*program);
            AnswerSaveQuestion(asked);
            PressQuit(*program);
        });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(150000, &application,
                                          [&]
                                          {
                                              failures.push_back("timed out at " + journey.Stage());
                                              journey.Stop();
                                              if (QWidget* const popup = QApplication::activePopupWidget())
                                                  popup->close();
                                              if (QWidget* const modal = QApplication::activeModalWidget())
                                                  modal->close();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(160000, &application, [] { QCoreApplication::exit(98); });
                       journey.Start();
                   });
    temp.reset();
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage();

    // Every element the sheet and the timeline make, in the Element menu, with their keys.
    for (char const* item :
         {"New Scene", "Add Element...", "New Drawing Element", "New Image Element", "New Media Element",
          "New Sound Element", "New Peg", "New Parent Peg", "New Skeleton", "New Bone", "New Colour Effect",
          "New Clip Effect", "New Drop Shadow Effect", "New Camera"})
        EXPECT_NE(std::find(menuItems.begin(), menuItems.end(), item), menuItems.end()) << item;
    EXPECT_EQ(keys["New Peg"], "Ctrl+Alt+G");
    EXPECT_EQ(keys["New Parent Peg"], "Ctrl+Alt+Shift+G");
    EXPECT_EQ(keys["New Skeleton"], "Ctrl+Alt+K");
    EXPECT_EQ(keys["New Drawing Element"], "Ctrl+Alt+D");
    EXPECT_EQ(keys["New Bone"], "Ctrl+Alt+B");

    ASSERT_EQ(made.size(), kinds.size());
    // The bone asked for before any skeleton: a message that says why, and nothing made.
    EXPECT_NE(made[0].message.find("skeleton"), std::string::npos) << made[0].message;
    EXPECT_EQ(made[0].steps, 0);
    EXPECT_EQ(made[0].others, 0);
    for (std::size_t n = 1; n < made.size(); ++n)
    {
        EXPECT_EQ(made[n].ofItsType, 1) << made[n].label;
        EXPECT_EQ(made[n].others, 0) << made[n].label;
        EXPECT_EQ(made[n].steps, 1) << made[n].label;
        EXPECT_EQ(made[n].message, "") << made[n].label;
    }
    EXPECT_FALSE(asked) << "the project was saved before quitting";

    // Opened again in a new run from the start page's recent files: every element is there.
    failures.clear();
    std::map<int, int> reopened;
    Journey again;
    again.ThenMarked("start page again",
                     Held([] { return StartPage() && StartPage()->isActiveWindow() && RecentEntry(); }, 500),
                     [&] { input.Click(RecentEntry()->mapToGlobal(RecentEntry()->rect().center())); });
    again.ThenMarked("reopened",
                     Held(
                         [&]
                         {
                             return program->GetWorkingDoc() && !StartPage() && Timeline(*program) &&
                                    Timeline(*program)->isVisible() && active();
                         },
                         800),
                     [&]
                     {
                         reopened = LevelsByType(*program);
                         AnswerSaveQuestion(asked);
                         PressQuit(*program);
                     });
    RunResult const second =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(40000, &application,
                                          [&]
                                          {
                                              failures.push_back("timed out at " + again.Stage());
                                              again.Stop();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(50000, &application, [] { QCoreApplication::exit(98); });
                       again.Start();
                   });
    temp.reset();
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(second.exitCode, 0) << again.Stage() << "\n" << second.err;
    ASSERT_TRUE(again.Done()) << "stopped at " << again.Stage();
    EXPECT_EQ(reopened, saved);
    EXPECT_EQ(reopened[AS_DopeSheetLevelType::eSkeleton], 1);
    EXPECT_EQ(reopened[AS_DopeSheetLevelType::eBone], 1);
    EXPECT_EQ(reopened[AS_DopeSheetLevelType::eEffect], 3);
}

TEST(ElementMenuApp, TheElementMenuMakesEveryElementEachInOneStepOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ElementMenuOnTheDisplay.*");
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace element_menu_app_test
