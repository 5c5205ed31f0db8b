// A figure under a skeleton in the camera view of the running program, end to end, on the test's own X
// server with a window manager: a rectangle drawn in the camera view is put into the skin group of a
// skeleton made from the Element menu, with one bone in the bone group. Stepped through twelve frames
// with the keyboard, and once more after the bone's resting angle changes, the camera view keeps showing the
// drawing. With the bone manipulator, a drag on the bone turns it and bends the drawing; Ctrl+Z takes the
// pose back, Ctrl+Shift+Z brings it again, and Save As, Close and Open keep it.
//
// Pointer and keys are real X input (XTEST).
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_SoundLevel.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CBoneTabDlg.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CInteractivePlaybackControl.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "DB_MemFile.h"
#include "DC_UpdateBoneCommand.h"
#include "DT_DrawingToolManager.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_Action.h"
#include "LibraryAppSupport.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "PegJourneySupport.h"
#include "SP_BoneManipulatorTool.h"
#include "SP_LevelUtils.h"
#include "SP_ScenePlanningToolManager.h"
#include "ScopedTempRoot.h"
#include "TB_CatalogRootNode.h"
#include "TB_Frame.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UI_MultipleListView.h"
#include "UT_UndoRedoManager.h"
#include "VS_Canvas.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_AcceleratorHandler.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skeleton_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SKELETON";
double const kPi = 3.141592653589793;

CAnimationSetObj* Project(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet() : nullptr;
}

CUI_ColorDlg* PalettePanel(ZVSApplication& application)
{
    return qobject_cast<CUI_ColorDlg*>(application.GetPanel(ZVS_Window::kColorWindow));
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

// Pixels of the drawing's black line.
long BlackPixels(QImage const& image)
{
    long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const p = image.pixel(x, y);
            if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60)
                ++count;
        }
    return count;
}

struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

// How many steps ran, for the failure message of a session that stops waiting.
std::size_t g_stepsRun = 0;

void RunSteps(std::shared_ptr<std::vector<Step>> const& steps, std::size_t next = 0)
{
    if (next >= steps->size())
        return;
    When((*steps)[next].ready,
         [steps, next]
         {
             g_stepsRun = next + 1;
             (*steps)[next].act();
             RunSteps(steps, next + 1);
         });
}

template <typename T> T* FirstLevel(CDopeSheetObj* scene, std::function<bool(T*)> const& accept = {})
{
    if (!scene)
        return nullptr;
    for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
        if (auto* const level = dynamic_cast<T*>(entry.GetLevel()))
            if (!accept || accept(level))
                return level;
    return nullptr;
}

AS_ParamGroupLevel* GroupOf(CDopeSheetObj* scene, AS_ParamGroupLevel::GroupType type)
{
    return FirstLevel<AS_ParamGroupLevel>(scene, [type](AS_ParamGroupLevel* group)
                                          { return group->GetGroupType() == type; });
}

// The bone's posed angle at the frame, in degrees.
double PosedAngle(AS_BoneLevelObj* bone, int frame)
{
    GR_Deform::Bone rest;
    GR_Deform::Bone posed;
    SP_Utils::getBonePosition(AS_GlobalCellIteratorObservable.GetCompOrder(), bone, rest, posed, frame);
    return std::atan2(posed.m_vector.y, posed.m_vector.x) * 180.0 / kPi;
}

// Frames 2 onwards of the level get drawings of their own, each a copy of frame 1's through its stored form.
void CopyIntoEveryFrame(AS_DrawingLevelObj& level)
{
    AS_DopeSheetDrawingObj* const first = level.GetDrawing(0);
    GR_DrawingObj* const original = first ? first->GetDrawingObj() : nullptr;
    if (!original)
        return;
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        original->Store(store);
    }
    for (int frame = 1; frame < level.Range(); ++frame)
    {
        DopeSheetDrawingId const id = level.CreateDrawing();
        AS_DopeSheetDrawingObj* const cell = level.GetDrawing(id);
        if (!cell)
            return;
        auto* const copy = new GR_VectorDrawingObj();
        memory.Reset();
        {
            CPersistentStore store(&memory, true);
            copy->Load(store);
        }
        cell->SetDrawingObj(copy);
        level.SetCellDrawingId(id, frame);
    }
}

// The program and the pieces of its window a session with the skeleton uses.
class Session
{
public:
    ZVSApplication* program = nullptr;
    test_support::ZvsXInput input;
    std::vector<Step> steps;
    CM_ColorId_t black;
    std::size_t stepsBeforeRectangle = 0;
    AS_DopeSheetLevelObj* drawing = nullptr;
    AS_SkeletonLevelObj* skeleton = nullptr;
    AS_BoneLevelObj* bone = nullptr;
    bool figureReady = false;
    std::size_t stepsWithoutSkeleton = 0;
    QString hintWithoutSkeleton;
    std::size_t bonesBefore = 0;
    std::size_t boneSteps = 0;
    QString boneLabel;
    long blackWithoutSkeleton = 0;
    // How many frames the drawing is exposed for.
    int exposure = 24;
    // Each of those frames shows a drawing of its own, a copy of the first, as an animation has.
    bool drawingPerFrame = false;

    UT_UndoRedoManager& Undo() { return *Project(*program)->GetUndoRedoManager(); }
    CScrollDrawView* Editor() { return program->GetCameraEnvironment()->GetCurrentWindow(); }
    CSceneView* View() { return dynamic_cast<CSceneView*>(program->GetCameraEnvironment()->GetCanvasView()); }
    ZVSCanvasGL* Canvas() { return dynamic_cast<ZVSCanvasGL*>(Editor()->GetCanvasWidget()); }
    QPoint At(double x, double y)
    {
        return Canvas()->mapToGlobal(QPoint(int(Canvas()->width() * x), int(Canvas()->height() * y)));
    }
    unsigned Draws() { return Editor()->GetVisualCanvas()->GetDrawCounter(); }
    SP_ScenePlanningToolManager* SceneTools()
    {
        return dynamic_cast<SP_ScenePlanningToolManager*>(program->GetScenePlanningToolManager());
    }
    CDopeSheetObj* Scene() { return Project(*program)->GetCurrentDopeSheet(); }
    int Frame() { return AS_GlobalCellIteratorObservable.GetCurrentFrame(); }

    // The camera view's picture once it has not been drawn again for a while: a view that draws a deformed
    // drawing empty first and again once it is built shows the second picture then.
    std::function<bool()> Settled(int quietMs = 400)
    {
        auto const since = std::make_shared<QElapsedTimer>();
        auto const last = std::make_shared<unsigned>(0);
        return [this, since, last, quietMs]
        {
            unsigned const now = Draws();
            if (!since->isValid() || now != *last)
            {
                *last = now;
                since->start();
                return false;
            }
            return since->elapsed() > quietMs;
        };
    }
    // What the screen shows of the camera view: read from the X server, so that taking the picture draws
    // nothing again (a framebuffer grab would repaint the view and hide a view that was left stale).
    QImage Shot()
    {
        QPoint const origin = Canvas()->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), Canvas()->width(), Canvas()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    void Select(AS_DopeSheetLevelObj* level)
    {
        AS_SPCompositionOrder* const order = Scene()->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable.SetSelection(level);
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            Frame(), order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                                 level->GetLevelId()));
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    }

    // A black rectangle drawn with the rectangle tool in the camera view, then the scene tools; a skeleton
    // made with the timeline's command, the drawing moved into its skin group and one bone drawn with the
    // bone tool from the skeleton's origin to the right, across the drawing.
    void StageFigure()
    {
        DrawFigure();
        AddSkeleton();
    }

    void DrawFigure()
    {
        steps.push_back({[this]
                         {
                             return program->GetWorkingDoc() && program->GetEditors().size() == 4 &&
                                    program->GetDrawingToolManager() && SceneTools() && Editor() && View() &&
                                    Canvas() && Canvas()->isVisible() && Canvas()->isValid() &&
                                    Editor()->GetVisualCanvas() &&
                                    AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() &&
                                    PalettePanel(*program) && PalettePanel(*program)->isVisible() &&
                                    PalettePanel(*program)->GetColorList()->GetPalette();
                         },
                         [this]
                         {
                             drawing = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                             program->GetMainWindow()->activateWindow();
                         }});
        steps.push_back({[this] { return Canvas()->window()->isActiveWindow(); },
                         [this]
                         {
                             CUI_ColorListBox& colours = *PalettePanel(*program)->GetColorList();
                             black = BlackOf(colours);
                             // A new project draws in its darkest colour already; otherwise black is chosen.
                             CPenStyle const* const pen =
                                 GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
                             if (pen && pen->GetColorID() == black)
                                 return;
                             int const row = colours.GetIndex(black);
                             ASSERT_GE(row, 0);
                             colours.scrollToItem(colours.item(row));
                             input.Click(colours.viewport()->mapToGlobal(
                                 colours.visualItemRect(colours.item(row)).center()));
                         }});
        steps.push_back({[this]
                         {
                             CPenStyle const* const pen =
                                 GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
                             return pen && pen->GetColorID() == black;
                         },
                         [this]
                         {
                             program->GetMainWindow()->activateWindow();
                             Editor()->giveFocus2ChildWidget();
                             Canvas()->setFocus(Qt::OtherFocusReason);
                         }});
        steps.push_back({[this] { return Canvas()->window()->isActiveWindow() && Canvas()->hasFocus(); },
                         [this]
                         {
                             input.MoveTo(At(0.05, 0.05));
                             input.Tap(Qt::Key_R, Qt::ShiftModifier);
                         }});
        steps.push_back({[this]
                         {
                             DT_DrawingToolManager& tools = *program->GetDrawingToolManager();
                             CDrawTool* const rectangle =
                                 tools.GetTool(tools.GetToolType(), DT_DrawingToolManager::eRectangleTool);
                             return rectangle && tools.GetDrawingTool() == rectangle &&
                                    tools.IsCurrentToolManager();
                         },
                         [this]
                         {
                             stepsBeforeRectangle = Undo().GetUndoCount();
                             input.Drag(At(0.55, 0.35), At(0.75, 0.65), 20);
                         }});
        steps.push_back({[this] {
                             return QApplication::mouseButtons() == Qt::NoButton &&
                                    Undo().GetUndoCount() != stepsBeforeRectangle;
                         },
                         [this] { input.Tap(Qt::Key_C, Qt::ShiftModifier); }});
        steps.push_back({[this] { return SceneTools()->IsCurrentToolManager(); }, [] {}});
    }

    void AddSkeleton()
    {
        // The bone tool with no skeleton in the scene starts nothing, and the status bar says why.
        steps.push_back({Settled(), [this]
                         {
                             Editor()->giveFocus2ChildWidget();
                             input.MoveTo(At(0.05, 0.95));
                             input.Tap(Qt::Key_B, Qt::ShiftModifier);
                         }});
        steps.push_back(
            {[this]
             { return SceneTools()->GetCurrentToolID() == SP_ScenePlanningToolManager::eBoneDrawingTool; },
             [this]
             {
                 stepsWithoutSkeleton = Undo().GetUndoCount();
                 input.Drag(At(0.3, 0.3), At(0.4, 0.3), 8);
             }});
        steps.push_back(
            {[this]
             {
                 auto* const main = qobject_cast<QMainWindow*>(program->GetMainWindow());
                 return QApplication::mouseButtons() == Qt::NoButton && main &&
                        !main->statusBar()->currentMessage().isEmpty();
             },
             [this]
             {
                 hintWithoutSkeleton =
                     qobject_cast<QMainWindow*>(program->GetMainWindow())->statusBar()->currentMessage();
                 stepsWithoutSkeleton = Undo().GetUndoCount() - stepsWithoutSkeleton;
                 input.Tap(Qt::Key_C, Qt::ShiftModifier);
             }});
        steps.push_back(
            {[this] { return SceneTools()->GetCurrentToolID() == SP_ScenePlanningToolManager::eSelectTool; },
             [] {}});
        steps.push_back({Settled(), [this]
                         {
                             blackWithoutSkeleton = BlackPixels(Shot());
                             // The drawing held over its frames, as a user stretches its exposure.
                             if (auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(drawing))
                             {
                                 cells->SetCellDrawingId(cells->GetCellDrawingId(0), 0, exposure);
                                 if (drawingPerFrame)
                                     CopyIntoEveryFrame(*cells);
                             }
                             // Element > New Skeleton, as a user finds it.
                             input.Click(
                                 peg_journey_support::MenuTitleAt(*program, QStringLiteral("Element")));
                         }});
        steps.push_back(
            {[] { return peg_journey_support::PopupItem(QStringLiteral("New Skeleton")) != nullptr; },
             [this]
             {
                 input.Click(peg_journey_support::PopupItemAt(
                     peg_journey_support::PopupItem(QStringLiteral("New Skeleton"))));
             }});
        steps.push_back({[this] { return FirstLevel<AS_SkeletonLevelObj>(Scene()) != nullptr; },
                         [this]
                         {
                             CDopeSheetObj& scene = *Scene();
                             skeleton = FirstLevel<AS_SkeletonLevelObj>(&scene);
                             AS_ParamGroupLevel* const bones =
                                 GroupOf(&scene, AS_ParamGroupLevel::eBoneGroup);
                             AS_ParamGroupLevel* const skin = GroupOf(&scene, AS_ParamGroupLevel::eSkinGroup);
                             ASSERT_NE(bones, nullptr);
                             ASSERT_NE(skin, nullptr);
                             AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                             ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(drawing->GetLevelId()),
                                                             order->GetIdxFromLevelId(skin->GetLevelId())));
                             Project(*program)->GetDopeSheetNotifProxy()->NotifyLevel(
                                 nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
                             // The bone tool with the skeleton current, as the timeline's row click leaves
                             // it.
                             Select(skeleton);
                             Editor()->giveFocus2ChildWidget();
                             input.MoveTo(At(0.05, 0.95));
                             input.Tap(Qt::Key_B, Qt::ShiftModifier);
                         }});
        steps.push_back(
            {[this]
             { return SceneTools()->GetCurrentToolID() == SP_ScenePlanningToolManager::eBoneDrawingTool; },
             [this]
             {
                 bonesBefore = Undo().GetUndoCount();
                 // A bone drawn from the skeleton's origin to the right, across the drawing.
                 input.Drag(At(0.5, 0.5), At(0.72, 0.5), 16);
             }});
        steps.push_back({[this] {
                             return QApplication::mouseButtons() == Qt::NoButton &&
                                    FirstLevel<AS_BoneLevelObj>(Scene()) != nullptr;
                         },
                         [this]
                         {
                             bone = FirstLevel<AS_BoneLevelObj>(Scene());
                             boneLabel = Undo().GetUndoLabel().ToQString();
                             boneSteps = Undo().GetUndoCount() - bonesBefore;
                             // The select tool again, so that the view draws the posed skin.
                             input.Tap(Qt::Key_C, Qt::ShiftModifier);
                         }});
        steps.push_back(
            {[this] { return SceneTools()->GetCurrentToolID() == SP_ScenePlanningToolManager::eSelectTool; },
             [this]
             {
                 Select(bone);
                 figureReady = true;
             }});
    }

    void Run(int seconds)
    {
        g_stepsRun = 0;
        auto const shared = std::make_shared<std::vector<Step>>(std::move(steps));
        run = RunProgram({},
                         [&, shared, seconds](ZVSApplication& application)
                         {
                             program = &application;
                             temp.emplace();
                             // A session still waiting at its bound drops its waits before the quit, so that
                             // no step reads the project the quit is closing.
                             GiveUpAfter(application, seconds * 1000,
                                         [] { LiveMark(std::to_string(g_stepsRun) + " steps had run"); });
                             RunSteps(shared);
                         });
        temp.reset();
        std::printf("%zu steps of the session ran\n", g_stepsRun);
    }

    RunResult run;
    std::optional<test_support::ScopedTempRoot> temp;
};

