#include "DT_EdgeSoftener.h"

#include "BM_PixelMap.h"
#include "CCanvas.h"
#include "CColorList.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_BaseColorObj.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_RemoveCorrectionColorCommand.h"
#include "CUI_UpdatePalettesCommand.h"
#include "DT_BrushTool.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DT_ToolContext.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_Bitmap2Vector.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_PickableObj.h"
#include "GR_StrokeAccess.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_AnnoyingMessage.h"
#include "UT_Progress.h"
#include "UT_String.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"
#include "VS_VectorizationCanvas.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kMaskSize = 2048;
constexpr GR_Layer::LayerType kBandLayer = GR_Layer::eBrushLayer;

GR_StrokeAttributes::StrokeSide Other(GR_StrokeAttributes::StrokeSide side)
{
    return side == GR_StrokeAttributes::FirstSide ? GR_StrokeAttributes::SecondSide
                                                  : GR_StrokeAttributes::FirstSide;
}

GR_Layer* Followed(GR_DrawingAccess::GR_LayerListener const* listener)
{
    if (!listener || listener->GetLastKind() == GR_DrawingAccess::GR_Listener::eErased)
        return nullptr;
    return listener->GetLayer();
}

// A layer the operation writes into, followed through the batches; when it is gone it is made again where
// it was first made, so no band is moved into a layer that no longer exists.
class WorkLayer
{
public:
    WorkLayer(GR_DrawingAccess& access, GR_Layer* under) : m_access(access), m_under(under) { Create(); }
    ~WorkLayer() { Detach(); }

    GR_Layer* Get()
    {
        if (!Followed(m_listener.get()))
            Create();
        return Followed(m_listener.get());
    }
    bool Exists() const { return Followed(m_listener.get()) != nullptr; }

private:
    void Create()
    {
        Detach();
        GR_Layer* const layer = m_under ? m_access.CreateLayerUnder(kBandLayer, m_under->GetNode())
                                        : m_access.CreateLayerAbove(kBandLayer, nullptr);
        if (!layer)
            return;
        m_listener = std::make_unique<GR_DrawingAccess::GR_LayerListener>(*layer);
        m_access.AddListener(m_listener.get());
    }
    void Detach()
    {
        if (m_listener)
            m_access.RemoveListener(m_listener.get());
        m_listener.reset();
    }

    GR_DrawingAccess& m_access;
    GR_Layer* m_under;
    std::unique_ptr<GR_DrawingAccess::GR_LayerListener> m_listener;
};

// The region's colour and the colour its corrections are made of.
struct BaseColour
{
    CM_Color* colour = nullptr;
    CM_Palette* palette = nullptr;
};

BaseColour Resolve(CM_PaletteList const& palettes, CM_ColorId_t const& id)
{
    BaseColour result;
    CM_Palette* palette = palettes.GetPaletteForColor(id);
    CM_BaseColorObj* colour = palette ? palette->GetColor(id) : nullptr;
    if (!colour)
        return result;
    if (auto const* const corrected = dynamic_cast<CM_CorrectedColor const*>(colour))
    {
        bool found = false;
        CM_StyleId style(0);
        CM_Color* const original = corrected->GetOriginalColor(found, style);
        if (!found || !original)
            return result;
        palette = palettes.GetPaletteForColor(original->GetColorId());
        colour = palette ? palette->GetColor(original->GetColorId()) : nullptr;
    }
    result.colour = dynamic_cast<CM_Color*>(colour);
    result.palette = result.colour ? palette : nullptr;
    return result;
}

// Model coordinates to mask pixels, y down as the tracer reads its bitmap, and the way back.
struct MaskMapping
{
    double left = 0.0;
    double top = 0.0;
    float sx = 1.0f;
    float sy = 1.0f;
    int width = 1;
    int height = 1;

