#include "GR_TextNode.h"

#include "GR_TextLayer.h"

// Out of line: deleting the text layer needs its whole class.
GR_TextNode::GR_TextNode(GR_TextLayer* layer)
{
    SetItem(layer);
}

GR_TextNode::~GR_TextNode()
{
    // While the node is still of its own kind to anyone walking the tree.
    SetItem(nullptr);
}

void GR_TextNode::SetTextLayer(GR_TextLayer* layer)
{
    SetItem(layer);
}

GR_TextLayer* GR_TextNode::ReleaseTextLayer()
{
    return ReleaseItem();
}
