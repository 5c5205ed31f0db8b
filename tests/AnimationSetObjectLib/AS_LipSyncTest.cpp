#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "CDopeSheetObj.h"
#include "LipSyncAlgorithm.h"
#include "RecognisedCodes.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundConverterProgressIntrf.h"
#include "SE_SoundDataIteratorInterface.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace as_lip_sync_test
{

namespace
{
// Syllables of a voiced tone with noise between them, at 8000 Hz.
std::vector<short> Voice(long count, unsigned seed)
{
    std::vector<short> samples(static_cast<std::size_t>(count));
    unsigned state = seed;
    for (long i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        double const t = static_cast<double>(i) / 8000.0;
        double const syllable = std::fabs(std::sin(2 * M_PI * 2.0 * t));
        double const noise = ((state >> 8) & 0xffff) / 65536.0 - 0.5;
        samples[static_cast<std::size_t>(i)] = static_cast<short>(
            7000 *
            (syllable > 0.25 ? syllable * std::sin(2 * M_PI * (120 + 60 * syllable) * t) : 0.3 * noise));
    }
    return samples;
}

// The samples of a sound as its decoder would deliver them at 8000 Hz, 16 bits, one channel; the decoding
// itself is the multimedia layer's and is tested there with real files.
class PcmIterator : public SE_SoundDataIteratorInterface
{
public:
    explicit PcmIterator(std::vector<short> const& samples) : m_samples(samples) {}
    void Begin(unsigned long rate, int bits, int channels) override
    {
        EXPECT_EQ(rate, 8000u);
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(channels, 1);
        m_sampleRate = rate;
        m_bitsPerSample = bits;
        m_channels = channels;
        m_position = 0;
    }
    void Seek(unsigned long sample) override { m_position = sample; }
    bool FillNextBuffer(void* buffer, unsigned long& count) override
    {
        if (m_position >= m_samples.size())
            return false;
        count = std::min<unsigned long>(count, m_samples.size() - m_position);
        std::copy_n(m_samples.begin() + static_cast<long>(m_position), count, static_cast<short*>(buffer));
        m_position += count;
        return true;
    }
    unsigned long GetSampleCount() const override { return m_samples.size(); }

private:
    std::vector<short> const& m_samples;
};

class PcmBuffer : public SE_SoundBufferIntrf
{
public:
    explicit PcmBuffer(UT_SharedPtr<SE_SoundData> data) : SE_SoundBufferIntrf(std::move(data)) {}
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

// Sounds by name; a name without samples has no iterator.
class PcmBufferFactory : public SE_SoundBufferFactoryAbstract
{
public:
    PcmBufferFactory() : m_previous(m_impl) { m_impl = this; }
    ~PcmBufferFactory() override { m_impl = m_previous; }
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> data, SE_SoundBufferDesc const& desc) override
    {
        auto* buffer = new PcmBuffer(std::move(data));
        buffer->SetProperties(desc);
        return buffer;
    }
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData>, int) override { return nullptr; }
    SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) override
    {
        return Create(buffer->GetSoundData(), buffer->GetProperties());
    }
    SE_SoundDataIteratorInterface* GetIterator(SE_SoundBufferIntrf* buffer) override
    {
        ++iterators;
        auto const found = sounds.find(buffer->GetSoundName().utf8());
        return found == sounds.end() ? nullptr : new PcmIterator(found->second);
    }

    std::map<std::string, std::vector<short>> sounds;
    int iterators = 0;

private:
    SE_SoundBufferFactoryAbstract* m_previous;
};

class Progress : public SE_SoundConverterProgressIntrf
{
public:
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void SetBuffNumber(int n) override { calls.push_back("SetBuffNumber " + std::to_string(n)); }
    void SetMax(int) override {}
    bool StepTo(int) override { return ++steps != cancelAtStep; }

    std::vector<std::string> calls;
    int steps = 0;
    int cancelAtStep = -1;
};

UT_SharedPtr<SE_SoundData> NamedSound(char const* name)
{
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData());
    data->ImportFile_priv("", 0, UT_String(name));
    return data;
}

AS_DopeSheetSoundCell Cell(char const* name, unsigned start, unsigned stop)
{
    SE_SoundBufferDesc desc;
    desc.m_startFrame = start;
    desc.m_stopFrame = stop;
    desc.m_stopTime = static_cast<float>(stop - start) / 24.0f;
    return AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(NamedSound(name), desc));
}

