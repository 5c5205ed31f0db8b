// The text tool's first click in a new project, in the running program on the test's own X server with a
// window manager beside it: the cell of frame 1 holds no drawing yet; the drawing view opened with Ctrl+1,
// the text tool chosen on the drawing tools' palette, the Text panel set as a user sets it (a size typed
// into its size field and Return, a font chosen from its list), one click in the drawing view and typing
// give a text object holding what was typed in that size and font, in the drawing the click made, as one
// "Create Drawing" step and the typing after it; the camera view shows the letters as they are typed, before
// any change of frame (not only the text's frame). A new size typed into the panel while the text is edited
// (and Tab) applies to what is typed next, and the typing goes on in the text, not in the panel. Save As,
// Close and Open keep the text and its sizes.
//
// Pointer and keys are real X input (XTEST).
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "FUI_FontPropObservable.h"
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
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The size and font of each character of the drawing's first text object.
std::vector<std::pair<unsigned int, unsigned int>> CharStyles(GR_VectorDrawingObj const* drawing)
{
    std::vector<std::pair<unsigned int, unsigned int>> styles;
    if (drawing)
        for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
            if (GR_TextLayer const* const layer = node->GetTextLayer())
            {
                for (unsigned int i = 0; i < layer->getLength(); ++i)
                {
                    GR_TextLayer::TextCursorState const state = layer->getCharState(i);
                    styles.emplace_back(state.size, state.fontIndex);
                }
                break;
            }
    return styles;
}

// The Text panel's font field, while its panel is open.
QComboBox* FontField()
{
    for (QWidget* const widget : QApplication::allWidgets())
        if (auto* const field = qobject_cast<QComboBox*>(widget))
            if (field->objectName() == QStringLiteral("m_fontCombo") && field->isVisible() &&
                field->isEnabled() && !field->visibleRegion().isEmpty())
                return field;
    return nullptr;
}

// The size field shows its value selected, after a double click on it, and has the keys.
bool SizeFieldSelected()
{
    QSpinBox* const size = SizeField();
    auto* const text = size ? size->findChild<QLineEdit*>() : nullptr;
    return text && size->hasFocus() && text->hasSelectedText() && text->selectedText() == text->text();
}

// The changed pixels inside the box that holds all the changes, three pixels in from its edges: letters fill
// their box, the empty frame of a text object does not.
long InkInsideChanges(QImage const& before, QImage const& after)
{
    if (before.isNull() || before.size() != after.size())
        return -1;
    auto const changed = [&](int x, int y)
    {
        QRgb const p = before.pixel(x, y);
        QRgb const q = after.pixel(x, y);
        return std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
               std::abs(qBlue(p) - qBlue(q)) > 40;
    };
    QRect box;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (changed(x, y))
                box |= QRect(x, y, 1, 1);
    QRect const inside = box.adjusted(3, 3, -3, -3);
    long ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (changed(x, y))
                ++ink;
    return ink;
}

constexpr int kFirstSize = 48;
constexpr int kSecondSize = 60;

