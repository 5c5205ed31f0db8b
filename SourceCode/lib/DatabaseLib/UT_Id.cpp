#include "UT_Id.h"

#include "UT_String.h"

#include <QDateTime>

#include <cstdio>

namespace
{
// Process-wide count of ids made; ids made within one millisecond differ by it.
std::uint32_t s_idCounter = 0;

std::uint64_t Field(std::uint64_t packed, int value, int width)
{
    return (packed << width) | (static_cast<std::uint64_t>(value) & ((std::uint64_t(1) << width) - 1));
}
} // namespace

UT_Id::UT_Id()
{
    *this = FromInt64(Sg_GiveUniqueID());
}

UT_String UT_Id::AsString() const
{
    char text[24];
    std::snprintf(text, sizeof text, "%08lx%08lx",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(m_high)),
                  static_cast<unsigned long>(m_low));
    return UT_String(text);
}

UT_GregorianDate UT_CurrentGregorianDate()
{
    QDateTime const now = QDateTime::currentDateTimeUtc();
    QDate const date = now.date();
    QTime const time = now.time();
    UT_GregorianDate result;
    result.year = date.year();
    result.month = static_cast<signed char>(date.month());
    result.day = static_cast<signed char>(date.day());
    result.hour = static_cast<signed char>(time.hour());
    result.minute = static_cast<signed char>(time.minute());
    result.second = time.second() + time.msec() / 1000.0;
    return result;
}

std::int64_t UT_PackUniqueID(UT_GregorianDate const& date, std::uint32_t counter)
{
    int const wholeSeconds = static_cast<int>(date.second);
    int const milliseconds = static_cast<int>((date.second - wholeSeconds) * 1000.0);
    // From the most significant end: month, day (5 bits), hour (5), minute (6),
    // second (6), millisecond (10), then the counter's low 20 bits.
    std::uint64_t packed = static_cast<std::uint64_t>(date.month) & 0xff;
    packed = Field(packed, date.day, 5);
    packed = Field(packed, date.hour, 5);
    packed = Field(packed, date.minute, 6);
    packed = Field(packed, wholeSeconds, 6);
    packed = Field(packed, milliseconds, 10);
    packed = Field(packed, static_cast<int>(counter & 0xfffff), 20);
    return static_cast<std::int64_t>(packed);
}

std::int64_t Sg_GiveUniqueID()
{
    return UT_PackUniqueID(UT_CurrentGregorianDate(), s_idCounter++);
}
