#include "LS_Runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ls_runtime_test
{

using namespace LipSyncEngine;

TEST(LS_Runtime, ContextStrippingKeepsTheCentreName)
{
    struct Case
    {
        char const* in;
        char const* out;
    } const cases[] = {{"a-b+c", "b"}, {"a-b", "b"}, {"b+c", "b"}, {"b", "b"}, {"x-y-z+p+q", "y-z+p"}};
    for (Case const& c : cases)
    {
        char buffer[32];
        std::strcpy(buffer, c.in);
        TriStrip(buffer);
        EXPECT_STREQ(c.out, buffer) << c.in;
    }
}

TEST(LS_Runtime, FileNamesAreBuiltFromTheirParts)
{
    struct Case
    {
        char const* name;
        char const* dir;
        char const* ext;
        char const* out;
    } const cases[] = {{"dir/a.b", nullptr, nullptr, "dir/a.b"},
                       {"dir/a.b", "x", "y", "x/a.y"},
                       {"dir/a.b", "x/", "y", "x/a.y"},
                       {"a", "", "", "a"},
                       {"dir/a.b", "", nullptr, "a.b"}};
    for (Case const& c : cases)
    {
        char out[128];
        MakeFN(c.name, c.dir, c.ext, out);
        EXPECT_STREQ(c.out, out) << c.name;
    }
    char out[64];
    NameOf("p/q/r.s", out);
    EXPECT_STREQ("r.s", out);
    BaseOf("p/q/r.s", out);
    EXPECT_STREQ("r", out);
    PathOf("p/q/r.s", out);
    EXPECT_STREQ("p/q/", out);
    ExtnOf("p/q/r.s", out);
    EXPECT_STREQ("s", out);
}

TEST(LS_Runtime, TheManagerOwnsEveryBlockOfARun)
{
    unsigned long live = 0;
    {
        LipsyncMemoryManager manager;
        void* a = LipsyncMemoryManager::malloc(100);
        void* grown = LipsyncMemoryManager::realloc(nullptr, 16); // as an allocation
        ASSERT_NE(nullptr, grown);
        std::memcpy(grown, "0123456789abcdef", 16);
        void* shrunk = LipsyncMemoryManager::realloc(grown, 4);
        EXPECT_EQ(0, std::memcmp(shrunk, "0123", 4));
        auto* v = new Vector(10);
        auto* m = new Matrix(3, 4);
        (void)v;
        (void)m;
        LipsyncMemoryManager::free(a);
        live = manager.LiveBlocks();
        EXPECT_EQ(1u + 2u + 1u + 1u + 3u * 2u, live); // shrunk; vector; matrix rows and row array
    }
    EXPECT_EQ(nullptr, LipsyncMemoryManager::m_instance);
}

TEST(LS_Runtime, LabelsShareBucketsAndLookUpWithoutCreating)
{
    LipsyncMemoryManager manager;
    InitLabel();
    // "Aa" and "BB" have the same hash (65*31+97 == 66*31+66).
    _NameCell* a = GetLabId("Aa", true);
    _NameCell* b = GetLabId("BB", true);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, GetLabId("Aa", false));
    EXPECT_EQ(b, GetLabId("BB", false));
    EXPECT_EQ(nullptr, GetLabId("Cc", false));
    EXPECT_EQ(nullptr, GetLabId("Cc", false));
}

TEST(LS_Runtime, WarningsReturnAndErrorsThrowWithTheirStatus)
{
    EXPECT_NO_THROW(Error(0, "a warning %d", 1));
    EXPECT_NO_THROW(Error(-340, "No tokens survived to end of input for %s", "nil"));
    try
    {
        Error(9, "LAdd: exp op failed %q%d", 5);
        FAIL() << "no exception";
    }
    catch (LS_EngineError const& e)
    {
        EXPECT_EQ(9, e.Status());
        EXPECT_STREQ("LAdd: exp op failed 5", e.what());
    }
}

} // namespace ls_runtime_test
