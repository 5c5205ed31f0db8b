// A brush stroke drawn in the running program as a pen delivers it, undone and redone with the edit commands:
// the drawing view's pictures after the stroke, the undo and the redo match checked-in references, and the
// undone picture is the picture before the stroke. The pictures come from the OpenGL canvas on the test's own
// X server; the stroke then survives Save As, Close and Open with the same stored bytes (that part runs on
// the offscreen platform: on the test's X server, Qt's flush of the file dialog over the OpenGL editors
// crashes in Mesa). Regenerate the references after an intended change with
//   ZVS_WRITE_DRAWING_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter=BrushStroke*

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CPersistentStore.h"
#include "CScrollDrawView.h"
#include "DB_MemFile.h"
#include "DT_DrawingToolManager.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_Action.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UI_Accelerators.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QPointingDevice>
#include <QTabletEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace brush_stroke_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_BRUSH_STROKE_ON_DISPLAY";
// A pixel counts as different when a channel moves by more than this; a picture matches when at most this
// share of its pixels differ (antialiased edges of the traced outline may move by a pixel).
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.002;

CScrollDrawView* DrawingView(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() &&
            editor->GetEditorEnvironment()->GetName() == ZVSEditorEnvironment::DrawingViewName())
            return editor;
    return nullptr;
}

QPointingDevice const* Pen()
{
    static QPointingDevice const pen(QStringLiteral("pen"), 7, QInputDevice::DeviceType::Stylus,
                                     QPointingDevice::PointerType::Pen,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                     1, 2, QString(), QPointingDeviceUniqueId::fromNumericId(7));
    return &pen;
}

// One pen sample as Qt delivers it: the tablet event, then the mouse event synthesised from it.
void PenSample(QWidget* widget, QEvent::Type tablet, QEvent::Type mouse, QPointF const& at, double pressure)
{
    Qt::MouseButton const button = tablet == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons const buttons = tablet == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent penEvent(tablet, Pen(), at, widget->mapToGlobal(at), pressure, 0.0f, 0.0f, 0.0f, 0.0, 0.0f,
                          Qt::NoModifier, button, buttons);
    QApplication::sendEvent(widget, &penEvent);
    QMouseEvent mouseEvent(mouse, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &mouseEvent);
}

// 200 samples across the middle of the widget, pressure rising from 0.2 to 1.0.
void BrushStroke(QWidget* widget)
{
    int const samples = 200;
    double const width = widget->width();
    double const height = widget->height();
    auto point = [&](int i)
    {
        double const t = double(i) / (samples - 1);
        return QPointF(width * (0.25 + 0.5 * t), height * (0.5 + 0.12 * std::sin(t * 6.283185307179586)));
    };
    auto pressure = [&](int i) { return 0.2 + 0.8 * double(i) / (samples - 1); };
    PenSample(widget, QEvent::TabletPress, QEvent::MouseButtonPress, point(0), pressure(0));
    for (int i = 1; i < samples - 1; ++i)
    {
        PenSample(widget, QEvent::TabletMove, QEvent::MouseMove, point(i), pressure(i));
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }
    PenSample(widget, QEvent::TabletMove, QEvent::MouseMove, point(samples - 1), pressure(samples - 1));
    PenSample(widget, QEvent::TabletRelease, QEvent::MouseButtonRelease, point(samples - 1), 0.0);
    QCoreApplication::processEvents();
}

void Run(ZVSApplication& application, char const* action)
{
    GUT_Action* const command = application.GetAccelerators().GetAction(QString::fromLatin1(action));
    if (command)
        command->activateAction();
    QCoreApplication::processEvents();
}

