// Drawing in the running program, end to end, on the test's own X server: a pen stroke of 200 samples in the
// drawing view is one undo step, Ctrl+Z and Ctrl+Shift+Z typed on the keyboard take it back and bring it
// again, and the drawing view's pictures after the stroke, the undo and the redo match checked-in references
// (the undone picture is the picture before the stroke). A stroke dragged with the mouse is one more step;
// Shift held over the paint tool gives the unpaint tool until it is released; the pen's eraser end erases
// and a hover move after it brings the brush back. Save As, Close and Open: the cell's drawing has the same
// stored bytes. A second run paints a drawn rectangle by a click and moves it with the select tool, each one
// step, undone and redone by the keyboard against reference pictures and kept through Save As, Close and
// Open. Another run rubber-bands three lines, drags them, turns them by a corner handle and types a text
// object, then undoes and redoes everything by the keyboard and reopens the saved project.
//
// Pointer, keys and the mouse drag are real X input (XTEST). The test display has no tablet, so the pen is
// delivered as Qt delivers it: each tablet event posted to the drawing view's canvas widget, followed by the
// mouse event Qt makes from it. Regenerate the references after an intended change with
//   ZVS_WRITE_DRAWING_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter=DrawingTools.*
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CCanvasView.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "DB_MemFile.h"
#include "DT_CutterTool.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_Layer.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "GUT_Action.h"
#include "MainApplication.h"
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
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drawing_tools_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_DRAWING_TOOLS";
// A pixel counts as different when a channel moves by more than this; a picture matches when at most this
// share of its pixels differ (antialiased edges of the traced outline may move by a pixel).
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.002;
constexpr int kPenSamples = 200;

CUI_ColorDlg* PalettePanel(ZVSApplication& application)
{
    return qobject_cast<CUI_ColorDlg*>(application.GetPanel(ZVS_Window::kColorWindow));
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

QPointingDevice const* Pen(bool eraser)
{
    static QPointingDevice const pen(QStringLiteral("pen"), 7, QInputDevice::DeviceType::Stylus,
                                     QPointingDevice::PointerType::Pen,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                     1, 2, QString(), QPointingDeviceUniqueId::fromNumericId(7));
    static QPointingDevice const eraserEnd(QStringLiteral("pen eraser"), 8, QInputDevice::DeviceType::Stylus,
                                           QPointingDevice::PointerType::Eraser,
                                           QInputDevice::Capability::Position |
                                               QInputDevice::Capability::Pressure,
                                           1, 2, QString(), QPointingDeviceUniqueId::fromNumericId(7));
    return eraser ? &eraserEnd : &pen;
}

// One pen sample as Qt delivers it: the tablet event, then the mouse event made from it.
void PostPenSample(QWidget* widget, QEvent::Type tablet, QPointF const& at, double pressure, bool eraser)
{
    QEvent::Type const mouse = tablet == QEvent::TabletPress     ? QEvent::MouseButtonPress
                               : tablet == QEvent::TabletRelease ? QEvent::MouseButtonRelease
                                                                 : QEvent::MouseMove;
    Qt::MouseButton const button = tablet == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons const buttons = tablet == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QPointF const global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget,
                                new QTabletEvent(tablet, Pen(eraser), at, global, pressure, 0.0f, 0.0f, 0.0f,
                                                 0.0, 0.0f, Qt::NoModifier, button, buttons));
    QCoreApplication::postEvent(widget, new QMouseEvent(mouse, at, global, button, buttons, Qt::NoModifier));
}

// A pen stroke through `points`, pressure rising from 0.2 to 1.0, released with pressure 0.
void PostPenStroke(QWidget* widget, std::vector<QPointF> const& points, bool eraser)
{
    std::size_t const last = points.size() - 1;
    auto pressure = [&](std::size_t i) { return 0.2 + 0.8 * double(i) / double(last); };
    PostPenSample(widget, QEvent::TabletPress, points.front(), pressure(0), eraser);
    for (std::size_t i = 1; i <= last; ++i)
        PostPenSample(widget, QEvent::TabletMove, points[i], pressure(i), eraser);
    PostPenSample(widget, QEvent::TabletRelease, points.back(), 0.0, eraser);
}

// A wave across the middle of the view.
std::vector<QPointF> Wave(QWidget const& widget, int samples, double height, double phase)
{
    std::vector<QPointF> points;
    for (int i = 0; i < samples; ++i)
    {
        double const t = double(i) / (samples - 1);
        points.emplace_back(widget.width() * (0.25 + 0.5 * t),
                            widget.height() * (height + 0.08 * std::sin(t * 6.283185307179586 + phase)));
    }
    return points;
}

QImage Grab(ZVSCanvasGL* widget)
{
    return widget ? widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

long DifferingPixels(QImage const& a, QImage const& b)
{
    if (a.size() != b.size())
        return long(a.width()) * a.height() + 1;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kChannelTolerance ||
                std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance)
                ++differing;
        }
    return differing;
}

long Allowed(QImage const& image)
{
    return static_cast<long>(kMaxDifferingShare * image.width() * image.height());
}

void ExpectMatchesReference(QImage const& shot, char const* name)
{
    ASSERT_FALSE(shot.isNull()) << name;
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_DRAWING_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    EXPECT_LE(DifferingPixels(shot, expected), Allowed(shot)) << name;
}

GR_VectorDrawingObj* CurrentDrawing()
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

std::vector<unsigned char> TreeBytes(GR_VectorDrawingObj const& drawing)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        drawing.StoreNode(store, drawing.GetRootnode());
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