struct Seen
{
    bool emptyCell = false;
    int objects = 0;
    std::size_t stepsAtStart = 0;
    std::size_t stepsAfterClick = 0;
    QString clickLabel;
    bool savedAs = false;
    bool reopened = false;
    std::string reopenedText;
    int subjectSize = 0;
    unsigned int fontChosen = 0;
    unsigned int subjectFont = 0;
    std::string typedFirst;
    // The letters' pixels in the camera view after the first typing, the frame unchanged.
    long cameraInk = -1;
    bool sameFrame = false;
    std::string typedMore;
    std::vector<std::pair<unsigned int, unsigned int>> styles;
    std::vector<std::pair<unsigned int, unsigned int>> reopenedStyles;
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
    QString const more = QStringLiteral(" World");
    std::string const all = (words + more).toStdString();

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
    auto const subject = [] { return FUI_GlobalFontPropObservable.Properties(); };
    auto const doubleClickSize = [&]
    {
        QSpinBox* const size = SizeField();
        input.DoubleClick(size->mapToGlobal(QPoint(size->width() / 3, size->height() / 2)));
    };
    auto const cameraCanvas = [&]() -> QWidget*
    {
        ZVSEditorEnvironment* const environment = program->GetCameraEnvironment();
        CScrollDrawView* const view = environment ? environment->GetCurrentWindow() : nullptr;
        return view && view->GetCanvasWidget() && view->GetCanvasWidget()->isVisible()
                   ? view->GetCanvasWidget()
                   : nullptr;
    };
    QElapsedTimer clock;
    clock.start();
    qint64 typedAt = 0;
    QImage cameraBefore;
    int frameTyped = -1;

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
            program->GetMainWindow()->activateWindow();
            input.Tap(Qt::Key_1, Qt::ControlModifier);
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
            QToolButton* const button = TextToolButton(*program);
            input.Click(button->mapToGlobal(button->rect().center()));
        });
    // The text tool shows the Text panel. The panel shares its dock with others: its tab comes to the front,
    // as the user clicks it.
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
    // The user types the size: a double click selects the shown value, the digits replace it and Return
    // takes it.
    journey.Then(
        "text panel", [&] { return SizeField() && idle(); }, doubleClickSize);
    journey.Then(
        "size field selected", [&] { return SizeFieldSelected() && idle(); },
        [&]
        {
            input.Type(QString::number(kFirstSize));
            input.Tap(Qt::Key_Return);
            typedAt = clock.elapsed();
        });
    journey.Then(
        "size typed",
        [&]
        {
            return (SizeField()->value() == kFirstSize && subject().m_size == kFirstSize) ||
                   clock.elapsed() > typedAt + 5000;
        },
        [&]
        {
            seen.subjectSize = subject().m_size;
            QComboBox* const fonts = FontField();
            input.Click(fonts->mapToGlobal(fonts->rect().center()));
        });
    // The font is chosen with a click on its entry in the font field's list.
    journey.Then(
        "font list open", [&] { return FontField() && FontField()->view()->isVisible() && idle(); },
        [&]
        {
            QComboBox* const fonts = FontField();
            seen.fontChosen = fonts->count() > 1 ? 1 : 0;
            QAbstractItemView* const list = fonts->view();
            QModelIndex const item = fonts->model()->index(int(seen.fontChosen), 0);
            list->scrollTo(item);
            input.Click(list->viewport()->mapToGlobal(list->visualRect(item).center()));
        });
    // The keyboard focus is still in the panel when the user clicks in the view.
    journey.Then(
        "font chosen", [&] { return FontField() && !FontField()->view()->isVisible() && idle(); },
        [&]
        {
            seen.subjectFont = subject().m_fontIndex;
            cameraBefore = OnScreen(cameraCanvas());
            frameTyped = AS_GlobalCellIteratorObservable.GetCurrentFrame();
            input.Click(at(0.3, 0.5));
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
    // While the text is edited, a larger size typed into the panel (and Tab) is for what is typed next; the
    // typing goes on without another click in the view.
    journey.Then(
        "typed",
        [&] { return TextOf(CurrentDrawing()) == words.toStdString() || clock.elapsed() > typedAt + 5000; },
        [&]
        {
            seen.typedFirst = TextOf(CurrentDrawing());
            typedAt = clock.elapsed();
        });
    // The camera view shows the letters, not an empty frame, while the frame stays the same (waited for up to
    // a bound, then checked).
    journey.Then(
        "typed, in the camera view",
        [&]
        {
            return InkInsideChanges(cameraBefore, OnScreen(cameraCanvas())) >= 30 ||
                   clock.elapsed() > typedAt + 10000;
        },
        [&]
        {
            seen.cameraInk = InkInsideChanges(cameraBefore, OnScreen(cameraCanvas()));
            seen.sameFrame = AS_GlobalCellIteratorObservable.GetCurrentFrame() == frameTyped;
            doubleClickSize();
        });
    journey.Then(
        "size field selected again", [&] { return SizeFieldSelected() && idle(); },
        [&]
        {
            input.Type(QString::number(kSecondSize));
            input.Tap(Qt::Key_Tab);
        });
    journey.Then(
        "second size", [&] { return subject().m_size == kSecondSize && idle(); },
        [&]
        {
            input.Type(more);
            typedAt = clock.elapsed();
        });
    // The select tool's command ends the typing.
    journey.Then(
        "typed more", [&] { return TextOf(CurrentDrawing()) == all || clock.elapsed() > typedAt + 5000; },
        [&] { program->GetAccelerators().GetAction(QStringLiteral("selectTool"))->activateAction(); });
    journey.Then(
        "select tool", [&] { return toolIs(DT_DrawingToolManager::eSelectTool); },
        [&]
        {
            seen.typedMore = TextOf(CurrentDrawing());
            seen.objects = TextObjects(CurrentDrawing());
            seen.styles = CharStyles(CurrentDrawing());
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
            seen.reopenedText = TextOf(CurrentDrawing());
            seen.reopenedStyles = CharStyles(CurrentDrawing());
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
                                                                AnswerSaveQuestion();
                                                                PressQuit(application);
                                                            });
                                         journey.Start();
                                     });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped waiting for: " << journey.Stage();
    EXPECT_TRUE(seen.emptyCell) << "the cell held a drawing before the click";
    // The typed size and the chosen font are the panel's.
    EXPECT_EQ(seen.subjectSize, kFirstSize);
    EXPECT_EQ(seen.subjectFont, seen.fontChosen);
    // One step made the drawing with its text object; the typing went into it.
    EXPECT_EQ(seen.stepsAfterClick, seen.stepsAtStart + 1);
    EXPECT_EQ(seen.clickLabel, QStringLiteral("Create Drawing"));
    EXPECT_EQ(seen.typedFirst, words.toStdString());
    EXPECT_TRUE(cameraBefore.width() > 0) << "no camera view to look at";
    EXPECT_GE(seen.cameraInk, 30) << "the camera view shows no letters inside the text";
    EXPECT_TRUE(seen.sameFrame);
    EXPECT_EQ(seen.typedMore, all) << "the typing after the panel's second size went elsewhere";
    EXPECT_EQ(seen.objects, 1);
    // "Hello" in the first size, " World" in the second, all in the chosen font.
    std::vector<std::pair<unsigned int, unsigned int>> expected;
    for (int i = 0; i < words.size(); ++i)
        expected.emplace_back(kFirstSize, seen.fontChosen);
    for (int i = 0; i < more.size(); ++i)
        expected.emplace_back(kSecondSize, seen.fontChosen);
    EXPECT_EQ(seen.styles, expected);
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    EXPECT_EQ(seen.reopenedText, all);
    EXPECT_EQ(seen.reopenedStyles, expected);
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