void RunOnDisplay(char const* filter)
{
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    if (!server.StartWindowManager())
        GTEST_SKIP() << "no window manager: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, filter);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
} // namespace

TEST(SkeletonOnTheDisplay, TheCameraViewKeepsTheSkinDrawnOnEveryFrame)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    WithoutSoundDevice(sandbox);
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.StageFigure();
    // Black pixels of each frame's picture: frames 1 to 12, then frame 12 again after the bone's resting
    // angle changed, as the bone tab of Properties changes it.
    std::vector<long> seen;
    for (int frame = 1; frame <= 12; ++frame)
        session.steps.push_back({frame == 1 ? session.Settled()
                                            : [&session, frame, settled = session.Settled()]
                                     { return session.Frame() == frame - 1 && settled(); },
                                 [&session, &seen, frame]
                                 {
                                     seen.push_back(BlackPixels(session.Shot()));
                                     if (frame < 12)
                                     {
                                         session.Editor()->giveFocus2ChildWidget();
                                         session.input.Tap(Qt::Key_Period);
                                     }
                                     else
                                     {
                                         DC_UpdateBoneCommand::stBoneData_t record;
                                         record.restingValue = -20.0;
                                         CAnimationSetObj* const project = Project(*session.program);
                                         DC_UpdateBoneCommand turn(project, session.bone->GetLevelId(),
                                                                   DC_UpdateBoneCommand::BONE_ROTATION,
                                                                   record, session.Scene()->GetDopeSheetId());
                                         session.Undo().ExecuteCommand(&turn, UT_String("Bone Rotation"));
                                     }
                                 }});
    session.steps.push_back({session.Settled(), [&session, &seen]
                             {
                                 seen.push_back(BlackPixels(session.Shot()));
                                 AnswerSaveQuestion();
                                 PressQuit(*session.program);
                             }});
    session.Run(90);
    std::printf("without the skeleton: %ld black pixels; with it:", session.blackWithoutSkeleton);
    for (long const count : seen)
        std::printf(" %ld", count);
    std::printf("\n");
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.figureReady) << session.run.err;
    ASSERT_GT(session.blackWithoutSkeleton, 200);
    ASSERT_EQ(seen.size(), 13u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_GT(seen[i], session.blackWithoutSkeleton * 7 / 10)
            << "picture " << i + 1 << ": " << seen[i] << " black pixels, " << session.blackWithoutSkeleton
            << " without the skeleton";
    // Staging a figure with a skeleton, without a sound device, prints nothing.
    std::string printed;
    for (std::string const& line : ProgramLines(session.run))
        printed += "  " + line + "\n";
    EXPECT_TRUE(printed.empty()) << "the program printed:\n" << printed;
}

TEST(Skeleton, TheCameraViewKeepsTheSkinDrawnOnEveryFrameOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.TheCameraViewKeepsTheSkinDrawnOnEveryFrame");
}

namespace
{
struct Bend
{
    bool manipulator = false;
    double restAngle = 0;
    QImage before;
    long steps = 0;
    double bentAngle = 0;
    long stepsAfterDrag = 0;
    QString label;
    bool stillCurrent = false;
    QImage bent;
    double undoneAngle = 0;
    QImage undone;
    double redoneAngle = 0;
    bool savedAs = false;
    bool reopened = false;
    double reopenedAngle = 1000;
    // The bone page's Rotation field, and the bone's own rotation at the frame, after the drag.
    double shownRotation = std::nan("");
    double rotationAtFrame = std::nan("");
};

// The number the shown bone page's Rotation field shows; NaN without it.
double ShownBoneRotation()
{
    for (QWidget* const widget : QApplication::allWidgets())
        if (auto* const page = qobject_cast<CBoneTabDlg*>(widget); page && page->isVisible())
            if (auto* const field = page->findChild<QLineEdit*>(QStringLiteral("m_elemRotation")))
            {
                QRegularExpressionMatch const number =
                    QRegularExpression(QStringLiteral("^\\s*([-+]?[0-9]*\\.?[0-9]+)")).match(field->text());
                if (number.hasMatch())
                    return number.captured(1).toDouble();
            }
    return std::nan("");
}

// What the Properties panel shows: the page on top, and the name, first frame and duration its labels
// read, whatever kind of page it is (element, peg, skeleton or bone).
struct ShownProperties
{
    int page = -1;
    QString name;
    QString start;
    QString duration;
};

ShownProperties PropertiesShown(ZVSApplication& application)
{
    ShownProperties shown;
    CPropertyBar* const bar = application.GetPropertiesWnd();
    if (!bar || !bar->isVisible() || !bar->GetStack())
        return shown;
    QWidget* const top = bar->GetStack()->currentWidget();
    for (int type = CPropertyBar::eBlankPanel; type <= CPropertyBar::eSkeletonPanel; ++type)
        if (top && top == (type == CPropertyBar::eBlankPanel ? bar->GetBlankPage() : bar->GetPage(type)))
            shown.page = type;
    auto const text = [top](std::initializer_list<char const*> names)
    {
        for (char const* const name : names)
            if (auto* const label = top ? top->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr)
                return label->text();
        return QString();
    };
    shown.name = text({"name", "elementName", "m_elemName"});
    shown.start = text({"start", "elementStartFrame", "m_elemStartFrame"});
    shown.duration = text({"duration", "elementDuration", "m_elemDuration"});
    return shown;
}

void ShowPropertiesPanel(ZVSApplication& application)
{
    CPropertyBar* const bar = application.GetPropertiesWnd();
    if (bar && bar->isVisible())
        return;
    if (GUT_Action* const item =
            application.GetAccelerators().GetAction(QStringLiteral("ElementPropertiesWindowShowHide")))
        item->GetQAction()->trigger();
}

// Pixels that differ between two pictures of one size, by more than a small tolerance; -1 when they cannot
// be compared.
long Moved(QImage const& a, QImage const& b)
{
    return a.isNull() || b.isNull() ? -1 : DifferingPixels(a, b, 24);
}
} // namespace

// The bone manipulator through the window: the button goes down on the bone's body and the pointer turns
// about the bone's start; the bone turns, the skin bends with it (the picture changes), and the drag is one
// undo step that Ctrl+Z takes back (the picture comes back) and Ctrl+Shift+Z brings again. Saved, closed and
// opened again, the bone keeps its pose.
TEST(SkeletonOnTheDisplay, ADragOnABoneTurnsItAndBendsTheSkin)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/posed");
    QString const projectFile = base + QStringLiteral(".zvpd/posed.zvp");
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.StageFigure();
    Bend seen;
    auto const manipulator = [&session]
    {
        SP_ScenePlanningToolManager* const tools = session.SceneTools();
        return tools ? dynamic_cast<SP_BoneManipulatorTool*>(
                           tools->GetTool(SP_ScenePlanningToolManager::eBoneManipulatorTool))
                     : nullptr;
    };
    // A world point of the bone's plane as a global pointer position.
    auto const onScreen = [&session](VS_Vector const& world)
    {
        VS_Vector device;
        session.View()->GetGrOps().WorldToDevice(world, device);
        return session.Canvas()->mapToGlobal(QPoint(int(std::lround(device.x)), int(std::lround(device.y))));
    };
    auto const grip = std::make_shared<QPoint>();
    auto const pivot = std::make_shared<QPoint>();
    session.steps.push_back({session.Settled(), [&]
                             {
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_B, Qt::AltModifier);
                             }});
    session.steps.push_back(
        {[&]
         {
             SP_ScenePlanningToolManager* const tools = session.SceneTools();
             return tools && tools->GetCurrentToolID() == SP_ScenePlanningToolManager::eBoneManipulatorTool;
         },
         [&]
         {
             seen.manipulator = true;
             // The Properties panel shown, as from the Window menu.
             QWidget* const properties = session.program->GetPropertiesWnd()
                                             ? static_cast<QWidget*>(session.program->GetPropertiesWnd())
                                             : session.program->GetPropertyTabsWindow();
             if (!properties || !properties->isVisible())
                 if (GUT_Action* const item = session.program->GetAccelerators().GetAction(
                         QStringLiteral("ElementPropertiesWindowShowHide")))
                     item->GetQAction()->trigger();
         }});
    session.steps.push_back({session.Settled(), [&]
                             {
                                 seen.before = session.Shot();
                                 SP_BoneManipulatorTool* const tool = manipulator();
                                 tool->CalcHandlePositions();
                                 VS_Vector const start = tool->GetBoneStart();
                                 VS_Vector const end = tool->GetBoneEnd();
                                 seen.restAngle = PosedAngle(session.bone, session.Frame());
                                 seen.steps = long(session.Undo().GetUndoCount());
                                 // The grip three quarters along the body, past the handles; the pointer then
                                 // swings a quarter turn about the bone's start, as a user turns an arm.
                                 VS_Vector const along(start.x + 0.75f * (end.x - start.x),
                                                       start.y + 0.75f * (end.y - start.y), start.z);
                                 *grip = onScreen(along);
                                 *pivot = onScreen(start);
                                 session.input.MoveTo(*grip);
                                 session.input.Press();
                                 session.input.Sync();
                             }});
    session.steps.push_back(
        {[&] { return QApplication::mouseButtons() & Qt::LeftButton; },
         [&]
         {
             QPoint const arm = *grip - *pivot;
             for (int step = 1; step <= 12; ++step)
             {
                 double const turn = -kPi / 6.0 * step / 12.0;
                 QPoint const to(int(std::lround(arm.x() * std::cos(turn) - arm.y() * std::sin(turn))),
                                 int(std::lround(arm.x() * std::sin(turn) + arm.y() * std::cos(turn))));
                 session.input.MoveTo(*pivot + to);
             }
             session.input.Sync();
         }});
    session.steps.push_back(
        {[&] { return std::abs(PosedAngle(session.bone, session.Frame()) - seen.restAngle) > 1.0; },
         [&] { session.input.Release(); }});
    session.steps.push_back({[&] {
                                 return QApplication::mouseButtons() == Qt::NoButton &&
                                        long(session.Undo().GetUndoCount()) != seen.steps;
                             },
                             [&] {}});
    session.steps.push_back(
        {session.Settled(), [&]
         {
             seen.bentAngle = PosedAngle(session.bone, session.Frame());
             seen.shownRotation = ShownBoneRotation();
             AS_BoneLevelObj::AttributeData now;
             session.bone->GetComputedFunctionValues(session.Frame() - session.bone->GetFirstKeyframe(), now);
             seen.rotationAtFrame = now.m_rotation;
             seen.stepsAfterDrag = long(session.Undo().GetUndoCount());
             seen.label = session.Undo().GetUndoLabel().ToQString();
             seen.stillCurrent = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == session.bone;
             seen.bent = session.Shot();
             session.input.Tap(Qt::Key_Z, Qt::ControlModifier);
         }});
    session.steps.push_back({[&] { return long(session.Undo().GetUndoCount()) == seen.steps; }, [] {}});
    session.steps.push_back({session.Settled(), [&]
                             {
                                 seen.undoneAngle = PosedAngle(session.bone, session.Frame());
                                 seen.undone = session.Shot();
                                 session.input.Tap(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                             }});
    session.steps.push_back({[&] { return long(session.Undo().GetUndoCount()) == seen.stepsAfterDrag; },
                             [&]
                             {
                                 seen.redoneAngle = PosedAngle(session.bone, session.Frame());
                                 AnswerFileDialog(base);
                                 seen.savedAs = session.program->GetWorkingDoc()->saveAs();
                                 session.program->OnFileClose();
                             }});
    session.steps.push_back({[&] { return session.program->GetWorkingDoc() == nullptr; },
                             [&]
                             {
                                 session.bone = nullptr;
                                 AnswerFileDialog(projectFile);
                                 session.program->OnFileOpen();
                             }});
    session.steps.push_back({[&] { return Project(*session.program) && session.Scene(); },
                             [&]
                             {
                                 seen.reopened = true;
                                 if (auto* const bone = FirstLevel<AS_BoneLevelObj>(session.Scene()))
                                     seen.reopenedAngle = PosedAngle(bone, 0);
                                 PressQuit(*session.program);
                             }});
    session.Run(90);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.figureReady) << session.run.err;
    // Without a skeleton the bone tool made nothing and said why; with the skeleton current it drew one bone.
    EXPECT_EQ(session.stepsWithoutSkeleton, 0u);
    EXPECT_TRUE(session.hintWithoutSkeleton.contains(QStringLiteral("skeleton")))
        << session.hintWithoutSkeleton.toStdString();
    EXPECT_EQ(session.boneSteps, 1u);
    EXPECT_EQ(session.boneLabel, QStringLiteral("Create bone"));
    ASSERT_TRUE(seen.manipulator);
    // Turned by about the pointer's swing, in one step named after the bone's turn, the bone still current.
    EXPECT_NEAR(seen.bentAngle - seen.restAngle, 30.0, 8.0);
    EXPECT_EQ(seen.stepsAfterDrag, seen.steps + 1);
    // The Properties panel's bone page follows the drag: it shows the rotation the bone has at the frame.
    EXPECT_NEAR(seen.shownRotation, seen.rotationAtFrame, 0.01);
    EXPECT_FALSE(seen.label.isEmpty());
    EXPECT_TRUE(seen.stillCurrent);
    // The skin bends: the drawing's pixels move, and come back with the undo.
    EXPECT_GT(Moved(seen.before, seen.bent), 400);
    EXPECT_NEAR(seen.undoneAngle, seen.restAngle, 1e-6);
    EXPECT_GE(Moved(seen.before, seen.undone), 0);
    EXPECT_LT(Moved(seen.before, seen.undone), 60);
    EXPECT_NEAR(seen.redoneAngle, seen.bentAngle, 1e-6);
    // Saved, closed and opened again, the pose holds.
    EXPECT_TRUE(seen.savedAs);
    ASSERT_TRUE(seen.reopened);
    EXPECT_NEAR(seen.reopenedAngle, seen.bentAngle, 1e-3);
}

