// A peg drag in the camera view as a user makes it: the view's window shown on a private X server with a
// window manager beside it (tests/TestSupport), the pointer pressed on an element and moved by the server's
// XTEST extension 60 times a second for 3 s, while the program's own event loop takes the moves, asks for
// pictures and shows them. The scene: 50 drawing elements of 300 brush strokes each (every fourth a small
// closed loop with a fill), each under a peg of its own, seen through a 1440 x 900 camera view; in peg-only
// mode the press on an element takes its peg. The front element is drawn over the 49 others, the back one
// under them.
//
// Measured, for the front and the back element, with the dragged peg's children shown by their boxes (the
// program's default) or by their outlines (the preference "OutlineOnSelection"):
//   - pictures: the pictures the view showed a second while the moves came (each a paint of the view's
//     widget, counted once the window system was given it);
//   - move-to-picture: for each move, the time from the move being sent to the first picture showing it or
//     a later move (quartiles over the moves);
//   - still: whether the last picture of the drag equals the picture drawn again from nothing (1) or not (0).
// A drag that shows fewer than all its moves shows the latest one it has: the moves the X connection folds
// together, while a picture is drawn, count with the picture that shows the one after them.
//
// The moves go from a thread of their own, on a connection of their own, as a hand moves whatever the program
// is doing. Run as it stands: the bench starts its own X server (a display of 1600 x 1000, Mesa's software
// rasteriser) and window manager.
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetKeptPart.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOpsRend.h"
#include "CGridControl.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "CM_PaletteList.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "GR_BezierPath2d.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "PL_WidgetWindowSystem.h"
#include "PR_Preferences.h"
#include "RM_CursorManager.h"
#include "SPO_SettingsMgr.h"
#include "SP_PickableLevelObj.h"
#include "SP_SceneCanvasAdapter.h"
#include "SP_ScenePlanningToolManager.h"
#include "UT_Config.h"
#include "UT_Point.h"
#include "UT_Progress.h"
#include "VL_View.h"
#include "VS_FrameworkGL.h"
#include "ZVSAppCommandInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSCoreConfig.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace camera_window_drag_bench
{
namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kViewWidth = 1440;
constexpr int kViewHeight = 900;
constexpr int kElements = 50;
constexpr int kStrokesPerDrawing = 300;
// The camera's field, and what it shows of a drawing: 640 x 400 of its units across the whole view.
constexpr double kFieldWidth = 640.0;
constexpr double kFieldHeight = 400.0;
constexpr double kDrawingUnits = 8.1;
constexpr int kMovesPerSecond = 60;
constexpr int kMoves = 3 * kMovesPerSecond;
// Each move goes this many pixels right of the last: every move has a place of its own.
constexpr int kStep = 2;

// Where, in field units, the front and the back element each have a filled loop no other element covers.
GR_Point2d const kFrontHandle(-260.0, 120.0);
GR_Point2d const kBackHandle(-260.0, -120.0);

std::vector<GR_Point2d> Loop(GR_Point2d const& centre, double radius)
{
    std::vector<GR_Point2d> points;
    for (int k = 0; k <= 8; ++k)
    {
        double const angle = 2.0 * M_PI * k / 8.0;
        double const r = kDrawingUnits * (k % 2 == 0 ? radius : radius / std::cos(M_PI / 8.0));
        GR_Point2d p(kDrawingUnits * centre.x + r * std::cos(angle),
                     kDrawingUnits * centre.y + r * std::sin(angle));
        p.Round(1.0 / 1024.0);
        points.push_back(p);
    }
    points.back() = points.front();
    return points;
}

// An open arc or a small closed loop, inside the field less its left fifth, where the handles are.
std::vector<GR_Point2d> StrokePoints(std::mt19937& random, bool loop)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    GR_Point2d const centre(-0.2 * kFieldWidth + unit(random) * 0.65 * kFieldWidth,
                            (unit(random) - 0.5) * kFieldHeight * 0.9);
    if (loop)
        return Loop(centre, 6.0 + 10.0 * unit(random));
    std::vector<GR_Point2d> points;
    double const length = 20.0 + 40.0 * unit(random);
    double const heading = unit(random) * 2.0 * M_PI;
    double const bend = (unit(random) - 0.5) * M_PI / 2.0;
    for (int k = 0; k <= 6; ++k)
    {
        double const s = kDrawingUnits * (k / 6.0 - 0.5) * length;
        double const angle = heading + bend * (k / 6.0 - 0.5);
        GR_Point2d p(kDrawingUnits * centre.x + s * std::cos(angle),
                     kDrawingUnits * centre.y + s * std::sin(angle));
        p.Round(1.0 / 1024.0);
        points.push_back(p);
    }
    return points;
}

