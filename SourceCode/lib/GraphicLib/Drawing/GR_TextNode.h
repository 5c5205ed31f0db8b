#pragma once
// A leaf of a vector drawing's text tree holding one text layer, which it owns.

#include "GR_OwningLeafNode.h"

class GR_TextLayer;

class GR_TextNode : public GR_OwningLeafNode<GR_TextNode, GR_TextLayer>
{
public:
    // Takes the text layer (null for a node without one).
    explicit GR_TextNode(GR_TextLayer* layer);
    ~GR_TextNode() override;

    GR_TextLayer* GetTextLayer() const { return GetItem(); }
    // Replaces (and deletes) the text layer held.
    void SetTextLayer(GR_TextLayer* layer);
    GR_TextLayer* ReleaseTextLayer();

    // The next text node of the tree upwards (depth first) and the previous one; null at either end.
    GR_TextNode* GetNextTextNode() const { return GetNextOfKind(); }
    GR_TextNode* GetPreviousTextNode() const { return GetPreviousOfKind(); }
};
