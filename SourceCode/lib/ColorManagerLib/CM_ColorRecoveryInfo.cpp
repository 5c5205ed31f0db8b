#include "CM_ColorRecoveryInfo.h"

#include "CM_BaseColorObj.h"
#include "CM_Palette.h"

CM_ColorRecoveryInfo::CM_ColorRecoveryInfo() = default;

CM_ColorRecoveryInfo::CM_ColorRecoveryInfo(CM_Palette const* palette, CM_BaseColorObj const* colour,
                                           CM_StyleId const& style)
    : m_style(style)
{
    if (palette)
    {
        m_paletteName = palette->GetName();
        m_paletteId = palette->GetId();
    }
    if (colour)
        m_colour.reset(colour->Clone());
}

CM_ColorRecoveryInfo::CM_ColorRecoveryInfo(CM_ColorRecoveryInfo const& other)
    : m_paletteName(other.m_paletteName), m_paletteId(other.m_paletteId), m_style(other.m_style),
      m_colour(other.m_colour ? other.m_colour->Clone() : nullptr)
{
}

CM_ColorRecoveryInfo& CM_ColorRecoveryInfo::operator=(CM_ColorRecoveryInfo const& other)
{
    if (this != &other)
    {
        CM_ColorRecoveryInfo copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CM_ColorRecoveryInfo::CM_ColorRecoveryInfo(CM_ColorRecoveryInfo&&) noexcept = default;
CM_ColorRecoveryInfo& CM_ColorRecoveryInfo::operator=(CM_ColorRecoveryInfo&&) noexcept = default;
CM_ColorRecoveryInfo::~CM_ColorRecoveryInfo() = default;

void CM_ColorRecoveryInfo::SetColor(CM_BaseColorObj* colour)
{
    m_colour.reset(colour);
}
