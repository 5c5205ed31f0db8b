#include "UT_Angle.h"

UT_Angle::UT_Angle()
{
    // Degrees to radians is the double nearest 0.0174532925199433, one unit in
    // the last place above the double nearest pi/180, so that 180 degrees reads
    // 3.141592653589794 radians as it always has; radians to degrees is the
    // double nearest 180/pi.
    m_factors[eDegrees][eDegrees] = 1.0;
    m_factors[eDegrees][eRadians] = 0.0174532925199433;
    m_factors[eRadians][eDegrees] = 57.29577951308232;
    m_factors[eRadians][eRadians] = 1.0;
}

UT_Angle::~UT_Angle() = default;

double UT_Angle::GetValue(Units u) const
{
    auto known = [](Units unit) { return unit == eDegrees || unit == eRadians; };
    if (!known(u) || !known(m_valueUnit))
        return m_value;
    return m_value * m_factors[m_valueUnit][u];
}
