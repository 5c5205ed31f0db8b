#include "GR_StyleableElement.h"

#include "GR_PageElementStyle.h"

GR_StyleableElement::GR_StyleableElement() : m_styleId(-1) {}

GR_StyleableElement::~GR_StyleableElement() = default;

void GR_StyleableElement::SetStyleID(UT_Id const& id, bool update)
{
    m_styleId = id;
    if (update)
        StyleChanged();
}

GR_PageElementStyle const* GR_StyleableElement::GetStyle() const
{
    return GR_PageElementStyleRepository::Instance()->GetStyle(m_styleId);
}
