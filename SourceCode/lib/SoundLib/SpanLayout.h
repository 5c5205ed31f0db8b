#pragma once
// Places one span among others that must not overlap it, moving the others as little as possible (the
// placed span costs a thousand times more to move than any of the others).
#include <cstdint>
#include <vector>

namespace SpanLayout
{
struct Span
{
    std::int32_t m_start = 0;
    std::int32_t m_length = 0;
    std::int32_t End() const { return m_start + m_length; }
    bool operator==(Span const&) const = default;
};

using Iterator = std::vector<Span>::iterator;

// The index range of the members overlapping s; -1 and -1 when none does.
void FindIntersection(std::vector<Span> const& spans, Span const& s, int& first, int& last);
// Pushes the members of [begin, end) to the left of `position` (back to 0 when that goes below 0); the
// position left free for what follows them.
int PlaceSpansBefore(Iterator begin, Iterator end, int position);
// Pushes the members of [begin, end) to the right of `position`; returns `position`.
int PlaceSpansAfter(Iterator begin, Iterator end, int position);
int CalcWeight(std::vector<Span> const& spans, Span const& s, std::vector<Span> const& initialSpans,
               Span const& initialS);
void ArrangeSpan(std::vector<Span>& spans, Span& s);
} // namespace SpanLayout
