#pragma once
// A length with a unit, convertible among centimetres, inches, world units
// (the model's coordinate unit) and the three animation field units of the
// camera stand, one per axis.

class UT_Coordinate
{
public:
    enum Units
    {
        eCentimeters = 0,
        eInches = 1,
        eWorldUnits = 2,
        eFieldsEastWest = 3,   // X
        eFieldsNorthSouth = 4, // Y
        eFieldsForwardBack = 5 // Z
    };

    UT_Coordinate() = default;
    virtual ~UT_Coordinate();

    // Stores the value together with the unit it is given in.
    void SetValue(double value, Units unit);
    // The stored value converted to unit. An unknown unit leaves the value as stored.
    double GetValue(Units unit) const;

    // The owner's display unit; it does not change the stored value.
    void SetUnit(Units unit) { m_unit = unit; }
    Units GetUnit() const { return m_unit; }

    // How many units "to" make one unit "from".
    static double Factor(Units from, Units to);

private:
    double m_value = 0.0;
    Units m_valueUnit = eCentimeters;
    Units m_unit = eCentimeters;
};

// Both 5000 world units: the width of 24 east-west fields.
inline constexpr float UT_COORDINATE_WORLD_SIZE = 5000.0f;
inline constexpr float UT_COORDINATE_24_FIELD_SIZE = 5000.0f;
