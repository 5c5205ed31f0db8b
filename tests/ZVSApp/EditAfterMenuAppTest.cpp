// The Edit commands stay with the selection in the drawing view while the user looks elsewhere for a moment,
// in the running program on the test's own X server with a window manager beside it: strokes drawn and
// rubber-banded with the select tool; a click on the File menu's title and Escape; Ctrl+X cuts the strokes,
// with Edit's Cut, Copy, Delete, Select All and Deselect enabled as before the menu opened. The same after
// the message of a file that cannot be opened (Ctrl+O, the file chosen, Return on the message) and after a
// click on the drawing tools' palette. Then a click on a colour of the Colour Palette recolours the selected
// strokes ("Set Colour"), and the Edit commands stay with them: Ctrl+X takes them off the drawing (they go
// from the view's picture), Ctrl+V brings them back (they show again). The project is saved, closed and
// opened again with the strokes pasted back.
//
// Pointer and keys are real X input (XTEST).
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UI_Accelerators.h"
#include "UI_CarbonFloatingToolBar.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerMacImpl.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace edit_after_menu_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_EDIT_AFTER_MENU";
// The Edit commands on a selection of strokes, by their action ids.
char const* const kEditCommands[] = {"editCut", "editCopy", "editClear", "editSelectAll", "editDeselect"};

GR_VectorDrawingObj* CurrentDrawing()
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

// The strokes of the current drawing that show: a line, or the edge of a painted region.
std::size_t StrokesNow()
{
    std::size_t count = 0;
    if (GR_VectorDrawingObj const* const drawing = CurrentDrawing())
        for (GR_Layer* const layer : drawing->GetLayers())
            for (auto it = layer->StrokeBegin(); it != layer->StrokeEnd(); ++it)
            {
                GR_LineStyle::LineType const line = (*it)->GetLineStyle().GetLineType();
                if (line == GR_LineStyle::Hairline || line == GR_LineStyle::Thick ||
                    (*it)->GetColor(GR_StrokeAttributes::FirstSide) ||
                    (*it)->GetColor(GR_StrokeAttributes::SecondSide))
                    ++count;
            }
    return count;
}

QMenu* MenuTitled(ZVSApplication& program, QString const& title)
{
    for (QAction* const action : program.GetMenuBar()->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == title)
            return action->menu();
    return nullptr;
}

// The drawing tools palette's first button, top left: the select tools' group.
QToolButton* SelectToolButton(ZVSApplication& program)
{
    auto* const layouts = dynamic_cast<WUI_LayoutManagerMacImpl*>(program.GetLayoutManager());
    UI_CarbonFloatingToolBar* const palette = layouts ? layouts->DrawingToolBar() : nullptr;
    QWidget* const window = palette ? palette->GetWindow() : nullptr;
    if (!window || !window->isVisible())
        return nullptr;
    QToolButton* first = nullptr;
    QPoint firstAt;
    for (QToolButton* const button : window->findChildren<QToolButton*>())
    {
        if (!button->isVisible())
            continue;
        QPoint const at = button->mapTo(window, QPoint(0, 0));
        if (!first || at.y() < firstAt.y() || (at.y() == firstAt.y() && at.x() < firstAt.x()))
        {
            first = button;
            firstAt = at;
        }
    }
    return first;
}

// What the Edit commands offered, and what one Ctrl+X did, once a menu, a dialog or a palette had the user's
// attention.
struct Round
{
    std::size_t strokesBefore = 0;
    std::size_t selectedBefore = 0;
    std::vector<std::string> disabled; // the Edit commands shown greyed before Ctrl+X
    std::size_t strokesAfter = 0;
    QString label;
    bool done = false;
};

struct Seen
{
    Round menu;
    Round dialog;
    Round palette;
    Round colour;
    // The colour round: the step the palette's click made, and the view's picture against the page before
    // the strokes, with the strokes recoloured, after Ctrl+X and after Ctrl+V (pixels that differ).
    QString colourLabel;
    long inkRecoloured = -1;
    long inkCut = -1;
    long inkPasted = -1;
    std::size_t strokesPasted = 0;
    std::vector<std::string> disabledForPaste;
    QString badFileMessage;
    bool savedAs = false;
    bool reopened = false;
    std::size_t reopenedStrokes = 99;
    bool reopenedHasDrawing = false;
};
} // namespace

