// The art library in the whole program, on the test's own X server with a window manager: Window > Art
// Library shows the panel with the open library's templates, and a template dragged from it onto the drawing
// editor (the list's own drag, let go over the view) becomes part of the scene in one undo step, which Ctrl+Z
// takes back; redone, it is saved, closed and opened again with the level. A second run makes the panel only
// when the menu first asks for it and drags the template from its icon with the real pointer.
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "DB_RegisterObjList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DropMode.h"
#include "DD_QtDragSource.h"
#include "GR_VectorDrawingObj.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "ScopedTempRoot.h"
#include "TB_ArtLibrary.h"
#include "TB_CatalogRootNode.h"
#include "TB_CategoriesSelector.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UI_MultipleListView.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace art_library_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_ART_LIBRARY";

CScrollDrawView* DrawingEditor(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    return environment ? environment->GetCurrentWindow() : nullptr;
}

TB_ArtLibrary* Panel(ZVSApplication& application)
{
    return application.GetArtLibrary();
}

std::vector<std::string> LevelNames(CAnimationSetObj const* project)
{
    std::vector<std::string> names;
    if (!project || !project->GetCurrentDopeSheet())
        return names;
    for (auto const& element : project->GetCurrentDopeSheet()->GetLevelList())
        if (element.GetLevel() && !element.IsDeleted())
            names.push_back(element.GetLevel()->GetLevelName().utf8());
    return names;
}

// A library of the user's, "Props", holding one template "Walk": drawing 1 held two frames, then drawing 2,
// made in a scene of its own project as the library keeps levels dragged into it.
TB_CatalogRootNode* MakePropsLibrary(QString const& folder)
{
    QDir().mkpath(folder + QStringLiteral("/Props"));
    TB_CatalogRootNode* const root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(
        PL_FileSpec(UT_String(folder + QStringLiteral("/Props/Props.zvc"))), UT_String("Props"));
    if (!root)
        return nullptr;
    root->Lock(false);

    CAnimationSetObj scratch;
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = scratch.GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scratch"), scratch.GetMainPaletteList());
    scratch.AddDopeSheet(scene, -1);
    scratch.GetMainPaletteList()->AddNewScene(id);
    auto* walk = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene->GetNextLevelId()));
    scene->AddLevel(walk, false);
    for (int n : {1, 2})
        walk->CreateDopeSheetDrawingObj(UT_String(QString::number(n)))
            ->SetDrawingObj(new GR_VectorDrawingObj);
    walk->CreateCells(0, false, 3);
    walk->SetCellDrawingId(walk->GetDrawing(UT_String("1"))->GetDrawingId(), 0, 2);
    walk->SetCellDrawingId(walk->GetDrawing(UT_String("2"))->GetDrawingId(), 2);
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String("Walk"), id);
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
    descriptor->AddSequence(0, walk->GetCellCount());
    descriptors->AddObjectDescriptor(descriptor, true);
    DD_DrawingLevelDrop drop(*walk);
    DB_RegisterObjList registers;
    auto* dragged = new DD_DragLevel;
    dragged->SetProperties(drop.CreateLevelProperties(), true);
    dragged->AddSequence(
        0, drop.CreateSequence(0, walk->GetCellCount(), registers, DD_DragMode(), id, nullptr), true);
    levels->AddLevel(dragged, true);
    DD_DragObject drag(levels, descriptors, nullptr);
    root->AddChild(new TB_ZorvaneTemplate(root, UT_String("Walk.zvt"), drag));
    return root;
}

// A drop as the window system delivers it at the end of a drag.
bool Drop(QWidget* target, QPoint const& at, DD_DragObject const& object, DD_DropMode const& offered)
{
    DD_DragSource source;
    DD_QtDragSource const native(source, target);
    std::unique_ptr<QMimeData> const data(native.CreateMimeData(offered, object));
    Qt::DropActions const actions = DD_QtDragSource::SupportedActions(offered);
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The Art Library item of the Window menu as the user sees it: the menu fills itself as it opens.
QAction* WindowMenuItem(ZVSApplication& application)
{
    QMenuBar* const bar = application.GetMainWindow()->findChild<QMenuBar*>();
    if (!bar)
        return nullptr;
    for (QAction* const title : bar->actions())
    {
        QMenu* const menu = title->menu();
        if (!menu || title->text().remove(QLatin1Char('&')) != QStringLiteral("Window"))
            continue;
        emit menu->aboutToShow();
        for (QAction* const action : menu->actions())
            if (action->objectName() == QStringLiteral("ArtLibraryWindowShowHide") && action->isVisible())
                return action;
    }
    return nullptr;
}
} // namespace

