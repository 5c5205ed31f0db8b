#include "GR_LayerNode.h"

#include "GR_Layer.h"

// Out of line: deleting the layer needs its whole class.
GR_LayerNode::GR_LayerNode(GR_Layer* layer)
{
    SetItem(layer);
}

GR_LayerNode::~GR_LayerNode()
{
    // While the node is still of its own kind to anyone walking the tree.
    SetItem(nullptr);
}

void GR_LayerNode::SetLayer(GR_Layer* layer)
{
    SetItem(layer);
}

GR_Layer* GR_LayerNode::ReleaseLayer()
{
    return ReleaseItem();
}
