#include "DT_ToolTable.h"

#include "DT_BrushTool.h"
#include "DT_CanvasTools.h"
#include "DT_CloseGapTool.h"
#include "DT_ContourEditingTool.h"
#include "DT_CutterTool.h"
#include "DT_DrawingToolManager.h"
#include "DT_EditTransformTool.h"
#include "DT_LatticeTool.h"
#include "DT_PaintTools.h"
#include "DT_PaintUnpaintedTool.h"
#include "DT_PenTool.h"
#include "DT_PickTool.h"
#include "DT_PolylineTool.h"
#include "DT_RepositionAllDrawingTool.h"
#include "DT_SelectTool.h"
#include "DT_Selection.h"
#include "DT_ShapeTools.h"
#include "DT_StrokeTool.h"
#include "DT_TextTool.h"
#include "DT_ToolContext.h"

#include <cstring>

namespace
{
template <class Tool> CDrawTool* Make(DT_ToolContext& context)
{
    return new Tool(context);
}

CDrawTool* MakeEraser(DT_ToolContext& context)
{
    return new DT_BrushSelectionTool(context, DT_BrushSelectionTool::eEraser);
}

CDrawTool* MakeDropper(DT_ToolContext& context)
{
    return new DT_PickTool(context, false);
}

CDrawTool* MakePenDropper(DT_ToolContext& context)
{
    return new DT_PickTool(context, true);
}

CDrawTool* MakeStroke(DT_ToolContext& context)
{
    return new DT_StrokeTool(DT_StrokeTool::eStroke, context);
}

CDrawTool* MakeCutStroke(DT_ToolContext& context)
{
    return new DT_StrokeTool(DT_StrokeTool::eCutStroke, context);
}

CDrawTool* MakeSelect(DT_ToolContext& context)
{
    return new DT_SelectTool(context, context.GetManager().GetSelection().GetPaintedZoneSelection());
}

CDrawTool* MakeBrushSelection(DT_ToolContext& context)
{
    return new DT_BrushSelectionTool(context, DT_BrushSelectionTool::eBrushSelection);
}

using Cursor = RM_CursorManagerInterface::Cursor;
constexpr Cursor C(int id)
{
    return static_cast<Cursor>(id);
}
} // namespace

std::vector<DT_ToolRow> const& DT_ToolTable()
{
    // Rows without a factory are tools this program does not have yet: their commands stay disabled.
    static std::vector<DT_ToolRow> const table{
        {3, "contourEditorTool", "icons/contour_tool.png", C(35), &Make<DT_ContourEditingTool>, false, -1},
        {7, "brushTool", "icons/brush_tool.png", C(15), &Make<CFreehandTool>, false, -1},
        {16, "rectangleTool", "icons/rectangle_tool.png", C(13), &Make<DT_RectTool>, false, -1},
        {5, "ellipseTool", "icons/ellipse_tool.png", C(16), &Make<CEllipseTool>, false, -1},
        {24, "zoomTool", "icons/zoom_tool.png", C(44), &Make<DT_CanvasZoomTool>, true, -1},
        {1, "grabberTool", "icons/hand_tool.png", C(12), &Make<DT_CanvasMoveTool>, true, -1},
        {19, "selectTool", "icons/select_tool.png", C(2), &MakeSelect, false, -1},
        {22, "cutterTool", "icons/cutter_tool.png", C(17), &MakeCutStroke, false, -1},
        {23, "scissorTool", nullptr, C(27), &Make<DT_CutterTool>, false, -1},
        {9, "paintTool", "icons/paint_tool.png", C(31), &Make<DT_PaintTool>, false, -1},
        {21, "unpaintTool", "icons/unpaint_tool.png", C(34), &Make<DT_UnpaintTool>, false, -1},
        {10, "paintUnpaintedTool", "icons/paint_unpainted_tool.png", C(26), &Make<DT_PaintUnpaintedTool>,
         false, -1},
        {17, nullptr, nullptr, C(47), &MakeBrushSelection, false, -1},
        {18, "repositionAllTool", "icons/reposition_all_tool.png", C(2), &Make<DT_RepositionAllDrawingTool>,
         false, -1},
        {13, "dropperTool", "icons/dropper_tool.png", C(25), &MakeDropper, false, -1},
        {14, nullptr, nullptr, C(25), &MakePenDropper, false, 46},
        {15, "polylineTool", "icons/polyline_tool.png", C(24), &Make<DT_PolylineTool>, false, -1},
        {8, "lineTool", "icons/line_tool.png", C(14), &Make<CLineTool>, false, -1},
        {20, nullptr, nullptr, C(18), &MakeStroke, false, -1},
        {12, "perspectiveTool", "icons/perspective_tool.png", C(27), &Make<DT_LatticeTool>, false, -1},
        {6, "eraserTool", "icons/eraser_tool.png", C(46), &MakeEraser, false, -1},
        {11, "pencilTool", "icons/pencil_tool.png", C(18), &Make<DT_PenTool>, false, -1},
        {2, nullptr, nullptr, C(18), &Make<DT_CloseGapTool>, false, -1},
        {4, "editTextureTool", nullptr, C(2), &Make<DT_EditTransformTool>, false, -1},
        {25, "canvasRotateTool", "icons/rotate_view_tool.png", C(45), &Make<DT_CanvasRotateTool>, true, 8},
        {26, "textTool", "icons/text_tool.png", C(66), &Make<DT_TextTool>, false, -1},
    };
    return table;
}

DT_ToolRow const* DT_FindToolRow(int id)
{
    for (DT_ToolRow const& row : DT_ToolTable())
        if (row.id == id)
            return &row;
    return nullptr;
}

int DT_ToolForAction(char const* action)
{
    if (!action)
        return 0;
    for (DT_ToolRow const& row : DT_ToolTable())
        if (row.action && std::strcmp(row.action, action) == 0)
            return row.id;
    return 0;
}
