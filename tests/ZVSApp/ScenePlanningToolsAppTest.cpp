// Staging a scene in the camera view of the running program, end to end, on the test's own X server: a
// rectangle drawn in the camera view under a peg is dragged with the scene select tool in peg-only mode; the
// peg's offsets change while the button is still down and the drag is one "Move Peg" step, taken back and
// brought again by Ctrl+Z and Ctrl+Shift+Z typed on the keyboard. Holding Space gives the grabber while the
// chosen tool stays the select tool, and letting Space go brings the select tool back. With the peg turned a
// quarter turn, the rotate tool's picture (its cue and the green pivot marker) matches a checked-in
// reference. Save As, Close and Open keep the dragged offsets and the turn. A second run asks the camera view
// itself what lies under points of the drawn rectangle, before and after the peg turns.
//
// Pointer and keys are real X input (XTEST). Regenerate the reference after an intended change with
//   ZVS_WRITE_SCENE_TOOL_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter=ScenePlanningTools.*
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CPenStyle.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "DT_DrawingToolManager.h"
#include "GR_GlobalPenStyleObservable.h"
#include "MainApplication.h"
#include "SP_PickableLevelObj.h"
#include "SP_ScenePlanningToolManager.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "VS_Canvas.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene_planning_tools_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SCENE_PLANNING_TOOLS";
// A pixel counts as different when a channel moves by more than this; a picture matches when at most this
// share of its pixels differ (antialiased edges may move by a pixel).
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.002;

CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

// The peg named so in the current scene; null when there is none.
AS_PegLevelObj* PegNamed(CAnimationSetObj const* project, char const* name)
{
    CDopeSheetObj* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return nullptr;
    for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
        if (auto* const peg = dynamic_cast<AS_PegLevelObj*>(entry.GetLevel()))
            if (peg->GetLevelName().utf8() == name)
                return peg;
    return nullptr;
}

CUI_ColorDlg* PalettePanel(ZVSApplication& application)
{
    return qobject_cast<CUI_ColorDlg*>(application.GetPanel(ZVS_Window::kColorWindow));
}

// Set once the widget has had the button of a click let go over it. A new project draws in its darkest
// colour already, so a click on black changes nothing to wait for: the next gestures wait for the click
// itself, or the keys typed for the canvas would reach the palette list the click focuses afterwards.
std::shared_ptr<bool> ReleaseSeenBy(QWidget* widget)
{
    class Watch : public QObject
    {
    public:
        Watch(QWidget* watched, std::shared_ptr<bool> seen) : QObject(watched), m_seen(std::move(seen))
        {
            watched->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease)
                *m_seen = true;
            return false;
        }

    private:
        std::shared_ptr<bool> m_seen;
    };
    auto seen = std::make_shared<bool>(false);
    new Watch(widget, seen);
    return seen;
}

CM_ColorId_t BlackOf(CUI_ColorListBox& list)
{
    CM_Palette* const palette = list.GetPalette();
    if (!palette)
        return CM_ColorId_t();
    CM_StyleId const style = palette->GetStyleFromNdx(0);
    for (auto it = palette->Begin(); it != palette->End(); ++it)
        if (auto* const colour = dynamic_cast<CM_Color*>(it->get()))
            if (colour->GetColor(style) == CM_Rgba(0, 0, 0, 255))
                return colour->GetColorId();
    return CM_ColorId_t();
}

QImage Grab(ZVSCanvasGL* widget)
{
    return widget ? widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Pixels within a few levels of the colour.
long PixelsOfColour(QImage const& image, QRgb colour)
{
    long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= 8 && std::abs(qGreen(p) - qGreen(colour)) <= 8 &&
                std::abs(qBlue(p) - qBlue(colour)) <= 8)
                ++count;
        }
    return count;
}

void ExpectMatchesReference(QImage const& shot, char const* name)
{
    ASSERT_FALSE(shot.isNull()) << name;
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCENE_TOOL_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    long const allowed = static_cast<long>(kMaxDifferingShare * shot.width() * shot.height());
    long const differing = DifferingPixels(shot, expected, kChannelTolerance);
    EXPECT_GE(differing, 0) << name << ": sizes differ";
    EXPECT_LE(differing, allowed) << name;
}

// One step of the user's session: it runs once `ready` holds, and the next step waits for it.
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

