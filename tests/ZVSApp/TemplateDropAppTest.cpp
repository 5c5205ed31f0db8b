// A template dragged from the library and dropped on the drawing editor window, in the whole program (run in
// this process on the offscreen platform): the drop adds the template's levels as one undo step, Ctrl+Z and
// Ctrl+Shift+Z take it back and bring it again, and the levels and their cells survive Save As, Close and
// Open.
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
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
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"

#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace template_drop_app_test
{

using namespace app_test;

namespace
{

// Answers a question to save changes, should one come, with "Don't Save", and records that it came.
void AnswerSaveQuestion(bool& asked)
{
    When(
        []
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        },
        [&asked]
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            asked = true;
            for (QAbstractButton* const button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                    button->click();
        });
}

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

} // namespace template_drop_app_test
