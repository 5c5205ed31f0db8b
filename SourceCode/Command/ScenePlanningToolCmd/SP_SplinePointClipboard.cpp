#include "SP_SplinePointClipboard.h"

#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"

#include <cmath>

namespace
{
unsigned const kFloats = 12;
unsigned const kPayloadBytes = kFloats * 4;
} // namespace

void SP_WriteSplinePointInfo(SP_SplinePointClipboardInfo const& info, DB_MemFile& stream)
{
    CPersistentStore store(&stream, true);
    float const values[kFloats] = {info.m_motion.x,   info.m_motion.y, info.m_motion.z, info.m_tension,
                                   info.m_continuity, info.m_bias,     info.m_pivot.x,  info.m_pivot.y,
                                   info.m_pivot.z,    info.m_rotation, info.m_scaleX,   info.m_scaleY};
    for (float const v : values)
        store << v;
}

bool SP_ReadSplinePointInfo(DB_MemFile& stream, SP_SplinePointClipboardInfo& info)
{
    if (stream.GetLength() != kPayloadBytes)
        return false;
    stream.Reset();
    float values[kFloats] = {};
    try
    {
        CPersistentStore store(&stream, true);
        store.RequireBytes(kPayloadBytes);
        for (float& v : values)
        {
            store >> v;
            if (!std::isfinite(v))
                return false;
        }
    }
    catch (DB_Exception const&)
    {
        return false;
    }
    info.m_motion = C3DPoint(values[0], values[1], values[2]);
    info.m_tension = values[3];
    info.m_continuity = values[4];
    info.m_bias = values[5];
    info.m_pivot = C3DPoint(values[6], values[7], values[8]);
    info.m_rotation = values[9];
    info.m_scaleX = values[10];
    info.m_scaleY = values[11];
    return true;
}
