#pragma once
// An angle as a property panel shows and reads it: "45 deg", "1.5 rad". A typed value keeps the unit it was
// typed in; the field shows it converted to its display unit.
#include "GUT_NumericalData.h"
#include "UT_Angle.h"

class GUT_Angle : public UT_Angle, public GUT_NumericalData
{
public:
    GUT_Angle();

    // Text with an unknown unit word is ignored.
    GUT_NumericalData& InputValue(UT_String const& text) override;
    UT_String OutputValue(bool withUnit) const override;
    UT_String GetUnitString() const override;

    // Whether typed unit text names the unit: a prefix of its upper-case word ("D", "DE", "DEG"), or a longer
    // text holding the whole word ("DEGREES").
    static bool IsUnit(UT_String const& unitText, Units unit);
    // The shared word test of the angle and length fields.
    static bool MatchesUnitWord(UT_String const& unitText, QString const& keyword);

private:
    UT_String m_unitNames[2];
};
