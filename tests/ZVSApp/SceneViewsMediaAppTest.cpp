// A clip and an effect group staged in the scene views of the running program, on the test's own X server:
// the clip is a media link to a library animation of images made by ffmpeg, the effect group a tinted card
// image under a colour-transform effect, each under a peg of its own. The camera view shows both pictures as
// the frame renderer draws them for an export, and the top and side views show both levels as their edge-on
// footprints among the pegs; the one editor is switched from view to view as its view menu does, and each
// view is compared with a checked-in reference.
//
// Regenerate the references after an intended change with
//   ZVS_WRITE_SCENE_VIEW_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter=SceneViewsMedia.*
#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_PegLevelObj.h"
#include "AS_TemplateNodeInterface.h"
#include "AppTestSupport.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CInterpolation.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "FX_Effects.h"
#include "GR_BitmapDrawingObj.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "SP_ScenePlanningToolManager.h"
#include "UT_Id.h"
#include "VS_Canvas.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace scene_views_media_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SCENE_VIEWS_MEDIA";
// A pixel counts as different when a channel moves by more than this; a picture matches when at most this
// share of its pixels differ (antialiased edges may move by a pixel). The top view's footprints are lines
// three pixels wide: their missing would change about 450 pixels, three times what is allowed.
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.0004;

// Pictures made by ffmpeg into the folder: three images of its test pattern and one plain card.
bool MakeImages(QString const& folder)
{
    QProcess pattern;
    pattern.start("ffmpeg",
                  {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=3:duration=1",
                   "-frames:v", "3", folder + QStringLiteral("/clip%d.png")});
    QProcess card;
    card.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0xf0f0f0:size=120x160",
                          "-frames:v", "1", folder + QStringLiteral("/card.png")});
    return pattern.waitForFinished(60000) && pattern.exitCode() == 0 && card.waitForFinished(60000) &&
           card.exitCode() == 0;
}

GR_BitmapDrawingObj* LoadImage(QString const& file)
{
    auto bitmap = std::make_unique<BM_ZVTBitmap>();
    if (!bitmap->Load(PL_FileSpec(UT_String(file)), false, false, UT_String()))
        return nullptr;
    return new GR_BitmapDrawingObj(bitmap.release());
}

// The library animation the clip links: one bitmap level showing the images one frame each.
class ImageSequenceTemplate : public AS_TemplateNodeInterface
{
public:
    explicit ImageSequenceTemplate(QStringList files) : m_files(std::move(files)) {}
    UT_Id GetId() const override { return UT_Id(4711); }
    UT_String GetName() const override { return UT_String("Pattern"); }
    UT_String GetFullDisplayName() const override { return UT_String("Local/Pattern"); }
    bool IsTemplateNode() const override { return true; }
    void FailToLoad() override { m_failed = true; }
    bool DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder& order, CAnimationSetObj*) const override
    {
        auto* const level = static_cast<AS_BitmapLevelObj*>(
            AS_BitmapLevelObj::BuildLevel(UT_String("Frames"), scene.GetNextLevelId()));
        scene.AddLevel(level, false);
        if (order.GetIdxFromLevelId(level->GetLevelId()) < 0)
            order.AddLevel(level->GetLevelId(), true);
        level->CreateCells(0, false, static_cast<int>(m_files.size()));
        for (int frame = 0; frame < m_files.size(); ++frame)
        {
            GR_BitmapDrawingObj* const image = LoadImage(m_files[frame]);
            if (!image)
                return false;
            DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String(QString::number(frame + 1)));
            level->SetCellDrawingId(drawing, frame);
            level->GetDrawing(drawing)->SetDrawingObj(image);
        }
        return true;
    }
    bool Failed() const { return m_failed; }

private:
    QStringList m_files;
    bool m_failed = false;
};

CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

CScrollDrawView* EditorOf(ZVSApplication& application, ZVSEditorEnvironment* environment)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() == environment)
            return editor;
    return nullptr;
}

ZVSCanvasGL* CanvasOf(CScrollDrawView* editor)
{
    return editor ? dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget()) : nullptr;
}