struct Offsets
{
    double ew = 0;
    double ns = 0;
};

Offsets OffsetsOf(AS_PegLevelObj const* peg)
{
    return peg ? Offsets{peg->GetOffsetEW(), peg->GetOffsetNS()} : Offsets{};
}

// What the child saw, step by step.
struct Seen
{
    bool ready = false;
    std::size_t stepsBeforeRectangle = 0;
    std::size_t stepsAfterRectangle = 0;
    bool parented = false;
    Offsets start;
    Offsets live;
    bool buttonDownWhenLive = false;
    Offsets dragged;
    std::size_t stepsAfterDrag = 0;
    QString dragLabel;
    Offsets undone;
    std::size_t stepsAfterUndo = 0;
    Offsets redone;
    std::size_t stepsAfterRedo = 0;
    bool grabberWhileSpaceHeld = false;
    int chosenWhileSpaceHeld = -1;
    bool selectAfterSpaceReleased = false;
    std::size_t stepsAfterSpace = 0;
    QImage rotateCue;
    bool savedAs = false;
    bool reopened = false;
    bool pegReopened = false;
    Offsets reopenedOffsets;
    double reopenedRotation = 0;
    std::vector<std::string> timings;
};
} // namespace

TEST(ScenePlanningToolsOnTheDisplay, PegDragSpaceGrabberRotateCueUndoRedoAndReopen)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/staging");
    QString const projectFile = base + QStringLiteral(".zvpd/staging.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](char const* what)
    { seen.timings.push_back(std::string(what) + " " + std::to_string(clock.elapsed()) + " ms"); };

    ZVSApplication* program = nullptr;
    AS_PegLevelObj* peg = nullptr;
    auto const drawingTools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const sceneTools = [&]()
    { return dynamic_cast<SP_ScenePlanningToolManager*>(program->GetScenePlanningToolManager()); };
    auto const undo = [&]() -> UT_UndoRedoManager& { return *Project(*program)->GetUndoRedoManager(); };
    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const sceneToolIs = [&](SP_ScenePlanningToolManager::ToolEnum id)
    {
        SP_ScenePlanningToolManager* const tools = sceneTools();
        return tools && tools->IsCurrentToolManager() && tools->GetCurrentTool() &&
               tools->GetCurrentTool() == tools->GetTool(id);
    };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton; };
    CM_ColorId_t black;
    std::shared_ptr<bool> clicked;
    // The drag's grip: the rectangle's left side, which the pick's probe finds.
    double const left = 0.40;
    double const right = 0.60;

    std::vector<Step> list;
    list.push_back(
        {[&]
         {
             return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                    program->GetDrawingToolManager() && sceneTools() && editor() && canvas() &&
                    canvas()->isVisible() && canvas()->isValid() &&
                    AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && PalettePanel(*program) &&
                    PalettePanel(*program)->isVisible() &&
                    PalettePanel(*program)->GetColorList()->GetPalette();
         },
         [&]
         {
             mark("document");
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
             seen.parented = order->ChangeParent(order->GetIdxFromLevelId(drawing->GetLevelId()),
                                                 order->GetIdxFromLevelId(peg->GetLevelId()));
             project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                           scene, nullptr);
             AS_GlobalCellIteratorObservable.SetSelection(drawing);
             AS_GlobalCellIteratorObservable.SetCurrentPos(
                 0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                                drawing->GetLevelId()));
             AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
             program->GetMainWindow()->activateWindow();
         }});
    // Black from the palette, so that the rectangle shows.
    list.push_back(
        {[&] { return canvas()->window()->isActiveWindow(); },
         [&]
         {
             CUI_ColorListBox& colours = *PalettePanel(*program)->GetColorList();
             black = BlackOf(colours);
             int const row = colours.GetIndex(black);
             ASSERT_GE(row, 0);
             colours.scrollToItem(colours.item(row));
             clicked = ReleaseSeenBy(colours.viewport());
             input.Click(colours.viewport()->mapToGlobal(colours.visualItemRect(colours.item(row)).center()));
         }});
    list.push_back({[&]
                    {
                        CPenStyle const* const pen =
                            GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
                        return clicked && *clicked && pen && pen->GetColorID() == black;
                    },
                    [&] { editor()->giveFocus2ChildWidget(); }});
    list.push_back({[&] { return canvas()->window()->isActiveWindow() && canvas()->hasFocus(); },
                    [&]
                    {
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_R, Qt::ShiftModifier);
                    }});
    list.push_back({[&]
                    {
                        CDrawTool* const rectangle = drawingTools().GetTool(
                            drawingTools().GetToolType(), DT_DrawingToolManager::eRectangleTool);
                        return rectangle && drawingTools().GetDrawingTool() == rectangle &&
                               drawingTools().IsCurrentToolManager();
                    },
                    [&]
                    {
                        mark("rectangle tool");
                        seen.ready = true;
                        seen.stepsBeforeRectangle = undo().GetUndoCount();
                        input.Drag(at(left, 0.40), at(right, 0.60), 20);
                    }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() != seen.stepsBeforeRectangle; },
                    [&]
                    {
                        mark("rectangle");
                        seen.stepsAfterRectangle = undo().GetUndoCount();
                        // The scene select tool, then peg-only mode from its menu entry's slot.
                        input.Tap(Qt::Key_C, Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return sceneToolIs(SP_ScenePlanningToolManager::eSelectTool); },
                    [&]
                    {
                        mark("select tool");

                        if (!sceneTools()->GetSettingsMgr()->IsPegOnlyMode())
                            sceneTools()->OnPegOnlyMode();
                        // The peg made the current level, as a click on its timeline row does.
                        AS_GlobalCellIteratorObservable.SetSelection(peg);
                        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr,
                                                                          AS_CellIteratorObserverData());
                        canvas()->update();

                        seen.start = OffsetsOf(peg);

                        // The button goes down on the rectangle's side and the pointer moves, held.
                        QPoint const from = at(left, 0.50);
                        input.MoveTo(from);
                        input.Press();

                        for (int step = 1; step <= 10; ++step)
                            input.MoveTo(from + QPoint(8 * step, 4 * step));
                        input.Sync();
                    }});
    list.push_back({[&]
                    {
                        Offsets const now = OffsetsOf(peg);
                        return now.ew != seen.start.ew || now.ns != seen.start.ns;
                    },
                    [&]
                    {
                        seen.live = OffsetsOf(peg);
                        seen.buttonDownWhenLive = QApplication::mouseButtons() & Qt::LeftButton;
                    }});
    // The button comes up once the pointer has reached the end of its path and the peg has followed it, so
    // that the drag always ends at the same place however fast the program keeps up.
    auto const lastOffsets = std::make_shared<Offsets>();
    auto const stillSince = std::make_shared<QElapsedTimer>();
    list.push_back({[&, lastOffsets, stillSince]
                    {
                        if (QCursor::pos() != at(left, 0.50) + QPoint(80, 40))
                            return false;
                        Offsets const now = OffsetsOf(peg);
                        if (!stillSince->isValid() || now.ew != lastOffsets->ew || now.ns != lastOffsets->ns)
                        {
                            *lastOffsets = now;
                            stillSince->start();
                            return false;
                        }
                        return stillSince->elapsed() > 300;
                    },
                    [&] { input.Release(); }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() != seen.stepsAfterRectangle; },
                    [&]
                    {
                        mark("peg drag");
                        seen.dragged = OffsetsOf(peg);
                        seen.stepsAfterDrag = undo().GetUndoCount();
                        seen.dragLabel = undo().GetUndoLabel().ToQString();
                        input.Tap(Qt::Key_Z, Qt::ControlModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterRectangle; },
                    [&]
                    {
                        seen.undone = OffsetsOf(peg);
                        seen.stepsAfterUndo = undo().GetUndoCount();
                        input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterDrag; },
                    [&]
                    {
                        mark("undo and redo");
                        seen.redone = OffsetsOf(peg);
                        seen.stepsAfterRedo = undo().GetUndoCount();
                        input.MoveTo(at(0.8, 0.2));
                        input.KeyDown(Qt::Key_Space);
                        input.Sync();
                    }});
    list.push_back({[&] { return sceneToolIs(SP_ScenePlanningToolManager::eGrabberTool); },
                    [&]
                    {
                        seen.grabberWhileSpaceHeld = true;
                        seen.chosenWhileSpaceHeld = sceneTools()->GetCurrentToolID();
                        input.KeyUp(Qt::Key_Space);
                        input.Sync();
                    }});
    list.push_back({[&] { return sceneToolIs(SP_ScenePlanningToolManager::eSelectTool); },
                    [&]
                    {
                        mark("space");
                        seen.selectAfterSpaceReleased = true;
                        seen.stepsAfterSpace = undo().GetUndoCount();
                        // The peg turned a quarter turn, then the rotate tool over it.
                        peg->SetPegStaticRotation(90.0);
                        input.MoveTo(at(0.05, 0.95));
                        input.Tap(Qt::Key_O, Qt::ShiftModifier);
                    }});
    // The key reached the program after the pointer's move, and the cue is drawn from the tool's command,
    // which the drawing brings in step with the selection: the picture can be taken once the tool is current.
    list.push_back({[&] { return sceneToolIs(SP_ScenePlanningToolManager::eRotateTool) && idle(); },
                    [&]
                    {
                        mark("rotate tool");
                        canvas()->update();
                        seen.rotateCue = Grab(canvas());
                        AnswerFileDialog(base);
                        seen.savedAs = program->GetWorkingDoc()->saveAs();
                        mark("saved");
                        program->OnFileClose();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() == nullptr; },
                    [&]
                    {
                        peg = nullptr;
                        AnswerFileDialog(projectFile);
                        program->OnFileOpen();
                    }});
    list.push_back({[&] { return Project(*program) && Project(*program)->GetCurrentDopeSheet(); },
                    [&]
                    {
                        mark("reopened");
                        seen.reopened = true;
                        if (AS_PegLevelObj* const reopened = PegNamed(Project(*program), "Peg"))
                        {
                            seen.pegReopened = true;
                            seen.reopenedOffsets = OffsetsOf(reopened);
                            seen.reopenedRotation = reopened->GetPegStaticRotation();
                        }
                        PressQuit(*program);
                    }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    bool askedToSave = false;
    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         // Whatever goes wrong, the program ends, without waiting on a
                                         // question.
                                         QTimer::singleShot(90000, &application,
                                                            [&application, &askedToSave]
                                                            {
                                                                AnswerSaveQuestion(askedToSave);
                                                                PressQuit(application);
                                                            });
                                         RunSteps(steps);
                                     });
    temp.reset();
    for (std::string const& timing : seen.timings)
        std::printf("%s\n", timing.c_str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready) << run.err;
    EXPECT_TRUE(seen.parented);
    // The rectangle is one step; the drag moves the peg while the button is held and ends as one "Move Peg".
    EXPECT_EQ(seen.stepsAfterRectangle, seen.stepsBeforeRectangle + 1);
    EXPECT_TRUE(seen.buttonDownWhenLive);
    EXPECT_EQ(seen.stepsAfterDrag, seen.stepsAfterRectangle + 1);
    EXPECT_EQ(seen.dragLabel, QStringLiteral("Move Peg"));
    EXPECT_GT(seen.dragged.ew, seen.start.ew + 1.0);
    EXPECT_LT(seen.dragged.ns, seen.start.ns - 1.0);
    // Undone by the keyboard the peg is back where it was; redone it is where the drag left it.
    EXPECT_EQ(seen.stepsAfterUndo, seen.stepsAfterRectangle);
    EXPECT_DOUBLE_EQ(seen.undone.ew, seen.start.ew);
    EXPECT_DOUBLE_EQ(seen.undone.ns, seen.start.ns);
    EXPECT_EQ(seen.stepsAfterRedo, seen.stepsAfterDrag);
    EXPECT_DOUBLE_EQ(seen.redone.ew, seen.dragged.ew);
    EXPECT_DOUBLE_EQ(seen.redone.ns, seen.dragged.ns);
    // Space swaps in the grabber and leaves the chosen tool alone; letting go brings the select tool back.
    EXPECT_TRUE(seen.grabberWhileSpaceHeld);
    EXPECT_EQ(seen.chosenWhileSpaceHeld, SP_ScenePlanningToolManager::eSelectTool);
    EXPECT_TRUE(seen.selectAfterSpaceReleased);
    EXPECT_EQ(seen.stepsAfterSpace, seen.stepsAfterRedo);
    // The rotate tool over the turned peg shows the movable pivot in green.
    EXPECT_GT(PixelsOfColour(seen.rotateCue, qRgb(0x00, 0x96, 0x00)), 4);
    ExpectMatchesReference(seen.rotateCue, "scene_tools_rotate_cue.png");
    // Saved, closed and opened again: the peg where the drag left it, still turned.
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    ASSERT_TRUE(seen.pegReopened);
    EXPECT_DOUBLE_EQ(seen.reopenedOffsets.ew, seen.dragged.ew);
    EXPECT_DOUBLE_EQ(seen.reopenedOffsets.ns, seen.dragged.ns);
    EXPECT_DOUBLE_EQ(seen.reopenedRotation, 90.0);
}

