// The camera view at work, as the program builds it: a CMainSceneView in an OpenGL editor window of
// 1440 x 900 pixels, with the scene-planning and drawing tool managers, the staging canvas adapter and the
// real picking canvas. Two scenes:
//   - staging: 50 drawing levels of 200 brush strokes each (every fourth a small closed loop with a fill),
//     under five nested pegs (ten levels under each);
//   - playback: 10 drawing levels of the same kind, with a new drawing on each of 240 frames.
// Measured, each finished with glFinish:
//   - one select-tool peg-drag move, from HandleToolMessage to the finished redraw of the camera view;
//   - one hover SetCurrentCursor after the view was drawn again (the pick draws the whole scene into the
//     picking canvas);
//   - one frame of interactive playback (the current frame advances and the camera view redraws).
// Beside each, the reference: Qt's raster engine (QPainter, no antialiasing, as the view draws without
// smoothing) drawing the frame's flattened strokes into an equal QImage, at the size the view shows them and,
// as the view does, the loops unfilled (BM_QPainterStagingFrameFieldFillingTheImage keeps the reference as it
// was before, eight times larger and filled). The result to read is
// the ratio of the two times. Run under xvfb-run; without a display every benchmark is skipped.
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOpsRend.h"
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
#include "PL_Keyboard.h"
#include "PL_WidgetWindowSystem.h"
#include "PL_Window.h"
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
#include "VS_Canvas.h"
#include "VS_FrameworkGL.h"
#include "ZVSAppCommandInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSCoreConfig.h"
#include "ZVSEditorEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace staging_view_bench
{
namespace
{
constexpr int kViewWidth = 1440;
constexpr int kViewHeight = 900;
constexpr int kStrokesPerDrawing = 200;
// Drawings are spread over this many model units around the origin, the camera's field.
constexpr double kFieldWidth = 640.0;
constexpr double kFieldHeight = 400.0;

// One drawing's geometry as the reference draws it: polylines in drawing units.
struct Flat
{
    std::vector<QPolygonF> strokes;
    std::vector<QPolygonF> fills;
};

// The on-curve and control points of one stroke: an open arc, or a small closed loop for a fill.
std::vector<GR_Point2d> StrokePoints(std::mt19937& random, bool loop)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    GR_Point2d const centre((unit(random) - 0.5) * kFieldWidth * 0.9,
                            (unit(random) - 0.5) * kFieldHeight * 0.9);
    std::vector<GR_Point2d> points;
    if (loop)
    {
        double const radius = 6.0 + 10.0 * unit(random);
        for (int k = 0; k <= 8; ++k)
        {
            double const angle = 2.0 * M_PI * k / 8.0;
            double const r = k % 2 == 0 ? radius : radius / std::cos(M_PI / 8.0);
            GR_Point2d p(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
            p.Round(1.0 / 1024.0);
            points.push_back(p);
        }
        points.back() = points.front();
        return points;
    }
    double const length = 20.0 + 40.0 * unit(random);
    double const heading = unit(random) * 2.0 * M_PI;
    double const bend = (unit(random) - 0.5) * M_PI / 2.0;
    for (int k = 0; k <= 6; ++k)
    {
        double const s = (k / 6.0 - 0.5) * length;
        double const angle = heading + bend * (k / 6.0 - 0.5);
        GR_Point2d p(centre.x + s * std::cos(angle), centre.y + s * std::sin(angle));
        p.Round(1.0 / 1024.0);
        points.push_back(p);
    }
    return points;
}

// Quadratic pieces (on, control, on, ...) flattened into eight segments each.
QPolygonF Flatten(std::vector<GR_Point2d> const& points)
{
    QPolygonF polygon;
    polygon.append(QPointF(points[0].x, points[0].y));
    for (std::size_t i = 0; i + 2 < points.size(); i += 2)
        for (int k = 1; k <= 8; ++k)
        {
            double const t = k / 8.0;
            double const a = (1 - t) * (1 - t);
            double const b = 2 * (1 - t) * t;
            double const c = t * t;
            polygon.append(QPointF(a * points[i].x + b * points[i + 1].x + c * points[i + 2].x,
                                   a * points[i].y + b * points[i + 1].y + c * points[i + 2].y));
        }
    return polygon;
}

// Fills the new drawing with 200 strokes and returns what the reference draws of it.
Flat FillDrawing(GR_VectorDrawingObj* drawing, std::mt19937& random)
{
    Flat flat;
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(CM_ColorId_t(5));
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    for (int i = 0; i < kStrokesPerDrawing; ++i)
    {
        bool const loop = i % 4 == 0;
        std::vector<GR_Point2d> const points = StrokePoints(random, loop);
        GR_BezierPath2d path;
        for (std::size_t k = 0; k < points.size(); ++k)
            path.Append(points[k], k % 2 == 0);
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 1.5f, true));
        if (loop)
        {
            data.SetColor(GR_StrokeData::FirstSide, fill);
            data.SetColor(GR_StrokeData::SecondSide, fill);
        }
        access.Insert(data, layer);
        QPolygonF const polygon = Flatten(points);
        flat.strokes.push_back(polygon);
        if (loop)
            flat.fills.push_back(polygon);
    }
    access.EndOperations(true);
    layer->UpdateTopology();
    return flat;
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

struct Scene
{
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::vector<AS_PegLevelObj*> pegs;
    std::vector<AS_DopeSheetLevelObj*> levels;
    // Per frame, per level: what the reference draws, and where the level's drawing units land on the image.
    std::vector<std::vector<Flat>> frames;
    SmPtr<DT_DrawingToolManager> drawingTools;
    SmPtr<DT_ToolManager> sceneTools;
    std::unique_ptr<ZVSEditorEnvironment> environment;
    CScrollDrawView* window = nullptr;
    CSceneView* view = nullptr;
    ZVSCanvasGL* widget = nullptr;
    bool ok = false;

    SP_ScenePlanningToolManager* Tools() const
    {
        return dynamic_cast<SP_ScenePlanningToolManager*>(sceneTools.get());
    }
    void MakeCurrent() const
    {
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
        AS_GlobalCellIteratorObservable.SetSelection(levels.front());
    }
    void SetFrame(int frame) const
    {
        AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            frame, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                               levels.front()->GetLevelId()));
    }
    // Draws the camera view now, as its paint event does, and waits for OpenGL to finish the picture. The
    // view's paint handler is called directly: Qt's repaint may put a paint off while the X server lags
    // (a loaded machine), which would leave frames undrawn; the blit to the screen is left out.
    void Redraw() const
    {
        widget->makeCurrent();
        view->HandlePaintEvent();
        QOpenGLContext::currentContext()->functions()->glFinish();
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
    if (qgetenv("DISPLAY").isEmpty())
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb");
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

// levels drawing levels under `nesting` nested pegs (the levels spread evenly over them), `frames` frames
// with a new drawing on each.
Scene* BuildScene(int levelCount, int nesting, int frameCount, unsigned seed)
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
    auto* const camera = AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene.GetNextLevelId(),
                                                        frameCount, int(kFieldWidth), int(kFieldHeight));
    AddLevel(scene, camera, nullptr);
    scene.SetCurrentCamera(camera);
    AS_DopeSheetLevelObj* parent = nullptr;
    for (int p = 0; p < nesting; ++p)
    {
        AS_PegLevelObj* const peg =
            AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), frameCount);
        AddLevel(scene, peg, parent);
        s->pegs.push_back(peg);
        parent = peg;
    }
    for (int l = 0; l < levelCount; ++l)
    {
        AS_DopeSheetLevelObj* const level =
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Drawing"), scene.GetNextLevelId());
        AddLevel(scene, level, nesting > 0 ? s->pegs[std::size_t(l * nesting / levelCount)] : nullptr);
        s->levels.push_back(level);
    }
    s->settings = std::make_unique<SPO_SettingsMgr>(s->project.get());
    s->MakeCurrent();

    std::mt19937 random(seed);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    s->frames.resize(std::size_t(frameCount));
    for (int f = 0; f < frameCount; ++f)
        for (AS_DopeSheetLevelObj* const level : s->levels)
        {
            AS_GlobalCellIteratorObservable.SetSelection(level);
            AS_GlobalCellIteratorObservable.SetCurrentPos(
                f, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                               level->GetLevelId()));
            AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
            auto* const drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->CreateDrawing()) : nullptr;
            if (!drawing)
                return nullptr;
            s->frames[std::size_t(f)].push_back(FillDrawing(drawing, random));
        }
    s->MakeCurrent();
    s->SetFrame(0);

    // The tools and the camera view, wired as the program's start-up does.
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
    // The view the pointer is over, as its first input event makes it.
    s->Tools()->SetCurrentView(s->view);
    s->sceneTools->SetCurrentToolManager(true);
    s->Tools()->SelectTool(SP_ScenePlanningToolManager::eSelectTool);
    auto* const app = new BenchApp;
    app->m_view = s->view;
    app->m_sceneTools = s->sceneTools.get();
    app->m_drawingTools = s->drawingTools.get();
    ZVSAppCommandInterface::_instance = app;

    s->window->resize(kViewWidth, kViewHeight);
    s->window->show();
    s->widget = dynamic_cast<ZVSCanvasGL*>(s->window->GetCanvasWidget());
    QElapsedTimer timer;
    timer.start();
    while (s->widget && (!s->widget->isValid() || s->widget->size() != QSize(kViewWidth, kViewHeight)) &&
           timer.elapsed() < 10000)
    {
        // The window's frame and scroll bars take their share: the canvas itself gets 1440 x 900.
        QSize const missing = QSize(kViewWidth, kViewHeight) - s->widget->size();
        if (!missing.isNull())
            s->window->resize(s->window->size() + missing);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    s->ok = s->widget && s->widget->isValid() && s->widget->size() == QSize(kViewWidth, kViewHeight);
    if (s->ok)
        s->Redraw();
    return s;
}

