#pragma once
// The text side of a numeric field's value: how a property panel shows a
// number and reads back what the user typed (a number, then maybe a unit).

#include "UT_String.h"

class GUT_NumericalData
{
public:
    GUT_NumericalData() = default;
    GUT_NumericalData(GUT_NumericalData const&) = default;
    GUT_NumericalData& operator=(GUT_NumericalData const&) = default;
    virtual ~GUT_NumericalData();

    // Reads typed text into the value; returns this value holder.
    virtual GUT_NumericalData& InputValue(UT_String const& text) = 0;
    // The text to show; withUnit asks for the unit name when units are shown.
    virtual UT_String OutputValue(bool withUnit) const = 0;
    // The name of the display unit.
    virtual UT_String GetUnitString() const = 0;

    void ShowUnit(bool show) { m_showUnit = show; }
    bool IsShowUnit() const { return m_showUnit; }

    // x rounded to hundredths, with as few decimals (0, 1 or 2) as show it:
    // 1.25, 1.2, 3 for 2.999, -1.5. No blank is added.
    UT_String FormatFloatValue(double x) const;
    // The unit part of typed text: from the first blank, tab, line break or
    // ASCII letter on, without leading white space; empty when there is none.
    // Always true.
    bool GetUnitStringEntered(UT_String const& input, UT_String& unit) const;

private:
    bool m_showUnit = false;
};