TEST(EditAfterMenuOnTheDisplay, CutReachesTheSelectionAfterAMenuADialogAndAPalette)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    QString const base = sandbox.Folder() + QStringLiteral("/cut");
    QString const projectFile = base + QStringLiteral(".zvpd/cut.zvp");
    QString const badFile = sandbox.Folder() + QStringLiteral("/notes.zvpd/notes.zvp");
    QDir().mkpath(sandbox.Folder() + QStringLiteral("/notes.zvpd"));
    {
        QFile bad(badFile);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a project at all, only text");
    }

    ZVSApplication* program = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const editor = [&]() -> CScrollDrawView*
    {
        ZVSEditorEnvironment* const environment = program->GetDrawingEnvironment();
        return environment ? environment->GetCurrentWindow() : nullptr;
    };
    auto const canvas = [&]() -> ZVSCanvasGL*
    { return editor() ? dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()) : nullptr; };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const selected = [&]
    { return tools().GetSelection().GetPaintedZoneSelection().CountPrimaryObjects(); };
    auto const toolIs = [&](int id)
    {
        CDrawTool* const tool = tools().GetTool(tools().GetToolType(), id);
        return tool && tools().GetDrawingTool() == tool && tools().IsCurrentToolManager();
    };
    auto const mainActive = [&]
    {
        return !QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
               program->GetMainWindow()->isActiveWindow();
    };
    // The Edit commands as the menu and the keys see them now.
    auto const disabledCommands = [&]
    {
        std::vector<std::string> disabled;
        for (char const* const id : kEditCommands)
        {
            GUT_Action* const action = program->GetAccelerators().GetAction(QString::fromLatin1(id));
            if (!action)
            {
                disabled.push_back(std::string(id) + " (missing)");
                continue;
            }
            action->validateAction();
            if (!action->isEnabled())
                disabled.push_back(id);
        }
        return disabled;
    };
    auto const beginRound = [&](Round& round)
    {
        round.strokesBefore = StrokesNow();
        round.selectedBefore = selected();
        round.disabled = disabledCommands();
        input.Tap(Qt::Key_X, Qt::ControlModifier);
    };
    auto const cutDone = [&](Round const& round)
    { return idle() && StrokesNow() == 0 && round.strokesBefore > 0; };
    auto const endRound = [&](Round& round)
    {
        round.strokesAfter = StrokesNow();
        round.label = undo().GetUndoLabel().ToQString();
        round.done = true;
    };
    std::size_t stepsBeforeUndo = 0;
    bool paletteClicked = false;

    Journey journey;
    journey.Then(
        "document",
        [&]
        {
            return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                   program->GetDrawingToolManager() && editor() &&
                   AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && SelectToolButton(*program);
        },
        [&]
        {
            program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
            program->GetMainWindow()->activateWindow();
        });
    journey.Then(
        "canvas shown",
        [&]
        {
            return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                   program->GetMainWindow()->isActiveWindow();
        },
        [&]
        {
            editor()->giveFocus2ChildWidget();
            input.MoveTo(at(0.9, 0.1));
            input.Tap(Qt::Key_B);
        });
    // The page before any stroke, which the colour round tells the strokes from.
    QImage page;
    // Only around the strokes: the tool palettes that float over the view show which tool is chosen.
    auto const ink = [&]
    {
        QRect const around(QPoint(int(canvas()->width() * 0.3), int(canvas()->height() * 0.3)),
                           QPoint(int(canvas()->width() * 0.7), int(canvas()->height() * 0.47)));
        return DifferingPixels(page.copy(around), OnScreen(canvas()).copy(around), 24);
    };
    journey.Then(
        "brush tool", [&] { return toolIs(DT_DrawingToolManager::eBrushTool); },
        [&]
        {
            page = OnScreen(canvas());
            // At a hand's pace, so that the brush sees every point and the stroke shows.
            input.MoveTo(at(0.35, 0.35));
            input.Press();
            for (int k = 1; k <= 30; ++k)
            {
                QTest::qWait(8);
                input.MoveTo(at(0.35 + 0.01 * k, 0.35 + 0.07 * std::sin(k / 30.0 * 3.14159)));
            }
            QTest::qWait(15);
            input.Release();
            input.Sync();
        });
    journey.Then(
        "brushed", [&] { return idle() && StrokesNow() > 0; }, [&] { input.Tap(Qt::Key_V); });
    // Each band starts at its bottom right corner, away from the tool palettes that float over the view's
    // left side.
    journey.Then(
        "select tool", [&] { return toolIs(DT_DrawingToolManager::eSelectTool); },
        [&] { input.Drag(at(0.8, 0.8), at(0.25, 0.22), 20); });

    // A menu opened and closed with Escape.
    journey.Then(
        "banded", [&] { return idle() && selected() > 0; },
        [&]
        {
            QMenuBar* const bar = program->GetMenuBar();
            QMenu* const file = MenuTitled(*program, QStringLiteral("File"));
            input.Click(bar->mapToGlobal(bar->actionGeometry(file->menuAction()).center()));
        });
    journey.Then(
        "file menu open",
        [&] { return QApplication::activePopupWidget() == MenuTitled(*program, QStringLiteral("File")); },
        [&] { input.Tap(Qt::Key_Escape); });
    journey.Then(
        "menu closed", [&] { return !QApplication::activePopupWidget(); }, [&] { beginRound(seen.menu); });
    // Ctrl+Z brings the strokes back for the next round, and the band selects them again.
    auto const again = [&](char const* name, Round& which)
    {
        Round* const round = &which;
        journey.Then(
            std::string(name) + ": cut", [&, round] { return cutDone(*round); },
            [&, round]
            {
                endRound(*round);
                stepsBeforeUndo = undo().GetUndoCount();
                program->GetMainWindow()->activateWindow();
                input.Tap(Qt::Key_Z, Qt::ControlModifier);
            });
        journey.Then(
            std::string(name) + ": undone",
            [&] { return idle() && undo().GetUndoCount() + 1 == stepsBeforeUndo && StrokesNow() > 0; },
            [&] { input.Click(at(0.9, 0.9)); });
        // The click beside the strokes leaves nothing selected; the band selects them again.
        journey.Then(
            std::string(name) + ": deselected", [&] { return idle() && selected() == 0; },
            [&] { input.Drag(at(0.8, 0.8), at(0.25, 0.22), 20); });
    };
    again("menu", seen.menu);

    // The message of a file that is no project, after the file dialog.
    journey.Then(
        "banded again", [&] { return idle() && selected() > 0 && mainActive(); },
        [&]
        {
            AnswerFileDialog(badFile);
            input.Tap(Qt::Key_O, Qt::ControlModifier);
        });
    journey.Then(
        "bad file message",
        []
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible() && box->isActiveWindow();
        },
        [&]
        {
            seen.badFileMessage = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->text();
            input.Tap(Qt::Key_Return);
        });
    journey.Then(
        "message closed", [&] { return mainActive(); }, [&] { beginRound(seen.dialog); });
    again("dialog", seen.dialog);

    // A click on the drawing tools' palette: the select tool's button, the tool in use.
    journey.Then(
        "banded a third time", [&] { return idle() && selected() > 0 && mainActive(); },
        [&]
        {
            QToolButton* const button = SelectToolButton(*program);
            QObject::connect(button, &QToolButton::released, button,
                             [&paletteClicked] { paletteClicked = true; });
            input.Click(button->mapToGlobal(button->rect().center()));
        });
    journey.Then(
        "palette clicked",
        [&]
        {
            return paletteClicked && idle() && !QApplication::activePopupWidget() &&
                   toolIs(DT_DrawingToolManager::eSelectTool);
        },
        [&] { beginRound(seen.palette); });
    again("palette", seen.palette);

    // A click on a colour of the Colour Palette: the selected strokes take it, and keep their commands.
    auto const colourList = [&]() -> CUI_ColorListBox*
    {
        auto* const panel = qobject_cast<CUI_ColorDlg*>(program->GetPanel(ZVS_Window::kColorWindow));
        CUI_ColorListBox* const list = panel ? panel->GetColorList() : nullptr;
        return list && list->isVisible() && list->GetNumItems() > 2 ? list : nullptr;
    };
    std::size_t stepsBeforeColour = 0;
    QElapsedTimer colourWait;
    journey.Then(
        "banded a fourth time", [&] { return idle() && selected() > 0 && mainActive() && colourList(); },
        [&]
        {
            CUI_ColorListBox* const list = colourList();
            int const row = list->currentRow() == 2 ? 1 : 2;
            list->scrollToItem(list->item(row));
            stepsBeforeColour = undo().GetUndoCount();
            input.Click(list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center()));
        });
    journey.Then("colour clicked",
                 Held([&] { return idle() && undo().GetUndoCount() > stepsBeforeColour; }, 300),
                 [&]
                 {
                     seen.colourLabel = undo().GetUndoLabel().ToQString();
                     seen.inkRecoloured = ink();
                     colourWait.start();
                     beginRound(seen.colour);
                 });
    // A cut that does not come fails the checks below rather than the walk.
    journey.Then(
        "colour: cut", [&] { return cutDone(seen.colour) || colourWait.elapsed() > 10000; },
        [&]
        {
            endRound(seen.colour);
            seen.disabledForPaste.clear();
            if (GUT_Action* const paste = program->GetAccelerators().GetAction(QStringLiteral("editPaste")))
            {
                paste->validateAction();
                if (!paste->isEnabled())
                    seen.disabledForPaste.push_back("editPaste");
            }
        });
    // The picture after the cut, once the view shows it, and after the paste.
    journey.Then("colour: cut seen", Held([&] { return idle(); }, 300),
                 [&]
                 {
                     seen.inkCut = ink();
                     input.Tap(Qt::Key_V, Qt::ControlModifier);
                 });
    journey.Then("colour: pasted", Held([&] { return idle() && StrokesNow() > 0; }, 300),
                 [&]
                 {
                     seen.strokesPasted = StrokesNow();
                     seen.inkPasted = ink();
                     AnswerFileDialog(base);
                     seen.savedAs = program->GetWorkingDoc()->saveAs();
                     AnswerSaveQuestion();
                     program->OnFileClose();
                 });
    journey.Then(
        "closed", [&] { return program->GetWorkingDoc() == nullptr; },
        [&]
        {
            AnswerFileDialog(projectFile);
            program->OnFileOpen();
        });
    journey.Then(
        "reopened",
        [&] { return program->GetWorkingDoc() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(); },
        [&]
        {
            seen.reopened = true;
            seen.reopenedHasDrawing = CurrentDrawing() != nullptr;
            seen.reopenedStrokes = StrokesNow();
            PressQuit(*program);
        });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(120000, &application,
                                          [&application, &journey]
                                          {
                                              journey.Stop();
                                              while (QApplication::activePopupWidget())
                                                  QApplication::activePopupWidget()->close();
                                              AnswerSaveQuestion();
                                              PressQuit(application);
                                          });
                       journey.Start();
                   });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto const greyed = [](Round const& round)
    {
        std::string ids;
        for (std::string const& id : round.disabled)
            ids += " " + id;
        return (ids.empty() ? std::string(" none") : ids) + " (" + std::to_string(round.selectedBefore) +
               " selected)";
    };
    ASSERT_TRUE(journey.Done()) << "stopped waiting for: " << journey.Stage()
                                << "; greyed after the menu:" << greyed(seen.menu)
                                << "; after the dialog:" << greyed(seen.dialog)
                                << "; after the palette:" << greyed(seen.palette)
                                << "; after a colour:" << greyed(seen.colour);

    for (auto const& [name, round] : {std::pair<char const*, Round const&>{"menu", seen.menu},
                                      {"dialog", seen.dialog},
                                      {"palette", seen.palette},
                                      {"colour", seen.colour}})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(round.done);
        EXPECT_GT(round.strokesBefore, 0u);
        EXPECT_GT(round.selectedBefore, 0u);
        EXPECT_TRUE(round.disabled.empty()) << "greyed:" << greyed(round);
        EXPECT_EQ(round.strokesAfter, 0u);
        EXPECT_EQ(round.label, QStringLiteral("Cut Object"));
    }
    EXPECT_TRUE(seen.badFileMessage.contains(badFile)) << seen.badFileMessage.toStdString();
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    EXPECT_TRUE(seen.reopenedHasDrawing);
    // The colour round: recoloured, cut off the picture, pasted back onto it.
    EXPECT_EQ(seen.colourLabel, QStringLiteral("Set Colour"));
    EXPECT_GT(seen.inkRecoloured, 200);
    EXPECT_LT(seen.inkCut, 40) << "the strokes still show after Ctrl+X";
    EXPECT_GT(seen.inkPasted, 200) << "the strokes do not show after Ctrl+V";
    EXPECT_TRUE(seen.disabledForPaste.empty()) << "Paste greyed after the cut";
    EXPECT_GT(seen.strokesPasted, 0u);
    EXPECT_EQ(seen.reopenedStrokes, seen.strokesPasted);
}

TEST(EditAfterMenu, CutReachesTheSelectionAfterAMenuADialogAndAPaletteOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "EditAfterMenuOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace edit_after_menu_app_test
