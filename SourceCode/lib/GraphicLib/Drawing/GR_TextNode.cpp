#include "GR_TextNode.h"

#include "GR_TextLayer.h"

GR_TextNode::GR_TextNode(GR_TextLayer* layer)
{
    SetTextLayer(layer);
}

GR_TextNode::~GR_TextNode()
{
    SetTextLayer(nullptr);
}

void GR_TextNode::SetTextLayer(GR_TextLayer* layer)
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

GR_TextLayer* GR_TextNode::ReleaseTextLayer()
{
    if (m_layer)
        m_layer->m_node = nullptr;
    return m_layer.release();
}

GR_TextNode* GR_TextNode::GetNextTextNode() const
{
    for (UT_Node const* n = GetNextLeaf(); n; n = n->GetNextLeaf())
        if (auto* node = dynamic_cast<GR_TextNode const*>(n))
            return const_cast<GR_TextNode*>(node);
    return nullptr;
}

GR_TextNode* GR_TextNode::GetPreviousTextNode() const
{
    for (UT_Node const* n = GetPreviousLeaf(); n; n = n->GetPreviousLeaf())
        if (auto* node = dynamic_cast<GR_TextNode const*>(n))
            return const_cast<GR_TextNode*>(node);
    return nullptr;
}
