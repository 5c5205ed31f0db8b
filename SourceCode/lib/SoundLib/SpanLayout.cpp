#include "SpanLayout.h"

#include <cstdlib>
#include <limits>

namespace SpanLayout
{
void FindIntersection(std::vector<Span> const& spans, Span const& s, int& first, int& last)
{
    first = -1;
    last = -1;
    for (std::size_t i = 0; i < spans.size(); ++i)
    {
        Span const& member = spans[i];
        if (member.m_start >= s.End())
            break;
        if (first < 0)
        {
            if (member.End() <= s.m_start)
                continue;
            first = static_cast<int>(i);
        }
        last = static_cast<int>(i);
    }
}

int PlaceSpansAfter(Iterator begin, Iterator end, int position)
{
    int p = position;
    for (Iterator it = begin; it != end && it->m_start < p; ++it)
    {
        it->m_start = p;
        p = it->End();
    }
    return position;
}

int PlaceSpansBefore(Iterator begin, Iterator end, int position)
{
    int p = position;
    for (Iterator it = end; it != begin;)
    {
        --it;
        if (it->End() <= p)
            break;
        p -= it->m_length;
        it->m_start = p;
    }
    if (begin != end && begin->m_start < 0)
    {
        int const shift = -begin->m_start;
        for (Iterator it = begin; it != end; ++it)
            it->m_start += shift;
        return (end - 1)->End();
    }
    return position;
}

int CalcWeight(std::vector<Span> const& spans, Span const& s, std::vector<Span> const& initialSpans,
               Span const& initialS)
{
    int first = -1;
    int last = -1;
    FindIntersection(spans, s, first, last);
    if (first >= 0)
        return std::numeric_limits<int>::max();
    long long weight = 1000LL * std::llabs(static_cast<long long>(s.m_start) - initialS.m_start);
    for (std::size_t i = 0; i < spans.size() && i < initialSpans.size(); ++i)
        weight += std::llabs(static_cast<long long>(spans[i].m_start) - initialSpans[i].m_start);
    return weight >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() - 1
                                                     : static_cast<int>(weight);
}

void ArrangeSpan(std::vector<Span>& spans, Span& s)
{
    int first = -1;
    int last = -1;
    FindIntersection(spans, s, first, last);
    if (first < 0)
        return;
    std::vector<Span> const initialSpans = spans;
    Span const initialS = s;
    std::vector<Span> bestSpans = spans;
    Span bestS = s;
    int bestWeight = std::numeric_limits<int>::max();
    for (int i = first; i <= last + 1; ++i)
    {
        std::vector<Span> trial = initialSpans;
        Span candidate = initialS;
        candidate.m_start = PlaceSpansBefore(trial.begin(), trial.begin() + i, initialS.m_start);
        PlaceSpansAfter(trial.begin() + i, trial.end(), candidate.End());
        int const weight = CalcWeight(trial, candidate, initialSpans, initialS);
        if (weight < bestWeight)
        {
            bestWeight = weight;
            bestSpans = std::move(trial);
            bestS = candidate;
        }
    }
    spans = std::move(bestSpans);
    s = bestS;
}
} // namespace SpanLayout
