#include "GR_Merge.h"

#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <algorithm>
#include <vector>

GR_Merge::StrokeMap::~StrokeMap() = default;

namespace
{

// Where a layer draws lines and where it fills regions. A layer's regions are drawn before its lines, so
// these decide whether two layers can become one.
struct Extent
{
    GR_Box2d lines;
    GR_Box2d painted;
};

Extent ExtentOf(GR_Layer const& layer)
{
    Extent extent;
    for (GR_VectorStroke const* stroke : layer.GetStrokes())
    {
        GR_Box2d const box = stroke->GetBox();
        if (stroke->GetLineStyle().IsLine())
            extent.lines.Add(box);
        if (stroke->GetColor(GR_StrokeData::FirstSide) || stroke->GetColor(GR_StrokeData::SecondSide))
            extent.painted.Add(box);
    }
    return extent;
}

struct Group
{
    GR_Layer::LayerType type;
    std::vector<GR_Layer*> layers; // lowest first
    std::vector<Extent> extents;   // one per layer
};

bool Overlaps(GR_Box2d const& a, GR_Box2d const& b)
{
    return !a.IsEmpty() && !b.IsEmpty() && a.IsIntersecting(b);
}

} // namespace

int GR_Merge::Merge(StrokeMap* map)
{
    GR_VectorDrawingObj* drawing = m_access.GetCurrentDrawing();
    if (!drawing)
        return 0;

    // Greedy pass from the bottom: a layer joins the highest group of its type whose new layer will
    // sit under nothing it overlaps and none of whose lines it fills over. Every group made after that
    // one ends up above it, so the layer must meet none of their members, all of which lay under it before.
    std::vector<Group> groups;
    for (GR_Layer* layer : drawing->GetLayers())
    {
        GR_Box2d const box = layer->GetBox();
        Extent const extent = ExtentOf(*layer);
        Group* chosen = nullptr;
        for (std::size_t i = groups.size(); i-- > 0;)
        {
            if (groups[i].type == layer->GetLayerType())
            {
                // In one layer every region is drawn under every line: a region of this layer that covered
                // a line of a layer below would end up under it.
                bool const covers =
                    std::any_of(groups[i].extents.begin(), groups[i].extents.end(),
                                [&](Extent const& e) { return Overlaps(e.lines, extent.painted); });
                if (!covers)
                    chosen = &groups[i];
                break;
            }
            if (std::any_of(groups[i].layers.begin(), groups[i].layers.end(),
                            [&](GR_Layer const* member) { return Overlaps(member->GetBox(), box); }))
                break;
        }
        if (!chosen)
        {
            groups.push_back(Group{layer->GetLayerType(), {}, {}});
            chosen = &groups.back();
        }
        chosen->layers.push_back(layer);
        chosen->extents.push_back(extent);
    }
    if (groups.empty())
        return 0;

    if (m_access.IsInOperations())
        m_access.EndOperations(true);
    m_access.BeginOperations(GR_DrawingAccess::eNormalFill);
    for (Group const& group : groups)
    {
        GR_Layer* into = m_access.CreateLayerAbove(group.type, nullptr);
        if (!into)
            continue;
        for (GR_Layer* layer : group.layers)
        {
            std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(),
                                                        layer->GetStrokes().end());
            for (GR_VectorStroke* stroke : strokes)
            {
                if (map)
                {
                    m_access.Insert(map->Convert(stroke), into);
                    m_access.Erase(stroke);
                }
                else
                    m_access.Move(stroke, into);
            }
            m_access.Follow(layer, into);
        }
    }
    m_access.EndOperations(true);
    return static_cast<int>(groups.size());
}