void Insert(GR_DrawingAccess& access, GR_Layer* layer, std::vector<GR_Point2d> const& points, bool filled,
            UT_SharedPtr<GR_Color> const& fill)
{
    GR_BezierPath2d path;
    for (std::size_t k = 0; k < points.size(); ++k)
        path.Append(points[k], k % 2 == 0);
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 1.5f, true));
    if (filled)
    {
        data.SetColor(GR_StrokeData::FirstSide, fill);
        data.SetColor(GR_StrokeData::SecondSide, fill);
    }
    access.Insert(data, layer);
}

void FillDrawing(GR_VectorDrawingObj* drawing, std::mt19937& random, GR_Point2d const* handle)
{
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(CM_ColorId_t(5));
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    for (int i = 0; i < kStrokesPerDrawing; ++i)
    {
        bool const loop = i % 4 == 0;
        Insert(access, layer, StrokePoints(random, loop), loop, fill);
    }
    if (handle)
        Insert(access, layer, Loop(*handle, 12.0), true, fill);
    access.EndOperations(true);
    layer->UpdateTopology();
}

class BenchApp : public ZVSAppCommandInterface
{
public:
    CCanvasViewInterface* CanvasWndWithFocus() override { return m_view; }
    bool XSheetInFocus() override { return false; }
    bool DrawingViewInFocus() override { return false; }
    void EnableTabletContext(bool) override {}
    void RefreshAllEditors(CCanvasViewInterface*) override {}
    DT_ToolManager* GetCurrentToolManager() override { return m_sceneTools; }
    DT_DrawingToolManager* GetDrawingToolManager() override { return m_drawingTools; }
    std::unique_ptr<UT_Progress> GetSoftenEdgesPars(int&, int&, bool&) override { return nullptr; }
    bool InPlayback() override { return false; }
    bool LibraryIsVisible() override { return false; }
    void DynamicToolProperties(bool, int) override {}

    CCanvasViewInterface* m_view = nullptr;
    DT_ToolManager* m_sceneTools = nullptr;
    DT_DrawingToolManager* m_drawingTools = nullptr;
};

// What the view's widget is seen to do: the moves it is given (their places) and the pictures it shows.
class Watcher : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_pressed = false;
        else if (event->type() == QEvent::MouseMove)
            m_lastMoveX = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        else if (event->type() == QEvent::Paint && !m_timing)
        {
            // The picture shows the last move the view was given; it is shown once this paint and the window
            // system's copy of it are done, when the event loop takes its next posted event.
            int const x = m_lastMoveX;
            m_timing = true;
            QTimer::singleShot(0, this,
                               [this, x]
                               {
                                   m_timing = false;
                                   m_shown.push_back({Clock::now(), x});
                               });
        }
        return false;
    }

    struct Shown
    {
        Clock::time_point when;
        int x;
    };
    bool m_pressed = false;
    int m_lastMoveX = -1;
    bool m_timing = false;
    std::vector<Shown> m_shown;
};

