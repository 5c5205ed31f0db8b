// The library browser's Export and Import Template in the whole program, on the test's own X server with real
// pointer and key input: a rectangle drawn in the drawing view and rubber-banded with the select tool becomes
// a template of the selected library by a click on the browser's Export Template button, one "Export
// Template" step that Ctrl+Z and Ctrl+Shift+Z take back and bring again. A click on Import Template merges
// the selected template into the drawing as one "Import Template" step, taken back and brought again the same
// way. The library and the project saved, closed and opened: the drawing holds the imported strokes and the
// library read again from its file holds the template.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CScrollDrawView.h"
#include "DD_DrawingDragAdapter.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_Action.h"
#include "LibraryAppSupport.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_Frame.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_PreviewCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace template_drawing_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_TEMPLATE_EXPORT";

// Where the run got to, appended to the file the environment names (the child's output is lost).
void Mark(char const* what)
{
    QByteArray const path = qgetenv("ZVS_TEMPLATE_DRAWING_MARKS");
    if (path.isEmpty())
        return;
    if (std::FILE* const file = std::fopen(path.constData(), "a"))
    {
        std::fprintf(file, "%s\n", what);
        std::fclose(file);
    }
}

struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

void RunSteps(std::shared_ptr<std::vector<Step>> const& steps, std::size_t next = 0)
{
    if (next >= steps->size())
        return;
    When((*steps)[next].ready,
         [steps, next]
         {
             (*steps)[next].act();
             RunSteps(steps, next + 1);
         });
}

CScrollDrawView* DrawingEditor(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    return environment ? environment->GetCurrentWindow() : nullptr;
}

ZVSCanvasGL* Canvas(ZVSApplication& application)
{
    CScrollDrawView* const editor = DrawingEditor(application);
    return editor ? dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget()) : nullptr;
}

GR_VectorDrawingObj* CurrentDrawing()
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

std::size_t Strokes(GR_VectorDrawingObj const* drawing)
{
    std::size_t count = 0;
    if (drawing)
        for (GR_Layer* const layer : drawing->GetLayers())
            count += layer->GetStrokeCount();
    return count;
}

bool CurrentToolIs(DT_DrawingToolManager const& tools, int id)
{
    CDrawTool* const tool = tools.GetTool(tools.GetToolType(), id);
    return tool && tools.GetDrawingTool() == tool;
}

QToolButton* Button(TB_Frame* frame, char const* name)
{
    return frame ? frame->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
}

// Whether the floated browser's Export Template button takes a click now: the browser active, the button
// shown, enabled and on top where the click goes. While it does not, the browser is brought back should the
// window manager have left it unmapped or under the main window.
bool ExportTakesAClick(TB_Frame* browser, test_support::ZvsXInput& input, QElapsedTimer& looked)
{
    QToolButton* const button = Button(browser, "exportTemplate");
    if (browser->isActiveWindow() && button && button->isVisible() && button->isEnabled() &&
        QApplication::widgetAt(button->mapToGlobal(button->rect().center())) == button)
        return true;
    if (std::string const done = BringPanelBack(browser->window(), input, looked); !done.empty())
        Mark(done.c_str());
    return false;
}

struct Seen
{
    bool ready = false;
    std::size_t drawn = 0;
    bool exportEnabledBefore = false;
    bool exportEnabledForFolder = true;
    QString exportButtonText;
    int exportButtonRoom = -1;
    std::size_t stepsBeforeExport = 0;
    std::size_t stepsAfterExport = 0;
    QString exportLabel;
    std::vector<std::string> exported;
    std::size_t strokesAfterExport = 0;
    int listed = 0;
    std::size_t undone = 0;
    std::vector<std::string> redone;
    bool importEnabled = false;
    std::size_t stepsBeforeImport = 0;
    std::size_t stepsAfterImport = 0;
    QString importLabel;
    std::size_t imported = 0;
    std::size_t importUndone = 0;
    std::size_t importRedone = 0;
    bool savedAs = false;
    bool librarySaved = false;
    bool reopened = false;
    std::size_t reopenedStrokes = 0;
    std::vector<std::string> reloaded;
    QRect thumbnail;
    bool thumbnailCached = false;
    bool thumbnailOnBase = false;
    QRect preview;
};

