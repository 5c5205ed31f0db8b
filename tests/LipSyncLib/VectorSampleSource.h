#pragma once
// Feeds the recogniser samples held in memory, as much as each buffer asks for, until they run out. The
// samples are borrowed: they must outlive the source.

#include "LS_LipSyncDriver.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lipsync_test
{

class VectorSampleSource : public LS_SampleSource
{
public:
    explicit VectorSampleSource(std::vector<short> const& samples) : m_samples(samples) {}
    bool FillNextBuffer(short* buffer, unsigned long& count) override
    {
        if (m_pos >= m_samples.size())
            return false;
        count = std::min<unsigned long>(count, m_samples.size() - m_pos);
        std::copy_n(m_samples.begin() + static_cast<long>(m_pos), count, buffer);
        m_pos += count;
        return true;
    }

private:
    std::vector<short> const& m_samples;
    std::size_t m_pos = 0;
};

} // namespace lipsync_test