TEST(ArtLibraryOnTheDisplay, OpensFromTheWindowMenuAndATemplateDragsIntoTheDrawingView)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    bool menuItem = false;
    bool shown = false;
    int templates = 0;
    std::vector<std::string> before;
    std::vector<std::string> dropped;
    std::vector<std::string> undone;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterDrop = 0;
    bool askedToSave = false;
    std::string gaveUp;
    QString const base = sandbox.Folder() + QStringLiteral("/with-art");
    QString const projectFile = base + QStringLiteral(".zvpd/with-art.zvp");
    std::optional<test_support::ScopedTempRoot> temp;
    bool savedAs = false;
    std::vector<std::string> reopened;
    bool accepted = false;
    ZVSApplication* program = nullptr;
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(50000, &application,
                               [&application, &gaveUp, &askedToSave]
                               {
                                   // What the panel showed when the test gave up, for the failure message.
                                   TB_ArtLibrary* const panel = Panel(application);
                                   gaveUp = std::string(panel ? "made, " : "not made, ") +
                                            (panel && panel->isVisible() ? "visible, " : "hidden, ") +
                                            std::to_string(panel ? panel->GetRightList()->count() : -1) +
                                            " templates, " +
                                            std::to_string(panel ? panel->GetSelector()->Items().size() : 0) +
                                            " libraries";
                                   AnswerSaveQuestion(askedToSave);
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            // A library of props the user opened in the library browser after the art library was made:
            // the panel shows it when it is opened.
            bool const made = MakePropsLibrary(sandbox.Folder() + QStringLiteral("/libraries")) != nullptr;
            EXPECT_TRUE(made);
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    return application.GetWorkingDoc() && editor && editor->GetCanvasWidget() &&
                           WindowMenuItem(application);
                },
                [&]
                {
                    QAction* const item = WindowMenuItem(application);
                    menuItem = item->isEnabled() && item->text().contains(QStringLiteral("Art Library"));
                    // A new workspace keeps the drawing view at the side: the user switches the editor in
                    // the middle to it and works there.
                    application.switchToDrawing(application.GetCameraEnvironment()->GetCurrentWindow());
                    QWidget* const window = application.GetMainWindow();
                    window->move(0, 0);
                    window->resize(1200, 900);
                    window->raise();
                    item->trigger();
                });
            When(
                [&application]
                {
                    TB_ArtLibrary* const panel = Panel(application);
                    CScrollDrawView* const editor = DrawingEditor(application);
                    QWidget* const canvas = editor ? editor->GetCanvasWidget() : nullptr;
                    return panel && panel->isVisible() && panel->GetRightList()->count() > 0 && canvas &&
                           canvas->isVisible() && canvas->width() > 50;
                },
                [&]
                {
                    TB_ArtLibrary* const panel = Panel(application);
                    shown = true;
                    templates = panel->GetRightList()->count();
                    QWidget* const window = panel->window();
                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                    // The panel beside the editor's canvas, where the user would have it.
                    window->move(canvas->mapToGlobal(QPoint(canvas->width() + 20, 0)));
                    window->raise();
                    before = LevelNames(project());
                    stepsBefore = project()->GetUndoRedoManager()->GetUndoCount();
                    When([window] { return window->isVisible(); },
                         [&, panel, canvas]
                         {
                             // The first template, as the list's own drag hands it over, let go over the
                             // middle of the drawing view.
                             TB_RightListCtrl* const list = panel->GetRightList();
                             DD_DropMode offered;
                             std::unique_ptr<DD_DragObject> const object(list->GetDragObject(
                                 list->Items().At(list->GetItemId(list->itemAt(0))), offered));
                             accepted = object && Drop(canvas, canvas->rect().center(), *object, offered);
                             dropped = LevelNames(project());
                             stepsAfterDrop = project()->GetUndoRedoManager()->GetUndoCount();
                             QWidget* const main = application.GetMainWindow();
                             main->activateWindow();
                             When([main] { return main->isActiveWindow(); },
                                  [&]
                                  {
                                      input.Tap(Qt::Key_Z, Qt::ControlModifier);
                                      When([&] { return project() && LevelNames(project()) != dropped; },
                                           [&]
                                           {
                                               undone = LevelNames(project());
                                               input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                                               When([&]
                                                    { return project() && LevelNames(project()) == dropped; },
                                                    [&]
                                                    {
                                                        // Saved, closed and opened again: the template's
                                                        // level is part of the stored project.
                                                        temp.emplace();
                                                        AnswerFileDialog(base);
                                                        savedAs = application.GetWorkingDoc()->saveAs();
                                                        AnswerSaveQuestion(askedToSave);
                                                        AnswerSaveQuestion(askedToSave);
                                                        application.OnFileClose();
                                                        When(
                                                            [&] {
                                                                return application.GetWorkingDoc() == nullptr;
                                                            },
                                                            [&]
                                                            {
                                                                AnswerFileDialog(projectFile);
                                                                application.OnFileOpen();
                                                                When(
                                                                    [&] {
                                                                        return application.GetWorkingDoc() !=
                                                                               nullptr;
                                                                    },
                                                                    [&]
                                                                    {
                                                                        reopened = LevelNames(project());
                                                                        AnswerSaveQuestion(askedToSave);
                                                                        AnswerSaveQuestion(askedToSave);
                                                                        PressQuit(application);
                                                                    });
                                                            });
                                                    });
                                           });
                                  });
                         });
                });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(menuItem) << "Window > Art Library is offered";
    ASSERT_TRUE(shown) << "the art library when the test gave up: " << gaveUp;
    EXPECT_GT(templates, 0);
    EXPECT_TRUE(accepted) << "the drawing view takes the template";
    EXPECT_GT(dropped.size(), before.size()) << "the template's level came into the scene";
    EXPECT_EQ(stepsAfterDrop, stepsBefore + 1) << "the drop is one step";
    EXPECT_EQ(undone, before);
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(reopened, dropped) << "the reopened project holds the template's level";
}

