#include "SR_BitMapRenderer.h"

#include "BM_UncompressedBitmap.h"
#include "BM_ZVTBitmap.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_StylizedColor.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_Contour.h"
#include "GR_DiscretizeAndShadeDrawingInterface.h"
#include "GR_Layer.h"
#include "GR_Renderer.h"
#include "GR_TextLayerDrawer.h"
#include "GR_VectorStroke.h"
#include "SR_BitMapCanvas.h"
#include "SR_ImageArena.h"
#include "SR_PolyLine.h"
#include "SR_Polygon.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"
#include "SR_SoftRenderOptions.h"
#include "SR_Texture.h"
#include "SR_Triangulation.h"
#include "UT_Progress.h"
#include "VL_View.h"
#include "VS_Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Flattened layers kept between drawing calls, and the points they may hold together.
constexpr std::size_t kFlattenedLayersKept = 16;
constexpr std::size_t kFlattenedPointsKept = std::size_t(1) << 16;

// Pictures up to this many pixels (a thumbnail's, a preview's) keep a layer's regions in pixels between
// drawing calls; a larger one, a movie's frame, seldom shows a layer twice at one place. Only a layer whose
// flattened strokes are small enough to be kept among others keeps its regions: a large one's would hold
// several times its points' memory.
constexpr long long kKeptRegionsPixels = 512 * 512;

constexpr double kWorldSize = 5000.0; // the drawing-space width of an image
constexpr int kImageMeshCells = 32;   // cells along each side of the mesh a bent image is drawn with

SR_Matrix FromVS(VS_Matrix const& v)
{
    SR_Matrix m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = v.m[i];
    return m;
}

// a then b.
SR_Matrix Then(SR_Matrix const& a, SR_Matrix const& b)
{
    SR_Matrix r;
    r.MatrixMult(a, b);
    return r;
}

bool Invert(SR_Matrix const& m, SR_Matrix& out)
{
    SR_Matrix lu = m;
    int index[4];
    double parity = 1.0;
    if (!lu.LUDecomposition(index, &parity))
        return false;
    for (int c = 0; c < 4; ++c)
    {
        double column[4] = {0, 0, 0, 0};
        column[c] = 1.0;
        lu.BackwardSubsitution(index, column);
        for (int r = 0; r < 4; ++r)
            out.m[4 * r + c] = column[r];
    }
    return true;
}

bool SameTransform(SR_Matrix const& a, SR_Matrix const& b)
{
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

double Distance(SR_Vector3D const& a, SR_Vector3D const& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The flattening tolerance: doubled in drawing mode and then rounded down to a power of two.
double Tolerance(CGraphicOps const& ops)
{
    double scale = ops.GetDiscretizationScale();
    if (ops.IsInDrawingMode())
    {
        float f = float(scale * 2.0);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        bits &= 0xff800000u;
        std::memcpy(&f, &bits, sizeof bits);
        scale = f;
    }
    return scale;
}

VS_RGBA LineColour(CGraphicOps& ops, CM_ColorId_t const& id)
{
    CM_StylizedColor const stylized = ops.GetColor(id);
    CM_BaseColorObj const* object = stylized.GetColor();
    if (object && object->GetKindOfColor() != 0)
    {
        VS_RGBA c = ops.ApplyColor(0ul);
        c.a = 255;
        return c;
    }
    if (auto const* colour = dynamic_cast<CM_Color const*>(object); colour && colour->GetColorType() != 0)
    {
        CM_Rgba const first = colour->GetColor(stylized.GetStyle(), 0.0);
        VS_RGBA c =
            ops.ApplyColor(static_cast<unsigned long>(first.r) | (static_cast<unsigned long>(first.g) << 8) |
                           (static_cast<unsigned long>(first.b) << 16));
        c.a = first.a;
        return c;
    }
    return ops.ApplyColor(id);
}

std::uint32_t ColourKey(VS_RGBA const& c)
{
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) |
           (std::uint32_t(c.a) << 24);
}

// The row range of an object, when it has any point.
bool RowsOf(SR_DrawingObject const& object, int& first, int& last)
{
    if (!(object.GetTop() <= object.GetBottom()))
        return false;
    first = int(std::max(object.GetTop(), -2147483520.0f));
    last = int(std::min(object.GetBottom(), 2147483520.0f));
    return true;
}
} // namespace

