#include "CPressureMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace c_pressure_map_test
{

namespace
{

CPressureMap MapOf(std::initializer_list<std::pair<float, double>> samples)
{
    CPressureMap map;
    for (auto const& s : samples)
        map.Append(s.first, s.second);
    return map;
}

// The smoothing written the slow way: every window summed sample by sample.
std::vector<float> SlowSmooth(std::vector<float> p, int passes, int radius)
{
    int const n = static_cast<int>(p.size());
    if (n >= 2)
        p[0] = p[1];
    for (int pass = 0; pass < passes && radius > 0; ++pass)
    {
        std::vector<float> next(p.size());
        for (int i = 0; i < n; ++i)
        {
            double sum = 0.0;
            for (int k = i - radius; k <= i + radius; ++k)
                sum += p[static_cast<std::size_t>(std::clamp(k, 0, n - 1))];
            next[static_cast<std::size_t>(i)] = static_cast<float>(sum / (2 * radius + 1));
        }
        p = next;
    }
    return p;
}

} // namespace

TEST(CPressureMapTest, PressureBetweenSamplesIsLinearAndHeldBeyondTheEnds)
{
    CPressureMap const map = MapOf({{0.2f, 0.0}, {0.6f, 10.0}, {1.0f, 20.0}});
    struct Case
    {
        double length;
        float pressure;
    };
    Case const cases[] = {{-5.0, 0.2f}, {0.0, 0.2f},  {5.0, 0.4f}, {10.0, 0.6f},
                          {15.0, 0.8f}, {20.0, 1.0f}, {25.0, 1.0f}};
    for (Case const& c : cases)
        EXPECT_NEAR(map.GetPressureAt(c.length), c.pressure, 1e-6) << c.length;
}

TEST(CPressureMapTest, AStillPointerKeepsItsLastSampleAtThatLength)
{
    // A pointer that did not move between samples adds pressures at one arc length.
    CPressureMap const map = MapOf({{0.2f, 0.0}, {0.4f, 0.0}, {0.5f, 0.0}, {0.9f, 10.0}, {0.1f, 10.0}});
    EXPECT_NEAR(map.GetPressureAt(0.0), 0.5f, 1e-6);
    EXPECT_NEAR(map.GetPressureAt(5.0), 0.7f, 1e-6);
    EXPECT_NEAR(map.GetPressureAt(10.0), 0.1f, 1e-6);
}

TEST(CPressureMapTest, EmptyMapAnswersAMousesPressure)
{
    CPressureMap const map;
    unsigned int hint = 3;
    EXPECT_EQ(map.GetPressureAt(4.0), 1.0f);
    EXPECT_EQ(map.GetPressureAt(4.0, hint), 1.0f);
    EXPECT_EQ(MapOf({{0.3f, 2.0}}).GetPressureAt(0.0), 0.3f);
}

TEST(CPressureMapTest, HintedLookupsAgreeWithPlainOnesWhateverTheWalk)
{
    CPressureMap const map =
        MapOf({{0.1f, 0.0}, {0.3f, 1.0}, {0.3f, 1.0}, {0.8f, 4.0}, {0.2f, 9.0}, {0.6f, 12.0}});
    // Forwards, standing still, backwards, and a hint that is out of range.
    double const walk[] = {-1.0, 0.0, 0.5, 1.0, 1.0, 2.5, 4.0, 8.0, 12.0, 30.0, 3.0, 0.2, 11.0, 0.0};
    unsigned int hint = 0;
    for (double length : walk)
        EXPECT_FLOAT_EQ(map.GetPressureAt(length, hint), map.GetPressureAt(length)) << length;
    hint = 1000;
    EXPECT_FLOAT_EQ(map.GetPressureAt(5.0, hint), map.GetPressureAt(5.0));
    EXPECT_LT(hint, map.GetSize());
}

TEST(CPressureMapTest, SmoothingReplacesTheTouchDownThenAveragesWithClampedEnds)
{
    struct Case
    {
        std::vector<float> pressures;
        int passes;
        int radius;
    };
    Case const cases[] = {
        {{0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, 1, 1},
        {{0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, 3, 2},
        {{0.9f, 0.1f, 0.5f}, 1, 0},    // no averaging, only the touch-down replaced
        {{0.9f, 0.1f, 0.5f}, 0, 4},    // likewise without passes
        {{0.4f}, 2, 1},                // a single sample stays
        {{0.7f, 0.0f, 1.0f}, 2, 1000}, // a window far wider than the map
        {{0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.5f, 0.3f}, 2, 3},
    };
    for (Case const& c : cases)
    {
        CPressureMap map;
        for (std::size_t i = 0; i < c.pressures.size(); ++i)
            map.Append(c.pressures[i], static_cast<double>(i));
        map.Smooth(c.passes, c.radius);
        std::vector<float> const expected = SlowSmooth(c.pressures, c.passes, c.radius);
        ASSERT_EQ(map.GetSize(), expected.size());
        for (unsigned int i = 0; i < map.GetSize(); ++i)
        {
            EXPECT_NEAR(map.GetPressure(i), expected[i], 1e-5)
                << "passes " << c.passes << " radius " << c.radius << " sample " << i;
            EXPECT_EQ(map.GetLength(i), static_cast<double>(i)) << "lengths stay";
        }
    }
    // The first case by hand: [0, 1, 0, 0, 1] becomes [1, 1, 0, 0, 1], then means of three.
    CPressureMap map = MapOf({{0.0f, 0.0}, {1.0f, 1.0}, {0.0f, 2.0}, {0.0f, 3.0}, {1.0f, 4.0}});
    map.Smooth(1, 1);
    float const byHand[] = {1.0f, 2.0f / 3, 1.0f / 3, 1.0f / 3, 2.0f / 3};
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_NEAR(map.GetPressure(i), byHand[i], 1e-6) << i;
}

} // namespace c_pressure_map_test