std::vector<int> Codes(AS_DopeSheetSoundCell const& cell)
{
    return std::vector<int>(cell.GetMouths().begin(), cell.GetMouths().end());
}

class AS_LipSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_factory.sounds["voice.wav"] = Voice(16000, 1);
        m_factory.sounds["other.wav"] = Voice(12000, 2);
    }
    scene_test::SceneFixture m_scene;
    PcmBufferFactory m_factory;
    std::unique_ptr<AS_SoundLevel> m_level{
        AS_SoundLevel::BuildLevel(UT_String("Voice"), DopeSheetLevelId(7))};
};
} // namespace

TEST_F(AS_LipSyncTest, TheRegisteredFactoryHandsOutTheLipSyncConverter)
{
    ASSERT_NE(SE_SoundConverterFactory::_instance, nullptr);
    EXPECT_NE(dynamic_cast<LS_SoundConverterFactory*>(SE_SoundConverterFactory::_instance), nullptr);
    UT_SharedPtr<SE_SoundConverter> converter = SE_SoundConverterFactory::_instance->Converter();
    EXPECT_NE(dynamic_cast<LipSyncAlgorithm*>(converter.get()), nullptr);
    EXPECT_EQ(converter->GetShareCount(), 1);

    // The base factory's converter leaves cells as they are.
    SE_SoundConverterFactory base;
    UT_SharedPtr<SE_SoundConverter> plain = base.Converter();
    EXPECT_EQ(dynamic_cast<LipSyncAlgorithm*>(plain.get()), nullptr);
    AS_DopeSheetSoundCell cell = Cell("voice.wav", 0, 100);
    cell.SetLipSyncInfo(3, 5, false);
    plain->CoreLipSyncCompute(&cell, 24.0, nullptr);
    EXPECT_EQ(Codes(cell), (std::vector<int>{0, 0, 0, 5}));
    delete cell.GetSoundBuffer();
}

TEST_F(AS_LipSyncTest, TheLevelWritesTheRecognisedShapesFromTheCellsStartFrame)
{
    m_level->AddSoundCell(Cell("voice.wav", 10, 58)); // the 2 s of sound on 48 frames
    m_level->SetLipSyncInfo(12, 3);                   // a hand edit the computation replaces
    std::vector<int> const expected = lipsync_test::Recognised(m_factory.sounds["voice.wav"], 24.0);
    ASSERT_EQ(expected.size(), 47u); // 2 s: 199 feature frames, truncate(24 x 1.99)

    Progress progress;
    m_level->ComputeLipSync(50, &progress);
    AS_DopeSheetSoundCell const& cell = m_level->GetSoundCells()[0];
    // The last frame, which the sound's end lost to the recogniser, keeps the last shape: every frame has
    // one.
    std::vector<int> covered = expected;
    covered.push_back(expected.back());
    EXPECT_EQ(Codes(cell), covered);
    EXPECT_TRUE(cell.LipSyncIsValid());
    EXPECT_EQ(m_level->GetLipSyncInfo(10), expected[0]);
    EXPECT_EQ(m_level->GetLipSyncInfo(57), expected[46]);
    EXPECT_EQ(m_level->GetLipSyncInfo(58), 0);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"SetBuffNumber 2", "Show", "Hide"}));
    for (int code : expected)
        EXPECT_TRUE(code >= 1 && code <= 8) << code;

    // No cell at the frame: nothing is decoded.
    int const before = m_factory.iterators;
    m_level->ComputeLipSync(5, &progress);
    EXPECT_EQ(m_factory.iterators, before);
}

TEST_F(AS_LipSyncTest, ActivatingLipSyncComputesOnlyWhatIsMissing)
{
    m_level->AddSoundCell(Cell("voice.wav", 0, 100));
    m_level->SetActiveLipSync(0, nullptr);
    EXPECT_FALSE(m_level->InLipSyncMode(0));
    EXPECT_EQ(m_factory.iterators, 0);

    Progress progress;
    m_level->SetActiveLipSync(0, &progress);
    EXPECT_TRUE(m_level->InLipSyncMode(0));
    EXPECT_EQ(m_factory.iterators, 1);
    EXPECT_TRUE(m_level->ContainLipSync());

    m_level->SetActiveLipSync(0, &progress); // codes exist: kept
    EXPECT_EQ(m_factory.iterators, 1);
    EXPECT_EQ(m_level->GetSoundCellType(0), 0);
}

