#include "GUT_NumericalData.h"

#include "UT_FormatMessage.h"

#include <cmath>

GUT_NumericalData::~GUT_NumericalData() = default;

UT_String GUT_NumericalData::FormatFloatValue(double x) const
{
    // Hundredths, rounding up from just under a half so that 1.005 shows as 1.
    double a = (std::fabs(x) * 100.0 + 0.4999) / 100.0;
    if (x < 0)
        a = -a;
    // Adding 0 turns the -0 of a tiny negative value into 0, so it shows as "0".
    double const whole = std::trunc(a) + 0.0;
    double const cents = std::trunc(100.0 * a - 100.0 * whole);
    if (cents == 0.0)
        return UT_FormatMessage("%.0f", whole);
    // Shown from the whole part and the hundredths already found: printing the
    // rounded value itself would round a second time (2.993 would show 3.00).
    double const shown = whole + cents / 100.0;
    if (std::fmod(cents, 10.0) == 0.0)
        return UT_FormatMessage("%.1f", shown);
    return UT_FormatMessage("%.2f", shown);
}

bool GUT_NumericalData::GetUnitStringEntered(UT_String const& input, UT_String& unit) const
{
    auto isSpace = [](unsigned short c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto isLetter = [](unsigned short c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };

    unit.clear();
    std::size_t start = 0;
    while (start < input.size() && !isSpace(input[start]) && !isLetter(input[start]))
        ++start;
    while (start < input.size() && isSpace(input[start]))
        ++start;
    if (start < input.size())
        unit = UT_String(input, start, UT_String::npos);
    return true;
}