struct Scene
{
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::vector<AS_PegLevelObj*> pegs;
    std::vector<AS_DopeSheetLevelObj*> levels;
    SmPtr<DT_DrawingToolManager> drawingTools;
    SmPtr<DT_ToolManager> sceneTools;
    std::unique_ptr<ZVSEditorEnvironment> environment;
    CScrollDrawView* window = nullptr;
    CSceneView* view = nullptr;
    ZVSCanvasGL* widget = nullptr;
    Watcher watcher;
    bool ok = false;

    SP_ScenePlanningToolManager* Tools() const
    {
        return dynamic_cast<SP_ScenePlanningToolManager*>(sceneTools.get());
    }
    void MakeCurrent() const
    {
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
        AS_GlobalCellIteratorObservable.SetSelection(levels.front());
        AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                           levels.front()->GetLevelId()));
    }
    // The boxes of the handles in the view, top (front) and bottom (back), as the view shows them: the lines
    // in the view's left fifth, away from the camera's frame along the view's edges, but for a selected
    // element's box (blue).
    bool FindHandles(QRect& top, QRect& bottom) const
    {
        QImage const picture = widget->grabFramebuffer();
        if (picture.isNull())
            return false;
        QRgb const background = picture.pixel(30, kViewHeight / 2);
        QRect boxes[2];
        for (int y = 20; y < kViewHeight - 20; ++y)
            for (int x = 20; x < kViewWidth / 5; ++x)
            {
                QRgb const p = picture.pixel(x, y);
                bool const blue = qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60;
                if (p != background && !blue)
                    boxes[y < kViewHeight / 2 ? 0 : 1] |= QRect(x, y, 1, 1);
            }
        top = boxes[0];
        bottom = boxes[1];
        return !top.isEmpty() && !bottom.isEmpty();
    }
};

void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                        parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
}

bool StartApplication()
{
    static bool started = false;
    static bool ok = false;
    if (started)
        return ok;
    started = true;
    test_support::ZvsXvfb::UseScreen("1600x1000x24");
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running() || !server.StartWindowManager())
    {
        std::fprintf(stderr, "no X server with a window manager: %s\n", server.Error().c_str());
        return false;
    }
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qputenv("GALLIUM_DRIVER", "llvmpipe");
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    CM_InstallColorCanvasObjRegistration();
    GR_InstallGraphicOpsRendFactory();
    GR_TopologyEngine::Install();
    RM_CursorManager::Install();
    PL_WidgetWindowSystem::Install();
    SP_PickableLevelObjFactoryImpl::Install();
    VS_FrameworkGL::PrepareApplication();
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    new QApplication(argc, argv);
    VS_FrameworkGL::GetInstance();
    CScrollDrawView::s_useOpenGL = CScrollDrawView::OpenGLAvailable();
    ok = CScrollDrawView::s_useOpenGL;
    return ok;
}

