#include "GUT_Number.h"
#include "UT_Angle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gut_number_test
{

TEST(UT_Angle, ConvertsWithTheStoredFactors)
{
    UT_Angle angle;
    angle.SetValue(180.0, UT_Angle::eDegrees);
    // The stored factor, not pi/180: one unit in the last place above pi.
    EXPECT_EQ(angle.GetValue(UT_Angle::eRadians), 3.141592653589794);
    EXPECT_NE(angle.GetValue(UT_Angle::eRadians), M_PI);
    EXPECT_EQ(angle.GetValue(UT_Angle::eDegrees), 180.0);
    angle.SetValue(M_PI, UT_Angle::eRadians);
    EXPECT_EQ(angle.GetValue(UT_Angle::eDegrees), 180.0);
    EXPECT_EQ(angle.GetValue(UT_Angle::eRadians), M_PI);

    // The display unit does not take part in conversions.
    angle.SetUnit(UT_Angle::eDegrees);
    EXPECT_EQ(angle.GetUnit(), UT_Angle::eDegrees);
    EXPECT_EQ(angle.GetValue(UT_Angle::eRadians), M_PI);
    UT_Angle copy(angle);
    EXPECT_EQ(copy.GetValue(UT_Angle::eDegrees), 180.0);
}

TEST(GUT_NumericalData, FormatFloatValue)
{
    struct Case
    {
        double value;
        char const* text;
    };
    Case const cases[] = {
        {1.25, "1.25"},
        {1.2, "1.2"},
        {2.999, "3"},
        {1.005, "1"},
        {-1.5, "-1.5"},
        {2.0, "2"},
        {2.5, "2.5"},
        {-0.3, "-0.3"},
        {2.993, "2.99"},
        {0.0, "0"},
        {-0.001, "0"},
        {-2.25, "-2.25"},
        {0.05, "0.05"},
        {100.1, "100.1"},
        {-7.0, "-7"},
        {1e12, "1000000000000"},
        // Hundredths are found once; the text does not round them again.
        {2.996, "3"},
        {1.994, "1.99"},
        {-2.993, "-2.99"},
        {9.999, "10"},
    };
    GUT_Number field;
    for (Case const& c : cases)
        EXPECT_EQ(field.FormatFloatValue(c.value).utf8(), c.text) << c.value;
}

TEST(GUT_NumericalData, UnitOfTypedText)
{
    struct Case
    {
        char const* input;
        char const* unit;
    };
    Case const cases[] = {
        {"12.5 cm", "cm"},     {"12.5cm", "cm"}, {"12.5", ""},     {"12.5   ", ""},
        {"12.5\t deg", "deg"}, {"-3 W", "W"},    {"deg", "deg"},   {"", ""},
        {"12.5 cm x", "cm x"}, {"1e5", "e5"},    {"12.5\r\n", ""}, {"7,5 in", "in"},
    };
    GUT_Number field;
    for (Case const& c : cases)
    {
        UT_String unit("stale");
        EXPECT_TRUE(field.GetUnitStringEntered(UT_String(c.input), unit));
        EXPECT_EQ(unit, UT_String(c.unit)) << '"' << c.input << '"';
    }
}

TEST(GUT_Number, OutputValueByUnit)
{
    struct Case
    {
        UT_Number::Units unit;
        double value;
        char const* text;
    };
    Case const cases[] = {
        {UT_Number::eDecimal, 2.0, "2 "},       {UT_Number::eDecimal, 2.5, "2.5 "},
        {UT_Number::eDecimal, 2.25, "2.25 "},   {UT_Number::eDecimal, 2.999, "3 "},
        {UT_Number::eDecimal, -1.5, "-1.5 "},   {UT_Number::eDecimal, -0.25, "-0.25 "},
        {UT_Number::eDecimal, 1.96, "1.96 "},   {UT_Number::eFactor, 1.0, "1 "},
        {UT_Number::eFactor, 1.25, "1.25 "},    {UT_Number::eWholeNumber, 2.6, "3 "},
        {UT_Number::eWholeNumber, -4.0, "-4 "}, {UT_Number::eWholeNumber, 0.0, "0 "},
    };
    for (Case const& c : cases)
    {
        GUT_Number number;
        number.SetUnit(c.unit).SetValue(c.value);
        EXPECT_EQ(number.OutputValue(true).utf8(), c.text) << c.value << " unit " << c.unit;
    }
}

TEST(GUT_Number, InputValueReadsTheLeadingNumber)
{
    struct Case
    {
        char const* text;
        double value;
    };
    Case const cases[] = {{"2.5", 2.5}, {"  -3.25 x", -3.25}, {"", 0.0}, {"abc", 0.0}, {"1e2", 100.0}};
    for (Case const& c : cases)
    {
        GUT_Number number;
        number.SetValue(99.0);
        GUT_NumericalData& data = number;
        data.InputValue(UT_String(c.text));
        EXPECT_EQ(number.GetValue(), c.value) << '"' << c.text << '"';
    }
    GUT_Number number;
    EXPECT_EQ(number.GetUnitString(), UT_String());
    EXPECT_FALSE(number.IsShowUnit());
}

} // namespace gut_number_test
