#include "SR_ImageArena.h"

#include <algorithm>

namespace
{
constexpr std::size_t kChunkSize = std::size_t(1) << 20;
constexpr std::size_t kAlignment = alignof(std::max_align_t);
} // namespace

SR_ImageArena::~SR_ImageArena() = default;

std::byte* SR_ImageArena::Allocate(std::size_t size)
{
    size = (std::max<std::size_t>(size, 1) + kAlignment - 1) / kAlignment * kAlignment;
    m_used += size;
    if (size > kChunkSize / 4)
    {
        m_large.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        return m_large.back().get();
    }
    if (size > m_left)
    {
        // On to the next chunk, kept from an earlier image or new.
        if (m_next)
            ++m_current;
        if (m_current == m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkSize));
        m_next = m_chunks[m_current].get();
        m_left = kChunkSize;
    }
    std::byte* const result = m_next;
    m_next += size;
    m_left -= size;
    return result;
}

void SR_ImageArena::Reset()
{
    m_large.clear();
    m_current = 0;
    m_next = nullptr;
    m_left = 0;
    m_used = 0;
}
