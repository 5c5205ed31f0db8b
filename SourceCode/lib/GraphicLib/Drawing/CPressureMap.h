#pragma once
// Tablet pressure along a recorded brush gesture: one (pressure, arc length) sample per pointer sample, in
// recording order. The arc length never decreases; a pointer that stands still adds samples at the same
// length. Pressures run from 0 to 1.

#include <utility>
#include <vector>

class CPressureMap
{
public:
    CPressureMap() = default;

    void Append(float pressure, double length);
    void Clear() { m_samples.clear(); }
    unsigned int GetSize() const { return static_cast<unsigned int>(m_samples.size()); }
    float GetPressure(unsigned int i) const { return m_samples[i].first; }
    double GetLength(unsigned int i) const { return m_samples[i].second; }

    // The pressure at an arc length, linear between the samples around it; before the first sample the first
    // pressure, from the last sample on the last one. Where several samples share a length, the last of them
    // holds. An empty map answers 1, the pressure of a mouse.
    float GetPressureAt(double length) const;
    // The same, for walks along increasing lengths: hint is the sample index to search from and is moved to
    // where this answer was found, so that a whole walk costs one pass over the map.
    float GetPressureAt(double length, unsigned int& hint) const;

    // Calms the pressure curve: the first pressure, often a spike of the pen touching down, becomes the
    // second; then passes times, every pressure becomes the mean of the 2 x radius + 1 samples centred on it,
    // the samples beyond either end counting as the end sample.
    void Smooth(int passes, int radius);

private:
    float Interpolate(unsigned int upper, double length) const;

    std::vector<std::pair<float, double>> m_samples;
};