std::size_t StrokeCount(GR_VectorDrawingObj const* drawing)
{
    std::size_t strokes = 0;
    if (drawing)
        for (GR_Layer* const layer : drawing->GetLayers())
            strokes += layer->GetStrokeCount();
    return strokes;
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

// The pictures the drawing view's canvas drew since the widget last had a mouse button let go over it (-1
// before that), and how the last one was drawn (CCanvas::GetLastDrawKind).
class DrawsAfterRelease : public QObject
{
public:
    DrawsAfterRelease(QWidget* widget, CCanvas* canvas) : QObject(widget), m_canvas(canvas)
    {
        widget->installEventFilter(this);
    }
    int Count() const
    {
        VS_Canvas const* const visual = m_canvas ? m_canvas->GetCanvas() : nullptr;
        return m_released && visual ? static_cast<int>(visual->GetDrawCounter() - m_atRelease) : -1;
    }
    int LastKind() const { return m_canvas ? m_canvas->GetLastDrawKind() : -1; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Installed after the view's own filter, this one sees the release first.
        if (event->type() == QEvent::MouseButtonRelease && m_canvas && m_canvas->GetCanvas())
        {
            m_released = true;
            m_atRelease = m_canvas->GetCanvas()->GetDrawCounter();
        }
        return false;
    }

private:
    CCanvas* m_canvas;
    bool m_released = false;
    unsigned m_atRelease = 0;
};

bool CurrentToolIs(DT_DrawingToolManager const& tools, int id)
{
    CDrawTool* const tool = tools.GetTool(tools.GetToolType(), id);
    return tool && tools.GetDrawingTool() == tool;
}

// What the child saw, step by step.
struct Seen
{
    bool ready = false;
    QImage before;
    QImage stroked;
    QImage undone;
    QImage redone;
    std::size_t stepsBeforePen = 0;
    std::size_t stepsAfterPen = 0;
    QString penLabel;
    int layersAfterPen = -1;
    std::size_t strokesAfterPen = 0;
    std::size_t stepsAfterUndo = 0;
    std::size_t stepsAfterRedo = 0;
    std::size_t stepsAfterDrag = 0;
    QString dragLabel;
    std::size_t strokesAfterDrag = 0;
    bool unpaintWhileShiftHeld = false;
    int toolIdWhileShiftHeld = -1;
    bool paintAfterShiftReleased = false;
    std::size_t stepsAfterEraser = 0;
    QString eraserLabel;
    std::size_t strokesAfterEraser = 0;
    bool brushAfterHover = false;
    std::vector<unsigned char> drawn;
    bool savedAs = false;
    bool reopened = false;
    std::vector<unsigned char> reopenedBytes;
    std::vector<std::string> timings;
};
} // namespace

