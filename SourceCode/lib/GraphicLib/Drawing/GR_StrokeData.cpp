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

GR_StrokeData::GR_StrokeData() : m_lineStyle(GR_LineStyle::Default()) {}

GR_StrokeData::GR_StrokeData(GR_BezierPath2d const& path, GR_StrokeData const& other) : GR_StrokeData(other)
{
    m_path = path;
}

GR_StrokeData::~GR_StrokeData() = default;

void GR_StrokeData::SetPenAttributes(CPenStyle const& pen)
{
    m_pen.minimum = pen.GetEffectiveMinThickness();
    m_pen.maximum = pen.GetMaxThickness();
    m_pen.smoothing = pen.GetSmoothing();
    m_pen.shape = pen.GetShape();
}

bool GR_StrokeData::operator==(GR_StrokeData const& other) const
{
    return m_path == other.m_path && m_lineStyle == other.m_lineStyle &&
           SameColor(m_colors[0], other.m_colors[0]) && SameColor(m_colors[1], other.m_colors[1]) &&
           m_flags[0] == other.m_flags[0] && m_flags[1] == other.m_flags[1] && m_pen == other.m_pen;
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
    store << m_lineStyle;
    GR_Color::StoreShared(store, m_colors[0]);
    GR_Color::StoreShared(store, m_colors[1]);
    store << m_flags[0] << m_flags[1];
    store << m_pen.minimum << m_pen.maximum << m_pen.smoothing << m_pen.shape;
}

void GR_StrokeData::LoadAttributes(CPersistentStore& store)
{
    GR_LineStyle style;
    store >> style;
    UT_SharedPtr<GR_Color> first = GR_Color::LoadShared(store);
    UT_SharedPtr<GR_Color> second = GR_Color::LoadShared(store);
    bool flags[2] = {false, false};
    store >> flags[0] >> flags[1];
    GR_PenAttributes pen;
    store >> pen.minimum >> pen.maximum >> pen.smoothing >> pen.shape;
    m_lineStyle = style;
    m_colors[0] = first;
    m_colors[1] = second;
    m_flags[0] = flags[0];
    m_flags[1] = flags[1];
    m_pen = pen;
}
