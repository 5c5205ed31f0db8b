// A template dragged from the library and dropped on the drawing editor window, in the whole program: the
// drop adds the template's levels as one undo step, Ctrl+Z and Ctrl+Shift+Z take it back and bring it again,
// and the levels and their cells survive Save As, Close and Open. Once in this process on the offscreen
// platform with the drop's events sent to the window, once on the test's own X server with a real drag of the
// pointer from a library item to the editor and the shortcuts typed.
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "DB_RegisterObjList.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_QtDragSource.h"
#include "GR_VectorDrawingObj.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "TB_CatalogRootNode.h"
#include "TB_NodeRegistry.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace template_drop_app_test
{

using namespace app_test;

namespace
{

// "Walk": drawing 1 held two frames, then drawing 2, made in a scene of its own project and kept as a
// library template, as the library keeps levels dragged into it.
std::unique_ptr<TB_ZorvaneTemplate> MakeWalkTemplate()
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
    return std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Walk.zvt"), drag);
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
    return names;
}

// The drawing names the level "Walk" of the current scene exposes, "." for an empty cell.
std::string WalkCells(CAnimationSetObj const* project)
{
    CDopeSheetObj const* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return "no scene";
    for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
    {
        auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(elem.GetLevel());
        if (!level || elem.IsDeleted() || level->GetLevelName() != UT_String("Walk"))
            continue;
        std::string cells;
        for (int frame = 0; frame < level->GetCellCount(); ++frame)
        {
            AS_DopeSheetDrawingObj const* drawing = level->GetDrawing(frame);
            cells +=
                (cells.empty() ? "" : " ") + (drawing ? drawing->GetNameSuffix().utf8() : std::string("."));
        }
        return cells;
    }
    return "no Walk level";
}

CScrollDrawView* DrawingEditor(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() == application.GetDrawingEnvironment())
            return editor;
    return nullptr;
}
} // namespace

// The drop, Ctrl+Z and Ctrl+Shift+Z, then Save As, Close and Open.
void DropRoundTrip()
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/drop");
    QString const projectFile = base + QStringLiteral(".zvpd/drop.zvp");
    std::optional<test_support::ScopedTempRoot> temp;
    std::unique_ptr<TB_ZorvaneTemplate> walk;

    std::vector<std::string> before;
    std::vector<std::string> dropped;
    std::vector<std::string> undone;
    std::vector<std::string> redone;
    std::vector<std::string> reopened;
    std::string droppedCells;
    std::string reopenedCells;
    bool accepted = false;
    bool oneStep = false;
    std::string label;
    bool savedAs = false;
    // The close may still ask about saving: the undo list's mark for the global library stays where it was
    // when only the project was saved. The question gets "Don't Save".
    bool askedToSave = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            When([&application]
                 { return application.GetWorkingDoc() && application.GetEditors().size() == 4; },
                 [&]
                 {
                     auto project = [&application] {
                         return application.GetWorkingDoc() ? application.GetWorkingDoc()->GetAnimationSet()
                                                            : nullptr;
                     };
                     before = LevelNames(project());
                     walk = MakeWalkTemplate();
                     TB_NodeRegistry::GetCurrent()->InsertTemplateNode(walk.get());

                     CScrollDrawView* const editor = DrawingEditor(application);
                     QWidget* const canvas = editor ? editor->GetCanvasWidget() : nullptr;
                     if (!canvas)
                     {
                         PressQuit(application);
                         return;
                     }
                     DD_DragSource source;
                     DD_QtDragSource const qtSource(source, canvas);
                     DD_DropMode mode;
                     mode.m_copy = true;
                     DD_DragObject const object(new DD_DragFile(walk->GetId(), UT_String("Walk.zvt")),
                                                walk->CreateDragFileDescriptor(), nullptr);
                     std::unique_ptr<QMimeData> const data(qtSource.CreateMimeData(mode, object));
                     QPointF const at(canvas->rect().center());
                     QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                                           Qt::NoModifier);
                     QApplication::sendEvent(canvas, &enter);
                     QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                                         Qt::NoModifier);
                     QApplication::sendEvent(canvas, &move);
                     QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                     QApplication::sendEvent(canvas, &drop);
                     accepted = drop.isAccepted();
                     dropped = LevelNames(project());
                     droppedCells = WalkCells(project());
                     UT_UndoRedoManager* const undo = project()->GetUndoRedoManager();
                     label = undo->GetUndoLabel().utf8();

                     QWidget* const window = application.GetMainWindow();
                     window->activateWindow();
                     QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
                     undone = LevelNames(project());
                     // One step: a second undo finds nothing of the drop left.
                     oneStep = undo->IsUndoListEmpty();
                     QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                     redone = LevelNames(project());
                     TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(walk->GetId());

                     // Save As with the destination its dialog would answer.
                     auto* const document = dynamic_cast<ZVSDocument*>(application.GetWorkingDoc());
                     savedAs = document && document->SaveAsTo(PL_FileSpec(UT_String(base)));
                     TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(walk->GetId());
                     AnswerSaveQuestion(askedToSave);
                     application.OnFileClose();
                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                          [&]
                          {
                              application.fileOpen(PL_FileSpec(UT_String(projectFile)));
                              When([&application] { return application.GetWorkingDoc() != nullptr; },
                                   [&]
                                   {
                                       reopened = LevelNames(application.GetWorkingDoc()->GetAnimationSet());
                                       reopenedCells =
                                           WalkCells(application.GetWorkingDoc()->GetAnimationSet());
                                       PressQuit(application);
                                   });
                          });
                 });
        });
    walk.reset();
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(accepted);
    std::vector<std::string> withWalk(before);
    withWalk.push_back("Walk");
    auto sorted = [](std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(sorted(dropped), sorted(withWalk));
    EXPECT_EQ(droppedCells, "1 1 2");
    EXPECT_EQ(label, "Internal drop to canvas command");
    EXPECT_EQ(undone, before);
    EXPECT_TRUE(oneStep);
    EXPECT_EQ(sorted(redone), sorted(withWalk));
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(sorted(reopened), sorted(withWalk));
    EXPECT_EQ(reopenedCells, "1 1 2");
}

