#include "DT_CenterLineExtractor.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_CenterLineExtractor.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "RM_CursorManagerInterface.h"
#include "UT_UndoRedoManager.h"

#include <QObject>

#include <algorithm>
#include <vector>

namespace
{
bool HasColour(GR_VectorStroke const& stroke)
{
    return stroke.GetColor(GR_StrokeAttributes::FirstSide) ||
           stroke.GetColor(GR_StrokeAttributes::SecondSide);
}

// The layer a listener follows, or null once it is gone.
GR_Layer* Followed(GR_DrawingAccess::GR_LayerListener const& listener)
{
    return listener.GetLastKind() == GR_DrawingAccess::GR_Listener::eErased ? nullptr : listener.GetLayer();
}
} // namespace

void DT_CenterLineExtractor::ExtractCenterLine(DT_ToolContext& context)
{
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    GR_DrawingAccess* const access = vector ? SafeCurrentDrawingAccess(context) : nullptr;
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    CGraphicOps* const ops = context.GetGrOps();
    if (!drawing || !ops || (!drawing->GetRootnode() && !drawing->GetTextRootnode()))
        return;
    RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance;
    std::unique_ptr<GUT_WaitCursorInterface> const wait = cursors ? cursors->SetWaitCursor() : nullptr;

    DT_Selection* const selection = SafeSelectionForDrawing(context);
    DT_DrawingSelection const painted =
        selection ? selection->GetPaintedZoneSelection() : DT_DrawingSelection();
    DT_DrawingSelection regions = painted;
    regions.RemoveStyledStrokeFromSelection();
    std::vector<GR_VectorStroke*> input;
    for (GR_Layer* const layer : drawing->GetLayers())
        for (GR_VectorStroke* const stroke : layer->GetStrokes())
            if (HasColour(*stroke) && (painted.IsEmpty() || painted.IsInSelection(stroke)))
                input.push_back(stroke);
    if (input.empty())
        return;

    DT_DrawingSelection::ChangeListener changes;
    access->AddListener(&changes);
    if (selection)
        selection->Backup(context);
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    UT_String const label(QObject::tr("Extract Centre Line"));
    if (undo)
        undo->OpenUndoMark();
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (recorder)
        recorder->BeginUndo(label);
    access->BeginOperations(GR_DrawingAccess::eNormalFill);

    GR_Layer* const outlineLayer = access->CreateLayerAbove(GR_Layer::LayerType(0), nullptr);
    GR_Layer* const fillLayer = access->CreateLayerAbove(GR_Layer::LayerType(0), nullptr);
    GR_DrawingAccess::GR_LayerListener outlineListener(*outlineLayer);
    GR_DrawingAccess::GR_LayerListener fillListener(*fillLayer);
    access->AddListener(&outlineListener);
    access->AddListener(&fillListener);

    CPenStyle const& pen = context.GetPenStyle();
    UT_SharedPtr<GR_Color> const colour(new GR_Color(CM_ColorId_t(pen.GetColorID())));
    double const scale = ops->GetDiscretizationScale();
    GR_BezierPathDiscretizer discretizer(scale / 1.5, nullptr);
    for (GR_VectorStroke* const stroke : input)
    {
        std::vector<GR_Point2d> points;
        discretizer.Discretize(stroke->GetBezierPath(), points);
        GR_BezierPath2d polyline;
        for (GR_Point2d const& point : points)
            polyline.Append(point, true);
        GR_StrokeData data;
        stroke->CopyAttributes(data);
        data.SetPath(polyline);
        // Straight into the outline layer: going through the stroke's own layer would change that layer,
        // and taking the change back would not give its strokes back the paths they share with others.
        GR_VectorStroke* const flattened = access->Insert(data, outlineLayer);
        if (!flattened)
            continue;
        GR_VectorStroke* const copy = access->Copy(flattened, fillLayer);
        if (!copy)
            continue;
        for (GR_StrokeAttributes::StrokeSide const side :
             {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
            if (copy->GetColor(side))
                access->SetColor(copy, colour, side);
    }
    if (!regions.IsEmpty())
        DT_SelectionManipulator::DeleteSelection(*access, regions);
    access->EndOperations(true);
    GR_Layer* const outline = Followed(outlineListener);
    GR_Layer* const fill = Followed(fillListener);
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    bool const complete = outline && fill;
    if (complete)
    {
        GR_Layer* const destination = access->CreateLayerAbove(GR_Layer::LayerType(9), nullptr);
        GR_LineStyle style(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
        style.SetThickness(float(pen.GetMaxThickness()));
        style.SetColorID(CM_ColorId_t(pen.GetColorID()));
        style.SetLineType(GR_LineStyle::Thick);
        double const smoothing = pen.GetSmoothing() > 1 ? double(pen.GetSmoothing()) : 1.0;
        double const tolerance = smoothing / (scale > 0.0 ? scale : 1.0);
        GR_CenterLineExtractor extractor;
        extractor.ExtractCenterLine(outline, fill, destination, style, *access, tolerance, 3, nullptr);
        for (GR_Layer* const work : {outline, fill})
        {
            std::vector<GR_VectorStroke*> const left(work->GetStrokes().begin(), work->GetStrokes().end());
            for (GR_VectorStroke* const stroke : left)
                access->Erase(stroke);
        }
    }
    access->EndOperations(true);
    access->RemoveListener(&outlineListener);
    access->RemoveListener(&fillListener);
    if (recorder)
        recorder->EndUndo();
    if (!complete)
    {
        // The flattened copies, the two work layers and the unpainted regions all go again, and no step
        // is left to undo.
        if (undo)
            undo->RevertUndoMark();
        access->RemoveListener(&changes);
        if (selection)
            selection->Restore(context);
        if (CCanvas* const canvas = context.GetCanvas())
            canvas->Invalidate();
        return;
    }
    if (undo)
        undo->CloseUndoMark(label);

    std::vector<GR_Layer*> created;
    changes.GetAllNewLayers(drawing, created);
    if (selection)
    {
        selection->Restore(context);
        for (GR_Layer* const layer : created)
            selection->GetPaintedZoneSelection().AddToSelection(*layer);
        selection->Backup(context);
    }
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
    access->RemoveListener(&changes);
}
