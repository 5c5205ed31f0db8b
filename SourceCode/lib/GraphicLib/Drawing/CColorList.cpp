#include "CColorList.h"

#include "CM_BaseColorObj.h"
#include "CM_StylizedColor.h"

CColorList::CColorList() = default;

CColorList::~CColorList() = default;

void CColorList::clear()
{
    m_colours.clear();
}

VS_RGBA CColorList::Add(GR_Color const& colour) const
{
    for (std::size_t i = 0; i < m_colours.size(); ++i)
    {
        if (*m_colours[i] == colour)
            return ColorOfNumber(i + 1);
    }
    m_colours.push_back(UT_SharedPtr<GR_Color>(new GR_Color(colour)));
    return ColorOfNumber(m_colours.size());
}

VS_RGBA CColorList::GetColor(CM_StylizedColor const& colour)
{
    if (!colour.GetColor())
        return ColorOfNumber(0);
    return Add(GR_Color(colour.GetColor()->GetColorId()));
}

VS_RGBA CColorList::GetTexture(CM_StylizedColor const& colour, GR_Matrix2x3 const& placement)
{
    if (!colour.GetColor())
        return ColorOfNumber(0);
    return Add(GR_Color(colour.GetColor()->GetColorId(), placement));
}

UT_SharedPtr<GR_Color> CColorList::GetColorObj(unsigned index) const
{
    if (index == 0 || index > m_colours.size())
        return UT_SharedPtr<GR_Color>();
    return m_colours[index - 1];
}

VS_RGBA CColorList::ApplyColorTransform(VS_RGBA const& colour) const
{
    return colour;
}

VS_RGBA CColorList::ApplyColorTransform(VS_RGBA const&, CM_ColorId_t const& id) const
{
    return Add(GR_Color(id));
}
