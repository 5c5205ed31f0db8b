#include "SP_Points.h"

#include "CPersistentStore.h"

#include <limits>

void C3DPoint::Store(CPersistentStore& store) const
{
    store << x << y << z;
}

void C3DPoint::Load(CPersistentStore& store)
{
    store >> x >> y >> z;
}

void C2DPoint::Store(CPersistentStore& store) const
{
    store << float(x) << float(y);
}

void C2DPoint::Load(CPersistentStore& store)
{
    float ew = 0.0f;
    float ns = 0.0f;
    store >> ew >> ns;
    x = ew;
    y = ns;
}

int SP_TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

int SP_RoundToInt(double value)
{
    return SP_TruncToInt(value + 0.5);
}

int SP_DurationTo(double lastFrame)
{
    int const whole = SP_TruncToInt(lastFrame);
    return whole == std::numeric_limits<int>::max() ? whole : whole + 1;
}
