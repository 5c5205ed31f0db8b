#include "UT_Coordinate.h"

#include <cmath>

namespace
{

// The size of each unit in world units, indexed by UT_Coordinate::Units.
struct UnitSizes
{
    double size[6];

    UnitSizes()
    {
        // One east-west field, computed in single precision as the stand does.
        float const fieldEastWest = UT_COORDINATE_24_FIELD_SIZE / 24.0f;
        // An east-west field is half an inch.
        double const inch = 2.0 * static_cast<double>(fieldEastWest);
        // Half-angle of the camera's field of view, in radians (about 15 degrees).
        double const halfViewAngle = 0.261903;
        // A forward-back field: the camera distance at which the 12-field view
        // spans the world's width, divided by 12.
        double const fieldForwardBack =
            static_cast<double>(UT_COORDINATE_WORLD_SIZE) / 2.0 / std::tan(halfViewAngle) / 12.0;
        size[UT_Coordinate::eCentimeters] = inch / 2.54;
        size[UT_Coordinate::eInches] = inch;
        size[UT_Coordinate::eWorldUnits] = 1.0;
        size[UT_Coordinate::eFieldsEastWest] = static_cast<double>(fieldEastWest);
        // A north-south field is 0.375 inch, three quarters of an east-west field.
        size[UT_Coordinate::eFieldsNorthSouth] = 0.375 * inch;
        size[UT_Coordinate::eFieldsForwardBack] = fieldForwardBack;
    }
};

UnitSizes const& Sizes()
{
    static UnitSizes const sizes;
    return sizes;
}

bool IsKnown(UT_Coordinate::Units unit)
{
    return unit >= 0 && unit <= 5;
}

} // namespace

UT_Coordinate::~UT_Coordinate() = default;

void UT_Coordinate::SetValue(double value, Units unit)
{
    m_value = value;
    m_valueUnit = unit;
}

double UT_Coordinate::GetValue(Units unit) const
{
    return m_value * Factor(m_valueUnit, unit);
}

double UT_Coordinate::Factor(Units from, Units to)
{
    if (!IsKnown(from) || !IsKnown(to) || from == to)
        return 1.0;
    return Sizes().size[from] / Sizes().size[to];
}
