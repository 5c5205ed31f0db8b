#include "DS_LightTableFootprint.h"

#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{

// A 64-bit mix of every value fed in, in order (FNV-1a over the bytes, then a final avalanche).
class Print
{
public:
    template <class T> Print& Add(T const& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char const byte : bytes)
        {
            m_hash ^= byte;
            m_hash *= 0x100000001b3ull;
        }
        return *this;
    }
    std::uint64_t Value() const
    {
        std::uint64_t h = m_hash;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

void AddPath(Print& print, GR_BezierPath2d const& path)
{
    unsigned const count = path.GetNumPoints();
    print.Add(count);
    for (unsigned i = 0; i < count; ++i)
    {
        GR_Point2d const point = path.GetPoint(i);
        print.Add(point.x).Add(point.y).Add(path.IsOnCurve(int(i)));
    }
}

void AddStyle(Print& print, GR_LineStyle const& style)
{
    print.Add(int(style.GetLineType()))
        .Add(style.GetColorID().GetHighWord())
        .Add(style.GetColorID().GetLowWord())
        .Add(style.GetThickness())
        .Add(style.GetFlag());
}

void AddBox(Print& print, GR_Box2d const& box)
{
    print.Add(box.IsEmpty());
    if (!box.IsEmpty())
        print.Add(box.GetMin().x).Add(box.GetMin().y).Add(box.GetMax().x).Add(box.GetMax().y);
}

} // namespace

bool DS_LightTableFootprint::Item::operator==(Item const& other) const
{
    if (print != other.print || box.IsEmpty() != other.box.IsEmpty())
        return false;
    return box.IsEmpty() || (box.GetMin() == other.box.GetMin() && box.GetMax() == other.box.GetMax());
}

void DS_LightTableFootprint::Clear()
{
    m_layers.clear();
    m_read = false;
}