TEST(DrawingToolsOnTheDisplay, PenStrokeUndoRedoOverridesEraserAndReopen)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/strokes");
    QString const projectFile = base + QStringLiteral(".zvpd/strokes.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](char const* what)
    { seen.timings.push_back(std::string(what) + " " + std::to_string(clock.elapsed()) + " ms"); };

    ZVSApplication* program = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const canvas = [&] { return Canvas(*program); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    // The gesture is over: no button down and the tool no longer in use.
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const toolIs = [&](int id) { return CurrentToolIs(tools(), id); };
    CM_ColorId_t black;
    std::shared_ptr<bool> clicked;

    auto const
        steps =
            std::make_shared<std::vector<Step>>(std::
                                                    vector<Step>{
                                                        {[&]
                                                         {
                                                             return program->GetWorkingDoc() &&
                                                                    program->GetEditors().size() == 4 &&
                                                                    program->GetDrawingToolManager() &&
                                                                    DrawingEditor(*program) &&
                                                                    PalettePanel(*program) &&
                                                                    PalettePanel(*program)->isVisible() &&
                                                                    PalettePanel(*program)
                                                                        ->GetColorList()
                                                                        ->GetPalette();
                                                         },
                                                         [&]
                                                         {
                                                             mark("document");
                                                             // A new workspace keeps the drawing view hidden:
                                                             // the user switches the editor in the middle to
                                                             // it and works there.
                                                             program->switchToDrawing(
                                                                 program->GetCameraEnvironment()
                                                                     ->GetCurrentWindow());
                                                             program->GetMainWindow()->activateWindow();
                                                         }},
                                                        {[&] {
                                                             return canvas() && canvas()->isVisible() &&
                                                                    canvas()->isValid() &&
                                                                    canvas()->window()->isActiveWindow();
                                                         },
                                                         [&]
                                                         {
                                                             mark("drawing view shown");
                                                             // Black, clicked in the palette, is the pen's
                                                             // colour.
                                                             CUI_ColorListBox& list =
                                                                 *PalettePanel(*program)->GetColorList();
                                                             black = BlackOf(list);
                                                             int const row = list.GetIndex(black);
                                                             ASSERT_GE(row, 0);
                                                             list.scrollToItem(list.item(row));
                                                             clicked = ReleaseSeenBy(list.viewport());
                                                             input.Click(list.viewport()->mapToGlobal(
                                                                 list.visualItemRect(list.item(row))
                                                                     .center()));
                                                         }},
                                                        {[&]
                                                         {
                                                             CPenStyle const* const pen =
                                                                 GR_GlobalPenStyleObservable::Instance()
                                                                     .GetCurrentPenStyle();
                                                             return clicked && *clicked && pen &&
                                                                    pen->GetColorID() == black;
                                                         },
                                                         [&]
                                                         {
                                                             DrawingEditor(*program)->giveFocus2ChildWidget();
                                                             input.MoveTo(at(0.05, 0.05));
                                                             input.Tap(Qt::Key_B);
                                                         }},
                                                        {[&] {
                                                             return toolIs(
                                                                        DT_DrawingToolManager::eBrushTool) &&
                                                                    canvas()->hasFocus();
                                                         },
                                                         [&]
                                                         {
                                                             mark("brush chosen");
                                                             seen.ready = true;
                                                             seen.before = Grab(canvas());
                                                             seen.stepsBeforePen = undo().GetUndoCount();
                                                             PostPenStroke(
                                                                 canvas(),
                                                                 Wave(*canvas(), kPenSamples, 0.4, 0.0),
                                                                 false);
                                                         }},
                                                        {[&] {
                                                             return idle() && undo().GetUndoCount() !=
                                                                                  seen.stepsBeforePen;
                                                         },
                                                         [&]
                                                         {
                                                             mark("pen stroke");
                                                             seen.stepsAfterPen = undo().GetUndoCount();
                                                             seen.penLabel =
                                                                 undo().GetUndoLabel().ToQString();
                                                             GR_VectorDrawingObj* const drawing =
                                                                 CurrentDrawing();
                                                             seen.layersAfterPen =
                                                                 drawing ? drawing->GetLayerCount() : -1;
                                                             seen.strokesAfterPen = StrokeCount(drawing);
                                                             seen.stroked = Grab(canvas());
                                                             input.Tap(Qt::Key_Z, Qt::ControlModifier);
                                                         }},
                                                        {[&] {
                                                             return undo().GetUndoCount() <
                                                                    seen.stepsAfterPen;
                                                         },
                                                         [&]
                                                         {
                                                             mark("undo");
                                                             seen.stepsAfterUndo = undo().GetUndoCount();
                                                             seen.undone = Grab(canvas());
                                                             input.Tap(Qt::Key_Z, Qt::ControlModifier |
                                                                                      Qt::ShiftModifier);
                                                         }},
                                                        {[&] {
                                                             return undo().GetUndoCount() >
                                                                    seen.stepsAfterUndo;
                                                         },
                                                         [&]
                                                         {
                                                             mark("redo");
                                                             seen.stepsAfterRedo = undo().GetUndoCount();
                                                             seen.redone = Grab(canvas());
                                                             // A stroke dragged with the mouse, below the
                                                             // pen's.
                                                             input.Drag(at(0.25, 0.62), at(0.75, 0.68), 30);
                                                         }},
                                                        {[&] {
                                                             return idle() && undo().GetUndoCount() >
                                                                                  seen.stepsAfterRedo;
                                                         },
                                                         [&]
                                                         {
                                                             mark("mouse stroke");
                                                             seen.stepsAfterDrag = undo().GetUndoCount();
                                                             seen.dragLabel =
                                                                 undo().GetUndoLabel().ToQString();
                                                             seen.strokesAfterDrag =
                                                                 StrokeCount(CurrentDrawing());
                                                             // Shift held over the paint tool.
                                                             input.Tap(Qt::Key_I);
                                                         }},
                                                        {[&] {
                                                             return toolIs(DT_DrawingToolManager::ePaintTool);
                                                         },
                                                         [&] { input.KeyDown(Qt::Key_Shift); }},
                                                        {[&] { return tools().IsInOverrideMode(); },
                                                         [&]
                                                         {
                                                             mark("shift held");
                                                             seen.unpaintWhileShiftHeld =
                                                                 toolIs(DT_DrawingToolManager::eUnpaintTool);
                                                             seen.toolIdWhileShiftHeld =
                                                                 tools().GetDrawingToolID();
                                                             input.KeyUp(Qt::Key_Shift);
                                                         }},
                                                        {[&] { return !tools().IsInOverrideMode(); },
                                                         [&]
                                                         {
                                                             seen.paintAfterShiftReleased =
                                                                 toolIs(DT_DrawingToolManager::ePaintTool);
                                                             input.Tap(Qt::Key_B);
                                                         }},
                                                        {[&] {
                                                             return toolIs(DT_DrawingToolManager::eBrushTool);
                                                         },
                                                         [&]
                                                         {
                                                             mark("brush again");
                                                             // The pen turned over: its eraser end down
                                                             // across both strokes.
                                                             std::vector<QPointF> across;
                                                             for (int i = 0; i < 40; ++i)
                                                                 across.emplace_back(
                                                                     canvas()->width() / 2 + 2.0,
                                                                     canvas()->height() *
                                                                         (0.25 + 0.5 * i / 39.0));
                                                             PostPenStroke(canvas(), across, true);
                                                         }},
                                                        {[&] {
                                                             return idle() && undo().GetUndoCount() >
                                                                                  seen.stepsAfterDrag;
                                                         },
                                                         [&]
                                                         {
                                                             mark("eraser stroke");
                                                             seen.stepsAfterEraser = undo().GetUndoCount();
                                                             seen.eraserLabel =
                                                                 undo().GetUndoLabel().ToQString();
                                                             seen.strokesAfterEraser =
                                                                 StrokeCount(CurrentDrawing());
                                                             // The pen hovers on, its tip down again, after
                                                             // the eraser end has left: the brush is back.
                                                             // Low in the view, where no tool palette floats
                                                             // over it.
                                                             QTimer::singleShot(
                                                                 400,
                                                                 [&]
                                                                 {
                                                                     input.MoveTo(at(0.90, 0.90));
                                                                     input.MoveTo(at(0.91, 0.92));
                                                                 });
                                                         }},
                                                        {[&] {
                                                             return !tools().IsInOverrideMode() &&
                                                                    toolIs(DT_DrawingToolManager::eBrushTool);
                                                         },
                                                         [&]
                                                         {
                                                             mark("hover");
                                                             seen.brushAfterHover = true;
                                                             if (GR_VectorDrawingObj* const drawing =
                                                                     CurrentDrawing())
                                                                 seen.drawn = TreeBytes(*drawing);
                                                             AnswerFileDialog(base);
                                                             seen.savedAs =
                                                                 program->GetWorkingDoc()->saveAs();
                                                             mark("saved");
                                                             program->OnFileClose();
                                                         }},
                                                        {[&] { return program->GetWorkingDoc() == nullptr; },
                                                         [&]
                                                         {
                                                             AnswerFileDialog(projectFile);
                                                             program->OnFileOpen();
                                                         }},
                                                        {[&] { return program->GetWorkingDoc() != nullptr; },
                                                         [&]
                                                         {
                                                             mark("reopened");
                                                             seen.reopened = true;
                                                             if (GR_VectorDrawingObj* const drawing =
                                                                     CurrentDrawing())
                                                                 seen.reopenedBytes = TreeBytes(*drawing);
                                                             PressQuit(*program);
                                                         }},
                                                    });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       // Whatever goes wrong, the program ends.
                       QTimer::singleShot(60000, &application, [&application] { PressQuit(application); });
                       RunSteps(steps);
                   });
    temp.reset();
    for (std::string const& timing : seen.timings)
        std::printf("%s\n", timing.c_str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready);
    // The pen stroke: one step, one layer; on the empty cell its step is the drawing's creation.
    EXPECT_EQ(seen.stepsAfterPen, seen.stepsBeforePen + 1);
    EXPECT_EQ(seen.penLabel, QStringLiteral("Create Drawing"));
    EXPECT_EQ(seen.layersAfterPen, 1);
    EXPECT_GE(seen.strokesAfterPen, 1u);
    EXPECT_EQ(seen.stepsAfterUndo, seen.stepsBeforePen);
    EXPECT_EQ(seen.stepsAfterRedo, seen.stepsAfterPen);
    // The stroke shows; undo gives back the picture before it, redo the picture with it.
    ASSERT_FALSE(seen.before.isNull());
    EXPECT_GT(DifferingPixels(seen.before, seen.stroked), 200);
    EXPECT_LE(DifferingPixels(seen.before, seen.undone), Allowed(seen.before));
    EXPECT_LE(DifferingPixels(seen.stroked, seen.redone), Allowed(seen.stroked));
    ExpectMatchesReference(seen.stroked, "drawing_tools_after_stroke.png");
    ExpectMatchesReference(seen.undone, "drawing_tools_after_undo.png");
    ExpectMatchesReference(seen.redone, "drawing_tools_after_redo.png");
    // The mouse drag: one more step under the brush's name.
    EXPECT_EQ(seen.stepsAfterDrag, seen.stepsAfterRedo + 1);
    EXPECT_EQ(seen.dragLabel, QStringLiteral("Brush Tool"));
    EXPECT_GT(seen.strokesAfterDrag, seen.strokesAfterPen);
    // Shift over the paint tool: unpaint while held, the chosen tool unchanged; paint again once released.
    EXPECT_TRUE(seen.unpaintWhileShiftHeld);
    EXPECT_EQ(seen.toolIdWhileShiftHeld, int(DT_DrawingToolManager::ePaintTool));
    EXPECT_TRUE(seen.paintAfterShiftReleased);
    // The eraser end: one step of the eraser; the hover afterwards gives the brush back.
    EXPECT_EQ(seen.stepsAfterEraser, seen.stepsAfterDrag + 1);
    EXPECT_EQ(seen.eraserLabel, QStringLiteral("Eraser Tool"));
    EXPECT_NE(seen.strokesAfterEraser, seen.strokesAfterDrag);
    EXPECT_TRUE(seen.brushAfterHover);
    // Saved, closed and opened again: the same drawing.
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    ASSERT_FALSE(seen.drawn.empty());
    EXPECT_EQ(seen.reopenedBytes, seen.drawn);
}