void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Ready> bool WaitFor(Ready ready, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready())
    {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

Scene* BuildScene()
{
    if (!StartApplication())
        return nullptr;
    auto* const s = new Scene;
    s->project = std::make_unique<CAnimationSetObj>();
    s->scene = new CDopeSheetObj();
    AS_DopeSheetId const id = s->project->GetNextDopeSheetId();
    s->scene->Initialize(id, UT_String("Scene"), s->project->GetMainPaletteList());
    s->project->AddDopeSheet(s->scene, -1);
    s->project->GetMainPaletteList()->AddNewScene(id);
    s->project->SetCurrentDopeSheet(s->scene, CAnimationSetObj::eScene);
    CDopeSheetObj& scene = *s->scene;
    auto* const camera = AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene.GetNextLevelId(), 1,
                                                        int(kFieldWidth), int(kFieldHeight));
    AddLevel(scene, camera, nullptr);
    scene.SetCurrentCamera(camera);
    for (int l = 0; l < kElements; ++l)
    {
        AS_PegLevelObj* const peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), 1);
        AddLevel(scene, peg, nullptr);
        s->pegs.push_back(peg);
        AS_DopeSheetLevelObj* const level =
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Drawing"), scene.GetNextLevelId());
        AddLevel(scene, level, peg);
        s->levels.push_back(level);
    }
    s->settings = std::make_unique<SPO_SettingsMgr>(s->project.get());
    s->MakeCurrent();

    std::mt19937 random(31);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    for (std::size_t l = 0; l < s->levels.size(); ++l)
    {
        AS_DopeSheetLevelObj* const level = s->levels[l];
        AS_GlobalCellIteratorObservable.SetSelection(level);
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                           level->GetLevelId()));
        AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
        auto* const drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->CreateDrawing()) : nullptr;
        if (!drawing)
            return nullptr;
        // The first and the last element each get a handle of their own; which is in front the view tells.
        GR_Point2d const* const handle =
            l == 0 ? &kFrontHandle : (l + 1 == s->levels.size() ? &kBackHandle : nullptr);
        FillDrawing(drawing, random, handle);
    }
    s->MakeCurrent();

    s->drawingTools = SmPtr<DT_DrawingToolManager>(new DT_DrawingToolManager(s->project.get()));
    s->sceneTools =
        SmPtr<DT_ToolManager>(new SP_ScenePlanningToolManager(s->project.get(), s->settings.get()));
    s->drawingTools->SetTwinToolManager(s->sceneTools.get());
    s->sceneTools->SetTwinToolManager(s->drawingTools.get());
    auto parameters = std::make_unique<VL_CameraView>();
    parameters->SetCamera(camera);
    auto view = std::make_unique<CMainSceneView>(s->project.get(), s->settings.get(), true, "CameraView");
    s->view = view.get();
    s->environment =
        std::make_unique<ZVSEditorEnvironment>(ZVSEditorEnvironment::CameraViewName(), s->drawingTools,
                                               s->sceneTools, std::move(parameters), std::move(view));
    s->window = new CScrollDrawView(nullptr, "CameraEditor");
    s->window->SetEditorEnvironment(s->environment.get());
    s->Tools()->SetCameraView(s->view);
    s->sceneTools->SetCurrentToolManager(true);
    s->Tools()->SelectTool(SP_ScenePlanningToolManager::eSelectTool);
    auto* const app = new BenchApp;
    app->m_view = s->view;
    app->m_sceneTools = s->sceneTools.get();
    app->m_drawingTools = s->drawingTools.get();
    ZVSAppCommandInterface::_instance = app;

    s->window->resize(kViewWidth, kViewHeight);
    s->window->move(0, 0);
    s->window->show();
    s->widget = dynamic_cast<ZVSCanvasGL*>(s->window->GetCanvasWidget());
    if (!s->widget)
        return s;
    WaitFor(
        [s]
        {
            QSize const missing = QSize(kViewWidth, kViewHeight) - s->widget->size();
            if (!missing.isNull())
                s->window->resize(s->window->size() + missing);
            return s->widget->isValid() && s->widget->size() == QSize(kViewWidth, kViewHeight) &&
                   s->window->isActiveWindow();
        });
    s->ok = s->widget->isValid() && s->widget->size() == QSize(kViewWidth, kViewHeight);
    // After the view's own filter: this one sees each event first.
    s->widget->installEventFilter(&s->watcher);
    return s;
}

Scene* TheScene()
{
    static Scene* const scene = BuildScene();
    return scene && scene->ok ? scene : nullptr;
}

AS_DopeSheetLevelObj* PickedLevel(Scene& s, QPoint global)
{
    QPoint const local = s.widget->mapFromGlobal(global);
    auto* const picked =
        dynamic_cast<SP_PickableLevelObj*>(s.view->PerformPicking(UT_Point(local.x(), local.y()), false));
    return picked ? picked->GetLevelObj() : nullptr;
}

// Sends the moves, one every 1/60 s from `start`, and notes when each went.
void SendMoves(std::string const& display, QPoint from, Clock::time_point start,
               std::vector<Clock::time_point>& sent)
{
    test_support::ZvsXInput input(display);
    for (int k = 0; k < kMoves; ++k)
    {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * k / kMovesPerSecond));
        sent[std::size_t(k)] = Clock::now();
        input.MoveTo(QPoint(from.x() + kStep * (k + 1), from.y()));
    }
}

