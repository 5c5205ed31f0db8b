#include "ZVT_BaseDrawingView.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DSDrawStrategies.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetLevelObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "GR_ColorTransformAutoSetter.h"
#include "GR_GraphicOpsColorTransform.h"
#include "ZVSEditorEnvironment.h"

#include <cstdint>

namespace
{
// How much the current drawing fades while its stroke outlines are shown.
float const kStrokeWash = 0.85f;
} // namespace

void ZVT_BaseDrawingView::GlobalCellIteratorCanvasAdapter::Draw(CGraphicOps& ops)
{
    GR_GraphicOpsWashColorTransform wash(kStrokeWash);
    GR_ColorTransformAutoSetter restore(ops);
    if (m_tools && (m_tools->GetShowStroke() || m_tools->OverrideWashOnCurrentDrawing()))
        restore.Set(&wash);
    if (CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet())
        ops.AttachPalettes(scene->GetPalList(), scene->GetDopeSheetId());
    m_drawnByTool = m_tools && m_tools->DrawCurrentDrawing(ops);
    if (m_drawnByTool)
        return;
    if (AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
    {
        // The scene renderer's own drawer: a visitor without one leaves every drawing undrawn.
        AS_DopeSheetLevelDrawVisitor visitor(ops, AS_GlobalCellIteratorObservable.GetCurrentFrame(),
                                             &AS_DecoratorDrawingDrawer::Instance());
        level->Accept(visitor);
    }
}

bool ZVT_BaseDrawingView::GlobalCellIteratorCanvasAdapter::GetBackdropKey(std::uint64_t& key)
{
    if (m_drawnByTool)
        return false;
    // FNV-1a over what picks the drawing shown and how it is shown.
    std::uint64_t hash = 1469598103934665603ull;
    auto const mix = [&hash](std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
        {
            hash ^= (value >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    mix(reinterpret_cast<std::uintptr_t>(AS_GlobalCellIteratorObservable.GetDopeSheet()));
    mix(reinterpret_cast<std::uintptr_t>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()));
    mix(static_cast<std::uint64_t>(
        static_cast<std::int64_t>(AS_GlobalCellIteratorObservable.GetCurrentFrame())));
    mix(reinterpret_cast<std::uintptr_t>(AS_GlobalCellIteratorObservable.GetCurrentPageElement()));
    mix(m_tools && (m_tools->GetShowStroke() || m_tools->OverrideWashOnCurrentDrawing()) ? 1u : 0u);
    key = hash;
    return true;
}

ZVT_BaseDrawingView::ZVT_BaseDrawingView(CAnimationSetObj* project, bool sceneBackgroundAllowed,
                                         char const* name)
    : CCanvasView(project, sceneBackgroundAllowed, name)
{
}

ZVT_BaseDrawingView::GlobalCellIteratorCanvasAdapter* ZVT_BaseDrawingView::CreateCellIteratorCanvasAdapter()
{
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    m_cellIteratorAdapter = new GlobalCellIteratorCanvasAdapter(tools);
    return m_cellIteratorAdapter;
}

void ZVT_BaseDrawingView::OnUpdateColorEditor(CM_ColorUpdateData const& data)
{
    if (DT_DrawingToolManager* const tools =
            GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr)
        tools->OnColorChange(data.m_colorId);
    CCanvasView::OnUpdateColorEditor(data);
}
