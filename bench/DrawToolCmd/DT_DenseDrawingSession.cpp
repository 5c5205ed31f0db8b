#include "DT_DenseDrawingSession.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "CM_PaletteList.h"
#include "DT_Commands.h"
#include "DT_CurrentDrawingCanvasObj.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "PL_Window.h"
#include "UT_Config.h"
#include "UT_Progress.h"
#include "UT_UndoRedoManager.h"
#include "VS_CanvasGLQt.h"
#include "VS_Framework.h"
#include "VS_FrameworkGL.h"
#include "VS_Matrix.h"
#include "VS_PickingCanvas.h"
#include "VS_VectorizationCanvas.h"
#include "ZVSAppCommandInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSCoreConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace dense_drawing
{
namespace
{
// What the tools ask of the application: the drawing view has the focus and the one tool manager is current,
// so that undo and redo put the tools back as the program does.
class BenchApp : public ZVSAppCommandInterface
{
public:
    explicit BenchApp(Session& session) : m_session(session) {}
    CCanvasViewInterface* CanvasWndWithFocus() override { return m_session.view.get(); }
    bool XSheetInFocus() override { return false; }
    bool DrawingViewInFocus() override { return true; }
    void EnableTabletContext(bool) override {}
    // The drawing view is the one editor and the tools' own view, which the program only asks to repaint
    // (keeping its kept artwork): the benchmarks draw it themselves.
    void RefreshAllEditors(CCanvasViewInterface*) override {}
    DT_ToolManager* GetCurrentToolManager() override { return m_session.tools.get(); }
    DT_DrawingToolManager* GetDrawingToolManager() override { return m_session.tools.get(); }
    std::unique_ptr<UT_Progress> GetSoftenEdgesPars(int&, int&, bool&) override { return nullptr; }
    bool InPlayback() override { return false; }
    bool LibraryIsVisible() override { return false; }
    void DynamicToolProperties(bool, int) override {}

private:
    Session& m_session;
};
} // namespace

GR_BezierPath2d Arc(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;)
    {
        GR_Point2d const centre(unit(random) * kWidth, unit(random) * kHeight);
        double const length = 20.0 + 30.0 * unit(random);
        double const heading = unit(random) * 2.0 * M_PI;
        double const bend = (unit(random) - 0.5) * M_PI / 2.0;
        GR_BezierPath2d path;
        GR_Box2d box;
        for (int k = 0; k <= 6; ++k)
        {
            double const s = (k / 6.0 - 0.5) * length;
            double const angle = heading + bend * (k / 6.0 - 0.5);
            GR_Point2d p(centre.x + s * std::cos(angle), centre.y + s * std::sin(angle));
            p.Round(1.0 / 1024.0);
            path.Append(p, k % 2 == 0);
            box.AddClosed(p);
        }
        bool const inCorner = box.GetMax().x >= kWidth - 202.0 && box.GetMax().y >= kHeight - 202.0;
        bool const inside = box.GetMin().x > 0.0 && box.GetMin().y > 0.0 && box.GetMax().x < kWidth &&
                            box.GetMax().y < kHeight;
        if (!inCorner && inside)
            return path;
    }
}

void Session::Finish()
{
    widget->makeCurrent();
    QOpenGLContext::currentContext()->functions()->glFinish();
}

Session* TheSession()
{
    static Session& session = *new Session;
    static bool started = false;
    if (started)
        return session.widget ? &session : nullptr;
    started = true;
    if (qgetenv("DISPLAY").isEmpty())
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "xcb");
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    // The program's start-up fills the registries the tool manager makes its tools from.
    DT_RegisterToolsAndCommands();
    CM_InstallColorCanvasObjRegistration();
    GR_InstallGraphicOpsRendFactory();
    GR_TopologyEngine::Install();
    VS_FrameworkGL::PrepareApplication();
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    new QApplication(argc, argv);
    session.widget = new ZVSCanvasGL();
    session.widget->resize(kViewWidth, kViewHeight);
    session.widget->show();
    QElapsedTimer timer;
    timer.start();
    while (!session.widget->isValid() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!session.widget->isValid())
    {
        session.widget = nullptr;
        return nullptr;
    }
    session.widget->makeCurrent();
    session.gl = std::make_unique<VS_CanvasGLQt>();
    session.gl->Create(session.widget);
    session.gl->SetWindowPos(0, 0, kViewWidth, kViewHeight);

    // A project with one vector level whose drawing at frame 0 is the dense one.
    session.project = std::make_unique<CAnimationSetObj>();
    session.scene = new CDopeSheetObj();
    AS_DopeSheetId const id = session.project->GetNextDopeSheetId();
    session.scene->Initialize(id, UT_String("Scene"), session.project->GetMainPaletteList());
    session.project->AddDopeSheet(session.scene, -1);
    session.project->GetMainPaletteList()->AddNewScene(id);
    session.project->SetCurrentDopeSheet(session.scene, CAnimationSetObj::eScene);
    AS_DopeSheetLevelObj* const level =
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Dense"), session.scene->GetNextLevelId());
    session.scene->AddLevel(level, false);
    AS_SPCompositionOrder* const order = session.scene->GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    AS_GlobalCellIteratorObservable.Initialize(session.scene, order);
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                       level->GetLevelId()));
    AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
    session.drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->CreateDrawing());
    {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(session.drawing);
        std::mt19937 random(7);
        UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(CM_ColorId_t(5));
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        for (int i = 0; i < kStrokes; ++i)
        {
            GR_StrokeData data;
            data.SetPath(Arc(random));
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 1.5f, true));
            if (i % 4 == 0)
                data.SetColor(GR_StrokeData::SecondSide, fill);
            access.Insert(data, layer);
        }
        access.EndOperations(true);
        layer->UpdateTopology();
    }

    // The view: 1920 x 1080 model units on 1440 x 900 pixels, y up, drawn through the OpenGL canvas.
    session.view = std::make_unique<View>();
    CGraphicOps& ops = session.view->ops;
    ops.SetWindowCoord(UT_Rect(0, 0, kViewWidth, kViewHeight));
    VS_Matrix projection;
    projection.OrthoMatrix(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 1.0f);
    ops.SetProjectionMatrix(projection);
    GR_GetRendPart(ops)->SetVisualCanvas(session.gl.get());
    session.view->canvas.SetWindow(nullptr, session.gl.get());
    VS_Framework* const framework = VS_Framework::m_pInst;
    session.view->picking = framework ? framework->CreatePickingCanvas(kViewWidth, kViewHeight)
                                      : new VS_PickingCanvas(kViewWidth, kViewHeight, false);

    session.tools = std::make_unique<DT_DrawingToolManager>(session.project.get());
    // The current cell's drawing, drawn by the drawing view's own canvas object, is the artwork the view
    // keeps as its backdrop.
    session.view->canvas.AddCanvasObj(new DT_CurrentDrawingCanvasObj(session.tools.get()));
    session.view->canvas.SetBackdropObjectCount(1);
    ZVSAppCommandInterface::_instance = new BenchApp(session);
    session.tools->SetDrawingView(session.view.get());
    session.tools->SetCurrentToolManager(true);
    session.view->canvas.Draw(ops);
    session.Finish();
    return &session;
}
} // namespace dense_drawing
