#include "SE_SoundBufferDesc.h"
#include "SE_SoundBufferIntrf.h"

#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>

namespace se_sound_buffer_desc_test
{

using test_support::FailureOf;
using test_support::Fill;
using test_support::Hex;
using Point = SE_EnvelopeDesc::TimeAndLevels;
using Points = std::vector<Point>;

namespace
{

SE_EnvelopeDesc Envelope(Points const& points)
{
    SE_EnvelopeDesc envelope(8);
    for (Point const& p : points)
        envelope.AddPoint(p);
    return envelope;
}

TEST(SE_EnvelopeDesc, AddingAtATimeInterpolatesBetweenItsNeighbours)
{
    struct Case
    {
        char const* what;
        Points before;
        float time;
        bool added;
        Points after;
    } const cases[] = {
        {"inside an interval",
         {{1, 0.5f, 0.5f}, {3, 1, 1}},
         2,
         true,
         {{1, 0.5f, 0.5f}, {2, 0.75f, 0.75f}, {3, 1, 1}}},
        {"after the last point",
         {{1, 0.5f, 0.5f}, {3, 1, 1}},
         5,
         true,
         {{1, 0.5f, 0.5f}, {3, 1, 1}, {5, 1, 1}}},
        {"before the first point takes its levels",
         {{2, 0.2f, 0.4f}},
         1,
         true,
         {{1, 0.2f, 0.4f}, {2, 0.2f, 0.4f}}},
        {"channels apart", {{0, 0, 1}, {4, 1, 0}}, 1, true, {{0, 0, 1}, {1, 0.25f, 0.75f}, {4, 1, 0}}},
        {"empty envelope", {}, 1.5f, true, {{1.5f, 1, 1}}},
        {"negative time", {{1, 1, 1}}, -0.1f, false, {{1, 1, 1}}},
        // Zero-width intervals have no slope: the new point takes the levels of the point it comes before.
        {"at time 0 on a point at 0", {{0, 0.3f, 0.6f}}, 0, true, {{0, 0.3f, 0.6f}, {0, 0.3f, 0.6f}}},
        {"on two points at one time",
         {{1, 0, 0}, {1, 1, 0.5f}},
         1,
         true,
         {{1, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        SE_EnvelopeDesc envelope = Envelope(c.before);
        EXPECT_EQ(envelope.AddPoint(c.time), c.added);
        ASSERT_EQ(envelope.GetPoints().size(), c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i)
        {
            EXPECT_FLOAT_EQ(envelope.GetPoints()[i].time, c.after[i].time) << i;
            EXPECT_FLOAT_EQ(envelope.GetPoints()[i].level1, c.after[i].level1) << i;
            EXPECT_FLOAT_EQ(envelope.GetPoints()[i].level2, c.after[i].level2) << i;
        }
    }
}

TEST(SE_EnvelopeDesc, AFullEnvelopeTakesNoMorePoints)
{
    SE_EnvelopeDesc envelope(2);
    EXPECT_TRUE(envelope.AddPoint(Point{1, 1, 1}));
    EXPECT_TRUE(envelope.AddPoint(0.5f));
    EXPECT_FALSE(envelope.AddPoint(3.0f));
    EXPECT_FALSE(envelope.AddPoint(Point{4, 1, 1}));
    EXPECT_EQ(envelope.GetPoints().size(), 2u);
}

TEST(SE_EnvelopeDesc, MovingClampsBetweenNeighboursAndLevelsToOne)
{
    struct Case
    {
        char const* what;
        Points before;
        unsigned long index;
        float time, level;
        bool first;
        Points after;
    } const cases[] = {
        {"one point", {{1, 0.5f, 0.5f}}, 0, -3, 1.7f, true, {{0, 1, 0.5f}}},
        {"between neighbours",
         {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
         1,
         9,
         -1,
         false,
         {{1, 0, 0}, {3, 0, 0}, {3, 0, 0}}},
        {"last point runs on", {{1, 0, 0}, {2, 0, 0}}, 1, 100, 0.25f, true, {{1, 0, 0}, {100, 0.25f, 0}}},
        {"invalid index", {{1, 0, 0}}, 1, 5, 1, true, {{1, 0, 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        SE_EnvelopeDesc envelope = Envelope(c.before);
        envelope.MovePoint(c.index, c.time, c.level, c.first);
        EXPECT_EQ(envelope.GetPoints(), c.after);
    }
}

TEST(SE_EnvelopeDesc, FadesReplaceAllPoints)
{
    SE_EnvelopeDesc envelope = Envelope({{5, 0.1f, 0.1f}});
    envelope.FadeIn(2);
    EXPECT_EQ(envelope.GetPoints(), (Points{{0, 0, 0}, {2, 1, 1}}));
    envelope.FadeOut(3, 4);
    EXPECT_EQ(envelope.GetPoints(), (Points{{3, 1, 1}, {4, 0, 0}}));
    envelope.FadeInAndFadeOut(1, 2, 3);
    EXPECT_EQ(envelope.GetPoints(), (Points{{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 0, 0}}));
    envelope.RemovePoint(7);
    envelope.RemovePoint(0);
    EXPECT_EQ(envelope.GetPoints(), (Points{{1, 1, 1}, {2, 1, 1}, {3, 0, 0}}));
}

// The smallest concrete buffer: the model's own operations only.
class PlainBuffer : public SE_SoundBufferIntrf
{
public:
    explicit PlainBuffer(UT_SharedPtr<SE_SoundData> data) : SE_SoundBufferIntrf(std::move(data))
    {
        SE_SoundBufferFactoryAbstract::Register(this);
    }
    ~PlainBuffer() override { SE_SoundBufferFactoryAbstract::Unregister(this); }
    bool ComputeWaveForm(UT_Progress*) override { return true; }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return false; }
    bool GetWaveFormAmplitude(std::pair<WaveFormIterator, WaveFormIterator>&, float, float, float&,
                              bool&) const override
    {
        return false;
    }
    int GetSize() const override { return 0; }
};

TEST(SE_SoundBufferIntrf, SetPropertiesKeepsTheInvariants)
{
    SE_SoundBufferDesc desc;
    desc.m_startTime = -0.5f;
    desc.m_startFrame = 12;
    desc.m_stopFrame = 10;
    desc.m_loopCount = 0;
    desc.m_volume = 0.5f;
    desc.m_envelope.AddPoint(Point{1, 0, 1});
    PlainBuffer buffer(nullptr);
    buffer.SetProperties(desc);
    EXPECT_EQ(buffer.GetProperties().m_startTime, 0.0f);
    EXPECT_EQ(buffer.GetProperties().m_stopFrame, 13u);
    EXPECT_EQ(buffer.GetProperties().m_loopCount, 1u);
    EXPECT_EQ(buffer.GetProperties().m_volume, 0.5f);
    EXPECT_EQ(buffer.GetProperties().m_envelope, desc.m_envelope);
    EXPECT_EQ(buffer.GetSoundName(), UT_String());
}

TEST(SE_SoundBufferFactoryAbstract, TheListHoldsExactlyTheLiveBuffers)
{
    UT_SharedPtr<SE_SoundData> voice(new SE_SoundData);
    voice->OpenFile_priv(UT_String("voice.wav"), PL_FileSpec());
    UT_SharedPtr<SE_SoundData> drum(new SE_SoundData);
    drum->OpenFile_priv(UT_String("drum.aif"), PL_FileSpec());
    auto first = std::make_unique<PlainBuffer>(voice);
    auto second = std::make_unique<PlainBuffer>(drum);
    auto third = std::make_unique<PlainBuffer>(voice);
    std::vector<UT_String> names{UT_String("stale")};
    SE_SoundBufferFactoryAbstract::GetSoundNameList(names);
    EXPECT_EQ(names, (std::vector<UT_String>{UT_String("drum.aif"), UT_String("voice.wav")}));
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String("voice.wav")), first.get());
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String("Voice.wav")), nullptr);
    first.reset();
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String("voice.wav")), third.get());
    second.reset();
    third.reset();
    EXPECT_TRUE(SE_SoundBufferFactoryAbstract::sSoundBufferList.empty());
}

SE_SoundBufferDesc Described()
{
    SE_SoundBufferDesc desc;
    desc.m_startTime = 0.5f;
    desc.m_stopTime = 2.0f;
    desc.m_startFrame = 3;
    desc.m_stopFrame = 40;
    desc.m_loopCount = 2;
    desc.m_volume = 0.75f;
    desc.m_envelope.FadeIn(1.0f);
    return desc;
}

TEST(SE_SoundBufferDesc, StreamLayoutIsFieldsThenCountedPoints)
{
    DB_MemFile memory;
    {
        CPersistentStore out(&memory, true);
        out << Described();
    }
    EXPECT_EQ(test_support::ToHex(test_support::Bytes(memory)),
              test_support::ToHex(Hex("00 00 00 3f  00 00 00 40"              // start and stop time
                                      "03 00 00 00  28 00 00 00  02 00 00 00" // frames, loops
                                      "00 00 40 3f  02 00 00 00"              // volume, two points
                                      "00 00 00 00 00 00 00 00 00 00 00 00"
                                      "00 00 80 3f 00 00 80 3f 00 00 80 3f")));
    memory.Reset();
    CPersistentStore in(&memory, true);
    SE_SoundBufferDesc read;
    in >> read;
    EXPECT_EQ(read, Described());
}

TEST(SE_SoundBufferDesc, ADamagedDescriptionFailsAndLeavesTheOldOneAsItWas)
{
    struct Case
    {
        char const* what;
        char const* bytes;
    } const cases[] = {
        {"huge point count", "00000000 00000000 00000000 00000000 01000000 0000803f ffffffff"},
        {"count beyond the points",
         "00000000 00000000 00000000 00000000 01000000 0000803f 02000000 00000000"},
        {"cut before the count", "00000000 00000000 00000000"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DB_MemFile memory;
        Fill(memory, Hex(c.bytes));
        CPersistentStore in(&memory, true);
        SE_SoundBufferDesc kept = Described();
        EXPECT_NE(FailureOf([&] { in >> kept; }), "(no exception)");
        EXPECT_EQ(kept, Described());
    }
}

// The layout before version 32: 112 raw bytes with the fades as kind bytes and records.
std::vector<unsigned char> OldLayout(signed char kindA, signed char kindB,
                                     std::vector<std::pair<int, short>> fades)
{
    std::vector<unsigned char> raw(112, 0);
    auto put = [&raw](std::size_t at, unsigned long long value, int n)
    {
        for (int i = 0; i < n; ++i)
            raw[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    double const start = 1.0;
    double const stop = 3.0;
    put(0, std::bit_cast<unsigned long long>(start), 8);
    put(8, std::bit_cast<unsigned long long>(stop), 8);
    put(16, 24, 4);
    put(20, 72, 4);
    put(24, 1, 4);
    raw[29] = static_cast<unsigned char>(kindA);
    raw[31] = static_cast<unsigned char>(kindB);
    for (std::size_t i = 0; i < fades.size(); ++i)
    {
        put(32 + 8 * i, static_cast<unsigned int>(fades[i].first), 4);
        put(36 + 8 * i, static_cast<unsigned short>(fades[i].second), 2);
    }
    return raw;
}

TEST(SE_SoundBufferDesc, OldLayoutFadesBecomeAnEnvelope)
{
    struct Case
    {
        char const* what;
        std::vector<unsigned char> raw;
        long fadeIn, fadeOut;
        Points envelope;
    } const cases[] = {
        {"kinds 2 and 7: the larger is no kind", OldLayout(2, 7, {{0, 0}, {44100, 0}}), -1, -1, {}},
        {"kind 1 fading in", OldLayout(1, 0, {{0, 0}, {44100, 0}}), 44100, -1, {{0, 0, 0}, {1, 1, 1}}},
        {"kind 1 fading out", OldLayout(0, 1, {{55125, 1}}), -1, 55125, {{1.5f, 1, 1}, {2, 0, 0}}},
        {"kind 2",
         OldLayout(2, 0, {{0, 0}, {33075, 0}}),
         33075,
         33075,
         {{0, 0, 0}, {0.5f, 1, 1}, {0.5f, 1, 1}, {2, 0, 0}}},
        {"kind 3",
         OldLayout(3, -1, {{0, 0}, {33075, 0}, {55125, 0}}),
         33075,
         55125,
         {{0, 0, 0}, {0.5f, 1, 1}, {1.5f, 1, 1}, {2, 0, 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DB_MemFile memory;
        Fill(memory, c.raw);
        CPersistentStore in(&memory, true);
        in.SetFileVersion(31);
        SE_SoundBufferDesc desc;
        long fadeIn = 0;
        long fadeOut = 0;
        desc.LoadOldFormat(in, fadeIn, fadeOut);
        EXPECT_EQ(desc.m_startTime, 1.0f);
        EXPECT_EQ(desc.m_stopTime, 3.0f);
        EXPECT_EQ(desc.m_startFrame, 24u);
        EXPECT_EQ(desc.m_stopFrame, 72u);
        EXPECT_EQ(fadeIn, c.fadeIn);
        EXPECT_EQ(fadeOut, c.fadeOut);
        desc.FixForOldFormat(fadeIn, fadeOut, 22050);
        EXPECT_EQ(desc.m_envelope.GetPoints(), c.envelope);

        // The stream operator reads the same layout and drops the fades.
        memory.Reset();
        SE_SoundBufferDesc streamed;
        in >> streamed;
        EXPECT_EQ(streamed.m_stopFrame, 72u);
        EXPECT_TRUE(streamed.m_envelope.GetPoints().empty());
    }
}

} // namespace

} // namespace se_sound_buffer_desc_test
