// A cell of the exposure sheet dragged with the real pointer onto the library browser's list, twice, in the
// whole program on the test's own X server with a window manager: each drag is one gesture and makes one
// template, and the list shows each template once; in the large icons each shows its thumbnail, and a double
// click shows it in the preview pane.
#include "AS_CompositionOrder.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "LibraryAppSupport.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "TB_CatalogRootNode.h"
#include "TB_Frame.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_PreviewCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "UI_MultipleListView.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace library_cell_drag_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_LIBRARY_CELL_DRAG";

// Where the run got to: written at once to the child's output, which the test shows when the run fails,
// hung or not, and appended to the file the environment names, for a run of the child alone.
void Mark(std::string const& what)
{
    LiveMark(what);
    QByteArray const path = qgetenv("ZVS_LIBRARY_CELL_DRAG_MARKS");
    if (path.isEmpty())
        return;
    if (std::FILE* const file = std::fopen(path.constData(), "a"))
    {
        std::fprintf(file, "%s\n", what.c_str());
        std::fclose(file);
    }
}

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

DS_DopeSheetGrid* Grid(MainApplication const& application)
{
    CDopeSheetView* const view = Sheet(application);
    return view && view->GetController() ? view->GetController()->GetGrid() : nullptr;
}

class MoveCounter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
    int moves = 0;
};

struct Seen
{
    bool selected = false;
    int drags = 0;
    std::vector<std::vector<std::string>> templates;
    std::vector<int> listed;
    std::vector<std::size_t> steps;
    std::size_t stepsBefore = 0;
    std::vector<bool> rendered;
    bool previewed = false;
};
} // namespace

