// The template library browser in the whole program: a template dragged from the browser's list onto the
// camera view makes its level in one undo step, Ctrl+Z and Ctrl+Shift+Z take it back and bring it again, a
// catalog dragged onto another with Ctrl held is copied there; then Save As, the global library saved, Close
// and Open: the level is in the scene and the library read again from its file holds the copy. The drags are
// sent as the events their drops receive, with the payload the browser's drag sources write.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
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
#include "DD_QtDragSource.h"
#include "DT_DrawingToolManager.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "PL_Keyboard.h"
#include "SceneFixtures.h"
#include "ScopedTempRoot.h"
#include "TB_CatalogRootNode.h"
#include "TB_Frame.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UI_Accelerators.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"
#include "ZvsXvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace template_browser_app_test
{

using namespace app_test;

namespace
{
// Where the run got to, in the child's output.
void Step(char const* what)
{
    std::fprintf(stderr, "step: %s\n", what);
}

// "Walk": drawing 1 held two frames, then drawing 2, as a template of the catalog.
TB_ZorvaneTemplate* AddWalk(TB_CatalogNode* catalog)
{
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
    auto* node = new TB_ZorvaneTemplate(catalog, UT_String("Walk.zvt"), drag);
    catalog->AddChild(node);
    return node;
}

std::vector<std::string> LevelNames(CAnimationSetObj const* project)
{
    std::vector<std::string> names;
    CDopeSheetObj const* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return names;
    for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName().utf8());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Children(TB_CatalogNode const* catalog)
{
    std::vector<std::string> names;
    if (catalog)
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            names.push_back((*it)->GetName().utf8());
    return names;
}

TB_CatalogNode* ChildCatalog(TB_CatalogNode* catalog, char const* name)
{
    if (catalog)
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            if ((*it)->AsCatalog() && (*it)->GetName() == UT_String(name))
                return (*it)->AsCatalog();
    return nullptr;
}

// The user works on the level's first cell, as after clicking it in the sheet.
void MakeCurrent(CDopeSheetObj& scene, AS_DrawingLevelObj* level)
{
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                       level->GetLevelId()));
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
}

CScrollDrawView* CameraEditor(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() == application.GetCameraEnvironment())
            return editor;
    return nullptr;
}
} // namespace

namespace
{
// The modifier keys the program reads "now", held by the test.
class HeldKeys : public PL_KeyboardState
{
public:
    HeldKeys() { PL_Keyboard::SetKeyboardState(this); }
    ~HeldKeys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    HeldKeys(HeldKeys const&) = delete;
    HeldKeys& operator=(HeldKeys const&) = delete;
    Qt::KeyboardModifiers CurrentModifiers() const override { return modifiers; }
    bool IsSpaceDown() const override { return false; }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The payload the program's drag source writes for `object`, entered, moved and dropped at the centre of
// `at` in `target`; whether the drop was taken.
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
} // namespace

TEST(TemplateBrowser, DragTemplateAndCatalogUndoRedoSaveCloseOpen)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    QString const base = sandbox.Folder() + QStringLiteral("/browsed");
    QString const projectFile = base + QStringLiteral(".zvpd/browsed.zvp");
    QString const libraryFolder = sandbox.Folder() + QStringLiteral("/Moves");
    QDir().mkpath(libraryFolder);
    std::optional<test_support::ScopedTempRoot> temp;

