#include "UT_String.h"

#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace ut_string_test
{

namespace
{

UT_String Units(std::vector<unsigned short> const& units)
{
    return UT_String(units.begin(), units.end());
}

std::string Bytes(std::vector<unsigned char> const& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(UT_String, EmptyFormsAreEqual)
{
    UT_String const fromC("");
    UT_String const fromQ{QString()};
    UT_String const fromNull(static_cast<char const*>(nullptr));
    EXPECT_TRUE(fromC.empty());
    EXPECT_EQ(fromC, UT_String());
    EXPECT_EQ(fromQ, UT_String());
    EXPECT_EQ(fromNull, UT_String());
    EXPECT_TRUE(UT_String().ToQString().isEmpty());
}

TEST(UT_String, DecodesUtf8ByTheReferenceRules)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        std::vector<unsigned short> units;
    };
    std::vector<Case> const cases = {
        {{'a', 'b'}, {'a', 'b'}},
        {{0xC3, 0xA9}, {0x00E9}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
        // A lone byte C3 at the end of the text is dropped.
        {{'x', 'y', 0xC3}, {'x', 'y'}},
        // Overlong forms are accepted.
        {{0xC0, 0x80}, {0x0000}},
        // Five-byte forms decode above the last code point and are replaced.
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, {0xFFFD}},
        // An encoded surrogate passes through as one unit.
        {{0xED, 0xA0, 0x80}, {0xD800}},
        // A stray continuation byte stands for itself.
        {{0x80, 'a'}, {0x0080, 'a'}},
        // Trailing bytes are not validated: 'A' counts as one.
        {{0xC3, 'A'}, {static_cast<unsigned short>(((0xC3u << 6) + 'A' - 0x3080u) & 0xFFFF)}},
    };
    for (auto const& c : cases)
    {
        std::string const text = Bytes(c.bytes);
        EXPECT_EQ(UT_String(text.c_str()), Units(c.units)) << "case of " << c.bytes.size() << " bytes";
    }
}

TEST(UT_String, EncodesUtf8)
{
    struct Case
    {
        std::vector<unsigned short> units;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> const cases = {
        {{'A'}, {'A'}},
        {{0x00E9}, {0xC3, 0xA9}},
        {{0x07FF}, {0xDF, 0xBF}},
        {{0xFFFF}, {0xEF, 0xBF, 0xBF}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
        // Unpaired surrogates are written as three-byte sequences.
        {{0xD800}, {0xED, 0xA0, 0x80}},
        {{0xDC00, 'a'}, {0xED, 0xB0, 0x80, 'a'}},
        {{0xD800, 'a'}, {0xED, 0xA0, 0x80, 'a'}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Units(c.units).utf8(), Bytes(c.bytes));
}

TEST(UT_String, LongTextsConvertWholeAcrossBuffers)
{
    std::string twoByte;
    for (int i = 0; i < 200; ++i)
        twoByte += "\xC3\xA9";
    UT_String const decoded(twoByte.c_str());
    ASSERT_EQ(decoded.size(), 200u);
    EXPECT_EQ(decoded, UT_String(200, static_cast<unsigned short>(0xE9)));
    EXPECT_EQ(decoded.utf8(), twoByte);

    UT_String pairs;
    for (int i = 0; i < 100; ++i)
        pairs += Units({0xD83D, 0xDE00});
    std::string const encoded = pairs.utf8();
    ASSERT_EQ(encoded.size(), 400u);
    EXPECT_EQ(UT_String(encoded.c_str()), pairs);

    // Lengths around the internal buffer sizes, with four-byte characters straddling them.
    for (int n : {63, 64, 65, 127, 128, 129, 255, 256, 257, 1000})
    {
        std::string text(static_cast<size_t>(n), 'a');
        text += "\xF0\x9F\x98\x80";
        UT_String const s(text.c_str());
        EXPECT_EQ(s.size(), static_cast<size_t>(n) + 2);
        EXPECT_EQ(s.utf8(), text);
    }
}

TEST(UT_String, ConvertersStopAtTheTargetEndWithoutSplittingACharacter)
{
    // A surrogate pair needs two units: with room for one only, nothing is consumed.
    unsigned char const bytes[] = {'a', 0xF0, 0x9F, 0x98, 0x80};
    unsigned char const* src = bytes;
    unsigned short out[2];
    unsigned short* dst = out;
    EXPECT_EQ(ConvertUTF8toUTF16(&src, bytes + 5, &dst, out + 2), UT_TargetExhausted);
    EXPECT_EQ(src, bytes + 1);
    EXPECT_EQ(dst, out + 1);
    dst = out;
    EXPECT_EQ(ConvertUTF8toUTF16(&src, bytes + 5, &dst, out + 2), UT_ConversionOK);
    EXPECT_EQ(src, bytes + 5);
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);

    // An incomplete sequence is left for the caller.
    unsigned char const cut[] = {'a', 0xE2, 0x82};
    src = cut;
    dst = out;
    EXPECT_EQ(ConvertUTF8toUTF16(&src, cut + 3, &dst, out + 2), UT_SourceExhausted);
    EXPECT_EQ(src, cut + 1);
    EXPECT_EQ(dst, out + 1);

    unsigned short const units[] = {'a', 0x20AC};
    unsigned short const* usrc = units;
    unsigned char bout[3];
    unsigned char* bdst = bout;
    EXPECT_EQ(ConvertUTF16toUTF8(&usrc, units + 2, &bdst, bout + 3), UT_TargetExhausted);
    EXPECT_EQ(usrc, units + 1);
    EXPECT_EQ(bdst, bout + 1);
}

TEST(UT_String, QStringRoundTripKeepsUnits)
{
    UT_String const s = Units({'a', 0xD800, 0xE9, 0xD83D, 0xDE00, 0});
    QString const q = s.ToQString();
    EXPECT_EQ(q.size(), 6);
    EXPECT_EQ(UT_String(q), s);
    EXPECT_EQ(UT_String(QStringLiteral("Sc\u00e8ne")), UT_String("Sc\xC3\xA8ne"));
}

TEST(UT_String, ZeroTerminatedUnitsAndNull)
{
    unsigned short const units[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(UT_String(units), UT_String("ab"));
    EXPECT_TRUE(UT_String(static_cast<unsigned short const*>(nullptr)).empty());
}

TEST(UT_String, Trim)
{
    UT_String s = Units({' ', '\t', '\n', 'a', 'b', 'c', '\r'});
    s.TrimLeft();
    EXPECT_EQ(s, Units({'a', 'b', 'c', '\r'}));
    s.TrimRight();
    EXPECT_EQ(s, Units({'a', 'b', 'c', '\r'})) << "a carriage return is not white space here";

    UT_String spaces("   ");
    EXPECT_TRUE(spaces.TrimRight().empty());
    UT_String spaces2("   ");
    EXPECT_TRUE(spaces2.TrimLeft().empty());

    UT_String x("xxabcxy");
    unsigned short const set[] = {'x', 'y', 0};
    EXPECT_EQ(x.TrimLeft(set).TrimRight(set), UT_String("abc"));
    UT_String y("--a--");
    EXPECT_EQ(y.TrimLeft(UT_String("-")).TrimRight(UT_String("-")), UT_String("a"));
    UT_String untouched("abc");
    EXPECT_EQ(untouched.TrimLeft(UT_String()).TrimRight(static_cast<unsigned short const*>(nullptr)),
              UT_String("abc"));
}

TEST(UT_String, Substr)
{
    UT_String const s("hello");
    EXPECT_EQ(s.substr(1, 3), UT_String("ell"));
    EXPECT_EQ(s.substr(2), UT_String("llo"));
    EXPECT_TRUE(s.substr(s.size(), 5).empty());
    try
    {
        (void)s.substr(s.size() + 1, 0);
        FAIL() << "expected out_of_range";
    }
    catch (std::out_of_range const& e)
    {
        EXPECT_STREQ(e.what(), "UT_String::substr pos out of range");
    }
}

TEST(UT_String, ConcatenationAndOrder)
{
    EXPECT_EQ(UT_String("ab") + UT_String("cd"), UT_String("abcd"));
    EXPECT_EQ(UT_String("ab") + "c", UT_String("abc"));
    // Unsigned unit order: U+00E9 sorts after 'z', a prefix first.
    EXPECT_LT(UT_String("z"), UT_String("\xC3\xA9"));
    EXPECT_LT(UT_String("ab"), UT_String("abc"));
    EXPECT_LT(UT_String("B"), UT_String("a"));
}

TEST(UT_String, CaseMapping)
{
    UT_String const word("Stra\xC3\x9F"
                         "e");
    UT_String const up = word.upper();
    EXPECT_EQ(up.size(), word.size() + 1);
    EXPECT_EQ(up, UT_String("STRASSE"));
    EXPECT_EQ(UT_String("AbC\xC3\x89").lower(), UT_String("abc\xC3\xA9"));
    EXPECT_EQ(UT_String("i").upper(), UT_String("I")) << "no locale-specific mapping";
}

TEST(UT_String, CaseInsensitiveComparisons)
{
    struct Case
    {
        char const* a;
        char const* b;
        int expected;
    };
    for (Case const& c : {Case{"abc", "ABC", 0}, Case{"a", "B", -1}, Case{"B", "a", 1}, Case{"", "", 0},
                          Case{"", "a", -1}, Case{"ab", "AB", 0}, Case{"abc", "AB", 1}})
    {
        EXPECT_EQ(UT_String(c.a).compare_nocase(UT_String(c.b)), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(UT_CompareNoCase(UT_String(c.a), UT_String(c.b)), c.expected) << c.a << " / " << c.b;
    }
}

TEST(UT_String, SystemEncodingConversions)
{
    EXPECT_EQ(UT_W2S(UT_String("plain text")), "plain text");
    EXPECT_EQ(UT_A2W("plain text"), UT_String("plain text"));
    std::string out = "old";
    UT_W2S(UT_String(), out);
    EXPECT_TRUE(out.empty());
    // An unpaired surrogate cannot be represented.
    EXPECT_EQ(UT_W2S(Units({'a', 0xD800, 'b'})), "a?b");
    // A zero byte inside a std::string ends the text.
    EXPECT_EQ(UT_S2W(std::string("ab\0cd", 5)), UT_String("ab"));
    UT_String w("old");
    UT_A2W(nullptr, w);
    EXPECT_TRUE(w.empty());
    // A non-ASCII character survives the round trip through the system encoding.
    UT_String const accented("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(UT_A2W(UT_W2S(accented).c_str()), accented);
}

TEST(UT_String, NumberConversions)
{
    struct IntCase
    {
        char const* text;
        int expected;
    };
    for (IntCase const& c : {IntCase{"  -42abc", -42}, IntCase{"abc", 0}, IntCase{"", 0}, IntCase{"+7", 7},
                             IntCase{"\t12 34", 12}, IntCase{"- 5", 0}, IntCase{"2147483647", 2147483647}})
        EXPECT_EQ(UT_W2Int(UT_String(c.text)), c.expected) << c.text;
    // Each unit is narrowed to its low byte: U+0131 becomes '1'.
    EXPECT_EQ(UT_W2Int(Units({0x0131, '2'})), 12);

    struct FloatCase
    {
        char const* text;
        double expected;
    };
    for (FloatCase const& c : {FloatCase{"   2.5 cm", 2.5}, FloatCase{"", 0.0}, FloatCase{"a 1", 0.0},
                               FloatCase{"-1e3", -1000.0}, FloatCase{"3.5cm", 0.0}})
        EXPECT_EQ(UT_W2Float(UT_String(c.text)), c.expected) << c.text;
}

TEST(UT_String, HashKeysUnorderedMaps)
{
    std::unordered_map<UT_String, int> map;
    map[UT_String("one")] = 1;
    map[UT_String("two")] = 2;
    EXPECT_EQ(map.at(UT_String("one")), 1);
    EXPECT_EQ(map.count(UT_String("One")), 0u);
    EXPECT_EQ(std::hash<UT_String>()(UT_String("x")), std::hash<UT_String>()(UT_String("x")));
}

} // namespace ut_string_test
