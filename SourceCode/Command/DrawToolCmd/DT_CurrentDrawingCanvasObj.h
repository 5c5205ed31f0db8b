#pragma once
// The canvas object of the drawing and scene views that draws the drawing being edited: the current level of
// the current cell at the current frame, or whatever the current tool draws in its place.

#include "CCanvas.h"

#include <cstdint>

class DT_DrawingToolManager;
class GR_VectorDrawingDecorator;

// Draws the current drawing; faded under its stroke outlines while the tools show strokes.
class DT_CurrentDrawingCanvasObj : public CCanvasObj
{
public:
    explicit DT_CurrentDrawingCanvasObj(DT_DrawingToolManager* tools) : m_tools(tools) {}
    void Draw(CGraphicOps& ops) override;
    // The current cell and the wash; none while a tool draws the drawing in its own way.
    bool GetBackdropKey(std::uint64_t& key) override;
    // The layer added on top of the shown vector drawing alone, when drawing it over the kept picture gives
    // what Draw would: the drawing drawn by the scene's drawer, neither washed nor bent nor outlined.
    bool DrawTopLayer(CGraphicOps& ops, GR_Layer const* layer) override;
    // Under the same conditions, the drawing without that top layer.
    bool DrawWithoutTopLayer(CGraphicOps& ops, GR_Layer const* layer) override;

private:
    // The decorator of the shown vector drawing when a part of it drawn alone is what Draw would give of
    // that part (palettes attached); null otherwise.
    GR_VectorDrawingDecorator* PlainDecorator(CGraphicOps& ops) const;
    DT_DrawingToolManager* m_tools;
    bool m_drawnByTool = false;
};
