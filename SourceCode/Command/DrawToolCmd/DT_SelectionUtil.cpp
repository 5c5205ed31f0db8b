#include "DT_SelectionUtil.h"

#include "CCanvas.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "UT_UndoRedoManager.h"

#include <QObject>

#include <numbers>
#include <vector>

GR_Matrix2x3 DT_SelectionUtil::BuildSelectionTransformationMatrix(DT_Selection& selection,
                                                                  GR_Matrix2x3 const& m)
{
    GR_Point2d const c = selection.GetPaintedZoneSelection().GetBoundingBox().GetCenter();
    GR_Vector2d const toCentre(c.x, c.y);
    return GR_Matrix2x3::CreateTranslate(-toCentre) * m * GR_Matrix2x3::CreateTranslate(toCentre);
}

GR_Matrix2x3 DT_SelectionUtil::GetTransformMatrix(SelectionTransform transform)
{
    switch (transform)
    {
    case eFlipHorizontal:
        return GR_Matrix2x3::CreateScale(GR_Vector2d(-1, 1));
    case eFlipVertical:
        return GR_Matrix2x3::CreateScale(GR_Vector2d(1, -1));
    case eRotate90CCW:
        return GR_Matrix2x3::CreateRotate(std::numbers::pi / 2);
    case eRotate180:
        return GR_Matrix2x3::CreateRotate(std::numbers::pi);
    default:
        return GR_Matrix2x3::CreateRotate(3 * std::numbers::pi / 2);
    }
}

UT_String DT_SelectionUtil::GetTransformLabel(SelectionTransform transform)
{
    switch (transform)
    {
    case eFlipHorizontal:
        return UT_String(QObject::tr("Flip Horizontal"));
    case eFlipVertical:
        return UT_String(QObject::tr("Flip Vertical"));
    case eRotate90CCW:
        return UT_String(QObject::tr("Rotate 90° CCW"));
    case eRotate180:
        return UT_String(QObject::tr("Rotate 180°"));
    default:
        return UT_String(QObject::tr("Rotate 90° CW"));
    }
}

void DT_SelectionUtil::ApplyTransform(DT_VectorToolContext& context, DT_Selection& selection,
                                      SelectionTransform transform)
{
    GR_Matrix2x3 const m = BuildSelectionTransformationMatrix(selection, GetTransformMatrix(transform));
    TransformSelection(context, selection, m, true, GetTransformLabel(transform));
}

void DT_SelectionUtil::TransformSelection(DT_VectorToolContext& context, DT_Selection& selection,
                                          GR_Matrix2x3 const& m, bool removeOriginal, UT_String const& label)
{
    DT_DrawingSelection const copy = selection.GetPaintedZoneSelection();
    if (copy.IsEmpty())
        return;
    // The text, stroke and panel steps of one call are one undo step, unless the caller gathers them already.
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    bool const ownMark = undo && !undo->IsUndoMarkOpen();
    if (ownMark)
        undo->OpenUndoMark();

    DT_SelectionManipulator manipulator;
    DT_SelectionManipulator::StrokeMap transformed;
    manipulator.GetTransformedStrokes(copy, transformed, m);

    std::vector<GR_TextLayer*> texts;
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (copy.HasText())
    {
        if (recorder)
            recorder->BeginUndo(label);
        manipulator.TransformTextLayers(copy, m, context, texts);
        if (recorder)
            recorder->EndUndo();
    }

    bool const strokes = !transformed.empty();
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    if (strokes && access)
    {
        if (recorder)
            recorder->BeginUndo(label);
        GR_DrawingAccess::GR_ChangeListener listener;
        access->AddListener(&listener);
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_VectorDrawingObj* const drawing = access->GetCurrentDrawing();
        if (drawing)
        {
            for (auto it = transformed.rbegin(); it != transformed.rend(); ++it)
            {
                GR_Layer* const source = drawing->GetLayerAt(it->first);
                if (!source)
                    continue;
                GR_Layer* const layer = access->CreateLayerAbove(source->GetLayerType(), source->GetNode());
                if (layer)
                {
                    access->Insert(it->second.strokes, layer);
                    it->second.strokes.clear();
                }
            }
            if (removeOriginal)
                DT_SelectionManipulator::DeleteSelection(*access, copy);
        }
        access->EndOperations(true);
        selection.GetPaintedZoneSelection().Clear();
        access->RemoveListener(&listener);
        if (recorder)
            recorder->EndUndo();
        std::vector<GR_Layer*> layers;
        listener.GetAllNewLayers(drawing, layers);
        for (GR_Layer* const layer : layers)
            if (layer)
                selection.GetPaintedZoneSelection().AddToSelection(*layer);
        if (texts.empty())
        {
            selection.Backup(context);
            if (CCanvas* const canvas = context.GetCanvas())
                canvas->Invalidate();
        }
    }
    DT_SelectionManipulator::ClearContainer(transformed);

    if (!texts.empty())
    {
        if (!strokes)
            selection.GetPaintedZoneSelection().Clear();
        for (GR_TextLayer* const text : texts)
            selection.GetPaintedZoneSelection().AddToSelection(*text);
        selection.Backup(context);
        if (CCanvas* const canvas = context.GetCanvas())
            canvas->Invalidate();
        if (access && access->GetCurrentDrawing())
            access->GetCurrentDrawing()->UpdateModificationFlags();
    }
    if (ownMark)
        undo->CloseUndoMark(label);
}