// ---- containers -------------------------------------------------------------------------------------------

SR_PolygonContainer::~SR_PolygonContainer()
{
    clear();
}

void SR_PolygonContainer::clear()
{
    for (SR_ShadedObject* object : m_objects)
        delete object;
    m_objects.clear();
}

void SR_PolygonContainer::Prepare(int height, int width, SR_Options const& options)
{
    m_prepared = true;
    for (SR_ShadedObject* object : m_objects)
    {
        object->Prepare(height, width, options);
        int first, last;
        if (RowsOf(*object, first, last))
        {
            m_firstRow = std::min(m_firstRow, first);
            m_lastRow = std::max(m_lastRow, last);
        }
    }
}

void SR_PolygonContainer::Shade(SR_Sampling& sampling)
{
    int const row = sampling.GetRow();
    if (row < m_firstRow || row > m_lastRow)
        return;
    for (SR_ShadedObject* object : m_objects)
    {
        int first, last;
        if (RowsOf(*object, first, last) && first <= row && row <= last)
            object->Shade(sampling);
    }
}

void SR_PolygonContainer::Shade(SR_MaskLine& line, SR_Sampling* sampling) const
{
    int const row = line.GetRow();
    if (row < m_firstRow || row > m_lastRow)
        return;
    for (SR_ShadedObject* object : m_objects)
    {
        int first, last;
        if (RowsOf(*object, first, last) && first <= row && row <= last)
            object->Shade(line, sampling);
    }
}

SR_PolyLineContainer::~SR_PolyLineContainer()
{
    for (SR_PolyLine* line : m_lines)
        delete line;
}

void SR_PolyLineContainer::Prepare(int height, int width, SR_Options const& options)
{
    m_firstLine = SR_PolyLine::Rows();
    m_moreLines.clear();
    bool any = false;
    for (SR_PolyLine* line : m_lines)
    {
        // A line without outlines gives no coverage.
        if (line->Prepare(height, width, options))
        {
            if (any)
                m_moreLines.push_back(line->GetRows());
            else
                m_firstLine = line->GetRows();
            any = true;
        }
        int first, last;
        if (RowsOf(*line, first, last))
        {
            m_firstRow = std::min(m_firstRow, first);
            m_lastRow = std::max(m_lastRow, last);
        }
    }
}

void SR_PolyLineContainer::Shade(SR_Sampling& sampling)
{
    int const row = sampling.GetRow();
    if (row < m_firstRow || row > m_lastRow)
        return;
    bool const firstMeets = m_firstLine.Meets(row);
    // The first line's outlines come in while the mask line is cleared.
    if (firstMeets)
        m_firstLine.Prefetch();
    SR_MaskLine& mask = sampling.GetSecondLineMask();
    mask.Reset(row);
    // One coverage for all lines of the colour.
    if (firstMeets)
        SR_PolyLine::CalcCoverage(m_firstLine, mask, &sampling);
    for (SR_PolyLine::Rows const& line : m_moreLines)
        SR_PolyLine::CalcCoverage(line, mask, &sampling);
    if (!mask.IsTouched())
        return;
    // The lines touch only pixels they give a sub-sample.
    int const first = std::max(mask.GetFirst(), 0);
    int const last = std::min(mask.GetLast(), mask.GetLength() - 1);
    if (sampling.HasClipping())
        for (int x = first; x <= last; ++x)
            sampling.ClipWithClippingPlane(x, mask[x]);
    if (!sampling.IsAntiAliased())
        mask.Threshold(0.5f);
    sampling.AddLine(mask, first, last, m_colour, m_colour.a < 1.0f);
}

SR_PolyLineContainer& SR_DrawingLayer::Lines(VS_RGBA const& colour)
{
    SR_PolyLineContainer& lines = m_lines[ColourKey(colour)];
    lines.SetColour(SR_Colour(colour));
    return lines;
}