TEST(DrawingTools, PenStrokeUndoRedoOverridesEraserAndReopenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "DrawingToolsOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

namespace
{
char const* const kEditsOnDisplay = "ZVS_APP_TEST_DRAWING_EDITS";

// The strokes of a drawing, those with a painted side and the box of their paths.
struct Shape
{
    GR_Box2d box;
    std::size_t strokes = 0;
    std::size_t painted = 0;
};

Shape ShapeOf(GR_VectorDrawingObj const* drawing)
{
    Shape shape;
    if (!drawing)
        return shape;
    for (GR_Layer* const layer : drawing->GetLayers())
        for (auto it = layer->StrokeBegin(); it != layer->StrokeEnd(); ++it)
        {
            ++shape.strokes;
            // A move leaves its sources behind as unpainted, invisible boundaries: the painted strokes are
            // the shape.
            if (!(*it)->GetColor(GR_StrokeAttributes::FirstSide) &&
                !(*it)->GetColor(GR_StrokeAttributes::SecondSide))
                continue;
            ++shape.painted;
            shape.box.Add((*it)->GetBox());
        }
    return shape;
}

struct SeenEdits
{
    bool ready = false;
    QImage empty;
    QImage outlined;
    QImage painted;
    QImage moved;
    QImage undone;
    QImage redone;
    std::size_t stepsBeforeRectangle = 0;
    std::size_t stepsAfterRectangle = 0;
    QString paintLabel;
    std::size_t stepsAfterPaint = 0;
    Shape afterPaint;
    std::size_t selectedAfterBand = 0;
    int drawsAfterRelease = -1;
    int releaseDrawKind = -1;
    QString moveLabel;
    std::size_t stepsAfterMove = 0;
    Shape afterMove;
    std::size_t stepsAfterUndo = 0;
    std::size_t stepsAfterRedo = 0;
    std::vector<unsigned char> drawn;
    bool savedAs = false;
    bool reopened = false;
    Shape reopenedShape;
    std::vector<unsigned char> reopenedBytes;
    std::vector<std::string> timings;
};
} // namespace

// A rectangle drawn with the mouse, its inside painted by a click of the paint tool, then rubber-banded with
// the select tool and dragged 100 pixels to the right: the paint and the move are one step each, Ctrl+Z
// twice gives back the outlined rectangle's picture and Ctrl+Shift+Z twice the moved one, all against
// reference pictures; Save As, Close and Open keep the painted, moved rectangle.
TEST(DrawingEditsOnTheDisplay, PaintFillAndSelectMoveUndoRedoAndReopen)
{
    if (qEnvironmentVariableIsEmpty(kEditsOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/edits");
    QString const projectFile = base + QStringLiteral(".zvpd/edits.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    SeenEdits seen;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](char const* what)
    { seen.timings.push_back(std::string(what) + " " + std::to_string(clock.elapsed()) + " ms"); };

    ZVSApplication* program = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const canvas = [&] { return Canvas(*program); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const toolIs = [&](int id) { return CurrentToolIs(tools(), id); };
    CM_ColorId_t black;
    std::shared_ptr<bool> clicked;
    DrawsAfterRelease* draws = nullptr;

    std::vector<Step> list;
    list.push_back({[&]
                    {
                        return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                               program->GetDrawingToolManager() && DrawingEditor(*program) &&
                               PalettePanel(*program) && PalettePanel(*program)->isVisible() &&
                               PalettePanel(*program)->GetColorList()->GetPalette();
                    },
                    [&]
                    {
                        mark("document");
                        program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
                        program->GetMainWindow()->activateWindow();
                    }});
    list.push_back(
        {[&] {
             return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                    canvas()->window()->isActiveWindow();
         },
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
                    [&]
                    {
                        DrawingEditor(*program)->giveFocus2ChildWidget();
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_R, Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::eRectangleTool) && canvas()->hasFocus(); },
                    [&]
                    {
                        mark("rectangle tool");
                        seen.ready = true;
                        seen.empty = Grab(canvas());
                        seen.stepsBeforeRectangle = undo().GetUndoCount();
                        input.Drag(at(0.3, 0.3), at(0.5, 0.6), 20);
                    }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() != seen.stepsBeforeRectangle; },
                    [&]
                    {
                        mark("rectangle");
                        seen.stepsAfterRectangle = undo().GetUndoCount();
                        seen.outlined = Grab(canvas());
                        input.Tap(Qt::Key_I);
                    }});
    list.push_back(
        {[&] { return toolIs(DT_DrawingToolManager::ePaintTool); }, [&] { input.Click(at(0.4, 0.45)); }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() > seen.stepsAfterRectangle; },
                    [&]
                    {
                        mark("paint");
                        seen.stepsAfterPaint = undo().GetUndoCount();
                        seen.paintLabel = undo().GetUndoLabel().ToQString();
                        seen.afterPaint = ShapeOf(CurrentDrawing());
                        seen.painted = Grab(canvas());
                        input.Tap(Qt::Key_V);
                    }});
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::eSelectTool); },
                    // The band starts right of the tool palettes that float over the view's left side.
                    [&] { input.Drag(at(0.25, 0.2), at(0.6, 0.7), 20); }});
    list.push_back({[&] { return idle() && tools().GetSelection().GetPaintedZoneSelection().HasObjects(); },
                    [&]
                    {
                        mark("rubber band");
                        seen.selectedAfterBand =
                            tools().GetSelection().GetPaintedZoneSelection().CountPrimaryObjects();
                        CCanvasView* const view = program->GetDrawingEnvironment()->GetCanvasView();
                        draws = new DrawsAfterRelease(canvas(), view ? view->GetCanvas() : nullptr);
                        // Off the middle of the box, where the pivot handle is.
                        QPoint const from = at(0.3, 0.38);
                        input.Drag(from, from + QPoint(100, 0), 20);
                    }});
    list.push_back({[&] {
                        return idle() && undo().GetUndoCount() > seen.stepsAfterPaint && draws &&
                               draws->Count() > 0;
                    },
                    [&]
                    {
                        mark("move");
                        // Read before the picture is grabbed, which draws it again.
                        seen.drawsAfterRelease = draws->Count();
                        seen.releaseDrawKind = draws->LastKind();
                        seen.stepsAfterMove = undo().GetUndoCount();
                        seen.moveLabel = undo().GetUndoLabel().ToQString();
                        seen.afterMove = ShapeOf(CurrentDrawing());
                        seen.moved = Grab(canvas());
                        input.Tap(Qt::Key_Z, Qt::ControlModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterPaint; },
                    [&] { input.Tap(Qt::Key_Z, Qt::ControlModifier); }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterRectangle; },
                    [&]
                    {
                        mark("undo");
                        seen.stepsAfterUndo = undo().GetUndoCount();
                        seen.undone = Grab(canvas());
                        input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterPaint; },
                    [&] { input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterMove; },
                    [&]
                    {
                        mark("redo");
                        seen.stepsAfterRedo = undo().GetUndoCount();
                        seen.redone = Grab(canvas());
                        if (GR_VectorDrawingObj* const drawing = CurrentDrawing())
                            seen.drawn = TreeBytes(*drawing);
                        AnswerFileDialog(base);
                        seen.savedAs = program->GetWorkingDoc()->saveAs();
                        mark("saved");
                        program->OnFileClose();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() == nullptr; },
                    [&]
                    {
                        AnswerFileDialog(projectFile);
                        program->OnFileOpen();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() != nullptr; },
                    [&]
                    {
                        mark("reopened");
                        seen.reopened = true;
                        if (GR_VectorDrawingObj* const drawing = CurrentDrawing())
                        {
                            seen.reopenedBytes = TreeBytes(*drawing);
                            seen.reopenedShape = ShapeOf(drawing);
                        }
                        PressQuit(*program);
                    }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(90000, &application, [&application] { PressQuit(application); });
                       RunSteps(steps);
                   });
    temp.reset();
    for (std::string const& timing : seen.timings)
        std::printf("%s\n", timing.c_str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready);
    // The rectangle, then its inside painted by one click: one "Paint Tool" step that paints its strokes'
    // inner side.
    EXPECT_EQ(seen.stepsAfterRectangle, seen.stepsBeforeRectangle + 1);
    EXPECT_EQ(seen.stepsAfterPaint, seen.stepsAfterRectangle + 1);
    EXPECT_EQ(seen.paintLabel, QStringLiteral("Paint Tool"));
    EXPECT_GT(seen.afterPaint.painted, 0u);
    EXPECT_GT(DifferingPixels(seen.outlined, seen.painted), 1000) << "the inside is filled";
    // The rubber band takes the rectangle and its paint; the drag moves both right as one "Move Object" step.
    EXPECT_GE(seen.selectedAfterBand, 1u);
    EXPECT_EQ(seen.stepsAfterMove, seen.stepsAfterPaint + 1);
    EXPECT_EQ(seen.moveLabel, QStringLiteral("Move Object"));
    // The release shows the move in one picture, drawn from the artwork the view kept with the boxes the
    // move changed drawn again (3, 4 or 5), not in full: the tools' own change of the drawing asks the
    // other editors to draw anew and this view only to repaint.
    EXPECT_EQ(seen.drawsAfterRelease, 1);
    EXPECT_GE(seen.releaseDrawKind, 3);
    EXPECT_EQ(seen.afterMove.painted, seen.afterPaint.painted);
    double const width = seen.afterPaint.box.GetMax().x - seen.afterPaint.box.GetMin().x;
    EXPECT_GT(seen.afterMove.box.GetMin().x, seen.afterPaint.box.GetMin().x + 0.1 * width);
    EXPECT_NEAR(seen.afterMove.box.GetMin().y, seen.afterPaint.box.GetMin().y, 1e-6);
    ExpectMatchesReference(seen.painted, "drawing_edits_after_paint.png");
    ExpectMatchesReference(seen.moved, "drawing_edits_after_move.png");
    // Both undone give the outlined rectangle back; both redone the moved, painted one.
    EXPECT_EQ(seen.stepsAfterUndo, seen.stepsAfterRectangle);
    EXPECT_EQ(seen.stepsAfterRedo, seen.stepsAfterMove);
    EXPECT_LE(DifferingPixels(seen.outlined, seen.undone), Allowed(seen.outlined));
    EXPECT_LE(DifferingPixels(seen.moved, seen.redone), Allowed(seen.moved));
    ExpectMatchesReference(seen.undone, "drawing_edits_after_undo.png");
    // Saved, closed and opened again: the painted rectangle where it was moved to.
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    ASSERT_FALSE(seen.drawn.empty());
    EXPECT_EQ(seen.reopenedBytes, seen.drawn);
    EXPECT_EQ(seen.reopenedShape.painted, seen.afterMove.painted);
    EXPECT_NEAR(seen.reopenedShape.box.GetMin().x, seen.afterMove.box.GetMin().x, 1e-6);
}

