#include "UT_Id.h"

#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "UT_String.h"

#include <gtest/gtest.h>

#include <map>

namespace ut_id_test
{

TEST(UT_Id, FromIntIsSignExtended)
{
    struct Case
    {
        int value;
        std::uint32_t low;
        std::int32_t high;
        char const* text;
    };
    Case const cases[] = {
        {0, 0u, 0, "0000000000000000"},
        {5, 5u, 0, "0000000000000005"},
        {-1, 0xffffffffu, -1, "ffffffffffffffff"},
        {-2, 0xfffffffeu, -1, "fffffffffffffffe"},
        {0x7fffffff, 0x7fffffffu, 0, "000000007fffffff"},
        {INT32_MIN, 0x80000000u, -1, "ffffffff80000000"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.value);
        UT_Id id(c.value);
        EXPECT_EQ(id.GetLowWord(), c.low);
        EXPECT_EQ(id.GetHighWord(), c.high);
        EXPECT_EQ(id.AsInt64(), c.value);
        EXPECT_EQ(id.AsString(), UT_String(c.text));
    }
    EXPECT_EQ(UT_Id::FromWords(0x89abcdefu, 0x01234567).AsString(), UT_String("0123456789abcdef"));
}

TEST(UT_Id, OrderIsThatOfTheSigned64BitNumber)
{
    // High words compare signed, low words unsigned.
    UT_Id const ascending[] = {
        UT_Id::FromWords(0u, INT32_MIN),
        UT_Id(-1 - 0x7fffffff),
        UT_Id(-1),
        UT_Id(0),
        UT_Id(1),
        UT_Id::FromWords(0xffffffffu, 0),
        UT_Id::FromWords(0u, 1),
        UT_Id::FromWords(5u, 1),
    };
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(ascending[i], ascending[i + 1]);
        EXPECT_FALSE(ascending[i + 1] < ascending[i]);
        EXPECT_NE(ascending[i], ascending[i + 1]);
    }
    EXPECT_EQ(UT_Id(7), UT_Id::FromInt64(7));

    std::map<UT_Id, int> byId{{UT_Id(3), 3}, {UT_Id(-3), -3}, {UT_Id(0), 0}};
    EXPECT_EQ(byId.begin()->second, -3);
}

TEST(UT_Id, PackedFieldsFromTheMostSignificantEnd)
{
    UT_GregorianDate date;
    date.year = 2024;
    date.month = 12;
    date.day = 31;
    date.hour = 23;
    date.minute = 59;
    date.second = 58.5;
    std::int64_t const expected =
        (((((((12LL << 5 | 31) << 5 | 23) << 6 | 59) << 6 | 58) << 10 | 500) << 20) | 7);
    EXPECT_EQ(UT_PackUniqueID(date, 7), expected);
    // Only the counter's low 20 bits are used, and the year is not part of the id.
    EXPECT_EQ(UT_PackUniqueID(date, 7 + (1u << 20)), expected);
    date.year = 1999;
    EXPECT_EQ(UT_PackUniqueID(date, 7), expected);
    // A larger counter within the same millisecond gives a larger id.
    EXPECT_LT(UT_PackUniqueID(date, 6), UT_PackUniqueID(date, 7));
}

TEST(UT_Id, SuccessiveIdsDifferInTheCounter)
{
    UT_Id const a;
    UT_Id const b;
    EXPECT_NE(a, b);
    EXPECT_EQ((b.AsInt64() - a.AsInt64()) & 0xfffff, 1);
    // Months live at the top: the id of today is positive and below 2^56.
    EXPECT_GT(a.AsInt64(), 0);
    EXPECT_LT(a.AsInt64(), 1LL << 56);
    std::int64_t const month = a.AsInt64() >> 52;
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
}

TEST(UT_Id, CurrentDateFieldsAreInRange)
{
    UT_GregorianDate const date = UT_CurrentGregorianDate();
    EXPECT_GE(date.year, 2024);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
    EXPECT_GE(date.day, 1);
    EXPECT_LE(date.day, 31);
    EXPECT_GE(date.hour, 0);
    EXPECT_LE(date.hour, 23);
    EXPECT_GE(date.second, 0.0);
    EXPECT_LT(date.second, 61.0);
}

TEST(UT_Id, StreamFormIsOneLittleEndian64BitNumber)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    UT_Id const fresh;
    store << UT_Id::FromWords(0x89abcdefu, 0x01234567) << UT_Id(-2) << fresh;
    unsigned char const expected[] = {
        0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01, // low word first, least significant byte first
        0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    };
    ASSERT_EQ(file.GetLength(), 24u);
    EXPECT_EQ(std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + 16),
              std::vector<unsigned char>(std::begin(expected), std::end(expected)));

    file.Reset();
    UT_Id a(0), b(0), c(0);
    store >> a >> b >> c;
    EXPECT_EQ(a, UT_Id::FromWords(0x89abcdefu, 0x01234567));
    EXPECT_EQ(b, UT_Id(-2));
    EXPECT_EQ(c, fresh);
    // Seven bytes are not an id.
    DB_MemFile shortFile;
    shortFile.Write(expected, 7);
    CPersistentStore shortStore(&shortFile, true);
    EXPECT_THROW(shortStore >> a, DB_Exception);
}

} // namespace ut_id_test
