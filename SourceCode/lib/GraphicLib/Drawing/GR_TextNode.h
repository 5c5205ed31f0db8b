#pragma once
// A leaf of a vector drawing's text tree holding one text layer, which it owns.

#include "UT_Node.h"

#include <memory>

class GR_TextLayer;

class GR_TextNode : public UT_Node
{
public:
    // Takes the text layer (null for a node without one).
    explicit GR_TextNode(GR_TextLayer* layer);
    GR_TextNode(GR_TextNode const&) = delete;
    GR_TextNode& operator=(GR_TextNode const&) = delete;
    ~GR_TextNode() override;

    GR_TextLayer* GetTextLayer() const { return m_layer.get(); }
    // Replaces (and deletes) the text layer held.
    void SetTextLayer(GR_TextLayer* layer);
    GR_TextLayer* ReleaseTextLayer();

    // The next text node of the tree upwards (depth first) and the previous one; null at either end.
    GR_TextNode* GetNextTextNode() const;
    GR_TextNode* GetPreviousTextNode() const;

private:
    std::unique_ptr<GR_TextLayer> m_layer;
};
