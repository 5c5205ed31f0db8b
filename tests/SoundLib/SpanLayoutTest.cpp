#include "SpanLayout.h"

#include <gtest/gtest.h>

namespace span_layout_test
{

using SpanLayout::Span;
using Spans = std::vector<Span>;

namespace
{
// Spans written as [start, end).
Span S(int start, int end)
{
    return Span{start, end - start};
}
} // namespace

TEST(SpanLayout, ArrangeSpanMovesTheOthersAsLittleAsPossible)
{
    struct Case
    {
        char const* what;
        Spans spans;
        Span s;
        Spans expectedSpans;
        Span expectedS;
    } const cases[] = {
        {"the member moves left, s stays", {S(10, 20)}, S(15, 20), {S(5, 15)}, S(15, 20)},
        {"pushed below 0 costs more than pushing right", {S(0, 5)}, S(2, 4), {S(4, 9)}, S(2, 4)},
        {"both members right rather than s",
         {S(0, 10), S(20, 30)},
         S(8, 13),
         {S(13, 23), S(23, 33)},
         S(8, 13)},
        {"one each way", {S(3, 7), S(8, 12)}, S(5, 9), {S(1, 5), S(9, 13)}, S(5, 9)},
        {"no overlap: nothing changes", {S(0, 5), S(10, 12)}, S(5, 10), {S(0, 5), S(10, 12)}, S(5, 10)},
        {"touching ends do not overlap", {S(0, 5)}, S(5, 6), {S(0, 5)}, S(5, 6)},
    };
    for (Case const& c : cases)
    {
        Spans spans = c.spans;
        Span s = c.s;
        SpanLayout::ArrangeSpan(spans, s);
        EXPECT_EQ(spans, c.expectedSpans) << c.what;
        EXPECT_EQ(s, c.expectedS) << c.what;
    }
}

TEST(SpanLayout, Pieces)
{
    int first = 0;
    int last = 0;
    SpanLayout::FindIntersection({S(0, 2), S(3, 6), S(6, 8), S(9, 10)}, S(4, 7), first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    SpanLayout::FindIntersection({S(0, 2)}, S(2, 3), first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);

    // Pushed below 0, the range goes back to 0 and the free position is after it.
    Spans before{S(0, 5)};
    EXPECT_EQ(SpanLayout::PlaceSpansBefore(before.begin(), before.end(), 2), 5);
    EXPECT_EQ(before, Spans{S(0, 5)});
    Spans chain{S(0, 3), S(4, 6)};
    EXPECT_EQ(SpanLayout::PlaceSpansBefore(chain.begin(), chain.end(), 10), 10);
    EXPECT_EQ(chain, (Spans{S(0, 3), S(4, 6)}));
    Spans after{S(3, 5), S(6, 8), S(20, 21)};
    EXPECT_EQ(SpanLayout::PlaceSpansAfter(after.begin(), after.end(), 4), 4);
    EXPECT_EQ(after, (Spans{S(4, 6), S(6, 8), S(20, 21)}));

    EXPECT_EQ(SpanLayout::CalcWeight({S(0, 5)}, S(4, 6), {S(0, 5)}, S(4, 6)), 2147483647);
    EXPECT_EQ(SpanLayout::CalcWeight({S(2, 7)}, S(8, 9), {S(0, 5)}, S(5, 6)), 3002);
}

} // namespace span_layout_test
