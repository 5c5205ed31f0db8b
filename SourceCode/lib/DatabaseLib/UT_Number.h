#pragma once
// A plain number with the unit that says how a field shows it.

class UT_Number
{
public:
    enum Units
    {
        eWholeNumber = 0, // shown without decimals
        eDecimal = 1,     // shown with up to two decimals
        eFactor = 2       // multipliers; shown like eDecimal
    };

    UT_Number() = default;
    UT_Number(UT_Number const&) = default;
    UT_Number& operator=(UT_Number const&) = default;
    virtual ~UT_Number();

    UT_Number& SetValue(double value)
    {
        m_value = value;
        return *this;
    }
    UT_Number& SetUnit(Units unit)
    {
        m_unit = unit;
        return *this;
    }
    double GetValue() const { return m_value; }
    Units GetUnit() const { return m_unit; }

private:
    double m_value = 0.0;
    Units m_unit = eWholeNumber;
};
