#pragma once
// A plain number in a property panel field: typed text in, shown text out.

#include "GUT_NumericalData.h"
#include "UT_Number.h"

class GUT_Number : public UT_Number, public GUT_NumericalData
{
public:
    GUT_Number() = default;

    // The value becomes the number at the start of the text; no unit is read.
    GUT_Number& InputValue(UT_String const& text) override;
    // Whole numbers in unit 0; otherwise as few decimals (0, 1 or 2) as show
    // the value rounded to hundredths. Always ends with one blank.
    UT_String OutputValue(bool withUnit = false) const override;
    // A plain number has no unit name.
    UT_String GetUnitString() const override;
};
