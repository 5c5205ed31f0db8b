// Angles and lengths as the property panels show and read them.
#include "GUT_Angle.h"
#include "GUT_Coordinate.h"
#include "ModalTestSupport.h"

#include <gtest/gtest.h>

namespace entry_field_test
{

TEST(GUT_Angle, ReadsTypedUnitsAndShowsTheDisplayUnit)
{
    struct Case
    {
        UT_Angle::Units display;
        char const* typed;
        char const* shown; // with units shown
    };
    Case const cases[] = {
        {UT_Angle::eDegrees, "1.5 rad", "85.94 deg"},
        {UT_Angle::eRadians, "90", "90 rad"}, // no unit: the display unit
        {UT_Angle::eDegrees, "45 d", "45 deg"},
        {UT_Angle::eDegrees, "180 DEGREES", "180 deg"},
        {UT_Angle::eRadians, "180 deg", "3.14 rad"},
        {UT_Angle::eDegrees, "-0.3", "-0.3 deg"},
    };
    for (Case const& c : cases)
    {
        GUT_Angle angle;
        angle.SetUnit(c.display);
        angle.ShowUnit(true);
        angle.InputValue(UT_String(c.typed));
        EXPECT_EQ(angle.OutputValue(true), UT_String(c.shown)) << c.typed;
    }
}

TEST(GUT_Angle, UnknownUnitIsIgnoredSilently)
{
    modal_test::RecordingHandler messages;
    GUT_Angle angle;
    angle.SetValue(30, UT_Angle::eDegrees);
    angle.InputValue(UT_String("10 x"));
    EXPECT_EQ(angle.GetValue(UT_Angle::eDegrees), 30.0);
    EXPECT_TRUE(messages.messages.empty());
    // Without units shown, the number alone.
    EXPECT_EQ(angle.OutputValue(true), UT_String("30"));
}

TEST(GUT_Coordinate, ReadsTypedUnitsAndDirectionLetters)
{
    struct Case
    {
        UT_Coordinate::Units display;
        char const* typed;
        double value;
        UT_Coordinate::Units valueUnit;
        char const* shown;
    };
    Case const cases[] = {
        {UT_Coordinate::eInches, "10 inches", 10, UT_Coordinate::eInches, "10 in"},
        {UT_Coordinate::eInches, "10 i", 10, UT_Coordinate::eInches, "10 in"},
        {UT_Coordinate::eCentimeters, "2.5", 2.5, UT_Coordinate::eCentimeters, "2.5 cm"},
        {UT_Coordinate::eWorldUnits, "300 wu", 300, UT_Coordinate::eWorldUnits, "300 wu"},
        {UT_Coordinate::eFieldsForwardBack, "2 B", -2, UT_Coordinate::eFieldsForwardBack, "2 B"},
        {UT_Coordinate::eFieldsEastWest, "3 W", -3, UT_Coordinate::eFieldsEastWest, "3 W"},
        {UT_Coordinate::eFieldsNorthSouth, "4 n", 4, UT_Coordinate::eFieldsNorthSouth, "4 N"},
        {UT_Coordinate::eFieldsEastWest, "0", 0, UT_Coordinate::eFieldsEastWest, "0 E"},
        {UT_Coordinate::eFieldsEastWest, "0.004", 0.004, UT_Coordinate::eFieldsEastWest, "0.01 E"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.typed);
        modal_test::RecordingHandler messages;
        GUT_Coordinate coordinate;
        coordinate.SetUnit(c.display);
        coordinate.ShowUnit(true);
        coordinate.InputValue(UT_String(c.typed));
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_NEAR(coordinate.GetValue(c.valueUnit), c.value, 1e-9);
        EXPECT_EQ(coordinate.OutputValue(true), UT_String(c.shown));
    }
}

TEST(GUT_Coordinate, UnknownUnitOrAnotherAxisLetterWarns)
{
    for (char const* typed : {"10 x", "3 W", "1 ww"})
    {
        modal_test::RecordingHandler messages;
        GUT_Coordinate coordinate;
        coordinate.SetUnit(UT_Coordinate::eFieldsNorthSouth);
        coordinate.SetValue(1, UT_Coordinate::eFieldsNorthSouth);
        coordinate.InputValue(UT_String(typed));
        ASSERT_EQ(messages.messages.size(), 1u) << typed;
        EXPECT_EQ(messages.messages[0].text, UT_String("Unknown Format.\n[E1102]"));
        EXPECT_EQ(coordinate.GetValue(UT_Coordinate::eFieldsNorthSouth), 1.0) << typed;
    }
}

} // namespace entry_field_test
