#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "PersistentTestTypes.h"
#include "RecordingStream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace c_persistent_store_checks_test
{

using namespace persist_test;

namespace
{

// A reading store over fixed bytes.
struct Reader
{
    explicit Reader(std::vector<unsigned char> bytes) : data(std::move(bytes)), store(&buffer, true)
    {
        buffer.SetBuffer(data.data(), static_cast<unsigned int>(data.size()), false);
    }
    std::vector<unsigned char> data;
    DB_BufferFile buffer;
    CPersistentStore store;
};

std::string const kUnexpected = "Unexpected data found while reading <buffer file>.\n[E1026]";
std::string const kPastEnd = "Read paste end of file";

} // namespace

// A count is answered only when the bytes that remain can hold that many items of the given least size.
TEST(CPersistentStoreChecks, BoundsCountsByTheBytesLeft)
{
    struct Case
    {
        char const* bytes;
        unsigned long long minBytesPerItem;
        char const* outcome; // the count read, or the failure
    };
    Case const cases[] = {
        {"02 00 00 00 | 01 02 03 04 05 06 07 08", 4, "2"},
        {"02 00 00 00 | 01 02 03 04 05 06 07", 4, "Read paste end of file"},
        {"00 00 00 00", 1000, "0"},
        {"FF FF FF FF | 01 02 03 04", 1, "Read paste end of file"}, // negative as a signed count
        {"00 00 00 80", 0, "Read paste end of file"},               // above any signed count
        {"FF FF FF 7F", 0, "2147483647"},                           // items of no size: any count
        {"00 00 00 40 | 01 02 03 04 05 06 07 08", 4,
         "Read paste end of file"}, // the product overflows 32 bits
    };
    for (Case const& c : cases)
    {
        Reader r(Hex(c.bytes));
        std::string got;
        std::string const failure =
            FailureOf([&] { got = std::to_string(r.store.ReadCount(c.minBytesPerItem)); });
        EXPECT_EQ(failure == "(no exception)" ? got : failure, c.outcome) << c.bytes;
    }
}

TEST(CPersistentStoreChecks, AcceptsOnlyFiniteNumbers)
{
    struct Case
    {
        char const* bytes;
        char const* outcome;
    };
    Case const cases[] = {
        {"00 00 00 00 00 00 F8 3F", "1.500000"},          {"00 00 00 00 00 00 00 80", "-0.000000"},
        {"00 00 00 00 00 00 F8 7F", kUnexpected.c_str()}, // NaN
        {"00 00 00 00 00 00 F0 7F", kUnexpected.c_str()}, // +infinity
        {"00 00 00 00 00 00 F0 FF", kUnexpected.c_str()}, // -infinity
        {"00 00 00 00 00 00 F8", kPastEnd.c_str()},
    };
    for (Case const& c : cases)
    {
        Reader r(Hex(c.bytes));
        std::string got;
        std::string const failure = FailureOf([&] { got = std::to_string(r.store.ReadFinite()); });
        EXPECT_EQ(failure == "(no exception)" ? got : failure, c.outcome) << c.bytes;
    }
}

// Storing a shared object whose class has no stored form would leave a marker that nothing follows; it fails
// before writing anything, and the stream stays readable.
TEST(CPersistentStoreChecks, RefusesToShareAnObjectWithoutAStoredForm)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    UT_SharedPtr<Leaf> leaf(new Leaf(5, UT_String("x")));
    out.StoreRegisteredObj(leaf.get());
    unsigned long long const before = Bytes(memory).size();
    Unregistered stray;
    std::string const failure = FailureOf([&] { out.StoreRegisteredObj(&stray); });
    EXPECT_NE(failure.find("Unable to write to file"), std::string::npos) << failure;
    EXPECT_EQ(Bytes(memory).size(), before);
    EXPECT_FALSE(out.GetRegisteredObjList().IsRegistered(&stray));
    out.StoreRegisteredObj(leaf.get());

    CPersistentStore in(&memory, true);
    UT_SharedPtr<Leaf> const first(in.LoadRegisteredObjAs<Leaf>());
    ASSERT_TRUE(first.get());
    EXPECT_EQ(in.LoadRegisteredObjAs<Leaf>(), first.get());
}