// The box of the pixels that differ from the picture's corner, which shows the background: empty when
// the picture shows nothing drawn.
QRect Marked(QImage const& picture)
{
    QRect box;
    if (picture.isNull())
        return box;
    QRgb const back = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != back)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(TemplateDrawingOnTheDisplay, ExportTemplateUndoRedoSaveCloseOpen)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    // A new user's first run: the browser opens the shipped library too.
    QString const base = sandbox.Folder() + QStringLiteral("/merged");
    QString const projectFile = base + QStringLiteral(".zvpd/merged.zvp");
    QString const libraryFolder = sandbox.Folder() + QStringLiteral("/Shapes");
    QDir().mkpath(libraryFolder);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;

    ZVSApplication* program = nullptr;
    TB_CatalogRootNode* root = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const canvas = [&] { return Canvas(*program); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const frame = [&] { return qobject_cast<TB_Frame*>(program->GetTemplateBrowserPtr()); };
    auto const centre = [](QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); };

    // When the floated browser was last brought back to the front, should the window manager leave it away.
    auto const panelLooked = std::make_shared<QElapsedTimer>();
    std::vector<Step> list;
    list.push_back({[&]
                    {
                        return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                               program->GetDrawingToolManager() && DrawingEditor(*program) && frame();
                    },
                    [&]
                    {
                        Mark("step 1");
                        PL_FileSpec file{UT_String(libraryFolder)};
                        file.Add(UT_String("Shapes.zvc"));
                        root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, UT_String("Shapes"));
                        root->Lock(false);
                        root->SetModif(true);
                        root->AddChild(new TB_CatalogNode(root, UT_String("Poses"), true));
                        program->GetMainWindow()->activateWindow();
                    }});
    // The drawing view opens beside the camera view with Ctrl+1, as a new user opens it.
    list.push_back({[&] { return program->GetMainWindow()->isActiveWindow(); },
                    [&] { input.Tap(Qt::Key_1, Qt::ControlModifier); }});
    list.push_back({[&] {
                        return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                               canvas()->window()->isActiveWindow();
                    },
                    [&]
                    {
                        Mark("step 2");
                        DrawingEditor(*program)->giveFocus2ChildWidget();
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_R, Qt::ShiftModifier);
                    }});
    list.push_back({[&] {
                        return CurrentToolIs(tools(), DT_DrawingToolManager::eRectangleTool) &&
                               canvas()->hasFocus();
                    },
                    [&]
                    {
                        Mark("step 3");
                        seen.ready = true;
                        seen.stepsBeforeExport = undo().GetUndoCount();
                        input.Drag(at(0.35, 0.35), at(0.55, 0.6), 20);
                    }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() > seen.stepsBeforeExport; },
                    [&]
                    {
                        Mark("step 4");
                        seen.drawn = Strokes(CurrentDrawing());
                        input.Tap(Qt::Key_V);
                    }});
    list.push_back({[&] { return CurrentToolIs(tools(), DT_DrawingToolManager::eSelectTool); },
                    [&] { input.Drag(at(0.25, 0.25), at(0.65, 0.7), 20); }});
    list.push_back({[&] { return idle() && !tools().GetSelection().Empty(); },
                    [&]
                    {
                        Mark("step 5");
                        // The browser shows the library, selected.
                        TB_Frame* const browser = frame();
                        // On the screen wherever the window was last kept.
                        // The shell docks the browser; floated, it is a window of its own on the screen.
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
                        top->setGeometry(60, 60, 760, 560);
                        top->raise();
                        top->activateWindow();
                        browser->GetTree()->CrtlSyncToRootNodes();
                        browser->activateWindow();
                    }});
    // The user's library clicked in the tree, first a folder of it, then the library itself: the focus leaves
    // the drawing view for the browser. A new template goes into a library, not into one of its folders.
    auto const centreOf = [&](TB_Node const* node)
    {
        TB_LeftTreeCtrl* const tree = frame()->GetTree();
        QTreeWidgetItem* const item = node ? tree->GetItemFromGuid(node->GetId()) : nullptr;
        return item ? tree->viewport()->mapToGlobal(tree->visualItemRect(item).center()) : QPoint();
    };
    auto const poses = [&]() -> TB_Node* { return root->Begin() != root->End() ? *root->Begin() : nullptr; };
    auto const treeTakesAClick = [&](TB_Node const* node)
    {
        TB_LeftTreeCtrl* const tree = frame()->GetTree();
        QPoint const point = centreOf(node);
        if (frame()->isActiveWindow() && !point.isNull() && QApplication::widgetAt(point) == tree->viewport())
            return true;
        if (std::string const done = BringPanelBack(frame()->window(), input, *panelLooked); !done.empty())
            Mark(done.c_str());
        return false;
    };
    auto const selected = [&](TB_Node const* node)
    {
        TB_LeftTreeCtrl* const tree = frame()->GetTree();
        return idle() && tree->GetSelectedItemId() &&
               tree->Items().At(tree->GetSelectedItemId()).GetNode() == node;
    };
    // Whether the Export Template button is enabled once its command has been asked again.
    auto const exportEnabled = [&]
    {
        QToolButton* const button = Button(frame(), "exportTemplate");
        for (QAction* const command : button->actions())
            if (auto* const own = qobject_cast<GUT_Action*>(command->parent()))
                own->validateAction();
        return button->isEnabled();
    };
    list.push_back({[&]
                    {
                        frame()->GetTree()->expandAll();
                        return treeTakesAClick(poses());
                    },
                    [&]
                    {
                        Mark("step 5a");
                        input.Click(centreOf(poses()));
                    }});
    list.push_back({[&] { return selected(poses()); },
                    [&]
                    {
                        Mark("step 5b");
                        seen.exportEnabledForFolder = exportEnabled();
                    }});
    list.push_back({[&] { return treeTakesAClick(root); },
                    [&]
                    {
                        Mark("step 5c");
                        input.Click(centreOf(root));
                    }});
    list.push_back({[&] { return selected(root); }, [&] { Mark("step 5d"); }});
    list.push_back({[&] { return ExportTakesAClick(frame(), input, *panelLooked); },
                    [&]
                    {
                        Mark("step 6");
                        seen.exportEnabledBefore = true;
                        QToolButton* const button = Button(frame(), "exportTemplate");
                        seen.exportButtonText = button->text();
                        seen.exportButtonRoom =
                            button->width() - button->fontMetrics().horizontalAdvance(button->text());
                        seen.stepsBeforeExport = undo().GetUndoCount();
                        input.Click(centre(Button(frame(), "exportTemplate")));
                    }});
    // The right click on the list's free room that opens its menu, and when it was made.
    auto const listClick = [&]
    {
        QWidget* const shown = ListRoom(frame()->GetRightList()->currentWidget());
        input.Click(shown->mapToGlobal(QPoint(shown->width() - 10, shown->height() - 10)), Qt::RightButton);
    };
    auto const listAsked = std::make_shared<QElapsedTimer>();
    list.push_back({[&] { return root->CountChildren() > 1; },
                    [&]
                    {
                        Mark("step 7");
                        seen.stepsAfterExport = undo().GetUndoCount();
                        seen.exportLabel = undo().GetUndoLabel().ToQString();
                        seen.exported = Children(root);
                        seen.strokesAfterExport = Strokes(CurrentDrawing());
                        seen.listed = frame()->GetRightList()->count();
                        // The list's own menu, opened over its free room, turns on the large icons.
                        listClick();
                        listAsked->start();
                    }});
    list.push_back({[&] { return ShownOrClickedAgain(IconsCommand() != nullptr, *listAsked, listClick); },
                    [&]
                    {
                        Mark("step 7a");
                        auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                        input.Click(menu->mapToGlobal(menu->actionGeometry(IconsCommand()).center()));
                    }});
    list.push_back(
        {[&]
         {
             TB_RightListCtrl* const templates = frame()->GetRightList();
             auto* const item =
                 templates->count() > 0 ? dynamic_cast<TB_RightListCtrlItem*>(templates->itemAt(0)) : nullptr;
             return !QApplication::activePopupWidget() &&
                    templates->mode() == UI_MultipleListView::LargeIcons && item && item->IsThumbnailDone();
         },
         [&]
         {
             Mark("step 7b");
             TB_RightListCtrl* const templates = frame()->GetRightList();
             IconViewItem* const entry = templates->itemAt(0)->GetIconEntry();
             QImage const picture = entry->icon().pixmap(80, 80).toImage();
             seen.thumbnail = Marked(picture);
             seen.thumbnailOnBase =
                 !picture.isNull() && picture.pixel(0, 0) == templates->palette().color(QPalette::Base).rgb();
             seen.thumbnailCached =
                 !Marked(templates
                             ->GetItemPixmaps(dynamic_cast<TB_TemplateNode*>(root->CountChildren() > 1
                                                                                 ? *std::next(root->Begin())
                                                                                 : nullptr),
                                              true)
                             .toImage())
                      .isEmpty();
             // A double click shows the template in the preview pane.
             auto* const icons = qobject_cast<QListWidget*>(templates->currentWidget());
             input.DoubleClick(icons->viewport()->mapToGlobal(icons->visualItemRect(entry).center()));
         }});
    list.push_back({[&]
                    {
                        TB_PreviewCtrl* const preview = frame()->GetPreview();
                        auto* const label =
                            preview ? preview->findChild<QLabel*>(QStringLiteral("preview label")) : nullptr;
                        return label && !label->pixmap().isNull() && !label->pixmap().toImage().isNull() &&
                               preview->GetSelectedItemId() != 0;
                    },
                    [&]
                    {
                        Mark("step 7c");
                        auto* const label =
                            frame()->GetPreview()->findChild<QLabel*>(QStringLiteral("preview label"));
                        seen.preview = Marked(label->pixmap().toImage());
                    }});
    // The main window asked for again while a loaded window manager leaves the request untaken.
    auto const mainAsked = std::make_shared<QElapsedTimer>();
    list.push_back({[&] { return ActiveAsked(program->GetMainWindow(), *mainAsked); },
                    [&]
                    {
                        Mark("step 7d");
                        input.Tap(Qt::Key_Z, Qt::ControlModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsBeforeExport; },
                    [&]
                    {
                        seen.undone = root->CountChildren();
                        input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterExport; },
                    [&]
                    {
                        Mark("step 8");
                        seen.redone = Children(root);
                        // Import Template: the template, selected in the list, merged into the drawing.
                        frame()->window()->raise();
                    }});
    auto const browserAsked = std::make_shared<QElapsedTimer>();
    list.push_back({[&]
                    {
                        TB_RightListCtrl* const templates = frame()->GetRightList();
                        return ActiveAsked(frame()->window(), *browserAsked) && templates &&
                               templates->count() > 0;
                    },
                    [&]
                    {
                        Mark("step 10a");
                        TB_RightListCtrl* const templates = frame()->GetRightList();
                        templates->setCurrentItem(templates->itemAt(0));
                        templates->setSelected(templates->itemAt(0), true);
                    }});
    list.push_back({[&]
                    {
                        QToolButton* const button = Button(frame(), "importTemplate");
                        return frame()->isActiveWindow() && button && button->isVisible() &&
                               button->isEnabled() &&
                               QApplication::widgetAt(button->mapToGlobal(button->rect().center())) == button;
                    },
                    [&]
                    {
                        Mark("step 10b");
                        seen.importEnabled = true;
                        seen.stepsBeforeImport = undo().GetUndoCount();
                        input.Click(centre(Button(frame(), "importTemplate")));
                    }});
    list.push_back({[&] { return undo().GetUndoCount() > seen.stepsBeforeImport; },
                    [&]
                    {
                        Mark("step 10c");
                        seen.stepsAfterImport = undo().GetUndoCount();
                        seen.importLabel = undo().GetUndoLabel().ToQString();
                        seen.imported = Strokes(CurrentDrawing());
                    }});
    auto const mainAskedAgain = std::make_shared<QElapsedTimer>();
    list.push_back({[&] { return ActiveAsked(program->GetMainWindow(), *mainAskedAgain); },
                    [&]
                    {
                        Mark("step 10e");
                        input.Tap(Qt::Key_Z, Qt::ControlModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsBeforeImport; },
                    [&]
                    {
                        seen.importUndone = Strokes(CurrentDrawing());
                        input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterImport; },
                    [&]
                    {
                        Mark("step 10d");
                        seen.importRedone = Strokes(CurrentDrawing());
                        program->OnSaveGlobalTemplates();
                        seen.librarySaved = !TB_TemplateMgr::GetInstance()->AreGlobalsTemplateModified();
                        AnswerFileDialog(base);
                        seen.savedAs = program->GetWorkingDoc()->saveAs();
                        program->OnFileClose();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() == nullptr; },
                    [&]
                    {
                        Mark("step 11");
                        AnswerFileDialog(projectFile);
                        program->OnFileOpen();
                    }});
    list.push_back(
        {[&] { return program->GetWorkingDoc() != nullptr && CurrentDrawing(); },
         [&]
         {
             Mark("step 12");
             seen.reopened = true;
             seen.reopenedStrokes = Strokes(CurrentDrawing());
             TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
             if (TB_Frame* const browser = frame(); browser && browser->GetRightList())
                 browser->GetRightList()->ClearListCtrl();
             PL_FileSpec file{UT_String(libraryFolder)};
             file.Add(UT_String("Shapes.zvc"));
             for (TB_CatalogRootNode* const open : std::vector<TB_CatalogRootNode*>(manager->GetRootNodes()))
                 if (open->GetName() == UT_String("Shapes"))
                     manager->DeleteRootNode(open);
             TB_CatalogRootNode* const again = manager->OpenGlobalRootNode(file, true, false, false);
             if (TB_Frame* const browser = frame(); browser && browser->GetTree())
                 browser->GetTree()->CrtlSyncToRootNodes();
             seen.reloaded = Children(again);
             AnswerSaveQuestion();
             PressQuit(*program);
         }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(90000, &application,
                                                            [&application]
                                                            {
                                                                Mark("timed out");
                                                                CloseOpenMenu();
                                                                AnswerSaveQuestion();
                                                                PressQuit(application);
                                                            });
                                         RunSteps(steps);
                                     });
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready);
    ASSERT_GT(seen.drawn, 0u);
    // The button names its command and has the room to show the name, beside Import Template.
    EXPECT_EQ(seen.exportButtonText, QStringLiteral("Export Template"));
    EXPECT_GE(seen.exportButtonRoom, 0);
    EXPECT_TRUE(seen.exportEnabledBefore)
        << "Export Template is enabled with a selection and a writable library";
    EXPECT_FALSE(seen.exportEnabledForFolder) << "a folder of the library selected, Export Template waits";
    ASSERT_EQ(seen.exported.size(), 2u) << "the folder and the template";
    EXPECT_EQ(seen.stepsAfterExport, seen.stepsBeforeExport + 1);
    EXPECT_EQ(seen.exportLabel, QStringLiteral("Export Template"));
    EXPECT_EQ(seen.strokesAfterExport, seen.drawn) << "making a template leaves the drawing as it was";
    EXPECT_EQ(seen.listed, 1) << "the list shows the new template";
    // The large icon is the template's own picture: the rectangle, drawn inside the picture's edges.
    EXPECT_FALSE(seen.thumbnail.isEmpty()) << "the new template's thumbnail shows its drawing";
    EXPECT_GT(seen.thumbnail.width(), 8);
    EXPECT_LT(seen.thumbnail.width(), 80);
    EXPECT_TRUE(seen.thumbnailOnBase) << "a rendered picture on the list's background, not the error icon";
    EXPECT_TRUE(seen.thumbnailCached)
        << "the thumbnail is kept, not rendered again each time it is asked for";
    EXPECT_FALSE(seen.preview.isEmpty()) << "the preview pane shows the template";
    EXPECT_EQ(seen.undone, 1u) << "Ctrl+Z takes the template back, the folder stays";
    EXPECT_EQ(seen.redone, seen.exported) << "Ctrl+Shift+Z brings it again";
    EXPECT_TRUE(seen.importEnabled) << "Import Template is enabled with a template selected and a drawing";
    EXPECT_EQ(seen.stepsAfterImport, seen.stepsBeforeImport + 1);
    EXPECT_EQ(seen.importLabel, QStringLiteral("Import Template"));
    EXPECT_EQ(seen.imported, 2 * seen.drawn) << "the template's strokes join those of the drawing";
    EXPECT_EQ(seen.importUndone, seen.drawn) << "Ctrl+Z takes the imported strokes back";
    EXPECT_EQ(seen.importRedone, seen.imported) << "Ctrl+Shift+Z brings them again";
    EXPECT_TRUE(seen.librarySaved);
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    EXPECT_EQ(seen.reopenedStrokes, seen.imported) << "the drawing with the imported template is kept";
    EXPECT_EQ(seen.reloaded, seen.exported) << "the library on disk holds the template";
}

