#pragma once
// A leaf of a vector drawing's layer tree holding one layer, which it owns. Groups of the tree are plain
// UT_Nodes.

#include "GR_OwningLeafNode.h"

class GR_Layer;

class GR_LayerNode : public GR_OwningLeafNode<GR_LayerNode, GR_Layer>
{
public:
    // Takes the layer (null for a node without one).
    explicit GR_LayerNode(GR_Layer* layer);
    ~GR_LayerNode() override;

    GR_Layer* GetLayer() const { return GetItem(); }
    // Replaces (and deletes) the layer held.
    void SetLayer(GR_Layer* layer);
    // Hands the layer over; the node then holds none.
    GR_Layer* ReleaseLayer();

    // The next layer node of the tree upwards (depth first, groups passed through), and the previous one;
    // null at the top or the bottom.
    GR_LayerNode* GetNextLayerNode() const { return GetNextOfKind(); }
    GR_LayerNode* GetPreviousLayerNode() const { return GetPreviousOfKind(); }
};