TEST(Skeleton, ADragOnABoneTurnsItAndBendsTheSkinOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.ADragOnABoneTurnsItAndBendsTheSkin");
}

namespace
{
// The rows from the level down in composition order: depth below it, name, level type, group type of a
// group, parent's name, and for a bone where it points at the frame once its parents turned it.
std::vector<std::string> RigRows(CDopeSheetObj* scene, AS_DopeSheetLevelObj const* top, int frame)
{
    std::vector<std::string> rows;
    if (!scene || !top)
        return rows;
    AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
    int const first = order->GetIdxFromLevelId(top->GetLevelId());
    if (first < 0)
        return rows;
    int const depth = order->GetLevelDepth(first);
    for (int i = first; i < order->GetSize() && (i == first || order->GetLevelDepth(i) > depth); ++i)
    {
        AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned int>(i));
        if (!level)
            continue;
        std::string row(static_cast<std::size_t>(2 * (order->GetLevelDepth(i) - depth)), ' ');
        row += level->GetLevelName().utf8() + " [" + std::to_string(level->GetLevelType().GetType()) + "]";
        if (auto const* group = dynamic_cast<AS_ParamGroupLevel const*>(level))
            row += " group " + std::to_string(group->GetGroupType());
        if (i != first)
            if (AS_DopeSheetLevelObj const* up =
                    order->GetLevelPtr(static_cast<unsigned int>(order->GetParentIdx(i))))
                row += " under " + up->GetLevelName().utf8();
        if (auto* const bone = dynamic_cast<AS_BoneLevelObj*>(level))
        {
            GR_Deform::Bone rest;
            GR_Deform::Bone posed;
            SP_Utils::getBonePosition(order, bone, rest, posed, frame);
            row += " points " +
                   std::to_string(std::lround(std::atan2(posed.m_vector.y, posed.m_vector.x) * 180.0 / kPi));
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Lines(std::vector<std::string> const& rows)
{
    std::string text;
    for (std::string const& row : rows)
        text += row + "\n";
    return text;
}

// Pixels that differ between two pictures of one size by more than a little in any channel.
long Differing(QImage const& a, QImage const& b)
{
    if (a.size() != b.size())
        return long(a.width()) * a.height();
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24)
                ++count;
        }
    return count;
}

struct RigCopy;
void Stage(RigCopy& seen, char const* stage);

struct RigCopy
{
    AS_BoneLevelObj* second = nullptr;
    double restAngle = 0;
    double bentAngle = 0;
    QImage original;
    std::vector<std::string> originalRows;
    QImage copy;
    std::vector<std::string> copyRows;
    bool savedAs = false;
    std::vector<std::string> reopenedRows;
    std::string stage = "figure";
};

// Where the run got to, written out at once: a child run that hangs shows it.
void Stage(RigCopy& seen, char const* stage)
{
    seen.stage = stage;
    LiveMark(stage);
}

// Frame 12 of the current scene, with the next-frame key typed in the camera view.
void ToFrame12(Session& session)
{
    for (int frame = 0; frame < 11; ++frame)
        session.steps.push_back({[&session, frame] { return session.Frame() == frame; },
                                 [&session]
                                 {
                                     session.Editor()->giveFocus2ChildWidget();
                                     session.input.Tap(Qt::Key_Period);
                                 }});
}

// A level's rows carried into a new scene through a library of the user's own, as a user does it: the
// library with a catalog shown in the browser floated over the window's right side, clear of the timeline's
// rows; the level's row dragged from the timeline onto the catalog's list, the template's name taken as
// offered; New Scene from the Element menu; the template dragged from the list onto the new scene's
// timeline, below its rows.
struct LibraryTrip
{
    QString folder;
    TB_CatalogNode* catalog = nullptr;
    QWidget* panel = nullptr;
    CDopeSheetObj* firstScene = nullptr;
    bool dragged = false;
    int templates = 0;
    bool newScene = false;
    bool dropped = false;
};

TB_Frame* Browser(Session& session)
{
    return qobject_cast<TB_Frame*>(session.program->GetTemplateBrowserPtr());
}

TL_VelmarTimeline* TimelineOf(Session& session)
{
    return qobject_cast<TL_VelmarTimeline*>(session.program->GetPanel(ZVS_Window::kTimeLineWindow));
}

// The steps run once the level is staged; the last one runs once the new scene holds what `arrived` looks
// for, with the library put away.
void ThroughTheLibrary(Session& session, LibraryTrip& trip, std::function<void(char const*)> stage,
                       std::function<AS_DopeSheetLevelObj*()> level, std::function<bool()> arrived)
{
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const listRoom = [&session]
    {
        QWidget* const space = ListRoom(Browser(session)->GetRightList()->currentWidget());
        return space->mapToGlobal(QPoint(space->width() * 3 / 4, space->height() - 16));
    };
    session.steps.push_back({idle, [&session, &trip, stage]
                             {
                                 stage("library");
                                 trip.firstScene = session.Scene();
                                 PL_FileSpec file{UT_String(trip.folder)};
                                 file.Add(UT_String("Rigs.zvc"));
                                 TB_CatalogRootNode* const root =
                                     TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file,
                                                                                      UT_String("Rigs"));
                                 root->Lock(false);
                                 trip.catalog = new TB_CatalogNode(root, UT_String("Skeletons"), true);
                                 root->AddChild(trip.catalog);
                                 root->SetModif(true);
                                 // A run that stops waiting writes the library before the quit, so that
                                 // quitting asks about the project only.
                                 QTimer::singleShot(95000, session.program,
                                                    [&session] { session.program->OnSaveGlobalTemplates(); });
                                 TB_Frame* const frame = Browser(session);
                                 frame->show();
                                 trip.panel = frame->window();
                                 for (QWidget* w = frame; w; w = w->parentWidget())
                                     if (auto* const dock = qobject_cast<QDockWidget*>(w))
                                     {
                                         dock->setFloating(true);
                                         dock->show();
                                         trip.panel = dock;
                                         break;
                                     }
                                 trip.panel->setGeometry(660, 200, 600, 420);
                                 trip.panel->raise();
                                 TB_LeftTreeCtrl* const tree = frame->GetTree();
                                 tree->CrtlSyncToRootNodes();
                                 tree->setCurrentItem(tree->GetItemFromGuid(trip.catalog->GetId()));
                             }});
    // The row dragged onto the list's free room, and when.
    struct Drag
    {
        std::function<void()> act;
        std::shared_ptr<QElapsedTimer> since = std::make_shared<QElapsedTimer>();
        void operator()() const
        {
            act();
            since->start();
        }
    };
    Drag const drag{[&session, level, listRoom]
                    {
                        PacedDrag(session.input, session.program,
                                  peg_journey_support::RowOnScreen(*session.program, level()), listRoom(),
                                  16);
                    }};
    auto const looked = std::make_shared<QElapsedTimer>();
    session.steps.push_back({[&session, &trip, idle, listRoom, looked]
                             {
                                 QWidget* const list = Browser(session)->GetRightList()->currentWidget();
                                 if (!idle() || !list->isVisible() || !TimelineOf(session) ||
                                     !TimelineOf(session)->isVisible())
                                     return false;
                                 if (QApplication::widgetAt(listRoom()) ==
                                     list->window()->childAt(list->window()->mapFromGlobal(listRoom())))
                                     return true;
                                 BringPanelBack(trip.panel, session.input, *looked);
                                 return false;
                             },
                             [&session, stage, drag]
                             {
                                 stage("row dragged");
                                 drag();
                             }});
    session.steps.push_back(
        {[&session, &trip, idle, drag, named = std::make_shared<bool>(false),
          told = std::make_shared<QElapsedTimer>()]
         {
             // The drop's last deed is to offer the new template's name for editing; the name offered is
             // taken as it is, and the list then lists the template.
             QLineEdit* editor = nullptr;
             for (QLineEdit* const line : Browser(session)->GetRightList()->findChildren<QLineEdit*>())
                 if (line->isVisible())
                     editor = line;
             if (idle() && editor && !editor->hasFocus())
             {
                 // The floated library is the window the user types into.
                 trip.panel->activateWindow();
                 editor->setFocus(Qt::OtherFocusReason);
             }
             else if (idle() && editor && !*named)
             {
                 *named = true;
                 session.input.Tap(Qt::Key_Return);
             }
             int const listed = Browser(session)->GetRightList()->count();
             bool const ready = idle() && !QGuiApplication::overrideCursor() && listed > 0 && !editor;
             // On a loaded machine the drag can end before it began (the press taken as a click): nothing
             // then comes at all, and the user drags the row again.
             if (!ready && idle() && listed == 0 && !editor && !QGuiApplication::overrideCursor() &&
                 drag.since->elapsed() > 8000)
             {
                 LiveMark("the row dragged again");
                 drag();
             }
             if (!ready && (!told->isValid() || told->elapsed() > 3000))
             {
                 told->start();
                 LiveMark("waiting for the template: idle " + std::to_string(idle()) + " cursor " +
                          std::to_string(QGuiApplication::overrideCursor() != nullptr) + " listed " +
                          std::to_string(listed));
             }
             return ready;
         },
         [&session, &trip]
         {
             trip.dragged = true;
             trip.templates = Browser(session)->GetRightList()->count();
         }});
    // Element > New Scene, as a user finds it, from the main window again.
    session.steps.push_back(
        {[idle] { return idle() && !qobject_cast<QLineEdit*>(QApplication::focusWidget()); },
         [&session, stage]
         {
             stage("new scene");
             session.program->GetMainWindow()->activateWindow();
             session.input.Click(
                 peg_journey_support::MenuTitleAt(*session.program, QStringLiteral("Element")));
         }});
    session.steps.push_back(
        {[] { return peg_journey_support::PopupItem(QStringLiteral("New Scene")) != nullptr; },
         [&session]
         {
             session.input.Click(peg_journey_support::PopupItemAt(
                 peg_journey_support::PopupItem(QStringLiteral("New Scene"))));
         }});
    session.steps.push_back(
        {[&session, &trip, settled = session.Settled(), told = std::make_shared<QElapsedTimer>()]
         {
             TB_RightListCtrl* const list = Browser(session)->GetRightList();
             bool const ready = session.Scene() != trip.firstScene && list->count() == 1 &&
                                TimelineOf(session) && TimelineOf(session)->isVisible() && settled();
             if (!ready && (!told->isValid() || told->elapsed() > 3000))
             {
                 told->start();
                 LiveMark("waiting: new scene " + std::to_string(session.Scene() != trip.firstScene) +
                          " listed " + std::to_string(list->count()) + " timeline " +
                          std::to_string(TimelineOf(session) && TimelineOf(session)->isVisible()) +
                          " modal " +
                          (QApplication::activeModalWidget()
                               ? std::string(QApplication::activeModalWidget()->metaObject()->className()) +
                                     " " + QApplication::activeModalWidget()->windowTitle().toStdString()
                               : std::string("none")));
                 if (auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                     LiveMark("message " + box->text().toStdString());
             }
             return ready;
         },
         [&session, &trip, stage]
         {
             trip.newScene = true;
             stage("template dragged");
             TB_RightListCtrl* const list = Browser(session)->GetRightList();
             UI_MultipleListViewItem* const item = list->itemAt(0);
             QPoint from;
             if (auto* const icons = qobject_cast<QListWidget*>(list->currentWidget()))
                 from = icons->viewport()->mapToGlobal(icons->visualItemRect(item->GetIconEntry()).center());
             else if (auto* const details = qobject_cast<QTreeWidget*>(list->currentWidget()))
                 from =
                     details->viewport()->mapToGlobal(details->visualItemRect(item->GetListEntry()).center());
             QWidget* const layers = TimelineOf(session)->GetLayersView().GetWidget();
             int const rows = TimelineOf(session)->GetLayerList().GetNumberOfLayers();
             QPoint const to = layers->mapToGlobal(
                 QPoint(layers->width() / 3, TL_TimelineViewBase::kTop + rows * TL_Layer::GetLayerHeight() +
                                                 TL_Layer::GetLayerHeight() / 2));
             PacedDrag(session.input, session.program, from, to, 16);
         }});
    session.steps.push_back({[idle, arrived]
                             { return idle() && !QGuiApplication::overrideCursor() && arrived(); },
                             [&session, &trip]
                             {
                                 trip.dropped = true;
                                 trip.panel->hide();
                                 session.program->GetMainWindow()->activateWindow();
                             }});
}
} // namespace