TEST(TemplateDrop, DropUndoRedoSaveAsCloseOpen)
{
    DropRoundTrip();
}

namespace
{
// Every template of the libraries the program opened, in tree order.
std::vector<TB_ZorvaneTemplate*> ShippedTemplates()
{
    std::vector<TB_ZorvaneTemplate*> found;
    std::vector<TB_Node*> pending;
    for (TB_CatalogRootNode* const root : TB_TemplateMgr::GetInstance()->GetRootNodes())
        pending.push_back(root);
    while (!pending.empty())
    {
        TB_Node* const node = pending.front();
        pending.erase(pending.begin());
        if (TB_CatalogNode* const catalog = node->AsCatalog())
            for (auto it = catalog->Begin(); it != catalog->End(); ++it)
                pending.push_back(*it);
        else if (auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(node))
            found.push_back(made);
    }
    return found;
}

// The project's palettes: each one's name and its colours' ids and names.
struct PaletteRecord
{
    std::string name;
    std::vector<std::pair<long long, std::string>> colours;
};
std::vector<PaletteRecord> Palettes(CAnimationSetObj const* project)
{
    std::vector<PaletteRecord> records;
    CM_PaletteList const* const palettes = project->GetMainPaletteList();
    for (int i = 0; i < palettes->GetNumberOfPalettes(); ++i)
    {
        CM_Palette const* const palette = palettes->GetPalette(unsigned(i));
        PaletteRecord record{palette->GetName().utf8(), {}};
        for (auto it = palette->Begin(); it != palette->End(); ++it)
            record.colours.emplace_back((*it)->GetColorId().AsInt64(), (*it)->GetName().utf8());
        records.push_back(std::move(record));
    }
    return records;
}

// A drop of the template's file onto the canvas, as the library's list drags one.
bool DropTemplate(QWidget* canvas, TB_ZorvaneTemplate& made)
{
    DD_DragSource source;
    DD_QtDragSource const qtSource(source, canvas);
    DD_DropMode mode;
    mode.m_copy = true;
    DD_DragObject const object(new DD_DragFile(made.GetId(), made.GetName()), made.CreateDragFileDescriptor(),
                               nullptr);
    std::unique_ptr<QMimeData> const data(qtSource.CreateMimeData(mode, object));
    QPointF const at(canvas->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    return drop.isAccepted();
}
} // namespace

// Every template of the library shipped with the program dropped into a new project, one after the other,
// then each once more: each template's colours join the project in a palette of their own, none beside
// colours of another palette under the same name, and a template dropped again brings no palette or colour
// the project holds already.
TEST(TemplateDrop, TheShippedTemplatesBringTheirPalettesOnceWithoutDuplicates)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    struct Dropped
    {
        std::string name;
        bool accepted = false;
        std::vector<PaletteRecord> before;
        std::vector<PaletteRecord> after;
    };
    std::vector<Dropped> drops;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       When([&application]
                            { return application.GetWorkingDoc() && application.GetEditors().size() == 4; },
                            [&]
                            {
                                CAnimationSetObj* const project =
                                    application.GetWorkingDoc()->GetAnimationSet();
                                CScrollDrawView* const editor = DrawingEditor(application);
                                QWidget* const canvas = editor ? editor->GetCanvasWidget() : nullptr;
                                std::vector<TB_ZorvaneTemplate*> const shipped = ShippedTemplates();
                                for (int round = 0; round < 2 && canvas; ++round)
                                    for (TB_ZorvaneTemplate* const made : shipped)
                                    {
                                        Dropped drop{made->GetName().utf8(), false, Palettes(project), {}};
                                        drop.accepted = DropTemplate(canvas, *made);
                                        drop.after = Palettes(project);
                                        drops.push_back(std::move(drop));
                                    }
                                AnswerSaveQuestion();
                                AnswerSaveQuestion();
                                PressQuit(application);
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_GE(drops.size(), 2u * 9u) << "every shipped template, twice";
    std::size_t const firstRound = drops.size() / 2;
    for (std::size_t i = 0; i < drops.size(); ++i)
    {
        Dropped const& drop = drops[i];
        SCOPED_TRACE(drop.name + (i < firstRound ? "" : ", again"));
        EXPECT_TRUE(drop.accepted);
        std::set<long long> held;
        std::set<std::string> names;
        for (PaletteRecord const& palette : drop.before)
        {
            names.insert(palette.name);
            for (auto const& [id, name] : palette.colours)
                held.insert(id);
        }
        int added = 0;
        for (PaletteRecord const& palette : drop.after)
        {
            std::set<std::string> colourNames;
            for (auto const& [id, name] : palette.colours)
                EXPECT_TRUE(colourNames.insert(name).second)
                    << "\"" << name << "\" twice in the palette \"" << palette.name << "\"";
            if (names.count(palette.name))
                continue;
            ++added;
            EXPECT_EQ(palette.name, drop.name.substr(0, drop.name.rfind('.')))
                << "the template's own palette";
            for (auto const& [id, name] : palette.colours)
                EXPECT_FALSE(held.count(id)) << "a palette made for a colour the project held: " << name;
        }
        EXPECT_LE(added, 1);
        if (i >= firstRound)
        {
            EXPECT_EQ(added, 0) << "dropped again, no new palette";
            std::size_t colours = 0, coloursBefore = 0;
            for (PaletteRecord const& palette : drop.after)
                colours += palette.colours.size();
            for (PaletteRecord const& palette : drop.before)
                coloursBefore += palette.colours.size();
            EXPECT_EQ(colours, coloursBefore) << "dropped again, no new colour";
        }
    }
}

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_TEMPLATE_DROP";

// A library item as the library's list shows one: pressing the pointer on it drags the template, the way the
// library's own drag source writes it.
class LibraryItem : public QLabel
{
public:
    explicit LibraryItem(TB_ZorvaneTemplate& node) : QLabel(QStringLiteral("Walk.zvt")), m_node(node)
    {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAutoFillBackground(true);
        resize(90, 30);
    }
    // The action the drop took (0 none, 1 copy), -1 before the drag ended.
    int action = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        DD_DragSource source;
        DD_QtDragSource native(source, this);
        DD_DropMode mode;
        mode.m_copy = true;
        DD_DragObject const object(new DD_DragFile(m_node.GetId(), UT_String("Walk.zvt")),
                                   m_node.CreateDragFileDescriptor(), nullptr);
        native.DoDragAndDrop(mode, object);
        action = DD_QtDragSource::m_actionTaken;
    }

private:
    TB_ZorvaneTemplate& m_node;
};
} // namespace

