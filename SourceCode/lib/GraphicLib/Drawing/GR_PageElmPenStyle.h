#pragma once
// The line a page element's border is drawn with: the colour, kept as the colour value it resolved to when
// it was chosen (with the colour id it came from), and the width.

#include "CM_ColorId.h"
#include "CM_Rgba.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"

class CGraphicOps;

class GR_PageElmPenStyle : public CPersistentObjBase
{
public:
    // Opaque black, no colour id, a border 2 units wide.
    GR_PageElmPenStyle();
    GR_PageElmPenStyle(GR_PageElmPenStyle const&) = default;
    GR_PageElmPenStyle& operator=(GR_PageElmPenStyle const&) = default;
    ~GR_PageElmPenStyle() override;

    CM_Rgba const& GetColor() const { return m_color; }
    CM_ColorId_t const& GetColorID() const { return m_colorId; }
    void SetColor(CM_ColorId_t const& id, CM_Rgba const& colour);
    // The colour the graphic context shows for the id in its scene, read without the context's current
    // colour transform (a highlighted view must not tint the stored colour).
    void SetColorFromID(CM_ColorId_t const& id, CGraphicOps& ops);

    unsigned int GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(unsigned int width) { m_lineWidth = width; }

    bool operator==(GR_PageElmPenStyle const& other) const;
    bool operator!=(GR_PageElmPenStyle const& other) const { return !(*this == other); }

    // int64 colour id, the colour's four bytes (red, green, blue, alpha), uint32 line width.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    CM_ColorId_t m_colorId;
    CM_Rgba m_color;
    unsigned int m_lineWidth = 2;
};

template <> unsigned short const CPersistentType<GR_PageElmPenStyle>::s_id;
