#include "GR_LayerRenderer.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_PointerTable.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"
#include "VS_CanvasObjManager.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>

namespace
{
// Regions smaller than this many square device pixels are not filled, unless they are top-level.
constexpr double kMinimumArea = 2.0;

VS_Canvas* CanvasOf(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->GetVisualCanvas() : nullptr;
}
} // namespace

void GR_CollectPaintedContours(GR_Layer const* layer, std::vector<GR_Renderer::ContourElem>& elements,
                               unsigned& counter)
{
    if (!layer)
        return;
    elements.reserve(elements.size() + static_cast<std::size_t>(std::max(0, layer->GetContourCount())));
    for (GR_Contour* contour = layer->GetContourBegin(); contour;
         contour = layer->GetNextContour(contour, false))
        if (!contour->IsOutlineContour() && contour->GetInsideColor().get())
            elements.push_back({contour, ++counter});
}

void GR_CollectStrokeGroups(GR_Layer const* layer, std::vector<GR_Renderer::StrokeElem>& elements,
                            unsigned& counter)
{
    if (!layer)
        return;
    layer->UpdateTopology();
    // A group is a line, in the layer's order, with every line of its style reached from it through shared
    // joints, ordered by address: the classes of "same style and ending at one joint". They are joined while
    // the strokes are read once in the layer's order: each joint remembers, per style, the first line that
    // ended at it, and a later line of that style ending there joins that line's class. Reading the strokes
    // in order and the joints through one table spares the walk round every joint from every stroke end,
    // which missed the cache at nearly every step.
    std::vector<GR_VectorStroke*> lines;
    GR_PointerTable<GR_VectorStroke, int> seen;
    seen.reserve(layer->GetStrokes().size());
    for (GR_VectorStroke* stroke : layer->GetStrokes())
        if (stroke && stroke->GetLineStyle().IsLine() && seen.emplace(stroke, 0).second)
            lines.push_back(stroke);

    std::vector<int> parent(lines.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = static_cast<int>(i);
    auto root = [&](int i)
    {
        while (parent[static_cast<std::size_t>(i)] != i)
        {
            int& up = parent[static_cast<std::size_t>(i)];
            up = parent[static_cast<std::size_t>(up)];
            i = up;
        }
        return i;
    };
    // Per joint, a chain of (style, first line of that style) entries; most joints have one.
    struct StyleAtJoint
    {
        GR_LineStyle style;
        int line;
        int next;
    };
    std::vector<StyleAtJoint> styles;
    styles.reserve(lines.size());
    GR_PointerTable<GR_Joint, int> firstStyle;
    firstStyle.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        GR_LineStyle const& style = lines[i]->GetLineStyle();
        for (int e = 0; e < 2; ++e)
        {
            GR_Joint const* const joint = lines[i]->GetJoint(static_cast<GR_StrokeEnd::StrokeExtremity>(e));
            if (!joint)
                continue;
            int* const head = firstStyle.emplace(joint, -1).first;
            int entry = *head;
            while (entry >= 0 && !(styles[static_cast<std::size_t>(entry)].style == style))
                entry = styles[static_cast<std::size_t>(entry)].next;
            if (entry < 0)
            {
                styles.push_back({style, static_cast<int>(i), *head});
                *head = static_cast<int>(styles.size() - 1);
                continue;
            }
            int const a = root(static_cast<int>(i));
            int const b = root(styles[static_cast<std::size_t>(entry)].line);
            if (a != b)
                parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        }
    }

    // The groups in the order of their first lines, ids from ++counter.
    std::vector<int> groupOf(lines.size(), -1);
    std::size_t const first = elements.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        int& group = groupOf[static_cast<std::size_t>(root(static_cast<int>(i)))];
        if (group < 0)
        {
            group = static_cast<int>(elements.size());
            elements.emplace_back(++counter);
        }
        elements[static_cast<std::size_t>(group)].strokes.push_back(lines[i]);
    }
    for (std::size_t g = first; g < elements.size(); ++g)
        std::sort(elements[g].strokes.begin(), elements[g].strokes.end(), std::less<GR_VectorStroke*>());
}

