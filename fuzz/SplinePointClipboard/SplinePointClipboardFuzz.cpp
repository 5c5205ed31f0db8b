// Reads untrusted bytes as a copied motion-path point, as a paste does: any program on the desktop can offer
// bytes under the point's clipboard format. The input is the clipboard entry itself (marker byte, then the
// payload). A point that reads must be twelve finite floats that write back to the same 48 bytes; nothing
// may crash, hang or throw.
//
// Seeds: a point as the copy writes it, one with a NaN, one a byte short, one without the marker.

#include "DB_MemFile.h"
#include "FuzzSupport.h"
#include "SP_SplinePointClipboard.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz_support::Init();
    // The clipboard hands over only what follows a marker byte of 1.
    if (size < 2 || data[0] != 1)
        return 0;
    DB_MemFile payload;
    payload.Write(data + 1, static_cast<unsigned long>(size - 1));
    payload.Reset();
    SP_SplinePointClipboardInfo info;
    if (!SP_ReadSplinePointInfo(payload, info))
        return 0;
    float const values[] = {info.m_motion.x,   info.m_motion.y, info.m_motion.z, info.m_tension,
                            info.m_continuity, info.m_bias,     info.m_pivot.x,  info.m_pivot.y,
                            info.m_pivot.z,    info.m_rotation, info.m_scaleX,   info.m_scaleY};
    for (float v : values)
        if (!std::isfinite(v))
            std::abort();
    DB_MemFile written;
    SP_WriteSplinePointInfo(info, written);
    if (size != 49 || written.GetLength() != 48)
        std::abort();
    written.Reset();
    unsigned char back[48];
    written.Read(back, 48);
    if (std::memcmp(back, data + 1, 48) != 0)
        std::abort();
    return 0;
}
