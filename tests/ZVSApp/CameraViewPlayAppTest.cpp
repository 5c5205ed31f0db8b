// Play > Play in Camera View of the running program, on the test's own X server with a window manager: a
// figure staged under a parent peg (two keys on its path and an ease between them, a scale and a skew) and
// bent by a bone of a skeleton, with a sound beside it. The pictures of the movie the playback window shows
// at three times are those of the camera view at the same frames, and those of the image sequence that the
// export writes of the same frames, each within 1 % of its pixels.
// The menus are opened with real clicks (XTEST); the camera view's pictures are what the X server shows.
#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "DC_LevelCreationCommands.h"
#include "EX_QuickTimeExporter.h"
#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_Segment2d.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_ProgressWnd.h"
#include "MMX_QuickTimeWnd.h"
#include "MMX_SoundOutput.h"
#include "MainApplication.h"
#include "QT_Exception.h"
#include "SPO_SettingsMgr.h"
#include "SP_CameraFrame.h"
#include "SceneFixtures.h"
#include "ScopedTempRoot.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace camera_view_play_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_CAMERA_VIEW_PLAY";
constexpr int kFrames = 24;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The frames looked at: the start, a quarter of the way (where the ease shows) and near the end.
constexpr std::array<int, 3> kLooked{0, 6, 22};
// The pictures are compared at this size; a pixel differs when a channel moves by more than the fuzz
// (antialiased edges drawn by OpenGL and by the software renderer, and the movie's codec).
constexpr int kCompareWidth = 320;
constexpr int kCompareHeight = 240;
constexpr int kChannelFuzz = 48;
constexpr double kMaxDifferingShare = 0.01;

GR_BezierPath2d Polygon(std::vector<GR_Point2d> const& corners)
{
    GR_BezierPath2d path;
    for (std::size_t i = 0; i < corners.size(); ++i)
        path.Append(GR_Segment2d(corners[i], corners[(i + 1) % corners.size()]));
    return path;
}

GR_BezierPath2d Disc(double cx, double cy, double r)
{
    std::vector<GR_Point2d> corners;
    for (int i = 0; i < 72; ++i)
    {
        double const a = 2.0 * std::numbers::pi * i / 72;
        corners.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return Polygon(corners);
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

void AddUnder(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
{
    if (!scene.GetLevelPtr(level->GetLevelId()))
        scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                        parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
}

template <class T> T* FirstLevel(CDopeSheetObj& scene, std::function<bool(T*)> const& accept = {})
{
    for (CDopeSheetObj::LevelListElem const& entry : scene.GetLevelList())
        if (!entry.IsDeleted())
            if (auto* const level = dynamic_cast<T*>(entry.GetLevel()))
                if (!accept || accept(level))
                    return level;
    return nullptr;
}

struct Staged
{
    AS_DrawingLevelObj* figure = nullptr;
    AS_PegLevelObj* peg = nullptr;
    AS_BoneLevelObj* bone = nullptr;
    AS_SoundLevel* sound = nullptr;
    bool eased = false;
    std::string trouble;
};

// The figure: a long green arm and a blue body, exposed on every frame, under a parent peg that carries it
// across the camera's frame between two keys with an ease, scaled and skewed; the arm lies in the skin of a
// skeleton whose bone bends over the frames. A tone of two seconds beside it.
Staged Stage(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    Staged staged;
    SP_CameraFrame const frame = SP_CameraFrame::Of(scene.GetCurrentCamera(), 0.0);
    CM_PaletteList* const palettes = project.GetMainPaletteList();
    std::list<CM_ColorId_t> const blue =
        palettes->GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(0, 0, 230, 255));
    std::list<CM_ColorId_t> const green =
        palettes->GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(0, 190, 0, 255));
    if (blue.empty() || green.empty())
    {
        staged.trouble = "no colours";
        return staged;
    }
    double const unit = frame.halfWidth / 10.0;

    // Element > New Skeleton's levels: the skeleton with its bone and skin groups.
    DC_CreateSkeletonCommand skeletonCommand(
        &project, true, UT_String("Rig"), 1, AS_DopeSheetLevelType::eSkeleton,
        AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), 10, scene.GetDopeSheetId());
    std::unique_ptr<UT_Command> const madeSkeleton(skeletonCommand.Execute());
    auto* const skeleton = FirstLevel<AS_SkeletonLevelObj>(scene);
    auto* const bones = FirstLevel<AS_ParamGroupLevel>(
        scene, [](AS_ParamGroupLevel* g) { return g->GetGroupType() == AS_ParamGroupLevel::eBoneGroup; });
    auto* const skin = FirstLevel<AS_ParamGroupLevel>(
        scene, [](AS_ParamGroupLevel* g) { return g->GetGroupType() == AS_ParamGroupLevel::eSkinGroup; });
    if (!skeleton || !bones || !skin)
    {
        staged.trouble = "no skeleton";
        return staged;
    }

    staged.peg = AS_PegLevelObj::BuildPeg(UT_String("Mover"), scene.GetNextLevelId(), kFrames);
    AddUnder(scene, staged.peg, nullptr);
    AddUnder(scene, skeleton, staged.peg);
    // Two keys: the figure crosses from the left of the frame to its right; the ease shapes the move.
    short number = -1;
    staged.peg->GetPegMotionPath()->MakeKeyPoint(C3DPoint(float(-5 * unit), float(unit), 0), 0, number, true,
                                                 false, 0);
    staged.peg->GetPegMotionPath()->MakeKeyPoint(C3DPoint(float(4 * unit), float(-unit), 0), kFrames - 1,
                                                 number, true, false, 0);
    if (CFunctionBase* const velocity = staged.peg->GetPegVelocity())
        if (velocity->GetPointList() && velocity->GetPointList()->size() >= 2 && velocity->AllowReshape())
        {
            velocity->ReshapeOneSegment(velocity->GetPointList()->front()->m_pointNumber, 1);
            staged.eased = true;
        }
    staged.peg->SetPegStaticScaleEW(1.4);
    staged.peg->SetPegStaticScaleNS(0.8);
    staged.peg->SetPegStaticSkewing(25.0);

    staged.bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene.GetNextLevelId(), kFrames);
    AddUnder(scene, staged.bone, bones);
    staged.bone->SetRestingLenght(4 * unit);
    // The bone bends the arm up, more and more over the frames.
    staged.bone->GetRotationAngle()->MakeKeyPoint(kFrames - 1, 50, false, 0, true);

    staged.figure = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Figure"), scene.GetNextLevelId()));
    AddUnder(scene, staged.figure, skin);
    DopeSheetDrawingId const id = staged.figure->CreateDrawing(UT_String("1"));
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(staged.figure->GetDrawing(id)->CreateDrawing());
    if (!drawing)
    {
        staged.trouble = "no drawing";
        return staged;
    }
    AddFilled(*drawing, Disc(-unit, 0, 1.2 * unit), blue.front());
    AddFilled(*drawing,
              Polygon({GR_Point2d(0, -0.3 * unit), GR_Point2d(4.5 * unit, -0.3 * unit),
                       GR_Point2d(4.5 * unit, 0.3 * unit), GR_Point2d(0, 0.3 * unit)}),
              green.front());
    staged.figure->SetCellDrawingId(id, 0, kFrames);

    staged.sound = AddToneLevel(project, scene, 2, 4000);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
    return staged;
}