void GR_LayerRenderer::LayerFunctor::getSortedDrawableContours(std::vector<ContourElem>& elements,
                                                               unsigned& counter) const
{
    if (!m_layer)
        return;
    m_layer->UpdateTopology();
    GR_CollectPaintedContours(m_layer, elements, counter);
    // Sorted by ContourPred's order on keys read once per region, not twice per comparison: the same
    // comparisons on the same sequence, so the same order, equal colours included.
    struct Keyed
    {
        std::int32_t high;
        std::uint32_t low;
        ContourElem element;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(elements.size());
    for (ContourElem const& element : elements)
    {
        GR_Color const* const colour = element.contour ? element.contour->GetInsideColor().get() : nullptr;
        CM_ColorId_t const id = colour ? colour->GetColorID() : CM_ColorId_t(-1);
        keyed.push_back({id.GetHighWord(), id.GetLowWord(), element});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](Keyed const& a, Keyed const& b)
              { return a.high != b.high ? a.high < b.high : a.low < b.low; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        elements[i] = keyed[i].element;
}

void GR_LayerRenderer::LayerFunctor::getSortedDrawableStrokes(std::vector<StrokeElem>& elements,
                                                              unsigned& counter) const
{
    GR_CollectStrokeGroups(m_layer, elements, counter);
}

namespace
{
// What a layer's record held when it was last read, for as long as the layer's change stamp and the colour
// ids stay as they were: a palette change, a colour transform needing ids and every picking draw ask for the
// records of an unchanged layer again, and reading its thousands of regions and strokes, scattered in memory,
// costs more than the recolouring itself. The stamp also ensures that no stroke or contour kept here is gone.
struct KeptRecord
{
    GR_Layer const* layer = nullptr;
    bool contours = false;
    bool strokes = false;
    std::uint64_t stamp = 0;
    std::uint64_t colourEdits = 0;
    // The record as read, shared with its readers (records are only read once made).
    GR_Renderer::LayerInfoPtr record;
};

// The records kept, most recently used first, within bounds on their number and on their elements.
class KeptRecords
{
public:
    KeptRecord const* Find(GR_Layer const* layer, bool contours, bool strokes, std::uint64_t stamp,
                           std::uint64_t colourEdits)
    {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        {
            if (it->layer != layer || it->contours != contours || it->strokes != strokes)
                continue;
            if (it->stamp != stamp || it->colourEdits != colourEdits)
            {
                Drop(it);
                return nullptr;
            }
            m_kept.splice(m_kept.begin(), m_kept, it);
            return &m_kept.front();
        }
        return nullptr;
    }

    void Keep(KeptRecord kept)
    {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->layer == kept.layer && it->contours == kept.contours && it->strokes == kept.strokes)
            {
                Drop(it);
                break;
            }
        std::size_t const size = Size(kept);
        if (size > kMostElements)
            return;
        m_elements += size;
        m_kept.push_front(std::move(kept));
        while (m_kept.size() > kMostRecords || m_elements > kMostElements)
            Drop(std::prev(m_kept.end()));
    }

private:
    static constexpr std::size_t kMostRecords = 256;
    // Regions plus grouped strokes: about 16 MB at most.
    static constexpr std::size_t kMostElements = std::size_t(1) << 20;

    static std::size_t Size(KeptRecord const& kept)
    {
        std::size_t size = kept.record->contours.size();
        for (GR_Renderer::StrokeElem const& group : kept.record->strokes)
            size += group.strokes.size() + 1;
        return size;
    }

    void Drop(std::list<KeptRecord>::iterator it)
    {
        m_elements -= Size(*it);
        m_kept.erase(it);
    }

    std::list<KeptRecord> m_kept;
    std::size_t m_elements = 0;
};

// Per thread: a renderer may be used on any thread, one at a time each.
KeptRecords& TheKeptRecords()
{
    thread_local KeptRecords kept;
    return kept;
}
} // namespace

void GR_LayerRenderer::LayerFunctor::populate(LayerInfos& records) const
{
    if (m_layer && (m_contours || m_strokes))
    {
        // The topology is brought up to date first, as reading the layer would: a rebuild takes a new stamp.
        m_layer->UpdateTopology();
        if (KeptRecord const* kept = TheKeptRecords().Find(
                m_layer, m_contours, m_strokes, m_layer->GetChangeStamp(), GR_Color::GetIdEditCount()))
        {
            LayerInfo const& read = *kept->record;
            if (!m_matrix && !read.matrix && read.textLayer == m_textLayer)
            {
                records.push_back(kept->record);
                return;
            }
            LayerInfoPtr record(new LayerInfo);
            record->layer = m_layer;
            record->textLayer = m_textLayer;
            if (m_matrix)
                record->matrix = std::make_unique<VS_Matrix>(*m_matrix);
            record->contours = read.contours;
            record->strokes = read.strokes;
            record->colourKeys = read.colourKeys;
            records.push_back(record);
            return;
        }
    }
    populateAfresh(records);
}

void GR_LayerRenderer::LayerFunctor::populateAfresh(LayerInfos& records) const
{
    LayerInfoPtr record(new LayerInfo);
    record->layer = m_layer;
    record->textLayer = m_textLayer;
    if (m_matrix)
        record->matrix = std::make_unique<VS_Matrix>(*m_matrix);
    unsigned counter = 0;
    if (m_contours)
        getSortedDrawableContours(record->contours, counter);
    if (m_strokes)
        getSortedDrawableStrokes(record->strokes, counter);
    records.push_back(record);
    if (!m_layer || (!m_contours && !m_strokes))
        return;

    auto keys = std::make_shared<ColourKeys>();
    keys->regionColours.reserve(record->contours.size());
    for (ContourElem const& element : record->contours)
    {
        GR_Color const* const inside = element.contour ? element.contour->GetInsideColor().get() : nullptr;
        // Only painted regions are collected; anything else is not described by colour ids alone.
        if (!inside)
            return;
        keys->regionColours.push_back(inside->GetColorID());
    }
    keys->groupStyles.reserve(record->strokes.size());
    for (StrokeElem const& group : record->strokes)
    {
        GR_VectorStroke const* const first = group.strokes.empty() ? nullptr : group.strokes.front();
        if (!first)
            return;
        keys->groupStyles.push_back(first->GetLineStyle());
    }
    record->colourKeys = keys;

    KeptRecord kept;
    kept.layer = m_layer;
    kept.contours = m_contours;
    kept.strokes = m_strokes;
    // Read after the layer was: reading it brought its topology up to date.
    kept.stamp = m_layer->GetChangeStamp();
    kept.colourEdits = GR_Color::GetIdEditCount();
    kept.record = record;
    TheKeptRecords().Keep(std::move(kept));
}

void GR_LayerRenderer::DrawVector(CGraphicOps& ops, GR_Layer const* layer)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!layer || !canvas)
        return;
    double const z = canvas->GetZProjected();
    // Behind the camera or beyond the far plane.
    if (z < -1.0 || z > 1.0)
        return;
    if (ops.m_objectKind == CGraphicOps::eClipMaskObject && layer->GetLayerType() == GR_Layer::ePencilLayer)
        return;
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    VS_CanvasObjId const key = layer->GetCanvasObjId();
    float const zoom = static_cast<float>(getDiscretizationScale(ops));
    float const tolerance = ops.IsInDrawingMode() ? 1.0f : 3.0f;
    SmPtr<VS_Shader> object = manager->GetCanvasObj(key, zoom, tolerance);
    if (object && object->IsDirty())
    {
        manager->DestroyAllCanvasObj(key);
        object = SmPtr<VS_Shader>();
    }
    LayerFunctor const functor(layer, nullptr, nullptr, true, true);
    if (!object)
    {
        LayerInfos records;
        functor.populateAfresh(records);
        VS_CanvasObj* const built = buildCanvasObj(ops, records, kMinimumArea);
        if (!built)
            return;
        object = SmPtr<VS_Shader>(built);
        manager->AddCanvasObj(key, object, zoom);
    }
    drawCanvasObj(ops, object, functor);
}

