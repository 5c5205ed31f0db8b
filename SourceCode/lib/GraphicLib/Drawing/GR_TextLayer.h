#pragma once
// A block of text of a vector drawing, held by a text node of the drawing's text tree. For now only what the
// drawing tree needs: the text, its placement and the stream form, so that drawings with text round-trip;
// styled runs, layout and editing build on this class.
//
// Stream form: the text (UT_String) and the placement as six doubles (m00, m01, m10, m11, tx, ty).

#include "GR_Matrix2x3.h"
#include "UT_String.h"

class CPersistentStore;
class GR_TextNode;

class GR_TextLayer
{
public:
    // The end-of-line unit of the text.
    static constexpr unsigned short usEol = 13;

    GR_TextLayer() = default;
    // A copy belongs to no node.
    GR_TextLayer(GR_TextLayer const& other);
    GR_TextLayer& operator=(GR_TextLayer const& other);
    ~GR_TextLayer();

    // The node holding the layer; null when none does.
    GR_TextNode* GetTextNode() const { return m_node; }

    UT_String const& GetText() const { return m_text; }
    void SetText(UT_String const& text) { m_text = text; }
    GR_Matrix2x3 const& getTransform() const { return m_transform; }
    void setTransform(GR_Matrix2x3 const& transform) { m_transform = transform; }

    void Store(CPersistentStore& store) const;
    // On damaged data throws the persistence layer's exception and keeps the layer as it was.
    void Load(CPersistentStore& store);

private:
    friend class GR_TextNode;

    GR_TextNode* m_node = nullptr;
    UT_String m_text;
    GR_Matrix2x3 m_transform;
};
