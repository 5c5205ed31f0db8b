#include "GR_StrokeData.h"

#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "GR_SharedPath.h"

GR_StrokeData::GR_StrokeData() = default;

GR_StrokeData::GR_StrokeData(GR_BezierPath2d const& path, GR_StrokeData const& other) : GR_StrokeData(other)
{
    m_path = path;
}

GR_StrokeData::~GR_StrokeData() = default;

void GR_StrokeData::SetPenAttributes(CPenStyle const& pen)
{
    GR_PenAttributes attributes;
    attributes.minimum = pen.GetEffectiveMinThickness();
    attributes.maximum = pen.GetMaxThickness();
    attributes.smoothing = pen.GetSmoothing();
    attributes.shape = pen.GetShape();
    SetPenAttributes(attributes);
}

bool GR_StrokeData::operator==(GR_StrokeData const& other) const
{
    return m_path == other.m_path && SameAttributes(other);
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