// The same template dragged by the user: the button pressed on its icon in the panel, the pointer moved over
// the drawing view and let go there, all of it real X input.
TEST(ArtLibraryOnTheDisplay, ATemplateDraggedWithThePointerFromItsIconDropsIntoTheDrawingView)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    bool shown = false;
    bool madeBefore = true;
    // How far the run came, for the failure message.
    std::string stage = "waiting for the project";
    std::vector<std::string> before;
    std::vector<std::string> dropped;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterDrop = 0;
    bool askedToSave = false;
    ZVSApplication* program = nullptr;
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    auto const finish = [&]
    {
        dropped = LevelNames(project());
        stepsAfterDrop = project() ? project()->GetUndoRedoManager()->GetUndoCount() : 0;
        AnswerSaveQuestion(askedToSave);
        AnswerSaveQuestion(askedToSave);
        PressQuit(*program);
    };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(40000, &application, finish);
            EXPECT_NE(MakePropsLibrary(sandbox.Folder() + QStringLiteral("/libraries")), nullptr);
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    return application.GetWorkingDoc() && editor && editor->GetCanvasWidget() &&
                           WindowMenuItem(application);
                },
                [&]
                {
                    // Nothing of the panel exists before the menu asks for it.
                    madeBefore = Panel(application) != nullptr;
                    application.switchToDrawing(application.GetCameraEnvironment()->GetCurrentWindow());
                    QWidget* const window = application.GetMainWindow();
                    window->move(0, 0);
                    window->resize(1200, 900);
                    window->raise();
                    WindowMenuItem(application)->trigger();
                    stage = "waiting for the panel to show its templates";
                });
            When(
                [&application]
                {
                    TB_ArtLibrary* const panel = Panel(application);
                    CScrollDrawView* const editor = DrawingEditor(application);
                    QWidget* const canvas = editor ? editor->GetCanvasWidget() : nullptr;
                    return panel && panel->isVisible() && panel->GetRightList()->count() > 0 && canvas &&
                           canvas->isVisible() && canvas->width() > 50;
                },
                [&]
                {
                    TB_ArtLibrary* const panel = Panel(application);
                    shown = true;
                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                    // The panel over the right part of the main window, its list beside the canvas's middle.
                    QPoint const place = canvas->mapToGlobal(QPoint(canvas->width() - 300, 0));
                    panel->window()->move(place);
                    panel->window()->raise();
                    before = LevelNames(project());
                    stepsBefore = project()->GetUndoRedoManager()->GetUndoCount();
                    TB_RightListCtrl* const list = panel->GetRightList();
                    stage = "waiting for the icon and the drawing view to be uncovered";
                    // The icon's middle and the point of the drawing view where it is let go, as the screen
                    // shows them once the window manager has placed the panel: the drag waits until the
                    // icon is uncovered under the one and the drawing view under the other.
                    QListWidget* const icons = list->GetIconView();
                    auto const from = [icons] {
                        return icons->viewport()->mapToGlobal(icons->visualItemRect(icons->item(0)).center());
                    };
                    auto const to = [canvas]
                    { return canvas->mapToGlobal(QPoint(canvas->width() / 3, canvas->height() / 2)); };
                    When(
                        [list, icons, canvas, from, to]
                        {
                            QWidget* const target = QApplication::widgetAt(to());
                            return list->isVisible() && QApplication::widgetAt(from()) == icons->viewport() &&
                                   target && (target == canvas || canvas->isAncestorOf(target));
                        },
                        [&, list, from, to]
                        {
                            stage = "dragging";
                            PacedDrag(input, list, from(), to(), 20);
                            When([&] { return project() && LevelNames(project()) != before; }, finish);
                        });
                });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(madeBefore) << "the art library is made when it is first shown";
    ASSERT_TRUE(shown);
    EXPECT_GT(dropped.size(), before.size()) << "the template's level came into the scene; " << stage;
    EXPECT_EQ(stepsAfterDrop, stepsBefore + 1) << "the drop is one step";
}

