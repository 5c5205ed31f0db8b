#include "LS_Model.h"
#include "LS_FrontEnd.h"
#include "LS_Runtime.h"
#include "LipSyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ls_model_test
{

using namespace LipSyncEngine;
using lipsync_test::BuiltIn;
using lipsync_test::Bytes;
using lipsync_test::OverrideAdaptor;
using lipsync_test::Tokens;

namespace
{
char const* const kShapes[] = {"A", "B", "C", "D", "E", "F", "G", "X"};

// The engine's message of a failing load, or "" when it loads.
std::string LoadFailure(std::string const& bytes)
{
    LipsyncMemoryManager manager;
    InitLabel();
    OverrideAdaptor adaptor;
    adaptor.streams["A"] = bytes;
    HMMDef def{};
    try
    {
        HOpen("A", adaptor, &def, true);
    }
    catch (LS_EngineError const& e)
    {
        return e.what();
    }
    return "";
}
} // namespace

TEST(LS_Model, BuiltInDataHasItsFixedSizesAndTexts)
{
    EXPECT_EQ(std::string("A\nB\nC\nD\nE\nF\nG\nX\n", 17), BuiltIn("reclist"));
    EXPECT_EQ(std::string("$vsm = A | B | C | D | E | F | G | X;\n(<$vsm>)\n", 48), BuiltIn("network"));
    EXPECT_EQ(444u, BuiltIn("bigram").size());
    for (char const* shape : kShapes)
        EXPECT_EQ(15292u, BuiltIn(shape).size()) << shape;
    EXPECT_EQ("", BuiltIn("a"));
    EXPECT_EQ("", BuiltIn("reclist2"));
}

TEST(LS_Model, EveryBuiltInModelIsConsumedToItsLastByte)
{
    for (char const* shape : kShapes)
    {
        LipsyncMemoryManager manager;
        InitLabel();
        LipSyncConfigAdaptor adaptor;
        HMMDef def{};
        EXPECT_EQ(15292, HOpen(shape, adaptor, &def, true)) << shape;
        EXPECT_EQ(29.0f, Tokens(BuiltIn(shape)).back());
        EXPECT_EQ(5, def.numStates);
        EXPECT_EQ(27, def.vecSize);
        EXPECT_EQ(4, def.swidth[0]);
        EXPECT_EQ(3, def.swidth[4]);
        EXPECT_EQ(1, def.ckind);
        EXPECT_EQ(838, def.pkind);
    }
}

TEST(LS_Model, DamagedDefinitionsStopTheReader)
{
    std::vector<float> const good = Tokens(BuiltIn("A"));
    // Every cut of the definition fails (one token short up to all but the first).
    for (std::size_t keep :
         {std::size_t(0), std::size_t(1), std::size_t(13), std::size_t(500), good.size() - 1})
    {
        std::vector<float> cut(good.begin(), good.begin() + static_cast<long>(keep));
        std::string const message = LoadFailure(Bytes(cut));
        EXPECT_NE("", message) << keep;
        if (keep > 0)
        {
            EXPECT_NE(std::string::npos, message.find("GetFloat: Float Expected")) << keep << ": " << message;
        }
    }
    // A cut inside a token (a few bytes short) fails the same way.
    std::string bytes = BuiltIn("A");
    bytes.resize(bytes.size() - 2);
    EXPECT_NE(std::string::npos, LoadFailure(bytes).find("GetFloat: Float Expected"));

    struct Case
    {
        std::size_t index;
        float value;
        char const* message;
    } const cases[] = {
        {1, 28.0f, "Unknown Sample Kind ???"}, // no symbol 28
        {1, NAN, "Unknown Sample Kind ???"},
        {0, 1.0f, "GetString: String in a binary stream"},
        {0, 2.0f, "<BeginHMM> symbol expected"},
        {4, 5.0f, "Stream limit exceeded"},
        {7, 9.0f, "Sum of Stream widths"},
        {15, 7.0f, "State number out of range"},
        {good.size() - 2, 0.0f, "<EndHMM> symbol expected"},
        {good.size() - 1, 2.0f, "Garbage at end of macro file"},
    };
    for (Case const& c : cases)
    {
        std::vector<float> damaged = good;
        damaged[c.index] = c.value;
        std::string const message = LoadFailure(Bytes(damaged));
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.index << ": " << message;
    }
    EXPECT_EQ("", LoadFailure(BuiltIn("A")));
}

TEST(LS_Model, ModelListNamesEightSingleLetterModelsReadOnce)
{
    LipsyncMemoryManager manager;
    InitLabel();
    LipSyncConfigAdaptor adaptor;
    HMMList list = CreateHMMList("reclist", adaptor);
    LoadHMMDefs(&list, adaptor, nullptr);
    ASSERT_EQ(8, list.numEntries);
    EXPECT_EQ(8, list.numPhys);
    for (int i = 1; i <= 8; ++i)
    {
        EXPECT_STREQ(kShapes[i - 1], list.entries[i].logical->name);
        EXPECT_EQ(list.entries[i].logical, list.entries[i].physical);
        EXPECT_EQ(1, list.entries[i].def->nUse);
        EXPECT_EQ(i, HMMIndex(list, GetLabId(kShapes[i - 1], false)));
    }
}

TEST(LS_Model, TrainedNumbersAreConsistent)
{
    LipsyncMemoryManager manager;
    InitLabel();
    LipSyncConfigAdaptor adaptor;
    HMMList list = CreateHMMList("reclist", adaptor);
    LoadHMMDefs(&list, adaptor, nullptr);
    for (int i = 1; i <= 8; ++i)
    {
        HMMDef* def = list.entries[i].def;
        for (int j = 2; j <= 4; ++j)
        {
            StateInfo* si = def->svec[j];
            for (int s = 1; s <= 4; ++s)
            {
                EXPECT_EQ(1.0f, (*si->weights)[s - 1]);
                StreamElem const& se = si->pdf[s];
                ASSERT_EQ(7, se.nMix);
                double sum = 0;
                for (int m = 1; m <= 7; ++m)
                {
                    MixPDF const* mp = se.spdf[m].mpdf;
                    sum += se.spdf[m].weight;
                    EXPECT_NEAR(FullGConst(*static_cast<SMatrix*>(mp->inv)), mp->gConst, 1e-4);
                }
                EXPECT_NEAR(1.0, sum, 1e-5);
            }
            // Left to right: stay or move on, no skips.
            Matrix const& a = *def->transP;
            double row = 0;
            for (int k = 0; k < 5; ++k)
            {
                if (k != j - 1 && k != j)
                {
                    EXPECT_EQ(-1e10f, a[j - 1][k]);
                }
                row += a[j - 1][k] > -1e9f ? std::exp(a[j - 1][k]) : 0.0;
            }
            EXPECT_NEAR(1.0, row, 1e-5);
        }
        EXPECT_FLOAT_EQ(0.0f, (*def->transP)[0][1]);
    }
}

TEST(LS_Model, AnObservationAtAMeanScoresMinusHalfItsConstant)
{
    LipsyncMemoryManager manager;
    InitLabel();
    LipSyncConfigAdaptor adaptor;
    HMMDef def{};
    HOpen("C", adaptor, &def, true);
    for (int s = 1; s <= 4; ++s)
    {
        MixPDF const* mp = def.svec[3]->pdf[s].spdf[2].mpdf;
        EXPECT_FLOAT_EQ(-0.5f * mp->gConst, MOutP(*mp->mean, mp, def.ckind));
    }
    // The state score is the sum of the four streams' mixture likelihoods.
    short const widths[] = {4, 8, 8, 8, 3};
    Streams o;
    MakeStreams(&o, widths);
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < o.stream[s]->Size(); ++i)
            (*o.stream[s])[i] = (*def.svec[3]->pdf[s + 1].spdf[1].mpdf->mean)[i];
    float sum = 0;
    for (int s = 1; s <= 4; ++s)
        sum += SOutP(&def, 3, s, o);
    EXPECT_FLOAT_EQ(sum, OutP(o, &def, 3));
}

TEST(LS_Model, LogAdditionCases)
{
    EXPECT_EQ(-1e10, LAdd(-1e10, -1e10));
    EXPECT_EQ(0.0, LAdd(0.0, -30.0));
    EXPECT_EQ(0.0, LAdd(-30.0, 0.0));
    EXPECT_DOUBLE_EQ(std::log(2.0), LAdd(0.0, 0.0));
    EXPECT_DOUBLE_EQ(std::log(std::exp(-1.0) + std::exp(-2.0)), LAdd(-1.0, -2.0));
    EXPECT_EQ(-1e9, LAdd(-1e9, -1e10)); // beyond the cut-off the larger one stays
    EXPECT_EQ(-1e10, LAdd(-6e9, -6e9));
}

} // namespace ls_model_test
