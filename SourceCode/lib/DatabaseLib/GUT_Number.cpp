#include "GUT_Number.h"

#include "UT_FormatMessage.h"

#include <cmath>

GUT_Number& GUT_Number::InputValue(UT_String const& text)
{
    SetValue(UT_W2Float(text));
    return *this;
}

UT_String GUT_Number::OutputValue(bool) const
{
    double const value = GetValue();
    if (GetUnit() == eWholeNumber)
        return UT_FormatMessage("%.0f ", value);
    // The value in hundredths, and rounded to tenths and to a whole, in hundredths.
    double const a = std::fabs(value);
    double const hundredths = std::trunc(a * 100.0 + 0.5);
    double const tenths = std::trunc(a * 10.0 + 0.5) * 10.0;
    double const wholes = std::trunc(a + 0.5) * 100.0;
    if (hundredths == wholes)
        return UT_FormatMessage("%.0f ", value);
    if (hundredths == tenths)
        return UT_FormatMessage("%.1f ", value);
    return UT_FormatMessage("%.2f ", value);
}

UT_String GUT_Number::GetUnitString() const
{
    return UT_String();
}