// A library holds at most 96 templates: at 95 Export Template still runs, and the export that makes the 96th
// tells so with [E1141] and leaves the command disabled.
TEST(TemplateDrawingOnTheDisplay, ExportStopsAtTheTemplateLimit)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    QString const libraryFolder = sandbox.Folder() + QStringLiteral("/Full");
    QDir().mkpath(libraryFolder);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    bool selected = false;
    int listedBefore = 0;
    bool enabledAt95 = false;
    QString notice;
    QString noticeTitle;
    std::size_t afterExport = 0;
    bool disabledAt96 = false;

    ZVSApplication* program = nullptr;
    TB_CatalogRootNode* root = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const canvas = [&] { return Canvas(*program); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const frame = [&] { return qobject_cast<TB_Frame*>(program->GetTemplateBrowserPtr()); };
    auto const centre = [](QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); };
    auto const box = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };

    // When the floated browser was last brought back to the front, should the window manager leave it away.
    auto const panelLooked = std::make_shared<QElapsedTimer>();
    std::vector<Step> list;
    list.push_back({[&]
                    {
                        return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                               program->GetDrawingToolManager() && DrawingEditor(*program) && frame();
                    },
                    [&]
                    {
                        Mark("limit 1");
                        PL_FileSpec file{UT_String(libraryFolder)};
                        file.Add(UT_String("Full.zvc"));
                        root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, UT_String("Full"));
                        root->Lock(false);
                        root->SetModif(true);
                        program->GetMainWindow()->activateWindow();
                    }});
    // The drawing view opens beside the camera view with Ctrl+1, as a new user opens it.
    list.push_back({[&] { return program->GetMainWindow()->isActiveWindow(); },
                    [&] { input.Tap(Qt::Key_1, Qt::ControlModifier); }});
    list.push_back({[&] {
                        return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                               canvas()->window()->isActiveWindow();
                    },
                    [&]
                    {
                        DrawingEditor(*program)->giveFocus2ChildWidget();
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_R, Qt::ShiftModifier);
                    }});
    list.push_back({[&] {
                        return CurrentToolIs(tools(), DT_DrawingToolManager::eRectangleTool) &&
                               canvas()->hasFocus();
                    },
                    [&] { input.Drag(at(0.35, 0.35), at(0.55, 0.6), 20); }});
    list.push_back({[&] { return idle() && Strokes(CurrentDrawing()) > 0; }, [&] { input.Tap(Qt::Key_V); }});
    list.push_back({[&] { return CurrentToolIs(tools(), DT_DrawingToolManager::eSelectTool); },
                    [&] { input.Drag(at(0.25, 0.25), at(0.65, 0.7), 20); }});
    list.push_back(
        {[&] { return idle() && !tools().GetSelection().Empty(); },
         [&]
         {
             Mark("limit 2");
             selected = true;
             // 95 templates made from the drawn level fill the library to one below its limit.
             CDopeSheetObj* const scene = program->GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet();
             auto* const level =
                 dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
             if (scene && level)
             {
                 DD_DrawingDragAdapter drag(*scene, *level);
                 for (int i = 0; i < 95; ++i)
                     root->AddChild(new TB_ZorvaneTemplate(
                         root, UT_String(QStringLiteral("Fill%1.zvt").arg(i, 2, 10, QLatin1Char('0'))),
                         drag));
             }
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
             top->setGeometry(60, 60, 760, 560);
             top->raise();
             top->activateWindow();
             TB_LeftTreeCtrl* const tree = browser->GetTree();
             tree->CrtlSyncToRootNodes();
             tree->setCurrentItem(tree->GetItemFromGuid(root->GetId()));
             browser->activateWindow();
         }});
    list.push_back({[&] {
                        return frame()->GetRightList()->count() == 95 &&
                               ExportTakesAClick(frame(), input, *panelLooked);
                    },
                    [&]
                    {
                        Mark("limit 3");
                        enabledAt95 = true;
                        listedBefore = frame()->GetRightList()->count();
                        input.Click(centre(Button(frame(), "exportTemplate")));
                    }});
    list.push_back({[&] { return box() && box()->isVisible(); },
                    [&]
                    {
                        Mark("limit 4");
                        // The box shows the notice's title over its text.
                        noticeTitle = box()->text();
                        notice = box()->informativeText();
                        afterExport = root->CountChildren();
                        box()->accept();
                    }});
    list.push_back({[&]
                    {
                        QToolButton* const button = Button(frame(), "exportTemplate");
                        return !box() && button && !button->isEnabled();
                    },
                    [&]
                    {
                        Mark("limit 5");
                        disabledAt96 = true;
                        program->OnSaveGlobalTemplates();
                        AnswerSaveQuestion();
                        PressQuit(*program);
                    }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(90000, &application,
                                                            [&application]
                                                            {
                                                                Mark("timed out");
                                                                CloseOpenMenu();
                                                                AnswerSaveQuestion();
                                                                PressQuit(application);
                                                            });
                                         RunSteps(steps);
                                     });
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(selected);
    EXPECT_TRUE(enabledAt95) << "Export Template runs with 95 templates in the library";
    EXPECT_EQ(listedBefore, 95);
    EXPECT_EQ(afterExport, 96u) << "the export made the 96th template";
    EXPECT_EQ(noticeTitle, QStringLiteral("Maximum Number of Template Reached"));
    EXPECT_EQ(notice,
              QStringLiteral("You have reached the maximum number of Template. Please delete some one or "
                             "create a new collection.\n[E1141]"));
    EXPECT_TRUE(disabledAt96) << "with 96 templates the command is disabled";
}

TEST(TemplateDrawing, ExportStopsAtTheTemplateLimitOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "TemplateDrawingOnTheDisplay.ExportStopsAtTheTemplateLimit");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(TemplateDrawing, ExportTemplateOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "TemplateDrawingOnTheDisplay.ExportTemplateUndoRedoSaveCloseOpen");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace template_drawing_app_test
