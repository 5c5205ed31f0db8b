#pragma once
// A leaf of a vector drawing's layer tree holding one layer, which it owns. Groups of the tree are plain
// UT_Nodes.

#include "UT_Node.h"

#include <memory>

class GR_Layer;

class GR_LayerNode : public UT_Node
{
public:
    // Takes the layer (null for a node without one).
    explicit GR_LayerNode(GR_Layer* layer);
    GR_LayerNode(GR_LayerNode const&) = delete;
    GR_LayerNode& operator=(GR_LayerNode const&) = delete;
    ~GR_LayerNode() override;

    GR_Layer* GetLayer() const { return m_layer.get(); }
    // Replaces (and deletes) the layer held.
    void SetLayer(GR_Layer* layer);
    // Hands the layer over; the node then holds none.
    GR_Layer* ReleaseLayer();

    // The next layer node of the tree upwards (depth first, groups passed through), and the previous one;
    // null at the top or the bottom.
    GR_LayerNode* GetNextLayerNode() const;
    GR_LayerNode* GetPreviousLayerNode() const;

private:
    std::unique_ptr<GR_Layer> m_layer;
};