void SR_DrawingLayer::Prepare(SR_BitMapCanvas* canvas, SR_Options const& options)
{
    int const height = canvas ? int(canvas->GetHeight()) : 0;
    int const width = canvas ? int(canvas->GetWidth()) : 0;
    m_polygons.Prepare(height, width, options);
    m_shadedLines.clear();
    for (auto& entry : m_lines)
    {
        entry.second.Prepare(height, width, options);
        if (entry.second.GetFirstRow() <= entry.second.GetLastRow())
            m_shadedLines.push_back(
                ShadedLines{entry.second.GetFirstRow(), entry.second.GetLastRow(), &entry.second});
    }
    m_linesByFirstRow.resize(m_shadedLines.size());
    for (std::size_t i = 0; i < m_linesByFirstRow.size(); ++i)
        m_linesByFirstRow[i] = i;
    std::stable_sort(m_linesByFirstRow.begin(), m_linesByFirstRow.end(),
                     [&](std::size_t a, std::size_t b)
                     { return m_shadedLines[a].m_firstRow < m_shadedLines[b].m_firstRow; });
    m_linesCursor = 0;
    m_activeLines.clear();
    m_linesRow = -2147483647 - 1;
}

void SR_DrawingLayer::Shade(SR_Sampling& sampling)
{
    int const row = sampling.GetRow();
    if (!m_shadedLines.empty())
    {
        // A row above the last one starts over.
        if (row < m_linesRow)
        {
            m_activeLines.clear();
            m_linesCursor = 0;
        }
        m_linesRow = row;
        std::erase_if(m_activeLines, [&](std::size_t i) { return m_shadedLines[i].m_lastRow < row; });
        for (; m_linesCursor < m_linesByFirstRow.size() &&
               m_shadedLines[m_linesByFirstRow[m_linesCursor]].m_firstRow <= row;
             ++m_linesCursor)
        {
            std::size_t const i = m_linesByFirstRow[m_linesCursor];
            if (m_shadedLines[i].m_lastRow >= row)
                m_activeLines.insert(std::upper_bound(m_activeLines.begin(), m_activeLines.end(), i), i);
        }
        // Smaller keys in front.
        for (std::size_t const i : m_activeLines)
            m_shadedLines[i].m_lines->Shade(sampling);
    }
    m_polygons.Shade(sampling);
}

bool SR_DrawingLayer::GetPieces(std::vector<SR_LayerPiece>& pieces)
{
    for (ShadedLines const& lines : m_shadedLines)
        pieces.push_back(SR_LayerPiece{lines.m_firstRow, lines.m_lastRow,
                                       [](void* piece, SR_Sampling& sampling)
                                       { static_cast<SR_PolyLineContainer*>(piece)->Shade(sampling); },
                                       lines.m_lines});
    for (SR_ShadedObject* object : m_polygons.GetObjects())
    {
        int first, last;
        if (RowsOf(*object, first, last))
            pieces.push_back(SR_LayerPiece{first, last,
                                           [](void* piece, SR_Sampling& sampling)
                                           { static_cast<SR_ShadedObject*>(piece)->Shade(sampling); },
                                           object});
    }
    return true;
}

void SR_DrawingLayer::Shade(SR_MaskLine& line, SR_Sampling* sampling) const
{
    m_polygons.Shade(line, sampling);
}

int SR_DrawingLayer::GetNextRow(int row) const
{
    // A call's lines lie all over the picture but each meets few rows: the layer sleeps through the rows
    // between them.
    int next = std::numeric_limits<int>::max();
    int const fillsFirst = m_polygons.GetFirstRow();
    int const fillsLast = m_polygons.GetLastRow();
    if (fillsFirst <= fillsLast)
    {
        if (fillsFirst <= row + 1 && row + 1 <= fillsLast)
            return row + 1;
        if (row < fillsFirst)
            next = fillsFirst;
    }
    if (m_shadedLines.empty())
        return next;
    // Only what this row's shading found is known.
    if (row != m_linesRow)
        return row + 1;
    for (std::size_t const i : m_activeLines)
        if (m_shadedLines[i].m_lastRow > row)
            return row + 1;
    if (m_linesCursor < m_linesByFirstRow.size())
        next = std::min(next, std::max(m_shadedLines[m_linesByFirstRow[m_linesCursor]].m_firstRow, row + 1));
    return next;
}

