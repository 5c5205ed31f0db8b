#pragma once
// The 64-bit unique identifier of colours, drawings, library nodes and dragged
// files: two 32-bit words, low word first, together one signed 64-bit number.

#include <compare>
#include <cstdint>

class CPersistentStore;
class UT_String;

class UT_Id
{
public:
    // A new unique id (see Sg_GiveUniqueID).
    UT_Id();
    // v extended with its sign: UT_Id(-1) has both words all ones.
    UT_Id(int v) : m_low(static_cast<std::uint32_t>(v)), m_high(v < 0 ? -1 : 0) {}

    static UT_Id FromWords(std::uint32_t low, std::int32_t high) { return UT_Id(low, high); }
    static UT_Id FromInt64(std::int64_t value)
    {
        return UT_Id(static_cast<std::uint32_t>(value), static_cast<std::int32_t>(value >> 32));
    }

    std::uint32_t GetLowWord() const { return m_low; }
    std::int32_t GetHighWord() const { return m_high; }
    std::int64_t AsInt64() const
    {
        return static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_high)) << 32) | m_low);
    }

    // 16 lower-case hexadecimal digits, high word first.
    UT_String AsString() const;

    friend bool operator==(UT_Id const& a, UT_Id const& b) { return a.AsInt64() == b.AsInt64(); }
    friend std::strong_ordering operator<=>(UT_Id const& a, UT_Id const& b)
    {
        return a.AsInt64() <=> b.AsInt64();
    }

private:
    UT_Id(std::uint32_t low, std::int32_t high) : m_low(low), m_high(high) {}

    std::uint32_t m_low;
    std::int32_t m_high;
};

// The Gregorian date and time of the system clock in Greenwich Mean Time, as the
// unique-id generator reads it.
struct UT_GregorianDate
{
    int year = 0;
    signed char month = 0;
    signed char day = 0;
    signed char hour = 0;
    signed char minute = 0;
    double second = 0.0;
};

// The current absolute time of the system clock as a GMT Gregorian date.
UT_GregorianDate UT_CurrentGregorianDate();

// Packs the time fields and the low 20 bits of a counter into an id value; the
// year is not part of it.
std::int64_t UT_PackUniqueID(UT_GregorianDate const& date, std::uint32_t counter);

// A new id value from the clock and the process-wide counter of ids made.
std::int64_t Sg_GiveUniqueID();

// One signed 64-bit number: the low word, then the high word, little-endian.
CPersistentStore& operator<<(CPersistentStore& store, UT_Id const& id);
CPersistentStore& operator>>(CPersistentStore& store, UT_Id& id);