namespace
{
// The level a pick in a scene view found; null when it found nothing or something that is no level.
AS_DopeSheetLevelObj* PickedLevel(CSceneView& view, QPoint point, bool extended)
{
    auto* const picked =
        dynamic_cast<SP_PickableLevelObj*>(view.PerformPicking(UT_Point(point.x(), point.y()), extended));
    return picked ? picked->GetLevelObj() : nullptr;
}

struct Picks
{
    bool ready = false;
    AS_DopeSheetLevelObj* drawing = nullptr;
    AS_DopeSheetLevelObj* onEdge = nullptr;
    AS_DopeSheetLevelObj* onEdgeExact = nullptr;
    AS_DopeSheetLevelObj* nearEdge = nullptr;
    AS_DopeSheetLevelObj* onEdgeAgain = nullptr;
    AS_DopeSheetLevelObj* emptySpace = nullptr;
    AS_DopeSheetLevelObj* oldEdgeAfterTurn = nullptr;
    AS_DopeSheetLevelObj* newEdgeAfterTurn = nullptr;
    unsigned drawsBeforeTurn = 0;
};
} // namespace

// The camera view's own picking in the running program, drawn by OpenGL: a rectangle drawn under a peg is
// found on its edge (exactly and within the two-pixel probe), nothing is found in empty space, and after the
// peg turns a quarter turn and the view is drawn again the pick follows the new picture.
TEST(ScenePlanningToolsOnTheDisplay, TheCameraViewPicksADrawnRectangle)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Picks seen;
    bool askedToSave = false;

    ZVSApplication* program = nullptr;
    AS_PegLevelObj* peg = nullptr;
    std::size_t stepsBeforeRectangle = 0;
    auto const drawingTools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const undo = [&]() -> UT_UndoRedoManager& { return *Project(*program)->GetUndoRedoManager(); };
    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const view = [&]
    { return dynamic_cast<CSceneView*>(program->GetCameraEnvironment()->GetCanvasView()); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const local = [&](double x, double y)
    { return QPoint(int(canvas()->width() * x), int(canvas()->height() * y)); };
    auto const at = [&](double x, double y) { return canvas()->mapToGlobal(local(x, y)); };
    auto const draws = [&] { return editor()->GetVisualCanvas()->GetDrawCounter(); };
    CM_ColorId_t black;
    std::shared_ptr<bool> clicked;

    std::vector<Step> list;
    list.push_back(
        {[&]
         {
             return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                    program->GetDrawingToolManager() && editor() && view() && canvas() &&
                    canvas()->isVisible() && canvas()->isValid() && editor()->GetVisualCanvas() &&
                    AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && PalettePanel(*program) &&
                    PalettePanel(*program)->isVisible() &&
                    PalettePanel(*program)->GetColorList()->GetPalette();
         },
         [&]
         {
             CAnimationSetObj& project = *Project(*program);
             CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
             seen.drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
             peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), 24);
             scene.AddLevel(peg, false);
             AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
             if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
                 order->AddLevel(peg->GetLevelId(), true);
             order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
             order->ChangeParent(order->GetIdxFromLevelId(seen.drawing->GetLevelId()),
                                 order->GetIdxFromLevelId(peg->GetLevelId()));
             project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                           scene, nullptr);
             AS_GlobalCellIteratorObservable.SetSelection(seen.drawing);
             AS_GlobalCellIteratorObservable.SetCurrentPos(
                 0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                                seen.drawing->GetLevelId()));
             AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
             program->GetMainWindow()->activateWindow();
         }});
    list.push_back(
        {[&] { return canvas()->window()->isActiveWindow(); },
         [&]
         {
             CUI_ColorListBox& colours = *PalettePanel(*program)->GetColorList();
             black = BlackOf(colours);
             int const row = colours.GetIndex(black);
             ASSERT_GE(row, 0);
             colours.scrollToItem(colours.item(row));
             clicked = ReleaseSeenBy(colours.viewport());
             input.Click(colours.viewport()->mapToGlobal(colours.visualItemRect(colours.item(row)).center()));
         }});
    list.push_back({[&]
                    {
                        CPenStyle const* const pen =
                            GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
                        return clicked && *clicked && pen && pen->GetColorID() == black;
                    },
                    [&] { editor()->giveFocus2ChildWidget(); }});
    list.push_back({[&] { return canvas()->window()->isActiveWindow() && canvas()->hasFocus(); },
                    [&]
                    {
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_R, Qt::ShiftModifier);
                    }});
    list.push_back({[&]
                    {
                        CDrawTool* const rectangle = drawingTools().GetTool(
                            drawingTools().GetToolType(), DT_DrawingToolManager::eRectangleTool);
                        return rectangle && drawingTools().GetDrawingTool() == rectangle &&
                               drawingTools().IsCurrentToolManager();
                    },
                    [&]
                    {
                        seen.ready = true;
                        stepsBeforeRectangle = undo().GetUndoCount();
                        input.Drag(at(0.40, 0.40), at(0.60, 0.60), 20);
                    }});
    // The scene tools, so that the camera view draws the whole scene itself.
    list.push_back({[&] {
                        return QApplication::mouseButtons() == Qt::NoButton &&
                               undo().GetUndoCount() != stepsBeforeRectangle;
                    },
                    [&] { input.Tap(Qt::Key_C, Qt::ShiftModifier); }});
    list.push_back({[&]
                    {
                        auto* const tools = dynamic_cast<SP_ScenePlanningToolManager*>(
                            program->GetScenePlanningToolManager());
                        return tools && tools->IsCurrentToolManager();
                    },
                    [&]
                    {
                        CSceneView& camera = *view();
                        seen.onEdge = PickedLevel(camera, local(0.40, 0.50), true);
                        seen.onEdgeExact = PickedLevel(camera, local(0.40, 0.50), false);
                        seen.nearEdge = PickedLevel(camera, local(0.40, 0.50) - QPoint(2, 0), true);
                        seen.onEdgeAgain = PickedLevel(camera, local(0.40, 0.50), true);
                        seen.emptySpace = PickedLevel(camera, local(0.25, 0.25), true);
                        seen.drawsBeforeTurn = draws();
                        peg->SetPegStaticRotation(90.0);
                        canvas()->update();
                    }});
    list.push_back({[&] { return draws() != seen.drawsBeforeTurn; },
                    [&]
                    {
                        // Turned about the view's centre the rectangle stands upright: its left side now lies
                        // a tenth of the view's height left of the centre.
                        CSceneView& camera = *view();
                        double const newLeft = 0.5 - 0.1 * canvas()->height() / double(canvas()->width());
                        seen.oldEdgeAfterTurn = PickedLevel(camera, local(0.40, 0.50), true);
                        seen.newEdgeAfterTurn = PickedLevel(camera, local(newLeft, 0.50), true);
                        AnswerSaveQuestion(askedToSave);
                        PressQuit(*program);
                    }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(60000, &application,
                                                            [&application, &askedToSave]
                                                            {
                                                                AnswerSaveQuestion(askedToSave);
                                                                PressQuit(application);
                                                            });
                                         RunSteps(steps);
                                     });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready) << run.err;
    ASSERT_NE(seen.drawing, nullptr);
    EXPECT_EQ(seen.onEdge, seen.drawing);
    EXPECT_EQ(seen.onEdgeExact, seen.drawing);
    EXPECT_EQ(seen.nearEdge, seen.drawing);
    EXPECT_EQ(seen.onEdgeAgain, seen.drawing);
    EXPECT_EQ(seen.emptySpace, nullptr);
    EXPECT_EQ(seen.oldEdgeAfterTurn, nullptr);
    EXPECT_EQ(seen.newEdgeAfterTurn, seen.drawing);
}

TEST(ScenePlanningTools, TheCameraViewPicksADrawnRectangleOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "ScenePlanningToolsOnTheDisplay.TheCameraViewPicksADrawnRectangle");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(ScenePlanningTools, PegDragSpaceGrabberRotateCueUndoRedoAndReopenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "ScenePlanningToolsOnTheDisplay.PegDragSpaceGrabberRotateCueUndoRedoAndReopen");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace scene_planning_tools_app_test