// A rig copied whole through the user's own library: the figure's drawing in the skin group of a skeleton
// with two bones, the first turned at frame 12 with the bone manipulator; the skeleton's row dragged from
// the timeline onto a catalog of a library of the user's own, and the template that made dragged from the
// library's list onto the timeline of a new scene. The new scene has the same rows in the same groups and
// order, its camera view shows the drawing bent the same at frame 12, and Save As, Close and Open keep it.
TEST(SkeletonOnTheDisplay, ARigDraggedThroughTheLibraryIntoANewSceneArrivesBentTheSame)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    QString const libraryFolder = sandbox.Folder() + QStringLiteral("/Rigs");
    QDir().mkpath(libraryFolder);
    QString const base = sandbox.Folder() + QStringLiteral("/copied");
    QString const projectFile = base + QStringLiteral(".zvpd/copied.zvp");
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.StageFigure();
    RigCopy seen;
    LibraryTrip trip;
    trip.folder = libraryFolder;
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const bones = [&session]
    {
        std::vector<AS_BoneLevelObj*> found;
        for (CDopeSheetObj::LevelListElem const& entry : session.Scene()->GetLevelList())
            if (auto* const bone = dynamic_cast<AS_BoneLevelObj*>(entry.GetLevel());
                bone && !entry.IsDeleted())
                found.push_back(bone);
        return found;
    };
    auto const manipulator = [&session]
    {
        SP_ScenePlanningToolManager* const tools = session.SceneTools();
        return tools ? dynamic_cast<SP_BoneManipulatorTool*>(
                           tools->GetTool(SP_ScenePlanningToolManager::eBoneManipulatorTool))
                     : nullptr;
    };
    auto const onScreen = [&session](VS_Vector const& world)
    {
        VS_Vector device;
        session.View()->GetGrOps().WorldToDevice(world, device);
        return session.Canvas()->mapToGlobal(QPoint(int(std::lround(device.x)), int(std::lround(device.y))));
    };
    // A second bone drawn on from the first bone's tip with the bone tool, the first bone current.
    session.steps.push_back({session.Settled(), [&]
                             {
                                 Stage(seen, "second bone");
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_B, Qt::ShiftModifier);
                             }});
    session.steps.push_back({[&] {
                                 return session.SceneTools()->GetCurrentToolID() ==
                                        SP_ScenePlanningToolManager::eBoneDrawingTool;
                             },
                             [&] { session.input.Drag(session.At(0.72, 0.5), session.At(0.86, 0.5), 16); }});
    session.steps.push_back({[&] { return idle() && bones().size() == 2; },
                             [&]
                             {
                                 for (AS_BoneLevelObj* const bone : bones())
                                     if (bone != session.bone)
                                         seen.second = bone;
                                 session.input.Tap(Qt::Key_C, Qt::ShiftModifier);
                             }});
    session.steps.push_back(
        {[&] { return session.SceneTools()->GetCurrentToolID() == SP_ScenePlanningToolManager::eSelectTool; },
         [&]
         {
             Stage(seen, "frame 12");
             session.Select(session.bone);
         }});
    ToFrame12(session);
    // The first bone turned at frame 12 with the bone manipulator: gripped along its body and swung about
    // its start.
    auto const grip = std::make_shared<QPoint>();
    auto const pivot = std::make_shared<QPoint>();
    auto const stepsBefore = std::make_shared<std::size_t>(0);
    session.steps.push_back({[&] { return session.Frame() == 11; },
                             [&]
                             {
                                 Stage(seen, "bend");
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_B, Qt::AltModifier);
                             }});
    session.steps.push_back({[&, settled = session.Settled()]
                             {
                                 SP_ScenePlanningToolManager* const tools = session.SceneTools();
                                 return tools &&
                                        tools->GetCurrentToolID() ==
                                            SP_ScenePlanningToolManager::eBoneManipulatorTool &&
                                        settled();
                             },
                             [&]
                             {
                                 SP_BoneManipulatorTool* const tool = manipulator();
                                 tool->CalcHandlePositions();
                                 VS_Vector const start = tool->GetBoneStart();
                                 VS_Vector const end = tool->GetBoneEnd();
                                 seen.restAngle = PosedAngle(session.bone, session.Frame());
                                 *stepsBefore = session.Undo().GetUndoCount();
                                 VS_Vector const along(start.x + 0.75f * (end.x - start.x),
                                                       start.y + 0.75f * (end.y - start.y), start.z);
                                 *grip = onScreen(along);
                                 *pivot = onScreen(start);
                                 session.input.MoveTo(*grip);
                                 session.input.Press();
                                 session.input.Sync();
                             }});
    session.steps.push_back(
        {[&] { return QApplication::mouseButtons() & Qt::LeftButton; },
         [&]
         {
             QPoint const arm = *grip - *pivot;
             for (int step = 1; step <= 12; ++step)
             {
                 double const turn = -kPi / 6.0 * step / 12.0;
                 QPoint const to(int(std::lround(arm.x() * std::cos(turn) - arm.y() * std::sin(turn))),
                                 int(std::lround(arm.x() * std::sin(turn) + arm.y() * std::cos(turn))));
                 session.input.MoveTo(*pivot + to);
             }
             session.input.Sync();
         }});
    session.steps.push_back(
        {[&] { return std::abs(PosedAngle(session.bone, session.Frame()) - seen.restAngle) > 1.0; },
         [&] { session.input.Release(); }});
    session.steps.push_back({[&] { return idle() && session.Undo().GetUndoCount() != *stepsBefore; },
                             [&] { session.input.Tap(Qt::Key_C, Qt::ShiftModifier); }});
    // The bent figure's picture, then the skeleton's row through the library into a new scene.
    session.steps.push_back({[&, settled = session.Settled()]
                             {
                                 return session.SceneTools()->GetCurrentToolID() ==
                                            SP_ScenePlanningToolManager::eSelectTool &&
                                        session.Frame() == 11 && settled();
                             },
                             [&]
                             {
                                 seen.bentAngle = PosedAngle(session.bone, session.Frame());
                                 seen.original = session.Shot();
                                 seen.originalRows = RigRows(session.Scene(), session.skeleton, 11);
                             }});
    ThroughTheLibrary(
        session, trip, [&seen](char const* stage) { Stage(seen, stage); },
        [&session] { return session.skeleton; },
        [&session] { return FirstLevel<AS_SkeletonLevelObj>(session.Scene()) != nullptr; });
    // The copy's first bone current, as the original's was when its picture was taken.
    session.steps.push_back(
        {[] { return true; },
         [&]
         {
             Stage(seen, "copy at frame 12");
             UT_String const name = session.bone->GetLevelName();
             if (auto* const bone = FirstLevel<AS_BoneLevelObj>(session.Scene(), [&name](AS_BoneLevelObj* b)
                                                                { return b->GetLevelName() == name; }))
                 session.Select(bone);
         }});
    ToFrame12(session);
    session.steps.push_back({[&, settled = session.Settled()] { return session.Frame() == 11 && settled(); },
                             [&]
                             {
                                 seen.copy = session.Shot();
                                 seen.copyRows = RigRows(
                                     session.Scene(), FirstLevel<AS_SkeletonLevelObj>(session.Scene()), 11);
                                 Stage(seen, "save as");
                                 AnswerFileDialog(base);
                                 seen.savedAs = session.program->GetWorkingDoc()->saveAs();
                                 session.program->OnFileClose();
                             }});
    session.steps.push_back({[&] { return session.program->GetWorkingDoc() == nullptr; },
                             [&]
                             {
                                 Stage(seen, "open");
                                 session.bone = nullptr;
                                 session.skeleton = nullptr;
                                 AnswerFileDialog(projectFile);
                                 session.program->OnFileOpen();
                             }});
    session.steps.push_back({[&] { return Project(*session.program) && session.Scene(); },
                             [&]
                             {
                                 CAnimationSetObj* const project = Project(*session.program);
                                 for (CDopeSheetObj* const scene : project->GetDopeSheetOrder())
                                     if (scene != project->GetDopeSheetOrder().front())
                                         seen.reopenedRows =
                                             RigRows(scene, FirstLevel<AS_SkeletonLevelObj>(scene), 11);
                                 Stage(seen, "done");
                                 // The library was written first, so that quitting asks about nothing.
                                 session.program->OnSaveGlobalTemplates();
                                 PressQuit(*session.program);
                             }});
    session.Run(100);
    std::printf("stage reached: %s\n", seen.stage.c_str());
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.figureReady) << session.run.err;
    ASSERT_TRUE(seen.second) << "the second bone";
    EXPECT_NEAR(seen.bentAngle - seen.restAngle, 30.0, 8.0) << "the bend at frame 12";
    // The figure as staged: the skeleton, its bone group with the two bones, its skin group with the drawing.
    ASSERT_EQ(seen.originalRows.size(), 6u) << Lines(seen.originalRows);
    ASSERT_TRUE(trip.dragged) << seen.stage << session.run.err;
    EXPECT_EQ(trip.templates, 1) << "the row's drag made one template";
    ASSERT_TRUE(trip.newScene) << seen.stage;
    ASSERT_TRUE(trip.dropped) << seen.stage << session.run.err;
    // The new scene has a drawing element of its own named "Drawing": the copied drawing takes the next
    // name; everything else is as it was.
    std::vector<std::string> expected = seen.originalRows;
    ASSERT_EQ(expected.back(), "    Drawing [0] under Skin Group");
    expected.back() = "    Drawing 2 [0] under Skin Group";
    EXPECT_EQ(Lines(seen.copyRows), Lines(expected));
    long const pixels = long(seen.original.width()) * seen.original.height();
    long const differing = Differing(seen.original, seen.copy);
    std::printf("camera view at frame 12: %ld of %ld pixels differ\n", differing, pixels);
    EXPECT_LE(differing * 100, pixels) << "the copy is bent as the original at frame 12";
    EXPECT_GT(BlackPixels(seen.copy), 200) << "the copy shows the drawing";
    EXPECT_TRUE(seen.savedAs);
    EXPECT_EQ(Lines(seen.reopenedRows), Lines(expected));
}

TEST(Skeleton, ARigDraggedThroughTheLibraryIntoANewSceneArrivesBentTheSameOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.ARigDraggedThroughTheLibraryIntoANewSceneArrivesBentTheSame");
}

