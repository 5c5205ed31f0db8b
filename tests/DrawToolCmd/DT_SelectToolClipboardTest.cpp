// The select tool's paste placement: each repeated paste 5 view pixels further, a restart 15 pixels to the
// right, then at the source position, and the middle of the view when nothing else stays inside it.
#include "DT_SelectToolClipboard.h"
#include "DrawToolFixture.h"
#include "UT_Rect.h"

#include <gtest/gtest.h>

namespace dt_select_tool_clipboard_test
{
using namespace draw_tool_fixture;

TEST_F(DrawToolTest, ThePasteCascadeRestartsToTheRightThenAtTheSourceThenInTheMiddle)
{
    EXPECT_EQ(DT_SelectToolClipboard::GetToolHeader(), UT_String("DT_SelectTool"));
    // In the fixture's view a model unit is a pixel with y up: 5 pixels right and down are (5, -5).
    struct Case
    {
        char const* name;
        GR_Point2d centre;
        bool repeated;
        DT_SelectToolClipboard::OffsetPair entry;
        GR_Vector2d offset;
        DT_SelectToolClipboard::OffsetPair exit;
        bool unchanged;
    };
    using Pair = DT_SelectToolClipboard::OffsetPair;
    GR_Vector2d const zero(0, 0);
    Case const cases[] = {
        {"first paste", {400, 300}, false, Pair(zero, zero), zero, Pair(zero, zero), false},
        {"one step on", {400, 300}, true, Pair({0, 0}, {5, -5}), {10, -10}, Pair({0, 0}, {10, -10}), false},
        {"restart to the right",
         {400, 300},
         true,
         Pair({0, 0}, {400, -300}),
         {20, -5},
         Pair({15, 0}, {5, -5}),
         false},
        {"restart at the source",
         {700, 300},
         true,
         Pair({100, 0}, {0, 0}),
         {10, -10},
         Pair({0, 0}, {10, -10}),
         false},
        {"centred in the view",
         {5000, 300},
         true,
         Pair(zero, zero),
         {400 - 5000, 0},
         Pair({0, 0}, {-4600, 0}),
         false},
    };
    UT_Rect const client(0, 0, 800, 600);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pair pair = c.entry;
        GR_Vector2d offset(-1, -1);
        EXPECT_EQ(DT_SelectToolClipboard::CalculateFinalPastePos(view.ops, c.centre, client, c.repeated, pair,
                                                                 offset),
                  c.unchanged);
        EXPECT_NEAR(offset.x, c.offset.x, 1e-6);
        EXPECT_NEAR(offset.y, c.offset.y, 1e-6);
        EXPECT_NEAR(pair.first.x, c.exit.first.x, 1e-6);
        EXPECT_NEAR(pair.first.y, c.exit.first.y, 1e-6);
        EXPECT_NEAR(pair.second.x, c.exit.second.x, 1e-6);
        EXPECT_NEAR(pair.second.y, c.exit.second.y, 1e-6);
    }
    // Centring that gives the pair back as it came reports it: the offset already centres the objects.
    Pair centred(zero, {400 - 5000, 0});
    GR_Vector2d offset;
    EXPECT_TRUE(DT_SelectToolClipboard::CalculateFinalPastePos(view.ops, GR_Point2d(5000, 300), client, false,
                                                               centred, offset));
}

} // namespace dt_select_tool_clipboard_test
