#pragma once
// What is needed to recreate a palette colour that a palette list has lost: a copy of the colour object, the
// name and id of the palette it was in and the style in which it was shown. Drawings and clipboard payloads
// carry one for each colour id they use (CM_RecoverColors).

#include "CM_ColorId.h"
#include "UT_String.h"

#include <memory>

class CM_BaseColorObj;
class CM_Palette;

class CM_ColorRecoveryInfo
{
public:
    // No colour, no palette, the null ids.
    CM_ColorRecoveryInfo();
    // A copy of the colour (same id) with the palette's name and id; a null palette leaves them empty and 0,
    // a null colour gives no colour.
    CM_ColorRecoveryInfo(CM_Palette const* palette, CM_BaseColorObj const* colour, CM_StyleId const& style);
    // Deep copies: each info owns its colour.
    CM_ColorRecoveryInfo(CM_ColorRecoveryInfo const& other);
    CM_ColorRecoveryInfo& operator=(CM_ColorRecoveryInfo const& other);
    CM_ColorRecoveryInfo(CM_ColorRecoveryInfo&&) noexcept;
    CM_ColorRecoveryInfo& operator=(CM_ColorRecoveryInfo&&) noexcept;
    ~CM_ColorRecoveryInfo();

    // The copy of the colour; null when there is none. Owned by the info.
    CM_BaseColorObj* GetColor() const { return m_colour.get(); }
    // Takes the colour (may be null), deleting the one held.
    void SetColor(CM_BaseColorObj* colour);

    UT_String const& GetPaletteName() const { return m_paletteName; }
    void SetPaletteName(UT_String const& name) { m_paletteName = name; }
    CM_ColorId_t const& GetPaletteId() const { return m_paletteId; }
    void SetPaletteId(CM_ColorId_t const& id) { m_paletteId = id; }
    CM_StyleId const& GetStyle() const { return m_style; }
    void SetStyle(CM_StyleId const& style) { m_style = style; }

private:
    UT_String m_paletteName;
    CM_ColorId_t m_paletteId{0};
    CM_StyleId m_style{0};
    std::unique_ptr<CM_BaseColorObj> m_colour;
};
