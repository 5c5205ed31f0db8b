// A peg's bar stretched with the mouse in the whole program on the test's own X server: a click on the peg's
// header selects it, a press on the right end of its bar and a drag eight frames later rescale its keys
// (0, 4, 8 become 0, 8, 16) as one undo step "Change Duration"; Save As, Close and Open keep the new keys.
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace timeline_stretch_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_TIMELINE_STRETCH";

TL_VelmarTimeline* Timeline(MainApplication const& application)
{
    return qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow));
}

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

AS_PegLevelObj* PegP(CDopeSheetObj const* scene)
{
    if (!scene)
        return nullptr;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* peg = dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(i)))
            if (peg->GetLevelName().utf8() == "P")
                return peg;
    return nullptr;
}

// Peg P's timing: first key, cycle length and its rotation keys' frames in the scene.
std::string Timing(CDopeSheetObj const* scene)
{
    AS_PegLevelObj* const peg = PegP(scene);
    if (!peg)
        return "no peg";
    std::ostringstream out;
    out << peg->GetFirstKeyframe() << "+" << peg->GetKeyframeDuration() << " keys";
    for (CFunctionPoint const* p : peg->GetPegRotationAngle()->Points())
        out << " " << peg->GetFirstKeyframe() + static_cast<int>(p->Frame());
    return out.str();
}

// A top-level peg with rotation keys at frames 0, 4 and 8, as an earlier session would have left it.
void AddPeg(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    AS_PegLevelObj* const peg = AS_PegLevelObj::BuildPeg(UT_String("P"), scene.GetNextLevelId(), 9);
    scene.AddLevel(peg, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(peg->GetLevelId()), -1);
    peg->GetPegRotationAngle()->MakeKeyPoint(0, 10.0, false, 0.0, true);
    peg->GetPegRotationAngle()->MakeKeyPoint(4, 20.0, false, 0.0, true);
    peg->GetPegRotationAngle()->MakeKeyPoint(8, 30.0, false, 0.0, true);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

int RowOfP(MainApplication const& application)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    AS_PegLevelObj const* const peg = PegP(CurrentScene(application));
    if (!timeline || !peg)
        return -1;
    AS_SPCompositionOrder const* const order = CurrentScene(application)->GetSPCompositionOrder();
    return timeline->GetLayerList().GetRowOfInternalIndex(order->GetIdxFromLevelId(peg->GetLevelId()));
}

QPoint RowOnScreen(TL_TimelineViewBase const& view, int x, int row)
{
    return view.GetWidget()->mapToGlobal(QPoint(
        x, TL_TimelineViewBase::kTop + row * TL_Layer::GetLayerHeight() + TL_Layer::GetLayerHeight() / 2));
}

// A frame's cell edge in a row of the tracks view on the screen: its left edge plus `into` pixels.
QPoint CellOnScreen(TL_TracksView& view, int frame, int row, int into)
{
    int const cell = view.GetControl().GetCellWidth();
    return RowOnScreen(view, view.GetControl().GetPositionX() + frame * cell + into, row);
}

// A press, moves a few milliseconds apart and a release, so that the program's own drag loop follows.
void SlowDrag(test_support::ZvsXInput& input, QPoint from, QPoint to, int steps, std::function<void()> done)
{
    input.MoveTo(from);
    input.Press();
    input.Sync();
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [&input, from, to, steps, done, step](int i)
    {
        if (i > steps)
        {
            input.Release();
            input.Sync();
            done();
            return;
        }
        input.MoveTo(from + (to - from) * i / steps);
        input.Sync();
        QTimer::singleShot(40, qApp, [step, i] { (*step)(i + 1); });
    };
    QTimer::singleShot(60, qApp, [step] { (*step)(1); });
}

} // namespace

