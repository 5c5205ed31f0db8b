#include "UT_MakeUnique.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ut_make_unique_test
{

namespace
{
// Names taken exactly as given; the collections of the program decide about letter case themselves.
struct Names
{
    bool CheckNameExist(UT_String const& name) const { return taken.count(name) != 0; }
    bool Holds(UT_String const& name) const { return CheckNameExist(name); }
    std::set<UT_String> taken;
};

Names Taken(std::vector<char const*> const& names)
{
    Names list;
    for (char const* name : names)
        list.taken.insert(UT_String(name));
    return list;
}
} // namespace

TEST(UT_MakeUnique, NumbersATakenNameAfterASpace)
{
    struct Case
    {
        std::vector<char const*> taken;
        char const* name;
        char const* expected;
    };
    Case const cases[] = {
        {{"Pen 2"}, "Pen 1", "Pen 1"},
        {{"Drawing"}, "Drawing", "Drawing 2"},
        {{"Drawing", "Drawing 2"}, "Drawing", "Drawing 3"},
        {{"Drawing 2"}, "Drawing 2", "Drawing 3"},
        {{"Pen 1", "Pen 3"}, "Pen 1", "Pen 2"},
        {{"Dry ink 7"}, "Dry ink 7", "Dry ink 8"},
        // A trailing 0 is part of the name.
        {{"Take 0"}, "Take 0", "Take 0 2"},
        // A bare 1 counts from 1; another bare number is a name like any other.
        {{"1", "2"}, "1", "3"},
        {{"2"}, "2", "2 2"},
        // Only a whole integer after the last space counts on: the text is never cut.
        {{"Skin 3x"}, "Skin 3x", "Skin 3x 2"},
        {{"Pen "}, "Pen ", "Pen  2"},
        {{"Pen -2"}, "Pen -2", "Pen -1"},
        {{"Pen +4"}, "Pen +4", "Pen 5"},
        {{"Pen -"}, "Pen -", "Pen - 2"},
        // A number an int cannot hold is text; the largest one counts on without wrapping round.
        {{"Pen 99999999999"}, "Pen 99999999999", "Pen 99999999999 2"},
        {{"Pen 2147483647"}, "Pen 2147483647", "Pen 2147483648"},
    };
    for (Case const& c : cases)
    {
        Names const list = Taken(c.taken);
        EXPECT_EQ(UT_MakeUnique(list, UT_String(c.name)), UT_String(c.expected)) << c.name;
    }
}

TEST(UT_MakeUnique, NumbersAFileNameBetweenStemAndExtension)
{
    UT_UniqueNameForm const file{UT_String("%S-%d%S")};
    struct Case
    {
        std::vector<char const*> taken;
        char const* name;
        char const* expected;
    };
    Case const cases[] = {
        {{}, "voice.wav", "voice.wav"},
        {{"voice.wav"}, "voice.wav", "voice-1.wav"},
        {{"voice.wav", "voice-1.wav"}, "voice.wav", "voice-2.wav"},
        {{"a.b.wav"}, "a.b.wav", "a.b-1.wav"},
        // A name whose only dot starts it has no extension.
        {{".hidden"}, ".hidden", ".hidden-1"},
        {{"readme"}, "readme", "readme-1"},
        // A name ending in a number is numbered all the same.
        {{"take 2.wav"}, "take 2.wav", "take 2-1.wav"},
    };
    for (Case const& c : cases)
    {
        Names const list = Taken(c.taken);
        EXPECT_EQ(UT_MakeUnique(list, UT_String(c.name), &Names::Holds, file), UT_String(c.expected))
            << c.name;
    }
}

TEST(UT_MakeUnique, TakesAnyTestOfTheCollection)
{
    Names const list = Taken({"Ink", "ink 2"});
    // A test that ignores letter case, as the pen list's and the scene's do.
    auto const ignoringCase = [](Names const& names, UT_String const& name)
    {
        for (UT_String const& taken : names.taken)
            if (taken.compare_nocase(name) == 0)
                return true;
        return false;
    };
    EXPECT_EQ(UT_MakeUnique(list, UT_String("INK"), ignoringCase), UT_String("INK 3"));
    EXPECT_EQ(UT_MakeUnique(list, UT_String("INK"), &Names::Holds), UT_String("INK"));
    EXPECT_EQ(UT_MakeUnique(list, UT_String("Ink"), &Names::Holds), UT_String("Ink 2"));
}

} // namespace ut_make_unique_test