TEST(DrawingTools, PaintFillAndSelectMoveUndoRedoAndReopenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kEditsOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kEditsOnDisplay, "DrawingEditsOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

namespace
{
char const* const kCutterOnDisplay = "ZVS_APP_TEST_DRAWING_CUTTER";

struct SeenCut
{
    bool ready = false;
    QImage painted;
    QImage moved;
    QImage undone;
    QImage redone;
    std::size_t stepsAfterPaint = 0;
    bool cut = false;
    std::size_t stepsAfterCut = 0;
    QString moveLabel;
    std::size_t stepsAfterMove = 0;
    Shape afterPaint;
    Shape afterMove;
    std::size_t stepsAfterUndo = 0;
    std::size_t stepsAfterRedo = 0;
    std::vector<unsigned char> drawn;
    bool savedAs = false;
    bool reopened = false;
    std::vector<unsigned char> reopenedBytes;
};
} // namespace

// A rectangle drawn and painted with the mouse, a piece cut out of its middle with the scissor tool and
// dragged 50 pixels to the right: the cut alone changes nothing, the move is one "Cutter Tool" step, undo
// takes the move and the paint back and redo brings both, against reference pictures; Save As, Close and Open
// keep the drawing with the piece where it was moved to.
TEST(DrawingCutterOnTheDisplay, PaintCutMoveUndoRedoAndReopen)
{
    if (qEnvironmentVariableIsEmpty(kCutterOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/cutter");
    QString const projectFile = base + QStringLiteral(".zvpd/cutter.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    SeenCut seen;

    ZVSApplication* program = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const canvas = [&] { return Canvas(*program); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const toolIs = [&](int id) { return CurrentToolIs(tools(), id); };
    auto const cutter = [&] { return dynamic_cast<DT_CutterTool*>(tools().GetDrawingTool()); };
    CM_ColorId_t black;
    std::shared_ptr<bool> clicked;
    std::size_t stepsAfterRectangle = 0;

    std::vector<Step> list;
    list.push_back({[&]
                    {
                        return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                               program->GetDrawingToolManager() && DrawingEditor(*program) &&
                               PalettePanel(*program) && PalettePanel(*program)->isVisible() &&
                               PalettePanel(*program)->GetColorList()->GetPalette();
                    },
                    [&]
                    {
                        program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
                        program->GetMainWindow()->activateWindow();
                    }});
    list.push_back(
        {[&] {
             return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                    canvas()->window()->isActiveWindow();
         },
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
                    [&]
                    {
                        DrawingEditor(*program)->giveFocus2ChildWidget();
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_R, Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::eRectangleTool) && canvas()->hasFocus(); },
                    [&]
                    {
                        seen.ready = true;
                        stepsAfterRectangle = undo().GetUndoCount();
                        input.Drag(at(0.3, 0.3), at(0.6, 0.6), 20);
                    }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() != stepsAfterRectangle; },
                    [&]
                    {
                        stepsAfterRectangle = undo().GetUndoCount();
                        input.Tap(Qt::Key_I);
                    }});
    list.push_back(
        {[&] { return toolIs(DT_DrawingToolManager::ePaintTool); }, [&] { input.Click(at(0.45, 0.45)); }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() > stepsAfterRectangle; },
                    [&]
                    {
                        seen.stepsAfterPaint = undo().GetUndoCount();
                        seen.afterPaint = ShapeOf(CurrentDrawing());
                        seen.painted = Grab(canvas());
                        tools().OnScissorTool();
                    }});
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::eCutterTool); },
                    [&] { input.Drag(at(0.4, 0.4), at(0.5, 0.5), 20); }});
    list.push_back({[&] { return idle() && cutter() && cutter()->SelectionExist(); },
                    [&]
                    {
                        seen.cut = true;
                        seen.stepsAfterCut = undo().GetUndoCount();
                        // Off the middle of the piece, where the pivot handle is.
                        QPoint const from = at(0.42, 0.42);
                        input.Drag(from, from + QPoint(50, 0), 20);
                    }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() > seen.stepsAfterCut; },
                    [&]
                    {
                        seen.stepsAfterMove = undo().GetUndoCount();
                        seen.moveLabel = undo().GetUndoLabel().ToQString();
                        seen.afterMove = ShapeOf(CurrentDrawing());
                        tools().OnPaintTool();
                        canvas()->update();
                    }});
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::ePaintTool); },
                    [&]
                    {
                        seen.moved = Grab(canvas());
                        input.Tap(Qt::Key_Z, Qt::ControlModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterPaint; },
                    [&] { input.Tap(Qt::Key_Z, Qt::ControlModifier); }});
    list.push_back({[&] { return undo().GetUndoCount() == stepsAfterRectangle; },
                    [&]
                    {
                        seen.stepsAfterUndo = undo().GetUndoCount();
                        seen.undone = Grab(canvas());
                        input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterPaint; },
                    [&] { input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterMove; },
                    [&]
                    {
                        seen.stepsAfterRedo = undo().GetUndoCount();
                        seen.redone = Grab(canvas());
                        if (GR_VectorDrawingObj* const drawing = CurrentDrawing())
                            seen.drawn = TreeBytes(*drawing);
                        AnswerFileDialog(base);
                        seen.savedAs = program->GetWorkingDoc()->saveAs();
                        program->OnFileClose();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() == nullptr; },
                    [&]
                    {
                        AnswerFileDialog(projectFile);
                        program->OnFileOpen();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() != nullptr; },
                    [&]
                    {
                        seen.reopened = true;
                        if (GR_VectorDrawingObj* const drawing = CurrentDrawing())
                            seen.reopenedBytes = TreeBytes(*drawing);
                        PressQuit(*program);
                    }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(90000, &application, [&application] { PressQuit(application); });
                       RunSteps(steps);
                   });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready);
    // The cut is made on the tool's copy: no step until the piece moves, then one "Cutter Tool" step.
    ASSERT_TRUE(seen.cut);
    EXPECT_EQ(seen.stepsAfterCut, seen.stepsAfterPaint);
    EXPECT_EQ(seen.stepsAfterMove, seen.stepsAfterCut + 1);
    EXPECT_EQ(seen.moveLabel, QStringLiteral("Cutter Tool"));
    // The piece went right: the painted strokes reach further.
    EXPECT_GT(seen.afterMove.box.GetMax().x, seen.afterPaint.box.GetMax().x - 1e-6);
    EXPECT_GT(DifferingPixels(seen.painted, seen.moved), 100) << "the piece has moved";
    ExpectMatchesReference(seen.moved, "drawing_cutter_after_move.png");
    EXPECT_EQ(seen.stepsAfterUndo, seen.stepsAfterPaint - 1);
    EXPECT_EQ(seen.stepsAfterRedo, seen.stepsAfterMove);
    EXPECT_LE(DifferingPixels(seen.moved, seen.redone), Allowed(seen.moved));
    ExpectMatchesReference(seen.undone, "drawing_cutter_after_undo.png");
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    ASSERT_FALSE(seen.drawn.empty());
    EXPECT_EQ(seen.reopenedBytes, seen.drawn);
}

