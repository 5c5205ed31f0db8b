// The camera view of the running program frames what the project says, and playing the scene in the views
// shows it there, on the test's own X server with a window manager, as a user sees it:
// - for a 1920 x 1080 project the camera view's frame has the camera's aspect and a blue ellipse drawn on the
//   frame's edges touches the frame in the view's picture, while the green disc drawn beside it stays round;
// - Ctrl+Return plays the twelve frames of the scene in the views: pictures of the camera view taken from the
//   screen during playback show at least ten different frames' drawings, in order, at about the scene's
//   rate; the tool bar's Stop is enabled while it plays, and a click on it stops a second playback.
// Keys and clicks are real X input (XTEST); the pictures are what the X server shows.
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CInteractivePlaybackControl.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_Segment2d.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "MainApplication.h"
#include "SP_CameraFrame.h"
#include "ScopedTempRoot.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace camera_playback_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_CAMERA_PLAYBACK";
constexpr int kFrames = 12;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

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

GR_BezierPath2d Oval(double cx, double cy, double rx, double ry)
{
    GR_BezierPath2d path;
    int const sides = 120;
    GR_Point2d previous(cx + rx, cy);
    for (int i = 1; i <= sides; ++i)
    {
        double const a = 2.0 * std::numbers::pi * i / sides;
        GR_Point2d const next =
            i == sides ? GR_Point2d(cx + rx, cy) : GR_Point2d(cx + rx * std::cos(a), cy + ry * std::sin(a));
        path.Append(GR_Segment2d(previous, next));
        previous = next;
    }
    return path;
}

void AddFilled(GR_VectorDrawingObj& drawing, GR_BezierPath2d const& path, CM_ColorId_t colour)
{
    auto* const layer = new GR_Layer(&drawing, GR_Layer::ePaintLayer);
    drawing.AppendLayer(layer);
    GR_StrokeData stroke;
    stroke.SetPath(path);
    stroke.SetColor(GR_StrokeAttributes::SecondSide, GR_Color::CreateWith(colour));
    stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, colour, 1.0f, true));
    layer->InsertStroke(stroke);
}

// Where the disc of frame f stands: twelve places from a third of the frame's width to its right edge, left
// to right (the tool palettes float over the view's left side).
constexpr double kFirstPlace = 1.0 / 3.0;
double DiscX(SP_CameraFrame const& frame, int f)
{
    double const step = 2.0 * frame.halfWidth * (1.0 - kFirstPlace) / kFrames;
    return frame.centreX - frame.halfWidth + 2.0 * frame.halfWidth * kFirstPlace + (f + 0.5) * step;
}

// A level with a drawing a frame: the blue ellipse on the camera frame's edges, and a green disc whose place
// tells the frame.
AS_DopeSheetLevelObj* MakeScene(CAnimationSetObj& project, CDopeSheetObj& scene, SP_CameraFrame const& frame)
{
    CM_PaletteList* const palettes = project.GetMainPaletteList();
    std::list<CM_ColorId_t> const blue =
        palettes->GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(0, 0, 230, 255));
    std::list<CM_ColorId_t> const green =
        palettes->GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(0, 200, 0, 255));
    if (blue.empty() || green.empty())
        return nullptr;
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ball"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    double const r = frame.halfWidth * (1.0 - kFirstPlace) / kFrames * 0.8;
    for (int f = 0; f < kFrames; ++f)
    {
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String(std::to_string(f + 1).c_str()));
        auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        if (!drawing)
            return nullptr;
        AddFilled(*drawing, Oval(frame.centreX, frame.centreY, frame.halfWidth, frame.HalfHeight()),
                  blue.front());
        AddFilled(*drawing, Oval(DiscX(frame, f), frame.centreY, r, r), green.front());
        level->SetCellDrawingId(id, f);
    }
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
    return level;
}

struct Box
{
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    double CentreX() const { return (left + right) / 2.0; }
    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

struct Looked
{
    Box blue;
    Box green;
    Box frameLine;
};

Looked Look(QImage const& picture)
{
    QImage const image = picture.convertToFormat(QImage::Format_RGB32);
    Looked seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const p = image.pixel(x, y);
            if (qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90)
                seen.blue.Add(x, y);
            else if (qGreen(p) > 120 && qRed(p) < 90 && qBlue(p) < 90)
                seen.green.Add(x, y);
            // The camera's frame line: red, dark or bright.
            else if (qRed(p) > 40 && qGreen(p) < 30 && qBlue(p) < 30)
                seen.frameLine.Add(x, y);
        }
    return seen;
}