AS_PegLevelObj* AddPeg(CDopeSheetObj& scene, char const* name, double ew, double fb)
{
    AS_PegLevelObj* const peg = AS_PegLevelObj::BuildPeg(UT_String(name), scene.GetNextLevelId(), 24);
    scene.AddLevel(peg, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(peg->GetLevelId()) < 0)
        order->AddLevel(peg->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
    peg->SetOffsetEW(ew);
    peg->SetOffsetFB(fb);
    // A picture's pixels are world units: a quarter of them keeps both pictures inside the camera's frame.
    peg->SetPegStaticScaleEW(0.25);
    peg->SetPegStaticScaleNS(0.25);
    return peg;
}

void AddUnder(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                        order->GetIdxFromLevelId(parent->GetLevelId()));
}

void ExpectMatchesReference(QImage const& shot, char const* name)
{
    ASSERT_FALSE(shot.isNull()) << name;
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCENE_VIEW_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    if (!qEnvironmentVariableIsEmpty("ZVS_KEEP_SCENE_VIEW_SHOTS"))
        shot.save(QString::fromLocal8Bit(qgetenv("ZVS_KEEP_SCENE_VIEW_SHOTS")) + QStringLiteral("/") +
                  QString::fromLatin1(name));
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    long const allowed = static_cast<long>(kMaxDifferingShare * shot.width() * shot.height());
    long const differing = DifferingPixels(shot, expected, kChannelTolerance);
    EXPECT_GE(differing, 0) << name << ": sizes differ";
    EXPECT_LE(differing, allowed) << name;
}

struct Seen
{
    bool staged = false;
    bool clipLoaded = false;
    QImage camera;
    QImage top;
    QImage side;
};
} // namespace

