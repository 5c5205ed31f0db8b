// While the select tool drags a peg in the camera view, the view keeps its picture as it is before the first
// level the drag moves (colour, depth and stencil) and draws only the levels from there on at each move. On a
// real OpenGL canvas (Mesa's software rasteriser on a private Xvfb display): what the copy keeps, that a move
// drawn from it is the picture every level drawn again makes, byte for byte, that a change reaching a kept
// level throws it away (and the picture is still right), and that it goes once the drag ends. The rest of
// this binary runs on the offscreen platform, which has no OpenGL, so these run in a second run of the binary
// on the X server.
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "DT_DrawingToolManager.h"
#include "EventWait.h"
#include "GR_BezierPath2d.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "PL_Keyboard.h"
#include "PL_Window.h"
#include "PR_Preferences.h"
#include "SPO_SettingsMgr.h"
#include "SP_PickableLevelObj.h"
#include "SP_SceneCanvasAdapter.h"
#include "SP_ScenePlanningToolManager.h"
#include "UT_Progress.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_FrameworkGL.h"
#include "ZVSAppCommandInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXvfb.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace scene_kept_part_test
{
namespace
{

char const* const kChildVariable = "ZVS_SCENE_KEPT_PART_CHILD";
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr double kFieldWidth = 320.0;
constexpr double kFieldHeight = 240.0;

bool IsChild()
{
    return qgetenv(kChildVariable) == "1";
}

struct PrepareOpenGLInTheChild
{
    PrepareOpenGLInTheChild()
    {
        if (IsChild())
            VS_FrameworkGL::PrepareApplication();
    }
} const g_prepareOpenGL;

// Thick arcs and filled loops spread over one side of the field (x from x0 to x1), over each other.
void FillDrawing(GR_VectorDrawingObj* drawing, std::mt19937& random, double x0, double x1)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(CM_ColorId_t(5));
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    for (int i = 0; i < 24; ++i)
    {
        bool const loop = i % 3 == 0;
        GR_Point2d const centre(x0 + (x1 - x0) * unit(random), (unit(random) - 0.5) * kFieldHeight * 0.8);
        GR_BezierPath2d path;
        if (loop)
        {
            double const radius = 10.0 + 12.0 * unit(random);
            for (int k = 0; k <= 8; ++k)
            {
                double const angle = 2.0 * M_PI * k / 8.0;
                double const r = k % 2 == 0 ? radius : radius / std::cos(M_PI / 8.0);
                path.Append(GR_Point2d(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)),
                            k % 2 == 0);
            }
        }
        else
        {
            double const heading = unit(random) * 2.0 * M_PI;
            for (int k = 0; k <= 4; ++k)
            {
                double const s = (k / 4.0 - 0.5) * 50.0;
                path.Append(GR_Point2d(centre.x + s * std::cos(heading),
                                       centre.y + s * std::sin(heading) + (k % 2 ? 12.0 : 0.0)),
                            k % 2 == 0);
            }
        }
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 2.5f, true));
        if (loop)
        {
            data.SetColor(GR_StrokeData::FirstSide, fill);
            data.SetColor(GR_StrokeData::SecondSide, fill);
        }
        access.Insert(data, layer);
    }
    access.EndOperations(true);
    layer->UpdateTopology();
}

class App : public ZVSAppCommandInterface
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

void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                        parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
}

