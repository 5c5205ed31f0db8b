#pragma once
// A record of many small values read where its bytes lie, with one bound check for a run of values instead
// of one per value: drawings hold thousands of stroke records, each a few dozen numbers.
//
// The reader is ready only when the store's stream keeps its bytes in memory and numbers are read as they lie
// there (little-endian on a little-endian host). It never moves the stream until Commit, which moves it past
// every byte taken. A caller that finds the record to be anything but the form it expects (too short, a value
// out of range, another kind of object) drops the reader without committing and reads the record value by
// value from where it starts, which then accepts it or fails with the store's own error.

#include "CPersistentStore.h"
#include "DB_RegisterObjList.h"
#include "DB_Stream.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class DB_InPlaceReader
{
public:
    explicit DB_InPlaceReader(CPersistentStore& store) : m_stream(store.GetStream())
    {
        if constexpr (std::endian::native == std::endian::little)
            if (m_stream && !store.IsBigEndianReading())
            {
                unsigned long long const left = m_stream->BytesLeftInMemory();
                // Taking no byte answers where the next one lies, and moves nothing.
                unsigned char const* const at =
                    left == DB_Stream::kUnknownLength ? nullptr : m_stream->TakeInMemory(0);
                if (at)
                {
                    m_start = at;
                    m_at = at;
                    m_end = at + left;
                }
            }
    }
    DB_InPlaceReader(DB_InPlaceReader const&) = delete;
    DB_InPlaceReader& operator=(DB_InPlaceReader const&) = delete;

    // Whether n more bytes can be taken (never, when the reader is not ready).
    bool Has(unsigned long long n) const { return n <= static_cast<unsigned long long>(m_end - m_at); }

    // The takers below take what Has has vouched for; they check nothing themselves.
    std::uint8_t U8() { return Take<std::uint8_t>(); }
    std::uint16_t U16() { return Take<std::uint16_t>(); }
    std::uint32_t U32() { return Take<std::uint32_t>(); }
    std::uint64_t U64() { return Take<std::uint64_t>(); }
    float F32() { return std::bit_cast<float>(Take<std::uint32_t>()); }
    // n bytes where they lie.
    unsigned char const* Bytes(std::size_t n)
    {
        unsigned char const* const bytes = m_at;
        m_at += n;
        return bytes;
    }

    // The reference form of a shared object (see CPersistentStore::BeginLoadShared): the object loaded
    // earlier, or null for the null index. False for a full object's form, an unknown marker and an index
    // that names nothing loaded.
    bool TakeSharedReference(DB_RegisterObjList const& loaded, CPersistentObjBase*& existing)
    {
        if (!Has(2 + 4) || U16() != DB_RegisterObjList::kReference)
            return false;
        unsigned int const index = U32();
        existing = static_cast<CPersistentObjBase*>(loaded.GetRegisteredObj(index));
        return index == 0 || existing;
    }

    // Moves the stream past every byte taken.
    void Commit()
    {
        if (m_at != m_start)
            m_stream->TakeInMemory(static_cast<unsigned long>(m_at - m_start));
        m_start = m_at;
    }

private:
    template <class T> T Take()
    {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }

    DB_Stream* m_stream;
    unsigned char const* m_start = nullptr;
    unsigned char const* m_at = nullptr;
    unsigned char const* m_end = nullptr;
};