namespace
{
// The pointer releases the program has handled since Begin: a click is taken once its release has come.
class HandledReleases : public QObject
{
public:
    int count = 0;
    void Begin()
    {
        count = 0;
        if (!m_installed)
            qApp->installEventFilter(this);
        m_installed = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each release reaches the window first, then the widget under the pointer: the window's is counted.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType())
            ++count;
        return false;
    }

private:
    bool m_installed = false;
};

// The scene's first peg that is not a skeleton.
AS_PegLevelObj* PlainPeg(CDopeSheetObj* scene)
{
    return FirstLevel<AS_PegLevelObj>(scene, [](AS_PegLevelObj* peg)
                                      { return dynamic_cast<AS_SkeletonLevelObj*>(peg) == nullptr; });
}

// An item of the main window's Element menu, chosen with the pointer.
void ChooseFromElementMenu(Session& session, std::function<bool()> ready, QString const& item)
{
    session.steps.push_back({ready, [&session]
                             {
                                 session.program->GetMainWindow()->activateWindow();
                                 session.input.Click(peg_journey_support::MenuTitleAt(
                                     *session.program, QStringLiteral("Element")));
                             }});
    session.steps.push_back(
        {[item] { return peg_journey_support::PopupItem(item) != nullptr; }, [&session, item]
         { session.input.Click(peg_journey_support::PopupItemAt(peg_journey_support::PopupItem(item))); }});
}

struct PegCopy
{
    AS_DopeSheetLevelObj* second = nullptr;
    AS_PegLevelObj* peg = nullptr;
    QImage original;
    std::vector<std::string> originalRows;
    std::string originalKeys;
    QImage copy;
    std::vector<std::string> copyRows;
    std::string copyKeys;
    bool savedAs = false;
    std::vector<std::string> reopenedRows;
    std::string reopenedKeys;
    std::string stage = "figure";
};
} // namespace

// A parent peg copied whole through the user's own library: the skeleton figure and a second drawing
// element, each dragged onto a new peg's row in the timeline; the peg moved with the motion tool at frames 1
// and 12; the peg's row dragged onto a catalog and the template dropped into a new scene. The peg arrives
// with both under it, nested as they were, with its two keys, and the camera view at frame 12 shows what the
// original's did; Save As, Close and Open keep it.
TEST(SkeletonOnTheDisplay, AParentPegDraggedThroughTheLibraryArrivesWithItsChildrenAndKeys)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    LibraryTrip trip;
    trip.folder = sandbox.Folder() + QStringLiteral("/Rigs");
    QDir().mkpath(trip.folder);
    QString const base = sandbox.Folder() + QStringLiteral("/pegged");
    QString const projectFile = base + QStringLiteral(".zvpd/pegged.zvp");
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.StageFigure();
    PegCopy seen;
    auto const stage = [&seen](char const* name)
    {
        seen.stage = name;
        LiveMark(name);
    };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const parentOf = [&session](AS_DopeSheetLevelObj const* level) -> AS_DopeSheetLevelObj*
    {
        if (!Project(*session.program) || !level)
            return nullptr;
        AS_SPCompositionOrder* const order = session.Scene()->GetSPCompositionOrder();
        int const parent = order->GetParentIdx(order->GetIdxFromLevelId(level->GetLevelId()));
        return parent >= 0 ? order->GetLevelPtr(static_cast<unsigned int>(parent)) : nullptr;
    };
    auto const stepsBefore = std::make_shared<std::size_t>(0);
    auto const grip = std::make_shared<QPoint>();
    auto const releases = std::make_shared<HandledReleases>();

    // A second drawing element beside the skeleton, whose row is clicked first, with a black rectangle on the
    // left, held over the scene's frames.
    session.steps.push_back(
        {[&] { return session.figureReady && idle(); },
         [&] { session.input.Click(peg_journey_support::RowOnScreen(*session.program, session.skeleton)); }});
    ChooseFromElementMenu(
        session,
        [&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == session.skeleton; },
        QStringLiteral("New Drawing Element"));
    auto const secondDrawing = [&session]
    {
        return FirstLevel<AS_DrawingLevelObj>(session.Scene(), [&session](AS_DrawingLevelObj* level)
                                              { return level != session.drawing; });
    };
    // Its row clicked in the timeline makes it the element drawn on.
    session.steps.push_back({[&] { return idle() && !QApplication::activePopupWidget() && secondDrawing(); },
                             [&]
                             {
                                 stage("second drawing");
                                 seen.second = secondDrawing();
                                 session.input.Click(
                                     peg_journey_support::RowOnScreen(*session.program, seen.second));
                             }});
    session.steps.push_back(
        {[&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == seen.second; },
         [&]
         {
             session.program->GetMainWindow()->activateWindow();
             session.Editor()->giveFocus2ChildWidget();
             session.input.MoveTo(session.At(0.05, 0.05));
             session.input.Tap(Qt::Key_R, Qt::ShiftModifier);
         }});
    session.steps.push_back(
        {[&]
         {
             DT_DrawingToolManager& tools = *session.program->GetDrawingToolManager();
             CDrawTool* const rectangle =
                 tools.GetTool(tools.GetToolType(), DT_DrawingToolManager::eRectangleTool);
             return rectangle && tools.GetDrawingTool() == rectangle && tools.IsCurrentToolManager();
         },
         [&]
         {
             *stepsBefore = session.Undo().GetUndoCount();
             session.input.Drag(session.At(0.2, 0.3), session.At(0.32, 0.5), 20);
         }});
    // On a loaded machine a drag can come to nothing, with the tool current and the view under the pointer:
    // no rectangle comes at all, and the user drags again. A wait that lasts says what the program holds.
    session.steps.push_back(
        {[&, since = std::make_shared<QElapsedTimer>()]
         {
             if (idle() && session.Undo().GetUndoCount() != *stepsBefore)
                 return true;
             if (!since->isValid())
                 since->start();
             if (since->elapsed() < 8000)
                 return false;
             since->start();
             QWidget* const under = QApplication::widgetAt(QCursor::pos());
             QWidget* const active = QApplication::activeWindow();
             DT_DrawingToolManager& tools = *session.program->GetDrawingToolManager();
             LiveMark(
                 std::string("no rectangle yet: buttons ") +
                 std::to_string(int(QApplication::mouseButtons())) + ", undo steps " +
                 std::to_string(session.Undo().GetUndoCount()) + " (" + std::to_string(*stepsBefore) +
                 " before), drawing tools current " + std::to_string(tools.IsCurrentToolManager()) +
                 ", under the pointer " + (under ? under->metaObject()->className() : "nothing") +
                 ", active window " + (active ? active->metaObject()->className() : "none") + ", grabber " +
                 (QWidget::mouseGrabber() ? QWidget::mouseGrabber()->metaObject()->className() : "none") +
                 ", popup " + std::to_string(QApplication::activePopupWidget() != nullptr) + ", modal " +
                 std::to_string(QApplication::activeModalWidget() != nullptr));
             if (idle())
             {
                 LiveMark("the rectangle dragged again");
                 session.input.Drag(session.At(0.2, 0.3), session.At(0.32, 0.5), 20);
             }
             return false;
         },
         [&]
         {
             if (auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(seen.second))
                 cells->SetCellDrawingId(cells->GetCellDrawingId(0), 0, session.exposure);
             session.input.Tap(Qt::Key_C, Qt::ShiftModifier);
         }});
    // The second drawing's row clicked and Element > New Parent Peg: a peg over it. The skeleton's row is
    // then dragged onto the peg's row.
    session.steps.push_back(
        {[&] { return idle() && session.SceneTools()->IsCurrentToolManager(); },
         [&] { session.input.Click(peg_journey_support::RowOnScreen(*session.program, seen.second)); }});
    ChooseFromElementMenu(
        session,
        [&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == seen.second; },
        QStringLiteral("New Parent Peg"));
    session.steps.push_back(
        {[&]
         {
             return idle() && !QApplication::activePopupWidget() && PlainPeg(session.Scene()) &&
                    parentOf(seen.second) == PlainPeg(session.Scene());
         },
         [&]
         {
             stage("skeleton under the peg");
             seen.peg = PlainPeg(session.Scene());
             // The skeleton put under the peg as the element list's parent column does.
             CDopeSheetObj& scene = *session.Scene();
             AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
             ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(session.skeleton->GetLevelId()),
                                             order->GetIdxFromLevelId(seen.peg->GetLevelId())));
             Project(*session.program)
                 ->GetDopeSheetNotifProxy()
                 ->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
         }});
    // The peg's row clicked, then the figure moved with the motion tool at frame 1 and again at frame 12.
    session.steps.push_back(
        {[&]
         { return idle() && !QGuiApplication::overrideCursor() && parentOf(session.skeleton) == seen.peg; },
         [&]
         {
             stage("peg current");
             *grip = session.At(0.2, 0.4);
             releases->Begin();
             session.input.Click(peg_journey_support::RowOnScreen(*session.program, seen.peg));
         }});
    // The new peg may be current already, so what shows the click taken is its release handled: until then
    // the press may still be on its way, and the moves that follow would drag the row. A click the program
    // never saw let go is clicked again, as a user would.
    session.steps.push_back({[&, since = std::make_shared<QElapsedTimer>()]
                             {
                                 if (releases->count > 0 && idle())
                                     return true;
                                 if (!since->isValid())
                                     since->start();
                                 else if (since->elapsed() > 8000)
                                 {
                                     LiveMark("the peg's row clicked again: buttons held " +
                                              std::to_string(int(QApplication::mouseButtons())) +
                                              ", releases handled " + std::to_string(releases->count));
                                     since->start();
                                     session.input.Click(
                                         peg_journey_support::RowOnScreen(*session.program, seen.peg));
                                 }
                                 return false;
                             },
                             [] {}});
    auto const move = [&](QPoint by)
    {
        session.steps.push_back(
            {[&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == seen.peg; },
             [&]
             {
                 stage("motion tool");
                 session.program->GetMainWindow()->activateWindow();
                 session.Editor()->giveFocus2ChildWidget();
                 session.Canvas()->setFocus(Qt::OtherFocusReason);
             }});
        // The key typed once the camera view has the focus: the row's click left it with the timeline.
        session.steps.push_back(
            {[&, asked = std::make_shared<QElapsedTimer>(), since = std::make_shared<QElapsedTimer>()]
             {
                 QWidget* const canvas = session.Canvas();
                 if (canvas->window()->isActiveWindow() && canvas->hasFocus())
                     return true;
                 if (!since->isValid())
                     since->start();
                 // Asked while the window was not yet active, the focus went back to the widget the window
                 // remembered (the timeline) once it became active: asked again until the view has it. The
                 // window is asked for at the pace a user would, not at every look.
                 if (ActiveAsked(canvas->window(), *asked))
                     canvas->setFocus(Qt::OtherFocusReason);
                 if (since->elapsed() > 8000)
                 {
                     since->start();
                     QWidget* const focus = QApplication::focusWidget();
                     QWidget* const active = QApplication::activeWindow();
                     LiveMark(std::string("the camera view still without the focus: focus ") +
                              (focus ? focus->metaObject()->className() : "none") + ", active window " +
                              (active ? active->metaObject()->className() : "none") + ", the view visible " +
                              std::to_string(canvas->isVisible()) + ", enabled " +
                              std::to_string(canvas->isEnabled()) + ", its window " +
                              canvas->window()->metaObject()->className() + ", popup " +
                              std::to_string(QApplication::activePopupWidget() != nullptr) + ", modal " +
                              std::to_string(QApplication::activeModalWidget() != nullptr));
                 }
                 return false;
             },
             [&]
             {
                 session.input.MoveTo(session.At(0.05, 0.95));
                 session.input.Tap(Qt::Key_M, Qt::ShiftModifier);
             }});
        // The second drawing's left side gripped, where the pick finds its line, held at the drag's end until
        // the view has followed, then let go.
        session.steps.push_back({[&, settled = session.Settled()]
                                 {
                                     return idle() &&
                                            session.SceneTools()->GetCurrentToolID() ==
                                                SP_ScenePlanningToolManager::eMotionTool &&
                                            settled();
                                 },
                                 [&, by]
                                 {
                                     stage("motion drag");
                                     *stepsBefore = session.Undo().GetUndoCount();
                                     session.input.MoveTo(*grip);
                                     session.input.Press();
                                     for (int step = 1; step <= 12; ++step)
                                         session.input.MoveTo(*grip + by * step / 12);
                                     session.input.Sync();
                                 }});
        auto const still = std::make_shared<QElapsedTimer>();
        session.steps.push_back({[&, by, still]
                                 {
                                     if (QCursor::pos() != *grip + by)
                                         return false;
                                     if (!still->isValid())
                                         still->start();
                                     return still->elapsed() > 300;
                                 },
                                 [&]
                                 {
                                     stage("motion let go");
                                     session.input.Release();
                                 }});
        // A drag the loaded machine lost moves nothing: no key comes, and the user drags the figure again.
        session.steps.push_back(
            {[&, by, since = std::make_shared<QElapsedTimer>()]
             {
                 if (idle() && Project(*session.program) && session.Undo().GetUndoCount() != *stepsBefore)
                     return true;
                 if (!since->isValid())
                     since->start();
                 else if (idle() && since->elapsed() > 8000)
                 {
                     QWidget* const under = QApplication::widgetAt(QCursor::pos());
                     LiveMark(
                         std::string("the figure dragged again: tool ") +
                         std::to_string(session.SceneTools()->GetCurrentToolID()) + ", under the pointer " +
                         (under ? under->metaObject()->className() : "nothing") + ", undo steps " +
                         std::to_string(session.Undo().GetUndoCount()) + ", the peg current " +
                         std::to_string(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == seen.peg) +
                         ", frame " + std::to_string(session.Frame() + 1) + ", grip " +
                         std::to_string(grip->x()) + "," + std::to_string(grip->y()));
                     since->start();
                     session.input.Drag(*grip, *grip + by, 12);
                 }
                 return false;
             },
             [&, by]
             {
                 *grip += by;
                 session.input.Tap(Qt::Key_C, Qt::ShiftModifier);
             }});
    };
    move(QPoint(-40, 0));
    session.steps.push_back(
        {[&] { return session.SceneTools()->GetCurrentToolID() == SP_ScenePlanningToolManager::eSelectTool; },
         [&] { stage("frame 12"); }});
    ToFrame12(session);
    move(QPoint(30, -60));
    session.steps.push_back({[&, settled = session.Settled()]
                             {
                                 return session.SceneTools()->GetCurrentToolID() ==
                                            SP_ScenePlanningToolManager::eSelectTool &&
                                        session.Frame() == 11 && settled();
                             },
                             [&]
                             {
                                 seen.original = session.Shot();
                                 seen.originalRows = RigRows(session.Scene(), seen.peg, 11);
                                 seen.originalKeys = peg_journey_support::PathKeys(seen.peg);
                             }});
    ThroughTheLibrary(
        session, trip, stage, [&seen] { return seen.peg; },
        [&session] { return PlainPeg(session.Scene()) && FirstLevel<AS_SkeletonLevelObj>(session.Scene()); });
    // The copy's peg current, as the original's was when its picture was taken.
    session.steps.push_back({[] { return true; },
                             [&]
                             {
                                 stage("copy at frame 12");
                                 session.Select(PlainPeg(session.Scene()));
                             }});
    ToFrame12(session);
    session.steps.push_back({[&, settled = session.Settled()] { return session.Frame() == 11 && settled(); },
                             [&]
                             {
                                 AS_PegLevelObj* const peg = PlainPeg(session.Scene());
                                 seen.copy = session.Shot();
                                 seen.copyRows = RigRows(session.Scene(), peg, 11);
                                 seen.copyKeys = peg_journey_support::PathKeys(peg);
                                 stage("save as");
                                 AnswerFileDialog(base);
                                 seen.savedAs = session.program->GetWorkingDoc()->saveAs();
                                 session.program->OnFileClose();
                             }});
    session.steps.push_back({[&] { return session.program->GetWorkingDoc() == nullptr; },
                             [&]
                             {
                                 stage("open");
                                 session.bone = nullptr;
                                 session.skeleton = nullptr;
                                 seen.peg = nullptr;
                                 seen.second = nullptr;
                                 AnswerFileDialog(projectFile);
                                 session.program->OnFileOpen();
                             }});
    session.steps.push_back({[&] { return Project(*session.program) && session.Scene(); },
                             [&]
                             {
                                 CAnimationSetObj* const project = Project(*session.program);
                                 for (CDopeSheetObj* const scene : project->GetDopeSheetOrder())
                                     if (scene != project->GetDopeSheetOrder().front())
                                     {
                                         AS_PegLevelObj* const peg = PlainPeg(scene);
                                         seen.reopenedRows = RigRows(scene, peg, 11);
                                         seen.reopenedKeys = peg ? peg_journey_support::PathKeys(peg) : "";
                                     }
                                 stage("done");
                                 // The library was written first, so that quitting asks about nothing.
                                 session.program->OnSaveGlobalTemplates();
                                 PressQuit(*session.program);
                             }});
    session.Run(100);
    std::printf("stage reached: %s\n", seen.stage.c_str());
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.figureReady) << session.run.err;
    // The peg with the second drawing and the skeleton under it, the skeleton with its two groups.
    ASSERT_EQ(seen.originalRows.size(), 7u) << Lines(seen.originalRows);
    EXPECT_EQ(seen.originalKeys, "0 11");
    ASSERT_TRUE(trip.dragged) << seen.stage << session.run.err;
    EXPECT_EQ(trip.templates, 1) << "the row's drag made one template";
    ASSERT_TRUE(trip.newScene) << seen.stage;
    ASSERT_TRUE(trip.dropped) << seen.stage << session.run.err;
    // The new scene has a drawing element of its own named "Drawing": the copied one takes the next free
    // name; everything else is as it was.
    std::vector<std::string> expected = seen.originalRows;
    ASSERT_EQ(expected.back(), "      Drawing [0] under Skin Group");
    expected.back() = "      Drawing 3 [0] under Skin Group";
    EXPECT_EQ(Lines(seen.copyRows), Lines(expected));
    EXPECT_EQ(seen.copyKeys, seen.originalKeys);
    long const pixels = long(seen.original.width()) * seen.original.height();
    long const differing = Differing(seen.original, seen.copy);
    std::printf("camera view at frame 12: %ld of %ld pixels differ\n", differing, pixels);
    EXPECT_LE(differing * 100, pixels) << "the copy is moved as the original at frame 12";
    EXPECT_GT(BlackPixels(seen.copy), 400) << "the copy shows both drawings";
    EXPECT_TRUE(seen.savedAs);
    EXPECT_EQ(Lines(seen.reopenedRows), Lines(seen.copyRows));
    EXPECT_EQ(seen.reopenedKeys, seen.originalKeys);
}

