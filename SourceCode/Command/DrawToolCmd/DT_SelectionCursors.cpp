#include "DT_SelectionCursors.h"

#include <cmath>

RM_CursorManagerInterface::Cursor DT_SelectionCursors::FromAngle(double degrees)
{
    using C = RM_CursorManagerInterface;
    if (std::isnan(degrees))
        return C::eArrow;
    if (std::isinf(degrees))
        return C::eResize0;
    double a = std::fmod(degrees, 180.0);
    while (a >= 90.0)
        a -= 180.0;
    while (a < -90.0)
        a += 180.0;
    if (a >= 82.5 || a < -82.5)
        return C::eResize90;
    if (a >= -7.5)
    {
        static C::Cursor const kUp[] = {C::eResize0,  C::eResize15, C::eResize30,
                                        C::eResize45, C::eResize60, C::eResize75};
        return kUp[static_cast<int>((a + 7.5) / 15.0)];
    }
    static C::Cursor const kDown[] = {C::eResizeM15, C::eResizeM30, C::eResizeM45, C::eResizeM60,
                                      C::eResizeM75};
    int const step = static_cast<int>(std::floor((-7.5 - a) / 15.0));
    return kDown[step < 0 ? 0 : (step > 4 ? 4 : step)];
}
