#include "GR_Merge.h"

#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <vector>

GR_Merge::StrokeMap::~StrokeMap() = default;

namespace
{

struct Group
{
    GR_Layer::LayerType type;
    std::vector<GR_Layer*> layers; // lowest first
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
    // sit under nothing it overlaps. Every group made after that one ends up above it, so the
    // layer must meet none of their members, all of which lay under it before.
    std::vector<Group> groups;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
    {
        GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        GR_Box2d const box = layer->GetBox();
        Group* chosen = nullptr;
        for (std::size_t i = groups.size(); i-- > 0;)
        {
            if (groups[i].type == layer->GetLayerType())
            {
                chosen = &groups[i];
                break;
            }
            bool blocked = false;
            for (GR_Layer const* member : groups[i].layers)
                if (Overlaps(member->GetBox(), box))
                {
                    blocked = true;
                    break;
                }
            if (blocked)
                break;
        }
        if (!chosen)
        {
            groups.push_back(Group{layer->GetLayerType(), {}});
            chosen = &groups.back();
        }
        chosen->layers.push_back(layer);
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
            std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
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