Scene* Staging()
{
    static Scene* const scene = BuildScene(50, 5, 1, 11);
    return scene && scene->ok ? scene : nullptr;
}

Scene* Playback()
{
    static Scene* const scene = BuildScene(10, 0, 240, 23);
    return scene && scene->ok ? scene : nullptr;
}

// How the reference maps drawing units onto the image.
struct ReferenceMapping
{
    double pixelsPerUnit;
    bool fills;
};

// As the camera view shows the drawings at its opening zoom: 0.28125 pixels a unit (1440 pixels for eight
// times the field's 640 units; its picture shows the drawings' 636 x 420 units in 179 x 118 pixels), the
// closed loops unfilled, as their fill names no colour of the palette. The field guide and the camera's
// frame, which the view draws besides, are left out.
constexpr ReferenceMapping kAsTheView{kViewWidth / (8.0 * kFieldWidth), false};
// The mapping the reference had before, the camera's field filling the image's height (2.25 pixels a unit,
// so that every stroke is eight times longer in pixels than the view's) and the loops filled: kept to
// compare with the figures measured with it.
constexpr ReferenceMapping kFieldFillingTheImage{kViewHeight / kFieldHeight, true};

// The reference: the frame's strokes (and fills, when the mapping has them), drawing units mapped onto the
// image round its centre, drawn by the raster engine into an image of the view's size.
void DrawReference(QImage& image, std::vector<Flat> const& frame,
                   ReferenceMapping const& mapping = kAsTheView)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    double const scale = mapping.pixelsPerUnit;
    painter.translate(kViewWidth / 2.0, kViewHeight / 2.0);
    painter.scale(scale, -scale);
    QPen pen(Qt::black);
    pen.setWidthF(1.5);
    for (Flat const& drawing : frame)
    {
        if (mapping.fills)
        {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(200, 60, 60));
            for (QPolygonF const& fill : drawing.fills)
                painter.drawPolygon(fill);
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (QPolygonF const& stroke : drawing.strokes)
            painter.drawPolyline(stroke);
    }
}