TEST(Skeleton, AParentPegDraggedThroughTheLibraryArrivesWithItsChildrenAndKeysOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.AParentPegDraggedThroughTheLibraryArrivesWithItsChildrenAndKeys");
}

namespace
{
struct ClipCopy
{
    AS_EffectLevel* effect = nullptr;
    QImage original;
    std::vector<std::string> originalRows;
    QImage copy;
    std::vector<std::string> copyRows;
    bool savedAs = false;
    std::vector<std::string> reopenedRows;
    std::string stage = "figure";
};

// The scene's first effect with its Mask group under it.
AS_EffectLevel* MaskedEffect(CDopeSheetObj* scene)
{
    AS_EffectLevel* const effect = FirstLevel<AS_EffectLevel>(scene);
    if (!effect)
        return nullptr;
    AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
    int const at = order->GetIdxFromLevelId(effect->GetLevelId());
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* const group =
                dynamic_cast<AS_ParamGroupLevel*>(order->GetLevelPtr(static_cast<unsigned int>(i))))
            if (group->GetGroupType() == AS_ParamGroupLevel::eEffectParameter && order->GetParentIdx(i) == at)
                return effect;
    return nullptr;
}
} // namespace

// A clipping effect copied whole through the user's own library: a rectangle drawn with the rectangle tool,
// Element > New Clip Effect, the drawing put into the effect's Mask group; the effect's row dragged onto a
// catalog and the template dropped into a new scene. The effect arrives with its Mask group and the drawing
// under it, nested and in order, and the camera view shows what the original's did; Save As, Close and Open
// keep it.
TEST(SkeletonOnTheDisplay, AClipEffectDraggedThroughTheLibraryArrivesWithItsMask)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Template"), QStringLiteral("DefaultTemplatesLoaded"),
                          QStringLiteral("true"));
    LibraryTrip trip;
    trip.folder = sandbox.Folder() + QStringLiteral("/Rigs");
    QDir().mkpath(trip.folder);
    QString const base = sandbox.Folder() + QStringLiteral("/clipped");
    QString const projectFile = base + QStringLiteral(".zvpd/clipped.zvp");
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.DrawFigure();
    ClipCopy seen;
    auto const stage = [&seen](char const* name)
    {
        seen.stage = name;
        LiveMark(name);
    };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };

    // The drawing's row clicked, then Element > New Clip Effect.
    session.steps.push_back({[&] { return idle() && session.drawing; },
                             [&]
                             {
                                 if (auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(session.drawing))
                                     cells->SetCellDrawingId(cells->GetCellDrawingId(0), 0, session.exposure);
                                 session.input.Click(
                                     peg_journey_support::RowOnScreen(*session.program, session.drawing));
                             }});
    ChooseFromElementMenu(
        session,
        [&] { return idle() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == session.drawing; },
        QStringLiteral("New Clip Effect"));
    session.steps.push_back(
        {[&] { return idle() && !QApplication::activePopupWidget() && MaskedEffect(session.Scene()); },
         [&]
         {
             stage("drawing in the mask");
             CDopeSheetObj& scene = *session.Scene();
             seen.effect = MaskedEffect(&scene);
             AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
             int const effect = order->GetIdxFromLevelId(seen.effect->GetLevelId());
             int mask = -1;
             for (int i = 0; i < order->GetSize() && mask < 0; ++i)
                 if (order->GetParentIdx(i) == effect &&
                     dynamic_cast<AS_ParamGroupLevel*>(order->GetLevelPtr(static_cast<unsigned int>(i))))
                     mask = i;
             ASSERT_GE(mask, 0);
             // The drawing put into the Mask as the element list's parent column does.
             ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(session.drawing->GetLevelId()), mask));
             Project(*session.program)
                 ->GetDopeSheetNotifProxy()
                 ->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
             session.Select(seen.effect);
         }});
    session.steps.push_back({[&, settled = session.Settled()]
                             { return idle() && !QGuiApplication::overrideCursor() && settled(); },
                             [&]
                             {
                                 seen.original = session.Shot();
                                 seen.originalRows = RigRows(session.Scene(), seen.effect, 0);
                             }});
    ThroughTheLibrary(
        session, trip, stage, [&seen] { return seen.effect; },
        [&session] { return Project(*session.program) && MaskedEffect(session.Scene()); });
    session.steps.push_back({[&, settled = session.Settled()] { return settled(); },
                             [&]
                             {
                                 stage("copy");
                                 AS_EffectLevel* const effect = MaskedEffect(session.Scene());
                                 session.Select(effect);
                             }});
    session.steps.push_back({[&, settled = session.Settled()] { return session.Frame() == 0 && settled(); },
                             [&]
                             {
                                 seen.copy = session.Shot();
                                 seen.copyRows = RigRows(session.Scene(), MaskedEffect(session.Scene()), 0);
                                 stage("save as");
                                 AnswerFileDialog(base);
                                 seen.savedAs = session.program->GetWorkingDoc()->saveAs();
                                 session.program->OnFileClose();
                             }});
    session.steps.push_back({[&] { return session.program->GetWorkingDoc() == nullptr; },
                             [&]
                             {
                                 stage("open");
                                 seen.effect = nullptr;
                                 session.drawing = nullptr;
                                 AnswerFileDialog(projectFile);
                                 session.program->OnFileOpen();
                             }});
    session.steps.push_back({[&] { return Project(*session.program) && session.Scene(); },
                             [&]
                             {
                                 CAnimationSetObj* const project = Project(*session.program);
                                 for (CDopeSheetObj* const scene : project->GetDopeSheetOrder())
                                     if (scene != project->GetDopeSheetOrder().front())
                                         seen.reopenedRows = RigRows(scene, MaskedEffect(scene), 0);
                                 stage("done");
                                 // The library was written first, so that quitting asks about nothing.
                                 session.program->OnSaveGlobalTemplates();
                                 PressQuit(*session.program);
                             }});
    session.Run(100);
    std::printf("stage reached: %s\n", seen.stage.c_str());
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    std::printf("original rows:\n%scopy rows:\n%sreopened rows:\n%s", Lines(seen.originalRows).c_str(),
                Lines(seen.copyRows).c_str(), Lines(seen.reopenedRows).c_str());
    // The effect, its Mask group and the drawing under the Mask.
    ASSERT_EQ(seen.originalRows.size(), 3u) << Lines(seen.originalRows);
    ASSERT_TRUE(trip.dragged) << seen.stage << session.run.err;
    EXPECT_EQ(trip.templates, 1) << "the row's drag made one template";
    ASSERT_TRUE(trip.newScene) << seen.stage;
    ASSERT_TRUE(trip.dropped) << seen.stage << session.run.err;
    // The new scene has a drawing element of its own named "Drawing": the copied one takes the next free
    // name; everything else is as it was.
    std::vector<std::string> expected = seen.originalRows;
    ASSERT_EQ(expected.back(), "    Drawing [0] under Mask");
    expected.back() = "    Drawing 2 [0] under Mask";
    EXPECT_EQ(Lines(seen.copyRows), Lines(expected));
    long const pixels = long(seen.original.width()) * seen.original.height();
    long const differing = Differing(seen.original, seen.copy);
    std::printf("camera view: %ld of %ld pixels differ, %ld black in the original, %ld in the copy\n",
                differing, pixels, BlackPixels(seen.original), BlackPixels(seen.copy));
    EXPECT_LE(differing * 100, pixels) << "the copy shows what the original did";
    EXPECT_TRUE(seen.savedAs);
    EXPECT_EQ(Lines(seen.reopenedRows), Lines(seen.copyRows));
}

