#pragma once
// A colour derived from a palette colour by four factors: red, green and blue are multiplied by the first
// three, alpha by the fourth (soft edges fade a colour this way). It follows its original: every value is
// the original's value in the same style, corrected. The original is found by id in the palette list.
//
// Stored form (type id 126): the base fields (CM_BaseColorObj), the four factors (float), the style id
// (UT_Id) and the original colour's id (UT_Id). The palette list is not stored: a loaded corrected colour
// takes the store's colour context, and a palette list that loads it takes it over.

#include "CM_BaseColorObj.h"
#include "CM_Rgba.h"

class CM_Color;
class CM_PaletteList;

class CM_CorrectedColor : public CM_BaseColorObj
{
public:
    // Factors 1, no palette list, original id 0.
    CM_CorrectedColor();
    // A new colour id; style may be the null id 0 when the correction is meant for every style.
    CM_CorrectedColor(float red, float green, float blue, float alpha, CM_StyleId const& style,
                      CM_PaletteList* palettes, CM_ColorId_t const& original);

    // The kind of the original; 0 when it cannot be found.
    int GetKindOfColor() const override;
    bool IsCorrection() const override { return true; }
    CM_BaseColorObj* Clone() const override;

    // The original colour, searched in the palette list; found tells whether it is there. style receives
    // this colour's style when it has one the original knows, else the current style of the original's
    // palette. Null (found false, style unchanged) when the original is missing or is not a CM_Color.
    CM_Color* GetOriginalColor(bool& found, CM_StyleId& style) const;
    CM_ColorId_t const& GetOriginalColorId() const { return m_original; }
    void SetOriginalColorId(CM_ColorId_t const& id) { m_original = id; }

    // The original's colour in the style (at the position for gradients), corrected: each channel times its
    // factor, truncated and kept within 0 to 255. Opaque black when the original is missing.
    CM_Rgba GetColor(CM_StyleId const& style) const;
    CM_Rgba GetColor(CM_StyleId const& style, double position) const;
    CM_Rgba Correct(CM_Rgba const& value) const;

    // Factor 0 to 3: red, green, blue, alpha.
    float GetCorrection(int index) const { return m_factors[index & 3]; }
    CM_StyleId const& GetStyle() const { return m_style; }

    CM_PaletteList* GetPaletteList() const { return m_palettes; }
    void SetPaletteList(CM_PaletteList* palettes) { m_palettes = palettes; }

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    CM_BaseColorObj* FindOriginal() const;

    float m_factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CM_StyleId m_style{0};
    CM_ColorId_t m_original{0};
    CM_PaletteList* m_palettes = nullptr;
};
