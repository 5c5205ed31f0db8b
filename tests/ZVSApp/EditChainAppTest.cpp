// The Edit menu's commands on the selection the user sees, in the running program on the test's own X
// server, once in the camera view and once in the drawing view: a brush stroke and a line are drawn with the
// mouse and rubber-banded with the select tool; Ctrl+X takes both away as one "Cut Object" step, Ctrl+V
// brings them back where they were, Ctrl+Shift+A leaves nothing selected, Ctrl+A selects both again and
// Delete clears them as one "&Delete Object" step; Ctrl+Z then takes back every step in turn, each checked
// against the drawing and the view's picture. In the camera view a peg above the drawing, picked there with
// the scene select tool, is copied with Ctrl+C (the staging tools' copy of its cells) and pasted back with
// Ctrl+V, one undo step; the top and side views, asked meanwhile, give the Edit commands to the drawing tools
// while strokes are selected and to the staging tools once the peg is. A third run opens Edit > Skins and
// Edit > Language from the menu bar and finds the shipped skin and language listed and checked.
//
// Pointer and keys are real X input (XTEST).
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CScrollDrawView.h"
#include "DC_ClipBoardInfo.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "GUT_CmdUI.h"
#include "GUT_NullTarget.h"
#include "MainApplication.h"
#include "SPO_SettingsMgr.h"
#include "SP_ScenePlanningToolManager.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace edit_chain_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_EDIT_CHAIN";
// A pixel counts as different when a channel moves by more than this; two pictures show the same when at
// most this share of their pixels differ (antialiased edges may move by a pixel).
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.002;

CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

GR_VectorDrawingObj* CurrentDrawing()
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

// The strokes of the current drawing that show, a line or the edge of a painted region, and the box of their
// paths. A deletion may leave the edges of what it took as strokes that draw nothing; they do not count.
struct Strokes
{
    std::size_t count = 0;
    GR_Box2d box;
};

bool Shows(GR_VectorStroke const& stroke)
{
    GR_LineStyle::LineType const line = stroke.GetLineStyle().GetLineType();
    return line == GR_LineStyle::Hairline || line == GR_LineStyle::Thick ||
           stroke.GetColor(GR_StrokeAttributes::FirstSide) ||
           stroke.GetColor(GR_StrokeAttributes::SecondSide);
}

Strokes StrokesNow()
{
    Strokes strokes;
    if (GR_VectorDrawingObj const* const drawing = CurrentDrawing())
        for (GR_Layer* const layer : drawing->GetLayers())
            for (auto it = layer->StrokeBegin(); it != layer->StrokeEnd(); ++it)
                if (Shows(**it))
                {
                    ++strokes.count;
                    strokes.box.Add((*it)->GetBox());
                }
    return strokes;
}

bool SameBox(GR_Box2d const& a, GR_Box2d const& b)
{
    double const tolerance = 1e-6;
    return std::abs(a.GetMin().x - b.GetMin().x) < tolerance &&
           std::abs(a.GetMin().y - b.GetMin().y) < tolerance &&
           std::abs(a.GetMax().x - b.GetMax().x) < tolerance &&
           std::abs(a.GetMax().y - b.GetMax().y) < tolerance;
}