TEST(Skeleton, AClipEffectDraggedThroughTheLibraryArrivesWithItsMaskOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.AClipEffectDraggedThroughTheLibraryArrivesWithItsMask");
}

namespace
{
// One picture of the camera view taken while the scene plays.
struct PlayedShot
{
    int frame = -1;
    long black = 0;
    long movedFromRest = -1;
};
} // namespace

// Playing the scene shows what stepping through it shows: with the bone turned by a drag of the bone
// manipulator, Ctrl+Return plays the twelve frames, and every picture of the camera view taken from the
// screen while it plays shows the bent drawing, not the bones alone and not the drawing at rest.
TEST(SkeletonOnTheDisplay, PlayingTheSceneShowsTheBentSkinInEveryPicture)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.exposure = 12;
    session.drawingPerFrame = true;
    session.StageFigure();
    auto* const application = &session;
    auto const playback = [application] { return application->program->GetInteractivePlaybackControl(); };
    QImage rest;
    QImage bent;
    double restAngle = 0;
    double bentAngle = 0;
    long stepsBeforeDrag = 0;
    bool played = false;
    std::vector<PlayedShot> shots;
    QTimer grabber;
    auto const onScreen = [&session](VS_Vector const& world)
    {
        VS_Vector device;
        session.View()->GetGrOps().WorldToDevice(world, device);
        return session.Canvas()->mapToGlobal(QPoint(int(std::lround(device.x)), int(std::lround(device.y))));
    };
    auto const grip = std::make_shared<QPoint>();
    auto const pivot = std::make_shared<QPoint>();
    // The bone manipulator turns the bone by a drag on its body, a twelfth of a turn about its start.
    session.steps.push_back({session.Settled(), [&]
                             {
                                 session.Editor()->giveFocus2ChildWidget();
                                 session.input.MoveTo(session.At(0.05, 0.95));
                                 session.input.Tap(Qt::Key_B, Qt::AltModifier);
                             }});
    session.steps.push_back({[&]
                             {
                                 SP_ScenePlanningToolManager* const tools = session.SceneTools();
                                 return tools && tools->GetCurrentToolID() ==
                                                     SP_ScenePlanningToolManager::eBoneManipulatorTool;
                             },
                             [] {}});
    session.steps.push_back({session.Settled(), [&]
                             {
                                 rest = session.Shot();
                                 auto* const tool =
                                     dynamic_cast<SP_BoneManipulatorTool*>(session.SceneTools()->GetTool(
                                         SP_ScenePlanningToolManager::eBoneManipulatorTool));
                                 ASSERT_NE(tool, nullptr);
                                 tool->CalcHandlePositions();
                                 VS_Vector const start = tool->GetBoneStart();
                                 VS_Vector const end = tool->GetBoneEnd();
                                 restAngle = PosedAngle(session.bone, session.Frame());
                                 stepsBeforeDrag = long(session.Undo().GetUndoCount());
                                 VS_Vector const along(start.x + 0.75f * (end.x - start.x),
                                                       start.y + 0.75f * (end.y - start.y), start.z);
                                 *grip = onScreen(along);
                                 *pivot = onScreen(start);
                                 session.input.MoveTo(*grip);
                                 session.input.Press();
                                 session.input.Sync();
                             }});
    session.steps.push_back(
        {[&] { return QApplication::mouseButtons() & Qt::LeftButton; },
         [&]
         {
             QPoint const arm = *grip - *pivot;
             for (int step = 1; step <= 12; ++step)
             {
                 double const turn = -kPi / 6.0 * step / 12.0;
                 session.input.MoveTo(
                     *pivot + QPoint(int(std::lround(arm.x() * std::cos(turn) - arm.y() * std::sin(turn))),
                                     int(std::lround(arm.x() * std::sin(turn) + arm.y() * std::cos(turn)))));
             }
             session.input.Sync();
         }});
    session.steps.push_back(
        {[&] { return std::abs(PosedAngle(session.bone, session.Frame()) - restAngle) > 1.0; },
         [&] { session.input.Release(); }});
    session.steps.push_back({[&]
                             {
                                 return QApplication::mouseButtons() == Qt::NoButton &&
                                        long(session.Undo().GetUndoCount()) != stepsBeforeDrag;
                             },
                             [] {}});
    // The bent still picture; then the scene plays from its first frame while pictures are taken.
    session.steps.push_back(
        {session.Settled(), [&]
         {
             bentAngle = PosedAngle(session.bone, session.Frame());
             bent = session.Shot();
             grabber.setInterval(5);
             QObject::connect(&grabber, &QTimer::timeout,
                              [&]
                              {
                                  if (!playback() || !playback()->IsPlaying())
                                      return;
                                  played = true;
                                  QImage const shot = session.Shot();
                                  shots.push_back({session.Frame(), BlackPixels(shot), Moved(rest, shot)});
                              });
             grabber.start();
             session.Editor()->giveFocus2ChildWidget();
             session.input.Tap(Qt::Key_Return, Qt::ControlModifier);
         }});
    session.steps.push_back({[&] { return played && !playback()->IsPlaying(); },
                             [&]
                             {
                                 grabber.stop();
                                 AnswerSaveQuestion();
                                 PressQuit(*session.program);
                             }});
    session.Run(90);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_TRUE(session.figureReady) << session.run.err;
    ASSERT_FALSE(bent.isNull());
    // The drag bent the skin: the still picture moved away from the resting one.
    EXPECT_NEAR(bentAngle - restAngle, 30.0, 8.0);
    long const bentBlack = BlackPixels(bent);
    long const bentMoved = Moved(rest, bent);
    ASSERT_GT(bentMoved, 400);
    ASSERT_GT(bentBlack, 200);
    ASSERT_TRUE(played);
    std::printf("bent still: %ld black pixels, %ld moved from rest; while playing:", bentBlack, bentMoved);
    std::vector<int> frames;
    for (PlayedShot const& shot : shots)
    {
        std::printf(" %d:%ld/%ld", shot.frame + 1, shot.black, shot.movedFromRest);
        if (frames.empty() || frames.back() != shot.frame)
            frames.push_back(shot.frame);
    }
    std::printf("\n");
    EXPECT_GE(frames.size(), 8u) << "the pictures cover most of the twelve frames";
    for (PlayedShot const& shot : shots)
    {
        EXPECT_GT(shot.black, bentBlack * 7 / 10) << "frame " << shot.frame + 1 << ": the drawing is missing";
        EXPECT_GT(shot.movedFromRest, bentMoved / 2)
            << "frame " << shot.frame + 1 << ": the drawing is not bent";
    }
}

TEST(Skeleton, PlayingTheSceneShowsTheBentSkinInEveryPictureOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.PlayingTheSceneShowsTheBentSkinInEveryPicture");
}

// A bone made from the menu, as a first-time user makes one: the figure drawn, Element > New Skeleton, the
// figure put into the skin group, and with the skin group current, Element > New Bone. The bone goes into
// the skeleton's bone group, stands over the figure and is tall enough to see and grab; the bone manipulator
// (Alt+B) then turns it with a drag on its body, one undo step.
TEST(SkeletonOnTheDisplay, ANewBoneFromTheMenuStandsOverTheSkinAndTurns)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    Session session;
    ASSERT_TRUE(session.input.Connected());
    session.DrawFigure();
    auto const manipulator = [&session]
    {
        SP_ScenePlanningToolManager* const tools = session.SceneTools();
        return tools ? dynamic_cast<SP_BoneManipulatorTool*>(
                           tools->GetTool(SP_ScenePlanningToolManager::eBoneManipulatorTool))
                     : nullptr;
    };
    auto const onScreen = [&session](VS_Vector const& world)
    {
        VS_Vector device;
        session.View()->GetGrOps().WorldToDevice(world, device);
        return session.Canvas()->mapToGlobal(QPoint(int(std::lround(device.x)), int(std::lround(device.y))));
    };
    AS_ParamGroupLevel* skin = nullptr;
    bool inBoneGroup = false;
    std::size_t stepsBefore = 0;
    QString label;
    QPoint start;
    QPoint end;
    double restAngle = std::nan("");
    double turnedAngle = std::nan("");
    long turnSteps = -1;
    QRect shownFigure;
    ShownProperties afterSkeleton;
    ShownProperties afterBone;
    ShownProperties afterTurn;
    ShownProperties reopenedSkeleton;
    ShownProperties reopenedBone;
    ShownProperties reopenedDrawing;
    QString skeletonName;
    QString boneName;
    QString drawingName;
    bool savedAs = false;
    QString const base = sandbox.Folder() + QStringLiteral("/boned");
    QString const projectFile = base + QStringLiteral(".zvpd/boned.zvp");
    session.steps.push_back({session.Settled(), [&]
                             {
                                 shownFigure = QRect(session.At(0.55, 0.35), session.At(0.75, 0.65));
                                 session.input.Click(peg_journey_support::MenuTitleAt(
                                     *session.program, QStringLiteral("Element")));
                             }});
    session.steps.push_back(
        {[] { return peg_journey_support::PopupItem(QStringLiteral("New Skeleton")) != nullptr; },
         [&]
         {
             session.input.Click(peg_journey_support::PopupItemAt(
                 peg_journey_support::PopupItem(QStringLiteral("New Skeleton"))));
         }});
    // The new skeleton made, the user opens the Properties panel to look at it.
    session.steps.push_back({[&] { return FirstLevel<AS_SkeletonLevelObj>(session.Scene()) != nullptr; },
                             [&] { ShowPropertiesPanel(*session.program); }});
    session.steps.push_back(
        {[&] { return PropertiesShown(*session.program).page >= 0; },
         [&]
         {
             afterSkeleton = PropertiesShown(*session.program);
             CDopeSheetObj& scene = *session.Scene();
             session.skeleton = FirstLevel<AS_SkeletonLevelObj>(&scene);
             skeletonName = session.skeleton->GetDecoratedLevelName().ToQString();
             drawingName = session.drawing->GetDecoratedLevelName().ToQString();
             skin = GroupOf(&scene, AS_ParamGroupLevel::eSkinGroup);
             ASSERT_NE(skin, nullptr);
             AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
             ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(session.drawing->GetLevelId()),
                                             order->GetIdxFromLevelId(skin->GetLevelId())));
             Project(*session.program)
                 ->GetDopeSheetNotifProxy()
                 ->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, nullptr);
             // The skin group current, as a click on its row leaves it.
             session.Select(skin);
         }});
    session.steps.push_back({session.Settled(), [&]
                             {
                                 stepsBefore = session.Undo().GetUndoCount();
                                 session.input.Click(peg_journey_support::MenuTitleAt(
                                     *session.program, QStringLiteral("Element")));
                             }});
    session.steps.push_back(
        {[] { return peg_journey_support::PopupItem(QStringLiteral("New Bone")) != nullptr; },
         [&]
         {
             session.input.Click(peg_journey_support::PopupItemAt(
                 peg_journey_support::PopupItem(QStringLiteral("New Bone"))));
         }});
    session.steps.push_back(
        {[&] {
             return !QApplication::activePopupWidget() &&
                    FirstLevel<AS_BoneLevelObj>(session.Scene()) != nullptr;
         },
         [&]
         {
             afterBone = PropertiesShown(*session.program);
             session.bone = FirstLevel<AS_BoneLevelObj>(session.Scene());
             boneName = session.bone->GetDecoratedLevelName().ToQString();
             label = session.Undo().GetUndoLabel().ToQString();
             AS_SPCompositionOrder* const order = session.Scene()->GetSPCompositionOrder();
             auto* const group = dynamic_cast<AS_ParamGroupLevel*>(order->GetParent(session.bone));
             inBoneGroup = group && group->GetGroupType() == AS_ParamGroupLevel::eBoneGroup;
             session.Editor()->giveFocus2ChildWidget();
             session.input.MoveTo(session.At(0.05, 0.95));
             session.input.Tap(Qt::Key_B, Qt::AltModifier);
         }});
    auto const grip = std::make_shared<QPoint>();
    session.steps.push_back({[&]
                             {
                                 SP_ScenePlanningToolManager* const tools = session.SceneTools();
                                 return tools && tools->GetCurrentToolID() ==
                                                     SP_ScenePlanningToolManager::eBoneManipulatorTool;
                             },
                             [] {}});
    session.steps.push_back({session.Settled(), [&]
                             {
                                 SP_BoneManipulatorTool* const tool = manipulator();
                                 tool->CalcHandlePositions();
                                 VS_Vector const from = tool->GetBoneStart();
                                 VS_Vector const to = tool->GetBoneEnd();
                                 start = onScreen(from);
                                 end = onScreen(to);
                                 restAngle = PosedAngle(session.bone, session.Frame());
                                 turnSteps = long(session.Undo().GetUndoCount());
                                 *grip = onScreen(VS_Vector(from.x + 0.75f * (to.x - from.x),
                                                            from.y + 0.75f * (to.y - from.y), from.z));
                                 session.input.MoveTo(*grip);
                                 session.input.Press();
                                 session.input.Sync();
                             }});
    session.steps.push_back(
        {[&] { return bool(QApplication::mouseButtons() & Qt::LeftButton); },
         [&]
         {
             QPoint const arm = *grip - start;
             for (int step = 1; step <= 12; ++step)
             {
                 double const turn = -kPi / 6.0 * step / 12.0;
                 session.input.MoveTo(
                     start + QPoint(int(std::lround(arm.x() * std::cos(turn) - arm.y() * std::sin(turn))),
                                    int(std::lround(arm.x() * std::sin(turn) + arm.y() * std::cos(turn)))));
             }
             session.input.Sync();
             session.input.Release();
         }});
    session.steps.push_back({[] { return QApplication::mouseButtons() == Qt::NoButton; }, [] {}});
    session.steps.push_back({session.Settled(), [&]
                             {
                                 turnedAngle = PosedAngle(session.bone, session.Frame());
                                 turnSteps = long(session.Undo().GetUndoCount()) - turnSteps;
                                 afterTurn = PropertiesShown(*session.program);
                                 AnswerFileDialog(base);
                                 savedAs = session.program->GetWorkingDoc()->saveAs();
                                 session.program->OnFileClose();
                             }});
    session.steps.push_back({[&] { return session.program->GetWorkingDoc() == nullptr; },
                             [&]
                             {
                                 AnswerFileDialog(projectFile);
                                 session.program->OnFileOpen();
                             }});
    // Each kind of element of the reopened scene made current in turn, as a click on its row makes it.
    auto const reopened = [&](std::function<AS_DopeSheetLevelObj*()> level, ShownProperties& shown)
    {
        session.steps.push_back({[&session, level]
                                 { return Project(*session.program) && session.Scene() && level(); },
                                 [&session, level]
                                 {
                                     ShowPropertiesPanel(*session.program);
                                     session.Select(level());
                                 }});
        session.steps.push_back({[&session] { return PropertiesShown(*session.program).page > 0; },
                                 [&session, &shown] { shown = PropertiesShown(*session.program); }});
    };
    reopened([&] { return FirstLevel<AS_SkeletonLevelObj>(session.Scene()); }, reopenedSkeleton);
    reopened([&] { return FirstLevel<AS_BoneLevelObj>(session.Scene()); }, reopenedBone);
    reopened([&] { return FirstLevel<AS_DrawingLevelObj>(session.Scene()); }, reopenedDrawing);
    session.steps.push_back({[] { return true; }, [&] { PressQuit(*session.program); }});
    session.Run(90);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    ASSERT_NE(session.bone, nullptr) << session.run.err;
    std::printf("figure (%d,%d)-(%d,%d); bone (%d,%d)-(%d,%d); angle %.2f -> %.2f in %ld steps\n",
                shownFigure.left(), shownFigure.top(), shownFigure.right(), shownFigure.bottom(), start.x(),
                start.y(), end.x(), end.y(), restAngle, turnedAngle, turnSteps);
    EXPECT_EQ(label, QStringLiteral("Create bone"));
    EXPECT_TRUE(inBoneGroup) << "the new bone is in the skeleton's bone group";
    QRect const around = shownFigure.normalized();
    EXPECT_TRUE(around.contains(start)) << "the bone starts on the figure";
    EXPECT_TRUE(around.adjusted(-4, -4, 4, 4).contains(end)) << "and ends on it";
    EXPECT_GT(std::hypot(end.x() - start.x(), end.y() - start.y()), around.height() / 4.0)
        << "long enough to see and grab";
    EXPECT_EQ(turnSteps, 1);
    EXPECT_GT(std::fabs(turnedAngle - restAngle), 10.0) << "the drag turned the bone";
    // The Properties panel follows each new element with the page of its kind, its own name and timing.
    auto const print = [](char const* when, ShownProperties const& shown)
    {
        std::printf("%s: page %d, name \"%s\", start %s, duration %s\n", when, shown.page,
                    qPrintable(shown.name), qPrintable(shown.start), qPrintable(shown.duration));
    };
    print("after New Skeleton", afterSkeleton);
    print("after New Bone", afterBone);
    print("after the turn", afterTurn);
    print("reopened skeleton", reopenedSkeleton);
    print("reopened bone", reopenedBone);
    print("reopened drawing", reopenedDrawing);
    EXPECT_EQ(afterSkeleton.page, CPropertyBar::eSkeletonPanel);
    EXPECT_EQ(afterSkeleton.name, skeletonName);
    EXPECT_EQ(afterBone.page, CPropertyBar::eBonePanel);
    EXPECT_EQ(afterBone.name, boneName);
    // The turn keyed the bone at frame 1: its page shows the key's frame as its one frame of timing.
    EXPECT_EQ(afterTurn.page, CPropertyBar::eBonePanel);
    EXPECT_EQ(afterTurn.start, QStringLiteral("1"));
    EXPECT_EQ(afterTurn.duration, QStringLiteral("1"));
    EXPECT_EQ(reopenedSkeleton.page, CPropertyBar::eSkeletonPanel);
    EXPECT_EQ(reopenedSkeleton.name, skeletonName);
    EXPECT_EQ(reopenedBone.page, CPropertyBar::eBonePanel);
    EXPECT_EQ(reopenedBone.name, boneName);
    EXPECT_EQ(reopenedBone.duration, afterTurn.duration);
    EXPECT_EQ(reopenedDrawing.page, CPropertyBar::eElementPanel);
    EXPECT_EQ(reopenedDrawing.name, drawingName);
    EXPECT_TRUE(savedAs);
}