// The strict shared read answers the object of the expected class or fails with the unexpected-data error.
TEST(CPersistentStoreChecks, ReadsSharedReferencesOfTheExpectedClassOnly)
{
    // A Leaf stored once and then referenced; null is index 0.
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    UT_SharedPtr<Leaf> leaf(new Leaf(7, UT_String("y")));
    out.StoreRegisteredObj(leaf.get());
    out.StoreRegisteredObj(leaf.get());
    out.StoreRegisteredObj(nullptr);
    CPersistentStore in(&memory, true);
    UT_SharedPtr<Leaf> const first(in.LoadRegisteredObjAs<Leaf>());
    ASSERT_TRUE(first.get());
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(in.LoadRegisteredObjAs<Leaf>(), first.get());
    EXPECT_EQ(in.LoadRegisteredObjAs<Leaf>(), nullptr);

    // The same bytes read where another class is expected: the new object is deleted, not leaked.
    int const live = Leaf::s_live;
    memory.Reset();
    CPersistentStore wrong(&memory, true);
    EXPECT_EQ(FailureOf([&] { wrong.LoadRegisteredObjAs<Holder>(); }),
              "Unexpected data found while reading <memory file>.\n[E1026]");
    EXPECT_EQ(Leaf::s_live, live);

    struct Case
    {
        char const* what;
        char const* bytes;
    };
    Case const cases[] = {
        {"unknown marker", "02 00"},
        {"reference to nothing loaded", "00 00 | 05 00 00 00"},
    };
    for (Case const& c : cases)
    {
        Reader r(Hex(c.bytes));
        EXPECT_EQ(FailureOf([&] { r.store.LoadRegisteredObjAs<Leaf>(); }), kUnexpected) << c.what;
    }
}

// Objects without a type id of their own use the same markers and numbering as typed shared objects.
TEST(CPersistentStoreChecks, SharesUntypedObjectsWithTheSameMarkers)
{
    Leaf a(1, UT_String("a"));
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    for (int i = 0; i < 2; ++i)
    {
        if (out.BeginStoreShared(&a))
        {
            out << a.value;
            out.EndStoreShared(&a);
        }
    }
    EXPECT_EQ(ToHex(Bytes(memory)), ToHex(Hex("01 00 | 01 00 00 00 | 00 00 | 01 00 00 00")));

    CPersistentStore in(&memory, true);
    CPersistentObjBase* existing = nullptr;
    ASSERT_TRUE(in.BeginLoadShared(existing));
    Leaf b;
    in >> b.value;
    in.EndLoadShared(&b);
    EXPECT_FALSE(in.BeginLoadShared(existing));
    EXPECT_EQ(existing, &b);
    EXPECT_EQ(b.value, 1);
}

} // namespace c_persistent_store_checks_test

namespace c_persistent_store_checks_test
{

// Outside formats that store numbers most significant byte first are read through the same checked reads;
// a nested store keeps the order, and the store's own order is unchanged when the mode is off.
TEST(CPersistentStoreChecks, ReadsBigEndianNumbersWhenAsked)
{
    std::vector<unsigned char> const bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x3F,
                                           0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAB};
    Reader big(bytes);
    big.store.SetBigEndianReading(true);
    unsigned short word = 0;
    unsigned int dword = 0;
    big.store >> word >> dword;
    EXPECT_EQ(word, 0x0102);
    EXPECT_EQ(dword, 0x03040506u);
    CPersistentStore nested(big.store);
    EXPECT_TRUE(nested.IsBigEndianReading());
    unsigned short rest = 0;
    double one = 0;
    nested >> rest >> one;
    EXPECT_EQ(rest, 0x0708);
    EXPECT_EQ(one, 1.0);
    // Past the end fails as it does in the store's own order.
    unsigned int tooFar = 0;
    try
    {
        big.store >> tooFar;
        ADD_FAILURE() << "read past the end";
    }
    catch (DB_Exception const& failure)
    {
        EXPECT_EQ(failure.GetMessage().utf8(), kPastEnd);
    }