// The enabled entry of a menu with that text (ampersands aside).
QAction* Entry(QMenu& menu, QString const& text)
{
    for (QAction* const action : menu.actions())
        if (QString(action->text()).remove(QLatin1Char('&')) == text && action->isEnabled())
            return action;
    return nullptr;
}

QToolButton* ToolBarButton(QWidget* window, QString const& text)
{
    for (QToolButton* const button : window->findChildren<QToolButton*>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

QDialog* PlaybackWindow()
{
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->findChild<MMX_QuickTimeWnd*>() ? dialog : nullptr;
}

// The red line of the camera's frame in a picture of the camera view, as a box; empty without one.
QRect FrameLine(QImage const& picture)
{
    int left = picture.width();
    int top = picture.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            QRgb const p = picture.pixel(x, y);
            // Dark red, or bright where it is chosen.
            if (qRed(p) > 40 && qGreen(p) < 30 && qBlue(p) < 30)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A picture at the size the comparison uses, over the white the views show behind the scene.
QImage ForComparison(QImage const& picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    return flat.scaled(kCompareWidth, kCompareHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double DifferingShare(QImage const& a, QImage const& b)
{
    long const differing = DifferingPixels(a, b, kChannelFuzz);
    return differing < 0 ? 1.0 : double(differing) / (double(kCompareWidth) * kCompareHeight);
}

struct Seen
{
    std::string trouble;
    bool eased = false;
    int playbackFirst = -1;
    int playbackLast = -1;
    std::array<QImage, 3> camera;
    std::array<QImage, 3> played;
    std::array<QImage, 3> exported;
    bool playerOpened = false;
    bool playerClosed = false;
};
} // namespace

TEST(CameraViewPlayOnTheDisplay, PlayInCameraViewShowsWhatTheCameraSees)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Animation"), QStringLiteral("frameRate"), 24);
    QString const sequence = sandbox.Folder() + QStringLiteral("/sequence");
    ASSERT_TRUE(QDir().mkpath(sequence));
    // No sound device here: the player plays the movie's pictures without its sound.
    MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                          { throw QT_Exception(QT_Exception::kNilPointer); });
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    Seen seen;
    ZVSApplication* program = nullptr;
    Staged staged;
    QImage lastShot;
    QElapsedTimer settled;

    auto const editor = [&] { return program->GetCameraEnvironment()->GetCurrentWindow(); };
    auto const canvas = [&] { return dynamic_cast<ZVSCanvasGL*>(editor()->GetCanvasWidget()); };
    auto const shot = [&]
    {
        QWidget* const view = canvas();
        QPoint const at = view->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // The same picture for half a second: the view has drawn the frame.
    auto const still = [&]
    {
        QImage const now = shot();
        if (now != lastShot)
        {
            lastShot = now;
            settled.start();
            return false;
        }
        return settled.isValid() && settled.elapsed() > 500;
    };
    auto const showFrame = [&](int frame)
    {
        AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
        AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
        canvas()->update();
        lastShot = QImage();
        settled.invalidate();
    };

    Journey journey;
    journey.ThenMarked(
        "waiting for the camera view",
        [&]
        {
            return program->GetWorkingDoc() && program->GetEditors().size() == 4 && editor() && canvas() &&
                   canvas()->isVisible() && canvas()->isValid();
        },
        [&]
        {
            CAnimationSetObj& project = *program->GetWorkingDoc()->GetAnimationSet();
            CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
            project.SettingsChanged(24, kWidth, kHeight);
            staged = Stage(project, scene);
            seen.trouble = staged.trouble;
            seen.eased = staged.eased;
            ASSERT_TRUE(staged.trouble.empty()) << staged.trouble;
            // The sound is the current element: nothing the camera view draws marks the figure as chosen.
            AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
            AS_GlobalCellIteratorObservable.SetSelection(staged.sound);
            AS_GlobalCellIteratorObservable.SetCurrentPos(
                0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                               staged.sound->GetLevelId()));
            program->GetMainWindow()->activateWindow();
        });
    // The field grid is a guide of the view, not a part of the picture: the tool bar's Hide Grid.
    journey.ThenMarked(
        "hiding the grid",
        [&]
        {
            return program->GetMainWindow()->isActiveWindow() &&
                   ToolBarButton(program->GetMainWindow(), QStringLiteral("Hide Grid"));
        },
        [&]
        {
            QToolButton* const button = ToolBarButton(program->GetMainWindow(), QStringLiteral("Hide Grid"));
            input.Click(button->mapToGlobal(button->rect().center()));
        });
    journey.ThenMarked(
        "the grid hidden",
        [&] { return ToolBarButton(program->GetMainWindow(), QStringLiteral("Show Grid")); },
        [&] { showFrame(kLooked[0]); });
    for (std::size_t i = 0; i < kLooked.size(); ++i)
        journey.ThenMarked("the camera view at frame " + std::to_string(kLooked[i] + 1), still,
                           [&, i]
                           {
                               seen.camera[i] = lastShot;
                               if (i + 1 < kLooked.size())
                                   showFrame(kLooked[i + 1]);
                               else
                                   showFrame(0);
                           });
    journey.ThenMarked(
        "exporting the frames as images", [] { return true; },
        [&]
        {
            CAnimationSetObj& project = *program->GetWorkingDoc()->GetAnimationSet();
            if (SPO_SettingsMgr* settings = program->GetWorkingDoc()->GetSPOSettingMgr())
            {
                seen.playbackFirst = settings->GetPlaybackStartFrame();
                seen.playbackLast = settings->GetPlaybackEndFrame();
            }
            AS_SceneExportIterator frames;
            frames.InitIterator(&project, true, 1, kFrames);
            EX_QuickTimeExporter exporter;
            ASSERT_TRUE(exporter.PrepareExport(
                0x67726578 /* 'grex' */, PL_FileSpec(UT_String(sequence + QStringLiteral("/frame.png"))),
                frames, nullptr, EX_ExporterBase::DefaultSettings, nullptr, 0,
                EX_ExporterBase::OrdinaryVideo));
            ASSERT_TRUE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
            QStringList const files =
                QDir(sequence).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
            for (std::size_t i = 0; i < kLooked.size(); ++i)
                if (kLooked[i] < files.size())
                    seen.exported[i] = QImage(sequence + QStringLiteral("/") + files[kLooked[i]]);
            // Play > Play in Camera View, as the user finds it.
            for (QAction* const title : program->GetMenuBar()->actions())
                if (title->menu() && QString(title->text()).remove(QLatin1Char('&')) == QLatin1String("Play"))
                {
                    QMenuBar* const bar = program->GetMenuBar();
                    input.Click(bar->mapToGlobal(bar->actionGeometry(title).center()));
                    QMenu* const menu = title->menu();
                    When([menu]
                         { return menu->isVisible() && Entry(*menu, QStringLiteral("Play in Camera View")); },
                         [&input, menu]
                         {
                             QAction* const item = Entry(*menu, QStringLiteral("Play in Camera View"));
                             input.Click(menu->mapToGlobal(menu->actionGeometry(item).center()));
                         });
                }
        });
    journey.ThenMarked(
        "the playback window", [] { return PlaybackWindow() != nullptr && !GUT_ProgressWnd::AnyAtWork(); },
        [&]
        {
            seen.playerOpened = true;
            MMX_QuickTimeInnerWnd* const movie =
                PlaybackWindow()->findChild<MMX_QuickTimeWnd*>()->GetInnerWnd();
            movie->Stop();
            for (std::size_t i = 0; i < kLooked.size(); ++i)
            {
                // Within the frame's time.
                movie->SetTimePointer(float((kLooked[i] + 0.5) / 24.0));
                seen.played[i] = movie->grab().toImage();
            }
            PlaybackWindow()->reject();
        });
    journey.ThenMarked(
        "closing the playback window", [] { return PlaybackWindow() == nullptr; },
        [&]
        {
            seen.playerClosed = true;
            AnswerSaveQuestion();
            PressQuit(*program);
        });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       GiveUpAfter(application, kRunGiveUpMs,
                                   [&journey] { LiveMark("gave up while " + journey.Stage()); });
                       journey.Start();
                   });
    temp.reset();
    MMX_SoundOutput::SetFactoryForTesting(nullptr);
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    ASSERT_TRUE(journey.Done()) << journey.Stage() << " " << seen.trouble;
    EXPECT_TRUE(seen.eased) << "the peg's move has no ease";
    EXPECT_TRUE(seen.playerOpened);
    EXPECT_TRUE(seen.playerClosed);
    std::printf("playback range %d-%d\n", seen.playbackFirst, seen.playbackLast);

    QString const keep = qEnvironmentVariable("ZVS_KEEP_CAMERA_PLAY_SHOTS");
    for (std::size_t i = 0; i < kLooked.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(kLooked[i] + 1));
        ASSERT_FALSE(seen.camera[i].isNull());
        ASSERT_FALSE(seen.played[i].isNull());
        ASSERT_FALSE(seen.exported[i].isNull());
        // Inside the line of the camera's frame, which the camera view draws over the picture's edge.
        QRect const line = FrameLine(seen.camera[i]);
        ASSERT_FALSE(line.isEmpty());
        int const inset = 5;
        QImage const camera = ForComparison(seen.camera[i].copy(line.adjusted(inset, inset, -inset, -inset)));
        auto const inner = [&](QImage const& picture)
        {
            int const dx = inset * picture.width() / line.width();
            int const dy = inset * picture.height() / line.height();
            return ForComparison(
                picture.copy(QRect(dx, dy, picture.width() - 2 * dx, picture.height() - 2 * dy)));
        };
        QImage const played = inner(seen.played[i]);
        QImage const exported = inner(seen.exported[i]);
        if (!keep.isEmpty())
        {
            QString const name = QStringLiteral("/frame%1-").arg(kLooked[i] + 1);
            camera.save(keep + name + QStringLiteral("camera.png"));
            seen.camera[i].save(keep + name + QStringLiteral("view.png"));
            played.save(keep + name + QStringLiteral("played.png"));
            exported.save(keep + name + QStringLiteral("exported.png"));
        }
        double const fromCamera = DifferingShare(played, camera);
        double const fromExport = DifferingShare(played, exported);
        std::printf("frame %d: the played picture differs from the camera view in %.2f %% of its pixels, "
                    "from the exported image in %.2f %%\n",
                    kLooked[i] + 1, 100.0 * fromCamera, 100.0 * fromExport);
        EXPECT_LE(fromCamera, kMaxDifferingShare);
        EXPECT_LE(fromExport, kMaxDifferingShare);
    }
    // The figure moved: the pictures of the first and last frames looked at differ.
    EXPECT_GT(DifferingShare(ForComparison(seen.camera[0]), ForComparison(seen.camera[2])), 0.02);
}

TEST(CameraViewPlayApp, PlayInCameraViewShowsWhatTheCameraSeesOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "CameraViewPlayOnTheDisplay.PlayInCameraViewShowsWhatTheCameraSees");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    if (!qEnvironmentVariableIsEmpty("ZVS_KEEP_CAMERA_PLAY_SHOTS"))
        std::printf("%s", run.output.c_str());
}

} // namespace camera_view_play_app_test
