#include "UT_TimeUnits.h"
#include "UT_Coordinate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace ut_time_units_test
{

namespace
{

std::string Label(int cell)
{
    char buffer[UT_TimeUnits::kMaxFrameLabelSize];
    UT_TimeUnits::GetInstance()->GetFrameLabel(cell, buffer);
    return buffer;
}

// Restores frame numbering for the other tests, whatever a test leaves behind.
class UT_TimeUnitsTest : public ::testing::Test
{
protected:
    void TearDown() override { UT_TimeUnits::GetInstance()->SetNumberingSystem(UT_TimeUnits::eFrames); }
};

} // namespace

TEST_F(UT_TimeUnitsTest, SingletonStartsWithFrames)
{
    UT_TimeUnits* const units = UT_TimeUnits::GetInstance();
    EXPECT_EQ(units, UT_TimeUnits::GetInstance());
    EXPECT_EQ(units->GetNumberingSystem(), UT_TimeUnits::eFrames);
}

TEST_F(UT_TimeUnitsTest, FrameNumbering)
{
    struct Case
    {
        int system;
        int cell;
        char const* label;
        bool labelled;
        int colour;
    };
    Case const cases[] = {
        {1, 0, "1", false, 0},
        {1, 9, "10", true, 1},
        {1, 10, "11", false, 0},
        {1, 19, "20", true, 1},
        {2, 0, "0:1", false, 1},
        {2, 7, "0:8", false, 1},
        {2, 8, "0:9", false, 0},
        {2, 15, "1:0", true, 0},
        {2, 16, "1:1", false, 1},
        {2, 23, "1:8", false, 1},
        {2, 24, "1:9", false, 0},
        {2, 30, "1:15", false, 0},
        {0, 9, "10", false, 0},
        {0, 15, "16", false, 0},
        {7, 0, "1", false, 0},
        {1, INT_MAX, "2147483648", false, 0},
        {2, INT_MAX, "134217728:0", true, 0},
    };
    for (Case const& c : cases)
    {
        UT_TimeUnits* const units = UT_TimeUnits::GetInstance();
        units->SetNumberingSystem(static_cast<UT_TimeUnits::eTimeUnits>(c.system));
        EXPECT_EQ(Label(c.cell), c.label) << "system " << c.system << " cell " << c.cell;
        EXPECT_EQ(units->ShouldLabelCell(c.cell), c.labelled) << "system " << c.system << " cell " << c.cell;
        EXPECT_EQ(units->GetCellColorIndex(c.cell), c.colour) << "system " << c.system << " cell " << c.cell;
        EXPECT_EQ(units->GetLabelDelta(), c.system == 2 ? 16 : 10);
    }
}

TEST(UT_Coordinate, StartsAtZeroInCentimetres)
{
    UT_Coordinate c;
    EXPECT_EQ(c.GetValue(UT_Coordinate::eWorldUnits), 0.0);
    EXPECT_EQ(c.GetUnit(), UT_Coordinate::eCentimeters);
}

TEST(UT_Coordinate, ConvertsAmongTheSixUnits)
{
    UT_Coordinate inch;
    inch.SetValue(1.0, UT_Coordinate::eInches);
    struct Case
    {
        UT_Coordinate::Units unit;
        double expected;
        double tolerance;
    };
    Case const cases[] = {
        {UT_Coordinate::eInches, 1.0, 0.0},
        {UT_Coordinate::eCentimeters, 2.54, 1e-12},
        // Twice the single-precision 5000 / 24.
        {UT_Coordinate::eWorldUnits, 416.66665649414062, 0.0},
        {UT_Coordinate::eFieldsEastWest, 2.0, 1e-12},
        {UT_Coordinate::eFieldsNorthSouth, 8.0 / 3.0, 1e-12},
        {UT_Coordinate::eFieldsForwardBack, 0.53612, 1e-5},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(inch.GetValue(c.unit), c.expected, c.tolerance) << "unit " << c.unit;

    UT_Coordinate world;
    world.SetValue(1234.5, UT_Coordinate::eWorldUnits);
    EXPECT_EQ(world.GetValue(UT_Coordinate::eWorldUnits), 1234.5);

    UT_Coordinate field;
    field.SetValue(3.0, UT_Coordinate::eFieldsEastWest);
    EXPECT_NEAR(field.GetValue(UT_Coordinate::eFieldsNorthSouth), 4.0, 1e-12);
    EXPECT_NEAR(field.GetValue(UT_Coordinate::eWorldUnits), 3.0 * 208.33332824707031, 1e-9);

    // Twelve forward-back fields put the camera where a 12-field view spans the world.
    UT_Coordinate camera;
    camera.SetValue(12.0, UT_Coordinate::eFieldsForwardBack);
    EXPECT_NEAR(camera.GetValue(UT_Coordinate::eWorldUnits), 2500.0 / std::tan(0.261903), 1e-9);
    EXPECT_NEAR(camera.GetValue(UT_Coordinate::eWorldUnits), 9326.26, 0.01);
}

TEST(UT_Coordinate, DisplayUnitLeavesTheValueAlone)
{
    UT_Coordinate c;
    c.SetValue(2.0, UT_Coordinate::eCentimeters);
    c.SetUnit(UT_Coordinate::eInches);
    EXPECT_EQ(c.GetUnit(), UT_Coordinate::eInches);
    EXPECT_EQ(c.GetValue(UT_Coordinate::eCentimeters), 2.0);
    // An unknown unit leaves the value as stored rather than reading outside the table.
    EXPECT_EQ(c.GetValue(static_cast<UT_Coordinate::Units>(9)), 2.0);
}

} // namespace ut_time_units_test