bool DS_LightTableFootprint::Read(GR_DrawingObj const* drawing, DS_LightTableFootprint const* earlier)
{
    Clear();
    auto const* const vector = dynamic_cast<GR_VectorDrawingObj const*>(drawing);
    // Text layers are drawn from glyphs their items do not describe.
    if (!vector || vector->GetBottomTextNode())
        return false;
    m_colourEdits = GR_Color::GetIdEditCount();
    bool const lend = earlier && earlier->m_read && earlier->m_colourEdits == m_colourEdits;
    for (GR_LayerNode* node = vector->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
    {
        Layer layer;
        layer.layer = node->GetLayer();
        if (layer.layer)
        {
            // The stamp is asked for after the topology is up to date: bringing it up to date takes a new
            // one.
            layer.layer->UpdateTopology();
            layer.stamp = layer.layer->GetChangeStamp();
            layer.type = int(layer.layer->GetLayerType());
        }
        Layer const* kept = nullptr;
        if (lend && layer.layer)
            for (Layer const& old : earlier->m_layers)
                if (old.layer == layer.layer && old.stamp == layer.stamp)
                    kept = &old;
        if (kept)
        {
            layer.regions = kept->regions;
            layer.lines = kept->lines;
        }
        else
            ReadLayer(layer);
        m_layers.push_back(std::move(layer));
    }
    m_read = true;
    return true;
}

void DS_LightTableFootprint::ReadLayer(Layer& layer)
{
    if (!layer.layer)
        return;
    // The regions and the lines as the renderer reads them, in its order.
    GR_LayerRenderer::LayerFunctor const functor(layer.layer, nullptr, nullptr, true, true);
    std::vector<GR_Renderer::ContourElem> regions;
    std::vector<GR_Renderer::StrokeElem> groups;
    unsigned counter = 0;
    functor.getSortedDrawableContours(regions, counter);
    functor.getSortedDrawableStrokes(groups, counter);

    layer.regions.reserve(regions.size());
    std::set<GR_VectorStroke*> bounding;
    for (GR_Renderer::ContourElem const& element : regions)
    {
        Item item;
        GR_Contour const* const contour = element.contour;
        Print print;
        if (contour)
        {
            if (GR_Color const* const colour = contour->GetInsideColor().get())
            {
                GR_Matrix2x3 const& matrix = colour->GetMatrix();
                print.Add(colour->GetColorID().GetHighWord())
                    .Add(colour->GetColorID().GetLowWord())
                    .Add(matrix.m00)
                    .Add(matrix.m01)
                    .Add(matrix.m10)
                    .Add(matrix.m11)
                    .Add(matrix.tx)
                    .Add(matrix.ty);
            }
            item.box = contour->GetBox();
            AddBox(print, item.box);
            // Its area is that of its boundary less what lies in it: every stroke of it and below it.
            bounding.clear();
            contour->GetContourAndChildrenStrokes(bounding);
            for (GR_VectorStroke* const stroke : bounding)
            {
                print.Add(stroke);
                AddPath(print, stroke->GetBezierPath());
            }
        }
        item.print = print.Value();
        layer.regions.push_back(item);
    }

    for (GR_Renderer::StrokeElem const& group : groups)
    {
        // A line is drawn with the others of its group: which they are is part of each one's print.
        Print members;
        for (GR_VectorStroke const* const stroke : group.strokes)
            members.Add(stroke);
        std::uint64_t const together = members.Value();
        for (GR_VectorStroke const* const stroke : group.strokes)
        {
            Item item;
            Print print;
            print.Add(together);
            if (stroke)
            {
                GR_LineStyle const& style = stroke->GetLineStyle();
                AddStyle(print, style);
                AddPath(print, stroke->GetBezierPath());
                item.box = stroke->GetBox();
                // The renderer's own bound of a line: its points' box and twice its width round it.
                if (!item.box.IsEmpty() && style.GetLineType() == GR_LineStyle::Thick)
                    item.box.Enlarge(2.0 * std::max(0.0, double(style.GetThickness())));
            }
            item.print = print.Value();
            layer.lines.push_back(item);
        }
    }
}

void DS_LightTableFootprint::AddChanged(std::vector<Item> const& before, std::vector<Item> const& after,
                                        GR_Box2d& box)
{
    std::size_t const shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    std::size_t const was = before.size() - head - tail;
    std::size_t const is = after.size() - head - tail;
    // Between the items alike at both ends, those of a longest sequence common to both lists are drawn in the
    // same order before and after: at a pixel that no other item reaches, the same items are drawn in the
    // same order. The others' boxes are the change. Lists too long to match are taken whole.
    constexpr std::size_t kMostMatched = 1u << 16;
    std::vector<bool> keptBefore(was, false);
    std::vector<bool> keptAfter(is, false);
    if (was > 0 && is > 0 && was * is <= kMostMatched)
    {
        // lengths[i][j]: the longest common sequence of the middles' items from i and from j on.
        std::vector<std::uint16_t> lengths((was + 1) * (is + 1), 0);
        auto const at = [&](std::size_t i, std::size_t j) -> std::uint16_t&
        { return lengths[i * (is + 1) + j]; };
        for (std::size_t i = was; i-- > 0;)
            for (std::size_t j = is; j-- > 0;)
                at(i, j) = before[head + i] == after[head + j] ? std::uint16_t(at(i + 1, j + 1) + 1)
                                                               : std::max(at(i + 1, j), at(i, j + 1));
        for (std::size_t i = 0, j = 0; i < was && j < is;)
        {
            if (before[head + i] == after[head + j])
            {
                keptBefore[i++] = true;
                keptAfter[j++] = true;
            }
            else if (at(i + 1, j) >= at(i, j + 1))
                ++i;
            else
                ++j;
        }
    }
    for (std::size_t i = 0; i < was; ++i)
        if (!keptBefore[i])
            box.Add(before[head + i].box);
    for (std::size_t j = 0; j < is; ++j)
        if (!keptAfter[j])
            box.Add(after[head + j].box);
}

bool DS_LightTableFootprint::ChangedBox(DS_LightTableFootprint const& before,
                                        DS_LightTableFootprint const& after, GR_Box2d& box)
{
    box.SetEmpty();
    if (!before.m_read || !after.m_read || before.m_colourEdits != after.m_colourEdits ||
        before.m_layers.size() != after.m_layers.size())
        return false;
    for (std::size_t i = 0; i < before.m_layers.size(); ++i)
    {
        Layer const& was = before.m_layers[i];
        Layer const& is = after.m_layers[i];
        if (was.layer != is.layer || was.type != is.type)
            return false;
        if (was.stamp == is.stamp)
            continue;
        AddChanged(was.regions, is.regions, box);
        AddChanged(was.lines, is.lines, box);
    }
    return true;
}
