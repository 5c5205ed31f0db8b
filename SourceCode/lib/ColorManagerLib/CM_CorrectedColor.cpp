#include "CM_CorrectedColor.h"

#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"

#include <algorithm>
#include <cmath>

template <> unsigned short const CPersistentType<CM_CorrectedColor>::s_id = 126;
static CPersistentType<CM_CorrectedColor> s_correctedColorType("CM_CorrectedColor");

namespace
{
// channel times factor, truncated and kept within a byte; factors that are not numbers change nothing.
unsigned char Scale(unsigned char channel, float factor)
{
    if (std::isnan(factor))
        return channel;
    float const value = static_cast<float>(channel) * factor;
    return static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
}
} // namespace

CM_CorrectedColor::CM_CorrectedColor() = default;

CM_CorrectedColor::CM_CorrectedColor(float red, float green, float blue, float alpha, CM_StyleId const& style,
                                     CM_PaletteList* palettes, CM_ColorId_t const& original)
    : m_factors{red, green, blue, alpha}, m_style(style), m_original(original), m_palettes(palettes)
{
}

CM_BaseColorObj* CM_CorrectedColor::FindOriginal() const
{
    if (!m_palettes)
        return nullptr;
    CM_Palette const* palette = m_palettes->GetPaletteForColor(m_original);
    return palette ? palette->GetColor(m_original) : nullptr;
}

int CM_CorrectedColor::GetKindOfColor() const
{
    CM_BaseColorObj const* original = FindOriginal();
    // A corrected colour that names another corrected colour (damaged data) must not send us round in
    // circles.
    if (!original || original->IsCorrection())
        return eColor;
    return original->GetKindOfColor();
}

CM_BaseColorObj* CM_CorrectedColor::Clone() const
{
    return new CM_CorrectedColor(*this);
}

CM_Color* CM_CorrectedColor::GetOriginalColor(bool& found, CM_StyleId& style) const
{
    auto* original = dynamic_cast<CM_Color*>(FindOriginal());
    found = original != nullptr;
    if (!original)
        return nullptr;
    if (m_style != CM_StyleId(0) && original->HasVersion(m_style))
        style = m_style;
    else if (CM_Palette const* palette = m_palettes->GetPaletteForColor(m_original))
        style = palette->GetCurrentStyleId();
    return original;
}

CM_Rgba CM_CorrectedColor::Correct(CM_Rgba const& value) const
{
    return CM_Rgba(Scale(value.r, m_factors[0]), Scale(value.g, m_factors[1]), Scale(value.b, m_factors[2]),
                   Scale(value.a, m_factors[3]));
}

CM_Rgba CM_CorrectedColor::GetColor(CM_StyleId const& style) const
{
    auto const* original = dynamic_cast<CM_Color const*>(FindOriginal());
    return Correct(original ? original->GetColor(style) : CM_Rgba(0, 0, 0, 255));
}

CM_Rgba CM_CorrectedColor::GetColor(CM_StyleId const& style, double position) const
{
    auto const* original = dynamic_cast<CM_Color const*>(FindOriginal());
    return Correct(original ? original->GetColor(style, position) : CM_Rgba(0, 0, 0, 255));
}

void CM_CorrectedColor::Store(CPersistentStore& store) const
{
    StoreBase(store);
    for (float factor : m_factors)
        store << factor;
    store << m_style << m_original;
}

void CM_CorrectedColor::Load(CPersistentStore& store)
{
    LoadBase(store);
    for (float& factor : m_factors)
        store >> factor;
    store >> m_style >> m_original;
    m_palettes = CM_PaletteList::FromContext(store.GetPalettes());
}
