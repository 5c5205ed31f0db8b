#include "DT_PencilToBrush.h"

#include "BM_PixelMap.h"
#include "CCanvas.h"
#include "CColorList.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CPenStyle.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DT_ToolContext.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_Bitmap2Vector.h"
#include "GR_Box2d.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_String.h"
#include "VS_Matrix.h"
#include "VS_VectorizationCanvas.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr int kMaskSize = 2048;

bool IsPencilLine(GR_VectorStroke const* stroke)
{
    GR_LineStyle::LineType const type = stroke->GetLineStyle().GetLineType();
    return type == GR_LineStyle::Hairline || type == GR_LineStyle::Thick;
}

// Integer down-scaling above the mask size, up-scaling of at most three times below.
float AxisScale(int extent)
{
    if (extent <= 0)
        return 1.0f;
    if (extent > kMaskSize)
        return 1.0f / static_cast<float>((extent + kMaskSize - 1) / kMaskSize);
    return static_cast<float>(std::min(kMaskSize / extent, 3));
}

struct Group
{
    GR_Layer* layer;
    CM_ColorId_t colour;
    std::vector<GR_VectorStroke*> lines;
};

void Convert(std::vector<GR_VectorStroke*> const& lines, GR_DrawingAccess& access, CGraphicOps const& ops,
             VS_VectorizationCanvas& mask, int workSize, double smoothing)
{
    // Layer by layer in drawing order, within a layer by colour id.
    std::vector<Group> groups;
    GR_Box2d box;
    for (GR_Layer* const layer : access.GetCurrentDrawing()->GetLayers())
    {
        std::map<CM_ColorId_t, std::vector<GR_VectorStroke*>> byColour;
        for (GR_VectorStroke* const line : lines)
            if (line->GetLayer() == layer)
            {
                byColour[line->GetLineStyle().GetColorID()].push_back(line);
                GR_Box2d lineBox = line->GetBox();
                lineBox.Enlarge(3.0 * double(line->GetLineStyle().GetThickness()));
                box.Add(lineBox);
            }
        for (auto& [colour, members] : byColour)
            groups.push_back(Group{layer, colour, members});
    }
    if (groups.empty() || box.IsEmpty())
        return;

    // Model units straight to mask pixels, y down as the tracer reads its bitmap.
    double const left = std::floor(box.GetMin().x);
    double const top = std::ceil(box.GetMax().y);
    int const extentX = static_cast<int>(std::ceil(box.GetMax().x) - left);
    int const extentY = static_cast<int>(top - std::floor(box.GetMin().y));
    float const sx = AxisScale(extentX);
    float const sy = AxisScale(extentY);
    int const width = std::max(1, static_cast<int>(float(extentX) * sx));
    int const height = std::max(1, static_cast<int>(float(extentY) * sy));
    VS_Matrix const toMask = VS_Matrix::CreateTranslate(VS_Vector(float(-left), float(-top), 0.0f)) *
                             VS_Matrix::CreateScale(VS_Vector(sx, -sy, 1.0f));
    double const tolerance = smoothing <= 0.7 ? 0.7 : std::min(smoothing, 4.0);
    BM_PixelMap<BM_Pixel2> work(workSize, workSize);
    GR_LayerRenderer renderer;
    GR_LineStyle const noLine(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);

    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    for (Group const& group : groups)
    {
        GR_Layer* const brush = access.CreateLayerAbove(GR_Layer::eBrushLayer, group.layer->GetNode());
        CGraphicOps maskOps(ops);
        CColorList colours;
        colours.ApplyColorTransform(VS_RGBA(), group.colour);
        maskOps.SetColorTransform(&colours);
        DT_VectorToolContext::AimAtMask(maskOps, toMask);
        auto* const rend = maskOps.RendPart<CGraphicOpsRend>();
        if (!rend)
            continue;
        rend->SetVisualCanvas(&mask);
        bool const drawn = mask.BeginDraw(false, true, false);
        if (drawn)
        {
            VS_RGBA const colour = maskOps.ApplyColor(group.colour);
            for (GR_VectorStroke* const line : group.lines)
            {
                renderer.DrawBezierPath(maskOps, line->GetBezierPath(), colour, false,
                                        line->GetLineStyle().GetThickness(), 1.0f);
                access.SetLineStyle(line, noLine);
            }
            mask.EndDraw(true);
        }
        rend->SetVisualCanvas(nullptr);
        if (!drawn)
            continue;
        BM_PixelMap<BM_Pixel1>* const bitmap = mask.GetBitmap();
        if (!bitmap || !brush)
            continue;
        std::vector<GR_StrokeData*> traced;
        {
            GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap, work, UT_Rect(0, 0, width, height));
            tracer.Vectorize(traced, colours, false);
        }
        // The brush's fitter for traced outlines: no linear interpolation.
        GR_BezierPath2dFitter fitter(tolerance, 3, 0, 1, 1, 0, 0, 3, 100.0);
        for (GR_StrokeData* const data : traced)
        {
            GR_BezierPath2d& path = data->GetPath();
            GR_BezierPath2dOperator::Smooth(path, 1);
            GR_BezierPath2d fitted;
            fitter.Fit(path, fitted, false);
            if (fitted.GetNumPoints() >= 2)
                path = fitted;
            for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
            {
                GR_Point2d const p = path.GetPoint(i);
                path.SetPoint(i, GR_Point2d(p.x / sx + left, top - p.y / sy));
            }
            access.Insert(*data, brush);
            delete data;
        }
    }
    access.EndOperations(true);
}

