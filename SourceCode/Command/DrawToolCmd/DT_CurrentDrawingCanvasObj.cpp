#include "DT_CurrentDrawingCanvasObj.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DSDrawStrategies.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "GR_ColorTransformAutoSetter.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_VectorDrawingObj.h"

#include <cstdint>

namespace
{
// How much the current drawing fades while its stroke outlines are shown.
float const kStrokeWash = 0.85f;
} // namespace

void DT_CurrentDrawingCanvasObj::Draw(CGraphicOps& ops)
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

GR_VectorDrawingDecorator* DT_CurrentDrawingCanvasObj::PlainDecorator(CGraphicOps& ops) const
{
    // A tool that draws the drawing its own way, and the wash over every layer, make a picture this cannot
    // add to; so do an outline or bones, which the level's drawer would apply to the drawing as a whole.
    if (m_drawnByTool || (m_tools && (m_tools->GetShowStroke() || m_tools->OverrideWashOnCurrentDrawing())))
        return nullptr;
    if (ops.m_outline || ops.m_deformation)
        return nullptr;
    // What the level visitor of Draw reaches for a drawing level: its drawing at the current frame.
    auto* const level =
        dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    AS_DopeSheetDrawingObj* const cell =
        level ? level->GetDrawing(AS_GlobalCellIteratorObservable.GetCurrentFrame()) : nullptr;
    auto* const drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    auto* const decorator =
        drawing
            ? dynamic_cast<GR_VectorDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(drawing))
            : nullptr;
    if (!decorator)
        return nullptr;
    if (CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet())
        ops.AttachPalettes(scene->GetPalList(), scene->GetDopeSheetId());
    return decorator;
}

bool DT_CurrentDrawingCanvasObj::DrawTopLayer(CGraphicOps& ops, GR_Layer const* layer)
{
    GR_VectorDrawingDecorator* const decorator = PlainDecorator(ops);
    return decorator && decorator->DrawTopLayer(ops, layer);
}

bool DT_CurrentDrawingCanvasObj::DrawWithoutTopLayer(CGraphicOps& ops, GR_Layer const* layer)
{
    GR_VectorDrawingDecorator* const decorator = PlainDecorator(ops);
    return decorator && decorator->DrawWithoutTopLayer(ops, layer);
}

bool DT_CurrentDrawingCanvasObj::GetBackdropKey(std::uint64_t& key)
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