TEST(TimelineStretchOnTheDisplay, PegBarStretchEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;

    bool opened = false;
    std::string progress;
    std::string before;
    std::string after;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    std::string label;
    std::string reopened;
    bool savedAs = false;
    bool askedToSave = false;
    QString const base = sandbox.Folder() + QStringLiteral("/stretch");
    QString const projectFile = base + QStringLiteral(".zvpd/stretch.zvp");

    auto saveReopen = [&](ZVSApplication& application)
    {
        AnswerFileDialog(base);
        savedAs = application.GetWorkingDoc()->saveAs();
        AnswerSaveQuestion(askedToSave);
        application.OnFileClose();
        When([&application] { return application.GetWorkingDoc() == nullptr; },
             [&]
             {
                 AnswerFileDialog(projectFile);
                 application.OnFileOpen();
                 When([&application] { return PegP(CurrentScene(application)) != nullptr; },
                      [&]
                      {
                          reopened = Timing(CurrentScene(application));
                          PressQuit(application);
                      });
             });
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(90000, &application,
                               [&application, &askedToSave]
                               {
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            When(
                [&application] { return CurrentScene(application) != nullptr; },
                [&]
                {
                    AddPeg(*application.GetWorkingDoc()->GetAnimationSet(), *CurrentScene(application));
                    if (!Timeline(application) || !Timeline(application)->isVisible())
                        for (QAction* const item : application.GetMenuBar()->actions())
                            if (item->menu() && item->text() == QStringLiteral("&Window"))
                            {
                                emit item->menu()->aboutToShow();
                                for (QAction* const entry : item->menu()->actions())
                                    if (entry->text() == QStringLiteral("Timeline"))
                                        entry->trigger();
                            }
                    auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
                    When(
                        [&application, settled]
                        {
                            TL_VelmarTimeline* const timeline = Timeline(application);
                            if (!timeline || !timeline->isVisible() || RowOfP(application) < 0)
                                return false;
                            QWidget* const tracks = timeline->GetTracksView().GetWidget();
                            if (!tracks->isVisible() || tracks->width() < 300 || tracks->height() < 60)
                                return false;
                            QRect const place(tracks->mapToGlobal(QPoint(0, 0)), tracks->size());
                            if (place != settled->first || !settled->second.isValid())
                            {
                                settled->first = place;
                                settled->second.start();
                                return false;
                            }
                            return settled->second.elapsed() > 500;
                        },
                        [&]
                        {
                            opened = true;
                            TL_VelmarTimeline& timeline = *Timeline(application);
                            timeline.activateWindow();
                            timeline.raise();
                            QWidget* const layers = timeline.GetLayersView().GetWidget();
                            input.Click(RowOnScreen(timeline.GetLayersView(), layers->width() / 2,
                                                    RowOfP(application)));
                            When(
                                [&]
                                {
                                    TL_Selection const selection =
                                        Timeline(application)->GetLayerList().GetSelection();
                                    return QApplication::mouseButtons() == Qt::NoButton &&
                                           selection.GetNumberOfLayers() == 1 && !selection.HasCellSelected();
                                },
                                [&]
                                {
                                    progress += "peg selected; ";
                                    before = Timing(CurrentScene(application));
                                    UT_UndoRedoManager& undo =
                                        *application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
                                    stepsBefore = undo.GetUndoCount();
                                    TL_TracksView& view = Timeline(application)->GetTracksView();
                                    int const row = RowOfP(application);
                                    int const cell = view.GetControl().GetCellWidth();
                                    // The bar's right end is the right edge of frame 8; the drop lands on
                                    // frame 16.
                                    SlowDrag(input, CellOnScreen(view, 8, row, cell - 1),
                                             CellOnScreen(view, 16, row, cell / 2), 10,
                                             [&]
                                             {
                                                 When(
                                                     [&] {
                                                         return QApplication::mouseButtons() ==
                                                                    Qt::NoButton &&
                                                                Timing(CurrentScene(application)) != before;
                                                     },
                                                     [&]
                                                     {
                                                         progress += "stretched; ";
                                                         after = Timing(CurrentScene(application));
                                                         UT_UndoRedoManager& history =
                                                             *application.GetWorkingDoc()
                                                                  ->GetAnimationSet()
                                                                  ->GetUndoRedoManager();
                                                         stepsAfter = history.GetUndoCount();
                                                         label = history.GetUndoLabel().utf8();
                                                         saveReopen(application);
                                                     });
                                             });
                                });
                        });
                });
        });
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(opened) << run.err;
    EXPECT_EQ(before, "0+9 keys 0 4 8") << progress;
    EXPECT_EQ(after, "0+17 keys 0 8 16") << progress;
    EXPECT_EQ(stepsBefore + 1, stepsAfter) << "the stretch is one undo step";
    EXPECT_EQ(label, "Change Duration");
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(reopened, after);
}

TEST(Timeline, PegBarStretchEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "TimelineStretchOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace timeline_stretch_app_test