// The art library as a new user first opens it, with the libraries the program ships: Window > Art Library
// shows the templates of a catalog as icons, drawn on the screen (not a blank white panel).
TEST(ArtLibraryOnTheDisplay, ShowsTheShippedTemplatesAsIconsOnTheScreen)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    int templates = -1;
    int libraries = -1;
    long inked = -1;
    bool painted = false;
    // The screen is looked at no more than ten times a second: each look grabs the whole screen.
    QElapsedTimer looked;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            GiveUpAfter(application, kRunGiveUpMs);
            When([&application] { return application.GetWorkingDoc() && WindowMenuItem(application); },
                 [&application]
                 {
                     application.GetMainWindow()->move(0, 0);
                     application.GetMainWindow()->resize(1200, 900);
                     WindowMenuItem(application)->trigger();
                 });
            // What the screen shows where the panel's list is: icons and their names ink a good part of
            // the list once it has painted them; a blank list inks nothing however long it is given.
            When(
                [&application, &looked, &inked]
                {
                    TB_ArtLibrary* const panel = Panel(application);
                    if (!panel || !panel->isVisible() || panel->GetRightList()->count() == 0)
                        return false;
                    if (looked.isValid() && looked.elapsed() < 100)
                        return false;
                    looked.start();
                    QWidget* const list = panel->GetRightList();
                    QImage const screen = panel->screen()->grabWindow(0).toImage();
                    QRect const where =
                        QRect(list->mapToGlobal(QPoint(0, 0)), list->size()).intersected(screen.rect());
                    QImage const area = screen.copy(where);
                    inked = 0;
                    for (int y = 0; y < area.height(); ++y)
                        for (int x = 0; x < area.width(); ++x)
                            if (qGray(area.pixel(x, y)) < 200)
                                ++inked;
                    return inked > 2000;
                },
                [&]
                {
                    painted = true;
                    TB_ArtLibrary* const panel = Panel(application);
                    templates = panel->GetRightList()->count();
                    libraries = static_cast<int>(panel->GetSelector()->Items().size());
                    PressQuit(application);
                });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(libraries, 0);
    EXPECT_GT(templates, 0) << "the panel lists the templates of a catalog";
    EXPECT_TRUE(painted) << "the list on the screen never showed its icons; inked pixels at the last look: "
                         << inked;
}

TEST(ArtLibrary, ShowsTheShippedTemplatesAsIconsOnTheScreenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "ArtLibraryOnTheDisplay.ShowsTheShippedTemplatesAsIconsOnTheScreen");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(ArtLibrary, OpensFromTheWindowMenuAndATemplateDragsIntoTheDrawingViewOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "ArtLibraryOnTheDisplay.OpensFromTheWindowMenuAndATemplateDragsIntoTheDrawingView");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(ArtLibrary, ATemplateDraggedWithThePointerFromItsIconDropsIntoTheDrawingViewOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay,
        "ArtLibraryOnTheDisplay.ATemplateDraggedWithThePointerFromItsIconDropsIntoTheDrawingView");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace art_library_app_test
