// The function editor end to end, in the whole program on the test's own X server with real pointer and key
// input: on a peg whose rotation has keys at frames 1 and 10, Ctrl+8 shows the editor, a plain click on the
// key at frame 10 records nothing, the arrow drags that key upward, a rectangle zoom is dragged and a pan is
// made with the space bar held. The drag is the one "Rotate Peg" step. Save As, Close and Open: the key holds
// the dragged value.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CReshapeDlg.h"
#include "CViewArea.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "SUI_FunctionEditorWnd.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>

namespace function_editor_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_FUNCTION_EDITOR";

CDopeSheetObj* Scene(ZVSApplication& application)
{
    WUI_DocumentInterface* const doc = application.GetWorkingDoc();
    return doc && doc->GetAnimationSet() ? doc->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

AS_PegLevelObj* PegNamed(CDopeSheetObj& scene, char const* name)
{
    for (auto const& element : scene.GetLevelList())
        if (auto* const peg = dynamic_cast<AS_PegLevelObj*>(element.GetLevel()))
            if (peg->GetLevelName() == UT_String(name))
                return peg;
    return nullptr;
}

// A peg whose rotation turns from 0 at frame 1 to 30 degrees at frame 10, as an earlier session left it; it
// becomes the current level.
AS_PegLevelObj* AddRotatingPeg(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    AS_PegLevelObj* const peg = AS_PegLevelObj::BuildPeg(UT_String("Turner"), scene.GetNextLevelId(), 24);
    scene.AddLevel(peg, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
        order->AddLevel(peg->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
    CFunctionBase* const rotation = peg->GetPegRotationAngle();
    rotation->MakeKeyPoint(0, 0.0, false, 0, true);
    rotation->MakeKeyPoint(9, 30.0, false, 0, true);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
    AS_GlobalCellIteratorObservable.SetSelection(peg);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0,
        order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(), peg->GetLevelId()));
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    return peg;
}

QPoint KeyOnScreen(CFunctionEditor2& editor, int index)
{
    CViewArea& view = *editor.ViewArea();
    CFunctionPoint* const key = editor.Adapter()->GetKeyPoint(static_cast<short>(index));
    VS_Vector const d = view.WtoD(editor.StartFrame() + key->Frame(), view.FtoD(key->Value()));
    return view.mapToGlobal(QPoint(static_cast<int>(d.x), static_cast<int>(d.y)));
}

// Becomes true once the widget has had a mouse release: a click sent to it has landed, and the widget handles
// it there and then.
std::shared_ptr<bool> ReleaseLandsOn(QWidget& widget)
{
    class Watch : public QObject
    {
    public:
        Watch(QWidget& watched, std::shared_ptr<bool> landed) : QObject(&watched), m_landed(std::move(landed))
        {
            watched.installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease)
                *m_landed = true;
            return false;
        }

    private:
        std::shared_ptr<bool> m_landed;
    };
    auto landed = std::make_shared<bool>(false);
    new Watch(widget, landed);
    return landed;
}

double KeyValue(AS_PegLevelObj const& peg, int index)
{
    CFunctionBase* const rotation = const_cast<AS_PegLevelObj&>(peg).GetPegRotationAngle();
    return rotation && static_cast<int>(rotation->GetPointList()->size()) > index
               ? rotation->GetPointList()->at(static_cast<std::size_t>(index))->Value()
               : -1.0;
}
} // namespace

