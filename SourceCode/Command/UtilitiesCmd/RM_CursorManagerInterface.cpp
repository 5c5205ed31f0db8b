#include "RM_CursorManagerInterface.h"

#include <cmath>

RM_CursorManagerInterface* RM_CursorManagerInterface::m_instance = nullptr;

namespace
{
using C = RM_CursorManagerInterface;

// One resize cursor per 15 degrees: 0 to 90, then 105 to 165 (drawn as -75 to
// -15); directions half a turn apart share a cursor.
C::Cursor const kDirectional[12] = {C::eResize0,   C::eResize15,  C::eResize30,  C::eResize45,
                                    C::eResize60,  C::eResize75,  C::eResize90,  C::eResizeM75,
                                    C::eResizeM60, C::eResizeM45, C::eResizeM30, C::eResizeM15};
} // namespace

RM_CursorManagerInterface::Cursor RM_CursorManagerInterface::GetClosestDirectionnalCursor(double angle)
{
    if (!std::isfinite(angle))
        return kDirectional[0];
    // Eighths of 15 degrees rounded, then halved toward zero: the step from
    // 0 to 15 degrees lies at 11.25 degrees, and symmetrically below zero.
    double const steps = std::floor(angle / 7.5 + 0.5);
    long long const n = static_cast<long long>(std::fmod(steps, 24.0 * 1000000.0));
    long long k = (n / 2) % 12;
    if (k < 0)
        k += 12;
    return kDirectional[k];
}
