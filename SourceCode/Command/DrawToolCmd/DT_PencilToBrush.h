#pragma once
// Pencil lines turned into brush shapes of the same look: the lines of one layer and one colour are drawn
// with their own thickness into the tracing mask and traced back into filled outlines, as the brush traces
// its strokes, into a new brush layer above the lines' layer. The lines stay, restyled without line.

class CGraphicOps;
class CPenStyle;
class DT_ToolContext;
class GR_DrawingAccess;
class GR_VectorDrawingObj;

namespace DT_PencilToBrush
{
// Whether the context's selection holds pencil lines of its drawing.
bool WouldPerformWork(DT_ToolContext* context);
// Converts the selected pencil lines in one undo step; the pen's smoothing sets the fitting tolerance.
void ConvertPencilToBrush(DT_ToolContext& context, CPenStyle const& pen);
// Converts every pencil line of the drawing, without undo.
void ConvertAllPencilsToBrushNoUndo(GR_VectorDrawingObj* drawing, CGraphicOps* ops, GR_DrawingAccess* access);
} // namespace DT_PencilToBrush