TEST_F(AS_LipSyncTest, CellsThatCannotBeReadAreClearedAndTheRunGoesOn)
{
    AS_DopeSheetSoundCell unreadable = Cell("missing.wav", 0, 50);
    unreadable.SetLipSyncInfo(1, 4, false);
    AS_DopeSheetSoundCell voice = Cell("voice.wav", 60, 160);
    AS_DopeSheetSoundCell silent; // no buffer
    silent.SetLipSyncInfo(0, 4, false);
    std::vector<AS_DopeSheetSoundCell*> cells{&unreadable, nullptr, &silent, &voice};

    LipSyncAlgorithm().CoreLipSyncCompute(cells, 24.0, nullptr);
    EXPECT_TRUE(unreadable.GetMouths().empty());
    EXPECT_TRUE(silent.GetMouths().empty());
    EXPECT_FALSE(silent.LipSyncIsValid());
    EXPECT_EQ(Codes(voice), lipsync_test::Recognised(m_factory.sounds["voice.wav"], 24.0));
    delete unreadable.GetSoundBuffer();
    delete voice.GetSoundBuffer();
}

TEST_F(AS_LipSyncTest, CancellingInTheSecondOfThreeCells)
{
    AS_DopeSheetSoundCell cells[3] = {Cell("voice.wav", 0, 100), Cell("other.wav", 100, 200),
                                      Cell("voice.wav", 200, 300)};
    cells[1].SetLipSyncInfo(100, 2, false);
    cells[2].SetLipSyncInfo(201, 6, false);
    std::vector<AS_DopeSheetSoundCell*> list{&cells[0], &cells[1], &cells[2]};
    Progress progress;
    progress.cancelAtStep = 199 + 50; // inside the second cell's 150 feature frames
    LipSyncAlgorithm().CoreLipSyncCompute(list, 24.0, &progress);

    EXPECT_EQ(Codes(cells[0]), lipsync_test::Recognised(m_factory.sounds["voice.wav"], 24.0));
    EXPECT_TRUE(cells[1].GetMouths().empty());
    EXPECT_EQ(Codes(cells[2]), (std::vector<int>{0, 6}));
    EXPECT_EQ(progress.calls.back(), "Hide");
    for (AS_DopeSheetSoundCell& cell : cells)
        delete cell.GetSoundBuffer();
}

TEST_F(AS_LipSyncTest, CollectingSoundVisitsTheVisibleSoundLevelsInOrder)
{
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    struct Level
    {
        char const* sound;
        bool streamed;
        bool visible;
        AS_SoundLevel* level = nullptr;
    } levels[] = {{"a.wav", true, true}, {"b.wav", false, true}, {"c.wav", true, false}};
    for (Level& l : levels)
    {
        l.level = AS_SoundLevel::BuildLevel(UT_String(l.sound), scene.GetNextLevelId());
        l.level->SetStreamed(l.streamed);
        l.level->AddSoundCell(Cell(l.sound, 5, 15));
        ASSERT_TRUE(scene.AddLevel(l.level, false));
    }
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    order->SetLevelVisible(order->GetIdxFromLevelId(levels[2].level->GetLevelId()), false);

    auto names = [](AS_SoundCol const& col)
    {
        std::vector<std::string> out;
        for (AS_SoundColElem const& e : col)
        {
            EXPECT_EQ(e.m_offset, 3);
            EXPECT_EQ(e.m_startFrame, 5);
            EXPECT_EQ(e.m_stopFrame, 15);
            out.push_back(e.m_buffer->GetSoundName().utf8());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    for (bool onlyStreamed : {false, true})
    {
        SCOPED_TRACE(onlyStreamed);
        AS_CellIterator it(&scene, order);
        it.BeginFullIteration(true);
        AS_SoundCol col;
        AS_SoundUtil::AS_CollectSound(it, onlyStreamed, false, col, 3);
        EXPECT_EQ(names(col), onlyStreamed ? std::vector<std::string>{"a.wav"}
                                           : (std::vector<std::string>{"a.wav", "b.wav"}));
    }
    // Without a composition order nothing is collected.
    AS_CellIterator detached;
    AS_SoundCol col;
    AS_SoundUtil::AS_CollectSound(detached, false, false, col, 0);
    EXPECT_TRUE(col.empty());
}

} // namespace as_lip_sync_test