    std::vector<std::string> before, dropped, undone, redone, reopened, copied, reloadedCopy;
    std::size_t stepsBefore = 0, stepsAfterDrop = 0;
    bool templateTaken = false, catalogTaken = false, savedAs = false, saved = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            ZVSApplication* const program = &application;
            auto project = [program]
            { return program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
            When(
                [&application]
                {
                    CScrollDrawView* const editor = CameraEditor(application);
                    return application.GetWorkingDoc() && editor && editor->GetCanvasWidget() &&
                           qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                },
                [&, project]
                {
                    auto* const frame = qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                    PL_FileSpec file{UT_String(libraryFolder)};
                    file.Add(UT_String("Moves.zvc"));
                    TB_CatalogRootNode* const root =
                        TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, UT_String("Moves"));
                    root->Lock(false);
                    auto* a = new TB_CatalogNode(root, UT_String("A"), true);
                    root->AddChild(a);
                    auto* b = new TB_CatalogNode(root, UT_String("B"), true);
                    root->AddChild(b);
                    AddWalk(a);
                    frame->ConnectToAnimationSet(project());
                    TB_LeftTreeCtrl* const tree = frame->GetTree();
                    TB_RightListCtrl* const list = frame->GetRightList();
                    Step(tree && list ? "panes" : "no panes");
                    if (!tree || !list)
                    {
                        PressQuit(application);
                        return;
                    }
                    tree->resize(300, 400);
                    tree->expandAll();
                    tree->setCurrentItem(tree->GetItemFromGuid(a->GetId()));

                    // The template from the list onto the camera view.
                    before = LevelNames(project());
                    UT_UndoRedoManager* const undo = project()->GetUndoRedoManager();
                    stepsBefore = undo->GetUndoCount();
                    DD_DropMode offered;
                    std::unique_ptr<DD_DragObject> const walk(
                        list->GetDragObject(list->Items().At(list->GetItemId(list->itemAt(0))), offered));
                    QWidget* const canvas = CameraEditor(application)->GetCanvasWidget();
                    Step(walk ? "template drop" : "no template");
                    templateTaken = walk && Drop(canvas, canvas->rect().center(), *walk, offered);
                    dropped = LevelNames(project());
                    stepsAfterDrop = undo->GetUndoCount();
                    QWidget* const window = application.GetMainWindow();
                    window->activateWindow();
                    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
                    undone = LevelNames(project());
                    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    redone = LevelNames(project());

                    // Catalog A onto catalog B with Ctrl held.
                    {
                        HeldKeys keys;
                        keys.modifiers = Qt::ControlModifier;
                        std::unique_ptr<DD_DragObject> const catalog(a->ConvertToDragObject());
                        DD_DropMode both;
                        both.m_copy = true;
                        both.m_move = true;
                        QTreeWidgetItem* const target = tree->GetItemFromGuid(b->GetId());
                        Step(target ? "catalog drop" : "no catalog item");
                        QPoint const at = target ? tree->visualItemRect(target).center() : QPoint();
                        catalogTaken = catalog && Drop(tree->viewport(), at, *catalog, both);
                    }
                    copied = Children(ChildCatalog(ChildCatalog(root, "B"), "A"));

                    auto* const document = dynamic_cast<ZVSDocument*>(application.GetWorkingDoc());
                    savedAs = document && document->SaveAsTo(PL_FileSpec(UT_String(base)));
                    application.OnSaveGlobalTemplates();
                    saved = !TB_TemplateMgr::GetInstance()->AreGlobalsTemplateModified();
                    AnswerSaveQuestion();
                    application.OnFileClose();
                    When([&application] { return application.GetWorkingDoc() == nullptr; },
                         [&, root]
                         {
                             application.fileOpen(PL_FileSpec(UT_String(projectFile)));
                             When([&application] { return application.GetWorkingDoc() != nullptr; },
                                  [&, root]
                                  {
                                      reopened = LevelNames(application.GetWorkingDoc()->GetAnimationSet());
                                      // The library read again from its file.
                                      TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
                                      PL_FileSpec libraryFile{UT_String(libraryFolder)};
                                      libraryFile.Add(UT_String("Moves.zvc"));
                                      auto* const browser =
                                          qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                                      if (browser && browser->GetRightList())
                                          browser->GetRightList()->ClearListCtrl();
                                      manager->DeleteRootNode(root);
                                      TB_CatalogRootNode* const again =
                                          manager->OpenGlobalRootNode(libraryFile, true, false, false);
                                      // The browser shows the libraries as they now are.
                                      if (browser && browser->GetTree())
                                          browser->GetTree()->CrtlSyncToRootNodes();
                                      reloadedCopy = Children(ChildCatalog(ChildCatalog(again, "B"), "A"));
                                      AnswerSaveQuestion();
                                      PressQuit(application);
                                  });
                         });
                });
        });
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> withWalk(before);
    withWalk.push_back("Walk");
    std::sort(withWalk.begin(), withWalk.end());
    EXPECT_TRUE(templateTaken);
    EXPECT_EQ(dropped, withWalk);
    EXPECT_EQ(stepsAfterDrop, stepsBefore + 1) << "the drop is one step";
    EXPECT_EQ(undone, before);
    EXPECT_EQ(redone, withWalk);
    EXPECT_TRUE(catalogTaken);
    EXPECT_EQ(copied, std::vector<std::string>{"Walk.zvt"}) << "the catalog was copied with Ctrl held";
    EXPECT_TRUE(savedAs);
    EXPECT_TRUE(saved) << "the global library was written";
    EXPECT_EQ(reopened, withWalk);
    EXPECT_EQ(reloadedCopy, std::vector<std::string>{"Walk.zvt"})
        << "the library on disk holds the copy" << run.err;
}

} // namespace template_browser_app_test

