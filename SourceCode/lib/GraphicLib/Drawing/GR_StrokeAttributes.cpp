#include "GR_StrokeAttributes.h"

#include "CPersistentStore.h"
#include "GR_LineStyleStream.h"

namespace
{
bool SameColor(UT_SharedPtr<GR_Color> const& a, UT_SharedPtr<GR_Color> const& b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}
} // namespace

bool GR_StrokeAttributes::SameAttributes(GR_StrokeAttributes const& other) const
{
    return m_lineStyle == other.m_lineStyle && SameColor(m_colors[0], other.m_colors[0]) &&
           SameColor(m_colors[1], other.m_colors[1]) && m_flags[0] == other.m_flags[0] &&
           m_flags[1] == other.m_flags[1] && m_pen == other.m_pen;
}

void GR_StrokeAttributes::StoreAttributes(CPersistentStore& store) const
{
    store << m_lineStyle;
    GR_Color::StoreShared(store, m_colors[0]);
    GR_Color::StoreShared(store, m_colors[1]);
    store << m_flags[0] << m_flags[1];
    store << m_pen.minimum << m_pen.maximum << m_pen.smoothing << m_pen.shape;
}

void GR_StrokeAttributes::LoadAttributes(CPersistentStore& store)
{
    // Read whole before any is kept, so that damaged data leaves the attributes as they were.
    GR_StrokeAttributes loaded;
    store >> loaded.m_lineStyle;
    loaded.m_colors[0] = GR_Color::LoadShared(store);
    loaded.m_colors[1] = GR_Color::LoadShared(store);
    store >> loaded.m_flags[0] >> loaded.m_flags[1];
    store >> loaded.m_pen.minimum >> loaded.m_pen.maximum >> loaded.m_pen.smoothing >> loaded.m_pen.shape;
    *this = loaded;
}
