// The library browser floated out of the window and used with the real pointer, in the whole program on the
// test's own X server with a window manager: a stroke drawn in the drawing view; the browser's title
// double-clicked floats it; the tree's menu, opened on the Local library, makes a catalog with its New
// Catalog item clicked, and the name typed for it sticks; the list's menu turns on the large icons with its
// Icons item clicked; then the drawing's row of the timeline dragged onto the list's free room, twice: each
// drag is one undo step and one template, named after the row and put into name editing at once; the second
// gets a name of its own, so that the user sees it is a second template; each shows its thumbnail with the
// stroke.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CScrollDrawView.h"
#include "LibraryAppSupport.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "TB_CatalogNode.h"
#include "TB_Frame.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_RightListCtrl.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UI_MultipleListView.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace floated_library_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_FLOATED_LIBRARY";

CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

ZVSCanvasGL* DrawingCanvas(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget()) : nullptr;
}

TL_VelmarTimeline* Timeline(MainApplication const& application)
{
    return qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow));
}

TB_Frame* Browser(ZVSApplication& application)
{
    return qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
}

QDockWidget* DockOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* const dock = qobject_cast<QDockWidget*>(w))
            return dock;
    return nullptr;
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

// A click of the real pointer on the open popup's item: hovered first, as a hand does, then clicked.
void ClickPopupItem(test_support::ZvsXInput& input, QAction* item)
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QPoint const at = menu->mapToGlobal(menu->actionGeometry(item).center());
    input.MoveTo(at + QPoint(-4, 0));
    input.MoveTo(at);
    input.Click(at);
}

// The line editor a name is being typed into inside `view`, or null.
QLineEdit* NameEditorIn(QWidget* view)
{
    auto* const editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && editor->isVisible() && view && view->isAncestorOf(editor) ? editor : nullptr;
}

// The middle of the drawing level's row in the timeline's layers view, on the screen.
QPoint DrawingRow(ZVSApplication& application, DopeSheetLevelId level)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    CDopeSheetObj const* const scene = Project(application)->GetCurrentDopeSheet();
    int const row = timeline->GetLayerList().GetRowOfInternalIndex(
        scene->GetSPCompositionOrder()->GetIdxFromLevelId(level));
    QWidget* const layers = timeline->GetLayersView().GetWidget();
    return layers->mapToGlobal(QPoint(layers->width() / 2, TL_TimelineViewBase::kTop +
                                                               row * TL_Layer::GetLayerHeight() +
                                                               TL_Layer::GetLayerHeight() / 2));
}

// Pixels of a picture that are not the background.
int Drawn(QImage const& picture, QRgb background)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < qGray(background) - 60)
                ++count;
    return count;
}

struct Seen
{
    bool stroked = false;
    bool floated = false;
    bool treeMenu = false;
    std::string newCatalog;
    std::string typedName;
    bool listMenu = false;
    bool icons = false;
    std::size_t stepsBefore = 0;
    std::vector<std::vector<std::string>> templates;
    std::vector<std::size_t> steps;
    std::vector<std::string> editing;
    std::vector<bool> rendered;
    std::vector<int> drawn;
    std::vector<std::string> marks;
};
} // namespace