QImage Grab(ZVSCanvasGL* widget)
{
    return widget ? widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Whether two pictures of the view show the same, within the tolerances above.
bool SamePicture(QImage const& a, QImage const& b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    long const allowed = static_cast<long>(kMaxDifferingShare * a.width() * a.height());
    return DifferingPixels(a, b, kChannelTolerance) <= allowed;
}

bool CurrentToolIs(DT_DrawingToolManager const& tools, int id)
{
    CDrawTool* const tool = tools.GetTool(tools.GetToolType(), id);
    return tool && tools.GetDrawingTool() == tool && tools.IsCurrentToolManager();
}

std::size_t Selected(DT_DrawingToolManager& tools)
{
    return tools.GetSelection().GetPaintedZoneSelection().CountPrimaryObjects();
}

int LevelCount(MainApplication const& application)
{
    CAnimationSetObj* const project = Project(application);
    CDopeSheetObj* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetNumberOfLevel() : -1;
}

int PegCount(MainApplication const& application)
{
    CAnimationSetObj* const project = Project(application);
    CDopeSheetObj* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    int pegs = 0;
    if (scene)
        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
            if (dynamic_cast<AS_PegLevelObj*>(entry.GetLevel()))
                ++pegs;
    return pegs;
}

// The text the chain of command gives the Edit command now, as the menu would show it ("disabled" for a
// disabled one; empty when the command keeps its own text).
QString CommandText(char const* slot, QObject* target = nullptr)
{
    std::string const command(slot);
    GUT_CmdUI ui;
    GUT_NullTarget::ValidateAction(target, command, GUT_NullTarget::GenerateUpdateSlotName(command), ui);
    return ui.m_enabled ? ui.m_text.ToQString() : QStringLiteral("disabled");
}

// One observation of the journey: the drawing, the selection, the undo stack and the view's picture.
struct Look
{
    Strokes strokes;
    std::size_t selected = 0;
    std::size_t steps = 0;
    QString label;
    QImage picture;
};

// What the child saw.
struct Seen
{
    bool ready = false;
    Look empty;
    Look brushed;
    Look drawn;
    Look banded;
    Look cut;
    Look pasted;
    Look deselected;
    Look all;
    Look cleared;
    std::vector<Look> undone; // after each Ctrl+Z, in order
    // The peg's copy and paste in the camera view.
    QString copyTextWithStrokes;
    // The same commands asked of the top and side views, whose input goes to the staging tools.
    QString topCutTextWithStrokes;
    QString sideClearTextWithStrokes;
    QString topCopyTextWithPeg;
    bool pegPicked = false;
    QString copyTextWithPeg;
    QString pasteTextWithPeg;
    bool cellsOnClipboardBeforePegCopy = false;
    bool cellsOnClipboardAfterPegCopy = false;
    Strokes strokesBeforePegPaste;
    Strokes strokesAfterPegPaste;
    QString pegPasteLabel;
    int levelsBeforePegPaste = -1;
    int pegsBeforePegPaste = -1;
    int levelsAfterPegPaste = -1;
    int pegsAfterPegPaste = -1;
    std::size_t stepsBeforePegPaste = 0;
    std::size_t stepsAfterPegPaste = 0;
    int levelsAfterPegUndo = -1;
    std::vector<std::string> timings;
};

// The journey in the camera view (`inCamera`) or in the drawing view.
void EditJourney(bool inCamera)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](char const* what)
    {
        seen.timings.push_back(std::string(what) + " " + std::to_string(clock.elapsed()) + " ms");
        LiveMark(what);
    };

    ZVSApplication* program = nullptr;
    AS_PegLevelObj* peg = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const sceneTools = [&]()
    { return dynamic_cast<SP_ScenePlanningToolManager*>(program->GetScenePlanningToolManager()); };
    auto const undo = [&]() -> UT_UndoRedoManager& { return *Project(*program)->GetUndoRedoManager(); };
    auto const environment = [&]
    { return inCamera ? program->GetCameraEnvironment() : program->GetDrawingEnvironment(); };
    auto const editor = [&]() -> CScrollDrawView*
    { return environment() ? environment()->GetCurrentWindow() : nullptr; };
    auto const canvas = [&]() -> ZVSCanvasGL*
    { return editor() ? dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()) : nullptr; };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const look = [&]
    {
        Look now;
        now.strokes = StrokesNow();
        now.selected = Selected(tools());
        now.steps = undo().GetUndoCount();
        now.label = undo().GetUndoLabel().ToQString();
        now.picture = Grab(canvas());
        return now;
    };
    // The view's picture once two grabs in a row agree, so that a deferred redraw is not missed.
    auto const settled = std::make_shared<QImage>();
    auto const pictureSettles = [&, settled]
    {
        QImage const now = Grab(canvas());
        bool const same =
            !settled->isNull() && SamePicture(*settled, now) && DifferingPixels(*settled, now, 0) == 0;
        *settled = now;
        return same;
    };

    Journey journey;
    journey.Then(
        "document",
        [&]
        {
            return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                   program->GetDrawingToolManager() && sceneTools() && editor() &&
                   AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        },
        [&]
        {
            mark("document");
            if (inCamera)
            {
                // A peg over the drawing element, as an earlier session would have left it.
                CAnimationSetObj& project = *Project(*program);
                CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                AS_DopeSheetLevelObj* const drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), 24);
                scene.AddLevel(peg, false);
                AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
                    order->AddLevel(peg->GetLevelId(), true);
                order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
                order->ChangeParent(order->GetIdxFromLevelId(drawing->GetLevelId()),
                                    order->GetIdxFromLevelId(peg->GetLevelId()));
                project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                              scene, nullptr);
                AS_GlobalCellIteratorObservable.SetSelection(drawing);
                AS_GlobalCellIteratorObservable.SetCurrentPos(
                    0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                                   drawing->GetLevelId()));
                AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
            }
            else
                program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
            program->GetMainWindow()->activateWindow();
        });
    journey.Then(
        "canvas shown",
        [&] {
            return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                   canvas()->window()->isActiveWindow();
        },
        [&]
        {
            editor()->giveFocus2ChildWidget();
            input.MoveTo(at(0.9, 0.1));
            input.Tap(Qt::Key_B);
        });
    journey.Then(
        "brush tool",
        [&] { return CurrentToolIs(tools(), DT_DrawingToolManager::eBrushTool) && pictureSettles(); },
        [&]
        {
            mark("brush tool");
            seen.ready = true;
            seen.empty = look();
            input.Drag(at(0.35, 0.35), at(0.65, 0.42), 20);
        });
    journey.Then(
        "brushed", [&] { return idle() && undo().GetUndoCount() == seen.empty.steps + 1; },
        [&]
        {
            mark("brushed");
            seen.brushed = look();
            input.Tap(Qt::Key_L);
        });
    journey.Then(
        "line tool", [&] { return CurrentToolIs(tools(), DT_DrawingToolManager::eLineTool); },
        [&] { input.Drag(at(0.35, 0.6), at(0.65, 0.66), 20); });
    journey.Then(
        "drawn",
        [&] { return idle() && undo().GetUndoCount() == seen.brushed.steps + 1 && pictureSettles(); },
        [&]
        {
            mark("drawn");
            seen.drawn = look();
            input.Tap(Qt::Key_V);
        });
    // The band starts right of the tool palettes that float over the view's left side.
    journey.Then(
        "select tool", [&] { return CurrentToolIs(tools(), DT_DrawingToolManager::eSelectTool); },
        [&] { input.Drag(at(0.25, 0.22), at(0.8, 0.8), 20); });
    journey.Then(
        "banded", [&] { return idle() && Selected(tools()) >= 2; },
        [&]
        {
            mark("banded");
            seen.banded = look();
            seen.copyTextWithStrokes = CommandText("1copy()");
            if (inCamera)
            {
                seen.topCutTextWithStrokes =
                    CommandText("1cut()", program->GetTopEnvironment()->GetCanvasView());
                seen.sideClearTextWithStrokes =
                    CommandText("1OnClear()", program->GetSideEnvironment()->GetCanvasView());
            }
            input.Tap(Qt::Key_X, Qt::ControlModifier);
        });
    journey.Then(
        "cut", [&] { return undo().GetUndoCount() == seen.drawn.steps + 1 && pictureSettles(); },
        [&]
        {
            mark("cut");
            seen.cut = look();
            input.Tap(Qt::Key_V, Qt::ControlModifier);
        });
    journey.Then(
        "pasted", [&] { return undo().GetUndoCount() == seen.cut.steps + 1; },
        [&]
        {
            mark("pasted");
            seen.pasted = look();
            input.Tap(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        });
    journey.Then(
        "deselected", [&] { return Selected(tools()) == 0 && pictureSettles(); },
        [&]
        {
            mark("deselected");
            seen.deselected = look();
            input.Tap(Qt::Key_A, Qt::ControlModifier);
        });
    journey.Then(
        "all selected", [&] { return Selected(tools()) >= 2; },
        [&]
        {
            mark("all selected");
            seen.all = look();
            input.Tap(Qt::Key_Delete);
        });
    journey.Then(
        "cleared", [&] { return undo().GetUndoCount() == seen.pasted.steps + 1 && pictureSettles(); },
        [&]
        {
            mark("cleared");
            seen.cleared = look();
            input.Tap(Qt::Key_Z, Qt::ControlModifier);
        });
    // Ctrl+Z takes back the clear, the paste and the cut, one step each.
    for (std::size_t back = 1; back <= 3; ++back)
        journey.Then(
            "undo " + std::to_string(back),
            [&, back] { return undo().GetUndoCount() + back == seen.cleared.steps && pictureSettles(); },
            [&, back]
            {
                mark("undone");
                seen.undone.push_back(look());
                if (back < 3 || !inCamera)
                    input.Tap(Qt::Key_Z, Qt::ControlModifier);
                else
                    input.Tap(Qt::Key_C, Qt::ShiftModifier);
            });
    if (inCamera)
    {
        // The scene select tool in peg-only mode picks the peg of the drawing clicked on.
        journey.Then(
            "scene select tool",
            [&]
            {
                SP_ScenePlanningToolManager* const staging = sceneTools();
                return staging && staging->IsCurrentToolManager() && staging->GetCurrentTool() &&
                       staging->GetCurrentTool() ==
                           staging->GetTool(SP_ScenePlanningToolManager::eSelectTool);
            },
            [&]
            {
                mark("scene select tool");
                if (!sceneTools()->GetSettingsMgr()->IsPegOnlyMode())
                    sceneTools()->OnPegOnlyMode();
                input.Click(at(0.5, 0.63));
            });
        journey.Then(
            "peg picked",
            [&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == peg; },
            [&]
            {
                mark("peg picked");
                seen.pegPicked = true;
                seen.copyTextWithPeg = CommandText("1copy()");
                seen.topCopyTextWithPeg =
                    CommandText("1copy()", program->GetTopEnvironment()->GetCanvasView());
                seen.cellsOnClipboardBeforePegCopy = DC_ClipBoardInfo::IsClipboardDataAvailable();
                input.Tap(Qt::Key_C, Qt::ControlModifier);
            });
        journey.Then(
            "peg copied", [&] { return DC_ClipBoardInfo::IsClipboardDataAvailable(); },
            [&]
            {
                mark("peg copied");
                seen.cellsOnClipboardAfterPegCopy = true;
                seen.pasteTextWithPeg = CommandText("1paste()");
                seen.strokesBeforePegPaste = StrokesNow();
                seen.levelsBeforePegPaste = LevelCount(*program);
                seen.pegsBeforePegPaste = PegCount(*program);
                seen.stepsBeforePegPaste = undo().GetUndoCount();
                input.Tap(Qt::Key_V, Qt::ControlModifier);
            });
        journey.Then(
            "peg pasted", [&] { return undo().GetUndoCount() == seen.stepsBeforePegPaste + 1; },
            [&]
            {
                mark("peg pasted");
                seen.levelsAfterPegPaste = LevelCount(*program);
                seen.pegsAfterPegPaste = PegCount(*program);
                seen.pegPasteLabel = undo().GetUndoLabel().ToQString();
                seen.strokesAfterPegPaste = StrokesNow();
                seen.stepsAfterPegPaste = undo().GetUndoCount();
                input.Tap(Qt::Key_Z, Qt::ControlModifier);
            });
        journey.Then(
            "peg paste undone", [&] { return undo().GetUndoCount() == seen.stepsBeforePegPaste; },
            [&]
            {
                seen.levelsAfterPegUndo = LevelCount(*program);
                input.Tap(Qt::Key_Z, Qt::ControlModifier);
            });
    }
    // Then the line and the brush stroke.
    for (std::size_t back = 4; back <= 5; ++back)
        journey.Then(
            "undo " + std::to_string(back),
            [&, back] { return undo().GetUndoCount() + back == seen.cleared.steps && pictureSettles(); },
            [&, back]
            {
                mark("undone");
                seen.undone.push_back(look());
                if (back < 5)
                    input.Tap(Qt::Key_Z, Qt::ControlModifier);
                else
                    PressQuit(*program);
            });

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(60000, &application,
                                                            [&application, &journey]
                                                            {
                                                                journey.Stop();
                                                                PressQuit(application);
                                                            });
                                         journey.Start();
                                     });
    temp.reset();
    for (std::string const& timing : seen.timings)
        std::printf("%s\n", timing.c_str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped waiting for: " << journey.Stage();
    ASSERT_TRUE(seen.ready);

    // Two strokes, one step each, both in the band.
    EXPECT_EQ(seen.empty.strokes.count, 0u);
    EXPECT_GT(seen.brushed.strokes.count, 0u);
    EXPECT_GT(seen.drawn.strokes.count, seen.brushed.strokes.count);
    EXPECT_FALSE(SamePicture(seen.empty.picture, seen.drawn.picture));
    EXPECT_EQ(seen.banded.selected, 2u);
    // Ctrl+X: one "Cut Object" step, nothing left to see.
    EXPECT_EQ(seen.cut.label, QStringLiteral("Cut Object"));
    EXPECT_EQ(seen.cut.strokes.count, 0u);
    EXPECT_EQ(seen.cut.selected, 0u);
    EXPECT_TRUE(SamePicture(seen.cut.picture, seen.empty.picture)) << "the cut view shows the empty drawing";
    // Ctrl+V: one step, the same strokes where they were, selected.
    EXPECT_EQ(seen.pasted.strokes.count, seen.drawn.strokes.count);
    EXPECT_TRUE(SameBox(seen.pasted.strokes.box, seen.drawn.strokes.box));
    EXPECT_EQ(seen.pasted.selected, 2u);
    // Ctrl+Shift+A: nothing selected, the picture of the drawing as drawn.
    EXPECT_EQ(seen.deselected.steps, seen.pasted.steps);
    EXPECT_TRUE(SamePicture(seen.deselected.picture, seen.drawn.picture)) << "pasted where they were";
    // Ctrl+A selects both; Delete clears them as one "&Delete Object" step.
    EXPECT_EQ(seen.all.selected, 2u);
    EXPECT_EQ(seen.all.steps, seen.pasted.steps);
    EXPECT_EQ(seen.cleared.label, QStringLiteral("&Delete Object"));
    EXPECT_EQ(seen.cleared.strokes.count, 0u);
    EXPECT_TRUE(SamePicture(seen.cleared.picture, seen.empty.picture));
    // Ctrl+Z, step by step: the clear, the paste, the cut, the line, the brush stroke.
    ASSERT_EQ(seen.undone.size(), 5u);
    EXPECT_EQ(seen.undone[0].strokes.count, seen.drawn.strokes.count);
    EXPECT_TRUE(SameBox(seen.undone[0].strokes.box, seen.drawn.strokes.box));
    EXPECT_EQ(seen.undone[1].strokes.count, 0u) << "the paste undone";
    EXPECT_TRUE(SamePicture(seen.undone[1].picture, seen.empty.picture));
    EXPECT_EQ(seen.undone[2].strokes.count, seen.drawn.strokes.count) << "the cut undone";
    EXPECT_TRUE(SameBox(seen.undone[2].strokes.box, seen.drawn.strokes.box));
    EXPECT_EQ(seen.undone[3].strokes.count, seen.brushed.strokes.count) << "the line undone";
    EXPECT_EQ(seen.undone[4].strokes.count, 0u) << "the brush stroke undone";
    // (In the camera view the scene select tool chosen meanwhile draws its own marks.)
    if (!inCamera)
    {
        EXPECT_TRUE(SamePicture(seen.undone[4].picture, seen.empty.picture));
    }
    EXPECT_EQ(seen.copyTextWithStrokes.toStdString(), "&Copy Drawing Object");

    if (inCamera)
    {
        // The staging selection: the peg's Copy is the staging tools' copy of cells, which puts the peg's
        // cells at the current frame on the clipboard; Paste writes them back there, one step taken back by
        // Ctrl+Z, and the drawing under the peg keeps its strokes.
        EXPECT_TRUE(seen.pegPicked);
        EXPECT_EQ(seen.copyTextWithPeg.toStdString(), "&Copy Cell");
        // The top and side views: the strokes' selection keeps the Edit commands with the drawing tools; a
        // staging selection gives them to the staging tools.
        EXPECT_EQ(seen.topCutTextWithStrokes.toStdString(), "Cu&t Drawing Object");
        EXPECT_EQ(seen.sideClearTextWithStrokes.toStdString(), "&Delete Drawing Object");
        EXPECT_EQ(seen.topCopyTextWithPeg.toStdString(), "&Copy Cell");
        EXPECT_FALSE(seen.cellsOnClipboardBeforePegCopy);
        EXPECT_TRUE(seen.cellsOnClipboardAfterPegCopy);
        EXPECT_EQ(seen.pasteTextWithPeg.toStdString(), "&Paste Cell");
        EXPECT_EQ(seen.stepsAfterPegPaste, seen.stepsBeforePegPaste + 1);
        EXPECT_EQ(seen.pegPasteLabel.toStdString(), "Paste");
        EXPECT_EQ(seen.pegsAfterPegPaste, seen.pegsBeforePegPaste);
        EXPECT_EQ(seen.levelsAfterPegPaste, seen.levelsBeforePegPaste);
        EXPECT_EQ(seen.strokesAfterPegPaste.count, seen.strokesBeforePegPaste.count);
        EXPECT_EQ(seen.levelsAfterPegUndo, seen.levelsBeforePegPaste);
    }
}