void GR_LayerRenderer::DrawString(CGraphicOps& ops, GR_TextLayer const* textLayer)
{
    if (!textLayer || !CanvasOf(ops))
        return;
    GR_VectorDrawingObj const* const drawing = textLayer->getDrawing(&ops);
    GR_Layer const* const layer = drawing ? drawing->GetTopLayer() : nullptr;
    if (!layer)
        return;
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    VS_CanvasObjId const key = layer->GetCanvasObjId();
    float const zoom = static_cast<float>(ops.GetDiscretizationScale());
    SmPtr<VS_Shader> object = manager->GetCanvasObj(key, zoom, 1.0f);
    if ((object && object->IsDirty()) || textLayer->isChanged())
    {
        manager->DestroyAllCanvasObj(key);
        object = SmPtr<VS_Shader>();
        const_cast<GR_TextLayer*>(textLayer)->setChanged(false);
    }
    VS_Matrix const saved = ops.GetModelMatrix();
    ops.TransformModel(textLayer->getTransform());
    LayerFunctor const functor(layer, textLayer, nullptr, true, true);
    if (!object)
    {
        LayerInfos records;
        functor.populateAfresh(records);
        if (VS_CanvasObj* const built = buildCanvasObj(ops, records, kMinimumArea))
        {
            object = SmPtr<VS_Shader>(built);
            manager->AddCanvasObj(key, object, zoom);
            built->SetColorDirty(true);
        }
    }
    if (object)
        drawCanvasObj(ops, object, functor);
    ops.SetModelMatrix(saved);
}