bool SR_DrawingLayer::GetRows(int& first, int& last) const
{
    first = m_polygons.GetFirstRow();
    last = m_polygons.GetLastRow();
    for (auto const& entry : m_lines)
    {
        first = std::min(first, entry.second.GetFirstRow());
        last = std::max(last, entry.second.GetLastRow());
    }
    return true;
}

// ---- the transform ----------------------------------------------------------------------------------------

bool SetTransformation(CGraphicOps const& ops, VS_Matrix const& canvasModelMatrix, SR_Matrix& out)
{
    SR_Matrix const model = FromVS(canvasModelMatrix);
    SR_Matrix const D = Then(model, FromVS(ops.GetMatrix()));
    SR_Vector3D const origin(0, 0, 0);
    SR_Vector3D const p0 = D.Transform(origin);
    if (p0.z > 1.0)
        return false;

    double width = 0.0;
    double height = 0.0;
    CGraphicOpsRend const* part = GR_GetRendPart(ops);
    if (auto const* canvas = dynamic_cast<SR_BitMapCanvas const*>(part ? part->GetVisualCanvas() : nullptr))
    {
        width = canvas->GetWidth();
        height = canvas->GetHeight();
    }
    else
    {
        width = ops.GetWindowCoord().Width();
        height = ops.GetWindowCoord().Height();
    }
    SR_Matrix const V = Then(SR_Matrix(SR_Matrix::eScale, width / 2, -height / 2, 1),
                             SR_Matrix(SR_Matrix::eTranslate, width / 2, height / 2, 0));
    SR_Matrix P = Then(model, FromVS(ops.GetViewMatrix()));
    if (VL_View const* view = part ? part->GetView() : nullptr)
        P = Then(P, FromVS(view->GetGrabberMatrix()));
    P = Then(P, V);

    SR_Vector3D const unit(1, 1, 0);
    double const projected = Distance(P.Transform(unit), P.Transform(origin));
    double const k = projected > 0.0 ? Distance(D.Transform(unit), p0) / projected : 1.0;
    out = Then(SR_Matrix(SR_Matrix::eScale, k, k, 1), P);
    SR_Vector3D const o = out.Transform(origin);
    out.Translate(SR_Vector3D(p0.x - o.x, p0.y - o.y, 0));
    return true;
}

// ---- the renderer -----------------------------------------------------------------------------------------

SR_BitMapRenderer::SR_BitMapRenderer(bool option1, bool option2, bool option3, bool /*option4*/, bool option5,
                                     bool option6, bool option7)
    : m_transparencyLists(option2), m_budgetFromPreferences(option1), m_option3(option3),
      m_edgeCoverage(option6), m_antiAliased(option5), m_keepAlpha(option7),
      m_textures(std::make_unique<SR_TextureManager>()), m_arena(std::make_unique<SR_ImageArena>())
{
}

SR_BitMapRenderer::~SR_BitMapRenderer() = default;

void SR_BitMapRenderer::FreeTextureMemory()
{
    m_textures->Purge();
}

void SR_BitMapRenderer::StartNewImage()
{
    if (m_budgetFromPreferences && MMX_SoftRenderOptions_TextureUseAA())
        m_textures->AdjustMemory(SR_TextureMemoryBudget());
    m_stack = std::make_unique<SR_LayerStack>();
    m_projectors.clear();
}

SR_BitMapCanvas* SR_BitMapRenderer::CallCanvas(CGraphicOps& ops) const
{
    if (!m_stack)
        return nullptr;
    CGraphicOpsRend const* part = GR_GetRendPart(ops);
    return dynamic_cast<SR_BitMapCanvas*>(part ? part->GetVisualCanvas() : nullptr);
}

