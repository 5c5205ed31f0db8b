#include "LS_Network.h"
#include "LS_Runtime.h"
#include "LipSyncTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ls_network_test
{

using namespace LipSyncEngine;
using lipsync_test::OverrideAdaptor;

namespace
{
std::string Names(LinkSet const* set)
{
    std::string out;
    for (int i = 1; set && i <= set->nLinks; ++i)
        out += std::string(out.empty() ? "" : " ") + set->links[i]->name->name;
    return out;
}

struct Parsed
{
    LipsyncMemoryManager manager;
    Network net;
    std::string error;
    explicit Parsed(std::string const& grammar)
    {
        InitLabel();
        OverrideAdaptor adaptor;
        if (!grammar.empty())
            adaptor.streams["network"] = grammar;
        try
        {
            net = ParseNetwork("network", adaptor);
        }
        catch (LS_EngineError const& e)
        {
            error = std::to_string(e.Status()) + " " + e.what();
        }
    }
    _Node* Find(char const* name) const
    {
        for (_Node* n = net.chain; n; n = n->chain)
            if (n->name && std::string(n->name->name) == name)
                return n;
        return nullptr;
    }
};
} // namespace

TEST(LS_Network, BuiltInGrammarIsAnyShapeFollowedByAnyShape)
{
    Parsed p("");
    ASSERT_EQ("", p.error);
    EXPECT_EQ(10, CountNodes(p.net));
    EXPECT_EQ("A B C D E F G X", Names(p.net.enterNode->succ));
    EXPECT_EQ("A B C D E F G X", Names(p.net.exitNode->pred));
    EXPECT_EQ(0, p.net.exitNode->succ ? p.net.exitNode->succ->nLinks : 0);
    for (char const* shape : {"A", "B", "C", "D", "E", "F", "G", "X"})
    {
        _Node* n = p.Find(shape);
        ASSERT_NE(nullptr, n) << shape;
        EXPECT_EQ("A B C D E F G X EXIT", Names(n->succ)) << shape;
        std::string preds = Names(n->pred);
        std::sort(preds.begin(), preds.end());
        std::string expected = "ENTER A B C D E F G X";
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, preds) << shape;
        EXPECT_EQ(n->name, n->outName);
    }
}

TEST(LS_Network, OutputLabelsAndSequences)
{
    Parsed silent("(A %% B)");
    ASSERT_EQ("", silent.error);
    EXPECT_EQ(nullptr, silent.Find("A")->outName);
    EXPECT_EQ("B", Names(silent.Find("A")->succ));
    EXPECT_EQ("A", Names(silent.net.enterNode->succ));

    Parsed renamed("(A % B)");
    ASSERT_EQ("", renamed.error);
    EXPECT_STREQ("B", renamed.Find("A")->outName->name);
    EXPECT_EQ(3, CountNodes(renamed.net));

    // Optional, repeated and zero-or-more factors reduce to links between the named nodes.
    Parsed optional("( A [B] C )");
    EXPECT_EQ("B C", Names(optional.Find("A")->succ));
    Parsed braces("/* comment */ ( A {B} C )");
    ASSERT_EQ("", braces.error);
    EXPECT_EQ("B C", Names(braces.Find("A")->succ));
    EXPECT_EQ("B C", Names(braces.Find("B")->succ));
}

TEST(LS_Network, GrammarErrorsStopWithTheirMessages)
{
    struct Case
    {
        char const* grammar;
        char const* error;
    } const cases[] = {
        {"(A % ()", "22 ParseError: External name expected"},
        {"(<$v>)", "23 PVariable: Variable v is undefined"},
        {"$v = A;\n(<$v>) B", "22 ParseError: Garbage at end of file"},
        {"(A", "22 ParseError: Unexpected EOF"},
        {"(A ]", "22 ParseError: ) expected"},
        {"$v A;\n(A)", "22 ParseError: = expected"},
        {"$v = A)\n(A)", "22 ParseError: ; expected"},
        {"(A | )", "22 ParseError: Factor expected"},
        {"([A)", "22 ParseError: ] expected"},
        {"({A)", "22 ParseError: } expected"},
        {"(<A)", "22 ParseError: > expected"},
    };
    for (Case const& c : cases)
    {
        Parsed p(c.grammar);
        EXPECT_EQ(c.error, p.error) << c.grammar;
    }
}

TEST(LS_Network, BigramRowsAreReadAsLogsByLabel)
{
    LipsyncMemoryManager manager;
    InitLabel();
    LipSyncConfigAdaptor adaptor;
    ParseNetwork("network", adaptor);
    LoadBigram("bigram", adaptor);
    ASSERT_NE(nullptr, bigram);
    ASSERT_EQ(10, bigram->Rows());
    char const* const rows[] = {"A", "B", "C", "D", "E", "F", "G", "X", "ENTER", "EXIT"};
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(r + 1, GetLabId(rows[r], false)->bigramIndex) << rows[r];
    Matrix const& b = *bigram;
    for (int r = 0; r < 8; ++r)
    {
        EXPECT_EQ(-1e10f, b[r][r]);
        if (r < 7)
        {
            EXPECT_EQ(-1e10f, b[r][9]) << "only X exits";
        }
    }
    EXPECT_GT(b[7][9], -1e9f);
    EXPECT_EQ(0.0f, b[8][7]);
    EXPECT_EQ(0.0f, b[9][9]);
}

TEST(LS_Network, DamagedBigramsStop)
{
    auto tokens = lipsync_test::Tokens(lipsync_test::BuiltIn("bigram"));
    struct Case
    {
        std::size_t index;
        float value;
        int status;
    } const cases[] = {{0, 0.0f, 350}, {1, 90.0f, 343}, {12, 65.0f, 350}, {2, -0.5f, 350}, {2, 0.9f, 350}};
    for (Case const& c : cases)
    {
        auto damaged = tokens;
        damaged[c.index] = c.value;
        LipsyncMemoryManager manager;
        InitLabel();
        OverrideAdaptor adaptor;
        adaptor.streams["bigram"] = lipsync_test::Bytes(damaged);
        ParseNetwork("network", adaptor);
        try
        {
            LoadBigram("bigram", adaptor);
            ADD_FAILURE() << c.index;
        }
        catch (LS_EngineError const& e)
        {
            EXPECT_EQ(c.status, e.Status()) << c.index << " " << e.what();
        }
    }
    // A short table: fewer rows than its size.
    tokens.resize(tokens.size() - 11);
    LipsyncMemoryManager manager;
    InitLabel();
    OverrideAdaptor adaptor;
    adaptor.streams["bigram"] = lipsync_test::Bytes(tokens);
    ParseNetwork("network", adaptor);
    EXPECT_THROW(LoadBigram("bigram", adaptor), LS_EngineError);
}

} // namespace ls_network_test
