#include "GR_TextLayer.h"

#include "CPersistentStore.h"

GR_TextLayer::GR_TextLayer(GR_TextLayer const& other) : m_text(other.m_text), m_transform(other.m_transform)
{
}

GR_TextLayer& GR_TextLayer::operator=(GR_TextLayer const& other)
{
    m_text = other.m_text;
    m_transform = other.m_transform;
    return *this;
}

GR_TextLayer::~GR_TextLayer() = default;

void GR_TextLayer::Store(CPersistentStore& store) const
{
    store << m_text << m_transform.m00 << m_transform.m01 << m_transform.m10 << m_transform.m11
          << m_transform.tx << m_transform.ty;
}

void GR_TextLayer::Load(CPersistentStore& store)
{
    UT_String text;
    GR_Matrix2x3 transform;
    store >> text >> transform.m00 >> transform.m01 >> transform.m10 >> transform.m11 >> transform.tx >>
        transform.ty;
    m_text = text;
    m_transform = transform;
}