bool SR_BitMapRenderer::FinishImage(UT_Progress* progress)
{
    auto* canvas = dynamic_cast<SR_BitMapCanvas*>(m_canvas);
    if (!canvas || !m_stack)
    {
        // Nothing was rasterised: an export must not take the canvas for a finished image.
        m_stack.reset();
        m_projectors.clear();
        return false;
    }
    // The objects' row tables live for this image only: the last image's objects are gone, and this
    // image's go before the function returns.
    m_arena->Reset();
    SR_Options options;
    options.m_edgeCoverage = m_edgeCoverage;
    options.m_texturesInUse = m_textures->GetMemoryLimit() > 0;
    options.m_keepAlpha = m_keepAlpha;
    options.m_arena = m_arena.get();

    std::unique_ptr<SR_LayerContainer> root = m_stack->TakeRoot();
    m_stack.reset();
    root->Prepare(canvas, options);
    int const width = int(canvas->GetWidth());
    int const height = int(canvas->GetHeight());
    bool cancelled = false;
    if (width > 0 && height > 0)
    {
        SR_TSP_MemoryPool* pool = m_transparencyLists ? SR_Sampling::CreatePool(width) : nullptr;
        {
            SR_Sampling sampling(width, 0, m_transparencyLists, m_antiAliased, pool);
            for (int row = 0; row < height; ++row)
            {
                if (progress)
                {
                    progress->NextStep();
                    progress->PeekAndPump();
                    if (progress->Cancelled())
                    {
                        cancelled = true;
                        break;
                    }
                }
                sampling.Reset(row);
                root->Shade(sampling);
                canvas->Compose(options, row, sampling);
            }
        }
        if (pool)
            SR_Sampling::DeletePool(pool);
    }
    root.reset();
    m_projectors.clear();
    m_textures->ClearUnused();
    // Between images the bitmaps' bytes belong to the object cache again.
    m_textures->ReleaseHeldPixels();
    return !cancelled;
}