// The box of an image's dark pixels (the strokes' black), the image's edge left out (the view's frame).
QRect DarkBox(QImage const& picture)
{
    QImage const image = picture.convertToFormat(QImage::Format_RGB32);
    int constexpr kEdge = 16;
    QRect box;
    for (int y = kEdge; y < image.height() - kEdge; ++y)
    {
        auto const* row = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        for (int x = kEdge; x < image.width() - kEdge; ++x)
            if (qRed(row[x]) < 64 && qGreen(row[x]) < 64 && qBlue(row[x]) < 64)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// A point on one of the drawings, found through the view's own pick.
bool FindDrawingPoint(Scene& s, UT_Point& found)
{
    for (int y = kViewHeight / 2 - 200; y < kViewHeight / 2 + 200; y += 3)
        for (int x = kViewWidth / 2 - 300; x < kViewWidth / 2 + 300; x += 3)
            if (dynamic_cast<SP_PickableLevelObj*>(s.view->PerformPicking(UT_Point(x, y), false)))
            {
                found = UT_Point(x, y);
                return true;
            }
    return false;
}

bool Message(Scene& s, DT_ToolManager::DrawingViewToolMessage kind, UT_Point const& point, bool button)
{
    float pressure = 1.0f;
    return s.sceneTools->HandleToolMessage(
        kind, PL_Keyboard::Flags::FromBits(button ? PL_Keyboard::Flags::kLeftButton : 0u), &point, &pressure,
        1, s.view->GetWindow());
}

void BM_PegDragMove(benchmark::State& state)
{
    Scene* const s = Staging();
    if (!s)
    {
        state.SkipWithError("no OpenGL display");
        return;
    }
    s->MakeCurrent();
    s->SetFrame(0);
    // The children of the dragged peg are shown by their boxes (the program's default) or, with the range's
    // argument 1, by the outlines of their strokes (the preference "OutlineOnSelection").
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    bool const outlines = preferences->m_outlineOnSelection;
    preferences->m_outlineOnSelection = state.range(0) != 0;
    if (!s->Tools()->GetSettingsMgr()->IsPegOnlyMode())
        s->Tools()->OnPegOnlyMode();
    s->Redraw();
    UT_Point from;
    if (!FindDrawingPoint(*s, from))
    {
        state.SkipWithError("the camera view picks no drawing");
        return;
    }
    // In peg-only mode the press takes the drawing's peg; whichever it is, the drag moves it.
    std::vector<double> startEW;
    for (AS_PegLevelObj* const peg : s->pegs)
        startEW.push_back(peg->GetOffsetEW());
    Message(*s, DT_ToolManager::eButtonDown, from, true);
    VS_Canvas* const visual = s->window->GetVisualCanvas();
    unsigned const drawsBefore = visual->GetDrawCounter();
    SP_SceneCanvasAdapter const* const adapter = s->view->GetStagingAdapter();
    unsigned const giveBacksBefore = adapter ? adapter->GetKeptPart().GetGiveBacks() : 0;
    std::size_t keptBytes = 0;
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        // Back and forth, always further than the three-pixel dead zone from the press.
        UT_Point const to(from.x + (step % 2 ? 12 : 6), from.y + (step % 2 ? 6 : 3));
        Message(*s, DT_ToolManager::eMove, to, true);
        s->Redraw();
        if (adapter)
            keptBytes = std::max(keptBytes, adapter->GetKeptPart().GetBytes());
    }
    // How many times the view was drawn for each move.
    state.counters["draws"] = double(visual->GetDrawCounter() - drawsBefore) / double(step);
    // The levels the drag leaves where they are, kept as the picture's first part: the share of moves
    // drawn from it, the entries of the scene it holds and those the last move drew, and what it takes.
    if (adapter)
    {
        AS_DopeSheetKeptPart const& kept = adapter->GetKeptPart();
        state.counters["fromKept"] = double(kept.GetGiveBacks() - giveBacksBefore) / double(step);
        state.counters["keptEntries"] = double(kept.GetKeptEntries());
        state.counters["drawnEntries"] = double(kept.GetLastEntriesDrawn());
        state.counters["keptMiB"] = double(keptBytes) / (1024.0 * 1024.0);
    }
    bool moved = false;
    for (std::size_t p = 0; p < s->pegs.size(); ++p)
        moved = moved || s->pegs[p]->GetOffsetEW() != startEW[p];
    // The drag ends where it began, so that the pegs are where they were and the next run drags the same one.
    Message(*s, DT_ToolManager::eMove, from, true);
    Message(*s, DT_ToolManager::eButtonUp, from, false);
    s->Redraw();
    for (std::size_t p = 0; p < s->pegs.size(); ++p)
        if (s->pegs[p]->GetOffsetEW() != startEW[p])
            state.SkipWithError("the drag did not take the peg back where it was");
    preferences->m_outlineOnSelection = outlines;
    if (adapter && adapter->GetKeptPart().GetBytes() != 0)
        state.SkipWithError("the picture's kept part outlived the drag");
    if (!moved)
        state.SkipWithError("the drag moved no peg");
}
BENCHMARK(BM_PegDragMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_HoverCursor(benchmark::State& state)
{
    Scene* const s = Staging();
    if (!s)
    {
        state.SkipWithError("no OpenGL display");
        return;
    }
    s->MakeCurrent();
    s->SetFrame(0);
    int step = 0;
    for (auto _ : state)
    {
        // The view drawn again, as after any change: the pick cannot reuse its last picture.
        state.PauseTiming();
        s->Redraw();
        state.ResumeTiming();
        ++step;
        s->sceneTools->SetCurrentCursor(UT_Point(kViewWidth / 2 + step % 7, kViewHeight / 2 + step % 5));
    }
}
BENCHMARK(BM_HoverCursor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The view's frame beside the reference's, once before timing: "extent" is the width of the drawings in the
// reference's picture over their width in the view's (1 when the reference draws them at the view's size).
// ZVS_BENCH_PICTURES=folder keeps both pictures there, to look at.
void BM_QPainterStagingFrame(benchmark::State& state)
{
    Scene* const s = Staging();
    if (!s)
    {
        state.SkipWithError("no OpenGL display");
        return;
    }
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    s->MakeCurrent();
    s->SetFrame(0);
    QImage const view = s->widget->grabFramebuffer();
    DrawReference(image, s->frames.front());
    QRect const viewBox = DarkBox(view);
    QRect const referenceBox = DarkBox(image);
    state.counters["extent"] =
        viewBox.width() > 0 ? double(referenceBox.width()) / double(viewBox.width()) : 0.0;
    if (QString const folder = qEnvironmentVariable("ZVS_BENCH_PICTURES"); !folder.isEmpty())
    {
        view.save(folder + QStringLiteral("/staging_view.png"));
        image.save(folder + QStringLiteral("/staging_reference.png"));
    }
    for (auto _ : state)
    {
        DrawReference(image, s->frames.front());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterStagingFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The reference as it was before it drew at the view's scale (see kFieldFillingTheImage).
void BM_QPainterStagingFrameFieldFillingTheImage(benchmark::State& state)
{
    Scene* const s = Staging();
    if (!s)
    {
        state.SkipWithError("no OpenGL display");
        return;
    }
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        DrawReference(image, s->frames.front(), kFieldFillingTheImage);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterStagingFrameFieldFillingTheImage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

// Interactive playback: each iteration is one of the 240 frames, each with new drawings, so the time is per
// frame and every drawing is shown for the first time.
void BM_PlaybackFrame(benchmark::State& state)
{
    Scene* const s = Playback();
    if (!s)
    {
        state.SkipWithError("no OpenGL display");
        return;
    }
    s->MakeCurrent();
    s->sceneTools->OnInteractivePlaybackStart();
    int const frames = int(s->frames.size());
    VS_Canvas* const visual = s->window->GetVisualCanvas();
    unsigned const drawsBefore = visual->GetDrawCounter();
    int frame = 0;
    for (auto _ : state)
    {
        s->SetFrame(frame);
        s->Redraw();
        frame = (frame + 1) % frames;
    }
    s->sceneTools->OnInteractivePlaybackStop();
    state.counters["draws"] = double(visual->GetDrawCounter() - drawsBefore) / double(state.iterations());
}
BENCHMARK(BM_PlaybackFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

void BM_QPainterPlaybackFrame(benchmark::State& state)
{
    Scene* const s = Playback();
    if (!s)
    {
        state.SkipWithError("no OpenGL display");
        return;
    }
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    int const frames = int(s->frames.size());
    int frame = 0;
    for (auto _ : state)
    {
        DrawReference(image, s->frames[std::size_t(frame)]);
        benchmark::DoNotOptimize(image.constBits());
        frame = (frame + 1) % frames;
    }
}
BENCHMARK(BM_QPainterPlaybackFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);
} // namespace
} // namespace staging_view_bench
