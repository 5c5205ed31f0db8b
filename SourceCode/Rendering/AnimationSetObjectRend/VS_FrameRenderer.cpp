#include "VS_FrameRenderer.h"

#include "SP_CameraFrame.h"

#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DSDrawStrategies.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetRenderData.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_RendererAdaptor.h"
#include "SP_CameraFrame.h"
#include "SP_Cube.h"
#include "UT_Progress.h"
#include "UT_Rect.h"
#include "VL_View.h"
#include "VS_Canvas.h"

#include <vector>

namespace
{
// Attaches the scene's palettes to the context for one render and gives the previous ones back.
class PaletteBinding
{
public:
    PaletteBinding(CGraphicOps& ops, CDopeSheetObj const* scene) : m_ops(ops), m_scene(ops.GetSceneId())
    {
        m_previous = scene ? ops.AttachPalettes(scene->GetPalList(), scene->GetDopeSheetId())
                           : ops.AttachPalettes(nullptr, m_scene);
    }
    PaletteBinding(PaletteBinding const&) = delete;
    PaletteBinding& operator=(PaletteBinding const&) = delete;
    ~PaletteBinding() { m_ops.AttachPalettes(m_previous, m_scene); }

private:
    CGraphicOps& m_ops;
    AS_DopeSheetId m_scene;
    CM_PaletteList const* m_previous = nullptr;
};

// Reads what the drawing visitor would draw of a level, through the same visits, without drawing it.
class ContentKeyVisitor : public BaseVisitor,
                          public Visitor<AS_DopeSheetLevelObj, void>,
                          public Visitor<AS_BaseLevelElement, void>,
                          public Visitor<AS_DrawingLevelObj, void>,
                          public Visitor<AS_MediaLinkLevelObj, void>
{
public:
    ContentKeyVisitor(int frame, std::vector<void const*>& key) : m_frame(frame), m_key(key) {}

    void Visit(AS_DopeSheetLevelObj& level) override { m_key.push_back(&level); }
    void Visit(AS_BaseLevelElement& level) override
    {
        if (dynamic_cast<AS_MediaLinkLevelObj*>(&level))
            m_keyed = false;
        m_key.push_back(&level);
    }
    void Visit(AS_DrawingLevelObj& level) override
    {
        AS_DopeSheetDrawingObj* drawing = level.GetDrawing(m_frame);
        m_key.push_back(&level);
        m_key.push_back(drawing ? drawing->GetDrawingObj() : nullptr);
    }
    // A linked scene shows its own frames.
    void Visit(AS_MediaLinkLevelObj&) override { m_keyed = false; }

    bool Keyed() const { return m_keyed; }

private:
    int m_frame;
    std::vector<void const*>& m_key;
    bool m_keyed = true;
};

GR_RendererAdaptor* AdaptorOf(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->m_renderer : nullptr;
}
} // namespace

VS_FrameRenderer::VS_FrameRenderer() = default;

VS_FrameRenderer::~VS_FrameRenderer()
{
    ReleaseView();
}

void VS_FrameRenderer::ReleaseView()
{
    if (m_ownsView)
        delete m_view;
    m_view = nullptr;
    m_ownsView = false;
}

void VS_FrameRenderer::Setup(bool camera, unsigned width, unsigned height, VS_Canvas* canvas, VL_View* view,
                             GR_RendererAdaptor* adaptor, int depth)
{
    m_canvas = canvas;
    if (m_canvas)
    {
        m_canvas->Create(width, height, static_cast<unsigned>(depth));
        m_canvas->SetWindowPos(0, 0, width, height);
    }
    if (!m_ops)
    {
        m_ops = std::make_unique<CGraphicOps>();
        if (CGraphicOpsRend* const part = GR_GetRendPart(*m_ops))
        {
            part->m_renderer = adaptor ? adaptor : CGraphicOpsRend::DefaultRenderer();
            // Bone-deformed drawings become plain drawings before they are drawn.
            part->SetUseDeformationInterface(true);
            part->m_frameRendering = true;
        }
    }
    ReleaseView();
    m_view = view;
    m_camera = camera;
    if (camera)
    {
        if (!m_view)
        {
            m_view = new VL_CameraView(VL_CameraView::eFixedViewPoint, 1.0f);
            m_ownsView = true;
        }
        m_ops->SetRenderMode(false);
    }
    else
    {
        if (!m_view)
        {
            auto* drawingView = new VL_DrawingView();
            drawingView->SetWorldSize(static_cast<int>(UT_COORDINATE_WORLD_SIZE));
            m_view = drawingView;
            m_ownsView = true;
        }
        m_ops->SetRenderMode(true);
    }
    m_ops->SetWindowCoord(UT_Rect(0, 0, static_cast<int>(width), static_cast<int>(height)));
    if (VS_GraphicOpsRend* const part = VS_GetRendPart(*m_ops))
        part->SetView(m_view);
    m_view->SetAspectRatio(height ? static_cast<double>(width) / static_cast<double>(height) : 1.0);
}