// What the child saw.
struct Seen
{
    bool ready = false;
    QImage still;
    QSize view;
    std::vector<int> shownFrames;
    qint64 firstToLastMs = 0;
    bool stopEnabledWhilePlaying = false;
    bool stopDisabledBefore = false;
    bool playedAgain = false;
    bool stoppedByToolBar = false;
    int frameAtStop = -1;
    int frameAfterStop = -1;
};

// The main tool bar's button of that text, as the user sees it.
QToolButton* ToolBarButton(ZVSApplication& program, char const* text)
{
    for (QToolBar* const bar : program.GetMainWindow()->findChildren<QToolBar*>())
        if (bar->objectName().endsWith(QLatin1String("MainToolBar")))
            for (QToolButton* const button : bar->findChildren<QToolButton*>())
                if (button->isVisible() && button->text() == QLatin1String(text))
                    return button;
    return nullptr;
}
} // namespace

TEST(CameraPlaybackOnTheDisplay, TheCameraViewFramesTheProjectAndPlaysTheScene)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    bool askedToSave = false;
    ZVSApplication* program = nullptr;
    SP_CameraFrame frame;
    QElapsedTimer clock;
    QElapsedTimer waited;
    QTimer grabber;
    std::string progress;

    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const playback = [&] { return program->GetInteractivePlaybackControl(); };
    // The camera view as the X server shows it.
    auto const shot = [&]
    {
        QWidget* const view = canvas();
        QPoint const at = view->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
            .toImage();
    };
    // The frame a picture shows, told by the place of its disc; -1 when there is no disc.
    auto const shownFrame = [&](QImage const& picture) -> int
    {
        Looked const looked = Look(picture);
        if (looked.green.Empty() || looked.blue.Empty())
            return -1;
        // The ellipse's right edge and height place the frame; its left side may lie under the palettes.
        double const width = looked.blue.Height() * double(kWidth) / kHeight;
        double const t = (looked.green.CentreX() - (looked.blue.right + 1 - width)) / width;
        return std::clamp(int(std::floor((t - kFirstPlace) / (1.0 - kFirstPlace) * kFrames)), 0, kFrames - 1);
    };
    auto const record = [&]
    {
        int const f = shownFrame(shot());
        if (f >= 0 && (seen.shownFrames.empty() || seen.shownFrames.back() != f))
        {
            if (seen.shownFrames.empty())
                clock.start();
            seen.shownFrames.push_back(f);
            seen.firstToLastMs = clock.elapsed();
        }
    };

    std::vector<Step> list;
    list.push_back({[&]
                    {
                        return program->GetWorkingDoc() && program->GetEditors().size() == 4 && editor() &&
                               canvas() && canvas()->isVisible() && canvas()->isValid() && playback() &&
                               ToolBarButton(*program, "Stop");
                    },
                    [&]
                    {
                        CAnimationSetObj& project = *program->GetWorkingDoc()->GetAnimationSet();
                        CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                        project.SettingsChanged(24, kWidth, kHeight);
                        frame = SP_CameraFrame::Of(scene.GetCurrentCamera(), 0.0);
                        AS_DopeSheetLevelObj* const ball = MakeScene(project, scene, frame);
                        ASSERT_NE(ball, nullptr);
                        // The drawing's level is the current one, as after drawing in it.
                        AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                        AS_GlobalCellIteratorObservable.SetSelection(ball);
                        AS_GlobalCellIteratorObservable.SetCurrentPos(
                            0, order->GetVisIdxFromLevelId(
                                   AS_GlobalCellIteratorObservable.GetSelectionGroup(), ball->GetLevelId()));
                        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr,
                                                                          AS_CellIteratorObserverData());
                        program->GetMainWindow()->activateWindow();
                        canvas()->update();
                        waited.start();
                    }});
    // Nothing plays yet: the tool bar's Stop is disabled once the commands' states are brought up to date.
    list.push_back({[&]
                    {
                        seen.stopDisabledBefore = !ToolBarButton(*program, "Stop")->isEnabled();
                        return seen.stopDisabledBefore || waited.elapsed() > kStateWaitMs;
                    },
                    [] {}});
    // The still picture of frame 1, once the view has drawn it.
    list.push_back({[&]
                    {
                        QImage const picture = shot();
                        return program->GetMainWindow()->isActiveWindow() && shownFrame(picture) == 0;
                    },
                    [&]
                    {
                        progress += "still; ";
                        seen.ready = true;
                        // The view's own picture: no palette floats over it.
                        seen.still = canvas()->grabFramebuffer();
                        seen.view = canvas()->size();
                        editor()->giveFocus2ChildWidget();
                        grabber.setInterval(5);
                        QObject::connect(&grabber, &QTimer::timeout, record);
                        grabber.start();
                        input.Tap(Qt::Key_Return, Qt::ControlModifier);
                    }});
    list.push_back({[&]
                    {
                        if (playback()->IsPlaying() && ToolBarButton(*program, "Stop")->isEnabled())
                            seen.stopEnabledWhilePlaying = true;
                        return !seen.shownFrames.empty() && seen.shownFrames.back() == kFrames - 1 &&
                               !playback()->IsPlaying();
                    },
                    [&]
                    {
                        grabber.stop();
                        // Again from the start; the tool bar's Stop ends it half way.
                        input.Tap(Qt::Key_Return, Qt::ControlModifier);
                    }});
    list.push_back(
        {[&] { return playback()->IsPlaying() && AS_GlobalCellIteratorObservable.GetCurrentFrame() >= 3; },
         [&]
         {
             seen.playedAgain = true;
             input.Click(ToolBarButton(*program, "Stop")
                             ->mapToGlobal(ToolBarButton(*program, "Stop")->rect().center()));
         }});
    list.push_back({[&] { return !playback()->IsPlaying(); },
                    [&]
                    {
                        seen.stoppedByToolBar = true;
                        seen.frameAtStop = AS_GlobalCellIteratorObservable.GetCurrentFrame();
                        QTimer::singleShot(300,
                                           [&]
                                           {
                                               seen.frameAfterStop =
                                                   AS_GlobalCellIteratorObservable.GetCurrentFrame();
                                               AnswerSaveQuestion(askedToSave);
                                               PressQuit(*program);
                                           });
                    }});
    auto const steps = std::make_shared<std::vector<Step>>(std::move(list));

    RunResult const run = RunProgram({},
                                     [&](ZVSApplication& application)
                                     {
                                         program = &application;
                                         temp.emplace();
                                         QTimer::singleShot(90000, &application,
                                                            [&application, &askedToSave]
                                                            {
                                                                AnswerSaveQuestion(askedToSave);
                                                                PressQuit(application);
                                                            });
                                         RunSteps(steps);
                                     });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.ready) << progress << run.err;

    // The frame has the camera's aspect, at 99 % of the view's width or height, and the ellipse touches it.
    Looked const still = Look(seen.still);
    ASSERT_FALSE(still.frameLine.Empty());
    ASSERT_FALSE(still.blue.Empty());
    double const aspect = double(kWidth) / kHeight;
    EXPECT_NEAR(double(still.frameLine.Width()) / still.frameLine.Height(), aspect, 0.03);
    int const fitted = std::min(seen.view.width(), int(std::lround(seen.view.height() * aspect)));
    EXPECT_NEAR(still.frameLine.Width(), 0.99 * fitted, 6);
    // The ellipse runs under the frame's line, four pixels wide, on each side.
    EXPECT_NEAR(still.blue.Width(), still.frameLine.Width() - 8, 4);
    EXPECT_NEAR(still.blue.Height(), still.frameLine.Height() - 8, 4);
    EXPECT_NEAR(still.blue.CentreX(), still.frameLine.CentreX(), 3);
    EXPECT_NEAR(still.green.Width(), still.green.Height(), 3) << "the disc is not round";
    if (::testing::Test::HasFailure())
        seen.still.save(QStringLiteral("camera-view-actual.png"));

    // Playback showed the frames in the camera view, in order, not faster than the scene's rate.
    EXPECT_TRUE(seen.stopDisabledBefore);
    EXPECT_TRUE(seen.stopEnabledWhilePlaying);
    std::vector<int> distinct;
    for (int f : seen.shownFrames)
        if (distinct.empty() || distinct.back() != f)
            distinct.push_back(f);
    EXPECT_GE(distinct.size(), 10u);
    for (std::size_t i = 1; i < distinct.size(); ++i)
        EXPECT_GT(distinct[i], distinct[i - 1]) << "frames shown out of order";
    if (!distinct.empty())
    {
        EXPECT_GE(seen.firstToLastMs, (distinct.back() - distinct.front() - 1) * 1000 / 24);
    }

    // The tool bar's Stop stopped the second playback where it was.
    EXPECT_TRUE(seen.playedAgain);
    EXPECT_TRUE(seen.stoppedByToolBar);
    EXPECT_GE(seen.frameAtStop, 3);
    EXPECT_LT(seen.frameAtStop, kFrames - 1);
    EXPECT_EQ(seen.frameAfterStop, seen.frameAtStop);
}

TEST(CameraPlaybackApp, TheCameraViewFramesTheProjectAndPlaysTheSceneOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "CameraPlaybackOnTheDisplay.TheCameraViewFramesTheProjectAndPlaysTheScene");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace camera_playback_app_test