// A scene of two pegs side by side, three drawing levels under each (the first three on the left half of the
// camera's field, the others on the right, reaching over the middle), in a camera view of 320 x 240 pixels
// with the scene-planning tools, the select tool in peg-only mode (a press on a drawing takes its peg).
class SceneKeptPartOnTheDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsChild())
            GTEST_SKIP() << "runs in the second run of the binary, on the X server";
        GR_TopologyEngine::Install();
        SP_PickableLevelObjFactoryImpl::Install();
        VS_FrameworkGL::GetInstance();
        CScrollDrawView::s_useOpenGL = CScrollDrawView::OpenGLAvailable();
        ASSERT_TRUE(CScrollDrawView::s_useOpenGL);
        outlines = PR_Preferences::GetInstance()->m_outlineOnSelection;
        PR_Preferences::GetInstance()->m_outlineOnSelection = false;

        project = std::make_unique<CAnimationSetObj>();
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        CAnimationSetObj::s_pAS = project.get();
        auto* const camera = AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene->GetNextLevelId(), 1,
                                                            int(kFieldWidth), int(kFieldHeight));
        AddLevel(*scene, camera, nullptr);
        scene->SetCurrentCamera(camera);
        for (int p = 0; p < 2; ++p)
        {
            pegs.push_back(AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene->GetNextLevelId(), 1));
            AddLevel(*scene, pegs.back(), nullptr);
        }
        for (int l = 0; l < 6; ++l)
        {
            levels.push_back(
                AS_VectorGraphicLevelObj::BuildLevel(UT_String("Drawing"), scene->GetNextLevelId()));
            AddLevel(*scene, levels.back(), pegs[std::size_t(l / 3)]);
        }
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
        std::mt19937 random(7);
        for (std::size_t l = 0; l < levels.size(); ++l)
        {
            AS_GlobalCellIteratorObservable.Initialize(scene, order);
            AS_GlobalCellIteratorObservable.SetSelection(levels[l]);
            AS_GlobalCellIteratorObservable.SetCurrentPos(
                0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                               levels[l]->GetLevelId()));
            AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
            auto* const drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->CreateDrawing()) : nullptr;
            ASSERT_NE(drawing, nullptr);
            drawings.push_back(drawing);
            // The right half reaches over the middle, so that the moved levels cover kept ones.
            bool const left = l < 3;
            FillDrawing(drawing, random, left ? -kFieldWidth * 0.45 : -kFieldWidth * 0.1,
                        left ? kFieldWidth * 0.1 : kFieldWidth * 0.45);
        }
        AS_GlobalCellIteratorObservable.SetSelection(levels.front());
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                           levels.front()->GetLevelId()));

        drawingTools = SmPtr<DT_DrawingToolManager>(new DT_DrawingToolManager(project.get()));
        sceneTools = SmPtr<DT_ToolManager>(new SP_ScenePlanningToolManager(project.get(), settings.get()));
        drawingTools->SetTwinToolManager(sceneTools.get());
        sceneTools->SetTwinToolManager(drawingTools.get());
        auto parameters = std::make_unique<VL_CameraView>();
        parameters->SetCamera(camera);
        auto made = std::make_unique<CMainSceneView>(project.get(), settings.get(), true, "CameraView");
        view = made.get();
        environment =
            std::make_unique<ZVSEditorEnvironment>(ZVSEditorEnvironment::CameraViewName(), drawingTools,
                                                   sceneTools, std::move(parameters), std::move(made));
        window = std::make_unique<CScrollDrawView>(nullptr, "CameraEditor");
        window->SetEditorEnvironment(environment.get());
        Tools().SetCameraView(view);
        Tools().SetCurrentView(view);
        sceneTools->SetCurrentToolManager(true);
        Tools().SelectTool(SP_ScenePlanningToolManager::eSelectTool);
        if (!Tools().GetSettingsMgr()->IsPegOnlyMode())
            Tools().OnPegOnlyMode();
        app.m_view = view;
        app.m_sceneTools = sceneTools.get();
        app.m_drawingTools = drawingTools.get();
        previousApp = ZVSAppCommandInterface::_instance;
        ZVSAppCommandInterface::_instance = &app;

        window->resize(kWidth, kHeight);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        widget = dynamic_cast<ZVSCanvasGL*>(window->GetCanvasWidget());
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(test_support::WaitUntil([&] { return widget->isValid(); }));
        adapter = view->GetStagingAdapter();
        ASSERT_NE(adapter, nullptr);
        Redraw();
    }

    void TearDown() override
    {
        if (!IsChild())
            return;
        PR_Preferences::GetInstance()->m_outlineOnSelection = outlines;
        ZVSAppCommandInterface::_instance = previousApp;
        if (window)
            window->hide();
        window.reset();
        environment.reset();
        AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }

    SP_ScenePlanningToolManager& Tools()
    {
        return *dynamic_cast<SP_ScenePlanningToolManager*>(sceneTools.get());
    }
    AS_DopeSheetKeptPart const& Kept() const { return adapter->GetKeptPart(); }

    // The view drawn now, as its paint does, and its picture read back.
    std::vector<unsigned char> Redraw()
    {
        widget->makeCurrent();
        view->HandlePaintEvent();
        QOpenGLFunctions* const gl = QOpenGLContext::currentContext()->functions();
        gl->glFinish();
        std::vector<unsigned char> pixels(4u * std::size_t(widget->width()) * std::size_t(widget->height()));
        gl->glBindFramebuffer(GL_FRAMEBUFFER, widget->defaultFramebufferObject());
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl->glReadPixels(0, 0, widget->width(), widget->height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    bool Message(DT_ToolManager::DrawingViewToolMessage kind, UT_Point const& point, bool button)
    {
        float pressure = 1.0f;
        return sceneTools->HandleToolMessage(
            kind, PL_Keyboard::Flags::FromBits(button ? PL_Keyboard::Flags::kLeftButton : 0u), &point,
            &pressure, 1, view->GetWindow());
    }

    // A point of the view where a level of the right half is picked.
    bool PointOnTheRight(UT_Point& found)
    {
        for (int y = 20; y < widget->height() - 20; y += 2)
            for (int x = widget->width() * 3 / 4; x > widget->width() / 2; x -= 2)
                if (auto* picked =
                        dynamic_cast<SP_PickableLevelObj*>(view->PerformPicking(UT_Point(x, y), false)))
                    for (std::size_t l = 3; l < levels.size(); ++l)
                        if (picked->GetLevelObj() == levels[l])
                        {
                            found = UT_Point(x, y);
                            return true;
                        }
        return false;
    }

    // Every drawing's stamp changes, which its look does not: the next picture draws every level again.
    void TouchEveryDrawing()
    {
        for (GR_VectorDrawingObj* drawing : drawings)
            drawing->UpdateModificationFlags();
    }

    std::size_t ViewBytes() const
    {
        return 8u * std::size_t(widget->width()) * std::size_t(widget->height());
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::vector<AS_PegLevelObj*> pegs;
    std::vector<AS_DopeSheetLevelObj*> levels;
    std::vector<GR_VectorDrawingObj*> drawings;
    std::unique_ptr<SPO_SettingsMgr> settings;
    SmPtr<DT_DrawingToolManager> drawingTools;
    SmPtr<DT_ToolManager> sceneTools;
    std::unique_ptr<ZVSEditorEnvironment> environment;
    std::unique_ptr<CScrollDrawView> window;
    CMainSceneView* view = nullptr;
    ZVSCanvasGL* widget = nullptr;
    SP_SceneCanvasAdapter const* adapter = nullptr;
    App app;
    ZVSAppCommandInterface* previousApp = nullptr;
    bool outlines = true;
};

} // namespace

TEST_F(SceneKeptPartOnTheDisplay, ADragDrawsOnlyWhatItMovesAndShowsTheSamePicture)
{
    UT_Point from;
    ASSERT_TRUE(PointOnTheRight(from));
    ASSERT_TRUE(Message(DT_ToolManager::eButtonDown, from, true));
    Redraw();
    EXPECT_EQ(Kept().GetKeptEntries(), 0u) << "a press moves nothing";

    // The first move tells what it moved; the second keeps what lies before it.
    ASSERT_TRUE(Message(DT_ToolManager::eMove, UT_Point(from.x + 10, from.y + 4), true));
    Redraw();
    ASSERT_TRUE(Message(DT_ToolManager::eMove, UT_Point(from.x + 14, from.y + 6), true));
    Redraw();
    EXPECT_EQ(Kept().GetKeeps(), 1u);
    // The three levels of the other peg come before those the drag moves; the pegs' gizmos after them are
    // always drawn.
    EXPECT_EQ(Kept().GetKeptEntries(), 3u);
    EXPECT_EQ(Kept().GetBytes(), ViewBytes()) << "colour, depth and stencil of the whole view";

    // A later move begins from it and draws only the rest.
    ASSERT_TRUE(Message(DT_ToolManager::eMove, UT_Point(from.x + 20, from.y + 9), true));
    unsigned const giveBacks = Kept().GetGiveBacks();
    std::vector<unsigned char> const fromKept = Redraw();
    EXPECT_EQ(Kept().GetGiveBacks(), giveBacks + 1);
    EXPECT_EQ(Kept().GetLastEntriesDrawn(), 6u) << "three levels, two pegs and the view's camera";
    EXPECT_EQ(Kept().GetKeptEntries(), 3u);

    // A change of a kept level's drawing (its stamp, not its look) throws the copy away: every level is
    // drawn again, and that picture is the one the copy gave.
    TouchEveryDrawing();
    std::vector<unsigned char> const direct = Redraw();
    EXPECT_EQ(Kept().GetGiveBacks(), giveBacks + 1) << "the copy did not serve";
    EXPECT_EQ(Kept().GetLastEntriesDrawn(), 9u) << "every entry drawn";
    EXPECT_EQ(Kept().GetKeptEntries(), 0u);
    EXPECT_EQ(Kept().GetBytes(), 0u) << "the copy that no longer serves goes";
    ASSERT_EQ(direct.size(), fromKept.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < direct.size(); ++i)
        differing += direct[i] != fromKept[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "the picture from the kept part is the direct one, byte for byte";
    bool drawnOn = false;
    for (std::size_t i = 0; i + 3 < direct.size() && !drawnOn; i += 4)
        drawnOn = direct[i] != direct[0] || direct[i + 1] != direct[1] || direct[i + 2] != direct[2];
    EXPECT_TRUE(drawnOn) << "the levels are drawn";

    // The next move keeps the other peg's levels again.
    ASSERT_TRUE(Message(DT_ToolManager::eMove, UT_Point(from.x + 24, from.y + 11), true));
    Redraw();
    EXPECT_EQ(Kept().GetKeptEntries(), 3u);

    // The drag ends: the next picture draws everything and the copy goes.
    ASSERT_TRUE(Message(DT_ToolManager::eButtonUp, UT_Point(from.x + 24, from.y + 11), false));
    Redraw();
    EXPECT_EQ(Kept().GetKeptEntries(), 0u);
    EXPECT_EQ(Kept().GetBytes(), 0u) << "the copy went with the drag";
    EXPECT_EQ(Kept().GetLastEntriesDrawn(), 9u);
}

// Every move of a drag drawn from the kept part is the picture a direct draw of the same positions makes.
TEST_F(SceneKeptPartOnTheDisplay, EveryMoveFromTheKeptPartIsTheDirectPicture)
{
    UT_Point from;
    ASSERT_TRUE(PointOnTheRight(from));
    ASSERT_TRUE(Message(DT_ToolManager::eButtonDown, from, true));
    Redraw();
    int compared = 0;
    for (int step = 1; step <= 10; ++step)
    {
        ASSERT_TRUE(Message(DT_ToolManager::eMove, UT_Point(from.x + 5 + 3 * step, from.y + 2 * step), true));
        unsigned const giveBacks = Kept().GetGiveBacks();
        std::vector<unsigned char> const shown = Redraw();
        if (Kept().GetGiveBacks() == giveBacks)
            continue;
        // The same positions drawn whole (the copy then goes, and the next move keeps it again).
        TouchEveryDrawing();
        std::vector<unsigned char> const direct = Redraw();
        EXPECT_EQ(Kept().GetLastEntriesDrawn(), 9u) << "move " << step;
        EXPECT_TRUE(shown == direct) << "move " << step;
        ++compared;
    }
    EXPECT_GE(compared, 4);
    ASSERT_TRUE(Message(DT_ToolManager::eButtonUp, UT_Point(from.x + 35, from.y + 20), false));
    Redraw();
    EXPECT_EQ(Kept().GetBytes(), 0u);
}

TEST(SceneKeptPart, DragsDrawOnlyWhatTheyMoveAndShowTheSamePicture)
{
    if (IsChild())
        GTEST_SKIP() << "the second run itself";
    QByteArray const platform = qgetenv("QT_QPA_PLATFORM");
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    qputenv("QT_QPA_PLATFORM", platform);
    if (!server.Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Running()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kChildVariable, "SceneKeptPartOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 2 tests"), std::string::npos) << run.output;
}

} // namespace scene_kept_part_test