    explicit MaskMapping(GR_Box2d const& box)
    {
        left = std::floor(box.GetMin().x);
        top = std::ceil(box.GetMax().y);
        int const extentX = static_cast<int>(std::ceil(box.GetMax().x) - left);
        int const extentY = static_cast<int>(top - std::floor(box.GetMin().y));
        sx = DT_BrushTool::AxisScale(extentX);
        sy = DT_BrushTool::AxisScale(extentY);
        width = std::clamp(static_cast<int>(float(extentX) * sx), 1, kMaskSize);
        height = std::clamp(static_cast<int>(float(extentY) * sy), 1, kMaskSize);
    }
    VS_Matrix ToMask() const
    {
        return VS_Matrix::CreateTranslate(VS_Vector(float(-left), float(-top), 0.0f)) *
               VS_Matrix::CreateScale(VS_Vector(sx, -sy, 1.0f));
    }
    GR_Point2d Back(GR_Point2d const& p) const { return GR_Point2d(p.x / sx + left, top - p.y / sy); }
};
} // namespace

float DT_EdgeSoftener::BandCorrection(int bandCount, int k)
{
    double const fraction = (1.0 / double(bandCount + 1)) * double(bandCount - k + 1);
    float const percent = static_cast<float>(fraction) * 100.0f;
    return float(static_cast<int>(percent)) / 100.0f;
}

bool DT_EdgeSoftener::AddContour(GR_Contour const& contour, int layerOrder, GR_Box2d& bounds, EdgeMap& edges,
                                 DT_DrawingSelection const& selection, bool& nothingRecorded, int bandCount,
                                 int width)
{
    std::vector<GR_StrokeAccess> boundary;
    contour.GetBoundary(boundary);
    UT_SharedPtr<GR_Color> const& inside = contour.GetInsideColor();
    bool recorded = false;
    for (GR_StrokeAccess const& access : boundary)
    {
        GR_VectorStroke* const stroke = access.GetStroke();
        if (!stroke || !selection.IsInSelection(stroke))
            continue;
        GR_StrokeAttributes::StrokeSide side = access.GetExtremity() == GR_StrokeEnd::Start
                                                   ? GR_StrokeAttributes::FirstSide
                                                   : GR_StrokeAttributes::SecondSide;
        // The region's own colour tells its side when the walk's direction does not.
        auto const matches = [&](GR_StrokeAttributes::StrokeSide s)
        {
            UT_SharedPtr<GR_Color> const& c = stroke->GetColor(s);
            return c && inside && c->GetColorID() == inside->GetColorID();
        };
        if (!matches(side) && matches(Other(side)))
            side = Other(side);
        UT_SharedPtr<GR_Color> const regionColour = stroke->GetColor(side);
        if (!regionColour)
            continue;
        StrokeInfo info;
        stroke->CopyAttributes(info.data);
        info.data.SetPath(stroke->GetBezierPath());
        info.feather = !info.data.GetColor(Other(side));
        info.data.SetColor(Other(side), UT_SharedPtr<GR_Color>());
        info.colourMatrix = regionColour->GetMatrix();
        edges[layerOrder][regionColour->GetColorID()].push_back(info);
        GR_Box2d box = stroke->GetBox();
        box.Enlarge(2.0 * double(bandCount + 1) * double(width));
        bounds.Add(box);
        nothingRecorded = false;
        recorded = true;
    }
    return recorded;
}