TEST(FloatedLibraryOnTheDisplay, PopupItemsTakeThePointerAndTimelineRowsDragInAsTemplates)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    ZVSApplication* program = nullptr;
    DopeSheetLevelId drawingLevel;
    TB_CatalogNode* catalog = nullptr;
    std::size_t strokeBase = 0;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](std::string const& what)
    {
        seen.marks.push_back(what + " " + std::to_string(clock.elapsed()) + " ms");
        LiveMark(seen.marks.back());
    };

    auto const undo = [&]() -> UT_UndoRedoManager& { return *Project(*program)->GetUndoRedoManager(); };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const dock = [&] { return DockOf(Browser(*program)); };
    auto const tree = [&] { return Browser(*program)->GetTree(); };
    auto const list = [&] { return Browser(*program)->GetRightList(); };
    auto const room = [&] { return ListRoom(list()->currentWidget()); };
    auto const listRoom = [&]
    {
        QWidget* const space = room();
        return space->mapToGlobal(QPoint(space->width() * 3 / 4, space->height() - 16));
    };
    auto const canvasAt = [&](double x, double y)
    {
        ZVSCanvasGL* const canvas = DrawingCanvas(*program);
        return canvas->mapToGlobal(QPoint(int(canvas->width() * x), int(canvas->height() * y)));
    };
    bool asked = false;
    auto const quit = [&]
    {
        AnswerSaveQuestion(asked);
        PressQuit(*program);
    };

    // What the waits look at, for a run that stops.
    auto const State = [&]
    {
        std::string text;
        text += "editors " + std::to_string(program->GetEditors().size());
        text += " browser " + std::to_string(Browser(*program) != nullptr);
        text += " timeline " + std::to_string(Timeline(*program) && Timeline(*program)->isVisible());
        text += " canvas " + std::to_string(DrawingCanvas(*program) && DrawingCanvas(*program)->isVisible());
        text += " active " + std::to_string(program->GetMainWindow()->isActiveWindow());
        text += " level " + std::to_string(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != nullptr);
        return text;
    };
    Journey journey;
    journey.Then(
        "document",
        [&]
        {
            return program->GetWorkingDoc() && program->GetEditors().size() == 4 && Browser(*program) &&
                   Timeline(*program) && Timeline(*program)->isVisible() && DrawingCanvas(*program) &&
                   AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        },
        [&]
        {
            mark("document");
            // The drawing view, as its tab shows it.
            program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
            program->GetMainWindow()->activateWindow();
        });
    journey.Then(
        "drawing view",
        [&]
        {
            ZVSCanvasGL* const canvas = DrawingCanvas(*program);
            return canvas->isVisible() && canvas->isValid() && canvas->window()->isActiveWindow();
        },
        [&]
        {
            drawingLevel = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()->GetLevelId();
            strokeBase = undo().GetUndoCount();
            input.Drag(canvasAt(0.40, 0.35), canvasAt(0.60, 0.65), 20);
        });
    journey.Then(
        "stroke", [&] { return idle() && undo().GetUndoCount() > strokeBase; },
        [&]
        {
            mark("stroke");
            seen.stroked = true;
            // The browser's panel, shown where the workspace docks it.
            dock()->show();
            dock()->raise();
        });
    // A double click on the title floats the panel. On a loaded server its two clicks may come further apart
    // than a double click's time, and the panel stays docked: the user double-clicks again.
    auto const floatAsked = std::make_shared<QElapsedTimer>();
    journey.Then(
        "title shown",
        [&]
        {
            QWidget* const title = dock()->titleBarWidget();
            return Browser(*program)->isVisible() && title && title->isVisible() && title->width() > 40;
        },
        [&]
        {
            QWidget* const title = dock()->titleBarWidget();
            input.DoubleClick(title->mapToGlobal(QPoint(title->width() / 2, title->height() / 2)));
            floatAsked->start();
        });
    // Where the panel was last seen, since when it has stayed there, and when it was last brought back.
    struct Placed
    {
        QRect frame;
        QElapsedTimer still;
        QElapsedTimer looked;
    };
    auto const placed = std::make_shared<Placed>();
    // The right clicks that open the tree's menu on the Local library and the list's menu on its free room.
    // A window manager on a loaded server may leave the floated panel under the main window: it is brought
    // to the front again before each click, as the user would from the task bar, so that the click reaches
    // the panel and not the window under it.
    auto const toFront = [&]
    {
        dock()->raise();
        dock()->activateWindow();
        input.BringToFront(dock()->winId());
    };
    auto const localCentre = [&]
    {
        QTreeWidgetItem* const local =
            tree()->findItems(QStringLiteral("Local"), Qt::MatchExactly, 0).value(0);
        return tree()->viewport()->mapToGlobal(tree()->visualItemRect(local).center());
    };
    auto const treeClick = [&]
    {
        toFront();
        input.Click(localCentre(), Qt::RightButton);
    };
    auto const listClick = [&]
    {
        toFront();
        QWidget* const space = room();
        input.Click(space->mapToGlobal(QPoint(space->width() - 12, space->height() - 12)), Qt::RightButton);
    };
    auto const treeAsked = std::make_shared<QElapsedTimer>();
    auto const listAsked = std::make_shared<QElapsedTimer>();
    journey.Then(
        "floated",
        [&, floatAsked]
        {
            if (idle() && dock()->isFloating() && dock()->isVisible())
                return true;
            if (!dock()->isFloating() && floatAsked->elapsed() > 2500)
            {
                mark("double-clicked again");
                QWidget* const title = dock()->titleBarWidget();
                input.DoubleClick(title->mapToGlobal(QPoint(title->width() / 2, title->height() / 2)));
                floatAsked->start();
            }
            return false;
        },
        [&]
        {
            mark("floated");
            seen.floated = true;
            // Where the user moves it: over the window's right side, clear of the timeline's rows.
            dock()->setGeometry(660, 200, 600, 480);
            dock()->raise();
            dock()->activateWindow();
        });
    journey.Then(
        "placed",
        [&, placed]
        {
            QRect const now = dock()->frameGeometry();
            if (now != placed->frame || !placed->still.isValid())
            {
                placed->frame = now;
                placed->still.start();
                return false;
            }
            QTreeWidgetItem* const local =
                tree()->findItems(QStringLiteral("Local"), Qt::MatchExactly, 0).value(0);
            if (placed->still.elapsed() <= 500 || !local || !tree()->isVisible())
                return false;
            // The panel is on top where the click goes.
            if (QApplication::widgetAt(localCentre()) == tree()->viewport())
                return true;
            if (std::string const done = BringPanelBack(dock(), input, placed->looked); !done.empty())
                mark(done);
            return false;
        },
        [&, treeAsked]
        {
            treeClick();
            treeAsked->start();
        });
    journey.Then(
        "tree menu",
        [&, treeAsked] {
            return ShownOrClickedAgain(PopupItem(QStringLiteral("New Catalog")) != nullptr, *treeAsked,
                                       treeClick);
        },
        [&]
        {
            mark("tree menu");
            seen.treeMenu = true;
            ClickPopupItem(input, PopupItem(QStringLiteral("New Catalog")));
        });
    journey.Then(
        "new catalog",
        [&]
        {
            TB_ItemElem const& selected = tree()->GetSelectedItemElem();
            return idle() && !QApplication::activePopupWidget() && selected.GetCatalogNode() &&
                   selected.GetCatalogNode()->GetParentNode() &&
                   selected.GetCatalogNode()->GetParentNode()->GetName().utf8() == "Local" &&
                   NameEditorIn(tree());
        },
        [&]
        {
            catalog = tree()->GetSelectedItemElem().GetCatalogNode();
            seen.newCatalog = catalog->GetName().utf8();
            NameEditorIn(tree())->selectAll();
            input.Type(QStringLiteral("Walks"));
            input.Tap(Qt::Key_Return);
        });
    journey.Then(
        "catalog named", [&] { return !NameEditorIn(tree()) && catalog->GetName().utf8() == "Walks"; },
        [&]
        {
            mark("catalog named");
            seen.typedName = catalog->GetName().utf8();
            listClick();
            listAsked->start();
        });
    journey.Then(
        "list menu",
        [&, listAsked] { return ShownOrClickedAgain(IconsCommand() != nullptr, *listAsked, listClick); },
        [&]
        {
            mark("list menu");
            seen.listMenu = true;
            ClickPopupItem(input, IconsCommand());
        });
    journey.Then(
        "icons",
        [&]
        {
            return idle() && !QApplication::activePopupWidget() &&
                   list()->mode() == UI_MultipleListView::LargeIcons && list()->currentWidget()->isVisible();
        },
        [&]
        {
            mark("icons");
            seen.icons = true;
            seen.stepsBefore = undo().GetUndoCount();
        });
    // One drag of the drawing's row onto the list's free room, and what it left once it has settled.
    for (int drag = 0; drag < 2; ++drag)
    {
        journey.Then(
            "drag " + std::to_string(drag + 1),
            [&] { return idle() && !QGuiApplication::overrideCursor() && !NameEditorIn(list()); },
            [&] { PacedDrag(input, program, DrawingRow(*program, drawingLevel), listRoom(), 16); });
        journey.Then(
            "dropped " + std::to_string(drag + 1),
            [&, drag]
            {
                // The drop's last deed is to offer the new template's name for editing, from the event loop.
                return idle() && !QGuiApplication::overrideCursor() &&
                       Children(catalog).size() >= static_cast<std::size_t>(drag + 1) && NameEditorIn(list());
            },
            [&]
            {
                mark("dropped");
                seen.templates.push_back(Children(catalog));
                seen.steps.push_back(undo().GetUndoCount() - seen.stepsBefore);
                QLineEdit* const editor = NameEditorIn(list());
                seen.editing.push_back(editor ? editor->text().toStdString() : std::string());
                // The name offered is taken as it is.
                if (editor)
                    input.Tap(Qt::Key_Return);
            });
    }
    journey.Then(
        "thumbnails",
        [&]
        {
            TB_RightListCtrl* const templates = list();
            if (NameEditorIn(templates) || templates->count() != 2)
                return false;
            for (int row = 0; row < templates->count(); ++row)
                if (auto* const item = dynamic_cast<TB_RightListCtrlItem*>(templates->itemAt(row));
                    !item || !item->IsThumbnailDone())
                    return false;
            return true;
        },
        [&]
        {
            mark("thumbnails");
            TB_RightListCtrl* const templates = list();
            QRgb const base = templates->palette().color(QPalette::Base).rgb();
            for (int row = 0; row < templates->count(); ++row)
            {
                QImage const picture =
                    templates->itemAt(row)->GetIconEntry()->icon().pixmap(80, 80).toImage();
                seen.rendered.push_back(!picture.isNull() && picture.pixel(0, 0) == base);
                seen.drawn.push_back(picture.isNull() ? 0 : Drawn(picture, base));
            }
            quit();
        });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(90000, &application,
                                          [&]
                                          {
                                              mark("timed out at " + journey.Stage() + ": " + State());
                                              journey.Stop();
                                              CloseOpenMenu();
                                              quit();
                                          });
                       journey.Start();
                   });
    temp.reset();
    for (std::string const& line : seen.marks)
        std::printf("%s\n", line.c_str());
    for (std::size_t i = 0; i < seen.templates.size(); ++i)
    {
        std::string names;
        for (std::string const& name : seen.templates[i])
            names += name + " ";
        std::printf("drag %zu: templates %s, steps %zu, editing \"%s\"\n", i + 1, names.c_str(),
                    seen.steps[i], seen.editing[i].c_str());
    }
    for (std::size_t i = 0; i < seen.drawn.size(); ++i)
        std::printf("thumbnail %zu: %d drawn pixels\n", i + 1, seen.drawn[i]);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
    EXPECT_TRUE(seen.stroked);
    EXPECT_TRUE(seen.floated);
    // The floated panel's menus take the pointer's clicks.
    EXPECT_TRUE(seen.treeMenu);
    EXPECT_FALSE(seen.newCatalog.empty());
    EXPECT_EQ(seen.typedName, "Walks");
    EXPECT_TRUE(seen.listMenu);
    EXPECT_TRUE(seen.icons);
    // Each drag of the row is one step and one template; the second is named apart and offered for renaming.
    ASSERT_EQ(seen.templates.size(), 2u);
    EXPECT_EQ(seen.templates[0].size(), 1u);
    ASSERT_EQ(seen.templates[1].size(), 2u);
    EXPECT_EQ(seen.steps, (std::vector<std::size_t>{1, 2}));
    EXPECT_NE(seen.templates[1][0], seen.templates[1][1]);
    std::string const first = seen.templates[0][0];
    std::string const second = seen.templates[1][0] == first ? seen.templates[1][1] : seen.templates[1][0];
    EXPECT_EQ(first.rfind("Drawing", 0), 0u) << first;
    EXPECT_EQ(second.rfind("Drawing", 0), 0u) << second;
    // A template made from dropped levels is named after them and its name offered for editing at once.
    EXPECT_EQ(seen.editing[0], first);
    EXPECT_EQ(seen.editing[1], second) << "the second template's name is offered for editing";
    // Each shows a thumbnail rendered on the list's background, with the stroke in it.
    EXPECT_EQ(seen.rendered, (std::vector<bool>{true, true}));
    ASSERT_EQ(seen.drawn.size(), 2u);
    EXPECT_GT(seen.drawn[0], 10);
    EXPECT_GT(seen.drawn[1], 10);
}

TEST(FloatedLibrary, PopupItemsTakeThePointerAndTimelineRowsDragInAsTemplatesOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "FloatedLibraryOnTheDisplay.PopupItemsTakeThePointerAndTimelineRowsDragInAsTemplates");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace floated_library_app_test