// The submenu of `menu` titled `title` (ampersands aside), or null.
QMenu* Submenu(QMenu* menu, QString const& title)
{
    if (menu)
        for (QAction* const action : menu->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == title)
                return action->menu();
    return nullptr;
}

// The items of an open menu: text, whether enabled, whether checked.
struct MenuItem
{
    QString text;
    bool enabled = false;
    bool checked = false;
};

std::vector<MenuItem> ItemsOf(QMenu const* menu)
{
    std::vector<MenuItem> items;
    if (menu)
        for (QAction const* const action : menu->actions())
            if (!action->isSeparator())
                items.push_back(
                    {action->text(), action->isEnabled(), action->isCheckable() && action->isChecked()});
    return items;
}

// What the user saw of the two submenus.
struct SeenMenus
{
    bool editOpened = false;
    bool skinsShown = false;
    bool skinsEnabled = false;
    std::vector<MenuItem> skins;
    bool languageShown = false;
    bool languageEnabled = false;
    std::vector<MenuItem> languages;
    int styleSheetsBefore = 0;
    QString styleSheetAfterChoosing;
    QString styleSheetBefore;
};

// Edit > Skins and Edit > Language opened with the real pointer from the menu bar, as a user looks at them.
void SkinsAndLanguageJourney()
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    SeenMenus seen;
    ZVSApplication* program = nullptr;
    auto const editMenu = [&]() -> QMenu*
    {
        QMenuBar* const bar = program->GetMenuBar();
        if (!bar)
            return nullptr;
        for (QAction* const action : bar->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == QStringLiteral("Edit"))
                return action->menu();
        return nullptr;
    };
    auto const hover = [&](QMenu* menu, QMenu* submenu)
    {
        QPoint const at = menu->mapToGlobal(menu->actionGeometry(submenu->menuAction()).center());
        input.MoveTo(at + QPoint(-4, 0));
        input.MoveTo(at);
    };

    Journey journey;
    journey.Then(
        "document",
        [&] { return program->GetWorkingDoc() && program->GetEditors().size() == 4 && editMenu(); },
        [&] { program->GetMainWindow()->activateWindow(); });
    journey.Then(
        "main window active",
        [&] { return program->GetMenuBar()->isVisible() && program->GetMainWindow()->isActiveWindow(); },
        [&]
        {
            QMenuBar* const bar = program->GetMenuBar();
            input.Click(bar->mapToGlobal(bar->actionGeometry(editMenu()->menuAction()).center()));
        });
    journey.Then(
        "edit menu open", [&] { return QApplication::activePopupWidget() == editMenu(); },
        [&]
        {
            seen.editOpened = true;
            hover(editMenu(), Submenu(editMenu(), QStringLiteral("Skins")));
        });
    journey.Then(
        "skins shown", [&] { return Submenu(editMenu(), QStringLiteral("Skins"))->isVisible(); },
        [&]
        {
            QMenu* const skins = Submenu(editMenu(), QStringLiteral("Skins"));
            seen.skinsShown = true;
            seen.skinsEnabled = skins->menuAction()->isEnabled();
            seen.skins = ItemsOf(skins);
            hover(editMenu(), Submenu(editMenu(), QStringLiteral("Language")));
        });
    journey.Then(
        "language shown", [&] { return Submenu(editMenu(), QStringLiteral("Language"))->isVisible(); },
        [&]
        {
            QMenu* const languages = Submenu(editMenu(), QStringLiteral("Language"));
            seen.languageShown = true;
            seen.languageEnabled = languages->menuAction()->isEnabled();
            seen.languages = ItemsOf(languages);
            // Back to the skins, and a click on the checked one: the look stays as it is.
            seen.styleSheetBefore = qApp->styleSheet();
            hover(editMenu(), Submenu(editMenu(), QStringLiteral("Skins")));
        });
    journey.Then(
        "skins shown again", [&] { return Submenu(editMenu(), QStringLiteral("Skins"))->isVisible(); },
        [&]
        {
            QMenu* const skins = Submenu(editMenu(), QStringLiteral("Skins"));
            if (!skins->actions().isEmpty())
            {
                QPoint const at =
                    skins->mapToGlobal(skins->actionGeometry(skins->actions().front()).center());
                input.MoveTo(at + QPoint(-4, 0));
                input.MoveTo(at);
                input.Click(at);
            }
        });
    journey.Then(
        "menu closed", [&] { return !QApplication::activePopupWidget(); },
        [&]
        {
            seen.styleSheetAfterChoosing = qApp->styleSheet();
            PressQuit(*program);
        });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(60000, &application,
                                          [&application, &journey]
                                          {
                                              journey.Stop();
                                              while (QApplication::activePopupWidget())
                                                  QApplication::activePopupWidget()->close();
                                              PressQuit(application);
                                          });
                       journey.Start();
                   });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped waiting for: " << journey.Stage();
    // The shipped skin, by the name its description gives it in English, checked as the current one.
    EXPECT_TRUE(seen.skinsEnabled);
    ASSERT_EQ(seen.skins.size(), 1u);
    EXPECT_EQ(seen.skins[0].text, QStringLiteral("Default"));
    EXPECT_TRUE(seen.skins[0].enabled);
    EXPECT_TRUE(seen.skins[0].checked);
    // The shipped translation, checked.
    EXPECT_TRUE(seen.languageEnabled);
    ASSERT_EQ(seen.languages.size(), 1u);
    EXPECT_EQ(seen.languages[0].text, QStringLiteral("English"));
    EXPECT_TRUE(seen.languages[0].checked);
    EXPECT_EQ(seen.styleSheetAfterChoosing, seen.styleSheetBefore);
}
} // namespace

TEST(EditChainOnTheDisplay, CameraView)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    EditJourney(true);
}

TEST(EditChainOnTheDisplay, DrawingView)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    EditJourney(false);
}

TEST(EditChainOnTheDisplay, SkinsAndLanguage)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    SkinsAndLanguageJourney();
}

// One child per run: the program runs once per process.
TEST(EditChain, CutCopyPasteClearSelectAllInTheCameraViewOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "EditChainOnTheDisplay.CameraView");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(EditChain, CutCopyPasteClearSelectAllInTheDrawingViewOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "EditChainOnTheDisplay.DrawingView");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(EditChain, SkinsAndLanguageMenusListWhatShipsOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "EditChainOnTheDisplay.SkinsAndLanguage");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace edit_chain_app_test
