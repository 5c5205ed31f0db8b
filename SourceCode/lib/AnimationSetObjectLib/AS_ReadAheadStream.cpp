#include "AS_ReadAheadStream.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bytes fetched at once from the other stream.
constexpr unsigned long long kBlockBytes = 1 << 20;
} // namespace

AS_ReadAheadStream::AS_ReadAheadStream(DB_Stream& inner) : m_inner(inner), m_innerLeft(inner.BytesLeft()) {}

AS_ReadAheadStream::~AS_ReadAheadStream() = default;

void AS_ReadAheadStream::Read(void* dst, unsigned long n)
{
    auto* out = static_cast<unsigned char*>(dst);
    while (n > 0)
    {
        if (m_at == m_block.size())
        {
            if (m_innerLeft == kUnknownLength)
            {
                m_inner.Read(out, n);
                return;
            }
            unsigned long long const left = m_innerLeft - m_fetched;
            // Past the other stream's end: let it fail as it fails.
            unsigned long long const fetch =
                left == 0 ? n
                          : std::min<unsigned long long>(left, std::max<unsigned long long>(n, kBlockBytes));
            m_block.resize(static_cast<std::size_t>(fetch));
            m_at = 0;
            m_inner.Read(m_block.data(), static_cast<unsigned long>(fetch));
            m_fetched += fetch;
        }
        std::size_t const take = std::min<std::size_t>(n, m_block.size() - m_at);
        std::memcpy(out, m_block.data() + m_at, take);
        m_at += take;
        out += take;
        n -= static_cast<unsigned long>(take);
    }
}

void AS_ReadAheadStream::Write(void const* src, unsigned long n)
{
    m_inner.Write(src, n);
}

UT_String AS_ReadAheadStream::GetStreamName() const
{
    return m_inner.GetStreamName();
}

void AS_ReadAheadStream::Reset()
{
    m_inner.Reset();
    m_block.clear();
    m_at = 0;
    m_fetched = 0;
    m_innerLeft = m_inner.BytesLeft();
}

unsigned long long AS_ReadAheadStream::BytesLeft()
{
    if (m_innerLeft == kUnknownLength)
        return m_inner.BytesLeft();
    return m_innerLeft - m_fetched + (m_block.size() - m_at);
}

void AS_ReadAheadStream::GiveBack()
{
    std::size_t const unused = m_block.size() - m_at;
    if (unused > 0)
        m_inner.Seek(-static_cast<long>(unused));
    m_block.clear();
    m_at = 0;
}