TEST(SceneViewsMediaOnTheDisplay, TheCameraAndTopViewsDrawAClipAndAnEffectGroup)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    ASSERT_TRUE(MakeImages(sandbox.Folder()));
    ImageSequenceTemplate pattern({sandbox.Folder() + QStringLiteral("/clip1.png"),
                                   sandbox.Folder() + QStringLiteral("/clip2.png"),
                                   sandbox.Folder() + QStringLiteral("/clip3.png")});
    Seen seen;
    bool askedToSave = false;
    ZVSApplication* program = nullptr;
    auto const camera = [&] { return CanvasOf(EditorOf(*program, program->GetCameraEnvironment())); };
    auto const top = [&] { return CanvasOf(EditorOf(*program, program->GetTopEnvironment())); };
    auto const side = [&] { return CanvasOf(EditorOf(*program, program->GetSideEnvironment())); };
    auto const draws = [&](ZVSEditorEnvironment* environment)
    {
        CScrollDrawView* const editor = EditorOf(*program, environment);
        return editor && editor->GetVisualCanvas() ? editor->GetVisualCanvas()->GetDrawCounter() : 0;
    };
    auto const up = [](ZVSCanvasGL* canvas)
    { return canvas && canvas->isVisible() && canvas->isValid() && canvas->width() > 100; };
    std::string gaveUp;
    long drawsBefore = 0;

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(60000, &application,
                               [&]
                               {
                                   auto const state = [](ZVSCanvasGL* w)
                                   {
                                       return !w ? std::string("none")
                                                 : std::string(w->isVisible() ? "visible " : "hidden ") +
                                                       (w->isValid() ? "valid " : "invalid ") +
                                                       std::to_string(w->width());
                                   };
                                   gaveUp = "camera " + state(camera()) + ", top " + state(top()) +
                                            ", side " + state(side());
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            When(
                [&]
                {
                    return program->GetWorkingDoc() && program->GetEditors().size() == 4 && up(camera()) &&
                           AS_GlobalCellIteratorObservable.GetCompOrder();
                },
                [&]
                {
                    CAnimationSetObj& project = *Project(*program);
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                    AS_PegLevelObj* const left = AddPeg(scene, "Clip-P", -1100.0, 0.0);
                    auto* const clip = static_cast<AS_MediaLinkLevelObj*>(
                        AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), scene.GetNextLevelId()));
                    clip->SetMediaManager(AS_MediaManager::GetInstance());
                    unsigned length = 0;
                    clip->DropMedia(pattern, 0, 1, length);
                    AddUnder(scene, clip, left);

                    AS_PegLevelObj* const right = AddPeg(scene, "Tint-P", 1100.0, 1000.0);
                    auto* const tint = new FX_ColorTransform();
                    tint->UpdateRedMultiplicative(new CInterpolation(0.0f, 0, 0.2, 19, 0.2));
                    tint->UpdateGreenMultiplicative(new CInterpolation(0.0f, 0, 0.6, 19, 0.6));
                    tint->SetFlag(true);
                    AS_DopeSheetLevelObj* const effect =
                        AS_EffectLevel::BuildLevel(UT_String("Tint"), scene.GetNextLevelId(), tint);
                    AddUnder(scene, effect, right);
                    auto* const card = static_cast<AS_BitmapLevelObj*>(
                        AS_BitmapLevelObj::BuildLevel(UT_String("Card"), scene.GetNextLevelId()));
                    AddUnder(scene, card, effect);
                    card->CreateCells(0, false, 3);
                    DopeSheetDrawingId const image = card->CreateDrawing(UT_String("1"));
                    card->SetCellDrawingId(image, 0, 3);
                    card->GetDrawing(image)->SetDrawingObj(
                        LoadImage(sandbox.Folder() + QStringLiteral("/card.png")));
                    project.GetDopeSheetNotifProxy()->NotifyLevel(
                        nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
                    // Nothing selected, so that no highlight washes the pictures; the current frame shows
                    // the clip's second image, the current level stays the project's empty drawing.
                    AS_GlobalCellIteratorObservable.SetCurrentPos(
                        1, AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx);
                    AS_GlobalCellIteratorObservable.SetEmptySelection();
                    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
                    AS_MediaSequence const* const sequence = clip->GetMediaSequenceUnderSeq(1, 1);
                    seen.clipLoaded = length == 3 && sequence && sequence->GetMedia() &&
                                      sequence->GetMedia()->GetLength() == 3 && !pattern.Failed();
                    // The scene tools, as Shift+C gives them, so that the camera view draws the whole scene
                    // itself rather than leaving the current drawing to the drawing tools.
                    if (auto* const tools = dynamic_cast<SP_ScenePlanningToolManager*>(
                            program->GetScenePlanningToolManager()))
                        tools->OnSceneSelectTool();
                    seen.staged = true;
                    drawsBefore = draws(program->GetCameraEnvironment());
                    camera()->update();
                });
            When([&] { return seen.staged && draws(program->GetCameraEnvironment()) != drawsBefore; },
                 [&]
                 {
                     // A moment more, so that nothing drawn before the staging is left in the picture.
                     QTimer::singleShot(
                         500, program,
                         [&]
                         {
                             seen.camera = camera()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
                             // The same editor switched to the top view, as its view menu does.
                             CScrollDrawView* const editor =
                                 program->GetCameraEnvironment()->GetCurrentWindow();
                             drawsBefore = draws(program->GetTopEnvironment());
                             program->switchToTop(editor);
                             When([&]
                                  { return up(top()) && draws(program->GetTopEnvironment()) != drawsBefore; },
                                  [&]
                                  {
                                      QTimer::singleShot(
                                          500, program,
                                          [&]
                                          {
                                              seen.top = top()->grabFramebuffer().convertToFormat(
                                                  QImage::Format_RGB32);
                                              // And to the side view.
                                              drawsBefore = draws(program->GetSideEnvironment());
                                              program->switchToSide(
                                                  program->GetTopEnvironment()->GetCurrentWindow());
                                              When(
                                                  [&] {
                                                      return up(side()) &&
                                                             draws(program->GetSideEnvironment()) !=
                                                                 drawsBefore;
                                                  },
                                                  [&]
                                                  {
                                                      QTimer::singleShot(
                                                          500, program,
                                                          [&]
                                                          {
                                                              seen.side =
                                                                  side()->grabFramebuffer().convertToFormat(
                                                                      QImage::Format_RGB32);
                                                              AnswerSaveQuestion(askedToSave);
                                                              PressQuit(*program);
                                                          });
                                                  });
                                          });
                                  });
                         });
                 });
        });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(seen.staged) << "views when the test gave up: " << gaveUp;
    EXPECT_TRUE(seen.clipLoaded);
    ExpectMatchesReference(seen.camera, "scene_views_media_camera.png");
    ExpectMatchesReference(seen.top, "scene_views_media_top.png");
    ExpectMatchesReference(seen.side, "scene_views_media_side.png");
}

TEST(SceneViewsMedia, TheCameraAndTopViewsDrawAClipAndAnEffectGroupOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "SceneViewsMediaOnTheDisplay.TheCameraAndTopViewsDrawAClipAndAnEffectGroup");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace scene_views_media_app_test