namespace template_browser_app_test
{
namespace
{
// Answers the next `count` save questions with don't-save, one after the other.
void AnswerSaveQuestions(int count)
{
    When(
        []
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        },
        [count]
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (count > 1)
                AnswerSaveQuestions(count - 1);
            for (QAbstractButton* const button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                {
                    button->click();
                    break;
                }
        });
}
} // namespace

// A template copied from a catalog's list with Ctrl+C and pasted with Ctrl+V into another catalog: the
// keys of the running program reach the library, the copy lands in one undo step. It runs after another
// program run of the process, whose application is gone: the commands still go to the widget that has the
// focus in the application that runs now.
TEST(TemplateBrowser, CopyAndPasteATemplateIntoACatalogWithTheKeys)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    QString const libraryFolder = sandbox.Folder() + QStringLiteral("/Poses");
    QDir().mkpath(libraryFolder);
    std::vector<std::string> pastedInto;
    std::size_t steps = 0, stepsAfter = 0;
    bool panes = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            When(
                [&application] {
                    return application.GetWorkingDoc() &&
                           qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                },
                [&]
                {
                    auto* const frame = qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                    CAnimationSetObj* const project = application.GetWorkingDoc()->GetAnimationSet();
                    PL_FileSpec file{UT_String(libraryFolder)};
                    file.Add(UT_String("Poses.zvc"));
                    TB_CatalogRootNode* const root =
                        TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, UT_String("Poses"));
                    root->Lock(false);
                    auto* a = new TB_CatalogNode(root, UT_String("A"), true);
                    root->AddChild(a);
                    auto* b = new TB_CatalogNode(root, UT_String("B"), true);
                    root->AddChild(b);
                    AddWalk(a);
                    frame->ConnectToAnimationSet(project);
                    TB_LeftTreeCtrl* const tree = frame->GetTree();
                    TB_RightListCtrl* const list = frame->GetRightList();
                    panes = tree && list;
                    if (!panes)
                    {
                        PressQuit(application);
                        return;
                    }
                    frame->show();
                    frame->window()->show();
                    tree->expandAll();
                    tree->setCurrentItem(tree->GetItemFromGuid(a->GetId()));
                    QApplication::processEvents();
                    if (list->count() > 0)
                        list->setCurrentItem(list->itemAt(0));
                    list->window()->activateWindow();
                    list->setFocus();
                    QApplication::processEvents();
                    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
                    tree->setCurrentItem(tree->GetItemFromGuid(b->GetId()));
                    QApplication::processEvents();
                    list->setFocus();
                    QApplication::processEvents();
                    steps = project->GetUndoRedoManager()->GetUndoCount();
                    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
                    QApplication::processEvents();
                    stepsAfter = project->GetUndoRedoManager()->GetUndoCount();
                    pastedInto = Children(b);
                    root->Lock(true);
                    // Neither the project nor the new library is saved: the quit asks for each.
                    AnswerSaveQuestions(2);
                    PressQuit(application);
                });
        });
    ASSERT_TRUE(panes) << run.err;
    EXPECT_EQ(pastedInto, std::vector<std::string>{"Walk.zvt"}) << run.err;
    EXPECT_EQ(stepsAfter, steps + 1);
}