QImage Grab(QWidget* widget)
{
    QCoreApplication::processEvents();
    auto* const gl = qobject_cast<QOpenGLWidget*>(widget);
    return gl ? gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

long DifferingPixels(QImage const& a, QImage const& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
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

std::vector<unsigned char> TreeBytes(GR_VectorDrawingObj const& drawing)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        drawing.StoreNode(store, drawing.GetRootnode());
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

GR_VectorDrawingObj* CurrentDrawing()
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

void AnswerFileDialog(QString const& name)
{
    When(
        []
        {
            QWidget* const modal = QApplication::activeModalWidget();
            return qobject_cast<QFileDialog*>(modal) && modal->isVisible();
        },
        [name]
        {
            auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (auto* const field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(name);
            else
                dialog->selectFile(name);
            static_cast<QDialog*>(dialog)->accept();
        });
}
} // namespace

TEST(BrushStrokeOnTheDisplay, StrokeUndoAndRedoShowAsTheReferences)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QImage before;
    QImage stroked;
    QImage undone;
    QImage redone;
    int layers = -1;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       When(
                           [&application] {
                               return application.GetWorkingDoc() && DrawingView(application) &&
                                      application.GetEditors().size() == 4;
                           },
                           [&]
                           {
                               QWidget* const widget = DrawingView(application)->GetCanvasWidget();
                               widget->setFocus();
                               if (DT_DrawingToolManager* const tools = application.GetDrawingToolManager())
                                   tools->OnBrushTool();
                               before = Grab(widget);
                               BrushStroke(widget);
                               stroked = Grab(widget);
                               if (GR_VectorDrawingObj* const drawing = CurrentDrawing())
                                   layers = drawing->GetLayerCount();
                               Run(application, "editUndo");
                               undone = Grab(widget);
                               Run(application, "editRedo");
                               redone = Grab(widget);
                               PressQuit(application);
                           });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(layers, 1);
    ASSERT_FALSE(before.isNull());
    // The stroke shows; undo gives back the picture before it, redo the picture with it.
    EXPECT_GT(DifferingPixels(before, stroked), 200);
    EXPECT_LE(DifferingPixels(before, undone), Allowed(before));
    EXPECT_LE(DifferingPixels(stroked, redone), Allowed(stroked));
    ExpectMatchesReference(stroked, "brush_stroke_after_stroke.png");
    ExpectMatchesReference(undone, "brush_stroke_after_undo.png");
    ExpectMatchesReference(redone, "brush_stroke_after_redo.png");
}

TEST(BrushStroke, OnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "BrushStrokeOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(BrushStroke, SurvivesSaveAsCloseAndOpen)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process runs only the pictures";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/stroke");
    QString const projectFile = base + QStringLiteral(".zvpd/stroke.zvp");
    std::optional<test_support::ScopedTempRoot> temp;
    std::vector<unsigned char> drawn;
    std::vector<unsigned char> reopened;
    bool savedAs = false;
    bool opened = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            When([&application] { return application.GetWorkingDoc() && DrawingView(application); },
                 [&]
                 {
                     QWidget* const widget = DrawingView(application)->GetCanvasWidget();
                     widget->setFocus();
                     if (DT_DrawingToolManager* const tools = application.GetDrawingToolManager())
                         tools->OnBrushTool();
                     BrushStroke(widget);
                     if (GR_VectorDrawingObj* const drawing = CurrentDrawing())
                         drawn = TreeBytes(*drawing);
                     AnswerFileDialog(base);
                     savedAs = application.GetWorkingDoc()->saveAs();
                     application.OnFileClose();
                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                          [&]
                          {
                              AnswerFileDialog(projectFile);
                              application.OnFileOpen();
                              When([&application] { return application.GetWorkingDoc() != nullptr; },
                                   [&]
                                   {
                                       opened = true;
                                       if (GR_VectorDrawingObj* const drawing = CurrentDrawing())
                                           reopened = TreeBytes(*drawing);
                                       PressQuit(application);
                                   });
                          });
                 });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(savedAs);
    ASSERT_TRUE(opened);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(reopened, drawn);
}

} // namespace brush_stroke_app_test
