#include "GR_StrokeData.h"

#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "GR_LineStyleStream.h"
#include "GR_SharedPath.h"

namespace
{
bool SameColor(UT_SharedPtr<GR_Color> const& a, UT_SharedPtr<GR_Color> const& b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}
} // namespace

GR_StrokeData::GR_StrokeData() = default;

GR_StrokeData::GR_StrokeData(GR_BezierPath2d const& path, GR_StrokeData const& other) : GR_StrokeData(other)
{
    m_path = path;
}

GR_StrokeData::~GR_StrokeData() = default;

void GR_StrokeData::SetPenAttributes(CPenStyle const& pen)
{
    m_attributes.pen.minimum = pen.GetEffectiveMinThickness();
    m_attributes.pen.maximum = pen.GetMaxThickness();
    m_attributes.pen.smoothing = pen.GetSmoothing();
    m_attributes.pen.shape = pen.GetShape();
}

bool GR_StrokeData::operator==(GR_StrokeData const& other) const
{
    GR_StrokeAttributes const& a = m_attributes;
    GR_StrokeAttributes const& b = other.m_attributes;
    return m_path == other.m_path && a.lineStyle == b.lineStyle && SameColor(a.colors[0], b.colors[0]) &&
           SameColor(a.colors[1], b.colors[1]) && a.flags[0] == b.flags[0] && a.flags[1] == b.flags[1] &&
           a.pen == b.pen;
}

void GR_StrokeData::Store(CPersistentStore& store, bool full) const
{
    if (full)
        GR_StorePath(store, m_path);
    StoreAttributes(store);
}

void GR_StrokeData::Load(CPersistentStore& store, bool full)
{
    GR_StrokeData loaded(*this);
    if (full)
        GR_LoadPath(store, loaded.m_path);
    loaded.LoadAttributes(store);
    *this = loaded;
}

void GR_StrokeData::StoreAttributes(CPersistentStore& store) const
{
    GR_StrokeAttributes const& a = m_attributes;
    store << a.lineStyle;
    GR_Color::StoreShared(store, a.colors[0]);
    GR_Color::StoreShared(store, a.colors[1]);
    store << a.flags[0] << a.flags[1];
    store << a.pen.minimum << a.pen.maximum << a.pen.smoothing << a.pen.shape;
}

void GR_StrokeData::LoadAttributes(CPersistentStore& store)
{
    // Read whole before any is kept, so that damaged data leaves the record as it was.
    GR_StrokeAttributes loaded;
    store >> loaded.lineStyle;
    loaded.colors[0] = GR_Color::LoadShared(store);
    loaded.colors[1] = GR_Color::LoadShared(store);
    store >> loaded.flags[0] >> loaded.flags[1];
    store >> loaded.pen.minimum >> loaded.pen.maximum >> loaded.pen.smoothing >> loaded.pen.shape;
    m_attributes = loaded;
}
