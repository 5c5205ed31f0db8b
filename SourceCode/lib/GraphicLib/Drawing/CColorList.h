#pragma once
// A colour transform that codes palette colours for the bitmap tracer. Every palette colour drawn through it
// (or added with GetColor / GetTexture) joins its list once, and is drawn in the colour that numbers it in
// the list (1-based, in 24 bits, as picking colours are); the tracer reads the numbers back from the pixels
// and gives its fills the listed colours (GetColorObj). Colours drawn without a palette id pass unchanged.

#include "CM_ColorId.h"
#include "GR_CodingColorTransform.h"
#include "GR_Color.h"
#include "GR_Matrix2x3.h"
#include "UT_SharedPtr.h"

#include <cstddef>
#include <vector>

struct CM_StylizedColor;

class CColorList : public GR_CodingColorTransform
{
public:
    CColorList();
    ~CColorList() override;

    void clear();
    std::size_t size() const { return m_colours.size(); }

    // Adds the palette colour (once) and answers the colour that codes it; a null colour adds nothing and
    // answers the background code 0.
    VS_RGBA GetColor(CM_StylizedColor const& colour);
    // The same for a texture placed by a matrix.
    VS_RGBA GetTexture(CM_StylizedColor const& colour, GR_Matrix2x3 const& placement);
    // The colour at the 1-based index; null for 0 or beyond the list.
    UT_SharedPtr<GR_Color> GetColorObj(unsigned index) const;

    bool NeedColorId() const override { return true; }
    using GR_GraphicOpsColorTransform::ApplyColorTransform;
    VS_RGBA ApplyColorTransform(VS_RGBA const& colour) const override;
    // Records the id's colour and answers its code.
    VS_RGBA ApplyColorTransform(VS_RGBA const& colour, CM_ColorId_t const& id) const override;

private:
    VS_RGBA Add(GR_Color const& colour) const;

    // Drawing through the transform records colours, and drawing is const.
    mutable std::vector<UT_SharedPtr<GR_Color>> m_colours;
};
