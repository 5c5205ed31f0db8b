#include "CPressureMap.h"

#include <algorithm>

void CPressureMap::Append(float pressure, double length)
{
    m_samples.emplace_back(pressure, length);
}

float CPressureMap::Interpolate(unsigned int upper, double length) const
{
    // upper is the first sample beyond the length.
    if (upper == 0)
        return m_samples.front().first;
    if (upper >= m_samples.size())
        return m_samples.back().first;
    auto const& a = m_samples[upper - 1];
    auto const& b = m_samples[upper];
    // a.second <= length < b.second, so the span is never empty.
    double const t = (length - a.second) / (b.second - a.second);
    return static_cast<float>(a.first + (b.first - a.first) * t);
}

float CPressureMap::GetPressureAt(double length) const
{
    if (m_samples.empty())
        return 1.0f;
    auto const upper =
        std::upper_bound(m_samples.begin(), m_samples.end(), length,
                         [](double l, std::pair<float, double> const& s) { return l < s.second; });
    return Interpolate(static_cast<unsigned int>(upper - m_samples.begin()), length);
}

float CPressureMap::GetPressureAt(double length, unsigned int& hint) const
{
    if (m_samples.empty())
        return 1.0f;
    unsigned int const n = GetSize();
    // A hint past the length (a walk that went back) or past the end restarts from the front.
    unsigned int i = hint < n && m_samples[hint].second <= length ? hint : 0;
    while (i < n && m_samples[i].second <= length)
        ++i;
    hint = i > 0 ? i - 1 : 0;
    return Interpolate(i, length);
}

void CPressureMap::Smooth(int passes, int radius)
{
    std::size_t const n = m_samples.size();
    if (n >= 2)
        m_samples[0].first = m_samples[1].first;
    if (n == 0 || passes <= 0 || radius <= 0)
        return;
    long long const r = radius;
    long long const last = static_cast<long long>(n) - 1;
    double const width = 2.0 * static_cast<double>(r) + 1.0;
    // Window sums from running totals, so that a wide radius costs no more than a narrow one.
    std::vector<double> prefix(n + 1);
    for (int pass = 0; pass < passes; ++pass)
    {
        prefix[0] = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            prefix[i + 1] = prefix[i] + m_samples[i].first;
        double const first = m_samples.front().first;
        double const end = m_samples.back().first;
        std::vector<float> next(n);
        for (long long i = 0; i <= last; ++i)
        {
            long long const lo = i - r;
            long long const hi = i + r;
            long long const inLo = std::max(lo, 0LL);
            long long const inHi = std::min(hi, last);
            double sum = prefix[static_cast<std::size_t>(inHi + 1)] - prefix[static_cast<std::size_t>(inLo)];
            if (lo < 0)
                sum += static_cast<double>(-lo) * first;
            if (hi > last)
                sum += static_cast<double>(hi - last) * end;
            next[static_cast<std::size_t>(i)] = static_cast<float>(sum / width);
        }
        for (std::size_t i = 0; i < n; ++i)
            m_samples[i].first = next[i];
    }
}
