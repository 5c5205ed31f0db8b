#include "CM_SingleVersionColor.h"

CM_SingleVersionColor::CM_SingleVersionColor(UT_String const& name, CM_Color::enColorType type, long long id,
                                             bool deformable)
    : m_color(m_style, name, type, id, true)
{
    m_color.SetDeformable(deformable);
}

CM_SingleVersionColor::CM_SingleVersionColor(CM_Color const& colour, CM_StyleId const& style)
    : m_style(style), m_color(style, colour.GetName(), colour.GetColorType(), -1, false)
{
    m_color.SetColorId(colour.GetColorId());
    m_color.SetDeformable(colour.IsDeformable());
    m_color.ModifyColor(m_style, style, colour);
}

void CM_SingleVersionColor::ModifyColor(CM_SingleVersionColor const& other)
{
    if (this == &other)
        return;
    m_color.ModifyColor(m_style, other.m_style, other.m_color);
    m_color.ChangeColorType(other.m_color.GetColorType());
    m_color.SetDeformable(other.m_color.IsDeformable());
}
