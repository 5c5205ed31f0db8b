#pragma once
// A length as a property panel shows and reads it: "2.5 in", "10 cm", "300 wu", or animation fields with a
// direction letter ("3 W" is three fields to the west).
#include "GUT_NumericalData.h"
#include "UT_Coordinate.h"

class GUT_Coordinate : public UT_Coordinate, public GUT_NumericalData
{
public:
    GUT_Coordinate();

    // Text with an unknown unit word (a field letter of another axis included) shows
    // "Unknown Format.\n[E1102]" and changes nothing.
    GUT_NumericalData& InputValue(UT_String const& text) override;
    UT_String OutputValue(bool withUnit) const override;
    // The field units have no name of their own: they read as the empty text.
    UT_String GetUnitString() const override;

    // Whether typed unit text names the unit; `negative` tells a direction letter of the negative direction.
    static bool IsUnit(UT_String const& unitText, Units unit, bool& negative);

private:
    UT_String m_unitNames[3];
};