// New Library with a folder name typed in the folder dialog for a folder that is not there yet: the folder is
// made, as the dialog's own New Folder would make it, and the new library is in it, shown in the browser,
// instead of a "Directory not found". Its file reads back as an empty library.
TEST(TemplateBrowser, ANewLibraryInAFolderTypedThatIsNotThereYetMakesTheFolder)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    // Two levels that are not there: the dialog's parent folder exists, the typed one does not.
    QString const parent = sandbox.Folder() + QStringLiteral("/Libraries");
    QDir().mkpath(parent);
    QString const typed = parent + QStringLiteral("/Props");
    bool triggered = false;
    bool folderMade = false;
    bool fileWritten = false;
    bool listed = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            When(
                [&application] {
                    return application.GetWorkingDoc() &&
                           qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                },
                [&]
                {
                    auto* const frame = qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                    frame->ConnectToAnimationSet(application.GetWorkingDoc()->GetAnimationSet());
                    frame->show();
                    frame->window()->show();
                    GUT_Action* const create =
                        application.GetAccelerators().GetAction(QStringLiteral("tbLeftContextCreateLibrary"));
                    if (!create)
                    {
                        PressQuit(application);
                        return;
                    }
                    triggered = true;
                    // The user types the new folder's path into the dialog and accepts it.
                    AnswerFileDialog(typed);
                    create->activateAction();
                    folderMade = QFileInfo(typed).isDir();
                    fileWritten = QFileInfo(typed + QStringLiteral("/Props.zvc")).isFile();
                    PL_FileSpec file{UT_String(typed)};
                    file.Add(UT_String("Props.zvc"));
                    listed = TB_TemplateMgr::GetInstance()->IsRootNodeLoaded(file);
                    AnswerSaveQuestions(2);
                    PressQuit(application);
                });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(triggered) << run.err;
    EXPECT_TRUE(folderMade) << run.err;
    EXPECT_TRUE(fileWritten) << run.err;
    EXPECT_TRUE(listed);
    EXPECT_EQ(run.err.find("Directory not found"), std::string::npos) << run.err;
}
// A user's own library takes templates: with the art library opened once (as a user looks at it), New
// Library, then New Catalog in it; a stroke drawn and selected in the drawing view goes into the library by
// Export Template; the template copied goes into the catalog by the tree's Paste Template and into it again
// by the list's Paste, each paste an undo step of its own name; New Scene takes the user to a new scene, and
// the template dragged from the list onto the camera view makes its level there.
void ExportIntoANewCatalogOfANewLibraryAndDragIntoANewScene()
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    QString const parent = sandbox.Folder() + QStringLiteral("/Libraries");
    QDir().mkpath(parent);
    QString const typed = parent + QStringLiteral("/Props");
    struct Seen
    {
        bool library = false;
        bool catalog = false;
        bool exportEnabled = false;
        std::vector<std::string> exported;
        bool treePasteEnabled = false;
        std::vector<std::string> pastedInCatalog;
        std::string treePasteLabel;
        std::string listPasteLabel;
        bool listPasteEnabled = false;
        std::size_t inCatalogAfterListPaste = 0;
        bool newSceneCurrent = false;
        bool dropTaken = false;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } seen;
    std::string stage = "start";
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(60000, &application,
                               [&application]
                               {
                                   AnswerSaveQuestions(3);
                                   PressQuit(application);
                               });
            When(
                [&application]
                {
                    return application.GetWorkingDoc() &&
                           qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr()) &&
                           CameraEditor(application);
                },
                [&]
                {
                    auto const action = [&application](char const* id)
                    { return application.GetAccelerators().GetAction(QString::fromLatin1(id)); };
                    auto const enabled = [&](char const* id)
                    {
                        GUT_Action* const command = action(id);
                        if (!command)
                            return false;
                        command->validateAction();
                        return command->GetQAction()->isEnabled();
                    };
                    CAnimationSetObj* const project = application.GetWorkingDoc()->GetAnimationSet();
                    auto* const frame = qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
                    frame->show();
                    frame->window()->show();
                    TB_LeftTreeCtrl* const tree = frame->GetTree();
                    TB_RightListCtrl* const list = frame->GetRightList();
                    // The art library, opened and closed again from the Window menu.
                    stage = "art library";
                    if (GUT_Action* const art = action("ArtLibraryWindowShowHide"))
                    {
                        art->GetQAction()->trigger();
                        QApplication::processEvents();
                        art->GetQAction()->trigger();
                    }

                    stage = "new library";
                    AnswerFileDialog(typed);
                    action("tbLeftContextCreateLibrary")->activateAction();
                    QApplication::processEvents();
                    PL_FileSpec file{UT_String(typed)};
                    file.Add(UT_String("Props.zvc"));
                    TB_CatalogRootNode* root = nullptr;
                    for (TB_CatalogRootNode* const open : TB_TemplateMgr::GetInstance()->GetRootNodes())
                        if (open->GetName() == UT_String("Props"))
                            root = open;
                    seen.library = root && !root->IsLocked();
                    if (!root)
                    {
                        AnswerSaveQuestions(3);
                        PressQuit(application);
                        return;
                    }

                    stage = "new catalog";
                    tree->setCurrentItem(tree->GetItemFromGuid(root->GetId()));
                    QApplication::processEvents();
                    if (enabled("tbLeftContextNewCatalog"))
                        action("tbLeftContextNewCatalog")->activateAction();
                    QApplication::processEvents();
                    TB_CatalogNode* catalog = nullptr;
                    for (auto it = root->Begin(); it != root->End(); ++it)
                        if ((*it)->AsCatalog())
                            catalog = (*it)->AsCatalog();
                    seen.catalog = catalog != nullptr;
                    if (!catalog)
                    {
                        AnswerSaveQuestions(3);
                        PressQuit(application);
                        return;
                    }
                    // Whatever name editor the new catalog opened is closed as the user leaves it. A new
                    // template goes into the library itself.
                    QTest::keyClick(tree, Qt::Key_Return);
                    tree->setCurrentItem(tree->GetItemFromGuid(root->GetId()));
                    QApplication::processEvents();

                    stage = "drawing";
                    application.switchToDrawing(CameraEditor(application));
                    QApplication::processEvents();
                    AS_DrawingLevelObj* const ball =
                        AddStrokeLevel(*project, *project->GetCurrentDopeSheet(), 1);
                    MakeCurrent(*project->GetCurrentDopeSheet(), ball);
                    QApplication::processEvents();
                    action("selectTool")->activateAction();
                    if (DT_DrawingToolManager* const tools = application.GetDrawingToolManager())
                        tools->selectAll();
                    QApplication::processEvents();

                    stage = "export";
                    auto* const exportButton =
                        frame->findChild<QToolButton*>(QStringLiteral("exportTemplate"));
                    if (exportButton)
                    {
                        for (QAction* const command : exportButton->actions())
                            if (GUT_Action* const own = qobject_cast<GUT_Action*>(command->parent()))
                                own->validateAction();
                        seen.exportEnabled = exportButton->isEnabled();
                        exportButton->click();
                    }
                    QApplication::processEvents();
                    for (auto it = root->Begin(); it != root->End(); ++it)
                        if (!(*it)->AsCatalog())
                            seen.exported.push_back((*it)->GetName().utf8());

                    stage = "paste";
                    if (list->count() > 0)
                        list->setCurrentItem(list->itemAt(0));
                    if (GUT_Action* const copy = action("tbRightCopy"))
                        copy->activateAction();
                    tree->setCurrentItem(tree->GetItemFromGuid(catalog->GetId()));
                    QApplication::processEvents();
                    seen.treePasteEnabled = enabled("tbLeftContextPaste");
                    if (seen.treePasteEnabled)
                        action("tbLeftContextPaste")->activateAction();
                    QApplication::processEvents();
                    seen.pastedInCatalog = Children(catalog);
                    seen.treePasteLabel = project->GetUndoRedoManager()->GetUndoLabel().utf8();
                    seen.listPasteEnabled = enabled("tbRightPaste");
                    if (seen.listPasteEnabled)
                        action("tbRightPaste")->activateAction();
                    QApplication::processEvents();
                    seen.inCatalogAfterListPaste = Children(catalog).size();
                    seen.listPasteLabel = project->GetUndoRedoManager()->GetUndoLabel().utf8();

                    stage = "new scene";
                    CDopeSheetObj* const first = project->GetCurrentDopeSheet();
                    application.switchToCamera(CameraEditor(application));
                    if (GUT_Action* const scene = action("ndNewscene"))
                    {
                        scene->validateAction();
                        scene->GetQAction()->trigger();
                    }
                    QApplication::processEvents();
                    seen.newSceneCurrent = project->GetCurrentDopeSheet() != first;

                    stage = "drop";
                    seen.before = LevelNames(project);
                    tree->setCurrentItem(tree->GetItemFromGuid(catalog->GetId()));
                    QApplication::processEvents();
                    DD_DropMode offered;
                    std::unique_ptr<DD_DragObject> const dragged(
                        list->count() > 0
                            ? list->GetDragObject(list->Items().At(list->GetItemId(list->itemAt(0))), offered)
                            : nullptr);
                    QWidget* const canvas = CameraEditor(application)->GetCanvasWidget();
                    seen.dropTaken = dragged && Drop(canvas, canvas->rect().center(), *dragged, offered);
                    QApplication::processEvents();
                    seen.after = LevelNames(project);
                    stage = "quitting";
                    AnswerSaveQuestions(3);
                    PressQuit(application);
                });
        });
    EXPECT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    EXPECT_EQ(stage, "quitting");
    EXPECT_TRUE(seen.library) << "the new library is open and writable";
    ASSERT_TRUE(seen.catalog) << "New Catalog made a catalog in it";
    EXPECT_TRUE(seen.exportEnabled) << "Export Template is enabled for the user's library";
    ASSERT_EQ(seen.exported.size(), 1u) << "the template went into the library";
    EXPECT_TRUE(seen.treePasteEnabled) << "the tree's Paste Template";
    EXPECT_EQ(seen.pastedInCatalog.size(), 1u) << "pasted into the catalog";
    EXPECT_TRUE(seen.listPasteEnabled) << "the list's Paste";
    EXPECT_EQ(seen.inCatalogAfterListPaste, 2u) << "pasted into the catalog";
    EXPECT_EQ(seen.treePasteLabel, "Paste Template") << "the step is undone as the paste it was";
    EXPECT_EQ(seen.listPasteLabel, "Paste Template");
    EXPECT_TRUE(seen.newSceneCurrent) << "New Scene takes the user to the new scene";
    EXPECT_TRUE(seen.dropTaken);
    EXPECT_GT(seen.after.size(), seen.before.size()) << "the template's level is in the new scene";
}

TEST(TemplateBrowser, ExportTemplateIntoANewCatalogOfANewLibraryAndDragItIntoANewScene)
{
    ExportIntoANewCatalogOfANewLibraryAndDragIntoANewScene();
}

// The same journey through the real window on the test's own X server with a window manager beside it.
TEST(TemplateBrowserOnTheDisplay, ExportTemplateIntoANewCatalogOfANewLibraryAndDragItIntoANewScene)
{
    if (qEnvironmentVariableIsEmpty("ZVS_APP_TEST_TEMPLATE_BROWSER"))
        GTEST_SKIP() << "runs in the child on the test's X server";
    ExportIntoANewCatalogOfANewLibraryAndDragIntoANewScene();
}

TEST(TemplateBrowser, ExportTemplateIntoANewCatalogOfANewLibraryAndDragItIntoANewSceneOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty("ZVS_APP_TEST_TEMPLATE_BROWSER"))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        "ZVS_APP_TEST_TEMPLATE_BROWSER",
        "TemplateBrowserOnTheDisplay.ExportTemplateIntoANewCatalogOfANewLibraryAndDragItIntoANewScene");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace template_browser_app_test