double Quartile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    double const at = q * double(values.size() - 1);
    std::size_t const below = std::size_t(at);
    std::size_t const above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

// range(0): 0 the front element, 1 the back one; range(1): 0 boxes, 1 outlines.
void BM_CameraWindowPegDrag(benchmark::State& state)
{
    Scene* const s = TheScene();
    if (!s)
    {
        state.SkipWithError("no OpenGL view on a private X server");
        return;
    }
    bool const back = state.range(0) != 0;
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    bool const outlines = preferences->m_outlineOnSelection;
    preferences->m_outlineOnSelection = state.range(1) != 0;
    if (!s->Tools()->GetSettingsMgr()->IsPegOnlyMode())
        s->Tools()->OnPegOnlyMode();
    s->MakeCurrent();
    s->view->InvalidateCanvas();
    Pump(200);

    // The field grid's lines would read as handles in the search for them: it is hidden while they are found,
    // and shown again for the drag, as the user sees it.
    CGridControl* const grid = s->view->GetGridControl();
    bool const gridShown = grid && grid->IsShown();
    if (gridShown)
    {
        grid->OnShowHideGrid();
        s->view->InvalidateCanvas();
        Pump(200);
    }
    QRect frontBox;
    QRect backBox;
    bool const found = s->FindHandles(frontBox, backBox);
    if (gridShown)
    {
        grid->OnShowHideGrid();
        s->view->InvalidateCanvas();
        Pump(200);
    }
    if (!found)
    {
        state.SkipWithError("the view shows no handles");
        return;
    }
    // A handle is a loop of one line: the press goes on its right end, where the view picks its element.
    auto const onHandle = [s](QRect const& box, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* peg)
    {
        for (int dx = 0; dx < 4; ++dx)
            for (int dy : {0, -1, 1, -2, 2})
            {
                QPoint const at = s->widget->mapToGlobal(QPoint(box.right() - dx, box.center().y() + dy));
                AS_DopeSheetLevelObj* const picked = PickedLevel(*s, at);
                if (picked && (picked == level || picked == peg))
                    return at;
            }
        return QPoint(-1, -1);
    };
    QPoint const frontAt = onHandle(frontBox, s->levels.front(), s->pegs.front());
    QPoint const backAt = onHandle(backBox, s->levels.back(), s->pegs.back());
    std::size_t const wanted = back ? s->levels.size() - 1 : 0;
    AS_PegLevelObj* const peg = s->pegs[wanted];
    QPoint const from = back ? backAt : frontAt;
    if (frontAt.x() < 0 || backAt.x() < 0)
    {
        state.SkipWithError("the view does not pick the elements at their handles");
        return;
    }
    std::string const display = test_support::ZvsXvfb::Instance().Display();
    test_support::ZvsXInput input(display);
    double const startOffset = peg->GetOffsetEW();

    std::vector<double> fps;
    std::vector<double> latencies;
    int stillSame = 1;
    // What the last picture of a drag took from the kept parts of the picture: the entries it gave back
    // from the first part and laid over it with the last, and those it drew.
    std::size_t keptEntries = 0;
    std::size_t layerEntries = 0;
    std::size_t drawnEntries = 0;
    for (auto _ : state)
    {
        input.MoveTo(from);
        input.Sync();
        Pump(100);
        input.Press();
        input.Sync();
        if (!WaitFor([s] { return s->watcher.m_pressed; }))
        {
            state.SkipWithError("the press did not reach the view");
            break;
        }
        Pump(100);
        s->watcher.m_shown.clear();
        std::vector<Clock::time_point> sent(kMoves);
        Clock::time_point const start = Clock::now() + std::chrono::milliseconds(20);
        std::thread mover(SendMoves, display, from, start, std::ref(sent));
        int const lastX = s->widget->mapFromGlobal(QPoint(from.x() + kStep * kMoves, from.y())).x();
        // Until the last move is shown, or it plainly never will be.
        bool const all = WaitFor(
            [s, lastX] { return !s->watcher.m_shown.empty() && s->watcher.m_shown.back().x == lastX; },
            30000);
        mover.join();
        if (!all)
        {
            state.SkipWithError("the last move was never shown");
            break;
        }
        // Pictures a second while the moves came.
        std::vector<Watcher::Shown> const shown = s->watcher.m_shown;
        Clock::time_point const end = sent.back();
        int pictures = 0;
        for (Watcher::Shown const& picture : shown)
            if (picture.when >= sent.front() && picture.when <= end)
                ++pictures;
        fps.push_back(double(pictures) / std::chrono::duration<double>(end - sent.front()).count());
        int const fromX = s->widget->mapFromGlobal(from).x();
        for (int k = 0; k < kMoves; ++k)
        {
            int const x = fromX + kStep * (k + 1);
            auto const seen = std::find_if(shown.begin(), shown.end(),
                                           [&](Watcher::Shown const& picture) {
                                               return picture.when >= sent[std::size_t(k)] && picture.x >= x;
                                           });
            if (seen != shown.end())
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(seen->when - sent[std::size_t(k)]).count());
        }

        // The last picture of the drag, drawn again as the drag draws it, against the view drawn from
        // nothing.
        state.PauseTiming();
        QImage const dragged = s->widget->grabFramebuffer();
        if (SP_SceneCanvasAdapter const* const adapter = s->view->GetStagingAdapter())
        {
            AS_DopeSheetKeptPart const& kept = adapter->GetKeptPart();
            keptEntries = kept.GetKeptEntries();
            layerEntries = kept.GetLayerEntries();
            drawnEntries = kept.GetLastEntriesDrawn();
        }
        if (SP_SceneCanvasAdapter const* const adapter = s->view->GetStagingAdapter())
            const_cast<AS_DopeSheetKeptPart&>(adapter->GetKeptPart()).Drop(s->window->GetVisualCanvas());
        QImage const still = s->widget->grabFramebuffer();
        if (dragged.isNull() || dragged != still)
            stillSame = 0;

        // Back where it began, so that every run drags the same element from the same place.
        for (int k = kMoves - 1; k >= 0; k -= 10)
        {
            input.MoveTo(QPoint(from.x() + kStep * k, from.y()));
            input.Sync();
            Pump(20);
        }
        input.MoveTo(from);
        input.Sync();
        Pump(50);
        input.Release();
        input.Sync();
        WaitFor([s] { return !s->watcher.m_pressed; });
        Pump(100);
        state.ResumeTiming();
        if (peg->GetOffsetEW() != startOffset)
        {
            state.SkipWithError("the drag did not take the peg back where it was");
            break;
        }
        // What the drag kept of the picture goes with it, at the first picture after the release.
        SP_SceneCanvasAdapter const* const adapter = s->view->GetStagingAdapter();
        if (adapter && !WaitFor([adapter] { return adapter->GetKeptPart().GetBytes() == 0; }, 5000))
        {
            state.SkipWithError("the picture's kept parts outlived the drag");
            break;
        }
    }
    preferences->m_outlineOnSelection = outlines;
    state.counters["pictures_per_s"] = Quartile(fps, 0.5);
    state.counters["ms_q1"] = Quartile(latencies, 0.25);
    state.counters["ms_median"] = Quartile(latencies, 0.5);
    state.counters["ms_q3"] = Quartile(latencies, 0.75);
    state.counters["moves_shown"] = double(latencies.size()) / double(std::max<std::size_t>(1, fps.size()));
    state.counters["still"] = stillSame;
    state.counters["keptEntries"] = double(keptEntries);
    state.counters["layerEntries"] = double(layerEntries);
    state.counters["drawnEntries"] = double(drawnEntries);
}
BENCHMARK(BM_CameraWindowPegDrag)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"back", "outlines"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
} // namespace
} // namespace camera_window_drag_bench
