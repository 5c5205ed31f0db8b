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
#include "UT_ConfigCore.h"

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

using Tool = DT_DrawingToolManager;
using Cursor = RM_CursorManagerInterface;
// A tool that no configuration switch hides.
constexpr int kAlways = -1;
} // namespace

std::vector<DT_ToolRow> const& DT_ToolTable()
{
    // Rows without a factory are tools this program does not have yet: their commands stay disabled.
    static std::vector<DT_ToolRow> const table{
        {Tool::eContourEditorTool, "contourEditorTool", "icons/contour_tool.png", Cursor::eContour,
         &Make<DT_ContourEditingTool>, false, kAlways},
        {Tool::eBrushTool, "brushTool", "icons/brush_tool.png", Cursor::eCross, &Make<CFreehandTool>, false,
         kAlways},
        {Tool::eRectangleTool, "rectangleTool", "icons/rectangle_tool.png", Cursor::eRectangle,
         &Make<DT_RectTool>, false, kAlways},
        {Tool::eEllipseTool, "ellipseTool", "icons/ellipse_tool.png", Cursor::eEllipse, &Make<CEllipseTool>,
         false, kAlways},
        {Tool::eZoomTool, "zoomTool", "icons/zoom_tool.png", Cursor::eZoomIn, &Make<DT_CanvasZoomTool>, true,
         kAlways},
        {Tool::eGrabberTool, "grabberTool", "icons/hand_tool.png", Cursor::eHandOpen,
         &Make<DT_CanvasMoveTool>, true, kAlways},
        {Tool::eSelectTool, "selectTool", "icons/select_tool.png", Cursor::eSelect, &MakeSelect, false,
         kAlways},
        {Tool::eCutStrokeTool, "cutterTool", "icons/cutter_tool.png", Cursor::eCutter, &MakeCutStroke, false,
         kAlways},
        {Tool::eCutterTool, "scissorTool", nullptr, Cursor::ePerspective, &Make<DT_CutterTool>, false,
         kAlways},
        {Tool::ePaintTool, "paintTool", "icons/paint_tool.png", Cursor::ePaint, &Make<DT_PaintTool>, false,
         kAlways},
        {Tool::eUnpaintTool, "unpaintTool", "icons/unpaint_tool.png", Cursor::eUnpaint, &Make<DT_UnpaintTool>,
         false, kAlways},
        {Tool::ePaintUnpaintedTool, "paintUnpaintedTool", "icons/paint_unpainted_tool.png",
         Cursor::ePaintUnpainted, &Make<DT_PaintUnpaintedTool>, false, kAlways},
        {Tool::eBrushSelectionTool, nullptr, nullptr, Cursor::eInk, &MakeBrushSelection, false, kAlways},
        {Tool::eRepositionAllTool, "repositionAllTool", "icons/reposition_all_tool.png", Cursor::eSelect,
         &Make<DT_RepositionAllDrawingTool>, false, kAlways},
        {Tool::eDropperTool, "dropperTool", "icons/dropper_tool.png", Cursor::ePickColor, &MakeDropper, false,
         kAlways},
        {Tool::ePenDropperTool, nullptr, nullptr, Cursor::ePickColor, &MakePenDropper, false,
         UT_ConfigCore::PredefinedToolOption},
        {Tool::ePolylineTool, "polylineTool", "icons/polyline_tool.png", Cursor::ePoly,
         &Make<DT_PolylineTool>, false, kAlways},
        {Tool::eLineTool, "lineTool", "icons/line_tool.png", Cursor::eLine, &Make<CLineTool>, false, kAlways},
        {Tool::eStrokeTool, nullptr, nullptr, Cursor::eStroke, &MakeStroke, false, kAlways},
        {Tool::ePerspectiveTool, "perspectiveTool", "icons/perspective_tool.png", Cursor::ePerspective,
         &Make<DT_LatticeTool>, false, kAlways},
        {Tool::eEraserTool, "eraserTool", "icons/eraser_tool.png", Cursor::eEraser, &MakeEraser, false,
         kAlways},
        {Tool::ePencilTool, "pencilTool", "icons/pencil_tool.png", Cursor::eStroke, &Make<DT_PenTool>, false,
         kAlways},
        {Tool::eCloseGapTool, nullptr, nullptr, Cursor::eStroke, &Make<DT_CloseGapTool>, false, kAlways},
        {Tool::eEditTextureTool, "editTextureTool", nullptr, Cursor::eSelect, &Make<DT_EditTransformTool>,
         false, kAlways},
        {Tool::eCanvasRotateTool, "canvasRotateTool", "icons/rotate_view_tool.png", Cursor::eRotate,
         &Make<DT_CanvasRotateTool>, true, UT_ConfigCore::CanvasRotation},
        {Tool::eTextTool, "textTool", "icons/text_tool.png", Cursor::eTextAdd, &Make<DT_TextTool>, false,
         kAlways},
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
