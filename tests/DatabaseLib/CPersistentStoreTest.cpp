#include "CPersistentStore.h"
#include "AS_DopeSheetId.h"
#include "CTypeInfoRepository.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "PersistentTestTypes.h"
#include "UT_Id.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace c_persistent_store_test
{

using namespace persist_test;

namespace
{

// A reading store over fixed bytes.
struct Reader
{
    explicit Reader(std::vector<unsigned char> bytes, int version = CPersistentStore::kCurrentVersion)
        : data(std::move(bytes)), store(&buffer, true)
    {
        buffer.SetBuffer(data.data(), static_cast<unsigned int>(data.size()), false);
        store.SetFileVersion(version);
    }
    std::vector<unsigned char> data;
    DB_BufferFile buffer;
    CPersistentStore store;
};

UT_String Units(std::initializer_list<unsigned short> units)
{
    return UT_String(units.begin(), units.end());
}

} // namespace

// Every value is its raw little-endian bytes, no padding, no tags; each is read back as written.
TEST(CPersistentStore, WritesValuesAsGoldenBytesAndReadsThemBack)
{
    struct Case
    {
        char const* what;
        std::function<void(CPersistentStore&)> write;
        char const* bytes;
        std::function<bool(CPersistentStore&)> readsBack;
    };
    std::vector<Case> const cases = {
        {"bool", [](CPersistentStore& s) { s << true << false; }, "01 00",
         [](CPersistentStore& s)
         {
             bool a = false, b = true;
             s >> a >> b;
             return a && !b;
         }},
        {"char", [](CPersistentStore& s) { s << 'A' << static_cast<unsigned char>(0xF0); }, "41 F0",
         [](CPersistentStore& s)
         {
             char c = 0;
             unsigned char u = 0;
             s >> c >> u;
             return c == 'A' && u == 0xF0;
         }},
        {"short",
         [](CPersistentStore& s) { s << static_cast<short>(-2) << static_cast<unsigned short>(0xBEEF); },
         "FE FF EF BE",
         [](CPersistentStore& s)
         {
             short a = 0;
             unsigned short b = 0;
             s >> a >> b;
             return a == -2 && b == 0xBEEF;
         }},
        {"int", [](CPersistentStore& s) { s << 0x01020304 << 0xFFFFFFFEu; }, "04 03 02 01 FE FF FF FF",
         [](CPersistentStore& s)
         {
             int a = 0;
             unsigned int b = 0;
             s >> a >> b;
             return a == 0x01020304 && b == 0xFFFFFFFEu;
         }},
        {"long keeps 4 bytes", [](CPersistentStore& s) { s << -1L << 0x89ABCDEFul; },
         "FF FF FF FF EF CD AB 89",
         [](CPersistentStore& s)
         {
             long a = 0;
             unsigned long b = 0;
             s >> a >> b;
             return a == -1L && b == 0x89ABCDEFul;
         }},
        {"long long", [](CPersistentStore& s) { s << -2LL; }, "FE FF FF FF FF FF FF FF",
         [](CPersistentStore& s)
         {
             long long a = 0;
             s >> a;
             return a == -2LL;
         }},
        {"float", [](CPersistentStore& s) { s << 1.0f << -0.5f; }, "00 00 80 3F 00 00 00 BF",
         [](CPersistentStore& s)
         {
             float a = 0, b = 0;
             s >> a >> b;
             return a == 1.0f && b == -0.5f;
         }},
        {"double", [](CPersistentStore& s) { s << 1.0; }, "00 00 00 00 00 00 F0 3F",
         [](CPersistentStore& s)
         {
             double a = 0;
             s >> a;
             return a == 1.0;
         }},
        {"three-unit string",
         [](CPersistentStore& s) {
             s << Units({'a', 0xE9, 0x263A});
         },
         "03 00 00 00 61 00 E9 00 3A 26",
         [](CPersistentStore& s)
         {
             UT_String t("stale");
             s >> t;
             return t == Units({'a', 0xE9, 0x263A});
         }},
        {"empty string", [](CPersistentStore& s) { s << UT_String(); }, "00 00 00 00",
         [](CPersistentStore& s)
         {
             UT_String t("stale");
             s >> t;
             return t.empty();
         }},
        {"id, low word first", [](CPersistentStore& s) { s << UT_Id::FromWords(0x11223344u, 0x55667788); },
         "44 33 22 11 88 77 66 55",
         [](CPersistentStore& s)
         {
             UT_Id id(0);
             s >> id;
             return id == UT_Id::FromWords(0x11223344u, 0x55667788);
         }},
        {"scene and level ids", [](CPersistentStore& s) { s << AS_DopeSheetId(7) << DopeSheetLevelId(); },
         "07 00 00 00 FF FF FF FF",
         [](CPersistentStore& s)
         {
             AS_DopeSheetId scene;
             DopeSheetLevelId level(5);
             s >> scene >> level;
             return scene == AS_DopeSheetId(7) && level.GetId() == -1;
         }},
        {"C text", [](CPersistentStore& s) { s.WriteStringNull("Hi"); }, "48 69 00",
         [](CPersistentStore& s)
         {
             std::unique_ptr<char[]> text(s.ReadStringNull());
             return std::string(text.get()) == "Hi";
         }},
        {"raw block",
         [](CPersistentStore& s)
         {
             unsigned char const raw[] = {9, 8, 7};
             s.StoreBuffer(raw, 3);
         },
         "09 08 07",
         [](CPersistentStore& s)
         {
             unsigned char raw[3] = {};
             s.LoadBuffer(raw, 3);
             return raw[0] == 9 && raw[2] == 7;
         }},
    };
    for (Case const& c : cases)
    {
        DB_MemFile memory;
        CPersistentStore out(&memory, false);
        c.write(out);
        EXPECT_EQ(ToHex(Bytes(memory)), ToHex(Hex(c.bytes))) << c.what;
        CPersistentStore in(&memory, false);
        EXPECT_TRUE(c.readsBack(in)) << c.what;
        EXPECT_EQ(memory.GetPos(), memory.GetLength()) << c.what;
    }
}

TEST(CPersistentStore, ReadsLenientlyWhereTheBytesAllow)
{
    Reader r(Hex("02 | FF FF FF FF | FF FF FF FF"));
    bool flag = false;
    long signedLong = 0;
    unsigned long unsignedLong = 0;
    r.store >> flag >> signedLong >> unsignedLong;
    EXPECT_TRUE(flag);
    EXPECT_EQ(signedLong, -1L);
    EXPECT_EQ(unsignedLong, 0xFFFFFFFFul);
}

// Files up to version 40 hold 8-bit text with a byte count: UTF-8 in version 31, Mac OS Roman otherwise.
TEST(CPersistentStore, ReadsStringsInTheLayoutOfTheFileVersion)
{
    struct Case
    {
        int version;
        char const* bytes;
        UT_String expected;
    };
    Case const cases[] = {
        {31, "03 00 00 00 C3 A9 41", Units({0xE9, 'A'})},
        {30, "03 00 00 00 C3 A9 41", Units({0x221A, 0xA9, 'A'})},
        {40, "03 00 00 00 C3 A9 41", Units({0x221A, 0xA9, 'A'})},
        {68, "03 00 00 00 C3 00 A9 00 41 00", Units({0xC3, 0xA9, 'A'})},
        {41, "01 00 00 00 41 00", UT_String("A")},
        {31, "00 00 00 00", UT_String()},
        {30, "00 00 00 00", UT_String()},
        // The text ends at its first zero byte, but the whole count is consumed.
        {30, "04 00 00 00 41 00 42 43", UT_String("A")},
        // Bytes that are not UTF-8 make no string rather than a guess.
        {31, "02 00 00 00 C3 28", UT_String()},
        {31, "03 00 00 00 ED A0 80", UT_String()},
    };
    for (Case const& c : cases)
    {
        auto bytes = Hex(c.bytes);
        bytes.push_back(0x5A); // a marker after the string
        Reader r(bytes, c.version);
        UT_String text("stale");
        unsigned char marker = 0;
        r.store >> text >> marker;
        EXPECT_EQ(text, c.expected) << c.version << ": " << c.bytes;
        EXPECT_EQ(marker, 0x5A) << c.version << ": " << c.bytes;
    }
    // Strings are always written in the current layout, whatever the version.
    DB_MemFile memory;
    CPersistentStore out(&memory, false);
    out.SetFileVersion(30);
    out << UT_String("A");
    EXPECT_EQ(Bytes(memory), Hex("01 00 00 00 41 00"));
}

// The Mac OS Roman table checked against the C library's converter. glibc differs from the Mac's own mapping
// in two places: 0xC6 is the increment sign (U+2206) on the Mac, the Greek capital delta there, and 0xF0 is
// the Apple logo (U+F8FF) on the Mac, a private character of glibc's own there.
TEST(CPersistentStore, DecodesMacRomanAsTheSystemConverterDoes)
{
    iconv_t const converter = iconv_open("UTF-16LE", "MACINTOSH");
    if (converter == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the C library has no MACINTOSH converter";
    std::vector<unsigned char> bytes(128);
    for (int i = 0; i < 128; ++i)
        bytes[i] = static_cast<unsigned char>(0x80 + i);
    std::vector<char> out(512);
    char* inPtr = reinterpret_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    ASSERT_NE(iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
    iconv_close(converter);
    ASSERT_EQ(outLeft, 512u - 256u);

    std::vector<unsigned char> stored = Hex("80 00 00 00");
    stored.insert(stored.end(), bytes.begin(), bytes.end());
    Reader r(stored, 30);
    UT_String text;
    r.store >> text;
    ASSERT_EQ(text.size(), 128u);
    for (int i = 0; i < 128; ++i)
    {
        auto const expected = static_cast<unsigned short>(static_cast<unsigned char>(out[2 * i]) |
                                                          static_cast<unsigned char>(out[2 * i + 1]) << 8);
        int const byte = 0x80 + i;
        if (byte == 0xC6)
            EXPECT_EQ(text[i], 0x2206);
        else if (byte == 0xF0)
            EXPECT_EQ(text[i], 0xF8FF);
        else
            EXPECT_EQ(text[i], expected) << "byte " << std::hex << byte;
    }
}

TEST(CPersistentStore, ReadsCTextsWithAndWithoutABound)
{
    Reader r(Hex("41 42 00 | 43 44 45 46"));
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(r.store.ReadStringNull(buffer, 4));
    EXPECT_STREQ(buffer, "AB");
    EXPECT_FALSE(r.store.ReadStringNull(buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), "CDE");
    // Without a zero byte the unbounded form fails at the end of the stream.
    EXPECT_THROW(delete[] r.store.ReadStringNull(), DB_Exception);
}

TEST(CPersistentStore, WritesATypedObjectAsItsIdAndFields)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    Leaf const leaf(5, UT_String("x"));
    out.StoreObject(&leaf);
    EXPECT_EQ(ToHex(Bytes(memory)), ToHex(Hex("19 79 | 05 00 00 00 | 01 00 00 00 78 00")));

    // A class without a registration writes nothing at all.
    Unregistered const stray;
    out.StoreObject(&stray);
    leaf.StoreObject(out);
    EXPECT_EQ(memory.GetLength(), 2u * 12u);

    CPersistentStore in(&memory, true);
    std::unique_ptr<CPersistentObjBase> loaded(in.LoadDynamic());
    auto* copy = dynamic_cast<Leaf*>(loaded.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->value, 5);
    EXPECT_EQ(copy->label, UT_String("x"));
    Leaf target;
    target.LoadObject(in);
    EXPECT_EQ(target.value, 5);
}

TEST(CPersistentStore, RefusesObjectsOfUnknownOrUnexpectedClasses)
{
    // Unknown id with ten bytes after it: the bytes are skipped and the data is called unexpected.
    Reader unknown(Hex("FF 7F | 00 01 02 03 04 05 06 07 08 09"));
    EXPECT_EQ(FailureOf([&] { delete unknown.store.LoadDynamic(); }),
              "Unexpected data found while reading <buffer file>.\n[E1026]");
    EXPECT_EQ(unknown.buffer.Pos(), 12u);

    // Fewer than ten bytes after it: the stream's own end.
    DB_MemFile shortMemory;
    unsigned char const shortBytes[] = {0xFF, 0x7F, 1, 2, 3};
    shortMemory.Write(shortBytes, 5);
    CPersistentStore shortStore(&shortMemory, true);
    EXPECT_EQ(FailureOf([&] { delete shortStore.LoadDynamic(); }), "End of file on mem file");

    // An object of another class where a Leaf is expected is not loaded.
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    OtherLeaf other;
    other.value = 3;
    out.StoreObject(&other);
    CPersistentStore in(&memory, true);
    Leaf leaf(1, UT_String("keep"));
    EXPECT_EQ(FailureOf([&] { in.LoadObject(&leaf); }),
              "Unexpected data found while reading <memory file>.\n[E1025]");
    EXPECT_EQ(leaf.value, 1);

    // An object whose class has no registration cannot be verified either.
    in.Rewind();
    Unregistered stray;
    EXPECT_EQ(FailureOf([&] { in.LoadObject(&stray); }),
              "Unexpected data found while reading <memory file>.\n[E1025]");
}

TEST(CPersistentStore, DeletesAnObjectWhoseLoadFails)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    Failing const failing;
    out.StoreObject(&failing);
    int const before = Failing::s_live;
    CPersistentStore in(&memory, true);
    EXPECT_EQ(FailureOf([&] { delete in.LoadDynamic(); }), "broken on purpose");
    EXPECT_EQ(Failing::s_live, before);
}

// A shared object is written whole once and referenced by index afterwards; null is index 0.
TEST(CPersistentStore, WritesASharedObjectOnceAndReferencesItAfterwards)
{
    UT_SharedPtr<Leaf> leaf(new Leaf(5, UT_String("x")));
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    out.StoreRegisteredObj(leaf.get());
    out.StoreRegisteredObj(leaf.get());
    out.StoreRegisteredObj(nullptr);
    EXPECT_EQ(ToHex(Bytes(memory)), ToHex(Hex("01 00 | 19 79 | 05 00 00 00 | 01 00 00 00 78 00"
                                              "| 00 00 | 01 00 00 00"
                                              "| 00 00 | 00 00 00 00")));

    CPersistentStore in(&memory, true);
    CPersistentObjBase* first = in.LoadRegisteredObj();
    CPersistentObjBase* second = in.LoadRegisteredObj();
    CPersistentObjBase* third = in.LoadRegisteredObj();
    UT_SharedPtr<Leaf> held(dynamic_cast<Leaf*>(first));
    ASSERT_TRUE(held.get());
    EXPECT_EQ(first, second);
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(held->label, UT_String("x"));
}

// Objects nested in a shared object finish first, so they take the lower index on both sides.
TEST(CPersistentStore, NumbersNestedSharedObjectsAlikeOnBothSides)
{
    UT_SharedPtr<Leaf> leaf(new Leaf(2, UT_String()));
    UT_SharedPtr<Holder> holder(new Holder);
    holder->first = leaf;
    holder->second = leaf;

    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    out.StoreRegisteredObj(holder.get());
    out.StoreRegisteredObj(holder.get());
    EXPECT_EQ(ToHex(Bytes(memory)), ToHex(Hex("01 00 | 1A 79"
                                              "| 01 00 | 19 79 | 02 00 00 00 | 00 00 00 00"
                                              "| 00 00 | 01 00 00 00"
                                              "| 00 00 | 02 00 00 00")));
    unsigned int index = 0;
    ASSERT_TRUE(
        out.GetRegisteredObjList().GetRegisteredIdStore(static_cast<CPersistentObjBase*>(leaf.get()), index));
    EXPECT_EQ(index, 1u);
    ASSERT_TRUE(out.GetRegisteredObjList().GetRegisteredIdStore(
        static_cast<CPersistentObjBase*>(holder.get()), index));
    EXPECT_EQ(index, 2u);

    CPersistentStore in(&memory, true);
    CPersistentObjBase* a = in.LoadRegisteredObj();
    CPersistentObjBase* b = in.LoadRegisteredObj();
    UT_SharedPtr<Holder> loaded(dynamic_cast<Holder*>(a));
    ASSERT_TRUE(loaded.get());
    EXPECT_EQ(a, b);
    EXPECT_EQ(loaded->first.get(), loaded->second.get());
    ASSERT_TRUE(in.GetRegisteredObjList().GetRegisteredIdLoad(
        static_cast<CPersistentObjBase*>(loaded->first.get()), index));
    EXPECT_EQ(index, 1u);
    ASSERT_TRUE(in.GetRegisteredObjList().GetRegisteredIdLoad(a, index));
    EXPECT_EQ(index, 2u);
}

TEST(CPersistentStore, ReferencesToNothingLoadedReadAsNull)
{
    Reader r(Hex("00 00 | 07 00 00 00"));
    EXPECT_EQ(r.store.LoadRegisteredObj(), nullptr);
}

// A copied store shares the stream and the context but numbers its shared objects apart.
TEST(CPersistentStore, CopiesShareTheStreamButNotTheNumbering)
{
    int palettesPlaceholder = 0;
    auto* palettes = reinterpret_cast<DB_ColorContext*>(&palettesPlaceholder);
    UT_SharedPtr<Leaf> leaf(new Leaf(9, UT_String()));

    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    out.SetFileVersion(58);
    out.SetCompatibility(true);
    out.SetForceRewrite(true);
    out.SetColorContext(palettes, AS_DopeSheetId(4));
    out.AddBitmapPathToList(UT_String("a"), UT_String("b"));
    out.StoreRegisteredObj(leaf.get());
    {
        CPersistentStore nested(out);
        EXPECT_EQ(nested.GetFileVersion(), 58);
        EXPECT_TRUE(nested.IsStream1File());
        EXPECT_TRUE(nested.IsCompatibility());
        EXPECT_FALSE(nested.IsForceRewrite());
        EXPECT_EQ(nested.GetPalettes(), palettes);
        EXPECT_EQ(nested.GetDopeSheetId(), AS_DopeSheetId(4));
        EXPECT_TRUE(nested.GetBitmapPathList().empty());
        nested.StoreRegisteredObj(leaf.get()); // whole again: index 1 of its own numbering
        nested.StoreRegisteredObj(leaf.get());
    }
    EXPECT_EQ(ToHex(Bytes(memory)), ToHex(Hex("01 00 19 79 09 00 00 00 00 00 00 00"
                                              "| 01 00 19 79 09 00 00 00 00 00 00 00"
                                              "| 00 00 01 00 00 00")));

    CPersistentStore in(&memory, true);
    CPersistentObjBase* a = in.LoadRegisteredObj();
    CPersistentStore nestedIn(in);
    CPersistentObjBase* b = nestedIn.LoadRegisteredObj();
    CPersistentObjBase* c = nestedIn.LoadRegisteredObj();
    EXPECT_NE(a, b);
    EXPECT_EQ(b, c);
    delete a;
    delete b;

    CPersistentStore streamless(nullptr, true);
    streamless.SetFileVersion(30);
    CPersistentStore streamlessCopy(streamless);
    EXPECT_EQ(streamlessCopy.GetFileVersion(), 68);
    EXPECT_FALSE(streamlessCopy.IsStream1File());
    EXPECT_EQ(streamlessCopy.GetStreamName(), UT_String());
    int value = 0;
    EXPECT_THROW(streamlessCopy >> value, DB_Exception);
}

TEST(CPersistentStore, KeepsItsContextAndTables)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, false);
    EXPECT_EQ(store.GetFileVersion(), 68);
    EXPECT_FALSE(store.IsStream1File());
    EXPECT_EQ(store.GetPalettes(), nullptr);
    EXPECT_EQ(store.GetDopeSheetId().GetId(), -1);
    EXPECT_EQ(store.GetStreamName(), UT_String("<memory file>"));

    int a = 0, b = 0;
    auto* first = reinterpret_cast<DB_ColorContext*>(&a);
    auto* second = reinterpret_cast<DB_ColorContext*>(&b);
    EXPECT_EQ(store.SetColorContext(first, AS_DopeSheetId(1)), nullptr);
    EXPECT_EQ(store.SetColorContext(second, AS_DopeSheetId(2)), first);
    EXPECT_EQ(store.GetDopeSheetId(), AS_DopeSheetId(2));

    store.AddBitmapPathToList(UT_String("k"), UT_String("old"));
    store.AddBitmapPathToList(UT_String("k"), UT_String("new"));
    store.AddBitmapPathToList({{UT_String("k"), UT_String("ignored")}, {UT_String("m"), UT_String("added")}});
    std::map<UT_String, UT_String> const expected = {{UT_String("k"), UT_String("new")},
                                                     {UT_String("m"), UT_String("added")}};
    EXPECT_EQ(store.GetBitmapPathList(), expected);

    store.AddLoadMessage(UT_String("Bitmap image file was not found.\n[E1009]"));
    store.AddLoadMessage(UT_String("Bitmap image file was not found.\n[E1009]"));
    EXPECT_EQ(store.GetLoadMessages().size(), 1u);
}

