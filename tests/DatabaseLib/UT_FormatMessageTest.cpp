#include "UT_FormatMessage.h"

#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace ut_format_message_test
{

namespace
{
std::string Utf8(UT_String const& s)
{
    return s.utf8();
}
} // namespace

TEST(UT_FormatMessage, TextConversionsTakeEveryTextForm)
{
    UT_String const name("Sc\xC3\xA8ne 1");
    EXPECT_EQ(Utf8(UT_FormatMessage("Unable to open %S.", name)), "Unable to open Sc\xC3\xA8ne 1.");
    EXPECT_EQ(Utf8(UT_FormatMessage("Unable to open %S.", name.c_str())), "Unable to open Sc\xC3\xA8ne 1.");
    EXPECT_EQ(Utf8(UT_FormatMessage("[%S]", QStringLiteral("q"))), "[q]");
    EXPECT_EQ(Utf8(UT_FormatMessage("[%s]", "bytes \xC3\xA9")), "[bytes \xC3\xA9]");
    EXPECT_EQ(Utf8(UT_FormatMessage("[%s]", std::string("std"))), "[std]");
    // The four format forms agree.
    EXPECT_EQ(UT_FormatMessage(UT_String("Hide %S"), name), UT_FormatMessage("Hide %S", name));
    EXPECT_EQ(UT_FormatMessage(UT_String("Hide %S").c_str(), name), UT_FormatMessage("Hide %S", name));
    EXPECT_EQ(UT_FormatMessage(QStringLiteral("Hide %S"), name), UT_FormatMessage("Hide %S", name));
    // A UTF-16 argument keeps its units: a surrogate pair and a lone surrogate both pass through whole.
    UT_String const wide{QString::fromUtf16(u"a\U0001F600b\xD800"
                                            u"c")};
    ASSERT_EQ(wide.size(), 6u);
    EXPECT_EQ(UT_FormatMessage("<%S>", wide), UT_String("<") + wide + UT_String(">"));
    EXPECT_EQ(UT_FormatMessage("<%1$S>", wide.c_str()), UT_String("<") + wide + UT_String(">"));
    // A non-ASCII format is decoded as UTF-8.
    EXPECT_EQ(Utf8(UT_FormatMessage("\xC3\xA9%d", 1)), "\xC3\xA9"
                                                       "1");
}

TEST(UT_FormatMessage, PositionalArgumentsReorder)
{
    UT_String const a("first"), b("second");
    EXPECT_EQ(Utf8(UT_FormatMessage("%2$S before %1$S", a, b)), "second before first");
    EXPECT_EQ(Utf8(UT_FormatMessage("%1$S\n\rThe above filename is invalid.\n[E1104]", a)),
              "first\n\rThe above filename is invalid.\n[E1104]");
    EXPECT_EQ(Utf8(UT_FormatMessage("%6$d%5$d%4$d%3$d%2$d%1$d", 1, 2, 3, 4, 5, 6)), "654321");
    EXPECT_EQ(Utf8(UT_FormatMessage("%7$s", 0, 0, 0, 0, 0, 0, "seventh")), "seventh");
    // The same argument twice.
    EXPECT_EQ(Utf8(UT_FormatMessage("%1$S/%1$S", a)), "first/first");
}

TEST(UT_FormatMessage, NumericConversionsFollowPrintf)
{
    struct Case
    {
        UT_String result;
        char const* expected;
    };
    Case const cases[] = {
        {UT_FormatMessage("%d", -42), "-42"},
        {UT_FormatMessage("%i", 7), "7"},
        {UT_FormatMessage("%2d|", 5), " 5|"},
        {UT_FormatMessage("%03d", 7), "007"},
        {UT_FormatMessage("%-4d|", 7), "7   |"},
        {UT_FormatMessage("%f", 1.5), "1.500000"},
        {UT_FormatMessage("%.0f", 2.5), "2"},
        {UT_FormatMessage("%.2f", 3.14159), "3.14"},
        {UT_FormatMessage("%.3f", 1.0f), "1.000"},
        {UT_FormatMessage("%5.2f", 3.14159), " 3.14"},
        {UT_FormatMessage("%.*f", 1, 2.25), "2.2"},
        {UT_FormatMessage("%lu", 4000000000ul), "4000000000"},
        {UT_FormatMessage("%08lx%08lx", 0x1ul, 0xABCDEFul), "0000000100abcdef"},
        {UT_FormatMessage("%qd", -9000000000ll), "-9000000000"},
        {UT_FormatMessage("%X", 255u), "FF"},
        {UT_FormatMessage("100%%"), "100%"},
        {UT_FormatMessage("X = %d", 12), "X = 12"},
        {UT_FormatMessage("%c%C", 'a', static_cast<unsigned short>(0xE9)), "a\xC3\xA9"},
        {UT_FormatMessage("[%5S][%-3S]", UT_String("ab"), UT_String("c")), "[   ab][c  ]"},
        {UT_FormatMessage("%.2S", UT_String("abcdef")), "ab"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Utf8(c.result), c.expected);
}

TEST(UT_FormatMessage, MismatchedArgumentsAreHarmless)
{
    // Integers of other widths are converted to the conversion's type.
    EXPECT_EQ(Utf8(UT_FormatMessage("%d", static_cast<std::size_t>(3))), "3");
    EXPECT_EQ(Utf8(UT_FormatMessage("%d", 0x100000002ll)), "2") << "plain %d is an int";
    EXPECT_EQ(Utf8(UT_FormatMessage("%f", 2)), "2.000000");
    EXPECT_EQ(Utf8(UT_FormatMessage("%d", 2.9)), "2");
    // A missing argument or the wrong kind gives nothing, never stray memory.
    EXPECT_EQ(Utf8(UT_FormatMessage("a%Sb%dc")), "ab0c");
    EXPECT_EQ(Utf8(UT_FormatMessage("[%S]", 5)), "[]");
    EXPECT_EQ(Utf8(UT_FormatMessage("[%d]", "text")), "[0]");
    EXPECT_EQ(Utf8(UT_FormatMessage("[%S]", static_cast<unsigned short const*>(nullptr))), "[(null)]");
    // "%n" never writes.
    int target = 17;
    EXPECT_EQ(Utf8(UT_FormatMessage("a%nb", &target)), "ab");
    EXPECT_EQ(target, 17);
    // Unknown or unfinished conversions stay as written.
    EXPECT_EQ(Utf8(UT_FormatMessage("%y and %")), "%y and %");
    EXPECT_EQ(Utf8(UT_FormatMessage("%5")), "%5");
    // A huge width is bounded rather than overflowing.
    EXPECT_EQ(UT_FormatMessage("%99999999999d", 1).size(), static_cast<size_t>(1 << 20));
}

TEST(UT_FormatMessage, DecimalPointIgnoresTheUserLocale)
{
    char const* const previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string const saved = previous ? previous : "C";
    // A locale with a decimal comma, when the machine has one.
    bool const switched =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(Utf8(UT_FormatMessage("%.2f", 2.5)), "2.50");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

} // namespace ut_format_message_test
