// The text tool's first click in a new project, in the running program on the test's own X server with a
// window manager beside it: the cell of frame 1 holds no drawing yet; the text tool chosen on the drawing
// tools' palette, a larger size set in the Text panel, one click in the drawing view and typing give a text
// object holding what was typed, in the drawing the click made, as one "Create Drawing" step and the typing
// after it. Save As, Close and Open keep the text.
//
// Pointer and keys are real X input (XTEST).
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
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
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace text_first_click_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_TEXT_FIRST_CLICK";

GR_VectorDrawingObj* CurrentDrawing()
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

std::string TextOf(GR_VectorDrawingObj const* drawing)
{
    std::string text;
    if (drawing)
        for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
            if (GR_TextLayer const* const layer = node->GetTextLayer())
                text += layer->GetText().ToQString().toStdString();
    return text;
}

int TextObjects(GR_VectorDrawingObj const* drawing)
{
    int count = 0;
    if (drawing)
        for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
            if (node->GetTextLayer())
                ++count;
    return count;
}

// The drawing tools palette's button of the text tool.
QToolButton* TextToolButton(ZVSApplication& program)
{
    auto* const layouts = dynamic_cast<WUI_LayoutManagerMacImpl*>(program.GetLayoutManager());
    UI_CarbonFloatingToolBar* const palette = layouts ? layouts->DrawingToolBar() : nullptr;
    QWidget* const window = palette ? palette->GetWindow() : nullptr;
    if (!window || !window->isVisible())
        return nullptr;
    for (QToolButton* const button : window->findChildren<QToolButton*>())
        if (button->isVisible() && button->toolTip().contains(QStringLiteral("Text")))
            return button;
    return nullptr;
}

// The Text panel's size field, while its panel is open; `inView`: only once it can be seen.
QSpinBox* SizeField(bool inView = true)
{
    for (QWidget* const widget : QApplication::allWidgets())
        if (auto* const field = qobject_cast<QSpinBox*>(widget))
            if (field->objectName() == QStringLiteral("m_sizeSpin") && field->isVisible() &&
                field->isEnabled() && (!inView || !field->visibleRegion().isEmpty()))
                return field;
    return nullptr;
}

struct Seen
{
    bool emptyCell = false;
    std::string typed;
    int objects = 0;
    std::size_t stepsAtStart = 0;
    std::size_t stepsAfterClick = 0;
    QString clickLabel;
    bool savedAs = false;
    bool reopened = false;
    std::string reopenedText;
};
} // namespace

TEST(TextFirstClickOnTheDisplay, TheFirstClickInAnEmptyCellTakesTheTyping)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    QString const base = sandbox.Folder() + QStringLiteral("/words");
    QString const projectFile = base + QStringLiteral(".zvpd/words.zvp");
    QString const words = QStringLiteral("Hello");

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
    auto const toolIs = [&](int id)
    {
        CDrawTool* const tool = tools().GetTool(tools().GetToolType(), id);
        return tool && tools().GetDrawingTool() == tool && tools().IsCurrentToolManager();
    };
    QElapsedTimer clock;
    clock.start();
    qint64 typedAt = 0;
    int sizeBefore = 0;
    int sizeSet = 0;

    Journey journey;
    journey.Then(
        "document",
        [&]
        {
            return program->GetWorkingDoc() && program->GetEditors().size() == 4 && editor() &&
                   AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() && TextToolButton(*program);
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
            seen.emptyCell = AS_GlobalCellIteratorObservable.GetDrawing() == nullptr;
            seen.stepsAtStart = undo().GetUndoCount();
            editor()->giveFocus2ChildWidget();
            QToolButton* const button = TextToolButton(*program);
            input.Click(button->mapToGlobal(button->rect().center()));
        });
    // The text tool shows the Text panel; the user sets a larger size there with the size field's up arrow.
    // The panel shares its dock with others: its tab comes to the front, as the user clicks it.
    journey.Then(
        "text panel open", [&] { return toolIs(DT_DrawingToolManager::eTextTool) && SizeField(false); },
        [&]
        {
            for (QWidget* w = SizeField(false); w; w = w->parentWidget())
                if (auto* const dock = qobject_cast<QDockWidget*>(w))
                {
                    dock->raise();
                    break;
                }
        });
    journey.Then(
        "text panel", [&] { return SizeField() && idle(); },
        [&]
        {
            QSpinBox* const size = SizeField();
            sizeBefore = size->value();
            input.Click(size->mapToGlobal(QPoint(size->width() - 6, size->height() / 4)));
        });
    journey.Then(
        "size set", [&] { return SizeField() && SizeField()->value() > sizeBefore && idle(); },
        [&]
        {
            sizeSet = SizeField()->value();
            input.Click(at(0.4, 0.5));
        });
    // The click made the drawing and its text object, and the tool takes the keys.
    journey.Then(
        "clicked", [&] { return idle() && CurrentDrawing() && undo().GetUndoCount() > seen.stepsAtStart; },
        [&]
        {
            seen.stepsAfterClick = undo().GetUndoCount();
            seen.clickLabel = undo().GetUndoLabel().ToQString();
            input.Type(words);
            typedAt = clock.elapsed();
        });
    // The select tool's command ends the typing.
    journey.Then(
        "typed",
        [&] { return TextOf(CurrentDrawing()) == words.toStdString() || clock.elapsed() > typedAt + 5000; },
        [&] { program->GetAccelerators().GetAction(QStringLiteral("selectTool"))->activateAction(); });
    journey.Then(
        "select tool", [&] { return toolIs(DT_DrawingToolManager::eSelectTool); },
        [&]
        {
            seen.typed = TextOf(CurrentDrawing());
            seen.objects = TextObjects(CurrentDrawing());
            AnswerFileDialog(base);
            seen.savedAs = program->GetWorkingDoc()->saveAs();
            bool asked = false;
            AnswerSaveQuestion(asked);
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
            seen.reopenedText = TextOf(CurrentDrawing());
            PressQuit(*program);
        });

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(90000, &application,
                                                            [&application, &journey]
                                                            {
                                                                journey.Stop();
                                                                bool asked = false;
                                                                AnswerSaveQuestion(asked);
                                                                PressQuit(application);
                                                            });
                                         journey.Start();
                                     });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped waiting for: " << journey.Stage();
    EXPECT_TRUE(seen.emptyCell) << "the cell held a drawing before the click";
    // One step made the drawing with its text object; the typing went into it.
    EXPECT_EQ(seen.stepsAfterClick, seen.stepsAtStart + 1);
    EXPECT_EQ(seen.clickLabel, QStringLiteral("Create Drawing"));
    EXPECT_EQ(seen.typed, words.toStdString());
    EXPECT_EQ(seen.objects, 1);
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    EXPECT_EQ(seen.reopenedText, words.toStdString());
}

TEST(TextFirstClick, TheFirstClickInAnEmptyCellTakesTheTypingOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "TextFirstClickOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace text_first_click_app_test