TEST(FunctionEditorOnTheDisplay, ADragZoomAndPanEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/turning");
    QString const projectFile = base + QStringLiteral(".zvpd/turning.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;

    bool shown = false;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterDrag = 0;
    std::size_t stepsAfterClick = 0;
    QString undoText;
    QString redoText;
    bool undoEnabled = false;
    bool redoEnabled = true;
    std::size_t stepsAtEnd = 0;
    QString label;
    double dragged = 0.0;
    double scaleAfterZoom = 0.0;
    double panBefore = 0.0;
    double panAfter = 0.0;
    int toolAfterSpace = -1;
    bool savedAs = false;
    double reopenedValue = -1.0;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(90000, &application, [&application] { PressQuit(application); });
            When(
                [&application] { return Scene(application) && application.GetFctEditor(); },
                [&]
                {
                    AddRotatingPeg(*application.GetWorkingDoc()->GetAnimationSet(), *Scene(application));
                    SUI_FunctionEditorWnd& window = *application.GetFctEditor();
                    // Ctrl+8 shows the editor, or brings it forward where the workspace shows it already.
                    input.Tap(Qt::Key_8, Qt::ControlModifier);
                    When(
                        [&window] { return window.isVisible(); },
                        [&]
                        {
                            shown = true;
                            LiveMark("the function editor shown");
                            application.OnOpenFunctionEditor();
                            // The docked editor is a strip below the canvas; the user floats it and gives it
                            // room.
                            for (QWidget* holder = window.parentWidget(); holder;
                                 holder = holder->parentWidget())
                                if (auto* const dock = qobject_cast<QDockWidget*>(holder))
                                {
                                    dock->setFloating(true);
                                    dock->setGeometry(40, 40, 900, 560);
                                    break;
                                }
                            if (window.isWindow())
                                window.setGeometry(40, 40, 900, 560);
                            CFunctionEditor2& editor = *window.editor();
                            // The size the window had when the room was last given: none yet.
                            auto const givenAt = std::make_shared<QSize>();
                            When(
                                [&editor, givenAt]
                                {
                                    // A floated window that the window manager placed after the size was
                                    // given (a busy machine) keeps the size it came up with; the user gives
                                    // it the room again once the window manager has answered with a size
                                    // other than the one given.
                                    QWidget* const top = editor.ViewArea()->window();
                                    bool const roomy = top->size() == QSize(900, 560);
                                    if (!roomy && top->isVisible() && top->size() != *givenAt)
                                    {
                                        top->setGeometry(40, 40, 900, 560);
                                        *givenAt = top->size();
                                    }
                                    return roomy && editor.Kind() == SPFunctionRotation &&
                                           editor.ViewArea()->isVisible() &&
                                           editor.ViewArea()->width() > 400 &&
                                           editor.ViewArea()->height() > 250;
                                },
                                [&]
                                {
                                    UT_UndoRedoManager& undo =
                                        *application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
                                    stepsBefore = undo.GetUndoCount();
                                    QPoint const key = KeyOnScreen(editor, 1);
                                    {
                                        QWidget* const top = editor.ViewArea()->window();
                                        QRect const placed = top->geometry();
                                        QPoint const origin = editor.ViewArea()->mapToGlobal(QPoint(0, 0));
                                        LiveMark(
                                            "clicking the key at " + std::to_string(key.x()) + "," +
                                            std::to_string(key.y()) + "; the editor's window " +
                                            top->metaObject()->className() + " at " +
                                            std::to_string(placed.x()) + "," + std::to_string(placed.y()) +
                                            " " + std::to_string(placed.width()) + "x" +
                                            std::to_string(placed.height()) + ", its view at " +
                                            std::to_string(origin.x()) + "," + std::to_string(origin.y()));
                                    }
                                    // A plain click on the key selects it and changes nothing: no step.
                                    auto const landed = ReleaseLandsOn(*editor.ViewArea());
                                    input.Click(key);
                                    When([landed]
                                         { return *landed && QApplication::mouseButtons() == Qt::NoButton; },
                                         [&, key]
                                         {
                                             stepsAfterClick = undo.GetUndoCount();
                                             LiveMark("dragging the key");
                                             input.Drag(key, key + QPoint(0, -40), 8);
                                         });
                                    // Should the drag never make its step, the fallback quit closes the
                                    // project while this still waits: it asks for the project each time.
                                    When(
                                        [&]
                                        {
                                            WUI_DocumentInterface* const project =
                                                application.GetWorkingDoc();
                                            return QApplication::mouseButtons() == Qt::NoButton && project &&
                                                   project->GetAnimationSet()
                                                           ->GetUndoRedoManager()
                                                           ->GetUndoCount() > stepsBefore;
                                        },
                                        [&]
                                        {
                                            stepsAfterDrag = undo.GetUndoCount();
                                            LiveMark("the drag's step made");
                                            label = undo.GetUndoLabel().ToQString();
                                            dragged = KeyValue(*PegNamed(*Scene(application), "Turner"), 1);
                                            // The Edit menu's entries as they show with the editor in use.
                                            for (auto [id, text, enabled] :
                                                 {std::tuple{"editUndo", &undoText, &undoEnabled},
                                                  std::tuple{"editRedo", &redoText, &redoEnabled}})
                                                if (GUT_Action* const action =
                                                        application.GetAccelerators().GetAction(
                                                            QString::fromLatin1(id)))
                                                {
                                                    action->validateAction();
                                                    *text = action->GetQAction()->text();
                                                    *enabled = action->GetQAction()->isEnabled();
                                                }
                                            auto* const tools = window.findChild<CToolsDlg*>();
                                            QToolButton* const zoom = tools->Button(SUI_FECommon::eZoom);
                                            LiveMark("clicking the zoom tool");
                                            input.Click(zoom->mapToGlobal(zoom->rect().center()));
                                            When(
                                                [&editor]
                                                { return editor.CurrentTool() == SUI_FECommon::eZoom; },
                                                [&]
                                                {
                                                    CViewArea& view = *editor.ViewArea();
                                                    QPoint const corner = view.mapToGlobal(
                                                        QPoint(view.width() / 3, view.height() / 3));
                                                    LiveMark("dragging a zoom box");
                                                    input.Drag(corner, corner + QPoint(40, 8), 8);
                                                    When(
                                                        [&view]
                                                        {
                                                            double sx = 0, sy = 0;
                                                            view.GetScale(sx, sy);
                                                            return QApplication::mouseButtons() ==
                                                                       Qt::NoButton &&
                                                                   sx > 1.0;
                                                        },
                                                        [&]
                                                        {
                                                            double sy = 0, ty = 0;
                                                            view.GetScale(scaleAfterZoom, sy);
                                                            view.GetTranslate(panBefore, ty);
                                                            QPoint const middle =
                                                                view.mapToGlobal(view.rect().center());
                                                            input.MoveTo(middle);
                                                            LiveMark("holding the space bar");
                                                            input.KeyDown(Qt::Key_Space);
                                                            auto const asked =
                                                                std::make_shared<QElapsedTimer>();
                                                            auto const pressAgain =
                                                                std::make_shared<bool>(false);
                                                            When(
                                                                [&view, &input, asked, pressAgain]
                                                                {
                                                                    if (view.GetTool() ==
                                                                        SUI_FECommon::eGrabber)
                                                                        return true;
                                                                    // The key went to a window the window
                                                                    // manager still had active: the editor's
                                                                    // window made active, it is pressed
                                                                    // again.
                                                                    if (!ActiveAsked(view.window(), *asked))
                                                                        *pressAgain = true;
                                                                    else if (*pressAgain)
                                                                    {
                                                                        *pressAgain = false;
                                                                        input.KeyUp(Qt::Key_Space);
                                                                        input.KeyDown(Qt::Key_Space);
                                                                    }
                                                                    return false;
                                                                },
                                                                [&input, middle]
                                                                {
                                                                    input.Drag(middle, middle + QPoint(60, 0),
                                                                               6);
                                                                    input.KeyUp(Qt::Key_Space);
                                                                });
                                                            When(
                                                                [&view, &panBefore]
                                                                {
                                                                    double tx = 0, ty2 = 0;
                                                                    view.GetTranslate(tx, ty2);
                                                                    return QApplication::mouseButtons() ==
                                                                               Qt::NoButton &&
                                                                           view.GetTool() ==
                                                                               SUI_FECommon::eZoom &&
                                                                           tx != panBefore;
                                                                },
                                                                [&]
                                                                {
                                                                    double ty2 = 0;
                                                                    view.GetTranslate(panAfter, ty2);
                                                                    toolAfterSpace = view.GetTool();
                                                                    stepsAtEnd = undo.GetUndoCount();
                                                                    AnswerFileDialog(base);
                                                                    LiveMark("saving");
                                                                    savedAs =
                                                                        application.GetWorkingDoc()->saveAs();
                                                                    application.OnFileClose();
                                                                    When(
                                                                        [&application] {
                                                                            return application
                                                                                       .GetWorkingDoc() ==
                                                                                   nullptr;
                                                                        },
                                                                        [&]
                                                                        {
                                                                            AnswerFileDialog(projectFile);
                                                                            LiveMark("opening it again");
                                                                            application.OnFileOpen();
                                                                            When(
                                                                                [&application] {
                                                                                    return Scene(
                                                                                               application) !=
                                                                                           nullptr;
                                                                                },
                                                                                [&]
                                                                                {
                                                                                    if (AS_PegLevelObj* const
                                                                                            peg = PegNamed(
                                                                                                *Scene(
                                                                                                    application),
                                                                                                "Turner"))
                                                                                        reopenedValue =
                                                                                            KeyValue(*peg, 1);
                                                                                    LiveMark("quitting");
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
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(shown) << "Ctrl+8 shows the function editor";
    EXPECT_EQ(stepsAfterClick, stepsBefore) << "a click that changes nothing is no step";
    EXPECT_EQ(stepsAfterDrag, stepsBefore + 1) << "the whole drag is one step";
    EXPECT_TRUE(undoEnabled);
    EXPECT_EQ(QString(undoText).remove(QLatin1Char('&')), QStringLiteral("Undo Rotate Peg"))
        << "Undo names the step on top of the stack";
    EXPECT_FALSE(redoEnabled) << "nothing to redo: " << redoText.toStdString();
    EXPECT_EQ(label, QStringLiteral("Rotate Peg"));
    EXPECT_GT(dragged, 30.0) << "dragged upward";
    EXPECT_GT(scaleAfterZoom, 1.0);
    EXPECT_NE(panAfter, panBefore) << "the space bar held the grabber";
    EXPECT_EQ(toolAfterSpace, SUI_FECommon::eZoom);
    EXPECT_EQ(stepsAtEnd, stepsAfterDrag) << "zooming and panning are no steps";
    EXPECT_TRUE(savedAs);
    EXPECT_NEAR(reopenedValue, dragged, 1e-3);
}

TEST(FunctionEditor, ADragZoomAndPanEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "FunctionEditorOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace function_editor_app_test
