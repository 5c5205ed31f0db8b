#include "UT_TimeUnits.h"

#include <cstdio>

std::unique_ptr<UT_TimeUnits> UT_TimeUnits::m_pInstance;

namespace
{
constexpr long long kFramesPerLabel = 10;
constexpr long long kFramesPerFoot = 16;
// Feet-and-frames shading alternates every half foot.
constexpr long long kShadingRun = 8;
} // namespace

UT_TimeUnits::~UT_TimeUnits() = default;

UT_TimeUnits* UT_TimeUnits::GetInstance()
{
    if (!m_pInstance)
        m_pInstance.reset(new UT_TimeUnits);
    return m_pInstance.get();
}

int UT_TimeUnits::GetLabelDelta() const
{
    return m_system == eFeetAndFrames ? 16 : 10;
}

bool UT_TimeUnits::ShouldLabelCell(int cell) const
{
    // 64-bit so that the last frame index does not overflow.
    long long const n = static_cast<long long>(cell) + 1;
    switch (m_system)
    {
    case eFrames:
        return n % kFramesPerLabel == 0;
    case eFeetAndFrames:
        return n % kFramesPerFoot == 0;
    default:
        return false;
    }
}

void UT_TimeUnits::GetFrameLabel(int cell, char* buffer) const
{
    long long const n = static_cast<long long>(cell) + 1;
    if (m_system == eFeetAndFrames)
        std::snprintf(buffer, kMaxFrameLabelSize, "%lld:%lld", n / kFramesPerFoot, n % kFramesPerFoot);
    else
        std::snprintf(buffer, kMaxFrameLabelSize, "%lld", n);
}

int UT_TimeUnits::GetCellColorIndex(int cell) const
{
    long long const n = static_cast<long long>(cell) + 1;
    switch (m_system)
    {
    case eFrames:
        return n % kFramesPerLabel == 0 ? 1 : 0;
    case eFeetAndFrames:
        return (cell / kShadingRun) % 2 == 0 ? 1 : 0;
    default:
        return 0;
    }
}
