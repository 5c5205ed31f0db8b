#include "DB_MemFile.h"

#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "DB_Exception.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

template <> unsigned short const CPersistentType<DB_MemFile>::s_id = 600;
static CPersistentType<DB_MemFile> s_memFileType("DB_MemFile");

namespace
{

// Growth: the first block, and the largest step by which a full buffer grows (it doubles up to this).
constexpr std::uint32_t kFirstBlock = 4096;
constexpr std::uint32_t kLargestStep = 0xC800000; // 200 MiB

// Slices in which a block is loaded from a stream that cannot tell its length.
constexpr std::uint32_t kLoadSlice = 1u << 20;

} // namespace

DB_MemFile::DB_MemFile() = default;

DB_MemFile::~DB_MemFile()
{
    if (!m_memKeeper)
        std::free(m_memBytes);
}

void DB_MemFile::OwnBytes()
{
    if (!m_memKeeper)
        return;
    unsigned char* block = nullptr;
    if (m_memSize)
    {
        block = static_cast<unsigned char*>(std::malloc(m_memSize));
        if (!block)
            throw std::bad_alloc();
        std::memcpy(block, m_memBytes, m_memSize);
    }
    m_memBytes = block;
    m_capacity = m_memSize;
    m_memRoom = 0;
    m_memKeeper.reset();
}

void DB_MemFile::Write(void const* src, unsigned long n)
{
    if (n == 0)
        return;
    OwnBytes();
    // The counters are 32-bit: more than they can count cannot be held.
    if (n > UINT32_MAX - m_memSize)
        throw DB_Exception("Unable to write to mem file");
    auto const needed = static_cast<std::uint32_t>(m_memSize + n);
    if (needed > m_capacity)
    {
        std::uint32_t increment = m_capacity == 0 ? kFirstBlock : std::min(m_capacity, kLargestStep);
        increment = std::max(increment, needed - m_capacity);
        if (increment > UINT32_MAX - m_capacity)
            increment = UINT32_MAX - m_capacity;
        void* grown = std::realloc(m_memBytes, static_cast<std::size_t>(m_capacity) + increment);
        if (!grown)
            throw DB_Exception("Unable to write to mem file");
        m_memBytes = static_cast<unsigned char*>(grown);
        m_capacity += increment;
    }
    std::memcpy(m_memBytes + m_memSize, src, n);
    m_memSize = needed;
    m_memRoom = m_capacity - m_memSize;
}

void DB_MemFile::Read(void* dst, unsigned long n)
{
    // Compared without overflow: a huge n must not wrap round to a small end position.
    if (n > static_cast<unsigned long>(m_memSize - m_memPos))
        throw DB_Exception("End of file on mem file");
    if (n == 0)
        return;
    std::memcpy(dst, m_memBytes + m_memPos, n);
    m_memPos += static_cast<std::uint32_t>(n);
}

void DB_MemFile::Reset()
{
    m_memPos = 0;
}

void DB_MemFile::Swap(DB_MemFile& other) noexcept
{
    std::swap(m_memBytes, other.m_memBytes);
    std::swap(m_memSize, other.m_memSize);
    std::swap(m_memPos, other.m_memPos);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_memRoom, other.m_memRoom);
    m_memKeeper.swap(other.m_memKeeper);
}

UT_String DB_MemFile::GetStreamName() const
{
    return UT_String("<memory file>");
}

void DB_MemFile::Store(CPersistentStore& store) const
{
    store << m_memSize;
    if (m_memSize)
        store.StoreBuffer(m_memBytes, m_memSize);
}

void DB_MemFile::Load(CPersistentStore& store)
{
    unsigned int count = 0;
    store >> count;
    // The stored count is untrusted: it must be backed by bytes that are really there before a block of that
    // size is allocated.
    store.RequireBytes(count);
    unsigned char* block = nullptr;
    DB_Stream* const stream = store.GetStream();
    // Bytes that their owner keeps are viewed where they lie.
    if (count && stream && stream->GetMemKeeper() && stream->BytesLeftInMemory() != DB_Stream::kUnknownLength)
        if (unsigned char const* const bytes = stream->TakeInMemory(count))
        {
            if (!m_memKeeper)
                std::free(m_memBytes);
            m_memKeeper = stream->GetMemKeeper();
            // Never written through: a write copies the bytes first.
            m_memBytes = const_cast<unsigned char*>(bytes);
            m_memSize = count;
            m_capacity = count;
            m_memRoom = 0;
            m_memPos = 0;
            return;
        }
    if (count)
    {
        bool const known = stream && stream->BytesLeft() != DB_Stream::kUnknownLength;
        if (known)
        {
            block = static_cast<unsigned char*>(std::malloc(count));
            if (!block)
                throw std::bad_alloc();
            try
            {
                store.LoadBuffer(block, count);
            }
            catch (...)
            {
                std::free(block);
                throw;
            }
        }
        else
        {
            std::uint32_t done = 0;
            try
            {
                while (done < count)
                {
                    std::uint32_t const n = std::min(count - done, kLoadSlice);
                    void* grown = std::realloc(block, static_cast<std::size_t>(done) + n);
                    if (!grown)
                        throw std::bad_alloc();
                    block = static_cast<unsigned char*>(grown);
                    store.LoadBuffer(block + done, n);
                    done += n;
                }
            }
            catch (...)
            {
                std::free(block);
                throw;
            }
        }
    }
    // The previous content goes only once the new one is complete.
    if (!m_memKeeper)
        std::free(m_memBytes);
    m_memKeeper.reset();
    m_memBytes = block;
    m_memSize = count;
    m_capacity = count;
    m_memRoom = 0;
    m_memPos = 0;
}