std::vector<GR_VectorStroke*> PencilLines(GR_VectorDrawingObj const& drawing,
                                          DT_DrawingSelection const* selection)
{
    std::vector<GR_VectorStroke*> lines;
    for (GR_Layer* const layer : drawing.GetLayers())
        for (GR_VectorStroke* const stroke : layer->GetStrokes())
            if (IsPencilLine(stroke) && (!selection || selection->IsInSelection(stroke)))
                lines.push_back(stroke);
    return lines;
}
} // namespace

bool DT_PencilToBrush::WouldPerformWork(DT_ToolContext* context)
{
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(context);
    if (!vector || !vector->GetSelection())
        return false;
    DT_DrawingSelection const& selection = vector->GetSelection()->GetPaintedZoneSelection();
    auto const* const drawing = dynamic_cast<GR_VectorDrawingObj const*>(vector->GetDrawingObj());
    return drawing && selection.HasLineStyle() && !PencilLines(*drawing, &selection).empty();
}

void DT_PencilToBrush::ConvertPencilToBrush(DT_ToolContext& context, CPenStyle const& pen)
{
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    if (!vector || !vector->GetSelection() || !vector->GetGrOps())
        return;
    DT_Selection& selection = *vector->GetSelection();
    if (!selection.GetPaintedZoneSelection().HasLineStyle())
        return;
    auto const* const drawing = dynamic_cast<GR_VectorDrawingObj const*>(vector->GetDrawingObj());
    if (!drawing)
        return;
    std::vector<GR_VectorStroke*> const lines = PencilLines(*drawing, &selection.GetPaintedZoneSelection());
    if (lines.empty())
        return;
    selection.Backup(context);
    vector->BeginUndo(UT_String(QObject::tr("Convert Pencil Lines to Brush")));
    GR_DrawingAccess* const access = vector->GetCurrentDrawingAccess();
    GR_DrawingAccess::GR_ChangeListener listener;
    std::vector<GR_Layer*> created;
    if (access && access->GetCurrentDrawing())
    {
        access->AddListener(&listener);
        if (VS_VectorizationCanvas* const mask = vector->GetVectCanvas())
            Convert(lines, *access, *vector->GetGrOps(), *mask, kMaskSize, double(pen.GetSmoothing()));
        listener.GetAllNewLayers(access->GetCurrentDrawing(), created);
        access->RemoveListener(&listener);
    }
    vector->EndUndo();
    selection.Restore(context);
    for (GR_Layer* const layer : created)
        selection.GetPaintedZoneSelection().AddToSelection(*layer);
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
}

void DT_PencilToBrush::ConvertAllPencilsToBrushNoUndo(GR_VectorDrawingObj* drawing, CGraphicOps* ops,
                                                      GR_DrawingAccess* access)
{
    if (!drawing || !ops || !access)
        return;
    GR_VectorDrawingObj* const previous = access->GetCurrentDrawing();
    if (previous != drawing)
        access->SetCurrentDrawing(drawing);
    std::vector<GR_VectorStroke*> const lines = PencilLines(*drawing, nullptr);
    if (!lines.empty())
    {
        VS_VectorizationCanvas mask(kMaskSize, kMaskSize);
        Convert(lines, *access, *ops, mask, 204, 0.0);
    }
    if (previous != drawing)
        access->SetCurrentDrawing(previous);
}
