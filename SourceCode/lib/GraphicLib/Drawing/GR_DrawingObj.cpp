#include "GR_DrawingObj.h"

#include "GR_BezierPath2d.h"

std::uint64_t GR_DrawingObjModif::m_globalVal = 0;

namespace
{
GR_DrawingBuildQueue* g_buildQueue = nullptr;
} // namespace

void GR_DrawingObj::SetBuildQueue(GR_DrawingBuildQueue* queue)
{
    g_buildQueue = queue;
}

std::uint64_t GR_DrawingObjModif::GetNewStamp()
{
    // Two 32-bit words; the low one wraps into the high one, which is plain 64-bit addition.
    return ++m_globalVal;
}

GR_DrawingObj::GR_DrawingObj() : m_stamp(GR_DrawingObjModif::GetNewStamp()) {}

GR_DrawingObj::GR_DrawingObj(GR_DrawingObj const& other)
    : CPersistentObjBase(other), UT_ShareBase(other), m_stamp(GR_DrawingObjModif::GetNewStamp()),
      m_modified(other.m_modified)
{
}

GR_DrawingObj& GR_DrawingObj::operator=(GR_DrawingObj const& other)
{
    if (this != &other)
    {
        m_modified = other.m_modified;
        m_stamp = GR_DrawingObjModif::GetNewStamp();
    }
    return *this;
}

GR_DrawingObj::~GR_DrawingObj()
{
    if (m_queued && g_buildQueue)
        g_buildQueue->QueuedDrawingGone(this);
}

void GR_DrawingObj::UpdateModificationFlags()
{
    m_modified = 1;
    m_stamp = GR_DrawingObjModif::GetNewStamp();
}

bool GR_DrawingObj::IsIntersecting(GR_BezierPath2d const& path) const
{
    GR_Box2d const box = GetWorldBBox();
    return !path.IsEmpty() && !box.IsEmpty() && box.IsIntersecting(path.GetBox());
}
