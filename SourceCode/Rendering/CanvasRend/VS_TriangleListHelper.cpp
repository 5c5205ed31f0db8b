#include "VS_TriangleListHelper.h"

#include "VS_CanvasObjBuilder.h"

VS_TriangleListHelper::VS_TriangleListHelper(VS_CanvasObjBuilder* builder, ListType type)
    : m_builder(builder), m_type(type)
{
}

void VS_TriangleListHelper::AddVectorPriv(VS_Vector const& vertex, VS_RGBA const& colour, bool withColour)
{
    if (!m_builder)
        return;
    if (!m_hasHub)
    {
        m_hub = vertex;
        m_hubColour = colour;
        m_hasHub = true;
        return;
    }
    if (!m_hasPrevious)
    {
        m_previous = vertex;
        m_previousColour = colour;
        m_hasPrevious = true;
        return;
    }
    m_newest = vertex;
    m_newestColour = colour;
    auto add = [&](VS_Vector const& v, VS_RGBA const& c)
    {
        if (withColour)
            m_builder->AddColor(c);
        m_builder->AddVertice(v);
    };
    add(m_previous, m_previousColour);
    add(m_newest, m_newestColour);
    add(m_hub, m_hubColour);
    m_emitted = true;
    ++m_triangles;
    m_previous = m_newest;
    m_previousColour = m_newestColour;
}