void SR_BitMapRenderer::DrawVector(CGraphicOps& ops, GR_Layer const* layer)
{
    SR_BitMapCanvas* canvas = CallCanvas(ops);
    if (!canvas || !layer)
        return;
    VS_Matrix const* canvasModel = canvas->ModelMatrix();
    SR_Matrix F;
    if (!SetTransformation(ops, canvasModel ? *canvasModel : VS_Matrix::CreateIdentity(), F))
        return;
    SR_Matrix I;
    if (!Invert(F, I))
        I = SR_Matrix();
    m_deformation = ops.m_drawingInterface;

    SR_Vector3D const ux = F.TransformFloatingVector(SR_Vector3D(1, 0, 0));
    SR_Vector3D const uy = F.TransformFloatingVector(SR_Vector3D(0, 1, 0));
    bool const orientation = SR_Vector3D::CrossProduct(ux, uy).z > 0.0;

    // The regions found first, as the strokes are then what the regions are made of, and the layer's
    // change stamp taken after is the one it keeps while it is drawn again unchanged.
    layer->UpdateTopology();
    // Every stroke flattened once, in the layer's order.
    double const tolerance = Tolerance(ops);
    std::vector<GR_Point2d> bentPoints;
    SR_StrokeInfoMap bentInfos;
    if (m_deformation)
    {
        // A bent drawing's strokes as the interface flattened them, so that regions and lines meet; the
        // bend changes from call to call, so nothing of it is kept.
        bentInfos.reserve(layer->GetStrokeCount());
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            SR_DiscretizedVectorStrokeInfo info;
            info.m_first = int(bentPoints.size());
            info.m_count = int(m_deformation->discretize(tolerance, stroke, bentPoints));
            bentInfos[stroke] = info;
            ++m_flattenedStrokes;
        }
    }
    FlattenedLayer* const flat = m_deformation ? nullptr : &FlattenedStrokes(*layer, tolerance);
    std::vector<GR_Point2d> const& points = flat ? flat->points : bentPoints;
    SR_StrokeInfoMap const& infos = flat ? flat->infos : bentInfos;

    auto drawing = std::make_unique<SR_DrawingLayer>();
    bool const texturesInUse = m_textures->GetMemoryLimit() > 0;
    // The regions of a colour shade with it as the palettes give it once.
    SR_RegionColours colours;
    // A small picture keeps the layer's regions in pixels: drawn again unchanged at the same place, each
    // region's polygon takes the outlines, and the rows, of the call before.
    FlattenedLayer* const keep =
        flat && !ops.m_deformation && flat->points.size() <= kFlattenedPointsKept &&
                (long long)(canvas->GetWidth()) * (long long)(canvas->GetHeight()) <= kKeptRegionsPixels
            ? flat
            : nullptr;
    if (flat && !keep)
    {
        // What an earlier call kept is let go with its memory.
        flat->regionsKept = false;
        flat->regions = {};
    }
    if (keep && keep->regionsKept && keep->regionsOrientation == orientation &&
        SameTransform(keep->regionsTransform, F))
    {
        for (FlattenedLayer::Region& region : keep->regions)
        {
            bool const outlined = !region.polygon;
            if (SR_ShadedObject* object = CreatePolygon(
                    ops, region.contour, infos, points, F, I, texturesInUse, m_textures.get(), orientation,
                    m_option3, m_texturedFills, nullptr, &m_projectors, &region.polygon, &colours))
            {
                drawing->Polygons().Add(object);
                m_outlinedRegions += outlined ? 1 : 0;
            }
        }
    }
    else
    {
        std::vector<GR_Renderer::ContourElem> contours;
        unsigned number = 1;
        for (GR_Contour* contour = layer->GetContourBegin(); contour;
             contour = layer->GetNextContour(contour, false))
        {
            if (contour->IsOutlineContour() || !contour->GetInsideColor())
                continue;
            GR_Renderer::ContourElem element;
            element.contour = contour;
            element.id = number++;
            contours.push_back(element);
        }
        if (ops.m_deformation)
            GR_Renderer::sortContours(&ops, contours);
        std::stable_sort(contours.begin(), contours.end(), GR_Renderer::ContourPred());
        if (keep)
        {
            keep->regions.clear();
            keep->regions.reserve(contours.size());
        }
        // Later contours first: earlier ones lie in front.
        for (auto it = contours.rbegin(); it != contours.rend(); ++it)
        {
            std::shared_ptr<SR_KeptPolygon> kept;
            SR_ShadedObject* const object = CreatePolygon(
                ops, it->contour, infos, points, F, I, texturesInUse, m_textures.get(), orientation,
                m_option3, m_texturedFills, m_deformation, &m_projectors, keep ? &kept : nullptr, &colours);
            if (keep)
                keep->regions.push_back(FlattenedLayer::Region{it->contour, std::move(kept)});
            if (object)
            {
                drawing->Polygons().Add(object);
                ++m_outlinedRegions;
            }
        }
        if (keep)
        {
            keep->regionsKept = true;
            keep->regionsTransform = F;
            keep->regionsOrientation = orientation;
        }
    }

    if (!m_stack->Top().IsBuildingMask())
    {
        SR_Vector3D const unitY = F.TransformFloatingVector(SR_Vector3D(0, 1, 0));
        double const pixelScale = std::hypot(unitY.x, unitY.y);
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            GR_LineStyle const& style = stroke->GetLineStyle();
            float halfWidth;
            if (style.GetLineType() == GR_LineStyle::Hairline)
                halfWidth = 0.5f;
            else if (style.GetLineType() == GR_LineStyle::Thick)
                halfWidth = float(style.GetThickness() * pixelScale);
            else
                continue;
            auto const found = infos.find(stroke);
            if (found == infos.end() || found->second.m_count <= 0)
                continue;
            SR_DiscretizedVectorStrokeInfo const& info = found->second;
            VS_RGBA const colour = LineColour(ops, style.GetColorID());
            auto line = std::make_unique<SR_PolyLine>(halfWidth, nullptr, style.GetFlag());
            auto const begin = points.begin() + info.m_first;
            std::vector<GR_Point2d> bent;
            if (m_deformation)
            {
                // Three points between each pair, so that a straight piece bends with its drawing.
                bent.reserve(std::size_t(info.m_count) * 4);
                for (int i = 0; i < info.m_count; ++i)
                {
                    GR_Point2d const& p = begin[i];
                    bent.push_back(p);
                    if (i + 1 == info.m_count)
                        break;
                    GR_Point2d const& n = begin[i + 1];
                    for (double t : {0.25, 0.5, 0.75})
                        bent.emplace_back(p.x + t * (n.x - p.x), p.y + t * (n.y - p.y));
                }
                m_deformation->deformPoints(bent.data(), int(bent.size()));
            }
            auto add = [&](GR_Point2d const& p)
            {
                GR_Vector2d const q = F.Transform2D(p.x, p.y);
                line->Add(SR_Point(float(q.x), float(q.y)));
            };
            if (m_deformation)
                std::for_each(bent.begin(), bent.end(), add);
            else
                std::for_each(begin, begin + info.m_count, add);
            drawing->Lines(colour).Add(line.release());
        }
    }
    m_stack->Add(drawing.release());
    m_deformation = nullptr;
}

