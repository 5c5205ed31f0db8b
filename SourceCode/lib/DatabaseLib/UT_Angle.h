#pragma once
// An angle held in the unit it was given in, readable in either unit.

class UT_Angle
{
public:
    enum Units
    {
        eDegrees = 0,
        eRadians = 1
    };

    UT_Angle();
    UT_Angle(UT_Angle const&) = default;
    UT_Angle& operator=(UT_Angle const&) = default;
    virtual ~UT_Angle();

    // Stores v as given, in unit u; no conversion.
    void SetValue(double v, Units u)
    {
        m_value = v;
        m_valueUnit = u;
    }
    // The value converted to unit u; an unknown unit leaves it as stored.
    double GetValue(Units u) const;

    // The unit a field shows the angle in; conversions do not depend on it.
    void SetUnit(Units u) { m_unit = u; }
    Units GetUnit() const { return m_unit; }

private:
    double m_value = 0.0;
    Units m_unit = eDegrees;
    Units m_valueUnit = eDegrees;
    // [value unit][requested unit].
    double m_factors[2][2];
};