void VS_FrameRenderer::SetRenderScene(CDopeSheetObj const* scene)
{
    if (scene == m_scene)
        return;
    m_order.reset();
    m_scene = scene;
    if (!scene)
        return;
    if (m_canvas)
    {
        VS_RGBA background = scene->GetBackgroundColor();
        background.a = 0;
        m_canvas->SetBackground(background);
    }
    if (!m_camera || !scene->GetSPCompositionOrder())
        return;
    auto copy = std::make_unique<AS_SPCompositionOrder>(*scene->GetSPCompositionOrder());
    for (int i = 0; i < copy->GetSize(); ++i)
        copy->SetConsidered(i, true);
    m_order = std::move(copy);
}

bool VS_FrameRenderer::Render(int frame, UT_Progress* progress)
{
    if (progress)
    {
        progress->PeekAndPump();
        if (progress->Cancelled())
            return false;
    }
    // Nothing to draw on, or nothing to draw: the canvas stays as it is.
    if (!m_ops || !m_canvas || !m_scene || !m_view)
        return false;
    GR_RendererAdaptor* const adaptor = AdaptorOf(*m_ops);
    if (!adaptor)
        return false;
    CGraphicOps& ops = *m_ops;
    PaletteBinding palettes(ops, m_scene);
    GR_GraphicOpsCanvas binding(ops, m_canvas);
    if (!m_canvas->BeginDraw(false, true, false))
        return false;
    adaptor->StartNewImage();

    auto* scene = const_cast<CDopeSheetObj*>(m_scene);
    if (!m_camera)
    {
        m_view->SetupGraphicOps(ops, frame);
        if (AS_SPCompositionOrder* order = scene->GetSPCompositionOrder())
        {
            int const count = order->GetVisibleSize(AS_COVisIdx::eExposureGroup);
            for (int i = 0; i < count; ++i)
                if (AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i))
                {
                    AS_DopeSheetLevelDrawVisitor visitor(ops, frame, m_drawer);
                    level->Accept(visitor);
                }
        }
    }
    else if (m_order)
    {
        auto* camera = dynamic_cast<AS_CameraLevelObj*>(scene->GetCurrentCamera());
        m_view->SetCamera(camera);
        // The picture shows the camera's whole frame, as the camera view does.
        auto const [width, height] = m_canvas->GetDimension();
        double const pictureAspect = height ? static_cast<double>(width) / static_cast<double>(height) : 1.0;
        m_view->FitCameraFrame(pictureAspect, camera ? SP_CameraFrame::AspectOf(camera) : pictureAspect);
        AS_DopeSheetRenderData data;
        AS_DopeSheetCompositor compositor;
        compositor.Compose(&data, m_order.get(), frame, DopeSheetLevelId(-1), camera, false, false, false,
                           true, VL_ViewType::eCameraView);
        SP_Cube cube;
        data.GetBoundingCube(cube);
        m_view->SetSceneCube(cube);
        m_view->SetCompositionOrder(m_order.get());
        m_view->SetupGraphicOps(ops, frame);
        AS_DopeSheetRenderer renderer;
        renderer.m_drawingDrawer = m_drawer;
        renderer.Draw(ops, data, nullptr);
    }

    bool const result = adaptor->FinishImage(progress);
    m_canvas->EndDraw(true);
    return result;
}

bool VS_FrameRenderer::Render(AS_CellIterator const& iterator, UT_Progress* progress)
{
    if (m_camera)
        return Render(iterator.GetCurrentFrame(), progress);
    if (!m_ops || !m_canvas || !m_view)
        return false;
    GR_RendererAdaptor* const adaptor = AdaptorOf(*m_ops);
    if (!adaptor)
        return false;
    CGraphicOps& ops = *m_ops;
    PaletteBinding palettes(ops, iterator.GetDopeSheet());
    GR_GraphicOpsCanvas binding(ops, m_canvas);
    if (!m_canvas->BeginDraw(false, true, false))
        return false;
    adaptor->StartNewImage();
    AS_CellIterator cells(iterator);
    int const frame = cells.GetCurrentFrame();
    m_view->SetupGraphicOps(ops, frame);
    std::vector<AS_DopeSheetLevelObj*> levels;
    do
    {
        if (AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr())
            levels.push_back(level);
    } while (cells.NextLevel());
    // The first selected level is drawn last, on top.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    {
        AS_DopeSheetLevelDrawVisitor visitor(ops, frame, m_drawer);
        (*it)->Accept(visitor);
    }
    bool const result = adaptor->FinishImage(progress);
    m_canvas->EndDraw(true);
    return result;
}

bool VS_FrameRenderer::GetContentKey(AS_CellIterator const& iterator, std::vector<void const*>& key) const
{
    key.clear();
    // The drawing view looks the same on every frame; bones bend drawings frame by frame.
    if (m_camera || !m_ops || m_ops->m_deformation || !dynamic_cast<VL_DrawingView const*>(m_view))
        return false;
    key.push_back(iterator.GetDopeSheet());
    AS_CellIterator cells(iterator);
    int const frame = cells.GetCurrentFrame();
    ContentKeyVisitor visitor(frame, key);
    do
    {
        if (AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr())
            level->Accept(visitor);
        else
            key.push_back(nullptr);
    } while (cells.NextLevel() && visitor.Keyed());
    return visitor.Keyed();
}

std::pair<unsigned, unsigned> VS_FrameRenderer::GetCanvasSize() const
{
    return m_canvas ? m_canvas->GetDimension() : std::pair<unsigned, unsigned>(0, 0);
}