SR_BitMapRenderer::FlattenedLayer& SR_BitMapRenderer::FlattenedStrokes(GR_Layer const& layer,
                                                                       double tolerance)
{
    std::uint64_t const stamp = layer.GetChangeStamp();
    for (auto it = m_flattened.begin(); it != m_flattened.end(); ++it)
        if ((*it)->layer == &layer && (*it)->stamp == stamp && (*it)->tolerance == tolerance)
        {
            std::rotate(m_flattened.begin(), it, it + 1);
            return *m_flattened.front();
        }
    auto flat = std::make_unique<FlattenedLayer>();
    flat->layer = &layer;
    flat->stamp = stamp;
    flat->tolerance = tolerance;
    flat->infos.reserve(layer.GetStrokeCount());
    GR_BezierPathDiscretizer const discretizer(tolerance, nullptr);
    for (GR_VectorStroke const* stroke : layer.GetStrokes())
    {
        SR_DiscretizedVectorStrokeInfo info;
        info.m_first = int(flat->points.size());
        info.m_count = discretizer.Discretize(stroke->GetBezierPath(), flat->points);
        flat->infos[stroke] = info;
        ++m_flattenedStrokes;
    }
    // What an earlier stamp of the layer gave is of no more use.
    std::erase_if(m_flattened, [&layer](auto const& kept) { return kept->layer == &layer; });
    m_flattened.insert(m_flattened.begin(), std::move(flat));
    // A few small layers are kept (a thumbnail's, a preview's drawings); a large one only until the next
    // layer is flattened.
    std::size_t points = 0;
    std::size_t kept = 0;
    while (kept < m_flattened.size() && kept < kFlattenedLayersKept &&
           (kept == 0 || points + m_flattened[kept]->points.size() <= kFlattenedPointsKept))
        points += m_flattened[kept++]->points.size();
    m_flattened.erase(m_flattened.begin() + std::ptrdiff_t(kept), m_flattened.end());
    return *m_flattened.front();
}