TEST(CPersistentStore, RewindStartsOverWithFreshNumbering)
{
    UT_SharedPtr<Leaf> leaf(new Leaf(1, UT_String()));
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store.StoreRegisteredObj(leaf.get());
    CPersistentObjBase* first = store.LoadRegisteredObj();
    store.Rewind();
    EXPECT_FALSE(store.GetRegisteredObjList().IsRegistered(static_cast<CPersistentObjBase*>(leaf.get())));
    CPersistentObjBase* again = store.LoadRegisteredObj();
    EXPECT_NE(first, again);
    delete first;
    delete again;
}

TEST(DB_RegisterObjList, KeepsIndicesForBothSides)
{
    DB_RegisterObjList list;
    int x = 0, y = 0;
    EXPECT_TRUE(list.IsRegistered(nullptr));
    EXPECT_EQ(list.RegisterStore(&x), 1u);
    EXPECT_EQ(list.RegisterStore(&y), 2u);
    unsigned int index = 0;
    EXPECT_EQ(list.RegisterStore(&x), 2u); // already present: keeps index 1, answers the count minus one
    ASSERT_TRUE(list.GetRegisteredIdStore(&x, index));
    EXPECT_EQ(index, 1u);

    EXPECT_EQ(list.RegisterLoad(&x), 1u);
    EXPECT_EQ(list.RegisterLoad(&y), 2u);
    EXPECT_EQ(list.GetRegisteredObj(2), &y);
    EXPECT_EQ(list.GetRegisteredObj(3), nullptr);
    EXPECT_TRUE(list.ReplaceRegisteredObject(2, &x));
    EXPECT_FALSE(list.ReplaceRegisteredObject(3, &x));
    ASSERT_TRUE(list.GetRegisteredIdLoad(&x, index));
    EXPECT_EQ(index, 1u);

    list.Clear();
    EXPECT_FALSE(list.IsRegistered(&x));
    EXPECT_FALSE(list.GetRegisteredIdLoad(&x, index));
    EXPECT_TRUE(list.GetRegisteredIdStore(nullptr, index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(list.RegisterLoad(&y), 1u);
}

// Stored counts are untrusted: a count that the remaining bytes cannot back fails at once, with the stream's
// own end-of-data message, whatever kind of stream carries it.
TEST(CPersistentStore, RefusesCountsTheRemainingBytesCannotBack)
{
    struct Case
    {
        char const* bytes;
        bool failsAsOldText; // the same count read as a byte count (versions up to 40)
    };
    Case const cases[] = {
        {"FF FF FF 7F 41 00", true},     // 2^31 - 1 announced, two bytes present
        {"FF FF FF FF", true},           // a negative count
        {"00 00 00 80 41 00", true},     // the most negative count
        {"03 00 00 00 41 00 42", false}, // three units announced, two and a half present; three bytes are
    };
    for (Case const& c : cases)
    {
        Reader r(Hex(c.bytes));
        UT_String text;
        EXPECT_EQ(FailureOf([&] { r.store >> text; }), "Read paste end of file") << c.bytes;

        DB_MemFile memory;
        auto const raw = Hex(c.bytes);
        memory.Write(raw.data(), raw.size());
        CPersistentStore store(&memory, true);
        EXPECT_EQ(FailureOf([&] { store >> text; }), "End of file on mem file") << c.bytes;

        Reader old(Hex(c.bytes), 30);
        EXPECT_EQ(FailureOf([&] { old.store >> text; }),
                  c.failsAsOldText ? "Read paste end of file" : "(no exception)")
            << c.bytes;
    }
}

// Every prefix of a valid payload, and every single corrupted byte in it, either loads or fails with a
// DB_Exception: nothing crashes, hangs or allocates what the bytes cannot back.
TEST(CPersistentStore, SurvivesTruncatedAndCorruptedPayloads)
{
    UT_SharedPtr<Leaf> leaf(new Leaf(3, UT_String("label")));
    UT_SharedPtr<Holder> holder(new Holder);
    holder->first = leaf;
    holder->second = new Leaf(4, UT_String("other"));
    DB_MemFile inner;
    unsigned char const payload[] = {1, 2, 3, 4, 5};
    inner.Write(payload, 5);
    Nest nest;
    nest.child = std::make_unique<Nest>();

    DB_MemFile memory;
    {
        CPersistentStore out(&memory, true);
        out.StoreRegisteredObj(holder.get());
        out.StoreObject(&inner);
        out.StoreObject(&nest);
        out << UT_String("tail");
    }
    std::vector<unsigned char> const valid = Bytes(memory);

    auto load = [](std::vector<unsigned char> bytes)
    {
        DB_BufferFile buffer;
        buffer.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
        CPersistentStore in(&buffer, true);
        // The first object read at the top level is new (a reference can only name nothing yet): take it.
        CPersistentObjBase* first = in.LoadRegisteredObj();
        UT_SharedPtr<Holder> a(dynamic_cast<Holder*>(first));
        UT_SharedPtr<Leaf> aLeaf(a.get() ? nullptr : dynamic_cast<Leaf*>(first));
        std::unique_ptr<CPersistentObjBase> aOther(a.get() || aLeaf.get() ? nullptr : first);
        std::unique_ptr<CPersistentObjBase> b(in.LoadDynamic());
        std::unique_ptr<CPersistentObjBase> c(in.LoadDynamic());
        UT_String text;
        in >> text;
        return text;
    };
    EXPECT_EQ(load(valid), UT_String("tail"));

    int const liveBefore = Leaf::s_live;
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_THROW(load(std::vector<unsigned char>(valid.begin(), valid.begin() + length)), DB_Exception)
            << "prefix of " << length;
    // Whatever was read before a failure is released.
    EXPECT_EQ(Leaf::s_live, liveBefore);
    for (std::size_t i = 0; i < valid.size(); ++i)
        for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF})
        {
            std::vector<unsigned char> corrupted = valid;
            corrupted[i] = value;
            try
            {
                load(corrupted);
            }
            catch (DB_Exception const&)
            {
            }
        }
}

TEST(CPersistentStore, RefusesObjectsNestedBeyondAnyRealDocument)
{
    // A chain of 300 round-trips.
    Nest root;
    Nest* last = &root;
    for (int i = 1; i < 300; ++i)
    {
        last->child = std::make_unique<Nest>();
        last = last->child.get();
    }
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    out.StoreObject(&root);
    CPersistentStore in(&memory, true);
    std::unique_ptr<CPersistentObjBase> loaded(in.LoadDynamic());
    ASSERT_TRUE(dynamic_cast<Nest*>(loaded.get()));
    EXPECT_EQ(dynamic_cast<Nest*>(loaded.get())->Depth(), 300);

    // Crafted bytes nesting a hundred thousand deep are refused instead of exhausting the stack.
    std::vector<unsigned char> crafted;
    for (int i = 0; i < 100000; ++i)
    {
        crafted.push_back(0x1C);
        crafted.push_back(0x79);
        crafted.push_back(0x01);
    }
    Reader r(crafted);
    EXPECT_EQ(FailureOf([&] { delete r.store.LoadDynamic(); }),
              "Unexpected data found while reading <buffer file>.\n[E1026]");
}

} // namespace c_persistent_store_test
