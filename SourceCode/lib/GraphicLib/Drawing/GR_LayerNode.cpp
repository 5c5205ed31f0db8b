#include "GR_LayerNode.h"

#include "GR_Layer.h"

GR_LayerNode::GR_LayerNode(GR_Layer* layer)
{
    SetLayer(layer);
}

GR_LayerNode::~GR_LayerNode()
{
    // The layer goes before the tree links, while the node is still whole.
    SetLayer(nullptr);
}

void GR_LayerNode::SetLayer(GR_Layer* layer)
{
    if (layer == m_layer.get())
        return;
    if (m_layer)
        m_layer->m_node = nullptr;
    m_layer.reset(layer);
    if (m_layer)
    {
        if (m_layer->m_node)
            m_layer->m_node->m_layer.release();
        m_layer->m_node = this;
    }
}

GR_Layer* GR_LayerNode::ReleaseLayer()
{
    if (m_layer)
        m_layer->m_node = nullptr;
    return m_layer.release();
}

GR_LayerNode* GR_LayerNode::GetNextLayerNode() const
{
    for (UT_Node const* n = GetNextLeaf(); n; n = n->GetNextLeaf())
        if (auto* node = dynamic_cast<GR_LayerNode const*>(n))
            return const_cast<GR_LayerNode*>(node);
    return nullptr;
}

GR_LayerNode* GR_LayerNode::GetPreviousLayerNode() const
{
    for (UT_Node const* n = GetPreviousLeaf(); n; n = n->GetPreviousLeaf())
        if (auto* node = dynamic_cast<GR_LayerNode const*>(n))
            return const_cast<GR_LayerNode*>(node);
    return nullptr;
}