    Reader little(bytes);
    little.store >> word;
    EXPECT_EQ(word, 0x0201);
}

} // namespace c_persistent_store_checks_test

namespace c_persistent_store_checks_test
{

// Floats stored in runs give the bytes the single writes give, into a memory file and into a stream that
// keeps nothing in memory, across the runs' ends and for values whose bits must pass unchanged.
TEST(CPersistentStoreChecks, StoresRunsOfFloatsAsTheSingleWritesDo)
{
    std::vector<float> values;
    for (std::uint32_t const bits : {0x00000000u, 0x80000000u, 0x7FC00001u, 0xFF800000u, 0x00000001u,
                                     0x3F800000u, 0xC1200000u})
        values.push_back(std::bit_cast<float>(bits));
    for (int i = 0; values.size() < 1100; ++i)
        values.push_back(0.37f * static_cast<float>(i) - 50.0f);
    for (std::size_t const count : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(255),
                                    std::size_t(256), std::size_t(257), std::size_t(1100)})
    {
        DB_MemFile singly;
        DB_MemFile inRuns;
        RecordingStream recorded;
        {
            CPersistentStore one(&singly, true);
            CPersistentStore runs(&inRuns, true);
            CPersistentStore other(&recorded, true);
            one << 7;
            runs << 7;
            other << 7;
            for (std::size_t i = 0; i < count; ++i)
                one << values[i];
            runs.StoreFloats(values.data(), count);
            other.StoreFloats(values.data(), count);
        }
        std::vector<unsigned char> const expected = Bytes(singly);
        EXPECT_EQ(expected.size(), 4 + 4 * count);
        EXPECT_EQ(Bytes(inRuns), expected) << count << " floats";
        EXPECT_EQ(recorded.written, expected) << count << " floats";
    }
    CPersistentStore none(nullptr, true);
    none.StoreFloats(values.data(), 0);
    EXPECT_THROW(none.StoreFloats(values.data(), 1), DB_Exception);
}

// A run of floats taken at once reads what the single reads would, in either byte order; a run the stream
// cannot wholly serve is refused with nothing read, so that the caller's single reads fail where they must.
TEST(CPersistentStoreChecks, TakesRunsOfFloatsAsTheSingleReadsDo)
{
    std::vector<unsigned char> const bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC1, 0xC3,
                                           0xF5, 0x48, 0x40, 0x01, 0x00, 0x80, 0x7F, 0x00, 0x00};
    for (bool const bigEndian : {false, true})
    {
        Reader singly(bytes);
        Reader taken(bytes);
        singly.store.SetBigEndianReading(bigEndian);
        taken.store.SetBigEndianReading(bigEndian);
        float expected[4] = {};
        for (float& value : expected)
            singly.store >> value;
        float values[4] = {};
        ASSERT_TRUE(taken.store.TakeFloats(values, 4)) << bigEndian;
        for (int i = 0; i < 4; ++i)
        {
            std::uint32_t a = 0;
            std::uint32_t b = 0;
            std::memcpy(&a, &expected[i], 4);
            std::memcpy(&b, &values[i], 4);
            EXPECT_EQ(a, b) << bigEndian << " value " << i;
        }
        EXPECT_EQ(taken.buffer.Pos(), 16u);
        EXPECT_TRUE(taken.store.TakeFloats(values, 0));
        // Two bytes remain: a run of one float is not there, and the position stays.
        EXPECT_FALSE(taken.store.TakeFloats(values, 1));
        EXPECT_EQ(taken.buffer.Pos(), 16u);
    }
    // A stream that keeps no bytes in memory serves no runs.
    CPersistentStore none(nullptr, true);
    float value = 0;
    EXPECT_FALSE(none.TakeFloats(&value, 1));
}

} // namespace c_persistent_store_checks_test