TEST(DrawingTools, PaintCutMoveUndoRedoAndReopenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kCutterOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kCutterOnDisplay, "DrawingCutterOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

namespace
{
char const* const kSelectOnDisplay = "ZVS_APP_TEST_SELECT_AND_TEXT";

GR_Box2d StrokesBox(GR_VectorDrawingObj const* drawing)
{
    GR_Box2d box;
    if (drawing)
        for (GR_Layer* const layer : drawing->GetLayers())
            for (auto it = layer->StrokeBegin(); it != layer->StrokeEnd(); ++it)
                box.Add((*it)->GetBox());
    return box;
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

struct SeenSelect
{
    bool ready = false;
    QImage empty;
    QImage lines;
    QImage moved;
    QImage rotated;
    QImage typed;
    QImage undone;
    QImage redone;
    std::size_t stepsAtStart = 0;
    std::size_t stepsAfterLines = 0;
    std::size_t selected = 0;
    std::size_t stepsAfterMove = 0;
    QString moveLabel;
    std::size_t stepsAfterRotate = 0;
    QString rotateLabel;
    std::size_t stepsAfterTyping = 0;
    GR_Box2d linesBox;
    GR_Box2d movedBox;
    GR_Box2d rotatedBox;
    std::string typedText;
    bool savedAs = false;
    bool reopened = false;
    GR_Box2d reopenedBox;
    std::string reopenedText;
    std::vector<std::string> timings;
};
} // namespace

// Three lines drawn with the mouse, rubber-banded with the select tool, dragged 100 pixels, turned 90 degrees
// by a corner handle with Shift held, then "abc" typed into a new text object: every gesture its own undo
// step; Ctrl+Z back to the start gives the empty view's picture and Ctrl+Shift+Z all the way the typed one,
// against reference pictures; Save As, Close and Open keep the moved, turned lines and the text.
TEST(SelectAndTextOnTheDisplay, RubberBandMoveRotateTypeUndoRedoAndReopen)
{
    if (qEnvironmentVariableIsEmpty(kSelectOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/select");
    QString const projectFile = base + QStringLiteral(".zvpd/select.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    SeenSelect seen;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](char const* what)
    { seen.timings.push_back(std::string(what) + " " + std::to_string(clock.elapsed()) + " ms"); };

    ZVSApplication* program = nullptr;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const canvas = [&] { return Canvas(*program); };
    auto const at = [&](double x, double y)
    { return canvas()->mapToGlobal(QPoint(int(canvas()->width() * x), int(canvas()->height() * y))); };
    auto const idle = [&] { return QApplication::mouseButtons() == Qt::NoButton && !tools().ToolInUse(); };
    auto const toolIs = [&](int id) { return CurrentToolIs(tools(), id); };
    // A model point of the drawing as a point of the screen.
    auto const onScreen = [&](GR_Point2d const& model)
    {
        GR_Point2d device;
        tools().GetDrawingView()->GetGrOps().ModelToDevice(model, device);
        return canvas()->mapToGlobal(QPoint(int(std::lround(device.x)), int(std::lround(device.y))));
    };
    CM_ColorId_t black;
    std::shared_ptr<bool> clicked;
    double const rows[] = {0.35, 0.45, 0.55};

    std::vector<Step> list;
    list.push_back({[&]
                    {
                        return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                               program->GetDrawingToolManager() && DrawingEditor(*program) &&
                               PalettePanel(*program) && PalettePanel(*program)->isVisible() &&
                               PalettePanel(*program)->GetColorList()->GetPalette();
                    },
                    [&]
                    {
                        mark("document");
                        program->switchToDrawing(program->GetCameraEnvironment()->GetCurrentWindow());
                        program->GetMainWindow()->activateWindow();
                    }});
    list.push_back(
        {[&] {
             return canvas() && canvas()->isVisible() && canvas()->isValid() &&
                    canvas()->window()->isActiveWindow();
         },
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
                    [&]
                    {
                        DrawingEditor(*program)->giveFocus2ChildWidget();
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_L);
                    }});
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::eLineTool) && canvas()->hasFocus(); },
                    [&]
                    {
                        mark("line tool");
                        seen.ready = true;
                        seen.empty = Grab(canvas());
                        seen.stepsAtStart = undo().GetUndoCount();
                        input.Drag(at(0.3, rows[0]), at(0.5, rows[0]), 10);
                    }});
    for (int line = 1; line < 3; ++line)
        list.push_back({[&, line] { return idle() && undo().GetUndoCount() == seen.stepsAtStart + line; },
                        [&, line] { input.Drag(at(0.3, rows[line]), at(0.5, rows[line]), 10); }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() == seen.stepsAtStart + 3; },
                    [&]
                    {
                        mark("lines");
                        seen.stepsAfterLines = undo().GetUndoCount();
                        seen.linesBox = StrokesBox(CurrentDrawing());
                        input.Tap(Qt::Key_V);
                    }});
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::eSelectTool); },
                    [&] { input.Drag(at(0.2, 0.25), at(0.6, 0.65), 20); }});
    list.push_back({[&] { return idle() && tools().GetSelection().GetPaintedZoneSelection().HasObjects(); },
                    [&]
                    {
                        mark("rubber band");
                        seen.selected =
                            tools().GetSelection().GetPaintedZoneSelection().CountPrimaryObjects();
                        seen.lines = Grab(canvas());
                        // On the middle line, away from the pivot at the selection's centre.
                        QPoint const from = at(0.35, rows[1]);
                        input.Drag(from, from + QPoint(100, 0), 20);
                    }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() > seen.stepsAfterLines; },
                    [&]
                    {
                        mark("move");
                        seen.stepsAfterMove = undo().GetUndoCount();
                        seen.moveLabel = undo().GetUndoLabel().ToQString();
                        seen.movedBox = StrokesBox(CurrentDrawing());
                        seen.moved = Grab(canvas());
                        // The rotation handle is just outside the top right corner of the selection's box.
                        GR_Box2d const box =
                            tools().GetSelection().GetPaintedZoneSelection().GetBoundingBox();
                        QPoint const corner = onScreen(GR_Point2d(box.GetMax().x, box.GetMax().y));
                        QPoint const centre = onScreen(box.GetCenter());
                        QPoint const from = corner + QPoint(12, -12);
                        QPoint const arm = from - centre;
                        QPoint const to = centre + QPoint(-arm.y(), arm.x());
                        input.KeyDown(Qt::Key_Shift);
                        input.Drag(from, to, 30);
                        input.KeyUp(Qt::Key_Shift);
                    }});
    list.push_back({[&] { return idle() && undo().GetUndoCount() > seen.stepsAfterMove; },
                    [&]
                    {
                        mark("rotate");
                        seen.stepsAfterRotate = undo().GetUndoCount();
                        seen.rotateLabel = undo().GetUndoLabel().ToQString();
                        seen.rotatedBox = StrokesBox(CurrentDrawing());
                        seen.rotated = Grab(canvas());
                        input.MoveTo(at(0.05, 0.05));
                        input.Tap(Qt::Key_T);
                    }});
    // A click opens a text object; the keys go into it, and Escape ends the typing.
    list.push_back({[&] { return toolIs(DT_DrawingToolManager::eTextTool); },
                    [&]
                    {
                        mark("text tool");
                        input.Click(at(0.7, 0.8));
                    }});
    list.push_back({[&] { return idle() && CurrentDrawing() && CurrentDrawing()->GetBottomTextNode(); },
                    [&]
                    {
                        mark("text object");
                        input.Type(QStringLiteral("abc"));
                    }});
    // The select tool's command ends the typing, once the keys have reached the text object.
    list.push_back(
        {[&] { return TextOf(CurrentDrawing()) == "abc"; },
         [&] { program->GetAccelerators().GetAction(QStringLiteral("selectTool"))->activateAction(); }});
    list.push_back(
        {[&] { return toolIs(DT_DrawingToolManager::eSelectTool) && TextOf(CurrentDrawing()) == "abc"; },
         [&]
         {
             mark("typed");
             seen.stepsAfterTyping = undo().GetUndoCount();
             seen.typedText = TextOf(CurrentDrawing());
             seen.typed = Grab(canvas());
             input.MoveTo(at(0.05, 0.05));
             // Undo, one keystroke per step, back to the start.
             for (std::size_t i = seen.stepsAtStart; i < seen.stepsAfterTyping; ++i)
                 input.Tap(Qt::Key_Z, Qt::ControlModifier);
         }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAtStart; },
                    [&]
                    {
                        mark("undone");
                        seen.undone = Grab(canvas());
                        std::size_t const steps = seen.stepsAfterTyping - seen.stepsAtStart;
                        for (std::size_t i = 0; i < steps; ++i)
                            input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    }});
    list.push_back({[&] { return undo().GetUndoCount() == seen.stepsAfterTyping; },
                    [&]
                    {
                        mark("redone");
                        seen.redone = Grab(canvas());
                        AnswerFileDialog(base);
                        seen.savedAs = program->GetWorkingDoc()->saveAs();
                        program->OnFileClose();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() == nullptr; },
                    [&]
                    {
                        AnswerFileDialog(projectFile);
                        program->OnFileOpen();
                    }});
    list.push_back({[&] { return program->GetWorkingDoc() != nullptr; },
                    [&]
                    {
                        mark("reopened");
                        seen.reopened = true;
                        seen.reopenedBox = StrokesBox(CurrentDrawing());
                        seen.reopenedText = TextOf(CurrentDrawing());
                        PressQuit(*program);
                    }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(120000, &application, [&application] { PressQuit(application); });
                       RunSteps(steps);
                   });
    temp.reset();
    for (std::string const& timing : seen.timings)
        std::printf("%s\n", timing.c_str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready);
    EXPECT_EQ(seen.stepsAfterLines, seen.stepsAtStart + 3);
    EXPECT_EQ(seen.selected, 3u) << "the rubber band takes the three lines";
    // The drag: one "Move Object" step, the lines 100 pixels to the right.
    EXPECT_EQ(seen.stepsAfterMove, seen.stepsAfterLines + 1);
    EXPECT_EQ(seen.moveLabel, QStringLiteral("Move Object"));
    EXPECT_GT(seen.movedBox.GetMin().x, seen.linesBox.GetMin().x);
    EXPECT_NEAR(seen.movedBox.GetWidth(), seen.linesBox.GetWidth(), 1.0);
    // The turn: one "Rotate Object" step, a quarter turn, so the box's sides swap.
    EXPECT_EQ(seen.stepsAfterRotate, seen.stepsAfterMove + 1);
    EXPECT_EQ(seen.rotateLabel, QStringLiteral("Rotate Object"));
    EXPECT_NEAR(seen.rotatedBox.GetWidth(), seen.movedBox.GetHeight(), 2.0);
    EXPECT_NEAR(seen.rotatedBox.GetHeight(), seen.movedBox.GetWidth(), 2.0);
    EXPECT_EQ(seen.typedText, "abc");
    EXPECT_GT(seen.stepsAfterTyping, seen.stepsAfterRotate);
    ExpectMatchesReference(seen.lines, "select_text_after_lines.png");
    ExpectMatchesReference(seen.moved, "select_text_after_move.png");
    ExpectMatchesReference(seen.rotated, "select_text_after_rotate.png");
    ExpectMatchesReference(seen.typed, "select_text_after_typing.png");
    // All undone is the empty view; all redone the typed one.
    EXPECT_LE(DifferingPixels(seen.empty, seen.undone), Allowed(seen.empty));
    EXPECT_LE(DifferingPixels(seen.typed, seen.redone), Allowed(seen.typed));
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    EXPECT_NEAR(seen.reopenedBox.GetMin().x, seen.rotatedBox.GetMin().x, 1e-6);
    EXPECT_NEAR(seen.reopenedBox.GetMin().y, seen.rotatedBox.GetMin().y, 1e-6);
    EXPECT_EQ(seen.reopenedText, "abc");
}

TEST(DrawingTools, RubberBandMoveRotateTypeUndoRedoAndReopenOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kSelectOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kSelectOnDisplay, "SelectAndTextOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace drawing_tools_app_test