void DT_EdgeSoftener::SoftenEdges(DT_ToolContext& context, int bandCount, int width, UT_Progress& progress)
{
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    if (!vector || !vector->GetSelection() || bandCount < 1 || width < 1)
        return;
    DT_Selection& selection = *vector->GetSelection();
    DT_DrawingSelection const& painted = selection.GetPaintedZoneSelection();
    GR_DrawingAccess* const access = vector->GetCurrentDrawingAccess();
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    CGraphicOps* const ops = vector->GetGrOps();
    VS_VectorizationCanvas* const mask = vector->GetVectCanvas();
    CM_PaletteList* const palettes = ops ? const_cast<CM_PaletteList*>(ops->GetPaletteList()) : nullptr;
    if (painted.IsEmpty() || !drawing || !ops || !mask || !palettes)
        return;

    // Collecting.
    EdgeMap edges;
    GR_Box2d bounds;
    bool nothingRecorded = true;
    std::vector<GR_Layer*> const layers = drawing->GetLayers();
    for (int order = 0; order < int(layers.size()); ++order)
    {
        GR_Layer* const layer = layers[std::size_t(order)];
        for (GR_Contour* contour = layer->GetContourBegin(); contour != layer->GetContourEnd();
             contour = layer->GetNextContour(contour, false))
        {
            UT_SharedPtr<GR_Color> const& inside = contour->GetInsideColor();
            if (contour->IsOutlineContour() || !inside)
                continue;
            CM_Palette* const palette = palettes->GetPaletteForColor(inside->GetColorID());
            if (!palette)
                continue;
            GR_SolidContourData region(contour, layer);
            if (!painted.IsInSelection(&region))
                continue;
            // The region keeps its own fill: it lies above the lower layer, where it is painted again on
            // top of its bands, so the soft edge shows only outside it either way.
            AddContour(*contour, order, bounds, edges, painted, nothingRecorded, bandCount, width);
        }
    }
    if (nothingRecorded || bounds.IsEmpty())
        return;

    // The mask: model coordinates straight to mask pixels.
    selection.Backup(context);
    MaskMapping const mapping(bounds);
    CGraphicOps maskOps(*ops);
    DT_VectorToolContext::AimAtMask(maskOps, mapping.ToMask());
    auto* const rend = maskOps.RendPart<CGraphicOpsRend>();
    BM_PixelMap<BM_Pixel2> visited(kMaskSize, kMaskSize);
    GR_LayerRenderer renderer;
    // The fitter the brush uses for traced outlines, at the smoothing the bands are traced with.
    GR_BezierPath2dFitter fitter(4.0, 3, 0, 1, 1, 0, 0, 3, 100.0);

    std::size_t groupCount = 0;
    for (auto const& entry : edges)
        groupCount += entry.second.size();
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    UT_String const label(QObject::tr("Feather Edges"));
    if (undo)
        undo->OpenUndoMark();
    vector->BeginUndo(label);
    DT_DrawingSelection::ChangeListener changes;
    access->AddListener(&changes);
    progress.SetMsg(label);
    progress.SetRange(0, unsigned(bandCount) * unsigned(groupCount) + 1, 1);
    progress.Show();

    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    bool cancelled = false;
    bool texturesSkipped = false;
    CM_ColorId_t lastPalette;
    for (auto& [order, byColour] : edges)
    {
        if ((cancelled = cancelled || progress.Cancelled()))
            break;
        GR_Layer* const source = layers[std::size_t(order)];
        bool sourceExists = false;
        for (GR_Layer* const layer : drawing->GetLayers())
            sourceExists = sourceExists || layer == source;
        for (auto& [colourId, records] : byColour)
        {
            if ((cancelled = cancelled || progress.Cancelled()))
                break;
            BaseColour const base = Resolve(*palettes, colourId);
            if (!base.colour)
            {
                texturesSkipped = true;
                continue;
            }
            if (CM_Palette* const found = palettes->GetPaletteForColor(colourId))
                lastPalette = found->GetId();
            WorkLayer lower(*access, sourceExists ? source : nullptr);
            WorkLayer upper(*access, nullptr);
            for (int k = bandCount; k >= 1; --k)
            {
                if ((cancelled = cancelled || progress.Cancelled()))
                    break;
                float const a = BandCorrection(bandCount, k);
                CM_ColorId_t bandId;
                if (!base.colour->FindCorrection(a, bandId))
                {
                    auto* const corrected = new CM_CorrectedColor(1.0f, 1.0f, 1.0f, a, CM_StyleId(0),
                                                                  palettes, base.colour->GetColorId());
                    bandId = corrected->GetColorId();
                    base.palette->AddColor(corrected);
                    base.colour->AddCorrection(a, bandId);
                    if (undo)
                        undo->AddUndo(new CUI_RemoveCorrectionColorCommand(palettes, base.palette->GetId(),
                                                                           bandId, ops->GetSceneId(), false),
                                      UT_String("Add Color"));
                }
                CColorList colours;
                maskOps.SetColorTransform(&colours);
                bool drawnAny = false;
                GR_Matrix2x3 matrix;
                if (rend)
                    rend->SetVisualCanvas(mask);
                if (rend && mask->BeginDraw(false, true, false))
                {
                    VS_RGBA const colour = maskOps.ApplyColor(bandId);
                    for (StrokeInfo const& record : records)
                    {
                        matrix = record.colourMatrix;
                        if (!record.feather)
                            continue;
                        // The band is 2·k·width wide; the renderer's width is the distance from the path
                        // to either side of the line.
                        renderer.DrawBezierPath(maskOps, record.data.GetPath(), colour, false,
                                                float(k * width), 1.0f);
                        drawnAny = true;
                    }
                    mask->EndDraw(true);
                }
                if (rend)
                    rend->SetVisualCanvas(nullptr);
                BM_PixelMap<BM_Pixel1>* const bitmap = mask->GetBitmap();
                if (!drawnAny || !bitmap)
                    continue;
                std::vector<GR_StrokeData*> traced;
                {
                    GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap, visited,
                                                       UT_Rect(0, 0, mapping.width, mapping.height));
                    tracer.Vectorize(traced, colours, false);
                }
                UT_SharedPtr<GR_Color> const bandColour(new GR_Color(bandId, matrix));
                for (GR_StrokeData* const data : traced)
                {
                    GR_BezierPath2d& path = data->GetPath();
                    GR_BezierPath2dOperator::Smooth(path, 1);
                    GR_BezierPath2d fitted;
                    fitter.Fit(path, fitted, false);
                    if (fitted.GetNumPoints() >= 2)
                        path = fitted;
                    for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
                        path.SetPoint(i, mapping.Back(path.GetPoint(i)));
                    for (GR_StrokeAttributes::StrokeSide const side :
                         {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
                        if (data->GetColor(side))
                            data->SetColor(side, bandColour);
                    GR_Layer* const into = upper.Get();
                    GR_Layer* const target = lower.Get();
                    if (GR_VectorStroke* const inserted = into ? access->Insert(*data, into) : nullptr)
                        if (target)
                            access->Move(inserted, target);
                    delete data;
                }
                access->EndOperations(true);
                progress.NextStep();
                access->BeginOperations(GR_DrawingAccess::eNormalFill);
            }
            // The region painted again on top of its bands.
            if (!cancelled && !progress.Cancelled() && lower.Exists())
            {
                for (StrokeInfo const& record : records)
                {
                    GR_Layer* const into = upper.Get();
                    GR_Layer* const target = lower.Get();
                    if (GR_VectorStroke* const inserted = into ? access->Insert(record.data, into) : nullptr)
                        if (target)
                            access->Move(inserted, target);
                }
                access->EndOperations(true);
                access->BeginOperations(GR_DrawingAccess::eNormalFill);
            }
        }
    }
    access->EndOperations(true);
    access->RemoveListener(&changes);
    vector->EndUndo();

    if (cancelled || progress.Cancelled())
    {
        // Nothing to undo and nothing to redo: the drawing and the palettes are as they were.
        if (undo)
            undo->RevertUndoMark();
    }
    else
    {
        progress.NextStep();
        if (undo)
            undo->CloseUndoMark(label,
                                new CUI_UpdatePalettesCommand(palettes, lastPalette, ops->GetSceneId()));
    }
    selection.Restore(context);
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
    if (texturesSkipped)
        UT_AnnoyingInfoMessage(UT_String(
            QObject::tr("Feather Edges does not support textures. Textured strokes were ignored.\n[E1179]")));
}
