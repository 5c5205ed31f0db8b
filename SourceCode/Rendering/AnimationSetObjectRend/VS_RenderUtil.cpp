#include "VS_RenderUtil.h"

#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingDrawIntrf.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_DrawingObj.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_RendererAdaptor.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_Rect.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_FrameRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
double const kHalfWorld = 2500.0;

GR_Box2d Box(double left, double bottom, double right, double top)
{
    GR_Box2d box;
    box.AddClosed(GR_Point2d(left, bottom));
    box.AddClosed(GR_Point2d(right, top));
    return box;
}
} // namespace

VS_RenderUtil::Region VS_RenderUtil::DrawingRegion(GR_DrawingObj const& drawing, CDopeSheetObj const* scene,
                                                   bool fitCamera, bool margin)
{
    Region region;
    if (fitCamera && UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ConfiguredThumbnailSize))
    {
        AS_DopeSheetLevelObj* level = nullptr;
        if (scene)
            level = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        auto const* camera = dynamic_cast<AS_CameraLevelObj const*>(level);
        if (!camera || !(camera->GetHeight() > 0.0) || !(camera->GetWidth() > 0.0))
        {
            region.m_box = Box(-kHalfWorld, -kHalfWorld, kHalfWorld, kHalfWorld);
        }
        else
        {
            double const ratio = camera->GetWidth() / camera->GetHeight();
            if (ratio > 1.0)
                region.m_box = Box(-kHalfWorld, -kHalfWorld / ratio, kHalfWorld, kHalfWorld / ratio);
            else
                region.m_box = Box(-kHalfWorld * ratio, -kHalfWorld, kHalfWorld * ratio, kHalfWorld);
        }
        region.m_visibleSize = static_cast<int>(std::ceil(region.m_box.GetHeight()));
        return region;
    }
    region.m_box = drawing.GetWorldBBox();
    if (region.m_box.IsEmpty())
        return region;
    if (margin)
        region.m_box.Enlarge(100.0);
    region.m_visibleSize =
        static_cast<int>(std::ceil(std::max(region.m_box.GetWidth(), region.m_box.GetHeight())));
    return region;
}

void VS_RenderUtil::RenderDrawing(GR_DrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                                  VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitCamera,
                                  bool margin, AS_DrawingDrawIntrf* drawer)
{
    if (!canvas)
        return;
    CGraphicOps ops;
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    if (part)
        part->m_renderer = adaptor ? adaptor : CGraphicOpsRend::DefaultRenderer();
    VL_DrawingView view(1.0f);
    if (scene)
        ops.AttachPalettes(scene->GetPalList(), scene->GetDopeSheetId());

    if (!drawing)
    {
        // A cell whose drawing holds nothing yet is an empty picture on the background, as a drawing with
        // nothing in it is; the canvas would otherwise keep the colour it was made with.
        canvas->SetBackground(background);
        if (canvas->BeginDraw(false, true, false))
            canvas->EndDraw(true);
        return;
    }

    auto const [width, height] = canvas->GetDimension();
    ops.SetWindowCoord(UT_Rect(0, 0, static_cast<int>(width), static_cast<int>(height)));
    canvas->SaveGraphicState();

    Region const region = DrawingRegion(*drawing, scene, fitCamera, margin);
    if (region.m_visibleSize > 0)
    {
        view.SetWorldSize(region.m_visibleSize);
        GR_Point2d const centre = region.m_box.GetCenter();
        view.SetCenter(centre.x, centre.y);
    }
    view.SetAspectRatio(height ? static_cast<double>(width) / static_cast<double>(height) : 1.0);
    GR_GraphicOpsCanvas binding(ops, canvas);
    view.SetupGraphicOps(ops, 0);
    canvas->SetBackground(background);

    if (canvas->BeginDraw(false, true, false))
    {
        GR_RendererAdaptor* const back = part ? part->m_renderer : nullptr;
        if (back)
            back->StartNewImage();
        // Thumbnails and previews that name no drawer of their own draw as the scenes do.
        (drawer ? *drawer : AS_DecoratorDrawingDrawer::Instance()).DrawDrawing(ops, *drawing, false);
        if (back)
            back->FinishImage(nullptr);
        canvas->EndDraw(true);
    }
    canvas->RestoreGraphicState();
}

void VS_RenderUtil::RenderDrawing(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                                  VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitCamera,
                                  bool margin, AS_DrawingDrawIntrf* drawer)
{
    RenderDrawing(drawing ? drawing->GetDrawingObj() : nullptr, scene, canvas, background, adaptor, fitCamera,
                  margin, drawer);
}

bool VS_RenderUtil::RenderMedia(VS_FrameRenderer& renderer, AS_MediaObj* media, unsigned frame)
{
    AS_CellIterator iterator;
    if (!media || !media->GetCellIterator(iterator) || !iterator.GetDopeSheet())
        return false;
    CDopeSheetObj* scene = iterator.GetDopeSheet();
    auto const [width, height] = renderer.GetCanvasSize();
    // The default camera takes the target's size for this picture only.
    scene->AddDefaultLevels(static_cast<int>(width), static_cast<int>(height));
    AS_DopeSheetLevelObj* const previousCamera = scene->GetCurrentCamera();
    auto* camera = dynamic_cast<AS_CameraLevelObj*>(scene->GetDefaultCamera());
    double savedWidth = 0.0;
    double savedHeight = 0.0;
    if (camera)
    {
        scene->SetCurrentCamera(camera);
        savedWidth = camera->GetWidth();
        savedHeight = camera->GetHeight();
        camera->SetWidth(width);
        camera->SetHeight(height);
    }
    renderer.SetRenderScene(scene);
    renderer.Render(static_cast<int>(frame), nullptr);
    renderer.SetRenderScene(nullptr);
    if (camera)
    {
        camera->SetWidth(savedWidth);
        camera->SetHeight(savedHeight);
    }
    scene->SetCurrentCamera(previousCamera);
    return true;
}

bool VS_RenderUtil::RenderMediaAsSceneOrDrawing(VS_Canvas* canvas, VS_RGBA const& background,
                                                GR_RendererAdaptor* adaptor, VS_FrameRenderer& renderer,
                                                AS_MediaObj* media, unsigned frame, bool fitCamera,
                                                bool margin)
{
    AS_CellIterator iterator;
    if (media && media->GetCellIterator(iterator) && iterator.GetCompOrder())
    {
        AS_SPCompositionOrder const* order = iterator.GetCompOrder();
        if (order->GetVisibleSize(AS_COVisIdx::eAllGroup) == 1)
        {
            auto* level =
                dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(AS_COVisIdx::eAllGroup, 0));
            if (level)
            {
                RenderDrawing(level->GetDrawing(static_cast<int>(frame)), iterator.GetDopeSheet(), canvas,
                              background, adaptor, fitCamera, margin, renderer.GetDrawingDrawer());
                return true;
            }
        }
    }
    return RenderMedia(renderer, media, frame);
}