void GR_LayerRenderer::DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, VS_RGBA colour,
                                      bool hairline, float width, float precision)
{
    m_vertexPool.clear();
    m_strokeMap.clear();
    DiscretizedVectorStrokeInfo info;
    info.count = discretizeBezierPath(getDiscretizationScale(ops) * precision, m_vertexPool, path);
    drawStroke(ops, info, colour, hairline, width, true, 0, 0x01, nullptr);
}

void GR_LayerRenderer::DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path,
                                      GR_LineStyle const& style, float precision)
{
    m_vertexPool.clear();
    m_strokeMap.clear();
    DiscretizedVectorStrokeInfo info;
    info.count = discretizeBezierPath(getDiscretizationScale(ops) * precision, m_vertexPool, path);
    VS_RGBA colour(0, 0, 0, 255);
    bool hairline = false;
    float width = 1.0f;
    bool round = true;
    getStrokeRenderingParams(ops, style, colour, hairline, width, round);
    colour.a = 255;
    drawStroke(ops, info, colour, hairline, width, round, 0, 0x01, nullptr);
}

void GR_LayerRenderer::DrawVectorStrokeCenterLine(CGraphicOps& ops, GR_VectorStroke const* stroke,
                                                  VS_RGBA colour, float lineWidth)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!canvas || !stroke)
        return;
    canvas->SetLineWidth(lineWidth);
    canvas->AddColor(colour);
    m_vertexPool.clear();
    m_strokeMap.clear();
    discretizeBezierPath(getDiscretizationScale(ops), m_vertexPool, stroke->GetBezierPath());
    canvas->BeginPolyline();
    for (GR_Point2d const& p : m_vertexPool)
        canvas->AddVertice(VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
    canvas->EndObject();
}

void GR_LayerRenderer::DrawVectorStrokeCenterLines(CGraphicOps& ops,
                                                   std::vector<GR_VectorStroke const*> const& strokes,
                                                   VS_RGBA colour, float lineWidth)
{
    if (!CanvasOf(ops) || strokes.empty())
        return;
    CenterLines lines;
    FlattenVectorStrokeCenterLines(ops, strokes, lines);
    DrawCenterLines(ops, lines, colour, lineWidth);
}

void GR_LayerRenderer::FlattenVectorStrokeCenterLines(CGraphicOps& ops,
                                                      std::vector<GR_VectorStroke const*> const& strokes,
                                                      CenterLines& lines)
{
    m_vertexPool.clear();
    m_strokeMap.clear();
    lines.scale = getDiscretizationScale(ops);
    lines.any = !strokes.empty();
    lines.firsts.clear();
    lines.counts.clear();
    for (GR_VectorStroke const* const stroke : strokes)
    {
        if (!stroke)
            continue;
        std::size_t const first = m_vertexPool.size();
        discretizeBezierPath(lines.scale, m_vertexPool, stroke->GetBezierPath());
        lines.firsts.push_back(static_cast<unsigned>(first));
        lines.counts.push_back(static_cast<unsigned>(m_vertexPool.size() - first));
    }
    lines.vertices.clear();
    lines.vertices.reserve(m_vertexPool.size());
    for (GR_Point2d const& p : m_vertexPool)
        lines.vertices.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
}

void GR_LayerRenderer::DrawCenterLines(CGraphicOps& ops, CenterLines& lines, VS_RGBA colour, float lineWidth)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!canvas || !lines.any)
        return;
    canvas->SetLineWidth(lineWidth);
    canvas->AddColor(colour);
    canvas->DrawPolylines(lines.vertices, lines.firsts, lines.counts);
}

void GR_LayerRenderer::DrawSingleContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!canvas || !contour)
        return;
    canvas->SetLineWidth(1.0f);
    canvas->AddColor(ops.GetColorTransform()->ApplyColorTransform(colour));
    std::vector<GR_StrokeAccess> ring;
    contour->GetBoundary(ring);
    for (GR_StrokeAccess const& access : ring)
    {
        std::vector<GR_Point2d> points;
        discretizeBezierPath(m_discretizationScale, points, access.GetStroke()->GetBezierPath());
        canvas->BeginPolyline();
        for (GR_Point2d const& p : points)
            canvas->AddVertice(VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
        canvas->EndObject();
    }
}

void GR_LayerRenderer::DrawContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour)
{
    if (!contour)
        return;
    DrawSingleContourOutline(ops, contour, colour);
    for (UT_SharedPtr<GR_Contour> const& child : contour->GetChildrenComponents())
        DrawSingleContourOutline(ops, child.get(), colour);
}
