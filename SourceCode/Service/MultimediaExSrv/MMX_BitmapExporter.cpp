#include "MMX_BitmapExporter.h"

#include "AS_CellIterator.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "CAnimationSetObj.h"
#include "SR_BitMapRenderer.h"
#include "UT_Progress.h"
#include "VL_View.h"
#include "VS_Canvas.h"

#include <QCoreApplication>

#include <vector>

namespace
{
// The side of the world a new drawing view shows: 5000 units, the width of 24 fields.
constexpr int kDrawingWorldSize = 5000;

// The frame renderer's colour depth for every export picture.
constexpr int kRenderDepth = 32;

std::pair<unsigned, unsigned> SizeOf(VS_Canvas* canvas)
{
    return canvas ? canvas->GetDimension() : std::pair<unsigned, unsigned>(0, 0);
}
} // namespace

MMX_BitmapExporter::MMX_BitmapExporter(SR_BitMapRenderer* renderer, VS_Canvas* canvas,
                                       AS_SceneExportIterator const& scenes, VL_View* view)
    : m_renderer(renderer), m_canvas(canvas), m_scenes(scenes)
{
    if (m_scenes.InScenePlanning())
    {
        m_view = new VL_CameraView(VL_CameraView::eFixedViewPoint, 1.0f);
        m_ownsView = true;
    }
    else if (view)
        m_view = view;
    else
    {
        auto* drawingView = new VL_DrawingView();
        drawingView->SetWorldSize(kDrawingWorldSize);
        m_view = drawingView;
        m_ownsView = true;
    }
    auto const [width, height] = SizeOf(canvas);
    m_frameRenderer.Setup(m_scenes.InScenePlanning(), width, height, canvas, m_view, renderer, kRenderDepth);
    m_frameRenderer.SetDrawingDrawer(&AS_DecoratorDrawingDrawer::Instance());
}

MMX_BitmapExporter::~MMX_BitmapExporter()
{
    // The frame renderer lets go of the scene before the view it looks through goes.
    m_frameRenderer.SetRenderScene(nullptr);
    if (m_ownsView)
        delete m_view;
}

bool MMX_BitmapExporter::Locate(int index, AS_SceneExportIterator& scenes, AS_CellIterator& iterator,
                                int& frame)
{
    while (scenes.GetNextIterator(iterator))
    {
        if (scenes.HasExportRange())
        {
            std::vector<int> const range = scenes.GetExportRange(iterator);
            if (index <= static_cast<int>(range.size()) - 1)
            {
                frame = range[static_cast<std::size_t>(index)];
                return true;
            }
            index -= static_cast<int>(range.size());
            continue;
        }
        int const top = iterator.GetTopFrame();
        int const bottom = iterator.GetBottomFrame();
        if (top + index <= bottom)
        {
            frame = top + index;
            return true;
        }
        index -= bottom - top + 1;
    }
    return false;
}

int MMX_BitmapExporter::RenderFrame(int index, UT_Progress* progress)
{
    AS_CellIterator iterator;
    AS_SceneExportIterator scenes(m_scenes);
    if (progress)
        progress->PeekAndPump();
    int frame = 0;
    if (!Locate(index, scenes, iterator, frame))
        return kEndOfFile;
    m_frameRenderer.SetRenderScene(iterator.GetDopeSheet());
    if (progress)
        progress->SetMsg(
            UT_String(QCoreApplication::translate("QObject", "Exporting and compositing Images...")));
    iterator.SetCurrentFrame(frame);
    return m_frameRenderer.Render(iterator, progress) ? 0 : kUserCanceled;
}

bool MMX_BitmapExporter::GetContentKey(int index, std::vector<void const*>& key) const
{
    key.clear();
    AS_CellIterator iterator;
    AS_SceneExportIterator scenes(m_scenes);
    int frame = 0;
    if (!Locate(index, scenes, iterator, frame))
        return false;
    iterator.SetCurrentFrame(frame);
    return m_frameRenderer.GetContentKey(iterator, key);
}

void MMX_BitmapExporter::GetSampleImage(AS_SceneExportIterator const& scenes, SR_BitMapRenderer* renderer,
                                        VS_Canvas* canvas)
{
    VL_CameraView view(VL_CameraView::eFixedViewPoint, 1.0f);
    VS_FrameRenderer frameRenderer;
    auto const [width, height] = SizeOf(canvas);
    frameRenderer.Setup(true, width, height, canvas, &view, renderer, kRenderDepth);
    frameRenderer.SetDrawingDrawer(&AS_DecoratorDrawingDrawer::Instance());
    CAnimationSetObj* project = scenes.GetAnimationSet();
    frameRenderer.SetRenderScene(project ? project->GetCurrentDopeSheet() : nullptr);
    frameRenderer.Render(0, nullptr);
    frameRenderer.SetRenderScene(nullptr);
}