TEST(LibraryCellDragOnTheDisplay, EachCellDragMakesOneTemplate)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    QString const libraryFolder = sandbox.Folder() + QStringLiteral("/Cells");
    QDir().mkpath(libraryFolder);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    ZVSApplication* program = nullptr;
    TB_CatalogRootNode* root = nullptr;
    MoveCounter* moves = nullptr;

    auto const frame = [&] { return qobject_cast<TB_Frame*>(program->GetTemplateBrowserPtr()); };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const cell = [&]
    {
        DS_DopeSheetGrid* const grid = Grid(*program);
        return grid->viewport()->mapToGlobal(
            grid->ContentsToViewport(grid->frameCellGeometry(0, 0).center()));
    };
    auto const drop = [&]
    {
        QWidget* const shown = frame()->GetRightList()->currentWidget();
        return shown->mapToGlobal(QPoint(shown->width() * 3 / 4, shown->height() - 12));
    };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };

    // One drag of the selected cell onto the list's free room: pressed, moved past the drag distance in two
    // moves the sheet sees apart, then on to the list once the drag runs, and let go there.
    std::function<void(std::function<void()>)> dragCell;
    dragCell = [&](std::function<void()> then)
    {
        QPoint const from = cell();
        QPoint const to = drop();
        Mark("drag from " + std::to_string(from.x()) + "," + std::to_string(from.y()) + " to " +
             std::to_string(to.x()) + "," + std::to_string(to.y()));
        input.MoveTo(from);
        input.Press();
        // A press a loaded server with a window manager lost is made again, as a user presses again when
        // nothing happened.
        auto const pressed = std::make_shared<QElapsedTimer>();
        pressed->start();
        When(
            [&, from, pressed]
            {
                if (QApplication::mouseButtons() & Qt::LeftButton)
                    return true;
                if (pressed->elapsed() > 2000)
                {
                    QWidget* const there = QApplication::widgetAt(from);
                    Mark(std::string("pressed again, under the pointer ") +
                         (there ? there->metaObject()->className() : "nothing"));
                    input.Release();
                    input.MoveTo(from);
                    input.Press();
                    pressed->start();
                }
                return false;
            },
            [&, from, to, then]
            {
                Mark("pressed");
                moves->moves = 0;
                input.MoveTo(from + QPoint(0, 2));
                QPoint const past = from + (to - from) * (3 * QApplication::startDragDistance()) /
                                               std::max(1, (to - from).manhattanLength());
                When([&] { return moves->moves > 0; }, [&input, past] { input.MoveTo(past); });
                When([&] { return Sheet(*program)->IsDoDrag(); },
                     [&, past, to, then]
                     {
                         Mark("drag running");
                         // One step a turn of the event loop, so that the X connection does not merge them.
                         auto step = std::make_shared<int>(0);
                         auto pace = std::make_shared<std::function<void()>>();
                         *pace = [&, step, pace, past, to, then]
                         {
                             if (++*step <= 12)
                             {
                                 input.MoveTo(past + (to - past) * *step / 12);
                                 QTimer::singleShot(15, program, *pace);
                                 return;
                             }
                             input.Release();
                             When([&] { return idle() && !Sheet(*program)->IsDoDrag(); },
                                  [&, then]
                                  {
                                      // Whatever the drop leaves for later runs before the look.
                                      QTimer::singleShot(
                                          400, program,
                                          [&, then]
                                          {
                                              Mark("dropped");
                                              ++seen.drags;
                                              seen.templates.push_back(Children(root));
                                              seen.listed.push_back(frame()->GetRightList()->count());
                                              seen.steps.push_back(undo().GetUndoCount());
                                              std::string names;
                                              for (std::string const& name : Children(root))
                                                  names += name + " ";
                                              Mark("templates " + names + "listed " +
                                                   std::to_string(seen.listed.back()) + " steps " +
                                                   std::to_string(seen.steps.back() - seen.stepsBefore) +
                                                   " modal " +
                                                   std::to_string(QApplication::activeModalWidget() !=
                                                                  nullptr));
                                              then();
                                          });
                                  });
                         };
                         (*pace)();
                     });
            });
    };

    bool asked = false;
    auto const quit = [&]
    {
        Mark("quit");
        // The library is written first, so that quitting asks about the project only.
        program->OnSaveGlobalTemplates();
        AnswerSaveQuestion(asked);
        PressQuit(*program);
    };

    // The list's own menu, opened over its free room, turns on the large icons: every template made by a drag
    // shows a picture rendered on the list's background (the error icon is clear at its edges); a double
    // click shows the last one in the preview pane.
    auto const icons = [&]
    {
        Mark("icons");
        auto const click = [&]
        {
            QWidget* const shown = ListRoom(frame()->GetRightList()->currentWidget());
            input.Click(shown->mapToGlobal(QPoint(shown->width() - 10, shown->height() - 10)),
                        Qt::RightButton);
        };
        auto const menuAsked = std::make_shared<QElapsedTimer>();
        click();
        menuAsked->start();
        When([click, menuAsked] { return ShownOrClickedAgain(IconsCommand() != nullptr, *menuAsked, click); },
             [&]
             {
                 auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 input.Click(menu->mapToGlobal(menu->actionGeometry(IconsCommand()).center()));
                 When(
                     [&]
                     {
                         TB_RightListCtrl* const templates = frame()->GetRightList();
                         if (QApplication::activePopupWidget() ||
                             templates->mode() != UI_MultipleListView::LargeIcons)
                             return false;
                         for (int row = 0; row < templates->count(); ++row)
                             if (auto* const item =
                                     dynamic_cast<TB_RightListCtrlItem*>(templates->itemAt(row));
                                 !item || !item->IsThumbnailDone())
                                 return false;
                         return true;
                     },
                     [&]
                     {
                         TB_RightListCtrl* const templates = frame()->GetRightList();
                         QRgb const base = templates->palette().color(QPalette::Base).rgb();
                         for (int row = 0; row < templates->count(); ++row)
                         {
                             QImage const picture =
                                 templates->itemAt(row)->GetIconEntry()->icon().pixmap(80, 80).toImage();
                             seen.rendered.push_back(!picture.isNull() && picture.pixel(0, 0) == base);
                         }
                         auto* const view = qobject_cast<QListWidget*>(templates->currentWidget());
                         IconViewItem* const last = templates->itemAt(templates->count() - 1)->GetIconEntry();
                         input.DoubleClick(
                             view->viewport()->mapToGlobal(view->visualItemRect(last).center()));
                         When(
                             [&]
                             {
                                 TB_PreviewCtrl* const preview = frame()->GetPreview();
                                 auto* const label =
                                     preview ? preview->findChild<QLabel*>(QStringLiteral("preview label"))
                                             : nullptr;
                                 return idle() && label && !label->pixmap().isNull() &&
                                        preview->GetSelectedItemId() != 0;
                             },
                             [&]
                             {
                                 seen.previewed = true;
                                 quit();
                             });
                     });
             });
    };

    auto const begin = [&]
    {
        Mark("begin");
        // The sheet, from the Window menu.
        for (QAction* const item : program->GetMenuBar()->actions())
            if (item->menu() && item->text() == QStringLiteral("&Window"))
            {
                emit item->menu()->aboutToShow();
                for (QAction* const entry : item->menu()->actions())
                    if (entry->text() == QStringLiteral("Exposure Sheet"))
                        entry->trigger();
            }
        PL_FileSpec file{UT_String(libraryFolder)};
        file.Add(UT_String("Cells.zvc"));
        root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, UT_String("Cells"));
        root->Lock(false);
        root->SetModif(true);
        auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
        When(
            [&, settled]
            {
                DS_DopeSheetGrid* const grid = Grid(*program);
                if (!grid || !grid->isVisible() || grid->numLevels() < 1 || grid->viewport()->height() < 60)
                    return false;
                QRect const place(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
                if (place != settled->first || !settled->second.isValid())
                {
                    settled->first = place;
                    settled->second.start();
                    return false;
                }
                return settled->second.elapsed() > 500;
            },
            [&]
            {
                CDopeSheetView& view = *Sheet(*program);
                for (QWidget* w = &view; w; w = w->parentWidget())
                    if (auto* const dock = qobject_cast<QDockWidget*>(w))
                    {
                        dock->raise();
                        break;
                    }
                Mark("sheet settled");
                moves = new MoveCounter(program);
                Grid(*program)->viewport()->installEventFilter(moves);
                // The browser floated beside the sheet, showing the library.
                TB_Frame* const browser = frame();
                QDockWidget* dock = nullptr;
                for (QWidget* w = browser; w && !dock; w = w->parentWidget())
                    dock = qobject_cast<QDockWidget*>(w);
                browser->show();
                QWidget* top = browser->window();
                if (dock)
                {
                    dock->setFloating(true);
                    dock->show();
                    top = dock;
                }
                QPoint const sheetAt = Grid(*program)->viewport()->mapToGlobal(QPoint(0, 0));
                int const right = sheetAt.x() + Grid(*program)->viewport()->width();
                top->setGeometry(std::min(right + 20, 1280 - 600), 40, 560, 460);
                top->raise();
                TB_LeftTreeCtrl* const tree = browser->GetTree();
                tree->CrtlSyncToRootNodes();
                tree->setCurrentItem(tree->GetItemFromGuid(root->GetId()));
                // The first cell of the first element, selected with a click.
                Sheet(*program)->activateWindow();
                input.Click(cell());
                auto const looked = std::make_shared<QElapsedTimer>();
                When(
                    [&, top, looked]
                    {
                        DS_DopeSheetGrid* const grid = Grid(*program);
                        QWidget* const list = frame()->GetRightList()->currentWidget();
                        if (!idle() || grid->selectionModel()->selectedIndexes().size() != 1 ||
                            !list->isVisible())
                            return false;
                        if (QApplication::widgetAt(drop()) ==
                            list->window()->childAt(list->window()->mapFromGlobal(drop())))
                            return true;
                        if (std::string const done = BringPanelBack(top, input, *looked); !done.empty())
                            Mark(done);
                        return false;
                    },
                    [&]
                    {
                        Mark("cell selected");
                        seen.selected = true;
                        seen.stepsBefore = undo().GetUndoCount();
                        dragCell([&] { dragCell(icons); });
                    });
            });
    };

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(60000, &application,
                                                            [&]
                                                            {
                                                                Mark("timed out");
                                                                CloseOpenMenu();
                                                                quit();
                                                            });
                                         When(
                                             [&]
                                             {
                                                 return application.GetWorkingDoc() &&
                                                        application.GetEditors().size() == 4 &&
                                                        application.GetTemplateBrowserPtr();
                                             },
                                             begin);
                                     });
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.selected);
    ASSERT_EQ(seen.drags, 2) << "the [mark] lines of the output show where the run got to";
    ASSERT_EQ(seen.templates.size(), 2u);
    EXPECT_EQ(seen.templates[0].size(), 1u) << "the first drag makes one template";
    EXPECT_EQ(seen.templates[1].size(), 2u) << "the second drag makes one more";
    EXPECT_EQ(seen.listed[0], 1);
    EXPECT_EQ(seen.listed[1], 2) << "the list shows each template once";
    EXPECT_EQ(seen.steps[0], seen.stepsBefore + 1) << "one undo step a drag";
    EXPECT_EQ(seen.steps[1], seen.stepsBefore + 2) << "one undo step a drag";
    EXPECT_EQ(seen.rendered, (std::vector<bool>{true, true})) << "each template shows its rendered thumbnail";
    EXPECT_TRUE(seen.previewed) << "the preview pane shows the template double-clicked";
}

TEST(LibraryCellDrag, EachCellDragMakesOneTemplateOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "LibraryCellDragOnTheDisplay.EachCellDragMakesOneTemplate");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace library_cell_drag_app_test
