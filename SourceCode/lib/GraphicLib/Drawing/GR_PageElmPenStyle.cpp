#include "GR_PageElmPenStyle.h"

#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "GR_ColorTransformAutoSetter.h"
#include "GR_GraphicOpsColorTransform.h"
#include "VS_RGBA.h"

template <> unsigned short const CPersistentType<GR_PageElmPenStyle>::s_id = 210;
static CPersistentType<GR_PageElmPenStyle> s_type("GR_PageElmPenStyle");

GR_PageElmPenStyle::GR_PageElmPenStyle() : m_colorId(-1), m_color(0, 0, 0, 255) {}

GR_PageElmPenStyle::~GR_PageElmPenStyle() = default;

void GR_PageElmPenStyle::SetColor(CM_ColorId_t const& id, CM_Rgba const& colour)
{
    m_colorId = id;
    m_color = colour;
}

void GR_PageElmPenStyle::SetColorFromID(CM_ColorId_t const& id, CGraphicOps& ops)
{
    GR_GraphicNormalColorTransform identity;
    GR_ColorTransformAutoSetter setter(ops);
    setter.Set(&identity);
    VS_RGBA const shown = ops.ApplyColor(id);
    SetColor(id, CM_Rgba(shown.r, shown.g, shown.b, shown.a));
}

bool GR_PageElmPenStyle::operator==(GR_PageElmPenStyle const& other) const
{
    return m_colorId == other.m_colorId && m_color == other.m_color && m_lineWidth == other.m_lineWidth;
}

void GR_PageElmPenStyle::Store(CPersistentStore& store) const
{
    store << m_colorId << m_color.r << m_color.g << m_color.b << m_color.a << m_lineWidth;
}

void GR_PageElmPenStyle::Load(CPersistentStore& store)
{
    CM_ColorId_t id(-1);
    CM_Rgba colour;
    unsigned int width = 0;
    store >> id >> colour.r >> colour.g >> colour.b >> colour.a >> width;
    m_colorId = id;
    m_color = colour;
    m_lineWidth = width;
}