TEST(Skeleton, ANewBoneFromTheMenuStandsOverTheSkinAndTurnsOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.ANewBoneFromTheMenuStandsOverTheSkinAndTurns");
}

// Every kind of element made from the Element menu, as a first-time user makes them one after the other in
// a new project with the Properties panel open: each shows the page of its kind at once, with its own name,
// first frame and duration, and the same again once the project is saved, closed and opened.
TEST(SkeletonOnTheDisplay, EveryNewElementShowsItsOwnPropertiesPage)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    WithoutSoundDevice(sandbox);
    QString const base = sandbox.Folder() + QStringLiteral("/kinds");
    QString const projectFile = base + QStringLiteral(".zvpd/kinds.zvp");
    Session session;
    ASSERT_TRUE(session.input.Connected());
    // Straight from the start page's new project, nothing drawn yet.
    session.steps.push_back({[&]
                             {
                                 return session.program->GetWorkingDoc() && session.Editor() &&
                                        session.Canvas() && session.Canvas()->isVisible() &&
                                        AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                             },
                             [&] { session.program->GetMainWindow()->activateWindow(); }});
    struct Kind
    {
        char const* item;
        int page;
        std::function<AS_DopeSheetLevelObj*(CDopeSheetObj*)> find;
        ShownProperties made;
        ShownProperties reopened;
        QString name;
        QString start;
        QString duration;
    };
    auto const level = [](auto* typed) { return static_cast<AS_DopeSheetLevelObj*>(typed); };
    // The cameras in the scene's order: the new one is the last.
    auto const lastCamera = [](CDopeSheetObj* scene)
    {
        AS_DopeSheetLevelObj* last = nullptr;
        if (!scene)
            return last;
        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
            if (auto* const camera = dynamic_cast<AS_CameraLevelObj*>(entry.GetLevel()))
                last = camera;
        return last;
    };
    auto const makeKind =
        [](char const* item, int page, std::function<AS_DopeSheetLevelObj*(CDopeSheetObj*)> find)
    {
        Kind k;
        k.item = item;
        k.page = page;
        k.find = std::move(find);
        return k;
    };
    std::vector<Kind> kinds = {
        makeKind("New Skeleton", CPropertyBar::eSkeletonPanel,
                 [level](CDopeSheetObj* scene) { return level(FirstLevel<AS_SkeletonLevelObj>(scene)); }),
        makeKind("New Bone", CPropertyBar::eBonePanel,
                 [level](CDopeSheetObj* scene) { return level(FirstLevel<AS_BoneLevelObj>(scene)); }),
        makeKind("New Peg", CPropertyBar::ePegPanel,
                 [level](CDopeSheetObj* scene)
                 {
                     return level(FirstLevel<AS_PegLevelObj>(
                         scene, [](AS_PegLevelObj* peg)
                         { return dynamic_cast<AS_SkeletonLevelObj*>(peg) == nullptr; }));
                 }),
        makeKind("New Camera", CPropertyBar::eCameraPanel,
                 [lastCamera](CDopeSheetObj* scene) { return lastCamera(scene); }),
        makeKind("New Drawing Element", CPropertyBar::eElementPanel,
                 [level](CDopeSheetObj* scene)
                 {
                     return level(FirstLevel<AS_DrawingLevelObj>(
                         scene, [](AS_DrawingLevelObj* drawing)
                         { return drawing->GetLevelName().ToQString() != "Drawing"; }));
                 }),
        // A sound element has no properties page of its own: the panel is blank.
        makeKind("New Sound Element", CPropertyBar::eBlankPanel,
                 [level](CDopeSheetObj* scene) { return level(FirstLevel<AS_SoundLevel>(scene)); }),
    };
    // What a level's own record says its page should show.
    auto const expected = [](AS_DopeSheetLevelObj* made, Kind& kind)
    {
        kind.name = made->GetDecoratedLevelName().ToQString();
        if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(made))
        {
            kind.start = QString::number(peg->GetFirstKeyframe() + 1);
            kind.duration = QString::number(peg->GetKeyframeDuration());
        }
        else
        {
            kind.start = QString::number(made->FirstFrame() + 1);
            kind.duration = QString::number(made->Range());
        }
    };
    session.steps.push_back({session.Settled(), [&] { ShowPropertiesPanel(*session.program); }});
    for (Kind& kind : kinds)
    {
        session.steps.push_back({[&] { return PropertiesShown(*session.program).page >= 0; },
                                 [&] {
                                     session.input.Click(peg_journey_support::MenuTitleAt(
                                         *session.program, QStringLiteral("Element")));
                                 }});
        session.steps.push_back(
            {[&kind] { return peg_journey_support::PopupItem(QString::fromLatin1(kind.item)) != nullptr; },
             [&session, &kind]
             {
                 session.input.Click(peg_journey_support::PopupItemAt(
                     peg_journey_support::PopupItem(QString::fromLatin1(kind.item))));
             }});
        session.steps.push_back({[&session, &kind]
                                 { return !QApplication::activePopupWidget() && kind.find(session.Scene()); },
                                 [&session, &kind, expected]
                                 {
                                     kind.made = PropertiesShown(*session.program);
                                     expected(kind.find(session.Scene()), kind);
                                 }});
    }
    session.steps.push_back({session.Settled(), [&]
                             {
                                 AnswerFileDialog(base);
                                 session.program->GetWorkingDoc()->saveAs();
                                 session.program->OnFileClose();
                             }});
    session.steps.push_back({[&] { return session.program->GetWorkingDoc() == nullptr; },
                             [&]
                             {
                                 AnswerFileDialog(projectFile);
                                 session.program->OnFileOpen();
                             }});
    // Each element of the reopened scene made current in turn, as a click on its row makes it.
    for (Kind& kind : kinds)
    {
        session.steps.push_back({[&session, &kind] {
                                     return Project(*session.program) && session.Scene() &&
                                            kind.find(session.Scene());
                                 },
                                 [&session, &kind]
                                 {
                                     ShowPropertiesPanel(*session.program);
                                     session.Select(kind.find(session.Scene()));
                                 }});
        session.steps.push_back({[&session] { return PropertiesShown(*session.program).page >= 0; },
                                 [&session, &kind] { kind.reopened = PropertiesShown(*session.program); }});
    }
    session.steps.push_back({[] { return true; }, [&] { PressQuit(*session.program); }});
    session.Run(120);
    EXPECT_EQ(session.run.exitCode, 0) << session.run.err;
    for (Kind const& kind : kinds)
    {
        for (auto const& [when, shown] :
             {std::pair{"made", &kind.made}, std::pair{"reopened", &kind.reopened}})
        {
            std::printf("%s %s: page %d, name \"%s\", start %s, duration %s (the element: \"%s\", %s, %s)\n",
                        kind.item, when, shown->page, qPrintable(shown->name), qPrintable(shown->start),
                        qPrintable(shown->duration), qPrintable(kind.name), qPrintable(kind.start),
                        qPrintable(kind.duration));
            EXPECT_EQ(shown->page, kind.page) << kind.item << " " << when;
            if (kind.page == CPropertyBar::eBlankPanel)
                continue;
            EXPECT_EQ(shown->name, kind.name) << kind.item << " " << when;
            // A camera's page has no timing.
            if (kind.page == CPropertyBar::eCameraPanel)
                continue;
            EXPECT_EQ(shown->start, kind.start) << kind.item << " " << when;
            EXPECT_EQ(shown->duration, kind.duration) << kind.item << " " << when;
        }
    }
}

TEST(Skeleton, EveryNewElementShowsItsOwnPropertiesPageOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    RunOnDisplay("SkeletonOnTheDisplay.EveryNewElementShowsItsOwnPropertiesPage");
}

} // namespace skeleton_app_test