TEST(TemplateDropOnTheDisplay, PointerDragUndoRedoSaveAsCloseOpen)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/dragged");
    QString const projectFile = base + QStringLiteral(".zvpd/dragged.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    std::unique_ptr<TB_ZorvaneTemplate> walk;
    std::unique_ptr<LibraryItem> item;

    std::vector<std::string> before;
    std::vector<std::string> dropped;
    std::vector<std::string> undone;
    std::vector<std::string> redone;
    std::vector<std::string> reopened;
    std::string droppedCells;
    std::string reopenedCells;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterDrop = 0;
    std::size_t stepsAfterUndo = 0;
    std::string label;
    int action = -1;
    bool savedAs = false;
    bool askedToSave = false;
    // The steps outlive the script that posts them: what they share lives here.
    ZVSApplication* program = nullptr;
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            program = &application;
            // Whatever goes wrong, the program ends.
            QTimer::singleShot(50000, &application, [&application] { PressQuit(application); });
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    return application.GetWorkingDoc() && application.GetEditors().size() == 4 && editor &&
                           editor->GetCanvasWidget();
                },
                [&application]
                {
                    // The drawing editor's window, as the Window menu shows it.
                    for (QWidget* w = DrawingEditor(application); w; w = w->parentWidget())
                        if (w->isHidden())
                        {
                            w->show();
                            w->raise();
                        }
                    QWidget* const window = DrawingEditor(application)->window();
                    window->move(0, 0);
                    window->resize(1000, 750);
                    window->show();
                    window->raise();
                });
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    QWidget* const canvas = editor ? editor->GetCanvasWidget() : nullptr;
                    return canvas && canvas->isVisible() && canvas->width() > 50 && canvas->height() > 100;
                },
                [&]
                {
                    before = LevelNames(project());
                    stepsBefore = project()->GetUndoRedoManager()->GetUndoCount();
                    walk = MakeWalkTemplate();
                    TB_NodeRegistry::GetCurrent()->InsertTemplateNode(walk.get());
                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                    QPoint const target = canvas->mapToGlobal(canvas->rect().center());
                    // The item sits over the editor's top left corner, away from where it is dropped.
                    item = std::make_unique<LibraryItem>(*walk);
                    item->move(canvas->mapToGlobal(QPoint(10, 10)));
                    item->show();
                    item->raise();
                    When([&] { return item->isVisible(); },
                         [&, target]
                         {
                             input.Drag(item->mapToGlobal(item->rect().center()), target, 20);
                             When(
                                 [&] {
                                     return item->action >= 0 && QApplication::mouseButtons() == Qt::NoButton;
                                 },
                                 [&]
                                 {
                                     action = item->action;
                                     item->hide();
                                     dropped = LevelNames(project());
                                     droppedCells = WalkCells(project());
                                     UT_UndoRedoManager* const undo = project()->GetUndoRedoManager();
                                     stepsAfterDrop = undo->GetUndoCount();
                                     label = undo->GetUndoLabel().utf8();
                                     QWidget* const window = application.GetMainWindow();
                                     window->activateWindow();
                                     When([window] { return window->isActiveWindow(); },
                                          [&, window]
                                          {
                                              input.Tap(Qt::Key_Z, Qt::ControlModifier);
                                              When([&] { return LevelNames(project()) != dropped; },
                                                   [&, window]
                                                   {
                                                       undone = LevelNames(project());
                                                       stepsAfterUndo =
                                                           project()->GetUndoRedoManager()->GetUndoCount();
                                                       input.Tap(Qt::Key_Z,
                                                                 Qt::ControlModifier | Qt::ShiftModifier);
                                                       When([&] { return LevelNames(project()) != undone; },
                                                            [&]
                                                            {
                                                                redone = LevelNames(project());
                                                                TB_NodeRegistry::GetCurrent()
                                                                    ->RemoveTemplateNode(walk->GetId());
                                                                AnswerFileDialog(base);
                                                                savedAs =
                                                                    application.GetWorkingDoc()->saveAs();
                                                                AnswerSaveQuestion(askedToSave);
                                                                application.OnFileClose();
                                                                When(
                                                                    [&application] {
                                                                        return application.GetWorkingDoc() ==
                                                                               nullptr;
                                                                    },
                                                                    [&]
                                                                    {
                                                                        AnswerFileDialog(projectFile);
                                                                        application.OnFileOpen();
                                                                        When(
                                                                            [&application] {
                                                                                return application
                                                                                           .GetWorkingDoc() !=
                                                                                       nullptr;
                                                                            },
                                                                            [&]
                                                                            {
                                                                                reopened =
                                                                                    LevelNames(project());
                                                                                reopenedCells =
                                                                                    WalkCells(project());
                                                                                PressQuit(application);
                                                                            });
                                                                    });
                                                            });
                                                   });
                                          });
                                 });
                         });
                });
        });
    item.reset();
    walk.reset();
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto sorted = [](std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> withWalk(before);
    withWalk.push_back("Walk");
    EXPECT_EQ(action, 1) << "the drop took the copy the drag offered" << run.err;
    EXPECT_EQ(sorted(dropped), sorted(withWalk));
    EXPECT_EQ(droppedCells, "1 1 2");
    EXPECT_EQ(stepsAfterDrop, stepsBefore + 1) << "the drop is one step";
    EXPECT_EQ(label, "Internal drop to canvas command");
    EXPECT_EQ(undone, before);
    EXPECT_EQ(stepsAfterUndo, stepsBefore);
    EXPECT_EQ(sorted(redone), sorted(withWalk));
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(sorted(reopened), sorted(withWalk));
    EXPECT_EQ(reopenedCells, "1 1 2");
}

TEST(TemplateDrop, PointerDragUndoRedoSaveAsCloseOpenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "TemplateDropOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace template_drop_app_test