void SR_BitMapRenderer::DrawImage(CGraphicOps& ops, BM_ZVTBitmap* image)
{
    SR_BitMapCanvas* canvas = CallCanvas(ops);
    if (!canvas || !image)
        return;
    auto const* bitmap = dynamic_cast<BM_UncompressedBitmap const*>(image->GetBitmap());
    if (!bitmap)
        return;
    VS_Matrix const* canvasModel = canvas->ModelMatrix();
    SR_Matrix F;
    if (!SetTransformation(ops, canvasModel ? *canvasModel : VS_Matrix::CreateIdentity(), F))
        return;
    SR_Matrix I;
    if (!Invert(F, I))
        I = SR_Matrix();

    double const w = image->GetWidth();
    double const h = image->GetHeight();
    double const r = w != 0.0 ? h / w : h;
    double const halfW = kWorldSize / 2;
    double const halfH = r * kWorldSize / 2;
    // The quad onto the unit square.
    GR_Matrix2x3 const toTexture(1.0 / kWorldSize, 0, 0, r != 0.0 ? 1.0 / (r * kWorldSize) : 0.0, 0.5, 0.5);
    auto* shader = new SR_BitMapShader(toTexture, I, SR_TextureKey::ForImage(*bitmap), bitmap, false,
                                       m_textures->GetMemoryLimit() > 0, m_textures.get(), true,
                                       ops.m_drawingInterface != nullptr);
    if (!ops.GetColorTransform()->IsIdentityColorTransform())
        SetShaderColourTransform(ops, *shader);
    if (ops.m_drawingInterface)
    {
        GR_Box2d box;
        box.AddClosed(GR_Point2d(-halfW, -halfH));
        box.AddClosed(GR_Point2d(halfW, halfH));
        m_deformation = ops.m_drawingInterface;
        SR_ShadedObject* const bent = DeformedImage(ops, shader, box, F);
        m_deformation = nullptr;
        auto drawing = std::make_unique<SR_DrawingLayer>();
        drawing->Polygons().Add(bent);
        m_stack->Add(drawing.release());
        return;
    }
    auto polygon = std::make_unique<SR_Polygon>(false, shader, nullptr);
    for (GR_Point2d const& corner : {GR_Point2d(-halfW, -halfH), GR_Point2d(-halfW, halfH),
                                     GR_Point2d(halfW, halfH), GR_Point2d(halfW, -halfH)})
    {
        GR_Vector2d const q = F.Transform2D(corner.x, corner.y);
        polygon->Add(float(q.x), float(q.y));
    }
    polygon->CloseOutline();
    auto drawing = std::make_unique<SR_DrawingLayer>();
    drawing->Polygons().Add(polygon.release());
    m_stack->Add(drawing.release());
}

SR_ShadedObject* SR_BitMapRenderer::DeformedImage(CGraphicOps& ops, SR_Shader* shader, GR_Box2d const& box,
                                                  SR_Matrix const& F)
{
    m_projectors.registerShader(shader, box);
    GR_ShaderBackProjector* const projector = m_projectors.getBackprojectorForShader(shader);
    // The mesh's source points stay where the image lies at rest, so each pixel of the bent quad reads the
    // texture where it was; an outline alone would leave the inside unbent.
    GR_Delaunay::Triangulation mesh;
    int const n = kImageMeshCells;
    GR_Point2d const& lo = box.GetMin();
    GR_Point2d const& hi = box.GetMax();
    mesh.points.reserve(std::size_t((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            mesh.points.emplace_back(lo.x + (hi.x - lo.x) * i / n, lo.y + (hi.y - lo.y) * j / n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            int const a = j * (n + 1) + i;
            int const b = a + n + 1;
            mesh.triangles.emplace_back(a, a + 1, b + 1);
            mesh.triangles.emplace_back(a, b + 1, b);
        }
    m_deformation->sortTriangles(mesh, ops);
    mesh.extraPoints = mesh.points;
    m_deformation->deformPoints(mesh.points.data(), int(mesh.points.size()));
    return SR_Triangulation::createForMesh(shader, projector, std::move(mesh), F, true);
}

void SR_BitMapRenderer::DrawText(CGraphicOps& ops, GR_TextLayer const* textLayer)
{
    if (!CallCanvas(ops) || !textLayer)
        return;
    // The drawer reads the layer (its transform and glyph drawing) and draws it back through this context.
    GR_TextLayerDrawer::GetInstance().DrawImage(const_cast<GR_TextLayer*>(textLayer), ops);
}

void SR_BitMapRenderer::BeginStencil(bool)
{
    if (m_stack)
        m_stack->BeginStencil();
}

void SR_BitMapRenderer::EndStencil()
{
    if (m_stack)
        m_stack->EndStencil();
}

void SR_BitMapRenderer::ClearStencil()
{
    if (m_stack)
        m_stack->ClearStencil();
}

void SR_BitMapRenderer::BeginFlatten(CGraphicOps&, bool)
{
    if (m_stack)
        m_stack->BeginFlatten();
}

void SR_BitMapRenderer::EndFlatten(CGraphicOps&, bool, VS_RGBA const&)
{
    if (m_stack)
        m_stack->EndFlatten();
}
